/*
 * Shows a project as a tree of files and folders and runs the commands that create, load, save,
 * extend and trim it. The model owns the nodes; each tree item carries a raw pointer to its node,
 * and FItems maps the node back to its item. A change therefore goes to the model first and is
 * then mirrored by Sync or Rebuild, while a removal takes the items away before their nodes are
 * freed. Name, folder and environment file live in the main window's services when there are some,
 * else in the panel. Command states are recomputed by UpdateCommands after selection and project
 * changes.
 */
#include "panels/project/projectpanel.h"

#include "app/commands/commandregistry.h"
#include "documents/window/editorhandlers.h"
#include "documents/window/mainwindowservices.h"
#include "documents/window/mdichild.h"
#include "engine/text/support/waitcursor.h"
#include "panels/project/projectdialogs.h"
#include "platform/core/uitext.h"
#include "platform/gui/application.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace {

// Item data slot that holds the node's address; MakeItem fills it and NodeOf reads it.
constexpr int kNodeRole = Qt::UserRole + 1;

QString ProjectFilter()
{
    return UiText(u"GestionnaireProjet"_qs, u"filtre"_qs, u"Projets Korvex (*.kproj)"_qs);
}

// Tree updates held back for the guard's life, however the work ends.
class TUpdatesHeld
{
public:
    explicit TUpdatesHeld(QWidget *Widget) : FWidget(Widget) { FWidget->setUpdatesEnabled(false); }
    // Updates are switched on whatever their state was before, so two guards on one widget must
    // not overlap: the inner one would end the hold too early.
    ~TUpdatesHeld() { FWidget->setUpdatesEnabled(true); }
    // A copy would switch updates back on when it died, while the first guard was still meant to
    // hold them.
    TUpdatesHeld(const TUpdatesHeld &) = delete;
    TUpdatesHeld &operator=(const TUpdatesHeld &) = delete;

private:
    QWidget *FWidget;
};

void ExpandAll(QTreeWidgetItem *Item)
{
    Item->setExpanded(true);
    for (int i = 0; i < Item->childCount(); ++i)
        ExpandAll(Item->child(i));
}

} // namespace

TProjectTreeWidget::TProjectTreeWidget(QWidget *Parent) : QTreeWidget(Parent)
{
    setObjectName(u"TreeView1"_qs);
    setHeaderHidden(true);
    setColumnCount(1);
    setIndentation(19);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(true);
    // Items can be dragged out, to an editor for instance, but nothing can be dropped in, so the
    // tree's order cannot drift from the model's.
    setDragDropMode(QAbstractItemView::DragOnly);
    setContextMenuPolicy(Qt::CustomContextMenu);
}

// A null item, or one with no stored address, gives null. The pointer is valid only while the
// model keeps the node, hence the rule that items go before nodes.
TProjectNode *TProjectTreeWidget::NodeOf(const QTreeWidgetItem *Item) const
{
    return Item ? static_cast<TProjectNode *>(Item->data(0, kNodeRole).value<void *>()) : nullptr;
}

QStringList TProjectTreeWidget::mimeTypes() const
{
    return {QString::fromLatin1(editordrops::ProjectTreeMime)};
}

// The drag carries one relative path a line, in UTF-8. The root has no parent and is skipped; if
// it is all that was selected, the null result makes Qt start no drag.
QMimeData *TProjectTreeWidget::mimeData(const QList<QTreeWidgetItem *> &Items) const
{
    QString lines;
    for (const QTreeWidgetItem *item : Items)
        if (const TProjectNode *node = NodeOf(item); node && node->Parent())
            lines += CheminRelatifNoeud(node) + u'\n';
    if (lines.isEmpty())
        return nullptr;
    auto *data = new QMimeData;
    data->setData(QString::fromLatin1(editordrops::ProjectTreeMime), lines.toUtf8());
    return data;
}

