/*
 * Builds and runs the frame of the main window: the central area with the tab set above the
 * sub-windows, the status panels, the view, export and selection commands, the zoom controls and
 * the tray icon. Commands go through the host's registry and act on the document the host calls
 * active, and most of them do nothing without one. Zoom changes meet in the zoom box, whose text
 * change applies them, while UpdateStatusBar carries the document's state back to the panels and
 * controls. An application-wide event filter follows lock keys, closing menus and minimising. The
 * creation steps run in a fixed order, since later ones use widgets and actions made by earlier
 * ones.
 */
#include "app/frame/mainframe.h"

#include "app/commands/commandregistry.h"
#include "app/documents/cutting.h"
#include "app/documents/openinghooks.h"
#include "app/frame/documenttabs.h"
#include "app/frame/statuspanels.h"
#include "app/frame/statustexts.h"
#include "documents/window/mdichild.h"
#include "engine/services/export/htmlexport.h"
#include "engine/services/export/rtfexport.h"
#include "engine/text/support/engineutils.h"
#include "platform/core/uitext.h"
#include "platform/gui/application.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QRegularExpressionValidator>
#include <QSlider>
#include <QStatusBar>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The slider is given these two bounds and clamps to them, so they also limit what the box and the
// buttons can apply to a document.
constexpr int kZoomMin = 10;
constexpr int kZoomMax = 200;

// Looks up a text of the "Divers" section by its key; the French text is handed over with it as
// the default wording.
QString Divers(const char *Key, const char16_t *French)
{
    return UiText(QStringLiteral("Divers"), QString::fromLatin1(Key), QString::fromUtf16(French));
}

// A menu made of the form's commands that exist when it opens, in this order.
void FillWithCommands(QMenu &Menu, QWidget &Form, std::initializer_list<const char *> Names)
{
    // Clearing deletes the separators, which the menu owns, but only detaches the commands and
    // sub-menus, which belong to others. That is what lets the menu be refilled at each opening.
    Menu.clear();
    for (const char *name : Names) {
        // An empty name in the list stands for a separator.
        if (!*name) {
            Menu.addSeparator();
            continue;
        }
        // "menu:<name>": a sub-menu a panel made (none until it exists).
        const QString wanted = QString::fromLatin1(name);
        // For example "menu:mnuTrayFTP" loses its five-character prefix, and a QMenu named
        // "mnuTrayFTP" is looked for under the form. A name that finds nothing adds no entry.
        if (wanted.startsWith(u"menu:")) {
            if (QMenu *sub = Form.findChild<QMenu *>(wanted.mid(5)))
                Menu.addMenu(sub);
        } else if (QAction *action = Form.findChild<QAction *>(wanted)) {
            Menu.addAction(action);
        }
    }
}

} // namespace

// The order of the steps matters: CreateActions hangs the selection menu on a button made by
// CreateStatusPanels, and UpdateBarActions reads both the tab set and the three actions for the
// bars, so it comes after all of them.
TMainFrame::TMainFrame(QMainWindow &Form, IFrameHost &Host, const THooks &Hooks)
    : QObject(&Form), FForm(Form), FHost(Host), FHooks(Hooks)
{
    setObjectName(QStringLiteral("MainFrame"));
    FMainformState = Form.windowState();
    CreateCentralArea();
    CreateStatusPanels();
    CreateActions();
    CreateMenus();
    CreateZoom();
    CreateTray();
    Form.installEventFilter(this);
    FStatusBar = Form.statusBar();
    FStatusBar->installEventFilter(this);
    // Installed on the application to see keys and menu closings of widgets the frame does not
    // know. Events of the form and of the status bar therefore reach eventFilter twice, so what it
    // does for them must bear being repeated.
    qApp->installEventFilter(this);
    UpdateBarActions();
    UpdateDocumentCommands();
}

TMainFrame::~TMainFrame()
{
    // Done while the members still exist, so that no event arrives during their destruction.
    qApp->removeEventFilter(this);
}

// Made at the first request, then kept: what a page setup changes on it is still there the next
// time. The reference stays good as long as the frame lives.
QPrinter &TMainFrame::Printer()
{
    if (!FPrinter)
        FPrinter = std::make_unique<QPrinter>();
    return *FPrinter;
}

// --- the tab set ---------------------------------------------------------------------------

