/*
 * Shows the commands of a key mapping as a two-level tree and writes each edit straight back to
 * that mapping. The tree is derived data: structural changes go to the mapping first and the tree
 * is then rebuilt from it, while small edits such as a label or a deletion adjust the nodes in
 * place. Picking a node sets the current command, which fills the key stroke list and the property
 * fields and decides which actions are enabled. While nodes are created or removed in code, a
 * building flag mutes the tree's signals, so that half-built states are not taken for user edits.
 * A final check on closing looks for duplicate key strokes, and a registration function hooks the
 * editor into the rest of the program.
 */
#include "engine/services/keymapeditor/keymappingeditor.h"

#include "engine/memo/keys/keymapping.h"
#include "engine/services/keymapeditor/cmdtreefind.h"
#include "engine/services/keymapeditor/hotkeyedit.h"
#include "engine/text/support/engineutils.h"
#include "platform/core/runtime.h"
#include "platform/core/uitext.h"
#include "platform/gui/application.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDropEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <functional>

namespace {

QString T(const char *Key, const char *BuiltIn)
{
    return UiText(
        QStringLiteral("KeyMappingEditor"), QString::fromLatin1(Key), QString::fromUtf8(BuiltIn));
}

// The category a category node was built for (its label may since have been edited).
constexpr int CategoryRole = Qt::UserRole + 1;

QString NoCategory()
{
    return T("NoCategory", "[No Category]");
}

// The tree hands drops to the editor, which moves commands and rebuilds; Qt's own move of the
// items would only be undone by the rebuild.
class TCommandTree : public QTreeWidget
{
public:
    using QTreeWidget::QTreeWidget;
    // The result tells whether the drop was taken; dropEvent does not use it.
    std::function<bool(QTreeWidgetItem *Dragged, QTreeWidgetItem *Target)> OnDrop;

protected:
    void dropEvent(QDropEvent *Event) override
    {
        // Null when the drop lands on the empty area below the nodes; such a drop does nothing.
        QTreeWidgetItem *target = itemAt(Event->position().toPoint());
        QTreeWidgetItem *dragged = currentItem();
        // With a move action the view would remove the dragged rows itself once the drag ends, on
        // top of what the rebuild did.
        Event->setDropAction(Qt::IgnoreAction);
        Event->accept();
        if (OnDrop && dragged && target)
            OnDrop(dragged, target);
    }
};

// The text of a node's category: a category node's own, a command node's parent's.
QString NodeCategory(const QTreeWidgetItem *Node)
{
    if (!Node)
        return {};
    // The result is empty for the "[No Category]" node and its commands, because that node's key
    // is empty whatever its label says.
    const QTreeWidgetItem *category = Node->parent() ? Node->parent() : Node;
    const QString text = category->data(0, CategoryRole).toString();
    return text;
}

} // namespace