// The tree, bars and menu are children of the panel, so Qt deletes them with it. Install comes
// last because it adds actions to the bars and menu and runs the rules, which read the tree.
TfGestionnaireProjet::TfGestionnaireProjet(TCommandRegistry &Registry, QWidget *Parent)
    : QWidget(Parent),
      FRegistry(Registry),
      FTree(new TProjectTreeWidget(this)),
      FBars {new QToolBar(this), new QToolBar(this)},
      FMenu(new QMenu(this))
{
    setObjectName(u"fGestionnaireProjet"_qs);
    // Made once: a style looks its icons up anew at every call, which made large imports slow.
    FIcons[0] = style()->standardIcon(QStyle::SP_DirHomeIcon);
    FIcons[1] = style()->standardIcon(QStyle::SP_DirIcon);
    FIcons[2] = style()->standardIcon(QStyle::SP_FileIcon);
    FMenu->setObjectName(u"pmemGestionnaireProjet"_qs);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (int i = 0; i < 2; ++i) {
        FBars[i]->setObjectName(u"ToolBar%1"_qs.arg(i + 1));
        FBars[i]->setIconSize(QSize(16, 16));
        layout->addWidget(FBars[i]);
    }
    layout->addWidget(FTree, 1);
    connect(FTree, &QTreeWidget::itemSelectionChanged, this, &TfGestionnaireProjet::UpdateCommands);
    // The open runs inside Guarded with the panel as its owner, as it reaches the file system and
    // the document window.
    connect(FTree, &QTreeWidget::itemDoubleClicked, this,
        [this] { Guarded([this] { OpenSelected(); }, this); });
    connect(FTree, &QWidget::customContextMenuRequested, this,
        [this](const QPoint &At) { FMenu->popup(FTree->viewport()->mapToGlobal(At)); });
    Install(Registry);
}

TfGestionnaireProjet::~TfGestionnaireProjet()
{
    // The items point into the tree: they go first.
    FTree->clear();
    FItems.clear();
}

// One row describes a command: its handler, its enabling rule and where it appears. The loop
// registers each row, keeps its rule in FRules and places its action, so a new command needs only
// a new row.
void TfGestionnaireProjet::Install(TCommandRegistry &Registry)
{
    struct TRow
    {
        const char16_t *Name;
        const char16_t *Caption;
        void (TfGestionnaireProjet::*Execute)();
        std::function<bool()> Enabled;
        int Bar;    // 0, 1 or -1
        int InMenu; // 0: not in the context menu; 2: with a separator before
    };
    const auto project = [this] { return HasProject(); };
    const auto anySelected = [this] { return !FTree->selectedItems().isEmpty(); };
    const TRow rows[] = {
        {u"actProjetNouveau", u"Nouveau", &TfGestionnaireProjet::actProjetNouveauExecute,
            CommandAlwaysEnabled, 0, 0},
        {u"actProjetOuvrir", u"Ouvrir...", &TfGestionnaireProjet::actProjetOuvrirExecute,
            CommandAlwaysEnabled, 0, 0},
        {u"actProjetEnregistrer", u"Enregistrer le projet",
            &TfGestionnaireProjet::actProjetEnregistrerExecute, project, 0, 0},
        {u"actProjetConfiguration", u"Configuration du projet",
            &TfGestionnaireProjet::actProjetConfigurationExecute, project, 0, 0},
        {u"actProjetAjoutFichierEctif", u"Ajouter le fichier actif",
            &TfGestionnaireProjet::actProjetAjoutFichierEctifExecute, project, 1, 1},
        {u"actProjetAjouterFichier", u"Ajouter un fichier",
            &TfGestionnaireProjet::actProjetAjouterFichierExecute,
            [this] {
                // A file can be added to the root or a folder but not to another file, and only
                // with a project open. With nothing selected the command is off.
                const TProjectNode *node = Selected();
                return node && HasProject() && node->Image() != piFichier;
            },
            1, 1},
        {u"actProjetAjouterDossier", u"Ajouter un dossier",
            &TfGestionnaireProjet::actProjetAjouterDossierExecute,
            [this] {
                const TProjectNode *node = Selected();
                return node && HasProject()
                    && (node->Image() == piDossier || node->Image() == piRacine);
            },
            1, 1},
        {u"actProjetDeplier", u"Déplier", &TfGestionnaireProjet::actProjetDeplierExecute,
            anySelected, -1, 2},
        {u"actProjetSupprimer", u"Supprimer", &TfGestionnaireProjet::actProjetSupprimerExecute,
            anySelected, 1, 2},
    };
    for (const TRow &row : rows) {
        TCommandSpec spec;
        spec.Name = QString::fromUtf16(row.Name);
        spec.Caption = QString::fromUtf16(row.Caption);
        spec.Enabled = row.Enabled;
        // The panel runs the rules itself when the project or the selection changes.
        spec.EnabledOn = {};
        // The member pointer is copied into the lambda because the rows are local and gone once
        // Install returns.
        spec.Execute = [this, execute = row.Execute] { (this->*execute)(); };
        QAction *action = Registry.Add(spec);
        FRules.append({action, row.Enabled});
        if (row.Bar >= 0)
            FBars[row.Bar]->addAction(action);
        // A row marked 2 gets its separator here and, being non-zero, its menu entry just below. A
        // row marked 0 gets neither.
        if (row.InMenu == 2)
            FMenu->addSeparator();
        if (row.InMenu)
            FMenu->addAction(action);
    }
    // Sets the first states; without it the actions would wait for a selection change before
    // following their rules.
    UpdateCommands();
}

