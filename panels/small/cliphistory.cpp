/*
 * Collects clipboard texts as blocks and offers them for insertion, dragging and removal. A
 * clipboard change passes through ClipboardChanged to TClipHistory::Add, and a text becomes a row
 * of the list only if Add accepts it. The history and the list hold the same blocks in the same
 * order, so a row number is an index into both, and a change to one must be made to the other.
 * Insertion reads the block from the history, a drag reads it from the list item's user data.
 * InstallClipboardViewer connects all this to the dock, the menu and the clipboard.
 */
#include "panels/small/cliphistory.h"

#include "app/commands/commandregistry.h"
#include "documents/window/editorhandlers.h"
#include "engine/memo/control/syntaxmemo.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDockWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

constexpr int kBlockHeight = 100;

// Each block drawn as its lines, clipped to a fixed height.
class TBlockDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem &Option, const QModelIndex &Index) const override
    {
        // The same height for every block, however many lines it has, which is what allows the
        // list to be told that its items are uniform.
        return QSize(QStyledItemDelegate::sizeHint(Option, Index).width(), kBlockHeight);
    }
    void paint(QPainter *Painter, const QStyleOptionViewItem &Option,
        const QModelIndex &Index) const override
    {
        QStyleOptionViewItem option = Option;
        initStyleOption(&option, Index);
        // With the text emptied, the style draws just the background and the selection. The
        // block's text is drawn below, from the top left and with tabs expanded; leaving it in
        // would show it twice.
        option.text.clear();
        option.widget->style()->drawControl(
            QStyle::CE_ItemViewItem, &option, Painter, option.widget);
        Painter->save();
        // A long block would otherwise run over the rows beneath it.
        Painter->setClipRect(Option.rect);
        Painter->setPen(Option.palette.color(
            Option.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
        const QRect text = Option.rect.adjusted(4, 2, -4, -2);
        Painter->drawText(text, Qt::AlignLeft | Qt::AlignTop | Qt::TextExpandTabs,
            Index.data(Qt::DisplayRole).toString());
        Painter->setPen(Option.palette.color(QPalette::Mid));
        Painter->drawLine(Option.rect.bottomLeft(), Option.rect.bottomRight());
        Painter->restore();
    }
};

} // namespace

QString TClipHistory::TrimmedEnd(const QString &Text)
{
    qsizetype end = Text.size();
    while (end > 0 && Text.at(end - 1).isSpace())
        --end;
    return Text.left(end);
}

bool TClipHistory::Add(const QString &Text)
{
    if (FTrimmed.contains(Text))
        return false;
    FBlocks << Text;
    // Blocks can share a trimmed text. After "ab", the text "ab" plus a line end is still
    // accepted, because the look-up takes the new text as it is, and the count for "ab" becomes 2.
    ++FTrimmed[TrimmedEnd(Text)];
    return true;
}

void TClipHistory::RemoveAt(int Index)
{
    if (Index < 0 || Index >= Count())
        return;
    const QString trimmed = TrimmedEnd(FBlocks.takeAt(Index));
    auto it = FTrimmed.find(trimmed);
    // The key goes only with the last block that has it. From then on the same text can be added
    // again.
    if (it != FTrimmed.end() && --it.value() <= 0)
        FTrimmed.erase(it);
}

QStringList TClipCodeList::mimeTypes() const
{
    return {QString::fromLatin1(editordrops::ClipHistoryMime)};
}

QMimeData *TClipCodeList::mimeData(const QList<QListWidgetItem *> &Items) const
{
    // Given no data, the view starts no drag.
    if (Items.isEmpty())
        return nullptr;
    auto *data = new QMimeData;
    // Carries the full text kept under UserRole, in UTF-8. The first item is enough, as the list
    // allows a single selection.
    data->setData(QString::fromLatin1(editordrops::ClipHistoryMime),
        Items.first()->data(Qt::UserRole).toString().toUtf8());
    return data;
}

TfClipboardViewer::TfClipboardViewer(TCommandRegistry &Registry, QWidget *Parent)
    : QWidget(Parent), FRegistry(Registry), FList(new TClipCodeList(this))
{
    setObjectName(QStringLiteral("fClipboardViewer"));
    FList->setObjectName(QStringLiteral("AdvCodeList1"));
    FList->setItemDelegate(new TBlockDelegate(FList));
    FList->setSelectionMode(QAbstractItemView::SingleSelection);
    FList->setDragEnabled(true);
    // The list takes no drops, so rows cannot be moved out of step with the history.
    FList->setDragDropMode(QAbstractItemView::DragOnly);
    FList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FList->setUniformItemSizes(true);
    FList->setContextMenuPolicy(Qt::CustomContextMenu);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FList);
    connect(FList, &QListWidget::itemDoubleClicked, this,
        [this](QListWidgetItem *Item) { InsertBlock(FList->row(Item)); });
}

