#pragma once
// The main window: an MDI frame that owns the document windows, the fourteen docked tool
// windows, the four tool bars and the menus, and that starts and ends the program: its
// creation reads the settings file, its first showing opens what the command line names, its
// closing writes the dock layout and its destruction the settings of the session.

#include "app/documents/largefiles.h"
#include "app/documents/opening.h"
#include "app/documents/saving.h"
#include "app/drops/filedrops.h"
#include "app/encodings/encodingmenu.h"
#include "app/frame/mainframe.h"
#include "app/lexers/mainlexers.h"
#include "app/mainwindow/mainpaths.h"
#include "app/mainwindow/mainsettings.h"
#include "app/mainwindow/mainwindowhooks.h"
#include "app/sessions/sessioncommands.h"
#include "app/startup/commandline.h"
#include "app/update/updatecommands.h"
#include "documents/window/mainwindowservices.h"
#include "engine/text/chars/textcoding.h"

#include <QIcon>
#include <QMainWindow>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <optional>

class QAction;
class QDockWidget;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QToolBar;
class QToolButton;
class IHTMLPreview;
class Taccueil;
class TAutoCompletion;
class TCommandRegistry;
class TecMacroRecorder;
class TecSingleInstance;
class TRecentFiles;
class TSpellingMenu;

