// The project tree without widgets: the file form written and read back, depth jumps, header
// values, duplicate names, the extension filter and the import of a real folder.

#include "panels/project/projecttree.h"

#include "common/childvariables.h"
#include "support/testenv.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>

using namespace Qt::StringLiterals;
using korvex::test::ReadFileBytes;
using korvex::test::TempDirTest;
using korvex::test::WriteFileBytes;

namespace {

// "caption" for a file, "caption/" for a folder, "caption*" for the root; children in braces,
// sorted when asked (the file system's order is its own).
QString Dump(const TProjectNode *Node, bool Sorted = false)
{
    // A null node prints as "-", so a tree without a root can be compared as text too.
    if (!Node)
        return u"-"_s;
    QString text = Node->Caption()
        + (Node->Image() == piRacine         ? u"*"_s
                : Node->Image() == piDossier ? u"/"_s
                                             : QString());
    QStringList children;
    for (int i = 0; i < Node->Count(); ++i)
        children << Dump(Node->Child(i), Sorted);
    // The finished texts of the children are sorted, not the nodes, so the tree itself keeps its
    // order. Sorted goes down with the recursion, which makes the whole dump independent of the
    // order in which the file system lists entries.
    if (Sorted)
        std::sort(children.begin(), children.end());
    if (!children.isEmpty())
        text += u'{' + children.join(u' ') + u'}';
    return text;
}

// The three lines that come before the node lines. The folder and the environment file stay fixed;
// just the name varies.
QStringList Header(const QString &Nom = u"demo"_s)
{
    return {u"Nom="_s + Nom, u"Repertoire=/p"_s, u"VarEnv=/p/demo.env"_s};
}

// The example: src holding a.c and inc (holding b.h), then c.txt under the root.
void BuildExample(TProjectTree &Tree)
{
    TProjectNode *root = Tree.SetRoot(u"demo"_s);
    TProjectNode *src = Tree.AjouterNoeudDossier(root, u"src"_s, false);
    // The path lies outside the project on purpose: the node keeps the file name alone, so the
    // dumps show a.c.
    Tree.DoAddFile(src, u"/ailleurs/a.c"_s);
    TProjectNode *inc = Tree.AjouterNoeudDossier(src, u"inc"_s, false);
    Tree.DoAddFile(inc, u"b.h"_s);
    // Added last, after the whole src branch, so its line must go from depth two back to depth
    // zero. The tests compare the order of the nodes, so the order of these calls matters.
    Tree.DoAddFile(root, u"c.txt"_s);
}

class ProjectTreeTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        // The variables meant for child processes are not held by a tree, so what one test loads
        // would still be there for the next. They are emptied on both sides of each test.
        ViderVariablesEnfants();
    }
    void TearDown() override
    {
        ViderVariablesEnfants();
        TempDirTest::TearDown();
    }
    // Makes the files (and their folders) under the temporary folder.
    void Files(const QStringList &Paths)
    {
        for (const QString &path : Paths) {
            // A path ending in a slash asks for an empty folder; the others become files of one
            // byte.
            if (path.endsWith(u'/'))
                QDir().mkpath(TempPath() + u'/' + path);
            else
                WriteFileBytes(TempFile(path), "x");
        }
    }
};

