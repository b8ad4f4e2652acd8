// The main window's frame: its docked tool windows, the menu bar's menus and the tool bars the
// registered commands are placed in, and the window's own commands (exit, about, the docks).
// Commands whose work belongs to windows not built yet stand in their place, disabled, so the
// menus and bars already show their final layout.

#include "app/mainwindow/mainform.h"

#include "app/commands/commandregistry.h"
#include "platform/core/uitext.h"
#include "platform/gui/application.h"

#include <QAction>
#include <QDockWidget>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

namespace {

// One row of kDocks, from which CreateDocks builds a dock and CreateActions its command. The texts
// are pointers to literals, which lets the table be constexpr; Str turns them into QStrings.
struct TDockSpec
{
    const char16_t *ClassName;  // the window's name, kept in the dock layout file
    const char16_t *TitleKey;   // key of its title in [TitresFenetres]
    const char16_t *Title;      // built-in French title
    const char16_t *ActionName; // its show/hide command, none for the two search windows
    const char16_t *ActionCaption;
    Qt::DockWidgetArea Area;
    bool Visible; // at the first start, before any saved layout
};

// Indexed by TDockId: row i describes FDocks[i] and FDockActions[i], so the rows must keep the
// order of the enum. The array size comes from dkCount, so a forgotten row still compiles, as a
// last entry of null texts. The order also decides how docks are tabbed and where their commands
// stand in the View menu.
constexpr TDockSpec kDocks[TMainForm::dkCount] = {
    {u"TfResRech", u"resultatRecherche", u"Résultat de recherche", nullptr, nullptr,
        Qt::BottomDockWidgetArea, true},
    {u"Tform9", u"rechercheFichier", u"Recherche / Remplace dans les fichiers", nullptr, nullptr,
        Qt::BottomDockWidgetArea, false},
    {u"TfNavigateur", u"explorateurCode", u"Explorateur de code", u"actExplorateurCode",
        u"Explorateur de code", Qt::LeftDockWidgetArea, false},
    {u"TfTableASCII", u"tableASCII", u"Table ASCII", u"actTableASCII", u"&Table des codes ASCII...",
        Qt::RightDockWidgetArea, false},
    {u"TfExplorateurFic", u"explorateurFichier", u"Explorateur de fichiers", u"actExplorateurFic",
        u"Explorateur de fichiers", Qt::LeftDockWidgetArea, true},
    {u"TfMessagesAppli", u"console", u"Messages", u"actMessagesAppliExt", u"Console...",
        Qt::BottomDockWidgetArea, true},
    {u"TfResRechFloue", u"rechercheFloue", u"Résultat de recherche floue", u"actResRechFloue",
        u"Résultat de recherche floue...", Qt::BottomDockWidgetArea, false},
    {u"TfrmTodo", u"ListeAFaire", u"Liste à faire", u"actTodo", u"Liste à faire",
        Qt::RightDockWidgetArea, false},
    {u"TfFTP", u"ftp", u"FTP", u"actFTP", u"FTP...", Qt::LeftDockWidgetArea, false},
    {u"TfMap", u"map", u"Mini carte", u"actMiniCarte2", u"Mini carte", Qt::RightDockWidgetArea,
        false},
    {u"TfGestionnaireProjet", u"gestionnaireProjet", u"Gestionnaire de projet",
        u"actGestionnaireProjet", u"Gestionnaire de projet", Qt::LeftDockWidgetArea, false},
    {u"TfDockCouleur", u"couleurs", u"Couleurs", u"actCouleur", u"Couleur...",
        Qt::RightDockWidgetArea, false},
    {u"TfClipboardViewer", u"pressepaipier", u"Visualiseur Presse Papier", u"actClipboardViewer",
        u"Visualiseur presse papier", Qt::RightDockWidgetArea, false},
    {u"TfHTML", u"visualiseurHTML", u"Visualiseur HTML", u"actVisualiseurHTML", u"Visualiseur HTML",
        Qt::RightDockWidgetArea, false},
};

// A null pointer, as in the rows without a command, gives a null QString.
QString Str(const char16_t *s)
{
    return s ? QString::fromUtf16(s) : QString();
}

} // namespace

// Looks through the objects the action was added to, which can be tool bars as well as menus, and
// returns the first menu. Null when the action is null or sits in no menu.
QMenu *TMainForm::MenuHolding(QAction *Action)
{
    if (Action)
        for (QObject *holder : Action->associatedObjects())
            if (auto *menu = qobject_cast<QMenu *>(holder))
                return menu;
    return nullptr;
}

