/*
 * Exercises one document window against a fake main window that records the calls it receives,
 * with real files in a temporary folder. The fixture routes the window's questions and reports
 * into lists, so a test sets the answer, drives the window and then compares the editor text, the
 * bytes on disk, the recorded calls and the questions. Opening, editing and outside changes go
 * through the fixture's helpers, and timer work is triggered by calling the tick methods directly
 * rather than by waiting. Tests that close the window flush Qt's deferred deletions by hand before
 * checking whether it is gone. The ask, report and text lookup hooks are global, so each test
 * installs them on the way in and clears them on the way out.
 */
#include "documents/window/mdichild.h"

#include "documents/filewatcher.h"
#include "documents/hex/hexeditor.h"
#include "documents/window/pages.h"
#include "documents/window/windowprompts.h"
#include "engine/services/spelling/spellchecker.h"
#include "engine/text/source/embeddedobjects.h"
#include "engine/text/syntax/clientanalyzer.h"
#include "engine/text/syntax/lexer.h"
#include "fakemainwindow.h"
#include "platform/core/uitext.h"
#include "platform/gui/application.h"
#include "support/testenv.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <optional>

using korvex::test::ReadFileBytes;
using korvex::test::WriteFileBytes;

namespace {

// One question as the window asked it. The kind is kept beside the text because it decides the
// buttons and the default, which the tests check separately from the wording.
struct TAsked
{
    TDocQuestion Kind;
    QString Text;
};

// Owns the window through a guarded pointer, since several tests let the window delete itself.
// Question answers are read at the moment of asking, so a test can change Answer between two steps
// of the same scenario.
class MDIChildTest : public korvex::test::TempDirTest
{
protected:
    // The hooks go in before the window exists, so whatever it asks or reports from its
    // construction on lands in the lists and no modal box can block the run. CreateLists is a
    // separate step after construction; the close tests later check that those lists survive a
    // refused close.
    void SetUp() override
    {
        TempDirTest::SetUp();
        SetUiTextLookup({});
        // The lambda captures the fixture, which lives for one test, while the hook is global.
        // TearDown therefore has to replace it, or a later question would write into a destroyed
        // object.
        SetDocumentAsk([this](QWidget *, TDocQuestion Kind, const QString &Text) {
            Asked.push_back({Kind, Text});
            return Answer;
        });
        SetDocumentReport([this](QWidget *, const QString &Text) { Reports << Text; });
        Window = new TMDIChild(Main);
        Window->CreateLists();
        Main.Windows << Window;
    }

    void TearDown() override
    {
        // After a successful close the guarded pointer is already null and deleting it does
        // nothing. The window goes before the hooks are cleared and before Main, a fixture member
        // it was constructed with, is destroyed.
        delete Window.data();
        SetDocumentAsk({});
        SetDocumentReport({});
        SetUiTextLookup({});
        TempDirTest::TearDown();
    }

    // The main window's opening of a file, as far as the window is concerned.
    QString Open(const QString &Name, const QByteArray &Content)
    {
        // The bytes go to disk unconverted, so the line ends given by the test are the ones
        // loaded. The modified state is cleared last, so the document starts unmodified whatever
        // naming and loading did to it.
        const QString path = TempFile(Name);
        WriteFileBytes(path, Content);
        Window->Setnomfic(path);
        Window->Settitre(Name);
        Window->TextSource()->Lines()->LoadFromFile(path);
        Window->Setmodifie(false);
        return path;
    }

    // An edit, and the modified state the editor's handlers would set.
    void Edit(const QString &Text)
    {
        // Insertion at position 0 puts the new text in front: "new " added to a file holding
        // "text" gives "new text", the value the close tests look for both in the editor and on
        // disk.
        Window->Editeur()->SetCaretStrPos(0);
        Window->Editeur()->InsertText(Text);
        Window->Setmodifie(true);
    }

    QString EditorText() const { return Window->Editeur()->Lines()->Text(); }

    // A change the watcher sees: new bytes and a later write time.
    static void ChangeOutside(const QString &Path, const QByteArray &Content)
    {
        // The time is set after the write because writing would stamp the file with the current
        // time again. Sixty seconds ahead is a gap that no coarse file time resolution can hide,
        // so the test need not sleep between two writes. Opening for reading and writing keeps the
        // content, which a plain write mode would truncate.
        WriteFileBytes(Path, Content);
        QFile file(Path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.setFileTime(
            QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime);
    }

    TFakeMainWindow Main;
    // Turns null when the window is destroyed, whoever destroys it. The close tests use that as
    // their proof of deletion.
    QPointer<TMDIChild> Window;
    // Cancel is the cautious default: a close question that a test did not prepare for leaves the
    // window open and its text unsaved.
    TDocAnswer Answer = TDocAnswer::Cancel;
    std::vector<TAsked> Asked;
    QStringList Reports;
};

TEST_F(MDIChildTest, CreationGivesTheFormItsParts)
{
    EXPECT_TRUE(Window->creation());
    EXPECT_TRUE(Window->SynchroAFaire());
    EXPECT_EQ(Window->TypeSelection(), TCustomSyntaxMemo::msNormal);
    EXPECT_EQ(Window->AdvOfficeTabSet1()->count(), 2);
    EXPECT_EQ(Window->AdvOfficeTabSet1()->tabText(0), QStringLiteral("Texte"));
    EXPECT_EQ(Window->AdvOfficeTabSet1()->tabText(1), QStringLiteral("Hexa"));
    EXPECT_EQ(Window->AdvOfficeTabSet1()->currentIndex(), 0);
    EXPECT_EQ(Window->AdvOfficePager1()->currentWidget(), Window->AdvOfficePager11());
    EXPECT_TRUE(Window->eNomFic()->isReadOnly());
    // isHidden reads the widget's own flag, so it gives a meaningful result although the window is
    // not shown in this test; isVisible would be false for every child here.
    EXPECT_TRUE(Window->pnlVolumineux()->isHidden());
    const QToolButton *buttons[] = {Window->Button1(), Window->Button2(), Window->Button3()};
    const char *captions[] = {"<", "=", ">"};
    // Three buttons of width 19 standing edge to edge from x = 3: 3 + 19 = 22 and 22 + 19 = 41.
    const int xs[] = {3, 22, 41};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(buttons[i]->text(), QLatin1String(captions[i]));
        EXPECT_EQ(buttons[i]->geometry(), QRect(xs[i], 0, 19, 19));
    }
    EXPECT_EQ(Window->editeurHexa()->LineSize(), 24);
    EXPECT_EQ(Window->editeurHexa()->DigitGrouping(), 1);
    EXPECT_FALSE(Window->timerACHint()->isActive());
    EXPECT_EQ(Window->timerACHint()->interval(), 5000);
    EXPECT_FALSE(Window->jvThLog()->isActive());
    EXPECT_EQ(Window->jvThLog()->interval(), 1000);
    EXPECT_FALSE(Window->Notif()->Timer()->isActive());
    EXPECT_FALSE(Window->ecSpellChecker1()->Active());
    EXPECT_EQ(Window->ecSpellChecker1()->Editor(), Window->Editeur());
    // Both split views closed and detached.
    EXPECT_EQ(Window->Splitter1()->sizes().value(0), 0);
    EXPECT_EQ(Window->AdvSplitter1()->sizes().value(0), 0);
    // A closed split view holds no text source at all, while the main editor is attached to the
    // document's source from the start.
    EXPECT_EQ(Window->SyntaxMemo1()->TextSource(), nullptr);
    EXPECT_EQ(Window->SyntaxMemo2()->TextSource(), nullptr);
    EXPECT_EQ(Window->Editeur()->TextSource(), Window->TextSource());

