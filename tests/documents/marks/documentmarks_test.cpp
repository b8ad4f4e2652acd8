/*
 * Checks how an open document keeps, moves and draws its marks: bookmarks, search hits, error
 * lines and sync-edit marks, in the gutter and on the strip. Bookmarks and error marks are held as
 * text offsets, so LineStart() turns the line numbers used by a test into the values the lists
 * hold. Clicks, edits and direct calls change the marks, and the results are read back through
 * Marks(), the gutter hints or drawn pixels. The fixture swaps the strip's timer for a fake one,
 * so a deferred refresh waits until a test calls Fire().
 */
#include "documents/marks/documentmarks.h"

#include "documents/marks/markerstrip.h"
#include "documents/window/fakemainwindow.h"
#include "documents/window/mdichild.h"
#include "engine/memo/editing/syncedit.h"
#include "engine/memo/settings/gutter.h"
#include "engine/text/source/embeddedobjects.h"
#include "engine/text/store/memostrings.h"
#include "platform/core/uitext.h"
#include "platform/gui/graphics.h"
#include "support/testenv.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTest>

#include <set>

namespace {

// Counts what the strip's deferral asks of its timer; ticks only when the test says so.
class TFakeMapTimer : public IMapTimer
{
public:
    // The counter belongs to the fixture and is held by reference, so a test can read and reset it
    // without going through the timer, which is handed over to Marks().
    explicit TFakeMapTimer(int &Starts) : FStarts(Starts) {}
    bool IsActive() const override { return FActive; }
    // Counts every call, even one made while the timer already runs, so code that restarts a
    // running delay shows up as an extra start.
    void Start() override
    {
        FActive = true;
        ++FStarts;
    }
    void Stop() override { FActive = false; }
    // Does nothing on a stopped timer. FActive is left as it is, so a timer found inactive after
    // Fire() was stopped by the OnTick handler itself.
    void Fire()
    {
        if (FActive && OnTick)
            OnTick();
    }

private:
    bool FActive = false;
    int &FStarts;
};

// Gives each test a fresh document window in a fake main window. Messages meant for the user land
// in Informed instead of a dialog, and the strip's delay is under the test's control.
class DocumentMarksTest : public korvex::test::TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        // With no lookup the texts fall back to the built-in French ones, which the hints below
        // are compared with.
        SetUiTextLookup({});
        Window = new TMDIChild(Main);
        Window->CreateLists();
        Main.Windows << Window;
        Marks().OnInform = [this](const QString &Text) { Informed << Text; };
        auto timer = std::make_unique<TFakeMapTimer>(TimerStarts);
        // The raw pointer must be taken before the move, because the unique_ptr is empty
        // afterwards. It stays usable only as long as Marks() keeps this timer.
        Timer = timer.get();
        Marks().SetMapTimer(std::move(timer));
    }

    void TearDown() override
    {
        // A test may have deleted the window already; the QPointer is then null and the delete
        // does nothing.
        delete Window.data();
        // The lookup is set through a free function and outlives the fixture, so a test that
        // installs its own must not pass it on to the next one.
        SetUiTextLookup({});
        TempDirTest::TearDown();
    }

    TDocumentMarks &Marks() { return *Window->Marks(); }
    TSyntaxMemo &Editor() { return *Window->Editeur(); }
    TSyntMemoStrings &Lines() { return *Window->TextSource()->Lines(); }
    QList<int> &Bookmarks() { return *Window->FBreakPoints(); }

    // Lines "line 0" ... "line N-1", LF ended.
    void SetLines(int Count)
    {
        // Every line ends with a line break, so the text has one more, empty line after the last:
        // SetLines(8) gives a Count() of 9.
        QString text;
        for (int i = 0; i < Count; ++i)
            text += QStringLiteral("line %1\n").arg(i);
        Lines().SetTextStr(text);
    }
    int LineStart(int Line) { return Lines().CaretToStr(QPoint(0, Line)); }
    // The hint is filled in by the query on a line, so ask about the line first. Object 1 stands
    // for bookmarks, 2 for search hits and 3 for error lines.
    QString Hint(int Object) { return Editor().Gutter()->Objects()->Items(Object)->Hint(); }

    TFakeMainWindow Main;
    QPointer<TMDIChild> Window;
    QStringList Informed;
    TFakeMapTimer *Timer = nullptr;
    int TimerStarts = 0;
};

