/*
 * Follows a single word list through its life: reading a file, looking words up, adding to them,
 * switching the list off and on, and saving. A list file starts with a header of the form
 * ESWL;"title";"language" and then has one word per line, in one of several encodings. A file
 * without that header is imported as plain text if the user agrees. Several tests guard the rule
 * that a file whose content was not taken in is not overwritten by the special lists.
 */
#include "engine/services/spelling/dictionary.h"
#include "engine/services/spelling/dictionarywords.h"
#include "engine/services/spelling/quotedfields.h"
#include "spellingtestenv.h"

#include <QDir>
#include <QFile>

using korvex::test::ReadFileBytes;
using korvex::test::WriteFileBytes;

namespace {

class DictionaryWordsTest : public SpellingTest
{
protected:
    void SetUp() override
    {
        SpellingTest::SetUp();
        Set.SetBaseFolder(TempPath());
    }
    TecDictionary Set;
};

TEST(QuotedFields, SplitLikeTheSettingsEntries)
{
    // Fields end at ';' or at a blank, unless they stand in quotes, and a doubled quote inside
    // quotes gives one quote. "a;" has an empty field after its delimiter, whereas an empty text
    // has no field at all.
    struct TCase
    {
        const char *Label;
        QString Text;
        QStringList Fields;
    };
    const TCase cases[] = {
        {"header", R"(;"T";"fr")", {"", "T", "fr"}},
        {"entry", R"(1;"a b.dic";"My ""list""";"fr")", {"1", "a b.dic", "My \"list\"", "fr"}},
        {"blank outside quotes splits", "0;a b.dic;t;l", {"0", "a", "b.dic", "t", "l"}},
        {"final delimiter", "a;", {"a", ""}},
        {"empty", "", {}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Label);
        EXPECT_EQ(SplitQuotedFields(c.Text), c.Fields);
    }
    // Quoting and splitting undo each other: the text becomes "a ""b"";c" and comes back as one
    // field, its semicolon intact.
    EXPECT_EQ(SplitQuotedFields(QuoteField(QStringLiteral("a \"b\";c"))),
        QStringList {QStringLiteral("a \"b\";c")});
}

TEST_F(DictionaryWordsTest, SortedFileIsReadAsItStandsAndRoundTripsByteForByte)
{
    struct TCase
    {
        const char *Label;
        QByteArray Mark;
        // The lambdas capture nothing, which is what lets them convert to this plain function
        // pointer.
        QByteArray (*Encode)(const QString &);
    };
    const TCase cases[] = {
        {"ANSI", "", [](const QString &s) { return s.toLatin1(); }},
        {"UTF-8", "\xEF\xBB\xBF", [](const QString &s) { return s.toUtf8(); }},
        {"UTF-16LE", "\xFF\xFE",
            [](const QString &s) {
                // utf16() has the byte order of the machine, which matches the UTF-16LE mark on
                // little-endian ones.
                return QByteArray(reinterpret_cast<const char *>(s.utf16()), s.size() * 2);
            }},
        {"UTF-16BE", "\xFE\xFF",
            [](const QString &s) {
                QByteArray b;
                // Writes the high byte first, whatever the byte order of the machine.
                for (QChar c : s)
                    b.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
                return b;
            }},
    };
    // The words are in order when case is ignored; a comparison by character codes would put
    // "Banana" first. The list therefore counts as sorted and raises no question. The accented
    // letter has a different byte form in each encoding.
    const QString text = QStringLiteral("ESWL;\"T\";\"fr\"\r\napple\r\nBanana\r\ncr\u00E8me\r\n");
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Label);
        const QByteArray bytes = c.Mark + c.Encode(text);
        WriteFileBytes(TempFile("in.dic"), bytes);
        TecDictionaryWords *list
            = Set.Add(QStringLiteral("New dictionary"), QStringLiteral("in.dic"));
        EXPECT_TRUE(list->Active());
        EXPECT_TRUE(list->SortedSource());
        EXPECT_EQ(list->Title(), "T");
        EXPECT_EQ(list->Language(), "fr");
        EXPECT_EQ(list->Words(), (QStringList {"apple", "Banana", "cr\u00E8me"}));
        EXPECT_TRUE(list->Contains(QStringLiteral("APPLE")));
        EXPECT_TRUE(list->Contains(QStringLiteral("banana")));
        EXPECT_TRUE(list->Contains(QStringLiteral("CR\u00C8ME")));
        EXPECT_FALSE(list->Contains(QStringLiteral("cherry")));
        EXPECT_EQ(list->FileName(), "in.dic"); // relative to the base folder
        list->Save(TempFile("out.dic"));
        // Equal bytes mean that saving keeps the mark, the encoding, the header and the line
        // breaks found on reading.
        EXPECT_EQ(ReadFileBytes(TempFile("out.dic")), bytes);
        EXPECT_TRUE(Questions.isEmpty());
        // Each case uses the same file name, so the list is removed before the next one is added.
        Set.Delete(list);
    }
}

TEST_F(DictionaryWordsTest, HeaderEdgeCases)
{
    // No line break after the header: title read, no words.
    WriteFileBytes(TempFile("a.dic"), "ESWL;\"Only\";\"en\"");
    TecDictionaryWords *a = Set.Add(QStringLiteral("x"), QStringLiteral("a.dic"));
    // The title comes from the header, not from the "x" given to Add, so the header was understood
    // without its line break.
    EXPECT_EQ(a->Title(), "Only");
    EXPECT_EQ(a->Count(), 0);
    // A header ended by LF, then words ended by lone CRs and LFs, the last without a break.
    WriteFileBytes(TempFile("b.dic"), "ESWL;\"B\";\"\"\nb\rc\nd");
    TecDictionaryWords *b = Set.Add(QStringLiteral("x"), QStringLiteral("b.dic"));
    EXPECT_EQ(b->Words(), (QStringList {"b", "c", "d"}));
    // Words in another program's order are sorted once so that lookups stay exact.
    WriteFileBytes(TempFile("c.dic"), "ESWL;\"C\";\"\"\r\nzebra\r\napple\r\n");
    TecDictionaryWords *c = Set.Add(QStringLiteral("x"), QStringLiteral("c.dic"));
    EXPECT_EQ(c->Words(), (QStringList {"apple", "zebra"}));
    EXPECT_TRUE(c->Contains(QStringLiteral("zebra")));
}

TEST_F(DictionaryWordsTest, PlainTextIsImportedOnYes)
{
    WriteFileBytes(TempFile("words.txt"), "Hello, world! l'arbre 3d hello\nWorld last");
    // Queued before Add, because Add loads the file and asks during the call.
    Answers = {true};
    TecDictionaryWords *list
        = Set.Add(QStringLiteral("New dictionary"), QStringLiteral("words.txt"));
    ASSERT_EQ(Questions.size(), 1);
    EXPECT_TRUE(Questions[0].startsWith("This file is not a valid dictionary."));
    EXPECT_TRUE(list->Active());
    EXPECT_FALSE(list->SortedSource());
    EXPECT_EQ(list->Title(), "New dictionary");
    // "3d" is not taken as a word, and "hello" and "World" repeat earlier words when case is
    // ignored, so the first spelling of each stays. The result is sorted, with "l'arbre" before
    // "last" because the apostrophe sorts before letters.
    EXPECT_EQ(list->Words(), (QStringList {"Hello", "l'arbre", "last", "world"}));
}

TEST_F(DictionaryWordsTest, PlainTextDeclinedLeavesTheListEmptyAndTheFileUnwritten)
{
    const QByteArray plain = "my own words\r\n";
    WriteFileBytes(TempFile("dico_user.dic"), plain);
    // No answer is queued, and the question counts as declined.
    Set.UserDictionary()->Load(QStringLiteral("dico_user.dic"));
    EXPECT_EQ(Questions.size(), 1);
    EXPECT_EQ(Set.UserDictionary()->Count(), 0);
    EXPECT_TRUE(Set.UserDictionary()->Active()); // its state stays as it was
    // Saving the empty user's dictionary here would wipe the text the user chose not to import, so
    // that file is passed over while the other list is written.
    Set.SaveSpecialLists(QStringLiteral("dico_user.dic"), QStringLiteral("dico_skip.dic"));
    EXPECT_EQ(ReadFileBytes(TempFile("dico_user.dic")), plain);
    EXPECT_TRUE(QFile::exists(TempFile("dico_skip.dic"))); // nothing to lose there
}

TEST_F(DictionaryWordsTest, UnreadableListIsReportedOnceAndNeverSavedOver)
{
    // A marked UTF-8 file with bytes that are not UTF-8: reading it would lose words.
    const QByteArray broken = "\xEF\xBB\xBF"
                              "ESWL;\"U\";\"\"\r\nna\xFF"
                              "ve\r\nmine\r\n";
    // The byte FF cannot occur in UTF-8, so the file contradicts its own mark and is rejected as a
    // whole, including the readable word "mine".
    WriteFileBytes(TempFile("dico_user.dic"), broken);
    TecDictionaryWords *user = Set.UserDictionary();
    user->Load(QStringLiteral("dico_user.dic"));
    EXPECT_FALSE(user->Active());
    EXPECT_EQ(user->Count(), 0);
    EXPECT_TRUE(user->LoadFailed());
    user->SetActive(true); // tries again: fails again, told no more
    // Still one report after two failed attempts. The missing file of the second list below brings
    // the total to 2, so the silence applies per list.
    EXPECT_EQ(Reports.size(), 1);
    Set.SaveSpecialLists(QStringLiteral("dico_user.dic"), QStringLiteral("dico_skip.dic"));
    EXPECT_EQ(ReadFileBytes(TempFile("dico_user.dic")), broken);

    // A missing file is no loss: a list that failed on it may be written there.
    TecDictionaryWords *other = Set.Add(QStringLiteral("x"), QStringLiteral("missing.dic"));
    EXPECT_FALSE(other->Active());
    EXPECT_EQ(Reports.size(), 2);
}

TEST_F(DictionaryWordsTest, AddWordKeepsOrderAndNonAnsiWordsAreSavedAsUtf8)
{
    TecDictionaryWords *user = Set.UserDictionary();
    EXPECT_TRUE(user->AddWord(QStringLiteral("pear")));
    EXPECT_TRUE(user->AddWord(QStringLiteral("Apple")));
    // Refused as a duplicate of "Apple", since case is ignored here as well.
    EXPECT_FALSE(user->AddWord(QStringLiteral("APPLE")));
    EXPECT_TRUE(user->AddWord(QStringLiteral("\u0436\u0443\u043A"))); // not in Windows-1252
    EXPECT_TRUE(user->Modified());
    EXPECT_EQ(user->Words(), (QStringList {"Apple", "pear", "\u0436\u0443\u043A"}));
    EXPECT_TRUE(user->SaveIfSafe(QStringLiteral("dico_user.dic")));
    // The Cyrillic word does not fit the single-byte encoding, so saving switches the list to
    // UTF-8 and writes the mark that a later load needs to recognise it.
    EXPECT_EQ(user->TextCoding(), tcUTF8);
    const QByteArray bytes = ReadFileBytes(TempFile("dico_user.dic"));
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"
                                 "ESWL;"));
    // A second set reads the file afresh, so the comparison shows what was stored and not what the
    // first set still holds in memory.
    TecDictionary again;
    again.SetBaseFolder(TempPath());
    again.UserDictionary()->Load(QStringLiteral("dico_user.dic"));
    EXPECT_EQ(again.UserDictionary()->Words(), user->Words());

    user->SetActive(false);
    // An inactive list takes no new words, even one that is not yet in it.
    EXPECT_FALSE(user->AddWord(QStringLiteral("kiwi")));
}

TEST_F(DictionaryWordsTest, DeactivatingDropsUnchangedWordsAndReactivationReloads)
{
    WriteFileBytes(TempFile("l.dic"), "ESWL;\"L\";\"\"\r\na\r\nb\r\n");
    TecDictionaryWords *list = Set.Add(QStringLiteral("x"), QStringLiteral("l.dic"));
    list->SetActive(false);
    EXPECT_EQ(list->Count(), 0);
    // The mark of a sorted source goes together with the words and is set anew by the next load.
    EXPECT_FALSE(list->SortedSource());
    list->SetActive(true);
    EXPECT_EQ(list->Count(), 2);
    // A changed list keeps its words, and they are not read again over the change.
    EXPECT_TRUE(list->AddWord(QStringLiteral("c")));
    list->SetActive(false);
    EXPECT_EQ(list->Count(), 3);
    // The file now holds only "z", so a second reading would show at once and would have lost the
    // added "c".
    WriteFileBytes(TempFile("l.dic"), "ESWL;\"L\";\"\"\r\nz\r\n");
    list->SetActive(true);
    EXPECT_EQ(list->Words(), (QStringList {"a", "b", "c"}));
}

TEST_F(DictionaryWordsTest, FileNamesOutsideTheBaseFolderStayFull)
{
    // A folder of its own, apart from the base folder, so no relative name applies to the file in
    // it.
    QTemporaryDir other;
    const QString outside = QDir(other.path()).filePath("o.dic");
    WriteFileBytes(outside, "ESWL;\"O\";\"\"\r\nw\r\n");
    TecDictionaryWords *list = Set.Add(QStringLiteral("x"), outside);
    EXPECT_EQ(list->FileName(), outside);
    const QString cwd = QDir::currentPath();
    WriteFileBytes(TempFile("sub/in.dic"), "ESWL;\"I\";\"\"\r\nw\r\n");
    TecDictionaryWords *inside = Set.Add(QStringLiteral("x"), TempFile("sub/in.dic"));
    // Given as a full path, the name is still cut to the part below the base folder.
    EXPECT_EQ(inside->FileName(), "sub/in.dic");
    // Relative names are resolved against the base folder without changing the current folder of
    // the process.
    EXPECT_EQ(QDir::currentPath(), cwd);
}

} // namespace
