/*
 * Drives a real document window with simulated keys, mouse and drops, then checks the editor's
 * text, caret and selection and what the window asked of its main window. The base fixture owns a
 * fake main window and opens one exposed child on it; tests switch behaviours on in the fake's
 * settings, put text in, act, and read the result back. The preview fixture adds a page path and a
 * picture on disk, and the drop fixture hands MIME payloads straight to the handlers. Settings
 * start from defaults for each test, because the fixture and its fake are built anew.
 */
#include "documents/window/editorhandlers.h"

#include "documents/preview/colorgrid.h"
#include "documents/preview/previewpopup.h"
#include "documents/window/mdichild.h"
#include "engine/memo/settings/defaultstyles.h"
#include "engine/memo/settings/tablist.h"
#include "engine/text/source/embeddedobjects.h"
#include "engine/text/store/memostrings.h"
#include "engine/text/store/rangelist.h"
#include "engine/text/styles/styles.h"
#include "fakemainwindow.h"
#include "platform/core/uitext.h"
#include "support/testenv.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

using korvex::test::WriteFileBytes;

namespace {

// Main is a member while Window is made in SetUp and deleted in TearDown, so the fake outlives the
// window that calls back into it.
class EditorHandlersTest : public korvex::test::TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        // The lookup is set through a free function, not on the window, so it is cleared here and
        // again in TearDown to keep one test's texts out of the next.
        SetUiTextLookup({});
        Window = new TMDIChild(Main);
        Window->CreateLists();
        Main.Windows << Window;
        Window->resize(700, 400);
        Window->show();
        // Mouse points and page sizes come from the laid-out viewport, so the tests must wait
        // until the window is on screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Window));
    }

    void TearDown() override
    {
        // The QPointer does not own the window, so it is deleted by hand. If a test has already
        // deleted it the pointer is null, and deleting null does nothing.
        delete Window.data();
        SetUiTextLookup({});
        TempDirTest::TearDown();
    }

    TCustomSyntaxMemo &E() const { return *Window->Editeur(); }
    QString Text() const { return E().Lines()->Text(); }
    void SetText(const QString &Value)
    {
        E().SetWholeText(Value);
        // Cleared after the text is set, so that a modified state seen later comes from the action
        // under test.
        E().SetModified(false);
    }
    // One key click per character, so the typing handlers run for each in turn. Chars must stay
    // within Latin-1, since toLatin1 turns anything else into 0.
    void Type(const QString &Chars)
    {
        for (QChar c : Chars)
            QTest::keyClick(&E(), c.toLatin1());
    }
    void Key(Qt::Key K, Qt::KeyboardModifiers M = Qt::NoModifier) { QTest::keyClick(&E(), K, M); }
    // The viewport point of a caret position.
    QPoint PointOf(QPoint Caret)
    {
        const QPoint p = E().CaretToMouse(Caret.x(), Caret.y());
        // One pixel right and half a line down puts the point inside the character cell instead of
        // on its edge, so that it maps back to the same caret position.
        return p + QPoint(1, E().DefLineHeight() / 2);
    }
    void Click(QPoint Caret, Qt::MouseButton Button = Qt::LeftButton,
        Qt::KeyboardModifiers M = Qt::NoModifier)
    {
        QTest::mouseClick(E().viewport(), Button, M, PointOf(Caret));
    }

    TFakeMainWindow Main;
    QPointer<TMDIChild> Window;
};

TEST_F(EditorHandlersTest, AutoClosedPairsInsideAndBeyondTheLine)
{
    Main.Config.CompleterParenthese = true;
    SetText(QStringLiteral("ab"));
    E().SetCaretPos(QPoint(1, 0));
    Type(QStringLiteral("("));
    EXPECT_EQ(Text(), QStringLiteral("a()b"));
    EXPECT_EQ(E().CaretPos(), QPoint(2, 0));

    SetText(QStringLiteral("ab"));
    // The caret may stand past the end of the text. "ab" ends at column 2, so typing at column 5
    // first fills columns 2 to 4 with three spaces; the pair follows, with the caret between its
    // halves at 6.
    E().SetCaretPos(QPoint(5, 0));
    ASSERT_EQ(E().CaretPos(), QPoint(5, 0));
    Type(QStringLiteral("("));
    EXPECT_EQ(Text(), QStringLiteral("ab   ()"));
    EXPECT_EQ(E().CaretPos(), QPoint(6, 0));

    // Every opening partner, and nothing for other characters.
    SetText(QString());
    // Each opener leaves the caret before its partner, so the next character nests: [] becomes
    // [{}], then [{''}], and x lands in the middle.
    Type(QStringLiteral("[{'x"));
    EXPECT_EQ(Text(), QStringLiteral("[{'x'}]"));
}

