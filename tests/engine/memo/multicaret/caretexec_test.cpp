/*
 * Runs editor commands at several carets at once and checks the text, the carets, the undo steps
 * and the clipboard. In the table tests a row is a marked string: Load turns it into text and
 * caret lists, Exec sends the command through ExecCommandForCarets, and Render turns the memo back
 * into a marked string to compare. Where a row has a setup it runs after Load, because it may
 * replace the carets, and before ClearUndo, so that only the command itself is left to undo. The
 * remaining tests place carets by position and check snapshots, shifting and change notifications.
 */
#include "engine/memo/multicaret/multicaretmemo.h"

#include "engine/text/store/memostrings.h"
#include "tests/engine/memo/input/markedview.h"

#include <QClipboard>
#include <QGuiApplication>
#include <functional>
#include <gtest/gtest.h>

namespace {

using M = TCustomSyntaxMemo;

// Opens the caret lists to the tests.
class TCaretMemo : public TSyntaxMemo
{
public:
    TCaretMemo() = default;
    // Replaces the caret lists directly, without running a command. Sels needs one entry per
    // caret, and the coordinate list is resized along with them so that all three can be read by
    // the same index.
    void SetCarets(const std::vector<QPoint> &Carets, const std::vector<int> &Sels)
    {
        FCarets = Carets;
        FCaretsSel = Sels;
        FCaretsCoord.assign(Carets.size(), QPoint());
    }
    std::vector<QPoint> &Carets() { return FCarets; }
    size_t Snapshots() const { return FListUndo.size(); }
};

using TView = TMemoViewOf<TCaretMemo>;

// A text with carets marked inline: "|" is a caret, "[" and "]" bound the selection of the caret
// that stands at one of its ends ("a[bc|]d" selects "bc" backwards from the caret after "c").
struct TMarked
{
    QString Text;
    std::vector<QPoint> Carets;
    std::vector<int> Sels;
};

QPoint PosOf(const QString &Text, int Offset)
{
    const QString head = Text.left(Offset);
    const int line = int(head.count(QLatin1Char('\n')));
    return {Offset - int(head.lastIndexOf(QLatin1Char('\n'))) - 1, line};
}

// Selections are signed lengths counted from the caret: positive when the caret stands at the
// start, negative when it stands at the end. Every bracket pair has to hold a caret, because the
// closing bracket looks that caret up to store the length.
TMarked Parse(const QString &Marked)
{
    const TMarkedText m = ParseMarked(Marked);
    TMarked r {m.Text, {}, {}};
    std::vector<int> offs;
    int open = -1, caretInSel = -1;
    for (const TMarkedText::TMark &k : m.Marks) {
        if (k.Kind == u'|') {
            offs.push_back(k.At);
            r.Sels.push_back(0);
            // Remembers which caret belongs to the open bracket; the length is known only when the
            // closing bracket is reached.
            if (open >= 0)
                caretInSel = int(offs.size()) - 1;
        } else if (k.Kind == u'[') {
            open = k.At;
        } else {
            const int caret = offs[size_t(caretInSel)];
            // For "a[bc|]d" open is 1 and both the caret and the closing bracket are at 3, giving
            // 1 - 3 = -2. For "[|ef]" the caret equals open and the result is 2.
            r.Sels[size_t(caretInSel)] = caret == open ? k.At - open : open - k.At;
            // Without this reset a later caret outside any brackets would still count as the one
            // inside the selection.
            open = caretInSel = -1;
        }
    }
    for (int o : offs)
        r.Carets.push_back(PosOf(r.Text, o));
    return r;
}

// The editor's text with its carets marked as Parse reads them; the normal caret when no extra
// caret is left.
QString Render(TCaretMemo &Memo)
{
    QString text = Memo.Lines()->Text();
    struct TMark
    {
        int At;
        QString S;
    };
    std::vector<TMark> marks;
    // Once a command has merged the carets down to the normal one, the caret lists are empty. Such
    // a result then shows a single "|" without brackets.
    if (Memo.CaretsCount() == 0)
        marks.push_back({Memo.CaretPosToStrPos(Memo.CaretPos()), QStringLiteral("|")});
    for (int i = 0; i < Memo.CaretsCount(); ++i) {
        const int o = Memo.CaretPosToStrPos(Memo.GetCaret(i)), s = Memo.GetCaretSel(i);
        if (s > 0)
            marks.insert(marks.end(),
                {{o, QStringLiteral("[")}, {o, QStringLiteral("|")}, {o + s, QStringLiteral("]")}});
        else if (s < 0)
            marks.insert(marks.end(),
                {{o + s, QStringLiteral("[")}, {o, QStringLiteral("|")}, {o, QStringLiteral("]")}});
        else
            marks.push_back({o, QStringLiteral("|")});
    }
    // The sort has to be stable, since marks can share an offset. A forward selection puts "[" and
    // "|" at the same place and a backward one "|" and "]", and both must keep the order in which
    // they were added.
    std::stable_sort(
        marks.begin(), marks.end(), [](const TMark &a, const TMark &b) { return a.At < b.At; });
    // Inserting from the back keeps the offsets of the earlier marks valid. It also puts marks of
    // equal offset in the right order: for "[" and "|" at 0 the text "ab" becomes "|ab" and then
    // "[|ab".
    for (auto m = marks.rbegin(); m != marks.rend(); ++m)
        text.insert(m->At, m->S);
    return text;
}

void Load(TView &V, const QString &Marked)
{
    const TMarked m = Parse(Marked);
    V.Memo.Lines()->SetTextStr(m.Text);
    // The expected strings break lines with a bare \n, so the text format is set to match.
    V.Memo.Lines()->TextFormat = tfNL;
    V.Memo.SetCarets(m.Carets, m.Sels);
}

// Takes out the selection marks but keeps the carets. After an undo the expected state has the old
// text and caret positions without selections, so "[ab|]c" is expected back as "ab|c".
QString Stripped(QString S)
{
    return S.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
}

// Command 341 gets a pointer to one character, 342 a pointer to a zero-terminated string, and
// other commands get null whatever Data holds. Both buffers are locals, so the pointers are good
// only until the call returns.
void Exec(TCaretMemo &Memo, int Command, const QString &Data = QString())
{
    QChar ch = Data.isEmpty() ? QChar() : Data.at(0);
    QString str = Data;
    void *data = Command == 341 ? static_cast<void *>(&ch)
        : Command == 342        ? static_cast<void *>(str.data())
                                : nullptr;
    Memo.ExecCommandForCarets(Command, data);
}

// One table row. Data reaches the command only for 341 and 342, and a row without Setup runs on
// the memo as Load leaves it.
struct TCase
{
    const char *Label;
    QString Before;
    int Command;
    QString Data;
    QString After;
    std::function<void(TCaretMemo &)> Setup = nullptr;
};

void KeepInText(TCaretMemo &M)
{
    // In front of :: only types and namespaces are looked up, so M::soKeepCaretInText goes through
    // the alias although the parameter is also called M.
    M.SetOptions(M.Options() | M::soKeepCaretInText);
}

// Every edit runs at each caret in one undo step; one undo gives the text and the carets back.
TEST(CaretExec, EditsRunAtEveryCaretInOneUndoStep)
{
    // Builds a row's Setup for one tab mode. Mode is captured by value because the returned
    // function runs long after this call has ended.
    const auto tabMode
        = [](TTabMode Mode) { return [Mode](TCaretMemo &M) { M.SetTabMode(Mode); }; };
    // Carets on one line have to shift with each other's edits. In "a|b|c" the carets start at
    // columns 1 and 2 and end at 2 and 4, as the second is pushed once by the first insertion and
    // once by its own. Commands on whole lines act once per line however many carets it holds: the
    // line delete takes "abc" away once and leaves both carets at their columns on "xyz".
    const std::vector<TCase> cases = {
        {"typing on two lines", "ab|c\nd|ef", 341, "x", "abx|c\ndx|ef"},
        {"typing twice on one line", "a|b|c", 341, "x", "ax|bx|c"},
        {"typing replaces selections", "[ab|]c\nd[|ef]", 341, "x", "x|c\ndx|"},
        {"overwrite", "a|bcd|e", 341, "x", "ax|cdx|",
            [](TCaretMemo &M) { M.SetReplaceMode(true); }},
        {"a string of two lines", "a|b\nc|d", 342, "1\n22", "a1\n22|b\nc1\n22|d"},
        {"virtual space is filled", "ab\nc", 341, "x", "ab x|\nc   x|",
            [](TCaretMemo &M) {
                // Marked strings cannot express a caret beyond the end of its line, so these are
                // set by position. Column 3 on "ab" needs one blank before the x, column 4 on "c"
                // needs three.
                M.SetCarets({{3, 0}, {4, 1}}, {0, 0});
            }},
        {"backspace", "ab|c\nde|f", 331, "", "a|c\nd|f"},
        {"backspace joins, the caret right of it follows its text", "ab\n|cd|e", 331, "", "ab|c|e"},
        {"backspace joins, later lines move up", "ab|c\n|def\ngh|i", 331, "", "a|c|def\ng|i"},
        {"backspace at line 5 with a caret on line 8", "0\n1\n2\n3\n4\n|5\n6\n7\n8|x", 331, "",
            "0\n1\n2\n3\n4|5\n6\n7\n|x"},
        {"delete", "a|bc\nd|ef", 332, "", "a|c\nd|f"},
        {"delete joins, the next line's caret follows", "ab|\ncd|e\nf", 332, "", "ab|cd|\nf"},
        {"delete deletes selections", "a[b|]c[|de]f", 332, "", "a|c|f"},
        {"word delete forwards", "|foo bar\n|baz qux", 333, "", "|bar\n|qux"},
        {"word delete backwards", "ab cd| ef\nab cd| ef", 334, "", "ab | ef\nab | ef"},
        {"delete to the line start", "ab|cd\nef|gh", 335, "", "|cd\n|gh"},
        {"delete to the line end", "ab|cd\nef|gh", 336, "", "ab|\nef|"},
        {"line delete, twice on one line", "a|b|c\nxyz\nk|l", 337, "", "x|y|z\n|"},
        {"new line with indentation", "  ab|cd|ef", 339, "", "  ab\n  |cd\n  |ef"},
        {"new line without auto-indent", "  ab|cd", 339, "", "  ab\n|cd",
            [](TCaretMemo &M) { M.SetOptions(M.Options() & ~M::soAutoIndentMode); }},
        {"split without caret move", "ab|cd|ef", 340, "", "ab|\ncd|\nef"},
        {"tab character", "a|b\nc|d", 352, "", "a\t|b\nc\t|d", tabMode(M::tmTabChar)},
        {"tab as spaces", "ab|\nc|", 352, "", "ab      |\nc       |", tabMode(M::tmSpaces)},
        {"smart tab", "foo bar\n|x\n|y", 352, "", "foo bar\n    |x\n    |y",
            tabMode(M::tmSmartTab)},
        {"tab forced", "a|b", 353, "", "a\t|b", tabMode(M::tmSpaces)},
        {"indent, a line once", "a|b|c\nd|e", 350, "", "  a|b|c\n  d|e",
            [](TCaretMemo &M) { M.SetBlockIndent(2); }},
        {"unindent", "  a|b\n    c|d", 351, "", "a|b\n  c|d",
            [](TCaretMemo &M) { M.SetBlockIndent(2); }},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Label);
        TView v {QString()};
        Load(v, c.Before);
        if (c.Setup)
            c.Setup(v.Memo);
        v.Memo.ClearUndo();
        // Rendered after Setup, as that may have changed the carets that the undo is to bring
        // back.
        const QString before = Render(v.Memo);
        Exec(v.Memo, c.Command, c.Data);
        EXPECT_EQ(Render(v.Memo), c.After);
        EXPECT_EQ(UndoSteps(v.Memo), 1);
        // Rows with a single caret, such as "tab forced", end here; the undo check below is for
        // results that still hold several carets.
        if (v.Memo.CaretsCount() < 2)
            continue;
        Exec(v.Memo, 304);
        EXPECT_EQ(Render(v.Memo), Stripped(before));
    }
}

