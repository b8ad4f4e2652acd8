// The project panel in a window with the command registry: the nine commands' rules, a new
// project, loading and saving through the commands, opening nodes, dragging them out, adding
// files and importing a folder.

#include "panels/project/projectpanel.h"

#include "app/commands/commandregistry.h"
#include "common/childvariables.h"
#include "documents/window/editorhandlers.h"
#include "documents/window/mdichild.h"
#include "fakemainwindow.h"
#include "panels/project/projectdialogs.h"
#include "platform/core/uitext.h"
#include "support/testenv.h"

#include <QAction>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QToolBar>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;
using korvex::test::ReadFileBytes;
using korvex::test::TempDirTest;
using korvex::test::WriteFileBytes;

namespace {

// Keeps the project's fields as the main window does.
class TProjectWindow : public TFakeMainWindow
{
public:
    QString Name, Env;
    QString projetNom() const override { return Name; }
    QString projetVarEnv() const override { return Env; }
    // Rep goes into Project, the base class's field, so that ProjetRep() reports the folder of the
    // loaded project; the name and the environment file are kept here.
    void SetProjet(const QString &Nom, const QString &Rep, const QString &VarEnv) override
    {
        Name = Nom;
        Project = Rep;
        Env = VarEnv;
    }
};

// Builds the panel the way the application does, through the command registry, and replaces its
// dialogs with hooks. Tests trigger commands by name, then compare the tree as text, the window's
// project fields and the collected errors.
class ProjectPanelTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        // The tests compare French messages word for word, so no lookup left by another test may
        // change them.
        SetUiTextLookup({});
        // The variables meant for started programs outlive a single test, so they are emptied both
        // here and in TearDown. A leftover demo_DIR would break the check that a new project sets
        // none.
        ViderVariablesEnfants();
        auto *dock = new QDockWidget(&Window);
        // InstallProjectManager places its panel in this dock, so the dock has to exist and carry
        // its name before the install.
        dock->setObjectName(u"TfGestionnaireProjet"_s);
        Window.addDockWidget(Qt::LeftDockWidgetArea, dock);
        TCommandContext context;
        context.Window = &Window;
        context.Services = &Main;
        // Reads Active at each call, so a test can create a document after the registry is built
        // and the commands will see it.
        context.ActiveDocument = [this] { return Active; };
        Registry = std::make_unique<TCommandRegistry>(Window, std::move(context));
        Panel = InstallProjectManager(*Registry);
        // Keeps errors as "title: text" in the order they arrive, with no message box to block the
        // run.
        Panel->Hooks.Error = [this](const QString &Text, const QString &Title) {
            Errors << Title + u": "_s + Text;
        };
    }
    void TearDown() override
    {
        // Active is null in the tests that open no document, and deleting null does nothing. It
        // has to go while Main, which it was built on, still exists.
        delete Active;
        ViderVariablesEnfants();
        TempDirTest::TearDown();
    }
    // The commands enabled now, in the table's order.
    QStringList Enabled() const
    {
        // The first nine characters, "actProjet", are cut from each name, so "actProjetNouveau" is
        // listed as "Nouveau". A command that is not registered is left out just like a disabled
        // one.
        QStringList names;
        for (const char16_t *name : {u"actProjetNouveau", u"actProjetOuvrir",
                 u"actProjetEnregistrer", u"actProjetConfiguration", u"actProjetAjoutFichierEctif",
                 u"actProjetAjouterFichier", u"actProjetAjouterDossier", u"actProjetDeplier",
                 u"actProjetSupprimer"})
            if (QAction *action = Registry->Find(QString::fromUtf16(name));
                action && action->isEnabled())
                names << QString::fromUtf16(name).mid(9);
        return names;
    }
    // Clears first, so that exactly the given node ends up selected whatever was selected before.
    void Select(const TProjectNode *Node)
    {
        Panel->TreeView1()->clearSelection();
        Panel->TreeView1()->setCurrentItem(Panel->ItemOf(Node));
    }
    // Writes a project file with its header of name, folder and environment file, then the given
    // node lines. In those, each leading dot is one level of depth and "\:" marks a folder:
    // "\:src" followed by ".\a.c" is a folder src holding a.c. The environment file is only named,
    // not created.
    QString Project(const QString &Lines)
    {
        const QString path = TempFile(u"projet/demo.kproj"_s);
        WriteFileBytes(path,
            (u"Nom=demo\r\nRepertoire="_s + TempPath() + u"/projet\r\nVarEnv="_s + TempPath()
                + u"/projet/demo.env\r\n"_s + Lines)
                .toUtf8());
        return path;
    }
    TProjectNode *Root() const { return Panel->Tree().Root(); }
    // Turns an item and its descendants into one string, with children in braces separated by
    // blanks, as in "demo{src{a.c}}". One comparison then checks captions, order and nesting
    // together.
    QString Captions(const QTreeWidgetItem *Item) const
    {
        QString text = Item->text(0);
        if (Item->childCount()) {
            QStringList children;
            for (int i = 0; i < Item->childCount(); ++i)
                children << Captions(Item->child(i));
            text += u'{' + children.join(u' ') + u'}';
        }
        return text;
    }
    // Gives an empty string when no project is shown, since the tree then has no top-level item.
    QString Shown() const
    {
        const QTreeWidgetItem *root = Panel->TreeView1()->topLevelItem(0);
        return root ? Captions(root) : QString();
    }

    QMainWindow Window;
    TProjectWindow Main;
    // Declared after Window and Main, so it is destroyed before them; it refers to both.
    std::unique_ptr<TCommandRegistry> Registry;
    TfGestionnaireProjet *Panel = nullptr;
    TMDIChild *Active = nullptr;
    QStringList Errors;
};