TEST_F(EditorHandlersTest, ForcedCapitalsWithClosedQuotes)
{
    Main.Config.CompleterParenthese = true;
    Main.Config.forcerCapitale = true;
    SetText(QString());
    // The closing quote already stands after the caret when the letter arrives; the letter must
    // still become a capital and the pair must survive.
    Type(QStringLiteral("\"a"));
    EXPECT_EQ(Text(), QStringLiteral("\"A\""));
}

TEST_F(EditorHandlersTest, BraceClosedAfterEnter)
{
    Main.Config.IndenterApresAcc = true;
    SetText(QStringLiteral("foo{"));
    // A tab stop of four columns fixes the depth of the new line, so the expected spaces do not
    // depend on the default tab settings.
    E().TabList()->SetAsString(QStringLiteral("4"));
    E().SetCaretPos(QPoint(4, 0));
    Key(Qt::Key_Return);
    EXPECT_EQ(Text(), QStringLiteral("foo{\r\n    \r\n}"));
    EXPECT_EQ(E().CaretPos(), QPoint(4, 1));
    EXPECT_EQ(E().SelLength(), 0);

    // Indented: the brace lines up with the line that opened it.
    SetText(QStringLiteral("  if {"));
    E().SetCaretPos(QPoint(6, 0));
    Key(Qt::Key_Return);
    // Two columns of existing indent plus four for the tab stop give six spaces, while the brace
    // goes back to column 2.
    EXPECT_EQ(Text(), QStringLiteral("  if {\r\n      \r\n  }"));
    EXPECT_EQ(E().CaretPos(), QPoint(6, 1));
}

TEST_F(EditorHandlersTest, BraceAlreadyClosedIsKept)
{
    Main.Config.IndenterApresAcc = true;
    Main.Config.CompleterParenthese = true;
    SetText(QStringLiteral("foo "));
    E().SetCaretPos(QPoint(4, 0));
    Type(QStringLiteral("{"));
    ASSERT_EQ(Text(), QStringLiteral("foo {}"));
    // Auto-closing has already supplied the brace, so Enter has to move it to a line of its own;
    // adding one as well would leave two.
    Key(Qt::Key_Return);
    EXPECT_EQ(Text(), QStringLiteral("foo {\r\n    \r\n}"));
    EXPECT_EQ(E().CaretPos(), QPoint(4, 1));
}

TEST_F(EditorHandlersTest, EnterWithoutTheSettingAddsNoBrace)
{
    SetText(QStringLiteral("foo{"));
    E().SetCaretPos(QPoint(4, 0));
    Key(Qt::Key_Return);
    // Counting braces instead of comparing the whole text keeps any automatic indent of the new
    // line out of this check.
    EXPECT_EQ(Text().count(u'}'), 0);
}

TEST_F(EditorHandlersTest, LeftAndRightJumpOverTheSelection)
{
    Main.Config.LeftRightSelJump = true;
    SetText(QStringLiteral("abcdefgh"));
    // Made left to right: the caret at its end.
    E().SetCaretPos(QPoint(2, 0));
    // Three steps from offset 2 select 2 to 5 with the caret at 5. Left must then land on 2, the
    // far end, and not on 4.
    Key(Qt::Key_Right, Qt::ShiftModifier);
    Key(Qt::Key_Right, Qt::ShiftModifier);
    Key(Qt::Key_Right, Qt::ShiftModifier);
    ASSERT_EQ(E().SelLength(), 3);
    Key(Qt::Key_Left);
    EXPECT_EQ(E().CaretStrPos(), 2);
    EXPECT_EQ(E().SelLength(), 0);

    // Made right to left: Right goes to its end.
    E().SetCaretPos(QPoint(6, 0));
    // The selection runs back from 6 to 4, so the caret is at 4 and Right has to jump to the end
    // away from it.
    Key(Qt::Key_Left, Qt::ShiftModifier);
    Key(Qt::Key_Left, Qt::ShiftModifier);
    ASSERT_EQ(E().SelLength(), 2);
    Key(Qt::Key_Right);
    EXPECT_EQ(E().CaretStrPos(), 6);
    EXPECT_EQ(E().SelLength(), 0);

    // Without the setting Left just moves one back from the caret.
    Main.Config.LeftRightSelJump = false;
    E().SetCaretPos(QPoint(2, 0));
    Key(Qt::Key_Right, Qt::ShiftModifier);
    Key(Qt::Key_Right, Qt::ShiftModifier);
    Key(Qt::Key_Left);
    EXPECT_NE(E().CaretStrPos(), 2);
}

