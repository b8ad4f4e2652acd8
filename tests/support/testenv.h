#pragma once
// What every test may use: a private temporary folder with XDG_CONFIG_HOME inside it, so
// nothing a test does writes outside, and the path of the checked-in fixture files.

#include <gtest/gtest.h>

#include <QString>
#include <QTemporaryDir>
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

// Called by the test mains: points XDG_CONFIG_HOME and the home folder into one temporary
// folder for the whole run, before any test or application object exists.
void IsolateEnvironment();

} // namespace korvex::test