// Must run before CreateActions and SyncDockActions, which use the FDocks entries without a null
// check.
void TMainForm::CreateDocks()
{
    // The first dock placed in each area, by slot: 0 left, 1 right, 2 bottom. Later docks of that
    // area are tabbed onto it.
    QDockWidget *firstIn[4] = {};
    for (int i = 0; i < dkCount; ++i) {
        const TDockSpec &spec = kDocks[i];
        auto *dock = new QDockWidget(
            UiText(QStringLiteral("TitresFenetres"), Str(spec.TitleKey), Str(spec.Title)), this);
        // QMainWindow finds a dock in a saved layout by its object name, so renaming one loses its
        // saved place.
        dock->setObjectName(Str(spec.ClassName));
        // Each panel fills its dock when its own window is built.
        auto *panel = new QLabel(dock);
        panel->setMinimumSize(160, 80);
        dock->setWidget(panel);
        addDockWidget(spec.Area, dock);
        // Any area other than left and right falls into slot 2. That suits the table, where the
        // rest are at the bottom; a row for the top area would be tabbed with the bottom docks.
        const int slot = spec.Area == Qt::LeftDockWidgetArea ? 0
            : spec.Area == Qt::RightDockWidgetArea           ? 1
                                                             : 2;
        // For example row 0, TfResRech, takes slot 2, then row 1, Tform9, becomes a tab beside it
        // instead of splitting the bottom area.
        if (firstIn[slot])
            tabifyDockWidget(firstIn[slot], dock);
        else
            firstIn[slot] = dock;
        // Set explicitly even for a shown dock, so that isHidden(), which SyncDockActions reads,
        // is right before the main window itself appears.
        dock->setVisible(spec.Visible);
        FDocks[i] = dock;
    }
}

// Run by the dock's command. The new state is taken from the dock, not from the command's check
// mark.
void TMainForm::ToggleDock(TDockId id)
{
    QDockWidget *dock = FDocks[id];
    if (dock->isVisible()) {
        dock->hide();
    } else {
        dock->show();
        // Docks of one area share tabs: without this the dock could be shown behind another one's
        // tab.
        dock->raise();
        dock->update();
    }
    // A click has already flipped the checkable action by itself; this sets the mark back to what
    // the dock really shows.
    SyncDockActions();
}

void TMainForm::SyncDockActions()
{
    // Rows without a command leave a null action and are skipped. isHidden() tells whether the
    // dock itself was hidden, whereas isVisible() would also be false while the main window is not
    // shown.
    for (int i = 0; i < dkCount; ++i)
        if (FDockActions[i])
            FDockActions[i]->setChecked(!FDocks[i]->isHidden());
}

void TMainForm::CreateActions()
{
    TCommandSpec exit;
    exit.Name = QStringLiteral("FileExit1");
    exit.Caption = QStringLiteral("&Quitter");
    exit.Shortcut = QKeySequence::Quit;
    exit.Menu = QStringLiteral("fichier");
    // Far above the other File commands, whose orders end at 360 with the properties, so Quit
    // stays last.
    exit.MenuOrder = 900;
    exit.SeparatorBefore = true;
    // Without this a command is enabled only while a document is active, and the window must be
    // able to close with none open.
    exit.Enabled = CommandAlwaysEnabled;
    exit.Execute = [this] { FileExit1Execute(); };
    FileExit1 = FCommands->Add(exit);

    TCommandSpec about;
    about.Name = QStringLiteral("HelpAbout1");
    about.Caption = QStringLiteral("&A propos");
    about.Menu = QStringLiteral("aide");
    about.MenuOrder = 10;
    about.SeparatorBefore = true; // after the update commands
    // Bars are numbered from 0, so 3 is the fourth one, "Affichage"; order 50 comes after the four
    // dock buttons at 10 to 40.
    about.ToolBar = 3;
    about.ToolBarOrder = 50;
    about.Enabled = CommandAlwaysEnabled;
    about.Execute = [this] { HelpAbout1Execute(); };
    HelpAbout1 = FCommands->Add(about);

    // The docks' commands in the View menu, in the docks' order; four on the last bar.
    const QMap<QString, int> barOrder {{QStringLiteral("actExplorateurFic"), 10},
        {QStringLiteral("actExplorateurCode"), 20}, {QStringLiteral("actMessagesAppliExt"), 30},
        {QStringLiteral("actMiniCarte2"), 40}};
    for (int i = 0; i < dkCount; ++i) {
        if (!kDocks[i].ActionName)
            continue;
        // A copy for each turn, captured by value below, so each command keeps its own dock after
        // the loop ends.
        const auto id = TDockId(i);
        TCommandSpec spec;
        spec.Name = Str(kDocks[i].ActionName);
        spec.Caption = Str(kDocks[i].ActionCaption);
        spec.Menu = QStringLiteral("affichage");
        // The code explorer, row 2, gets 30 and the last row, 13, gets 140. The window commands of
        // CreateMenus start at 200, so a twentieth row would collide with them.
        spec.MenuOrder = 10 * (i + 1);
        // -1 keeps the command off the bars. The order read on the next line is then 0, the map's
        // default, and has no effect.
        spec.ToolBar = barOrder.contains(spec.Name) ? 3 : -1;
        spec.ToolBarOrder = barOrder.value(spec.Name);
        spec.Checkable = true;
        spec.Enabled = CommandAlwaysEnabled;
        spec.Execute = [this, id] { ToggleDock(id); };
        FDockActions[i] = FCommands->Add(spec);
        // The dock's own close button unchecks its command too.
        connect(FDocks[i], &QDockWidget::visibilityChanged, this, [this] { SyncDockActions(); });
    }
}