TEST_F(EditorHandlersTest, LeftAndRightWrapToTheNeighbouringLine)
{
    // The lines hold 3, 2 and 3 characters, and positions are column, then line. From (6, 1), four
    // columns past the end of "de", Right goes to the next line instead of farther out.
    SetText(QStringLiteral("abc\nde\nfgh"));
    struct TCase
    {
        const char *Label;
        QPoint From;
        Qt::Key Key;
        QPoint To;
    };
    const TCase cases[] = {
        {"left at a line's start", {0, 1}, Qt::Key_Left, {3, 0}},
        {"right at a line's end", {2, 1}, Qt::Key_Right, {0, 2}},
        {"right past a line's end", {6, 1}, Qt::Key_Right, {0, 2}},
        {"left inside a line", {2, 1}, Qt::Key_Left, {1, 1}},
        {"left at the first line's start", {0, 0}, Qt::Key_Left, {0, 0}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Label);
        E().SetCaretPos(c.From);
        Key(c.Key);
        EXPECT_EQ(E().CaretPos(), c.To);
    }
}

TEST_F(EditorHandlersTest, TabIndentsAndShiftTabUnindentsTheSelection)
{
    SetText(QStringLiteral("a\r\nb\r\nc"));
    // Four characters cover a, CR, LF and b, so the selection touches the first two lines and not
    // the third.
    E().SetSelection(0, 4);
    Key(Qt::Key_Tab);
    EXPECT_TRUE(Text().startsWith(u' ')) << Text().toStdString();
    EXPECT_TRUE(Text().contains(QStringLiteral("\r\n ")));
    // The width of the indent is not checked above; restoring the exact text shows that Shift+Tab
    // removes just what Tab added.
    Key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(Text(), QStringLiteral("a\r\nb\r\nc"));
}

TEST_F(EditorHandlersTest, StatusFiguresUnderTheMouse)
{
    SetText(QStringLiteral("abc\r\ndef\r\nghi\r\njkl"));
    QTest::mouseMove(E().viewport(), PointOf(QPoint(0, 0)));
    EXPECT_EQ(Main.StatusPanels.value(2), QStringLiteral("1/1"));
    QTest::mouseMove(E().viewport(), PointOf(QPoint(2, 1)));
    // The panel counts column and line from 1, so caret (2, 1) reads 3/2.
    EXPECT_EQ(Main.StatusPanels.value(2), QStringLiteral("3/2"));

    // Three lines ending with CR LF: four fields.
    E().SetSelection(0, 15);
    ASSERT_EQ(E().SelText(), QStringLiteral("abc\r\ndef\r\nghi\r\n"));
    QTest::mouseMove(E().viewport(), PointOf(QPoint(1, 0)));
    // Characters come first, then lines: three times three letters plus CR and LF make 15, and the
    // last break opens an empty fourth field.
    EXPECT_EQ(Main.StatusPanels.value(1), QStringLiteral("Sel 15/4"));
}

TEST_F(EditorHandlersTest, TypingMarksTheWindowModified)
{
    SetText(QStringLiteral("abc"));
    ASSERT_FALSE(Window->modifie());
    Type(QStringLiteral("x"));
    EXPECT_TRUE(Window->modifie());
    // The change also reaches the main window, as a request for tab image 90.
    EXPECT_TRUE(Main.Calls.contains(QStringLiteral("TabImage 90")));
    E().SetModified(false);
    EXPECT_FALSE(Window->modifie());
}

