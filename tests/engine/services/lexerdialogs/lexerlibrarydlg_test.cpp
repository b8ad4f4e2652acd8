/*
 * Tests the lexer library dialog through its actions, keys and tree, comparing the rows with the
 * library after each command. The fixture builds a library of three lexers and replaces the
 * exception report, the confirmation, the file dialog and the properties dialog with functions
 * that record what they were asked and answer from its fields. A test therefore sets Answer,
 * ChosenFile or Customize first, triggers a command and then reads Reports, Questions or Asked.
 * These replacements are shared by the whole program, so TearDown removes them again.
 */
#include "engine/services/lexerdialogs/lexerlibrarydlg.h"

#include "engine/services/lexerdialogs/lexerprompts.h"
#include "engine/text/library/lexerlibrary.h"
#include "engine/text/support/servicehooks.h"
#include "platform/gui/application.h"
#include "tests/support/testenv.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QTest>
#include <QTreeWidget>

namespace {

// A library of three lexers, the dialog on it, and every question answered by the test.
class LexerLibraryDlg : public korvex::test::TempDirTest
{
protected:
    TComponent Owner;
    TSyntaxManager *Library = new TSyntaxManager(&Owner);
    // Held by pointer because it is built only after the replacements are installed and has to be
    // gone before they are removed.
    std::unique_ptr<TLexerLibraryDlg> Dialog;
    QStringList Reports;
    QStringList Questions;
    // Answers each confirmation; a test sets it to false to play the user who says no.
    bool Answer = true;
    // Returned for open and save alike, so a test can save a file and read the same one back
    // without setting it again.
    QString ChosenFile;
    QList<TLexerFileAsk> Asked;
    // What the properties dialog does to the lexer it is given; its answer.
    std::function<bool(TSyntAnalyzer *)> Customize = [](TSyntAnalyzer *) { return true; };

