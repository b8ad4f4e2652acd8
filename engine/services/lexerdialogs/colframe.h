#pragma once
// The collection editor frame: lists the items of one collection of a lexer (styles, token
// rules, block rules, sub-lexer rules) and adds, deletes, renames, reorders, disables and imports
// them. The item itself is edited by the controls the host places beside the frame, in the same
// container: they are enabled only while an item is selected, except those whose "Tag" property
// is KeepEnabledTag.

#include "engine/text/styles/styles.h"

#include <QFrame>
#include <QListWidget>
#include <QPointer>
#include <functional>

class QLineEdit;
class QToolButton;
class TImportRules;
class TSyntColFrame;

// The list of the frame: lines dragged inside it move their item through the frame.
class TSyntColListBox : public QListWidget
{
    Q_OBJECT

public:
    explicit TSyntColListBox(TSyntColFrame *Frame);

protected:
    void dragEnterEvent(QDragEnterEvent *Event) override;
    void dragMoveEvent(QDragMoveEvent *Event) override;
    void dropEvent(QDropEvent *Event) override;

private:
    TSyntColFrame *FFrame;
};

class TSyntColFrame : public QFrame
{
    Q_OBJECT

public:
    static constexpr int KeepEnabledTag = 111;
    // The list's line height before scaling.
    static constexpr int ItemHeight = 14;

    explicit TSyntColFrame(QWidget *Parent = nullptr);
    ~TSyntColFrame() override;

    TSyntCollection *Collection() const { return FCollection; }
    void SetCollection(TSyntCollection *Value);
    // The item of the selected line; without a collection or a selection the caller is
    // aborted silently (EAbort).
    TSyntCollectionItem *Current() const;
    // The button bar and the name box are shown.
    bool AllowListEdit() const;
    void SetAllowListEdit(bool Value);
    // The component whose lexers the import dialog offers (the owner of the lexer being
    // edited); nil offers none.
    TComponent *ImportLexOwner() const { return FImportLexOwner; }
    void SetImportLexOwner(TComponent *Value) { FImportLexOwner = Value; }
    TImportRules *ImportDlg() const { return FImportDlg; }
    bool ParentEnabled() const { return FParentEnabled; }

    std::function<void(QObject *Sender)> OnChange;
    std::function<void(QObject *Sender)> OnChangeName;
    std::function<void(QObject *Sender)> OnChangeOrder;

    void ReloadList();
    // The selection step: the controls beside the frame, the name box, the disable button,
    // OnChange, the buttons.
    void LBClick();
    void UpdateButtons();
    void SetParentEnabled(bool On);
    void MoveItem(int From, int To);
    // A line dropped on line Target (-1: not over a line).
    void LBDragDrop(int Target);
    void EditExit();
    // Enter gives the name; Escape takes the item's name back.
    void EditKeyDown(int Key);
    void SpeedButton1Click(); // down
    void SpeedButton2Click(); // up
    void SpeedButton3Click(); // new
    void SpeedButton4Click(); // delete
    void SpeedButton5Click(); // delete all
    void SpeedButton6Click(); // disable
    void SpeedButton7Click(); // import

    // The colour a line's text is drawn in.
    static QColor ItemTextColor(
        const TSyntCollectionItem *Item, bool Selected, const QPalette &Palette);

    QWidget *ButtonBar;
    QToolButton *SpeedButton1;
    QToolButton *SpeedButton2;
    QToolButton *SpeedButton3;
    QToolButton *SpeedButton7;
    QToolButton *SpeedButton6;
    QToolButton *SpeedButton4;
    QToolButton *SpeedButton5;
    TSyntColListBox *LB;
    QLineEdit *Edit;

    bool eventFilter(QObject *Watched, QEvent *Event) override;

    // The item of a line: lines follow the collection's order.
    TSyntCollectionItem *ItemOfLine(int Line) const;

private:
    void Rename();
    void Fire(const std::function<void(QObject *)> &Event)
    {
        if (Event)
            Event(this);
    }

    QPointer<TSyntCollection> FCollection;
    QPointer<TComponent> FImportLexOwner;
    TImportRules *FImportDlg = nullptr;
    bool FParentEnabled = true;
    // Set while the list is rebuilt, so that the list's own selection signals are ignored.
    bool FReloading = false;
};
