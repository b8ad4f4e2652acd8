// The hexadecimal editor's command frame, its navigation and scroll commands, and the input
// handlers that turn keys, characters, the mouse and the wheel into commands.

#include "documents/hex/hexeditorcore.h"

#include <algorithm>

namespace {

// Relies on the selection commands standing together in the enum, from ecSelLeft to ecSelGotoXY.
bool IsSelectionVariant(TKEditCommand command)
{
    return command >= ecSelLeft && command <= ecSelGotoXY;
}

TKEditCommand PlainVariant(TKEditCommand command)
{
    // Both blocks hold fifteen commands in the same order, so subtracting the start of the second
    // gives the plain command: ecSelUp is 17, 17 - 15 = 2, which is ecUp. A command added to one
    // block needs its partner at the same place in the other.
    return IsSelectionVariant(command) ? TKEditCommand(command - ecSelLeft) : command;
}

} // namespace

int TKHexEditorCore::PageWidthBytes() const
{
    // A group of n bytes takes 2n digit columns and one gap. With groups of 2, characters 8 pixels
    // wide and a 400 pixel view this is 400 * 2 / (5 * 8) = 20 bytes; the text area would fit 50.
    // A very narrow view gives 0, which disables the page left and right commands.
    if (FEditArea == eaDigits)
        return ClientWidth() * FDigitGrouping / ((2 * FDigitGrouping + 1) * FCharWidth);
    if (FEditArea == eaText)
        return ClientWidth() / FCharWidth;
    return 0;
}

bool TKHexEditorCore::CanScrollFor(TKEditCommand command) const
{
    switch (command) {
    case ecScrollUp:
        return FTopLine > 0;
    case ecScrollDown:
        return FTopLine < GetMaxTopLine();
    case ecScrollLeft:
        return FLeftChar > 0;
    case ecScrollRight:
        return FLeftChar < GetMaxLeftChar();
    case ecScrollCenter: {
        // Centring is offered only when the caret is off centre on a side to which the view can
        // still scroll. To the right and downwards it must be off by more than one character.
        const QPoint p = SelToPoint(FSelEnd, FEditArea);
        const int dx = p.x() - ClientWidth() / 2;
        const int dy = p.y() - ClientHeight() / 2;
        return (FLeftChar > 0 && dx < 0) || (FLeftChar < GetMaxLeftChar() && dx > FCharWidth)
            || (FTopLine > 0 && dy < 0) || (FTopLine < GetMaxTopLine() && dy > FCharHeight);
    }
    default:
        return false;
    }
}

bool TKHexEditorCore::NavigationEnabled(TKEditCommand command) const
{
    const bool area = FEditArea != eaNone;
    const int index = FSelEnd.Index;
    const int size = Size();
    const int column = index % FLineSize;
    const bool lineEnd = area && column < std::min(FLineSize - 1, size);
    const int caretLine = index / FLineSize;
    switch (PlainVariant(command)) {
    case ecLeft:
        // At index 0 the caret can still step from the second digit to the first.
        return index > 0 || (FEditArea == eaDigits && FSelEnd.Digit == 1);
    case ecRight:
        // The caret may stand at index == size, one past the last byte, but cannot go further.
        return area && index < size;
    case ecUp:
        return index >= FLineSize;
    case ecDown:
        return area && index < size;
    case ecLineStart:
        return area && column > 0;
    case ecLineEnd:
        return lineEnd;
    case ecPageUp:
        return index >= FLineSize;
    case ecPageDown:
        // The product is the start of the last line, so paging down ends there: with 35 bytes in
        // lines of 16 it is 32.
        return area && index < FLineSize * (size / FLineSize);
    case ecPageLeft:
        return area && PageWidthBytes() > 0 && column > 0;
    case ecPageRight:
        return lineEnd && PageWidthBytes() > 0;
    case ecPageTop:
        return area && index > 0 && caretLine != FTopLine;
    case ecPageBottom:
        return area && index < size
            && caretLine != FTopLine + std::max(GetClientHeightChars() - 1, 0);
    case ecEditorTop:
        return index > 0;
    case ecEditorBottom:
        return area && index < size;
    case ecGotoXY:
        // The target point is not known here; ExecuteNavigation rejects one that hits nothing.
        return true;
    default:
        return false;
    }
}

