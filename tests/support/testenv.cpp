#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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
        ADD_FAILURE() << "cannot read " << path.toStdString();
        return {};
    }
    return f.readAll();
}

void WriteFileBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
}

void TempDirTest::SetUp()
{
    FDir = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(FDir->isValid());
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
}

} // namespace korvex::test
