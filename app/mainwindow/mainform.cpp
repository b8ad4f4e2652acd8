#include "app/mainwindow/mainform.h"

#include "app/commands/commandregistry.h"
#include "app/documents/openingoptions.h"
#include "app/frame/commandicons.h"
#include "app/frame/mainframe.h"
#include "app/frame/statuspanels.h"
#include "app/lexers/mainlexers.h"
#include "app/mainwindow/welcome.h"
#include "app/settings/settingsfile.h"
#include "app/settings/settingspaths.h"
#include "common/language.h"
#include "engine/services/singleinstance.h"
#include "engine/text/support/engineutils.h"
#include "platform/core/paths.h"
#include "platform/core/savefile.h"
#include "platform/core/uitext.h"
#include "platform/gui/application.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QProgressBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

TMainForm::TMainForm(const QStringList &params, TecSingleInstance *singleInstance, QWidget *parent,
    std::function<void(TCommandRegistry &)> installCommands)
    : QMainWindow(parent), FParams(params), FSingleInstance(singleInstance)
{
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
    FFrame = nullptr;
    Guarded([this] { FormDestroy(); });
    // The document windows use this window's services to their end: they go while it is whole.
    for (QMdiSubWindow *sub : FMdiArea->subWindowList())
        delete sub;
}

void TMainForm::FormCreate(const std::function<void(TCommandRegistry &)> &installCommands)
{
    TWaitCursor wait;
    paramAllerALg.clear();
    // The embedded browser here has no emulation mode to choose: nothing is written for it.
    demarrage = true;
    FquitterYestoAll = FquitterNotoAll = false;
    posFenTop = -1053;
    posFenLeft = posFenWidth = posFenHeight = 0;
    FLastMacro = -1;
    FullScreen = false;
    KorvexPath = ExecutableDir() + QLatin1Char('/');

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
    TCommandContext commands;
    commands.Window = this;
    commands.Services = this;
    commands.ActiveDocument = [this] { return ActiveChild(); };
    commands.StatusText = [this](const QString &Text) { statusBar()->showMessage(Text); };
    commands.LanguageFile = [this] { return fichierLangue; };
    commands.Progress = [this](int Position, int Maximum) {
        if (!FFrame || !FFrame->Panels())
            return;
        QProgressBar *bar = FFrame->Panels()->Progress();
        bar->setRange(0, std::max(Maximum, 1));
        bar->setValue(Position);
    };
    commands.LineJoinSeparator = [this] { return EffectiveLineSeparator(Config); };
    commands.Settings = [this] { return &Config; };
    FCommands = new TCommandRegistry(*this, std::move(commands));
    // The clipboard tells its changes itself; the document's changes come through the window.
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, FCommands,
        [this] { FCommands->Notify(TCommandTrigger::Clipboard); });
    CreateMenus();
    CreateToolBars();
    CreateActions();
    CreateOpeningActions();
    CreateSavingActions();
    CreateEncodingActions();
    CreateConfigurationActions();
    CreateSessionCommands();
    CreatePropertiesCommand();
    CreateUpdateCommands();
    InstallFileDrops();
    FLexers = new TMainLexers(*this);
    FFrame = new TMainFrame(*this);
    if (installCommands)
        installCommands(*FCommands);
    AppliquerConfig();

    if (Options.accueil) {
        fAccueil = new Taccueil(Taccueil::Welcome, this);
        fAccueil->show();
        fAccueil->repaint();
    }
    nbSansTitre = 0;
}

void TMainForm::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!FShown) {
        FShown = true;
        Guarded([this] { FormShow(); }, this);
    }
    SettleLayouts();
}

void TMainForm::WelcomeStatus(const QString &text)
{
    FWelcomeSteps << text;
    if (fAccueil)
        fAccueil->SetStatus(text);
}