bool TKHexEditorCore::CommandEnabled(TKEditCommand command) const
{
    // A disabled or hidden view refuses each command, the focus commands included.
    if (!IsEnabledView() || !IsShownView())
        return false;
    if (command < KEditFirstNonNavigation)
        return NavigationEnabled(command);
    const bool ro = ReadOnly();
    const bool area = FEditArea != eaNone;
    // True only when the selection length has whole bytes. Copy and cut test the digit part too,
    // so they also accept a length of a single digit, while the deleting commands do not count
    // that as a selection.
    const bool selection = SelLength().Index > 0;
    const bool deletable = !Empty() && !ro && area;
    const int index = FSelEnd.Index;
    const int column = index % FLineSize;
    switch (command) {
    case ecScrollUp:
    case ecScrollDown:
    case ecScrollLeft:
    case ecScrollRight:
    case ecScrollCenter:
        return CanScrollFor(command);
    case ecUndo:
        return !ro && FUndoList->CanPeek();
    case ecRedo:
        return !ro && FRedoList->CanPeek();
    case ecCopy:
        return !Empty() && (SelLength().Index != 0 || SelLength().Digit != 0);
    case ecCut:
        return !Empty() && (SelLength().Index != 0 || SelLength().Digit != 0) && !ro;
    case ecPaste:
        return !ro && area && ClipboardHasData();
    case ecInsertChar:
        return !ro && area;
    case ecInsertDigits:
        return !ro && FEditArea == eaDigits;
    case ecInsertString:
        return !ro && area;
    case ecDeleteLastChar:
        // Deleting backwards needs a byte before the caret, whereas ecDeleteChar needs one at the
        // caret and so is off at the end of the data.
        return deletable && (selection || index > 0);
    case ecDeleteChar:
        return deletable && (selection || index < Size());
    case ecDeleteBOL:
        return deletable && (selection || column > 0);
    case ecDeleteEOL:
        return deletable && (selection || column < std::min(FLineSize, Size()));
    case ecDeleteLine:
        return deletable && (selection || column > 0 || index < Size());
    case ecSelectAll:
    case ecClearAll:
        return !Empty() && !ro && area;
    case ecClearIndexSelection:
    case ecClearSelection:
        return deletable && selection;
    case ecSearch:
        return !Empty();
    case ecReplace:
        return !Empty() && !ro;
    case ecInsertMode:
        return !InsertMode();
    case ecOverwriteMode:
        return InsertMode();
    case ecToggleMode:
    case ecGotFocus:
    case ecLostFocus:
        return true;
    default:
        return false;
    }
}

// The common entry for keys, mouse and callers in code. It refuses disabled commands, then picks
// the handler by the command's place in the enum: navigation, scrolling up to ecScrollCenter, and
// editing after that. Reordering the enum would therefore send commands to the wrong handler.
bool TKHexEditorCore::ExecuteCommand(TKEditCommand command, const TKEditCommandData &data)
{
    if (!CommandEnabled(command))
        return false;
    // Taken before the handlers run, because they change the caret and anchor in place.
    const TKHexEditorSelection oldLength = SelLength();
    const TKHexEditorSelection oldCaret = FSelEnd;
    const TKHexEditorSelection oldAnchor = FSelStart;
    bool result = true;
    if (command < KEditFirstNonNavigation) {
        // Called while FSelEnd still holds the old position.
        AddCaretUndo(false);
        ExecuteNavigation(command, data, result);
    } else if (command <= ecScrollCenter) {
        result = ExecuteScroll(command);
    } else {
        result = ExecuteEditing(command, data);
    }
    const TKHexEditorSelection newLength = SelLength();
    // A selection that existed before or exists now has to be repainted. Without a visible caret,
    // the inactive caret is part of the painted view, so moving it needs a repaint as well.
    if (oldLength.Index || oldLength.Digit || newLength.Index || newLength.Digit
        || (!CaretVisible() && (FDrawStyles & edInactiveCaret)
            && (oldCaret != FSelEnd || oldAnchor != FSelStart)))
        Invalidate();
    return result;
}

void TKHexEditorCore::MoveCaretLeft()
{
    // In the digit area each byte has two stops: from {5, 1} the caret goes to {5, 0} and then to
    // {4, 1}. The text area steps by whole bytes.
    if (FEditArea == eaDigits) {
        if (FSelEnd.Digit == 1)
            FSelEnd.Digit = 0;
        else if (FSelEnd.Index > 0)
            FSelEnd = {FSelEnd.Index - 1, 1};
    } else if (FSelEnd.Index > 0) {
        FSelEnd = {FSelEnd.Index - 1, 0};
    }
}

void TKHexEditorCore::MoveCaretRight()
{
    if (FEditArea == eaDigits) {
        // At the end of the data there is no second digit to go to. Through ecRight the index
        // cannot pass Size(), as NavigationEnabled asks for index < size first.
        if (FSelEnd.Digit == 0 && FSelEnd.Index < Size())
            FSelEnd.Digit = 1;
        else
            FSelEnd = {FSelEnd.Index + 1, 0};
    } else {
        FSelEnd = {FSelEnd.Index + 1, 0};
    }
}

