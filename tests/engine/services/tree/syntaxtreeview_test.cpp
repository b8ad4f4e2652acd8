// The syntax tree view over an editor whose lexer makes "class"/"function" ... "end" blocks.
#include "engine/services/tree/syntaxtreeview.h"

#include "engine/memo/control/publishedmemo.h"
#include "engine/text/source/textsource.h"
#include "engine/text/store/memostrings.h"
#include "engine/text/syntax/clientanalyzer.h"
#include "engine/text/syntax/lexer.h"
#include "engine/text/syntax/lexerrules.h"

#include <gtest/gtest.h>

#include <QScrollBar>
#include <QTest>

#include <stdexcept>

namespace {

// Words; "class" and "function" open a block named after the next word, "end" closes one.
struct TTreeLexer
{
    TSyntAnalyzer Lexer;
    TTagBlockCondition *Class;
    TTagBlockCondition *Function;

    TTreeLexer()
    {
        // Delays of 0 keep the tests from waiting for an idle pause before the analysis goes on.
        Lexer.SetIdleAppendDelayInit(0);
        Lexer.SetIdleAppendDelay(0);
        TTokenRule *words = Lexer.TokenRules()->Add();
        // Blanks, line breaks and signs such as // form no token, so they do not count when the
        // name is taken from the next word.
        words->SetExpression(u"[A-Za-z_]+"_qs);
        words->SetTokenType(1);
        TTagBlockCondition *end = Lexer.BlockRules()->Add();
        // The start rules refer to this rule by its display name, so the two spellings must agree.
        end->SetDisplayName(u"End"_qs);
        end->SetBlockType(TTagBlockCondition::btRangeEnd);
        end->ConditionList()->Add()->SetTagList({u"end"_qs});
        Class = AddStart(u"Class"_qs, u"class"_qs);
        Function = AddStart(u"Function"_qs, u"function"_qs);
    }
    // Start rules share the one End rule, so the word end closes the innermost open block,
    // whatever its kind. The rule is returned so that a test can change its group, mask or style
    // later.
    TTagBlockCondition *AddStart(const QString &Name, const QString &Tag)
    {
        TTagBlockCondition *rule = Lexer.BlockRules()->Add();
        rule->SetDisplayName(Name);
        rule->ConditionList()->Add()->SetTagList({Tag});
        rule->SetBlockEnd(u"End"_qs);
        rule->SetNameFmt(u"%S-1"_qs);
        return rule;
    }
};

const char *const ClassText = "class Foo\n"    // 0
                              "  function a\n" // 1
                              "  end\n"        // 2
                              "  function b\n" // 3
                              "  end\n"        // 4
                              "end\n"          // 5
                              "function c\n"   // 6
                              "end\n";         // 7

// Joins lexer, memo and view. Updates counts the trees that were completed, and waiting for it to
// rise is how a test knows that a build has been shown. The members are declared in the order
// lexer, memo, view, so each is destroyed before the one it uses.
class TTreeViewTest : public ::testing::Test
{
protected:
    TTreeViewTest()
    {
        Memo.resize(400, 300);
        View.resize(200, 300);
        View.SetUpdateDelay(0);
        View.OnTreeUpdated = [this](QObject *) { ++Updates; };
        Memo.SetSyntaxAnalyzer(&Lex.Lexer);
    }

    // Sets the text, binds the view and waits for its first tree.
    void Open(const char *Text = ClassText)
    {
        Memo.Lines()->SetTextStr(QString::fromLatin1(Text));
        View.SetSyntaxMemo(&Memo);
        // A failed ASSERT leaves just this function; the calling test goes on.
        ASSERT_TRUE(Analyse());
    }
    // Completes the analysis and waits for the tree built after it.
    bool Analyse()
    {
        // Taken before the build is started, because a small tree may be complete before the wait
        // begins and its update would then go unnoticed.
        const int before = Updates;
        // A finished analysis is not told again: the view is asked directly then.
        if (Memo.SyntObj()->IsFinished())
            View.UpdateTree();
        else
            Memo.SyntObj()->CompleteAnalysis();
        // Both conditions are needed: a tree has been completed since the start and no further
        // build is under way. After 20 seconds the result is false, which the caller asserts on.
        return QTest::qWaitFor([&] { return Updates > before && !View.Updating(); }, 20000);
    }