TEST_F(DocumentMarksTest, BookmarksToggleAndTheirHintCountsThem)
{
    SetLines(8);
    for (int line : {0, 2, 3, 5, 6})
        Marks().ToggleBreakpoint(line);
    // The list holds offsets, not line numbers: 0, 14, 21, 35 and 42 here.
    EXPECT_EQ(Bookmarks(),
        (QList<int> {LineStart(0), LineStart(2), LineStart(3), LineStart(5), LineStart(6)}));
    EXPECT_TRUE(Marks().IsBreakPt(2));
    EXPECT_EQ(Hint(1), QStringLiteral("Marque 2 sur 5."));
    EXPECT_FALSE(Marks().IsBreakPt(1));

    Marks().ToggleBreakpoint(2);
    EXPECT_FALSE(Marks().IsBreakPt(2));
    EXPECT_TRUE(Marks().IsBreakPt(6));
    EXPECT_EQ(Hint(1), QStringLiteral("Marque 4 sur 4."));

    // The gutter asks through its bookmark object.
    EXPECT_TRUE(Editor().Gutter()->Objects()->Items(1)->CheckLine(5));
    EXPECT_FALSE(Editor().Gutter()->Objects()->Items(1)->CheckLine(4));

    Marks().RemoveAllBreakpoint();
    EXPECT_TRUE(Bookmarks().isEmpty());
}

TEST_F(DocumentMarksTest, ABookmarkMovesWithItsLineAndAJoinKeepsItInside)
{
    SetLines(8);
    Marks().ToggleBreakpoint(4); // "line 5" of the user
    Lines().InsertTxt(QStringLiteral("new\n"), LineStart(1));
    EXPECT_TRUE(Marks().IsBreakPt(5));
    EXPECT_FALSE(Marks().IsBreakPt(4));

    // The line break before the marked line goes: the mark lands on the join point, which is
    // inside the joined line.
    const int joinAt = LineStart(5) - 1;
    Lines().DeleteTxt(joinAt, 1);
    EXPECT_EQ(Bookmarks(), QList<int> {joinAt});
    EXPECT_TRUE(Marks().IsBreakPt(4));

    // A left click on that line's gutter takes it away and refreshes the strip.
    int strips = 0;
    // The handler stands in for the strip's refresh and counts the requests; one click must give
    // exactly one.
    Window->OnSyncMap = [&](TMDIChild &) { ++strips; };
    Marks().GutterClick(4, Qt::LeftButton, Qt::NoModifier);
    EXPECT_TRUE(Bookmarks().isEmpty());
    EXPECT_EQ(strips, 1);
    // A plain click leaves this flag off, while the Shift click of the next test turns it on.
    EXPECT_FALSE(Editor().Gutter()->MouseMoveCaret());
    // Other buttons do nothing.
    Marks().GutterClick(4, Qt::RightButton, Qt::NoModifier);
    EXPECT_TRUE(Bookmarks().isEmpty());
}

