#pragma once
// The main window's commands, each declared once by the family that owns it: its name, texts,
// default shortcut, picture, place in the menus and tool bars, enabling rule and handler. The
// window builds the menu bar's skeleton, then each family installs its commands here; the
// menus, bars, [RACCOURCIS], the shortcut pages and the icon pass all read this one list.
//
// Enabling rules run only when something they depend on changed: the window calls Notify with
// what changed (the active document, its page, its selection, its marks, the clipboard), and
// a slow timer stands for the rules that depend on something no event reports.
//
// A family installs its commands through one function, `void InstallXxxCommands(
// TCommandRegistry &Registry)`; Registry.Context() gives what they reach of the window. The
// program calls each family's function while the window is built, before the settings
// ([RACCOURCIS], the language's texts) reach the commands.

#include <QFlags>
#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class IHTMLPreview;
class IMainWindowServices;
class QAction;
class QMainWindow;
class QMenu;
class QTimer;
class QToolBar;
class QWidget;
class TCustomSyntaxMemo;
class TMDIChild;
struct TLargeFileCut;
struct TConfig;
struct TDocumentSettings;

// What may change the answer of an enabling rule.
enum class TCommandTrigger : unsigned {
    ActiveDocument = 1u << 0, // another document became active, or none is
    Page = 1u << 1,           // the active document shows another page (text or hex)
    Selection = 1u << 2,      // its selection became empty or not, or changed extent
    Marks = 1u << 3,          // its bookmarks or marks changed
    Clipboard = 1u << 4,      // the clipboard's content changed
    Idle = 1u << 5,           // nothing reports it: the slow timer asks again
};
Q_DECLARE_FLAGS(TCommandTriggers, TCommandTrigger)
Q_DECLARE_OPERATORS_FOR_FLAGS(TCommandTriggers)

// Rules for the commonest cases. A spec without a rule is enabled while a document is active.
bool CommandAlwaysEnabled();
bool CommandNeverEnabled(); // a command whose work is not built yet

struct TCommandSpec
{
    // The command's identifier: the action's object name and its [RACCOURCIS] key.
    QString Name;
    // Built-in French texts; the shown caption is UiText("Actions", Name, Caption). An empty
    // hint is the shown caption without its accelerator mark.
    QString Caption;
    QString Hint;
    QKeySequence Shortcut; // the default; [RACCOURCIS] overrides it
    // The picture's name as the command pictures know it; empty, the pictures' own table is
    // asked by command name (none when it has no entry).
    QString Icon;

    // The menu that lists it: a menu id such as "edition" or "outils/lignes", empty for none.
    // Entries of a menu are sorted by order (equal orders keep their registration order).
    QString Menu;
    int MenuOrder = 0;
    bool SeparatorBefore = false;
    // The tool bar that shows it (0 to 3; -1 none) and its order there.
    int ToolBar = -1;
    int ToolBarOrder = 0;

    bool Checkable = false;
    // Whether the command can run now; unset, while a document is active. EnabledOn says when
    // to ask again (with an unset rule, ActiveDocument unless told otherwise).
    std::function<bool()> Enabled;
    TCommandTriggers EnabledOn;
    // The work; a failure is shown to the user, the program goes on.
    std::function<void()> Execute;
};

// What the document commands' rules look at, taken each time the window hears of the active
// document; the fields that differ from the last one are what changed.
struct TCommandState
{
    const void *Document = nullptr;  // the active document; null when none
    int Page = 0;                    // its page shown (text or hex)
    int SelStart = 0, SelLength = 0; // the start counts only when something is selected
    int Marks = 0;                   // how many bookmarks it holds

    TCommandTriggers ChangesFrom(const TCommandState &Before) const;
};
// The state of Document (null: none active).
TCommandState CommandStateOf(TMDIChild *Document);

// What the families' commands reach of the main window.
struct TCommandContext
{
    QWidget *Window = nullptr;               // the main window, the parent of dialogs
    IMainWindowServices *Services = nullptr; // the documents' view of the main window
    std::function<TMDIChild *()> ActiveDocument;
    std::function<void(const QString &)> StatusText; // the status bar's passing message
    std::function<QString()> LanguageFile; // the interface's language file; empty, built-in texts
    // The status bar's progress panel (panel 5): position and maximum; (0, 0) when the work
    // ended. Unset, long commands show only the hourglass.
    std::function<void(int Position, int Maximum)> Progress;
    // What joins lines put on one line: the separator setting of [EDITEUR], empty while it is
    // switched off. Unset, one blank.
    std::function<QString()> LineJoinSeparator;
    // The settings the window applied last; unset, a command reads the settings file itself.
    std::function<const TConfig *()> Settings;
    // Changes the settings the window hands its documents (the display switches); each document
    // takes them at its next MAJ. Unset, nothing changes.
    std::function<void(const std::function<void(TDocumentSettings &)> &)> EditDocumentSettings;
    // An information box with one OK button; unset, a message box over Window.
    std::function<void(const QString &)> Inform;