    // "text(children)" of every node, siblings apart by a blank.
    static QString Dump(const QTreeWidgetItem *Node)
    {
        QString s = Node->text(0);
        if (Node->childCount() > 0) {
            QStringList children;
            for (int c = 0; c < Node->childCount(); ++c)
                children << Dump(Node->child(c));
            s += u'(' + children.join(u' ') + u')';
        }
        return s;
    }
    QString Dump() const
    {
        QStringList roots;
        for (int i = 0; i < View.topLevelItemCount(); ++i)
            roots << Dump(View.topLevelItem(i));
        return roots.join(u' ');
    }
    // The first node of that text, in display order.
    QTreeWidgetItem *Node(const QString &Text) const
    {
        // Names can occur twice. With Foo(Methods(a b)) Methods(c) the tests get the group under
        // Foo and reach the other one through c's parent.
        const QList<QTreeWidgetItem *> found
            = View.findItems(Text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }
    int Pos(const char *Needle) const
    {
        // Searches the memo's present text, so offsets are right after an edit too. Text that is
        // not found gives -1.
        return int(Memo.Lines()->Text().indexOf(QString::fromLatin1(Needle)));
    }

    TTreeLexer Lex;
    engine::TSyntaxMemo Memo;
    TSyntaxTreeView View;
    int Updates = 0;
};

TEST(SplitGroupPath, Components)
{
    // Backslashes are doubled once more for C++. A single one separates, a pair is one backslash
    // within a name, and pairs are taken from the left: three in a row between A and B give the
    // name A\, then a separator, then B. A separator at either end leaves an empty component,
    // while an empty path has no components.
    const struct
    {
        const char *Path;
        QStringList Parts;
    } cases[] = {
        {"", {}},
        {"Classes", {u"Classes"_qs}},
        {"Classes\\Foo", {u"Classes"_qs, u"Foo"_qs}},
        {"..\\X", {u".."_qs, u"X"_qs}},
        {"\\Top", {QString(), u"Top"_qs}},
        {"A\\\\B", {u"A\\B"_qs}},
        {"A\\\\\\B", {u"A\\"_qs, u"B"_qs}},
        {"A\\\\B\\C", {u"A\\B"_qs, u"C"_qs}},
        {"A\\", {u"A"_qs, QString()}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Path);
        EXPECT_EQ(SplitGroupPath(QString::fromLatin1(c.Path)), c.Parts);
    }
}

TEST_F(TTreeViewTest, NodesNestAsTheRangesAndCarryTheirRange)
{
    Open();
    EXPECT_EQ(Dump(), u"Foo(a b) c"_qs);
    const TSyntNodeRange *foo = TCustomSyntaxTreeView::NodeData(Node(u"Foo"_qs));
    ASSERT_TRUE(foo);
    EXPECT_EQ(foo->StartPos(), 0);
    // The ends of a and b are followed by an indented line, so the search passes them by and finds
    // the class's own end at 48. The range stops behind that word, at 51.
    EXPECT_EQ(foo->EndPos(), Pos("end\nfunction c") + 3) << "the end of the last token";
    EXPECT_EQ(foo->FNode, Node(u"Foo"_qs));
}

TEST_F(TTreeViewTest, GroupPaths)
{
    // A path starts at the node's parent, which is Foo for a and b and the root for c. So Methods
    // is made twice, while ..\X takes a and b up to the root, where c finds the same X. A leading
    // backslash starts at the root from any depth.
    const struct
    {
        const char *Label;
        const char *ClassGroup;
        const char *FunctionGroup;
        const char *Tree;
    } cases[] = {
        {"no groups", "", "", "Foo(a b) c"},
        {"one group shared by the functions", "", "Methods", "Foo(Methods(a b)) Methods(c)"},
        {"a path of two groups made once", "", "Classes\\Foo",
            "Foo(Classes(Foo(a b))) Classes(Foo(c))"},
        {"the parent's parent", "", "..\\X", "Foo X(a b c)"},
        {"from the root", "Classes", "\\Functions", "Classes(Foo) Functions(a b c)"},
        {"a backslash inside a name", "A\\\\B", "", "A\\B(Foo(a b)) c"},
        // At the root, "Foo" finds the class's own node: group lookups find item nodes too.
        {"the node's own name as the last component stays", "", "Foo", "Foo(a b c)"},
        {"dot stays", "", ".\\G", "Foo(G(a b)) G(c)"},
    };
    Open();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Label);
        Lex.Class->SetGroupFmt(QString::fromLatin1(c.ClassGroup));
        Lex.Function->SetGroupFmt(QString::fromLatin1(c.FunctionGroup));
        // The text stays the same from row to row; a changed format shows once the tree has been
        // built again.
        ASSERT_TRUE(Analyse());
        EXPECT_EQ(Dump(), QString::fromLatin1(c.Tree));
    }
    // Group nodes carry negative starts in creation order and no end.
    Lex.Class->SetGroupFmt(QString());
    Lex.Function->SetGroupFmt(u"Classes\\Foo"_qs);
    ASSERT_TRUE(Analyse());
    const TSyntNodeRange *classes = TCustomSyntaxTreeView::NodeData(Node(u"Classes"_qs));
    ASSERT_TRUE(classes);
    EXPECT_TRUE(classes->IsGroup());
    EXPECT_EQ(classes->StartPos(), -1);
    EXPECT_EQ(classes->EndPos(), -1);
    // Classes under Foo is the first group made and the Foo inside it the second. Negative starts
    // keep groups apart from real ranges, which begin at 0 or later.
    EXPECT_EQ(TCustomSyntaxTreeView::NodeData(Node(u"Classes"_qs)->child(0))->StartPos(), -2);
}