TEST(CaretExec, MovesAndSelectionsAtEveryCaret)
{
    // In these rows a selecting command has the number of the plain move plus 100, such as 2 and
    // 102. Selections that touch are joined: in "a|b|c" the ranges 1 to 2 and 2 to 3 become one,
    // which leaves a single caret, and the mode ends with the plain "abc|". With a further caret
    // on another line the joined selection stays.
    const std::vector<TCase> cases = {
        {"left, over a line start", "ab|c\n|d", 1, "", "a|bc|\nd"},
        {"right, into the next line", "a|b\ncd|", 2, "", "ab|\ncd|", KeepInText},
        {"up keeps in text", "abc\nx|y\nabc|d", 3, "", "a|bc\nxy|\nabcd", KeepInText},
        {"end of line, then back over blanks", "a|b  \nc|d", 8, "", "ab  |\ncd|"},
        {"end at the end goes back over blanks", "ab  |\ncd|", 8, "", "ab|  \ncd|"},
        {"home", "ab|c\nd|e", 7, "", "|abc\n|de"},
        {"selecting right", "a|bc\nd|ef", 102, "", "a[b|]c\nd[e|]f"},
        {"selecting left extends the selection", "a[b|]c\nd[e|]f", 101, "", "a|bc\nd|ef"},
        {"selections that touch become one", "a|b|c\n|d", 102, "", "a[bc|]\n[d|]"},
        {"merged down to one caret", "a|b|c", 102, "", "abc|"},
        {"selecting left merges backwards", "ab|c|d\nx|y", 101, "", "a[|bc]d\n[|x]y"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Label);
        TView v {QString()};
        Load(v, c.Before);
        if (c.Setup)
            c.Setup(v.Memo);
        v.Memo.ClearUndo();
        Exec(v.Memo, c.Command, c.Data);
        EXPECT_EQ(Render(v.Memo), c.After);
        // Moving and selecting must not leave anything to undo.
        EXPECT_TRUE(v.Memo.Lines()->UndoList().empty());
    }
}

