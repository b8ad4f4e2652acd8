/*
 * Runs the spelling checker over an editor against a small English word list and compares the
 * words it marks. The fixture writes the list to a temporary folder, loads it into a dictionary
 * set and joins set, memo and checker; its helpers replace the text, force an Analyze and read the
 * marks back as words. The order matters, since a change of text or dictionary drops marks or
 * queues words until the next pass. Further tests cover handlers, added words, deleted lists and
 * edits made between passes.
 */
#include "engine/services/spelling/spellchecker.h"

#include "engine/memo/multicaret/multicaretmemo.h"
#include "engine/text/store/memostrings.h"
#include "engine/text/styles/styles.h"
#include "spellingtestenv.h"

#include <QTimer>

using korvex::test::WriteFileBytes;

namespace {

class SpellCheckerTest : public SpellingTest
{
protected:
    void SetUp() override
    {
        SpellingTest::SetUp();
        // The base folder and the file must be in place before Add, which is given the bare name
        // en.dic.
        Set.SetBaseFolder(TempPath());
        WriteFileBytes(TempFile("en.dic"),
            "ESWL;\"English\";\"en\"\r\nbar\r\nfoo\r\nhello\r\nhelp\r\nthe\r\nworld\r\n");
        English = Set.Add(QStringLiteral("New dictionary"), QStringLiteral("en.dic"));
        Memo.resize(600, 300);
        Checker.SetDictionary(&Set);
        Checker.SetEditor(&Memo);
    }
    void TearDown() override
    {
        Checker.SetEditor(nullptr);
        SpellingTest::TearDown();
    }
    // The marked words, in text order.
    QStringList Marked(const QString &Text)
    {
        Memo.Lines()->SetTextStr(Text);
        Checker.Analyze(false);
        return MarkedNow();
    }
    QStringList MarkedNow() const
    {
        QStringList result;
        const QString &text = Memo.Lines()->Text();
        for (int i = 0; i < Checker.Ranges().Count(); ++i)
            result << text.mid(Checker.Ranges()[i].StartPos(), Checker.Ranges()[i].Size());
        return result;
    }