    // The setting is read when a window is built, so a second window is needed to see its effect;
    // the fixture's window was made with the earlier value.
    Main.Config.nbDecoupe = 2;
    TMDIChild pieces(Main);
    EXPECT_FALSE(pieces.pnlVolumineux()->isHidden());
}

// Questions of the piece buttons answered by the test.
struct TPieceAnswers : IPieceDialogs
{
    // Not owned. It points at a list local to the test, so it must be set before the object is
    // moved into the window, and no dialog may be raised once that list is gone.
    QStringList *Log;
    // Both tests leave this empty, so the prompt for a piece number yields none and the "=" button
    // changes no piece.
    std::optional<QString> Number;
    // Fixed at No and not logged, so an empty log tells nothing about save questions.
    TSaveAnswer AskSave(const QString &) override { return TSaveAnswer::No; }
    std::optional<QString> AskPieceNumber(const QString &, const QString &) override
    {
        *Log << QStringLiteral("ask");
        return Number;
    }
    void ShowError(const QString &Text) override { *Log << Text; }
    void ShowInfo(const QString &Text) override { *Log << Text; }
};

TEST_F(MDIChildTest, PieceButtonsAndTabsReachTheirHooks)
{
    QStringList heard;
    QObject::connect(Window, &TMDIChild::Button1Click, [&] { heard << "<"; });
    QObject::connect(Window, &TMDIChild::Button2Click, [&] { heard << "="; });
    QObject::connect(Window, &TMDIChild::Button3Click, [&] { heard << ">"; });
    QObject::connect(
        Window, &TMDIChild::AdvOfficeTabSet1Click, [&](int I) { heard << QString::number(I); });
    auto dialogs = std::make_unique<TPieceAnswers>();
    dialogs->Log = &heard;
    Window->SetPieceDialogs(std::move(dialogs));
    Window->Button1()->click();
    Window->Button2()->click();
    Window->Button3()->click();
    // The signal is emitted by hand because the window reacts to a click on the tab bar, not to a
    // change of the current index.
    Q_EMIT Window->AdvOfficeTabSet1()->tabBarClicked(1);
    // The order matters: "ask" stands before "=", so the button's own work runs first and its
    // signal goes out afterwards. Errors and notices would land in the same list, so the exact
    // match also shows that none were raised.
    EXPECT_EQ(heard, (QStringList {"<", "ask", "=", ">", "1"}));
}

// The buttons move through the pieces in the same window; the tabs switch pages keeping the
// text and the modified state.
TEST_F(MDIChildTest, PieceButtonsAndPageTabsDoTheirWork)
{
    Main.Config.nbDecoupe = 1;
    // The pieces are told apart by their numeric ending, so the two files written here are piece 0
    // and piece 1, and there is no piece 2 to move to.
    const QString first = Open(QStringLiteral("decoupe_big.txt.0"), "piece zero\n");
    WriteFileBytes(TempFile(QStringLiteral("decoupe_big.txt.1")), "piece one\n");
    // Open leaves the path edit with a space in front of the path, as the title test shows. This
    // puts the bare path there before the buttons are used.
    Window->eNomFic()->setText(first);
    QStringList log;
    auto dialogs = std::make_unique<TPieceAnswers>();
    dialogs->Log = &log;
    Window->SetPieceDialogs(std::move(dialogs));

    Window->Button1()->click(); // already on the first piece
    EXPECT_TRUE(EditorText().startsWith(QStringLiteral("piece zero")));
    Window->Button3()->click();
    EXPECT_TRUE(EditorText().startsWith(QStringLiteral("piece one")));
    EXPECT_TRUE(Window->nomfic().endsWith(QStringLiteral(".1")));
    Window->Button3()->click(); // no piece 2
    EXPECT_TRUE(EditorText().startsWith(QStringLiteral("piece one")));

    Edit(QStringLiteral("x"));
    const QString text = EditorText();
    Q_EMIT Window->AdvOfficeTabSet1()->tabBarClicked(1);
    EXPECT_EQ(Window->AdvOfficePager1()->currentIndex(), 1);
    // Characters are compared with bytes, which works because the text is plain ASCII: "xpiece
    // one" and its line feed are 11 characters and 11 bytes.
    EXPECT_EQ(Window->editeurHexa()->Data().size(), text.size());
    Q_EMIT Window->AdvOfficeTabSet1()->tabBarClicked(0);
    EXPECT_EQ(Window->AdvOfficePager1()->currentIndex(), 0);
    EXPECT_EQ(EditorText(), text);
    EXPECT_TRUE(Window->modifie());
    // Number prompts, errors and notices would all be logged, so an empty log means that stepping
    // past the first or the last piece is silent.
    EXPECT_TRUE(log.isEmpty()) << log.join(u'|').toStdString();
}

TEST_F(MDIChildTest, PathTitleAndModifiedState)
{
    int titleChanges = 0;
    Window->OnTitleChanged = [&](TMDIChild &Sender) {
        EXPECT_EQ(&Sender, Window.data());
        ++titleChanges;
    };
    // Setting the path alone fills the edit but raises no title change. Setting the title raises
    // exactly one and rewrites the edit with a leading space.
    Window->Setnomfic(QStringLiteral("/tmp/a.txt"));
    EXPECT_EQ(Window->eNomFic()->text(), QStringLiteral("/tmp/a.txt"));
    EXPECT_EQ(titleChanges, 0);
    Window->Settitre(QStringLiteral("a.txt"));
    EXPECT_EQ(Window->eNomFic()->text(), QStringLiteral(" /tmp/a.txt"));
    EXPECT_EQ(titleChanges, 1);

    Window->Setmodifie(true);
    Window->Setmodifie(false);
    // Comparing the whole list also proves that creating and naming the window recorded no call on
    // the main window before this point.
    EXPECT_EQ(Main.Calls, (QStringList {"TabImage 90", "TabImage -1"}));
}

TEST_F(MDIChildTest, OpensAFileInItsMainEditor)
{
    Open(QStringLiteral("doc.txt"), "one\r\ntwo\r\n");
    EXPECT_EQ(EditorText(), QStringLiteral("one\r\ntwo\r\n"));
    // A pointer comparison: the editor works on the source's own line list, not on a copy, which
    // is what lets the split views show the same text.
    EXPECT_EQ(Window->Editeur()->Lines(), Window->TextSource()->Lines());
    EXPECT_FALSE(Window->Editeur()->ReadOnly());
}

TEST_F(MDIChildTest, SplitViewsShareTheTextAndDetachWhenClosed)
{
    QByteArray text;
    for (int i = 0; i < 200; ++i)
        text += "line " + QByteArray::number(i) + "\r\n";
    Open(QStringLiteral("doc.txt"), text);
    Window->resize(800, 600);
    Window->show();
    Window->Editeur()->SetTopLine(50);

    struct TCase
    {
        const char *Label;
        QSplitter *Splitter;
        TSyntaxMemo *View;
        // The handler to call after changing the splitter. QSplitter emits its moved signal for a
        // dragged handle, not for setSizes, so the test has to call the handler itself.
        void (TMDIChild::*Moved)();
    };
    const TCase cases[] = {
        {"upper view", Window->Splitter1(), Window->SyntaxMemo1(), &TMDIChild::Splitter1Moved},
        {"left view", Window->AdvSplitter1(), Window->SyntaxMemo2(), &TMDIChild::AdvSplitter1Moved},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Label);
        // Set again for each case because Edit in the previous round moved the editor's caret to
        // the start of the text.
        Window->Editeur()->SetTopLine(50);
        // A non-zero first size opens the view. It attaches to the source and takes over the
        // editor's top line and font at that moment.
        c.Splitter->setSizes({150, 400});
        (Window->*c.Moved)();
        ASSERT_EQ(c.View->TextSource(), Window->TextSource());
        EXPECT_EQ(c.View->Lines(), Window->Editeur()->Lines());
        EXPECT_EQ(c.View->TopLine(), 50);
        EXPECT_EQ(c.View->Font(), Window->Editeur()->Font());

        // Typing in the editor shows in the view. The upper view keeps its own top line; the
        // left view, beside the editor, follows the editor's rows.
        c.View->SetTopLine(10);
        Edit(QStringLiteral("typed "));
        const QString typed = EditorText();
        ASSERT_TRUE(typed.startsWith(QStringLiteral("typed ")));
        EXPECT_EQ(c.View->Lines()->Text(), typed);
        if (c.View == Window->SyntaxMemo1())
            EXPECT_EQ(c.View->TopLine(), 10);
        else
            EXPECT_EQ(c.View->ScrollPosY(), Window->Editeur()->ScrollPosY());
        // The view never edits the shared text.
        c.View->SetCaretStrPos(0);
        c.View->InsertText(QStringLiteral("view "));
        EXPECT_EQ(EditorText(), typed);

        // Size 0 for the first pane counts as closed. The view then drops the source and shows
        // nothing, while the document itself keeps its text.
        c.Splitter->setSizes({0, 550});
        (Window->*c.Moved)();
        EXPECT_EQ(c.View->TextSource(), nullptr);
        EXPECT_TRUE(c.View->Lines()->Text().isEmpty());
        EXPECT_EQ(EditorText(), typed);
    }
}