// Group lookups among a node's children: a few are searched in order, many through an index;
// both find the first node made under a name, case ignored, by the name it was made with.
TEST_F(TTreeViewTest, GroupLookupsAmongFewAndManyChildren)
{
    // The method has a rule of its own, so its group can be set while the functions stay plain
    // nodes to be searched.
    TTagBlockCondition *method = Lex.AddStart(u"Method"_qs, u"method"_qs);
    const auto text = [](int Functions, const char *Extra) {
        QString s = u"class Foo\n"_qs;
        // Names run from fa, so number 7 is fg and number 12 is fl, while fm does not exist in a
        // class of 12. The method comes last, when the nodes it may land under have been made.
        for (int f = 1; f <= Functions; ++f)
            s += u"  function f%1\n  end\n"_qs.arg(QChar(u'a' + f - 1));
        s += QString::fromLatin1(Extra);
        return s + u"  method m\n  end\nend\n"_qs;
    };
    const auto children = [](int Functions, int Under, const char *Group) {
        QStringList names;
        // Spells out the expected children: m under function number Under, or under a new group
        // behind the functions when Group is not empty.
        for (int f = 1; f <= Functions; ++f)
            names << u"f"_qs + QChar(u'a' + f - 1) + (f == Under ? u"(m)"_qs : QString());
        if (*Group)
            names << QString::fromUtf8(Group) + u"(m)"_qs;
        return names.join(u' ');
    };
    const struct
    {
        const char *Label;
        int Functions;
        const char *MethodGroup;
        int Under; // the function the method lands under, 0 for a new group
        const char *NewGroup;
    } cases[] = {
        {"few: found, case ignored", 3, "FB", 2, ""},
        {"few: not found makes a group", 3, "g", 0, "g"},
        {"many: found through the index", 12, "FG", 7, ""},
        {"many: the last one", 12, "fl", 12, ""},
        {"many: not found makes a group", 12, "FM", 0, "FM"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Label);
        method->SetGroupFmt(QString::fromUtf8(c.MethodGroup));
        Memo.Lines()->SetTextStr(text(c.Functions, ""));
        // The view is bound in the first row; the later ones just replace the text.
        if (!View.SyntaxMemo())
            View.SetSyntaxMemo(&Memo);
        ASSERT_TRUE(Analyse());
        EXPECT_EQ(Dump(), u"Foo("_qs + children(c.Functions, c.Under, c.NewGroup) + u')');
    }

    // The first of two names equal but for case wins, with few children and with many.
    for (const int functions : {1, 10}) {
        // With dup and DUP added these make 3 and 12 children, the same counts as the few and the
        // many above.
        SCOPED_TRACE(functions);
        method->SetGroupFmt(u"Dup"_qs);
        Memo.Lines()->SetTextStr(text(functions, "  function dup\n  end\n  function DUP\n  end\n"));
        ASSERT_TRUE(Analyse());
        EXPECT_EQ(Dump(), u"Foo("_qs + children(functions, 0, "") + u" dup(m) DUP)"_qs);
    }

    // A node a handler renamed is found by the name it was made with; group names beyond ASCII
    // meet case ignored.
    View.OnCreateTreeNode = [](QObject *, QTreeWidgetItem *Node, const TTextRange *) {
        if (Node->text(0) == u"fb"_qs)
            Node->setText(0, u"renamed"_qs);
    };
    // FB is the name the node was made with, though it now reads renamed. A search by the shown
    // text would miss it and make a new group.
    method->SetGroupFmt(u"FB"_qs);
    Memo.Lines()->SetTextStr(text(3, ""));
    ASSERT_TRUE(Analyse());
    EXPECT_EQ(Dump(), u"Foo(fa renamed(m) fc)"_qs);
    View.OnCreateTreeNode = nullptr;
    // The two spellings differ in case alone and must meet in one group, which keeps the spelling
    // of the functions because they come first.
    Lex.Function->SetGroupFmt(u"\u00e9t\u00e9"_qs);
    method->SetGroupFmt(u"\u00c9T\u00c9"_qs);
    ASSERT_TRUE(Analyse());
    EXPECT_EQ(Dump(), u"Foo(\u00e9t\u00e9(fa fb fc m))"_qs);
}

