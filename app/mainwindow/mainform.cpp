/*
 * Builds the main window and carries it from start-up to exit. The constructor makes the helper
 * owners, then the docks, commands, menus, lexers and frame in a fixed order, and applies the
 * settings last. The first show loads the lexers, opens what the command line asks for and
 * restores the dock layout; a text handed over by a later start takes the same opening path, with
 * the line to go to passed through the shared opening state. Closing needs the consent of the
 * document windows, then takes the window's state, which the destructor saves. The rest writes a
 * snapshot of the window for the end-to-end test.
 */
#include "app/mainwindow/mainform.h"

#include "app/commands/commandregistry.h"
#include "app/completion/autocompletion.h"
#include "app/documents/openingoptions.h"
#include "app/frame/commandicons.h"
#include "app/frame/documenttabs.h"
#include "app/frame/mainframe.h"
#include "app/frame/statuspanels.h"
#include "app/lexers/mainlexers.h"
#include "app/mainwindow/welcome.h"
#include "app/settings/settingsfile.h"
#include "app/settings/settingspaths.h"
#include "app/spelling/spellingmenu.h"
#include "common/language.h"
#include "documents/hex/hexeditor.h"
#include "documents/window/mdichild.h"
#include "engine/services/macros/macrorecorder.h"
#include "engine/services/singleinstance.h"
#include "engine/text/support/engineutils.h"
#include "platform/core/paths.h"
#include "platform/core/savefile.h"
#include "platform/core/uitext.h"
#include "platform/gui/application.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QSaveFile>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

namespace {

// While a modal window of a tool runs its own loop, none of the main window's commands moves:
// the end-to-end test's view follows the clicks, keys and repainted labels instead.
class TStatusDumpTrigger : public QObject
{
public:
    TStatusDumpTrigger(QObject *Parent, std::function<void()> Schedule)
        : QObject(Parent), FSchedule(std::move(Schedule))
    {}

protected:
    // Only watches: it returns false in each case, so the event still reaches its receiver.
    // Installed on the application, it sees the events of all widgets, menus and dialogs included.
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        switch (Event->type()) {
        case QEvent::MouseButtonRelease:
        case QEvent::KeyRelease:
        case QEvent::Show:
        case QEvent::EnabledChange:
            FSchedule();
            break;
        case QEvent::Paint:
            // Paint events come from all widgets, far more often than the others, so only those of
            // labels ask for a dump.
            if (Watched->inherits("QLabel"))
                FSchedule();
            break;
        default:
            break;
        }
        return false;
    }

private:
    std::function<void()> FSchedule;
};

} // namespace

TMainForm::TMainForm(const QStringList &params, TecSingleInstance *singleInstance, QWidget *parent,
    std::function<void(TCommandRegistry &)> installCommands)
    : QMainWindow(parent), FParams(params), FSingleInstance(singleInstance)
{
    // Made in the body and not in the initialiser list: by now FHooks is constructed, although it
    // is declared after FDocuments.
    FDocuments = std::make_unique<TDocumentOpening>(*this, static_cast<IOpeningHost &>(*this),
        static_cast<IMainWindowServices &>(*this), FHooks.Opening);
    FLargeFiles = std::make_unique<TLargeFiles>(*this, FHooks.LargeFiles);
    FEncodings = std::make_unique<TEncodingCommands>(static_cast<IEncodingHost &>(*this));
    FSessions = std::make_unique<TSessionCommands>(
        *this, static_cast<ISessionHost &>(*this), FHooks.Sessions);
    // Has to come last, because it already uses FDocuments and FEncodings to reset the opening
    // state and install their commands.
    FormCreate(installCommands);
}

TMainForm::~TMainForm()
{
    // The docks report their hiding as the window's children go, after this class is gone.
    for (QDockWidget *dock : FDocks)
        if (dock)
            disconnect(dock, nullptr, this, nullptr);
    // The frame watches the application's events: it goes before the window comes apart.
    delete FFrame;
    // The progress callback and WriteStatusDump test this pointer, so a late call skips the frame
    // instead of reading a deleted object.
    FFrame = nullptr;
    // An exception that left a destructor would end the program, so the last save runs under
    // Guarded.
    Guarded([this] { FormDestroy(); });
    // The document windows use this window's services to their end: they go while it is whole.
    for (QMdiSubWindow *sub : FMdiArea->subWindowList())
        delete sub;
}

