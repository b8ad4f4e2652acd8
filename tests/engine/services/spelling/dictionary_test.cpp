/*
 * Tests the set of word lists as a whole: whether a word is known, which words are near it, and
 * how the set is written to the settings file and read back. The set starts with two special
 * lists, the skipped words at index 0 and the user's dictionary at 1, and lists from files follow
 * from index 2. Settings hold each list's state, file, title and language but not its words, which
 * are loaded from the list's own file.
 */
#include "engine/services/spelling/dictionary.h"
#include "platform/core/inifile.h"
#include "spellingtestenv.h"

using korvex::test::ReadFileBytes;
using korvex::test::WriteFileBytes;

namespace {

class DictionaryTest : public SpellingTest
{
protected:
    void SetUp() override
    {
        SpellingTest::SetUp();
        Set.SetBaseFolder(TempPath());
    }
    // Writes a complete list file and adds it under its relative name. The header carries the file
    // name as title, and this replaces the "New dictionary" passed to Add.
    TecDictionaryWords *AddList(const QString &Name, const QStringList &Words)
    {
        WriteFileBytes(TempFile(Name),
            ("ESWL;\"" + Name + "\";\"fr\"\r\n" + Words.join("\r\n")
                + (Words.isEmpty() ? "" : "\r\n"))
                .toUtf8());
        return Set.Add(QStringLiteral("New dictionary"), Name);
    }
    TecDictionary Set;
};

TEST_F(DictionaryTest, CheckWordFollowsTheActiveLists)
{
    ASSERT_EQ(Set.Count(), 2);
    EXPECT_EQ(Set.GetItems(0)->Title(), "Skipped words");
    EXPECT_EQ(Set.GetItems(1)->Title(), "User's dictionary");
    // Two empty special lists: every word is valid.
    EXPECT_TRUE(Set.CheckWord(QStringLiteral("anything")));
    // One word in one active list ends the state in which everything is valid: from here on "bar"
    // is unknown. Comparison ignores case, so "FOO" is found.
    Set.SkippedDictionary()->AddWord(QStringLiteral("foo"));
    EXPECT_TRUE(Set.CheckWord(QStringLiteral("FOO")));
    EXPECT_FALSE(Set.CheckWord(QStringLiteral("bar")));

    TecDictionaryWords *fr = AddList(QStringLiteral("fr.dic"), {"bar", "zoo"});
    EXPECT_TRUE(Set.CheckWord(QStringLiteral("Bar")));
    // The word is still in the file, but an inactive list no longer vouches for it.
    fr->SetActive(false);
    EXPECT_FALSE(Set.CheckWord(QStringLiteral("bar")));
    EXPECT_FALSE(Set.CanDelete(Set.UserDictionary()));
    EXPECT_FALSE(Set.CanDelete(Set.SkippedDictionary()));
    EXPECT_TRUE(Set.CanDelete(fr));
    EXPECT_TRUE(Set.Delete(fr));
    EXPECT_EQ(Set.Count(), 2);
    EXPECT_FALSE(Set.Delete(Set.UserDictionary()));
}

TEST_F(DictionaryTest, NearestWordsInListOrderCaseCounts)
{
    AddList(QStringLiteral("a.dic"), {"halo", "Hello", "hello", "help"});
    AddList(QStringLiteral("b.dic"), {"helot", "hero"});
    // An inactive list that kept its (changed) words is searched too.
    Set.UserDictionary()->AddWord(QStringLiteral("helm"));
    Set.UserDictionary()->SetActive(false);
    QStringList result {"kept"};
    // All six words are one edit from "helo", for example "halo" by one replaced letter and "help"
    // by another. "Hello" needs two, the capital and the extra l, and is left out. Results are
    // appended after "kept", which the returned count does not include. "helm" comes first because
    // the user's dictionary stands before the added files.
    EXPECT_EQ(Set.GetNearestWords(QStringLiteral("helo"), result, 1), 6);
    EXPECT_EQ(result, (QStringList {"kept", "helm", "halo", "hello", "help", "helot", "hero"}));
    result.clear();
    // A distance of 0 admits only the identical word, and the capital H already counts as a
    // difference.
    EXPECT_EQ(Set.GetNearestWords(QStringLiteral("Helo"), result, 0), 0);
    EXPECT_EQ(EditDistance(QStringLiteral("Hello"), QStringLiteral("helo")), 2);
    EXPECT_EQ(EditDistance(QString(), QStringLiteral("abc")), 3);
    // Three edits: k to s, e to i, and a g at the end.
    EXPECT_EQ(EditDistance(QStringLiteral("kitten"), QStringLiteral("sitting")), 3);
}

TEST_F(DictionaryTest, SettingsRoundTrip)
{
    AddList(QStringLiteral("one list.dic"), {"a"});
    TecDictionaryWords *two = AddList(QStringLiteral("two.dic"), {"b", "c"});
    two->SetTitle(QStringLiteral("Two \"quoted\""));
    two->SetLanguage(QStringLiteral("en"));
    two->SetActive(false);
    const QString ini = TempFile("korvex.ini");
    Set.SaveCfg(ini);
    TMemIniFile check(ini);
    // Count covers only the lists from files, as the special ones have entries of their own. The
    // spelling of the section and entry names is part of the file format: settings already saved
    // are found only under these names.
    EXPECT_EQ(check.ReadString("Dectionaries", "Count", ""), "2");
    // The four fields are active state, file name, title and language. The file name stays
    // relative to the base folder.
    EXPECT_EQ(check.ReadString("Dectionaries", "Dectionary1", ""),
        R"(1;"one list.dic";"one list.dic";"fr")");
    EXPECT_EQ(check.ReadString("Dectionaries", "UserDict", ""), R"(1;"";"User's dictionary";"")");

    TecDictionary again;
    again.SetBaseFolder(TempPath());
    again.LoadCfg(ini);
    // The two special lists plus the two from the settings.
    ASSERT_EQ(again.Count(), 4);
    EXPECT_EQ(again.GetItems(2)->FileName(), "one list.dic");
    EXPECT_TRUE(again.GetItems(2)->Active());
    EXPECT_EQ(again.GetItems(2)->Words(), QStringList {"a"});
    EXPECT_EQ(again.GetItems(3)->Title(), "Two \"quoted\"");
    EXPECT_EQ(again.GetItems(3)->Language(), "en");
    EXPECT_FALSE(again.GetItems(3)->Active());
    EXPECT_EQ(again.GetItems(3)->FileName(), "two.dic");
    // An inactive list is not loaded, so it has no words, although its title and language are
    // known from the settings entry.
    EXPECT_EQ(again.GetItems(3)->Count(), 0);
}

TEST_F(DictionaryTest, SettingsEntriesThatDoNotSplitInFourAreSkipped)
{
    const QString ini = TempFile("k.ini");
    // The unquoted blank in "my list.dic" splits the first entry into five fields, and the third
    // has only three, so both are passed over. The second has four, with an empty file name, and
    // becomes the only added list.
    WriteFileBytes(ini,
        "[Dectionaries]\r\nCount=3\r\nSkipDict=0;\"\";\"Skipped words\";\"\"\r\n"
        "Dectionary1=1;my list.dic;\"T\";\"fr\"\r\nDectionary2=1;\"\";\"Empty\";\"de\"\r\n"
        "Dectionary3=only;three;fields\r\n");
    Set.LoadCfg(ini);
    ASSERT_EQ(Set.Count(), 3);
    EXPECT_EQ(Set.GetItems(2)->Title(), "Empty");
    EXPECT_FALSE(Set.SkippedDictionary()->Active());
    EXPECT_TRUE(Set.UserDictionary()->Active()); // absent entry: unchanged
}

} // namespace
