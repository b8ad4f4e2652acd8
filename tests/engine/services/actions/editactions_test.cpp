// Editor actions: routing to the focused editor, enabled states, key-mapping shortcuts, the
// search actions' dialogs, printing with copies, the lexer dialogs.
#include "engine/services/actions/actionrouter.h"
#include "engine/services/actions/editactions.h"
#include "engine/services/actions/lexeractions.h"
#include "engine/services/actions/printactions.h"
#include "engine/services/actions/searchactions.h"

#include "engine/memo/control/publishedmemo.h"
#include "engine/memo/keys/keymapping.h"
#include "engine/services/print/printtesthelpers.h"
#include "engine/services/print/syntprinter.h"
#include "engine/services/search/finddialogs.h"
#include "engine/text/store/memostrings.h"
#include "engine/text/support/servicehooks.h"
#include "engine/text/syntax/lexer.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

namespace {

using namespace korvex::test;
using C = TEditorCommand;

// A window with two editors and a plain field, shown and active, so the focus is real.
class FocusedActions : public ::testing::Test
{
protected:
    // A failed assertion in here keeps the test body from running, so no test goes on with a
    // window that never became active.
    void SetUp() override
    {
        auto *box = new QVBoxLayout(&Window);
        box->addWidget(&A);
        box->addWidget(&B);
        box->addWidget(&Field);
        A.Lines()->SetTextStr(QStringLiteral("alpha beta"));
        B.Lines()->SetTextStr(QStringLiteral("gamma delta"));
        Window.resize(400, 400);
        Window.show();
        QApplication::setActiveWindow(&Window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Window));
    }
    // Moves the real focus and lets pending events run, so that whatever reacts to the focus
    // change has done so on return. The assertion ends only this helper, not the calling test.
    void Focus(QWidget &W)
    {
        W.setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), &W);
    }

    // Window must stay the first of these members. Members are destroyed in reverse order, so the
    // three children detach themselves before their parent goes; otherwise the parent would try to
    // delete widgets that are not on the heap.
    QWidget Window;
    engine::TSyntaxMemo A {&Window};
    engine::TSyntaxMemo B {&Window};
    QLineEdit Field {&Window};
};

TEST_F(FocusedActions, FollowTheFocusedEditorAndTheCommandsState)
{
    TecClear clear;
    // Only A has a selection at first, so the action's state shows which editor it was worked out
    // from.
    A.SetSelection(0, 5);
    Focus(A);
    // The focus change itself updated the action.
    EXPECT_TRUE(clear.isEnabled());
    Focus(Field);
    EXPECT_FALSE(clear.isEnabled()) << "no editor has the focus";
    Focus(B);
    EXPECT_FALSE(clear.isEnabled()) << "nothing selected in the focused editor";
    B.SetSelection(0, 5);
    // The selection changed but the focus did not, so the test asks for the update itself.
    TActionRouter::Instance().UpdateActions();
    EXPECT_TRUE(clear.isEnabled());

    // No editor was set on the action, so the trigger has to find B through the focus. It removes
    // the five selected characters of B, while A keeps its text although it has a selection too.
    clear.trigger();
    EXPECT_EQ(B.Lines()->Text(), QStringLiteral(" delta"));
    EXPECT_EQ(A.Lines()->Text(), QStringLiteral("alpha beta"));
    EXPECT_EQ(clear.SyntMemo(), nullptr) << "the focused editor is the target for one run only";
}

TEST_F(FocusedActions, TheRouterOffersTheEditorAroundTheFocusedWidget)
{
    TActionRouter &router = TActionRouter::Instance();
    // The viewport is a widget inside the editor, and the router has to answer with the editor
    // around it. A plain field with no editor around it is returned as it is.
    router.SetFocusSource([this] { return A.viewport(); });
    EXPECT_EQ(router.FocusedControl(), &A);
    router.SetFocusSource([this] { return &Field; });
    EXPECT_EQ(router.FocusedControl(), &Field);
    // An empty source brings back the application's real focus. The router is shared, so a lambda
    // holding this fixture's pointer must not stay in it after the test.
    router.SetFocusSource({});
    Focus(B);
    EXPECT_EQ(router.FocusedControl(), &B);
}