TEST(CaretExec, CopyCutAndPaste)
{
    struct TClipCase
    {
        const char *Label;
        QString Before;
        int Command;
        QString ClipIn; // put on the clipboard first
        QString After;
        QString ClipOut;
    };
    // Without any selection, copy and cut take the whole line of each caret, once per line; with
    // at least one selection, carets without one add nothing. After the cut of "abc" and "xyz" the
    // carets keep columns 1, 2 and 3 and all land on "end". Paste deals out one line per caret
    // when the numbers match, as with three lines at three carets, and otherwise puts the whole
    // text at each caret.
    const std::vector<TClipCase> cases = {
        {"copy lines", "a|b\nc|d\ne|f", 301, "", "a|b\nc|d\ne|f", "ab\r\ncd\r\nef\r\n"},
        {"copy selections only", "[ab|]\ncd|\n[|ef]", 301, "", "[ab|]\ncd|\n[|ef]", "ab\r\nef\r\n"},
        {"cut a line once for two carets", "a|b|c\nxyz|\nend", 302, "", "e|n|d|", "abc\r\nxyz\r\n"},
        {"cut selections", "[ab|]c\nd[|ef]", 302, "", "|c\nd|", "ab\r\nef\r\n"},
        {"paste one line per caret", "|x\n|y\n|z", 303, "1\r\n2\r\n3\r\n", "1|x\n2|y\n3|z",
            "1\r\n2\r\n3\r\n"},
        {"paste everything at each caret", "|x\n|y", 303, "1\r\n2\r\n3\r\n",
            "1\n2\n3\n|x\n1\n2\n3\n|y", "1\r\n2\r\n3\r\n"},
        {"paste over selections", "[ab|]\n[cd|]", 303, "1\r\n2", "1|\n2|", "1\r\n2"},
    };
    for (const TClipCase &c : cases) {
        SCOPED_TRACE(c.Label);
        TView v {QString()};
        Load(v, c.Before);
        // The clipboard is shared by the whole process, so it is set for every row, also to empty
        // text, to keep one row's result out of the next.
        QGuiApplication::clipboard()->setText(c.ClipIn);
        Exec(v.Memo, c.Command);
        EXPECT_EQ(Render(v.Memo), c.After);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), c.ClipOut);
    }
    // Copy three selections, paste them at three carets elsewhere.
    TView v {QString()};
    Load(v, "[a|]1\n[b|]2\n[c|]3");
    Exec(v.Memo, 301);
    // Column 2 is the end of each line. Three copied pieces meet three carets, so each caret gets
    // its own piece.
    v.Memo.SetCarets({{2, 0}, {2, 1}, {2, 2}}, {0, 0, 0});
    Exec(v.Memo, 303);
    EXPECT_EQ(Render(v.Memo), "a1a|\nb2b|\nc3c|");
}

