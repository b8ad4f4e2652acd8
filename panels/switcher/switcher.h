#pragma once
// Two searchable lists over the main window: the document switcher (actBasculerVers, the open
// documents and the project's files; pick one to bring it forward, or type a file name to open
// it) and the action list (actListeActions, every command with its shortcut; pick one to run
// it). Each is a search box over a list that keeps the entries containing the typed text, the
// first of them selected.

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

class QAction;
class QKeyEvent;
class QKeySequence;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class TCommandRegistry;
class TMDIChild;

// --- rules without widgets ---------------------------------------------------------------------

// The file a text names: the text itself when it is the path of an existing file, else Folder
// + "/" + the text when that exists; empty when neither does. A relative text is taken only
// in Folder, never in the program's working folder.
QString NamedFile(const QString &Text, const QString &Folder);
// A command's entry: its caption without "&", then a tab, "(", the shortcut's text and ")"
// when it has a shortcut.
QString ActionEntryText(const QString &Caption, const QKeySequence &Shortcut);
// The caption part of an entry: its text before the first tab followed by "(".
QString EntryCaption(const QString &Entry);
// The switcher's entries: each document's file name (its title when it has none), in the
// windows' order, then the project's files.
QStringList SwitcherEntries(const QList<TMDIChild *> &Documents, const QStringList &ProjectFiles);

// --- the list ----------------------------------------------------------------------------------

class TFilteredList : public QDialog
{
    Q_OBJECT

public:
    explicit TFilteredList(QWidget *Parent = nullptr);

    QLineEdit *SearchEdit() const { return FSearch; }
    QListWidget *AdvListBox1() const { return FList; }
    QString FilterText() const;
    // The entries the filter keeps, in order.
    QList<QListWidgetItem *> Shown() const;
    QListWidgetItem *Selected() const;
    // Fills the list (the filter emptied).
    void SetEntries(const QList<QListWidgetItem *> &Items);

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;
    // A key in the search box or in the list; true when taken.
    virtual bool SearchKey(QKeyEvent &Key) = 0;
    virtual bool ListKey(QKeyEvent &Key) = 0;
    virtual void EntryClicked(QListWidgetItem &Item) = 0;
    // Selects the shown entry Delta places away, not past either end; false when none moved.
    bool MoveSelection(int Delta);

private:
    void Filter(const QString &Text);

    QLineEdit *FSearch;
    QListWidget *FList;
};

// --- the document switcher ---------------------------------------------------------------------

class TfSwitcher : public TFilteredList
{
    Q_OBJECT

public:
    // repCourant: the active document's folder; names typed or listed are looked for there.
    TfSwitcher(const QStringList &Entries, const QString &repCourant, QWidget *Parent = nullptr);

    const QString &repCourant() const { return FRepCourant; }
    // Brings forward the document of a file, opening it when needed.
    std::function<void(const QString &)> ActiveFichier;
    // Opens a file that is in no list.
    std::function<void(const QString &)> CreateMDIChild;

protected:
    bool SearchKey(QKeyEvent &Key) override;
    bool ListKey(QKeyEvent &Key) override;
    void EntryClicked(QListWidgetItem &Item) override;

private:
    // Activates the file Item names; false when it names none.
    bool Activate(const QListWidgetItem *Item);
    void Enter();

    QString FRepCourant;
};

// --- the action list ---------------------------------------------------------------------------

class TfListeActions : public TFilteredList
{
    Q_OBJECT

public:
    // Every command, enabled or not; a disabled one shows greyed and cannot be chosen.
    explicit TfListeActions(const QList<QAction *> &Commands, QWidget *Parent = nullptr);

    // The command chosen (null when none: Escape, or the window closed); the caller runs it
    // once the list has closed. Its entry's caption is libAction.
    QAction *Chosen() const { return FChosen; }
    const QString &libAction() const { return FLibAction; }

protected:
    bool SearchKey(QKeyEvent &Key) override;
    bool ListKey(QKeyEvent &Key) override;
    void EntryClicked(QListWidgetItem &Item) override;

private:
    // Chooses the command kept with Item and closes, unless it is disabled.
    void Choose(const QListWidgetItem *Item);

    QPointer<QAction> FChosen;
    QString FLibAction;
};

// Adds actBasculerVers (Ctrl+P) and actListeActions (Ctrl+Maj+P). ProjectFiles gives the open
// project's files (none until projects exist).
void InstallSwitcherCommands(
    TCommandRegistry &Registry, std::function<QStringList()> ProjectFiles = {});
