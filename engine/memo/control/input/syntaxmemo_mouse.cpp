// Mouse input of the editor control: presses on the ruler, the gutter and its fold buttons, the
// label of folded text, tokens and the text; double and triple clicks; selection, margin and
// staple drags with the 100 ms timer that scrolls while the mouse is outside; middle-button
// automatic scrolling; the cursor over each area; the wheel; the mouse entering and leaving.

#include "engine/memo/control/syntaxmemo.h"

#include "engine/memo/keys/editorcommands.h"

#include "engine/memo/layout/collapsedranges.h"
#include "engine/memo/settings/gutter.h"
#include "engine/memo/settings/margins.h"
#include "engine/text/store/memostrings.h"
#include "engine/text/syntax/clientanalyzer.h"
#include "engine/text/syntax/lexerrules.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QStyleHints>
#include <QTimer>
#include <QWheelEvent>
#include <QtGlobal>
#include <cmath>

namespace {

// One wheel notch is 120 eighths of a degree: three lines, or thirty columns with Shift.
constexpr int WheelUnitsPerLine = 40;
constexpr int WheelUnitsPerColumn = 4;

// Milliseconds since the first call, so two results can be compared but one alone is no time of
// day. The first call starts the clock and returns about 1000000.
uint32_t SystemTicks()
{
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    // Never 0, which stands for "no double click yet".
    return uint32_t(clock.elapsed()) + 1000000u;
}

int DoubleClickTime()
{
    return QGuiApplication::styleHints()->mouseDoubleClickInterval();
}

// Whole steps of Units in Rest + Delta; the remainder stays in Rest (same sign as the steps).
int TakeSteps(int &Rest, int Delta, int Units)
{
    Rest += Delta;
    // Division cuts toward zero, so both directions behave alike: from a rest of 0, a delta of -50
    // with 40 units gives -1 step and leaves -10, and a further -30 completes the second step.
    // Units must not be 0, which is why callers raise cell sizes to at least 1.
    const int steps = Rest / Units;
    Rest -= steps * Units;
    return steps;
}

} // namespace

// --- Qt's events --------------------------------------------------------------------------------

void TCustomSyntaxMemo::mousePressEvent(QMouseEvent *Event)
{
    const QPoint p = Event->position().toPoint();
    FLastMousePos = p;
    MouseDown(Event->button(), Event->modifiers(), p.x(), p.y(), false);
    Event->accept();
}

// Qt sends this event in place of the second press of a double click. The third click arrives as
// an ordinary press again, and MouseDown tells it apart by time.
void TCustomSyntaxMemo::mouseDoubleClickEvent(QMouseEvent *Event)
{
    const QPoint p = Event->position().toPoint();
    FLastMousePos = p;
    MouseDown(Event->button(), Event->modifiers(), p.x(), p.y(), true);
    Event->accept();
}

void TCustomSyntaxMemo::mouseMoveEvent(QMouseEvent *Event)
{
    const QPoint p = Event->position().toPoint();
    FLastMousePos = p;
    MouseMove(Event->modifiers(), p.x(), p.y());
    Event->accept();
}

void TCustomSyntaxMemo::mouseReleaseEvent(QMouseEvent *Event)
{
    const QPoint p = Event->position().toPoint();
    FLastMousePos = p;
    MouseUp(Event->button(), Event->modifiers(), p.x(), p.y());
    Event->accept();
}

void TCustomSyntaxMemo::wheelEvent(QWheelEvent *Event)
{
    MouseWheel(Event->angleDelta(), Event->pixelDelta(), Event->modifiers());
    Event->accept();
}

void TCustomSyntaxMemo::enterEvent(QEnterEvent *Event)
{
    TKCustomControl::enterEvent(Event);
    DoMouseEnter();
}

void TCustomSyntaxMemo::leaveEvent(QEvent *Event)
{
    TKCustomControl::leaveEvent(Event);
    ResetHint();
    DoMouseLeave();
}

QPoint TCustomSyntaxMemo::CurrentMousePos() const
{
    // A selection drag grabs the mouse, so its last move is where the mouse is; a text drag
    // reports no moves outside the control.
    if (FDragText && !FDragPending)
        return MouseClientPos();
    return FLastMousePos;
}

// --- press
// ----------------------------------------------------------------------------------------