TEST_F(EditorHandlersTest, MiddleClickCopiesTheSelectionOrPastes)
{
    SetText(QStringLiteral("hello world"));
    E().SetSelection(6, 5);
    QApplication::clipboard()->setText(QStringLiteral("old"));
    // With a selection the click only copies, even at column 2, outside the selected word.
    Click(QPoint(2, 0), Qt::MiddleButton);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("world"));
    EXPECT_EQ(Text(), QStringLiteral("hello world"));

    E().ResetSelection();
    E().SetCaretPos(QPoint(5, 0));
    QApplication::clipboard()->setText(QStringLiteral(","));
    // The paste goes in at the caret, column 5, and not at the clicked column 8, which would give
    // "hello wo,rld".
    Click(QPoint(8, 0), Qt::MiddleButton);
    EXPECT_EQ(Text(), QStringLiteral("hello, world"));
}

TEST_F(EditorHandlersTest, ShiftAltSelectsAColumnUntilRelease)
{
    SetText(QStringLiteral("abcd\r\nefgh\r\nijkl"));
    // Two states are followed here: the window's TypeSelection, which is column only during the
    // drag, and the editor's SelectMode, which stays column as long as the block does.
    ASSERT_EQ(Window->TypeSelection(), TCustomSyntaxMemo::msNormal);
    const Qt::KeyboardModifiers shiftAlt = Qt::ShiftModifier | Qt::AltModifier;
    // Shift extends from the caret.
    E().SetCaretPos(QPoint(1, 0));
    QTest::mousePress(E().viewport(), Qt::LeftButton, shiftAlt, PointOf(QPoint(1, 0)));
    EXPECT_TRUE(Window->selColTemp);
    EXPECT_EQ(Window->TypeSelection(), TCustomSyntaxMemo::msColumn);
    EXPECT_EQ(E().SelectMode(), TCustomSyntaxMemo::msColumn);
    QTest::mouseMove(E().viewport(), PointOf(QPoint(3, 2)));
    QTest::mouseRelease(E().viewport(), Qt::LeftButton, shiftAlt, PointOf(QPoint(3, 2)));
    EXPECT_FALSE(Window->selColTemp);
    EXPECT_EQ(Window->TypeSelection(), TCustomSyntaxMemo::msNormal);
    EXPECT_EQ(E().SelectModeDefault(), TCustomSyntaxMemo::msNormal);
    // The column block stays selected until the next selection.
    EXPECT_EQ(E().SelectMode(), TCustomSyntaxMemo::msColumn);
    // The right edge, 3, is exclusive: the block takes columns 1 and 2 of three rows. In SelText
    // each row's piece ends with CR LF, the last one too.
    EXPECT_EQ(E().SelRect(), QRect(QPoint(1, 0), QPoint(3, 2)));
    EXPECT_EQ(E().SelText(), QStringLiteral("bc\r\nfg\r\njk\r\n"));
    Click(QPoint(0, 0));
    EXPECT_EQ(E().SelectMode(), TCustomSyntaxMemo::msNormal);
}

TEST_F(EditorHandlersTest, CtrlWheelZoomsByTen)
{
    SetText(QStringLiteral("abc"));
    // Builds the event by hand with only the angle delta filled in; 120 is one notch of an
    // ordinary wheel, and the sign gives the direction.
    const auto wheel = [this](int Delta, Qt::KeyboardModifiers M) {
        const QPointF at(20, 10);
        QWheelEvent event(at, E().viewport()->mapToGlobal(at), QPoint(), QPoint(0, Delta),
            Qt::NoButton, M, Qt::NoScrollPhase, false);
        QApplication::sendEvent(E().viewport(), &event);
    };
    wheel(120, Qt::ControlModifier);
    EXPECT_EQ(Main.Zoom, 110);
    wheel(-120, Qt::ControlModifier);
    wheel(-120, Qt::ControlModifier);
    EXPECT_EQ(Main.Zoom, 90);
    // Without Ctrl the wheel scrolls and leaves the zoom alone.
    wheel(-120, Qt::NoModifier);
    EXPECT_EQ(Main.Zoom, 90);
}

TEST_F(EditorHandlersTest, ZoomSetsTheRulerHeight)
{
    E().SetZoom(200);
    // Read after the zoom is set, and without its sign, since only the size of the font counts for
    // the expected height.
    const int font = std::abs(E().HorzRuler()->Font().Height());
    EXPECT_EQ(E().HorzRuler()->Height(), font * 2 + 5);
}