void TMainFrame::CreateCentralArea()
{
    QMdiArea *area = FHost.MdiArea();
    // Sub-windows that may be maximised or not; the tabs above are ours.
    area->setViewMode(QMdiArea::SubWindowView);
    area->setObjectName(QStringLiteral("MDIClient"));
    auto *central = new QWidget(&FForm);
    central->setObjectName(QStringLiteral("CentralArea"));
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    FTabs = new TDocumentTabs(*area, central);
    // setCentralWidget deletes the widget it replaces. Taking the present one out first keeps it
    // alive, which is vital when the area itself is that widget.
    FForm.takeCentralWidget();
    layout->addWidget(FTabs);
    // The stretch of 1 gives the area the spare height; the tab set keeps the height it asks for.
    layout->addWidget(area, 1);
    FForm.setCentralWidget(central);

    FTabs->OnClose = [this](QMdiSubWindow *Sub) { Guarded([&] { CloseTab(Sub); }, &FForm); };
    FTabs->OnInsert = [this] { Guarded([&] { OngletsTabInsert(); }, &FForm); };
    FTabs->OnDoubleClick = [this](QMdiSubWindow *) { OngletsTabDblClick(); };
    FOngletMenu = new QMenu(&FForm);
    FOngletMenu->setObjectName(QStringLiteral("pmemOnglet"));
    // Filled at each opening, not once here, because commands registered after this step must be
    // found too.
    connect(FOngletMenu, &QMenu::aboutToShow, this, [this] {
        FillWithCommands(*FOngletMenu, FForm,
            {"FileNew1", "FileOpen1", "", "actSynchroAffichage", "", "actCloseAll",
                "actCloseAllExcept"});
    });
    FTabs->PopupMenu = FOngletMenu;
    connect(area, &QMdiArea::subWindowActivated, this, [this] {
        UpdateDocumentCommands();
        // The panels show the document now in front. A window just made is still being
        // filled: only the panels follow here, the opening reports its end itself.
        if (TMDIChild *active = FHost.ActiveChild()) {
            UpdateStatusBar(active->Editeur());
            FHost.UpdateLexerPanel();
        } else {
            FHost.UpdateStatusBar(nullptr);
        }
    });
}

// The close works on the active document only, so the tab's document is first brought to the
// front. With A in front and the button of B clicked, B comes forward, is asked to close, and A is
// activated again, also when B stayed open after its questions.
void TMainFrame::CloseTab(QMdiSubWindow *Sub)
{
    // The tab's own document, through the normal close with its questions.
    auto *child = qobject_cast<TMDIChild *>(Sub->widget());
    if (!child)
        return;
    // A tab behind closed by its button leaves the document in front where it was.
    const QPointer<QMdiSubWindow> front = FHost.MdiArea()->currentSubWindow();
    FHost.BringToFront(*child);
    FHost.CloseActiveDocument();
    // The tabs are brought up to date first, so that IndexOf below answers for the windows that
    // remain. The guarded pointer covers a front window deleted meanwhile.
    FTabs->Sync();
    if (front && front != Sub && FTabs->IndexOf(front) >= 0
        && FHost.MdiArea()->currentSubWindow() != front)
        FTabs->Activate(front);
}

void TMainFrame::OngletsTabInsert()
{
    // A lone new document that was not modified is reused instead of adding a second empty one.
    // With two or more windows, or one modified or opened from a file, a new document is made.
    const QList<TMDIChild *> windows = FHost.DocumentWindows();
    if (windows.size() == 1 && windows[0]->IsNewFile() && !windows[0]->modifie())
        FHost.BringToFront(*windows[0]);
    else
        FHost.NewDocument();
    FTabs->Sync();
}

void TMainFrame::OngletsTabDblClick()
{
    // The active document is the one toggled between maximised and normal; the sub-window passed
    // by the tab set is not used.
    TMDIChild *active = FHost.ActiveChild();
    QMdiSubWindow *sub = active ? FHost.SubWindowOf(*active) : nullptr;
    if (!sub)
        return;
    if (sub->isMaximized())
        sub->showNormal();
    else
        sub->showMaximized();
}

void TMainFrame::SetTabsVisible(bool Visible)
{
    FTabs->setVisible(Visible);
    UpdateBarActions();
}

bool TMainFrame::TabsVisible() const
{
    // isHidden gives the tab set's own state. isVisible would also be false whenever the form is
    // hidden, as it can be when minimised to the tray.
    return !FTabs->isHidden();
}

void TMainFrame::SetTabHint(QMdiSubWindow *Sub, const QString &Hint)
{
    // A window just opened may have no tab yet; Sync makes it before the hint is set.
    if (FTabs->IndexOf(Sub) < 0)
        FTabs->Sync();
    FTabs->SetHint(Sub, Hint);
}

// --- the status bar ------------------------------------------------------------------------

void TMainFrame::CreateStatusPanels()
{
    QStatusBar *bar = FForm.statusBar();
    FPanels = new TStatusPanels(*bar, bar->findChild<QWidget *>(QStringLiteral("StatusBarLexer")),
        FForm.findChild<QWidget *>(QStringLiteral("StatusPanel6")),
        FForm.findChild<QWidget *>(QStringLiteral("StatusPanel7")));
    connect(FPanels->ReadOnlyButton(), &QToolButton::clicked, this,
        [this] { Guarded([this] { StatusReadOnlyClick(); }, &FForm); });
    FPanels->Panel(0)->setToolTip(Divers("positionCurseur", u"Position du curseur"));
}