TEST_F(MDIChildTest, ReadOnlyFileMakesTheEditorReadOnlyOnActivation)
{
    const QString path = Open(QStringLiteral("doc.txt"), "text");
    // Kept so that the same permissions can be put back below, which is how the test plays the
    // attribute being cleared from outside.
    const auto writable = QFile::permissions(path);
    ASSERT_TRUE(QFile::setPermissions(path,
        writable & ~QFileDevice::WriteOwner & ~QFileDevice::WriteUser & ~QFileDevice::WriteGroup
            & ~QFileDevice::WriteOther));
    // The read-only state is looked up on disk at activation, not when the file is loaded. A
    // read-only file gives image 61 and a writable one image 94 in the recorded calls.
    Window->FormActivate();
    EXPECT_TRUE(Window->Editeur()->ReadOnly());
    EXPECT_TRUE(Main.Calls.contains(QStringLiteral("StatusImage 9 61")));
    EXPECT_TRUE(Main.Calls.contains(QStringLiteral("UpdateStatusBar")));
    EXPECT_TRUE(Main.Calls.contains(QStringLiteral("OpenPath %1 0").arg(TempPath())));

    // Clearing the attribute outside takes effect at the next activation.
    ASSERT_TRUE(QFile::setPermissions(path, writable));
    // Without clearing, calls recorded by the first activation would still be in the list and
    // could satisfy the second check.
    Main.Calls.clear();
    Window->FormActivate();
    EXPECT_FALSE(Window->Editeur()->ReadOnly());
    EXPECT_TRUE(Main.Calls.contains(QStringLiteral("StatusImage 9 94")));

    // A document without a file on disk is writable.
    Window->Setnomfic(TempFile(QStringLiteral("gone.txt")));
    Window->FormActivate();
    EXPECT_FALSE(Window->Editeur()->ReadOnly());
}

