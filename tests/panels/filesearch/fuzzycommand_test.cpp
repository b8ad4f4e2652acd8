// "Recherche floue..." over a real document window: the dialog's answer fills the cloud in its
// dock, and a click on a word marks its whole-word occurrences in the document.

#include "panels/filesearch/wordcloud.h"

#include "app/commands/commandregistry.h"
#include "documents/window/mdichild.h"
#include "engine/memo/multicaret/multicaretmemo.h"
#include "engine/text/store/memostrings.h"
#include "engine/text/store/rangelist.h"
#include "fakemainwindow.h"
#include "platform/core/uitext.h"
#include "support/testenv.h"

#include <QAction>
#include <QCheckBox>
#include <QDockWidget>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Each test gets a main window with a hidden dock, a command registry and the fuzzy search
// installed in it. A document exists once Open is called.
class FuzzyCommandTest : public korvex::test::TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        SetUiTextLookup({});
        Dock = new QDockWidget(&Window);
        Dock->setObjectName(QStringLiteral("TfResRechFloue"));
        // InstallFuzzySearch receives nothing but the registry, so the dock and the menu are put
        // in place before it runs.
        Window.addDockWidget(Qt::BottomDockWidgetArea, Dock);
        // Hidden here so that a visible dock later shows that the command opened it.
        Dock->hide();
        TCommandContext context;
        context.Window = &Window;
        context.Services = &Main;
        // The pointer is read at each call, not copied now: the registry sees null until Open runs
        // and the document afterwards.
        context.ActiveDocument = [this] { return Document.data(); };
        Registry = new TCommandRegistry(Window, std::move(context));
        Registry->AddMenu(
            QStringLiteral("edition"), {}, QStringLiteral("edition"), QStringLiteral("Edition"));
        Search = InstallFuzzySearch(*Registry);
    }
    void TearDown() override
    {
        // The document goes first, while the registry and Main still exist. In a test that never
        // called Open the pointer is null, and deleting null does nothing.
        delete Document.data();
        delete Registry;
        TempDirTest::TearDown();
    }
    void Open(const QString &Text)
    {
        Document = new TMDIChild(Main);
        Document->CreateLists();
        Document->Setnomfic(QStringLiteral("a.txt"));
        Document->Editeur()->Lines()->SetTextStr(Text);
        Main.Windows << Document;
        // The registry has to be told that the document changed, or the command would keep the
        // disabled state it had without one.
        Registry->Notify(TCommandTrigger::ActiveDocument);
    }
    TWordCloud *Cloud() const
    {
        // The cast is unchecked and the fixture sets no widget in the dock itself, so call this
        // only once the search has put its panel there.
        return static_cast<TfResRechFloue *>(Dock->widget())->AdvWordCloud1();
    }

    QMainWindow Window;
    QDockWidget *Dock = nullptr;
    TFakeMainWindow Main;
    QPointer<TMDIChild> Document;
    TCommandRegistry *Registry = nullptr;
    TFuzzySearch *Search = nullptr;
};

TEST_F(FuzzyCommandTest, TheCommandNeedsADocument)
{
    QAction *command = Registry->Find(QStringLiteral("actRechercheFloue"));
    ASSERT_TRUE(command);
    EXPECT_FALSE(command->isEnabled());
    Open(QStringLiteral("x"));
    EXPECT_TRUE(command->isEnabled());
}

TEST_F(FuzzyCommandTest, TheAnswerFillsTheCloudAndAClickMarksTheWord)
{
    // A dock counts as visible only when its window is shown too, so the isVisible check below
    // depends on this.
    Window.show();
    Open(QStringLiteral("le chat, les chats\nun chat noir\nachat"));
    QString title;
    // Ask stands in for running the dialog: it gets the dialog ready made, and its return value
    // says whether the user confirmed. The field ok is not set here, yet the cloud still fills.
    Search->Ask = [&](TfRechFloue &Dialog) {
        title = Dialog.windowTitle();
        EXPECT_FALSE(Dialog.ok);
        Dialog.Edit1()->setText(QStringLiteral("chat"));
        return true;
    };
    Registry->Find(QStringLiteral("actRechercheFloue"))->trigger();
    EXPECT_EQ(title, QStringLiteral("Recherche floue..."));
    EXPECT_TRUE(Dock->isVisible());
    // A word is kept when its distance is below the query length, here 4: "chat" at 0, then
    // "chat,", "chats" and "achat" at 1. The words "le", "les", "un" and "noir" are at 4 and drop
    // out.
    ASSERT_EQ(Cloud()->Count(), 4);
    EXPECT_EQ(Cloud()->Word(0).Word, QStringLiteral("chat"));
    QTest::mouseClick(Cloud(), Qt::LeftButton, {}, Cloud()->WordRect(0).center());
    // "chat" as a whole word: twice ("chat," counts, "chats" and "achat" do not).
    EXPECT_EQ(Document->Editeur()->SearchMarks()->Count(), 2);
}

TEST_F(FuzzyCommandTest, CancellingLeavesTheCloudAsItWas)
{
    Open(QStringLiteral("chat"));
    Search->Ask = [](TfRechFloue &Dialog) {
        Dialog.Edit1()->setText(QStringLiteral("chat"));
        return true;
    };
    Registry->Find(QStringLiteral("actRechercheFloue"))->trigger();
    // The cloud needs a word in it first, or the count after the cancelled run would prove
    // nothing.
    ASSERT_EQ(Cloud()->Count(), 1);
    Search->Ask = [](TfRechFloue &) { return false; };
    Registry->Find(QStringLiteral("actRechercheFloue"))->trigger();
    EXPECT_EQ(Cloud()->Count(), 1);
}

TEST_F(FuzzyCommandTest, TheDialogConfirmsOnEnterAndCancelsOnEscape)
{
    TfRechFloue dialog;
    dialog.show();
    // The keys go to the edit field, which has the focus in real use, so it must let Return and
    // Escape through to the dialog.
    QTest::keyClick(dialog.Edit1(), Qt::Key_Return);
    EXPECT_TRUE(dialog.ok);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    TfRechFloue other;
    other.show();
    QTest::keyClick(other.Edit1(), Qt::Key_Escape);
    EXPECT_FALSE(other.ok);
    EXPECT_EQ(other.result(), QDialog::Rejected);
}

} // namespace