// Shows the caret, selection, insertion mode and character of Editor, but the selection mode and
// zoom of the active document. Without either of them the panels are emptied.
void TMainFrame::UpdateStatusBar(TCustomSyntaxMemo *Editor)
{
    TMDIChild *active = FHost.ActiveChild();
    QStatusBar *bar = FForm.statusBar();
    // Called at every key release: only what changed is set, so a panel repaints when its own
    // text or picture changed and the bar as a whole never does.
    const auto setToolTip = [bar](const QString &Text) {
        if (bar->toolTip() != Text)
            bar->setToolTip(Text);
    };
    if (!active || !Editor) {
        // The progress panel is skipped: it does not describe the caret or the document, so losing
        // the active document must not wipe it.
        for (int i = 0; i <= 13; ++i)
            if (i != TStatusPanels::pnProgress)
                FPanels->SetText(i, QString());
        setToolTip(QString());
        return;
    }
    const QString caret = CaretPanelText(*Editor);
    FPanels->SetText(0, caret);
    setToolTip(caret);
    FPanels->SetText(1, SelectionPanelText(*Editor, Divers("selection", u"Sel")));
    FPanels->SetText(3,
        Editor->ReplaceMode() ? Divers("remplacement", u"Remplacement")
                              : Divers("insertion", u"Insertion"));
    // An empty text has no character to show: the panel is emptied, not left as it was.
    FPanels->SetText(10, CharPanelText(*Editor));
    // Any mode other than column or line gets the picture of the normal one.
    switch (active->TypeSelection()) {
    case TCustomSyntaxMemo::msColumn:
        FHost.SetStatusBarImage(TStatusPanels::pnSelMode, 123);
        break;
    case TCustomSyntaxMemo::msLine:
        FHost.SetStatusBarImage(TStatusPanels::pnSelMode, 33);
        break;
    default:
        FHost.SetStatusBarImage(TStatusPanels::pnSelMode, 34);
        break;
    }
    // The slider and its box show the document's zoom without setting it back; they are
    // rewritten only when it changed (a slider given its own value does nothing).
    const QSignalBlocker blockTrack(FTrackBar);
    const QSignalBlocker blockEdit(FEdit2);
    // The slider clamps the value and the box repeats the slider: a document at 250 shows 200 in
    // both, and its own zoom is not touched because the signals are blocked.
    FTrackBar->setValue(active->Editeur()->Zoom());
    const QString zoom = QString::number(FTrackBar->value());
    if (FEdit2->text() != zoom)
        FEdit2->setText(zoom);
    // The lock states come from the keys seen by WatchLockKeys, not from the document.
    FPanels->SetLockStates(FCapsLock, FNumLock);
}

QString TMainFrame::StatusText(int Panel) const
{
    return FPanels->Text(Panel);
}

void TMainFrame::SetStatusPanelText(int Panel, const QString &Text)
{
    // A number outside the panels is ignored.
    if (Panel >= 0 && Panel < TStatusPanels::Count)
        FPanels->SetText(Panel, Text);
}

void TMainFrame::SetStatusSimpleText(bool Simple, const QString &Text)
{
    FPanels->SetSimpleText(Simple, Text);
}

// Changes the zoom by writing the box: its textChanged signal runs Edit2Change, which moves the
// slider and sets the document's zoom.
void TMainFrame::MoveZoomBy(int Delta)
{
    if (!FHost.ActiveChild())
        return;
    // Within the slider's range, as its own change would keep it.
    const int zoom = std::clamp(FTrackBar->value() + Delta, kZoomMin, kZoomMax);
    if (zoom != FTrackBar->value())
        FEdit2->setText(QString::number(zoom));
}

void TMainFrame::SetStatusImage(int Panel, int Image)
{
    if (Panel >= 0 && Panel < TStatusPanels::Count)
        FPanels->SetImage(Panel, Image);
}

// Toggles the write permission of the active document's file, then makes the editor follow. A
// document without a file name has nothing to toggle.
void TMainFrame::StatusReadOnlyClick()
{
    TMDIChild *active = FHost.ActiveChild();
    if (!active || active->nomfic().trimmed().isEmpty())
        return;
    // A piece is as writable as the large file its save rebuilds.
    const TLargeFileCut *cut = FHost.PieceCut(*active);
    const QString file = cut ? cut->Original : active->nomfic();
    // This is the state before the click. It is also the value wanted for "writable" below: a
    // read-only file is made writable and the reverse.
    const bool readOnly = !(QFileInfo(file).permissions() & QFileDevice::WriteOwner);
    // The hook, when set, takes the place of the change on disk. By default write access is given
    // to the owner and the current user, and taken from everyone.
    const auto setWritable
        = FHooks.SetWritable ? FHooks.SetWritable : [](const QString &F, bool W) {
              QFile::Permissions p = QFileInfo(F).permissions();
              if (W)
                  p |= QFileDevice::WriteOwner | QFileDevice::WriteUser;
              else
                  p &= ~(QFileDevice::WriteOwner | QFileDevice::WriteUser | QFileDevice::WriteGroup
                      | QFileDevice::WriteOther);
              return QFile::setPermissions(F, p);
          };
    // When the permission could not be changed, the editor and the picture keep their state, so
    // they still agree with the file.
    if (!setWritable(file, readOnly)) {
        const QString native = QDir::toNativeSeparators(file);
        Warn(readOnly ? UiText(QStringLiteral("Messages"), QStringLiteral("enleverLectureSeule"),
                 QStringLiteral("Impossible d'enlever l'attribut lecture seule de « $1 »."), native)
                      : UiText(QStringLiteral("Messages"), QStringLiteral("mettreLectureSeule"),
                          QStringLiteral("Impossible de mettre le fichier $1 en lecture seule."),
                          native));
        FForm.statusBar()->update();
        return;
    }
    active->Editeur()->SetReadOnly(!readOnly);
    FHost.SetStatusBarImage(TStatusPanels::pnReadOnly, readOnly ? 94 : 61);
    FForm.statusBar()->update();
}