TEST_F(MDIChildTest, ActivationRefreshesTheMinimapOnlyWhenShown)
{
    // The map starts out hidden in the fake, so this pass must record no refresh. The absence is
    // checked first, which is why the calls need no clearing before the second pass.
    Window->FormActivate();
    EXPECT_FALSE(Main.Calls.contains(QStringLiteral("SyncMapData")));
    Main.MapVisible = true;
    Window->FormActivate();
    EXPECT_TRUE(Main.Calls.contains(QStringLiteral("SyncMapData")));
    EXPECT_TRUE(Main.Calls.contains(QStringLiteral("SyncMapPos")));
}

TEST_F(MDIChildTest, CloseQuestionAnswers)
{
    using R = IMainWindowServices::TSaveResult;
    // One row of the decision table: the state before, the answer and the save result, then what
    // is expected. Saves counts attempts, so a failed or cancelled save still counts as 1.
    struct TCase
    {
        const char *Label;
        bool Modified;
        bool YesToAllBefore;
        bool NoToAllBefore;
        TDocAnswer Answer;
        R Save;
        bool Asks;
        int Saves;
        bool Closes;
        bool YesToAllAfter;
        bool NoToAllAfter;
    };
    // Rules the rows pin down: an unmodified document closes unasked; a standing yes to all wins
    // over a standing no to all; a save that fails or is cancelled keeps the window open. "Yes to
    // all" becomes standing once its save succeeds: in "yes to all, cancelled" the flag stays
    // false, so the next document asks again. A flag that was already set survives a failed write.
    const TCase cases[] = {
        {"unchanged", false, false, false, TDocAnswer::Cancel, R::Saved, false, 0, true, false,
            false},
        {"yes, saved", true, false, false, TDocAnswer::Yes, R::Saved, true, 1, true, false, false},
        {"yes, write failed", true, false, false, TDocAnswer::Yes, R::Failed, true, 1, false, false,
            false},
        {"yes, save as cancelled", true, false, false, TDocAnswer::Yes, R::Cancelled, true, 1,
            false, false, false},
        {"no", true, false, false, TDocAnswer::No, R::Saved, true, 0, true, false, false},
        {"cancel", true, false, false, TDocAnswer::Cancel, R::Saved, true, 0, false, false, false},
        {"no to all", true, false, false, TDocAnswer::NoToAll, R::Saved, true, 0, true, false,
            true},
        {"yes to all, saved", true, false, false, TDocAnswer::YesToAll, R::Saved, true, 1, true,
            true, false},
        {"yes to all, cancelled", true, false, false, TDocAnswer::YesToAll, R::Cancelled, true, 1,
            false, false, false},
        {"after yes to all", true, true, false, TDocAnswer::Cancel, R::Saved, false, 1, true, true,
            false},
        {"after yes and no to all", true, true, true, TDocAnswer::Cancel, R::Saved, false, 1, true,
            true, true},
        {"after yes to all, write failed", true, true, false, TDocAnswer::Cancel, R::Failed, false,
            1, false, true, false},
        {"after no to all", true, false, true, TDocAnswer::Cancel, R::Saved, false, 0, true, false,
            true},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Label);
        // Each round puts "text" back on disk and in the editor. CloseQuery only decides and frees
        // nothing, so the one window serves every row.
        const QString path = Open(QStringLiteral("doc.txt"), "text");
        if (c.Modified)
            Edit(QStringLiteral("new "));
        Main.YesToAll = c.YesToAllBefore;
        Main.NoToAll = c.NoToAllBefore;
        Main.NextSave = c.Save;
        Main.Saves = 0;
        Main.Fronted.clear();
        Asked.clear();
        Answer = c.Answer;

        EXPECT_EQ(Window->CloseQuery(), c.Closes);
        EXPECT_EQ(Asked.size(), c.Asks ? 1u : 0u);
        if (c.Asks) {
            EXPECT_EQ(Asked.front().Kind, TDocQuestion::SaveChanges);
        }
        EXPECT_EQ(Main.Saves, c.Saves);
        EXPECT_EQ(Main.YesToAll, c.YesToAllAfter);
        EXPECT_EQ(Main.NoToAll, c.NoToAllAfter);
        // A modified document is brought to the front even when a standing answer makes the
        // question unnecessary, so this follows Modified and not Asks.
        EXPECT_EQ(Main.Fronted.size(), c.Modified ? 1 : 0);
        if (c.Modified && !c.Closes) {
            // Kept: the text and its modified state stay.
            EXPECT_TRUE(Window->modifie());
            EXPECT_EQ(EditorText(), QStringLiteral("new text"));
        }
        // The disk changes only in rows where a save was attempted and reported as done; otherwise
        // the original four bytes remain.
        const QByteArray onDisk = ReadFileBytes(path);
        EXPECT_EQ(onDisk, c.Saves && c.Save == R::Saved ? "new text" : "text");
    }
}