TEST_F(EditorHandlersTest, DoubleClickMarksEveryOccurrenceWithoutMovingTheView)
{
    Main.Config.rechercheDoubleClic = true;
    QString text;
    for (int i = 0; i < 200; ++i)
        text += QStringLiteral("line %1 Mot mot\r\n").arg(i);
    SetText(text);
    E().SetTopLine(50);
    const int top = E().TopLine();
    QTest::mouseDClick(E().viewport(), Qt::LeftButton, Qt::NoModifier, PointOf(QPoint(13, 52)));
    EXPECT_EQ(E().TopLine(), top);
    EXPECT_EQ(E().WordAtPos(E().CaretPos()).toLower(), QStringLiteral("mot"));
    // Whole words, either case: "Mot" and "mot" on every line.
    EXPECT_EQ(E().SearchMarks()->Count(), 400);

    Main.Config.rechercheDoubleClic = false;
    // The marks of the first double click go first, so that a count of 0 proves the second one
    // added none.
    E().ResetSearchMarks();
    QTest::mouseDClick(E().viewport(), Qt::LeftButton, Qt::NoModifier, PointOf(QPoint(13, 52)));
    EXPECT_EQ(E().SearchMarks()->Count(), 0);
}

TEST_F(EditorHandlersTest, TheCurrentLineShowsOnlyWithoutASelection)
{
    Main.Config.ligneActive = true;
    SetText(QStringLiteral("abc\r\ndef"));
    TSyntaxFormat *style = E().DefaultStyles()->CurrentLine();
    // Turning the setting on does not enable the style by itself; the caret move that follows
    // does.
    ASSERT_FALSE(style->Enabled());
    E().SetCaretPos(QPoint(1, 1));
    EXPECT_TRUE(style->Enabled());
    E().SetSelection(0, 2);
    EXPECT_FALSE(style->Enabled());
    E().ResetSelection();
    EXPECT_TRUE(style->Enabled());
    // While the history is applied the caret's moves leave it alone.
    E().SetSelection(0, 2);
    // The selection has just disabled the style. Dropping it would enable the style again, as
    // above, if this flag did not hold the update back.
    Window->SetchargeHistorique(true);
    E().ResetSelection();
    E().SetCaretPos(QPoint(0, 0));
    EXPECT_FALSE(style->Enabled());
}

TEST_F(EditorHandlersTest, SynchronisedWindowsFollowTheScroll)
{
    QString text;
    for (int i = 0; i < 300; ++i)
        text += QStringLiteral("line %1\r\n").arg(i);
    SetText(text);
    // Both windows are destroyed at the end of the test, before TearDown; the fake's list holds
    // weak pointers, so their entries simply become null.
    std::unique_ptr<TMDIChild> follower(new TMDIChild(Main));
    std::unique_ptr<TMDIChild> alone(new TMDIChild(Main));
    for (TMDIChild *w : {follower.get(), alone.get()}) {
        w->Editeur()->SetWholeText(text);
        w->resize(700, 400);
        w->show();
        Main.Windows << w;
    }
    Window->SetSynchroAffichage(true);
    follower->SetSynchroAffichage(true);
    E().SetTopLine(120);
    EXPECT_EQ(follower->Editeur()->TopLine(), 120);
    EXPECT_EQ(alone->Editeur()->TopLine(), 0);
    EXPECT_TRUE(Main.Calls.contains(QStringLiteral("SyncMapPos")));
    // Without the flag on this window nothing follows.
    Window->SetSynchroAffichage(false);
    E().SetTopLine(10);
    EXPECT_EQ(follower->Editeur()->TopLine(), 120);
}

TEST_F(EditorHandlersTest, SpaceInAReadOnlyEditorPagesDown)
{
    QString text;
    for (int i = 0; i < 300; ++i)
        text += QStringLiteral("line %1\r\n").arg(i);
    SetText(text);
    E().SetReadOnly(true);
    Key(Qt::Key_Space);
    // How far a page goes depends on the font and the window height, so only a lower bound is
    // checked. The caret staying at the start shows that the view scrolled without it.
    EXPECT_GT(E().TopLine(), 5);
    EXPECT_EQ(E().CaretPos(), QPoint(0, 0));
    EXPECT_EQ(Text(), text);
}

