// The to-do list over C and Pascal fixtures analysed by the shipped lexers, inside the main window:
// only comments count, one item a comment, the list follows the analysis's end, adding and
// removing a to-do comment.

#include "app/commands/commandregistry.h"
#include "engine/memo/keys/editorcommands.h"
#include "engine/text/store/memostrings.h"
#include "engine/text/syntax/clientanalyzer.h"
#include "panels/panelcommands.h"
#include "panels/todo/todo.h"
#include "support/mainformtest.h"

#include <QDockWidget>
#include <QTest>
#include <QTreeWidget>

namespace {

using todo::TTodoItem;

// Builds a fresh main window for each test over a temporary data directory. Form owns the window;
// Panel only points into it and must not be used once Form is reset.
class TodoTest : public korvex::test::QuietFormTest
{
protected:
    void SetUp() override
    {
        QuietFormTest::SetUp();
        // The old values are kept so that TearDown can put them back; the environment is shared by
        // the whole process and would otherwise leak into later tests.
        FOldData = qgetenv("XDG_DATA_HOME");
        FOldDataDir = qgetenv("KORVEX_DATA_DIR");
        qputenv("XDG_DATA_HOME", TempFile("data").toLocal8Bit());
        // The lexers the program ships, from the source tree.
        qputenv("KORVEX_DATA_DIR",
            QDir::cleanPath(korvex::test::FixturePath(QStringLiteral("../../data"))).toLocal8Bit());
        QDir().mkpath(TempFile("data"));
        // The settings have to be on disk before the form is constructed below, and the path is
        // asked for only after XDG_DATA_HOME points to the temporary directory.
        korvex::test::WriteFileBytes(
            SettingsFilePath(), "[GENERAL]\r\naccueil=0\r\nverifMAJ=0\r\nnouveauDoc=0\r\n");
        Form = std::make_unique<TMainForm>(QStringList {}, nullptr, nullptr,
            [](TCommandRegistry &Registry) { InstallPanels(Registry); });
        Form->resize(1000, 700);
        Form->show();
        // The cast gives null when the dock holds another kind of widget, which is why the tests
        // that use the panel first assert it.
        Panel = qobject_cast<TfrmTodo *>(Form->Dock(TMainForm::dkTodo)->widget());
    }
    void TearDown() override
    {
        // The form goes first, so that whatever it does while closing still sees the temporary
        // directories and not the restored ones.
        Form.reset();
        qputenv("XDG_DATA_HOME", FOldData);
        qputenv("KORVEX_DATA_DIR", FOldDataDir);
        QuietFormTest::TearDown();
    }
    // Opens a copy of the fixture in the temporary directory, so tests may edit the document
    // without touching the source tree. The result is whatever child is active afterwards, so it
    // can be null.
    TMDIChild *OpenFixture(const QString &Name)
    {
        const QString path = TempFile(QStringLiteral("files/") + Name);
        korvex::test::WriteFileBytes(path,
            korvex::test::ReadFileBytes(korvex::test::FixturePath(QStringLiteral("todo/") + Name)));
        Form->CreateMDIChild(path);
        return Form->ActiveChild();
    }
    // Runs the analysis to its end within the call. It needs a document with a syntax object,
    // since SyntObj() is dereferenced unchecked.
    static void Analyse(TMDIChild &Document) { Document.Editeur()->SyntObj()->CompleteAnalysis(); }
    // Turns the visible rows back into items that compare directly with expected ones: the line
    // number comes from the user data of column 0, the subject from the text of column 1.
    QList<TTodoItem> Shown() const
    {
        QList<TTodoItem> items;
        for (int i = 0; i < Panel->TodoList1()->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *row = Panel->TodoList1()->topLevelItem(i);
            items.append({row->data(0, Qt::UserRole).toInt(), row->text(1)});
        }
        return items;
    }