// Builds the actions, the widgets and their layout, then connects the signals, and only at the end
// runs SelectionChanged so that the empty editor starts with its fields and actions disabled. The
// order matters: the button helper reads the actions' texts, and the handlers use widgets that
// must exist by then.
TecKeyMappingEditor::TecKeyMappingEditor(QWidget *Parent)
    : QWidget(Parent), FFindDialog(std::make_unique<TecFindInCmdTreeDlg>())
{
    // Actions first: the buttons and the menu show them.
    auto action = [this](const char *Key, const char *Caption, QKeySequence Keys = {}) {
        auto *a = new QAction(T(Key, Caption), this);
        a->setShortcut(Keys);
        return a;
    };
    NewKeyStroke = action("NewKeyStroke", "&Add as new keystroke");
    ExtendKeystroke = action("ExtendKeystroke", "&Extend current keystroke");
    DeleteKeystroke = action("DeleteKeystroke", "&Delete keystroke");
    AddCommand = action("AddCommand", "Add Comma&nd");
    DeleteCommand = action("DeleteCommand", "Dele&te Command");
    ExpandAll = action("ExpandAll", "&Expand All", QKeySequence(Qt::CTRL | Qt::Key_Right));
    CollapseAll = action("CollapseAll", "&Collapse All", QKeySequence(Qt::CTRL | Qt::Key_Left));
    Search = action("Search", "Search ...", QKeySequence(Qt::CTRL | Qt::Key_F));
    SearchAgain = action("SearchAgain", "Search Again", QKeySequence(Qt::Key_F3));

    CommandsGroup = new QGroupBox(T("CommandsGroup", "Commands"), this);
    auto *tree = new TCommandTree(CommandsGroup);
    TV = tree;
    TV->setHeaderHidden(true);
    TV->setColumnCount(1);
    TV->setContextMenuPolicy(Qt::CustomContextMenu);
    // The selection stays visible when the tree loses the focus.
    QPalette pal = TV->palette();
    pal.setColor(
        QPalette::Inactive, QPalette::Highlight, pal.color(QPalette::Active, QPalette::Highlight));
    pal.setColor(QPalette::Inactive, QPalette::HighlightedText,
        pal.color(QPalette::Active, QPalette::HighlightedText));
    TV->setPalette(pal);
    tree->OnDrop = [this](QTreeWidgetItem *Dragged, QTreeWidgetItem *Target) {
        return DropNode(Dragged, Target);
    };
    (new QVBoxLayout(CommandsGroup))->addWidget(TV);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->addAction(ExpandAll);
    PopupMenu1->addAction(CollapseAll);
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(Search);
    PopupMenu1->addAction(SearchAgain);
    // The shortcuts work only while the tree or a child of it has the focus. For that the actions
    // must be added to TV itself; being in the menu is not enough.
    for (QAction *a : {ExpandAll, CollapseAll, Search, SearchAgain}) {
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        TV->addAction(a);
    }

    HotkeyLabel = new QLabel(T("HotkeyLabel", "&Hotkey"), this);
    KeyEdit = new TecHotKey(this);
    HotkeyLabel->setBuddy(KeyEdit);
    KeystrokesGroup = new QGroupBox(T("KeystrokesGroup", "Keystrokes"), this);
    LB = new QListWidget(KeystrokesGroup);
    (new QVBoxLayout(KeystrokesGroup))->addWidget(LB);
    auto button = [this](QAction *Action, QWidget *Owner) {
        auto *b = new QPushButton(Action->text(), Owner);
        // In a dialog, Enter would otherwise press one of these buttons instead of the dialog's
        // default one.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, Action, &QAction::trigger);
        // A QPushButton does not follow a QAction by itself, so the enabled state is copied
        // whenever the action changes.
        connect(Action, &QAction::changed, b, [b, Action] { b->setEnabled(Action->isEnabled()); });
        return b;
    };
    NewKeyStrokeButton = button(NewKeyStroke, this);
    ExtendKeystrokeButton = button(ExtendKeystroke, this);
    DeleteKeystrokeButton = button(DeleteKeystroke, this);

    DesignGroup = new QGroupBox(T("DesignGroup", "Command properties"), this);
    Edit1 = new QLineEdit(DesignGroup);
    Edit2 = new QLineEdit(DesignGroup);
    auto *captionLabel = new QLabel(T("Label3", "&Menu Caption"), DesignGroup);
    auto *idLabel = new QLabel(T("Label4", "Command &ID: "), DesignGroup);
    captionLabel->setBuddy(Edit1);
    idLabel->setBuddy(Edit2);
    CheckBox1 = new QCheckBox(T("CheckBox1", "C&ustomizable at runtime"), DesignGroup);
    AddCommandButton = button(AddCommand, DesignGroup);
    DeleteCommandButton = button(DeleteCommand, DesignGroup);
    auto *design = new QGridLayout(DesignGroup);
    design->addWidget(captionLabel, 0, 0);
    design->addWidget(Edit1, 0, 1);
    design->addWidget(AddCommandButton, 0, 2);
    design->addWidget(idLabel, 1, 0);
    design->addWidget(Edit2, 1, 1);
    design->addWidget(DeleteCommandButton, 1, 2);
    design->addWidget(CheckBox1, 2, 1);

    auto *right = new QVBoxLayout;
    right->addWidget(HotkeyLabel);
    right->addWidget(KeyEdit);
    right->addWidget(KeystrokesGroup, 1);
    right->addWidget(NewKeyStrokeButton);
    right->addWidget(ExtendKeystrokeButton);
    right->addWidget(DeleteKeystrokeButton);
    auto *top = new QHBoxLayout;
    top->addWidget(CommandsGroup, 3);
    top->addLayout(right, 2);
    auto *main = new QVBoxLayout(this);
    main->addLayout(top, 1);
    main->addWidget(DesignGroup);
    DesignGroup->setVisible(false);
    resize(560, 400);
    // Height without the design group; LayoutForDesign adds to it, so it must match the resize
    // above.
    FBaseHeight = 400;

    // Clearing and refilling the tree moves the current item several times; RebuildTree and
    // DoDeleteCommand call SelectionChanged once themselves when they are done.
    connect(TV, &QTreeWidget::currentItemChanged, this, [this] {
        if (!FBuilding)
            SelectionChanged();
    });
    // itemChanged is sent for any data change, including setData and setIcon from code, not just
    // for a label typed by the user.
    connect(TV, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *Node) {
        if (!FBuilding)
            NodeEdited(Node);
    });
    connect(TV, &QWidget::customContextMenuRequested, this,
        [this](const QPoint &Pos) { PopupMenu1->popup(TV->viewport()->mapToGlobal(Pos)); });
    connect(LB, &QListWidget::currentRowChanged, this, [this] { UpdateActions(); });
    connect(KeyEdit, &TecHotKey::HotKeyChanged, this, [this] { UpdateActions(); });
    connect(
        NewKeyStroke, &QAction::triggered, this, [this] { Guarded([this] { DoNewKeyStroke(); }); });
    connect(ExtendKeystroke, &QAction::triggered, this,
        [this] { Guarded([this] { DoExtendKeystroke(); }); });
    connect(DeleteKeystroke, &QAction::triggered, this,
        [this] { Guarded([this] { DoDeleteKeystroke(); }); });
    connect(AddCommand, &QAction::triggered, this, [this] { Guarded([this] { DoAddCommand(); }); });
    connect(DeleteCommand, &QAction::triggered, this,
        [this] { Guarded([this] { DoDeleteCommand(); }); });
    connect(ExpandAll, &QAction::triggered, TV, &QTreeWidget::expandAll);
    connect(CollapseAll, &QAction::triggered, TV, &QTreeWidget::collapseAll);
    connect(Search, &QAction::triggered, this, [this] { Guarded([this] { DoSearch(false); }); });
    connect(
        SearchAgain, &QAction::triggered, this, [this] { Guarded([this] { DoSearch(true); }); });
    // Sent on Enter or when the field loses the focus, so the caption is not written at each
    // keystroke.
    connect(
        Edit1, &QLineEdit::editingFinished, this, [this] { Guarded([this] { ApplyCaption(); }); });
    connect(Edit2, &QLineEdit::editingFinished, this,
        [this] { Guarded([this] { ApplyCommandNumber(); }); });
    // clicked comes from the user only. With toggled, the setChecked in SelectionChanged would
    // write back to the command just selected.
    connect(CheckBox1, &QCheckBox::clicked, this, [this](bool Checked) {
        if (FCurCommand)
            FCurCommand->SetCustomizable(Checked);
    });

    FFindDialog->SetControl(TV);
    SelectionChanged();
}