TEST_F(EditorHandlersTest, IncrementalSearchShowsInTheStatusBar)
{
    SetText(QStringLiteral("alpha beta"));
    E().IncSearchStart();
    E().SetIncSearchStr(QStringLiteral("be"));
    EXPECT_TRUE(Main.Simple);
    EXPECT_EQ(Main.SimpleText, QStringLiteral("Recherche de : be"));
    // Stopping must both leave the simple mode and empty its text, otherwise the old search string
    // would remain.
    E().IncSearchStop();
    EXPECT_FALSE(Main.Simple);
    EXPECT_TRUE(Main.SimpleText.isEmpty());
}

// --- preview ----------------------------------------------------------------------------------

class EditorPreviewTest : public EditorHandlersTest
{
protected:
    void SetUp() override
    {
        EditorHandlersTest::SetUp();
        Path = TempFile(QStringLiteral("page.html"));
        // A relative src is resolved against the folder of this path, which is why the picture is
        // saved under img beside the page.
        Window->Setnomfic(Path);
        // Unequal sides make a swap of width and height show up in the labels.
        QImage image(30, 20, QImage::Format_RGB32);
        image.fill(Qt::red);
        ASSERT_TRUE(image.save(TempFile(QStringLiteral("img/pic.png"))));
        Window->EditorHandlers()->SetPreviewAnchor(QPoint(100, 100));
    }
    // A release with the caret at Offset.
    void ReleaseAt(int Offset)
    {
        Click(E().StrPosToCaretPos(Offset));
        // Lets work queued by the release run before the caller looks at the popup.
        QApplication::processEvents();
    }
    // Null until the first preview, so tests that expect none check the pointer before asking for
    // visibility.
    Tfachint *Popup() const { return Window->EditorHandlers()->Apercu(); }
    QString Path;
};

TEST_F(EditorPreviewTest, PictureValueIsSelectedAndShownWithItsSize)
{
    const QString html = QStringLiteral(R"(<p><img src="img/pic.png" alt=""></p>)");
    SetText(html);
    const int value = int(html.indexOf(QStringLiteral("img/pic")));
    ReleaseAt(value + 4);
    ASSERT_TRUE(Popup());
    EXPECT_TRUE(Popup()->ShowsImage());
    EXPECT_EQ(Popup()->windowTitle(), QStringLiteral("Aperçu"));
    EXPECT_EQ(Popup()->Label3()->text(), QStringLiteral("30"));
    EXPECT_EQ(Popup()->Label4()->text(), QStringLiteral("20"));
    EXPECT_EQ(Popup()->Image1()->size(), QSize(30, 20));
    EXPECT_EQ(E().SelText(), QStringLiteral("img/pic.png"));
    EXPECT_EQ(CurrentApercu(), Popup());
    EXPECT_TRUE(Window->timerACHint()->isActive());

    // The next release closes it; the popup is kept for the next preview.
    ReleaseAt(1);
    EXPECT_FALSE(Popup()->isVisible());
    EXPECT_FALSE(Window->timerACHint()->isActive());
    Tfachint *first = Popup();
    ReleaseAt(value + 2);
    EXPECT_EQ(Popup(), first);
    EXPECT_TRUE(Popup()->ShowsImage());
    // The timer closes a picture.
    Window->timerACHint()->setInterval(1);
    // With the interval cut to 1 ms the wait is short; the 10 seconds are only a limit, as the
    // macro returns once the popup is hidden.
    QTRY_VERIFY_WITH_TIMEOUT(!Popup()->isVisible(), 10000);
}

TEST_F(EditorPreviewTest, MissingPictureOrOtherAttributeShowsNothing)
{
    SetText(QStringLiteral(R"(<img src="img/none.png" alt="img/pic.png"><a href="img/pic.png">)"));
    // The offsets fall in src, alt and href in turn. The src names a file that does not exist; the
    // other two name the real picture, so there it is the attribute that prevents a preview.
    ReleaseAt(14);
    ReleaseAt(35);
    ReleaseAt(55);
    EXPECT_FALSE(Popup() && Popup()->isVisible());
    EXPECT_EQ(E().SelLength(), 0);
}

