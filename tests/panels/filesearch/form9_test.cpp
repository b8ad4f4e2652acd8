// The find in files panel in its dock, over folders the tests build: a run from the buttons and
// texts, its status, the folder history, the rules between the check boxes, opening results,
// saving the list and stopping.

#include "panels/filesearch/form9.h"

#include "app/commands/commandregistry.h"
#include "app/settings/configkeys.h"
#include "platform/core/uitext.h"
#include "support/testenv.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

using korvex::test::ReadFileBytes;
using korvex::test::WriteFileBytes;

// Drives a Tform9 through its own widgets inside a main window and a dock, then reads back its
// list, its status labels and the files on disk. SetUp has to build the window, the dock and the
// registry before InstallFileSearch makes the panel, and it then swaps the panel's ways of
// starting programs, opening files and showing errors for lambdas that record the calls. RunWith
// fills the fields, clicks the button and waits, so Rows sees a finished run. The stop and close
// tests call Button1Click themselves in order to act while the run is still going.
class Form9Test : public korvex::test::TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        // Clearing the lookup keeps one installed by another test from changing the texts, which
        // are compared literally below.
        SetUiTextLookup({});
        // The blank and the brackets are in every path of these tests, so a row such as "/mes
        // fichiers (1)/a.txt(3): ..." must not have its line number read from the folder's name.
        Folder = TempPath() + QStringLiteral("/mes fichiers (1)");
        QDir().mkpath(Folder);
        Dock = new QDockWidget(&Window);
        Dock->setObjectName(QStringLiteral("Tform9"));
        Window.addDockWidget(Qt::BottomDockWidgetArea, Dock);
        TCommandContext context;
        context.Window = &Window;
        // The panel gets the configuration through a pointer, so a test can still change Config
        // after SetUp, as the history test does.
        context.Settings = [this] { return &Config; };
        Registry = new TCommandRegistry(Window, std::move(context));
        Registry->AddMenu(
            QStringLiteral("edition"), {}, QStringLiteral("edition"), QStringLiteral("Edition"));
        Panel = InstallFileSearch(*Registry);
        Panel->StartProgram = [this](const QString &Program, const QStringList &Arguments) {
            // The number of arguments is recorded at the end, because the joined text alone would
            // not tell one argument holding a bar from two arguments.
            Started << Program + u'|' + Arguments.join(u'|') + u'|'
                    + QString::number(Arguments.size());
            return true;
        };
        Panel->OpenUrl = [this](const QUrl &Url) {
            Opened << Url.toLocalFile();
            return true;
        };
        Panel->ShowError = [this](const QString &Text) { Errors << Text; };
    }
    void TearDown() override
    {
        // The registry was built on Window, a member that is destroyed after TearDown, so it is
        // deleted while the window still exists. The panel needs no delete: it is the dock's
        // widget and goes with the window.
        delete Registry;
        SetUiTextLookup({});
        TempDirTest::TearDown();
    }
    QString Put(const QString &Relative, const QByteArray &Bytes)
    {
        const QString path = Folder + u'/' + Relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        WriteFileBytes(path, Bytes);
        return path;
    }
    void RunWith(const QString &Text, const QString &Replacement = {})
    {
        Panel->edit1()->setEditText(Folder);
        Panel->Edit3()->setText(Text);
        // The replacement is set on every run, so leaving out the argument clears an earlier one
        // and the run cannot turn into a replacement by accident.
        Panel->Edit4()->setText(Replacement);
        Panel->BitBtn2()->click();
        // The run goes on after the click returns, so the list and the labels are not complete
        // until this wait is over.
        Panel->Wait();
    }
    QStringList Rows() const
    {
        QStringList rows;
        for (int i = 0; i < Panel->memo1()->count(); ++i)
            rows << Panel->memo1()->item(i)->text();
        return rows;
    }

    QMainWindow Window;
    QDockWidget *Dock = nullptr;
    TConfig Config;
    TCommandRegistry *Registry = nullptr;
    Tform9 *Panel = nullptr;
    QString Folder;
    QStringList Started, Opened, Errors;
};

