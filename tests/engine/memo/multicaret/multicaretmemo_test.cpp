// The program's editor control with extra carets: the commands that make and drop carets, the
// routing of other commands, the look saved and given back around multi-caret mode, the column
// markers, the gutter and drawing of caret lines, and Ctrl with the mouse.

#include "engine/memo/multicaret/multicaretmemo.h"
#include "engine/memo/settings/margins.h"
#include "engine/text/source/embeddedobjects.h"
#include "engine/text/styles/styles.h"
#include "tests/engine/memo/layout/memoview.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTest>
#include <functional>

namespace {

// The control with its protected drawing reachable.
class TCaretMemo : public TSyntaxMemo
{
public:
    using TSyntaxMemo::BlinkTick;
    using TSyntaxMemo::GetCaretGutterColor;
    using TSyntaxMemo::PaintToCanvas;
    // The stored pixel point of caret N. An index past the list throws instead of reading beyond
    // it.
    QPoint Coord(int N) const { return FCaretsCoord.at(size_t(N)); }
    // Overwrites every stored point but keeps their number, so a test can tell whether the control
    // worked them out anew.
    void SpoilCoords() { FCaretsCoord.assign(FCaretsCoord.size(), QPoint(-5, -5)); }
};

// Adds a clock that the tests move by hand. Whether two clicks count as a double click then
// depends on how far Now was advanced between them, not on how fast the test runs.
struct TCaretView : TMemoViewOf<TCaretMemo>
{
    quint32 Now = 100000;

