// The clipboard history: its rule, and the panel in its dock over a real document.

#include "panels/small/cliphistory.h"

#include "app/commands/commandregistry.h"
#include "documents/window/editorhandlers.h"
#include "documents/window/mdichild.h"
#include "engine/text/store/memostrings.h"
#include "fakemainwindow.h"
#include "platform/core/uitext.h"
#include "support/testenv.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDockWidget>
#include <QLabel>
#include <QMainWindow>
#include <QMimeData>
#include <QPointer>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Adds the copies in order and compares the whole list of blocks, so the order they are kept in is
// tested along with the duplicates refused.
TEST(ClipHistoryTest, EachTextOnceComparedWithTheBlocksTrimmed)
{
    // A new copy is compared as it stands with the stored blocks cut at their end. "abc" after
    // "abc  \n\t" meets "abc" and is dropped, but "abc" after "  abc" is kept, because leading
    // blanks count. In the last row the third copy "a\nb" equals the first block, while the
    // second, with its line end, equalled none.
    const struct
    {
        QStringList Copies;
        QStringList Blocks;
    } cases[] = {
        {{"abc", "abc"}, {"abc"}},
        {{"abc", "def", "abc"}, {"abc", "def"}},
        // Only the stored block is trimmed: a copy ending with a line end is new each time.
        {{"abc\r\n", "abc\r\n"}, {"abc\r\n", "abc\r\n"}},
        {{"abc  \n\t", "abc"}, {"abc  \n\t"}},
        {{"  abc", "abc"}, {"  abc", "abc"}},
        {{"a\nb", "a\nb\n", "a\nb"}, {"a\nb", "a\nb\n"}},
    };
    for (const auto &c : cases) {
        // A new history for each row: blocks left from a former row would turn later copies into
        // duplicates.
        TClipHistory history;
        for (const QString &copy : c.Copies)
            history.Add(copy);
        QStringList blocks;
        for (int i = 0; i < history.Count(); ++i)
            blocks << history.At(i);
        EXPECT_EQ(blocks, c.Blocks) << c.Copies.join(u'|').toStdString();
    }
}

TEST(ClipHistoryTest, RemovingABlockLetsItsTextComeBack)
{
    TClipHistory history;
    history.Add("a\n");
    history.Add("a\n"); // two blocks that trim alike
    history.Add("b");
    // Leaves "a\n" and "b", so a text stays refused as long as one block still trims to it.
    history.RemoveAt(0);
    EXPECT_FALSE(history.Add("a")); // the other "a\n" is still there
    // The last block trimming to "a" goes and only "b" is left, which is why the next Add takes
    // "a".
    history.RemoveAt(0);
    EXPECT_TRUE(history.Add("a"));
    history.RemoveAt(7); // out of range: nothing
    // "b" and the "a" that came back, added after it: the refused Add above left no block behind.
    EXPECT_EQ(history.Count(), 2);
    EXPECT_EQ(history.At(0), "b");
}

class ClipboardViewerTest : public korvex::test::TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        SetUiTextLookup({});
        Dock = new QDockWidget(&Window);
        Dock->setObjectName(QStringLiteral("TfClipboardViewer"));
        // A placeholder: the first test checks that installing the panel puts it in the dock
        // instead of this label.
        Dock->setWidget(new QLabel(Dock));
        Window.addDockWidget(Qt::RightDockWidgetArea, Dock);
        TCommandContext context;
        context.Window = &Window;
        context.Services = &Main;
        // Read at each call, so a document opened after the registry was built is still found. It
        // gives null until Open() has run.
        context.ActiveDocument = [this] { return Active.data(); };
        Registry = std::make_unique<TCommandRegistry>(Window, std::move(context));
        Panel = InstallClipboardViewer(*Registry);
    }
    void TearDown() override
    {
        // The document goes while the registry and Main still exist. Active then clears itself,
        // and deleting null does no harm in a test that opened nothing.
        delete Active.data();
        Registry.reset();
        TempDirTest::TearDown();
    }
    // Makes a document holding Text the active one. The file name is just a path in the temporary
    // folder, nothing is written to it here. TearDown deletes the document Active points to, so a
    // test should open one at most.
    TMDIChild &Open(const QString &Text)
    {
        auto *document = new TMDIChild(Main);
        document->CreateLists();
        document->Setnomfic(TempFile("doc.txt"));
        document->Editeur()->Lines()->SetTextStr(Text);
        Main.Windows << document;
        Active = document;
        return *document;
    }

    QMainWindow Window;
    TFakeMainWindow Main;
    QDockWidget *Dock = nullptr;
    QPointer<TMDIChild> Active;
    std::unique_ptr<TCommandRegistry> Registry;
    TfClipboardViewer *Panel = nullptr;
};

TEST_F(ClipboardViewerTest, FollowsTheClipboardAndInsertsADoubleClickedBlock)
{
    ASSERT_EQ(Dock->widget(), Panel);
    QClipboard *clipboard = QApplication::clipboard();
    // Goes through the application's clipboard, not ClipboardChanged(), to test that the panel
    // listens to it. The second "x" adds no entry.
    clipboard->setText(QStringLiteral("  retour(1);\n"));
    clipboard->setText(QStringLiteral("x"));
    clipboard->setText(QStringLiteral("x"));
    QListWidget *list = Panel->AdvCodeList1();
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->visualItemRect(list->item(0)).height(), 100);

    // Without a document nothing happens.
    Q_EMIT list->itemDoubleClicked(list->item(0));
    TMDIChild &document = Open(QStringLiteral("ab"));
    document.Editeur()->SetCaretStrPos(1);
    Q_EMIT list->itemDoubleClicked(list->item(0));
    // Position 1 lies between "a" and "b". The block goes in without its leading blanks and its
    // line end, though the history keeps both.
    EXPECT_EQ(document.Editeur()->Lines()->GetTextStr(), "aretour(1);b");

    // Dragged out, a block carries its whole text in the history's format.
    std::unique_ptr<QMimeData> data(list->model()->mimeData({list->model()->index(0, 0)}));
    ASSERT_TRUE(data);
    EXPECT_EQ(data->data(QString::fromLatin1(editordrops::ClipHistoryMime)),
        QByteArray("  retour(1);\n"));
}

TEST_F(ClipboardViewerTest, RemoveActsOnTheFirstSelectedBlockWhileThePanelShows)
{
    Panel->ClipboardChanged("a");
    Panel->ClipboardChanged("b");
    QAction *remove = Registry->Find(QStringLiteral("actClipboardViewerSuppr"));
    ASSERT_NE(remove, nullptr);
    Window.show();
    Dock->hide();
    Registry->RefreshAll();
    // Two blocks are there to remove, so it is the hidden dock that disables the command.
    EXPECT_FALSE(remove->isEnabled());
    Dock->show();
    // No RefreshAll() this time: showing the dock has to bring the command up to date by itself.
    EXPECT_TRUE(remove->isEnabled());
    Panel->AdvCodeList1()->setCurrentRow(1);
    remove->trigger();
    ASSERT_EQ(Panel->History().Count(), 1);
    EXPECT_EQ(Panel->History().At(0), "a");
    EXPECT_EQ(Panel->AdvCodeList1()->count(), 1);
    Panel->ClipboardChanged("b"); // its text is free again
    EXPECT_EQ(Panel->AdvCodeList1()->count(), 2);
}

} // namespace