void TMainForm::CreateMenus()
{
    struct TMenuSpec
    {
        // The id that commands give as their Menu, such as "fichier"; a changed id must be changed
        // in every command that names it.
        const char *Id;
        const char16_t *Caption;
        bool Enabled;
    };
    // The order here is the order in which the menus are added.
    for (const TMenuSpec &menu : {TMenuSpec {"fichier", u"Fichier", true},
             TMenuSpec {"edition", u"Edition", true}, TMenuSpec {"outils", u"Outils", true},
             TMenuSpec {"macros", u"Macros", true}, TMenuSpec {"affichage", u"Affichage", true},
             TMenuSpec {"internet", u"Internet", false}, TMenuSpec {"aide", u"Aide", true}}) {
        const QString id = QString::fromLatin1(menu.Id);
        FCommands->AddMenu(id, {}, id, QString::fromUtf16(menu.Caption))->setEnabled(menu.Enabled);
    }

    // Commands whose windows are not built yet: listed, disabled, until their owner registers
    // them.
    struct TPlaceholder
    {
        // Must equal the name the owner registers later, so that the real command can take this
        // place.
        const char *Name;
        const char16_t *Caption;
        const char *Menu;
        int Order;
        bool SeparatorBefore;
        // Bar number from 0, or -1 for none.
        int Bar;
        int BarOrder;
    };
    // The View entries start at 200 to follow the dock commands, which end at 140. The two search
    // commands are also on bar 2, "Recherche".
    const TPlaceholder placeholders[] = {
        {"actRechercher", u"Rechercher", "edition", 200, true, 2, 10},
        {"actRemplacer", u"Remplacer", "edition", 210, false, 2, 20},
        {"WindowCascade1", u"Cascade", "affichage", 200, true, -1, 0},
        {"WindowTileItem", u"Mosaique horizontale", "affichage", 210, false, -1, 0},
        {"WindowTileItem2", u"Mosaique verticale", "affichage", 220, false, -1, 0},
        {"WindowMinimizeAll1", u"Tout réduire", "affichage", 230, false, -1, 0},
        {"WindowArrangeAll1", u"Tout réorganiser", "affichage", 240, false, -1, 0},
    };
    for (const TPlaceholder &placeholder : placeholders) {
        TCommandSpec spec;
        spec.Name = QString::fromLatin1(placeholder.Name);
        spec.Caption = QString::fromUtf16(placeholder.Caption);
        spec.Menu = QString::fromLatin1(placeholder.Menu);
        spec.MenuOrder = placeholder.Order;
        spec.SeparatorBefore = placeholder.SeparatorBefore;
        spec.ToolBar = placeholder.Bar;
        spec.ToolBarOrder = placeholder.BarOrder;
        FCommands->AddPlaceholder(spec);
    }
}

// The index i is the number commands give as their ToolBar, while text keys and object names count
// from 1: bar 0 is "barre1" and "AdvDockPanel1".
void TMainForm::CreateToolBars()
{
    static const char16_t *const kTitles[4] = {u"Fichier", u"Edition", u"Recherche", u"Affichage"};
    for (int i = 0; i < 4; ++i) {
        QToolBar *bar = addToolBar(UiText(QStringLiteral("Menus"),
            QStringLiteral("barre%1").arg(i + 1), QString::fromUtf16(kTitles[i])));
        // As with the docks, a saved layout finds the bar by this name.
        bar->setObjectName(QStringLiteral("AdvDockPanel%1").arg(i + 1));
        bar->setToolButtonStyle(Qt::ToolButtonIconOnly); // the caption is the tip
        FToolBars[i] = bar;
        FCommands->SetToolBar(i, bar);
    }
}
