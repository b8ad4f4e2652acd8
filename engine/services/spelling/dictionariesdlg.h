#pragma once
// The dictionaries dialog: the lists of one set with check boxes (active), their files and word
// counts; adds a list from a file (offering to save an imported one in the sorted form), saves
// one under a new name, deletes one, renames in place. The first two rows are the special
// lists, which are never deleted.

#include <QDialog>
#include <QString>

#include <functional>

class QAction;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class TecDictionary;
class TecDictionaryWords;

class TDictionariesDlg : public QDialog
{
    Q_OBJECT

public:
    explicit TDictionariesDlg(QWidget *Parent = nullptr);

    TecDictionary *Dictionary() const { return FDict; }
    void SetDictionary(TecDictionary *Value);

    // Chooses a file to open (Save false) or to save under; empty when cancelled. Replaceable
    // so that tests answer without a file dialog.
    std::function<QString(
        QWidget *Parent, const QString &Caption, const QString &FileName, bool Save)>
        ChooseFile;

    TecDictionaryWords *ListOfRow(int Row) const;
    int RowCount() const;

    QToolBar *ToolBar = nullptr;
    QTreeWidget *LV = nullptr;
    QAction *actAddDict = nullptr;
    QAction *actSaveDict = nullptr;
    QAction *actDelDict = nullptr;
    QAction *actExit = nullptr;

    void AddDictionary();
    void SaveDictionary();
    void DeleteDictionary();

private:
    void FillRow(QTreeWidgetItem *Item, TecDictionaryWords *List);
    QTreeWidgetItem *AddRow(TecDictionaryWords *List);
    void ItemChanged(QTreeWidgetItem *Item, int Column);
    void UpdateActions();
    TecDictionaryWords *SelectedList() const;
    // Saves List to a file the user chooses, starting from FileName; reports a failure.
    void SaveListAs(TecDictionaryWords *List, const QString &FileName);

    TecDictionary *FDict = nullptr;
    bool FSelfChange = false;
};

// Shows the dialog modally on the set.
void ShowDictionariesDlg(TecDictionary *Dictionary);
