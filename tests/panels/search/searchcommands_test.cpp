// The search commands over real document windows: a QMainWindow with the results dock, the
// registry, the editing commands and the search commands; the find and replace dialogs answer
// through their OnShowDialog hook.

#include "panels/search/resultmodel.h"
#include "panels/search/searchcommands.h"

#include "app/commands/commandregistry.h"
#include "app/commands/htmlpreview.h"
#include "app/settings/configkeys.h"
#include "documents/hex/hexeditor.h"
#include "documents/hex/hexfinddialogs.h"
#include "documents/hex/hexfindstate.h"
#include "documents/marks/documentmarks.h"
#include "documents/window/mdichild.h"
#include "engine/services/search/finddialogs.h"
#include "engine/text/store/memostrings.h"
#include "engine/text/store/rangelist.h"
#include "fakemainwindow.h"
#include "platform/core/uitext.h"
#include "support/testenv.h"
#include "tools/edit/editcommands.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QMainWindow>
#include <QStackedWidget>
#include <QTreeView>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The document brought to the front becomes the active one, as in the main window.
class TFrontingWindow : public TFakeMainWindow
{
public:
    std::function<void(TMDIChild &)> OnFront;
    void BringToFront(TMDIChild &Window) override
    {
        // The base class does its part first; the hook may be unset and then nothing more happens.
        TFakeMainWindow::BringToFront(Window);
        if (OnFront)
            OnFront(Window);
    }
};

// The HTML preview as the search sees it: the addresses it was asked to show.
class TPreviewDouble : public IHTMLPreview
{
public:
    QString nomFichier() const override { return {}; }
    void SetnomFichier(const QString &) override {}
    void RafraichirVisualiseur() override {}
    // Nothing is loaded: the address is noted for the test to compare.
    void Naviguer(const QString &Address) override { Shown << Address; }
    QStringList Shown;
};

class SearchCommandsTest : public korvex::test::TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        // The lookup is shared by the whole process, so it is emptied before and after each test;
        // the expected texts are the French ones in the code.
        SetUiTextLookup({});
        Config.listerResultatRech = true;
        Config.couleurRecherche = MakeColor(0xFFCCAE);
        // Without this link Active would stay on the old document when a command brings another
        // one forward.
        Main.OnFront = [this](TMDIChild &Window) { Active = &Window; };
        auto *dock = new QDockWidget(&Window);
        // The dock is found by its object name, and it has to exist before the search commands are
        // installed, because they put their panel into it.
        dock->setObjectName(QStringLiteral("TfResRech"));
        Window.addDockWidget(Qt::BottomDockWidgetArea, dock);
        TCommandContext context;
        context.Window = &Window;
        context.Services = &Main;
        // The context holds functions and not values, so a test can change Active, Config or
        // Preview later and the commands see it at their next call.
        context.ActiveDocument = [this] { return Active.data(); };
        context.Settings = [this] { return &Config; };
        context.Inform = [this](const QString &Text) { Infos << Text; };
        context.HTMLPreview = [this] { return Preview; };
        Registry = new TCommandRegistry(Window, std::move(context));
        for (const char *id : {"fichier", "edition", "outils", "affichage"})
            Registry->AddMenu(
                QString::fromLatin1(id), {}, QString::fromLatin1(id), QString::fromLatin1(id));
        // Editing comes before searching: the find and replace dialogs belong to the editing
        // commands, and the search commands are run through them.
        Edit = &InstallEditCommands(*Registry);
        Search = InstallSearchCommands(*Registry);
        Search->ShowMessage = [this](const QString &Text) { Infos << Text; };
    }
    void TearDown() override
    {
        // The documents were built on Main, so they go while it still exists. A document that has
        // been destroyed already left a null pointer here, and deleting null does nothing.
        for (const auto &document : Documents)
            delete document.data();
        SetUiTextLookup({});
        TempDirTest::TearDown();
    }

    TMDIChild &Open(const QString &Name, const QString &Text)
    {
        auto *document = new TMDIChild(Main);
        document->CreateLists();
        document->Setnomfic(Name);
        document->Editeur()->Lines()->SetTextStr(Text);
        // Setting the text must not count as an edit: the undo list is emptied and the document
        // marked unmodified, so the tests see just what the commands change.
        document->Editeur()->ClearUndo();
        document->Setmodifie(false);
        Documents << document;
        // This list is what the searches in all open documents go through, in the order of
        // opening.
        Main.Windows << document;
        Active = document;
        // Tells the commands that the active document has changed, as it would be in the program.
        Registry->Notify(TCommandTrigger::ActiveDocument);
        return *document;
    }
    // The find dialog's answer: the text and options, every occurrence.
    void Answer(TSyntFindDialog &Dialog, const QString &Text, TSearchOptions Flags,
        int Result = findresult::mrAll)
    {
        // The function runs later, when the command opens the dialog, so it holds copies of the
        // text and the options and not references.
        Dialog.OnShowDialog = [Text, Flags, Result](QObject *Sender, int &ModalResult) {
            auto *dialog = static_cast<TSyntFindDialog *>(Sender);
            dialog->SetFindText(Text);
            dialog->SetFlags(Flags);
            ModalResult = Result;
        };
    }
    QString Text(TMDIChild &Document) const { return Document.Editeur()->Lines()->GetTextStr(); }
    TSearchResultModel &Model() const { return Search->Panel()->Model(); }
    void Run(const QString &Name)
    {
        // Enabled states depend on the document, the list and the selection, which the test has
        // just changed.
        Registry->RefreshAll();
        QAction *action = Registry->Find(Name);
        // A failed ASSERT leaves this function only; the calling test goes on, so its own checks
        // follow each run.
        ASSERT_TRUE(action) << Name.toStdString();
        ASSERT_TRUE(action->isEnabled()) << Name.toStdString();
        action->trigger();
    }
    void SelectSearch(int Row)
    {
        // The commands that refresh a search or delete its lines work on the search selected in
        // the tree, so the header row is made current first.
        Search->Panel()->Treeview1()->setCurrentIndex(Model().index(Row, 0));
    }

    QMainWindow Window;
    TFrontingWindow Main;
    TConfig Config;
    QStringList Infos;
    IHTMLPreview *Preview = nullptr;
    QList<QPointer<TMDIChild>> Documents;
    // Becomes null by itself when the document is destroyed, so the commands then see that no
    // document is active.
    QPointer<TMDIChild> Active;
    TCommandRegistry *Registry = nullptr;
    TEditCommands *Edit = nullptr;
    TSearchCommands *Search = nullptr;
};

