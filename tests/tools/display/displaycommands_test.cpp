// The display, folding, highlight, spelling and insertion commands on real document windows:
// what each changes, the one undo step of each insertion, the user highlights as lexer rules
// and the spelling suggestions from a small word list.

#include "tools/display/displaycommands.h"

#include "app/commands/commandregistry.h"
#include "app/settings/settingsfile.h"
#include "app/settings/settingspaths.h"
#include "app/spelling/spellingmenu.h"
#include "documents/window/fakemainwindow.h"
#include "engine/memo/keys/editorcommands.h"
#include "engine/memo/layout/collapsedranges.h"
#include "engine/memo/multicaret/multicaretmemo.h"
#include "engine/services/spelling/dictionary.h"
#include "engine/services/spelling/spellchecker.h"
#include "engine/text/library/lexerlibrary.h"
#include "engine/text/store/memostrings.h"
#include "engine/text/styles/styles.h"
#include "engine/text/syntax/lexer.h"
#include "engine/text/syntax/lexerrules.h"
#include "platform/core/uitext.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QPointer>
#include <QTimeZone>

#include <memory>

namespace {

// Runs the commands through a real registry, with a fake main window behind it and real documents
// in it. The services, the settings and the active document all come from members of this fixture,
// so a test changes the situation by changing a member: assigning Document, for example, makes
// another window the active one.
class DisplayCommandsTest : public ::testing::Test
{
protected:
    // The dictionary and the lexer library go into Main before the first document is made, because
    // the document is built on Main. The commands are installed last, once the context they work
    // with is complete.
    void SetUp() override
    {
        SetUiTextLookup({});
        Dictionary = std::make_unique<TecDictionary>();
        Main.Dictionary = Dictionary.get();
        Library = std::make_unique<TSyntaxManager>();
        Main.Library = Library.get();
        Document = NewDocument();
        TCommandContext context;
        context.Window = &Window;
        context.Services = &Main;
        // Asked again at each call, so the commands follow Document when a test points it at
        // another window.
        context.ActiveDocument = [this] { return Document.data(); };
        // The change is made directly on Main.Config, which is where the tests read the settings
        // back.
        context.EditDocumentSettings =
            [this](const std::function<void(TDocumentSettings &)> &Change) { Change(Main.Config); };
        context.Inform = [this](const QString &Text) { Informed << Text; };
        Registry = new TCommandRegistry(Window, std::move(context));
        InstallDisplayCommands(*Registry);
        // A fixed time makes the inserted texts predictable. Day and month differ and have one
        // digit each, so a swapped order or a lost leading zero would show.
        SetDisplayClock([] {
            return QDateTime(QDate(2024, 3, 5), QTime(9, 7, 3), QTimeZone::systemTimeZone());
        });
    }

    // The clock is set outside the fixture and would otherwise stay fixed for the tests that
    // follow. The documents are deleted here, while Main, the dictionary and the library they were
    // built on still exist.
    void TearDown() override
    {
        SetDisplayClock({});
        for (const auto &window : Main.Windows)
            delete window.data();
    }

    // The new window is listed in Main.Windows, through which TearDown deletes it, so the caller
    // must not. It does not become the active document until it is assigned to Document.
    TMDIChild *NewDocument()
    {
        auto *document = new TMDIChild(Main);
        document->CreateLists();
        Main.Windows << document;
        return document;
    }

    // Looked up at each call, so it follows Document; a reference kept from before a switch would
    // still be the other window's editor.
    TSyntaxMemo &Memo() const { return *Document->Editeur(); }
    QString Text() const { return Memo().Lines()->Text(); }

