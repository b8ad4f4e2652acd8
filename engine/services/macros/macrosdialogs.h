#pragma once
// The two macro dialogs. The manager (TMacrosEditDlg) edits a working copy of a recorder's
// macros: renames, adds, deletes and reorders them, edits their commands, plays one once or x
// times, and writes the macro file; OK copies the working copy back, Cancel drops it. The
// command picker (TMacroCmdEditDlg) chooses one command of the default key mapping and checks
// the data it is given against what that command reads.

#include <QDialog>
#include <QListWidget>
#include <QString>
#include <QTreeWidget>

#include <functional>
#include <memory>

class QAction;
class QFileDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TecMacroRecorder;

// A list that takes drops of its own rows only and reports them as a move onto a row.
class TMacroDropList : public QListWidget
{
    Q_OBJECT

public:
    explicit TMacroDropList(QWidget *Parent = nullptr);
    std::function<void(int From, int To)> OnDropOnto;

protected:
    void dragEnterEvent(QDragEnterEvent *Event) override;
    void dragMoveEvent(QDragMoveEvent *Event) override;
    void dropEvent(QDropEvent *Event) override;
};

class TMacroDropTree : public QTreeWidget
{
    Q_OBJECT

public:
    explicit TMacroDropTree(QWidget *Parent = nullptr);
    std::function<void(int From, int To)> OnDropOnto;

protected:
    void dragEnterEvent(QDragEnterEvent *Event) override;
    void dragMoveEvent(QDragMoveEvent *Event) override;
    void dropEvent(QDropEvent *Event) override;
};

class TMacrosEditDlg : public QDialog
{
    Q_OBJECT

public:
    explicit TMacrosEditDlg(QWidget *Parent = nullptr);
    ~TMacrosEditDlg() override;

    // The working copy takes a copy of Value's macros (not its file name); play is possible
    // only when Value serves an editor.
    void SetMacroRecorder(TecMacroRecorder *Value);
    QString FichierMacro() const { return fFichierMacro; }
    int PlayIdx() const { return FPlayIdx; }
    int NbFois() const { return FNbFois; }
    bool CanPlay() const { return FCanPlay; }
    void SetCanPlay(bool Value);

    // The actions, also reached by the buttons, double clicks and drops.
    void MacrosPlayExecute();
    void MacroPlayXExecute();
    void MacrosRenameExecute();
    void MacrosAddExecute();
    void MacrosDeleteExecute();
    void CommandChangeExecute();
    void CommandInsertExecute();
    void CommandDeleteExecute();
    void CommandClearExecute();
    void FileExportExecute();
    void FileImportExecute();
    // A macro dropped onto another one / a command row onto another row.
    void MoveMacroTo(int From, int To);
    void MoveCommandTo(int From, int To);
    // The enabled state of every action from the selection.
    void UpdateActions();

    TecMacroRecorder *Recorder() const { return FRecorder.get(); }

    QGroupBox *GroupBox1;
    TMacroDropList *MacrosList;
    QPushButton *PlayButton;
    QPushButton *PlayXButton;
    QPushButton *RenameButton;
    QPushButton *AddMacroButton;
    QPushButton *DeleteMacroButton;
    QGroupBox *GroupBox2;
    TMacroDropTree *CmdList;
    QPushButton *ChangeButton;
    QPushButton *InsertButton;
    QPushButton *DeleteCommandButton;
    QPushButton *ClearButton;
    QPushButton *OkButton;
    QPushButton *CancelButton;
    QPushButton *ExportButton;
    QPushButton *ImportButton;
    QAction *MacrosPlay;
    QAction *actMacroPlayX;
    QAction *MacrosRename;
    QAction *MacrosAdd;
    QAction *MacrosDelete;
    QAction *CommandChange;
    QAction *CommandInsert;
    QAction *CommandDelete;
    QAction *CommandClear;
    QAction *FileExport;
    QAction *FileImport;
    QFileDialog *OpenDialog1;
    QFileDialog *SaveDialog1;

private:
    void FillMacros(int Select);
    void FillCommands();
    void ShowCommandRow(QTreeWidgetItem *Item, int Command, const QString &Data) const;
    // The selected macro of the working copy, or nil.
    int SelectedMacro() const;
    QList<int> SelectedCommandRows() const;
    void ChooseForPlay(int Times);

    std::unique_ptr<TecMacroRecorder> FRecorder;
    int FPlayIdx = -1;
    int FNbFois = 0;
    bool FCanPlay = false;
    QString fFichierMacro;
};

class TMacroCmdEditDlg : public QDialog
{
    Q_OBJECT

public:
    explicit TMacroCmdEditDlg(QWidget *Parent = nullptr);

    // Selects the row of Command (none when it has no row) and scrolls it into view.
    void SelectCommand(int Command);
    // The command of the selected row; 0 when none is selected.
    int SelectedCommand() const;
    // OK is refused, with the reason shown through the application's error report, until the
    // choice is valid.
    void done(int Result) override;
    // The reason a choice is refused; empty when it is valid.
    static QString CheckChoice(bool Selected, int Command, const QString &Data);

    QLabel *Label1;
    QTreeWidget *List;
    QLabel *Label2;
    QLineEdit *DataEdit;
    QPushButton *OkButton;
    QPushButton *CancelButton;
};

// The manager on Recorder (nothing, False, without one). OK: the recorder takes the working
// copy's macros and Active, then plays the macro chosen for playing the number of times asked.
bool ShowMacrosEditor(TecMacroRecorder *Recorder, bool PlayAllowed);
// The picker on Command and Data; both change only on OK.
bool SelectMacroCommand(int &Command, QString &Data);
