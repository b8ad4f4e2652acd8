/*
 * Presents the editor to screen readers through Qt's text and editable-text interfaces.
 * InstallMemoAccessibility registers a factory, which builds a TMemoAccessible when Qt asks about
 * an editor. Offsets count characters from 0 and ranges exclude their end; the methods clamp or
 * reject what falls outside the text before passing it to the memo or to FApi. Line queries follow
 * the lines as displayed, after wrapping, and the three editing calls all end in replaceText.
 */
#include "engine/memo/control/memoaccessible.h"

#include "engine/memo/control/syntaxmemo.h"
#include "engine/text/store/memostrings.h"

#include <QAccessible>
#include <algorithm>

namespace {

// Null for any other object lets Qt go on to its other factories.
QAccessibleInterface *MemoAccessibleFactory(const QString &, QObject *Object)
{
    if (auto *memo = qobject_cast<TCustomSyntaxMemo *>(Object))
        return new TMemoAccessible(memo);
    return nullptr;
}

// Callers may pass null for an offset they do not need.
void SetOutputs(int *StartOffset, int *EndOffset, int Start, int End)
{
    if (StartOffset)
        *StartOffset = Start;
    if (EndOffset)
        *EndOffset = End;
}

} // namespace

void InstallMemoAccessibility()
{
    // The static initialiser runs once, so repeated calls do not register the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(&MemoAccessibleFactory);
        return true;
    }();
    (void)installed;
}

TMemoAccessible::TMemoAccessible(TCustomSyntaxMemo *Memo)
    : QAccessibleWidget(Memo, QAccessible::EditableText), FApi(*Memo)
{}

TCustomSyntaxMemo *TMemoAccessible::Memo() const
{
    // The cast holds because the constructor accepts nothing but a TCustomSyntaxMemo as the
    // widget.
    return static_cast<TCustomSyntaxMemo *>(widget());
}