    explicit TCaretView(const QString &Text, int Cols = 40, int Rows = 12)
        : TMemoViewOf(Text, Cols, Rows)
    {
        // The function holds a pointer to this view, so the view has to stay at the address where
        // it was built.
        Memo.SetCaretsClock([this] { return Now; });
    }
    // Carets as the program places them itself.
    void Place(std::initializer_list<QPoint> Points)
    {
        // Clearing first lets a test call Place again on the same view and get only the new
        // carets. The carets are then added one by one with static drawing on, DoUpdateCarets runs
        // once for all of them, and blinking starts last.
        Memo.RemoveCarets();
        Memo.DoInitBaseEditor();
        Memo.SetStaticDraw();
        for (QPoint p : Points)
            Memo.DoAddCaretInt(p, 0);
        Memo.DoUpdateCarets();
        Memo.SetBlinkingDraw();
    }
    // The InvertRect and FillRect calls of one paint.
    QStringList Paint()
    {
        // Drops what was logged before, so the result holds the calls of this paint alone. Brush
        // colours are kept in the filter because a FillRect entry does not name its colour.
        Canvas.ClearLog();
        Memo.PaintToCanvas(Canvas);
        Memo.SetOwnCanvas(&Canvas);
        return Canvas.TakeLog().filter(QRegularExpression("^(InvertRect|FillRect|Brush.Color)"));
    }
    // Sends one press and one release and no double-click event of its own. A double click is made
    // by calling this twice with little change of Now.
    void Click(QPoint Cell, Qt::KeyboardModifiers Mods = {})
    {
        const QPoint at = At(Cell.x(), Cell.y());
        QTest::mousePress(Memo.viewport(), Qt::LeftButton, Mods, at);
        QTest::mouseRelease(Memo.viewport(), Qt::LeftButton, Mods, at);
    }
};

// "col:line" per caret, "/sel" when it selects, in text order.
QString Carets(const TSyntaxMemo &Memo)
{
    std::vector<std::pair<QPoint, int>> all;
    for (int i = 0; i < Memo.CaretsCount(); ++i)
        all.emplace_back(Memo.GetCaret(i), Memo.GetCaretSel(i));
    // The control lists carets in the order they were placed, so they are sorted by line and then
    // by column to keep the expected strings independent of that order.
    std::sort(all.begin(), all.end(), [](const auto &a, const auto &b) {
        return a.first.y() != b.first.y() ? a.first.y() < b.first.y() : a.first.x() < b.first.x();
    });
    QStringList out;
    for (const auto &[p, sel] : all)
        out << (sel ? QStringLiteral("%1:%2/%3").arg(p.x()).arg(p.y()).arg(sel)
                    : QStringLiteral("%1:%2").arg(p.x()).arg(p.y()));
    return out.join(QLatin1Char(' '));
}

QString Pt(QPoint P)
{
    return QStringLiteral("%1:%2").arg(P.x()).arg(P.y());
}

// Lines of lengths 3, 10 and 5, then one more.
const QString Lengths = QStringLiteral("abc\n0123456789\nabcde\nzz");

void SelectFirstThree(TCaretView &View)
{
    View.Memo.SetSelection(0, View.Memo.CaretPosToStrPos(QPoint(5, 2)));
}

void MarkAb(TCaretView &View)
{
    // In "ab ab\nab" the line break takes one offset, which puts the third "ab" at 6.
    for (int at : {0, 3, 6})
        View.Memo.SetSearchMark(at, 2, true);
}

// --- commands 2000 to 2014 ----------------------------------------------------------------------

TEST(MultiCaretCommands, MakeAndDropCarets)
{
    using TSetup = std::function<void(TCaretView &)>;
    // The commands turn a selection or search marks into carets, or change the carets that exist.
    // 2003 on plain lines takes the longest selected line, 10 characters here, and puts every
    // caret at that column, beyond the text of the shorter lines. When 2007 deletes "ab" at
    // offsets 0 and 3, the second caret moves left by the two characters removed before it and
    // ends at column 1.
    const struct
    {
        const char *Name;
        QString Text;
        TSetup Setup;
        int Command;
        QString Carets;   // after the command, in text order
        QString Text2;    // the text after it, empty when unchanged
        QString NormalAt; // the normal caret, empty when not checked
    } cases[] = {
        {"2002 at line starts", Lengths, SelectFirstThree, 2002, "0:0 0:1 0:2", {}, {}},
        {"2003 at the longest line's column", Lengths, SelectFirstThree, 2003, "10:0 10:1 10:2", {},
            {}},
        {"2003 kept in the text", Lengths,
            [](TCaretView &v) {
                // With this option the common column 10 is cut to each line's own length, giving
                // 3, 10 and 5.
                v.Memo.SetOptions(v.Memo.Options() | TCustomSyntaxMemo::soKeepCaretInText);
                SelectFirstThree(v);
            },
            2003, "3:0 10:1 5:2", {}, {}},
        {"2002 on a column block selects it forwards", TenLines(),
            [](TCaretView &v) { SelectColumns(v.Memo, 1, 0, 4, 2); }, 2002, "1:0/3 1:1/3 1:2/3", {},
            {}},
        {"2003 on a column block selects it backwards", TenLines(),
            [](TCaretView &v) { SelectColumns(v.Memo, 1, 0, 4, 2); }, 2003, "4:0/-3 4:1/-3 4:2/-3",
            {}, {}},
        {"2004 deletes a column block", "abcdef\nabcdef\nabcdef\nabcdef",
            [](TCaretView &v) { SelectColumns(v.Memo, 1, 0, 4, 2); }, 2004, "1:0 1:1 1:2",
            "aef\naef\naef\nabcdef", {}},
        {"2004 deletes the lines' text", Lengths, SelectFirstThree, 2004, "0:0 0:1 0:2", "\n\n\nzz",
            {}},
        {"2014 at each line's end", Lengths, SelectFirstThree, 2014, "3:0 10:1 5:2", {}, {}},
        {"2003 on one line only moves the caret", Lengths,
            [](TCaretView &v) { v.Memo.SetSelection(1, 2); }, 2003, "", {}, "3:0"},
        {"2005 selects each mark forwards", "ab ab\nab", MarkAb, 2005, "0:0/2 3:0/2 0:1/2", {}, {}},
        {"2006 selects each mark backwards", "ab ab\nab", MarkAb, 2006, "2:0/-2 5:0/-2 2:1/-2", {},
            {}},
        {"2007 deletes each mark", "ab ab\nab", MarkAb, 2007, "0:0 1:0 0:1", " \n", "0:0"},
        {"2005 with one mark selects it", "xx ab",
            [](TCaretView &v) { v.Memo.SetSearchMark(3, 2, false); }, 2005, "", {}, "3:0"},
        {"2009 adds below, not past the last line", TenLines(),
            [](TCaretView &v) {
                v.Place({QPoint(1, 5), QPoint(1, 9)});
            },
            2009, "1:5 1:6 1:9", {}, {}},
        {"2008 adds above", TenLines(),
            [](TCaretView &v) {
                v.Place({QPoint(1, 5), QPoint(2, 0)});
            },
            2008, "2:0 1:4 1:5", {}, {}},
        {"2013 fills every line below once", TenLines(),
            [](TCaretView &v) {
                v.Place({QPoint(2, 3), QPoint(2, 5)});
            },
            2013, "2:3 2:4 2:5 2:6 2:7 2:8 2:9", {}, {}},
        {"2012 from the normal caret", TenLines(),
            [](TCaretView &v) { v.Memo.SetCaretPos(QPoint(4, 2)); }, 2012, "4:0 4:1 4:2", {}, {}},
        {"2008 on line 0 leaves one caret: no mode", TenLines(),
            [](TCaretView &v) { v.Memo.SetCaretPos(QPoint(4, 0)); }, 2008, "", {}, "4:0"},
        {"2011 adds a screen of lines", TenLines(),
            [](TCaretView &v) {
                v.Resize(40, 3);
                v.Memo.SetCaretPos(QPoint(0, 1));
            },
            2011, "0:1 0:2 0:3 0:4", {}, {}},
        {"2000 keeps the first", TenLines(),
            [](TCaretView &v) {
                // The first caret is the first in the text, not the first one placed: 1:4 was
                // added before 1:2, yet 1:2 is kept.
                v.Place({QPoint(1, 4), QPoint(1, 2), QPoint(3, 7)});
            },
            2000, "", {}, "1:2"},
        {"2001 keeps the last", TenLines(),
            [](TCaretView &v) {
                v.Place({QPoint(1, 4), QPoint(1, 2), QPoint(3, 7)});
            },
            2001, "", {}, "3:7"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TCaretView v(c.Text);
        c.Setup(v);
        // Read after the setup, so that only a change made by the command counts.
        const QString before = v.Memo.Lines()->GetTextStr();
        v.Memo.ExecCommand(c.Command);
        EXPECT_EQ(Carets(v.Memo), c.Carets);
        // A row written with {} has a null string here, which means the text must stay as it was.
        // The test is isNull and not isEmpty, so a row could still expect an empty text by giving
        // "".
        EXPECT_EQ(v.Memo.Lines()->GetTextStr(), c.Text2.isNull() ? before : c.Text2);
        if (!c.NormalAt.isEmpty()) {
            EXPECT_EQ(Pt(v.Memo.CaretPos()), c.NormalAt);
        }
        // The normal caret and the extra carets exclude each other: it shows exactly when the list
        // of extra carets is empty.
        EXPECT_EQ(v.Memo.Caret()->Visible(), v.Memo.CaretsCount() == 0);
        // The one row that may leave a normal selection is 2005 with a single mark, which has no
        // use for extra carets and selects the mark in the editor instead.
        EXPECT_EQ(v.Memo.SelLength() > 0, c.Command == 2005 && c.Carets.isEmpty())
            << "the editor's own selection stays empty while carets exist";
    }
}

TEST(MultiCaretCommands, ManyCaretsFromTheFirstLine)
{
    QStringList lines;
    for (int i = 0; i < 100000; ++i)
        lines << QStringLiteral("x");
    TCaretView v(lines.join(QLatin1Char('\n')));
    v.Memo.SetCaretPos(QPoint(1, 0));
    v.Memo.ExecCommand(2013);
    ASSERT_EQ(v.Memo.CaretsCount(), 100000);
    // Carets are added from the top down, so in this list the index equals the line.
    EXPECT_EQ(v.Memo.GetCaret(99999), QPoint(1, 99999));
    EXPECT_TRUE(v.Memo.IsCaretLine(54321));
    int top = -1, bottom = -1;
    v.Memo.CaretsProps(top, bottom);
    EXPECT_EQ(top, 0);
    EXPECT_EQ(bottom, 99999);
}

TEST(MultiCaretCommands, OwnCommandsAreToldAfterwardsAsHandled)
{
    TCaretView v(TenLines());
    std::vector<std::pair<int, bool>> told;
    // Records the flag as the handler receives it; it must be true already, because the control
    // has carried out the command before telling about it.
    v.Memo.OnExecuteCommand = [&](QObject *, int Command, void *, bool &Handled) {
        told.emplace_back(Command, Handled);
    };
    for (int c = 2000; c <= 2014; ++c)
        v.Memo.ExecCommand(c);
    // Stops the test before the loop below could index past a shorter list.
    ASSERT_EQ(told.size(), 15u);
    for (int i = 0; i < 15; ++i) {
        EXPECT_EQ(told[size_t(i)].first, 2000 + i);
        EXPECT_TRUE(told[size_t(i)].second);
    }
    told.clear();
    // With two carets in place, commands split in two groups: 4 runs once per caret and is not
    // told, while 306 goes to the editor and is told there once.
    v.Place({QPoint(1, 1), QPoint(1, 2)});
    auto toldOf = [&](int Command) {
        return std::count_if(
            told.begin(), told.end(), [&](const auto &t) { return t.first == Command; });
    };
    v.Memo.ExecCommand(4);
    EXPECT_EQ(toldOf(4), 0) << "a per-caret command is not told";
    v.Memo.ExecCommand(306);
    EXPECT_EQ(toldOf(306), 1) << "what runs in the editor is told by the editor";
}

TEST(MultiCaretCommands, GoToSwapsWithSelectingGoTo)
{
    const struct
    {
        int Command;
        bool Selects;
    } cases[] = {{17, true}, {117, false}};
    // Command 17 selects up to the target and 117 only moves the caret, the reverse of the pattern
    // in which the number with 100 added selects.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Command);
        TCaretView v(TenLines());
        v.Memo.SetCaretPos(QPoint(2, 0));
        QPoint target(4, 1);
        v.Memo.ExecCommand(c.Command, &target);
        EXPECT_EQ(v.Memo.CaretPos(), target);
        // Measured in text offsets because the target is on the next line, so the selection
        // includes a line break.
        const int span = v.Memo.CaretPosToStrPos(target) - v.Memo.CaretPosToStrPos(QPoint(2, 0));
        EXPECT_EQ(v.Memo.SelLength(), c.Selects ? span : 0);
    }
}

TEST(MultiCaretCommands, ColumnAndSelectAllCommandsDropTheCaretsFirst)
{
    for (int command : {306, 203, 210}) {
        SCOPED_TRACE(command);
        TCaretView v(TenLines());
        v.Place({QPoint(1, 1), QPoint(1, 5)});
        v.Memo.ExecCommand(command);
        EXPECT_EQ(v.Memo.CaretsCount(), 0);
        EXPECT_TRUE(v.Memo.Caret()->Visible());
        // For the two other commands only the removal of the carets is checked.
        if (command == 306) {
            EXPECT_EQ(v.Memo.SelLength(), v.Memo.TextLength()) << "select all still ran";
        }
    }
}

// --- the editor's look around multi-caret mode --------------------------------------------------

TEST(MultiCaretMode, CurrentLineLookIsSavedAtEachEntry)
{
    TCaretView v(TenLines());
    TSyntaxFormat *curLine = v.Memo.DefaultStyles()->CurrentLine();
    const auto focusOn
        = [&] { return v.Memo.Options().testFlag(TCustomSyntaxMemo::soDrawCurLineFocus); };
    // Both parts of the look are switched on first, so that entering the mode has something to
    // take away and leaving it something to give back.
    v.Memo.SetOptions(v.Memo.Options() | TCustomSyntaxMemo::soDrawCurLineFocus);
    curLine->SetEnabled(true);

    v.Place({QPoint(0, 1), QPoint(0, 2)});
    EXPECT_FALSE(focusOn());
    EXPECT_FALSE(curLine->Enabled());
    EXPECT_FALSE(v.Memo.Caret()->Visible());
    v.Memo.ExecCommand(2000);
    EXPECT_TRUE(focusOn());
    EXPECT_TRUE(curLine->Enabled());
    EXPECT_TRUE(v.Memo.Caret()->Visible());

    // Changed between two uses: the next use gives back the new look.
    v.Memo.SetOptions(
        v.Memo.Options() & ~TSyntaxMemoOptions(TCustomSyntaxMemo::soDrawCurLineFocus));
    // Had the look been saved only at the first entry, command 2001 would wrongly switch both
    // parts on again.
    curLine->SetEnabled(false);
    v.Place({QPoint(0, 1), QPoint(0, 2)});
    v.Memo.AddCaret(QPoint(0, 3), 0, false);
    v.Memo.ExecCommand(2001);
    EXPECT_FALSE(focusOn());
    EXPECT_FALSE(curLine->Enabled());
}

TEST(MultiCaretMode, FormsZoomHandlerKeepsRunning)
{
    TCaretView v(TenLines());
    int zooms = 0;
    v.Memo.OnZoom = [&](QObject *) { ++zooms; };
    v.Place({QPoint(2, 1), QPoint(2, 2)});
    // Makes the stored points wrong, so the check below passes only if the zoom itself renews
    // them.
    v.Memo.SpoilCoords();
    v.Memo.SetZoom(200);
    EXPECT_EQ(zooms, 1);
    EXPECT_EQ(v.Memo.Coord(1), v.Memo.CaretToMouse(2, 2)) << "the carets follow the zoom";
    v.Memo.ExecCommand(2000);
    v.Memo.SetZoom(100);
    // The exact count matters: 1 would mean the handler was lost when the mode ended, 3 that it
    // was called twice.
    EXPECT_EQ(zooms, 2) << "the form's handler is back, called once";
}

// --- column markers -----------------------------------------------------------------------------

TEST(ColumnMarkers, StringReadsAndWrites)
{
    const struct
    {
        QString Written;
        QString Read;
    } cases[] = {
        {"10 20 30", "10 20 30"},
        {"5 x 7", "5 7"}, // invalid text is 0, skipped
        {"-3 0 4", "4"},  // 0 or less skipped
        {"1  2", "1"},    // an empty piece ends the reading
        {"8 ", "8"},
        {"", ""},
        {"1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16", "1 2 3 4 5 6 7 8 9 10 11 12 13 14"},
    };
    TCaretView v(TenLines());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Written.toStdString());
        // Old values in every slot show whether setting the string also clears the slots it does
        // not fill.
        v.Memo.ColMarkers.fill(77);
        v.Memo.SetColMarkersString(c.Written);
        EXPECT_EQ(v.Memo.ColMarkersString(), c.Read);
        // The string fills slots 0 to 13 at most, which is why the row of sixteen numbers keeps
        // fourteen, and slot 14 goes back to 0.
        EXPECT_EQ(v.Memo.ColMarkers[14], 0);
    }
    // Slot 14 can still be set directly, and it is written out after the fourteen values left over
    // from the last row.
    v.Memo.ColMarkers[14] = 99;
    EXPECT_TRUE(v.Memo.ColMarkersString().endsWith(QStringLiteral(" 99")));

    v.Memo.SetColMarkersString(QStringLiteral("12 40"));
    v.Memo.SetRightMarginColor(clRed);
    v.Memo.DoUpdateMargins();
    TecTextMargins *m = v.Memo.TextMargins();
    // Index 16 is read below, so there must be at least 17 margins. The markers start at margin 2:
    // 12 goes to Items(2), 40 to Items(3), and Items(4) stays hidden because no third marker is
    // set.
    ASSERT_GE(m->Count(), 17);
    EXPECT_FALSE(m->Items(1)->Visible());
    EXPECT_FALSE(m->Items(1)->AllowDrag());
    EXPECT_TRUE(m->Items(2)->Visible());
    EXPECT_EQ(m->Items(2)->Position(), 12);
    EXPECT_EQ(m->Items(3)->Position(), 40);
    EXPECT_FALSE(m->Items(4)->Visible());
    EXPECT_EQ(m->Items(16)->Pen().Color(), clRed);
}

