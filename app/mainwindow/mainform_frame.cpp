// The main window's frame: its docked tool windows, commands, menus and tool bars. Commands
// whose work belongs to windows not built yet stand in their place, disabled, so the menus and
// bars already show their final layout.

#include "app/mainwindow/mainform.h"

#include "platform/core/uitext.h"
#include "platform/gui/application.h"

#include <QAction>
#include <QDockWidget>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

namespace {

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

QString Str(const char16_t *s)
{
    return s ? QString::fromUtf16(s) : QString();
}

QString MenuText(const char *key, const char16_t *builtIn)
{
    return UiText(QStringLiteral("Menus"), QString::fromLatin1(key), QString::fromUtf16(builtIn));
}

} // namespace

QMenu *TMainForm::MenuHolding(QAction *Action)
{
    if (Action)
        for (QObject *holder : Action->associatedObjects())
            if (auto *menu = qobject_cast<QMenu *>(holder))
                return menu;
    return nullptr;
}

QAction *TMainForm::MakeAction(const QString &name, const QString &caption, bool enabled)
{
    auto *action = new QAction(UiText(QStringLiteral("Actions"), name, caption), this);
    action->setObjectName(name);
    action->setStatusTip(action->text().remove(u'&'));
    action->setToolTip(action->statusTip());
    action->setEnabled(enabled);
    return action;
}

void TMainForm::CreateDocks()
{
    QDockWidget *firstIn[4] = {};
    for (int i = 0; i < dkCount; ++i) {
        const TDockSpec &spec = kDocks[i];
        auto *dock = new QDockWidget(
            UiText(QStringLiteral("TitresFenetres"), Str(spec.TitleKey), Str(spec.Title)), this);
        dock->setObjectName(Str(spec.ClassName));
        // Each panel fills its dock when its own window is built.
        auto *panel = new QLabel(dock);
        panel->setMinimumSize(160, 80);
        dock->setWidget(panel);
        addDockWidget(spec.Area, dock);
        const int slot = spec.Area == Qt::LeftDockWidgetArea ? 0
            : spec.Area == Qt::RightDockWidgetArea           ? 1
                                                             : 2;
        if (firstIn[slot])
            tabifyDockWidget(firstIn[slot], dock);
        else
            firstIn[slot] = dock;
        dock->setVisible(spec.Visible);
        FDocks[i] = dock;
    }
}

void TMainForm::ToggleDock(TDockId id)
{
    QDockWidget *dock = FDocks[id];
    if (dock->isVisible()) {
        dock->hide();
    } else {
        dock->show();
        dock->raise();
        dock->update();
    }
    SyncDockActions();
}

void TMainForm::SyncDockActions()
{
    for (int i = 0; i < dkCount; ++i)
        if (FDockActions[i])
            FDockActions[i]->setChecked(!FDocks[i]->isHidden());
}

void TMainForm::CreateActions()
{
    FileExit1 = MakeAction(QStringLiteral("FileExit1"), QStringLiteral("&Quitter"), true);
    FileExit1->setShortcut(QKeySequence::Quit);
    connect(FileExit1, &QAction::triggered, this, [this] { FileExit1Execute(); });
    HelpAbout1 = MakeAction(QStringLiteral("HelpAbout1"), QStringLiteral("&A propos"), true);
    connect(HelpAbout1, &QAction::triggered, this,
        [this] { Guarded([this] { HelpAbout1Execute(); }, this); });

    for (int i = 0; i < dkCount; ++i) {
        if (!kDocks[i].ActionName)
            continue;
        QAction *action = MakeAction(Str(kDocks[i].ActionName), Str(kDocks[i].ActionCaption), true);
        action->setCheckable(true);
        const auto id = TDockId(i);
        connect(action, &QAction::triggered, this, [this, id] { ToggleDock(id); });
        // The dock's own close button unchecks its command too.
        connect(FDocks[i], &QDockWidget::visibilityChanged, this, [this] { SyncDockActions(); });
        FDockActions[i] = action;
    }
}