TEST_F(ProjectPanelTest, TheCommandsFollowTheProjectAndTheSelection)
{
    EXPECT_EQ(Enabled(), (QStringList {u"Nouveau"_s, u"Ouvrir"_s}));
    EXPECT_EQ(Window.findChild<QDockWidget *>()->widget(), Panel);

    Panel->ChargerProjet(Project(u"\\:src\r\n.\\a.c\r\n\\c.txt\r\n"_s));
    TProjectNode *src = Root()->Child(0);
    // The root and a folder allow all nine commands. A file cannot receive files or folders, so
    // those two go. With nothing selected, unfolding and deleting go as well, but adding the
    // active document stays enabled.
    struct TCase
    {
        const TProjectNode *Node;
        QStringList Enabled;
    } cases[] = {
        {Root(),
            {u"Nouveau"_s, u"Ouvrir"_s, u"Enregistrer"_s, u"Configuration"_s,
                u"AjoutFichierEctif"_s, u"AjouterFichier"_s, u"AjouterDossier"_s, u"Deplier"_s,
                u"Supprimer"_s}},
        {src,
            {u"Nouveau"_s, u"Ouvrir"_s, u"Enregistrer"_s, u"Configuration"_s,
                u"AjoutFichierEctif"_s, u"AjouterFichier"_s, u"AjouterDossier"_s, u"Deplier"_s,
                u"Supprimer"_s}},
        {src->Child(0),
            {u"Nouveau"_s, u"Ouvrir"_s, u"Enregistrer"_s, u"Configuration"_s,
                u"AjoutFichierEctif"_s, u"Deplier"_s, u"Supprimer"_s}},
        {nullptr,
            {u"Nouveau"_s, u"Ouvrir"_s, u"Enregistrer"_s, u"Configuration"_s,
                u"AjoutFichierEctif"_s}},
    };
    for (const TCase &c : cases) {
        if (c.Node)
            Select(c.Node);
        else
            Panel->TreeView1()->clearSelection();
        EXPECT_EQ(Enabled(), c.Enabled) << (c.Node ? c.Node->Caption().toStdString() : "none");
    }
    // The tool bars and the context menu hold their commands.
    EXPECT_EQ(Panel->ToolBar(0)->actions().size(), 4);
    EXPECT_EQ(Panel->ToolBar(1)->actions().size(), 4);
    // Separators are recorded as "-", so the check covers the grouping of the entries as well as
    // their order.
    QStringList menu;
    for (const QAction *action : Panel->pmemGestionnaireProjet()->actions())
        menu << (action->isSeparator() ? u"-"_s : action->objectName());
    EXPECT_EQ(menu,
        (QStringList {u"actProjetAjoutFichierEctif"_s, u"actProjetAjouterFichier"_s,
            u"actProjetAjouterDossier"_s, u"-"_s, u"actProjetDeplier"_s, u"-"_s,
            u"actProjetSupprimer"_s}));
}

