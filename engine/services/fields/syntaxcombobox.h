#pragma once
// The combo box of the find and replace forms: a button edit with one drop-down arrow that
// opens a list of earlier entries. Entries may span lines; the list shows each on one line
// (white-space runs collapsed) and its tool hint shows a multi-line entry whole. Up and Down on
// the first and last line walk the history without opening the list.

#include "engine/memo/settings/gutter.h"
#include "engine/services/fields/btnsyntaxedit.h"
#include "engine/services/popups/autocomplete.h"

#include <memory>

class TCustomSyntaxComboBox;

class TSyntaxDropDownList : public TCustomAutoCompletePopup
{
    Q_OBJECT

public:
    explicit TSyntaxDropDownList(TComponent *AOwner = nullptr);
    ~TSyntaxDropDownList() override;

    // Opens the list under the bound edit.
    void DropDown();
    // At least the edit's width less 2 (a zero width stays zero).
    QSize GetPopupSize(int MaxWidth) override;
    // Typing never closes the list: every character belongs to the word.
    bool CheckChar(QChar C) override;
    // Every entry shows, wherever the caret is.
    bool ApplyFilter() override;
    // Alt+Down closes the open list.
    bool ParentWndProc(QObject *Watched, QEvent *Event) override;
    // The whole text of the edit becomes the entry, all its lines.
    void AcceptItem() override;
    // The tool hint shows the selected entry when it spans lines.
    void DoChange() override;
    // Copies the settings of another list (not its bindings).
    void Assign(const TSyntaxDropDownList *Source);
};

class TCustomSyntaxComboBox : public TCustomBtnSyntaxEdit
{
    Q_OBJECT

public:
    explicit TCustomSyntaxComboBox(QWidget *Parent = nullptr);
    ~TCustomSyntaxComboBox() override;

    TSyntaxDropDownList *DropDownList() const { return FDropDownList.get(); }
    void SetDropDownList(const TSyntaxDropDownList *Value);
    // The history or choice list; writing it rebuilds the one-line texts the list shows.
    QStringList Items() const;
    void SetItems(const QStringList &Value);

    virtual void DropDown();
    // Opens the list, or closes it without accepting when it is open.
    void ToggleDropDown();

    bool KeyDown(uint16_t &Key, Qt::KeyboardModifiers Shift) override;
    void MouseMove(Qt::KeyboardModifiers Shift, int X, int Y) override;
    void MouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y) override;

private:
    // Replaces the whole text by a history entry, everything selected, the caret at the start.
    void ShowHistoryEntry(const QString &Entry);
    // The row of the open list under a global point; -1 when none.
    int ListRowAt(QPoint Global) const;

    std::unique_ptr<TSyntaxDropDownList> FDropDownList;
};

class TSyntaxComboBox : public TCustomSyntaxComboBox
{
    Q_OBJECT
    Q_PROPERTY(QStringList Items READ Items WRITE SetItems)
    // Sub-objects owned by the box: declared read-only so forms stream their settings in place
    // (a writable component property would stream as a reference to another component).
    // Assigning a whole list or gutter goes through the setters.
    Q_PROPERTY(TSyntaxDropDownList *DropDownList READ DropDownList)
    Q_PROPERTY(TLineNumbers *LineNumbers READ LineNumbers)
    Q_PROPERTY(TGutter *Gutter READ Gutter)
    Q_PROPERTY(bool MultiLine READ MultiLine WRITE SetMultiLine)
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE SetAutoSize)
    Q_PROPERTY(bool AutoSelect READ AutoSelect WRITE SetAutoSelect)
    Q_CLASSINFO("Default.MultiLine", "False")
    Q_CLASSINFO("Default.AutoSize", "True")
    Q_CLASSINFO("Default.AutoSelect", "True")

public:
    explicit TSyntaxComboBox(QWidget *Parent = nullptr) : TCustomSyntaxComboBox(Parent) {}
};