TEST_F(ProjectTreeTest, TheExampleTreeIsWrittenWithCrLfAndReadBackTheSame)
{
    TProjectTree tree;
    BuildExample(tree);
    // The characters before the backslash give the depth and a colon after it marks a folder. So
    // "..\b.h" is a file at depth two, inside inc, while "\c.txt" at depth zero goes back under
    // the root.
    const QStringList nodeLines {
        u"\\:src"_s, u".\\a.c"_s, u".\\:inc"_s, u"..\\b.h"_s, u"\\c.txt"_s};
    EXPECT_EQ(tree.Lignes({u"demo"_s, u"/p"_s, u"/p/demo.env"_s}), Header() + nodeLines);

    const QString path = TempFile(u"demo.kproj"_s);
    QString error;
    // The header is given by the caller and not taken from the tree: the root is still called demo
    // here, yet the file gets démo.
    ASSERT_TRUE(EnregistrerProjet(tree, {u"démo"_s, u"/p"_s, u"/p/démo.env"_s}, path, error))
        << error.toStdString();
    // The bytes are compared, which also fixes UTF-8 without a mark and a CR LF after the last
    // line.
    EXPECT_EQ(ReadFileBytes(path),
        u"Nom=démo\r\nRepertoire=/p\r\nVarEnv=/p/démo.env\r\n\\:src\r\n.\\a.c\r\n.\\:inc\r\n"
        "..\\b.h\r\n\\c.txt\r\n"_s.toUtf8());

    TProjectTree loaded;
    const TProjectLoad load = ChargerProjet(loaded, path);
    EXPECT_EQ(load.Header.Nom, u"démo"_s);
    EXPECT_EQ(load.Header.Rep, u"/p"_s);
    EXPECT_EQ(load.Header.VarEnv, u"/p/démo.env"_s);
    EXPECT_TRUE(load.DepthErrors.isEmpty());
    // The root takes its caption from the Nom line, hence démo and not the demo of the saved tree.
    EXPECT_EQ(Dump(loaded.Root()), u"démo*{src/{a.c inc/{b.h}} c.txt}"_s);
    // The path is the project folder followed by the captions below the root: /p, src, inc, b.h.
    // The root's own caption is left out, and the root alone gives the folder with a slash at the
    // end.
    EXPECT_EQ(
        CheminNoeud(loaded.Root()->Child(0)->Child(1)->Child(0), u"/p"_s), u"/p/src/inc/b.h"_s);
    EXPECT_EQ(CheminNoeud(loaded.Root(), u"/p"_s), u"/p/"_s);

    // An empty folder stays a folder through a save and a load; no tree, only the header.
    TProjectNode *empty = loaded.AjouterNoeudDossier(loaded.Root(), QString(), false);
    // A folder with no name gets "?" as its caption, so its line still has something after the
    // colon and can be read back.
    EXPECT_EQ(empty->Caption(), u"?"_s);
    EXPECT_EQ(loaded.Lignes({}).last(), u"\\:?"_s);
    EXPECT_EQ(TProjectTree().Lignes({}).size(), 3);
}

TEST_F(ProjectTreeTest, NodeLinesAtEveryDepth)
{
    // A line that is too deep is kept under the nearest possible parent and counted once: "..\b.c"
    // after "\:a" lands in a with one error. In the walk past the root, z at depth three goes into
    // a with the one error, y at depth one is left out, and w, at z's depth, lands beside z
    // without a second error.
    struct TCase
    {
        const char *What;
        QStringList Lines;
        QString Tree;
        // Counts the depth jumps alone. Lines dropped for want of a separator or a name add
        // nothing, as the case with "rien" and ".\" shows.
        int Errors;
    } cases[] = {
        {"a file one level down right after the header", {u".\\x.c"_s}, u"demo*{x.c}"_s, 1},
        {"a jump of two levels under a folder", {u"\\:a"_s, u"..\\b.c"_s}, u"demo*{a/{b.c}}"_s, 1},
        {"a file beside a folder", {u"\\:a"_s, u".\\:b"_s, u".\\x"_s}, u"demo*{a/{b/ x}}"_s, 0},
        {"back up two levels", {u"\\:a"_s, u".\\:b"_s, u"..\\x"_s, u"\\c"_s},
            u"demo*{a/{b/{x}} c}"_s, 0},
        {"a folder's sibling after its files", {u"\\:a"_s, u".\\f"_s, u"\\:b"_s, u".\\g"_s},
            u"demo*{a/{f} b/{g}}"_s, 0},
        {"a walk past the root skips the line", {u"\\:a"_s, u"...\\:z"_s, u".\\y"_s, u"...\\w"_s},
            u"demo*{a/{z/ w}}"_s, 1},
        {"lines without a separator or a name", {u"rien"_s, u".\\"_s, u"\\:"_s, u"\\ok"_s},
            u"demo*{?/ ok}"_s, 0},
        {"any character counts for the depth", {u"\\:a"_s, u"x\\f"_s}, u"demo*{a/{f}}"_s, 0},
    };
    for (const TCase &c : cases) {
        // A new tree for each case, so no node of the case before can hide a mistake.
        TProjectTree tree;
        const TProjectLoad load = tree.LireLignes(Header() + c.Lines);
        EXPECT_EQ(Dump(tree.Root()), c.Tree) << c.What;
        EXPECT_EQ(load.DepthErrors.size(), c.Errors) << c.What;
    }
}