void TMainFrame::Warn(const QString &Text)
{
    // With the hook set no message box opens, so the call does not wait for the user.
    if (FHooks.Warning) {
        FHooks.Warning(Text);
        return;
    }
    QMessageBox::warning(&FForm, QApplication::applicationDisplayName(), Text, QMessageBox::Ok);
}

// --- commands ------------------------------------------------------------------------------

namespace {

// Where the frame's commands sit, and what they need.
struct TFramePlace
{
    // The key of the row: Action compares it with the name it is given.
    const char *Name;
    // Path of the menu, with "/" between a menu and its sub-menu; null for a command that sits in
    // none.
    const char *Menu;
    int Order;
    bool SeparatorBefore;
    // When true, the always-enabled rule is taken off and the registry's own handling of a command
    // without a rule applies.
    bool NeedsDocument;
    bool Checkable;
    QKeyCombination Shortcut;
};
// A default-made combination marks "no shortcut". It has to be compared before being turned into a
// key sequence, since it is not an empty one.
constexpr QKeyCombination kNoKey {};
constexpr TFramePlace kFramePlaces[] = {
    {"actExportHTML", "fichier/exporter", 10, false, true, false, kNoKey},
    {"actExportRTF", "fichier/exporter", 20, false, true, false, kNoKey},
    {"actConfigurerImprimante", "fichier", 410, false, false, false, kNoKey},
    {"actFullScreen", "affichage", 250, false, false, false, Qt::ALT | Qt::Key_F11},
    {"actToujoursVisible", "affichage", 260, false, false, true, kNoKey},
    {"actPremierPlan", "affichage", 270, false, false, false, kNoKey},
    {"actReduction", "affichage", 280, false, false, false, kNoKey},
    {"actAfficherMenu", "affichage", 290, false, false, false, QKeyCombination(Qt::Key_F2)},
    {"actBarreEdition", "affichage", 300, true, false, true, kNoKey},
    {"actBarreOnglet", "affichage", 310, false, false, true, kNoKey},
    {"actBarreStatut", "affichage", 320, false, false, true, kNoKey},
    // "Plein écran" of the tray menu, beside "Réduction": in no menu of the bar.
    {"actPleinEcran", nullptr, 0, false, false, false, kNoKey},
};

} // namespace

// Registers a command that runs one of the frame's methods. Its place, shortcut and enabling come
// from the row of kFramePlaces with the same name; without a row it would have no menu and no
// shortcut, and would be always enabled.
QAction *TMainFrame::Action(
    const char *Name, const char16_t *Caption, void (TMainFrame::*Execute)())
{
    TCommandSpec spec;
    spec.Name = QString::fromLatin1(Name);
    spec.Caption = QString::fromUtf16(Caption);
    // Set before the loop so that only a row with NeedsDocument takes it back.
    spec.Enabled = CommandAlwaysEnabled;
    for (const TFramePlace &place : kFramePlaces)
        if (qstrcmp(place.Name, Name) == 0) {
            spec.Menu = place.Menu ? QString::fromLatin1(place.Menu) : QString();
            spec.MenuOrder = place.Order;
            spec.SeparatorBefore = place.SeparatorBefore;
            if (place.NeedsDocument)
                spec.Enabled = nullptr;
            spec.Checkable = place.Checkable;
            if (place.Shortcut != kNoKey)
                spec.Shortcut = QKeySequence(place.Shortcut);
        }
    spec.Execute = [this, Execute] { (this->*Execute)(); };
    return FHost.Commands().Add(spec);
}

