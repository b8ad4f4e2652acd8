/*
 * Wraps Qt's file, process and string classes in small routines that report failure through their
 * result: false, null, -1 or a code. The path tests build on each other, and deletion relies on
 * them to touch regular files only. Both open routines note the attempt before making it, so
 * failed opens count as well. The beep switch is the only state kept here, an atomic that any
 * thread may read or set.
 */
#include "documents/fileroutines.h"

#include "common/childvariables.h"
#include "platform/core/textfile.h"

#include <QApplication>
#include <QFileInfo>
#include <QProcess>
#include <atomic>

namespace {
std::atomic<bool> Beep {true};
}

bool PathExists(const QString &path, bool &isFolder)
{
    // Set before any return, so the caller never reads an uninitialised flag when the path is
    // missing.
    isFolder = false;
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    if (!info.exists())
        return false;
    isFolder = info.isDir();
    return true;
}

bool FileExistsNotDir(const QString &path)
{
    // QFileInfo follows links and reads the status only: a pipe is never opened here.
    return !path.isEmpty() && QFileInfo(path).isFile();
}

bool IsSpecialFile(const QString &path)
{
    bool isFolder;
    return PathExists(path, isFolder) && !isFolder && !FileExistsNotDir(path);
}

std::unique_ptr<QFile> OpenForReadShared(const QString &path)
{
    NoteDocumentFileOpened();
    auto file = std::make_unique<QFile>(path);
    if (path.isEmpty() || !file->open(QIODevice::ReadOnly))
        return nullptr;
    return file;
}

std::unique_ptr<QFile> OpenDocumentForRead(const QString &path)
{
    NoteDocumentFileOpened();
    auto file = std::make_unique<QFile>(path);
    if (!path.isEmpty())
        file->open(QIODevice::ReadOnly);
    return file;
}

int64_t FileSizeByName(const QString &path)
{
    bool isFolder;
    if (!PathExists(path, isFolder))
        return -1;
    return isFolder ? 0 : QFileInfo(path).size();
}

bool DeleteFileByName(const QString &path)
{
    return FileExistsNotDir(path) && QFile::remove(path);
}

int RunProcessWait(const QString &commandLine, const QString &folder, int showWindow, bool wait)
{
    Q_UNUSED(showWindow);
    QStringList args = QProcess::splitCommand(commandLine);
    // An empty command line has no program to take, and takeFirst() needs a non-empty list; it is
    // reported as a failed start.
    if (args.isEmpty())
        return 1;
    const QString program = args.takeFirst();
    QProcess process;
    process.setProgram(program);
    process.setArguments(args);
    process.setWorkingDirectory(folder);
    process.setProcessEnvironment(EnvironnementEnfant());
    // A child that reads its input meets the end of file at once instead of waiting for ever.
    process.setStandardInputFile(QProcess::nullDevice());
    // A detached child outlives the local QProcess, whose destructor would kill one started with
    // start().
    if (!wait)
        return process.startDetached() ? 0 : 1;
    // The caller shows nothing of the child's output.
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start();
    if (!process.waitForStarted(-1))
        return 1;
    // -1 means no time limit: the calling thread is blocked until the child ends.
    process.waitForFinished(-1);
    // The child's own exit code is not passed on: a program that ends normally with code 3 still
    // gives 0.
    return process.exitStatus() == QProcess::CrashExit ? 2 : 0;
}

QString TextBefore(const QString &text, const QString &marker)
{
    const qsizetype p = text.indexOf(marker);
    return p < 0 ? text : text.left(p);
}

QString TextAfter(const QString &text, const QString &marker)
{
    const qsizetype p = text.indexOf(marker);
    return p < 0 ? text : text.mid(p + marker.size());
}

QString TextBetween(const QString &text, const QString &start, const QString &end)
{
    const qsizetype p = text.indexOf(start); // 0-based; the search for `end` starts after it
    if (p < 0)
        return QString();
    // Starting at p + 1 lets `start` and `end` be the same one-character marker: for "a" in
    // quotes, p is 0, q is 2 and one character is returned. With a longer `start`, `end` may be
    // found inside it; the count is then negative and the result empty.
    const qsizetype q = text.indexOf(end, p + 1);
    if (q < 0)
        return QString();
    const qsizetype count = q - p - start.size();
    return count > 0 ? text.mid(p + start.size(), count) : QString();
}

void SignalBeep(bool error)
{
    Q_UNUSED(error); // one sound for both here
    // The cast gives null when there is no application object or it is not a QApplication, and no
    // sound is attempted then.
    if (Beep.load() && qobject_cast<QApplication *>(QCoreApplication::instance()))
        QApplication::beep();
}

bool BeepEnabled()
{
    return Beep.load();
}

void SetBeepEnabled(bool on)
{
    Beep.store(on);
}