void TCustomSyntaxMemo::MouseDown(
    Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y, bool Double)
{
    // While middle-button scrolling runs, a press with any button just ends it and does nothing
    // else.
    if (FDoScroll) {
        StopMiddleScroll();
        return;
    }
    if (Button == Qt::MiddleButton && FOptionsEx.testFlag(soMiddleAutoScroll)) {
        StartAutoScroll(QPoint(X, Y));
        FCursor = Qt::SizeVerCursor;
        viewport()->setCursor(FCursor);
        return;
    }
    if (!hasFocus())
        setFocus(Qt::MouseFocusReason);
    MouseStopIncSearch();
    ResetHint();
    // The ruler, gutter and label tests below share this caret cell; its y is the text line under
    // the mouse.
    const QPoint P = MouseToCaret(X, Y);
    const bool ctrl = Shift.testFlag(Qt::ControlModifier);

    bool overText = true;
    if (FHorzRuler->Visible() && Y < FHorzRuler->Height()) {
        FDraggedTextMargin = TextMarginAtPos(X, false);
        if (!FDraggedTextMargin)
            return;
        // Returning with FDraggedTextMargin set is what starts the drag: MouseMove then moves the
        // margin until MouseUp clears the field.
        if (FDraggedTextMargin->RulerMark() && DraggableMargin(FDraggedTextMargin))
            return;
        FDraggedTextMargin = nullptr;
        overText = false; // the press goes on with the folded label
    }
    if (overText && X < FMargin.left()) {
        bool folded = false;
        if (P.y() >= 0 && P.y() < Lines()->Count()) {
            int top = 0, bottom = 0;
            GetLineTop(P.y(), top, bottom);
            if (FGutter->ExpBtnRect(top, bottom).contains(X, Y))
                folded = ctrl ? ToggleCollapseChildren(P.y()) : ToggleCollapse(P.y());
        }
        // A toggle that reports false changed no fold, so the press still counts as a plain gutter
        // click.
        if (!folded)
            DoGutterClick(P.y(), Button, Shift, QPoint(X, Y));
        return;
    }
    // A plain single click on the label falls through to the text handling below; unfolding takes
    // a double click or Ctrl.
    if (Button == Qt::LeftButton && (Double || ctrl) && IsOverCollapsedTextIcon(X, Y)) {
        ToggleCollapse(P.y());
        return;
    }
    // A token's own handler does not use up the press: caret, selection and drag handling still
    // follow. TokenAtPos gives a negative index where there is no token, and the cast drops rules
    // of other types.
    if (TClientSyntAnalyzer *anal = SyntObj()) {
        const int index = anal->TokenAtPos(CaretPosToStrPos(P));
        if (index >= 0)
            if (const auto *rule = qobject_cast<const TTokenRule *>(anal->Tags(index).Rule()))
                if (rule->OnMouseClick)
                    rule->OnMouseClick(this, index, int(Button), int(Shift));
    }
    if (Button == Qt::RightButton && FOptionsEx.testFlag(soRightClickMoveCaret)
        && !PosInSelection(P))
        MoveCaret(P);

    if (Button == Qt::LeftButton) {
        // Clicks are counted by the time since the last double click. With a 400 ms interval, a
        // double click selects the word and stores its time, a press 200 ms later selects the
        // line, and a second double click within the 400 ms clears the time and acts as a plain
        // press. FLastDblClick starts the run as 0, so a clock supplied through FMouseClock must
        // stay at least one interval above 0, or the first double click is taken for the fourth.
        const uint32_t now = FMouseClock ? FMouseClock() : SystemTicks();
        const uint32_t dblTime = uint32_t(DoubleClickTime());
        if (Double) {
            if (now - FLastDblClick >= dblTime) {
                FLastDblClick = now;
                if (FOptions.testFlag(soDoubleClickLine)) {
                    if (P.y() < Lines()->Count())
                        SelectLine(P.y());
                } else {
                    SetCaretPos(P);
                    SelectWord();
                }
                // Leaving before StartMouseSelection keeps FDragging false, so small moves before
                // the release do not disturb the selected word.
                return;
            }
            // The fourth click of a run: a plain press.
            FLastDblClick = 0;
        } else if (FLastDblClick != 0 && now - FLastDblClick < dblTime
            && !FOptions.testFlag(soDoubleClickLine)) {
            SelectLine(P.y());
            return;
        }
        // A staple comes before a margin and the text. Only the staple is remembered here; its
        // lines are indented when MouseUp sees the field still set.
        if (ctrl) {
            FDragStaple = StapleAtPos(X, Y);
            if (FDragStaple)
                return;
        }
        if (ctrl || !FTextMargins->DragWithCtrl()) {
            FDraggedTextMargin = TextMarginAtPos(X, true);
            if (FDraggedTextMargin && DraggableMargin(FDraggedTextMargin))
                return;
            // The field must be null when no margin drag starts, because MouseMove and MouseUp
            // read a set pointer as a running drag.
            FDraggedTextMargin = nullptr;
        }
        // A press inside the selection may become a text drag or stay a click, so nothing changes
        // yet. FDragPending holds the choice open: MouseMove starts the drag once the mouse has
        // gone far enough, and MouseUp otherwise puts the caret at FPressCaret. With Shift the
        // press extends the selection instead.
        if (FOptions.testFlag(soDragText) && !Shift.testFlag(Qt::ShiftModifier) && HaveSelection()
            && PosInSelection(P)) {
            FDragText = true;
            FDragPending = true;
            FPressPoint = QPoint(X, Y);
            FPressCaret = P;
            StartDragScrollTimer();
        } else {
            StartMouseSelection(P, Shift);
        }
    }
    // Plugins hear just of presses that none of the branches above ended with a return.
    PluginsHandleMouseDown(Button, Shift, X, Y);
}

