// The find and replace components over an editor: the entry points, the scopes, the find and
// replace loops, the questions they ask, and the search over a tree's captions.
#include "engine/services/search/finddialogs.h"

#include "engine/memo/control/publishedmemo.h"
#include "engine/text/store/memostrings.h"
#include "engine/text/store/rangelist.h"

#include <QTreeWidget>

#include <gtest/gtest.h>

#include <deque>
#include <utility>
#include <vector>

namespace {

// Answers the questions in place of the user and remembers what was asked.
template <class D> class TScripted : public D
{
public:
    std::deque<TFindAnswer> Answers;
    QStringList Asked;
    std::vector<TFindAsk> Kinds;

    TFindAnswer Ask(TFindAsk Kind, const QString &Text, const QRect &) override
    {
        Asked << Text;
        Kinds.push_back(Kind);
        if (Answers.empty())
            return Kind == TFindAsk::Info ? TFindAnswer::Ok : TFindAnswer::No;
        const TFindAnswer a = Answers.front();
        Answers.pop_front();
        return a;
    }
};

using TFind = TScripted<TSyntFindDialog>;
using TReplace = TScripted<TSyntReplaceDialog>;

std::vector<std::pair<int, int>> Marks(const engine::TSyntaxMemo &Memo)
{
    std::vector<std::pair<int, int>> marks;
    for (int i = 0; i < Memo.SearchMarks()->Count(); ++i)
        marks.emplace_back((*Memo.SearchMarks())[i].StartPos(), (*Memo.SearchMarks())[i].EndPos());
    return marks;
}

class FindDialogs : public ::testing::Test
{
protected:
    void SetText(const QString &Text)
    {
        Memo.Lines()->SetTextStr(Text);
        Memo.SetCaretStrPos(0);
    }

