/*
 * Each folder is worked out anew on every call from the environment and the executable's place,
 * except the temporary one, which is made once and shared by all threads.
 */
#include "platform/core/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <memory>
#include <mutex>

QString ExecutableDir()
{
    // Qt can give the path only once an application object exists; before that, the kernel's link
    // to the running binary serves.
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath();
}

QString DataDir()
{
    const QString forced = qEnvironmentVariable("KORVEX_DATA_DIR");
    if (!forced.isEmpty())
        return QDir::cleanPath(forced);
    const QDir exe(ExecutableDir());
    if (exe.exists(QStringLiteral("data")))
        return exe.filePath(QStringLiteral("data"));
    return QDir::cleanPath(exe.filePath(QStringLiteral("../share/korvex")));
}

QString ConfigDir()
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative path counts as unset, or the folder would move with the current directory.
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::home().filePath(QStringLiteral(".config"));
    const QString dir = QDir(base).filePath(QStringLiteral("korvex"));
    QDir().mkpath(dir);
    return dir;
}

QString TempDir()
{
    // Static storage: the folder and its files go when the program ends normally.
    static std::unique_ptr<QTemporaryDir> dir;
    static std::mutex lock;
    // Without the lock, two threads calling first could each create a folder.
    std::lock_guard guard(lock);
    if (!dir) {
        dir = std::make_unique<QTemporaryDir>(
            QDir::temp().filePath(QStringLiteral("korvex-XXXXXX")));
        if (!dir->isValid())
            return QDir::tempPath();
    }
    return dir->path();
}