// The services are looked up at each call, not stored, so the getters follow the main window as
// soon as it provides them and use the panel's own copy otherwise. SetFields makes the same
// choice, which keeps reads and writes on one side.
QString TfGestionnaireProjet::Nom() const
{
    const IMainWindowServices *services = FRegistry.Context().Services;
    return services ? services->projetNom() : FOwn.Nom;
}

QString TfGestionnaireProjet::Rep() const
{
    const IMainWindowServices *services = FRegistry.Context().Services;
    return services ? services->ProjetRep() : FOwn.Rep;
}

QString TfGestionnaireProjet::VarEnv() const
{
    const IMainWindowServices *services = FRegistry.Context().Services;
    return services ? services->projetVarEnv() : FOwn.VarEnv;
}

void TfGestionnaireProjet::SetFields(const QString &Nom, const QString &Rep, const QString &VarEnv)
{
    if (IMainWindowServices *services = FRegistry.Context().Services)
        services->SetProjet(Nom, Rep, VarEnv);
    else
        FOwn = {Nom, Rep, VarEnv};
}

// A project counts as open when its name is more than spaces; the tree's content plays no part.
bool TfGestionnaireProjet::HasProject() const
{
    return !Nom().trimmed().isEmpty();
}

// Rules read the nodes of selected items, so this must not run while an item still points to a
// freed node.
void TfGestionnaireProjet::UpdateCommands()
{
    for (const auto &[action, rule] : std::as_const(FRules))
        action->setEnabled(rule());
}

void TfGestionnaireProjet::ShowError(const QString &Text, const QString &Title)
{
    if (Hooks.Error)
        Hooks.Error(Text, Title);
    else
        QMessageBox::critical(window(), Title, Text);
}

// The current item can be unselected, after a Ctrl+click for example, so it counts only when it is
// also selected. Otherwise the first selected item is taken, and with no selection the result is
// null.
TProjectNode *TfGestionnaireProjet::Selected() const
{
    QTreeWidgetItem *item = FTree->currentItem();
    if (!item || !item->isSelected()) {
        const QList<QTreeWidgetItem *> selected = FTree->selectedItems();
        item = selected.isEmpty() ? nullptr : selected.first();
    }
    return FTree->NodeOf(item);
}

// Builds the item and, by recursion, its whole subtree, entering each node in FItems on the way.
// Children are gathered first and attached in one call, which costs far less than one insertion
// each on large folders. The caller attaches the returned item to the tree, which then owns it.
QTreeWidgetItem *TfGestionnaireProjet::MakeItem(TProjectNode *Node)
{
    auto *item = new QTreeWidgetItem(QStringList {Node->Caption()});
    item->setIcon(0,
        Node->Image() == piRacine        ? FIcons[0]
            : Node->Image() == piDossier ? FIcons[1]
                                         : FIcons[2]);
    item->setData(0, kNodeRole, QVariant::fromValue<void *>(Node));
    FItems.insert(Node, item);
    QList<QTreeWidgetItem *> children;
    children.reserve(Node->Count());
    for (int i = 0; i < Node->Count(); ++i)
        children << MakeItem(Node->Child(i));
    item->addChildren(children);
    return item;
}

// Throws every item away and builds the tree again from the model, so selection, scrolling and the
// user's own unfolding are lost. Small additions go through Sync instead.
void TfGestionnaireProjet::Rebuild()
{
    FTree->clear();
    FItems.clear();
    if (TProjectNode *root = FModel.Root())
        FTree->addTopLevelItem(MakeItem(root));
    // Expansions asked while the nodes were made apply now that the items are in the tree.
    for (auto it = FItems.cbegin(); it != FItems.cend(); ++it) {
        // The map's keys are const pointers, but the request flag must be cleared, or a later
        // Rebuild would unfold a node the user has since folded.
        auto *node = const_cast<TProjectNode *>(it.key());
        if (node->WantExpand) {
            it.value()->setExpanded(true);
            node->WantExpand = false;
        }
    }
}