TEST_F(FocusedActions, TargetFocusedRequiredAsksTheEditor)
{
    TecCommandAction action;
    action.SetCommand(int(C::Indent));
    action.SetTargetFocusedRequired(true);
    Focus(A);
    EXPECT_TRUE(action.HandlesTarget(&A));
    EXPECT_FALSE(action.HandlesTarget(&B)) << "B does not have the focus";
    // From here on the action has a fixed editor, so it no longer handles focused targets, not
    // even A, which it accepted above and which still has the focus.
    action.SetSyntMemo(&A);
    EXPECT_FALSE(action.HandlesTarget(&A)) << "a fixed target needs none";
}

TEST(CommandActions, ADisabledCommandDisablesTheActionAndDoesNothing)
{
    engine::TSyntaxMemo memo;
    memo.Lines()->SetTextStr(QStringLiteral("text"));
    TecClear clear;
    clear.SetSyntMemo(&memo);
    int ran = 0;
    clear.OnExecuteOK = [&](QObject *) { ++ran; };
    clear.Update();
    EXPECT_FALSE(clear.isEnabled());
    // Execute reports true even though the command was disabled, so its result does not tell
    // whether anything ran. OnExecuteOK does, and it must stay silent here.
    EXPECT_TRUE(clear.Execute());
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(memo.Lines()->Text(), QStringLiteral("text"));

    memo.SetSelection(0, 2);
    // The new selection makes the command available, and Update carries that over to the action.
    clear.Update();
    EXPECT_TRUE(clear.isEnabled());
    // The three callbacks write into one list, which proves their order as well as that each ran
    // once.
    std::vector<QString> order;
    clear.BeforeExecute = [&](QObject *) { order.push_back(QStringLiteral("before")); };
    clear.OnExecuteOK = [&](QObject *) { order.push_back(QStringLiteral("ok")); };
    clear.AfterExecute = [&](QObject *) { order.push_back(QStringLiteral("after")); };
    clear.Execute();
    EXPECT_EQ(memo.Lines()->Text(), QStringLiteral("xt"));
    EXPECT_EQ(order,
        (std::vector<QString> {
            QStringLiteral("before"), QStringLiteral("ok"), QStringLiteral("after")}));
}

TEST(CommandActions, CommandZeroIsDisabledAndAGoneEditorIsForgotten)
{
    // No command is set, so the action still has command 0. Update answers true, meaning that it
    // dealt with the state, and the state is disabled.
    TecCommandAction action;
    auto memo = std::make_unique<engine::TSyntaxMemo>();
    action.SetSyntMemo(memo.get());
    EXPECT_TRUE(action.Update());
    EXPECT_FALSE(action.isEnabled());
    // Destroying the editor has to clear the action's link, which would otherwise dangle.
    memo.reset();
    EXPECT_EQ(action.SyntMemo(), nullptr);
}

TEST(CommandActions, ShortcutFollowsTheEditorsKeyMapping)
{
    engine::TSyntaxMemo memo;
    memo.Lines()->SetTextStr(QStringLiteral("text"));
    TSyntKeyMapping mapping;
    const TShortCut ctrlShiftI = ShortCut('I', scCtrl | scShift);
    mapping.Add(int(C::Indent), QStringLiteral("Edit"), QStringLiteral("&Indent"),
        QStringLiteral("Indent"), ctrlShiftI, 0);
    memo.SetKeyMapping(&mapping);

    TecIndent indent;
    // With syncing on, each Update below takes the shortcut from the mapping in force at that
    // moment.
    indent.SetKeyMappingSync(true);
    indent.SetSyntMemo(&memo);
    indent.Update();
    EXPECT_EQ(indent.ShortCut(), ctrlShiftI);
    // The shortcut exists in two forms, the action's own TShortCut value and Qt's key sequence,
    // and both have to follow the mapping.
    EXPECT_EQ(indent.shortcut(), ToKeySequence(ctrlShiftI));

    mapping.Items()->Delete(0);
    indent.Update();
    EXPECT_EQ(indent.ShortCut(), 0) << "a command missing from the mapping has no shortcut";
    EXPECT_TRUE(indent.shortcut().isEmpty());

    // Without an editor mapping: the default one.
    memo.SetKeyMapping(nullptr);
    indent.Update();
    // The expected value is read from the default mapping, so the test holds whatever shortcut is
    // defined there.
    EXPECT_EQ(indent.ShortCut(), DefaultKeyMapping()->CommandByID(int(C::Indent))->MenuShortCut());
}