TEST_F(SearchCommandsTest, TheCommandsTakeThePlaceOfThePlaceholdersAndFillTheDock)
{
    for (const char *name : {"actRechercher", "actRemplacer", "actRechSuivant", "actRechercheSel",
             "actRefreshRech", "actSupprRech", "actEffacerListe", "actEffacerSearchMarks",
             "actResultatRecherche", "actNewFileFromSearchRes", "actSaveSearcResult",
             "actSaveFindString", "actSupprChainesTrouvees", "actSupprLgImpactees",
             "actRechLgDoublon", "actRechercherSurInternet"})
        EXPECT_TRUE(Registry->Find(QString::fromLatin1(name))) << name;
    EXPECT_EQ(Registry->Find(u"actRechercher"_qs)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F));
    // The panel has to be the dock's own widget, or the results would not be visible in it.
    EXPECT_EQ(Window.findChild<QDockWidget *>(u"TfResRech"_qs)->widget(), Search->Panel());
}

TEST_F(SearchCommandsTest, FindListsOneHeaderWithItsHitsAndMarkingTogglesEachHitsLine)
{
    TMDIChild &document = Open(u"/d/a.txt"_qs, u"ab ab\nx\nab\n"_qs);
    Answer(*Edit->SyntFindDialog1(), u"ab"_qs, TSearchOptions(ftMarquerLg));
    Run(u"actRechercher"_qs);
    ASSERT_EQ(Model().SearchCount(), 1);
    EXPECT_EQ(Model().Header(0), u"<b>Recherche de \"ab\" (3) </b>"_qs);
    ASSERT_EQ(Model().Nodes(0).size(), 3);
    const THitNode second = ParseHitNode(Model().Nodes(0)[1]);
    EXPECT_EQ(second.Document, u"/d/a.txt"_qs);
    EXPECT_EQ(second.Line, 1);
    // Columns and lines of a hit count from 1: the second ab of "ab ab" starts at column 4. The
    // marks below count lines from 0.
    EXPECT_EQ(second.Column, 4);
    EXPECT_EQ(second.Length, 2);
    // Two hits on line 1 leave it unmarked; the one on line 3 marks it.
    EXPECT_FALSE(document.Marks()->IsBreakPt(0));
    EXPECT_TRUE(document.Marks()->IsBreakPt(2));
}