// Snapshots of the carets stop at the store's undo limit (1000 without one); what comes back
// lies in the text.
TEST(CaretExec, CaretSnapshotsAreCappedAndClamped)
{
    // A limit of 0 stands for no limit, where the cap of 1000 applies. The 1005 pushes below go
    // past both caps.
    for (const auto &[limit, expected] : {std::pair {3, 3}, std::pair {0, 1000}}) {
        SCOPED_TRACE(limit);
        TView v(QStringLiteral("ab\ncd"));
        v.Memo.Lines()->SetUndoLimit(limit);
        v.Memo.SetCarets({{0, 0}, {0, 1}}, {0, 0});
        for (int i = 0; i < 1005; ++i)
            v.Memo.PushCaretsUndo();
        EXPECT_EQ(v.Memo.Snapshots(), size_t(expected));
    }
    TView v(QStringLiteral("ab\ncd"));
    v.Memo.SetOptions(v.Memo.Options() | M::soKeepCaretInText);
    v.Memo.SetCarets({{5, 0}, {1, 7}}, {0, 0});
    v.Memo.PushCaretsUndo();
    v.Memo.SetCarets({{0, 0}, {0, 1}}, {0, 0});
    ASSERT_TRUE(v.Memo.PopCaretsUndo());
    EXPECT_EQ(v.Memo.Carets(), (std::vector<QPoint> {{2, 0}, {1, 1}}));
    // The pop above used up the only snapshot.
    EXPECT_FALSE(v.Memo.PopCaretsUndo());
}

