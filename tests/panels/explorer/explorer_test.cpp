// The file explorer and its file-manager commands over a temporary folder, the desktop's trash
// inside it (XDG_DATA_HOME): names refused, nothing overwritten, entries moved to the trash only
// after a Yes, a failed move reported with the entry left in place, the lists of a folder.

#include "app/commands/commandregistry.h"
#include "panels/explorer/explorer.h"
#include "panels/explorer/filemanager.h"
#include "panels/filesearch/form9.h"
#include "panels/filetree.h"
#include "panels/panelcommands.h"
#include "support/mainformtest.h"

#include <QComboBox>
#include <QDockWidget>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

namespace {

using TAnswer = TfExplorateurFic::TAnswer;

// Runs the panel alone, without the main window. Its dialogs are replaced by handlers that answer
// from Typed and Answer and record what was asked, told or opened, so no test waits for a user.
class ExplorerTest : public korvex::test::QuietFormTest
{
protected:
    void SetUp() override
    {
        QuietFormTest::SetUp();
        FOldData = qgetenv("XDG_DATA_HOME");
        // Set before the panel exists, so that whatever a test moves to the trash lands in the
        // temporary folder and not in the user's own trash.
        qputenv("XDG_DATA_HOME", TempFile("data").toLocal8Bit());
        QDir().mkpath(TempFile("data"));
        QDir().mkpath(Path(QStringLiteral("work/sub")));
        // A hidden folder beside the plain one: the two lists must treat them differently.
        QDir().mkpath(Path(QStringLiteral("work/.git")));
        korvex::test::WriteFileBytes(Path(QStringLiteral("work/a.txt")), "keep me");
        korvex::test::WriteFileBytes(Path(QStringLiteral("work/.hidden.txt")), "h");
        korvex::test::WriteFileBytes(Path(QStringLiteral("work/sub/inner.txt")), "i");
        Panel = std::make_unique<TfExplorateurFic>();
        Panel->resize(300, 500);
        Panel->show();
        // The handlers read the fixture's fields at the time of the call, so a test may change its
        // answer between two commands.
        Panel->AskText = [this](const QString &, const QString &) { return Typed; };
        Panel->AskYesNoCancel = [this](const QString &Text) {
            Questions << Text;
            return Answer;
        };
        Panel->ShowMessage = [this](const QString &Text) { Messages << Text; };
        Panel->OpenDocument = [this](const QString &Path) { Opened << Path; };
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp: the panel goes while the redirected trash is still
        // in force.
        Panel.reset();
        // A variable that was unset comes back empty, which the XDG rules treat the same way.
        qputenv("XDG_DATA_HOME", FOldData);
        QuietFormTest::TearDown();
    }
    QString Path(const QString &Relative) const { return TempPath() + u'/' + Relative; }
    // The trash keeps the moved entries under "files" and, for each, a record under "info" named
    // after the entry with ".trashinfo" added.
    QString Trash(const QString &Relative) const
    {
        return TempPath() + QStringLiteral("/data/Trash/") + Relative;
    }
    // Both parts are set on each call, so leaving out File passes an empty file along with the new
    // folder.
    void Select(const QString &Folder, const QString &File = QString())
    {
        Panel->FileTree2()->SetSelectedPath(Folder);
        Panel->FileTree2()->SetSelectedFile(File);
    }

