/*
 * Feeds clicks, drags and wheel turns to a syntax memo and checks the selection, caret, scrolling,
 * folds, margins and cursor shape that follow. The tests work through a TMouseView, where At turns
 * a column and row into a point and Now is the time, moved on by hand, that decides whether a
 * press continues a run of clicks. Most tables build a new view for each row, so that no click,
 * option or selection carries over. Drag scrolling is checked by calling the timer's tick directly
 * instead of waiting for it.
 */
#include "engine/memo/layout/collapsedranges.h"
#include "engine/memo/settings/gutter.h"
#include "engine/memo/settings/margins.h"
#include "tests/engine/memo/input/mouseview.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QStyleHints>
#include <QTimer>
#include <QWheelEvent>

namespace {

using M = TCustomSyntaxMemo;

QString ThreeLines()
{
    return QStringLiteral("alpha beta gamma\ndelta epsilon\nzeta eta theta");
}

QString Selected(const M &Memo)
{
    // Cuts one continuous run out of the text. A column block is not such a run, which is why the
    // drag test reads SelText instead.
    return Memo.Lines()->GetTextStr().mid(Memo.SelStart(), Memo.SelLength());
}

int DoubleClickTime()
{
    // Taken from the platform, since the interval is a desktop setting and a fixed number could
    // fall on the wrong side of it.
    return QGuiApplication::styleHints()->mouseDoubleClickInterval();
}

// --- clicks
// ---------------------------------------------------------------------------------------

// One click of a run: at a cell, reported as a double click or not, some time after the last.
struct TClick
{
    int Col, Row;
    // Qt reports the second press of a pair as a double click but the third as an ordinary press,
    // so the memo has to recognise a triple click by its timing.
    bool Double;
    int After; // milliseconds since the previous click
};

TEST(MouseInput, ClickRunsSelectWordLineOrPlaceTheCaret)
{
    // One millisecond past the interval, the shortest gap that must break a run.
    const int late = DoubleClickTime() + 1;
    struct TCase
    {
        const char *Label;
        bool DoubleClickLine;
        std::vector<TClick> Clicks;
        QString Selection;
        QPoint Caret;
    } cases[] = {
        {"single", false, {{7, 0, false, late}}, QString(), QPoint(7, 0)},
        {"double selects the word", false, {{7, 0, false, late}, {7, 0, true, 10}},
            QStringLiteral("beta"), QPoint(10, 0)},
        {"triple selects the line", false,
            {{7, 1, false, late}, {7, 1, true, 10}, {7, 1, false, 10}},
            QStringLiteral("delta epsilon\n"), QPoint(0, 1)},
        {"a late third press is a single click", false,
            {{7, 1, false, late}, {7, 1, true, 10}, {3, 1, false, late}}, QString(), QPoint(3, 1)},
        {"the fourth is a single click", false,
            {{7, 1, false, late}, {7, 1, true, 10}, {7, 1, false, 10}, {2, 1, true, 10}}, QString(),
            QPoint(2, 1)},
        {"double selects the line with the option", true, {{7, 2, false, late}, {7, 2, true, 10}},
            QStringLiteral("zeta eta theta"), QPoint(0, 2)},
        {"third places the caret with the option", true,
            {{7, 2, false, late}, {7, 2, true, 10}, {4, 2, false, 10}}, QString(), QPoint(4, 2)},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Label);
        TMouseView v(ThreeLines());
        M::TSyntaxMemoOptions options = v.Memo.Options();
        // Sets or clears the flag, so a row does not depend on the memo's default.
        options.setFlag(M::soDoubleClickLine, c.DoubleClickLine);
        v.Memo.SetOptions(options);
        for (const TClick &click : c.Clicks) {
            // The time moves before the press, so After is the gap between the previous click and
            // this one.
            v.Now += uint32_t(click.After);
            v.Click(v.At(click.Col, click.Row), {}, click.Double);
        }
        EXPECT_EQ(Selected(v.Memo), c.Selection);
        EXPECT_EQ(v.Memo.CaretPos(), c.Caret);
        EXPECT_FALSE(v.Memo.Dragging());
    }
}

