/*
 * Keeps a list box in step with a collection: line i shows the item at index i. The handlers that
 * add, remove or move share one pattern: change the collection, repeat the change in the list
 * under FReloading, then call LBClick, which refreshes the surroundings and fires OnChange;
 * OnChangeOrder follows last. Renaming runs through the name box, on Enter or when the focus
 * leaves it. Colours are not stored in the lines: the delegate looks the item up while painting,
 * so a change of state needs just a repaint.
 */
#include "engine/services/lexerdialogs/colframe.h"

#include "engine/services/lexerdialogs/importrules.h"
#include "platform/core/uitext.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString Text(const char *Key, const QString &BuiltIn)
{
    return UiText(QStringLiteral("ColFrame"), QString::fromLatin1(Key), BuiltIn);
}

// Paints a line: the selection or window colour, the text in the colour of its item's state.
class TItemDelegate : public QStyledItemDelegate
{
public:
    TItemDelegate(TSyntColFrame *Frame) : QStyledItemDelegate(Frame->LB), FFrame(Frame) {}

    void paint(QPainter *Painter, const QStyleOptionViewItem &Option,
        const QModelIndex &Index) const override
    {
        if (!FFrame->Collection())
            return;
        const bool selected = Option.state.testFlag(QStyle::State_Selected);
        const QPalette &pal = Option.palette;
        Painter->fillRect(Option.rect, pal.color(selected ? QPalette::Highlight : QPalette::Base));
        const TSyntCollectionItem *item = FFrame->ItemOfLine(Index.row());
        Painter->setPen(TSyntColFrame::ItemTextColor(item, selected, pal));
        Painter->setFont(Option.font);
        const QFontMetrics fm(Option.font);
        Painter->drawText(Option.rect.left() + 1, Option.rect.top() + fm.ascent(),
            Index.data(Qt::DisplayRole).toString());
    }

    // 14 pixels scaled, or the font's height when it needs more.
    QSize sizeHint(const QStyleOptionViewItem &Option, const QModelIndex &Index) const override
    {
        const QSize size = QStyledItemDelegate::sizeHint(Option, Index);
        // A font 11 pixels high gives lines of 14, one of 20 pixels gives lines of 20.
        const int height = std::max(TSyntColFrame::ItemHeight, QFontMetrics(Option.font).height());
        return QSize(size.width(), height);
    }

private:
    TSyntColFrame *FFrame;
};

QToolButton *SpeedButton(QWidget *Bar, QStyle::StandardPixmap Glyph, const QString &Hint)
{
    auto *button = new QToolButton(Bar);
    button->setAutoRaise(true);
    button->setIcon(Bar->style()->standardIcon(Glyph));
    button->setToolTip(Hint);
    button->setAccessibleName(Hint);
    Bar->layout()->addWidget(button);
    return button;
}

bool HoldsKeptWidget(QWidget *W, const QWidget *Frame)
{
    if (W == Frame || W->property("Tag").toInt() == TSyntColFrame::KeepEnabledTag)
        return true;
    for (QWidget *child : W->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (HoldsKeptWidget(child, Frame))
            return true;
    return false;
}

// Enables or disables W, going inside it when it holds the frame or a control that keeps its
// state (disabling a Qt container disables all it holds).
void EnableAround(QWidget *W, const QWidget *Frame, bool On)
{
    if (W == Frame || W->property("Tag").toInt() == TSyntColFrame::KeepEnabledTag)
        return;
    // A group box holding an edit field and a tagged check box stays as it is while the field
    // alone is switched; a box with neither a tagged control nor the frame inside is switched as a
    // whole.
    if (!HoldsKeptWidget(W, Frame)) {
        W->setEnabled(On);
        return;
    }
    for (QWidget *child : W->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        EnableAround(child, Frame, On);
}

} // namespace

TSyntColListBox::TSyntColListBox(TSyntColFrame *Frame) : QListWidget(Frame), FFrame(Frame)
{
    setDragEnabled(true);
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::CopyAction);
}

void TSyntColListBox::dragEnterEvent(QDragEnterEvent *Event)
{
    // The drop moves the current line of this list, so a drag from another list, even one of the
    // same kind, has no meaning here.
    if (Event->source() == this)
        Event->acceptProposedAction();
    else
        Event->ignore();
}