// Defined here because the header only forward-declares TecFindInCmdTreeDlg, and unique_ptr needs
// the complete type to delete it.
TecKeyMappingEditor::~TecKeyMappingEditor() = default;

void TecKeyMappingEditor::SetKeyMapping(TSyntKeyMapping *Value)
{
    FKeyMapping = Value;
    // Must be cleared before the rebuild, which would otherwise take a command of the previous
    // mapping as the one to select again.
    FCurCommand = nullptr;
    RebuildTree();
}

void TecKeyMappingEditor::SetKeyMapping(TComponent *Value)
{
    // A component of another type becomes null here, which leaves the editor with an empty tree.
    SetKeyMapping(qobject_cast<TSyntKeyMapping *>(Value));
}

void TecKeyMappingEditor::SetIsDesign(bool Value)
{
    FIsDesign = Value;
    LayoutForDesign();
    // Design mode also lists commands that are not customizable and makes labels editable, so the
    // nodes themselves have to be made anew.
    RebuildTree();
}

void TecKeyMappingEditor::LayoutForDesign()
{
    DesignGroup->setVisible(FIsDesign);
    TV->setDragEnabled(FIsDesign);
    TV->setAcceptDrops(FIsDesign);
    TV->setDropIndicatorShown(FIsDesign);
    TV->setDragDropMode(
        FIsDesign ? QAbstractItemView::InternalMove : QAbstractItemView::NoDragDrop);
    TV->setEditTriggers(FIsDesign
            ? QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked
            : QAbstractItemView::NoEditTriggers);
    // Computed from the base height rather than the current one, so repeated switching does not
    // add up: with a group 120 high the editor is 520 in design mode and 400 again outside it. A
    // height set by the user is replaced.
    resize(width(), FBaseHeight + (FIsDesign ? DesignGroup->sizeHint().height() : 0));
}