void TMainForm::FormShow()
{
    WelcomeStatus(UiText(QStringLiteral("Libelles"), QStringLiteral("accueilConfiguration"),
        QStringLiteral("Configuration...")));

    if (FSingleInstance) {
        FSingleInstance->SetMainWindow(this);
        FSingleInstance->AcceptInstInfo
            = [this](QObject *, const QString &S, bool &) { ecSingleInstance1AcceptInstInfo(S); };
    }

    FLexers->ChargerSurligneurs();
    OpenPlan(ReadCommandLine(FParams, QDir::currentPath()));

    if (Options.savePosFen) {
        QFile layout(DockLayoutPath());
        if (layout.open(QIODevice::ReadOnly))
            restoreState(layout.readAll());
    }
    SyncDockActions();

    if (DocumentWindows().isEmpty() && Options.nouveauDoc)
        FileNew1Execute();

    if (Options.demarrerPleinEcran)
        setWindowState(windowState() | Qt::WindowMaximized);
    FLexers->CreerMenuNouveau();

    WelcomeStatus(UiText(QStringLiteral("Libelles"), QStringLiteral("accueilPlugins"),
        QStringLiteral("Chargement des plugins...")));
    // The check runs off this thread: the start-up never waits for it.
    if (Options.verifMAJ) {
        WelcomeStatus(UiText(QStringLiteral("Libelles"), QStringLiteral("accueilVerificationMAJ"),
            QStringLiteral("Vérification mise à jour...")));
        if (QAction *check = findChild<QAction *>(QStringLiteral("actVerifierMAJ")))
            check->trigger();
    }
    delete fAccueil.data();
    fAccueil = nullptr;
    demarrage = false;
    // The end-to-end test's view follows the commands' enabled state and their runs too.
    if (!qEnvironmentVariableIsEmpty("KORVEX_STATUS_FILE")) {
        for (QAction *command : FCommands->Commands()) {
            connect(command, &QAction::changed, this, &TMainForm::ScheduleStatusDump);
            connect(command, &QAction::triggered, this, &TMainForm::ScheduleStatusDump);
        }
        for (QMenu *menu : findChildren<QMenu *>())
            connect(menu, &QMenu::aboutToShow, this, &TMainForm::ScheduleStatusDump);
    }
    // Once the window is laid out, for the end-to-end test's view.
    QTimer::singleShot(0, this, [this] { WriteStatusDump(); });
}

void TMainForm::OpenPlan(const TOpenPlan &plan)
{
    for (const TOpenRequest &request : plan.Opens)
        OpenRequest(request);
    paramAllerALg = plan.PendingLine;
}

void TMainForm::OpenRequest(const TOpenRequest &request)
{
    // A line given with the request wins; otherwise a line still pending is taken once.
    TOpenRequest effective = request;
    if (effective.Line.isEmpty())
        effective.Line = paramAllerALg;
    paramAllerALg.clear();
    FquitterYestoAll = FquitterNotoAll = false;
    FOpened.append(effective);
    if (OnOpenDocument) {
        OnOpenDocument(effective);
        return;
    }
    paramAllerALg = effective.Line;
    Guarded([this, &effective] { CreateMDIChild(effective.Path); }, this);
    paramAllerALg.clear();
}

void TMainForm::ecSingleInstance1AcceptInstInfo(const QString &S)
{
    if (S.isEmpty())
        return;
    const TOpenPlan plan = ReadHandOverText(S);
    OpenPlan(plan);
    if (!plan.Opens.isEmpty()) {
        if (isMinimized())
            showNormal();
        raise();
        activateWindow();
    }
}

void TMainForm::FileExit1Execute()
{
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
        if (!child->close()) {
            event->ignore();
            return;
        }
    }
    FormClose();
    event->accept();
    QMainWindow::closeEvent(event);
}

// A write that fails is reported and the closing goes on: a broken configuration folder must
// not keep the user from quitting.
void TMainForm::FormClose()
{
    Guarded(
        [this] {
            TSettingsFile settings(SettingsFilePath());
            WriteCloseKeys(settings, Options);
        },
        this);
    if (Options.savePosFen)
        Guarded([this] { SaveDockLayout(); }, this);
    QMdiSubWindow *active = FMdiArea->activeSubWindow();
    Options.FenetresPleinEcran = !active || active->isMaximized();

    // The state the exit writer records, taken while the window still shows it.
    Options.NormalRect = normalGeometry();
    Options.PleinEcran = isMaximized();
    Options.BarreEdition = !FToolBars[0]->isHidden();
    Options.BarreStatut = !statusBar()->isHidden();
    Options.Onglets = FFrame->TabsVisible();
    FClosed = true;
}

void TMainForm::SaveDockLayout()
{
    QString error;
    if (!SaveBytesSafely(DockLayoutPath(), saveState(), &error))
        throw EIniFileException(
            UiText(QStringLiteral("Messages"), QStringLiteral("ecritureImpossible"),
                QStringLiteral("Impossible d'écrire le fichier $1"),
                QDir::toNativeSeparators(DockLayoutPath()))
            + u'\n' + error);
}

void TMainForm::FormDestroy()
{
    if (FClosed)
        EnregistrerConfig();
    if (Options.ficVolumineuxSuppression)
        SupprimerDecoupes();
}