void TfClipboardViewer::ClipboardChanged(const QString &Text)
{
    // The text is empty when the clipboard holds, say, just an image; such changes leave no block.
    if (Text.isEmpty() || !FHistory.Add(Text))
        return;
    // Creating the item with the list as its parent appends it, at the same index the block has
    // just got in the history.
    auto *item = new QListWidgetItem(Text, FList);
    item->setData(Qt::UserRole, Text);
}

void TfClipboardViewer::actClipboardViewerSupprExecute()
{
    const QList<QListWidgetItem *> selected = FList->selectedItems();
    if (selected.isEmpty())
        return;
    int first = FList->count();
    for (QListWidgetItem *item : selected)
        first = std::min(first, FList->row(item));
    // Both removals use the same row, which keeps the two in step. takeItem hands the item over to
    // the caller, so it has to be deleted here.
    FHistory.RemoveAt(first);
    delete FList->takeItem(first);
}

void TfClipboardViewer::InsertBlock(int Row)
{
    if (Row < 0 || Row >= FHistory.Count())
        return;
    TCustomSyntaxMemo *editor = FRegistry.Context().Editor();
    if (!editor || editor->ReadOnly())
        return;
    // Blanks are cut at both ends, unlike in a drag, and a block made up of blanks alone inserts
    // nothing.
    const QString code = FHistory.At(Row).trimmed();
    if (!code.isEmpty())
        editor->InsertText(code);
}

QString TfClipboardViewer::StatusLines() const
{
    QString text = QStringLiteral("clip.blocks=%1\n").arg(FList->count());
    // A hidden list has no useful screen positions, so just the count is given.
    if (!FList->isVisible())
        return text;
    for (int row = 0; row < FList->count(); ++row) {
        const QRect rect = FList->visualItemRect(FList->item(row));
        if (!FList->viewport()->rect().intersects(rect))
            continue;
        const QPoint at = FList->viewport()->mapToGlobal(rect.topLeft());
        text += QStringLiteral("clip.block.%1=%2,%3,%4,%5\n")
                    .arg(row)
                    .arg(at.x())
                    .arg(at.y())
                    .arg(rect.width())
                    .arg(rect.height());
    }
    return text;
}

TfClipboardViewer *InstallClipboardViewer(TCommandRegistry &Registry)
{
    auto *dock = Registry.Window().findChild<QDockWidget *>(QStringLiteral("TfClipboardViewer"));
    auto *panel
        = new TfClipboardViewer(Registry, dock ? static_cast<QWidget *>(dock) : &Registry.Window());
    panel->setProperty("statusDump", true);
    if (dock) {
        // Fetched before setWidget, after which the dock would return the panel instead. The dock
        // does not delete the widget it gives up.
        QWidget *placeholder = dock->widget();
        dock->setWidget(panel);
        delete placeholder;
    } else {
        panel->setWindowFlag(Qt::Tool);
    }
    // Becomes null if the dock is destroyed, and the enabled test then falls back on the panel's
    // own visibility.
    QPointer<QDockWidget> watched(dock);
    TCommandSpec remove;
    remove.Name = QStringLiteral("actClipboardViewerSuppr");
    remove.Caption = QStringLiteral("Supprimer");
    remove.Enabled
        = [panel, watched] { return watched ? watched->isVisible() : panel->isVisible(); };
    remove.EnabledOn = TCommandTrigger::Idle;
    remove.Execute = [panel] { panel->actClipboardViewerSupprExecute(); };
    QAction *action = Registry.Add(std::move(remove));
    // Showing or hiding the dock changes whether the command is enabled, so its trigger is raised
    // at once.
    if (dock)
        QObject::connect(dock, &QDockWidget::visibilityChanged, &Registry,
            [&Registry] { Registry.Notify(TCommandTrigger::Idle); });
    QListWidget *list = panel->AdvCodeList1();
    auto *menu = new QMenu(panel);
    menu->setObjectName(QStringLiteral("pmemClipboard"));
    menu->addAction(action);
    QObject::connect(list, &QWidget::customContextMenuRequested, menu,
        [menu, list](const QPoint &At) { menu->popup(list->viewport()->mapToGlobal(At)); });
    // Tied to the panel, so the connection ends with it. A text already on the clipboard at this
    // moment is not recorded, only later changes.
    if (QClipboard *clipboard = QApplication::clipboard())
        QObject::connect(clipboard, &QClipboard::dataChanged, panel,
            [panel, clipboard] { panel->ClipboardChanged(clipboard->text()); });
    return panel;
}