// The first click sets the anchor at offset 6 and both Shift clicks select from there. The first
// reaches offset 22; the second turns to the other side and takes offsets 2 to 6, "pha ", instead
// of extending the earlier selection.
TEST(MouseInput, ShiftClickExtendsFromTheFirstAnchor)
{
    TMouseView v(ThreeLines());
    v.Click(v.At(6, 0));
    // Keeps the presses apart in time, so that they are not taken as one run of clicks.
    v.Now += 1000;
    v.Click(v.At(5, 1), Qt::ShiftModifier);
    EXPECT_EQ(Selected(v.Memo), QStringLiteral("beta gamma\ndelta"));
    v.Now += 1000;
    v.Click(v.At(2, 0), Qt::ShiftModifier);
    EXPECT_EQ(Selected(v.Memo), QStringLiteral("pha "));
    EXPECT_EQ(v.Memo.CaretPos(), QPoint(2, 0));
}

// The same drag from column 3 of row 0 to column 9 of row 1 is read in three ways. A column block
// takes columns 3 to 9 of both rows and ends each with \r\n. Whole lines mode takes row 0 but not
// row 1, where the drag ends, although the caret does stop there.
TEST(MouseInput, DragSelectsTextAColumnBlockOrLines)
{
    struct TCase
    {
        const char *Label;
        Qt::KeyboardModifiers Mods;
        M::TSyntSelectionMode Mode;
        QString Selection; // a column block as its text
    } cases[] = {
        {"plain", Qt::NoModifier, M::msNone, QStringLiteral("ha beta gamma\ndelta eps")},
        {"Alt: column block", Qt::AltModifier, M::msColumn, QStringLiteral("ha bet\r\nta eps\r\n")},
        {"Alt+Ctrl: whole lines", Qt::AltModifier | Qt::ControlModifier, M::msLine,
            QStringLiteral("alpha beta gamma\n")},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Label);
        TMouseView v(ThreeLines());
        v.Drag(v.At(3, 0), v.At(9, 1), c.Mods);
        EXPECT_EQ(v.Memo.SelectMode(), c.Mode);
        EXPECT_EQ(v.Memo.SelText(), c.Selection);
        EXPECT_EQ(v.Memo.CaretPos(), QPoint(9, 1));
        // The timer runs while the button is held, so the release has to stop it.
        EXPECT_FALSE(v.Memo.DragScrollTimer()->isActive());
    }
}

// Sixty lines in a view of ten rows leave plenty to scroll. A press starts the timer, but the
// scrolling is done by the ticks: a tick scrolls while the mouse is below the text, and does
// nothing once it is back inside or the button is up.
TEST(MouseInput, TheDragScrollTimerScrollsWhileTheMouseIsBelowTheText)
{
    QStringList lines;
    for (int i = 0; i < 60; ++i)
        lines << QStringLiteral("line %1").arg(i);
    TMouseView v(lines.join(u'\n'), 40, 10);
    v.Press(v.At(2, 1));
    EXPECT_TRUE(v.Memo.DragScrollTimer()->isActive());
    EXPECT_EQ(v.Memo.DragScrollTimer()->interval(), 100);

    const QPoint below(v.At(2, 0).x(), v.Port()->height() + 100);
    v.Move(below);
    EXPECT_EQ(v.Memo.TopLine(), 0); // moving out alone does not scroll
    // A tick is compared with the one before it, so the test does not fix how many lines a tick
    // scrolls.
    int top = v.Memo.TopLine(), caret = v.Memo.CaretPos().y();
    for (int tick = 0; tick < 3; ++tick) {
        SCOPED_TRACE(tick);
        v.Memo.ScrollTimerTick();
        EXPECT_GT(v.Memo.TopLine(), top);
        EXPECT_GT(v.Memo.CaretPos().y(), caret);
        top = v.Memo.TopLine();
        caret = v.Memo.CaretPos().y();
    }
    // The selection still starts where the press was, although that line may have scrolled out of
    // view.
    EXPECT_EQ(v.Memo.SelStart(), v.Memo.CaretPosToStrPos(QPoint(2, 1)));

    v.Move(v.At(2, 5)); // back inside: the ticks leave the view alone
    v.Memo.ScrollTimerTick();
    EXPECT_EQ(v.Memo.TopLine(), top);

    v.Release(v.At(2, 5));
    EXPECT_FALSE(v.Memo.DragScrollTimer()->isActive());
    v.Memo.ScrollTimerTick(); // a stray tick after the drag does nothing
    EXPECT_EQ(v.Memo.TopLine(), top);
}