TEST_F(DocumentMarksTest, ShiftClickOnTheGutterSelectsTheLine)
{
    SetLines(4);
    Marks().GutterClick(2, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_TRUE(Editor().Gutter()->MouseMoveCaret());
    EXPECT_EQ(Editor().SelStart(), LineStart(2));
    EXPECT_EQ(Editor().SelLength(), LineStart(3) - LineStart(2));
    EXPECT_TRUE(Bookmarks().isEmpty());
}

TEST_F(DocumentMarksTest, GutterClicksWithTheMouse)
{
    Window->resize(400, 300);
    Window->show();
    SetLines(6);
    const auto click = [&](int Line, Qt::KeyboardModifiers Keys) {
        // Half a line height is added to aim at the middle of the line, where a rounding error
        // cannot reach a neighbour. The x of 3 used below lies in the gutter.
        const int y = Editor().CaretToMouse(0, Line).y() + Editor().DefLineHeight() / 2;
        QTest::mouseClick(Editor().viewport(), Qt::LeftButton, Keys, QPoint(3, y));
    };
    click(3, Qt::NoModifier);
    EXPECT_EQ(Bookmarks(), QList<int> {LineStart(3)});
    // The caret is moved away first, so the selection checked below can only come from the Shift
    // click.
    Editor().SetCaretPos(QPoint(0, 0));
    click(2, Qt::ShiftModifier);
    // Queued events run before the checks, so a selection changed late by the click would be
    // noticed.
    QCoreApplication::processEvents();
    EXPECT_EQ(Bookmarks(), QList<int> {LineStart(3)});
    EXPECT_TRUE(Editor().Gutter()->MouseMoveCaret());
    EXPECT_EQ(Editor().SelStart(), LineStart(2));
    EXPECT_EQ(Editor().SelLength(), LineStart(3) - LineStart(2));
}

TEST_F(DocumentMarksTest, GotoMarqueJumpsOrSaysWhichNumbersExist)
{
    SetLines(8);
    for (int line : {6, 1, 3})
        Marks().ToggleBreakpoint(line);
    // Answers for this one message and returns a null string for any other key. The $1 stands
    // twice in the text, and both places must receive the count.
    SetUiTextLookup([](const QString &Section, const QString &Key) {
        return Section == QLatin1String("Messages") && Key == QLatin1String("saisirEntre1")
            ? QStringLiteral("Saisir entre 1 et $1 ($1 marques)")
            : QString();
    });
    // Valid numbers run from 1 to 3, so 0 and 4 lie just outside at either end. Each gives one
    // message, hence the two equal entries expected.
    Marks().GotoMarque(0);
    Marks().GotoMarque(4);
    EXPECT_EQ(Informed, QStringList(2, QStringLiteral("Saisir entre 1 et 3 (3 marques)")));

    // A selection is made first to show that the jump also clears it.
    Editor().SetSelection(0, 3);
    Marks().GotoMarque(1);
    EXPECT_EQ(Editor().CaretPos(), QPoint(0, 6));
    EXPECT_EQ(Editor().SelLength(), 0);
    Marks().GotoMarque(3);
    EXPECT_EQ(Editor().CaretPos(), QPoint(0, 3));
}

TEST_F(DocumentMarksTest, SearchHitsShowOnTheirLinesWithTheirNumber)
{
    SetLines(6);
    // The hits start two characters into their lines, so a line is found by a hit inside it and
    // not just by one at its start.
    for (int line : {0, 2, 4})
        Editor().SetSearchMark(LineStart(line) + 2, 2, true);
    EXPECT_TRUE(Marks().EstLigneOccurrence(0));
    EXPECT_EQ(Hint(2), QStringLiteral("Occurrence 1 sur 3."));
    EXPECT_TRUE(Marks().EstLigneOccurrence(4));
    EXPECT_EQ(Hint(2), QStringLiteral("Occurrence 3 sur 3."));
    EXPECT_FALSE(Marks().EstLigneOccurrence(1));
    EXPECT_FALSE(Marks().EstLigneOccurrence(5));
}

TEST_F(DocumentMarksTest, TheToolOutputMarksTheLinesItNames)
{
    SetLines(20);
    // The run below names the same file in another letter case and must still be accepted, so the
    // two names are compared without regard to case.
    Window->Setnomfic(QStringLiteral("/home/u/Prog.c"));
    Main.Config.formatSortieRegExp = QStringLiteral(":\\d+:");
    *Window->resultCompil() << QStringLiteral("Prog.c:12: erreur : ';' attendu")
                            << QStringLiteral("Prog.c:99: avertissement");
    TDocumentMarks::TToolRun run {QStringLiteral("/HOME/U/prog.C"), 2};
    // The lambda captures run by reference, so the changes made to it further down are seen at the
    // next call.
    Marks().OnGetToolRun = [&] { return run; };

    Marks().ErreurCompileMarque();
    // Line 12 of the user is index 11; a line past the text gives the text's length.
    EXPECT_EQ(*Window->FErrorCompile(), (QList<int> {LineStart(11), Lines().TextLength()}));
    EXPECT_TRUE(Marks().EstLigneErreur(11));
    // The hint shows the tool's whole output joined by line breaks, not just the message that
    // names this line.
    EXPECT_EQ(Hint(3), Window->resultCompil()->join(QLatin1Char('\n')));
    EXPECT_FALSE(Marks().EstLigneErreur(10));
    EXPECT_FALSE(Marks().EstLigneErreur(12));

    // Error marks follow edits too.
    Lines().InsertTxt(QStringLiteral("x\n"), 0);
    EXPECT_TRUE(Marks().EstLigneErreur(12));

    struct TRefusal
    {
        const char *Label;
        std::function<void()> Change;
    } refusals[] = {
        {"the tool ran on another file", [&] { run.FileName = QStringLiteral("/home/u/a.c"); }},
        {"the console holds no line", [&] { run.OutputLines = 0; }},
        {"no pattern", [&] { Main.Config.formatSortieRegExp.clear(); }},
        {"a pattern that does not compile",
            [&] { Main.Config.formatSortieRegExp = QStringLiteral("(\\d+"); }},
    };
    // Each case starts from a setup that would give marks and spoils one condition, so an empty
    // list can be put down to that condition alone.
    for (const TRefusal &r : refusals) {
        SCOPED_TRACE(r.Label);
        // Both the run and the pattern are put back, since the previous case may have changed
        // either of them.
        run = {QStringLiteral("/home/u/prog.c"), 2};
        Main.Config.formatSortieRegExp = QStringLiteral(":\\d+:");
        // The marks of the first part are dropped by hand, so the check shows that a refused run
        // adds none. It does not show whether such a run clears old ones.
        Window->FErrorCompile()->clear();
        r.Change();
        Marks().ErreurCompileMarque();
        EXPECT_TRUE(Window->FErrorCompile()->isEmpty());
    }
}

TEST_F(DocumentMarksTest, StripTicksTakeTheStrongestMarkOfEachLine)
{
    SetLines(8);
    // Three different colours, so the colour of a tick tells which mark won on its line.
    Main.Config.couleurMarque = MakeColor(0x0000FF);
    Main.Config.couleurRecherche = MakeColor(0x00FF00);
    Main.Config.couleurErreur = MakeColor(0xFF0000);
    Editor().SetSearchMark(LineStart(1), 2, true);
    Editor().SetSearchMark(LineStart(2), 2, true);
    Editor().SetSearchMark(LineStart(3), 2, true);
    Marks().ToggleBreakpoint(1); // a hit and a bookmark: the bookmark's colour
    Window->FErrorCompile()->append(LineStart(3));
    Window->FErrorCompile()->append(LineStart(4) + 1); // not a line start: no error line
    Lines().SetLineState(6, lsNew);
    Lines().SetLineState(7, lsSaved); // the saved colour is none in this window

    std::vector<std::pair<int, QString>> got;
    for (const TStripTick &tick : Marks().MapTicks())
        got.push_back({tick.Line, tick.Color.name()});
    const std::vector<std::pair<int, QString>> expected {
        {1, ColorToQColor(Main.Config.couleurMarque).name()},
        {2, ColorToQColor(Main.Config.couleurRecherche).name()},
        {3, ColorToQColor(Main.Config.couleurErreur).name()},
        {6, ColorToQColor(Editor().LineStateDisplay()->NewColor()).name()},
    };
    EXPECT_EQ(got, expected);
}

TEST_F(DocumentMarksTest, TheStripPictureShowsTheViewAndTheMarks)
{
    Window->resize(400, 300);
    Window->show();
    SetLines(100);
    Marks().ToggleBreakpoint(50);
    const QSize size(StripWidth, 200);
    const QImage image = Marks().RenderMap(size);
    const QColor ground = ColorToQColor(Editor().Gutter()->Color());
    const int row = 200 * 50 / Lines().Count();
    EXPECT_EQ(image.pixelColor(5, 0).name(), QColor::fromRgb(StripBoxColor).name());
    // The window shows only the first lines of the text, so the box of the visible part must end
    // well above the last row.
    EXPECT_EQ(image.pixelColor(5, 199).name(), ground.name());
    EXPECT_EQ(image.pixelColor(4, row).name(), ColorToQColor(Main.Config.couleurMarque).name());
    EXPECT_EQ(image.pixelColor(0, row).name(), ground.name());
    // The check stays two rows below the tick's first row, which leaves room for the tick's own
    // height.
    EXPECT_EQ(image.pixelColor(4, row + 2).name(), ground.name());

    // An empty text: the ground alone.
    Lines().SetTextStr(QString());
    const QImage empty = Marks().RenderMap(size);
    EXPECT_EQ(empty.pixelColor(5, 0).name(), ground.name());
    EXPECT_EQ(empty.pixelColor(5, 100).name(), ground.name());
}

TEST_F(DocumentMarksTest, TheVisibleStripGetsItsPictureAfterTheQueuedDrawing)
{
    Window->resize(400, 300);
    Window->show();
    SetLines(100);
    Marks().ToggleBreakpoint(0);
    auto *strip = static_cast<TMarkerStrip *>(Window->PanelMap());
    Window->SyncMap();
    Window->SyncMap();
    // The drawing waits in the event queue, so the picture may be read only after the events have
    // run.
    QCoreApplication::processEvents();
    // Asserted, because reading a pixel outside a missing or smaller picture would give an invalid
    // colour and a misleading failure.
    ASSERT_EQ(strip->Picture().size(), strip->size());
    EXPECT_EQ(
        strip->Picture().pixelColor(4, 0).name(), ColorToQColor(Main.Config.couleurMarque).name());

    // With the refresh switched off nothing is asked.
    const int before = Marks().MapRequests();
    Window->SetSynchroAFaire(false);
    Window->SyncMap();
    EXPECT_EQ(Marks().MapRequests(), before);
}

// A document whose refreshes wait for the timer still shows its strip drawn at the first
// paint: the strip does not appear plain and then change.
TEST_F(DocumentMarksTest, TheStripIsDrawnAtItsFirstPaintWhateverTheLength)
{
    // 5000 lines lie above the limit for immediate refreshes, and this test never fires the fake
    // timer. The picture must therefore come from the paint itself.
    SetLines(5000);
    Marks().ToggleBreakpoint(0);
    auto *strip = static_cast<TMarkerStrip *>(Window->PanelMap());
    Window->resize(400, 300);
    Window->show();
    QCoreApplication::processEvents();
    ASSERT_EQ(strip->Picture().size(), strip->size());
    EXPECT_EQ(
        strip->Picture().pixelColor(4, 0).name(), ColorToQColor(Main.Config.couleurMarque).name());
}

TEST_F(DocumentMarksTest, AboveThreeThousandLinesTheStripWaitsForTheTimer)
{
    struct TCase
    {
        const char *Label;
        int Lines;
        bool Deferred;
    } cases[] = {{"3000 lines: at every keystroke", 3000, false},
        {"3001 lines: once per delay", 3001, true}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Label);
        SetLines(c.Lines - 1); // the last line break opens one more line
        ASSERT_EQ(Lines().Count(), c.Lines);
        // SetLines() may itself have asked for a refresh, so the start count, the timer and the
        // request count get a new baseline before the typing.
        TimerStarts = 0;
        Timer->Stop();
        const int before = Marks().MapRequests();
        for (int i = 0; i < 3; ++i)
            Editor().InsertText(QStringLiteral("x"));
        if (!c.Deferred) {
            // At the limit each of the three keystrokes asks for a refresh at once and the timer
            // is not touched.
            EXPECT_EQ(Marks().MapRequests() - before, 3);
            EXPECT_EQ(TimerStarts, 0);
            continue;
        }
        // Typing started the delay once; further keystrokes did not postpone it.
        EXPECT_EQ(Marks().MapRequests(), before);
        EXPECT_EQ(TimerStarts, 1);
        Timer->Fire();
        EXPECT_EQ(Marks().MapRequests() - before, 1);
        EXPECT_FALSE(Timer->IsActive());
        // The next keystroke after the refresh starts a new delay.
        Editor().InsertText(QStringLiteral("y"));
        EXPECT_EQ(TimerStarts, 2);
        EXPECT_EQ(Marks().MapRequests() - before, 1);
    }
}

