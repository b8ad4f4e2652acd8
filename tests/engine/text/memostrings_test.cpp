/*
 * Checks the text store through its public calls on small fixed texts, plus one seeded run of
 * random edits. Most tests load a text into TStore, whose change callback records each
 * notification and runs the store's own consistency check at that moment, so an edit must leave
 * the index valid before it reports. Tests then compare the text, line queries, line states or the
 * last recorded change. Edits, carets and changes use offsets from 0, while LineIndex, GetChar,
 * SubString and Find count characters from 1, so expected values differ by one between them.
 */
#include "engine/text/regex/regexpr.h"
#include "engine/text/store/memostrings.h"

#include <gtest/gtest.h>

#include <QObject>
#include <QPointer>

#include <random>

namespace {

// One notification as the store sent it: Count is signed, negative for removed characters, and
// LineChange is the difference in lines. Removing four characters and one line at offset 2 gives
// {2, -4, -1}.
struct TChange
{
    int Pos, Count, LineChange;
    bool operator==(const TChange &) const = default;
};

// A store that records its change notifications and checks itself after each.
struct TStore
{
    // The text is loaded before the callback is set, so Changes starts empty and holds only what
    // the test itself does. The callback captures this, so a copied TStore would still report into
    // the object it was copied from.
    TStore(const QString &text = {})
    {
        S.SetTextStr(text);
        S.OnChange = [this](TSyntMemoStrings *, int p, int c, int l) {
            Changes.push_back({p, c, l});
            S.CheckInvariants();
        };
    }
    TSyntMemoStrings S;
    std::vector<TChange> Changes;
};

} // namespace

TEST(TSyntMemoStrings, LinesOfATextWithAndWithoutFinalBreak)
{
    TStore t(QStringLiteral("ab\r\ncd"));
    EXPECT_EQ(t.S.Count(), 2);
    // The second line starts at offset 4, after "ab" and its two break characters, hence 5 when
    // counted from 1.
    EXPECT_EQ(t.S.LineIndex(1), 5);
    EXPECT_EQ(t.S.LineLength(0), 2);
    EXPECT_EQ(t.S.LineSpace(0), 4);
    EXPECT_EQ(t.S.LineEndStr(0), QStringLiteral("\r\n"));
    EXPECT_TRUE(t.S.IsNullEnd());
    EXPECT_EQ(t.S.RealCount(), 2);
    EXPECT_EQ(t.S.Get(1), QStringLiteral("cd"));
    EXPECT_EQ(t.S.Get(2), QString());
    // A line past the end answers with the last line's start and a negative one with 0; neither
    // throws.
    EXPECT_EQ(t.S.LineIndex(9), 5);
    EXPECT_EQ(t.S.LineIndex(-1), 0);

    TStore u(QStringLiteral("ab\r\n"));
    // A final break opens an empty last line that Count includes and RealCount does not. Deleting
    // that empty line therefore leaves the text, break included, as it was.
    EXPECT_EQ(u.S.Count(), 2);
    EXPECT_FALSE(u.S.IsNullEnd());
    EXPECT_EQ(u.S.RealCount(), 1);
    u.S.Delete(1);
    EXPECT_EQ(u.S.Text(), QStringLiteral("ab\r\n"));

    TStore empty;
    EXPECT_EQ(empty.S.Count(), 0);
    EXPECT_TRUE(empty.S.IsNullEnd());
    EXPECT_EQ(empty.S.LineIndex(0), 0);

    // Mixed breaks, and the wider break characters that do not split on a rebuild.
    TStore mixed(QStringLiteral(u"a\rb\nc\r\n\u2028d"));
    EXPECT_EQ(mixed.S.Count(), 4);
    EXPECT_EQ(mixed.S.Get(3), QStringLiteral(u"\u2028d"));
    EXPECT_EQ(mixed.S.LineLength(3), 2);
    EXPECT_EQ(mixed.S.GetChar(1), QChar(u'a'));
    EXPECT_EQ(mixed.S.GetChar(0), QChar(0));
    // A count beyond the end is cut to what is there, here from "b", the third character.
    EXPECT_EQ(mixed.S.SubString(3, 100), QStringLiteral(u"b\nc\r\n\u2028d"));
}