    TecDictionary Set;
    TecDictionaryWords *English = nullptr;
    TSyntaxMemo Memo;
    TecSpellChecker Checker;
};

TEST_F(SpellCheckerTest, MarksUnknownWords)
{
    struct TCase
    {
        const char *Label;
        QString Text;
        QStringList Marked;
    };
    // A digit belongs to a word but cannot start one: x1 is checked and marked, 42abc is passed
    // over whole. In foo_bar foo_baz four words are looked up, and baz alone is missing from the
    // list.
    const TCase cases[] = {
        {"known words, any case", "Hello WORLD the", {}},
        {"unknown words", "hello wrld, teh foo", {"wrld", "teh"}},
        {"digit first: never marked", "3d 42abc x1", {"x1"}},
        {"underscore splits", "foo_bar foo_baz", {"baz"}},
        {"apostrophe splits", "l'hello", {"l"}},
        {"accents are word characters", "caf\u00E9 hello", {"caf\u00E9"}},
        {"last word without a break", "hello\r\nwrld", {"wrld"}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Label);
        EXPECT_EQ(Marked(c.Text), c.Marked);
    }
}

TEST_F(SpellCheckerTest, SlicesCutInsideWordsCheckEachWordOnce)
{
    QString text;
    // i % 7 == 3 holds for 3, 10 and so on up to 115, which makes 17 wrong words. A word checked
    // in two halves or twice would change the count or the marked text.
    for (int i = 0; i < 120; ++i)
        text += (i % 7 == 3) ? QStringLiteral("wrongword ") : QStringLiteral("hello ");
    Memo.Lines()->SetTextStr(text);
    Checker.Analyze(true);
    const QStringList marked = MarkedNow();
    EXPECT_EQ(marked.size(), 17);
    EXPECT_EQ(marked.count(QStringLiteral("wrongword")), 17);
    Checker.Ranges().CheckInvariants();
}

TEST_F(SpellCheckerTest, AddToDictionaryDropsTheMarksOfThatWord)
{
    EXPECT_EQ(Marked("Wrld wrld wrld helo"), (QStringList {"Wrld", "wrld", "wrld", "helo"}));
    EXPECT_TRUE(Checker.AddToDictionary(QStringLiteral("wrld")));
    EXPECT_EQ(MarkedNow(), (QStringList {"Wrld", "helo"}));        // case-sensitive
    // Marks are dropped by exact spelling, so Wrld keeps its mark, whereas the look for an
    // existing entry ignores case and turns WRLD away.
    EXPECT_FALSE(Checker.AddToDictionary(QStringLiteral("WRLD"))); // already there
    EXPECT_EQ(MarkedNow(), (QStringList {"Wrld", "helo"}));
    EXPECT_TRUE(Checker.AddToDictionary(QStringLiteral("helo"), Set.SkippedDictionary()));
    EXPECT_TRUE(Set.SkippedDictionary()->Contains(QStringLiteral("helo")));
    English->SetActive(false); // a new analysis is asked for
    EXPECT_TRUE(Checker.Timer()->isActive());
    EXPECT_EQ(Checker.Ranges().Count(), 0);
    // English is switched off by now and takes no word.
    EXPECT_FALSE(Checker.AddToDictionary(QStringLiteral("zzz"), English));
    TecSpellChecker alone;
    EXPECT_FALSE(alone.AddToDictionary(QStringLiteral("zzz")));
}

TEST_F(SpellCheckerTest, EventsAndCanCheck)
{
    EXPECT_TRUE(Checker.CanCheck());
    QList<int> positions;
    // The handler's Valid overrides the list: hello is known but gets marked, zzz is unknown and
    // passes. Positions are offsets from 0 in the text.
    Checker.OnCheckWord = [&](QObject *, const QString &Word, int Pos, bool &Valid) {
        positions << Pos;
        Valid = Word != u"hello";
    };
    EXPECT_EQ(Marked("hello zzz hello"), (QStringList {"hello", "hello"}));
    EXPECT_EQ(positions, (QList<int> {0, 6, 10}));
    Checker.OnCheckWord = nullptr;
    Checker.OnCheckText = [&](QObject *Sender, const QString &, int AStart, int AEnd) {
        // The positions given to this handler count from 1 and those of marks from 0, hence the
        // one taken off both.
        static_cast<TecSpellChecker *>(Sender)->AddHltRange(AStart - 1, AEnd - 1, -1);
    };
    EXPECT_EQ(Marked("abc"), QStringList {"abc"});
    Checker.OnCheckText = nullptr;

    TecSpellChecker other;
    EXPECT_FALSE(other.CanCheck());
    other.SetEditor(&Memo);
    EXPECT_FALSE(other.CanCheck());
    TecDictionary empty;
    other.SetDictionary(&empty);
    EXPECT_FALSE(other.CanCheck()); // only empty special lists
    empty.UserDictionary()->AddWord(QStringLiteral("a"));
    EXPECT_TRUE(other.CanCheck());
    other.SetEditor(nullptr);
}

TEST_F(SpellCheckerTest, DeletingAListOrFreeingTheSetRefreshesTheChecker)
{
    EXPECT_EQ(Marked("hello zzz"), QStringList {"zzz"});
    EXPECT_EQ(Set.ClientCount(), 1);
    // Stopped by hand, so that finding it active afterwards shows that deleting the list started
    // it.
    Checker.Timer()->stop();
    EXPECT_TRUE(Set.Delete(English));
    EXPECT_TRUE(Checker.Timer()->isActive());
    Checker.Analyze(false);
    EXPECT_EQ(MarkedNow(), QStringList {}); // two empty special lists: all valid
    {
        auto set = std::make_unique<TecDictionary>();
        // One skipped word is enough to make this set count as filled, so words it lacks are
        // marked.
        set->SkippedDictionary()->AddWord(QStringLiteral("x"));
        Checker.SetDictionary(set.get());
        EXPECT_EQ(Set.ClientCount(), 0);
        Checker.Analyze(false);
        EXPECT_EQ(MarkedNow(), (QStringList {"hello", "zzz"}));
    }
    EXPECT_EQ(Checker.Dictionary(), nullptr);
    Checker.Analyze(false);
    EXPECT_EQ(MarkedNow(), QStringList {});
}

TEST_F(SpellCheckerTest, TypingReChecksTheEditedWord)
{
    EXPECT_EQ(Marked("hello wrld foo"), QStringList {"wrld"});
    // wrld spans 6 to 10, so the o typed at 8 falls between wr and ld.
    Memo.SetCaretStrPos(8);
    QChar o(u'o');
    Memo.ExecCommand(341, &o); // "wrold"
    EXPECT_EQ(Checker.ToCheck().Count(), 1);
    Checker.Analyze(false);
    EXPECT_EQ(MarkedNow(), QStringList {"wrold"});
    Memo.Lines()->SetTextStr(QStringLiteral("hello world foo")); // whole text: all again
    EXPECT_EQ(Checker.Ranges().Count(), 0);
    Checker.Analyze(false);
    EXPECT_EQ(MarkedNow(), QStringList {});
    TStyleEntries entries;
    Memo.Lines()->SetTextStr(QStringLiteral("zz"));
    Checker.Analyze(false);
    EXPECT_EQ(Checker.GetStyleEntries(0, entries), 2);
    EXPECT_EQ(entries.Items(0).Style->BorderTypeBottom(), blWavyLine);
    EXPECT_EQ(entries.Items(0).Style->BorderColorBottom(), clRed);
}

TEST_F(SpellCheckerTest, PendingReChecksFollowLaterEdits)
{
    EXPECT_EQ(Marked("hello world hello world"), QStringList {});
    Memo.Lines()->InsertTxt(QStringLiteral("x"), 17); // "hellox", queued for a re-check
    ASSERT_EQ(Checker.ToCheck().Count(), 1);
    Memo.Lines()->DeleteTxt(0, 6);           // the queued word moves back by six
    ASSERT_EQ(Checker.ToCheck().Count(), 2); // and the word at the deletion is queued too
    // hellox spans 12 to 18 when queued, and the deletion of six characters moves it to 6 to 12.
    // It has index 1 because the word at the deletion lies before it in the text. Without the
    // shift the pass would check the wrong characters.
    EXPECT_EQ(Checker.ToCheck()[1].StartPos(), 6);
    EXPECT_EQ(Checker.ToCheck()[1].EndPos(), 12);
    Checker.Analyze(false);
    EXPECT_EQ(MarkedNow(), QStringList {"hellox"});
    Checker.Ranges().CheckInvariants();
}

} // namespace