    // A fresh text with nothing to undo; "|" marks the caret.
    void Load(QString Marked)
    {
        // The marker is taken out before the text is set, so the caret position counts in the
        // final text: "<|>" loads "<>" with the caret at 1. Without a marker the caret goes to 0.
        const int caret = int(Marked.indexOf(u'|'));
        if (caret >= 0)
            Marked.remove(caret, 1);
        Memo().SetWholeText(Marked);
        Memo().Lines()->TextFormat = tfNL;
        Memo().SetCaretStrPos(std::max(caret, 0));
    }

    // Triggers a command as a click would. A failed ASSERT here leaves only this function, so the
    // calling test goes on with its own checks.
    void Run(const char *Name)
    {
        QAction *action = Registry->Find(QString::fromLatin1(Name));
        ASSERT_NE(action, nullptr) << Name;
        // The tests change the caret, the selection or the text directly, so the state of the
        // actions is brought up to date first. A disabled action ignores trigger(), which is why
        // the enabled state is asserted.
        Registry->RefreshAll();
        ASSERT_TRUE(action->isEnabled()) << Name;
        action->trigger();
    }

    // A word list of its own in the set, as a list the settings name would be.
    void AddWords(const QStringList &Words)
    {
        TecDictionaryWords *list = Dictionary->Add(QStringLiteral("Test"), QString());
        list->SetActive(true);
        list->SetWords(Words);
        Dictionary->UpdateClients();
    }

    // The document's checker on, its marks made at once.
    void CheckSpelling()
    {
        TecSpellChecker &checker = *Document->ecSpellChecker1();
        checker.SetActive(true);
        checker.Analyze(false);
    }