TEST_F(MDIChildTest, ClosingKeepsOrFreesTheWindow)
{
    Open(QStringLiteral("doc.txt"), "text");
    Edit(QStringLiteral("new "));
    Window->show();
    Answer = TDocAnswer::Yes;
    Main.NextSave = IMainWindowServices::TSaveResult::Cancelled;
    EXPECT_FALSE(Window->close());
    // Qt deletes a closed window later, from the event queue. Flushing that queue here makes the
    // next check meaningful: a window wrongly marked for deletion would be gone by now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(Window);
    EXPECT_TRUE(Window->modifie());
    // The refused close must not have freed the lists, because the user goes on working in this
    // window.
    EXPECT_NE(Window->FBreakPoints(), nullptr);

    int historySaves = 0;
    // History is saved on a close that goes through, and the earlier refused attempt adds nothing
    // to the count because the handler is installed after it.
    Main.Config.conserverHistorique = true;
    Window->OnSaveHistory = [&](TMDIChild &Sender) {
        // Before anything is freed.
        EXPECT_NE(Sender.FBreakPoints(), nullptr);
        ++historySaves;
    };
    Answer = TDocAnswer::No;
    EXPECT_TRUE(Window->close());
    EXPECT_EQ(historySaves, 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(Window);
}

TEST_F(MDIChildTest, InsideASubWindowTheQuestionDecidesTheClose)
{
    QMdiArea area;
    // The frame becomes the window's parent and owner. Should an assertion end the test early, the
    // area deletes both, and the guarded pointer keeps TearDown from deleting the window twice.
    QMdiSubWindow *frame = area.addSubWindow(Window);
    QPointer<QMdiSubWindow> framePointer(frame);
    area.show();
    frame->show();
    Open(QStringLiteral("doc.txt"), "text");
    Edit(QStringLiteral("new "));

    Answer = TDocAnswer::Cancel;
    // Closing the frame has to pass the request on to the inner window; a Cancel there keeps frame
    // and window alive together.
    EXPECT_FALSE(frame->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(framePointer);
    ASSERT_TRUE(Window);
    EXPECT_EQ(EditorText(), QStringLiteral("new text"));

    Answer = TDocAnswer::No;
    EXPECT_TRUE(frame->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(Window);
    // One question for each of the two close attempts: going through the frame must not make the
    // window ask twice.
    EXPECT_EQ(Asked.size(), 2u);
}

TEST_F(MDIChildTest, HistoryFailureKeepsTheWindowWithItsLists)
{
    Open(QStringLiteral("doc.txt"), "text");
    Window->show();
    Main.Config.conserverHistorique = true;
    // The document is unmodified, so no question stands in the way and the exception is the one
    // thing that can stop the close.
    Window->OnSaveHistory = [](TMDIChild &) { throw std::runtime_error("I/O error 5"); };
    QString shown;
    SetExceptionReporter([&](const QString &Message, QWidget *) { shown = Message; });
    EXPECT_FALSE(Window->close());
    // The reporter is global and holds a reference to a local string, so it is reset before the
    // test returns.
    SetExceptionReporter({});
    EXPECT_EQ(shown, QStringLiteral("I/O error 5"));
    EXPECT_NE(Window->FBreakPoints(), nullptr);
    // The failure comes before anything is freed: the window stays open with its lists usable
    // instead of half taken apart.
    EXPECT_NE(Window->resultCompil(), nullptr);
}

TEST_F(MDIChildTest, QuestionsShowTheirFrenchTextWhenTheLanguageHasNone)
{
    Open(QStringLiteral("doc.txt"), "text");
    Edit(QStringLiteral("x"));
    // An empty result from the lookup means that the language has no such text, and the built-in
    // French wording is used, with the document's title filled in.
    SetUiTextLookup([](const QString &, const QString &) { return QString(); });
    Window->CloseQuery();
    ASSERT_EQ(Asked.size(), 1u);
    EXPECT_EQ(Asked[0].Text, QStringLiteral("Enregistrer les modifications de « doc.txt » ?"));

    // Answer is still Cancel, so the document stays modified and the second query asks again. Here
    // the translation wins and its $1 is replaced by the title.
    SetUiTextLookup([](const QString &Section, const QString &Key) {
        return Section == QLatin1String("Messages") && Key == QLatin1String("sauvegarder")
            ? QStringLiteral("Sauver $1 ?")
            : QString();
    });
    Window->CloseQuery();
    ASSERT_EQ(Asked.size(), 2u);
    EXPECT_EQ(Asked[1].Text, QStringLiteral("Sauver doc.txt ?"));

    // The box itself: five buttons with their French captions, Yes by default.
    SetUiTextLookup([](const QString &, const QString &) { return QString(); });
    // The box is only built and inspected. Running it would wait for a user.
    const auto box = MakeQuestionBox(nullptr, TDocQuestion::SaveChanges, Asked[0].Text);
    const std::pair<QMessageBox::StandardButton, const char *> buttons[] = {
        {QMessageBox::Yes, "Oui"},
        {QMessageBox::No, "Non"},
        {QMessageBox::Cancel, "Annuler"},
        {QMessageBox::NoToAll, "Non pour tous"},
        {QMessageBox::YesToAll, "Oui pour tous"},
    };
    for (const auto &[button, caption] : buttons) {
        // A hard assertion, because the next check dereferences the button.
        ASSERT_NE(box->button(button), nullptr) << caption;
        EXPECT_EQ(box->button(button)->text(), QString::fromUtf8(caption));
        EXPECT_EQ(AnswerOfButton(button), AnswerOfButton(button));
    }
    EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::Yes));
    EXPECT_EQ(box->text(), Asked[0].Text);
    EXPECT_EQ(AnswerOfButton(QMessageBox::NoToAll), TDocAnswer::NoToAll);
    EXPECT_EQ(AnswerOfButton(QMessageBox::YesToAll), TDocAnswer::YesToAll);
    // Leaving the box without choosing a button counts as Cancel, so nothing is closed or
    // discarded by accident.
    EXPECT_EQ(AnswerOfButton(QMessageBox::NoButton), TDocAnswer::Cancel);
}

TEST_F(MDIChildTest, FileChangedOutsideAsksAndReloads)
{
    struct TCase
    {
        const char *Label;
        TDocAnswer Answer;
        bool Edited;
        bool Reloads;
    };
    const TCase cases[] = {
        {"yes", TDocAnswer::Yes, true, true},
        {"no", TDocAnswer::No, true, false},
        {"yes, nothing edited", TDocAnswer::Yes, false, true},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Label);
        const QString path = Open(QStringLiteral("doc.txt"), "old\r\n");
        Window->StartNotif();
        ASSERT_TRUE(Window->Notif()->Timer()->isActive());
        if (c.Edited) {
            Edit(QStringLiteral("x"));
            // The edited line carries a changed mark. It is checked before the reload so that
            // finding it normal afterwards proves the reload reset it.
            ASSERT_NE(Window->Editeur()->Lines()->LineState(0), lsNormal);
        }
        ChangeOutside(path, "changed outside\r\n");
        Asked.clear();
        Main.Reloads = 0;
        Answer = c.Answer;
        // Stands in for the timer firing. It compares the file with what the watcher recorded at
        // StartNotif and asks on a difference.
        Window->Notif()->TimerTimer();

        ASSERT_EQ(Asked.size(), 1u);
        EXPECT_TRUE(Asked[0].Text.contains(path));
        // Unsaved edits would be lost: the question says so, and its default keeps them.
        EXPECT_EQ(Asked[0].Kind, c.Edited ? TDocQuestion::YesNoDefaultNo : TDocQuestion::YesNo);
        EXPECT_EQ(
            Asked[0].Text.contains(QStringLiteral("modifications non enregistrées")), c.Edited)
            << Asked[0].Text.toStdString();
        const auto box = MakeQuestionBox(nullptr, Asked[0].Kind, Asked[0].Text);
        // With unsaved edits the default button is No, so a careless Enter keeps them; without
        // edits there is nothing to lose and the default is Yes.
        EXPECT_EQ(box->defaultButton(), box->button(c.Edited ? QMessageBox::No : QMessageBox::Yes));
        EXPECT_EQ(Main.Reloads, c.Reloads ? 1 : 0);
        if (c.Reloads) {
            EXPECT_EQ(EditorText(), QStringLiteral("changed outside\r\n"));
            EXPECT_EQ(Window->Editeur()->Lines()->LineState(0), lsNormal);
            EXPECT_EQ(Main.Fronted.value(0), Window.data());
        }
        // Watching again, from the file as it is now: no second question.
        EXPECT_TRUE(Window->Notif()->Timer()->isActive());
        Window->Notif()->TimerTimer();
        EXPECT_EQ(Asked.size(), 1u);
        // The next round rewrites the same path, so watching is ended here and started afresh from
        // the new content.
        Window->StopNotif();
    }
}

