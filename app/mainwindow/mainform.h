#pragma once
// The main window: an MDI frame that owns the document windows, the fourteen docked tool
// windows, the four tool bars and the menus, and that starts and ends the program: its
// creation reads the settings file, its first showing opens what the command line names, its
// closing writes the dock layout and its destruction the settings of the session.

#include "app/documents/cutting.h"
#include "app/documents/largefiles.h"
#include "app/documents/openinghooks.h"
#include "app/documents/openingoptions.h"
#include "app/documents/saving.h"
#include "app/drops/filedrops.h"
#include "app/language/interfacetexts.h"
#include "app/sessions/sessionhooks.h"
#include "app/settings/configkeys.h"
#include "app/settings/mainoptions.h"
#include "app/startup/commandline.h"
#include "documents/window/mainwindowservices.h"
#include "engine/text/chars/textcoding.h"

#include <QIcon>
#include <QMainWindow>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>

class QAction;
class QDockWidget;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QToolBar;
class QToolButton;
class Taccueil;
class TAutoCompletion;
class TCommandRegistry;
class TMainFrame;
struct TSessionLine;
class TMainLexers;
class TecSingleInstance;
class TfAttente;
class TfConfiguration;
class TfPropriete;
class TRecentFiles;

class TMainForm : public QMainWindow, public IMainWindowServices, public IDocumentHost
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
    QToolBar *ToolBarPanel(int index) const { return FToolBars[index]; } // 0 to 3
    QMdiArea *MdiArea() const { return FMdiArea; }
    // The menu that lists Action, to put a command's neighbours beside it; null when none does.
    static QMenu *MenuHolding(QAction *Action);

    // Shared fields read by the rest of the main window.
    QString KorvexPath; // the program's folder, with its trailing separator
    QString repTemp;
    QString repPlugin;
    QString fichierLangue;
    QString Fsanstitre = QStringLiteral("Sans titre");
    int nbSansTitre = 0;
    QString paramAllerALg;
    bool demarrage = false;
    bool FquitterYestoAll = false;
    bool FquitterNotoAll = false;
    int posFenTop = -1053, posFenLeft = 0, posFenWidth = 0, posFenHeight = 0;
    bool FullScreen = false;
    int FLastMacro = -1;
    TMainOptions Options;
    QPointer<Taccueil> fAccueil;

    // Opening a document from the command line or a hand-over. Every request is recorded; a
    // set `OnOpenDocument` takes it in place of CreateMDIChild.
    std::function<void(const TOpenRequest &)> OnOpenDocument;
    const QList<TOpenRequest> &OpenedRequests() const { return FOpened; }

    // What the welcome window showed, in order (for tests and the log).
    const QStringList &WelcomeSteps() const { return FWelcomeSteps; }

    // The window events, in the order they run over the program's life. FormShow runs at the
    // first showing; FormClose when the window closes; FormDestroy when it goes away.
    void FormShow();
    void AppliquerConfig();
    void EnregistrerConfig();

    // --- settings and interface texts (mainform_config.cpp) ---
    // Every key of the settings file as last applied; what other parts of the window read
    // (theme, lexer folder, default coding and line ends, large-file sizes) is here.
    TConfig Config;
    // The interface texts of the last ChargerLangue, with the fields other windows copy.
    TInterfaceTexts Texts;
    int Zoom = 100;
    struct TConfigHooks
    {
        // The system language's display name; unset, the system's.
        std::function<QString()> SystemLanguage;
        // Shortcuts several commands share (one line each); unset, a warning box.
        std::function<void(const QStringList &)> ShortcutConflicts;
    } ConfigHooks;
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
    struct TConfigDialogHooks
    {
        // Runs the prepared dialog in place of its modal loop (tests press OK or Cancel).
        std::function<void(TfConfiguration &)> Run;
        // The folder picker of the settings dialog; unset, the toolkit's.
        std::function<std::optional<QString>(
            const QString &caption, const QString &title, const QString &start, bool network)>
            ChooseFolder;
        // The page setup of the printing page; unset, its button is disabled.
        std::function<void()> PageSetup;
    } ConfigDialogHooks;

    // The window's commands, menus and bars: every family registers its commands here.
    TCommandRegistry &Commands() const { return *FCommands; }

    // The lexer library, the lexer menus and the colour themes (app/lexers/).
    TMainLexers *Lexers() const { return FLexers; }
    // The status bar's panels, the tab set and the window commands (app/frame/).
    TMainFrame *Frame() const { return FFrame; }

    // --- opening documents (app/documents/opening*.cpp) ---
    TOpeningOptions OpeningOptions;
    // The dialogs and the desktop the opening commands use; tests replace them.
    TOpeningHooks OpeningHooks;
    // Opens the file Name in a document window (a new document when no such file exists), or
    // brings forward the window that already shows it.
    void CreateMDIChild(const QString &Name);
    // Makes the document of nomfic the active one, opening it when needed.
    void ActiveFichier(const QString &nomfic);
    // A document's title changed: its tab and caption follow.
    void TitreDocumentModifie(TMDIChild &Window);
    TMDIChild *ActiveChild() const;
    QMdiSubWindow *SubWindowOf(const TMDIChild &Window) const;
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
    // The image a status-bar panel shows (-1: none); panel 9 tells the read-only state.
    int StatusBarImage(int Panel) const { return FStatusImages.value(Panel, -1); }

    // --- large files cut into pieces (app/documents/largefiles.cpp) ---
    TLargeFileHooks LargeFileHooks;
    TPieceRegistry Pieces;      // the cut of each document that shows a piece
    TOwnTempFiles OwnTempFiles; // what the exit may delete from the temporary folder
    // Cuts Name into pieces in repTemp; none when the user stopped it (no piece left).
    std::optional<TLargeFileCut> DecouperFichier(TfAttente &Wait, const QString &Name);
    // Deletes the program's own temporary files (never the rest of the folder).
    void SupprimerDecoupes();
    // The name a session keeps for the document: the large file of a piece.
    QString SessionPath(const TMDIChild &Window) const;

    // --- encodings and line ends (app/encodings/encodingmenu.cpp) ---
    // Sets the window's text store (coding, code page, mark) from an encoding code.
    void DefinirCodage(TMDIChild &Window, int Code);
    // A new coding for the window: an unmodified file without a byte-order mark is read again
    // in it (asked first when that would replace bytes), any other text is kept and converted;
    // the next save writes the new coding.
    void ChangerEncodage(TMDIChild &Window, int Code, bool Reload);
    void DefinirCaracteresSpeciaux(TCustomSyntaxMemo *Editor);
    // Panels 6 and 7 from the active document.
    void LibelleFormatFichier();
    // actWindows, actUnix, actMAC: the active document's line ends, in memory, undoable.
    void ChangerFinLigne(TTextFormat Target);
    QString StatusBarText(int Panel) const;
    QMenu *AdvpmemeEncodage() const { return FEncodingMenu; }
    QMenu *pmemFinLigne() const { return FLineEndMenu; }

    // --- the document windows' services (mainform_services.cpp) ---
    // A save of a document in place of the saving's own (tests); unset, the saving saves.
    std::function<TSaveResult(TMDIChild &)> OnSaveDocument;
    TDocumentSaving *Saving() const { return FSaving; }
    TSaveSettings SaveSettingsValues;
    // The saving's questions and its Save As dialog; tests replace them (mainform_saving.cpp).
    struct TSavingHooks
    {
        std::function<QString(TMDIChild &, const QString &Filter)> SaveAsName;
        std::function<TSaveAnswer(TSaveQuestion, const QString &)> Ask;
        std::function<void(const QString &)> Error;
    } SavingHooks;
    // --- the saving's host (mainform_saving.cpp) ---
    TMDIChild *ActiveDocument() const override;
    bool CloseDocument(TMDIChild &Window) override;
    const TSaveSettings &SaveSettings() const override { return SaveSettingsValues; }
    QString AskSaveAsName(TMDIChild &Window, const QString &Filter) override;
    TSaveAnswer AskSave(TSaveQuestion Kind, const QString &Text) override;
    void ShowError(const QString &Text) override;
    QString AutoSaveFolder() const override;
    QString TempFolder() const override;
    TLargeFileCut *PieceCut(const TMDIChild &Window) override;
    TCutProgress RebuildProgress() override;
    void AddRecentFile(const QString &FileName) override; // mainform_sessions.cpp
    TDocumentSettings DocumentSettings;
    const TDocumentSettings &Settings() const override { return DocumentSettings; }
    QString sanstitre() const override { return Fsanstitre; }
    bool quitterYestoAll() const override { return FquitterYestoAll; }
    void SetquitterYestoAll(bool Value) override { FquitterYestoAll = Value; }
    bool quitterNotoAll() const override { return FquitterNotoAll; }
    void SetquitterNotoAll(bool Value) override { FquitterNotoAll = Value; }
    void SetFenetresPleinEcran(bool Value) override { Options.FenetresPleinEcran = Value; }
    bool SpellCheckChecked() const override { return false; }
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
    void SyncMapPos() override {}
    void SyncMapData() override {}
    void mettreAJourCouleursFenetres(bool Flag) override; // app/lexers/mainform_lexers.cpp
    void BindCodeExplorer(TCustomSyntaxMemo *) override {}
    void FileExplorerOpenPath(const QString &Folder, bool ShowPanel) override;
    void RefreshTodo() override {}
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
    TecDictionary *ecDictionary() const override { return nullptr; }
    QMenu *EditorPopupMenu() const override { return nullptr; }

    // --- sessions and recent files (mainform_sessions.cpp) ---
    TSessionHooks SessionHooks; // the two dialogs; tests replace them
    TRecentFiles *RecentFiles() const { return FRecent; }
    QMenu *Advpmemouvrir() const { return FOpenMenu; }
    void actSessionSaveExecute();
    void actSessionOuvrirExecute();
    // The open documents in the tabs' order, written to FileName (replaced).
    void SaveSession(const QString &FileName);
    // Each line's placement becomes the opening's, then its file opens when it exists.
    void OpenSession(const QString &FileName);

    // --- document properties and drops (mainform_properties.cpp) ---
    // Shows the filled dialog in place of its modal run (tests); unset, the dialog runs.
    std::function<void(TfPropriete &)> ShowProperties;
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
    // Opening (app/documents/opening*.cpp).
    void CreateOpeningActions();
    void CreateSavingActions();
    void UpdateDocumentActions();
    TMDIChild *NewDocumentWindow(const QString &Name);
    void ConfigureDocumentWindow(TMDIChild &Child, const QString &Name, bool Maximised);
    // False when the file could not be loaded (the user was told which and why).
    bool LoadDocument(TMDIChild &Child, const QString &Name, const QString &Requested);
    void UnbindFailedDocument(TMDIChild &Child, const QString &Untitled, bool Maximised);
    void GoToPendingLine(TMDIChild &Child);
    void ReloadDocument(TMDIChild &Child);
    void CreateEncodingActions();
    void CreateSessionCommands();
    void CreatePropertiesCommand();
    void CreateUpdateCommands(); // app/update/mainform_update.cpp
    void InstallFileDrops();
    TRecentFiles *FRecent = nullptr;
    QMenu *FOpenMenu = nullptr;
    QMenu *FEncodingMenu = nullptr;
    QMenu *FLineEndMenu = nullptr;
    QToolButton *FStatusPanel6 = nullptr;
    QToolButton *FStatusPanel7 = nullptr;
    QMap<int, QString> FStatusTexts;
    QIcon FSaveIcon;
    int FTabImageWrites = 0;
    std::optional<TLargeFileCut> CutForOpening(const QString &Name);
    void RememberPiece(TMDIChild &Window, TLargeFileCut Cut);
    bool AskAbortCut();
    void WriteStatusDump();
    // Runs the layout requests waiting in the event queue, so the next paint shows the final
    // layout.
    static void SettleLayouts();
    TDocumentSaving *FSaving = nullptr;
    TMainLexers *FLexers = nullptr;
    TMainFrame *FFrame = nullptr;
    TCommandRegistry *FCommands = nullptr;
    QPointer<QMdiSubWindow> FLastActive;
    TSyntFindDialog *FFindDialog = nullptr;
    QPointer<TAutoCompletion> FCompletion;
    // While a session opens: its windows are neither shown nor activated one by one (each
    // activation moves the maximised window's buttons through the menu bar, walking every open
    // window's widgets); FSessionOpened is the window each opening ended on.
    bool FRestoringSession = false;
    void PlaceSessionWindows(const QList<std::pair<QPointer<QMdiSubWindow>, TSessionLine>> &Placed);
    QPointer<QMdiSubWindow> FSessionOpened;
    QMap<int, int> FStatusImages;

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