TEST_F(TTreeViewTest, LevelLimitAndGroupMask)
{
    Open("class Foo\n  function a\n    function inner\n    end\n  end\nend\nfunction c\nend\n");
    // The view's group and a rule's mask are combined bit by bit. With group 2 the class's mask 1
    // gives 0 and hides Foo, the function's mask 3 gives 2 and shows a, which then moves up to the
    // root. Group 0 turns the filter off, even for rules whose own mask is 0.
    const struct
    {
        const char *Label;
        int MaxLevels;
        int GroupIndex;
        int ClassMask;
        int FunctionMask;
        const char *Tree;
    } cases[] = {
        {"no limit", 0, 0, 0, 0, "Foo(a(inner)) c"},
        {"roots only", 1, 0, 0, 0, "Foo c"},
        {"second level has no children", 2, 0, 0, 0, "Foo(a) c"},
        {"group 2 keeps the rules with bit 1", 0, 2, 1, 3, "a(inner) c"},
        {"group 1", 0, 1, 1, 2, "Foo"},
        {"a mask without common bits shows nothing", 0, 4, 1, 2, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Label);
        // Each row sets all four values, so nothing carries over from the row before.
        Lex.Class->SetGroupIndex(c.ClassMask);
        Lex.Function->SetGroupIndex(c.FunctionMask);
        View.SetMaxLevels(c.MaxLevels);
        View.SetGroupIndex(c.GroupIndex);
        ASSERT_TRUE(Analyse());
        EXPECT_EQ(Dump(), QString::fromLatin1(c.Tree));
    }
}

TEST_F(TTreeViewTest, RulesAndEventsDecideWhatShows)
{
    Lex.Class->SetDisplayInTree(false);
    Open();
    EXPECT_EQ(Dump(), u"a b c"_qs) << "the class's functions go to the class's parent";
    Lex.Class->SetDisplayInTree(true);
    View.OnAcceptRange = [](QObject *, const TTextRange *Range, bool &Accept) {
        // Accept arrives with the view's own decision, and the handler narrows it instead of
        // replacing it. Level 0 leaves the outermost ranges, Foo and c.
        Accept = Accept && Range->Level() == 0;
    };
    ASSERT_TRUE(Analyse());
    EXPECT_EQ(Dump(), u"Foo c"_qs);
    View.OnAcceptRange = nullptr;
    QStringList made;
    View.OnCreateTreeNode
        = [&](QObject *, QTreeWidgetItem *Node, const TTextRange *) { made << Node->text(0); };
    // A null parent means the root, so a and b land beside Foo instead of under it.
    View.OnSelectParentNode
        = [](QObject *, const TTextRange *, QTreeWidgetItem *&Node) { Node = nullptr; };
    ASSERT_TRUE(Analyse());
    EXPECT_EQ(Dump(), u"Foo a b c"_qs);
    // Nodes are made in text order, a parent ahead of its children.
    EXPECT_EQ(made, (QStringList {u"Foo"_qs, u"a"_qs, u"b"_qs, u"c"_qs}));
}

