/*
 * Runs editing commands by number against small texts and compares what the control then holds. In
 * the tables a bar marks the caret and brackets the selection, both in the starting text and in
 * the expected one, so one string checks text, caret and selection together. RunCases serves the
 * plain tables, while tests that need a mode, a data pointer or several commands in a row build
 * their own view. Fake find and print clients log the calls that service commands make, and the
 * dialog for going to a line is replaced by a callback.
 */
#include "engine/memo/layout/collapsedranges.h"
#include "engine/memo/settings/gutter.h"
#include "engine/memo/settings/nonprinted.h"
#include "engine/text/support/servicehooks.h"
#include "tests/engine/memo/input/markedview.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QStringList>

namespace {

using M = TCustomSyntaxMemo;
using O = M::TSyntaxMemoOption;

// A text edited by one command, with options switched on (Set) or off (Clear) first.
struct TCommandCase
{
    const char *Label;
    const char *Before;
    int Command;
    const char *After;
    // Bits added to the default options; Clear is applied after it, so a bit given in both ends up
    // off.
    uint32_t Set = 0;
    uint32_t Clear = 0;
};

// How a case reads the control back: its marked text, or the bare text.
enum class TReadBack {
    // Compares caret and selection along with the text; Text leaves them out, for commands where
    // only the text is of interest.
    Marked,
    Text
};

// Runs each case's command on a view of its Before text, after Setup, and compares the result
// with After.
void RunCases(const std::vector<TCommandCase> &Cases,
    const std::function<void(M &, const TCommandCase &)> &Setup = {},
    TReadBack Read = TReadBack::Marked)
{
    for (const TCommandCase &c : Cases) {
        SCOPED_TRACE(c.Label);
        TMarkedView v(c.Before);
        M &m = v.Memo;
        m.SetOptions((m.Options() | M::TSyntaxMemoOptions::fromInt(c.Set))
            & ~M::TSyntaxMemoOptions::fromInt(c.Clear));
        // Setup runs after the options and before the command, so it may override options and can
        // still ask whether the command is enabled.
        if (Setup)
            Setup(m, c);
        m.ExecCommand(c.Command);
        EXPECT_EQ(Read == TReadBack::Marked ? Shown(m) : v.Text(), QString::fromUtf8(c.After));
    }
}

// Back delete in front of the first text of a line goes to the indentation of the line above: from
// column 8 under a line indented by 4, four blanks go. If the line above is indented deeper or not
// at all, as in the tables' other rows, it goes to column 0. Word deletion depends on where it
// starts: from a word it takes the blanks after it but stops at a line break, from blanks it runs
// across the break to the next word.
TEST(EditCommands, Deletions)
{
    RunCases({
        {"back: one character", "ab|c", 331, "a|c"},
        {"back: joins the line above", "ab\n|cd", 331, "ab|cd"},
        {"back: a CR LF goes whole", "ab\r\n|cd", 331, "ab|cd"},
        {"back: the selection goes", "a[bc]|d", 331, "a|d"},
        {"back: unindents to the line above", "if\n    x\n        |y", 331, "if\n    x\n    |y"},
        {"back: unindents to 0", "a\n  |b", 331, "a\n|b"},
        {"back: a blank line unindents", "    x\n  |", 331, "    x\n|"},
        {"back: inside the text one character", "  a|b", 331, "  |b"},
        {"back: without unindent one blank", "a\n  |b", 331, "a\n |b", 0, O::soBackUnindent},
        {"forward: one character", "a|bc", 332, "a|c"},
        {"forward: joins the next line", "ab|\ncd", 332, "ab|cd"},
        {"forward: the selection goes", "a[b]|c", 332, "a|c"},
        {"forward: the character even with a selection without overwrite", "a[b]|c", 332, "ab|", 0,
            O::soOverwriteBlocks},
        {"word: the word and its blanks", "|abc  def", 333, "|def"},
        {"word: the last character", "ab|c", 333, "ab|"},
        {"word: nothing at the end", "abc|", 333, "abc|"},
        {"word: blanks and breaks together", "ab|  \n  cd", 333, "ab|cd"},
        {"word: a punctuation run", "|::x", 333, "|x"},
        {"word: a break stops the blanks", "|abc\ndef", 333, "|\ndef"},
        {"back word: nothing after a break", "ab\n|cd", 334, "ab\n|cd"},
        {"back word: blanks then the word", "abc  |x", 334, "|x"},
        {"back word: the word only", "x abc|", 334, "x |"},
        {"back word: punctuation then the word", "ab::|", 334, "|"},
        {"to line start", "ab|cd", 335, "|cd"},
        {"to line end", "ab|cd\nx", 336, "ab|\nx"},
        {"the line", "a\nb|c\nd", 337, "a\n|d"},
        {"the last line", "a\nb|c", 337, "a\n|"},
        {"the text", "ab\nc|d", 338, "|"},
    });
}

// The caret may stand beyond the end of a line, where there is no character to delete.
TEST(EditCommands, DeletionsInVirtualSpace)
{
    TMarkedView v("ab\ncd");
    M &m = v.Memo;
    // Two columns past the end of "ab", which has length 2.
    m.SetCaretPos(QPoint(4, 0));
    m.ExecCommand(331);
    EXPECT_EQ(m.CaretPos(), QPoint(3, 0)) << "back delete only steps left";
    EXPECT_EQ(v.Text(), QStringLiteral("ab\ncd"));
    // The caret is at column 3 now, so one blank fills the gap before the break is removed, giving
    // "ab cd" with the caret in front of "cd".
    m.ExecCommand(332);
    EXPECT_EQ(Shown(m), QStringLiteral("ab |cd")) << "the line is filled, then joined";
}

// Command 339 breaks the line and takes the caret along, 340 leaves it before the break, and 343
// puts in a bare line feed. The new indentation comes from a line's text, not from the caret: with
// the caret at column 4 under a line indented by 2, the new line gets 2 blanks, and the blank that
// stood after the caret follows them.
TEST(EditCommands, NewLine)
{
    RunCases({
        {"same indentation", "  ab|cd", 339, "  ab\r\n  |cd"},
        {"indented less than the caret column", "  x\n    | y", 339, "  x\n    \r\n  | y"},
        {"without auto indent", "  ab|cd", 339, "  ab\r\n|cd", 0, O::soAutoIndentMode},
        {"the caret stays", "ab|cd", 340, "ab|\r\ncd"},
        {"soft break", "  ab|cd", 343, "  ab\n  |cd"},
    });
    const struct
    {
        TTextFormat Format;
        const char *After;
    } formats[] = {{tfNL, "ab\n|cd"}, {tfCR, "ab\r|cd"}, {tfCR_NL, "ab\r\n|cd"}};
    for (const auto &f : formats) {
        SCOPED_TRACE(f.After);
        TMarkedView v("ab|cd");
        // The break that is inserted follows the TextFormat of the lines, so it has to be set
        // before the command.
        v.Memo.Lines()->TextFormat = f.Format;
        v.Memo.ExecCommand(339);
        EXPECT_EQ(Shown(v.Memo), QString::fromUtf8(f.After));
    }
    TMarkedView single("ab|cd");
    single.Memo.SetMultiLine(false);
    single.Memo.ExecCommand(339);
    EXPECT_EQ(Shown(single.Memo), QStringLiteral("ab|cd")) << "a single-line editor breaks nothing";
}

// Tab stops are 8 columns apart here, so from column 2 six blanks are inserted. The smart mode
// aims at the next word start above: under "abc    def" the caret at column 3 moves to column 7
// with four blanks. A line that has no word beyond the caret is skipped for the one above it, and
// when no line helps, the next tab stop is used.
TEST(EditCommands, TabModes)
{
    const struct
    {
        const char *Label;
        M::TTabMode Mode;
        const char *Before;
        int Command;
        const char *After;
    } cases[] = {
        {"tab character", M::tmTabChar, "ab|c", 352, "ab\t|c"},
        {"spaces to the next stop", M::tmSpaces, "ab|c", 352, "ab      |c"},
        {"smart: the next word above", M::tmSmartTab, "abc    def\nabc|", 352,
            "abc    def\nabc    |"},
        {"smart: a line without a later word is passed", M::tmSmartTab, "x   yy\nab\nab|", 352,
            "x   yy\nab\nab  |"},
        {"smart: no line above, the next stop", M::tmSmartTab, "ab|", 352, "ab      |"},
        {"smart: a shorter line above, the next stop", M::tmSmartTab, "ab\nabc|", 352,
            "ab\nabc     |"},
        {"dialog: nothing", M::tmDialog, "ab|c", 352, "ab|c"},
        {"353 always a tab character", M::tmSpaces, "ab|c", 353, "ab\t|c"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Label);
        TMarkedView v(c.Before);
        v.Memo.SetTabMode(c.Mode);
        v.Memo.ExecCommand(c.Command);
        EXPECT_EQ(Shown(v.Memo), QString::fromUtf8(c.After));
    }
}

// Overwriting takes a character away only if there is one: at the end of a line the typed
// character is inserted and the break stays. A selection is replaced in overwrite mode without
// costing the character after it, and OnInsertChar then hears offset 0, where the selection began.
TEST(EditCommands, TypedCharacterAndOverwrite)
{
    const struct
    {
        const char *Label;
        const char *Before;
        bool Replace;
        char16_t Char;
        const char *After;
        int Inserted; // offset OnInsertChar hears, -1 when it is not called
    } cases[] = {
        {"insert", "a|bc", false, u'x', "ax|bc", 1},
        {"overwrite", "a|bc", true, u'x', "ax|c", 1},
        {"overwrite at the end inserts", "ab|", true, u'x', "abx|", 2},
        {"overwrite keeps the line break", "ab|\ncd", true, u'x', "abx|\ncd", 2},
        {"overwrite with a selection replaces it", "[ab]|c", true, u'x', "x|c", 0},
        {"a control character does nothing", "a|b", false, u'\t', "a|b", -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Label);
        TMarkedView v(c.Before);
        M &m = v.Memo;
        // Offsets start at 0, so -1 can stand for a callback that was not called.
        int heard = -1;
        m.OnInsertChar = [&](QObject *, QChar, int Pos) { heard = Pos; };
        m.SetReplaceMode(c.Replace);
        QChar ch(c.Char);
        // The data pointer means something else for each command: 341 reads a single QChar from
        // it, 342 a string, 430 a QPoint.
        m.ExecCommand(341, &ch);
        EXPECT_EQ(Shown(m), QString::fromUtf8(c.After));
        EXPECT_EQ(heard, c.Inserted);
    }

    TMarkedView v("a|b");
    v.Memo.ExecCommand(341, nullptr);
    v.Memo.ExecCommand(342, nullptr);
    EXPECT_EQ(Shown(v.Memo), QStringLiteral("a|b")) << "no data, nothing typed";
    const QString s = QStringLiteral("xyz");
    // No length is passed, so the text ends at the terminating zero that QString keeps behind its
    // characters. The string has to live until the command returns.
    v.Memo.ExecCommand(342, const_cast<QChar *>(s.constData()));
    EXPECT_EQ(Shown(v.Memo), QStringLiteral("axyz|b"));
}

// Word commands act on the whole word around the caret, so "ab|c" becomes "ABC", while the
// character commands change just the one after the caret.
TEST(EditCommands, CaseChanges)
{
    RunCases(
        {
            {"upper word at the caret", "ab|c def", 360, "ABC def"},
            {"lower selection", "[ABC D]EF", 361, "abc dEF"},
            {"toggle word", "aB|c x", 362, "AbC x"},
            {"title word", "hello wor|ld", 363, "hello World"},
            {"upper character at the caret", "a|bc", 365, "aBc"},
            {"lower selection only", "[AB]C", 366, "abC"},
            {"toggle character", "a|bc", 367, "aBc"},
        },
        {}, TReadBack::Text);
}

// Pairs of commands switch overwriting and column selection. Then 377 sets a mark at the caret,
// and 378 selects between the mark and wherever the caret is by then.
TEST(EditCommands, ModesAndKeyboardMarking)
{
    TMarkedView v("ab|cdef");
    M &m = v.Memo;
    m.ExecCommand(372);
    EXPECT_TRUE(m.ReplaceMode());
    m.ExecCommand(373);
    EXPECT_FALSE(m.ReplaceMode());
    m.ExecCommand(375);
    EXPECT_EQ(m.SelectMode(), M::msColumn);
    m.ExecCommand(374);
    EXPECT_EQ(m.SelectMode(), M::msNormal);

    m.ExecCommand(378);
    EXPECT_EQ(Shown(m), QStringLiteral("ab|cdef")) << "no mark, no selection";
    // The mark is set at offset 2. With the caret at 5 the selection is [2, 5), with the caret at
    // 0 it is [0, 2), so the caret may lie on either side.
    m.ExecCommand(377);
    m.SetCaretStrPos(5);
    m.ExecCommand(378);
    EXPECT_EQ(Shown(m), QStringLiteral("ab[cde]|f"));
    m.SetCaretStrPos(0);
    m.ExecCommand(378);
    EXPECT_EQ(Shown(m), QStringLiteral("[|ab]cdef")) << "from the caret to the mark";
    m.ExecCommand(379);
    EXPECT_EQ(m.SelLength(), 0);

    // Typing is used here as an ordinary change of the text; -1 means that no mark is set.
    QChar x(u'x');
    m.ExecCommand(341, &x);
    EXPECT_EQ(m.SelStartMarked(), -1) << "a change of the text drops the mark";
}

// Command 413 sets bookmark 2 at the caret and 403 returns to it; a second 413 at the same place
// removes it. Markers have no numbers and work as a stack: 431 jumps to the one placed last and
// takes it off.
TEST(EditCommands, BookmarksAndMarkers)
{
    TMemoView v(TenLines());
    M &m = v.Memo;
    m.SetCaretPos(QPoint(2, 3));
    m.ExecCommand(413);
    EXPECT_EQ(m.BookmarkForLine(3), 2);
    m.SetCaretPos(QPoint(0, 7));
    m.ExecCommand(403);
    EXPECT_EQ(m.CaretPos(), QPoint(2, 3));
    m.ExecCommand(413);
    EXPECT_EQ(m.GetBookmark(2), -1) << "toggled off on its own place";

    QPoint at(4, 5);
    // With a point as data the marker goes there; without data, as in the next 430, it goes to the
    // caret.
    m.ExecCommand(430, &at);
    m.SetCaretPos(QPoint(1, 1));
    m.ExecCommand(430);
    ASSERT_EQ(m.MarkerCount(), 2);
    m.SetCaretPos(QPoint(0, 9));
    m.ExecCommand(431);
    EXPECT_EQ(m.CaretPos(), QPoint(1, 1)) << "the newest marker first";
    m.ExecCommand(431);
    EXPECT_EQ(m.CaretPos(), QPoint(4, 5));
    EXPECT_EQ(m.MarkerCount(), 0);
}

// Forward (641) looks for a mark that starts after the caret, so from 2, the start of the first
// mark, it goes to 8. Backward (642) looks for a mark that ends at or before the caret: from 5 it
// finds [2, 4), but from 3, inside that mark, there is none and the search goes round to 8. Past
// the last mark, forward goes round to 2.
TEST(EditCommands, SearchMarksGoRoundBothWays)
{
    // Marks [2, 4) and [8, 10).
    const struct
    {
        int Caret;
        int Command;
        int Expected;
    } cases[] = {
        {0, 641, 2},
        {2, 641, 8},
        {5, 641, 8},
        {9, 641, 2},
        {11, 641, 2},
        {0, 642, 8},
        {5, 642, 2},
        {8, 642, 2},
        {3, 642, 8},
        {11, 642, 8},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 from %2").arg(c.Command).arg(c.Caret).toStdString());
        TMemoView v(QStringLiteral("0123456789ab"));
        M &m = v.Memo;
        m.SetOptionsEx(m.OptionsEx() | M::soKeepSearchMarks);
        m.SetSearchMark(2, 2, true);
        m.SetSearchMark(8, 2, true);
        m.SetCaretStrPos(c.Caret);
        m.ExecCommand(c.Command);
        EXPECT_EQ(m.CaretStrPos(), c.Expected);
    }
    // Command 640 removes the marks, which leaves the next jump without a target.
    TMemoView v(QStringLiteral("0123456789ab"));
    v.Memo.SetSearchMark(2, 2, true);
    v.Memo.ExecCommand(640);
    EXPECT_EQ(v.Memo.SearchMarks()->Count(), 0);
    v.Memo.SetCaretStrPos(5);
    v.Memo.ExecCommand(641);
    EXPECT_EQ(v.Memo.CaretStrPos(), 5) << "without marks the caret stays";
}

// Copying above or below the block gives the same text, "xababy", and differs only in the caret,
// which ends at offset 3 after the first copy or at 5 after the second. That is why these cases
// compare the marked form.
TEST(EditCommands, BlockCopies)
{
    RunCases({
        {"copied to the end", "x[ab]|y\nz", 620, "xaby\nzab|"},
        {"copied to the start", "x[ab]|y\nz", 621, "ab|xaby\nz"},
        {"cut to the end", "x[ab]|y\nz", 622, "xy\nzab|"},
        {"cut to the start", "x[ab]|y\nz", 623, "ab|xy\nz"},
        {"copied above the block", "x[ab]|y\nz", 624, "xab|aby\nz"},
        {"copied below the block", "x[ab]|y\nz", 625, "xabab|y\nz"},
    });
    TMarkedView none("x|aby");
    none.Memo.ExecCommand(620);
    EXPECT_EQ(Shown(none.Memo), QStringLiteral("x|aby")) << "nothing selected, nothing copied";
}

// Many commands make several edits, such as a deletion and an insertion, and one Undo has to take
// back all of them.
TEST(EditCommands, EachCommandIsOneUndoStep)
{
    const struct
    {
        const char *Label;
        const char *Before;
        int Command;
        M::TTabMode Mode = M::tmTabChar;
    } cases[] = {
        {"back unindent", "a\n    |b", 331},
        {"forward past the line end", "ab\ncd", 332},
        {"word deletion", "|abc  def", 333},
        {"line deletion", "a\nb|c\nd", 337},
        {"new line with indentation", "    ab|cd", 339},
        {"smart tab", "abc    def\nabc|", 352, M::tmSmartTab},
        {"case of the word", "ab|c def", 360},
        {"cut to the end", "x[ab]|y\nz", 622},
        {"copy to the start", "x[ab]|y\nz", 621},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Label);
        TMarkedView v(c.Before);
        M &m = v.Memo;
        // Without chaining, each group is undone alone.
        m.SetOptions(m.Options() & ~M::TSyntaxMemoOptions(O::soGroupUndo));
        m.SetTabMode(c.Mode);
        // Puts the caret two columns past the end of "ab", so that the command has to fill the
        // line and then join it: two edits in one step.
        if (c.Command == 332)
            m.SetCaretPos(QPoint(4, 0));
        const QString before = v.Text();
        m.ExecCommand(c.Command);
        // A command that did nothing would make the comparison after Undo pass without proving
        // anything.
        ASSERT_NE(v.Text(), before);
        m.Undo();
        EXPECT_EQ(v.Text(), before);
        // Nothing may be left to undo; a remainder would mean that the command had been split into
        // several steps.
        EXPECT_FALSE(m.CanUndo());
    }
}