    void SetUp() override
    {
        TempDirTest::SetUp();
        // Each lexer brings out one feature: a group prefix before "::", a token rule of its own
        // (added below), and no extensions together with the internal flag.
        const struct
        {
            const char *Name;
            const char *Ext;
        } lexers[] = {{"Web::HTML", "htm html"}, {"Pascal", "pas"}, {"Plain", ""}};
        for (const auto &l : lexers) {
            TSyntAnalyzer *lexer = Library->AddAnalyzer();
            lexer->SetLexerName(QString::fromLatin1(l.Name));
            lexer->SetExtentions(QString::fromLatin1(l.Ext));
        }
        Library->Analyzers(1)->TokenRules()->Add();
        Library->Analyzers(2)->SetInternal(true);
        // Building the library may mark it as modified, so the flag is cleared here and a true
        // seen later comes from the dialog.
        Library->SetModified(false);
        // The functions capture this, so they may not outlive the fixture; TearDown takes back
        // each one set here.
        SetExceptionReporter([this](const QString &Message, QWidget *) { Reports << Message; });
        SetLexerConfirmStep([this](QWidget *, const QString &Caption, const QString &Text) {
            Questions << Caption + QStringLiteral(": ") + Text;
            return Answer;
        });
        SetLexerFileAskStep([this](QWidget *, const TLexerFileAsk &Ask) {
            Asked << Ask;
            return ChosenFile;
        });
        EditorServices().CustomizeLexer
            = [this](TComponent *Lexer) { return Customize(qobject_cast<TSyntAnalyzer *>(Lexer)); };
        Dialog = std::make_unique<TLexerLibraryDlg>();
        Dialog->SetLexLib(Library);
    }
    void TearDown() override
    {
        // The dialog goes first, while the functions it may call are still in place, and the
        // temporary folder last.
        Dialog.reset();
        ResetEditorServices();
        SetExceptionReporter(nullptr);
        SetLexerConfirmStep(nullptr);
        SetLexerFileAskStep(nullptr);
        TempDirTest::TearDown();
    }
    QTreeWidget *LV() const { return Dialog->LV; }
    // Qt keeps the current item and the selected items apart, so both are set.
    void Select(int Row)
    {
        LV()->setCurrentItem(LV()->topLevelItem(Row));
        LV()->topLevelItem(Row)->setSelected(true);
    }
    // One string per row: the check box, then six cells joined by "|". In "[x] Pascal|pas|1|1|0|0"
    // the fourth cell is the token rule count, 1 for Pascal and 0 for the other two.
    QStringList Rows() const
    {
        QStringList rows;
        for (int i = 0; i < LV()->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *r = LV()->topLevelItem(i);
            QStringList cells;
            for (int c = 0; c < 6; ++c)
                cells << r->text(c);
            rows << (r->checkState(0) == Qt::Checked ? QStringLiteral("[x] ")
                                                     : QStringLiteral("[ ] "))
                    + cells.join('|');
        }
        return rows;
    }
    QStringList Names() const
    {
        QStringList names;
        for (int i = 0; i < Library->AnalyzerCount(); ++i)
            names << Library->Analyzers(i)->LexerName();
        return names;
    }
    // Sends the key to the tree itself, so the dialog's own key handling is what gets tested.
    void Key(int K, Qt::KeyboardModifiers M = Qt::NoModifier)
    {
        QTest::keyClick(LV(), Qt::Key(K), M);
    }
};

TEST_F(LexerLibraryDlg, RowsShowTheLexersAndTheBoxFollowsInternal)
{
    EXPECT_EQ(Dialog->windowTitle(), QStringLiteral("Syntax Lexer Library"));
    EXPECT_EQ(Rows(),
        QStringList({QStringLiteral("[x] Web::HTML|htm html|1|0|0|0"),
            QStringLiteral("[x] Pascal|pas|1|1|0|0"), QStringLiteral("[ ] Plain||1|0|0|0")}));
    // The box is the reverse of Internal(): unticking makes a lexer internal, ticking makes it
    // public again. The change reaches the library at once, without a confirmation.
    LV()->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
    EXPECT_TRUE(Library->Analyzers(0)->Internal());
    LV()->topLevelItem(2)->setCheckState(0, Qt::Checked);
    EXPECT_FALSE(Library->Analyzers(2)->Internal());
    // Without a selection the commands on one lexer are off.
    EXPECT_FALSE(Dialog->actLexerProps->isEnabled());
    EXPECT_FALSE(Dialog->actDeleteLexer->isEnabled());
    // Clearing works on the whole library and needs lexers in it, not a selection.
    EXPECT_TRUE(Dialog->actClear->isEnabled());
    Select(1);
    EXPECT_TRUE(Dialog->actCopy->isEnabled());
    EXPECT_TRUE(Dialog->actExportLexer->isEnabled());
}

TEST_F(LexerLibraryDlg, NewLexerKeptOnlyWhenItsPropertiesAreConfirmed)
{
    // Plays a user who names the new lexer and confirms; the name then has to appear in the
    // library and in its row.
    Customize = [](TSyntAnalyzer *Lexer) {
        Lexer->SetLexerName(QStringLiteral("Fresh"));
        return true;
    };
    Dialog->actNewLexer->trigger();
    EXPECT_EQ(Names().constLast(), QStringLiteral("Fresh"));
    EXPECT_EQ(Rows().constLast(), QStringLiteral("[x] Fresh||1|0|0|0"));
    EXPECT_EQ(Dialog->SelectedLexer(), Library->Analyzers(3));

    // Now the properties are refused: the new lexer is taken out again and the count stays at 4,
    // though the library counts as modified.
    Customize = [](TSyntAnalyzer *) { return false; };
    Library->SetModified(false);
    Dialog->actNewLexer->trigger();
    EXPECT_EQ(Library->AnalyzerCount(), 4);
    EXPECT_EQ(LV()->topLevelItemCount(), 4);
    EXPECT_TRUE(Library->Modified());
}

TEST_F(LexerLibraryDlg, PropertiesShowTheRowAgain)
{
    Select(1);
    Customize = [](TSyntAnalyzer *Lexer) {
        Lexer->SetExtentions(QStringLiteral("pas dpr"));
        return true;
    };
    Dialog->actLexerProps->trigger();
    // The row is read from the tree, so this fails if the lexer changed but its row wasn't filled
    // again.
    EXPECT_EQ(Rows()[1], QStringLiteral("[x] Pascal|pas dpr|1|1|0|0"));
    EXPECT_TRUE(Library->Modified());
}

TEST_F(LexerLibraryDlg, CopyAppendsACopyOfTheSelectedLexer)
{
    Select(1);
    Dialog->actCopy->trigger();
    EXPECT_EQ(Names(),
        QStringList({QStringLiteral("Web::HTML"), QStringLiteral("Pascal"), QStringLiteral("Plain"),
            QStringLiteral("Pascal")}));
    // A separate object with the same name and its own token rule, put at the end and selected,
    // not a second entry for the same lexer.
    EXPECT_NE(Library->Analyzers(3), Library->Analyzers(1));
    EXPECT_EQ(Library->Analyzers(3)->TokenRules()->Count(), 1);
    EXPECT_EQ(Dialog->SelectedLexer(), Library->Analyzers(3));
}

TEST_F(LexerLibraryDlg, ExportThenImportGivesTheSameLexer)
{
    Select(0);
    // The same path serves both steps, so the import reads exactly what the export wrote.
    ChosenFile = TempFile(QStringLiteral("html.lcf"));
    Dialog->actExportLexer->trigger();
    // Asserted because the lines below index into the list.
    ASSERT_EQ(Asked.size(), 1);
    EXPECT_TRUE(Asked[0].Save);
    EXPECT_EQ(Asked[0].Title, QStringLiteral("Save Lexer Resource"));
    EXPECT_EQ(Asked[0].DefaultExt, QStringLiteral("lcf"));
    EXPECT_EQ(Asked[0].Filter, QStringLiteral("Lexer config (*.lcf)|*.lcf|All files (*.*)|*.*"));
    Dialog->actImportLexer->trigger();
    EXPECT_EQ(Asked[1].Title, QStringLiteral("Open Lexer Resource"));
    EXPECT_EQ(Names().constLast(), QStringLiteral("Web::HTML"));
    EXPECT_EQ(Library->Analyzers(3)->Extentions(), QStringLiteral("htm html"));
    // The imported lexer is added as a fourth entry beside the one with the same name, and becomes
    // the selected one.
    EXPECT_EQ(Dialog->SelectedLexer(), Library->Analyzers(3));
    EXPECT_TRUE(Reports.isEmpty());
}

// A file that cannot be read is reported and adds nothing.
TEST_F(LexerLibraryDlg, AFailedImportIsReportedAndAddsNothing)
{
    // The file doesn't exist, and the report must name it so the user knows which one failed.
    ChosenFile = TempFile(QStringLiteral("missing.lcf"));
    Dialog->actImportLexer->trigger();
    ASSERT_EQ(Reports.size(), 1);
    EXPECT_TRUE(Reports[0].contains(QStringLiteral("missing.lcf")));
    EXPECT_EQ(Library->AnalyzerCount(), 3);
    EXPECT_EQ(LV()->topLevelItemCount(), 3);

    Reports.clear();
    ChosenFile = TempFile(QStringLiteral("broken.lcf"));
    // This time the file opens but holds no lexer. It is closed before the import so that its
    // content is on disk when it is read.
    QFile out(ChosenFile);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("this is no lexer");
    out.close();
    Dialog->actImportLexer->trigger();
    EXPECT_EQ(Reports.size(), 1);
    EXPECT_EQ(Library->AnalyzerCount(), 3);
}

TEST_F(LexerLibraryDlg, DeleteAsksAndTheDeleteKeySelectsTheNextRow)
{
    Select(0);
    // First the refusal: the question is put, but the library stays as it is.
    Answer = false;
    Key(Qt::Key_Delete);
    EXPECT_EQ(Library->AnalyzerCount(), 3);
    EXPECT_EQ(Questions,
        QStringList {QStringLiteral("Confirmation: Do you really want to Delete this Lexer?")});
    Answer = true;
    Key(Qt::Key_Delete);
    EXPECT_EQ(Names(), QStringList({QStringLiteral("Pascal"), QStringLiteral("Plain")}));
    // After row 0 is gone, Pascal moves up to row 0 and is selected, so pressing the key again
    // would go on with the next lexer.
    EXPECT_EQ(Dialog->SelectedLexer(), Library->Analyzers(0));
    EXPECT_TRUE(Library->Modified());
    // Shift+Delete is no delete.
    Key(Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(Library->AnalyzerCount(), 2);
    // The last row has no next one, so after this delete nothing is selected and SelectedLexer()
    // is null.
    Select(1);
    Key(Qt::Key_Delete);
    EXPECT_EQ(Names(), QStringList {QStringLiteral("Pascal")});
    EXPECT_EQ(Dialog->SelectedLexer(), nullptr);
    EXPECT_EQ(LV()->selectedItems().size(), 0);
}

TEST_F(LexerLibraryDlg, ClearAsksThenEmptiesTheLibrary)
{
    Answer = false;
    Dialog->actClear->trigger();
    EXPECT_EQ(Library->AnalyzerCount(), 3);
    // Exactly one question is asked, and refusing it keeps the three lexers.
    EXPECT_EQ(Questions,
        QStringList {QStringLiteral(
            "Confirmation: Do you really want to remove all lexers from th library?")});
    Answer = true;
    Dialog->actClear->trigger();
    EXPECT_EQ(Library->AnalyzerCount(), 0);
    EXPECT_EQ(LV()->topLevelItemCount(), 0);
    // With no lexer left the command turns itself off.
    EXPECT_FALSE(Dialog->actClear->isEnabled());
}

TEST_F(LexerLibraryDlg, DroppingMovesTheSelectedLexer)
{
    Select(2);
    Dialog->LVDragDrop(0);
    // The lexer is moved, not swapped: Plain goes from row 2 to row 0 and the others shift down in
    // their old order. A swap would have put Pascal before Web::HTML.
    EXPECT_EQ(Names(),
        QStringList(
            {QStringLiteral("Plain"), QStringLiteral("Web::HTML"), QStringLiteral("Pascal")}));
    // The row keeps its empty box after the move, as the lexer is still internal.
    EXPECT_EQ(Rows()[0], QStringLiteral("[ ] Plain||1|0|0|0"));
    EXPECT_EQ(Dialog->SelectedLexer(), Library->Analyzers(0));
    EXPECT_TRUE(Library->Modified());
    Dialog->LVDragDrop(0); // over the selected row: nothing
    EXPECT_EQ(Names().constFirst(), QStringLiteral("Plain"));
}

TEST_F(LexerLibraryDlg, SaveAndOpenTheLibrary)
{
    ChosenFile = TempFile(QStringLiteral("all.lxl"));
    Dialog->actSaveLib->trigger();
    ASSERT_TRUE(Reports.isEmpty()) << Reports.join('\n').toStdString();
    EXPECT_EQ(Asked[0].Filter, QStringLiteral("Lexer Library (*.LXL)|*LXL|All files (*.*)|*.*"));
    EXPECT_EQ(Asked[0].Title, QStringLiteral("Save Lexer Library"));
    Select(0);
    // Answer is true by default, so the delete goes through and leaves two lexers for the load to
    // replace.
    Dialog->actDeleteLexer->trigger();
    Dialog->actOpenLib->trigger();
    EXPECT_EQ(Asked[1].Title, QStringLiteral("Open Lexer Library"));
    // The dialog remembers the path it saved to and offers it as the starting point for opening.
    EXPECT_EQ(Asked[1].StartPath, ChosenFile);
    // Loading replaces the content: appending the saved three to the remaining two would have
    // given five.
    EXPECT_EQ(Names(),
        QStringList(
            {QStringLiteral("Web::HTML"), QStringLiteral("Pascal"), QStringLiteral("Plain")}));
    EXPECT_EQ(LV()->topLevelItemCount(), 3);
}

TEST_F(LexerLibraryDlg, CtrlKCopiesTheRowsAsHtml)
{
    // The name is split at "::", so "Web::HTML" gives HTML in the first cell and Web in the
    // second. Cells without text are filled with &nbsp;, as for Plain, which has neither group nor
    // extensions.
    Key(Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(),
        QStringLiteral("<tr><td>HTML</td><td>Web</td><td>htm html</td></tr>\r\n"
                       "<tr><td>Pascal</td><td>&nbsp;</td><td>pas</td></tr>\r\n"
                       "<tr><td>Plain</td><td>&nbsp;</td><td>&nbsp;</td></tr>\r\n"));
    // Emptied first, or the text left by the first key press would satisfy the check below.
    QApplication::clipboard()->clear();
    Key(Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(QApplication::clipboard()->text().startsWith(QStringLiteral("<tr><td>HTML")));
}

TEST_F(LexerLibraryDlg, ShowDetailesShowsTheCountColumns)
{
    EXPECT_FALSE(Dialog->DetailsShown());
    Dialog->ShowDetailes1Click();
    EXPECT_TRUE(Dialog->DetailsShown());
    // Showing the details gives the first count column a width of 30; the second click turns them
    // off again.
    EXPECT_EQ(LV()->columnWidth(2), 30);
    Dialog->ShowDetailes1Click();
    EXPECT_FALSE(Dialog->DetailsShown());
}

} // namespace