TEST_F(ProjectPanelTest, ANewProjectMakesItsFolderAndEnvironmentFileButSetsNoVariable)
{
    const QString folder = TempPath() + u"/nouveau/projet"_s;
    const QString env = folder + u"/demo.env"_s;
    // Runs in place of showing the dialog: it fills in the fields and returns whether the dialog
    // was accepted, as a modal run would.
    Panel->Hooks.Props = [&](TfProjetProps &Dialog) {
        Dialog.LabeledEdit1()->setText(u"demo"_s);
        // Setting the text from code does not emit editingFinished, so the signal is sent by hand;
        // the environment file name is worked out from these fields.
        Q_EMIT Dialog.LabeledEdit1()->editingFinished();
        // The trailing slash is there to be removed: the project folder and the environment file
        // are later expected without it.
        Dialog.AdvDirectoryEdit1()->SetText(folder + u"/"_s);
        Q_EMIT Dialog.AdvDirectoryEdit1()->Edit()->editingFinished();
        // The environment file follows the name and the folder.
        EXPECT_EQ(Dialog.AdvFileNameEdit1()->Text(), env);
        EXPECT_TRUE(Dialog.AdvFileNameEdit1()->Edit()->isReadOnly());
        Dialog.OkButton()->click();
        return Dialog.result() == QDialog::Accepted;
    };
    Registry->Find(u"actProjetNouveau"_s)->trigger();
    EXPECT_EQ(Main.Name, u"demo"_s);
    EXPECT_EQ(Main.ProjetRep(), folder);
    EXPECT_EQ(Main.Env, env);
    // Creating the project writes the definition of demo_DIR to the file and adds that file to the
    // tree, but the two checks below show that the variable itself is not set yet.
    EXPECT_EQ(ReadFileBytes(env), (u"demo_DIR="_s + folder + u"\r\n"_s).toUtf8());
    EXPECT_EQ(Shown(), u"demo{demo.env}"_s);
    QString value;
    EXPECT_FALSE(VariableEnfant(u"demo_DIR"_s, value));
    EXPECT_FALSE(qEnvironmentVariableIsSet("demo_DIR"));

    // Saved and loaded, the variable is given to started programs.
    const QString file = folder + u"/demo.kproj"_s;
    // The save dialog is offered the project folder as its starting place. The file is saved here
    // first because the open command below loads it back.
    Panel->Hooks.SaveProject = [&](const QString &Start) {
        EXPECT_EQ(Start, folder);
        return file;
    };
    Registry->Find(u"actProjetEnregistrer"_s)->trigger();
    EXPECT_EQ(ReadFileBytes(file),
        (u"Nom=demo\r\nRepertoire="_s + folder + u"\r\nVarEnv="_s + env + u"\r\n\\demo.env\r\n"_s)
            .toUtf8());
    Panel->Hooks.OpenProject = [&](const QString &) { return file; };
    Registry->Find(u"actProjetOuvrir"_s)->trigger();
    // Loading, unlike creating, reads the environment file into the variables for started
    // programs. The test's own process environment must stay untouched.
    ASSERT_TRUE(VariableEnfant(u"demo_DIR"_s, value));
    EXPECT_EQ(value, folder);
    EXPECT_FALSE(qEnvironmentVariableIsSet("demo_DIR"));
    EXPECT_TRUE(Errors.isEmpty()) << Errors.join(u'\n').toStdString();
}

TEST_F(ProjectPanelTest, ABlankNameAndFolderGiveBothWarningsAndTheDialogStaysOpen)
{
    QStringList warnings;
    bool stayed = false;
    Panel->Hooks.Props = [&](TfProjetProps &Dialog) {
        Dialog.Avertir = [&](const QString &Text, const QString &Title) {
            warnings << Title + u": "_s + Text;
        };
        // Blanks count as no name, and the folder is left unset, so one click on OK has to raise
        // both warnings and not stop at the first.
        Dialog.LabeledEdit1()->setText(u"  "_s);
        Dialog.OkButton()->click();
        stayed = Dialog.result() != QDialog::Accepted && !Dialog.ok;
        // Answers as a cancelled dialog would, so the command must leave the project fields and
        // the tree empty.
        return false;
    };
    Registry->Find(u"actProjetNouveau"_s)->trigger();
    EXPECT_TRUE(stayed);
    EXPECT_EQ(warnings,
        (QStringList {u"Création de projet: Vous devez renseigner un nom de projet."_s,
            u"Création de projet: Vous devez renseigner un répertoire de projet."_s}));
    EXPECT_TRUE(Main.Name.isEmpty());
    EXPECT_EQ(Panel->TreeView1()->topLevelItemCount(), 0);
}

