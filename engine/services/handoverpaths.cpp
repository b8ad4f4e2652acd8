/*
 * Turns a hand-over string into the list of files to open and an optional line number. The string
 * is an absolute path, optionally preceded by "-l:", a line and an underscore. A file gives
 * itself, a folder gives the files directly inside it, and a large folder needs a confirmation
 * first. Anything unusable gives an empty result, not an error.
 */
#include "engine/services/handoverpaths.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>

#include <sys/stat.h>

namespace {

THandOverFolderConfirm &FolderConfirm()
{
    static THandOverFolderConfirm confirm;
    return confirm;
}

bool AskFolder(const QString &Folder, int FileCount)
{
    const QString text = QStringLiteral("Le dossier %1 contient %2 fichiers. Les ouvrir tous ?")
                             .arg(QDir::toNativeSeparators(Folder))
                             .arg(FileCount);
    // No is the default button, and any answer other than Yes counts as a refusal.
    return QMessageBox::question(QApplication::activeWindow(), QApplication::applicationName(),
               text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::Yes;
}

// A regular file once links are followed: no device, pipe or socket reaches a document window.
bool IsRegularFile(const QString &Path)
{
    struct stat st
    {
    };
    return stat(QFile::encodeName(Path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsLineNumber(const QString &Text)
{
    // Nine digits at most keep the number, up to 999999999, within a 32-bit integer.
    if (Text.isEmpty() || Text.size() > 9)
        return false;
    for (QChar c : Text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

} // namespace

void SetHandOverFolderConfirm(THandOverFolderConfirm Confirm)
{
    FolderConfirm() = std::move(Confirm);
}

TInstHandOver ReadInstHandOver(const QString &S)
{
    TInstHandOver result;
    if (S.isEmpty())
        return result;
    QString line;
    QString path = S;
    if (S.startsWith(QLatin1String("-l:"))) {
        // The first underscore ends the line part, and later ones belong to the path:
        // "-l:42_/tmp/a_b.txt" gives "42" and "/tmp/a_b.txt".
        const qsizetype bar = S.indexOf(u'_');
        if (bar < 0)
            return result;
        line = S.mid(3, bar - 3);
        path = S.mid(bar + 1);
    }
    // A relative path would depend on this process's current directory, so it is refused.
    if (!QDir::isAbsolutePath(path))
        return result;
    path = QDir::cleanPath(path);
    const QFileInfo info(path);
    if (IsRegularFile(path)) {
        result.Files << path;
    } else if (info.isDir()) {
        const QDir folder(path);
        // Hidden files are included and the order is by name; subfolders are not entered.
        for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
            const QString file = folder.filePath(name);
            if (IsRegularFile(file))
                result.Files << file;
        }
        if (result.Files.size() > HandOverFolderAskAbove) {
            // A confirmation set from outside replaces the message box. A refusal drops the whole
            // list, not just the files above the limit.
            const auto &confirm = FolderConfirm();
            const bool yes = confirm ? confirm(path, int(result.Files.size()))
                                     : AskFolder(path, int(result.Files.size()));
            if (!yes)
                result.Files.clear();
        }
    }
    // A malformed line number is dropped on its own; the files still open.
    if (!result.Files.isEmpty() && IsLineNumber(line))
        result.LineParam = line;
    return result;
}