// --- caret lines and drawing --------------------------------------------------------------------

TEST(MultiCaretDrawing, GutterMarksCaretLinesAndCaretsInvertOnlyInMode)
{
    TCaretView v(TenLines());
    // Without this option carets are not drawn while the control lacks focus, and the test does
    // not depend on the window getting it.
    v.Memo.SetOptionsEx(v.Memo.OptionsEx() | TCustomSyntaxMemo::eoShowCaretWhenUnfocused);
    auto gutter = [&](int Line) {
        // Starts with a colour that none of the checks expects, so a call that leaves it untouched
        // is noticed.
        TColor c = clRed;
        v.Memo.GetCaretGutterColor(&v.Memo, 0, Line, c);
        return c;
    };
    auto inverts = [&] {
        v.Canvas.ClearLog();
        v.Memo.PaintToCanvas(v.Canvas);
        v.Memo.SetOwnCanvas(&v.Canvas);
        return v.Canvas.TakeLog().filter(QRegularExpression("^InvertRect"));
    };

    v.Memo.SetCaretPos(QPoint(1, 4));
    EXPECT_EQ(gutter(4), clSilver) << "the normal caret's line";
    EXPECT_EQ(gutter(3), clNone);
    // Hides the normal caret, so an InvertRect found from here on can come only from the extra
    // carets.
    v.Memo.Caret()->SetVisible(false);
    EXPECT_TRUE(inverts().isEmpty());
    v.Place({QPoint(1, 1)});
    EXPECT_EQ(v.Memo.CaretsCount(), 1);
    EXPECT_TRUE(inverts().isEmpty()) << "one caret draws nothing";

    v.Place({QPoint(1, 1), QPoint(3, 3)});
    const struct
    {
        int Line;
        TColor Colour;
    } lines[] = {{1, clSilver}, {2, clNone}, {3, clSilver}, {4, clNone}};
    for (const auto &l : lines)
        EXPECT_EQ(gutter(l.Line), l.Colour) << l.Line;
    const int w = v.Cell.width(), h = v.Cell.height(), left = v.Left();
    // Width() is negative here and its size is the width in pixels, hence the minus.
    const int cw = -v.Memo.Caret()->Insert()->Width(); // pixels
    auto rect = [&](int Col, int Line) {
        return QStringLiteral("InvertRect %1,%2,%3,%4")
            .arg(left + Col * w)
            .arg(Line * h)
            .arg(left + Col * w + cw)
            .arg((Line + 1) * h);
    };
    EXPECT_EQ(inverts(), (QStringList {rect(1, 1), rect(3, 3)}));
    v.Memo.SetReplaceMode(true);
    EXPECT_EQ(inverts().first(),
        QStringLiteral("InvertRect %1,%2,%3,%4").arg(left + w).arg(h).arg(left + 2 * w).arg(2 * h))
        << "overwrite carets take the whole cell";
    v.Memo.SetReplaceMode(false);
    v.Memo.SetCaretsColorIndicator(TSyntaxMemo::cciNone);
    EXPECT_EQ(gutter(1), clNone);
}