    QMainWindow Window;
    TFakeMainWindow Main;
    std::unique_ptr<TecDictionary> Dictionary;
    std::unique_ptr<TSyntaxManager> Library;
    // Becomes null by itself when TearDown deletes the window.
    QPointer<TMDIChild> Document;
    TCommandRegistry *Registry = nullptr;
    // The messages the commands would show to the user, in order. They add up over a test, so a
    // test that counts them for one case clears the list first.
    QStringList Informed;
};

// --- display ---------------------------------------------------------------------------------

TEST_F(DisplayCommandsTest, WordWrapReachesEveryOpenDocument)
{
    // Neither of these two is the active document, so a command that reached only the active one
    // would fail here.
    TMDIChild *second = NewDocument();
    TMDIChild *third = NewDocument();
    Run("actWordWrap");
    for (TMDIChild *document : {Document.data(), second, third})
        EXPECT_TRUE(document->Editeur()->WordWrap());
    EXPECT_TRUE(Main.Config.retourLgAuto);
    // A document that applies its options later sets its split views too.
    third->MAJ();
    EXPECT_TRUE(third->SyntaxMemo1()->WordWrap());
    EXPECT_TRUE(third->SyntaxMemo2()->WordWrap());

    // The same command switches the setting back off, again in all three windows.
    Run("actWordWrap");
    for (TMDIChild *document : {Document.data(), second, third})
        EXPECT_FALSE(document->Editeur()->WordWrap());
}

TEST_F(DisplayCommandsTest, RulerAndSpecialCharactersApplyToTheActiveDocument)
{
    // The setting and the view are checked apart, since the one could change without the other
    // following.
    Run("actAfficherRuller");
    EXPECT_TRUE(Main.Config.ruler);
    EXPECT_TRUE(Memo().HorzRuler()->Visible());
    Run("actCaracteresSpeciaux");
    EXPECT_TRUE(Main.Config.caracteresSpeciaux);
    EXPECT_TRUE(Memo().NonPrinted()->Visible());
    Run("actAfficherRuller");
    EXPECT_FALSE(Memo().HorzRuler()->Visible());
}

TEST_F(DisplayCommandsTest, SynchronisedDisplayIsTheActiveDocumentsOwn)
{
    // Kept apart because Document is pointed at the second window further down.
    TMDIChild *first = Document;
    TMDIChild *second = NewDocument();
    Run("actSynchroAffichage");
    EXPECT_TRUE(first->SynchroAffichage());
    EXPECT_FALSE(second->SynchroAffichage());
    QAction *action = Registry->Find(QStringLiteral("actSynchroAffichage"));
    EXPECT_TRUE(action->isChecked());
    Document = second;
    // Assigning Document tells nobody. The notice makes the action read its checked state from the
    // new active document; running the command instead would toggle that state.
    Registry->Notify(TCommandTrigger::ActiveDocument);
    EXPECT_FALSE(action->isChecked());
}

// --- folding ---------------------------------------------------------------------------------

TEST_F(DisplayCommandsTest, FoldingTakesTheSelectionsBlockElseTheCaretsWithTheCaretAsData)
{
    // The last folding command seen and the point it carried. (-1, -1) stands for no data and can
    // never equal a caret position.
    struct TSeen
    {
        int Command = 0;
        QPoint Data {-1, -1};
    };
    TSeen seen;
    // The handler already in place is kept and called from the new one, so watching the commands
    // does not take away what it did.
    const auto before = Memo().OnExecuteCommand;
    Memo().OnExecuteCommand = [&](QObject *Sender, int Command, void *Data, bool &Handled) {
        // Only the commands from Collapse to CollapseSelection are recorded, so another command
        // run on the way cannot overwrite the one under test. This relies on the folding commands
        // standing together in the enumeration. Data is read as a point only inside that range.
        if (Command >= int(TEditorCommand::Collapse)
            && Command <= int(TEditorCommand::CollapseSelection))
            seen = {Command, Data ? *static_cast<QPoint *>(Data) : QPoint(-1, -1)};
        if (before)
            before(Sender, Command, Data, Handled);
    };
    const struct
    {
        const char *Name;
        int SelLength;
        TEditorCommand Expected;
    } cases[] = {
        {"actPlier", 9, TEditorCommand::CollapseSelection},
        {"actPlier", 0, TEditorCommand::Collapse},
        {"actDeplier", 0, TEditorCommand::Expand},
        {"actToutPlier", 0, TEditorCommand::FullCollapse},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.Name) + (c.SelLength ? " with a selection" : ""));
        Load(QStringLiteral("one\n|two\nthree\nfour"));
        // Position 4 is the start of "two", and 9 characters are "two", the break and "three" (3 +
        // 1 + 5).
        if (c.SelLength)
            Memo().SetSelection(4, c.SelLength);
        // Read after the selection is made, so that it is the caret the command itself will find.
        const QPoint caret = Memo().CaretPos();
        seen = {};
        Run(c.Name);
        EXPECT_EQ(seen.Command, int(c.Expected));
        EXPECT_EQ(seen.Data, caret);
    }
    // The selection's block: lines 2 and 3 under one fold.
    Load(QStringLiteral("one\n|two\nthree\nfour"));
    Memo().SetSelection(4, 9);
    Run("actPlier");
    EXPECT_EQ(Memo().Collapsed()->Count(), 1);
    Run("ecFullExpand1");
    EXPECT_EQ(Memo().Collapsed()->Count(), 0);
}

// --- user highlights -------------------------------------------------------------------------