TEST_F(DocumentMarksTest, AClickOnTheStripShowsItsLineAThirdDown)
{
    Window->resize(400, 300);
    Window->show();
    SetLines(1000);
    QWidget *strip = Window->PanelMap();
    const int y = strip->height() / 2;
    const int line = StripLineAt(y, strip->height(), Lines().Count());
    Marks().MapClick(y);
    const int rows = Editor().viewport()->height() / Editor().DefLineHeight();
    EXPECT_EQ(Editor().CaretPos(), QPoint(0, line));
    EXPECT_EQ(Editor().TopLine(), line - rows / 3);

    Marks().MapClick(0);
    EXPECT_EQ(Editor().TopLine(), 0);
    EXPECT_EQ(Editor().CaretPos(), QPoint(0, 0));
}

TEST_F(DocumentMarksTest, SyncEditMarksInTheGutter)
{
    Lines().SetTextStr(QStringLiteral("a b a\nb c\nd\n"));
    std::vector<TCustomGutterObject *> objects;
    // The objects returned by GetGutterImage() belong to the caller. Each call therefore deletes
    // the previous ones, and pointers taken from the list do not survive the next collect().
    const auto collect = [&](int Line) {
        for (TCustomGutterObject *o : objects)
            delete o;
        objects.clear();
        Marks().GetGutterImage(Line, objects);
    };
    // A selection ending on line 1: the "start" mark there and nowhere else.
    Editor().SetSelection(0, 9);
    collect(0);
    EXPECT_TRUE(objects.empty());
    collect(1);
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(objects[0]->ImageIndex(), 21);
    EXPECT_EQ(objects[0]->Hint(), QStringLiteral("Activer le remplacement automatique"));
    ASSERT_TRUE(objects[0]->OnClick);
    objects[0]->OnClick(objects[0], 1, Qt::NoModifier);
    EXPECT_EQ(Editor().SyncEditing()->Count(), 1);

    // Without a selection, the span's end line offers to stop it.
    Editor().SetSelLength(0);
    // The line is worked out from the end of the range and not written as a number, so the test
    // follows whatever end the range was given.
    const int endLine
        = Editor().StrPosToCaretPos(Editor().SyncEditing()->SyncRanges(0).EndPos()).y();
    collect(endLine);
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(objects[0]->ImageIndex(), 24);
    EXPECT_EQ(objects[0]->Hint(), QStringLiteral("Désactiver le remplacement automatique"));
    Marks().SyncEditGutterClick(endLine);
    EXPECT_EQ(Editor().SyncEditing()->Count(), 0);
    // With neither a range nor a selection left, no object is offered. This also leaves the list
    // empty, so nothing remains to be deleted.
    collect(endLine);
    EXPECT_TRUE(objects.empty());
}