TEST_F(TTreeViewTest, SortedByTextWhenAsked)
{
    Open("function zeta\nend\nclass Foo\n  function m\n  end\n  function b\n  end\nend\n");
    EXPECT_EQ(Dump(), u"zeta Foo(m b)"_qs) << "text order by default";
    // The new order needs a rebuild to show, and it applies to the roots and to Foo's children
    // alike.
    View.SetSortType(TCustomSyntaxTreeView::stText);
    ASSERT_TRUE(Analyse());
    EXPECT_EQ(Dump(), u"Foo(b m) zeta"_qs);
}

TEST_F(TTreeViewTest, DoubleClickActions)
{
    // Lines around the blocks, so that any line can be the top one.
    QString pad;
    for (int i = 0; i < 60; ++i)
        pad += u"x\n"_qs;
    const QString text = pad + QString::fromLatin1(ClassText) + pad;
    Lex.Function->SetGroupFmt(u"Methods"_qs);
    Memo.Lines()->SetTextStr(text);
    View.SetSyntaxMemo(&Memo);
    ASSERT_TRUE(Analyse());
    View.show();
    // An item in a closed branch has no rectangle on screen, so the branches are opened before any
    // click is aimed.
    View.expandAll();
    const int start = int(text.indexOf(u"function b"_qs));
    // The block runs to behind its end word: function b, a line break, two blanks and end make 16
    // characters.
    const int end = int(text.indexOf(u"end"_qs, start)) + 3;
    const auto doubleClick = [&](QTreeWidgetItem *Item) {
        View.setCurrentItem(Item);
        const QRect r = View.visualItemRect(Item);
        // As a window system sends it: a click, then the second press as a double-click.
        QTest::mouseClick(View.viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(View.viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseRelease(View.viewport(), Qt::LeftButton, {}, r.center());
    };
    const struct
    {
        const char *Label;
        TCustomSyntaxTreeView::TSyntaxTreeAction Action;
        int Caret;
        int TopLine;
        // -1 marks a row in which nothing is to be selected.
        int SelStart;
        int SelLength;
    } cases[] = {
        {"move caret", TCustomSyntaxTreeView::staMoveCaret, start, 63, -1, 0},
        {"select", TCustomSyntaxTreeView::staSelect, start, 63, start, end - start},
        {"select, caret at the end", TCustomSyntaxTreeView::staSelectEnd, end, 63, start,
            end - start},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Label);
        // Put back to the start, so that each row has to move the caret and the top line itself.
        Memo.SetCaretStrPos(0);
        Memo.SetTopLine(0);
        View.SetClickAction(c.Action);
        doubleClick(Node(u"b"_qs));
        EXPECT_EQ(Memo.CaretStrPos(), c.Caret);
        EXPECT_EQ(Memo.TopLine(), c.TopLine);
        if (c.SelStart >= 0) {
            EXPECT_EQ(Memo.SelStart(), c.SelStart);
            EXPECT_EQ(Memo.SelLength(), c.SelLength);
        } else {
            EXPECT_EQ(Memo.SelLength(), 0);
        }
    }
    // A group node only folds or unfolds.
    View.SetClickAction(TCustomSyntaxTreeView::staMoveCaret);
    Memo.SetCaretStrPos(0);
    QTreeWidgetItem *group = Node(u"Methods"_qs);
    ASSERT_TRUE(group->isExpanded());
    doubleClick(group);
    EXPECT_EQ(Memo.CaretStrPos(), 0);
    EXPECT_FALSE(group->isExpanded());
    // An item node with children is not folded by its double-click, only with dceAlways.
    QTreeWidgetItem *foo = Node(u"Foo"_qs);
    ASSERT_TRUE(foo->isExpanded());
    doubleClick(foo);
    EXPECT_TRUE(foo->isExpanded());
    EXPECT_EQ(Memo.CaretStrPos(), int(text.indexOf(u"class"_qs)));
    View.SetDblClickExpand(TCustomSyntaxTreeView::dceAlways);
    doubleClick(foo);
    EXPECT_FALSE(foo->isExpanded());
}

TEST_F(TTreeViewTest, ExpandedAndSelectedNodesSurviveAnEditAboveThem)
{
    Lex.Function->SetGroupFmt(u"Methods"_qs);
    Open();
    QTreeWidgetItem *foo = Node(u"Foo"_qs);
    foo->setExpanded(true);
    Node(u"Methods"_qs)->setExpanded(true);
    View.setCurrentItem(Node(u"b"_qs));
    ASSERT_EQ(Dump(), u"Foo(Methods(a b)) Methods(c)"_qs);
    // Typing above the nodes moves their text; the keys follow it through the edit log.
    Memo.SetCaretStrPos(0);
    Memo.InsertText(u"// new line\n"_qs);
    // The new line is 12 characters long with its break, so an offset of the shown tree is 12 less
    // than the one in the present text.
    EXPECT_EQ(View.OldToCur(Pos("function b") - 12), Pos("function b"));
    ASSERT_TRUE(Analyse());
    // The item is looked up again, as a rebuild does not promise to keep the old pointers.
    foo = Node(u"Foo"_qs);
    ASSERT_TRUE(foo);
    EXPECT_TRUE(foo->isExpanded());
    EXPECT_TRUE(foo->child(0)->isExpanded()) << "the group under it";
    ASSERT_TRUE(View.currentItem());
    EXPECT_EQ(View.currentItem()->text(0), u"b"_qs);
    // Both groups are called Methods, so a state remembered by name alone would open this one as
    // well.
    EXPECT_FALSE(Node(u"c"_qs)->parent()->isExpanded()) << "the other group stays closed";
}

TEST_F(TTreeViewTest, TypingDuringARebuildAbortsItAndTheNextAnalysisRebuilds)
{
    Open();
    // With no time budget a build does not finish in one go, which lets the test act while
    // Updating is true.
    View.SetChunkBudgetMs(0);
    Memo.SetCaretStrPos(Memo.Lines()->TextLength());
    Memo.InsertText(u"function d\nend\n"_qs);
    const int before = Updates;
    Memo.SyntObj()->CompleteAnalysis();
    ASSERT_TRUE(QTest::qWaitFor([&] { return View.Updating(); }, 20000));
    // The edit falls into a running build, whose offsets no longer fit the text. The build is
    // dropped within this call, not at its next step.
    Memo.InsertText(u"function e\nend\n"_qs);
    EXPECT_FALSE(View.Updating());
    EXPECT_EQ(Dump(), u"Foo(a b) c"_qs) << "the shown tree stays";
    EXPECT_EQ(Updates, before) << "the abandoned build shows nothing";
    ASSERT_TRUE(Analyse());
    EXPECT_EQ(Dump(), u"Foo(a b) c d e"_qs);

    // A rebuild asked for during a build ends that one and another follows.
    const int again = Updates;
    View.UpdateTree();
    ASSERT_TRUE(View.Updating());
    View.UpdateTree();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Updates > again && !View.Updating(); }, 20000));
    // Two requests give one update, because the first build was dropped before it showed anything.
    EXPECT_EQ(Updates, again + 1);
    EXPECT_EQ(Dump(), u"Foo(a b) c d e"_qs);
}