TEST(TSyntMemoStrings, CaretsAndOffsets)
{
    TStore t(QStringLiteral("ab\r\ncd\n\nxyz"));
    // Offset 3 lies between the CR and the LF, so it gives the same caret as offset 2, the end of
    // the visible line. Offsets outside the text are held to its two ends.
    struct Case
    {
        int offset;
        QPoint caret;
    } toCaret[] = {{-3, {0, 0}}, {0, {0, 0}}, {2, {2, 0}}, {3, {2, 0}}, {4, {0, 1}}, {6, {2, 1}},
        {7, {0, 2}}, {8, {0, 3}}, {11, {3, 3}}, {50, {3, 3}}};
    for (const Case &c : toCaret) {
        SCOPED_TRACE(c.offset);
        EXPECT_EQ(t.S.StrToCaret(c.offset), c.caret);
    }
    // A column beyond the line stops before its break: {9, 0} gives 2, not 4. A row below the last
    // line gives the text's length, 11, and a row above the first gives 0.
    struct Back
    {
        QPoint caret;
        int offset;
    } toStr[] = {{{0, 0}, 0}, {{9, 0}, 2}, {{1, 1}, 5}, {{5, 2}, 7}, {{2, 3}, 10}, {{0, 4}, 11},
        {{0, -1}, 0}};
    for (const Back &c : toStr) {
        SCOPED_TRACE(c.offset);
        EXPECT_EQ(t.S.CaretToStr(c.caret), c.offset);
    }
}

TEST(TSyntMemoStrings, InsertAndDeleteKeepLinesAndStates)
{
    TStore t(QStringLiteral("ab\r\ncd"));
    // The last line has no break of its own, so the one before it goes too: "\r\ncd" is four
    // characters from offset 2.
    t.S.Delete(1);
    EXPECT_EQ(t.S.Text(), QStringLiteral("ab"));
    EXPECT_EQ(t.Changes.back(), (TChange {2, -4, -1}));

    TStore pair(QStringLiteral("ab\r\ncd"));
    // Offset 3 would part the CR from its LF, so the text goes in at 4, and the notification
    // reports that place rather than the one asked for.
    pair.S.InsertTxt(QStringLiteral("x"), 3);
    EXPECT_EQ(pair.S.Text(), QStringLiteral("ab\r\nxcd"));
    EXPECT_EQ(pair.Changes.back(), (TChange {4, 1, 0}));

    TStore states(QStringLiteral("ab"));
    // The inserted line is new, while the old first line, pushed down to index 1, counts as
    // modified although its text is the same.
    states.S.InsertTxt(QStringLiteral("x\r\n"), 0);
    EXPECT_EQ(states.S.GetLineState(0), lsNew);
    EXPECT_EQ(states.S.GetLineState(1), lsModified);
    EXPECT_EQ(states.S.Get(1), QStringLiteral("ab"));

    // Removing a whole line from its start: the following line keeps its state.
    TStore whole(QStringLiteral("a\nb\nc"));
    // A state other than the default shows that it moved up with its line instead of being set
    // afresh.
    whole.S.SetLineState(2, lsSaved);
    whole.S.DeleteTxt(2, 2); // "b\n"
    EXPECT_EQ(whole.S.Text(), QStringLiteral("a\nc"));
    EXPECT_EQ(whole.S.GetLineState(0), lsNormal);
    EXPECT_EQ(whole.S.GetLineState(1), lsSaved);
    EXPECT_EQ(whole.Changes.back(), (TChange {2, -2, -1}));

    // Into an empty store every line is new.
    TStore fresh;
    fresh.S.InsertTxt(QStringLiteral("a\nb"), 0);
    EXPECT_EQ(fresh.S.GetLineState(0), lsNew);
    EXPECT_EQ(fresh.S.GetLineState(1), lsNew);
    fresh.S.DeleteTxt(0, 3);
    EXPECT_EQ(fresh.S.Count(), 0);
    // With no lines left, index 0 is out of range here, unlike in LineIndex, which answers 0 for
    // an empty store.
    EXPECT_THROW(fresh.S.GetLineState(0), EStringListError);

    // A wider break brought in by an insertion starts a line until the next rebuild.
    TStore wide(QStringLiteral("ab"));
    wide.S.InsertTxt(QStringLiteral(u"\u2028"), 1);
    EXPECT_EQ(wide.S.Count(), 2);
    wide.S.SetTextStr(wide.S.Text());
    EXPECT_EQ(wide.S.Count(), 1);
}

