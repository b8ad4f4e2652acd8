#pragma once
// The main window: an MDI frame that owns the document windows, the fourteen docked tool
// windows, the four tool bars and the menus, and that starts and ends the program: its
// creation reads the settings file, its first showing opens what the command line names, its
// closing writes the dock layout and its destruction the settings of the session.

#include "app/settings/mainoptions.h"
#include "app/startup/commandline.h"

#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

class QAction;
class QDockWidget;
class QMdiArea;
class QToolBar;
class Taccueil;
class TecSingleInstance;

class TMainForm : public QMainWindow
{
    Q_OBJECT

public:
    // `params`: the command line without the program; `singleInstance`: the hand-over
    // component that already looked for a running instance (none in tests).
    explicit TMainForm(const QStringList &params, TecSingleInstance *singleInstance = nullptr,
        QWidget *parent = nullptr);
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

    // Shared fields read by the rest of the main window.
    QString KorvexPath; // the program's folder, with its trailing separator
    QString repTemp;
    QString repPlugin;
    QString fichierLangue;
    QString sanstitre = QStringLiteral("Sans titre");
    int nbSansTitre = 0;
    QString paramAllerALg;
    bool demarrage = false;
    bool quitterYestoAll = false;
    bool quitterNotoAll = false;
    int posFenTop = -1053, posFenLeft = 0, posFenWidth = 0, posFenHeight = 0;
    bool FullScreen = false;
    int FLastMacro = -1;
    TMainOptions Options;
    QPointer<Taccueil> fAccueil;

    // Opening a document. Until the document window exists, the request is only recorded;
    // `OnOpenDocument` lets the opener see it.
    std::function<void(const TOpenRequest &)> OnOpenDocument;
    const QList<TOpenRequest> &OpenedRequests() const { return FOpened; }

    // What the welcome window showed, in order (for tests and the log).
    const QStringList &WelcomeSteps() const { return FWelcomeSteps; }

    // The window events, in the order they run over the program's life. FormShow runs at the
    // first showing; FormClose when the window closes; FormDestroy when it goes away.
    void FormShow();
    void AppliquerConfig();
    void EnregistrerConfig();
    // A text handed over by a later start.
    void ecSingleInstance1AcceptInstInfo(const QString &S);

    void FileExit1Execute();
    void HelpAbout1Execute();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void FormCreate();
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
    QAction *MakeAction(const QString &name, const QString &caption, bool enabled);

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