// Adds only the items that are lacking, relying on new children standing after those already
// shown: with 3 items and 5 child nodes, it makes items for nodes 3 and 4. Existing rows keep
// their selection and unfolding. A node without an item is ignored.
void TfGestionnaireProjet::Sync(TProjectNode *Node)
{
    QTreeWidgetItem *item = ItemOf(Node);
    if (!item)
        return;
    QList<QTreeWidgetItem *> added;
    for (int i = item->childCount(); i < Node->Count(); ++i)
        added << MakeItem(Node->Child(i));
    item->addChildren(added);
    if (Node->WantExpand) {
        item->setExpanded(true);
        Node->WantExpand = false;
    }
}

// Walks the node's children, so it must run while the node is still alive. A key left behind would
// be a dangling address that a later node could reuse.
void TfGestionnaireProjet::Forget(const TProjectNode *Node)
{
    FItems.remove(Node);
    for (int i = 0; i < Node->Count(); ++i)
        Forget(Node->Child(i));
}

// Reads into a local tree, swaps it in, then rebuilds the items. The inner block ends the wait
// cursor and the held updates before any message appears, so the user sees the loaded tree behind
// the errors.
void TfGestionnaireProjet::ChargerProjet(const QString &Path)
{
    TProjectLoad load;
    {
        TWaitCursor wait;
        TUpdatesHeld held(FTree);
        TProjectTree tree;
        // The open project stays as it was when the file cannot be read at all.
        load = ::ChargerProjet(tree, Path);
        // Items and map entries point into the old model and must go before the assignment
        // replaces its nodes.
        FTree->clear();
        FItems.clear();
        FModel = std::move(tree);
        SetFields(load.Header.Nom, load.Header.Rep, load.Header.VarEnv);
        Rebuild();
        if (QTreeWidgetItem *root = FTree->topLevelItem(0)) {
            // Making the root current also selects it, so the commands that add files or folders
            // are usable straight after loading.
            FTree->setCurrentItem(root);
            root->setExpanded(true);
        }
    }
    UpdateCommands();
    // Each line with an invalid depth gets its own message. These errors do not undo the load: the
    // new project is already in place.
    for (const QString &line : std::as_const(load.DepthErrors))
        ShowError(
            UiText(u"Messages"_qs, u"mauvaisNiveau"_qs, u"Niveau invalide."_qs) + u'\n' + line,
            UiText(u"Messages"_qs, u"chargementProjet"_qs, u"Chargement du projet en cours..."_qs));
}

bool TfGestionnaireProjet::EnregistrerProjet(const QString &Path)
{
    QString error;
    // The leading "::" picks the free function; without it the method of the same name would hide
    // it. The header is taken from the getters, so it is saved as it stands now, along with the
    // model.
    if (::EnregistrerProjet(FModel, {Nom(), Rep(), VarEnv()}, Path, error))
        return true;
    ShowError(UiText(u"Messages"_qs, u"projetNonEnregistre"_qs,
                  u"Le projet n'a pas été enregistré dans « $1 » :"_qs, Path)
            + u' ' + error,
        UiText(u"GestionnaireProjet"_qs, u"caption"_qs, u"Gestionnaire de projet"_qs));
    return false;
}

// Drops the open project without asking or saving, then sets the header, makes the folder and
// builds a root with the environment file as its first child. An environment file already on disk
// is kept as it is. If creating it fails, the error is shown and the project is still made, with
// the file listed in the tree.
void TfGestionnaireProjet::NouveauProjet(
    const QString &Nom, const QString &Rep, const QString &VarEnv)
{
    FTree->clear();
    FItems.clear();
    FModel.Clear();
    SetFields(Nom, Rep, VarEnv);
    QDir().mkpath(Rep);
    if (!VarEnv.trimmed().isEmpty() && !QFileInfo::exists(VarEnv)) {
        // The variables are not set now: they are when the project file is loaded.
        QString error;
        if (!CreerFichierEnvironnement(VarEnv, Nom, Rep, error))
            ShowError(UiText(u"Messages"_qs, u"envNonCree"_qs,
                          u"Le fichier d'environnement « $1 » n'a pas été créé :"_qs, VarEnv)
                    + u' ' + error,
                UiText(u"ProjetProps"_qs, u"creationProjet"_qs, u"Création de projet"_qs));
    }
    TProjectNode *root = FModel.SetRoot(Nom);
    if (!VarEnv.trimmed().isEmpty())
        FModel.DoAddFile(root, VarEnv);
    // Unfolding needs an item in the tree, so it is only requested here and Rebuild carries it
    // out.
    root->WantExpand = true;
    Rebuild();
    FTree->setCurrentItem(FTree->topLevelItem(0));
    UpdateCommands();
}