TEST_F(DisplayCommandsTest, UserHighlightAddsAStyleAndARuleToTheCurrentLexer)
{
    TSyntAnalyzer *lexer = Library->AddAnalyzer();
    Library->SetCurrentLexer(lexer);
    // Counted beforehand, so the test does not depend on how many styles a fresh lexer has. The
    // new style is added at the end and thus gets this number as its index.
    const int styles = lexer->Formats()->Count();

    // The selection is an expression: "a.b" matches any one character between a and b.
    Load(QStringLiteral("a.b axb"));
    Memo().SetSelection(0, 3);
    Run("actSurligneurUser3");
    ASSERT_EQ(lexer->Formats()->Count(), styles + 1);
    const TSyntaxFormat *style = lexer->Formats()->Items(styles);
    EXPECT_EQ(style->DisplayName(), QStringLiteral("Style3"));
    EXPECT_EQ(style->Font().Color(), RGBColor(0x1E, 0x73, 0x28));
    EXPECT_EQ(style->BgColor(), RGBColor(0xB7, 0xF7, 0xC6));
    ASSERT_GE(lexer->TokenRules()->Count(), 1);
    // Unlike the style, the rule goes to the front of its list. The second run below finds its own
    // rule at 0 again.
    const TTokenRule *rule = lexer->TokenRules()->Items(0);
    EXPECT_EQ(rule->Expression(), QStringLiteral("a.b"));
    EXPECT_EQ(rule->Style(), style);
    // Positions count from 1 here and the result is the length matched: all 3 characters of "axb".
    // A rule that took the dot literally would not match.
    EXPECT_EQ(rule->Match(QStringLiteral("axb"), 1), 3);
    EXPECT_TRUE(Informed.isEmpty());

    // Without a selection, the word at the caret; the same style again gets its own name.
    Load(QStringLiteral("hello wo|rld"));
    Run("actSurligneurUser3");
    ASSERT_EQ(lexer->Formats()->Count(), styles + 2);
    EXPECT_EQ(lexer->TokenRules()->Items(0)->Expression(), QStringLiteral("world"));
    EXPECT_NE(lexer->Formats()->Items(styles + 1)->DisplayName(), style->DisplayName());
}

TEST_F(DisplayCommandsTest, UserHighlightWithNoUsableExpressionAddsNothingAndSaysWhy)
{
    TSyntAnalyzer *lexer = Library->AddAnalyzer();
    Library->SetCurrentLexer(lexer);
    const int styles = lexer->Formats()->Count();
    const int rules = lexer->TokenRules()->Count();
    // The two ways to have no usable expression: a caret with spaces on both sides and no
    // selection, and the selection "a(b", whose group is never closed.
    const struct
    {
        const char *Label;
        const char *Text;
        int SelLength;
    } cases[] = {
        {"no word at the caret", "a  |  b", 0},
        {"an expression the engine refuses", "|a(b c", 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Label);
        Load(QString::fromLatin1(c.Text));
        // Load has put the caret at the marker, so the selection starts there: 3 characters from
        // position 0.
        if (c.SelLength)
            Memo().SetSelection(Memo().CaretStrPos(), c.SelLength);
        // Cleared for each case, so the single message expected below belongs to this one.
        Informed.clear();
        Run("actSurligneurUser1");
        EXPECT_EQ(lexer->Formats()->Count(), styles);
        EXPECT_EQ(lexer->TokenRules()->Count(), rules);
        EXPECT_EQ(Informed.size(), 1);
    }
    // No lexer selected: nothing at all.
    Library->SetCurrentLexer(nullptr);
    Load(QStringLiteral("wo|rd"));
    Informed.clear();
    // Run asserts that the action is enabled, so it stays available without a lexer and the
    // command itself has to do nothing. Unlike the cases above, it gives no message either.
    Run("actSurligneurUser1");
    EXPECT_EQ(lexer->Formats()->Count(), styles);
    EXPECT_TRUE(Informed.isEmpty());
}

// --- insertions ------------------------------------------------------------------------------

