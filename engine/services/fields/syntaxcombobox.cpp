/*
 * An edit field whose arrow button opens a popup list of entries, any of which can replace the
 * whole text. Each entry exists twice at the same index: the full text, which is inserted and
 * compared, and a collapsed one-line text, which is displayed. The popup works on the edit it is
 * bound to, so the box binds it on construction and unbinds it before destruction. Entries reach
 * the text either through the list, by key or mouse, or by stepping with the arrow keys while the
 * list stays closed. A mouse press on the arrow can be dragged into the open list and released
 * there.
 */
#include "engine/services/fields/syntaxcombobox.h"

#include "engine/services/popups/toolhint.h"
#include "engine/text/chars/stringutils.h"
#include "engine/text/store/memostrings.h"
#include "platform/gui/shortcut.h"

#include <QKeyEvent>

// --- the drop-down list -------------------------------------------------------------------------

TSyntaxDropDownList::TSyntaxDropDownList(TComponent *AOwner) : TCustomAutoCompletePopup(AOwner)
{
    SetName(QStringLiteral("DropDownList"));
    SetAutoSize(true);
    SetFilterType(afNone);
    SetSizable(false);
    SetCommandID(0);
    SetOptions(0);
    ToolHint()->SetActive(true);
}

TSyntaxDropDownList::~TSyntaxDropDownList() = default;

void TSyntaxDropDownList::DropDown()
{
    // Without a bound edit there is nothing to fill the list for or to place it against, so the
    // call does nothing.
    TCustomSyntaxMemo *edit = SyntMemo();
    if (!edit)
        return;
    // The list is filled before the popup is placed against the edit's rectangle, which is given
    // in screen coordinates.
    GetList();
    PopupAtRect(QRect(edit->mapToGlobal(QPoint(0, 0)), edit->size()));
}

bool TSyntaxDropDownList::ApplyFilter()
{
    // Every entry shows, wherever the caret is.
    return TFormattedSyntMemoPopupList::ApplyFilter();
}

QSize TSyntaxDropDownList::GetPopupSize(int MaxWidth)
{
    // The base size is only ever widened: in an edit 121 pixels wide, a list that asks for 80 gets
    // 119, while one that asks for 200 keeps 200.
    QSize size = TCustomAutoCompletePopup::GetPopupSize(MaxWidth);
    if (TCustomSyntaxMemo *edit = SyntMemo())
        if (size.width() > 0 && size.width() < edit->width() - 2)
            size.setWidth(edit->width() - 2);
    return size;
}

bool TSyntaxDropDownList::CheckChar(QChar)
{
    return true;
}

bool TSyntaxDropDownList::ParentWndProc(QObject *Watched, QEvent *Event)
{
    // Alt+Down is taken here, before the base class sees the key, and the true result marks it as
    // handled.
    if (Event->type() == QEvent::KeyPress) {
        const auto *e = static_cast<QKeyEvent *>(Event);
        if (e->key() == Qt::Key_Down && (e->modifiers() & Qt::AltModifier)) {
            CloseUp(false);
            return true;
        }
    }
    return TCustomAutoCompletePopup::ParentWndProc(Watched, Event);
}

void TSyntaxDropDownList::AcceptItem()
{
    // This calls the formatted list's version directly and so bypasses
    // TCustomAutoCompletePopup::AcceptItem; the replacement of the text is done below instead.
    TFormattedSyntMemoPopupList::AcceptItem();
    TCustomSyntaxMemo *edit = SyntMemo();
    const int row = ListBox()->ItemIndex();
    if (!edit || row < 0)
        return;
    // The entry is held in a string of its own before the edit is changed. The bracket then makes
    // selecting and inserting one update.
    const QString entry = GetListItem(row);
    TCustomSyntaxMemo::TUpdateBracket bracket(*edit);
    edit->SelectAll();
    edit->InsertText(entry);
}

void TSyntaxDropDownList::DoChange()
{
    TCustomAutoCompletePopup::DoChange();
    // An index outside the list, such as -1, yields an empty string here, which clears the hint.
    const QString entry = Items().value(SelectedItemIndex());
    const bool lines = entry.contains(u'\n') || entry.contains(u'\r');
    ToolHint()->SetText(lines ? entry : QString());
}

void TSyntaxDropDownList::Assign(const TSyntaxDropDownList *Source)
{
    if (!Source || Source == this)
        return;
    // Full and displayed texts are copied together, so a row keeps showing the entry that it
    // inserts.
    SetItems(Source->Items());
    SetDisplayItems(Source->DisplayItems());
    SetDropDownCount(Source->DropDownCount());
    SetFont(Source->Font());
    SetBgColor(Source->BgColor());
    SetSortType(Source->SortType());
    SetOnlyDblClick(Source->OnlyDblClick());
}

// --- the combo box ------------------------------------------------------------------------------

TCustomSyntaxComboBox::TCustomSyntaxComboBox(QWidget *Parent)
    : TCustomBtnSyntaxEdit(Parent), FDropDownList(std::make_unique<TSyntaxDropDownList>())
{
    // The list acts on the edit it is bound to, so this must come before anything can open it.
    FDropDownList->SetSyntMemo(this);
    TButtonProps *arrow = Buttons()->Add();
    arrow->SetGlyphKind(TButtonProps::bgScrollDown);
    arrow->OnMouseDown = [this](QObject *) { ToggleDropDown(); };
}