TEST(MultiCaretDrawing, LineBackgroundBlinkAndStaticDrawing)
{
    TCaretView v(TenLines());
    v.Memo.SetOptionsEx(v.Memo.OptionsEx() | TCustomSyntaxMemo::eoShowCaretWhenUnfocused);
    // A colour of its own for the current line lets the fills made for caret lines be picked out
    // of the log.
    v.Memo.DefaultStyles()->CurrentLine()->SetBgColor(clAqua);
    v.Memo.SetCaretsColorIndicator(TSyntaxMemo::cciLineBg);
    v.Place({QPoint(1, 2), QPoint(1, 5)});
    EXPECT_TRUE(v.Memo.BlinkingActive());
    EXPECT_FALSE(v.Memo.StaticDraw());

    const QStringList shown = v.Paint();
    const int h = v.Cell.height();
    const QRegularExpression lineFill(QStringLiteral("^FillRect \\d+,(\\d+),\\d+,(\\d+)$"));
    QStringList filledRows;
    // The log is a sequence, so the colour of a fill is the last brush colour set before it; the
    // loop carries that along.
    QString brush;
    for (const QString &call : shown) {
        if (call.startsWith(QStringLiteral("Brush.Color")))
            brush = call;
        const auto m = lineFill.match(call);
        if (m.hasMatch() && brush == QStringLiteral("Brush.Color = clAqua"))
            filledRows << QStringLiteral("%1-%2")
                              .arg(m.captured(1).toInt() / h)
                              .arg(m.captured(2).toInt() / h);
    }
    EXPECT_EQ(filledRows, (QStringList {"2-3", "5-6"})) << shown.join('\n').toStdString();
    EXPECT_EQ(shown.filter("InvertRect").size(), 2);

    v.Memo.BlinkTick();
    EXPECT_TRUE(v.Paint().filter("InvertRect").isEmpty()) << "the off phase of the blink";
    v.Memo.BlinkTick();
    EXPECT_EQ(v.Paint().filter("InvertRect").size(), 2);
    // The third tick ends in the off phase again. Carets that show after SetStaticDraw are
    // therefore drawn because of the static mode, not because the blink happened to be on.
    v.Memo.BlinkTick();
    v.Memo.SetStaticDraw();
    EXPECT_FALSE(v.Memo.BlinkingActive());
    EXPECT_EQ(v.Paint().filter("InvertRect").size(), 2) << "static carets stay drawn";

    // Takes back the option set at the start, so that losing the focus now hides the carets.
    v.Memo.SetOptionsEx(
        v.Memo.OptionsEx() & ~TSyntaxMemoOptionsEx(TCustomSyntaxMemo::eoShowCaretWhenUnfocused));
    v.Memo.clearFocus();
    EXPECT_TRUE(v.Paint().filter("InvertRect").isEmpty()) << "unfocused";
    v.Memo.ExecCommand(2000);
    EXPECT_FALSE(v.Memo.BlinkingActive());
}