TEST_F(TTreeViewTest, AFailingHandlerIsLoggedAndLeavesTheShownTree)
{
#ifndef QT_NO_DEBUG
    GTEST_SKIP() << "a failing build asserts in debug builds";
#endif
    Open();
    // Static, because a Qt message handler is a plain function and its lambda cannot capture a
    // local list. It is cleared in case the test runs more than once in a process.
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType Type, const QMessageLogContext &, const QString &Message) {
            if (Type == QtWarningMsg)
                warnings << Message;
        });
    View.OnCreateTreeNode = [](QObject *, QTreeWidgetItem *Node, const TTextRange *) {
        // Foo and a have been made by the time b throws, so there is a half-built tree that must
        // not replace the shown one.
        if (Node->text(0) == u"b"_qs)
            throw std::runtime_error("no b");
    };
    const int before = Updates;
    // This small build runs within the call, so the previous message handler can be put back right
    // after it and the result checked without a wait.
    View.UpdateTree();
    qInstallMessageHandler(previous);
    EXPECT_FALSE(View.Updating());
    EXPECT_EQ(Updates, before);
    EXPECT_EQ(Dump(), u"Foo(a b) c"_qs) << "not a silently partial tree";
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings.first().contains(u"no b"_qs));
    View.OnCreateTreeNode = nullptr;
    ASSERT_TRUE(Analyse());
    EXPECT_EQ(Dump(), u"Foo(a b) c"_qs);
}