TEST_F(ProjectPanelTest, LoadingShowsDepthErrorsAndAShortFileKeepsTheOpenProject)
{
    // ".\x.c" claims depth 1 before any folder has been given. The line is reported, yet the node
    // is kept directly under the root, and loading goes on with the folder a and its file f.
    Panel->ChargerProjet(Project(u".\\x.c\r\n\\:a\r\n.\\f\r\n"_s));
    EXPECT_EQ(Shown(), u"demo{x.c a{f}}"_s);
    EXPECT_TRUE(Panel->TreeView1()->topLevelItem(0)->isSelected());
    EXPECT_TRUE(Panel->TreeView1()->topLevelItem(0)->isExpanded());
    EXPECT_EQ(
        Errors, QStringList {u"Chargement du projet en cours...: Niveau invalide.\n.\\x.c"_s});

    const QString folder = Main.ProjetRep();
    const QString shortFile = TempFile(u"court.kproj"_s);
    // The header stops after two lines, with no VarEnv. The load has to fail before it changes
    // anything, so the name, folder and tree of the open project are checked again after the
    // exception.
    WriteFileBytes(shortFile, "Nom=autre\r\nRepertoire=/ailleurs\r\n");
    EXPECT_THROW(Panel->ChargerProjet(shortFile), EProjectFile);
    EXPECT_EQ(Shown(), u"demo{x.c a{f}}"_s);
    EXPECT_EQ(Main.Name, u"demo"_s);
    EXPECT_EQ(Main.ProjetRep(), folder);

    // A save that cannot be written says so and leaves nothing behind.
    Errors.clear();
    // The folder "absent" does not exist and saving does not create it. Unlike loading, a failed
    // save does not throw: it returns false and reports exactly one error.
    const QString nowhere = TempPath() + u"/absent/demo.kproj"_s;
    EXPECT_FALSE(Panel->EnregistrerProjet(nowhere));
    ASSERT_EQ(Errors.size(), 1);
    EXPECT_TRUE(Errors.first().contains(u"Le projet n'a pas été enregistré dans « "_s + nowhere))
        << Errors.first().toStdString();
    EXPECT_FALSE(QFile::exists(nowhere));
}

TEST_F(ProjectPanelTest, OpeningNodesOpensExistingFilesOnly)
{
    // Only a.c is put on disk; absent.c exists just as a line in the project, so one selection
    // covers both outcomes.
    WriteFileBytes(TempFile(u"projet/src/a.c"_s), "int a;\n");
    Panel->ChargerProjet(Project(u"\\:src\r\n.\\a.c\r\n.\\absent.c\r\n"_s));
    TProjectNode *src = Root()->Child(0);
    TProjectTreeWidget *tree = Panel->TreeView1();
    tree->clearSelection();
    // The root and the folder are selected too: they have to be passed over without an error, so
    // the only message is about the missing file.
    for (const TProjectNode *node : {Root(), src, src->Child(0), src->Child(1)})
        Panel->ItemOf(node)->setSelected(true);
    Panel->OpenSelected();
    EXPECT_EQ(Main.Opened, QStringList {TempPath() + u"/projet/src/a.c"_s});
    EXPECT_EQ(Errors,
        QStringList {u"Gestionnaire de projet: Le fichier « "_s + TempPath()
            + u"/projet/src/absent.c » est introuvable."_s});

    // Dragged out, nodes carry their paths relative to the project folder.
    const std::unique_ptr<QMimeData> data(tree->mimeData(tree->selectedItems()));
    ASSERT_TRUE(data);
    // The root gives no line, the folder is listed like a file, and absent.c is included although
    // it is not on disk. Each path ends with a newline, the last one too.
    EXPECT_EQ(QString::fromUtf8(data->data(QString::fromLatin1(editordrops::ProjectTreeMime))),
        u"src\nsrc/a.c\nsrc/absent.c\n"_s);
}