    std::unique_ptr<TMainForm> Form;
    TfrmTodo *Panel = nullptr;

private:
    QByteArray FOldData, FOldDataDir;
};

TEST_F(TodoTest, OnlyCommentsAreListedOneItemAComment)
{
    ASSERT_TRUE(Panel);
    const struct
    {
        const char *Fixture;
        QList<TTodoItem> Items;
    } cases[] = {
        {"todo.c",
            {{1, QStringLiteral("first subject */")},
                // Two comments on one line: two items of that line, both subjects from its first
                // "TODO ".
                {6, QStringLiteral("a */ /* TODO b */")}, {6, QStringLiteral("a */ /* TODO b */")},
                // "TODO" and a tab: listed, no subject.
                {7, QString()}, {8, QStringLiteral("last one")}}},
        {"todo.pas",
            {{2, QStringLiteral("brace comment }")}, {3, QStringLiteral("paren comment *)")},
                {7, QStringLiteral("line comment")}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Fixture);
        TMDIChild *document = OpenFixture(QString::fromLatin1(c.Fixture));
        ASSERT_TRUE(document);
        ASSERT_TRUE(document->Editeur()->SyntObj());
        Analyse(*document);
        // The scan reads the comments found by the analysis, so it has to come after Analyse. It
        // returns plain strings, which ItemsOf parses into items; the strings are printed if the
        // comparison fails.
        const QStringList hits = todo::ScanTodo(*document->Editeur());
        EXPECT_EQ(todo::ItemsOf(hits), c.Items) << qPrintable(hits.join(u'\n'));
    }
}

TEST_F(TodoTest, TheShownListFollowsTheActiveDocumentAndItsAnalysis)
{
    ASSERT_TRUE(Panel);
    Form->Commands().Find(QStringLiteral("actTodo"))->trigger();
    ASSERT_TRUE(Panel->isVisible());
    TMDIChild *c = OpenFixture(QStringLiteral("todo.c"));
    ASSERT_TRUE(c);
    // Whenever the analysis ends, the list is made again from it.
    Analyse(*c);
    // The panel may refresh only once events are processed, hence the wait of up to five seconds.
    // Five is the number of items the C fixture has in the table above.
    EXPECT_TRUE(QTest::qWaitFor([this] { return Shown().size() == 5; }, 5000)) << Shown().size();

    TMDIChild *pascal = OpenFixture(QStringLiteral("todo.pas"));
    Analyse(*pascal);
    EXPECT_TRUE(QTest::qWaitFor([this] { return Shown().size() == 3; }, 5000)) << Shown().size();

    // Selecting an item puts the caret at the start of its line.
    pascal->Editeur()->SetCaretPos(QPoint(4, 0));
    Panel->TodoList1ItemSelect(Panel->TodoList1()->topLevelItem(2));
    EXPECT_EQ(pascal->Editeur()->CaretPos(), QPoint(0, 6));

    // Hidden, it follows nothing; shown again, it is made at once.
    Form->Commands().Find(QStringLiteral("actTodo"))->trigger();
    // The same command shows and hides the panel: the first trigger opened it, this second one
    // closed it.
    EXPECT_FALSE(Panel->isVisible());
    Form->BringToFront(*c);
    Form->Commands().Find(QStringLiteral("actTodo"))->trigger();
    // Checked without waiting: a list still holding the three Pascal items would fail here.
    EXPECT_EQ(Shown().size(), 5);
}

TEST_F(TodoTest, AddingNeedsALineCommentAndRemovingTakesTheCommentAway)
{
    ASSERT_TRUE(Panel);
    korvex::test::WriteFileBytes(TempFile(QStringLiteral("files/data.json")), "{}\n");
    Form->CreateMDIChild(TempFile(QStringLiteral("files/data.json")));
    TMDIChild *json = Form->ActiveChild();
    ASSERT_TRUE(json);
    // JSON has no line comment to write the item in, so the call reports false and must leave the
    // text as it was.
    EXPECT_FALSE(AjouterElementAFaire(*json->Editeur(), QStringLiteral("nothing")));
    EXPECT_EQ(json->Editeur()->Lines()->Get(0), QStringLiteral("{}"));

    TMDIChild *c = OpenFixture(QStringLiteral("todo.c"));
    // Row 2 is the line holding only "{". With the caret moved behind it, the comment is appended
    // directly, without a space in between.
    c->Editeur()->SetCaretPos(QPoint(0, 2));
    c->Editeur()->ExecCommand(int(TEditorCommand::LineEnd));
    ASSERT_TRUE(AjouterElementAFaire(*c->Editeur(), QStringLiteral("new item")));
    EXPECT_EQ(c->Editeur()->Lines()->Get(2), QStringLiteral("{// TODO new item"));

    Form->Commands().Find(QStringLiteral("actTodo"))->trigger();
    // The new comment must be analysed before the list is rebuilt, or it would not count as a
    // comment yet. Calling initialiser() directly spares the wait for the panel's own refresh.
    Analyse(*c);
    Panel->initialiser();
    ASSERT_EQ(Shown().size(), 6);
    EXPECT_EQ(Shown()[1], (TTodoItem {3, QStringLiteral("new item")}));
    Panel->TodoList1()->setCurrentItem(Panel->TodoList1()->topLevelItem(1));
    // The command works on the current row, which is why the row is set first.
    Form->Commands().Find(QStringLiteral("actTodoSupprimer"))->trigger();
    // Only the comment is cut out. The line itself stays, even with just "{" left, so the lines
    // below keep their numbers.
    EXPECT_EQ(c->Editeur()->Lines()->Get(2), QStringLiteral("{"));
    EXPECT_EQ(
        c->Editeur()->Lines()->Get(3), QStringLiteral("    const char *s = \"TODO in a string\";"));
    EXPECT_EQ(Panel->TodoList1()->topLevelItemCount(), 5);

    // A comment written otherwise keeps its text; its item goes all the same.
    Panel->TodoList1()->setCurrentItem(Panel->TodoList1()->topLevelItem(0));
    Form->Commands().Find(QStringLiteral("actTodoSupprimer"))->trigger();
    EXPECT_EQ(c->Editeur()->Lines()->Get(0), QStringLiteral("/* TODO first subject */"));
    EXPECT_EQ(Panel->TodoList1()->topLevelItemCount(), 4);
}

TEST_F(TodoTest, WithoutTodoRemovesTheFirstCommentIgnoringCase)
{
    const struct
    {
        const char *Label;
        QString Line, Comment, Subject;
        std::optional<QString> Expected;
    } cases[] = {
        {"plain", QStringLiteral("x; // TODO fix"), QStringLiteral("//"), QStringLiteral("fix"),
            QStringLiteral("x; ")},
        {"case ignored", QStringLiteral("x; // todo Fix"), QStringLiteral("//"),
            QStringLiteral("fix"), QStringLiteral("x; ")},
        {"written otherwise", QStringLiteral("/* TODO fix */"), QStringLiteral("//"),
            QStringLiteral("fix */"), std::nullopt},
        {"no line comment", QStringLiteral("// TODO fix"), QString(), QStringLiteral("fix"),
            std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Label);
        EXPECT_EQ(todo::WithoutTodo(c.Line, c.Comment, c.Subject), c.Expected);
    }
}

} // namespace