    engine::TSyntaxMemo Memo;
};

TEST_F(FindDialogs, FindAllMarksEveryHitAndEnds)
{
    SetText(QStringLiteral("a a a"));
    TFind d;
    d.SetControl(&Memo);
    d.SetFindText(QStringLiteral("a"));
    int calls = 0;
    d.OnFind = [&](QObject *, int, int, bool) { ++calls; };
    EXPECT_TRUE(d.FindAll());
    EXPECT_EQ(d.SearchCount(), 3);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(Marks(Memo), (std::vector<std::pair<int, int>> {{0, 1}, {2, 3}, {4, 5}}));
    EXPECT_TRUE(d.Asked.isEmpty());

    // Backwards over every range, through the scope machinery.
    SetText(QStringLiteral("abc abc"));
    d.SetFindText(QStringLiteral("abc"));
    d.SetFlags(ftEntireScope | ftBackward);
    EXPECT_TRUE(d.Execute(true));
    EXPECT_EQ(d.SearchCount(), 2);
    EXPECT_EQ(Memo.CaretStrPos(), 4); // the first hit shown is the last one, caret at its start
}

TEST_F(FindDialogs, FindPrevTwiceMovesBackEachTime)
{
    SetText(QStringLiteral("xaxax"));
    Memo.SetCaretStrPos(5);
    TFind d;
    d.SetControl(&Memo);
    d.SetFindText(QStringLiteral("a"));
    ASSERT_TRUE(d.FindPrev());
    EXPECT_EQ(Memo.CaretStrPos(), 3);
    ASSERT_TRUE(d.FindPrev());
    EXPECT_EQ(Memo.CaretStrPos(), 1);
}

// At either end of the text the search from the caret has an empty stretch: it asks whether to
// wrap, once, and Yes finds from the other end. Searches not from the caret never ask.
TEST_F(FindDialogs, WrapQuestionAtTheEnds)
{
    SetText(QStringLiteral("ab ab"));
    TFind d;
    d.UseProgramTexts();
    d.SetCycleSearch(true);
    d.SetControl(&Memo);
    d.SetFindText(QStringLiteral("ab"));

    Memo.SetCaretStrPos(5);
    d.Answers = {TFindAnswer::Yes};
    ASSERT_TRUE(d.FindNext());
    ASSERT_EQ(d.Asked.size(), 1);
    EXPECT_EQ(d.Asked[0],
        QStringLiteral("La fin du document a été atteinte. Souhaitez vous reprendre la recherche "
                       "au début du document ?"));
    EXPECT_EQ(Memo.CaretStrPos(), 2);

    d.Asked.clear();
    Memo.SetCaretStrPos(0);
    d.Answers = {TFindAnswer::Yes};
    ASSERT_TRUE(d.FindPrev());
    EXPECT_EQ(d.Asked.size(), 1);
    EXPECT_EQ(Memo.CaretStrPos(), 3);

    // No: the not-found message follows, in the program's words.
    d.Asked.clear();
    d.SetFindText(QStringLiteral("a"));
    SetText(QStringLiteral("xyz"));
    d.Answers = {TFindAnswer::No};
    EXPECT_FALSE(d.FindNext());
    EXPECT_EQ(
        d.Asked, QStringList({d.CycleSearchMsg(), QStringLiteral("La chaine \"a\" non trouvée.")}));

    d.Asked.clear();
    EXPECT_FALSE(d.FindAll());
    EXPECT_FALSE(d.FindFirst());
    EXPECT_EQ(d.Asked, QStringList(2, QStringLiteral("La chaine \"a\" non trouvée.")));
}

TEST_F(FindDialogs, ComponentMadeInCodeSpeaksEnglishAndAsksNothing)
{
    SetText(QStringLiteral("xyz"));
    Memo.SetCaretStrPos(3);
    TFind d;
    d.SetControl(&Memo);
    d.SetFindText(QStringLiteral("a"));
    EXPECT_EQ(d.Flags(), TSearchOptions(ftEntireScope));
    EXPECT_FALSE(d.FindNext());
    EXPECT_EQ(d.Asked, QStringList {QStringLiteral("Search string 'a' not found.")});

    // With neither message nor event nothing shows; with the event, only the event.
    d.Asked.clear();
    d.SetNoSearchMsg(QString());
    EXPECT_FALSE(d.FindNext());
    int notFound = 0;
    d.OnNotFound = [&](QObject *) { ++notFound; };
    d.SetNoSearchMsg(QStringLiteral("x"));
    EXPECT_FALSE(d.FindNext());
    EXPECT_TRUE(d.Asked.isEmpty());
    EXPECT_EQ(notFound, 1);
}

struct TReplaceCase
{
    const char *Label;
    QString Text;
    QString Find;
    QString Repl;
    TSearchOptions Flags;
    QString Expected;
};

// Every occurrence replaced once, whole run undone in one step, either direction.
TEST_F(FindDialogs, ReplaceAllTable)
{
    const TReplaceCase cases[] = {
        {"template", "a7 a8", "a(\\d)", "b\\1", ftEntireScope | ftRegularExpr | ftReplaceTemplate,
            "b7 b8"},
        {"no template", "a7 a8", "a(\\d)", "b\\1", ftEntireScope | ftRegularExpr, "b\\1 b\\1"},
        {"forwards", "aXa", "a", "ab", ftEntireScope, "abXab"},
        {"backwards", "aXa", "a", "ab", ftEntireScope | ftBackward, "abXab"},
        {"holds the text", "aaa", "a", "aa", ftEntireScope, "aaaaaa"},
        {"holds the text backwards", "aaa", "a", "aa", ftEntireScope | ftBackward, "aaaaaa"},
        // The stretch ends at the last character: no empty match after it.
        {"empty matches", "ab", "x*", "-", ftEntireScope | ftRegularExpr, "-a-b"},
    };
    for (const TReplaceCase &c : cases) {
        SCOPED_TRACE(c.Label);
        SetText(c.Text);
        Memo.ClearUndo();
        TReplace d;
        d.SetControl(&Memo);
        d.SetFindText(c.Find);
        d.SetReplaceText(c.Repl);
        d.SetFlags(c.Flags);
        EXPECT_TRUE(d.Execute(true));
        EXPECT_EQ(Memo.Text(), c.Expected);
        Memo.Undo();
        EXPECT_EQ(Memo.Text(), c.Text);

        // The entry point replaces every occurrence too, in one undo step.
        if (!c.Flags.testFlag(ftBackward)) {
            EXPECT_TRUE(d.FindAll());
            EXPECT_EQ(Memo.Text(), c.Expected);
            Memo.Undo();
            EXPECT_EQ(Memo.Text(), c.Text);
        }
    }
}

TEST_F(FindDialogs, ReplaceQuestionNoYesAllCancel)
{
    TReplace d;
    d.SetControl(&Memo);
    d.SetFindText(QStringLiteral("a"));
    d.SetReplaceText(QStringLiteral("b"));
    d.SetFlags(ftEntireScope | ftPromtOnReplace);

    SetText(QStringLiteral("a a"));
    d.Answers = {TFindAnswer::No, TFindAnswer::Yes};
    EXPECT_TRUE(d.Execute(true));
    EXPECT_EQ(Memo.Text(), QStringLiteral("a b"));
    EXPECT_EQ(d.Asked, QStringList(2, QStringLiteral("Replace this occurence of 'a'?")));

    d.Asked.clear();
    SetText(QStringLiteral("a a a a"));
    d.Answers = {TFindAnswer::Yes, TFindAnswer::All};
    EXPECT_TRUE(d.Execute(true));
    EXPECT_EQ(Memo.Text(), QStringLiteral("b b b b"));
    EXPECT_EQ(d.Asked.size(), 2);

    d.Asked.clear();
    SetText(QStringLiteral("a a a"));
    d.Answers = {TFindAnswer::Yes, TFindAnswer::Cancel};
    EXPECT_TRUE(d.Execute(true));
    EXPECT_EQ(Memo.Text(), QStringLiteral("b a a"));
    EXPECT_TRUE(d.Annuler());
}

// A hit is shown as the only search mark, or selected; the caret ends at the hit's end
// forwards and at its start backwards. On the replace dialog, find-next replaces one.
TEST_F(FindDialogs, ShowingAHitAndReplacingTheNextOne)
{
    SetText(QStringLiteral("xx ab ab"));
    TReplace d;
    d.SetControl(&Memo);
    d.SetFindText(QStringLiteral("ab"));
    d.SetReplaceText(QStringLiteral("c"));
    TFind f;
    f.SetControl(&Memo);
    f.SetFindText(QStringLiteral("ab"));
    ASSERT_TRUE(f.FindNext());
    EXPECT_EQ(Memo.CaretStrPos(), 5);
    EXPECT_EQ(Marks(Memo), (std::vector<std::pair<int, int>> {{3, 5}}));
    f.SetSelectResult(true);
    ASSERT_TRUE(f.FindLast());
    EXPECT_EQ(Memo.CaretStrPos(), 6);
    EXPECT_EQ(Memo.SelStart(), 6);
    EXPECT_EQ(Memo.SelLength(), 2);

    Memo.SetCaretStrPos(0);
    ASSERT_TRUE(d.FindNext());
    EXPECT_EQ(Memo.Text(), QStringLiteral("xx c ab"));
    EXPECT_EQ(Memo.CaretStrPos(), 4);
    ASSERT_TRUE(d.FindNext());
    EXPECT_EQ(Memo.Text(), QStringLiteral("xx c c"));
    Memo.Undo();
    EXPECT_EQ(Memo.Text(), QStringLiteral("xx c ab"));
}

// A search scoped to a selection or a block takes only hits that end inside it.
TEST_F(FindDialogs, ScopedHitsEndInsideTheScope)
{
    SetText(QStringLiteral("abcd"));
    TReplace d;
    d.SetControl(&Memo);
    d.SetFindText(QStringLiteral("b.*"));
    d.SetReplaceText(QStringLiteral("X"));
    d.SetFlags(ftSelectedText | ftEntireScope | ftRegularExpr);
    Memo.SetSelection(0, 2);
    EXPECT_TRUE(d.Execute(true));
    EXPECT_EQ(Memo.Text(), QStringLiteral("aXcd"));

    TFind f;
    f.SetControl(&Memo);
    SetText(QStringLiteral("abcd abcd"));
    f.SetFindText(QStringLiteral("b.*"));
    f.SetFlags(ftSelectedText | ftEntireScope | ftRegularExpr);
    Memo.SetSelection(0, 3);
    EXPECT_TRUE(f.Execute(true));
    EXPECT_EQ(Marks(Memo), (std::vector<std::pair<int, int>> {{1, 3}}));
}

TEST_F(FindDialogs, ColumnBlockSearchesEachLineAndShiftsLaterLines)
{
    SetText(QStringLiteral("abcd\r\nabcd\r\nab"));
    TReplace d;
    d.SetControl(&Memo);
    d.SetFindText(QStringLiteral("b.*"));
    d.SetReplaceText(QStringLiteral("XYZ"));
    d.SetFlags(ftSelectedText | ftEntireScope | ftRegularExpr);
    Memo.SetSelRect(QRect(QPoint(1, 0), QPoint(3, 2)));
    ASSERT_EQ(Memo.SelectMode(), TCustomSyntaxMemo::msColumn);
    const auto ranges = d.BuildSearchRanges();
    ASSERT_EQ(ranges.size(), 3u);
    EXPECT_EQ(ranges[0].RangeStart, 2);
    EXPECT_EQ(ranges[0].RangeEnd, 3);
    EXPECT_TRUE(d.Execute(true));
    EXPECT_EQ(Memo.Text(), QStringLiteral("aXYZd\r\naXYZd\r\naXYZ"));

    // An answer All in the first line's range holds for the later lines.
    SetText(QStringLiteral("abcd\r\nabcd\r\nab"));
    d.SetFlags(d.Flags() | ftPromtOnReplace);
    Memo.SetSelRect(QRect(QPoint(1, 0), QPoint(3, 2)));
    d.Answers = {TFindAnswer::All};
    EXPECT_TRUE(d.Execute(true));
    EXPECT_EQ(Memo.Text(), QStringLiteral("aXYZd\r\naXYZd\r\naXYZ"));
    EXPECT_EQ(d.Asked.size(), 1);
}

// The empty-match memory carries a find-next past an empty hit, and is forgotten when the
// search does not continue the last one (other text, other editor, other caret).
TEST_F(FindDialogs, EmptyMatchMemoryPerEntry)
{
    SetText(QStringLiteral("a\r\nb"));
    TFind d;
    d.SetControl(&Memo);
    d.SetFindText(QStringLiteral("^"));
    d.SetFlags(ftRegularExpr);
    ASSERT_TRUE(d.FindNext());
    EXPECT_EQ(Memo.CaretStrPos(), 0);
    ASSERT_TRUE(d.FindNext());
    EXPECT_EQ(Memo.CaretStrPos(), 3);

    SetText(QStringLiteral("c"));
    ASSERT_TRUE(d.FindNext());
    EXPECT_EQ(Memo.CaretStrPos(), 0);

    engine::TSyntaxMemo other;
    other.Lines()->SetTextStr(QStringLiteral("d"));
    d.SetControl(&other);
    EXPECT_TRUE(d.FindNext());
    EXPECT_TRUE(d.Asked.isEmpty());
}

// The editor's commands reach the dialogs registered with it.
TEST_F(FindDialogs, EditorCommandsRouteToTheDialogs)
{
    SetText(QStringLiteral("a a"));
    TFind f;
    TReplace r;
    f.SetControl(&Memo);
    r.SetControl(&Memo);
    f.SetFindText(QStringLiteral("a"));
    r.SetFindText(QStringLiteral("a"));
    r.SetReplaceText(QStringLiteral("bb"));
    Memo.ExecCommand(601);
    EXPECT_EQ(Memo.CaretStrPos(), 1);
    EXPECT_EQ(Memo.Text(), QStringLiteral("a a"));
    Memo.ExecCommand(613);
    EXPECT_EQ(Memo.Text(), QStringLiteral("bb bb"));
    r.SetControl(nullptr);
    EXPECT_EQ(Memo.ClientCount(), 1);
}

TEST_F(FindDialogs, OnShowDialogDecides)
{
    SetText(QStringLiteral("a a"));
    TFind d;
    d.SetControl(&Memo);
    d.SetFindText(QStringLiteral("a"));
    int shown = 0;
    d.OnShowDialog = [&](QObject *, int &Result) {
        ++shown;
        EXPECT_EQ(Result, findresult::mrCancel);
        Result = findresult::mrAll;
    };
    EXPECT_FALSE(d.Execute()); // always False
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(d.SearchCount(), 2);
}

TEST_F(FindDialogs, PromptStandsBesideTheHit)
{
    const QSize screen(1000, 800);
    const QSize prompt(300, 100);
    // Room above: the question sits above the hit's line.
    EXPECT_EQ(TSyntReplaceDialog::PlacePrompt({50, 400}, 16, prompt, screen),
        QRect(QPoint(50, 300), prompt));
    // Near the top: below the line.
    EXPECT_EQ(TSyntReplaceDialog::PlacePrompt({50, 40}, 16, prompt, screen),
        QRect(QPoint(50, 56), prompt));
    // Near the right edge: pushed left; a line near the bottom with no room below: kept on
    // the screen.
    EXPECT_EQ(TSyntReplaceDialog::PlacePrompt({900, 90}, 16, prompt, screen),
        QRect(QPoint(700, 106), prompt));
    EXPECT_EQ(TSyntReplaceDialog::PlacePrompt({50, 50}, 16, {300, 790}, screen).top(), 10);
    EXPECT_EQ(TSyntReplaceDialog::PlacePrompt({900, 200}, 16, prompt, screen).left(), 700);
}

TEST_F(FindDialogs, HistoryInOneString)
{
    TFind d;
    d.SetHistory({QStringLiteral("a\tb"), QStringLiteral("été €"), QStringLiteral("\u0416")});
    const QString enc = d.EncHistory();
    EXPECT_FALSE(enc.contains(QLatin1Char('\t')));
    EXPECT_TRUE(enc.contains(QStringLiteral("été"))); // widened from Windows-1252
    TFind e;
    e.SetEncHistory(enc);
    EXPECT_EQ(e.History(), d.History());
}

TEST(FindInTree, SearchesCaptionsFromTheSelectedNode)
{
    QTreeWidget tree;
    auto *classes = new QTreeWidgetItem(&tree, {QStringLiteral("Classes")});
    auto *foo = new QTreeWidgetItem(classes, {QStringLiteral("Foo")});
    auto *foobar = new QTreeWidgetItem(classes, {QStringLiteral("FooBar")});
    auto *other = new QTreeWidgetItem(&tree, {QStringLiteral("other foo")});
    TScripted<TecFindInTreeDialog> d;
    d.SetNoSearchMsg(QStringLiteral("Non trouvé."));
    d.SetControl(&tree);
    d.SetFindText(QStringLiteral("foo"));
    std::vector<std::pair<int, int>> found;
    d.OnFind = [&](QObject *, int Node, int At, bool) { found.emplace_back(Node, At); };

    EXPECT_TRUE(d.FindFirst());
    EXPECT_EQ(tree.currentItem(), foo);
    EXPECT_TRUE(d.FindNext()); // the selected node was the last hit: on from the next
    EXPECT_EQ(tree.currentItem(), foobar);
    tree.setCurrentItem(other); // chosen by the user: searched itself
    EXPECT_TRUE(d.FindNext());
    EXPECT_EQ(tree.currentItem(), other);
    EXPECT_EQ(found, (std::vector<std::pair<int, int>> {{1, 1}, {2, 1}, {3, 7}}));
    EXPECT_FALSE(d.FindNext());
    EXPECT_EQ(d.Asked, QStringList {QStringLiteral("Non trouvé.")});
    // The last node is the last hit: the search starts one node before it.
    EXPECT_TRUE(d.FindLast());
    EXPECT_EQ(tree.currentItem(), foobar);
}

} // namespace
