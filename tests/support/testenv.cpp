/*
 * Gives the tests their files, a private environment and a way to make a save run out of room.
 * IsolateEnvironment redirects the whole process once at start; TempDirTest then narrows the
 * configuration folder to a fresh one for each test and puts back the earlier value afterwards.
 * The file helpers report failures through GoogleTest, so callers need no checks of their own.
 * SaveWithFileSizeLimit runs the save in a forked child and passes the outcome back through the
 * exit code.
 */
#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/core/exception.h"

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace korvex::test {

QString FixturePath(const QString &relative)
{
    return QDir(QStringLiteral(KORVEX_FIXTURES_DIR)).filePath(relative);
}

QString OutputPath(const QString &relative)
{
    return QDir(QStringLiteral(KORVEX_TEST_OUTPUT_DIR)).filePath(relative);
}

QByteArray ReadFileBytes(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        // ADD_FAILURE records the failure but lets the test go on, with empty bytes as the
        // content.
        ADD_FAILURE() << "cannot read " << path.toStdString();
        return {};
    }
    return f.readAll();
}

void WriteFileBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // ASSERT_TRUE returns from this helper alone, which is why it has to be void; the calling test
    // continues after the recorded failure.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
}

TLimitedSave SaveWithFileSizeLimit(qint64 limit, const std::function<bool()> &save)
{
    // The limit is set in a child because the hard limit, once lowered, could not be raised again
    // in an ordinary process, and later tests would inherit it.
    const pid_t child = fork();
    if (child < 0) {
        ADD_FAILURE() << "fork failed";
        return TLimitedSave::Crashed;
    }
    if (child == 0) {
        // By default SIGXFSZ would kill the child at the first write past the limit; ignored, it
        // lets the write fail with an error the save can handle.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limits {rlim_t(limit), rlim_t(limit)};
        if (setrlimit(RLIMIT_FSIZE, &limits) != 0)
            _exit(3);
        // Exit codes: 0 for success, 1 for a reported failure or an Exception, 2 for another
        // exception, 3 when the limit could not be set. The parent turns the last two into
        // Crashed.
        int code = 2;
        try {
            code = save() ? 0 : 1;
        } catch (const Exception &) {
            code = 1;
        } catch (...) {
            code = 2;
        }
        // _exit skips static destructors and exit handlers. With a normal exit the child would
        // remove the temporary home folder the parent is still using.
        _exit(code);
    }
    int status = 0;
    // A signal can interrupt the wait, so it is taken up again.
    while (waitpid(child, &status, 0) < 0) {}
    if (!WIFEXITED(status))
        return TLimitedSave::Crashed;
    switch (WEXITSTATUS(status)) {
    case 0:
        return TLimitedSave::Succeeded;
    case 1:
        return TLimitedSave::Failed;
    default:
        return TLimitedSave::Crashed;
    }
}

QStringList FolderEntries(const QString &path)
{
    // Hidden names are included so that a temporary file starting with a dot is seen as well.
    return QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

void TempDirTest::SetUp()
{
    FDir = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(FDir->isValid());
    // An unset variable and an empty one both read as empty bytes, so whether it existed is kept
    // apart for TearDown.
    FHadConfigHome = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    FOldConfigHome = qgetenv("XDG_CONFIG_HOME");
    const QString config = QDir(FDir->path()).filePath(QStringLiteral("config"));
    QDir().mkpath(config);
    qputenv("XDG_CONFIG_HOME", config.toLocal8Bit());
}

void TempDirTest::TearDown()
{
    if (FHadConfigHome)
        qputenv("XDG_CONFIG_HOME", FOldConfigHome);
    else
        qunsetenv("XDG_CONFIG_HOME");
    // Destroying the QTemporaryDir deletes the folder with all its content, so the environment is
    // put back first.
    FDir.reset();
}

QString TempDirTest::TempPath() const
{
    return FDir->path();
}

QString TempDirTest::TempFile(const QString &relative) const
{
    const QString path = QDir(FDir->path()).filePath(relative);
    QDir().mkpath(QFileInfo(path).absolutePath());
    return path;
}

QString TempDirTest::TempExecutable(const QString &relative, const QByteArray &content) const
{
    const QString path = TempFile(relative);
    WriteFileBytes(path, content);
    // Sets the whole permission set: read, write and execute for the owner, nothing for others.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

void IsolateEnvironment()
{
    // Lives for the whole run; removed at exit.
    static QTemporaryDir home;
    const QString config = QDir(home.path()).filePath(QStringLiteral("config"));
    QDir().mkpath(config);
    qputenv("XDG_CONFIG_HOME", config.toLocal8Bit());
    qputenv("HOME", home.path().toLocal8Bit());
    // No test reaches a real site: every address but the loopback goes to a proxy on a local
    // port where nothing listens, and fails at once.
    for (const char *name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
        qputenv(name, "http://127.0.0.1:9");
    for (const char *name : {"no_proxy", "NO_PROXY"})
        qputenv(name, "127.0.0.1,::1,localhost");
}

} // namespace korvex::test