TEST_F(DocumentMarksTest, ColumnMarkersAreDrawnOnEveryLine)
{
    Window->resize(400, 300);
    Window->show();
    SetLines(5);
    Window->FColMarkers()->append(0); // ignored
    Window->FColMarkers()->append(12);
    Main.Config.margePosition = 64;
    // Grabbing makes the viewport paint, and the margin setting is expected in the editor
    // afterwards, so both must be set before this line.
    const QImage shot = Editor().viewport()->grab().toImage();
    const QColor marker(0xFF, 0x9D, 0x9D);
    // One column of marker pixels (0 draws nothing), down every drawn line.
    std::set<int> columns;
    int rows = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (shot.pixelColor(x, y) == marker) {
                columns.insert(x);
                ++rows;
            }
    // Must hold before the first element is read below; an empty set has none.
    ASSERT_EQ(columns.size(), 1u);
    EXPECT_GE(rows, 5 * Editor().DefLineHeight());
    // At column 12 of the text: 12 cells right of where the text starts.
    const int textLeft = Editor().CaretToMouse(0, 0).x();
    EXPECT_EQ(*columns.begin(), textLeft + 12 * Editor().DefTextExt().width());
    EXPECT_EQ(Editor().RightMargin(), 64);
}

TEST_F(DocumentMarksTest, CobolShowsItsTwoMarginsDotted)
{
    Window->resize(900, 300);
    Window->show();
    SetLines(5);
    // The test names the lexer directly, which is enough to switch the margins without loading
    // one.
    Marks().OnGetLexerPanel = [] { return QStringLiteral("COBOL"); };
    // Differs from the setting of 64, so the last check can tell whether painting has overwritten
    // it.
    Editor().SetRightMargin(80);
    Main.Config.margePosition = 64;
    const QImage shot = Editor().viewport()->grab().toImage();
    const QColor margin = ColorToQColor(Editor().RightMarginColor());
    const int textLeft = Editor().CaretToMouse(0, 0).x();
    const int cell = Editor().DefTextExt().width();
    const int top = Editor().CaretToMouse(0, 0).y();
    const int bottom = Editor().CaretToMouse(0, 4).y() + Editor().DefLineHeight();
    for (int column : {7, 72}) {
        SCOPED_TRACE(column);
        int on = 0, off = 0;
        // The conditional picks one of the two counters by reference and adds one to it, so every
        // row is counted exactly once.
        for (int y = top; y < bottom; ++y)
            (shot.pixelColor(textLeft + column * cell, y) == margin ? on : off) += 1;
        // Dotted: some pixels in the margin colour, some not.
        EXPECT_GT(on, 3);
        EXPECT_GT(off, 3);
    }
    // The lexer's own margins replace the setting's.
    EXPECT_EQ(Editor().RightMargin(), 80);
}

TEST_F(DocumentMarksTest, DestroyingTheWindowLeavesNoHandlerBehind)
{
    SetLines(5);
    Marks().ToggleBreakpoint(2);
    // The window goes while a bookmark and the fixture's handlers are still in place. The QPointer
    // then turns null, which also makes the delete in TearDown() harmless.
    delete Window.data();
    EXPECT_FALSE(Window);
}

} // namespace