TEST(CommandActions, DesigningACommandTakesItsTextsFromTheDefaultMapping)
{
    TecCommandAction action;
    // Designing is switched on before the command is set, since it is SetCommand that fills in the
    // texts; no Update follows.
    action.SetDesigning(true);
    action.SetCommand(int(C::Indent));
    const TecCommandItem *item = DefaultKeyMapping()->CommandByID(int(C::Indent));
    EXPECT_EQ(action.text(), item->Caption());
    EXPECT_EQ(action.ShortCut(), item->MenuShortCut());
    // Only the end of the hint is checked: a bar followed by the command's display name.
    EXPECT_TRUE(action.property("Hint").toString().endsWith(u'|' + item->DisplayName()));
}

// --- search actions ---

TEST(SearchDialogs, TheDialogMustBeOfExactlyTheRequiredClass)
{
    // The replace dialog converts to a find dialog pointer, so the compiler accepts either one for
    // SetDialog. The exact class can only be refused at run time, which is what the cases check.
    TSyntFindDialog find;
    TSyntReplaceDialog replace;
    struct TCase
    {
        const char *Label;
        // A factory gives each case a new action, so a dialog linked in one case cannot be seen in
        // the next.
        std::function<std::unique_ptr<TecBaseSearchAction>()> Make;
        TSyntFindDialog *Dialog;
        const char *Error; // nullptr: accepted
    };
    const TCase cases[] = {
        {"next, replace dialog", [] { return std::make_unique<TecSearchNext>(); }, &replace,
            "You have to assign TSyntFindDialog"},
        {"word prior, replace dialog",
            [] { return std::make_unique<TecFindCurrentWordPriorAction>(); }, &replace,
            "You have to assign TSyntFindDialog"},
        {"next, find dialog", [] { return std::make_unique<TecSearchNext>(); }, &find, nullptr},
        {"replace, replace dialog", [] { return std::make_unique<TecReplace>(); }, &replace,
            nullptr},
        {"replace, find dialog", [] { return std::make_unique<TecReplace>(); }, &find,
            "You have to assign TSyntReplaceDialog"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Label);
        auto action = c.Make();
        if (!c.Error) {
            EXPECT_NO_THROW(action->SetDialog(c.Dialog));
            EXPECT_EQ(action->Dialog(), c.Dialog);
            continue;
        }
        try {
            action->SetDialog(c.Dialog);
            ADD_FAILURE() << "no error";
        } catch (const Exception &e) {
            EXPECT_EQ(QString::fromUtf8(e.what()), QString::fromLatin1(c.Error));
        }
        // A refused dialog must not stay behind as the action's link.
        EXPECT_EQ(action->Dialog(), nullptr);
    }
}

// Links one find dialog and one editor to a current-word action, and counts separately the runs
// that succeed and the searches that find nothing.
class SearchActions : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Dialog.OnNotFound = [this](QObject *) { ++NotFound; };
        Action.SetDialog(&Dialog);
        Action.SetSyntMemo(&Memo);
        Action.OnExecuteOK = [this](QObject *) { ++Ok; };
    }
    engine::TSyntaxMemo Memo;
    TSyntFindDialog Dialog;
    TecFindCurrentWordNextAction Action;
    int NotFound = 0;
    int Ok = 0;
};

TEST_F(SearchActions, CurrentWordNextFindsTheWordsNextOccurrence)
{
    Memo.Lines()->SetTextStr(QStringLiteral("foo bar foo"));
    // Position 1 is inside the first foo, which covers 0 to 2. The search has to start behind that
    // word, find the foo at 8 and leave the caret at its end, 8 + 3 = 11.
    Memo.SetCaretStrPos(1);
    Action.Execute();
    EXPECT_EQ(Dialog.FindText(), QStringLiteral("foo"));
    EXPECT_EQ(Dialog.Control(), &Memo);
    EXPECT_EQ(Memo.CaretStrPos(), 11) << "the second foo, after the word at the caret";
    EXPECT_EQ(Ok, 1);
}