void *TMemoAccessible::interface_cast(QAccessible::InterfaceType Type)
{
    // The cast to the exact interface must come before the change to void *: with several base
    // classes each has its own address, and Qt turns the pointer straight back into the interface
    // it asked for.
    if (Type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    if (Type == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface *>(this);
    return QAccessibleWidget::interface_cast(Type);
}

QAccessible::State TMemoAccessible::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    const bool readOnly = Memo()->ReadOnly();
    s.editable = !readOnly;
    s.readOnly = readOnly;
    s.multiLine = Memo()->MultiLine();
    s.selectableText = true;
    s.focusable = true;
    return s;
}

QString TMemoAccessible::text(QAccessible::Text Type) const
{
    if (Type == QAccessible::Value)
        return Memo()->Lines()->Text();
    return QAccessibleWidget::text(Type);
}

// --- selection and caret ------------------------------------------------------------------------

void TMemoAccessible::selection(int SelectionIndex, int *StartOffset, int *EndOffset) const
{
    // A selection starting at 3 with length 4 is reported as 3 and 7. An index other than 0, or no
    // selection, gives 0 and 0.
    if (SelectionIndex == 0 && selectionCount() == 1)
        SetOutputs(
            StartOffset, EndOffset, Memo()->SelStart(), Memo()->SelStart() + Memo()->SelLength());
    else
        SetOutputs(StartOffset, EndOffset, 0, 0);
}

int TMemoAccessible::selectionCount() const
{
    return Memo()->SelLength() > 0 ? 1 : 0;
}

void TMemoAccessible::addSelection(int StartOffset, int EndOffset)
{
    // The memo reports at most one selection, so adding one replaces the current one.
    setSelection(0, StartOffset, EndOffset);
}

void TMemoAccessible::removeSelection(int SelectionIndex)
{
    if (SelectionIndex == 0)
        Memo()->ResetSelection();
}

void TMemoAccessible::setSelection(int SelectionIndex, int StartOffset, int EndOffset)
{
    if (SelectionIndex != 0)
        return;
    FApi.exSetSel(std::min(StartOffset, EndOffset), std::max(StartOffset, EndOffset));
}

int TMemoAccessible::cursorPosition() const
{
    return Memo()->CaretStrPos();
}

void TMemoAccessible::setCursorPosition(int Position)
{
    // The character count itself is allowed: it is the place after the last character.
    Memo()->SetCaretStrPos(std::clamp(Position, 0, characterCount()));
}

// --- text ---------------------------------------------------------------------------------------

int TMemoAccessible::characterCount() const
{
    return Memo()->TextLength();
}

QString TMemoAccessible::text(int StartOffset, int EndOffset) const
{
    const int len = characterCount();
    const int start = std::clamp(StartOffset, 0, len);
    // Clamping from start keeps the length from going negative: in a text of 10, a request from 8
    // to 3 gives an empty string.
    const int end = std::clamp(EndOffset, start, len);
    // SubString counts from 1, so offsets 2 to 5 become position 3 and length 3.
    return Memo()->Lines()->SubString(start + 1, end - start);
}

// Gives the range of displayed line V. Start and End are set only when the result is true.
bool TMemoAccessible::VisualLineText(int V, int &Start, int &End) const
{
    if (V < 0 || FApi.lineIndex(V) < 0)
        return false;
    TCustomSyntaxMemo *memo = Memo();
    memo->VisualLineRange(V, Start, End);
    // The last sub-line of a text line takes its line break, so the lines join into the text.
    const int line = memo->StrPosToCaretPos(Start).y();
    // End is at the end of its text line, so it moves to the start of the next one. In "ab", a
    // one-character break and "cd", the first line grows from 0..2 to 0..3; the last line ends at
    // the text length.
    if (End == memo->CaretPosToStrPos(QPoint(memo->LineLength(line), line)))
        End = line + 1 < memo->Lines()->Count() ? memo->CaretPosToStrPos(QPoint(0, line + 1))
                                                : memo->TextLength();
    return true;
}

// Finds the displayed line holding Offset and moves by Step: -1 before, 0 at, 1 after. Beyond the
// first or last line the result is empty with both offsets -1.
QString TMemoAccessible::LineBoundary(int Offset, int Step, int *StartOffset, int *EndOffset) const
{
    const int len = characterCount();
    int start = 0, end = 0;
    if (Offset < 0 || Offset > len
        || !VisualLineText(FApi.lineFromChar(Offset) + Step, start, end)) {
        SetOutputs(StartOffset, EndOffset, -1, -1);
        return {};
    }
    SetOutputs(StartOffset, EndOffset, start, end);
    return text(start, end);
}

QString TMemoAccessible::textBeforeOffset(
    int Offset, QAccessible::TextBoundaryType Boundary, int *StartOffset, int *EndOffset) const
{
    if (Boundary == QAccessible::LineBoundary)
        return LineBoundary(Offset, -1, StartOffset, EndOffset);
    // Characters, words and the other boundaries are left to Qt's default, which works on the
    // plain text and knows nothing of wrapping.
    return QAccessibleTextInterface::textBeforeOffset(Offset, Boundary, StartOffset, EndOffset);
}

QString TMemoAccessible::textAfterOffset(
    int Offset, QAccessible::TextBoundaryType Boundary, int *StartOffset, int *EndOffset) const
{
    if (Boundary == QAccessible::LineBoundary)
        return LineBoundary(Offset, 1, StartOffset, EndOffset);
    return QAccessibleTextInterface::textAfterOffset(Offset, Boundary, StartOffset, EndOffset);
}

QString TMemoAccessible::textAtOffset(
    int Offset, QAccessible::TextBoundaryType Boundary, int *StartOffset, int *EndOffset) const
{
    if (Boundary == QAccessible::LineBoundary)
        return LineBoundary(Offset, 0, StartOffset, EndOffset);
    return QAccessibleTextInterface::textAtOffset(Offset, Boundary, StartOffset, EndOffset);
}

QString TMemoAccessible::attributes(int Offset, int *StartOffset, int *EndOffset) const
{
    // No attributes are reported: the whole text is one run.
    (void)Offset;
    SetOutputs(StartOffset, EndOffset, 0, characterCount());
    return {};
}

// --- geometry -----------------------------------------------------------------------------------

QRect TMemoAccessible::characterRect(int Offset) const
{
    TCustomSyntaxMemo *memo = Memo();
    QPoint at, next;
    if (!FApi.posFromChar(&at, Offset))
        return {};
    const QSize cell = memo->DefTextExt();
    int width = cell.width();
    // The distance to the next character gives the true width of tabs and wide characters: a tab
    // at x = 8 followed by text at 32 is 24 wide. At the end of a row the next character lies
    // elsewhere, so one cell is used.
    if (FApi.posFromChar(&next, Offset + 1) && next.y() == at.y() && next.x() > at.x())
        width = next.x() - at.x();
    return QRect(memo->viewport()->mapToGlobal(at), QSize(width, cell.height()));
}

int TMemoAccessible::offsetAtPoint(const QPoint &Point) const
{
    const QWidget *view = Memo()->viewport();
    // Qt passes screen coordinates, while charFromPos gets view coordinates. Points outside the
    // view give -1 instead of the nearest character.
    const QPoint local = view->mapFromGlobal(Point);
    if (!view->rect().contains(local))
        return -1;
    return FApi.charFromPos(local);
}

void TMemoAccessible::scrollToSubstring(int StartIndex, int EndIndex)
{
    TCustomSyntaxMemo *memo = Memo();
    const int len = characterCount();
    const int start = std::clamp(std::min(StartIndex, EndIndex), 0, len);
    const int end = std::clamp(std::max(StartIndex, EndIndex), 0, len);
    // The end first, then the start, so a substring taller than the view shows its start.
    memo->ScrollCaret(memo->StrPosToCaretPos(end), TCustomSyntaxMemo::saNearestEdge,
        TCustomSyntaxMemo::saNearestEdge);
    memo->ScrollCaret(memo->StrPosToCaretPos(start), TCustomSyntaxMemo::saNearestEdge,
        TCustomSyntaxMemo::saNearestEdge);
}

// --- changes ------------------------------------------------------------------------------------

void TMemoAccessible::deleteText(int StartOffset, int EndOffset)
{
    replaceText(StartOffset, EndOffset, QString());
}

void TMemoAccessible::insertText(int Offset, const QString &Text)
{
    replaceText(Offset, Offset, Text);
}

// Offsets may come in either order and beyond the text; they are sorted and clamped first. An
// empty range with text inserts, a range with empty text deletes, and with both empty the memo is
// not called.
void TMemoAccessible::replaceText(int StartOffset, int EndOffset, const QString &Text)
{
    const int len = characterCount();
    const int start = std::clamp(std::min(StartOffset, EndOffset), 0, len);
    const int end = std::clamp(std::max(StartOffset, EndOffset), 0, len);
    if (start == end && Text.isEmpty())
        return;
    Memo()->ReplaceText(start, end - start, Text);
}
