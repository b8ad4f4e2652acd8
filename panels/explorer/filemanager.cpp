/*
 * Lists, creates and trashes folder entries with POSIX calls and Qt's file classes. One directory
 * reader serves both lists, split by a flag so that an entry falls in exactly one of them.
 * Creation checks the name first, then lets the system call settle a race with another program.
 * Error is written only when the result is Failed.
 */
#include "panels/explorer/filemanager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>

namespace filemanager {

namespace {

bool IsHidden(const char *Name)
{
    return Name[0] == '.';
}

// Reads a folder once through readdir: the kind of each entry comes with its name, so a folder
// of many entries costs no call per entry (lstat only where the file system does not say).
QStringList ListEntries(const QString &Folder, bool PlainFolders)
{
    QStringList names;
    const QByteArray path = QFile::encodeName(Folder);
    DIR *dir = opendir(path.constData());
    if (!dir)
        return names;
    while (const dirent *entry = readdir(dir)) {
        const char *name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        // A link has its own type, so a link to a folder goes with the files. The lstat fallback
        // keeps that rule, as it does not follow links.
        bool folder = entry->d_type == DT_DIR;
        if (entry->d_type == DT_UNKNOWN) {
            struct stat info
            {
            };
            const QByteArray full = path + '/' + name;
            folder = lstat(full.constData(), &info) == 0 && S_ISDIR(info.st_mode);
        }
        const bool plain = folder && !IsHidden(name);
        // "src" is a plain folder and goes to the folder list; the folder ".git" and the file
        // "a.txt" are not, and go to the file list.
        if (plain == PlainFolders)
            names.append(QFile::decodeName(name));
    }
    closedir(dir);
    std::sort(names.begin(), names.end(), [](const QString &A, const QString &B) {
        const int c = A.compare(B, Qt::CaseInsensitive);
        // Names equal but for case need a second test, or their order could vary: "README" comes
        // before "readme".
        return c != 0 ? c < 0 : A < B;
    });
    return names;
}

QString EntryPath(const QString &Folder, const QString &Name)
{
    return QDir(Folder).filePath(Name);
}

} // namespace

bool ValidEntryName(const QString &Name)
{
    if (Name.trimmed().isEmpty() || Name == u"." || Name == u"..")
        return false;
    // A "/" would lead into another folder, and a NUL would cut the path short in the C call.
    return !Name.contains(u'/') && !Name.contains(QChar(0));
}

QStringList ListeFichiers(const QString &Folder)
{
    return ListEntries(Folder, false);
}

QStringList ListeDossiers(const QString &Folder)
{
    return ListEntries(Folder, true);
}

TResult CreerDossier(const QString &Folder, const QString &Name, QString &Error)
{
    const QString path = EntryPath(Folder, Name);
    // exists follows links and says no for a broken one; isSymLink still finds that the name is
    // taken.
    if (QFileInfo(path).exists() || QFileInfo(path).isSymLink())
        return TResult::Exists;
    if (mkdir(QFile::encodeName(path).constData(), 0777) != 0) {
        // Copied at once, since later calls may change errno. EEXIST means the entry appeared
        // after the test above.
        const int error = errno;
        if (error == EEXIST)
            return TResult::Exists;
        Error = QString::fromLocal8Bit(std::strerror(error));
        return TResult::Failed;
    }
    return TResult::Done;
}

TResult CreerFichier(const QString &Folder, const QString &Name, QString &Error)
{
    const QString path = EntryPath(Folder, Name);
    if (QFileInfo(path).exists() || QFileInfo(path).isSymLink())
        return TResult::Exists;
    QFile file(path);
    // NewOnly: an entry made meanwhile is neither truncated nor followed.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        if (QFileInfo(path).exists())
            return TResult::Exists;
        Error = file.errorString();
        return TResult::Failed;
    }
    file.close();
    return TResult::Done;
}

TResult MettreALaCorbeille(const QString &Path, QString &Error)
{
    QFile entry(Path);
    if (!entry.moveToTrash()) {
        // The reason is held by this QFile object, so it must be read from the same one.
        Error = entry.errorString();
        return TResult::Failed;
    }
    return TResult::Done;
}

} // namespace filemanager