TEST_F(Form9Test, ThePanelFillsItsDockAndItsCommandShowsIt)
{
    EXPECT_EQ(Dock->widget(), Panel);
    QAction *show = Registry->Find(QStringLiteral("actSearchInRep"));
    ASSERT_TRUE(show);
    EXPECT_TRUE(show->isEnabled());
    // A dock inside a hidden window never counts as visible, so the window has to be shown before
    // isVisible means anything.
    Window.show();
    Dock->hide();
    show->trigger();
    EXPECT_TRUE(Dock->isVisible());
    EXPECT_TRUE(show->isChecked());
    show->trigger();
    EXPECT_FALSE(Dock->isVisible());
    EXPECT_FALSE(show->isChecked());
}

TEST_F(Form9Test, AWordOnLineThreeInBothModes)
{
    Put(QStringLiteral("a.txt"), "un\ndeux\nle mot trois\n");
    for (const bool regexp : {false, true}) {
        SCOPED_TRACE(regexp ? "expression" : "plain");
        Panel->CheckBox4()->setChecked(regexp);
        // A blank mask is not an error: the run treats it as "*" and writes that back into the
        // field, which is checked below.
        Panel->Edit2()->setText(QStringLiteral("  "));
        RunWith(QStringLiteral("mot"));
        EXPECT_EQ(Rows(), QStringList {Folder + QStringLiteral("/a.txt(3): le mot trois")});
        EXPECT_EQ(Panel->StatusBar1()->text(), QStringLiteral("Nb de fichiers trouvés : 1"));
        EXPECT_EQ(Panel->Edit2()->text(), QStringLiteral("*"));
        EXPECT_TRUE(Panel->BitBtn2()->isEnabled());
        EXPECT_FALSE(Panel->BitBtn4()->isEnabled());
    }
}

TEST_F(Form9Test, TheHistoryTakesAFolderOnceAndStartsWithTheSavedOne)
{
    // The saved folder is set before the first run and must come first in the history. The second
    // run on the same folder adds nothing.
    Config.ListeRep = QStringLiteral("/srv/projets");
    RunWith(QStringLiteral("x"));
    RunWith(QStringLiteral("x"));
    QStringList items;
    for (int i = 0; i < Panel->edit1()->count(); ++i)
        items << Panel->edit1()->itemText(i);
    EXPECT_EQ(items, (QStringList {QStringLiteral("/srv/projets"), Folder}));
    // A part of a listed folder is not added either.
    Folder.chop(2);
    // The shortened name ends in "mes fichiers (", which is the beginning of an entry already
    // listed. The folder is created so that the run has something to walk.
    QDir().mkpath(Folder);
    RunWith(QStringLiteral("x"));
    EXPECT_EQ(Panel->edit1()->count(), 2);
}

TEST_F(Form9Test, TheCheckBoxesFollowEachOther)
{
    EXPECT_FALSE(Panel->CheckBox3()->isEnabled());
    Panel->Edit3()->setText(QStringLiteral("mot"));
    EXPECT_TRUE(Panel->CheckBox3()->isEnabled());
    Panel->CheckBox3()->setChecked(true);
    EXPECT_FALSE(Panel->CheckBox4()->isEnabled());
    Panel->CheckBox3()->setChecked(false);
    EXPECT_TRUE(Panel->CheckBox4()->isEnabled());
    Panel->CheckBox3()->setChecked(true);
    // Ticking CheckBox3 has disabled CheckBox4, so it is enabled by hand to try both at once.
    // Ticking CheckBox4 then has to untick CheckBox3 as well as disable it.
    Panel->CheckBox4()->setEnabled(true);
    Panel->CheckBox4()->setChecked(true);
    EXPECT_FALSE(Panel->CheckBox3()->isChecked());
    EXPECT_FALSE(Panel->CheckBox3()->isEnabled());
    Panel->CheckBox4()->setChecked(false);
    EXPECT_TRUE(Panel->CheckBox3()->isEnabled());
    Panel->Edit3()->clear();
    EXPECT_FALSE(Panel->CheckBox3()->isEnabled());
}