TEST(MultiCaretDrawing, OnlyVisibleCaretsAreDrawnAndFollowTheScroll)
{
    QStringList lines;
    for (int i = 0; i < 100; ++i)
        lines << QStringLiteral("line %1").arg(i);
    TCaretView v(lines.join(QLatin1Char('\n')), 40, 10);
    v.Memo.SetOptionsEx(v.Memo.OptionsEx() | TCustomSyntaxMemo::eoShowCaretWhenUnfocused);
    v.Place({QPoint(2, 1), QPoint(2, 50), QPoint(2, 99)});
    const int w = v.Cell.width(), h = v.Cell.height(), x = v.Left() + 2 * w;
    const int cw = -v.Memo.Caret()->Insert()->Width();
    auto at = [&](int Row) {
        return QStringLiteral("InvertRect %1,%2,%3,%4")
            .arg(x)
            .arg(Row * h)
            .arg(x + cw)
            .arg((Row + 1) * h);
    };
    EXPECT_EQ(v.Paint().filter("InvertRect"), QStringList {at(1)});
    v.Memo.SetTopLine(45);
    EXPECT_EQ(v.Memo.Coord(1), v.Memo.CaretToMouse(2, 50)) << "the scroll updates the points";
    EXPECT_EQ(v.Paint().filter("InvertRect"), QStringList {at(5)});
}