void TMainForm::FormCreate(const std::function<void(TCommandRegistry &)> &installCommands)
{
    TWaitCursor wait;
    // Starts with no line pending; otherwise the first request without a line of its own would
    // take it.
    FDocuments->State().paramAllerALg.clear();
    // The embedded browser here has no emulation mode to choose: nothing is written for it.
    FDemarrage = true;
    FDocuments->State().FquitterYestoAll = FDocuments->State().FquitterNotoAll = false;
    FDocuments->State().posFenTop = -1053;
    FDocuments->State().posFenLeft = FDocuments->State().posFenWidth
        = FDocuments->State().posFenHeight = 0;
    FLastMacro = -1;
    FPaths.KorvexPath = ExecutableDir() + QLatin1Char('/');

    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Korvex"));
    setWindowIcon(ProgramIcon());
    FMdiArea = new QMdiArea(this);
    FMdiArea->setObjectName(QStringLiteral("Onglets"));
    FMdiArea->setViewMode(QMdiArea::TabbedView);
    FMdiArea->setTabsClosable(true);
    FMdiArea->setTabsMovable(true);
    setCentralWidget(FMdiArea);
    statusBar()->setObjectName(QStringLiteral("StatusBar"));
    setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowTabbedDocks);

    CreateDocks();
    // These callbacks read the window's members at each call, not now. They can therefore be
    // handed over before the frame, the lexers and the completion exist, provided that those which
    // may run early test their pointer first.
    TCommandContext commands;
    commands.Window = this;
    commands.Services = this;
    commands.ActiveDocument = [this] { return ActiveChild(); };
    commands.StatusText = [this](const QString &Text) { statusBar()->showMessage(Text); };
    commands.LanguageFile = [this] { return FPaths.fichierLangue; };
    commands.Progress = [this](int Position, int Maximum) {
        if (!FFrame || !FFrame->Panels())
            return;
        QProgressBar *bar = FFrame->Panels()->Progress();
        // A range of 0 to 0 would turn the bar into Qt's endless busy indicator. With Maximum 0
        // the range becomes 0 to 1 and the bar just shows as empty.
        bar->setRange(0, std::max(Maximum, 1));
        bar->setValue(Position);
    };
    commands.LineJoinSeparator = [this] { return EffectiveLineSeparator(FSettings.Config); };
    commands.Settings = [this] { return &FSettings.Config; };
    commands.EditDocumentSettings = [this](const std::function<void(TDocumentSettings &)> &Change) {
        Change(FSettings.Documents);
    };
    commands.ActivateFile = [this](const QString &Name) { ActiveFichier(Name); };
    commands.PieceCut = [this](const TMDIChild &Window) { return PieceCut(Window); };
    // The lexers are created after the registry; a call before that gets an empty folder.
    commands.LexerFolder = [this] { return FLexers ? FLexers->repSurligneurOrigine() : QString(); };
    commands.SetMapPanel = [this](QWidget *Panel) { FMapPanel = Panel; };
    commands.InsertText = [this](const QString &Text) {
        if (FCompletion)
            FCompletion->InsererText(Text);
    };
    commands.SetHTMLPreview = [this](IHTMLPreview *Preview) { FHTMLPreview = Preview; };
    commands.HTMLPreview = [this] { return FHTMLPreview; };
    commands.SetlstSites = [this](const QStringList &Sites) { SetlstSites(Sites); };
    // Has to exist before the spelling menu and the InstallCommands calls below, which take it by
    // reference. The context is moved into it, so `commands` must not be used after this line.
    FCommands = new TCommandRegistry(*this, std::move(commands));
    // The clipboard tells its changes itself; the document's changes come through the window.
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, FCommands,
        [this] { FCommands->Notify(TCommandTrigger::Clipboard); });
    CreateMenus();
    FSpelling = new TSpellingMenu(*this, *FCommands, [this] { return ActiveChild(); });
    CreateToolBars();
    CreateActions();
    FDocuments->InstallCommands(*FCommands);
    FollowActiveDocument();
    CreateSavingActions();
    FEncodings->InstallCommands(*FCommands);
    CreateConfigurationActions();
    CreateSessionCommands();
    CreatePropertiesCommand();
    CreateMacroRecorder();
    (new TUpdateCommands(*this, *this, *this))->InstallCommands(*FCommands);
    InstallFileDrops();
    FLexers = new TMainLexers(
        *this, static_cast<IMainWindowServices &>(*this), static_cast<ILexersHost &>(*this));
    FFrame = new TMainFrame(*this, static_cast<IFrameHost &>(*this), FHooks.Frame);
    connect(FFrame, &TMainFrame::ZoomChanged, this, [this](int Zoom) { FSettings.Zoom = Zoom; });
    if (installCommands)
        installCommands(*FCommands);
    // Comes after installCommands so that the settings reach the commands added there too, and
    // before the welcome option is tested.
    AppliquerConfig();

    if (FSettings.Options.accueil) {
        FAccueil = new Taccueil(Taccueil::Welcome, this);
        FAccueil->show();
        // Draws the welcome window at once; a normal update would wait for the event loop, which
        // the start-up keeps busy.
        FAccueil->repaint();
    }
    FDocuments->State().nbSansTitre = 0;
}