void TSyntColListBox::dragMoveEvent(QDragMoveEvent *Event)
{
    if (Event->source() == this)
        Event->acceptProposedAction();
    else
        Event->ignore();
}

void TSyntColListBox::dropEvent(QDropEvent *Event)
{
    if (Event->source() != this) {
        Event->ignore();
        return;
    }
    // Below the last line indexAt gives an invalid index and the frame gets -1, which MoveItem
    // ignores. The base handler is not called, as it would insert a copy of the dragged line.
    const QModelIndex target = indexAt(Event->position().toPoint());
    // A copy for the view, so that it removes nothing: the frame moves the line itself.
    Event->setDropAction(Qt::CopyAction);
    Event->accept();
    FFrame->LBDragDrop(target.isValid() ? target.row() : -1);
}

TSyntColFrame::TSyntColFrame(QWidget *Parent) : QFrame(Parent)
{
    ButtonBar = new QWidget(this);
    auto *bar = new QHBoxLayout(ButtonBar);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setSpacing(0);
    SpeedButton1 = SpeedButton(
        ButtonBar, QStyle::SP_ArrowDown, Text("Bas", QStringLiteral("Déplacer vers le bas")));
    SpeedButton2 = SpeedButton(
        ButtonBar, QStyle::SP_ArrowUp, Text("Haut", QStringLiteral("Déplacer vers le haut")));
    SpeedButton3 = SpeedButton(
        ButtonBar, QStyle::SP_FileIcon, Text("Nouveau", QStringLiteral("Nouvel élément")));
    SpeedButton7 = SpeedButton(ButtonBar, QStyle::SP_DialogOpenButton,
        Text("Importer", QStringLiteral("Importer des éléments")));
    SpeedButton6 = SpeedButton(
        ButtonBar, QStyle::SP_BrowserStop, Text("Desactiver", QStringLiteral("Désactiver")));
    SpeedButton6->setCheckable(true);
    SpeedButton4 = SpeedButton(ButtonBar, QStyle::SP_DialogDiscardButton,
        Text("Supprimer", QStringLiteral("Supprimer l'élément")));
    SpeedButton5 = SpeedButton(ButtonBar, QStyle::SP_TrashIcon,
        Text("SupprimerTout", QStringLiteral("Supprimer tous les éléments")));
    bar->addStretch();

    LB = new TSyntColListBox(this);
    LB->setItemDelegate(new TItemDelegate(this));
    LB->setUniformItemSizes(true);
    Edit = new QLineEdit(this);
    Edit->installEventFilter(this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(ButtonBar);
    layout->addWidget(LB, 1);
    layout->addWidget(Edit);

    connect(LB, &QListWidget::currentRowChanged, this, [this] {
        if (!FReloading)
            LBClick();
    });
    connect(SpeedButton1, &QToolButton::clicked, this, &TSyntColFrame::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TSyntColFrame::SpeedButton2Click);
    connect(SpeedButton3, &QToolButton::clicked, this, &TSyntColFrame::SpeedButton3Click);
    connect(SpeedButton4, &QToolButton::clicked, this, &TSyntColFrame::SpeedButton4Click);
    connect(SpeedButton5, &QToolButton::clicked, this, &TSyntColFrame::SpeedButton5Click);
    connect(SpeedButton6, &QToolButton::clicked, this, &TSyntColFrame::SpeedButton6Click);
    connect(SpeedButton7, &QToolButton::clicked, this, &TSyntColFrame::SpeedButton7Click);
    UpdateButtons();
}

TSyntColFrame::~TSyntColFrame() = default;

void TSyntColFrame::SetCollection(TSyntCollection *Value)
{
    FCollection = Value;
    ReloadList();
}

TSyntCollectionItem *TSyntColFrame::ItemOfLine(int Line) const
{
    // The list and the collection are both tested, since one can be longer than the other while a
    // handler is changing them; line -1, meaning no selection, gives null.
    if (!FCollection || Line < 0 || Line >= LB->count() || Line >= FCollection->Count())
        return nullptr;
    return FCollection->SyntItems(Line);
}

TSyntCollectionItem *TSyntColFrame::Current() const
{
    TSyntCollectionItem *item = ItemOfLine(LB->currentRow());
    if (!item)
        Abort();
    return item;
}

bool TSyntColFrame::AllowListEdit() const
{
    // isHidden reports an explicit hide; isVisible would also be false while the window has not
    // been shown yet.
    return !ButtonBar->isHidden();
}

void TSyntColFrame::SetAllowListEdit(bool Value)
{
    ButtonBar->setVisible(Value);
    Edit->setVisible(Value);
}

void TSyntColFrame::ReloadList()
{
    // Clearing and selecting move the current row; the signals are muted so that LBClick runs
    // once, at the end. It also runs for a collection without items, where it finds row -1.
    FReloading = true;
    LB->clear();
    Edit->clear();
    if (!FCollection) {
        FReloading = false;
        UpdateButtons();
        return;
    }
    for (int i = 0; i < FCollection->Count(); ++i) {
        TSyntCollectionItem *item = FCollection->SyntItems(i);
        new QListWidgetItem(item->DisplayName(), LB);
    }
    if (LB->count() > 0)
        LB->setCurrentRow(0);
    FReloading = false;
    LBClick();
}

void TSyntColFrame::LBClick()
{
    const int line = LB->currentRow();
    SetParentEnabled(line >= 0);
    if (FCollection) {
        TSyntCollectionItem *item = ItemOfLine(line);
        Edit->setText(item ? LB->item(line)->text() : QString());
        Edit->setModified(false);
        // The button is down for a disabled item. setChecked raises toggled but not clicked, so
        // SpeedButton6Click does not run from here.
        SpeedButton6->setChecked(item && !item->Enabled());
        Fire(OnChange);
    }
    UpdateButtons();
}

void TSyntColFrame::SetParentEnabled(bool On)
{
    // The walk runs on a change of state alone. Controls added to the container later keep their
    // own state until the next switch.
    if (FParentEnabled == On)
        return;
    if (QWidget *container = parentWidget())
        for (QWidget *child : container->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (!child->isWindow())
                EnableAround(child, this, On);
    FParentEnabled = On;
}

void TSyntColFrame::UpdateButtons()
{
    const bool c = FCollection != nullptr;
    const int n = LB->count();
    const int i = LB->currentRow();
    // Of three lines, row 0 can go down, row 2 up and row 1 both ways.
    SpeedButton1->setEnabled(c && i < n - 1);
    SpeedButton2->setEnabled(c && i > 0);
    SpeedButton3->setEnabled(c);
    SpeedButton7->setEnabled(c);
    SpeedButton5->setEnabled(c && n > 0);
    SpeedButton6->setEnabled(c && i != -1);
    SpeedButton4->setEnabled(c && i != -1);
    Edit->setEnabled(c && i != -1);
}

void TSyntColFrame::MoveItem(int From, int To)
{
    if (!FCollection || From < 0 || To < 0 || From == To || From >= LB->count()
        || To >= LB->count())
        return;
    // To is the position after the move. A B C D with From 0 and To 2: the list without A is B C
    // D, and inserting at 2 gives B C A D. SetIndex has to give the same order, as lines are
    // matched to items by number.
    ItemOfLine(From)->SetIndex(To);
    FReloading = true;
    QListWidgetItem *line = LB->takeItem(From);
    LB->insertItem(To, line);
    LB->setCurrentRow(To);
    FReloading = false;
    LBClick();
    Fire(OnChangeOrder);
}

// The dragged line is the current one, as the press that began the drag selected it. Dropped on a
// lower line it lands after that line, on a higher one before it.
void TSyntColFrame::LBDragDrop(int Target)
{
    MoveItem(LB->currentRow(), Target);
}

void TSyntColFrame::SpeedButton1Click()
{
    const int i = LB->currentRow();
    if (i >= 0)
        MoveItem(i, i + 1);
}

void TSyntColFrame::SpeedButton2Click()
{
    const int i = LB->currentRow();
    if (i >= 0)
        MoveItem(i, i - 1);
}

void TSyntColFrame::SpeedButton3Click()
{
    if (!FCollection)
        return;
    auto *item = static_cast<TSyntCollectionItem *>(FCollection->Add());
    new QListWidgetItem(item->DisplayName(), LB);
    FReloading = true;
    LB->setCurrentRow(LB->count() - 1);
    FReloading = false;
    LBClick();
    Fire(OnChangeOrder);
}

void TSyntColFrame::SpeedButton4Click()
{
    const int i = LB->currentRow();
    if (!FCollection || i < 0)
        return;
    FCollection->Delete(i);
    FReloading = true;
    delete LB->takeItem(i);
    // The selection stays at the same place or falls back to the new last line: of three lines,
    // deleting row 0 selects row 0, deleting row 2 selects row 1. Deleting the sole line gives -1,
    // no selection.
    LB->setCurrentRow(std::min(i, LB->count() - 1));
    FReloading = false;
    LBClick();
    Fire(OnChangeOrder);
}

void TSyntColFrame::SpeedButton5Click()
{
    if (!FCollection)
        return;
    FCollection->Clear();
    FReloading = true;
    LB->clear();
    FReloading = false;
    LBClick();
    Fire(OnChangeOrder);
}

void TSyntColFrame::SpeedButton6Click()
{
    TSyntCollectionItem *item = ItemOfLine(LB->currentRow());
    if (!item)
        return;
    // The checkable button has toggled before clicked arrives, so isChecked is already the new
    // state.
    item->SetEnabled(!SpeedButton6->isChecked());
    // The line's own data did not change, so the view would not redraw it by itself, though its
    // colour depends on the item's state.
    LB->viewport()->update();
    Fire(OnChange);
}

void TSyntColFrame::SpeedButton7Click()
{
    if (!FCollection)
        return;
    // Built at the first import and kept as a child of the frame; owner and collection are handed
    // over anew for each run because they may have changed.
    if (!FImportDlg)
        FImportDlg = new TImportRules(this);
    FImportDlg->LexOwner = FImportLexOwner;
    FImportDlg->SetCollection(FCollection);
    if (FImportDlg->exec() != QDialog::Accepted)
        return;
    ReloadList();
    FReloading = true;
    LB->setCurrentRow(LB->count() - 1);
    FReloading = false;
    LBClick();
    Fire(OnChangeOrder);
}

void TSyntColFrame::Rename()
{
    const int i = LB->currentRow();
    TSyntCollectionItem *item = ItemOfLine(i);
    if (!item)
        return;
    item->SetDisplayName(Edit->text());
    // The name is read back so that the box and the line show what the item holds, should it not
    // take the text as typed.
    Edit->setText(item->DisplayName());
    LB->item(i)->setText(item->DisplayName());
    Edit->setModified(false);
    Fire(OnChangeName);
}

void TSyntColFrame::EditExit()
{
    if (Edit->isModified())
        Rename();
}

void TSyntColFrame::EditKeyDown(int Key)
{
    if (Key == Qt::Key_Return || Key == Qt::Key_Enter) {
        // Enter renames even with an unchanged text; Rename clears the modified mark, so the later
        // loss of focus does not rename again.
        Rename();
    } else if (Key == Qt::Key_Escape) {
        TSyntCollectionItem *item = ItemOfLine(LB->currentRow());
        Edit->setText(item ? item->DisplayName() : QString());
        Edit->setModified(false);
    }
}

bool TSyntColFrame::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == Edit) {
        if (Event->type() == QEvent::FocusOut) {
            EditExit();
        } else if (Event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(Event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
                // Kept from the dialog, whose default or cancel button would close it.
                EditKeyDown(key);
                return true;
            }
        }
    }
    return QFrame::eventFilter(Watched, Event);
}

QColor TSyntColFrame::ItemTextColor(
    const TSyntCollectionItem *Item, bool Selected, const QPalette &Palette)
{
    // Disabled wins over invalid, and both colours stay on a selected line; a line without an item
    // falls through to the palette.
    if (Item && !Item->Enabled())
        return QColor(0xC0, 0xC0, 0xC0);
    if (Item && Item->IsInvalid())
        return QColor(0xFF, 0, 0);
    return Palette.color(Selected ? QPalette::HighlightedText : QPalette::Text);
}