void TMainFrame::CreateActions()
{
    // The returned action is kept for the commands whose check mark is written or read later: the
    // three for the bars in UpdateBarActions, and "Toujours visible" when it runs.
    FBarreEdition
        = Action("actBarreEdition", u"Barres d'&outils", &TMainFrame::actBarreEditionExecute);
    FBarreOnglet = Action("actBarreOnglet", u"&Onglets", &TMainFrame::actBarreOngletExecute);
    FBarreStatut
        = Action("actBarreStatut", u"Barre de &statut", &TMainFrame::actBarreStatutExecute);
    Action("actFullScreen", u"Plein écran", &TMainFrame::actFullScreenExecute);
    Action("actPleinEcran", u"Plein écran", &TMainFrame::actPleinEcranExecute);
    Action("actReduction", u"Réduction", &TMainFrame::actReductionExecute);
    Action("actPremierPlan", u"Korvex au premier plan", &TMainFrame::actPremierPlanExecute);
    FToujoursVisible
        = Action("actToujoursVisible", u"Toujours visible", &TMainFrame::actToujoursVisibleExecute);
    Action("actAfficherMenu", u"Menu principal", &TMainFrame::actAfficherMenuExecute);
    Action("actConfigurerImprimante", u"&Configurer l'imprimante...",
        &TMainFrame::actConfigurerImprimanteExecute);
    Action("actExportHTML", u"HTML", &TMainFrame::actExportHTMLExecute);
    Action("actExportRTF", u"RTF", &TMainFrame::actExportRTFExecute);
    // A tool bar can also be shown or hidden without these commands, for instance from Qt's own
    // context menu; the check mark follows here.
    for (QToolBar *bar : {FHost.ToolBarPanel(0), FHost.ToolBarPanel(1), FHost.ToolBarPanel(2),
             FHost.ToolBarPanel(3)})
        connect(bar, &QToolBar::visibilityChanged, this, [this] { UpdateBarActions(); });

    // The selection modes of the active document, one checked, in the status bar's menu.
    struct TMode
    {
        const char *Name;
        const char16_t *Caption;
        TCustomSyntaxMemo::TSyntSelectionMode Mode;
    };
    FTypeSel = new QMenu(&FForm);
    FTypeSel->setObjectName(QStringLiteral("AdvpmemTypeSel"));
    auto *group = new QActionGroup(FTypeSel);
    for (const TMode &mode : {TMode {"actSelNormale", u"&Normale", TCustomSyntaxMemo::msNormal},
             TMode {"actSelLigne", u"&Ligne", TCustomSyntaxMemo::msLine},
             TMode {"actSelColonne", u"&Colonne", TCustomSyntaxMemo::msColumn}}) {
        TCommandSpec spec;
        spec.Name = QString::fromLatin1(mode.Name);
        spec.Caption = QString::fromUtf16(mode.Caption);
        spec.Checkable = true;
        // Copied out of the loop's list, which no longer exists when the command runs.
        const auto value = mode.Mode;
        spec.Execute = [this, value] {
            TMDIChild *active = FHost.ActiveChild();
            if (!active)
                return;
            // The mode of the next selections; one already made keeps its own until it changes.
            active->SetTypeSelection(value);
            active->Editeur()->SetSelectModeDefault(value);
            // Refreshes the mode picture at once instead of at the next key release.
            UpdateStatusBar(active->Editeur());
        };
        QAction *action = FHost.Commands().Add(spec);
        // The normal mode starts checked; from then on the exclusive group keeps one of the three
        // checked.
        action->setChecked(mode.Mode == TCustomSyntaxMemo::msNormal);
        group->addAction(action);
        FTypeSel->addAction(action);
    }
    FPanels->SelectionModeButton()->setMenu(FTypeSel);
    // The button has no action of its own: a press opens the menu directly.
    FPanels->SelectionModeButton()->setPopupMode(QToolButton::InstantPopup);
}

void TMainFrame::UpdateDocumentCommands()
{
    TMDIChild *active = FHost.ActiveChild();
    if (!active)
        return;
    const char *name = active->TypeSelection() == TCustomSyntaxMemo::msColumn ? "actSelColonne"
        : active->TypeSelection() == TCustomSyntaxMemo::msLine                ? "actSelLigne"
                                                                              : "actSelNormale";
    // Checking one mode makes the group uncheck the other two. Without an active document this is
    // not reached and the last mark stays.
    if (QAction *mode = FHost.Commands().Find(QString::fromLatin1(name)))
        mode->setChecked(true);
}

void TMainFrame::CreateMenus()
{
    // The marks are worked out again just before the view menu shows them, whatever changed the
    // bars in between.
    if (QMenu *view = FHost.Commands().Menu(QStringLiteral("affichage")))
        connect(view, &QMenu::aboutToShow, this, [this] { UpdateBarActions(); });
    FHost.Commands()
        .AddMenu(QStringLiteral("fichier/exporter"), QStringLiteral("fichier"),
            QStringLiteral("exporter"), QStringLiteral("Exporter"), 400, true)
        ->setObjectName(QStringLiteral("Exporter1"));
}

void TMainFrame::UpdateBarActions()
{
    // The first tool bar speaks for all four. isHidden is used so that the marks stay right while
    // the form itself is hidden.
    FBarreEdition->setChecked(!FHost.ToolBarPanel(0)->isHidden());
    FBarreOnglet->setChecked(!FTabs->isHidden());
    FBarreStatut->setChecked(!FForm.statusBar()->isHidden());
}

void TMainFrame::actBarreEditionExecute()
{
    // The first bar decides for all: if it is shown and another is hidden, all four end hidden.
    // The widget is asked rather than the check mark, which Qt may already have flipped.
    const bool shown = !FHost.ToolBarPanel(0)->isHidden();
    for (int i = 0; i < 4; ++i)
        FHost.ToolBarPanel(i)->setVisible(!shown);
    UpdateBarActions();
}

void TMainFrame::actBarreOngletExecute()
{
    SetTabsVisible(FTabs->isHidden());
}

void TMainFrame::actBarreStatutExecute()
{
    FForm.statusBar()->setVisible(FForm.statusBar()->isHidden());
    UpdateBarActions();
}