TEST_F(SearchCommandsTest, FindInAllOpenDocumentsGivesEachDocumentWithHitsItsHeader)
{
    Open(u"/d/a.txt"_qs, u"mot\nmot\n"_qs);
    // The document without a hit lies between two others, so skipping it must not stop the search
    // or shift the headers.
    Open(u"/d/b.txt"_qs, u"rien\n"_qs);
    Open(u"/d/c.txt"_qs, u"un mot\n"_qs);
    Answer(*Edit->SyntFindDialog1(), u"mot"_qs, TSearchOptions(ftTousFichiersOuverts));
    Run(u"actRechercher"_qs);
    ASSERT_EQ(Model().SearchCount(), 2);
    EXPECT_TRUE(Model().Header(0).contains(u"(2)"_qs));
    EXPECT_TRUE(Model().Header(1).contains(u"(1)"_qs));
    EXPECT_EQ(ParseHitNode(Model().Nodes(0)[0]).Document, u"/d/a.txt"_qs);
    EXPECT_EQ(ParseHitNode(Model().Nodes(1)[0]).Document, u"/d/c.txt"_qs);
    EXPECT_TRUE(Infos.isEmpty()) << Infos.join(u'|').toStdString();
}

TEST_F(SearchCommandsTest, ReplaceInAllOpenDocumentsTreatsEveryDocumentOnce)
{
    TMDIChild &a = Open(u"/d/a.txt"_qs, u"x x\n"_qs);
    TMDIChild &b = Open(u"/d/b.txt"_qs, u"x\n"_qs);
    TMDIChild &c = Open(u"/d/c.txt"_qs, u"x\n"_qs);
    Active = &b; // the active document is not the first of the list
    auto *replace = Edit->SyntReplaceDialog1();
    // The answering hook sets the searched text and the options alone, so the replacement is set
    // beforehand.
    replace->SetReplaceText(u"y"_qs);
    Answer(*replace, u"x"_qs, TSearchOptions(ftTousFichiersOuverts));
    Run(u"actRemplacer"_qs);
    EXPECT_EQ(Text(a), u"y y\n"_qs);
    EXPECT_EQ(Text(b), u"y\n"_qs);
    EXPECT_EQ(Text(c), u"y\n"_qs);
    // Two in a, one in b, one in c. The total covers all documents, and b must not be treated
    // twice for being both active and in the list.
    EXPECT_EQ(Search->nbReplace(), 4);
    EXPECT_TRUE(Infos.contains(u"4 remplacement(s) effectué(s)."_qs))
        << Infos.join(u'|').toStdString();
}

TEST_F(SearchCommandsTest, DeletingHitLinesRemovesEachListedLineOnce)
{
    TMDIChild &document = Open(u"/d/a.txt"_qs, u"1\n2\n3\nz z\n5\n6\nz\n8\n"_qs);
    Answer(*Edit->SyntFindDialog1(), u"z"_qs, {});
    Run(u"actRechercher"_qs);
    ASSERT_EQ(Model().Nodes(0).size(), 3);
    SelectSearch(0);
    Run(u"actSupprLgImpactees"_qs);
    EXPECT_EQ(Text(document), u"1\n2\n3\n5\n6\n8\n"_qs);
    EXPECT_TRUE(document.modifie());
}