QWidget *TMainForm::WelcomeWindow() const
{
    return Accueil();
}

Taccueil *TMainForm::Accueil() const
{
    // FAccueil is a QPointer, so this gives null once the window is deleted, as well as when the
    // option is off.
    return FAccueil;
}

void TMainForm::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // The flag is set before FormShow is called: a show event raised from inside it, or a failure
    // in it, does not run the start-up a second time.
    if (!FShown) {
        FShown = true;
        Guarded([this] { FormShow(); }, this);
    }
    TDocumentOpening::SettleLayouts();
}

void TMainForm::WelcomeStatus(const QString &text)
{
    // Recorded even when no welcome window is shown, so WelcomeSteps() lists the same steps with
    // the option on or off.
    FWelcomeSteps << text;
    if (FAccueil)
        FAccueil->SetStatus(text);
}

// Runs once, from the first show event. The order matters: lexers, then documents, then the dock
// layout and the actions that mirror it, and only at the end the removal of the welcome window and
// of the start-up flag.
void TMainForm::FormShow()
{
    WelcomeStatus(UiText(QStringLiteral("Libelles"), QStringLiteral("accueilConfiguration"),
        QStringLiteral("Configuration...")));

    // Without a hand-over component, as in tests, nothing is connected and later starts are simply
    // not heard.
    if (FSingleInstance) {
        FSingleInstance->SetMainWindow(this);
        FSingleInstance->AcceptInstInfo
            = [this](QObject *, const QString &S, bool &) { ecSingleInstance1AcceptInstInfo(S); };
    }

    // Loaded before the command line's files are opened, so that the lexers are there when a
    // document needs one.
    FLexers->ChargerSurligneurs();
    OpenPlan(ReadCommandLine(FParams, QDir::currentPath()));

    if (FSettings.Options.savePosFen) {
        QFile layout(DockLayoutPath());
        // Qt matches docks and tool bars by their object names, so renaming one loses its saved
        // place. When the file cannot be opened, the layout made at creation stays.
        if (layout.open(QIODevice::ReadOnly))
            restoreState(layout.readAll());
    }
    // After the restore, which may have shown or hidden docks without going through their
    // commands.
    SyncDockActions();

    // A blank document is made only if the command line opened none: with one file named there,
    // that file stays the only window.
    if (DocumentWindows().isEmpty() && FSettings.Options.nouveauDoc)
        FDocuments->FileNew1Execute();

    // Adds the maximised flag to the present state and keeps the other flags.
    if (FSettings.Options.demarrerPleinEcran)
        setWindowState(windowState() | Qt::WindowMaximized);
    FLexers->CreerMenuNouveau();

    WelcomeStatus(UiText(QStringLiteral("Libelles"), QStringLiteral("accueilPlugins"),
        QStringLiteral("Chargement des plugins...")));
    // The check runs off this thread: the start-up never waits for it.
    if (FSettings.Options.verifMAJ) {
        WelcomeStatus(UiText(QStringLiteral("Libelles"), QStringLiteral("accueilVerificationMAJ"),
            QStringLiteral("Vérification mise à jour...")));
        if (QAction *check = findChild<QAction *>(QStringLiteral("actVerifierMAJ")))
            check->trigger();
    }
    // The pointer is null when the option is off, and deleting null does nothing.
    delete FAccueil.data();
    FAccueil = nullptr;
    FDemarrage = false;
    // The end-to-end test's view follows the commands' enabled state and their runs too.
    if (!qEnvironmentVariableIsEmpty("KORVEX_STATUS_FILE")) {
        // Follows the commands and menus that exist at this point; one created later has to be
        // connected separately to be followed.
        for (QAction *command : FCommands->Commands()) {
            connect(command, &QAction::changed, this, &TMainForm::ScheduleStatusDump);
            connect(command, &QAction::triggered, this, &TMainForm::ScheduleStatusDump);
        }
        for (QMenu *menu : findChildren<QMenu *>())
            connect(menu, &QMenu::aboutToShow, this, &TMainForm::ScheduleStatusDump);
        // The window owns the filter as its child, and Qt takes a deleted filter off the
        // application by itself.
        qApp->installEventFilter(new TStatusDumpTrigger(this, [this] { ScheduleStatusDump(); }));
    }
    // Once the window is laid out, for the end-to-end test's view.
    QTimer::singleShot(0, this, [this] { WriteStatusDump(); });
}