TEST_F(TTreeViewTest, FollowsTheCaretWithTheInnermostNode)
{
    Open();
    View.show();
    View.SetAutoSynchronize(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !View.Updating(); }, 20000));
    // The second row puts the caret on the indentation before function b, behind a's end, where
    // Foo is the innermost range. In the third it stands behind the name c, still ahead of the end
    // that closes the block.
    const struct
    {
        const char *Label;
        const char *At;
        int Offset;
        const char *Selected;
    } cases[] = {
        {"inside a nested function", "function b", 3, "b"},
        {"between the functions of the class", "  function b", 0, "Foo"},
        {"inside a root function", "function c", 10, "c"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Label);
        Memo.SetCaretStrPos(Pos(c.At) + c.Offset);
        ASSERT_TRUE(View.currentItem());
        EXPECT_EQ(View.currentItem()->text(0), QString::fromLatin1(c.Selected));
    }
    // AutoCollapse folds every branch that does not lead to the selected node.
    View.expandAll();
    View.SetAutoCollapse(true);
    // The selected node is c, and Foo is not on the way to it, so Foo folds as soon as the option
    // is set.
    EXPECT_FALSE(Node(u"Foo"_qs)->isExpanded());
    Memo.SetCaretStrPos(Pos("function a") + 2);
    EXPECT_EQ(View.currentItem()->text(0), u"a"_qs);
    EXPECT_TRUE(Node(u"Foo"_qs)->isExpanded()) << "on the way to the selection";
    // A hidden view does not follow; shown again, it catches up.
    View.hide();
    Memo.SetCaretStrPos(Pos("function c") + 2);
    EXPECT_EQ(View.currentItem()->text(0), u"a"_qs);
    View.show();
    EXPECT_EQ(View.currentItem()->text(0), u"c"_qs);
}