TEST_F(DisplayCommandsTest, InsertionsAtTheCaretEachOneUndoStep)
{
    // Set once for all the cases, since Load replaces only the text. The three name commands take
    // their parts from it, and the folder keeps its final slash.
    Document->Setnomfic(QStringLiteral("/home/user/notes/plan.txt"));
    const struct
    {
        const char *Name;
        const char *Inserted;
    } cases[] = {
        {"actInsDate", "05/03/2024"},
        {"actHeure", "09:07:03"},
        {"actNomComplet", "/home/user/notes/plan.txt"},
        {"actNomDossier", "/home/user/notes/"},
        {"actNomFichier", "plan.txt"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        Load(QStringLiteral("<|>"));
        Run(c.Name);
        EXPECT_EQ(Text(), QStringLiteral("<%1>").arg(QString::fromLatin1(c.Inserted)));
        // Load leaves nothing to undo, so each step found here comes from the command. One Undo
        // has to restore "<>" and use up the history.
        ASSERT_TRUE(Memo().CanUndo());
        Memo().Undo();
        EXPECT_EQ(Text(), QStringLiteral("<>"));
        EXPECT_FALSE(Memo().CanUndo()) << "more than one undo step";
    }
}

// --- spelling --------------------------------------------------------------------------------

TEST_F(DisplayCommandsTest, SuggestionsComeFromTheWordListsSortedAndOnce)
{
    AddWords({QStringLiteral("maison"), QStringLiteral("raison"), QStringLiteral("chat"),
        QStringLiteral("maisons")});
    // The same word in the user's list too: shown once.
    Dictionary->UserDictionary()->AddWord(QStringLiteral("maison"));
    Load(QStringLiteral("un chat mai|sn"));
    CheckSpelling();
    // "maison" is one added letter away from "maisn". "raison" and "maisons" both need two changes
    // and are not offered.
    EXPECT_EQ(SpellingSuggestions(*Document), QStringList {QStringLiteral("maison")});
    Load(QStringLiteral("un chat pa|ison"));
    CheckSpelling();
    EXPECT_EQ(SpellingSuggestions(*Document),
        (QStringList {QStringLiteral("maison"), QStringLiteral("raison")}));
    // A word the lists hold is not marked: nothing to suggest.
    Memo().SetCaretStrPos(4);
    EXPECT_TRUE(SpellingSuggestions(*Document).isEmpty());
}

TEST_F(DisplayCommandsTest, ChoosingASuggestionReplacesTheMarkedWordOnlyWhileTheCaretIsOnIt)
{
    AddWords({QStringLiteral("maison"), QStringLiteral("chat")});
    Load(QStringLiteral("un chat mai|sn"));
    CheckSpelling();
    EXPECT_TRUE(ReplaceMarkedWord(*Document, QStringLiteral("maison")));
    EXPECT_EQ(Text(), QStringLiteral("un chat maison"));
    // Taking out the old word and putting in the new one must count as a single step, so one Undo
    // brings "maisn" back whole.
    Memo().Undo();
    EXPECT_EQ(Text(), QStringLiteral("un chat maisn"));
    EXPECT_FALSE(Memo().CanUndo()) << "more than one undo step";

    // The caret left the word after the menu opened: nothing changes.
    Load(QStringLiteral("un chat mai|sn"));
    CheckSpelling();
    Memo().SetCaretStrPos(5); // in "chat", which the list holds
    // The mark is looked up at the caret when the word is chosen. The false result tells the
    // caller that nothing was replaced.
    EXPECT_FALSE(ReplaceMarkedWord(*Document, QStringLiteral("maison")));
    EXPECT_EQ(Text(), QStringLiteral("un chat maisn"));
}

TEST_F(DisplayCommandsTest, IgnoreAndAddPutTheMarkedWordInTheirLists)
{
    AddWords({QStringLiteral("chat")});
    // Skipped tells which list the command must fill: the skipped words for ignoring, the user's
    // own words for adding.
    const struct
    {
        const char *Name;
        bool Skipped;
    } cases[] = {{"actSpellIgnore", true}, {"actDictionnaryAdd", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        Load(QStringLiteral("chat zor|glub"));
        CheckSpelling();
        // Without a marked word at the caret the checks below would pass or fail for the wrong
        // reason, so the mark is made sure of first.
        ASSERT_EQ(Document->ecSpellChecker1()->HltRangeAt(Memo().CaretStrPos()),
            QStringLiteral("zorglub"));
        Run(c.Name);
        TecDictionaryWords *target
            = c.Skipped ? Dictionary->SkippedDictionary() : Dictionary->UserDictionary();
        EXPECT_TRUE(target->Contains(QStringLiteral("zorglub")));
        // The mark has to go through the command alone: the test does not run the checker again in
        // between.
        EXPECT_TRUE(Document->ecSpellChecker1()->HltRangeAt(Memo().CaretStrPos()).isEmpty());
        // Both lists are emptied for the next case. A "zorglub" left in either would be a known
        // word there and would not be marked.
        Dictionary->SkippedDictionary()->SetWords({});
        Dictionary->UserDictionary()->SetWords({});
    }
}

TEST_F(DisplayCommandsTest, SpellCheckWritesItsSettingAtOnce)
{
    // The first run switches the check on and the second switches it off, so the test counts on it
    // being off at the start.
    for (bool on : {true, false}) {
        Run("actSpellCheck");
        EXPECT_EQ(Registry->Find(QStringLiteral("actSpellCheck"))->isChecked(), on);
        // A new settings object reads the value back right after the command, with no separate
        // save. The default is the opposite of what is expected, so a missing key fails the test
        // too.
        EXPECT_EQ(TSettingsFile(SettingsFilePath())
                      .ReadBool(QStringLiteral("EDITEUR"), QStringLiteral("verifOrthographe"), !on),
            on);
    }
}

TEST_F(DisplayCommandsTest, CommandsSitInTheirMenus)
{
    // One entry for each group of commands is enough here; a slash in the menu name leads to a
    // submenu.
    const struct
    {
        const char *Name;
        const char *Menu;
    } cases[] = {
        {"actWordWrap", "affichage"},
        {"actPlier", "affichage"},
        {"ecFullCollapse1", "affichage"},
        {"actSurligneurUser5", "affichage"},
        {"actInsDate", "edition/insertion"},
        {"actNomDossier", "edition/insertion"},
        {"actSpellCheck", kSpellingMenu},
        {"actSpellIgnore", kSpellingMenu},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Registry->Spec(QString::fromLatin1(c.Name))->Menu, QString::fromLatin1(c.Menu))
            << c.Name;
}

// The main window's spelling menu: suggestions rebuilt at each opening, each once and bold.
TEST_F(DisplayCommandsTest, SpellingMenuShowsEachSuggestionOnceAtEveryOpening)
{
    TSpellingMenu menu(Window, *Registry, [this] { return Document.data(); });
    Main.Dictionary = Dictionary.get();
    AddWords({QStringLiteral("maison"), QStringLiteral("raison")});
    Load(QStringLiteral("pa|ison"));
    CheckSpelling();
    // The second opening is the one that would show suggestions left over from the first.
    for (int opening = 0; opening < 2; ++opening) {
        // The menu is never really opened; the signal that Qt sends just before showing it is sent
        // by hand, and that is what rebuilds the suggestions.
        Q_EMIT menu.SpellingMenu()->aboutToShow();
        QStringList shown;
        for (QAction *action : menu.SuggestionActions())
            if (!action->isSeparator()) {
                shown << action->text();
                EXPECT_TRUE(action->font().bold());
                EXPECT_EQ(action->data().toInt(), 100);
            }
        EXPECT_EQ(shown, (QStringList {QStringLiteral("maison"), QStringLiteral("raison")}));
        // Counted in the menu itself as well, because old entries could remain there even when the
        // list of suggestions is right.
        int inMenu = 0;
        for (QAction *action : menu.SpellingMenu()->actions())
            inMenu += action->text() == QStringLiteral("raison");
        EXPECT_EQ(inMenu, 1);
    }
    // The suggestions are sorted, so the last one is "raison". The caret still stands in the
    // marked "paison", which is why choosing it replaces the word.
    menu.SuggestionActions().last()->trigger();
    EXPECT_EQ(Text(), QStringLiteral("raison"));
}

} // namespace