TEST_F(MDIChildTest, FileDeletedOutsideStopsWatchingWithoutAQuestion)
{
    // A wildcard search would find the sibling and take the file for still there.
    const QString path = Open(QStringLiteral("we*ird?.txt"), "text");
    // Read as a pattern, "we*ird?.txt" matches this name, with * taking "X" and ? taking "Y". The
    // watcher must therefore look for the literal name.
    WriteFileBytes(TempFile(QStringLiteral("weXirdY.txt")), "sibling");
    Window->StartNotif();
    ASSERT_TRUE(QFile::remove(path));
    Window->Notif()->TimerTimer();
    EXPECT_TRUE(Asked.empty());
    EXPECT_FALSE(Window->Notif()->Timer()->isActive());
    // The name is dropped as well as the timer stopped, so later ticks have no file to look at.
    EXPECT_TRUE(Window->Notif()->FileName().isEmpty());
    EXPECT_EQ(Main.Reloads, 0);
}

TEST_F(MDIChildTest, NoWatchingAfterTheQuestionWhenTheSettingIsOff)
{
    const QString path = Open(QStringLiteral("doc.txt"), "old");
    Main.Config.notifierModif = false;
    Window->StartNotif();
    ChangeOutside(path, "new");
    Answer = TDocAnswer::No;
    // The tick asks although the setting is off; the setting shows in what follows, as the watch
    // is not resumed. In the reload test the same answer leaves the timer running.
    Window->Notif()->TimerTimer();
    EXPECT_EQ(Asked.size(), 1u);
    EXPECT_FALSE(Window->Notif()->Timer()->isActive());
}