void TMainForm::CreateMenus()
{
    // Commands that wait for the document window: listed, disabled.
    // A command already built is listed as it is.
    auto placeholder = [this](QMenu *menu, const char *name, const char16_t *caption) {
        if (QAction *built = findChild<QAction *>(QString::fromLatin1(name))) {
            menu->addAction(built);
            return;
        }
        menu->addAction(MakeAction(QString::fromLatin1(name), QString::fromUtf16(caption), false));
    };

    QMenu *fichier = menuBar()->addMenu(MenuText("fichier", u"Fichier"));
    placeholder(fichier, "FileNew1", u"&Nouveau");
    placeholder(fichier, "FileOpen1", u"&Ouvrir...");
    placeholder(fichier, "actOuvrirRepertoire", u"Ouvrir un répertoire...");
    placeholder(fichier, "actOuvrirFichierSelectionne", u"Ouvrir le fichier sélectionné");
    placeholder(fichier, "actOuvrirRepExplorateur", u"Ouvrir le répertoire dans l'explorateur");
    placeholder(fichier, "actOuvrirURL", u"Ouvrir une URL...");
    placeholder(fichier, "actOuvrirLog", u"Ouvrir un log...");
    placeholder(fichier, "actRechargerFichier", u"Recharger le fic&hier");
    placeholder(fichier, "actRestoreOri", u"Restaurer le fichier d'&origine");
    placeholder(fichier, "actNewWindow", u"Nouvelle fenêtre");
    fichier->addSeparator();
    placeholder(fichier, "FileSave1", u"&Enregistrer");
    placeholder(fichier, "FileSaveAs1", u"Enregistrer &sous...");
    placeholder(fichier, "actSaveAll", u"&Tout enregistrer");
    placeholder(fichier, "FileClose1", u"Fermer");
    placeholder(fichier, "actCloseAll", u"&Tout fermer");
    placeholder(fichier, "actCloseAllExcept", u"Tout fermer sauf le fichier &actif");
    fichier->addSeparator();
    fichier->addAction(FileExit1);

    QMenu *edition = menuBar()->addMenu(MenuText("edition", u"Edition"));
    placeholder(edition, "EditUndo1", u"Annuler");
    edition->addSeparator();
    placeholder(edition, "EditCut1", u"Couper");
    placeholder(edition, "EditCopy1", u"Copier");
    placeholder(edition, "EditPaste1", u"Coller");
    placeholder(edition, "EditDelete1", u"Supprimer");
    edition->addSeparator();
    placeholder(edition, "actRechercher", u"Rechercher");
    placeholder(edition, "actRemplacer", u"Remplacer");

    QMenu *outils = menuBar()->addMenu(MenuText("outils", u"Outils"));
    placeholder(outils, "actConfiguration", u"Configuration...");
    menuBar()->addMenu(MenuText("macros", u"Macros"))->setEnabled(false);

    QMenu *affichage = menuBar()->addMenu(MenuText("affichage", u"Affichage"));
    for (QAction *action : FDockActions)
        if (action)
            affichage->addAction(action);
    affichage->addSeparator();
    placeholder(affichage, "WindowCascade1", u"Cascade");
    placeholder(affichage, "WindowTileItem", u"Mosaique horizontale");
    placeholder(affichage, "WindowTileItem2", u"Mosaique verticale");
    placeholder(affichage, "WindowMinimizeAll1", u"Tout réduire");
    placeholder(affichage, "WindowArrangeAll1", u"Tout réorganiser");
    placeholder(affichage, "actPleinEcran", u"Plein écran");

    menuBar()->addMenu(MenuText("internet", u"Internet"))->setEnabled(false);
    QMenu *aide = menuBar()->addMenu(MenuText("aide", u"Aide"));
    aide->addAction(HelpAbout1);
}

void TMainForm::CreateToolBars()
{
    static const char16_t *const kTitles[4] = {u"Fichier", u"Edition", u"Recherche", u"Affichage"};
    for (int i = 0; i < 4; ++i) {
        QToolBar *bar = addToolBar(UiText(QStringLiteral("Menus"),
            QStringLiteral("barre%1").arg(i + 1), QString::fromUtf16(kTitles[i])));
        bar->setObjectName(QStringLiteral("AdvDockPanel%1").arg(i + 1));
        bar->setToolButtonStyle(Qt::ToolButtonIconOnly); // the caption is the tip
        FToolBars[i] = bar;
    }
    auto add = [this](QToolBar *bar, const char *name) {
        if (QAction *action = findChild<QAction *>(QString::fromLatin1(name)))
            bar->addAction(action);
    };
    for (const char *name : {"FileNew1", "FileOpen1", "FileSave1", "actSaveAll", "FileClose1"})
        add(FToolBars[0], name);
    for (const char *name : {"EditUndo1", "EditCut1", "EditCopy1", "EditPaste1"})
        add(FToolBars[1], name);
    for (const char *name : {"actRechercher", "actRemplacer"})
        add(FToolBars[2], name);
    for (const char *name : {"actExplorateurFic", "actExplorateurCode", "actMessagesAppliExt",
             "actMiniCarte2", "HelpAbout1"})
        add(FToolBars[3], name);
}