// The selection covers columns 6 to 10 with the caret at its end. Column 7 lies inside, so a right
// click there leaves both alone, as a context menu for the selection needs; column 13 lies
// outside, so the selection is dropped and the caret moves.
TEST(MouseInput, ARightPressMovesTheCaretOnlyOutsideTheSelection)
{
    struct TCase
    {
        const char *Label;
        int Col;
        QString Selection;
        QPoint Caret;
    } cases[] = {
        {"inside: caret and selection stay", 7, QStringLiteral("beta"), QPoint(10, 0)},
        {"outside: the caret goes there", 13, QString(), QPoint(13, 0)},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Label);
        TMouseView v(ThreeLines());
        v.Memo.SetOptionsEx(v.Memo.OptionsEx() | M::soRightClickMoveCaret);
        v.Memo.SetSelection(6, 4);
        QTest::mouseClick(v.Port(), Qt::RightButton, {}, v.At(c.Col, 0));
        EXPECT_EQ(Selected(v.Memo), c.Selection);
        EXPECT_EQ(v.Memo.CaretPos(), c.Caret);
    }
}

// --- wheel
// ----------------------------------------------------------------------------------------

TEST(MouseInput, WheelScrollsByNotchesAndGathersSmallSteps)
{
    struct TCase
    {
        const char *Label;
        std::vector<int> Angles; // vertical angle deltas, one event each
        bool Pixels;             // the deltas are pixels, in cell heights
        Qt::KeyboardModifiers Mods;
        int Top, ScrollX;
    } cases[] = {
        {"a notch down", {-120}, false, {}, 23, 0},
        {"a notch up", {120}, false, {}, 17, 0},
        {"a small step alone stays", {-30}, false, {}, 20, 0},
        {"small steps add up", {-30, -30, -30, -30}, false, {}, 23, 0},
        {"a turn back cancels", {-30, 30, -30}, false, {}, 20, 0},
        {"Shift: thirty columns", {-120}, false, Qt::ShiftModifier, 20, 30},
        {"pixels: two lines", {-2}, true, {}, 22, 0},
    };
    // Long lines and a start in the middle leave room to scroll to the side, up and down, so no
    // limit of the text cuts a result short.
    QStringList lines;
    for (int i = 0; i < 60; ++i)
        lines << QString(200, u'x');
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Label);
        TMouseView v(lines.join(u'\n'), 40, 10);
        v.Memo.SetTopLine(20);
        for (int delta : c.Angles) {
            const QPoint angle(0, c.Pixels ? delta * 40 : delta);
            const QPoint pixels = c.Pixels ? QPoint(0, delta * v.Cell.height()) : QPoint();
            QWheelEvent e(QPointF(v.At(1, 1)), QPointF(v.Port()->mapToGlobal(v.At(1, 1))), pixels,
                angle, Qt::NoButton, c.Mods, Qt::NoScrollPhase, false);
            QApplication::sendEvent(v.Port(), &e);
        }
        EXPECT_EQ(v.Memo.TopLine(), c.Top);
        EXPECT_EQ(v.Memo.ScrollPosX(), c.ScrollX);
        EXPECT_EQ(v.Memo.CaretPos(), QPoint(0, 0)); // the caret stays
    }
}

// --- gutter
// ---------------------------------------------------------------------------------------