void TMainForm::OpenPlan(const TOpenPlan &plan)
{
    for (const TOpenRequest &request : plan.Opens)
        OpenRequest(request);
    // Stored after the loop, since OpenRequest uses up the pending line. With no file in the plan
    // and a PendingLine of "40", the "40" waits here; the first later request without its own line
    // goes to 40, and those after it get none. A plan without a pending line clears an older one.
    FDocuments->State().paramAllerALg = plan.PendingLine;
}

// Opens one request, from the command line or from a hand-over. The line travels through
// paramAllerALg, because CreateMDIChild takes only a path.
void TMainForm::OpenRequest(const TOpenRequest &request)
{
    // A line given with the request wins; otherwise a line still pending is taken once.
    TOpenRequest effective = request;
    if (effective.Line.isEmpty())
        effective.Line = FDocuments->State().paramAllerALg;
    // Cleared before the hook is tried, so a request that the hook takes uses up the pending line
    // as well.
    FDocuments->State().paramAllerALg.clear();
    FDocuments->State().FquitterYestoAll = FDocuments->State().FquitterNotoAll = false;
    // Recorded with the line filled in and before the hook, so OpenedRequests() lists each request
    // whichever way it is then handled.
    FOpened.append(effective);
    if (FHooks.OpenDocument) {
        FHooks.OpenDocument(effective);
        return;
    }
    // Set again just for the length of this one opening.
    FDocuments->State().paramAllerALg = effective.Line;
    Guarded([this, &effective] { CreateMDIChild(effective.Path); }, this);
    // Cleared whether or not the file could be opened; a line left here would go to the next
    // document.
    FDocuments->State().paramAllerALg.clear();
}

void TMainForm::ecSingleInstance1AcceptInstInfo(const QString &S)
{
    // Returning early also keeps a line that is still pending, which OpenPlan would overwrite even
    // for a plan without files.
    if (S.isEmpty())
        return;
    const TOpenPlan plan = ReadHandOverText(S);
    OpenPlan(plan);
    // The window comes forward only for a text that names something to open. showNormal() is kept
    // for the minimised state, as it would also undo a maximised one.
    if (!plan.Opens.isEmpty()) {
        if (isMinimized())
            showNormal();
        raise();
        activateWindow();
    }
}

void TMainForm::FileExit1Execute()
{
    // Goes through closeEvent, so leaving by the command asks the same questions as closing the
    // window.
    close();
}

void TMainForm::HelpAbout1Execute()
{
    Taccueil about(Taccueil::About, this);
    about.exec();
}

void TMainForm::closeEvent(QCloseEvent *event)
{
    // Document windows answer their own save query first; one that refuses keeps us open.
    for (QMdiSubWindow *child : FMdiArea->subWindowList()) {
        // The first refusal stops the whole exit. With three documents and a refusal from the
        // second, the first is already closed, the third has not been asked, and nothing of
        // FormClose has run.
        if (!child->close()) {
            event->ignore();
            return;
        }
    }
    // Reached only when every document window has agreed, so the state below is never taken for a
    // cancelled exit.
    FormClose();
    event->accept();
    QMainWindow::closeEvent(event);
}

