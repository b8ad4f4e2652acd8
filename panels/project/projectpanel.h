#pragma once
// The project panel "Gestionnaire de projet": the project's tree (TreeView1), its two tool bars
// and context menu, and the nine project commands. The tree's content is a TProjectTree; the
// widget mirrors it. The project's name, folder and environment file are the main window's
// (IMainWindowServices::projetNom, ProjetRep, projetVarEnv); without a main window the panel
// keeps them itself.

#include "panels/project/projecttree.h"

#include <QHash>
#include <QIcon>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTreeWidget>
#include <QWidget>

#include <functional>
#include <utility>

class QAction;
class QMenu;
class QToolBar;
class TCommandRegistry;
class TfProjetAjoutRep;
class TfProjetProps;

// The tree: several nodes selectable, captions not editable; dragging nodes out carries their
// paths relative to the project folder, one a line.
class TProjectTreeWidget : public QTreeWidget
{
    Q_OBJECT

public:
    explicit TProjectTreeWidget(QWidget *Parent = nullptr);
    TProjectNode *NodeOf(const QTreeWidgetItem *Item) const;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QList<QTreeWidgetItem *> &Items) const override;
};

class TfGestionnaireProjet : public QWidget
{
    Q_OBJECT

public:
    TfGestionnaireProjet(TCommandRegistry &Registry, QWidget *Parent = nullptr);
    ~TfGestionnaireProjet() override;

    TProjectTreeWidget *TreeView1() const { return FTree; }
    QMenu *pmemGestionnaireProjet() const { return FMenu; }
    QToolBar *ToolBar(int Index) const { return FBars[Index]; }
    const TProjectTree &Tree() const { return FModel; }

    // What the panel asks the user; unset, the real dialogs. Empty answers mean cancelled.
    struct THooks
    {
        std::function<QString(const QString &Start)> OpenProject;
        std::function<QString(const QString &Start)> SaveProject;
        std::function<QStringList(const QString &Start)> OpenFiles;
        std::function<bool(TfProjetProps &)> Props;           // true: closed with "&Ok"
        std::function<bool(TfProjetAjoutRep &)> ImportFolder; // true: closed with "&Ok"
        std::function<void(const QString &Text, const QString &Title)> Error;
    } Hooks;

    // The routines behind the commands.
    void ChargerProjet(const QString &Path);
    bool EnregistrerProjet(const QString &Path);
    // A new project from the properties dialog's three fields.
    void NouveauProjet(const QString &Nom, const QString &Rep, const QString &VarEnv);
    TProjectNode *DoAddFile(TProjectNode *Node, const QString &Path);
    TProjectNode *AjouterDossierProjet(
        TProjectNode *Node, const QString &Folder, const QString &Extensions);
    // Opens the selected file nodes, in tree order.
    void OpenSelected();

    void actProjetNouveauExecute();
    void actProjetOuvrirExecute();
    void actProjetEnregistrerExecute();
    void actProjetConfigurationExecute();
    void actProjetAjoutFichierEctifExecute();
    void actProjetAjouterFichierExecute();
    void actProjetAjouterDossierExecute();
    void actProjetDeplierExecute();
    void actProjetSupprimerExecute();

    // The selected node (the current one when selected, else the first selected); null when
    // none is.
    TProjectNode *Selected() const;
    QTreeWidgetItem *ItemOf(const TProjectNode *Node) const { return FItems.value(Node); }
    bool HasProject() const;
    // Runs the project commands' enabling rules again.
    void UpdateCommands();

private:
    void Install(TCommandRegistry &Registry);
    QString Nom() const;
    QString Rep() const;
    QString VarEnv() const;
    void SetFields(const QString &Nom, const QString &Rep, const QString &VarEnv);
    void ShowError(const QString &Text, const QString &Title);
    // Rebuilds every item from the tree.
    void Rebuild();
    // Makes the items of Node's children that have none yet, and applies its expansion.
    void Sync(TProjectNode *Node);
    QTreeWidgetItem *MakeItem(TProjectNode *Node);
    void Forget(const TProjectNode *Node);

    TCommandRegistry &FRegistry;
    TProjectTree FModel;
    TProjectTreeWidget *FTree;
    QToolBar *FBars[2];
    QMenu *FMenu;
    QHash<const TProjectNode *, QTreeWidgetItem *> FItems;
    QIcon FIcons[3];     // root, folder, file
    TProjectHeader FOwn; // the fields, when no main window keeps them
    QList<std::pair<QAction *, std::function<bool()>>> FRules;
};

// Puts the panel in the dock "TfGestionnaireProjet" in place of its placeholder and registers
// the project commands.
TfGestionnaireProjet *InstallProjectManager(TCommandRegistry &Registry);