TEST_F(ProjectTreeTest, HeaderValuesStopAtTheirSecondEqualSign)
{
    // Header lines are known by their place, not by their key: "Autre=clef non lue" in first place
    // still gives the name. "Nom=a=b" gives a, and a line without an equal sign gives an empty
    // value.
    struct TCase
    {
        QString Line, Value;
    } cases[] = {
        {u"Nom=a=b"_s, u"a"_s},
        {u"Nom=simple"_s, u"simple"_s},
        {u"Autre=clef non lue"_s, u"clef non lue"_s},
        {u"sans egal"_s, QString()},
        {u"Nom="_s, QString()},
    };
    for (const TCase &c : cases) {
        TProjectTree tree;
        // Three lines are the least a project may have, so this is a whole project with no nodes.
        const TProjectLoad load = tree.LireLignes({c.Line, u"Repertoire=/x=y"_s, u"VarEnv="_s});
        EXPECT_EQ(load.Header.Nom, c.Value) << c.Line.toStdString();
        EXPECT_EQ(load.Header.Rep, u"/x"_s);
        // An empty name stays empty on the root; the "?" given to unnamed folders is not used
        // here.
        EXPECT_EQ(tree.Root()->Caption(), c.Value);
    }
}

TEST_F(ProjectTreeTest, DuplicateNamesDifferingInAsciiCaseAreAddedOnce)
{
    TProjectTree tree;
    // Of these lines just ".\main.c" is dropped, because Main.C is already in src. The capital and
    // small É count as different letters, so both files stay.
    tree.LireLignes(Header()
        + QStringList {u"\\:src"_s, u".\\Main.C"_s, u".\\main.c"_s, u".\\Été.c"_s, u".\\été.c"_s,
            u".\\:main.c"_s, u"\\main.c"_s});
    // Only ASCII letters fold; a folder does not hide a file of its name; other folders differ.
    EXPECT_EQ(Dump(tree.Root()), u"demo*{src/{Main.C Été.c été.c main.c/} main.c}"_s);
    TProjectNode *src = tree.Root()->Child(0);
    // The name alone is compared, without its folder and without regard to ASCII case. A refused
    // file gives a null pointer, so callers must test the result.
    EXPECT_EQ(tree.DoAddFile(src, u"/ailleurs/MAIN.c"_s), nullptr);
    // Next to a file node means in its folder, where the name is already taken.
    EXPECT_EQ(tree.DoAddFile(src->Child(0), u"main.C"_s), nullptr);
    // Without a node to add to, the call gives null as well.
    EXPECT_EQ(tree.DoAddFile(nullptr, u"x"_s), nullptr);
    // A removed file's name is free again.
    tree.Remove(src->Child(0));
    ASSERT_NE(tree.DoAddFile(src, u"main.c"_s), nullptr);
    // The new node goes to the end, behind the folder main.c, and not back to the place of the
    // removed one.
    EXPECT_EQ(Dump(tree.Root()), u"demo*{src/{Été.c été.c main.c/ main.c} main.c}"_s);
}

TEST_F(ProjectTreeTest, AFileOfFewerThanThreeLinesChangesNothing)
{
    TProjectTree tree;
    BuildExample(tree);
    const QString path = TempFile(u"court.kproj"_s);
    // Two of the three header lines. The check has to come before the old root is replaced, or the
    // open project would be lost to a bad file.
    WriteFileBytes(path, "Nom=x\r\nRepertoire=/x\r\n");
    EXPECT_THROW(ChargerProjet(tree, path), EProjectFile);
    // A missing file has its own exception type, so a caller can tell it from a file that opens
    // but is too short.
    EXPECT_THROW(ChargerProjet(tree, TempFile(u"absent.kproj"_s)), EFOpenError);
    EXPECT_EQ(Dump(tree.Root()), u"demo*{src/{a.c inc/{b.h}} c.txt}"_s);
}

TEST_F(ProjectTreeTest, FilesAreReadByTheProgramsOwnRule)
{
    // Three byte forms of one text. They also vary the line ends (LF, CR LF) and the last line
    // with or without one. A hex escape in a C string takes in every hex digit that follows, so a
    // letter from a to f must not be put right after one.
    struct TCase
    {
        const char *What;
        QByteArray Bytes;
    } cases[] = {
        {"UTF-8 without mark", "Nom=\xc3\xa9t\xc3\xa9\nRepertoire=/p\nVarEnv=\n\\\xc3\xa9.c\n"},
        {"UTF-8 with mark",
            "\xef\xbb\xbfNom=\xc3\xa9t\xc3\xa9\r\nRepertoire=/p\r\nVarEnv=\r\n\\\xc3\xa9.c"},
        {"Windows-1252", "Nom=\xe9t\xe9\r\nRepertoire=/p\r\nVarEnv=\r\n\\\xe9.c\r\n"},
    };
    for (const TCase &c : cases) {
        const QString path = TempFile(u"p.kproj"_s);
        WriteFileBytes(path, c.Bytes);
        TProjectTree tree;
        // In the third case the lone byte E9 followed by t is not valid UTF-8, so the text can be
        // read correctly just as Windows-1252.
        EXPECT_EQ(ChargerProjet(tree, path).Header.Nom, u"été"_s) << c.What;
        EXPECT_EQ(Dump(tree.Root()), u"été*{é.c}"_s) << c.What;
    }
}

