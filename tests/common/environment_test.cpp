// Variable expansion over the process environment.

#include "common/environment.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Sets variables for one test and restores the environment after it.
class EnvironmentTest : public ::testing::Test
{
protected:
    void Set(const char *name, const QString &value)
    {
        // Only the pointer is kept, so the name has to outlive the test; the string literals
        // passed below do.
        FNames.push_back(name);
        qputenv(name, value.toUtf8());
    }
    void TearDown() override
    {
        for (const char *name : FNames)
            qunsetenv(name);
    }

private:
    std::vector<const char *> FNames;
};

TEST_F(EnvironmentTest, DevelopperVariables)
{
    Set("KVX_X", u"a"_s);
    Set("KVX_HOME", u"/home/moi"_s);
    // Expanding this one takes a second pass: "%KVX_BIN%/outil" first gives
    // "%KVX_HOME%/bin/outil", then "/home/moi/bin/outil".
    Set("KVX_BIN", u"%KVX_HOME%/bin"_s);
    // A value inherited from the calling shell would spoil the "a-" case, where an undefined name
    // expands to nothing.
    qunsetenv("KVX_Y");
    struct Case
    {
        QString text, expected;
    } cases[] = {
        {u"%KVX_X%-%KVX_Y%"_s, u"a-"_s},
        {u"a%"_s, u"a"_s},
        // " off " is the first name, so the second one is only text.
        {u"50% off %KVX_X%"_s, u"50KVX_X"_s},
        {u"pas de variable"_s, u"pas de variable"_s},
        {u"%KVX_BIN%/outil"_s, u"/home/moi/bin/outil"_s},
        {u"%%"_s, QString()},
        {u"[%KVX_X%][%KVX_X%]"_s, u"[a][a]"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(DevelopperVariables(c.text), c.expected);
    }
}

TEST_F(EnvironmentTest, SelfReferenceEnds)
{
    // A pass puts the same text back, so the name stays as written.
    Set("KVX_SELF", u"%KVX_SELF%"_s);
    EXPECT_EQ(DevelopperVariables(u"x%KVX_SELF%y"_s), u"x%KVX_SELF%y"_s);
    // The two names swap on each pass, so the parity of the pass count decides which one is left;
    // either is accepted.
    Set("KVX_A", u"%KVX_B%"_s);
    Set("KVX_B", u"%KVX_A%"_s);
    const QString ab = DevelopperVariables(u"%KVX_A%"_s);
    EXPECT_TRUE(ab == u"%KVX_A%"_s || ab == u"%KVX_B%"_s) << ab.toStdString();
    // One reference becomes two per pass, so the text would grow without end; a size limit has to
    // stop it with references still in place.
    Set("KVX_GROW", u"x%KVX_GROW%%KVX_GROW%"_s);
    const QString grown = DevelopperVariables(u"%KVX_GROW%"_s);
    EXPECT_TRUE(grown.contains(u'%'));
    EXPECT_LE(grown.size(), 2 * 32767);
    // One 'a' is added per pass, so counting them gives the number of passes made.
    Set("KVX_TAIL", u"a%KVX_TAIL%"_s);
    EXPECT_EQ(DevelopperVariables(u"%KVX_TAIL%"_s),
        QString(MaxPassesDevelopperVariables, u'a') + u"%KVX_TAIL%"_s);
}

TEST_F(EnvironmentTest, LookUpFallsThroughToTheProcess)
{
    Set("KVX_PROC", u"valeur"_s);
    EXPECT_EQ(ValeurVariable(u"KVX_PROC"_s), u"valeur"_s);
    EXPECT_EQ(ValeurVariable(u"KVX_UNDEFINED_ANYWHERE"_s), QString());
    EXPECT_EQ(LireEnvProcessus(u"KVX_PROC"_s), u"valeur"_s);
    EXPECT_EQ(LireEnvProcessus(QString()), QString());
    // The leftover entry has to be gone afterwards: the list is replaced, not added to.
    QStringList list {u"stale"_s};
    LireEnvUtilisateur(list);
    EXPECT_TRUE(list.isEmpty());
    list = QStringList {u"stale"_s};
    LireEnvSysteme(list);
    EXPECT_TRUE(list.isEmpty());
}

} // namespace