TEST_F(SearchCommandsTest, DeletingFoundStringsSkipsHitsEditedSinceInOneUndoStep)
{
    TMDIChild &document = Open(u"/d/a.txt"_qs, u"ab cab\nab\n"_qs);
    Answer(*Edit->SyntFindDialog1(), u"ab"_qs, {});
    Run(u"actRechercher"_qs);
    ASSERT_EQ(Model().Nodes(0).size(), 3);
    // The text of line 2 changes after the search.
    TSyntaxMemo *editor = document.Editeur();
    // The point is column 0 of the second line. The new text has the length of the old one, so
    // only a comparison of the text itself can tell that the hit is out of date.
    editor->ReplaceText(editor->CaretPosToStrPos(QPoint(0, 1)), 2, u"xy"_qs);
    // After this the undo list can hold nothing but the deletion tested below.
    editor->ClearUndo();
    Run(u"actSupprChainesTrouvees"_qs);
    EXPECT_EQ(Text(document), u" c\nxy\n"_qs);
    ASSERT_EQ(Infos.size(), 1);
    // The message begins with the number of hits left out.
    EXPECT_TRUE(Infos[0].startsWith(u"1 "_qs)) << Infos[0].toStdString();
    editor->Undo();
    // One undo brings back both strings together.
    EXPECT_EQ(Text(document), u"ab cab\nxy\n"_qs);
}

TEST_F(SearchCommandsTest, RefreshSearchesTheHeadersTextWithItsOptionsAndKeepsItsLabels)
{
    struct TCase
    {
        const char *Label;
        QString Searched;
        TSearchOptions Flags;
        QString Text;
        QString Refreshed;
    };
    // Each text has two hits at first. The regular expression respects case, so A is not found and
    // aa counts as one; the other two ignore case and find both forms. The quote and the tag stand
    // escaped in the header, and the refresh must still find them as typed.
    const TCase cases[] = {
        {"regexp and case", u"a+"_qs, TSearchOptions(ftRegularExpr) | ftCaseSensitive,
            u"aa A a\n"_qs, u"<b>Recherche de \"a+\" (3)[RegExp][Casse]"_qs},
        {"quote", u"a\"b"_qs, {}, u"a\"b A\"B\n"_qs, u"<b>Recherche de \"a&quot;b\" (3)["_qs},
        {"tag", u"<b>"_qs, {}, u"<b> <B>\n"_qs, u"<b>Recherche de \"&lt;b&gt;\" (3)["_qs},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Label);
        TMDIChild &document = Open(u"/d/a.txt"_qs, c.Text);
        Answer(*Edit->SyntFindDialog1(), c.Searched, c.Flags);
        // Empties the results of the round before, so row 0 belongs to this case.
        Run(u"actEffacerListe"_qs);
        Run(u"actRechercher"_qs);
        ASSERT_EQ(Model().SearchCount(), 1);
        // One more hit once the text grows.
        TSyntaxMemo *editor = document.Editeur();
        // Replacing zero characters at the end appends. The piece is the searched length plus one:
        // "aa " for a+, and for the other two the searched text with a blank. Each adds one hit
        // and makes three.
        editor->ReplaceText(editor->TextLength(), 0, c.Text.first(c.Searched.size() + 1));
        SelectSearch(0);
        Run(u"actRefreshRech"_qs);
        EXPECT_EQ(Model().Header(0), c.Refreshed);
        EXPECT_EQ(Model().Nodes(0).size(), 3);
    }
}

TEST_F(SearchCommandsTest, DuplicateLinesListEveryCopyAndDeletingThemLeavesOneOfEach)
{
    TMDIChild &document = Open(u"/d/a.txt"_qs, u"b\na\nb\n\nA\nb\na\n\n"_qs);
    Run(u"actRechLgDoublon"_qs);
    ASSERT_EQ(Model().SearchCount(), 1);
    EXPECT_EQ(Model().Header(0), u"Lignes en doublon (3)"_qs);
    SelectSearch(0);
    Run(u"actSupprLgImpactees"_qs);
    // The first b and the first a keep their places, and both empty lines stay.
    EXPECT_EQ(Text(document), u"b\na\n\nA\n\n"_qs);
}

TEST_F(SearchCommandsTest, SearchingTheSelectionNeedsItsSetting)
{
    TMDIChild &document = Open(u"/d/a.txt"_qs, u"mot x mot\n"_qs);
    document.Editeur()->SetSelection(0, 3);
    // The setting is read from the main window's configuration, not from the fixture's own Config.
    // The command stays enabled without it but marks nothing.
    Main.Config.rechercheDoubleClic = false;
    Run(u"actRechercheSel"_qs);
    EXPECT_EQ(document.Editeur()->SearchMarks()->Count(), 0);
    Main.Config.rechercheDoubleClic = true;
    Run(u"actRechercheSel"_qs);
    // The selected word itself gets a mark too, besides the second one.
    EXPECT_EQ(document.Editeur()->SearchMarks()->Count(), 2);
}