TEST_F(ProjectPanelTest, AddingAFileTwiceAddsItOnce)
{
    // "A.C" repeats "a.c" with different case in the same folder, so it is dropped and the first
    // spelling stays.
    Panel->ChargerProjet(Project(u"\\:src\r\n.\\a.c\r\n.\\A.C\r\n"_s));
    EXPECT_EQ(Shown(), u"demo{src{a.c}}"_s);
    TProjectNode *src = Root()->Child(0);
    Select(src);
    // Of the three chosen files only b.c is new. a.c is already in src, and B.c is refused
    // although it comes from another directory, since names are compared without their path or
    // case.
    Panel->Hooks.OpenFiles = [](const QString &) {
        return QStringList {u"/ailleurs/a.c"_s, u"/ailleurs/b.c"_s, u"/autre/B.c"_s};
    };
    Registry->Find(u"actProjetAjouterFichier"_s)->trigger();
    EXPECT_EQ(Shown(), u"demo{src{a.c b.c}}"_s);

    // The active document goes next to a selected file, once.
    Active = new TMDIChild(Main);
    Active->CreateLists();
    Active->Setnomfic(TempPath() + u"/projet/src/d.c"_s);
    // A file cannot hold children, so the active document is added to the folder that contains the
    // selected file. The command is triggered twice to show that the second run adds nothing.
    Select(src->Child(0));
    Registry->Find(u"actProjetAjoutFichierEctif"_s)->trigger();
    Registry->Find(u"actProjetAjoutFichierEctif"_s)->trigger();
    EXPECT_EQ(Shown(), u"demo{src{a.c b.c d.c}}"_s);
}

TEST_F(ProjectPanelTest, ImportUnfoldAndDelete)
{
    // Only x.h and y.h can match the mask used below. The folder "vide" holds just a text file, so
    // it must not appear in the tree at all.
    for (const char16_t *file :
        {u"projet/lib/x.h", u"projet/lib/x.c", u"projet/lib/in/y.h", u"projet/lib/vide/z.txt"})
        WriteFileBytes(TempFile(QString::fromUtf16(file)), "x");
    Panel->ChargerProjet(Project(QString()));
    Select(Root());
    Panel->Hooks.ImportFolder = [&](TfProjetAjoutRep &Dialog) {
        // The dialog opens on the project folder; the test then narrows it to lib. The mask is
        // typed in capitals to show that matching ignores case.
        EXPECT_EQ(Dialog.AdvDirectoryEdit1()->Text(), TempPath() + u"/projet"_s);
        Dialog.AdvDirectoryEdit1()->SetText(TempPath() + u"/projet/lib"_s);
        Dialog.LabeledEdit1()->setText(u"*.H"_s);
        return true;
    };
    Registry->Find(u"actProjetAjouterDossier"_s)->trigger();
    // Whether the file or the subfolder comes first is left open, so both orders are accepted.
    const QString shown = Shown();
    EXPECT_TRUE(shown == u"demo{lib{x.h in{y.h}}}"_s || shown == u"demo{lib{in{y.h} x.h}}"_s)
        << shown.toStdString();
    EXPECT_TRUE(Panel->TreeView1()->topLevelItem(0)->isExpanded());

    // Unfold reaches every level; delete takes the last selected node in tree order.
    Select(Root());
    Registry->Find(u"actProjetDeplier"_s)->trigger();
    QTreeWidgetItem *lib = Panel->TreeView1()->topLevelItem(0)->child(0);
    EXPECT_TRUE(lib->isExpanded());
    // A node without children has nothing to unfold, so only nodes with children are required to
    // be expanded.
    for (int i = 0; i < lib->childCount(); ++i)
        EXPECT_TRUE(lib->child(i)->childCount() == 0 || lib->child(i)->isExpanded());
    // The root and lib are selected together. lib comes later in tree order, so it alone is
    // deleted, with everything under it, and the root remains.
    Panel->TreeView1()->topLevelItem(0)->setSelected(true);
    lib->setSelected(true);
    Registry->Find(u"actProjetSupprimer"_s)->trigger();
    EXPECT_EQ(Shown(), u"demo"_s);
    EXPECT_EQ(Root()->Count(), 0);

    // Configuration renames the root; no file moves.
    Panel->Hooks.Props = [](TfProjetProps &Dialog) {
        // The dialog arrives filled with the current project's values, so changing the name alone
        // is enough for OK to accept it.
        EXPECT_EQ(Dialog.Nom(), u"demo"_s);
        Dialog.LabeledEdit1()->setText(u"renomme"_s);
        Dialog.OkButton()->click();
        return Dialog.result() == QDialog::Accepted;
    };
    Registry->Find(u"actProjetConfiguration"_s)->trigger();
    EXPECT_EQ(Shown(), u"renomme"_s);
    EXPECT_EQ(Main.Name, u"renomme"_s);
}

} // namespace
