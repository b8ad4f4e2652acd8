/*
 * Runs the folder tree against a real temporary hierarchy and checks its rows, its selection and
 * its expanded nodes. The tree fills lazily: a node gets its rows when it is expanded, so a test
 * must open a folder before it can look up what lies inside. OpenPath drives most tests, while
 * simulated clicks and keys cover what a user does. A change of filter reloads the rows, so
 * indexes are looked up again by path afterwards. The expected paths also fix where a trailing
 * slash belongs, which differs between opening a folder and pressing it.
 */
#include "panels/filetree.h"

#include "support/testenv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTest>

namespace {

// A tree over a temporary hierarchy:
//   a/ b/ c/ (empty)  b/deep.txt
//   a/notes.md  a/readme.txt  a/image.png  a/.hidden.txt  a/Zeta/
//   only-files/x.txt   empty/
class FileTree : public korvex::test::TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        QDir().mkpath(Path(QStringLiteral("a/b/c")));
        QDir().mkpath(Path(QStringLiteral("a/Zeta")));
        QDir().mkpath(Path(QStringLiteral("empty")));
        // The files are on disk before the tree is built, so whatever a test creates later is a
        // change the tree has not read.
        for (const char *file : {"a/b/deep.txt", "a/notes.md", "a/readme.txt", "a/image.png",
                 "a/.hidden.txt", "only-files/x.txt"})
            korvex::test::WriteFileBytes(Path(QString::fromLatin1(file)), "x");
        FTree = std::make_unique<TFileTree>();
        // The tree needs a size and must be shown, because the clicks are aimed at the rectangles
        // of laid-out rows.
        FTree->resize(400, 600);
        FTree->show();
    }
    void TearDown() override
    {
        // The tree is destroyed before the base class tears down the temporary folder it displays.
        FTree.reset();
        TempDirTest::TearDown();
    }
    QString Path(const QString &Relative) const { return TempPath() + u'/' + Relative; }

    // The node of an absolute path below a root, or invalid when it is not in the tree.
    QModelIndex Node(const QString &AbsPath) const
    {
        // Works in two steps: pick the root that holds the path, then go down one name at a time.
        // It searches loaded rows only and expands nothing, so a folder that exists on disk but
        // was not read yet gives an invalid index.
        const QModelIndex computer = FTree->ComputerNode();
        QModelIndex best;
        for (int i = 0; i < FTree->Model()->rowCount(computer); ++i) {
            const QModelIndex root = FTree->Model()->index(i, 0, computer);
            const QString rootPath = FTree->GetPathFromNode(root);
            // Several roots can hold the same path, since "/" is the start of all of them. The
            // longest wins: a path below the home folder is looked up under the home root and not
            // under "/".
            if (AbsPath.startsWith(rootPath)
                && (!best.isValid() || rootPath.size() > FTree->GetPathFromNode(best).size()))
                best = root;
        }
        if (!best.isValid())
            return {};
        QModelIndex node = best;
        // What remains after the root is split into names. When the path is the root itself
        // nothing remains, the loop does not run and the root is returned.
        for (const QString &name :
            AbsPath.mid(FTree->GetPathFromNode(best).size()).split(u'/', Qt::SkipEmptyParts)) {
            QModelIndex found;
            for (int i = 0; i < FTree->Model()->rowCount(node) && !found.isValid(); ++i)
                if (FTree->Model()->index(i, 0, node).data().toString() == name)
                    found = FTree->Model()->index(i, 0, node);
            if (!found.isValid())
                return {};
            node = found;
        }
        return node;
    }
    // Lists the loaded rows in model order, so comparing the result also checks the sorting. A
    // folder not yet expanded gives an empty list.
    QStringList Children(const QModelIndex &Node) const
    {
        QStringList names;
        for (int i = 0; i < FTree->Model()->rowCount(Node); ++i)
            names << FTree->Model()->index(i, 0, Node).data().toString();
        return names;
    }
    void Click(const QModelIndex &Node)
    {
        // A row outside the view has no usable rectangle, so it is scrolled into view first. The
        // click goes to the viewport because visualRect uses its coordinates.
        FTree->scrollTo(Node);
        QTest::mouseClick(FTree->viewport(), Qt::LeftButton, {}, FTree->visualRect(Node).center());
    }

    std::unique_ptr<TFileTree> FTree;
};