// Starts selecting by mouse, from the text or from the gutter. Without Shift the old selection
// goes and Pos becomes the new anchor; with Shift the earlier anchor stays, so the selection grows
// or shrinks toward Pos.
void TCustomSyntaxMemo::StartMouseSelection(QPoint Pos, Qt::KeyboardModifiers Shift)
{
    FDragging = true;
    StartDragScrollTimer();
    if (!Shift.testFlag(Qt::ShiftModifier)) {
        ResetSelection();
        // The anchor is kept twice, as a caret cell moved off hidden text and as a text offset.
        FDragPosCaret = SkipHidden(Pos.x(), Pos.y(), false);
        FDragPos = CaretPosToStrPos(Pos);
    }
    const TSyntSelectionMode mode = GetMouseSelMode(Shift);
    SetSelectMode(mode);
    switch (mode) {
    case msNone:
        // The command gets the address of the parameter Pos, which is valid only during the call.
        // Line mode sends no command, so the caret is not moved here in that mode.
        ExecCommand(CommandNumber(TEditorCommand::GotoXY), &Pos);
        break;
    case msNormal:
        ExecCommand(CommandNumber(TEditorCommand::SelGotoXY), &Pos);
        break;
    case msColumn:
        ExecCommand(CommandNumber(TEditorCommand::ColumnSelGotoXY), &Pos);
        break;
    case msLine:
        break;
    }
}

// The property on the timer records that its signal is connected. Without it each press would add
// another connection, and one timeout would run ScrollTimerTick several times.
void TCustomSyntaxMemo::StartDragScrollTimer()
{
    if (!FScrollTimer->property("korvexBound").toBool()) {
        FScrollTimer->setProperty("korvexBound", true);
        connect(FScrollTimer.get(), &QTimer::timeout, this, [this] { ScrollTimerTick(); });
    }
    FScrollTimer->start();
}

// Sets the I-beam whatever lies under the mouse; the next move picks the fitting shape through
// ChooseMouseCursor.
void TCustomSyntaxMemo::StopMiddleScroll()
{
    StopAutoScroll();
    FCursor = Qt::IBeamCursor;
    viewport()->setCursor(FCursor);
}

// --- move
// -----------------------------------------------------------------------------------------