// --- the tree ---

void TecKeyMappingEditor::RebuildTree(TecCommandItem *Select)
{
    // Taken now because FCurCommand is reset below. Only the pointer is compared later, in NodeOf.
    if (!Select)
        Select = FCurCommand;
    // Nodes do not survive the rebuild, so open categories are remembered by their lower-case key,
    // the same form that groups them below.
    QSet<QString> expanded;
    for (int i = 0; i < TV->topLevelItemCount(); ++i) {
        QTreeWidgetItem *node = TV->topLevelItem(i);
        if (node->isExpanded())
            expanded.insert(node->data(0, CategoryRole).toString().toLower());
    }
    // Set before clear, which already changes the current item.
    FBuilding = true;
    TV->setUpdatesEnabled(false);
    TV->clear();
    FCurCommand = nullptr;
    const QIcon commandIcon = style()->standardIcon(QStyle::SP_FileIcon);
    const Qt::ItemFlags editable = FIsDesign ? Qt::ItemIsEditable : Qt::ItemFlags();
    auto addCommand = [&](QTreeWidgetItem *Category, TecCommandItem *Command) {
        auto *node = new QTreeWidgetItem(Category, {Command->DisplayName()});
        // Stored as a QObject *, exactly the type NodeCommand asks the variant for.
        node->setData(0, CommandItemRole, QVariant::fromValue<QObject *>(Command));
        node->setIcon(0, commandIcon);
        node->setFlags(node->flags() | editable);
    };
    auto addCategory = [&](const QString &Text, const QString &Key) {
        auto *node = new QTreeWidgetItem(TV, {Text});
        node->setData(0, CategoryRole, Key);
        node->setFlags(node->flags() | editable);
        return node;
    };
    // Commands without a category are held back so that their group comes last, wherever they
    // stand in the mapping.
    std::vector<TecCommandItem *> loose;
    if (FKeyMapping) {
        QHash<QString, QTreeWidgetItem *> categories;
        for (int i = 0; i < FKeyMapping->Items()->Count(); ++i) {
            TecCommandItem *command = FKeyMapping->Items()->GetItem(i);
            if (!command->Customizable() && !FIsDesign)
                continue;
            if (command->Category().isEmpty()) {
                loose.push_back(command);
                continue;
            }
            // A reference into the hash: the assignment below fills the entry. Categories
            // differing only in case share one node, labelled as the first command spells it, so
            // "File" followed by "file" shows one "File".
            QTreeWidgetItem *&category = categories[command->Category().toLower()];
            if (!category)
                category = addCategory(command->Category(), command->Category());
            addCommand(category, command);
        }
    }
    if (!loose.empty()) {
        // The empty key, not the translated label, marks this group for NodeCategory, NodeEdited
        // and DropNode.
        QTreeWidgetItem *category = addCategory(NoCategory(), QString());
        // The label is ours, not a category to rename.
        category->setFlags(category->flags() & ~Qt::ItemIsEditable);
        for (TecCommandItem *command : loose)
            addCommand(category, command);
    }
    for (int i = 0; i < TV->topLevelItemCount(); ++i) {
        QTreeWidgetItem *node = TV->topLevelItem(i);
        // A category that was renamed or is new has no remembered key and stays closed.
        if (expanded.contains(node->data(0, CategoryRole).toString().toLower()))
            node->setExpanded(true);
    }
    // Null when Select is null or is filtered out because it is not customizable; the tree then
    // has no current item.
    QTreeWidgetItem *selected = NodeOf(Select);
    TV->setCurrentItem(selected);
    if (selected)
        TV->scrollToItem(selected);
    TV->setUpdatesEnabled(true);
    FBuilding = false;
    // The signals were muted, so the current command and the right-hand side are brought up to
    // date here.
    SelectionChanged();
}