TEST(EditCommands, LineOperations)
{
    RunCases(
        {
            {"sort ascending", "[c\nb\na\n]|", 562, "a\nb\nc\n"},
            {"sort descending", "[a\nb\nc\n]|", 563, "c\nb\na\n"},
            {"move up", "a\nb|\nc", 566, "b\na\nc"},
            {"move down", "a|\nb\nc", 567, "b\na\nc"},
            {"duplicate", "a\nb|\nc", 568, "a\nb\nb\nc"},
        },
        [](M &m, const TCommandCase &c) {
            // The expected strings use bare line feeds, while the NewLine cases show that breaks
            // are otherwise inserted as CR LF.
            m.Lines()->TextFormat = tfNL;
            // Asked before the command runs, since moving a line can change what is possible at
            // the caret.
            EXPECT_TRUE(m.IsCommandEnabled(c.Command));
        },
        TReadBack::Text);
    // The caret is on the first of two lines and nothing is selected, which rules out both moving
    // up and sorting.
    TMarkedView first("a|\nb");
    EXPECT_FALSE(first.Memo.IsCommandEnabled(566)) << "the first line cannot go up";
    EXPECT_FALSE(first.Memo.IsCommandEnabled(562)) << "nothing to sort";
    TMarkedView last("a\nb|");
    EXPECT_FALSE(last.Memo.IsCommandEnabled(567)) << "the last line cannot go down";
}