void TCustomSyntaxMemo::MouseMove(Qt::KeyboardModifiers Shift, int X, int Y)
{
    FLastMousePos = QPoint(X, Y);
    // The drag states are tested in a fixed order, and each one ends the method, so cursor choice
    // and hints run only when no button action is under way.
    if (FDragPending) {
        // The distance is the sum of both axes: with a limit of 10, a move of 6 across and 4 down
        // starts the drag. FDragPending is cleared first, so that CurrentMousePos and the timer
        // already treat the drag as running while BeginOLEDrag works.
        if ((QPoint(X, Y) - FPressPoint).manhattanLength() >= QApplication::startDragDistance()) {
            FDragPending = false;
            BeginOLEDrag();
        }
        return;
    }
    if (FDragging) {
        // Outside the text area the caret is left to ScrollTimerTick, which keeps scrolling even
        // when the mouse rests. Over a gutter part that moves the caret, the caret goes to the
        // left text edge of the same row.
        if (TextArea().contains(X, Y))
            MoveCaret(MouseToCaret(X, Y));
        else if (X >= 0 && X < FMargin.left() && FGutter->MouseMoveCaretAt(X))
            MoveCaret(MouseToCaret(FMargin.left(), Y));
        return;
    }
    if (FDraggedTextMargin) {
        DragTextMarginTo(X);
        return;
    }
    if (FDragStaple) {
        ApplyCursor(Qt::SplitHCursor);
        return;
    }
    if (FDragText)
        return;
    ChooseMouseCursor(Shift, X, Y);
    HintMouseMove(QPoint(X, Y));
}

// Picks the hover cursor by the same tests MouseDown uses to start a drag, so a change to one
// belongs in the other. Over the ruler hidden margins count too; over the text only visible ones
// do.
void TCustomSyntaxMemo::ChooseMouseCursor(Qt::KeyboardModifiers Shift, int X, int Y)
{
    Qt::CursorShape shape = FCursor;
    const bool ctrl = Shift.testFlag(Qt::ControlModifier);
    if (FHorzRuler->Visible() && Y < FHorzRuler->Height() && FTextMargins->Count() > 0) {
        const TecTextMargin *m = TextMarginAtPos(X, false);
        shape = m && m->RulerMark() && DraggableMargin(m) ? Qt::SplitHCursor : Qt::ArrowCursor;
    } else if (X < FMargin.left()) {
        shape = GutterCursorAt(QPoint(X, Y));
    } else {
        const TecTextMargin *m = TextMarginAtPos(X, true);
        const bool marginDrag = m && DraggableMargin(m) && (!FTextMargins->DragWithCtrl() || ctrl);
        if ((!ReadOnly() && ctrl && StapleAtPos(X, Y)) || marginDrag)
            shape = Qt::SplitHCursor;
        else
            shape = GetTextCursor(X, Y, Shift);
    }
    ApplyCursor(shape);
}

bool TCustomSyntaxMemo::DraggableMargin(const TecTextMargin *Margin) const
{
    return Margin && Margin->AllowDrag() && FTextMargins->AllowDrag();
}

// Turns the mouse x into a margin position, in pixels when positions are absolute and otherwise in
// whole columns. With a cell of 8, a left edge of 40 and 5 columns scrolled, x = 107 gives 40 +
// 107 - 40 = 107 pixels, or 5 + round(67 / 8) = 13 columns. Positions left of the text become 0.
void TCustomSyntaxMemo::DragTextMarginTo(int X)
{
    const int cell = std::max(DefTextExt().width(), 1);
    int pos = FTextMargins->AbsolutePos()
        ? ScrollPosX() * cell + X - FMargin.left()
        : ScrollPosX() + int(std::nearbyint(double(X - FMargin.left()) / cell));
    pos = std::max(pos, 0);
    DoDragTextMargin(FDraggedTextMargin, pos);
    FDraggedTextMargin->SetPosition(pos);
}

// --- release
// --------------------------------------------------------------------------------------

void TCustomSyntaxMemo::MouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y)
{
    Q_UNUSED(Shift);
    ResetHint();
    if (FDragPending) {
        // A click inside the selection without a drag: the caret goes there.
        FDragPending = false;
        FDragText = false;
        // The caret goes to the cell of the press, not of the release, which may lie a few pixels
        // away.
        ResetSelection();
        SetCaretPos(FPressCaret);
    }
    FDragging = false;
    FDraggedTextMargin = nullptr;
    FScrollTimer->stop();
    if (Button == Qt::MiddleButton && FDoScroll) {
        const QPoint d = QPoint(X, Y) - FDoScrollOrg;
        // A release 5 or more pixels from the start ends a scroll made by holding the button: 3
        // across and 4 down gives 25 and stops. A nearer release counts as a click and leaves
        // scrolling on until the next press.
        if (d.x() * d.x() + d.y() * d.y() >= 25)
            StopMiddleScroll();
        return;
    }
    if (FDragStaple) {
        IndentDraggedStaple(X);
        FDragStaple = nullptr;
    }
}