TEST_F(ProjectTreeTest, LoadingGivesTheEnvironmentFileToChildrenOnly)
{
    const QString env = TempFile(u"demo.env"_s);
    // The value of KVX_CFLAGS holds an equal sign itself and must come through whole, unlike the
    // header values, which stop at their second one.
    WriteFileBytes(env, "KVX_DEMO_DIR=/p\r\nKVX_CFLAGS=-DX=1\r\n");
    const QString path = TempFile(u"demo.kproj"_s);
    WriteFileBytes(path, (u"Nom=demo\r\nRepertoire=/p\r\nVarEnv="_s + env + u"\r\n"_s).toUtf8());
    TProjectTree tree;
    ChargerProjet(tree, path);
    QString value;
    ASSERT_TRUE(VariableEnfant(u"KVX_CFLAGS"_s, value));
    EXPECT_EQ(value, u"-DX=1"_s);
    // The variable must not reach the environment of the running program.
    EXPECT_FALSE(qEnvironmentVariableIsSet("KVX_DEMO_DIR"));
}

TEST_F(ProjectTreeTest, ExtensionFilter)
{
    // Entries are taken as they stand between commas, so "h, c" holds " c" with its blank and does
    // not match a.c. A name without an extension matches an empty entry alone, as in "c,,h" or
    // "c,". The dot in "/d.x/Makefile" belongs to the folder and does not count.
    struct TCase
    {
        QString File, List;
        bool In;
    } cases[] = {
        {u"a.c"_s, u"c"_s, true},
        {u"a.C"_s, u"h,c"_s, true},
        {u"a.c"_s, u"H,C"_s, true},
        {u"a.cpp"_s, u"c"_s, false},
        {u"a.c"_s, u"h, c"_s, false},
        {u"Makefile"_s, u"c,h"_s, false},
        {u"Makefile"_s, u"c,,h"_s, true},
        {u"Makefile"_s, u"c,"_s, true},
        {u"/d.x/Makefile"_s, u",c"_s, true},
        {u"a.b.h"_s, u"h"_s, true},
        {u"a.É"_s, u"é"_s, false},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(ExtensionDansListe(c.File, c.List), c.In)
            << c.File.toStdString() << " in " << c.List.toStdString();
    EXPECT_EQ(NettoyerFiltre(u"*.c,*.h"_s), u"c,h"_s);
    // "*.*" becomes the empty filter, which the folder import takes as every file.
    EXPECT_EQ(NettoyerFiltre(u"*.*"_s), QString());
}

TEST_F(ProjectTreeTest, ImportingASubFolderWithAOneExtensionFilter)
{
    // vide is empty, autre has no .h file at any depth, and top.h lies outside the imported
    // folder: none of them may show up with the filter h.
    Files({u"proj/src/a.c"_s, u"proj/src/b.h"_s, u"proj/src/sub/c.h"_s, u"proj/src/sub/deep/d.h"_s,
        u"proj/src/vide/"_s, u"proj/src/autre/e.txt"_s, u"proj/src/autre/plus/"_s,
        u"proj/top.h"_s});
    const QString project = TempPath() + u"/proj"_s;
    TProjectTree tree;
    TProjectNode *root = tree.SetRoot(u"p"_s);
    TProjectNode *src
        = tree.AjouterDossierProjet(root, project + u"/src"_s, project, true, u"h"_s, true);
    ASSERT_NE(src, nullptr);
    // The node that received the folder is marked for opening, not the new node.
    EXPECT_TRUE(root->WantExpand);
    EXPECT_EQ(Dump(root, true), u"p*{src/{b.h sub/{c.h deep/{d.h}}}}"_s);

    // Without a filter every file comes, empty folders still go.
    TProjectTree all;
    // The slash at the end of the folder must not change the result: the node is still called src.
    all.AjouterDossierProjet(
        all.SetRoot(u"p"_s), project + u"/src/"_s, project, true, QString(), true);
    // autre now stays because of e.txt, but its empty sub-folder plus goes, and so does vide.
    EXPECT_EQ(Dump(all.Root(), true), u"p*{src/{a.c autre/{e.txt} b.h sub/{c.h deep/{d.h}}}}"_s);

    // Not recursive: only the folder's own files.
    TProjectTree flat;
    flat.AjouterDossierProjet(
        flat.SetRoot(u"p"_s), project + u"/src"_s, project, false, u"h,c"_s, true);
    EXPECT_EQ(Dump(flat.Root(), true), u"p*{src/{a.c b.h}}"_s);
}

TEST_F(ProjectTreeTest, ImportingTheProjectFolderFillsTheNodeItself)
{
    Files({u"proj/top.h"_s, u"proj/src/b.h"_s, u"proj/doc/x.txt"_s});
    const QString project = TempPath() + u"/proj"_s;
    TProjectTree tree;
    TProjectNode *root = tree.SetRoot(u"p"_s);
    // The imported folder is the project's own, so no node is made for it: the content goes
    // straight under the root, which is also the result.
    EXPECT_EQ(tree.AjouterDossierProjet(root, project, project, true, u"h"_s, true), root);
    EXPECT_EQ(Dump(root, true), u"p*{src/{b.h} top.h}"_s);
    // What it imported opens where it lies.
    for (int i = 0; i < root->Count(); ++i) {
        // Takes the first file inside a folder node, or the node itself when it is a file, so the
        // path tested is that of b.h and then of top.h. One level is enough for this tree.
        const TProjectNode *node
            = root->Child(i)->Count() ? root->Child(i)->Child(0) : root->Child(i);
        EXPECT_TRUE(QFile::exists(CheminNoeud(node, project))) << node->Caption().toStdString();
    }
    // Nothing matches: the root stays.
    EXPECT_EQ(tree.AjouterDossierProjet(root, project, project, true, u"zz"_s, true), root);
}

TEST_F(ProjectTreeTest, AFolderBesideTheProjectKeepsItsRelativeChain)
{
    Files({u"proj/"_s, u"lib/include/k.h"_s, u"lib/include/vide/"_s, u"rien/"_s});
    const QString project = TempPath() + u"/proj"_s;
    TProjectTree tree;
    TProjectNode *root = tree.SetRoot(u"p"_s);
    tree.AjouterDossierProjet(root, TempPath() + u"/lib/include"_s, project, true, u"h"_s, true);
    // Each step of the relative path ../lib/include has its own node, with ".." as an ordinary
    // caption.
    EXPECT_EQ(Dump(root), u"p*{../{lib/{include/{k.h}}}}"_s);
    // Four steps down: "..", lib, include, then k.h.
    const TProjectNode *header = root->Child(0)->Child(0)->Child(0)->Child(0);
    // The path keeps the ".." in the middle and the file system resolves it.
    EXPECT_TRUE(QFile::exists(CheminNoeud(header, project)));
    // An empty folder leaves the upper nodes of its chain.
    EXPECT_EQ(
        tree.AjouterDossierProjet(root, TempPath() + u"/rien"_s, project, true, {}, true), nullptr);
    // The node rien is gone but its ".." remains. It is a second one beside the first, so an
    // import does not join a chain that is already there.
    EXPECT_EQ(Dump(root), u"p*{../{lib/{include/{k.h}}} ../}"_s);
}

TEST_F(ProjectTreeTest, TenThousandFilesInOneFolder)
{
    const QString folder = TempPath() + u"/proj/big"_s;
    QDir().mkpath(folder);
    for (int i = 0; i < 10000; ++i) {
        // The file object lives for one round and closes in its destructor, so the loop holds one
        // open file at a time.
        QFile file(folder + u"/f%1.c"_s.arg(i));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    TProjectTree tree;
    TProjectNode *big = tree.AjouterDossierProjet(
        tree.SetRoot(u"p"_s), folder, TempPath() + u"/proj"_s, true, u"c"_s, true);
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->Count(), 10000);
    // The check for duplicates must still work in a full folder: F9999.C differs from the last
    // file made by ASCII case alone.
    EXPECT_EQ(tree.DoAddFile(big, u"F9999.C"_s), nullptr);
}

} // namespace