QTreeWidgetItem *TecKeyMappingEditor::NodeOf(const TecCommandItem *Command) const
{
    if (!Command)
        return nullptr;
    // Compares the pointers held by the nodes and never dereferences Command. The tree has exactly
    // two levels, so one nested loop covers it.
    for (int i = 0; i < TV->topLevelItemCount(); ++i) {
        QTreeWidgetItem *category = TV->topLevelItem(i);
        for (int k = 0; k < category->childCount(); ++k)
            if (NodeCommand(category->child(k)) == Command)
                return category->child(k);
    }
    return nullptr;
}

void TecKeyMappingEditor::SelectCommand(const TecCommandItem *Command)
{
    // A command that is not shown leaves the selection as it is.
    if (QTreeWidgetItem *node = NodeOf(Command)) {
        TV->setCurrentItem(node);
        TV->scrollToItem(node);
    }
}

void TecKeyMappingEditor::SelectionChanged()
{
    // Null for a category node as well as for no node, so both disable the fields.
    FCurCommand = NodeCommand(TV->currentItem());
    // Needs the new FCurCommand, and starts each command at its first key stroke.
    FillKeyStrokes(0);
    const bool any = FCurCommand != nullptr;
    SetControlEnabledColored(LB, any);
    SetControlEnabledColored(KeyEdit, any);
    if (!any)
        KeyEdit->SetHotKey(0);
    // Outside design mode the group is hidden and its fields keep their old contents.
    if (FIsDesign) {
        Edit1->setText(any ? FCurCommand->Caption() : QString());
        Edit2->setText(any ? QString::number(FCurCommand->Command()) : QString());
        CheckBox1->setChecked(any && FCurCommand->Customizable());
        for (QWidget *w : {static_cast<QWidget *>(Edit1), static_cast<QWidget *>(Edit2),
                 static_cast<QWidget *>(CheckBox1)})
            w->setEnabled(any);
    }
    UpdateActions();
}

void TecKeyMappingEditor::FillKeyStrokes(int Select)
{
    LB->clear();
    if (FCurCommand) {
        const TKeyStrokes *strokes = FCurCommand->KeyStrokes();
        for (int i = 0; i < strokes->Count(); ++i)
            LB->addItem(strokes->GetItem(i)->AsString());
        // A row out of range falls back to the first one: after deleting row 2 of three, Select is
        // 2 but the count is 2, so row 0 is selected.
        if (LB->count() > 0)
            LB->setCurrentRow(Select >= 0 && Select < LB->count() ? Select : 0);
    }
    UpdateActions();
}

void TecKeyMappingEditor::UpdateActions()
{
    // Adding a stroke needs a command and a combination, extending one also needs a selected row,
    // and deleting needs only the row. The Do methods for key strokes rely on these states as
    // their precondition.
    const bool command = FCurCommand != nullptr;
    const bool hotKey = command && !KeyEdit->text().isEmpty();
    const bool stroke = command && LB->currentRow() >= 0;
    NewKeyStroke->setEnabled(hotKey);
    ExtendKeystroke->setEnabled(hotKey && stroke);
    DeleteKeystroke->setEnabled(stroke);
    AddCommand->setEnabled(true);
    DeleteCommand->setEnabled(command);
    SearchAgain->setEnabled(true);
    // An action sends changed only when its state really changes, so the buttons are also set
    // directly here.
    for (auto [b, a] : {std::pair {NewKeyStrokeButton, NewKeyStroke},
             std::pair {ExtendKeystrokeButton, ExtendKeystroke},
             std::pair {DeleteKeystrokeButton, DeleteKeystroke},
             std::pair {AddCommandButton, AddCommand},
             std::pair {DeleteCommandButton, DeleteCommand}})
        b->setEnabled(a->isEnabled());
}

// --- key strokes ---

void TecKeyMappingEditor::DoNewKeyStroke()
{
    // The enabled state implies a current command and a non-empty hot key, so FCurCommand is not
    // tested again.
    if (!NewKeyStroke->isEnabled())
        return;
    TKeyStroke *stroke = FCurCommand->KeyStrokes()->Add();
    stroke->KeyDefs()->Add()->SetShortCut(KeyEdit->HotKey());
    // The list is refilled from the command, with the new stroke selected so that it can be
    // extended at once.
    FillKeyStrokes(stroke->Index());
}

