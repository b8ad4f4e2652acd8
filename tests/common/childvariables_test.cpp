// The variables given to started programs: real children see them, Korvex's own environment
// never holds them, and the expansion of "%NAME%" reads them before the process's own.

#include "common/childvariables.h"
#include "common/environment.h"
#include "common/processes.h"
#include "support/testenv.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using korvex::test::TempDirTest;
using korvex::test::WriteFileBytes;

namespace {

// Checks the table of child variables from three sides: what python3 children print, what
// DevelopperVariables expands and what the process environment holds. ChildSees writes a small
// script, runs it through LancerProcessus and returns its output lines. The table is shared by the
// whole process, so it is emptied before and after each test; otherwise the variables of one test
// would reach the children of the next.
class ChildVariablesTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        ViderVariablesEnfants();
    }
    void TearDown() override
    {
        ViderVariablesEnfants();
        TempDirTest::TearDown();
    }
    // What a child started through LancerProcessus prints of the named variables.
    QStringList ChildSees(const QStringList &Names, const QString &EnvFile = QString())
    {
        // The script prints <unset> for a missing variable, which tells it apart from one that is
        // set but empty. The names are joined with blanks on the command line, so they must not
        // contain any.
        const QString script = TempFile(u"printenv.py"_s);
        WriteFileBytes(script,
            "import os, sys\n"
            "for name in sys.argv[1:]:\n"
            "    print(name + '=' + os.environ.get(name, '<unset>'))\n");
        QStringList out, err;
        // Starts at a value other than 0, so a code that was not filled in cannot pass for
        // success.
        int32_t code = -2;
        EXPECT_TRUE(LancerProcessus(u"python3 \"%1\" %2"_s.arg(script, Names.join(u' ')), EnvFile,
            TempPath(), out, err, false, true, code));
        EXPECT_EQ(code, 0) << err.join(u'\n').toStdString();
        return out;
    }
};

TEST_F(ChildVariablesTest, ChildrenSeeTheFileVariablesKorvexDoesNot)
{
    const QString env = TempFile(u"projet.env"_s);
    // A value is the whole rest of its line; lines that make no variable are skipped.
    WriteFileBytes(env,
        "KVX_PROJ_DIR=/home/u/projet\r\nKVX_CFLAGS=-DX=1 -O2\r\n=sans nom\r\nKVX_SANS_EGAL\r\n"
        "KVX_VIDE=\r\n");
    ASSERT_TRUE(ChargerVariablesEnfants(env));
    // The first equals sign ends the name, so KVX_CFLAGS keeps the one inside "-DX=1 -O2".
    // KVX_VIDE exists with an empty value, while the line without an equals sign made no variable.
    EXPECT_EQ(ChildSees({u"KVX_PROJ_DIR"_s, u"KVX_CFLAGS"_s, u"KVX_VIDE"_s, u"KVX_SANS_EGAL"_s}),
        (QStringList {u"KVX_PROJ_DIR=/home/u/projet"_s, u"KVX_CFLAGS=-DX=1 -O2"_s, u"KVX_VIDE="_s,
            u"KVX_SANS_EGAL=<unset>"_s}));
    EXPECT_FALSE(qEnvironmentVariableIsSet("KVX_PROJ_DIR"));
    EXPECT_FALSE(qEnvironmentVariableIsSet("KVX_CFLAGS"));
    EXPECT_EQ(DevelopperVariables(u"[%KVX_CFLAGS%]"_s), u"[-DX=1 -O2]"_s);
    EXPECT_EQ(DevelopperVariables(u"%KVX_PROJ_DIR%/src"_s), u"/home/u/projet/src"_s);
}

TEST_F(ChildVariablesTest, ALaterLoadAddsAndReplacesButNeverRemoves)
{
    const QString first = TempFile(u"a.env"_s);
    const QString second = TempFile(u"b.env"_s);
    WriteFileBytes(first, "KVX_A=1\nKVX_B=1\n");
    WriteFileBytes(second, "KVX_B=2\nKVX_C=2\n");
    ASSERT_TRUE(ChargerVariablesEnfants(first));
    ASSERT_TRUE(ChargerVariablesEnfants(second));
    // A missing file is reported by false and leaves the table as it was, as the children show
    // next.
    EXPECT_FALSE(ChargerVariablesEnfants(TempFile(u"absent.env"_s)));
    EXPECT_EQ(ChildSees({u"KVX_A"_s, u"KVX_B"_s, u"KVX_C"_s}),
        (QStringList {u"KVX_A=1"_s, u"KVX_B=2"_s, u"KVX_C=2"_s}));
    const QList<QPair<QString, QString>> expected {
        {u"KVX_A"_s, u"1"_s}, {u"KVX_B"_s, u"2"_s}, {u"KVX_C"_s, u"2"_s}};
    // The list is compared whole: KVX_B appears once, with the later value 2, and the order
    // counts.
    EXPECT_EQ(VariablesEnfants(), expected);
}

TEST_F(ChildVariablesTest, ProjectVariablesHideTheProcessOwnAndTheChildFileGoesOver)
{
    // Three values for one name, one per layer. Expansion and a plain child get the project's, a
    // child with its own file gets that file's, and the process keeps its first value to the end.
    qputenv("KVX_PRIS", "du processus");
    DefinirVariableEnfant(u"KVX_PRIS"_s, u"du projet"_s);
    EXPECT_EQ(DevelopperVariables(u"%KVX_PRIS%"_s), u"du projet"_s);
    const QString env = TempFile(u"outil.env"_s);
    WriteFileBytes(env, "KVX_PRIS=de l'outil\n");
    EXPECT_EQ(ChildSees({u"KVX_PRIS"_s}), QStringList {u"KVX_PRIS=du projet"_s});
    EXPECT_EQ(ChildSees({u"KVX_PRIS"_s}, env), QStringList {u"KVX_PRIS=de l'outil"_s});
    EXPECT_EQ(qEnvironmentVariable("KVX_PRIS"), u"du processus"_s);
    qunsetenv("KVX_PRIS");
}

} // namespace