TEST_F(FileTree, AFreshTreeHoldsTheComputerOnlyAndAClickAddsItsRoots)
{
    QStandardItemModel *model = FTree->Model();
    ASSERT_EQ(model->rowCount(), 1);
    const QModelIndex computer = FTree->ComputerNode();
    EXPECT_EQ(computer.data().toString(), QStringLiteral("Ordinateur"));
    EXPECT_EQ(model->rowCount(computer), 0);
    // The node says it has children while it holds no rows, so it can be expanded and be filled at
    // that moment.
    EXPECT_TRUE(model->hasChildren(computer));

    Click(computer);
    // The computer node has a fixed word as its selected path, while GetPathFromNode gives an
    // empty string for it.
    EXPECT_EQ(FTree->SelectedPath(), QStringLiteral("Drives"));
    const QStringList roots = Children(computer);
    // The next lines read the first two roots, so the test must stop here if they are absent. The
    // machine may add others after them.
    ASSERT_GE(roots.size(), 2);
    EXPECT_EQ(roots[0], QStringLiteral("/"));
    EXPECT_EQ(roots[1], QDir::homePath());
    EXPECT_EQ(FTree->GetPathFromNode(model->index(0, 0, computer)), QStringLiteral("/"));
    // A root's path ends with a slash although its label does not. Node relies on this, as the
    // slash keeps a sibling folder with a longer name from matching the home root.
    EXPECT_EQ(FTree->GetPathFromNode(model->index(1, 0, computer)), QDir::homePath() + u'/');
    EXPECT_EQ(FTree->GetPathFromNode(computer), QString());
}

TEST_F(FileTree, OpenPathSelectsAndExpandsEachFolderDownToIt)
{
    FTree->OpenPath(Path(QStringLiteral("a/b")));
    const QModelIndex b = Node(Path(QStringLiteral("a/b")));
    ASSERT_TRUE(b.isValid());
    EXPECT_EQ(FTree->currentIndex(), b);
    // After OpenPath the selected path ends with a slash, whereas GetPathFromNode below gives the
    // same folder without one.
    EXPECT_EQ(FTree->SelectedPath(), Path(QStringLiteral("a/b/")));
    // Climbs from the folder through its parents and its root to the computer node, whose parent
    // is invalid and ends the loop.
    for (QModelIndex index = b; index.isValid(); index = index.parent()) {
        SCOPED_TRACE(FTree->GetPathFromNode(index).toStdString());
        EXPECT_TRUE(FTree->isExpanded(index));
    }
    EXPECT_EQ(FTree->GetPathFromNode(b), Path(QStringLiteral("a/b")));
    // Files stay out unless asked for; folders come first, sorted without case.
    EXPECT_EQ(Children(b), QStringList {QStringLiteral("c")});
    // An order by character code would put "Zeta" before "b", since capitals come first there.
    EXPECT_EQ(Children(Node(Path(QStringLiteral("a")))),
        (QStringList {QStringLiteral("b"), QStringLiteral("Zeta")}));

    // Opening another place closes what was open.
    FTree->OpenPath(Path(QStringLiteral("empty")));
    // The index taken before is used again: opening another place collapses the old nodes but does
    // not rebuild their rows.
    EXPECT_FALSE(FTree->isExpanded(b));
    EXPECT_EQ(FTree->currentIndex(), Node(Path(QStringLiteral("empty"))));
    EXPECT_EQ(FTree->SelectedPath(), Path(QStringLiteral("empty/")));
}

TEST_F(FileTree, OpenPathIgnoresWhatIsNoExistingAbsoluteFolder)
{
    FTree->OpenPath(Path(QStringLiteral("a")));
    const QModelIndex a = FTree->currentIndex();
    // In turn an empty path, a relative one, a missing folder and a file. The relative "a" matches
    // a real folder name, yet it must not be resolved against the current selection.
    for (const QString &path : {QString(), QStringLiteral("a"), Path(QStringLiteral("a/missing")),
             Path(QStringLiteral("a/notes.md"))}) {
        SCOPED_TRACE(path.toStdString());
        FTree->OpenPath(path);
        EXPECT_EQ(FTree->currentIndex(), a);
        EXPECT_EQ(FTree->SelectedPath(), Path(QStringLiteral("a/")));
    }
}

TEST_F(FileTree, OpenPathStopsAtAFolderTheTreeDoesNotShow)
{
    FTree->OpenPath(Path(QStringLiteral("a")));
    // Made after "a" was read: the tree does not know it until it reloads.
    QDir().mkpath(Path(QStringLiteral("a/late/inner")));
    // The folder exists, so the path is accepted, but "late" is not among the rows of "a". The
    // selection stays on the deepest folder that was found.
    FTree->OpenPath(Path(QStringLiteral("a/late/inner")));
    EXPECT_EQ(FTree->currentIndex(), Node(Path(QStringLiteral("a"))));
    EXPECT_EQ(FTree->SelectedPath(), Path(QStringLiteral("a/")));
}