TCustomSyntaxComboBox::~TCustomSyntaxComboBox()
{
    // The list is a member and is destroyed after this body, when the box is no longer a whole
    // combo box. Unbinding first keeps the list from reaching back into it.
    FDropDownList->SetSyntMemo(nullptr);
}

void TCustomSyntaxComboBox::SetDropDownList(const TSyntaxDropDownList *Value)
{
    FDropDownList->Assign(Value);
}

QStringList TCustomSyntaxComboBox::Items() const
{
    return FDropDownList->Items();
}

void TCustomSyntaxComboBox::SetItems(const QStringList &Value)
{
    // Only this copy is collapsed. The untouched Value stays the source for inserting and for
    // finding the current entry, so line breaks and spacing survive a choice.
    QStringList shown = Value;
    for (QString &s : shown)
        CollapseSpaces(s);
    FDropDownList->SetItems(Value);
    FDropDownList->SetDisplayItems(shown);
}

void TCustomSyntaxComboBox::DropDown()
{
    FDropDownList->DropDown();
}

void TCustomSyntaxComboBox::ToggleDropDown()
{
    if (FDropDownList->Visible())
        FDropDownList->CloseUp(false);
    else
        DropDown();
}

void TCustomSyntaxComboBox::ShowHistoryEntry(const QString &Entry)
{
    {
        // The inner block ends the update before the caret and the selection are set, so both
        // apply to the finished text.
        TUpdateBracket bracket(*this);
        SelectAll();
        InsertText(Entry);
    }
    SetCaretPos(QPoint(0, 0));
    SetSelection(0, TextLength(), true);
}

bool TCustomSyntaxComboBox::KeyDown(uint16_t &Key, Qt::KeyboardModifiers Shift)
{
    // The base class handles the key first and gets it by reference, so the tests below see
    // whatever value it leaves there.
    const bool handled = TCustomBtnSyntaxEdit::KeyDown(Key, Shift);
    if (Key == VK_DOWN && (Shift & Qt::AltModifier)) {
        ToggleDropDown();
        return true;
    }
    // The history steps belong to the bare arrow keys; with Alt, Ctrl or Shift the base class's
    // answer stands.
    if (Shift & (Qt::AltModifier | Qt::ControlModifier | Qt::ShiftModifier))
        return handled;
    const QStringList items = Items();
    // The position in the history is not stored but found by comparing the whole text. With A, B,
    // C and the text B, at is 1, so Down shows C and Up shows A. A text that is not in the list
    // gives -1: Down then starts at the first entry and Up changes nothing.
    const int at = items.indexOf(Text());
    if (Key == VK_DOWN && CaretPos().y() >= Lines()->Count() - 1) {
        const int next = at < 0 ? 0 : at + 1;
        if (next < items.size())
            ShowHistoryEntry(items.at(next));
        // At the end of the history the key still counts as handled, though the text stays.
        return true;
    }
    if (Key == VK_UP && CaretPos().y() == 0) {
        if (at > 0)
            ShowHistoryEntry(items.at(at - 1));
        return true;
    }
    return handled;
}

int TCustomSyntaxComboBox::ListRowAt(QPoint Global) const
{
    // The point comes in screen coordinates because edit and list have separate coordinate
    // systems; points outside the list's viewport give -1.
    if (!FDropDownList->Visible())
        return -1;
    TPopupListBox *list = FDropDownList->ListBox();
    const QPoint p = list->viewport()->mapFromGlobal(Global);
    return list->viewport()->rect().contains(p) ? list->ItemAtPos(p) : -1;
}

void TCustomSyntaxComboBox::MouseMove(Qt::KeyboardModifiers Shift, int X, int Y)
{
    // Dragging from the arrow into the open list ends the press: the list takes over.
    const QPoint global = viewport()->mapToGlobal(QPoint(X, Y));
    if (TrackBtn() >= 0 && FDropDownList->Visible()
        && FDropDownList->Container()->frameGeometry().contains(global)) {
        ButtonUp();
        return;
    }
    TCustomBtnSyntaxEdit::MouseMove(Shift, X, Y);
}

void TCustomSyntaxComboBox::MouseUp(
    Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y)
{
    // The press that opened the list still holds the mouse: a release over an entry picks it.
    const int row = ListRowAt(viewport()->mapToGlobal(QPoint(X, Y)));
    if (row >= 0 && Button == Qt::LeftButton) {
        // This path returns without the base class's MouseUp, so a button still held down has to
        // be released here.
        if (TrackBtn() >= 0)
            ButtonUp();
        // The row must be selected before the list closes, since AcceptItem takes the entry from
        // the current row.
        FDropDownList->ListBox()->SetItemIndex(row);
        FDropDownList->CloseUp(true);
        return;
    }
    TCustomBtnSyntaxEdit::MouseUp(Button, Shift, X, Y);
}