void TecKeyMappingEditor::DoExtendKeystroke()
{
    if (!ExtendKeystroke->isEnabled())
        return;
    const int row = LB->currentRow();
    // Adds a further combination to the selected stroke, turning for example a single Ctrl+K into
    // a sequence that goes on with the hot key.
    FCurCommand->KeyStrokes()->GetItem(row)->KeyDefs()->Add()->SetShortCut(KeyEdit->HotKey());
    FillKeyStrokes(row);
}

void TecKeyMappingEditor::DoDeleteKeystroke()
{
    if (!DeleteKeystroke->isEnabled())
        return;
    const int row = LB->currentRow();
    FCurCommand->KeyStrokes()->Delete(row);
    // The same row now holds the stroke that followed the deleted one.
    FillKeyStrokes(row);
}

// --- commands (design mode) ---

void TecKeyMappingEditor::DoAddCommand()
{
    if (!FKeyMapping)
        return;
    // Added to the mapping first; the node comes from the rebuild, which also selects it.
    TecCommandItem *command = FKeyMapping->Items()->Add();
    command->SetDisplayName(T("NewCommand", "New command"));
    // The new command joins the category of the current node, whether that is the category itself
    // or one of its commands. With no current node it gets none.
    command->SetCategory(NodeCategory(TV->currentItem()));
    RebuildTree(command);
}

void TecKeyMappingEditor::DoDeleteCommand()
{
    if (!FCurCommand || !FKeyMapping)
        return;
    // The neighbour has to be found while the node still has its place in the category.
    QTreeWidgetItem *node = NodeOf(FCurCommand);
    QTreeWidgetItem *category = node ? node->parent() : nullptr;
    QTreeWidgetItem *next = nullptr;
    if (category) {
        const int at = category->indexOfChild(node);
        if (at + 1 < category->childCount())
            next = category->child(at + 1);
    }
    // FCurCommand is reset before the command is deleted, so a copy is needed.
    TecCommandItem *command = FCurCommand;
    FBuilding = true;
    // The last command takes its category node with it, since deleting a tree item deletes its
    // children. Otherwise an empty category would stay, which a rebuild would never create.
    if (category && category->childCount() == 1)
        delete category;
    else
        delete node;
    FCurCommand = nullptr;
    // The nodes go first, so that no node is left holding a pointer to a deleted command.
    FKeyMapping->Items()->Delete(command->Index());
    FBuilding = false;
    if (next)
        TV->setCurrentItem(next);
    // Also picks up a current item the tree chose by itself while its signals were muted.
    SelectionChanged();
}

void TecKeyMappingEditor::NodeEdited(QTreeWidgetItem *Node)
{
    if (!FKeyMapping)
        return;
    // For a command node the label is its display name; nothing else depends on it, so no rebuild
    // is needed.
    if (TecCommandItem *command = NodeCommand(Node)) {
        command->SetDisplayName(Node->text(0));
        return;
    }
    const QString old = Node->data(0, CategoryRole).toString();
    const QString now = Node->text(0);
    // An empty key is the "[No Category]" group, which is not a category to rename.
    if (old.isEmpty() || now == old)
        return;
    for (int i = 0; i < FKeyMapping->Items()->Count(); ++i) {
        TecCommandItem *command = FKeyMapping->Items()->GetItem(i);
        // Ignores case as the grouping in RebuildTree does; an exact comparison would miss
        // commands shown under this node with another spelling.
        if (command->Category().compare(old, Qt::CaseInsensitive) == 0)
            command->SetCategory(now);
    }
    // setData sends itemChanged, which would call this method again for the same node.
    FBuilding = true;
    // The key follows the label, so that the next rename finds the commands under their present
    // category.
    Node->setData(0, CategoryRole, now);
    FBuilding = false;
}

void TecKeyMappingEditor::ApplyCaption()
{
    if (FCurCommand)
        FCurCommand->SetCaption(Edit1->text());
}