TEST(EditCommands, Folding)
{
    TMarkedView v("a\nb\nc\nd");
    M &m = v.Memo;
    // Five characters from offset 0 reach the end of "c", so the selection spans the first three
    // lines and leaves "d" outside.
    m.SetSelection(0, 5, true);
    m.ExecCommand(525);
    EXPECT_EQ(m.Collapsed()->Count(), 1) << "the selected lines fold";
    m.ExecCommand(524);
    EXPECT_EQ(m.Collapsed()->Count(), 0) << "everything unfolds";
}

TEST(EditCommands, ViewTogglesAndIncrementalSearch)
{
    TMemoView v(TenLines());
    M &m = v.Memo;
    // These two settings are compared with their starting state, as the commands toggle them. Word
    // wrap and disabled folding are expected to be on afterwards, so they have to start off.
    const bool nonPrinted = m.NonPrinted()->Visible(), numbers = m.LineNumbers()->Visible();
    m.ExecCommand(530);
    m.ExecCommand(531);
    m.ExecCommand(532);
    m.ExecCommand(533);
    EXPECT_NE(m.NonPrinted()->Visible(), nonPrinted);
    EXPECT_TRUE(m.WordWrap());
    EXPECT_TRUE(m.DisableFolding());
    EXPECT_NE(m.LineNumbers()->Visible(), numbers);
    m.ExecCommand(550);
    EXPECT_TRUE(m.IncSearching());
}