TEST(MultiCaretSelections, ShownAsFormattedRangesOfTheSource)
{
    TecEmbeddedObjects source; // outlives the editor bound to it
    TCaretView v {QString()};
    v.Memo.SetTextSource(&source);
    v.Memo.Lines()->SetTextStr(TenLines());
    v.Memo.DefaultStyles()->SelectioMark()->SetBgColor(clNavy);
    // Goes through the same steps as Place by hand, because Place gives every caret an empty
    // selection.
    v.Memo.RemoveCarets();
    v.Memo.DoInitBaseEditor();
    v.Memo.DoAddCaretInt(QPoint(5, 3), -5);
    v.Memo.DoAddCaretInt(QPoint(0, 1), 4);
    v.Memo.DoAddCaretInt(QPoint(2, 1), 3); // overlaps the one before
    v.Memo.DoAddCaretInt(QPoint(7, 7), 0);
    v.Memo.DoUpdateCarets();
    QStringList spans;
    // The ranges hold offsets into the whole text, so cutting them out of it shows which words are
    // marked.
    const QString text = source.Lines()->GetTextStr();
    for (const TFormatRange &r : source.FormatRanges()) {
        spans << text.mid(r.StartPos(), r.Size());
        EXPECT_EQ(source.Styles().Items(r.StyleIdx())->BgColor(), clNavy);
    }
    EXPECT_EQ(spans, (QStringList {"line1", "line3"}));
    source.CheckFormatInvariants();
    // Switching the selections off has to take their ranges out of the source at once, while the
    // carets themselves are removed only further down.
    v.Memo.SetCaretsSelEnabled(false);
    EXPECT_FALSE(v.Memo.IsSelectionExist());
    EXPECT_TRUE(source.FormatRanges().empty());
    v.Memo.RemoveCarets();
    EXPECT_TRUE(source.FormatRanges().empty());

    // The user's own formatting is never cleared to show the carets' selections.
    TSyntaxFormat bold;
    bold.SetFormatType(TSyntaxFormat::ftCustomFont);
    bold.SetBgColor(clYellow);
    // Formatting that belongs to the user, over the first five characters. After carets with
    // selections come and go it must be the only range left, with its bounds unchanged.
    source.FormatRange(0, 5, &bold);
    v.Memo.SetCaretsSelEnabled(true);
    v.Memo.DoInitBaseEditor();
    v.Memo.DoAddCaretInt(QPoint(5, 3), -5);
    v.Memo.DoAddCaretInt(QPoint(0, 1), 4);
    v.Memo.DoUpdateCarets();
    v.Memo.RemoveCarets();
    ASSERT_EQ(source.FormatRanges().size(), 1u);
    EXPECT_EQ(source.FormatRanges().front().StartPos(), 0);
    EXPECT_EQ(source.FormatRanges().front().EndPos(), 5);
}