TEST(MouseInput, FoldButtonUnfoldsAndAPressBesideItIsAGutterClick)
{
    TMouseView v(QStringLiteral("head {\n  a\n  b\n}\ntail"));
    const int start = v.Memo.CaretPosToStrPos(QPoint(5, 0));
    const int end = v.Memo.CaretPosToStrPos(QPoint(1, 3));
    v.Memo.Collapsed()->Add(std::make_unique<TCollapsedRange>(0, start, end, 4));
    // The range was added straight to the list, so the rows are counted again before positions are
    // read.
    v.Memo.CalcLineCount(true);
    std::vector<std::pair<int, Qt::MouseButton>> gutterClicks;
    v.Memo.OnGutterClick = [&](QObject *, int Line, Qt::MouseButton Button, Qt::KeyboardModifiers,
                               const QPoint &) { gutterClicks.emplace_back(Line, Button); };
    int changes = 0;
    v.Memo.OnCollapsedChanged = [&](QObject *) { ++changes; };

    // The fold button of the folded line 0.
    int top = 0, bottom = 0;
    v.Memo.GetLineTop(0, top, bottom);
    const QPoint button = v.Memo.Gutter()->ExpBtnRect(top, bottom).center();
    // The second row shows line 4, which holds nothing to fold: a press on its button's place
    // is a gutter click.
    const QPoint beside(button.x(), bottom + 2);
    EXPECT_EQ(v.Memo.MouseToCaret(beside.x(), beside.y()).y(), 4);
    QTest::mouseClick(v.Port(), Qt::LeftButton, {}, beside);
    ASSERT_EQ(gutterClicks.size(), 1u);
    EXPECT_EQ(gutterClicks[0], std::make_pair(4, Qt::LeftButton));
    EXPECT_EQ(v.Memo.Collapsed()->Count(), 1);

    QTest::mouseClick(v.Port(), Qt::LeftButton, {}, button);
    EXPECT_EQ(v.Memo.Collapsed()->Count(), 0);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(gutterClicks.size(), 1u); // the toggle took the press
    EXPECT_EQ(v.Memo.MouseToCaret(v.Left(), beside.y()).y(), 1);
}

TEST(MouseInput, CtrlOnTheFoldButtonUnfoldsTheChildrenToo)
{
    struct TCase
    {
        const char *Label;
        Qt::KeyboardModifiers Mods;
        int FoldsLeft;
    } cases[] = {
        {"plain: the outer fold only", Qt::NoModifier, 1},
        {"Ctrl: with the inner fold", Qt::ControlModifier, 0},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Label);
        TMouseView v(QStringLiteral("a {\n b {\n  c\n }\n}\ntail"));
        M &m = v.Memo;
        m.Collapsed()->Add(std::make_unique<TCollapsedRange>(
            0, m.CaretPosToStrPos(QPoint(2, 0)), m.CaretPosToStrPos(QPoint(1, 4)), 5));
        m.Collapsed()->Add(std::make_unique<TCollapsedRange>(
            1, m.CaretPosToStrPos(QPoint(3, 1)), m.CaretPosToStrPos(QPoint(2, 3)), 3));
        m.CalcLineCount(true);
        int top = 0, bottom = 0;
        m.GetLineTop(0, top, bottom);
        QTest::mouseClick(
            v.Port(), Qt::LeftButton, c.Mods, m.Gutter()->ExpBtnRect(top, bottom).center());
        EXPECT_EQ(m.Collapsed()->Count(), c.FoldsLeft);
    }
}

// --- margins and cursors
// --------------------------------------------------------------------------