// A find dialog client that logs what it is asked.
class TFakeFind : public QObject, public IecFindDialog
{
public:
    // One word for each call in the order of the calls, so that the joined log checks which calls
    // came and in what sequence.
    QStringList Log;
    QString Text;
    QString FindText() const override { return Text; }
    void SetFindText(const QString &Value) override { Text = Value; }
    bool IsReplaceDialog() const override { return false; }
    void Execute() override { Log << QStringLiteral("execute"); }
    void FindNext() override { Log << QStringLiteral("next"); }
    void FindPrev() override { Log << QStringLiteral("prev"); }
    void FindAll() override { Log << QStringLiteral("all"); }
    void FindFirst() override { Log << QStringLiteral("first"); }
    void FindLast() override { Log << QStringLiteral("last"); }
    void SearchAgain() override { Log << QStringLiteral("again"); }
};

// A print client that prints nothing and logs instead what a print would cover, going by the
// selection flag at the time of the call.
class TFakePrinter : public QObject, public IecSyntPrinter
{
public:
    QStringList Log;
    bool Selection = false;
    bool PrintSelection() const override { return Selection; }
    void SetPrintSelection(bool Value) override { Selection = Value; }
    void Print() override
    {
        Log << (Selection ? QStringLiteral("selection") : QStringLiteral("all"));
    }
    bool PageSetup() override
    {
        Log << QStringLiteral("setup");
        return true;
    }
};