TEST_F(SearchActions, CurrentWordBetweenBlanksDoesNothing)
{
    Memo.Lines()->SetTextStr(QStringLiteral("foo    bar"));
    // The blanks are at 3 to 6, so position 5 has one on either side and touches no word. The
    // action must then leave the dialog's old text alone and report neither success nor a failed
    // search.
    Memo.SetCaretStrPos(5);
    Dialog.SetFindText(QStringLiteral("kept"));
    Action.Execute();
    EXPECT_EQ(Dialog.FindText(), QStringLiteral("kept"));
    EXPECT_EQ(Ok, 0);
    EXPECT_EQ(NotFound, 0);
}

TEST(SearchActionsShared, AnEditorWithADialogRunsItsOwnCommand)
{
    engine::TSyntaxMemo memo;
    TSyntFindDialog dialog;
    dialog.SetControl(&memo);
    int shown = 0;
    // This handler takes the place of the visible dialog. It answers with cancel at once, so the
    // test does not wait for a user.
    dialog.OnShowDialog = [&](QObject *, int &Result) {
        ++shown;
        Result = findresult::mrCancel;
    };
    TecSearch search;
    search.SetSyntMemo(&memo);
    search.Update();
    EXPECT_TRUE(search.isEnabled());
    search.Execute();
    EXPECT_EQ(shown, 1) << "the editor's find command showed its own dialog";
    EXPECT_EQ(search.Dialog(), nullptr);
}

TEST(SearchActionsShared, WithoutADialogTheSharedOneSearchesTheEditor)
{
    engine::TSyntaxMemo memo;
    memo.Lines()->SetTextStr(QStringLiteral("one two one"));
    memo.SetCaretStrPos(0);
    SharedFindDialog()->SetFindText(QStringLiteral("two"));
    TecSearchNext next;
    next.SetSyntMemo(&memo);
    next.Update();
    EXPECT_TRUE(next.isEnabled());
    next.Execute();
    // The word two starts at 4, and the caret ends up behind it, at 4 + 3 = 7.
    EXPECT_EQ(memo.CaretStrPos(), 7);
    EXPECT_EQ(next.Dialog(), nullptr) << "the shared dialog is the link for one run only";
    // The shared dialog outlives this test, so its link to the local editor is cut before that
    // editor is destroyed.
    SharedFindDialog()->SetControl(nullptr);
}

// --- print actions ---

QString Numbered(int Count)
{
    QStringList lines;
    for (int i = 0; i < Count; ++i)
        lines << QStringLiteral("line %1").arg(i + 1);
    // There is no break after the last line, so Numbered(2) gives two lines and not a third, empty
    // one.
    return lines.join(u'\n');
}

// Joins a 200-line editor, a printer writing to a PDF in the test's temporary directory, and the
// print action. The text is long enough for the page range tests, which need at least three pages.
class PrintActions : public TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        Memo.resize(600, 400);
        Memo.Lines()->SetTextStr(Numbered(200));
        Printer.SetOutputFileName(TempFile(QStringLiteral("out.pdf")));
        Action.SetSyntPrinter(&Printer);
        Action.SetSyntMemo(&Memo);
        Action.OnExecuteOK = [this](QObject *) { ++Ok; };
    }
    engine::TSyntaxMemo Memo;
    TecSyntPrinter Printer;
    TecPrintAction Action;
    int Ok = 0;
};

TEST_F(PrintActions, ThreeCopiesPrintTheRangeThreeTimes)
{
    TPrintRequest asked;
    int shown = 0;
    // This step replaces the print dialog: it gets the request with its defaults, may change it,
    // and returns true to print. The copy in asked is taken first, so it holds the defaults and
    // not the answers below.
    Action.SetPrintDialogStep([&](TecCustomPrinter &, TPrintRequest &Request) {
        ++shown;
        asked = Request;
        Request.FromPage = 2;
        Request.ToPage = 3;
        Request.Copies = 3;
        return true;
    });
    Action.Execute();
    ASSERT_EQ(shown, 1);
    EXPECT_EQ(asked.MinPage, 1);
    EXPECT_EQ(asked.FromPage, 1);
    ASSERT_GE(asked.MaxPage, 3);
    EXPECT_EQ(asked.ToPage, asked.MaxPage);
    // Pages 2 and 3 printed three times make 2 * 3 = 6 pages in one file.
    EXPECT_EQ(PdfPageCount(TempFile(QStringLiteral("out.pdf"))), 6);
    const QString text = RunTool(
        QStringLiteral("pdftotext"), {TempFile(QStringLiteral("out.pdf")), QStringLiteral("-")});
    EXPECT_EQ(text.count(QStringLiteral("line 1\n")), 0) << "page 1 is not in the range";
    EXPECT_EQ(Printer.Copies(), 1) << "the printer's own copy count is kept";
    EXPECT_EQ(Ok, 1);

    // Bound to the editor now, the printer still goes through the dialog.
    Action.Execute();
    EXPECT_EQ(shown, 2);
}