// Refreshes the parent of the added node and not Node itself, so the view is right wherever the
// model placed the file. A null result means nothing was added and the tree is left alone.
TProjectNode *TfGestionnaireProjet::DoAddFile(TProjectNode *Node, const QString &Path)
{
    TProjectNode *added = FModel.DoAddFile(Node, Path);
    if (added)
        Sync(added->Parent());
    return added;
}

TProjectNode *TfGestionnaireProjet::AjouterDossierProjet(
    TProjectNode *Node, const QString &Folder, const QString &Extensions)
{
    if (!Node)
        return nullptr;
    TWaitCursor wait;
    TUpdatesHeld held(FTree);
    // A folder dropped on a file goes beside it, so the file's parent is the node to refresh. It
    // is a single Sync at the end, as MakeItem brings in whole new subtrees by itself.
    TProjectNode *parent = EstDossierProjet(Node) ? Node : Node->Parent();
    TProjectNode *found = FModel.AjouterDossierProjet(Node, Folder, Rep(), true, Extensions, true);
    Sync(parent);
    return found;
}

// Goes through the whole selection in tree order. A missing file gets a message and the loop moves
// on, so one bad entry does not stop the others. Without services the files are checked but
// nothing opens.
void TfGestionnaireProjet::OpenSelected()
{
    IMainWindowServices *services = FRegistry.Context().Services;
    const QString folder = Rep();
    for (QTreeWidgetItemIterator it(FTree, QTreeWidgetItemIterator::Selected); *it; ++it) {
        const TProjectNode *node = FTree->NodeOf(*it);
        // Folders and the root unfold on the double click; only files open.
        if (!node || EstDossierProjet(node))
            continue;
        const QString path = CheminNoeud(node, folder);
        if (!QFileInfo(path).isFile()) {
            ShowError(UiText(u"Messages"_qs, u"fichierProjetIntrouvable"_qs,
                          u"Le fichier « $1 » est introuvable."_qs, path),
                UiText(u"GestionnaireProjet"_qs, u"caption"_qs, u"Gestionnaire de projet"_qs));
            continue;
        }
        if (services)
            services->CreateMDIChild(path);
    }
}

void TfGestionnaireProjet::actProjetNouveauExecute()
{
    TfProjetProps dialog(window());
    // Both tests are needed: ok starts false and becomes true only through the dialog's own
    // checks, so a hook that answers true without them creates no project.
    const bool accepted = Hooks.Props ? Hooks.Props(dialog) : dialog.exec() == QDialog::Accepted;
    if (accepted && dialog.ok)
        NouveauProjet(dialog.Nom(), dialog.Rep(), dialog.VarEnv());
}

void TfGestionnaireProjet::actProjetOuvrirExecute()
{
    const QString path = Hooks.OpenProject
        ? Hooks.OpenProject(Rep())
        : QFileDialog::getOpenFileName(window(),
            UiText(u"GestionnaireProjet"_qs, u"ouvrir"_qs, u"Ouvrir un projet"_qs), Rep(),
            ProjectFilter());
    if (!path.isEmpty())
        ChargerProjet(path);
}

void TfGestionnaireProjet::actProjetEnregistrerExecute()
{
    QString path;
    if (Hooks.SaveProject) {
        path = Hooks.SaveProject(Rep());
    } else {
        QFileDialog dialog(window(),
            UiText(u"GestionnaireProjet"_qs, u"enregistrer"_qs, u"Enregistrer le projet"_qs), Rep(),
            ProjectFilter());
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // A name typed without an extension gets this one: "demo" is saved as "demo.kproj".
        dialog.setDefaultSuffix(u"kproj"_qs);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            path = dialog.selectedFiles().first();
    }
    if (!path.isEmpty())
        EnregistrerProjet(path);
}