TEST_F(SearchCommandsTest, ClickingAHitSelectsItInTheActiveDocument)
{
    TMDIChild &document = Open(u""_qs, u"one\ntwo two\n"_qs);
    Answer(*Edit->SyntFindDialog1(), u"two"_qs, {});
    Run(u"actRechercher"_qs);
    // Row 1 is the second hit. Its position is 8: three letters and one line break make 4, and
    // "two " adds 4 more.
    Search->ActivateNode(Model().index(1, 0, Model().index(0, 0)));
    EXPECT_EQ(document.Editeur()->SelStart(), 8);
    EXPECT_EQ(document.Editeur()->SelLength(), 3);
}

TEST_F(SearchCommandsTest, InternetSearchOpensOnlyWebAddresses)
{
    Open(u"/d/a.txt"_qs, u"hello world\n"_qs);
    QStringList opened;
    Search->OpenAddress = [&opened](const QString &Address) { opened << Address; };
    // The word at the caret takes the place of $1, here hello and not the whole line.
    Config.RechInternetMoteur = u"https://e.test/?q=$1"_qs;
    Run(u"actRechercherSurInternet"_qs);
    // An address that is not a web address is refused with one message and is not handed to the
    // hook.
    Config.RechInternetMoteur = u"file:///$1"_qs;
    Run(u"actRechercherSurInternet"_qs);
    EXPECT_EQ(opened, QStringList({u"https://e.test/?q=hello"_qs}));
    EXPECT_EQ(Infos.size(), 1);
}

TEST_F(SearchCommandsTest, InternetSearchGoesToThePreviewWhenTheSettingAsks)
{
    Open(u"/d/a.txt"_qs, u"hello world\n"_qs);
    QStringList opened;
    Search->OpenAddress = [&opened](const QString &Address) { opened << Address; };
    Config.RechInternetMoteur = u"https://e.test/?q=$1"_qs;
    Config.RechInternetUseInternalBrowser = true;
    Run(u"actRechercherSurInternet"_qs); // no preview yet: the browser
    TPreviewDouble preview;
    // The context reads this pointer at each call, so the preview can appear after the commands
    // were installed.
    Preview = &preview;
    Run(u"actRechercherSurInternet"_qs);
    Config.RechInternetUseInternalBrowser = false;
    Run(u"actRechercherSurInternet"_qs);
    // Of the three runs just the second has both the setting and a preview; the first and the
    // third go to the browser.
    EXPECT_EQ(preview.Shown, QStringList({u"https://e.test/?q=hello"_qs}));
    EXPECT_EQ(opened.size(), 2);
}

TEST_F(SearchCommandsTest, HexPageFindGoesToTheHexSearchWithItsDigitMode)
{
    TMDIChild &document = Open(u"/d/a.bin"_qs, u"xABxAB"_qs);
    // The hex editor gets its bytes directly, and its text side is made active so that the dialog
    // should start without the digit mode.
    document.editeurHexa()->SetData(QByteArray("xABxAB"));
    document.editeurHexa()->SetEditArea(eaText);
    // The second page is the hex view, and the shown page decides which search the command starts.
    document.AdvOfficePager1()->setCurrentIndex(1);
    // Starts as true, so the false checked at the end can only come from the dialog's own state.
    bool digits = true;
    Search->HexFind().ShowModal = [&digits](QDialog &Form) {
        auto &form = static_cast<TSearchForm &>(Form);
        digits = form.CBHexaSearch->isChecked();
        // Longer than the search keeps whole: of the 50 characters, 40 stay, followed by three
        // dots.
        form.CBTextToFind->setCurrentText(QString(50, u'4'));
        return int(hfaYes);
    };
    // The text is not in the data, so the message of a failed search is swallowed here instead of
    // opening a dialog.
    Search->HexFind().ShowError = [](const QString &) {};
    Run(u"actRechercher"_qs);
    EXPECT_FALSE(digits);
    EXPECT_EQ(Search->HexFind().TextToFind, QString(40, u'4') + u"..."_qs);
}

} // namespace