void TKHexEditorCore::ExecuteNavigation(
    TKEditCommand command, const TKEditCommandData &data, bool &result)
{
    // A reference, so the arithmetic below moves the caret itself. Commands that change only the
    // index keep the current digit.
    int &index = FSelEnd.Index;
    const int column = index % FLineSize;
    const int visibleLines = GetClientHeightChars();
    // Line ends land on the second digit only where digits are edited.
    const int lastDigit = FEditArea == eaDigits ? 1 : 0;
    switch (PlainVariant(command)) {
    case ecLeft:
        MoveCaretLeft();
        break;
    case ecRight:
        MoveCaretRight();
        break;
    case ecUp:
        // Cannot become negative, since the command is enabled only from the second line on.
        index -= FLineSize;
        break;
    case ecDown:
        // From index 30 of 35 bytes in lines of 16, the target 46 is cut to 35, the position after
        // the last byte.
        index = std::min(int(int64_t(index) + FLineSize), Size());
        break;
    case ecLineStart:
        FSelEnd = {index - column, 0};
        break;
    case ecLineEnd:
        // From index 20 in lines of 16 the column is 4, giving 20 - 4 + 15 = 31. The sum is made
        // in 64 bits so that it cannot overflow before it is capped.
        FSelEnd
            = {int(std::min<int64_t>(int64_t(index) - column + FLineSize - 1, Size())), lastDigit};
        break;
    case ecPageUp:
        // Moves by whole lines to keep the column, and by no more lines than lie above: from index
        // 50 with 20 lines visible, min(20, 3) * 16 = 48 leads to index 2.
        index -= FLineSize * std::min(visibleLines, index / FLineSize);
        break;
    case ecPageDown:
        index += FLineSize * std::min(visibleLines, (Size() - index) / FLineSize);
        break;
    case ecPageLeft:
        // Capped by the column, so paging sideways stays within the line; ecPageRight does the
        // same towards the last column.
        index -= std::min(PageWidthBytes(), column);
        break;
    case ecPageRight:
        index += std::min(PageWidthBytes(), FLineSize - column - 1);
        break;
    case ecPageTop:
        index = FTopLine * FLineSize + column;
        break;
    case ecPageBottom:
        index = int(std::min<int64_t>(
            (int64_t(FTopLine) + std::max(visibleLines - 1, 0)) * FLineSize + column, Size()));
        break;
    case ecEditorTop:
        FSelEnd = {0, 0};
        break;
    case ecEditorBottom:
        FSelEnd = {Size(), 0};
        break;
    case ecGotoXY: {
        // Without a point in the data, or with one that hits no position, the command fails and
        // the caret, the area and the selection stay as they were.
        const QPoint *point = std::get_if<QPoint>(&data);
        TKHexEditorArea area = eaNone;
        const TKHexEditorSelection sel
            = point ? PointToSel(*point, false, area) : TKHexEditorSelection {-1, 0};
        if (sel.Index < 0) {
            result = false;
            return;
        }
        // A click can move editing between the digit and the text area.
        FEditArea = area;
        FSelEnd = sel;
        break;
    }
    default:
        break;
    }
    // Plain and selection commands compute the same target; this flag is the only difference
    // between them here.
    SelectionChanged(!IsSelectionVariant(command));
}

bool TKHexEditorCore::ExecuteScroll(TKEditCommand command)
{
    const int caretLine = FSelEnd.Index / FLineSize;
    const bool area = FEditArea != eaNone;
    switch (command) {
    case ecScrollUp: {
        // Tested before scrolling, which changes FTopLine. A caret on the last visible line would
        // drop out of view, so it moves up a line with the text; ecScrollDown does the same at the
        // top.
        const bool onLast = caretLine == FTopLine + GetClientHeightChars() - 1;
        ScrollBy(0, -1, true);
        if (onLast) {
            FSelEnd.Index -= FLineSize;
            SelectionChanged(true, false);
        }
        break;
    }
    case ecScrollDown: {
        const bool onFirst = caretLine <= FTopLine;
        ScrollBy(0, 1, true);
        if (onFirst) {
            FSelEnd.Index = std::min(int(int64_t(FSelEnd.Index) + FLineSize), Size());
            SelectionChanged(true, false);
        }
        break;
    }
    case ecScrollLeft:
        if (!area) {
            ScrollBy(-1, 0, true);
        } else if ((ColumnOf(0, 0, FEditArea) - FLeftChar) * FCharWidth
            < ClientWidth() - FCharWidth) {
            ScrollBy(-1, 0, true);
            const QPoint p = SelToPoint(FSelEnd, FEditArea);
            const QRect r = GetModifiedClientRect();
            const bool lineStart = FSelEnd.Index % FLineSize == 0 && FSelEnd.Digit == 0;
            // A caret that left on the right is pulled one step back. At the start of a line this
            // is skipped, as ecLeft would jump to the line above.
            if (p.x() >= r.x() + r.width() && !lineStart)
                ExecuteCommand(ecLeft);
        }
        break;
    case ecScrollRight:
        if (!area) {
            // The mirror case: the area's last digit column must still begin right of the left
            // edge, and a caret at the end of its line is not moved, as ecRight would go to the
            // next line.
            ScrollBy(1, 0, true);
        } else if ((ColumnOf(FLineSize - 1, 1, FEditArea) - FLeftChar) * FCharWidth >= 1) {
            ScrollBy(1, 0, true);
            const QPoint p = SelToPoint(FSelEnd, FEditArea);
            const bool lastDigit = FSelEnd.Index % FLineSize == FLineSize - 1
                && (FSelEnd.Digit == 1 || FEditArea != eaDigits);
            if (p.x() < 0 && !lastDigit)
                ExecuteCommand(ecRight);
        }
        break;
    case ecScrollCenter: {
        const QPoint p = SelToPoint(FSelEnd, FEditArea);
        // Pixels become whole characters, rounded towards zero: in a 400 pixel view with 8 pixel
        // characters, a caret at 260 scrolls by 60 / 8 = 7 columns.
        ScrollBy((p.x() - ClientWidth() / 2) / FCharWidth,
            (p.y() - ClientHeight() / 2) / FCharHeight, true);
        break;
    }
    default:
        return false;
    }
    return true;
}