// Changes the header and the root's caption and keeps all nodes. Nothing is written to the project
// file here; that waits for the save command. The root's item is renamed in place, which spares a
// Rebuild and keeps the tree unfolded as it was.
void TfGestionnaireProjet::actProjetConfigurationExecute()
{
    TfProjetProps dialog(window());
    dialog.SetFields(Nom(), Rep(), VarEnv());
    const bool accepted = Hooks.Props ? Hooks.Props(dialog) : dialog.exec() == QDialog::Accepted;
    if (!accepted || !dialog.ok)
        return;
    SetFields(dialog.Nom(), dialog.Rep(), dialog.VarEnv());
    if (TProjectNode *root = FModel.Root()) {
        root->SetCaption(dialog.Nom());
        if (QTreeWidgetItem *item = ItemOf(root))
            item->setText(0, dialog.Nom());
    }
    UpdateCommands();
}

// Without an open document nothing happens. With no selection the file goes to the root, as this
// command is enabled by an open project alone.
void TfGestionnaireProjet::actProjetAjoutFichierEctifExecute()
{
    const TMDIChild *document = FRegistry.Context().Document();
    if (!document)
        return;
    TProjectNode *node = Selected() ? Selected() : FModel.Root();
    DoAddFile(node, document->nomfic());
}

void TfGestionnaireProjet::actProjetAjouterFichierExecute()
{
    const QStringList files = Hooks.OpenFiles
        ? Hooks.OpenFiles(Rep())
        : QFileDialog::getOpenFileNames(window(), QString(), Rep());
    // The target is fixed before the loop, so all the chosen files go to the same node even if the
    // selection changes meanwhile.
    TProjectNode *node = Selected() ? Selected() : FModel.Root();
    TProjectNode *last = nullptr;
    // Files for which the model returns no node are passed over, and the view scrolls to the last
    // one really added.
    for (const QString &file : files)
        if (TProjectNode *added = DoAddFile(node, file))
            last = added;
    if (QTreeWidgetItem *item = ItemOf(last))
        FTree->scrollToItem(item);
}

void TfGestionnaireProjet::actProjetAjouterDossierExecute()
{
    TfProjetAjoutRep dialog(window());
    dialog.AdvDirectoryEdit1()->SetText(Rep());
    const bool accepted
        = Hooks.ImportFolder ? Hooks.ImportFolder(dialog) : dialog.exec() == QDialog::Accepted;
    if (!accepted)
        return;
    // The cleaned filter is written back to the edit, so the dialog's field matches what the
    // import uses.
    const QString extensions = NettoyerFiltre(dialog.LabeledEdit1()->text());
    dialog.LabeledEdit1()->setText(extensions);
    TProjectNode *node = Selected() ? Selected() : FModel.Root();
    // The edit shows native separators, and the model is given "/" paths.
    AjouterDossierProjet(
        node, QDir::fromNativeSeparators(dialog.AdvDirectoryEdit1()->Text()), extensions);
    UpdateCommands();
}

void TfGestionnaireProjet::actProjetDeplierExecute()
{
    if (QTreeWidgetItem *item = ItemOf(Selected()))
        ExpandAll(item);
}

// Removes one node a call, with its subtree: the selected one lowest in the tree. With rows 2, 5
// and 9 selected, row 9 goes and the other two stay.
void TfGestionnaireProjet::actProjetSupprimerExecute()
{
    QTreeWidgetItem *last = nullptr;
    for (QTreeWidgetItemIterator it(FTree, QTreeWidgetItemIterator::Selected); *it; ++it)
        last = *it;
    TProjectNode *node = FTree->NodeOf(last);
    if (!node)
        return;
    // The order matters. Forget walks the node's children, so it comes first. Deleting the item
    // can change the selection and run the rules, which read nodes, so the model frees the node
    // only after that.
    Forget(node);
    delete last;
    FModel.Remove(node);
    UpdateCommands();
}

// Looks up the dock by object name and makes the panel its content. If there is no such dock, the
// panel becomes a tool window owned by the main window. In both cases a Qt parent owns the panel,
// so the caller must not delete it.
TfGestionnaireProjet *InstallProjectManager(TCommandRegistry &Registry)
{
    auto *dock = Registry.Window().findChild<QDockWidget *>(u"TfGestionnaireProjet"_qs);
    auto *panel = new TfGestionnaireProjet(
        Registry, dock ? static_cast<QWidget *>(dock) : &Registry.Window());
    if (dock) {
        // Setting a new dock widget does not delete the old one, so it is fetched before the swap
        // and deleted after it.
        QWidget *placeholder = dock->widget();
        dock->setWidget(panel);
        delete placeholder;
    } else {
        panel->setWindowFlag(Qt::Tool);
    }
    return panel;
}