TEST_F(EditorPreviewTest, ColourValueShowsTheSelectorAndAChoiceReplacesIt)
{
    const QString html = QStringLiteral(R"(<font color="#12ab34">x</font>)");
    SetText(html);
    ReleaseAt(int(html.indexOf(u'#')) + 3);
    ASSERT_TRUE(Popup());
    EXPECT_TRUE(Popup()->ShowsColor());
    EXPECT_EQ(E().SelText(), QStringLiteral("#12ab34"));
    TColorGrid *grid = Popup()->ColorSelector();
    EXPECT_EQ(grid->SelectedColor(), RGBColor(0x12, 0xAB, 0x34));

    // A cell of the grid: the value replaced, the popup still open.
    const int red = 16;
    ASSERT_EQ(TColorGrid::CellColor(red), RGBColor(255, 0, 0));
    QTest::mouseClick(grid, Qt::LeftButton, Qt::NoModifier, grid->CellRect(red).center());
    // Only the text between the quotes is replaced, and the new value is in upper case whatever
    // the old one was.
    EXPECT_EQ(Text(), QStringLiteral(R"(<font color="#FF0000">x</font>)"));
    EXPECT_TRUE(Popup()->ShowsColor());

    // "Plus de couleurs..." asks the colour dialog; a cancel changes nothing.
    std::optional<QColor> answer = QColor(1, 2, 3);
    // The function captures answer by reference, so resetting it later turns the next click into a
    // cancel.
    grid->SetColorDialog([&answer](const QColor &, QWidget *) { return answer; });
    grid->MoreColorsButton()->click();
    EXPECT_EQ(Text(), QStringLiteral(R"(<font color="#010203">x</font>)"));
    answer.reset();
    grid->MoreColorsButton()->click();
    EXPECT_EQ(Text(), QStringLiteral(R"(<font color="#010203">x</font>)"));
    // The colour preview has no timer.
    EXPECT_FALSE(Window->timerACHint()->isActive());
}

TEST_F(EditorPreviewTest, InvalidColoursGiveNoPreviewAndNoError)
{
    for (const char *value : {"#abc", "#12ab3g", "red", "#12ab34ff", "12ab34"}) {
        SCOPED_TRACE(value);
        const QString html = QStringLiteral(R"(<td bgcolor="%1">)").arg(QString::fromUtf8(value));
        SetText(html);
        // This puts the caret after the first character of the value, so the release is inside the
        // quotes and the refusal comes from the value itself.
        ReleaseAt(int(html.indexOf(u'"')) + 2);
        EXPECT_FALSE(Popup() && Popup()->isVisible());
        EXPECT_EQ(E().SelLength(), 0);
    }
}

TEST_F(EditorPreviewTest, ModifierReplacesThePathRelativeToTheDocument)
{
    const QString html = QStringLiteral(R"(<img src="img/pic.png">)");
    SetText(html);
    ReleaseAt(14);
    ASSERT_TRUE(Popup() && Popup()->ShowsImage());
    QImage other(7, 9, QImage::Format_RGB32);
    other.fill(Qt::blue);
    const QString file = TempFile(QStringLiteral("img/autre.png"));
    ASSERT_TRUE(other.save(file));
    Popup()->SetOpenPicture([&file](QWidget *, const QString &) { return file; });
    const QSize size = Popup()->size();
    Popup()->Button1()->click();
    // The chosen file has an absolute path; it is written relative to the page's folder, with a
    // leading "./".
    EXPECT_EQ(Text(), QStringLiteral(R"(<img src="./img/autre.png">)"));
    EXPECT_EQ(Popup()->Label3()->text(), QStringLiteral("7"));
    EXPECT_EQ(Popup()->Label4()->text(), QStringLiteral("9"));
    // The popup keeps its size although the picture goes from 30 by 20 to 7 by 9.
    EXPECT_EQ(Popup()->size(), size);
}

TEST_F(EditorPreviewTest, ClosingTheWindowFreesItsPopup)
{
    SetText(QStringLiteral(R"(<font color="#12ab34">)"));
    ReleaseAt(16);
    // A QPointer turns null only when its object is destroyed, so this tells a freed popup from a
    // hidden one.
    QPointer<Tfachint> popup = Popup();
    ASSERT_TRUE(popup);
    delete Window.data();
    EXPECT_FALSE(popup);
    // This pointer is reached without the window, so it must be cleared with the popup or it would
    // dangle.
    EXPECT_EQ(CurrentApercu(), nullptr);
}

// --- drops --------------------------------------------------------------------------------------

class EditorDropTest : public EditorHandlersTest
{
protected:
    // Calls the handler directly, with no drag in progress. OnEditor says whether the drop lands
    // on the editor, and the result whether the handlers took it.
    bool Drop(const char *Mime, const QString &Payload, bool OnEditor = true)
    {
        QMimeData data;
        data.setData(QLatin1String(Mime), Payload.toUtf8());
        return Window->EditorHandlers()->Drop(&data, OnEditor);
    }
};

TEST_F(EditorDropTest, FtpEntriesOpenOnlyInsideTheDownloadFolder)
{
    Main.Downloads = TempFile(QStringLiteral("dl"));
    QDir().mkpath(Main.Downloads);
    WriteFileBytes(Main.Downloads + QStringLiteral("/page.html"), "x");
    // The file really exists, so its refusal comes from the name and not from a missing file.
    WriteFileBytes(TempFile(QStringLiteral("secret.txt")), "x");
    // One entry per line, and one of six passes: the others climb out, name a folder, go through a
    // subfolder or are absent.
    EXPECT_TRUE(Drop(editordrops::FtpListMime,
        QStringLiteral("page.html\n../secret.txt\n..\n.\nsub/page.html\nabsent.txt\n")));
    EXPECT_TRUE(Main.Calls.contains(QStringLiteral("actFTPTelecharger")));
    EXPECT_EQ(Main.Opened, QStringList {Main.Downloads + QStringLiteral("/page.html")});
}

TEST_F(EditorDropTest, FileTreeFolderOpensItsFilesNotItsSubfolders)
{
    const QString folder = TempFile(QStringLiteral("tree"));
    // Written before a.txt, so that the expected order shows sorting by name; the hidden file is
    // expected as well.
    WriteFileBytes(folder + QStringLiteral("/b.txt"), "b");
    WriteFileBytes(folder + QStringLiteral("/a.txt"), "a");
    WriteFileBytes(folder + QStringLiteral("/.cache"), "c");
    QDir().mkpath(folder + QStringLiteral("/sub"));
    EXPECT_TRUE(Drop(editordrops::FileTreeMime, folder, false));
    EXPECT_EQ(Main.Opened,
        (QStringList {folder + QStringLiteral("/.cache"), folder + QStringLiteral("/a.txt"),
            folder + QStringLiteral("/b.txt")}));
    Main.Opened.clear();
    EXPECT_TRUE(Drop(editordrops::FileTreeMime, folder + QStringLiteral("/a.txt")));
    EXPECT_EQ(Main.Opened, QStringList {folder + QStringLiteral("/a.txt")});
}

TEST_F(EditorDropTest, ProjectEntriesOpenBelowTheProjectFolder)
{
    Main.Project = TempFile(QStringLiteral("projet"));
    // The source file is never created here, so an entry need not exist to be passed on. Paths
    // that climb out or start at the root are dropped.
    EXPECT_TRUE(Drop(
        editordrops::ProjectTreeMime, QStringLiteral("src/main.c\n../dehors.c\n/etc/passwd\n")));
    EXPECT_EQ(Main.Opened, QStringList {Main.Project + QStringLiteral("/src/main.c")});
    // Only on the editor.
    Main.Opened.clear();
    EXPECT_FALSE(Drop(editordrops::ProjectTreeMime, QStringLiteral("a.c"), false));
    EXPECT_TRUE(Main.Opened.isEmpty());
}

TEST_F(EditorDropTest, ClipboardHistoryCodeGoesInAtTheCaret)
{
    SetText(QStringLiteral("ab"));
    E().SetCaretPos(QPoint(1, 0));
    EXPECT_TRUE(Drop(editordrops::ClipHistoryMime, QStringLiteral("  code()\r\n")));
    // The blanks and the line break around the code are trimmed before it is inserted.
    EXPECT_EQ(Text(), QStringLiteral("acode()b"));
    EXPECT_FALSE(Drop(editordrops::ClipHistoryMime, QStringLiteral("x"), false));
    // Plain text is the editor's own business.
    QMimeData text;
    text.setText(QStringLiteral("t"));
    EXPECT_FALSE(TEditorHandlers::AcceptsDrop(&text, true));
}

} // namespace