    // Brings forward the document of that name, opening it when needed.
    std::function<void(const QString &)> ActivateFile;
    // The cut behind a document that shows a piece of a large file; null for any other.
    std::function<TLargeFileCut *(const TMDIChild &)> PieceCut;
    // The folder the lexers were loaded from (their word lists sit beside them).
    std::function<QString()> LexerFolder;
    // Hands the minimap panel's widget (an IMapPanel) to the window, which then keeps it in
    // step with the active document; null takes it back.
    std::function<void(QWidget *)> SetMapPanel;
    // Focuses the active document's editor and inserts the text at its caret (the completion's
    // InsererText); nothing without an active document.
    std::function<void(const QString &)> InsertText;
    // Hands the HTML preview to the window (null takes it back); HTMLPreview answers it, null
    // while there is none.
    std::function<void(IHTMLPreview *)> SetHTMLPreview;
    std::function<IHTMLPreview *()> HTMLPreview;
    // The preview's address list ([EDITEUR] lstSites), handed back as it grows; written at exit.
    std::function<void(const QStringList &)> SetlstSites;

    TMDIChild *Document() const { return ActiveDocument ? ActiveDocument() : nullptr; }
    // The active document's editor; null when no document is active.
    TCustomSyntaxMemo *Editor() const;
    // Shows Text through Inform.
    void ShowInformation(const QString &Text) const;
};

class TCommandRegistry;
// Installs a family's commands (see above).
using TCommandInstaller = std::function<void(TCommandRegistry &)>;

class TCommandRegistry : public QObject
{
    Q_OBJECT

public:
    // Actions are parented to Window; top-level menus go to its menu bar.
    TCommandRegistry(QMainWindow &Window, TCommandContext Context);
    ~TCommandRegistry() override;

    const TCommandContext &Context() const { return FContext; }
    QMainWindow &Window() const { return FWindow; }

    // Declares a command and places it; its rule runs once at once. Names are unique.
    QAction *Add(TCommandSpec Spec);
    // A command whose work is not built yet: listed where it will be, disabled. A later Add of
    // the same name takes its place (and may give another one).
    QAction *AddPlaceholder(TCommandSpec Spec);
    // Declares a menu: top-level (empty ParentId, in the order of declaration) or a sub-menu
    // placed in its parent by Order. Commands declared for it earlier are placed now.
    QMenu *AddMenu(const QString &Id, const QString &ParentId, const QString &CaptionKey,
        const QString &BuiltIn, int Order = 0, bool SeparatorBefore = false);
    // Adopts a menu built elsewhere (such as the recent files) as Id inside ParentId.
    void AdoptMenu(const QString &Id, QMenu *Menu, const QString &ParentId, int Order,
        bool SeparatorBefore = false);
    // The tool bars commands are placed in (index 0 to 3).
    void SetToolBar(int Index, QToolBar *Bar);

    QAction *Find(const QString &Name) const; // exact name; null when none
    const TCommandSpec *Spec(const QString &Name) const;
    QMenu *Menu(const QString &Id) const;
    // Every command's action, in registration order.
    QList<QAction *> Commands() const;

    // Runs the rules that depend on what changed.
    void Notify(TCommandTriggers Changed);
    // Compares with the last state seen and runs the rules of what changed.
    void UpdateState(const TCommandState &Now);
    // Runs every rule (after the settings or the language changed the commands).
    void RefreshAll();
    // Work a family redoes at every application of the settings (menus built from side files);
    // the window calls SettingsApplied once the settings are read, before the rules run.
    void OnSettingsApplied(std::function<void()> Work);
    void SettingsApplied();
    // How many rules ran since the start (tests count them).
    int RuleRuns() const { return FRuleRuns; }
    // The slow timer for rules flagged Idle; it runs only while one exists.
    QTimer *IdleTimer() const { return FIdleTimer; }
    static constexpr int kIdleInterval = 1000; // ms

private:
    struct TEntry;
    struct TContainer;
    // An action waiting for, or placed in, a menu or a bar.
    struct TSlot
    {
        QAction *Action = nullptr;
        QString Container; // "menu:<id>" or "bar:<index>"
        int Order = 0;
        bool SeparatorBefore = false;
        QAction *Separator = nullptr; // made when placed
    };
    void RunRule(TEntry &Entry);
    void Remove(const QString &Name);
    // Places every item whose menu or bar exists now and that is not placed yet.
    void PlaceWaiting();
    // Greys the skeleton's sub-menus that hold no command yet.
    void GreyEmptyMenus();
    TContainer *ContainerOf(const QString &Key) const;

    QMainWindow &FWindow;
    TCommandContext FContext;
    std::vector<std::unique_ptr<TEntry>> FEntries;
    // Menus under "menu:<id>", bars under "bar:<index>".
    std::vector<std::unique_ptr<TContainer>> FContainers;
    std::vector<TSlot> FWaiting; // items whose menu or bar is not declared yet
    QTimer *FIdleTimer = nullptr;
    TCommandState FState;
    int FRuleRuns = 0;
    std::vector<std::function<void()>> FSettingsWork;
};