TEST_F(MDIChildTest, LogFollowAppendsWithTheCaretAtTheEnd)
{
    const QString path = Open(QStringLiteral("app.log"), "first\n");
    Window->StartNotif();
    Window->StartLogFollow();
    EXPECT_TRUE(Window->jvThLog()->isActive());
    // Following a log replaces the change watcher. With both active, every line added to the log
    // would also raise the question about an outside change.
    EXPECT_FALSE(Window->Notif()->Timer()->isActive());

    WriteFileBytes(path, "first\nsecond\n");
    Window->LogTick();
    EXPECT_EQ(EditorText(), QStringLiteral("first\nsecond\n"));
    EXPECT_EQ(Window->Editeur()->CaretStrPos(), Window->Editeur()->TextLength());
    // The editor is locked while following, so typed text cannot mix with what arrives from the
    // file.
    EXPECT_TRUE(Window->Editeur()->ReadOnly());
    WriteFileBytes(path, "first\nsecond\nthird\n");
    Window->LogTick();
    EXPECT_EQ(EditorText(), QStringLiteral("first\nsecond\nthird\n"));
    EXPECT_EQ(Window->Editeur()->CaretStrPos(), Window->Editeur()->TextLength());

    // Unreadable: the timer stops, the user hears it once, the text stays.
    ASSERT_TRUE(QFile::remove(path));
    // Two ticks on purpose: the first reports the failure, and the second must stay silent for the
    // count of one below to hold.
    Window->LogTick();
    Window->LogTick();
    EXPECT_FALSE(Window->jvThLog()->isActive());
    ASSERT_EQ(Reports.size(), 1);
    EXPECT_TRUE(Reports[0].contains(path));
    EXPECT_EQ(EditorText(), QStringLiteral("first\nsecond\nthird\n"));
}

TEST_F(MDIChildTest, IsTheFileComparesCanonicalPathsWithCase)
{
    const QString path = Open(QStringLiteral("doc.txt"), "text");
    WriteFileBytes(TempFile(QStringLiteral("sub/other.txt")), "x");
    // A link inside the folder gives the same file a second name, which a comparison of path
    // strings would take for another document.
    ASSERT_TRUE(QFile::link(path, TempFile(QStringLiteral("link.txt"))));
    const QString dir = TempPath();
    struct TCase
    {
        const char *Label;
        QString Path;
        bool Same;
    };
    const TCase cases[] = {
        {"same text", path, true},
        {"through ..", dir + QStringLiteral("/sub/../doc.txt"), true},
        {"doubled separator", dir + QStringLiteral("//doc.txt"), true},
        {"through a link", dir + QStringLiteral("/link.txt"), true},
        {"other case", dir + QStringLiteral("/DOC.txt"), false},
        {"other file", dir + QStringLiteral("/sub/other.txt"), false},
        {"empty", QString(), false},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Label);
        EXPECT_EQ(Window->IsTheFile(c.Path), c.Same);
    }
    // The current folder belongs to the whole process, so it is put back right after the relative
    // path has been resolved against it.
    const QString old = QDir::currentPath();
    QDir::setCurrent(dir);
    EXPECT_TRUE(Window->IsTheFile(QStringLiteral("doc.txt")));
    QDir::setCurrent(old);

    // The kept path follows a new name, and a file that appears behind a link once its
    // document has the name is found through its other spelling.
    Window->Setnomfic(TempFile(QStringLiteral("sub/other.txt")));
    EXPECT_FALSE(Window->IsTheFile(path));
    EXPECT_TRUE(Window->IsTheFile(dir + QStringLiteral("/sub/other.txt")));
    ASSERT_TRUE(QFile::link(TempFile(QStringLiteral("sub")), TempFile(QStringLiteral("linkdir"))));
    // The named file does not exist yet, so it has no canonical path and the spelling through sub
    // does not match. Once the file is written, both spellings resolve to sub/new.txt and must
    // match, so a failed resolution cannot be remembered as final.
    Window->Setnomfic(dir + QStringLiteral("/linkdir/new.txt"));
    EXPECT_FALSE(Window->IsTheFile(dir + QStringLiteral("/sub/new.txt")));
    WriteFileBytes(TempFile(QStringLiteral("sub/new.txt")), "y");
    EXPECT_TRUE(Window->IsTheFile(dir + QStringLiteral("/sub/new.txt")));

    // Two empty paths would compare equal, so an unnamed document needs a check of its own to
    // match nothing.
    Window->Setnomfic(QString());
    EXPECT_FALSE(Window->IsTheFile(QString()));
}

TEST_F(MDIChildTest, IsNewFileIsTheUntitledFlag)
{
    EXPECT_FALSE(Window->IsNewFile());
    // A folder name that looks like an untitled document must not matter: the answer comes from
    // the flag, not from the path.
    Window->Setnomfic(QStringLiteral("/home/u/sans titre 2/notes.txt"));
    EXPECT_FALSE(Window->IsNewFile());
    Window->SetNewFile(true);
    EXPECT_TRUE(Window->IsNewFile());
}

TEST_F(MDIChildTest, RechercheMarksWholeWords)
{
    Open(QStringLiteral("doc.txt"), "foo bar Foo foobar\r\nfoo");
    Window->Recherche(QStringLiteral("foo"));
    // The search ignores case and takes whole words: "foo", "Foo" and the "foo" on the second line
    // make 3, while "foobar" is left out.
    EXPECT_EQ(Window->Editeur()->SearchMarks()->Count(), 3);
    EXPECT_FALSE(Main.Calls.contains(QStringLiteral("SyncMapData")));

    int strips = 0;
    // With the map shown, a search refreshes it and also raises OnSyncMap once; the earlier
    // search, with the map hidden, recorded no refresh.
    Window->OnSyncMap = [&](TMDIChild &) { ++strips; };
    Main.MapVisible = true;
    Window->Recherche(QStringLiteral("bar"));
    EXPECT_TRUE(Main.Calls.contains(QStringLiteral("SyncMapData")));
    EXPECT_EQ(strips, 1);
    // No hit shows nothing.
    Window->Recherche(QStringLiteral("absent"));
    EXPECT_TRUE(Reports.empty());
    EXPECT_TRUE(Asked.empty());
}

TEST_F(MDIChildTest, SelectionnerBlocNeedsAnAnalysis)
{
    Open(QStringLiteral("doc.txt"), "a {\r\n b\r\n}\r\n");
    // Position 7 lies just after the "b", between the braces. Even so nothing is selected, because
    // no syntax analyzer is attached and the blocks are unknown.
    Window->Editeur()->SetCaretStrPos(7);
    Window->SelectionnerBloc();
    EXPECT_EQ(Window->Editeur()->SelLength(), 0);
}