void TCustomSyntaxMemo::IndentDraggedStaple(int X)
{
    TClientSyntAnalyzer *anal = SyntObj();
    if (!anal)
        return;
    const int cell = std::max(DefTextExt().width(), 1);
    // Columns between the staple's place and the release, negative to the left. With a cell of 8,
    // a left edge of 40, a staple at 32 and no scrolling, a release at 88 gives (88 - 40 - 32) / 8
    // = 2. Less than half a column rounds to 0 and changes nothing.
    const int count = int(
        std::nearbyint(double(X - FMargin.left() - FDragStaple->XPos()) / cell + ScrollPosX()));
    int first = 0, last = 0;
    anal->GetStapleLines(FDragStaple, first, last);
    if (count != 0 && first <= last)
        IndentLines(first, last, count, 0, false);
}

// --- drag-scroll timer
// ----------------------------------------------------------------------------

void TCustomSyntaxMemo::ScrollTimerTick()
{
    // The timer stops itself once neither drag is active, so a drag that ends without MouseUp does
    // not leave it running.
    if (!FDragText && !FDragging) {
        FScrollTimer->stop();
        return;
    }
    if (FDragPending)
        return;
    const QPoint p = CurrentMousePos();
    const QRect area = TextArea();
    constexpr int Band = 30;
    bool move = false;
    // A text drag scrolls only within 30 pixels outside the text area, since farther out the user
    // may be heading for another drop target. With the area's left edge at 40, x from 10 to 39
    // scrolls and x = 5 does not. A selection drag scrolls at any distance.
    if (FDragText) {
        const bool inRows = p.y() >= area.top() - Band && p.y() <= area.bottom() + Band;
        const bool inCols = p.x() >= area.left() - Band && p.x() <= area.right() + Band;
        const bool leftOrRight = (p.x() < area.left() && p.x() >= area.left() - Band)
            || (p.x() > area.right() && p.x() <= area.right() + Band);
        const bool aboveOrBelow = (p.y() < area.top() && p.y() >= area.top() - Band)
            || (p.y() > area.bottom() && p.y() <= area.bottom() + Band);
        move = (leftOrRight && inRows) || (aboveOrBelow && inCols);
    } else {
        move = !area.contains(p);
    }
    if (!move)
        return;
    // The point lies outside the view, so placing the caret there scrolls one step.
    MoveCaret(MouseToCaret(p.x(), p.y()));
}

// --- wheel
// ----------------------------------------------------------------------------------------

void TCustomSyntaxMemo::MouseWheel(
    QPoint AngleDelta, QPoint PixelDelta, Qt::KeyboardModifiers Shift)
{
    const bool horizontal = Shift.testFlag(Qt::ShiftModifier);
    // A tilt wheel, or Shift turned into a horizontal step by the platform, comes as x.
    const int angle = AngleDelta.y() != 0 ? AngleDelta.y() : AngleDelta.x();
    const int pixels = PixelDelta.y() != 0 ? PixelDelta.y() : PixelDelta.x();
    const bool sideways = horizontal || (AngleDelta.y() == 0 && AngleDelta.x() != 0);
    int steps = 0;
    if (pixels != 0) {
        const QSize cell = DefTextExt();
        steps = sideways ? TakeSteps(FWheelPixelRest.rx(), pixels, std::max(cell.width(), 1))
                         : TakeSteps(FWheelPixelRest.ry(), pixels, std::max(DefLineHeight(), 1));
    } else if (sideways) {
        steps = TakeSteps(FWheelRest.rx(), angle, WheelUnitsPerColumn);
    } else {
        steps = TakeSteps(FWheelRest.ry(), angle, WheelUnitsPerLine);
    }
    // A positive step means toward the start of the text, hence the subtraction; only the lower
    // bound 0 is applied here.
    if (steps != 0) {
        if (sideways)
            SetScrollPosX(std::max(ScrollPosX() - steps, 0));
        else
            SetScrollPosY(std::max(ScrollPosY() - steps, 0));
    }
    ResetHint();
}

// --- cursor
// ---------------------------------------------------------------------------------------

void TCustomSyntaxMemo::ApplyCursor(Qt::CursorShape Value)
{
    if (viewport()->cursor().shape() != Value)
        viewport()->setCursor(Value);
}

// --- hit tests
// ------------------------------------------------------------------------------------

