#include "app/mainwindow/mainform.h"

#include "app/documents/openingoptions.h"
#include "app/frame/commandicons.h"
#include "app/frame/mainframe.h"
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

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

TMainForm::TMainForm(const QStringList &params, TecSingleInstance *singleInstance, QWidget *parent)
    : QMainWindow(parent), FParams(params), FSingleInstance(singleInstance)
{
    FLargeFiles = std::make_unique<TLargeFiles>(*this, FHooks.LargeFiles);
    FEncodings = std::make_unique<TEncodingCommands>(static_cast<IEncodingHost &>(*this));
    FSessions = std::make_unique<TSessionCommands>(
        *this, static_cast<ISessionHost &>(*this), FHooks.Sessions);
    FormCreate();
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

void TMainForm::FormCreate()
{
    TWaitCursor wait;
    FOpening.paramAllerALg.clear();
    // The embedded browser here has no emulation mode to choose: nothing is written for it.
    FDemarrage = true;
    FOpening.FquitterYestoAll = FOpening.FquitterNotoAll = false;
    FOpening.posFenTop = -1053;
    FOpening.posFenLeft = FOpening.posFenWidth = FOpening.posFenHeight = 0;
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
    CreateActions();
    CreateOpeningActions();
    CreateSavingActions();
    CreateEncodingActions();
    FEncodings->SetPanels(FStatusPanel6, FStatusPanel7);
    CreateMenus();
    CreateConfigurationActions();
    CreateToolBars();
    CreateSessionCommands();
    CreatePropertiesCommand();
    InstallFileDrops();
    FLexers = new TMainLexers(
        *this, static_cast<IMainWindowServices &>(*this), static_cast<ILexersHost &>(*this));
    FFrame = new TMainFrame(*this, static_cast<IFrameHost &>(*this));
    connect(FFrame, &TMainFrame::ZoomChanged, this, [this](int Zoom) { FSettings.Zoom = Zoom; });
    ApplyCommandIcons(*this);
    AppliquerConfig();

    if (FSettings.Options.accueil) {
        FAccueil = new Taccueil(Taccueil::Welcome, this);
        FAccueil->show();
        FAccueil->repaint();
    }
    FOpening.nbSansTitre = 0;
}

Taccueil *TMainForm::Accueil() const
{
    return FAccueil;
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
    if (FAccueil)
        FAccueil->SetStatus(text);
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

    if (FSettings.Options.savePosFen) {
        QFile layout(DockLayoutPath());
        if (layout.open(QIODevice::ReadOnly))
            restoreState(layout.readAll());
    }
    SyncDockActions();

    if (DocumentWindows().isEmpty() && FSettings.Options.nouveauDoc)
        FileNew1Execute();

    if (FSettings.Options.demarrerPleinEcran)
        setWindowState(windowState() | Qt::WindowMaximized);
    FLexers->CreerMenuNouveau();

    WelcomeStatus(UiText(QStringLiteral("Libelles"), QStringLiteral("accueilPlugins"),
        QStringLiteral("Chargement des plugins...")));
    delete FAccueil.data();
    FAccueil = nullptr;
    FDemarrage = false;
    // Once the window is laid out, for the end-to-end test's view.
    QTimer::singleShot(0, this, [this] { WriteStatusDump(); });
}

void TMainForm::OpenPlan(const TOpenPlan &plan)
{
    for (const TOpenRequest &request : plan.Opens)
        OpenRequest(request);
    FOpening.paramAllerALg = plan.PendingLine;
}

void TMainForm::OpenRequest(const TOpenRequest &request)
{
    // A line given with the request wins; otherwise a line still pending is taken once.
    TOpenRequest effective = request;
    if (effective.Line.isEmpty())
        effective.Line = FOpening.paramAllerALg;
    FOpening.paramAllerALg.clear();
    FOpening.FquitterYestoAll = FOpening.FquitterNotoAll = false;
    FOpened.append(effective);
    if (FHooks.OpenDocument) {
        FHooks.OpenDocument(effective);
        return;
    }
    FOpening.paramAllerALg = effective.Line;
    Guarded([this, &effective] { CreateMDIChild(effective.Path); }, this);
    FOpening.paramAllerALg.clear();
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
            WriteCloseKeys(settings, FSettings.Options);
        },
        this);
    if (FSettings.Options.savePosFen)
        Guarded([this] { SaveDockLayout(); }, this);
    QMdiSubWindow *active = FMdiArea->activeSubWindow();
    FSettings.Options.FenetresPleinEcran = !active || active->isMaximized();

    // The state the exit writer records, taken while the window still shows it.
    FSettings.Options.NormalRect = normalGeometry();
    FSettings.Options.PleinEcran = isMaximized();
    FSettings.Options.BarreEdition = !FToolBars[0]->isHidden();
    FSettings.Options.BarreStatut = !statusBar()->isHidden();
    FSettings.Options.Onglets = FFrame->TabsVisible();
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
    if (FSettings.Options.ficVolumineuxSuppression)
        FLargeFiles->SupprimerDecoupes();
}