TEST_F(FileTree, FoldersAreReadOnlyWhenExpanded)
{
    // Expands the temporary folder, which creates the rows for its subfolders but leaves those
    // subfolders unread.
    FTree->OpenPath(TempPath());
    const QModelIndex a = Node(Path(QStringLiteral("a")));
    ASSERT_TRUE(a.isValid());
    QStandardItemModel *model = FTree->Model();
    // Each folder tells whether it has something to show, but is not filled.
    struct Case
    {
        const char *folder;
        bool hasChildren;
    } cases[] = {{"a", true}, {"empty", false}, {"only-files", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.folder);
        const QModelIndex node = Node(Path(QString::fromLatin1(c.folder)));
        ASSERT_TRUE(node.isValid());
        // Whether a folder can be expanded follows what would be displayed: "only-files" holds a
        // file, but files are off by default, so it counts as having nothing.
        EXPECT_EQ(model->hasChildren(node), c.hasChildren);
        EXPECT_EQ(model->rowCount(node), 0);
    }
    // What changes in a folder before it is first expanded shows when it is.
    QDir().mkpath(Path(QStringLiteral("a/b/new")));
    // Expanding "a" creates the row for "b" and no more. The index of "b" can be looked up only
    // after this.
    FTree->expand(a);
    const QModelIndex b = Node(Path(QStringLiteral("a/b")));
    EXPECT_EQ(model->rowCount(b), 0);
    // The folder "b" is read from disk at this point, which is why "new" appears without a reload.
    FTree->expand(b);
    EXPECT_EQ(Children(b), (QStringList {QStringLiteral("c"), QStringLiteral("new")}));
    EXPECT_FALSE(model->hasChildren(Node(Path(QStringLiteral("a/b/c")))));
}