const TBlockStaple *TCustomSyntaxMemo::StapleAtPos(int X, int Y)
{
    TClientSyntAnalyzer *anal = SyntObj();
    const int n = Lines()->Count();
    if (!anal || n == 0 || Y < FMargin.top())
        return nullptr;
    int rest = Y;
    const int line = LineAtPos(rest);
    if (line < 0 || line >= n)
        return nullptr;
    // The mouse x in unscrolled text pixels, the measure in which staples keep XPos.
    const int x = X - FMargin.left() + ScrollPosX() * DefTextExt().width();
    std::vector<const TBlockStaple *> staples;
    anal->GetStaples(line, staples);
    for (const TBlockStaple *staple : staples) {
        // A staple at -1 is passed over; compared like the rest, it could match a press near the
        // left text edge.
        if (staple->XPos() == -1)
            continue;
        // One pixel to either side counts as a hit, and the first staple found wins.
        if (std::abs(staple->XPos() - FStapleOffset - x) <= 1)
            return staple;
    }
    return nullptr;
}

TecTextMargin *TCustomSyntaxMemo::TextMarginAtPos(int X, bool OnlyVisible) const
{
    const int cell = DefTextExt().width();
    // Runs from the last margin to the first, so where two lie together the later one is found.
    for (int i = FTextMargins->Count() - 1; i >= 0; --i) {
        TecTextMargin *m = FTextMargins->Items(i);
        if (OnlyVisible && !m->Visible())
            continue;
        // The reverse of the sum in DragTextMarginTo: 13 columns with 5 scrolled, a cell of 8 and
        // a left edge of 40 stand at x = 104. Up to 2 pixels to either side hit it.
        const int x = FTextMargins->AbsolutePos()
            ? m->Position() + FMargin.left() - ScrollPosX() * cell
            : (m->Position() - ScrollPosX()) * cell + FMargin.left();
        if (std::abs(x - X) < 3)
            return m;
    }
    return nullptr;
}

TCustomGutterObject *TCustomSyntaxMemo::GutterObjectAt(const QPoint &XY)
{
    if (XY.x() >= FGutter->Width())
        return nullptr;
    TCustomGutterObject *obj = CollectGutterObjectAt(XY);
    // Collection() is read before ClearGutterObjects, and an object without one is answered as
    // null, because the result is used after the collected list has been cleared.
    if (obj && !obj->Collection())
        obj = nullptr;
    ClearGutterObjects();
    return obj;
}

void TCustomSyntaxMemo::DoGutterClick(
    int Line, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, const QPoint &XY)
{
    // A left click goes first to the gutter object under it, and an object with a handler ends the
    // matter. Otherwise OnGutterClick is told, and then a selection may start.
    if (Button == Qt::LeftButton && XY.y() >= FMargin.top() && Line >= 0
        && Line < Lines()->RealCount()) {
        CollectGutterObjects(Line);
        std::function<void(QObject *, int, Qt::KeyboardModifiers)> click;
        QObject *sender = nullptr;
        for (TCustomGutterObject *obj : GutterObjects())
            if (obj->Bounds().contains(XY) && obj->OnClick) {
                // The handler is copied and called after the loop, so it may collect gutter
                // objects itself without upsetting the iteration.
                click = obj->OnClick;
                sender = obj;
                break;
            }
        if (click) {
            click(sender, Line, Shift);
            ClearGutterObjects();
            return;
        }
        ClearGutterObjects();
    }
    // A right click's menu comes with the context-menu event.
    if (Button == Qt::RightButton && GutterPopupAt(XY))
        return;
    if (OnGutterClick)
        OnGutterClick(this, Line, Button, Shift, XY);
    // The selection starts at the left text edge of the clicked row, and MouseMove carries it on
    // while the mouse stays in the gutter.
    if (Button == Qt::LeftButton && FGutter->MouseMoveCaretAt(XY.x()))
        StartMouseSelection(MouseToCaret(FMargin.left(), XY.y()), Shift);
}

// --- incremental search
// ---------------------------------------------------------------------------

void TCustomSyntaxMemo::MouseStopIncSearch()
{
    if (!FIncSearch)
        return;
    // Cleared before the event, so a handler that looks at the state finds the search already
    // ended.
    FIncSearch = false;
    if (OnIncSearchChange)
        OnIncSearchChange(this, isStop);
}