TEST(MultiCaretMode, RefusedWhereCaretsCannotBeMade)
{
    const struct
    {
        const char *Name;
        std::function<void(TCaretView &)> Setup;
    } cases[] = {
        {"read-only", [](TCaretView &v) { v.Memo.SetReadOnly(true); }},
        {"carets disabled", [](TCaretView &v) { v.Memo.SetCaretsEnabled(false); }},
        {"empty text", [](TCaretView &v) { v.Memo.Lines()->SetTextStr(QString()); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TCaretView v(TenLines());
        c.Setup(v);
        // Three ways to make a caret are tried one after the other: a command, a direct call and a
        // Ctrl click. None may leave a caret or hide the normal one.
        v.Memo.ExecCommand(2013);
        v.Memo.AddCaret(QPoint(1, 1), 0, true);
        v.Click(QPoint(2, 2), Qt::ControlModifier);
        EXPECT_EQ(v.Memo.CaretsCount(), 0);
        EXPECT_TRUE(v.Memo.Caret()->Visible());
    }
    TCaretView v(TenLines());
    v.Place({QPoint(1, 1), QPoint(1, 2)});
    v.Memo.SetCaretsEnabled(false);
    EXPECT_EQ(v.Memo.CaretsCount(), 0) << "disabling removes the carets";
}

TEST(MultiCaretMode, InfoAndProps)
{
    QWidget top;
    TCaretView v(TenLines(), 40, 12);
    // DoShowInfo writes to the title of the window that holds the control, so the memo is put into
    // a widget whose title can be read.
    v.Memo.setParent(&top);
    v.Place({QPoint(4, 6), QPoint(0, 2), QPoint(9, 3)});
    v.Memo.DoShowInfo();
    EXPECT_EQ(top.windowTitle(), QStringLiteral("1) 5:7  2) 1:3  3) 10:4  "));
    int first = -1, last = -1;
    v.Memo.CaretsProps(first, last);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(last, 6);
    v.Memo.setParent(nullptr);
}

TEST(MultiCaretMode, TabStopsOfOneGroupGetCarets)
{
    // "ab cd ab": stops of group 1 over both "ab", then one of group 2 over "cd" on top.
    TCaretView v(QStringLiteral("ab cd ab"));
    // A marker stands at the end of its stop, and the entry pushed after it holds the group in the
    // upper 16 bits and the length in the lower ones. Each marker needs its entry in the same
    // order, so that the two lists stay in step.
    v.Memo.CreateMarker(v.Memo.StrPosToCaretPos(2));
    v.Memo.MarkersLen.push_back((1 << 16) | 2);
    v.Memo.CreateMarker(v.Memo.StrPosToCaretPos(8));
    v.Memo.MarkersLen.push_back((1 << 16) | 2);
    v.Memo.CreateMarker(v.Memo.StrPosToCaretPos(5));
    v.Memo.MarkersLen.push_back((2 << 16) | 2);
    ASSERT_TRUE(v.Memo.IsTabstopMode());

    // The stop added last is taken first. Group 2 has one stop, ending at 5 with length 2, so it
    // becomes a normal selection from 3, and two entries remain.
    v.Memo.DoJumpToNextTabstop();
    EXPECT_EQ(v.Memo.CaretsCount(), 0);
    EXPECT_EQ(v.Memo.SelStart(), 3);
    EXPECT_EQ(v.Memo.SelLength(), 2);
    EXPECT_EQ(v.Memo.MarkersLen.size(), 2u);

    v.Memo.DoJumpToNextTabstop();
    // Group 1 has two stops, so each becomes a caret at the end of its word that selects two
    // characters back. They were the last ones, which ends the tab stop mode.
    EXPECT_EQ(Carets(v.Memo), QStringLiteral("2:0/-2 8:0/-2"));
    EXPECT_FALSE(v.Memo.IsTabstopMode());
    EXPECT_EQ(v.Memo.MarkerCount(), 0);
}

// --- the mouse ----------------------------------------------------------------------------------

TEST(MultiCaretMouse, CtrlClicksAddAndRemoveCarets)
{
    TCaretView v(TenLines());
    v.Memo.SetCaretPos(QPoint(0, 0));
    // The normal caret at 0:0 is turned into an extra caret as well, so that its place is not
    // lost.
    v.Click(QPoint(5, 3), Qt::ControlModifier);
    EXPECT_EQ(Carets(v.Memo), QStringLiteral("0:0 5:3")) << "the first Ctrl click makes two";
    // Moves the clock far enough that the next click is not taken for the second half of a double
    // click.
    v.Now += 5000;
    v.Click(QPoint(2, 6), Qt::ControlModifier);
    EXPECT_EQ(Carets(v.Memo), QStringLiteral("0:0 5:3 2:6"));
    v.Now += 5000;
    v.Click(QPoint(5, 3), Qt::ControlModifier);
    EXPECT_EQ(Carets(v.Memo), QStringLiteral("0:0 2:6")) << "a click on a caret removes it";
    v.Now += 5000;
    // Removing this caret leaves just 2:6. The normal caret takes over there, not at the point
    // that was clicked.
    v.Click(QPoint(0, 0), Qt::ControlModifier);
    EXPECT_EQ(v.Memo.CaretsCount(), 0) << "one caret left: back to the normal caret";
    EXPECT_EQ(v.Memo.CaretPos(), QPoint(2, 6));
    EXPECT_TRUE(v.Memo.Caret()->Visible());

    int asked = 0;
    // The handler gets the clicked place as column and line. By setting Handled it keeps the
    // control from making carets of the click.
    v.Memo.OnCtrlClick = [&](QObject *, QPoint Pnt, bool &Handled) {
        ++asked;
        EXPECT_EQ(Pnt, QPoint(1, 1));
        Handled = true;
    };
    v.Now += 5000;
    v.Click(QPoint(1, 1), Qt::ControlModifier);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(v.Memo.CaretsCount(), 0) << "a handled Ctrl click is the editor's";
}

TEST(MultiCaretMouse, CtrlShiftClickMakesAColumn)
{
    TCaretView v(TenLines());
    v.Memo.SetCaretPos(QPoint(3, 2));
    // The column comes from the normal caret, 3, not from the click at 7. The click sets only the
    // last line, and the normal caret itself still moves to the clicked place.
    v.Click(QPoint(7, 6), Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Carets(v.Memo), QStringLiteral("3:2 3:3 3:4 3:5 3:6"));
    EXPECT_EQ(v.Memo.CaretPos(), QPoint(7, 6));
}

TEST(MultiCaretMouse, CtrlDoubleClickSelectsTheWordBackwards)
{
    TCaretView v(TenLines());
    v.Memo.SetCaretPos(QPoint(0, 0));
    v.Click(QPoint(2, 4), Qt::ControlModifier);
    // A small step of the clock, so the second click on the same cell makes a double click.
    v.Now += 10;
    v.Click(QPoint(2, 4), Qt::ControlModifier);
    EXPECT_EQ(Carets(v.Memo), QStringLiteral("0:0 5:4/-5"))
        << "the first click's caret went, the word's end selects it back";
    EXPECT_EQ(v.Memo.CaretPos(), QPoint(5, 4));
}

TEST(MultiCaretMouse, DragFromACtrlClickSelectsBack)
{
    TCaretView v(TenLines());
    v.Memo.SetCaretPos(QPoint(0, 0));
    // The caret ends where the button is released and selects back to where it was pressed: from
    // column 7 to 2 is -5. The caret at 0:0 is not touched by the drag.
    const QPoint from = v.At(2, 1), to = v.At(7, 1);
    QTest::mousePress(v.Memo.viewport(), Qt::LeftButton, Qt::ControlModifier, from);
    QTest::mouseMove(v.Memo.viewport(), to);
    QTest::mouseRelease(v.Memo.viewport(), Qt::LeftButton, Qt::ControlModifier, to);
    EXPECT_EQ(Carets(v.Memo), QStringLiteral("0:0 7:1/-5"));
}

TEST(MultiCaretMouse, PlainClickLeavesTheMode)
{
    TCaretView v(TenLines());
    v.Place({QPoint(1, 1), QPoint(1, 2), QPoint(1, 3)});
    // No modifier is given, so the three carets go and the normal caret moves to the clicked cell.
    v.Click(QPoint(4, 7));
    EXPECT_EQ(v.Memo.CaretsCount(), 0);
    EXPECT_EQ(v.Memo.CaretPos(), QPoint(4, 7));
    EXPECT_TRUE(v.Memo.Caret()->Visible());
}

} // namespace