class TMainForm : public QMainWindow,
                  public IMainWindowServices,
                  public IDocumentHost,
                  private IEncodingHost,
                  private ISessionHost,
                  private IFrameHost,
                  private ILexersHost,
                  private IOpeningHost,
                  private IUpdateHost
{
    Q_OBJECT

public:
    // `params`: the command line without the program; `singleInstance`: the hand-over
    // component that already looked for a running instance (none in tests); `installCommands`:
    // the families above the window (tools, panels) registering their commands while it is
    // built, after its own and before the settings reach them.
    explicit TMainForm(const QStringList &params, TecSingleInstance *singleInstance = nullptr,
        QWidget *parent = nullptr, std::function<void(TCommandRegistry &)> installCommands = {});
    ~TMainForm() override;

    // The docked tool windows, in the order they are created.
    enum TDockId {
        dkResRech,
        dkForm9,
        dkNavigateur,
        dkTableASCII,
        dkExplorateurFic,
        dkMessagesAppli,
        dkResRechFloue,
        dkTodo,
        dkFTP,
        dkMap,
        dkGestionnaireProjet,
        dkDockCouleur,
        dkClipboardViewer,
        dkHTML,
        dkCount
    };
    QDockWidget *Dock(TDockId id) const { return FDocks[id]; }
    // The command that shows or hides a dock; none for the two search windows.
    QAction *DockAction(TDockId id) const { return FDockActions[id]; }
    QToolBar *ToolBarPanel(int index) const override { return FToolBars[index]; } // 0 to 3
    QMdiArea *MdiArea() const override { return FMdiArea; }
    // The menu that lists Action, to put a command's neighbours beside it; null when none does.
    static QMenu *MenuHolding(QAction *Action);

    // The state the window keeps, each part behind its owner. Only the window writes the
    // paths and the settings; the opening's state is the documents' and the tests'.
    const TMainPaths &Paths() const override { return FPaths; }
    const TMainSettings &MainSettings() const override { return FSettings; }
    TOpeningState &Opening() { return FDocuments->State(); }
    const TOpeningState &Opening() const { return FDocuments->State(); }
    // The opening and its commands (New, Open, reload...).
    TDocumentOpening &Documents() { return *FDocuments; }
    TLargeFiles &LargeFiles() override { return *FLargeFiles; }
    const TLargeFiles &LargeFiles() const { return *FLargeFiles; }
    TEncodingCommands &Encodings() { return *FEncodings; }
    TSessionCommands &Sessions() { return *FSessions; }
    // What tests put in place of the user's answers and the desktop; the program leaves it
    // empty.
    TMainWindowHooks &Hooks() { return FHooks; }
    // True from the creation until the first showing has opened the command line's files.
    bool demarrage() const { return FDemarrage; }
    // The welcome window while the start-up shows it.
    Taccueil *Accueil() const;
    TecMacroRecorder *ecMacroRecorder1() const { return FMacroRecorder.get(); }

    // Opening a document from the command line or a hand-over. Every request is recorded; a
    // set `Hooks().OpenDocument` takes it in place of CreateMDIChild.
    const QList<TOpenRequest> &OpenedRequests() const { return FOpened; }

    // What the welcome window showed, in order (for tests and the log).
    const QStringList &WelcomeSteps() const { return FWelcomeSteps; }

    // The window events, in the order they run over the program's life. FormShow runs at the
    // first showing; FormClose when the window closes; FormDestroy when it goes away.
    void FormShow();
    void AppliquerConfig();
    void EnregistrerConfig();

    // --- settings and interface texts (mainform_config.cpp) ---
    void ChargerLangue();
    // The shortcuts found shared at the last application of the settings.
    const QStringList &ShortcutConflicts() const { return FShortcutConflicts; }
    // A text handed over by a later start.
    void ecSingleInstance1AcceptInstInfo(const QString &S);

    void FileExit1Execute();
    void HelpAbout1Execute();

    // --- the settings dialog (mainform_configdialog.cpp) ---
    // Open the dialog on its first page, or on the user tools with its built-in captions; OK
    // applies the settings again.
    void actConfigurationExecute();
    void actGestionUtilisateurExecute();

    // The window's commands, menus and bars: every family registers its commands here.
    TCommandRegistry &Commands() const override { return *FCommands; }

    // The lexer library, the lexer menus and the colour themes (app/lexers/).
    TMainLexers *Lexers() const { return FLexers; }
    // The status bar's panels, the tab set and the window commands (app/frame/).
    TMainFrame *Frame() const { return FFrame; }

    // --- opening documents (TDocumentOpening, app/documents/opening*.cpp) ---
    // Opens the file Name in a document window (a new document when no such file exists), or
    // brings forward the window that already shows it.
    void CreateMDIChild(const QString &Name) override { FDocuments->CreateMDIChild(Name); }
    // Runs the FTP panel's download command (a drop of its entries asks for it).
    void actFTPTelecharger() override;
    // Makes the document of nomfic the active one, opening it when needed.
    void ActiveFichier(const QString &nomfic) { FDocuments->ActiveFichier(nomfic); }
    // A document's title changed: its tab and caption follow.
    void TitreDocumentModifie(TMDIChild &Window) { FDocuments->TitreDocumentModifie(Window); }
    TMDIChild *ActiveChild() const override;
    QMdiSubWindow *SubWindowOf(const TMDIChild &Window) const override;
    // The image a status-bar panel shows (-1: none); panel 9 tells the read-only state.
    int StatusBarImage(int Panel) const { return FStatusImages.value(Panel, -1); }

    // --- encodings and line ends (the menus: app/encodings/encodingmenu.cpp) ---
    // What a status-bar panel shows (6 and 7: the encodings').
    QString StatusBarText(int Panel) const;
    QMenu *AdvpmemeEncodage() const { return FEncodings->EncodingMenu(); }
    QMenu *pmemFinLigne() const { return FEncodings->LineEndMenu(); }

    // --- the document windows' services (mainform_services.cpp) ---
    TDocumentSaving *Saving() const { return FSaving; }
    // --- the saving's host (mainform_saving.cpp) ---
    TMDIChild *ActiveDocument() const override;
    bool CloseDocument(TMDIChild &Window) override;
    const TSaveSettings &SaveSettings() const override { return FSettings.Saving; }
    QString AskSaveAsName(TMDIChild &Window, const QString &Filter) override;
    TSaveAnswer AskSave(TSaveQuestion Kind, const QString &Text) override;
    void ShowError(const QString &Text) override;
    QString AutoSaveFolder() const override;
    QString TempFolder() const override;
    TLargeFileCut *PieceCut(const TMDIChild &Window) override;
    TCutProgress RebuildProgress() override;
    void AddRecentFile(const QString &FileName) override; // mainform_sessions.cpp
    const TDocumentSettings &Settings() const override { return FSettings.Documents; }
    // The gutter's colours the colour theme gives the documents.
    void SetGutterColours(TColor Font, TColor Background) override;
    QString sanstitre() const override { return FDocuments->State().Fsanstitre; }
    bool quitterYestoAll() const override { return FDocuments->State().FquitterYestoAll; }
    void SetquitterYestoAll(bool Value) override { FDocuments->State().FquitterYestoAll = Value; }
    bool quitterNotoAll() const override { return FDocuments->State().FquitterNotoAll; }
    void SetquitterNotoAll(bool Value) override { FDocuments->State().FquitterNotoAll = Value; }
    void SetFenetresPleinEcran(bool Value) override
    {
        FSettings.Options.FenetresPleinEcran = Value;
    }
    // The HTML preview's addresses, written at exit.
    void SetlstSites(const QStringList &Sites) { FSettings.Options.lstSites = Sites; }
    bool SpellCheckChecked() const override;
    QList<TMDIChild *> DocumentWindows() const override;
    void BringToFront(TMDIChild &Window) override;
    TSaveResult FileSave1(TMDIChild &Window) override;
    void actRechargerFichier(TMDIChild &Window) override;
    void SetDocumentTabImage(TMDIChild &Window, int ImageIndex) override;
    // How many times a document tab's image was set: a state that did not change sets none.
    int TabImageWrites() const { return FTabImageWrites; }
    void UpdateStatusBar(TCustomSyntaxMemo *Editor) override;
    int LastPieceOf(const TMDIChild &Window) const override;
    void SetStatusBarImage(int Panel, int ImageIndex) override;
    // What the editors' mouse, wheel and incremental search show and change through the frame.
    void SetStatusPanelText(int Panel, const QString &Text) override;
    void SetStatusSimpleText(bool Simple, const QString &Text) override;
    void MoveZoomBy(int Delta) override;
    bool MapPanelVisible() const override;
    void SyncMapPos() override;
    void SyncMapData() override;
    void mettreAJourCouleursFenetres(bool Flag) override; // mainform_lexers.cpp
    void BindCodeExplorer(TCustomSyntaxMemo *Editor) override;
    void FileExplorerOpenPath(const QString &Folder, bool ShowPanel) override;
    void RefreshTodo() override;
    TSyntaxManager *SyntaxManager1() const override;
    // The find dialog the search commands own, shared with the documents' incremental search.
    TSyntFindDialog *SyntFindDialog1() const override { return FFindDialog; }
    void SetFindDialog(TSyntFindDialog *Dialog) { FFindDialog = Dialog; }
    // The completion popup and hint the completion family owns (none until it is given).
    void SetAutoCompletion(TAutoCompletion *Completion);
    TAutoCompletion *AutoCompletion() const;
    void RefreshAutoComplete(const QString &LexerName) override;
    TAutoCompletePopup *AutoCompletePopup1() const override;
    TTemplatePopup *TemplatePopup1() const override { return nullptr; }
    TParamCompletion *ParamCompletion1() const override;
    TSyntAutoReplace *SyntAutoReplace1() const override { return nullptr; }
    TecSelCharPopup *ecSelCharPopup1() const override { return nullptr; }
    TecDictionary *ecDictionary() const override;
    QMenu *EditorPopupMenu() const override;
    // The open project, set by the project panel and read by the tools and the switcher.
    QString projetNom() const override { return FprojetNom; }
    QString ProjetRep() const override { return FProjetRep; }
    QString projetVarEnv() const override { return FprojetVarEnv; }
    void SetProjet(const QString &Nom, const QString &Rep, const QString &VarEnv) override
    {
        FprojetNom = Nom;
        FProjetRep = Rep;
        FprojetVarEnv = VarEnv;
    }
    // The console's error pattern, set by the user tool that fills the console.
    void SetformatSortieRegExp(const QString &Pattern) override
    {
        FSettings.Documents.formatSortieRegExp = Pattern;
    }

    // --- sessions and recent files (mainform_sessions.cpp) ---
    TRecentFiles *RecentFiles() const { return FRecent; }
    QMenu *Advpmemouvrir() const { return FOpenMenu; }
    void actSessionSaveExecute() { FSessions->actSessionSaveExecute(); }
    void actSessionOuvrirExecute() { FSessions->actSessionOuvrirExecute(); }

    // --- document properties and drops (mainform_properties.cpp) ---
    void actProprietesExecute();
    // Files dropped from the desktop, in order (templates of "dragdrop.ini", or opened).
    void DropFiles(const QStringList &Files);
    TFileDropTarget FileDropTarget();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void FormCreate(const std::function<void(TCommandRegistry &)> &installCommands);
    void CreateConfigurationActions();
    void OpenConfiguration(bool userTools);
    void ReportShortcutConflicts();
    void ApplyInterfaceTexts();
    QStringList FShortcutConflicts;
    void FormClose();
    void FormDestroy();
    void SaveDockLayout();

    void CreateDocks();
    void CreateActions();
    void CreateMenus();
    void CreateToolBars();
    void ToggleDock(TDockId id);
    void SyncDockActions();
    void WelcomeStatus(const QString &text);
    void OpenPlan(const TOpenPlan &plan);
    void OpenRequest(const TOpenRequest &request);
    // The commands, the coding panels and the status dump follow the active document.
    void FollowActiveDocument();
    // The commands of each part (mainform_saving.cpp, mainform_sessions.cpp,
    // mainform_properties.cpp); the opening and the encodings install their own.
    void CreateSavingActions();
    void UpdateDocumentActions() override;
    // The encoding commands as the window's menus run them.
    void ChangerEncodage(TMDIChild &Window, int Code, bool Reload)
    {
        FEncodings->ChangerEncodage(Window, Code, Reload);
    }
    void LibelleFormatFichier() { FEncodings->LibelleFormatFichier(); }
    void ChangerFinLigne(TTextFormat Target) { FEncodings->ChangerFinLigne(Target); }
    void CreateSessionCommands();
    void CreatePropertiesCommand();
    void InstallFileDrops();
    // The macro recorder ecMacroRecorder1 and actMacroModif (mainform_macros.cpp).
    void CreateMacroRecorder();
    // Its file, named by the settings, loaded when it changed (or at the start).
    void ApplyMacroFile(const QString &FileName);

    // What the window's parts ask of it: each sees only its own interface.
    // The opening's (mainform_services.cpp).
    void SetLastActive(QMdiSubWindow *Sub) override;
    void SetPieceCount(int LastPiece) override { FSettings.Documents.nbDecoupe = LastPiece; }
    bool RestoringSession() const override { return FSessions->Restoring(); }
    bool FileExplorerShown() const override;
    bool TodoShown() const override;
    void AttachLexer(TMDIChild &Child, const QString &Name) override;
    void SetTabHint(QMdiSubWindow *Sub, const QString &Hint) override;
    void WriteStatusDump() override;
    // The encoding commands' (a reload keeps the document's coding and line ends).
    void ReloadDocument(TMDIChild &Child) override { FDocuments->ReloadDocument(Child); }
    // The update commands'.
    QString UpdateSite() const override { return FSettings.Config.adresseMAJ; }
    QWidget *WelcomeWindow() const override;
    // The frame's (mainform_services.cpp).
    void UpdateLexerPanel() override;
    void CloseActiveDocument() override;
    void NewDocument() override { FDocuments->FileNew1Execute(); }
    bool HideWhenMinimised() const override { return FSettings.Config.CacherReduction; }
    // The lexers' (mainform_lexers.cpp).
    QList<QDockWidget *> DockWidgets() const override;
    bool CodeExplorerShown() const override;
    void NewUntitled(const QString &Extension) override;
    // The session commands' (mainform_sessions.cpp).
    QMdiArea &DocumentArea() const override;
    QList<QMdiSubWindow *> WindowsInTabOrder() const override;
    QString SessionPath(const TMDIChild &Window) const override;
    TSessionLine NextPlacement() const override;
    void SetNextPlacement(const TSessionLine &Placement) override;
    QMdiSubWindow *OpenForSession(const QString &FileName) override;

    TRecentFiles *FRecent = nullptr;
    QMenu *FOpenMenu = nullptr;
    QIcon FSaveIcon;
    int FTabImageWrites = 0;
    // Writes the dump once the event loop is back (only when the test asks for it).
    void ScheduleStatusDump();
    bool FStatusDumpPending = false;
    QString FprojetNom, FProjetRep, FprojetVarEnv;
    TDocumentSaving *FSaving = nullptr;
    TMainLexers *FLexers = nullptr;
    TSpellingMenu *FSpelling = nullptr;
    TMainFrame *FFrame = nullptr;
    TCommandRegistry *FCommands = nullptr;
    QPointer<QMdiSubWindow> FLastActive;
    TSyntFindDialog *FFindDialog = nullptr;
    QPointer<TAutoCompletion> FCompletion;
    QPointer<QWidget> FMapPanel;          // the minimap panel, an IMapPanel, once it is installed
    IHTMLPreview *FHTMLPreview = nullptr; // the HTML preview, once it is installed
    // The window's macro recorder, attached to the editor of each document window it creates.
    std::unique_ptr<TecMacroRecorder> FMacroRecorder;
    QMap<int, int> FStatusImages;

    TMainPaths FPaths;
    TMainSettings FSettings;
    std::unique_ptr<TDocumentOpening> FDocuments;
    TMainWindowHooks FHooks;
    std::unique_ptr<TLargeFiles> FLargeFiles;
    std::unique_ptr<TEncodingCommands> FEncodings;
    std::unique_ptr<TSessionCommands> FSessions;
    bool FDemarrage = false;
    QPointer<Taccueil> FAccueil;
    int FLastMacro = -1;

    QStringList FParams;
    QPointer<TecSingleInstance> FSingleInstance;
    QMdiArea *FMdiArea = nullptr;
    std::array<QDockWidget *, dkCount> FDocks {};
    std::array<QAction *, dkCount> FDockActions {};
    std::array<QToolBar *, 4> FToolBars {};
    QAction *FileExit1 = nullptr;
    QAction *HelpAbout1 = nullptr;
    QList<TOpenRequest> FOpened;
    QStringList FWelcomeSteps;
    bool FShown = false;
    bool FClosed = false;
};
