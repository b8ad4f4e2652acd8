#pragma once
// What every test may use: a private temporary folder with XDG_CONFIG_HOME inside it, so
// nothing a test does writes outside, and the path of the checked-in fixture files.

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>

namespace korvex::test {

// Path of a file under tests/fixtures/.
QString FixturePath(const QString &relative);
// Path of a file a test leaves for people to look at (under test-output/ in the build tree).
QString OutputPath(const QString &relative);

// Reads a whole file as bytes; fails the test when it cannot.
QByteArray ReadFileBytes(const QString &path);
void WriteFileBytes(const QString &path, const QByteArray &bytes);

// Base fixture: a fresh folder per test, XDG_CONFIG_HOME pointing at its "config" subfolder.
class TempDirTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    QString TempPath() const;                        // the folder itself
    QString TempFile(const QString &relative) const; // a path inside it (folders made)
    // An executable file (a script) with the given content, inside the folder.
    QString TempExecutable(const QString &relative, const QByteArray &content) const;

private:
    std::unique_ptr<QTemporaryDir> FDir;
    QByteArray FOldConfigHome;
    bool FHadConfigHome = false;
};

// What a save did in a child process whose files could not grow past a limit.
enum class TLimitedSave {
    Succeeded, // the save answered success
    Failed,    // the save answered failure or threw one of our exceptions
    Crashed,   // anything else (a signal, an unknown exception)
};
inline const char *ToString(TLimitedSave v)
{
    return v == TLimitedSave::Succeeded ? "Succeeded"
        : v == TLimitedSave::Failed     ? "Failed"
                                        : "Crashed";
}
// Runs `save` in a forked child where no file may grow beyond `limit` bytes, with SIGXFSZ
// ignored, so a write past it fails with "File too large" as it would on a full disk. `save`
// answers whether it reported success; the child never returns to the test.
TLimitedSave SaveWithFileSizeLimit(qint64 limit, const std::function<bool()> &save);
// The names in a folder, sorted (to see that no temporary was left behind).
QStringList FolderEntries(const QString &path);

// Called by the test mains: points XDG_CONFIG_HOME and the home folder into one temporary
// folder for the whole run, before any test or application object exists.
void IsolateEnvironment();

} // namespace korvex::test