TEST_F(Form9Test, AResultOpensWithOneArgumentEvenWithBlanksAndBrackets)
{
    const QString path = Put(QStringLiteral("b (2).txt"), "x\ny\nmot\n");
    Put(QStringLiteral("c.txt"), "mot\n");
    RunWith(QStringLiteral("mot"));
    ASSERT_EQ(Panel->memo1()->count(), 2);
    Panel->memo1()->item(0)->setSelected(true);
    Panel->OuvrirDansKorvex();
    ASSERT_EQ(Started.size(), 1);
    // The line number 3 comes from the row and is put before the path. The final 1 shows that the
    // blanks and brackets did not split the path into several arguments.
    EXPECT_EQ(Started[0],
        QCoreApplication::applicationFilePath() + QStringLiteral("|-l:3_") + path
            + QStringLiteral("|1"));
    // Double-click opens too; every selected result, in list order.
    Started.clear();
    Panel->ToutSelectionner();
    // The test takes the first entry of the popup menu to be the one that opens the selection, so
    // reordering that menu affects it.
    Panel->PopupMenu()->actions().first()->trigger();
    EXPECT_EQ(Started.size(), 2);
    EXPECT_TRUE(Started[1].contains(QStringLiteral("|-l:1_") + Folder + QStringLiteral("/c.txt")));
}

TEST_F(Form9Test, AListedFileOpensWithItsProgramOnlyWhenItExists)
{
    Put(QStringLiteral("a.txt"), "");
    Panel->Edit2()->setText(QStringLiteral("*.txt"));
    RunWith(QString());
    ASSERT_EQ(Rows(), QStringList {Folder + QStringLiteral("/a.txt")});
    Panel->ToutSelectionner();
    Panel->OuvrirLogicielAdapte();
    EXPECT_EQ(Opened, QStringList {Folder + QStringLiteral("/a.txt")});
    // A row from a plain listing has no line number, so nothing stands between the colon and the
    // underscore.
    EXPECT_EQ(Panel->OpenArguments(), QStringList {QStringLiteral("-l:_") + Folder + "/a.txt"});
    // The row stays in the list and selected, so existence has to be checked when opening, not
    // when the list was filled.
    QFile::remove(Folder + QStringLiteral("/a.txt"));
    Opened.clear();
    Panel->OuvrirLogicielAdapte();
    EXPECT_TRUE(Opened.isEmpty());
}

TEST_F(Form9Test, ReplaceWithNotContainingTickedAsksAndCancelChangesNothing)
{
    const QString path = Put(QStringLiteral("a.txt"), "mot\n");
    Put(QStringLiteral("b.txt"), "mot\n");
    // This first search fills the list, which gives the cancelled replacement something it could
    // wrongly clear.
    RunWith(QStringLiteral("mot"));
    const QStringList before = Rows();
    int asked = 0;
    Panel->ConfirmReplace = [&](const QString &) {
        ++asked;
        // Returning false stands for cancelling. The count below proves that the question was
        // asked exactly once.
        return false;
    };
    Panel->Edit3()->setText(QStringLiteral("mot"));
    Panel->CheckBox3()->setChecked(true);
    RunWith(QStringLiteral("mot"), QStringLiteral("mots"));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(ReadFileBytes(path), "mot\n");
    EXPECT_EQ(Rows(), before);

    Panel->ConfirmReplace = [&](const QString &) { return true; };
    RunWith(QStringLiteral("mot"), QStringLiteral("mots"));
    EXPECT_EQ(ReadFileBytes(path), "mots\n");
    // After consent the replacement runs although CheckBox3 was ticked, and the rows change from
    // hits with a line number to bare paths of rewritten files.
    EXPECT_EQ(Rows(), (QStringList {Folder + "/a.txt", Folder + "/b.txt"}));
    EXPECT_TRUE(
        Panel->StatusBar2()->text().contains(QStringLiteral("Nb de fichiers impactés : 2")));
}