// The public shift for callers that edit at one caret themselves.
TEST(CaretExec, ShiftCaretsAfterAnEdit)
{
    struct TShift
    {
        const char *Label;
        QPoint O;
        int DX, DY;
        std::vector<QPoint> After;
    };
    // A caret exactly at the edit point stays where it is. For the line break at column 1 with
    // indentation 2, the caret at column 3 was two columns past the edit, so it lands at 2 + 2 = 4
    // on the next line; the indentation is passed by subtracting it from DxLineBreak.
    const std::vector<TShift> cases = {
        {"columns right of the edit", {1, 1}, 2, 0, {{0, 0}, {1, 1}, {5, 1}, {1, 2}}},
        {"later lines", {1, 1}, 0, 1, {{0, 0}, {1, 1}, {3, 1}, {1, 3}}},
        {"a line break with indentation 2", {1, 1}, TSyntaxMemo::DxLineBreak - 2, 1,
            {{0, 0}, {1, 1}, {4, 2}, {1, 3}}},
    };
    for (const TShift &c : cases) {
        SCOPED_TRACE(c.Label);
        TView v(QStringLiteral("abcdef\nabcdef\nabcdef\nabcdef"));
        // One caret each before the edit, at it, right of it on the same line, and on a later
        // line.
        v.Memo.SetCarets({{0, 0}, {1, 1}, {3, 1}, {1, 2}}, {0, 0, 0, 0});
        v.Memo.ShiftCarets(c.O, c.DX, c.DY);
        EXPECT_EQ(v.Memo.Carets(), c.After);
    }
}

} // namespace

// Typing at more carets than the undo limit holds records still undoes as one whole step.
TEST(CaretExec, UndoOfMoreCaretsThanTheUndoLimit)
{
    QStringList lines;
    for (int i = 0; i < 30; ++i)
        lines << QStringLiteral("line");
    TView v(lines.join(QLatin1Char('\n')));
    // The limit is well below the 30 insertions. If it cut off part of the step, some of the x
    // characters would survive the undo.
    v.Memo.Lines()->SetUndoLimit(10);
    std::vector<QPoint> carets;
    for (int i = 0; i < 30; ++i)
        carets.push_back({2, i});
    v.Memo.SetCarets(carets, std::vector<int>(carets.size(), 0));
    const QString before = v.Memo.Lines()->Text();
    Exec(v.Memo, 341, QStringLiteral("x"));
    ASSERT_EQ(v.Memo.Lines()->Text().count(QLatin1Char('x')), 30);
    Exec(v.Memo, 304);
    EXPECT_EQ(v.Memo.Lines()->Text(), before);
}

// A command at many carets tells OnChange, and asks for repaints, as often as one at two carets
// (not once per caret); the view takes repaints again afterwards, also after an undo.
TEST(CaretExec, ChangesAreToldPerCommandNotPerCaret)
{
    // Returns how often OnChange ran for typing, for a forward delete and for the undo of that
    // delete, in this order, so that runs with different numbers of carets can be compared as
    // whole lists.
    const auto told = [](int Carets) {
        QStringList lines;
        std::vector<QPoint> carets;
        for (int i = 0; i < Carets; ++i) {
            lines << QStringLiteral("line");
            carets.push_back({2, i});
        }
        TView v(lines.join(QLatin1Char('\n')));
        v.Memo.SetCarets(carets, std::vector<int>(carets.size(), 0));
        std::vector<int> counts;
        int changes = 0;
        v.Memo.OnChange = [&](QObject *) { ++changes; };
        for (const int command : {341, 332, 304}) {
            changes = 0;
            Exec(v.Memo, command, QStringLiteral("x"));
            counts.push_back(changes);
            EXPECT_TRUE(v.Memo.viewport()->updatesEnabled());
        }
        // The word "line" has no x, so the count shows that the undo took back only the delete:
        // had the typing gone too, it would be 0.
        EXPECT_EQ(v.Memo.Lines()->Text().count(QLatin1Char('x')), Carets) << "undo of the delete";
        return counts;
    };
    const std::vector<int> two = told(2);
    EXPECT_EQ(told(40), two);
    // Rules out that the two lists agree only because OnChange was not called at all.
    for (const int n : two)
        EXPECT_GE(n, 1);
}