TEST_F(PrintActions, CancellingPrintsNothing)
{
    // Returning false is the user's cancel; the output file must not even be created.
    Action.SetPrintDialogStep([](TecCustomPrinter &, TPrintRequest &) { return false; });
    Action.Execute();
    EXPECT_FALSE(QFile::exists(TempFile(QStringLiteral("out.pdf"))));
    EXPECT_EQ(Ok, 0);
}

TEST_F(PrintActions, WithoutAPrinterPrintUsesTheSharedOneAndPageSetupNothing)
{
    engine::TSyntaxMemo memo;
    memo.Lines()->SetTextStr(QStringLiteral("short"));
    // The shared printer is redirected to a file so that nothing goes to a real printer. Its file
    // name and editor are reset below, because it outlives both this test and the local editor.
    SharedSyntPrinter()->SetOutputFileName(TempFile(QStringLiteral("shared.pdf")));
    TecPrintAction print;
    print.SetSyntMemo(&memo);
    print.SetPrintDialogStep([](TecCustomPrinter &, TPrintRequest &) { return true; });
    print.Update();
    EXPECT_TRUE(print.isEnabled());
    print.Execute();
    EXPECT_EQ(PdfPageCount(TempFile(QStringLiteral("shared.pdf"))), 1);
    SharedSyntPrinter()->SetSyntMemo(nullptr);
    SharedSyntPrinter()->SetOutputFileName(QString());

    // Unlike printing, page setup does not fall back on the shared printer: without a printer of
    // its own the action is disabled, and executing it reports no success.
    TecPageSetupAction setup;
    setup.SetSyntMemo(&memo);
    setup.Update();
    EXPECT_FALSE(setup.isEnabled());
    int ok = 0;
    setup.OnExecuteOK = [&](QObject *) { ++ok; };
    setup.Execute();
    EXPECT_EQ(ok, 0);
}

TEST_F(PrintActions, PreviewOpensOnTheActionsPrinter)
{
    TecPreviewAction preview;
    preview.SetSyntPrinter(&Printer);
    preview.SetSyntMemo(&Memo);
    TecCustomPrinter *shown = nullptr;
    // The step stands in for the preview window and keeps the printer's address, so the check
    // proves that it is the very same object.
    preview.SetPreviewStep([&](TecCustomPrinter &P) { shown = &P; });
    preview.Execute();
    EXPECT_EQ(shown, &Printer);
    // The action also linked the printer to its editor, and that link is still there after the
    // run.
    EXPECT_EQ(Printer.SyntMemo(), &Memo);
}

// --- lexer actions ---

TEST(LexerActions, CustomizeTheEditorsLexerThroughTheRegisteredDialog)
{
    engine::TSyntaxMemo memo;
    TecCustomizeSyntaxHighlightingAction action;
    action.SetSyntMemo(&memo);
    action.Update();
    EXPECT_FALSE(action.isEnabled()) << "no lexer";

    TSyntAnalyzer lexer;
    memo.SetSyntaxAnalyzer(&lexer);
    int asked = 0;
    bool answer = false;
    // The dialog is reached through a hook shared by the whole program. It captures answer by
    // reference, so changing that variable later switches the dialog from cancel to accept.
    EditorServices().CustomizeSyntax = [&](TComponent *Lexer) {
        EXPECT_NE(qobject_cast<TSyntAnalyzer *>(Lexer), nullptr);
        ++asked;
        return answer;
    };
    int ok = 0;
    action.OnExecuteOK = [&](QObject *) { ++ok; };
    action.Update();
    EXPECT_TRUE(action.isEnabled());
    action.Execute();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(ok, 0) << "cancelled";
    answer = true;
    action.Execute();
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(action.SyntAnalyzer(), nullptr) << "the editor's lexer is the link for one run";
    // The hook refers to local variables of this test and has to be removed before they go out of
    // scope.
    ResetEditorServices();
}

} // namespace