// A write that fails is reported and the closing goes on: a broken configuration folder must
// not keep the user from quitting.
void TMainForm::FormClose()
{
    // Each write has its own Guarded call, so that one failing does not skip those after it.
    Guarded(
        [this] {
            TSettingsFile settings(SettingsFilePath());
            WriteCloseKeys(settings, FSettings.Options);
        },
        this);
    Guarded([this] { FSpelling->SaveSettings(SettingsFilePath()); }, this);
    if (FSettings.Options.savePosFen)
        Guarded([this] { SaveDockLayout(); }, this);
    QMdiSubWindow *active = FMdiArea->activeSubWindow();
    FSettings.Options.FenetresPleinEcran = !active || active->isMaximized();

    // The state the exit writer records, taken while the window still shows it.
    FSettings.Options.NormalRect = normalGeometry();
    FSettings.Options.PleinEcran = isMaximized();
    // isHidden() tells only whether the bar itself was hidden; isVisible() would also be false
    // whenever the window is not on screen.
    FSettings.Options.BarreEdition = !FToolBars[0]->isHidden();
    FSettings.Options.BarreStatut = !statusBar()->isHidden();
    FSettings.Options.Onglets = FFrame->TabsVisible();
    // Tells FormDestroy that the options now hold the window's last state and may be saved.
    FClosed = true;
}

void TMainForm::SaveDockLayout()
{
    QString error;
    // A failure is thrown rather than returned, so the Guarded call in FormClose deals with it.
    // The message names the file and puts the system's reason on a second line.
    if (!SaveBytesSafely(DockLayoutPath(), saveState(), &error))
        throw EIniFileException(
            UiText(QStringLiteral("Messages"), QStringLiteral("ecritureImpossible"),
                QStringLiteral("Impossible d'écrire le fichier $1"),
                QDir::toNativeSeparators(DockLayoutPath()))
            + u'\n' + error);
}

void TMainForm::FormDestroy()
{
    // A window destroyed without an accepted close has not taken its state, so its settings are
    // not written.
    if (FClosed)
        EnregistrerConfig();
    if (FSettings.Options.ficVolumineuxSuppression)
        FLargeFiles->SupprimerDecoupes();
}