void TMainFrame::actFullScreenExecute()
{
    if (!FFullScreen) {
        for (int i = 0; i < 4; ++i)
            FHost.ToolBarPanel(i)->hide();
        // Kept so that a window maximised before full screen comes back maximised. The full-screen
        // flag is masked out on return in case the state already held it.
        FMainformState = FForm.windowState();
        // The window without its frame over the whole screen: the desktop's full-screen state.
        FForm.setWindowState(FMainformState | Qt::WindowFullScreen);
        FFullScreen = true;
    } else {
        for (int i = 0; i < 4; ++i)
            FHost.ToolBarPanel(i)->show();
        FForm.setWindowState(FMainformState & ~Qt::WindowFullScreen);
        FFullScreen = false;
    }
    UpdateBarActions();
}

void TMainFrame::actPleinEcranExecute()
{
    // Maximises and keeps the frame of the window, unlike actFullScreen. The minimised flag has to
    // go too, or the window would stay an icon.
    FForm.setWindowState((FForm.windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
}

void TMainFrame::actReductionExecute()
{
    FForm.setWindowState(FForm.windowState() | Qt::WindowMinimized);
}

void TMainFrame::actPremierPlanExecute()
{
    // The form may have been hidden when minimised to the tray. It is shown first, since a hidden
    // window cannot be raised or activated.
    if (FForm.isHidden())
        FForm.show();
    FForm.setWindowState(FForm.windowState() & ~Qt::WindowMinimized);
    FForm.raise();
    FForm.activateWindow();
}

void TMainFrame::actToujoursVisibleExecute()
{
    // Changing the flag hides the window: shown again where it was.
    const QRect where = FForm.geometry();
    const bool shown = FForm.isVisible();
    // The action is checkable, so its mark has already changed when this runs and gives the wanted
    // state.
    FForm.setWindowFlag(Qt::WindowStaysOnTopHint, FToujoursVisible->isChecked());
    FForm.setGeometry(where);
    // A form hidden in the tray stays hidden; only its flag changes.
    if (shown)
        FForm.show();
}

void TMainFrame::actAfficherMenuExecute()
{
    // The application menu: the first menu of the menu bar.
    const QList<QAction *> menus = FForm.menuBar()->actions();
    if (menus.isEmpty() || !menus.first()->menu())
        return;
    // Placed from the form's corner rather than from the menu bar, so the position does not depend
    // on where the bar is or whether it shows.
    menus.first()->menu()->popup(FForm.geometry().topLeft() + QPoint(2, 60));
}

void TMainFrame::actConfigurerImprimanteExecute()
{
    if (FHooks.PageSetup) {
        FHooks.PageSetup(Printer());
        return;
    }
    // The dialog works on the kept printer, so accepted settings last after it closes.
    QPageSetupDialog dialog(&Printer(), &FForm);
    dialog.exec();
}

void TMainFrame::actExportHTMLExecute()
{
    Export(true);
}

void TMainFrame::actExportRTFExecute()
{
    Export(false);
}

void TMainFrame::Export(bool Html)
{
    TMDIChild *active = FHost.ActiveChild();
    if (!active)
        return;
    TSyntaxMemo *editor = active->Editeur();
    std::unique_ptr<TPlainTextSyntExport> exporter;
    if (Html)
        exporter = std::make_unique<THTMLSyntExport>();
    else
        exporter = std::make_unique<TRTFSyntExport>();
    {
        // The conversion is done before the file name is asked. The block ends the wait cursor
        // before the dialog opens.
        TWaitCursor wait;
        exporter->SetSyntMemo(editor);
        // A selection made only of blanks counts as none, and the whole document is exported.
        if (!editor->SelText().trimmed().isEmpty())
            exporter->ExportSelection();
        else
            exporter->ExportAll();
    }
    const QString format = Html ? QStringLiteral("HTML") : QStringLiteral("RTF");
    const QString suffix = format.toLower();
    // For HTML this gives "HTML|*.html"; QtFileFilter turns it into Qt's form for the dialog,
    // while the hook receives it as it is.
    const QString filter = QStringLiteral("%1|*.%2").arg(format, suffix);
    // Titled after the command, not Qt's "Save As".
    const QString title = QStringLiteral("%1 %2").arg(
        UiText(QStringLiteral("Menus"), QStringLiteral("exporter"), QStringLiteral("Exporter")),
        format);
    QString name;
    if (FHooks.ExportFileName)
        name = FHooks.ExportFileName(title, filter);
    else {
        QFileDialog dialog(&FForm, title, QString(), QtFileFilter(filter));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(suffix);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            name = dialog.selectedFiles().constFirst();
    }
    // An empty name means the choice was cancelled: the converted text is dropped and no file is
    // written.
    if (name.isEmpty())
        return;
    // A name typed without extension gets the format's (the desktop's dialog may not add it).
    if (QFileInfo(name).suffix().isEmpty())
        name += u'.' + suffix;
    exporter->SaveToFile(name);
}

// --- zoom ----------------------------------------------------------------------------------

void TMainFrame::CreateZoom()
{
    QToolBar *bar = FHost.ToolBarPanel(3);
    bar->addSeparator();
    FImage1 = new QToolButton(bar);
    FImage1->setObjectName(QStringLiteral("Image1"));
    FImage1->setText(QStringLiteral("−"));
    FImage1->setAutoRaise(true);
    FEdit2 = new QLineEdit(QStringLiteral("100"), bar);
    FEdit2->setObjectName(QStringLiteral("Edit2"));
    // Digits only, or nothing: an empty box is accepted while typing and is read as 100 by
    // Edit2Change.
    FEdit2->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), FEdit2));
    FEdit2->setMaximumWidth(40);
    FTrackBar = new QSlider(Qt::Horizontal, bar);
    FTrackBar->setObjectName(QStringLiteral("AdvTrackBar1"));
    FTrackBar->setRange(kZoomMin, kZoomMax);
    FTrackBar->setValue(100);
    FTrackBar->setMaximumWidth(120);
    FImage2 = new QToolButton(bar);
    FImage2->setObjectName(QStringLiteral("Image2"));
    FImage2->setText(QStringLiteral("+"));
    FImage2->setAutoRaise(true);
    for (QWidget *widget : std::initializer_list<QWidget *> {FImage1, FEdit2, FTrackBar, FImage2})
        bar->addWidget(widget);
    // Connected after the first values are set, so building the controls does not run the
    // handlers.
    connect(FTrackBar, &QSlider::valueChanged, this, [this] { AdvTrackBar1Change(); });
    connect(FEdit2, &QLineEdit::textChanged, this, [this] { Edit2Change(); });
    connect(FImage1, &QToolButton::clicked, this, [this] { Image1Click(); });
    connect(FImage2, &QToolButton::clicked, this, [this] { Image2Click(); });
}