TEST(MouseInput, CtrlDragsTheTextMarginToTheNearestColumn)
{
    // A hundred columns wide, so that the margin at column 80 is in view and can be grabbed.
    TMouseView v(ThreeLines(), 100, 5);
    TecTextMargin *margin = v.Memo.TextMargins()->Items(0);
    ASSERT_EQ(margin->Position(), 80);
    const QPoint on(v.Left() + 80 * v.Cell.width(), v.At(0, 1).y());
    std::vector<int> asked;
    // Pos comes by reference, and the value the handler leaves in it is the one the margin takes.
    // This handler turns 61 into 62 and records what it was asked before changing it.
    v.Memo.OnDragTextMargin = [&](QObject *, TecTextMargin *, int &Pos) {
        asked.push_back(Pos);
        if (Pos == 61)
            Pos = 62;
    };

    v.Drag(on, on + QPoint(-20 * v.Cell.width(), 0)); // without Ctrl: a selection
    EXPECT_EQ(margin->Position(), 80);
    EXPECT_TRUE(asked.empty());

    // Keeps this press from counting as the second click of a run begun by the drag above.
    v.Now += 5000;
    v.Press(on, Qt::ControlModifier);
    // One pixel short of halfway between columns 60 and 61, so the nearest column is still 60.
    v.Move(on + QPoint(-20 * v.Cell.width() + v.Cell.width() / 2 - 1, 0));
    EXPECT_EQ(margin->Position(), 60);
    v.Move(on + QPoint(-19 * v.Cell.width(), 0));
    EXPECT_EQ(margin->Position(), 62); // the event moved it on
    v.Release(on, Qt::ControlModifier);
    v.Move(on);
    EXPECT_EQ(margin->Position(), 62); // the release ended the drag
    // Two moves during the drag gave two questions. The press, the release back at column 80 and
    // the move after it asked nothing.
    EXPECT_EQ(asked, (std::vector<int> {60, 61}));
}

// No button is down here; the shape depends on the place and on Ctrl. A margin looks like ordinary
// text until Ctrl is held, because only then can it be dragged.
TEST(MouseInput, TheCursorFollowsTheAreaAndTheKeys)
{
    TMouseView v(ThreeLines(), 100, 5);
    v.Memo.Gutter()->SetCursor(Qt::PointingHandCursor);
    v.Memo.SetSelection(6, 4); // "beta"
    const QPoint margin(v.Left() + 80 * v.Cell.width(), v.At(0, 1).y());
    struct TCase
    {
        const char *Label;
        QPoint At;
        Qt::KeyboardModifiers Mods;
        Qt::CursorShape Shape;
    } cases[] = {
        {"text", v.At(2, 1), {}, Qt::IBeamCursor},
        {"gutter", QPoint(2, v.At(0, 1).y()), {}, Qt::PointingHandCursor},
        {"the selection, which drags", v.At(7, 0), {}, Qt::ArrowCursor},
        {"a margin without Ctrl", margin, {}, Qt::IBeamCursor},
        {"a margin with Ctrl", margin, Qt::ControlModifier, Qt::SplitHCursor},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Label);
        // Called directly because QTest's mouse move takes no modifiers, and the rows for the
        // margin differ in nothing else.
        v.Memo.MouseMove(c.Mods, c.At.x(), c.At.y());
        EXPECT_EQ(v.Port()->cursor().shape(), c.Shape);
    }
}

// --- middle button
// --------------------------------------------------------------------------------

TEST(MouseInput, MiddleClickScrollsUntilTheNextPressAndADragEndsOnRelease)
{
    // A middle click released in place leaves scrolling on, and the next press is used up by
    // stopping it: the caret stays at column 0 instead of going to the clicked column 1.
    TMouseView v(ThreeLines());
    v.Memo.SetOptionsEx(v.Memo.OptionsEx() | M::soMiddleAutoScroll);
    const QPoint at = v.At(5, 1);
    QTest::mouseClick(v.Port(), Qt::MiddleButton, {}, at); // press and release in place
    EXPECT_TRUE(v.Memo.MiddleScrolling());
    v.Click(v.At(1, 0)); // the next press only stops it
    EXPECT_FALSE(v.Memo.MiddleScrolling());
    EXPECT_EQ(v.Memo.CaretPos(), QPoint(0, 0));

    // The release is 3 pixels across and 4 down from the press, a distance of 5. That counts as a
    // drag, which ends with the button instead of staying on.
    QTest::mousePress(v.Port(), Qt::MiddleButton, {}, at);
    QTest::mouseRelease(v.Port(), Qt::MiddleButton, {}, at + QPoint(3, 4)); // 5 pixels away
    EXPECT_FALSE(v.Memo.MiddleScrolling());
}

} // namespace