TEST_F(TTreeViewTest, DraggingANodeOntoASiblingMovesItsText)
{
    Open("function a\nend\nfunction b\nend\nfunction c\nend\nclass K\n  function m\n  end\nend\n");
    // The rows build on each other: the first turns a b c into b a c, the second starts from there
    // and gives c b a. In both the dragged block lands in front of its target.
    const struct
    {
        const char *Label;
        const char *Dragged;
        const char *Target;
        const char *Text;
    } cases[] = {
        {"down before a later sibling", "a", "c",
            "function b\nend\nfunction a\nend\nfunction c\nend\nclass K\n  function m\n  "
            "end\nend\n"},
        {"up before an earlier sibling", "c", "b",
            "function c\nend\nfunction b\nend\nfunction a\nend\nclass K\n  function m\n  "
            "end\nend\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Label);
        // The current item is the one being dragged; the drop calls are given just the target.
        View.setCurrentItem(Node(QString::fromLatin1(c.Dragged)));
        ASSERT_TRUE(View.CanDropNode(Node(QString::fromLatin1(c.Target))));
        ASSERT_TRUE(View.DropNode(Node(QString::fromLatin1(c.Target))));
        EXPECT_EQ(Memo.Lines()->Text(), QString::fromLatin1(c.Text));
        EXPECT_EQ(Memo.CaretStrPos(),
            Memo.Lines()->Text().indexOf(u"function "_qs + QString::fromLatin1(c.Dragged)))
            << "the caret where the block landed";
        // The move leaves the ranges of the shown tree out of date, and a drop is refused until
        // the analysis has finished, so the next row needs a new tree.
        ASSERT_TRUE(Analyse());
    }
    // Only siblings, only closed ranges, only an editable text.
    View.setCurrentItem(Node(u"m"_qs));
    EXPECT_FALSE(View.CanDropNode(Node(u"a"_qs))) << "another parent";
    EXPECT_FALSE(View.CanDropNode(Node(u"m"_qs))) << "itself";
    View.setCurrentItem(Node(u"a"_qs));
    // Allowed at this point, which shows that the refusals below come from the read-only text and
    // the unfinished analysis, not from the choice of nodes.
    EXPECT_TRUE(View.CanDropNode(Node(u"K"_qs)));
    Memo.SetReadOnly(true);
    EXPECT_FALSE(View.CanDropNode(Node(u"K"_qs)));
    EXPECT_FALSE(View.DropNode(Node(u"K"_qs)));
    Memo.SetReadOnly(false);
    Memo.InsertText(u"x"_qs);
    EXPECT_FALSE(View.CanDropNode(Node(u"K"_qs))) << "the analysis is not finished";
}

TEST_F(TTreeViewTest, NodeStyles)
{
    TSyntaxFormat *bold = Lex.Lexer.Formats()->Add();
    bold->SetDisplayName(u"Bold"_qs);
    bold->SetFontStyle(fsBold);
    bold->SetFontColor(clRed);
    TSyntaxFormat *back = Lex.Lexer.Formats()->Add();
    back->SetDisplayName(u"Back"_qs);
    back->SetFormatType(TSyntaxFormat::ftBackGround);
    back->SetBgColor(clYellow);
    // Set on purpose although the format is a background one, so that the check below can tell
    // that this colour is left out.
    back->SetFontColor(clRed);
    // Rules name their formats by display name, one for the item and another for the group above
    // it.
    Lex.Function->SetTreeItemStyle(u"Bold"_qs);
    Lex.Function->SetGroupFmt(u"Methods"_qs);
    Lex.Function->SetTreeGroupStyle(u"Back"_qs);
    Open();
    const TCustomSyntaxTreeView::TNodeStyle *fn = View.NodeStyle(Node(u"a"_qs));
    ASSERT_TRUE(fn);
    EXPECT_EQ(fn, View.NodeStyle(Node(u"c"_qs))) << "one copy per style";
    EXPECT_TRUE(Node(u"a"_qs)->font(0).bold());
    EXPECT_EQ(Node(u"a"_qs)->foreground(0).color(), QColor(Qt::red));
    const TCustomSyntaxTreeView::TNodeStyle *group = View.NodeStyle(Node(u"Methods"_qs));
    ASSERT_TRUE(group);
    EXPECT_EQ(group->Background, QColor(Qt::yellow));
    EXPECT_FALSE(group->Foreground.isValid()) << "a background style sets no font colour";
    // The class rule names no format, and a node without one has a null style.
    EXPECT_EQ(View.NodeStyle(Node(u"Foo"_qs)), nullptr);
}

TEST_F(TTreeViewTest, SplitViewsOfOneDocumentKeepTheTree)
{
    // Text and lexer belong to the source that both memos show, so the ranges of a tree hold for
    // either editor.
    TSyntTextSource source;
    source.SetSyntaxAnalyzer(&Lex.Lexer);
    source.Lines()->SetTextStr(QString::fromLatin1(ClassText));
    engine::TSyntaxMemo other;
    Memo.SetTextSource(&source);
    other.SetTextSource(&source);
    View.SetSyntaxMemo(&Memo);
    ASSERT_TRUE(Analyse());
    QTreeWidgetItem *foo = Node(u"Foo"_qs);
    View.SetSyntaxMemo(&other);
    // Equal pointers show that the tree was kept, not built again with the same texts.
    EXPECT_EQ(Node(u"Foo"_qs), foo) << "the same nodes";
    // Another document's editor clears the tree and builds its own.
    View.SetSyntaxMemo(nullptr);
    EXPECT_EQ(View.topLevelItemCount(), 0);
}

TEST_F(TTreeViewTest, AnEditorThatGoesAwayEmptiesTheTree)
{
    // Held on the heap so that the test can end the editor's life while the view is still bound to
    // it.
    auto memo = std::make_unique<engine::TSyntaxMemo>();
    memo->SetSyntaxAnalyzer(&Lex.Lexer);
    memo->Lines()->SetTextStr(QString::fromLatin1(ClassText));
    View.SetSyntaxMemo(memo.get());
    const int before = Updates;
    memo->SyntObj()->CompleteAnalysis();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Updates > before; }, 20000));
    ASSERT_GT(View.topLevelItemCount(), 0);
    memo.reset();
    EXPECT_EQ(View.SyntaxMemo(), nullptr);
    EXPECT_EQ(View.topLevelItemCount(), 0);
    // With no editor bound, asking for a tree must leave the view empty and not reach for the
    // freed memo.
    View.UpdateTree();
    EXPECT_EQ(View.topLevelItemCount(), 0);
}

} // namespace