void TMainFrame::AdvTrackBar1Change()
{
    // Writes only the box; its text change then applies the zoom through Edit2Change.
    if (FHost.ActiveChild())
        FEdit2->setText(QString::number(FTrackBar->value()));
}

// The one place where a zoom from the slider, the box, the buttons or MoveZoomBy reaches the
// document. The slider does the clamping: 250 typed gives 200 in the slider, the document and the
// box. An empty text or a number too large for an int gives 100.
void TMainFrame::Edit2Change()
{
    TMDIChild *active = FHost.ActiveChild();
    if (!active)
        return;
    bool ok = false;
    const int typed = FEdit2->text().toInt(&ok);
    {
        // Unblocked, the slider's change would write the box and enter this method again.
        const QSignalBlocker block(FTrackBar);
        FTrackBar->setValue(ok ? typed : 100);
    }
    active->Editeur()->SetZoom(FTrackBar->value());
    Q_EMIT ZoomChanged(FTrackBar->value());
    const QString shown = QString::number(FTrackBar->value());
    if (FEdit2->text() != shown) {
        // The corrected text is already applied, so its signal is held back to avoid a second
        // pass.
        const QSignalBlocker block(FEdit2);
        FEdit2->setText(shown);
    }
}

void TMainFrame::Image1Click()
{
    if (FTrackBar->value() <= 0)
        return;
    bool ok = false;
    const int typed = FEdit2->text().toInt(&ok);
    // Counts from the box, and Edit2Change brings the result into range: with a document open, 15
    // gives "5", which becomes 10.
    FEdit2->setText(QString::number((ok ? typed : 100) - 10));
}

void TMainFrame::Image2Click()
{
    if (FTrackBar->value() >= kZoomMax)
        return;
    bool ok = false;
    const int typed = FEdit2->text().toInt(&ok);
    // With a document open, 195 gives "205", which Edit2Change brings back to 200.
    FEdit2->setText(QString::number((ok ? typed : 100) + 10));
}

// --- the tray icon and minimising ----------------------------------------------------------

void TMainFrame::CreateTray()
{
    FTrayMenu = new QMenu(&FForm);
    FTrayMenu->setObjectName(QStringLiteral("pmemTrayIcon"));
    // Rebuilt at each opening, because the commands and the sub-menu it lists may be made after
    // the tray icon.
    connect(FTrayMenu, &QMenu::aboutToShow, this, [this] {
        FillWithCommands(*FTrayMenu, FForm,
            {"actPremierPlan", "actToujoursVisible", "actPleinEcran", "actReduction", "",
                "actNewWindow", "FileOpen1", "actOuvrirURL", "actSessionOuvrir", "",
                "menu:mnuTrayFTP", "", "FileExit1"});
    });
    FTrayIcon = new QSystemTrayIcon(&FForm);
    FTrayIcon->setObjectName(QStringLiteral("TrayIcon1"));
    FTrayIcon->setToolTip(QStringLiteral("Korvex"));
    // A tray icon needs a picture to be seen, so a form without an icon falls back on the style's
    // file icon.
    FTrayIcon->setIcon(FForm.windowIcon().isNull()
            ? QApplication::style()->standardIcon(QStyle::SP_FileIcon)
            : FForm.windowIcon());
    connect(FTrayIcon, &QSystemTrayIcon::activated, this,
        [this](QSystemTrayIcon::ActivationReason Reason) {
            // A plain click and a context click open the same menu; other kinds of activation are
            // ignored.
            if (Reason == QSystemTrayIcon::Trigger || Reason == QSystemTrayIcon::Context)
                TrayIcon1Click();
        });
}