TEST(TSyntMemoStrings, EditsThatJoinOrPartCrAndLf)
{
    // Line counts cannot be had by counting breaks in the edit alone. Inserting "\nX\n" after the
    // lone CR of "a\rb" brings two LFs but adds one line, from 2 to 3, since the first LF
    // completes the pair. Deleting either half of a pair leaves the count at 2, because the other
    // half still breaks.
    struct Case
    {
        const char *label;
        QString text;
        bool insert;
        int pos;
        QString arg; // inserted text, or the count as a number
        QString result;
        int lines;
    } cases[] = {
        {"LF after a lone CR", QStringLiteral("a\rb"), true, 2, QStringLiteral("\nX\n"),
            QStringLiteral("a\r\nX\nb"), 3},
        {"CR before a lone LF", QStringLiteral("a\nb"), true, 1, QStringLiteral("\r"),
            QStringLiteral("a\r\nb"), 2},
        {"deleting between CR and LF", QStringLiteral("a\rX\nb"), false, 2, QStringLiteral("1"),
            QStringLiteral("a\r\nb"), 2},
        {"deleting the LF of a pair", QStringLiteral("a\r\nb"), false, 2, QStringLiteral("1"),
            QStringLiteral("a\rb"), 2},
        {"deleting the CR of a pair", QStringLiteral("a\r\nb"), false, 1, QStringLiteral("1"),
            QStringLiteral("a\nb"), 2},
        {"final CR", QStringLiteral("a"), true, 1, QStringLiteral("\r"), QStringLiteral("a\r"), 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        TStore t(c.text);
        if (c.insert)
            t.S.InsertTxt(c.arg, c.pos);
        else
            t.S.DeleteTxt(c.pos, c.arg.toInt());
        EXPECT_EQ(t.S.Text(), c.result);
        EXPECT_EQ(t.S.Count(), c.lines);
        EXPECT_NO_THROW(t.S.CheckInvariants());
    }
}

TEST(TSyntMemoStrings, RandomEditsKeepTheIndexExact)
{
    const QString pieces[] = {QStringLiteral("a"), QStringLiteral("\r"), QStringLiteral("\n"),
        QStringLiteral("\r\n"), QStringLiteral("xy\r\nz\n"), QStringLiteral(u"\u2028")};
    // The seed differs on each run; the trace prints it with a failure so that the same edits can
    // be repeated.
    const unsigned seed = std::random_device {}();
    SCOPED_TRACE(seed);
    std::mt19937 rng(seed);
    TStore t(QStringLiteral("start\r\nline\n"));
    int lines = t.S.Count();
    for (int step = 0; step < 3000; ++step) {
        const int len = t.S.TextLength();
        // Insertions outnumber deletions about two to one, so the text grows. An empty text must
        // take an insertion, as rng() % len would divide by zero. A deletion near the end may ask
        // for more characters than remain.
        if (rng() % 3 != 0 || len == 0)
            t.S.InsertTxt(pieces[rng() % std::size(pieces)], int(rng() % (len + 1)));
        else
            t.S.DeleteTxt(int(rng() % len), int(rng() % 4) + 1);
        // Reloading the same text can lower the line count, since U+2028 stops breaking lines on a
        // rebuild.
        if (rng() % 500 == 0)
            t.S.SetTextStr(t.S.Text());
        ASSERT_NO_THROW(t.S.CheckInvariants()) << "step " << step;
        // The running count is kept from notifications alone, so an edit's last one must carry its
        // whole line difference. With none, or with a negative Pos, the count is taken from the
        // store again.
        if (!t.Changes.empty() && t.Changes.back().Pos >= 0)
            lines += t.Changes.back().LineChange;
        else
            lines = t.S.Count();
        // Without this, a step that sends nothing would add the previous step's difference a
        // second time.
        t.Changes.clear();
        ASSERT_EQ(lines, t.S.Count()) << "step " << step;
    }
}

TEST(TSyntMemoStrings, StringListOperations)
{
    TStore t;
    t.S.Add(QStringLiteral("a"));
    t.S.Add(QStringLiteral("c"));
    t.S.Insert(1, QStringLiteral("b"));
    EXPECT_EQ(t.S.Text(), QStringLiteral("a\r\nb\r\nc"));
    t.S.Put(1, QStringLiteral("BB"));
    EXPECT_EQ(t.S.ToStringList(), (QStringList {"a", "BB", "c"}));
    try {
        t.S.Insert(5, QStringLiteral("x"));
        // Reached only if Insert did not throw; otherwise the test would pass without checking the
        // message.
        FAIL();
    } catch (const EStringListError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Index 5 is out of range"));
    }
    t.S.Delete(0);
    EXPECT_EQ(t.S.Text(), QStringLiteral("BB\r\nc"));

    TSyntMemoStrings copy;
    copy.Assign(QStringList {"a", "b"});
    EXPECT_EQ(copy.Text(), QStringLiteral("a\r\nb"));
    TSyntMemoStrings other;
    other.SetTextStr(QStringLiteral("x\r\n"));
    // The other store's empty last line is added as a line too, which leaves the final break after
    // "x".
    copy.AddStrings(other);
    EXPECT_EQ(copy.Text(), QStringLiteral("a\r\nb\r\nx\r\n"));
    // Assigning a store to itself must not lose its lines. After the second Assign the final break
    // is gone, though the lines before it are kept.
    copy.Assign(copy);
    other.Assign(copy);
    EXPECT_EQ(other.Text(), QStringLiteral("a\r\nb\r\nx"));

    other.SetObjectsStore(true, true);
    // QPointer turns null when its object is destroyed, which lets the test see the deletion
    // without touching freed memory.
    QPointer<QObject> owned = new QObject;
    other.PutObject(1, owned);
    EXPECT_EQ(other.GetObject(1), owned.data());
    other.Delete(1);
    EXPECT_TRUE(owned.isNull()); // an owned object goes with its line
    EXPECT_NO_THROW(other.CheckInvariants());
}

TEST(TSyntMemoStrings, FindPlainText)
{
    // The flags add up: 1 matches case, 2 wants whole words, 4 searches backward. An end of 0
    // means the end of the text. A hit is returned as its first character and the one after its
    // last, so "ab" at the start is 1 and 3.
    struct Case
    {
        const char *label;
        QString text, find;
        int flags, start, end;
        bool found;
        int foundStart, foundEnd;
    } cases[] = {
        {"whole word rejects", QStringLiteral("abc"), QStringLiteral("ab"), 2, 1, 0, false, 0, 0},
        {"whole word accepts", QStringLiteral("ab c"), QStringLiteral("ab"), 2, 1, 0, true, 1, 3},
        {"ignores case", QStringLiteral("xAbx"), QStringLiteral("aB"), 0, 1, 0, true, 2, 4},
        {"case-sensitive", QStringLiteral("xAbxab"), QStringLiteral("ab"), 1, 1, 0, true, 5, 7},
        {"ends at the last character", QStringLiteral("xxab"), QStringLiteral("ab"), 0, 1, 0, true,
            3, 5},
        {"backward finds the last", QStringLiteral("ab ab"), QStringLiteral("ab"), 4, 1, 0, true, 4,
            6},
        {"bounded by EndPos", QStringLiteral("ab ab"), QStringLiteral("ab"), 4, 1, 4, true, 1, 3},
        {"start past the text", QStringLiteral("ab"), QStringLiteral("b"), 0, 3, 0, false, 0, 0},
        {"too short a span", QStringLiteral("abc"), QStringLiteral("bc"), 0, 3, 0, false, 0, 0},
        {"whole word skips to a later hit", QStringLiteral("abc ab"), QStringLiteral("ab"), 2, 1, 0,
            true, 5, 7},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        TStore t(c.text);
        // Find writes the hit over both arguments, so they are copies of the case's values.
        int start = c.start, end = c.end;
        EXPECT_EQ(t.S.Find(start, end, c.find, c.flags), c.found);
        if (c.found) {
            EXPECT_EQ(start, c.foundStart);
            EXPECT_EQ(end, c.foundEnd);
        }
    }
}

TEST(TSyntMemoStrings, FindRegularExpression)
{
    // Flag 8 makes the search text an expression and combines with the others: 9 also matches
    // case, 10 wants whole words, 12 goes backward. Backward must still return the full hit, "a22"
    // from 4 to 7.
    struct Case
    {
        const char *label;
        QString text, find;
        int flags;
        bool found;
        int foundStart, foundEnd;
    } cases[] = {
        {"ignores case by default", QStringLiteral("xxABB"), QStringLiteral("ab+"), 8, true, 3, 6},
        {"flag 1 matches case", QStringLiteral("ABB abb"), QStringLiteral("ab+"), 9, true, 5, 8},
        {"blanks count", QStringLiteral("foobar foo bar"), QStringLiteral("foo bar"), 8, true, 8,
            15},
        {"no blank, no match", QStringLiteral("foobar"), QStringLiteral("foo bar"), 8, false, 0, 0},
        {"backward", QStringLiteral("a1 a22"), QStringLiteral("a\\d+"), 12, true, 4, 7},
        {"whole words", QStringLiteral("xa1 a1"), QStringLiteral("a\\d"), 10, true, 5, 7},
        {"ends at the last character", QStringLiteral("zz9"), QStringLiteral("\\d"), 8, true, 3, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        TStore t(c.text);
        int start = 1, end = 0;
        EXPECT_EQ(t.S.Find(start, end, c.find, c.flags), c.found);
        if (c.found) {
            EXPECT_EQ(start, c.foundStart);
            EXPECT_EQ(end, c.foundEnd);
        }
    }
    // An unclosed group is an error in the expression and must throw, not pass for a search that
    // found nothing.
    TStore t(QStringLiteral("abc"));
    int s = 1, e = 0;
    EXPECT_THROW(t.S.Find(s, e, QStringLiteral("a("), 8), ERegExprError);
}