// Builds the whole snapshot as text, one "key=value" per line, and writes it at the end. A part
// that does not exist or is not shown leaves its keys out, so a reader must not expect a fixed set
// of lines. Places are in screen coordinates, as left, top, width and height.
void TMainForm::WriteStatusDump()
{
    // The end-to-end test's view of the program: which documents are open, where the caret is.
    const QString path = qEnvironmentVariable("KORVEX_STATUS_FILE");
    // Without the variable the call does nothing, so callers need not test for it.
    if (path.isEmpty())
        return;
    QString text;
    const QList<TMDIChild *> windows = DocumentWindows();
    text += QStringLiteral("documents=%1\n").arg(windows.size());
    for (TMDIChild *window : windows)
        text += QStringLiteral("document=%1\n").arg(window->nomfic());
    if (TMDIChild *active = ActiveChild()) {
        text += QStringLiteral("active=%1\n").arg(active->nomfic());
        // The caret counts from 0 and the dump from 1: a caret at the very start gives line=1 and
        // column=1. The "top" value below is written as the editor gives it, without the added 1.
        text += QStringLiteral("line=%1\n").arg(active->Editeur()->CaretPos().y() + 1);
        text += QStringLiteral("column=%1\n").arg(active->Editeur()->CaretPos().x() + 1);
        text += QStringLiteral("readonly=%1\n").arg(active->Editeur()->ReadOnly() ? 1 : 0);
        text += QStringLiteral("lexer=%1\n").arg(Lexers()->LexerPanelText());
        text += QStringLiteral("top=%1\n").arg(active->Editeur()->TopLine());
        text += QStringLiteral("zoom=%1\n").arg(active->Editeur()->Zoom());
        text += QStringLiteral("modified=%1\n").arg(active->modifie() ? 1 : 0);
        text += QStringLiteral("selection=%1,%2\n")
                    .arg(active->Editeur()->SelStart())
                    .arg(active->Editeur()->SelLength());
        text += QStringLiteral("carets=%1\n").arg(active->Editeur()->CaretsCount());
        // The page shown (0 text, 1 hexadecimal), the place of the hexadecimal page's tab and,
        // on that page, its selection (first byte, byte count).
        const int page = active->AdvOfficePager1()->currentIndex();
        text += QStringLiteral("page=%1\n").arg(page);
        // Tab 1 is the hexadecimal page's, so its place is asked only when the bar has at least
        // two tabs.
        if (const QTabBar *pages = active->AdvOfficeTabSet1(); pages && pages->count() > 1) {
            const QRect rect = pages->tabRect(1);
            const QPoint at = pages->mapToGlobal(rect.topLeft());
            text += QStringLiteral("pagetab1=%1,%2,%3,%4\n")
                        .arg(at.x())
                        .arg(at.y())
                        .arg(rect.width())
                        .arg(rect.height());
        }
        // Both conditions are needed: the hexadecimal editor may not exist, and its selection
        // means nothing while the text page shows.
        if (const TKHexEditor *hex = active->editeurHexa(); hex && page == 1)
            text += QStringLiteral("hexsel=%1,%2\n")
                        .arg(hex->GetRealSelStart().Index)
                        .arg(hex->SelLength().Index);
        // Where the caret shows on screen, half a line down: for the test's clicks on a word.
        TSyntaxMemo *editor = active->Editeur();
        // The caret's point is the top of its line; half a line lower is inside the word. With a
        // line height of 18 that is 9 pixels down.
        const QPoint caret = editor->mapToGlobal(
            editor->CaretToMouse(editor->CaretPos().x(), editor->CaretPos().y())
            + QPoint(0, editor->DefLineHeight() / 2));
        text += QStringLiteral("caretxy=%1,%2\n").arg(caret.x()).arg(caret.y());
    }
    // The text of a message box open over the window, and the check boxes of the modal dialog
    // open now by their captions (without "&"), for the test's clicks.
    for (const QMessageBox *box : findChildren<QMessageBox *>())
        if (box->isVisible())
            text += QStringLiteral("message=%1\n").arg(box->text());
    if (const QWidget *modal = QApplication::activeModalWidget())
        for (const QCheckBox *check : modal->findChildren<QCheckBox *>())
            if (check->isVisible()) {
                // Taken in the check box's own coordinates, then moved to the screen's by
                // mapToGlobal, so the test can click it wherever the dialog stands.
                const QRect rect = check->rect();
                const QPoint at = check->mapToGlobal(rect.topLeft());
                text += QStringLiteral("check.%1=%2,%3,%4,%5\n")
                            .arg(QString(check->text()).remove(u'&'))
                            .arg(at.x())
                            .arg(at.y())
                            .arg(rect.width())
                            .arg(rect.height());
            }
    // Every command's enabled state, in registration order: name:1 or name:0.
    if (FCommands) {
        QStringList states;
        for (const QAction *command : FCommands->Commands())
            states << command->objectName() + (command->isEnabled() ? u":1"_qs : u":0"_qs);
        text += QStringLiteral("enabled=%1\n").arg(states.join(u','));
    }
    text += QStringLiteral("title=%1\n").arg(windowTitle());
    if (FFrame) {
        for (int panel : {0, 1, 2})
            text += QStringLiteral("panel%1=%2\n").arg(panel).arg(FFrame->StatusText(panel));
        // Tabs are numbered by their present position in the bar, so a number can change when the
        // user moves a tab.
        const QTabBar *tabs = FFrame->Tabs()->Bar();
        for (int i = 0; i < tabs->count(); ++i) {
            const QRect rect = tabs->tabRect(i);
            const QPoint at = tabs->mapToGlobal(rect.topLeft());
            text += QStringLiteral("tab%1=%2,%3,%4,%5\n")
                        .arg(i)
                        .arg(at.x())
                        .arg(at.y())
                        .arg(rect.width())
                        .arg(rect.height());
        }
    }
    if (const QMenuBar *bar = menuBar(); bar && !bar->actions().isEmpty()) {
        const QRect first = bar->actionGeometry(bar->actions().first());
        const QPoint at = bar->mapToGlobal(first.topLeft());
        text += QStringLiteral("menu=%1,%2,%3,%4\n")
                    .arg(at.x())
                    .arg(at.y())
                    .arg(first.width())
                    .arg(first.height());
    }
    // Where the menu bar's menus and the items of the menus open now are, for the test's clicks:
    // menubar.<menu id> and item.<command or sub-menu id>.
    const auto place = [](const QWidget *Widget, const QRect &Rect) {
        // Turns a rectangle in the widget's own coordinates into a screen place: 10,0 sized 60 by
        // 20 in a widget standing at 200,100 gives "210,100,60,20". The text ends its line, so
        // callers only put the key in front.
        const QPoint at = Widget->mapToGlobal(Rect.topLeft());
        return QStringLiteral("%1,%2,%3,%4\n")
            .arg(at.x())
            .arg(at.y())
            .arg(Rect.width())
            .arg(Rect.height());
    };
    if (const QMenuBar *bar = menuBar()) {
        for (QAction *entry : bar->actions())
            if (entry->menu() && entry->isVisible())
                text += QStringLiteral("menubar.%1=").arg(entry->menu()->objectName())
                    + place(bar, bar->actionGeometry(entry));
    }
    for (const QMenu *menu : findChildren<QMenu *>()) {
        if (!menu->isVisible())
            continue;
        // Separators and hidden items cannot be clicked and are left out.
        for (QAction *item : menu->actions()) {
            if (item->isSeparator() || !item->isVisible())
                continue;
            // An item that opens a sub-menu goes by the id of that menu, the others by the id of
            // their command.
            const QString name = item->menu() ? item->menu()->objectName() : item->objectName();
            text += QStringLiteral("item.%1=").arg(name) + place(menu, menu->actionGeometry(item));
        }
    }
    // dkCount closes the enumeration, so a dock added before it is covered here without a change.
    for (int i = 0; i < dkCount; ++i) {
        const QDockWidget *dock = Dock(TDockId(i));
        if (dock->isHidden())
            continue;
        const QPoint at = dock->mapToGlobal(QPoint(0, 0));
        text += QStringLiteral("dock.%1=%2,%3,%4,%5\n")
                    .arg(dock->objectName())
                    .arg(at.x())
                    .arg(at.y())
                    .arg(dock->width())
                    .arg(dock->height());
    }
    // The search results' rows on screen: level, place and text.
    if (const QDockWidget *dock = Dock(dkResRech); dock && !dock->isHidden())
        if (const auto *tree = dock->findChild<QTreeView *>(); tree && tree->model()) {
            const QAbstractItemModel &model = *tree->model();
            int shown = 0;
            // The limit of 100 keeps the dump short but is tested only between headers. Since up
            // to 100 children are read under each, a header met with 99 rows shown can bring the
            // count to 200.
            for (int row = 0; row < model.rowCount() && shown < 100; ++row) {
                const QModelIndex header = model.index(row, 0);
                // The header comes first, then its children if it is expanded; those of a closed
                // header are not on screen.
                QList<QModelIndex> rows {header};
                if (tree->isExpanded(header))
                    for (int child = 0; child < model.rowCount(header) && child < 100; ++child)
                        rows << model.index(child, 0, header);
                for (const QModelIndex &index : rows) {
                    const QRect rect = tree->visualRect(index);
                    // visualRect() works in the viewport's coordinates, hence the comparison with
                    // its rectangle. A row that is only partly in view still counts.
                    if (!rect.isValid() || !tree->viewport()->rect().intersects(rect))
                        continue;
                    const QPoint at = tree->viewport()->mapToGlobal(rect.topLeft());
                    // The first number is the level: 0 for a header, 1 for a row under it.
                    text += QStringLiteral("result=%1,%2,%3,%4,%5,%6\n")
                                .arg(index.parent().isValid() ? 1 : 0)
                                .arg(at.x())
                                .arg(at.y())
                                .arg(rect.width())
                                .arg(rect.height())
                                .arg(index.data().toString());
                    // Counts only the rows written, so rows scrolled out of view do not use up the
                    // limit.
                    ++shown;
                }
            }
        }
    // The comparison window, when open: its status panels, its toolbar buttons' places, its
    // commands' states and its panes' places. Found by name: the main window knows nothing of the
    // tools.
    for (const QWidget *comparer : findChildren<QWidget *>(u"fComparer"_qs)) {
        if (!comparer->isVisible())
            continue;
        for (int panel = 0; panel < 4; ++panel)
            if (const auto *label = comparer->findChild<QLabel *>(u"StatusPanel%1"_qs.arg(panel)))
                text += QStringLiteral("compare.panel%1=%2\n").arg(panel).arg(label->text());
        // The buttons the bar has no room for are in the menu of its "more" button.
        for (const QToolButton *button : comparer->findChildren<QToolButton *>()) {
            // A button that did not fit in the bar is hidden, and its place would mislead a click.
            if (!button->isVisible())
                continue;
            if (const QAction *command = button->defaultAction();
                command && !command->objectName().isEmpty())
                text += QStringLiteral("compare.button.%1=").arg(command->objectName())
                    + place(button, button->rect());
            else if (button->objectName() == u"qt_toolbar_ext_button")
                text += u"compare.more="_qs + place(button, button->rect());
        }
        QStringList states;
        // Direct children only: these are the window's own commands, without the actions that
        // belong to its inner widgets.
        for (const QAction *command : comparer->findChildren<QAction *>(Qt::FindDirectChildrenOnly))
            if (!command->objectName().isEmpty())
                states << command->objectName() + (command->isEnabled() ? u":1"_qs : u":0"_qs);
        text += QStringLiteral("compare.enabled=%1\n").arg(states.join(u','));
        for (const QString &name : {u"syntaxMemo1"_qs, u"SyntaxMemo2"_qs, u"SyntaxMemo3"_qs})
            if (const auto *pane = comparer->findChild<QWidget *>(name); pane && pane->isVisible())
                text += QStringLiteral("compare.pane.%1=").arg(name) + place(pane, pane->rect());
        // The keys do not say which window they belong to, so only the first visible one is
        // described.
        break;
    }
    // The project panel, when shown: its tool bars' buttons and its tree's rows on screen.
    if (const QDockWidget *dock = Dock(dkGestionnaireProjet); dock && !dock->isHidden()) {
        for (const QToolButton *button : dock->findChildren<QToolButton *>())
            if (const QAction *command = button->defaultAction();
                button->isVisible() && command && !command->objectName().isEmpty())
                text += QStringLiteral("project.button.%1=").arg(command->objectName())
                    + place(button, button->rect());
        // Goes from the first row down with indexBelow(), which passes over the children of closed
        // nodes and returns an invalid index after the last row. An empty model gives an invalid
        // first index, so the loop does not start.
        if (const auto *tree = dock->findChild<QTreeView *>(u"TreeView1"_qs); tree && tree->model())
            for (QModelIndex index = tree->model()->index(0, 0); index.isValid();
                 index = tree->indexBelow(index)) {
                const QRect rect = tree->visualRect(index);
                if (rect.isValid() && tree->viewport()->rect().intersects(rect))
                    text += QStringLiteral("project.node.%1=").arg(index.data().toString())
                        + place(tree->viewport(), rect);
            }
    }
    if (FCompletion)
        text += FCompletion->StatusLines();
    // Panels above the window describe themselves: a widget flagged "statusDump" answers its
    // StatusLines().
    for (QWidget *panel : findChildren<QWidget *>())
        if (panel->property("statusDump").toBool()) {
            QString lines;
            // Called by name, so this window needs no header of the panel. The method has to be
            // known to Qt's meta-object system and return a QString; otherwise the call fails and
            // nothing is added. A direct call is needed to have the result at once.
            if (QMetaObject::invokeMethod(
                    panel, "StatusLines", Qt::DirectConnection, Q_RETURN_ARG(QString, lines)))
                text += lines;
        }
    // QSaveFile writes beside the target and puts the new file in place at commit(), so a test
    // reading at the same moment finds the old dump or the new one, never half of one.
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(text.toUtf8());
        file.commit();
    }
}
// Puts the write off until control is back in the event loop, when the change that asked for it
// has been carried through. Five commands changing state in one go give one write, not five.
void TMainForm::ScheduleStatusDump()
{
    // Many changes in one pass of the event loop make one write.
    if (FStatusDumpPending)
        return;
    FStatusDumpPending = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the write, so a change that happens during it can schedule another dump
        // instead of being lost.
        FStatusDumpPending = false;
        WriteStatusDump();
    });
}