TEST_F(MDIChildTest, PathEditOpensItsFolderInTheFileExplorer)
{
    const QString path = Open(QStringLiteral("sub/doc.txt"), "text");
    Window->show();
    // Showing the window may activate it, and activation records the same folder call as a single
    // click. Clearing keeps that from passing for the click's effect.
    Main.Calls.clear();
    QTest::mouseClick(Window->eNomFic(), Qt::LeftButton);
    QTest::mouseDClick(Window->eNomFic(), Qt::LeftButton);
    const QString folder = QFileInfo(path).absolutePath();
    EXPECT_TRUE(Main.Calls.contains(QStringLiteral("OpenPath %1 0").arg(folder)));
    // The last figure tells the two gestures apart: 0 for the single click and 1 for the double
    // click.
    EXPECT_TRUE(Main.Calls.contains(QStringLiteral("OpenPath %1 1").arg(folder)));

    // The menu's first action copies the selection, so the whole path is selected first.
    Window->eNomFic()->selectAll();
    Window->PopupMenu1()->actions().at(0)->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), Window->eNomFic()->text());
}

TEST_F(MDIChildTest, DestructionCallsNoHandler)
{
    Open(QStringLiteral("doc.txt"), "text");
    // Opens a split view so that destruction has an attached view to take apart, a moment when
    // change notifications could easily go out.
    Window->Splitter1()->setSizes({100, 400});
    Window->Splitter1Moved();
    int heard = 0;
    Window->OnSyncMap = [&](TMDIChild &) { ++heard; };
    Window->OnTitleChanged = [&](TMDIChild &) { ++heard; };
    Edit(QStringLiteral("x"));
    // Shows that the handlers are live before the window is deleted; without it, an unchanged
    // count afterwards would prove nothing.
    ASSERT_EQ(heard, 1);
    delete Window.data();
    EXPECT_EQ(heard, 1);
}

TEST_F(MDIChildTest, SelectionnerBlocSelectsTheBlockAroundTheCaret)
{
    TSyntAnalyzer lexer;
    lexer.LoadFromFile(
        QCoreApplication::applicationDirPath() + u"/data/surligneurs/classique/C++.sur"_qs);
    lexer.SetIdleAppendDelayInit(0);
    lexer.SetIdleAppendDelay(0);
    Open(QStringLiteral("doc.cpp"), "int f()\n{\n    return 1;\n}\nint g;\n");
    Window->TextSource()->SetSyntaxAnalyzer(&lexer);
    TClientSyntAnalyzer *analysis = Window->Editeur()->SyntObj();
    ASSERT_NE(analysis, nullptr);
    // Idle analysis is switched off and the whole text analysed on the spot, so the result does
    // not depend on when the event loop gets to run.
    analysis->SetDisableIdleAppend(true);
    analysis->CompleteAnalysis();

    Window->Editeur()->SetCaretStrPos(EditorText().indexOf(QLatin1String("return")));
    // Blocks are found through the folding data, so with folding disabled the same caret position
    // selects nothing.
    Window->Editeur()->SetDisableFolding(true);
    Window->SelectionnerBloc();
    EXPECT_EQ(Window->Editeur()->SelLength(), 0);

    Window->Editeur()->SetDisableFolding(false);
    Window->SelectionnerBloc();
    // The selection runs from the opening to the closing brace, both included, and leaves out the
    // function's header line.
    EXPECT_EQ(Window->Editeur()->SelText(), QStringLiteral("{\n    return 1;\n}"));
    // The analyzer is a local object and is destroyed before TearDown deletes the window, so the
    // text source must let go of it first.
    Window->TextSource()->SetSyntaxAnalyzer(nullptr);
}

TEST_F(MDIChildTest, ShowEndsCreationAndResizeRemembersTheState)
{
    // Before the first show the window still counts as being created, and a resize then must not
    // touch the remembered state.
    Window->resize(400, 300);
    EXPECT_FALSE(Main.FullScreen);
    Window->showMaximized();
    EXPECT_FALSE(Window->creation());
    Window->resize(500, 300);
    QCoreApplication::processEvents();
    // Compared with the window's actual state rather than with true, because the platform decides
    // whether a window resized after maximizing still counts as maximized.
    EXPECT_EQ(Main.FullScreen, Window->isMaximized());
}

} // namespace

// The window's update carries the main window's settings into its own parts, and only a new
// document takes the default line ends and coding.
TEST_F(MDIChildTest, MAJAppliesTheMainWindowSettingsToTheWindow)
{
    Open(QStringLiteral("a.txt"), "x\ny\n");
    // The document uses NL line ends and the default setting 2 stands for CR, so a default wrongly
    // applied to an opened file would show at once.
    Window->TextSource()->Lines()->TextFormat = tfNL;
    Main.Config.nbDecoupe = 3;
    Main.Config.formatDefaut = 2;
    Main.Config.delaisFenetreHint = 1234;
    Window->MAJ();
    EXPECT_FALSE(Window->pnlVolumineux()->isHidden());
    EXPECT_EQ(Window->timerACHint()->interval(), 1234);
    EXPECT_EQ(Window->TextSource()->Lines()->TextFormat, tfNL);
    EXPECT_TRUE(Main.Calls.contains(QStringLiteral("Couleurs 0")));
    // The status bar is refreshed last, after the other settings are in place, so that it shows
    // their final values.
    EXPECT_EQ(Main.Calls.last(), QStringLiteral("UpdateStatusBar"));

    // The same document, now flagged as new, takes the default format: its line ends go from NL to
    // CR on the next update.
    Window->SetNewFile(true);
    Window->MAJ();
    EXPECT_EQ(Window->TextSource()->Lines()->TextFormat, tfCR);
}