TEST_F(Form9Test, SkippedFilesAreCountedBesideTheStatus)
{
    Put(QStringLiteral("a.txt"), "mot\n");
    // The link points to nothing, so it cannot be read. It must be added to the second label and
    // leave the count of found files at 1.
    ASSERT_TRUE(QFile::link(QStringLiteral("nowhere"), Folder + QStringLiteral("/lien")));
    RunWith(QStringLiteral("mot"));
    EXPECT_EQ(Panel->StatusBar1()->text(), QStringLiteral("Nb de fichiers trouvés : 1"));
    EXPECT_EQ(Panel->StatusBar2()->text(), QStringLiteral("1 illisible(s)"));
}

TEST_F(Form9Test, AnExpressionTheEngineRefusesIsShown)
{
    Put(QStringLiteral("a.txt"), "mot\n");
    Panel->CheckBox4()->setChecked(true);
    RunWith(QStringLiteral("(mot"));
    EXPECT_EQ(Panel->memo1()->count(), 0);
    EXPECT_EQ(Errors.size(), 1);
    // The refused expression must also return the panel to its idle state, or no further run could
    // be started.
    EXPECT_TRUE(Panel->BitBtn2()->isEnabled());
}

TEST_F(Form9Test, TheListIsSavedThroughTheSafeWriter)
{
    Put(QStringLiteral("a.txt"), "mot\n");
    RunWith(QStringLiteral("mot"));
    const QString target = TempFile(QStringLiteral("resultat.txt"));
    Panel->AskSaveName = [&] { return target; };
    Panel->BitBtn3()->click();
    // Rows are saved as UTF-8 with CR LF after each one, the last included, whatever line ends the
    // searched files use.
    EXPECT_EQ(ReadFileBytes(target), (Folder + QStringLiteral("/a.txt(1): mot\r\n")).toUtf8());
}

TEST_F(Form9Test, StopReturnsToIdleAtOnceAndTheRunEnds)
{
    // Two hundred folders, d000 to d199, give the walk enough work for the stop to arrive while it
    // is likely still busy.
    for (int i = 0; i < 200; ++i)
        Put(QStringLiteral("d%1/f.txt").arg(i, 3, 10, QLatin1Char('0')), "mot\n");
    Panel->edit1()->setEditText(Folder);
    Panel->Edit3()->setText(QStringLiteral("mot"));
    Panel->Button1Click();
    EXPECT_FALSE(Panel->BitBtn2()->isEnabled());
    EXPECT_TRUE(Panel->BitBtn4()->isEnabled());
    Panel->BitBtn4()->click();
    // The buttons are checked before Wait: stopping must free the panel at once, even if the walk
    // itself needs a moment longer to end.
    EXPECT_TRUE(Panel->BitBtn2()->isEnabled());
    EXPECT_FALSE(Panel->BitBtn4()->isEnabled());
    Panel->Wait();
    EXPECT_FALSE(Panel->Running());
    // How many rows arrive before the stop depends on timing, so only the upper bound, one hit for
    // each file, can be checked.
    EXPECT_LE(Panel->memo1()->count(), 200);
}

TEST_F(Form9Test, ClosingTheMainWindowStopsTheWalkFirst)
{
    for (int i = 0; i < 200; ++i)
        Put(QStringLiteral("d%1/f.txt").arg(i, 3, 10, QLatin1Char('0')), "mot\n");
    Window.show();
    Panel->edit1()->setEditText(Folder);
    Panel->Edit3()->setText(QStringLiteral("mot"));
    Panel->Button1Click();
    ASSERT_TRUE(Panel->Running());
    // No Wait follows, so closing the window has to end the run itself before it returns.
    Window.close();
    EXPECT_FALSE(Panel->Running());
    EXPECT_TRUE(Panel->BitBtn2()->isEnabled());
}

TEST_F(Form9Test, ShowingThePanelOnAFolderProposesIt)
{
    Window.show();
    Dock->hide();
    // Besides proposing the folder, this call has to bring back a dock that was hidden.
    Panel->RechercherDans(Folder);
    EXPECT_TRUE(Dock->isVisible());
    EXPECT_EQ(Panel->edit1()->currentText(), Folder);
}

} // namespace