// Commands 600 to 606 map one by one to the calls of the find client, in the order of the expected
// log.
TEST(EditCommands, ServicesRunThroughTheirClients)
{
    TMarkedView v("ab|c def");
    M &m = v.Memo;
    TFakeFind find;
    find.Text = QStringLiteral("x");
    for (int c = 600; c <= 606; ++c)
        m.ExecCommand(c);
    EXPECT_TRUE(find.Log.isEmpty()) << "no client, nothing runs";
    m.AddClient(&find);
    for (int c = 600; c <= 606; ++c)
        m.ExecCommand(c);
    EXPECT_EQ(find.Log.join(u' '), QStringLiteral("execute next prev all first last again"));

    find.Log.clear();
    // Takes the word at the caret as the text to find and searches forward. The fake client does
    // not move the caret, so its place at 3, the end of "abc", is the work of the command.
    m.ExecCommand(607);
    EXPECT_EQ(find.Text, QStringLiteral("abc"));
    EXPECT_EQ(m.CaretStrPos(), 3);
    m.SetSelection(4, 3, true);
    // The same backward: the selected "def" becomes the text to find, and the caret stands at its
    // start, 4, when the search begins.
    m.ExecCommand(608);
    EXPECT_EQ(find.Text, QStringLiteral("def"));
    EXPECT_EQ(m.CaretStrPos(), 4);
    EXPECT_EQ(find.Log.join(u' '), QStringLiteral("next prev"));
    // The client is declared after the view and so is destroyed before it; it has to be taken out
    // while both still exist.
    m.RemoveClient(&find);

    TFakePrinter printer;
    m.AddClient(&printer);
    m.SetSelection(0, 2, true);
    // Prints the whole text although two characters are selected; only 631 asks for the selection.
    m.ExecCommand(630);
    m.ExecCommand(631);
    m.ExecCommand(633);
    EXPECT_EQ(printer.Log.join(u' '), QStringLiteral("all selection setup"));
    m.RemoveClient(&printer);

    // The editor services are shared by all editors, so they are reset before the callback goes in
    // and again at the end, which keeps other tests from seeing it.
    ResetEditorServices();
    EditorServices().ShowGotoLineDlg = [](int &Line, int &Col, int LineCount) {
        EXPECT_EQ(Line, 1);
        EXPECT_EQ(LineCount, 1);
        Line = 1;
        Col = 6;
        return true;
    };
    m.SetCaretPos(QPoint(2, 0));
    m.ExecCommand(564);
    EXPECT_EQ(m.CaretPos(), QPoint(5, 0));
    ResetEditorServices();
}

// Changing case needs a word at the caret or a selection, and a text that may be edited. The find
// commands need a client as well as something to look for.
TEST(EditCommands, Enabling)
{
    TMarkedView v("ab|c\n\nx");
    M &m = v.Memo;
    TFakeFind find;
    EXPECT_TRUE(m.IsCommandEnabled(360)) << "a word at the caret";
    EXPECT_FALSE(m.IsCommandEnabled(607)) << "no find client";
    m.AddClient(&find);
    EXPECT_TRUE(m.IsCommandEnabled(607));
    m.SetCaretPos(QPoint(0, 1));
    EXPECT_FALSE(m.IsCommandEnabled(360)) << "no word, no selection";
    EXPECT_FALSE(m.IsCommandEnabled(608));
    m.SetSelection(0, 2, true);
    EXPECT_TRUE(m.IsCommandEnabled(360)) << "a selection";
    EXPECT_TRUE(m.IsCommandEnabled(608));
    m.SetReadOnly(true);
    EXPECT_FALSE(m.IsCommandEnabled(360)) << "read-only";
    m.RemoveClient(&find);
}

} // namespace