// --- input -------------------------------------------------------------------------------------

bool TKHexEditorCore::KeyDown(int key, uint16_t shift)
{
    // The previous key may have produced no character, so a flag left over from it must not
    // swallow this one's.
    FStates &= ~elIgnoreNextChar;
    for (const TKEditCommandAssignment &a : FKeyMapping) {
        if (a.Key.Key == key && a.Key.Shift == shift) {
            // The result is not looked at: a mapped key counts as handled even when its command is
            // disabled, and so never falls through as typed text.
            ExecuteCommand(a.Command);
            FStates |= elIgnoreNextChar;
            return true;
        }
    }
    // Otherwise the text area would take Escape's control character as a byte to insert.
    if (key == Qt::Key_Escape)
        FStates |= elIgnoreNextChar;
    return false;
}

void TKHexEditorCore::KeyPress(QChar c)
{
    if (FStates & elIgnoreNextChar) {
        FStates &= ~elIgnoreNextChar;
        return;
    }
    int value = -1;
    if (FEditArea == eaDigits)
        value = HexDigitValue(c);
    else if (FEditArea == eaText)
        value = c.unicode();
    // Characters that are no hexadecimal digit are ignored in the digit area. In the text area
    // only the low byte is kept, so U+0141 is inserted as 0x41.
    if (value >= 0)
        ExecuteCommand(ecInsertChar, value & 0xFF);
}

void TKHexEditorCore::MouseDown(QPoint point, bool shift)
{
    FocusEditor();
    // Dragging begins only when the click hit a position; otherwise later moves are ignored.
    if (ExecuteCommand(shift ? ecSelGotoXY : ecGotoXY, point))
        FStates |= elMouseCapture;
}

void TKHexEditorCore::MouseMove(QPoint point)
{
    if (!(FStates & elMouseCapture))
        return;
    if (GetModifiedClientRect().contains(point))
        SelectToPoint(point, false);
    else if (!ScrollTimerActive())
        ScrollToPoint(point, true, false);
}

void TKHexEditorCore::MouseUp()
{
    FStates &= ~elMouseCapture;
    StopScrollTimer();
}

void TKHexEditorCore::ScrollTimerTick()
{
    const QPoint p = MouseClientPos();
    // Scrolling goes on while the button is held and the mouse stays outside; once either ends,
    // the timer stops itself.
    if ((FStates & elMouseCapture) && !GetModifiedClientRect().contains(p))
        ScrollToPoint(p, true, false);
    else
        StopScrollTimer();
}

void TKHexEditorCore::MouseWheel(int delta, bool ctrl)
{
    const int lines = ctrl ? GetClientHeightChars() : 3;
    // Small steps are collected until they make 120, one wheel notch. Three steps of 50 give 150:
    // 150 / -120 * 3 scrolls 3 lines up, and the remaining 30 is kept for the next event.
    FMouseWheelAccumulator += delta;
    ScrollBy(0, FMouseWheelAccumulator / -120 * lines, true);
    FMouseWheelAccumulator %= 120;
}

void TKHexEditorCore::DropFiles(int x, int y, const QStringList &files)
{
    // The widget's drop handler passes files on without looking at the option, so it is tested
    // here.
    if ((FOptions & eoDropFiles) && OnDropFiles)
        OnDropFiles(this, x, y, files);
}