TEST_F(FileTree, FilesShowWhenAskedAndFollowTheFilter)
{
    FTree->SetShowFiles(true);
    struct Case
    {
        const char *label;
        QString filter;
        QStringList children;
    } cases[] = {
        {"every file", QString(),
            {QStringLiteral("b"), QStringLiteral("Zeta"), QStringLiteral(".hidden.txt"),
                QStringLiteral("image.png"), QStringLiteral("notes.md"),
                QStringLiteral("readme.txt")}},
        {"two masks, any case", QStringLiteral("*.TXT;*.md"),
            {QStringLiteral("b"), QStringLiteral("Zeta"), QStringLiteral(".hidden.txt"),
                QStringLiteral("notes.md"), QStringLiteral("readme.txt")}},
        {"a trailing separator adds no mask", QStringLiteral("*.png;"),
            {QStringLiteral("b"), QStringLiteral("Zeta"), QStringLiteral("image.png")}},
        {"*.* takes everything", QStringLiteral("*.png;*.*"),
            {QStringLiteral("b"), QStringLiteral("Zeta"), QStringLiteral(".hidden.txt"),
                QStringLiteral("image.png"), QStringLiteral("notes.md"),
                QStringLiteral("readme.txt")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        FTree->SetFilter(c.filter);
        // A changed filter rebuilds the rows, so "a" is opened and looked up again in each round;
        // an index from the round before would be stale.
        FTree->OpenPath(Path(QStringLiteral("a")));
        const QModelIndex a = Node(Path(QStringLiteral("a")));
        EXPECT_EQ(Children(a), c.children);
    }
    // Both files are present because the last case, with its "*.*", left each file visible.
    const QModelIndex hidden = Node(Path(QStringLiteral("a/.hidden.txt")));
    const QModelIndex notes = Node(Path(QStringLiteral("a/notes.md")));
    // A hidden file is displayed, but in another text colour than an ordinary one.
    EXPECT_NE(hidden.data(Qt::ForegroundRole), notes.data(Qt::ForegroundRole));
    EXPECT_EQ(FTree->NodeKind(notes), TFileTree::nkFile);
    EXPECT_FALSE(FTree->Model()->hasChildren(notes));
    // With files shown, a folder of files only can be expanded.
    FTree->OpenPath(TempPath());
    // The same folder could not be expanded while files were off.
    EXPECT_TRUE(FTree->Model()->hasChildren(Node(Path(QStringLiteral("only-files")))));
}

TEST_F(FileTree, ANewFilterReloadsAndReopensTheSelectedFolder)
{
    // The folder is opened before the two settings change, so the selection checked below must
    // have been restored by the tree itself after reloading.
    FTree->OpenPath(Path(QStringLiteral("a/b")));
    FTree->SetShowFiles(true);
    FTree->SetFilter(QStringLiteral("*.txt"));
    // The index is looked up after the reload, since the rows it would have pointed to before are
    // gone.
    const QModelIndex b = Node(Path(QStringLiteral("a/b")));
    EXPECT_EQ(FTree->currentIndex(), b);
    EXPECT_EQ(Children(b), (QStringList {QStringLiteral("c"), QStringLiteral("deep.txt")}));
    // The same filter in another case changes nothing.
    FTree->OpenPath(Path(QStringLiteral("empty")));
    FTree->SetFilter(QStringLiteral("*.TXT"));
    // The filter keeps its first spelling, and the selection stays where it was.
    EXPECT_EQ(FTree->Filter(), QStringLiteral("*.txt"));
    EXPECT_EQ(FTree->currentIndex(), Node(Path(QStringLiteral("empty"))));
}

TEST_F(FileTree, PressingAnItemSelectsItsFolderAndFile)
{
    FTree->SetShowFiles(true);
    FTree->OpenPath(Path(QStringLiteral("a")));
    // Pressing a file selects its folder, with a trailing slash, and the file. Pressing a folder
    // selects it without the slash and empties the file. The cases run on one tree, so the folder
    // case also shows that the file chosen before it is cleared.
    struct Case
    {
        const char *label;
        QString node;
        bool useEnter;
        QString selectedPath;
        QString selectedFile;
    } cases[] = {
        {"file", Path(QStringLiteral("a/notes.md")), false, Path(QStringLiteral("a/")),
            Path(QStringLiteral("a/notes.md"))},
        {"folder", Path(QStringLiteral("a/b")), false, Path(QStringLiteral("a/b")), QString()},
        {"file by Enter", Path(QStringLiteral("a/readme.txt")), true, Path(QStringLiteral("a/")),
            Path(QStringLiteral("a/readme.txt"))},
        {"root", QStringLiteral("/"), false, QStringLiteral("/"), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const QModelIndex node = Node(c.node);
        ASSERT_TRUE(node.isValid());
        if (c.useEnter) {
            // Enter acts on the current item, so the node is made current first.
            FTree->setCurrentIndex(node);
            QTest::keyClick(FTree.get(), Qt::Key_Return);
        } else {
            Click(node);
        }
        EXPECT_EQ(FTree->SelectedPath(), c.selectedPath);
        EXPECT_EQ(FTree->SelectedFile(), c.selectedFile);
    }
    // An entry gone from the disk empties both.
    const QModelIndex image = Node(Path(QStringLiteral("a/image.png")));
    // The file is removed behind the tree's back: its row is still there to be clicked, and the
    // press is what finds the file gone.
    ASSERT_TRUE(QFile::remove(Path(QStringLiteral("a/image.png"))));
    Click(image);
    EXPECT_EQ(FTree->SelectedPath(), QString());
    EXPECT_EQ(FTree->SelectedFile(), QString());
}

TEST_F(FileTree, OnlyFoldersAndFilesCanBeRenamedInPlace)
{
    FTree->SetShowFiles(true);
    FTree->OpenPath(Path(QStringLiteral("a")));
    const QModelIndex computer = FTree->ComputerNode();
    const QModelIndex root = FTree->Model()->index(0, 0, computer);
    const QModelIndex folder = Node(Path(QStringLiteral("a/b")));
    const QModelIndex file = Node(Path(QStringLiteral("a/notes.md")));
    // The computer node and the roots cannot be edited even when the tree is not read-only, which
    // is its state here.
    EXPECT_FALSE(FTree->CanEdit(computer));
    EXPECT_FALSE(FTree->CanEdit(root));
    EXPECT_TRUE(FTree->CanEdit(folder));
    EXPECT_TRUE(FTree->CanEdit(file));
    FTree->SetReadOnly(true);
    EXPECT_FALSE(FTree->CanEdit(folder));
    FTree->setCurrentIndex(folder);
    QTest::keyClick(FTree.get(), Qt::Key_F2);
    // Editing in place opens a line edit as a child of the tree, so finding none means that F2
    // started nothing.
    EXPECT_EQ(FTree->findChild<QLineEdit *>(), nullptr);
    FTree->SetReadOnly(false);
    // The folder is still current, so the same key on the same item now opens the editor; only the
    // read-only flag has changed.
    QTest::keyClick(FTree.get(), Qt::Key_F2);
    EXPECT_NE(FTree->findChild<QLineEdit *>(), nullptr);
}

} // namespace
