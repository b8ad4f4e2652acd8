#pragma once
// The key-mapping editor: a frame that edits a key mapping in place (the caller gives it a
// copy). Left, the mapping's commands grouped by category; right, the key strokes of the
// selected command and a hot-key field whose combination is added as a new key stroke or
// appended to the selected one. In design mode a lower group edits the commands themselves,
// tree labels can be renamed and nodes dragged.
//
// The frame answers CloseQuery when its host dialog is about to close with OK: a mapping with a
// key stroke used twice is refused, the command holding the later one is selected and the
// error is reported.

#include "engine/text/support/servicehooks.h"

#include <QPointer>
#include <QWidget>
#include <memory>

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TSyntKeyMapping;
class TecCommandItem;
class TecFindInCmdTreeDlg;
class TecHotKey;

class TecKeyMappingEditor : public QWidget, public IecKeyMappingEditor
{
    Q_OBJECT

public:
    explicit TecKeyMappingEditor(QWidget *Parent = nullptr);
    ~TecKeyMappingEditor() override;

    TSyntKeyMapping *KeyMapping() const { return FKeyMapping; }
    // Rebuilds the tree; the mapping is not owned.
    void SetKeyMapping(TSyntKeyMapping *Value);
    bool IsDesign() const { return FIsDesign; }
    void SetIsDesign(bool Value) override;
    TecCommandItem *CurCommand() const { return FCurCommand; }

    // IecKeyMappingEditor
    QWidget *Frame() override { return this; }
    void SetKeyMapping(TComponent *Value) override;

    // True when the mapping may be taken: no key stroke is bound twice. Otherwise the command
    // holding the duplicate is selected, the error reported, and the answer is False.
    Q_INVOKABLE bool CloseQuery();

    // Rebuilds the tree from the mapping, selecting Select (else the selected command).
    void RebuildTree(TecCommandItem *Select = nullptr);
    // The tree node of a command; nil when it is not shown.
    QTreeWidgetItem *NodeOf(const TecCommandItem *Command) const;
    // Selects a command's node (and runs the selection change).
    void SelectCommand(const TecCommandItem *Command);
    // Design mode: Dragged dropped on Target, as the tree's drag and drop does; False when the
    // drop is not accepted.
    bool DropNode(QTreeWidgetItem *Dragged, QTreeWidgetItem *Target);
    // Enabled states of the actions, after any change.
    void UpdateActions();

    // The controls, named as the form names them.
    QGroupBox *CommandsGroup;
    QTreeWidget *TV;
    QLabel *HotkeyLabel;
    TecHotKey *KeyEdit;
    QGroupBox *KeystrokesGroup;
    QListWidget *LB;
    QPushButton *NewKeyStrokeButton;
    QPushButton *ExtendKeystrokeButton;
    QPushButton *DeleteKeystrokeButton;
    QGroupBox *DesignGroup;
    QLineEdit *Edit1; // menu caption
    QLineEdit *Edit2; // command number
    QCheckBox *CheckBox1;
    QPushButton *AddCommandButton;
    QPushButton *DeleteCommandButton;
    QMenu *PopupMenu1;

    QAction *NewKeyStroke;
    QAction *ExtendKeystroke;
    QAction *DeleteKeystroke;
    QAction *AddCommand;
    QAction *DeleteCommand;
    QAction *ExpandAll;
    QAction *CollapseAll;
    QAction *Search;
    QAction *SearchAgain;

    TecFindInCmdTreeDlg *FindDialog() const { return FFindDialog.get(); }

private:
    void SelectionChanged();
    void FillKeyStrokes(int Select);
    void DoNewKeyStroke();
    void DoExtendKeystroke();
    void DoDeleteKeystroke();
    void DoAddCommand();
    void DoDeleteCommand();
    void DoSearch(bool Again);
    void NodeEdited(QTreeWidgetItem *Node);
    void ApplyCaption();
    void ApplyCommandNumber();
    void LayoutForDesign();

    TSyntKeyMapping *FKeyMapping = nullptr;
    TecCommandItem *FCurCommand = nullptr;
    std::unique_ptr<TecFindInCmdTreeDlg> FFindDialog;
    bool FIsDesign = false;
    bool FBuilding = false;
    int FBaseHeight = 0;
};

// Makes TSyntKeyMapping::Customize show this editor.
void RegisterKeyMappingEditor();