void TecKeyMappingEditor::ApplyCommandNumber()
{
    if (!FCurCommand)
        return;
    // Kept so that the field can go back to the number still in force when the text does not read.
    const int old = FCurCommand->Command();
    try {
        FCurCommand->SetCommand(StrToInt(Edit2->text()));
    } catch (...) {
        Edit2->setText(QString::number(old));
        // Passed on after the field is restored, so that the caller's guard still learns of the
        // error.
        throw;
    }
}

bool TecKeyMappingEditor::DropNode(QTreeWidgetItem *Dragged, QTreeWidgetItem *Target)
{
    if (!FIsDesign || !FKeyMapping || !Dragged || !Target || Dragged == Target)
        return false;
    const int draggedLevel = Dragged->parent() ? 1 : 0;
    const int targetLevel = Target->parent() ? 1 : 0;
    // Level 0 is a category and 1 a command. The one refused pairing is a category dropped on a
    // command.
    if (targetLevel > draggedLevel)
        return false;
    TecCommandItem *select = NodeCommand(Dragged);
    if (draggedLevel == 0) {
        // A category onto a category: its commands move to where the target's first one is.
        TecCommandItem *first = NodeCommand(Target->child(0));
        // The position is taken from the target's first command, so a target without one offers no
        // place to go.
        if (!first)
            return false;
        // Collected beforehand, as the loop below changes the indexes in the mapping.
        std::vector<TecCommandItem *> moving;
        for (int k = 0; k < Dragged->childCount(); ++k)
            moving.push_back(NodeCommand(Dragged->child(k)));
        int at = first->Index();
        for (TecCommandItem *command : moving) {
            // Moving a command from before the target shifts the target down by one. With X, Y, Z
            // in three categories, X dropped on Z starts at 2; its index 0 is lower, so it goes to
            // 1 and the order becomes Y, X, Z.
            if (command->Index() < at)
                --at;
            command->SetIndex(at);
            // The next command lands right behind this one, which keeps their order within the
            // category.
            ++at;
        }
        select = moving.empty() ? nullptr : moving.front();
    } else if (TecCommandItem *target = NodeCommand(Target)) {
        // The dragged command takes over both the category and the index the target has at this
        // moment, so this also reorders within one category.
        select->SetCategory(target->Category());
        select->SetIndex(target->Index());
    } else {
        // Only the category changes; the place within the group still follows the mapping's order.
        // The empty key of "[No Category]" clears the category.
        select->SetCategory(Target->data(0, CategoryRole).toString());
    }
    // The rebuild deletes all nodes, so Dragged and Target must not be used after it.
    RebuildTree(select);
    return true;
}

// --- search and validation ---

void TecKeyMappingEditor::DoSearch(bool Again)
{
    FFindDialog->SetControl(TV);
    // Repeating a search needs a text from an earlier one; without it F3 opens the search form.
    if (Again && !FFindDialog->FindText().isEmpty())
        FFindDialog->SearchAgain();
    else
        FFindDialog->Execute();
}

bool TecKeyMappingEditor::CloseQuery()
{
    if (!FKeyMapping)
        return true;
    try {
        // Reports a duplicate by throwing; returning normally means the mapping can be taken.
        FKeyMapping->Validate();
    } catch (const EDuplicateKeyStroke &e) {
        if (TecCommandItem *command = e.Command.data()) {
            // The command comes first, because selecting it refills LB and resets the row to 0.
            // The stroke index refers to that command's list.
            SelectCommand(command);
            if (e.KeyStrokeIdx >= 0 && e.KeyStrokeIdx < LB->count())
                LB->setCurrentRow(e.KeyStrokeIdx);
        }
        ShowException(e, this);
        // The answer keeps the host dialog open, with the offending key stroke selected.
        return false;
    }
    return true;
}

void RegisterKeyMappingEditor()
{
    // This factory returns a ready editor without a parent, with mode and mapping already set. The
    // hook below returns a bare one, which its caller sets up through the interface.
    SetKeyMappingEditorFactory([](TSyntKeyMapping *Mapping, bool IsDesign) -> QWidget * {
        auto *editor = new TecKeyMappingEditor();
        editor->SetIsDesign(IsDesign);
        editor->SetKeyMapping(Mapping);
        return editor;
    });
    EditorServices().CreateKeyMappingEditor
        = [] { return std::unique_ptr<IecKeyMappingEditor>(new TecKeyMappingEditor()); };
}