    std::unique_ptr<TfExplorateurFic> Panel;
    // No value stands for a cancelled input box, which differs from an empty name.
    std::optional<QString> Typed;
    // Cancel is the default, so nothing is deleted unless a test says Yes itself.
    TAnswer Answer = TAnswer::Annuler;
    QStringList Questions, Messages, Opened;

private:
    QByteArray FOldData;
};

TEST_F(ExplorerTest, NamesThatCannotNameOneEntryAreRefused)
{
    // A slash would lead into another folder, the dot names stand for folders that already exist,
    // and a zero character ends a path for the system. A leading dot alone is fine.
    const struct
    {
        const char *Label;
        QString Name;
        bool Valid;
    } cases[] = {
        {"blank", QStringLiteral(" "), false},
        {"empty", QString(), false},
        {"dot", QStringLiteral("."), false},
        {"dot dot", QStringLiteral(".."), false},
        {"slash", QStringLiteral("a/b"), false},
        {"nul", QStringLiteral("a") + QChar(0) + u'b', false},
        {"plain", QStringLiteral("notes.txt"), true},
        {"hidden", QStringLiteral(".config"), true},
        {"accents and blanks", QStringLiteral("été 2026"), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Label);
        EXPECT_EQ(filemanager::ValidEntryName(c.Name), c.Valid);
    }
}

TEST_F(ExplorerTest, ListsLeaveOutDotEntriesAndSplitPlainFolders)
{
    QFile::link(Path(QStringLiteral("work/sub")), Path(QStringLiteral("work/link-to-sub")));
    // The two lists divide the folder's five entries: four are here and only "sub" is in the
    // other. Whatever is not a plain folder counts as a file, even ".git" and a link to a folder.
    EXPECT_EQ(filemanager::ListeFichiers(Path(QStringLiteral("work"))),
        (QStringList {QStringLiteral(".git"), QStringLiteral(".hidden.txt"),
            QStringLiteral("a.txt"), QStringLiteral("link-to-sub")}));
    // The hidden sub-folder and the link are no plain folders.
    EXPECT_EQ(filemanager::ListeDossiers(Path(QStringLiteral("work"))),
        QStringList {QStringLiteral("sub")});
    // A missing folder gives an empty list and not an error.
    EXPECT_TRUE(filemanager::ListeDossiers(Path(QStringLiteral("missing"))).isEmpty());
}

TEST_F(ExplorerTest, CreatingAFolderChecksTheNameAndNeverReplaces)
{
    Select(Path(QStringLiteral("work")));
    const struct
    {
        const char *Label;
        std::optional<QString> Typed;
        // How many messages the user gets: cancelling is silent, while each refusal is told once.
        int Messages;
    } cases[] = {
        {"cancelled", std::nullopt, 0},
        {"refused name", QStringLiteral("../escape"), 1},
        {"existing folder", QStringLiteral("sub"), 1},
        {"existing file", QStringLiteral("a.txt"), 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Label);
        Messages.clear();
        Typed = c.Typed;
        Panel->CreerDossier();
        EXPECT_EQ(Messages.size(), c.Messages);
    }
    // "../escape" from inside "work" would have landed here, one level up.
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("escape"))));
    EXPECT_EQ(korvex::test::ReadFileBytes(Path(QStringLiteral("work/a.txt"))), "keep me");

    Messages.clear();
    Typed = QStringLiteral("nouveau");
    Panel->CreerDossier();
    EXPECT_TRUE(Messages.isEmpty()) << qPrintable(Messages.join(u'\n'));
    EXPECT_TRUE(QFileInfo(Path(QStringLiteral("work/nouveau"))).isDir());
    // The new folder is selected at once. The tree gives its folders with a trailing slash, even
    // if they were set without one.
    EXPECT_EQ(Panel->FileTree2()->SelectedPath(), Path(QStringLiteral("work/nouveau/")));

    // A folder that cannot be written: the failure is told.
    QFile::setPermissions(Path(QStringLiteral("work/sub")), QFile::ReadOwner | QFile::ExeOwner);
    Select(Path(QStringLiteral("work/sub")));
    Messages.clear();
    Panel->CreerDossier();
    // The rights come back before any check, because a failed ASSERT leaves the test at once and
    // would keep the folder locked.
    QFile::setPermissions(
        Path(QStringLiteral("work/sub")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Root is not bound by the permission bits, so for root the folder is created and there is no
    // failure to tell.
    if (::geteuid() != 0) {
        ASSERT_EQ(Messages.size(), 1);
        EXPECT_TRUE(Messages[0].contains(QStringLiteral("nouveau")));
    }
}

TEST_F(ExplorerTest, ANewFileNeverTruncatesAnExistingOne)
{
    Select(Path(QStringLiteral("work")));
    Typed = QStringLiteral("a.txt");
    Panel->NouveauFichier();
    // An ASSERT, since the next line reads the first message and must not run on an empty list.
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(Messages[0].contains(QStringLiteral("a.txt")));
    EXPECT_EQ(korvex::test::ReadFileBytes(Path(QStringLiteral("work/a.txt"))), "keep me");
    // A refused name must not open the existing file either.
    EXPECT_TRUE(Opened.isEmpty());

    Messages.clear();
    Typed = QStringLiteral("b.txt");
    Panel->NouveauFichier();
    EXPECT_TRUE(Messages.isEmpty());
    EXPECT_EQ(QFileInfo(Path(QStringLiteral("work/b.txt"))).size(), 0);
    // The panel passes on the full path, and the earlier refusal has left no entry before it.
    EXPECT_EQ(Opened, QStringList {Path(QStringLiteral("work/b.txt"))});
}

TEST_F(ExplorerTest, DeletingAFolderMovesItToTheTrashAfterYesAndReopensItsParent)
{
    // Without the trailing slash, as the question quotes it; the tree's own path has one.
    const QString sub = Path(QStringLiteral("work/sub"));
    Panel->OpenPath(sub);
    ASSERT_EQ(Panel->FileTree2()->SelectedPath(), sub + u'/');
    // No and Cancel must both leave the folder alone, and each attempt asks anew, hence two
    // questions below.
    for (TAnswer answer : {TAnswer::Non, TAnswer::Annuler}) {
        Answer = answer;
        Panel->SupprimerDossier();
        EXPECT_TRUE(QFileInfo(sub).isDir());
    }
    ASSERT_EQ(Questions.size(), 2);
    EXPECT_EQ(Questions[0],
        QStringLiteral("Voulez-vous mettre le dossier « %1 » à la corbeille ?").arg(sub));

    Answer = TAnswer::Oui;
    Panel->SupprimerDossier();
    EXPECT_TRUE(Messages.isEmpty()) << qPrintable(Messages.join(u'\n'));
    EXPECT_FALSE(QFileInfo::exists(sub));
    // The folder moves as a whole, so its content is found below it in the trash.
    EXPECT_TRUE(QFileInfo(Trash(QStringLiteral("files/sub/inner.txt"))).isFile());
    // The record's Path entry says where the folder came from, which a desktop needs to restore
    // it.
    const QByteArray info
        = korvex::test::ReadFileBytes(Trash(QStringLiteral("info/sub.trashinfo")));
    EXPECT_TRUE(info.contains("Path=")) << info.constData();
    // The selected folder no longer exists, so the selection moves up to its parent.
    EXPECT_EQ(Panel->FileTree2()->SelectedPath(), Path(QStringLiteral("work/")));
}

TEST_F(ExplorerTest, DeletingAFileMovesItToTheTrash)
{
    const QString file = Path(QStringLiteral("work/a.txt"));
    Select(Path(QStringLiteral("work/")), file);
    Answer = TAnswer::Oui;
    Panel->SupprimerFichier();
    ASSERT_EQ(Questions.size(), 1);
    EXPECT_EQ(Questions[0],
        QStringLiteral("Voulez-vous mettre le fichier « %1 » à la corbeille ?").arg(file));
    EXPECT_FALSE(QFileInfo::exists(file));
    // Compares the content too: the file was moved, not replaced by an empty one.
    EXPECT_EQ(korvex::test::ReadFileBytes(Trash(QStringLiteral("files/a.txt"))), "keep me");
    EXPECT_TRUE(QFileInfo(Trash(QStringLiteral("info/a.txt.trashinfo"))).isFile());
    // The selection is cleared, or the next command would aim at a file that is gone.
    EXPECT_TRUE(Panel->FileTree2()->SelectedFile().isEmpty());
}

TEST_F(ExplorerTest, AFailedMoveToTheTrashIsToldAndDeletesNothing)
{
    // A volume without a trash: the system refuses the move.
    QString error;
    // The path does not exist, which is enough for the real function to fail and fill in the error
    // text.
    EXPECT_EQ(filemanager::MettreALaCorbeille(Path(QStringLiteral("work/vanished")), error),
        filemanager::TResult::Failed);
    EXPECT_FALSE(error.isEmpty());
    // Stands in for the system's move from here on, so the failure does not depend on the machine.
    // The result travels as an int.
    Panel->MoveToTrash = [](const QString &, QString &Error) {
        Error = QStringLiteral("pas de corbeille");
        return int(filemanager::TResult::Failed);
    };
    const QString file = Path(QStringLiteral("work/a.txt"));
    Select(Path(QStringLiteral("work/")), file);
    Answer = TAnswer::Oui;
    Panel->SupprimerFichier();
    ASSERT_EQ(Messages.size(), 1);
    // The message has to name both the entry and the reason given by the move.
    EXPECT_TRUE(Messages[0].contains(file)) << qPrintable(Messages[0]);
    EXPECT_TRUE(Messages[0].contains(QStringLiteral("pas de corbeille")))
        << qPrintable(Messages[0]);
    EXPECT_EQ(korvex::test::ReadFileBytes(file), "keep me");
    // The file is still there, so it stays selected, unlike after a successful move.
    EXPECT_EQ(Panel->FileTree2()->SelectedFile(), file);
}

TEST_F(ExplorerTest, NoCommandActsOnTheComputerNodeOrAVanishedSelection)
{
    // Yes and a valid name are ready, so only the commands' own checks can stop them.
    Answer = TAnswer::Oui;
    Typed = QStringLiteral("x");
    // In turn the tree's computer node, a folder that does not exist, and no selection at all.
    for (const QString &folder :
        {QString::fromLatin1(TFileTree::ComputerPath), Path(QStringLiteral("gone")), QString()}) {
        SCOPED_TRACE(qPrintable(folder));
        Select(folder, folder.isEmpty() ? QString() : folder + QStringLiteral("/f.txt"));
        Panel->SupprimerDossier();
        Panel->SupprimerFichier();
        Panel->CreerDossier();
        Panel->NouveauFichier();
    }
    // No question and no message: the commands return silently before they ask.
    EXPECT_TRUE(Questions.isEmpty());
    EXPECT_TRUE(Messages.isEmpty());
    // Nor on the file-system root or the home folder.
    Select(QStringLiteral("/"));
    // Both folders exist, so the check for a vanished selection would let them through; they have
    // to be refused for what they are, and before the question.
    Panel->SupprimerDossier();
    Select(QDir::homePath());
    Panel->SupprimerDossier();
    EXPECT_TRUE(Questions.isEmpty());
}

TEST_F(ExplorerTest, ABlankFilterBecomesEveryFileWhenLeft)
{
    Panel->OpenPath(Path(QStringLiteral("work")));
    Panel->Edit1()->setText(QStringLiteral("*.md"));
    // Called by hand in place of the field losing the focus. The filter reaches the tree here and
    // not while typing.
    Panel->Edit1Exit();
    EXPECT_EQ(Panel->FileTree2()->Filter(), QStringLiteral("*.md"));
    // Blanks alone count as an empty filter, and the field itself is rewritten so that it shows
    // what is in force.
    Panel->Edit1()->setText(QStringLiteral("   "));
    Panel->Edit1Exit();
    EXPECT_EQ(Panel->Edit1()->text(), QStringLiteral("*.*"));
    EXPECT_EQ(Panel->FileTree2()->Filter(), QStringLiteral("*.*"));
    // The folder stays selected across the reload.
    EXPECT_EQ(Panel->FileTree2()->SelectedPath(), Path(QStringLiteral("work/")));
}

// Inside the main window, with the other panels.
class ExplorerWindowTest : public korvex::test::QuietFormTest
{
protected:
    void SetUp() override
    {
        QuietFormTest::SetUp();
        FOldData = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", TempFile("data").toLocal8Bit());
        QDir().mkpath(TempFile("data"));
        // Written before the window is built, so that its start finds these settings.
        korvex::test::WriteFileBytes(
            SettingsFilePath(), "[GENERAL]\r\naccueil=0\r\nverifMAJ=0\r\nnouveauDoc=0\r\n");
        // The last argument adds the panels' commands to the registry while the window is being
        // built; the tests below look them up there by name.
        Form = std::make_unique<TMainForm>(QStringList {}, nullptr, nullptr,
            [](TCommandRegistry &Registry) { InstallPanels(Registry); });
        Form->resize(1000, 700);
        Form->show();
        // The cast gives null if the dock holds something else, so each test checks Panel before
        // using it.
        Panel = qobject_cast<TfExplorateurFic *>(Form->Dock(TMainForm::dkExplorateurFic)->widget());
    }
    void TearDown() override
    {
        // Takes the docked panel with it, so Panel must not be used after this.
        Form.reset();
        qputenv("XDG_DATA_HOME", FOldData);
        QuietFormTest::TearDown();
    }

    std::unique_ptr<TMainForm> Form;
    // Not owned: the panel belongs to its dock in the window.
    TfExplorateurFic *Panel = nullptr;

private:
    QByteArray FOldData;
};

TEST_F(ExplorerWindowTest, TheCommandsStandInThePanelsMenuInOrder)
{
    ASSERT_TRUE(Panel);
    QStringList names;
    // Separators become "-", so a single comparison covers both the order and the grouping of the
    // commands.
    for (QAction *action : Panel->BarPopupMenu2()->actions())
        names << (action->isSeparator() ? QStringLiteral("-") : action->objectName());
    EXPECT_EQ(names.join(u' '),
        QStringLiteral(
            "actGestionnaireFichierOuvrir actGestionnaireFichierCharger "
            "actGestionnaireFichierRechercherRep - actGestionnaireFichierCreerDossier "
            "actGestionnaireFichierSupprimerDossier actGestionnaireFichierNouveauFichier "
            "actGestionnaireFichierSupprimerFichier - "
            "actGestionnaireFichierCopierNomFichier "
            "actGestionnaireFichierCopierNomCompletFichier "
            "actGestionnaireFichierCopierRepertoire - "
            "actGestionnaireFichierListeFichiers actGestionnaireFichierListeDossiers - "
            "actGestionnaireFichierRafraichir"));
    // No test step has selected anything yet, and still no command is greyed out.
    for (QAction *action : Panel->BarPopupMenu2()->actions())
        EXPECT_TRUE(action->isEnabled()) << qPrintable(action->objectName());
}

TEST_F(ExplorerWindowTest, AListOfFoldersOpensAsAnUntitledDocument)
{
    ASSERT_TRUE(Panel);
    QDir().mkpath(TempFile(QStringLiteral("tree/visible")));
    // The hidden folder and the file below must both stay out of the list, which leaves one name.
    QDir().mkpath(TempFile(QStringLiteral("tree/.hidden")));
    korvex::test::WriteFileBytes(TempFile(QStringLiteral("tree/f.txt")), "f");
    Form->FileExplorerOpenPath(TempPath() + QStringLiteral("/tree"), true);
    ASSERT_EQ(Panel->FileTree2()->SelectedPath(), TempPath() + QStringLiteral("/tree/"));
    // Triggered through the registry, the way a menu or shortcut would, and not by calling the
    // panel.
    Form->Commands().Find(QStringLiteral("actGestionnaireFichierListeDossiers"))->trigger();
    TMDIChild *made = Form->ActiveChild();
    ASSERT_TRUE(made);
    // The list exists only in the editor, as a document without a file.
    EXPECT_TRUE(made->IsNewFile());
    EXPECT_EQ(made->Editeur()->Lines()->ToStringList(), QStringList {QStringLiteral("visible")});
    // Nothing was written beside the program or in the folder.
    EXPECT_EQ(QDir(TempPath() + QStringLiteral("/tree")).entryList(QDir::Files | QDir::Hidden),
        QStringList {QStringLiteral("f.txt")});
}

TEST_F(ExplorerWindowTest, SearchingInTheFolderTakesTheExplorersFolder)
{
    ASSERT_TRUE(Panel);
    korvex::test::WriteFileBytes(TempFile(QStringLiteral("elsewhere/open.txt")), "x");
    QDir().mkpath(TempFile(QStringLiteral("chosen")));
    // The open document lies in another folder, so the check at the end can tell the explorer's
    // folder from the document's.
    Form->CreateMDIChild(TempPath() + QStringLiteral("/elsewhere/open.txt"));
    Form->FileExplorerOpenPath(TempPath() + QStringLiteral("/chosen"), true);
    Form->Commands().Find(QStringLiteral("actGestionnaireFichierRechercherRep"))->trigger();
    auto *search = Form->findChild<Tform9 *>();
    ASSERT_TRUE(search);
    // Lets the event loop handle what is pending before the search form is looked at.
    QTest::qWait(0);
    EXPECT_TRUE(search->isVisible());
    // The search gets the folder without the trailing slash that the tree adds.
    EXPECT_EQ(search->edit1()->currentText(), TempPath() + QStringLiteral("/chosen"));
}

} // namespace
