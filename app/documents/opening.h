#pragma once
// Getting a text into a document window: every way ends in CreateMDIChild. A file already open
// is brought forward, a large one is cut and its first piece shown, a lone untitled document
// takes the file, else a new window is made; the file is read once, its head deciding the
// coding. The main window hands the opening what it needs through IOpeningHost and the
// documents' services.

#include "app/documents/openingstate.h"

#include <QPointer>
#include <QString>

class IMainWindowServices;
struct TOpeningHooks;
class QMdiArea;
class QMdiSubWindow;
class QWidget;
class TCommandRegistry;
class TLargeFiles;
class TMDIChild;
struct TMainPaths;
struct TMainSettings;

// What the opening asks of the main window beyond the documents' services.
class IOpeningHost
{
public:
    virtual ~IOpeningHost() = default;
    virtual QMdiArea *MdiArea() const = 0;
    virtual TMDIChild *ActiveChild() const = 0;
    virtual QMdiSubWindow *SubWindowOf(const TMDIChild &Window) const = 0;
    // The window an opening activated, the active one while the area reports none.
    virtual void SetLastActive(QMdiSubWindow *Sub) = 0;
    virtual const TMainSettings &MainSettings() const = 0;
    virtual const TMainPaths &Paths() const = 0;
    virtual TLargeFiles &LargeFiles() = 0;
    // The last piece of the cut just made (0: none), which the documents' settings tell.
    virtual void SetPieceCount(int LastPiece) = 0;
    // While a session opens, its windows are placed once all are open.
    virtual bool RestoringSession() const = 0;
    virtual bool CodeExplorerShown() const = 0;
    virtual bool FileExplorerShown() const = 0;
    virtual bool TodoShown() const = 0;
    virtual void AddRecentFile(const QString &FileName) = 0;
    virtual void ShowError(const QString &Text) = 0;
    virtual void AttachLexer(TMDIChild &Child, const QString &Name) = 0;
    virtual void SetTabHint(QMdiSubWindow *Sub, const QString &Hint) = 0;
    // The commands enabled only while a document is active follow.
    virtual void UpdateDocumentActions() = 0;
    // The end-to-end checks' view of the program (KORVEX_STATUS_FILE).
    virtual void WriteStatusDump() = 0;
};

class TDocumentOpening
{
public:
    // Window: where reports, dialogs and the new windows show. Hooks: the tests' dialogs.
    TDocumentOpening(QWidget &Window, IOpeningHost &Host, IMainWindowServices &Services,
        const TOpeningHooks &Hooks);
    TDocumentOpening(const TDocumentOpening &) = delete;
    TDocumentOpening &operator=(const TDocumentOpening &) = delete;

    TOpeningState &State() { return FState; }
    const TOpeningState &State() const { return FState; }

    // Opens the file Name in a document window (a new document when no such file exists), or
    // brings forward the window that already shows it.
    void CreateMDIChild(const QString &Name);
    // The window the last opening ended on (null: none, or it failed).
    QMdiSubWindow *LastOpened() const;
    // Makes the document of nomfic the active one, opening it when needed.
    void ActiveFichier(const QString &nomfic);
    // A document's title changed: its tab and caption follow.
    void TitreDocumentModifie(TMDIChild &Window);
    // Reads the window's file again in its own coding and line ends; throws when it cannot.
    void ReloadDocument(TMDIChild &Child);
    // The opening commands (opening_commands.cpp), each bound to this object: the File menu's
    // entries and the File bar's first two buttons.
    void InstallCommands(TCommandRegistry &Registry);
    void FileNew1Execute();
    void FileOpen1Execute();
    void actOuvrirFichierSelectionneExecute();
    void actOuvrirRepertoireExecute();
    void actOuvrirRepExplorateurExecute();
    void actOuvrirURLExecute();
    void actOuvrirLogExecute();
    void actRechargerFichierExecute();
    void actRestoreOriExecute();
    void actNewWindowExecute();

    // Runs the layout requests waiting in the event queue, so the next paint shows the final
    // layout.
    static void SettleLayouts();

private:
    TMDIChild *NewDocumentWindow(const QString &Name);
    void ConfigureDocumentWindow(TMDIChild &Child, const QString &Name, bool Maximised);
    // False when the file could not be loaded (the user was told which and why).
    bool LoadDocument(TMDIChild &Child, const QString &Name, const QString &Requested);
    void UnbindFailedDocument(TMDIChild &Child, const QString &Untitled, bool Maximised);
    void GoToPendingLine(TMDIChild &Child);

    QWidget &FWindow;
    IOpeningHost &FHost;
    IMainWindowServices &FServices;
    const TOpeningHooks &FHooks;
    TOpeningState FState;
    QPointer<QMdiSubWindow> FLastOpened;
};