void TMainFrame::ApplyTraySetting(bool Shown)
{
    // The wish is remembered even where the desktop has no tray; the icon itself is shown only
    // when there is one.
    FTrayWanted = Shown;
    FTrayIcon->setVisible(Shown && QSystemTrayIcon::isSystemTrayAvailable());
}

void TMainFrame::TrayIcon1Click()
{
    FTrayMenu->popup(QCursor::pos());
}

void TMainFrame::ApplicationEvents1Minimize()
{
    // Hidden only when the tray icon shows: otherwise nothing would bring the window back.
    if (FHost.HideWhenMinimised() && FTrayIcon->isVisible())
        FForm.hide();
}

// --- lock keys -----------------------------------------------------------------------------

void TMainFrame::WatchLockKeys(const QKeyEvent &Key)
{
    // Qt tells no lock state: each key event that shows one is taken as the truth. One key
    // reaches the filter once per object it is offered to: it is read once.
    if (&Key == FLastKeyEvent && Key.timestamp() == FLastKeyTime && Key.key() == FLastKey)
        return;
    // The address serves only for comparison and is never followed. The time and the key are kept
    // beside it because a later event may be created at the same address.
    FLastKeyEvent = &Key;
    FLastKeyTime = Key.timestamp();
    FLastKey = Key.key();
    // A held Caps Lock would otherwise flip the state at each repeat.
    if (Key.isAutoRepeat())
        return;
    bool caps = FCapsLock, num = FNumLock;
    // A letter corrects a wrong memory: "A" without Shift, or "a" with Shift, means Caps Lock is
    // on; "A" with Shift means it is off. Characters without two cases tell nothing, and Ctrl or
    // Alt change the text a key gives.
    const bool shift = Key.modifiers() & Qt::ShiftModifier;
    if (Key.key() == Qt::Key_CapsLock)
        caps = !caps;
    else if (Key.key() == Qt::Key_NumLock)
        num = !num;
    else if (Key.text().size() == 1 && Key.text().at(0).isLetter()
        && Key.text().at(0).toUpper() != Key.text().at(0).toLower()
        && !(Key.modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        caps = Key.text().at(0).isUpper() != shift;
    // A keypad key giving a digit proves Num Lock on; one giving a movement, Insert or Clear
    // proves it off. The other keypad keys leave the state as it was.
    if (Key.modifiers() & Qt::KeypadModifier) {
        if (Key.key() >= Qt::Key_0 && Key.key() <= Qt::Key_9)
            num = true;
        else if ((Key.key() >= Qt::Key_Home && Key.key() <= Qt::Key_PageDown)
            || Key.key() == Qt::Key_Insert || Key.key() == Qt::Key_Clear)
            num = false;
    }
    // The panels are touched only on a real change, as this runs at each key press.
    if (caps != FCapsLock || num != FNumLock) {
        FCapsLock = caps;
        FNumLock = num;
        FPanels->SetLockStates(FCapsLock, FNumLock);
    }
}

// Gives the keyboard back to the active editor when the present focus would swallow it, after a
// menu closes or the window is activated.
void TMainFrame::FocusEditorIfKeysGoNowhere()
{
    // An open popup or modal dialog is using the keys, and an inactive form must not claim them.
    if (QApplication::activePopupWidget() || QApplication::activeModalWidget()
        || !FForm.isActiveWindow())
        return;
    TMDIChild *active = FHost.ActiveChild();
    if (!active)
        return;
    // Keys stay with a widget that takes them (a dock's field, the zoom box, the path box);
    // the window itself, its menu bar, the document area and the tab bars take none.
    QWidget *focus = QApplication::focusWidget();
    if (focus && focus != &FForm && focus != FForm.menuBar() && !qobject_cast<QMdiArea *>(focus)
        && !qobject_cast<QMdiSubWindow *>(focus) && !qobject_cast<QTabBar *>(focus)
        && focus->window() == &FForm && focus != FHost.MdiArea()->viewport())
        return;
    active->FocusEditor();
}

// Only observes: the events are passed on to the base class and none is consumed here.
bool TMainFrame::eventFilter(QObject *Watched, QEvent *Event)
{
    switch (Event->type()) {
    case QEvent::Hide:
        // Looked at once the menu's own closing (and its menu bar's) is done.
        if (qobject_cast<QMenu *>(Watched))
            QTimer::singleShot(0, this, [this] { FocusEditorIfKeysGoNowhere(); });
        break;
    // Delayed like the menu case, so that Qt has finished placing the focus before it is judged.
    case QEvent::WindowActivate:
        if (Watched == &FForm)
            QTimer::singleShot(0, this, [this] { FocusEditorIfKeysGoNowhere(); });
        break;
    case QEvent::KeyPress:
        WatchLockKeys(*static_cast<QKeyEvent *>(Event));
        break;
    case QEvent::WindowStateChange:
        if (Watched == &FForm && FForm.isMinimized())
            ApplicationEvents1Minimize();
        break;
    // These two tell that the status bar itself was shown or hidden, not its window, so its check
    // mark follows whoever did it.
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
        if (Watched == FStatusBar.data())
            UpdateBarActions();
        break;
    default:
        break;
    }
    return QObject::eventFilter(Watched, Event);
}
