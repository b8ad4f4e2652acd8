// The minimap: its arithmetic, and the panel over a real document window (the shared text
// source, the band, a click moving the document, the source let go when the document closes).

#include "panels/map/mappanel.h"

#include "engine/memo/settings/gutter.h"
#include "engine/text/store/memostrings.h"
#include "engine/text/store/rangelist.h"
#include "fakemainwindow.h"

#include <QAction>
#include <QMenu>
#include <QPointer>

#include <gtest/gtest.h>

namespace {

// Checks the minimap's line arithmetic on plain numbers, then drives a live map panel against a
// real document window. SyncMapData attaches the map's editor to a document's text, and SyncMapPos
// then copies the document's visible range into the band, so the tests call them in that order.
// Clicks travel the other way: the map's editor raises OnMapClick, and CarteClick moves the
// document. The tests share one fixture, whose document can be deleted while the map is still
// alive.
TEST(MinimapArithmetic, TheMapScrollsInTheDocumentsProportion)
{
    // The expected top is DocTop * (DocLines - MapVisible) / (DocLines - DocVisible), and 0 once
    // the whole text fits in the map. In the last case the product is near 9 * 10^12, beyond 32
    // bits, so the multiplication has to be done in a wider type.
    struct TCase
    {
        int DocLines, DocVisible, DocTop, MapVisible, MapTop;
    };
    const TCase cases[] = {
        {1000, 40, 480, 200, 400},                        // 480 x 800 / 960
        {1000, 40, 0, 200, 0}, {1000, 40, 960, 200, 800}, // the document's end shows the map's end
        {30, 30, 0, 200, 0},                              // shorter than the map: it never scrolls
        {150, 40, 110, 200, 0}, // shorter than the map, the document scrolled
        {20, 40, 0, 200, 0},    // shorter than the document's view: no division by 0
        {3'000'000, 50, 2'999'950, 100, 2'999'900}, // no overflow on long documents
    };
    for (const TCase &c : cases)
        EXPECT_EQ(minimap::MapTopLine(c.DocLines, c.DocVisible, c.DocTop, c.MapVisible), c.MapTop)
            << c.DocLines << " lines, top " << c.DocTop;
}

TEST(MinimapArithmetic, TheBandAndTheCentredLine)
{
    // The bottom is top plus visible lines, 480 + 40 = 520, held to the last line index: 0 + 40 on
    // a text of 30 lines gives 29.
    EXPECT_EQ(minimap::BandBottom(480, 40, 1000), 520);
    EXPECT_EQ(minimap::BandBottom(0, 40, 30), 29); // within the map's lines
    EXPECT_EQ(minimap::CenteredTopLine(500, 400, 20), 490);
    EXPECT_EQ(minimap::CenteredTopLine(3, 400, 20), 0); // never above the first line
    EXPECT_EQ(minimap::CenteredTopLine(7, 400, 0), 7);
}

// Holds a shown map beside a shown document without attaching them; each test calls SyncMapData
// itself, so it controls when the link begins.
class MapPanelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Map.resize(260, 474);
        Map.show();
        Document = new TMDIChild(Main);
        Document->CreateLists();
        Document->resize(800, 600);
        Document->show();
    }
    // The document goes first, while Map still exists, so each test that leaves them attached also
    // runs the map's release of the text source.
    void TearDown() override { delete Document.data(); }

    void Fill(int Count)
    {
        QString text;
        for (int i = 0; i < Count; ++i)
            text += QStringLiteral("line %1\n").arg(i);
        Document->Editeur()->Lines()->SetTextStr(text);
    }
    TMapEditor &Editor() { return *Map.editeurMap(); }
    TSyntaxMemo &Editeur() { return *Document->Editeur(); }

    TFakeMainWindow Main;
    // A QPointer turns null when its object is destroyed, so a test may delete the document early
    // and TearDown then deletes a null pointer, which does nothing.
    QPointer<TMDIChild> Document;
    TfMap Map;
};

TEST_F(MapPanelTest, TheMapSharesTheDocumentsTextAndChangesNothingInIt)
{
    Fill(100);
    Map.SyncMapData(&Editeur());
    EXPECT_EQ(Editor().TextSource(), Editeur().TextSource());
    EXPECT_EQ(Editor().Lines(), Editeur().Lines()); // no copy of the text
    EXPECT_EQ(Editor().Zoom(), 30);
    EXPECT_FALSE(Editor().Gutter()->Visible());
    EXPECT_TRUE(Editor().Options().testFlag(TCustomSyntaxMemo::soDisableSelection));
    EXPECT_TRUE(Editor().OptionsEx().testFlag(TCustomSyntaxMemo::soKeepSearchMarks));

    // The document is editable: the map's own edits are refused all the same.
    ASSERT_FALSE(Editeur().ReadOnly());
    const QString before = Editeur().Lines()->GetTextStr();
    Editor().SetCaretPos(QPoint(0, 3));
    Editor().InsertText(QStringLiteral("typed"));
    Editor().DeleteText(5);
    EXPECT_EQ(Editeur().Lines()->GetTextStr(), before);

    // Syncing with null detaches the map. Lines() still returns a usable list, now empty, so
    // callers need no null check there.
    Map.SyncMapData(nullptr);
    EXPECT_EQ(Editor().TextSource(), nullptr);
    EXPECT_EQ(Editor().Lines()->Count(), 0);
}

TEST_F(MapPanelTest, TheMapLetsGoOfTheTextSourceWhenItsDocumentCloses)
{
    Fill(200);
    Map.SyncMapData(&Editeur());
    Map.SyncMapPos(Editeur());
    delete Document.data();
    EXPECT_EQ(Editor().TextSource(), nullptr);
    EXPECT_EQ(Editor().Lines()->Count(), 0);
    // The band and the view follow: painting and synchronising again touch nothing freed.
    Map.MajZoneVisible();
    EXPECT_EQ(Editor().SearchMarks()->Count(), 0);
    EXPECT_FALSE(Map.grab().isNull());
}

TEST_F(MapPanelTest, TheBandMarksTheDocumentsVisibleLines)
{
    Fill(5000);
    Map.SyncMapData(&Editeur());
    Editeur().SetTopLine(2400);
    Map.SyncMapPos(Editeur());
    // The visible line count depends on the font and the window height, so it is read from the
    // editor and the expectations are built on it.
    const int shown = Editeur().VisibleLines();
    ASSERT_GT(shown, 5);
    EXPECT_EQ(Map.LineTop(), 2400);
    EXPECT_EQ(Map.LineBottom(), 2400 + shown);
    // The band is stored as the one search mark of the map's editor, as a range of text offsets
    // running from column 0 of the top line to column 0 of the bottom line.
    ASSERT_EQ(Editor().SearchMarks()->Count(), 1);
    const TRange band = Editor().SearchMarks()->Items(0);
    EXPECT_EQ(band.StartPos(), Editor().CaretPosToStrPos(QPoint(0, 2400)));
    EXPECT_EQ(band.EndPos(), Editor().CaretPosToStrPos(QPoint(0, 2400 + shown)));
    // The band is in view.
    EXPECT_LE(Editor().TopLine(), 2400);
    EXPECT_GE(Editor().TopLine() + Editor().VisibleLines(), 2400 + shown);
}

TEST_F(MapPanelTest, AShortDocumentKeepsTheMapAtItsTop)
{
    Fill(10);
    Map.SyncMapData(&Editeur());
    Map.SyncMapPos(Editeur());
    EXPECT_EQ(Editor().TopLine(), 0);
    EXPECT_EQ(Map.LineTop(), 0);
    // Taking the count from the editor keeps the check independent of how the text's final newline
    // is counted.
    EXPECT_EQ(Map.LineBottom(), Editor().Lines()->Count() - 1);
}

TEST_F(MapPanelTest, AClickInTheMapMovesTheDocumentThere)
{
    Fill(3000);
    Map.SyncMapData(&Editeur());
    int clicks = 0;
    // The panel only reports the click; moving the document is left to this handler, with 400
    // passed as the view height used for centring.
    Map.OnMapClick = [&](TCustomSyntaxMemo &Source) {
        ++clicks;
        CarteClick(Source, &Editeur(), 400);
    };
    Editor().SetTopLine(1000);
    const QPoint at = Editor().CaretToMouse(0, 1010);
    Editor().MouseDown(Qt::LeftButton, {}, at.x() + 1, at.y() + 1);
    Editor().MouseUp(Qt::LeftButton, {}, at.x() + 1, at.y() + 1);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(Editeur().CaretPos().y(), 1010);
    // Both divisions are integer and run left to right: with a line height of 16, 400 / 16 = 25,
    // 25 / 2 = 12, and the top line is 998.
    EXPECT_EQ(Editeur().TopLine(), 1010 - 400 / Editeur().DefLineHeight() / 2);
    EXPECT_FALSE(Editor().hasFocus());

    // A drag follows the mouse until the button is up.
    const QPoint further = Editor().CaretToMouse(0, 1020);
    Editor().MouseDown(Qt::LeftButton, {}, at.x() + 1, at.y() + 1);
    Editor().MouseMove({}, further.x() + 1, further.y() + 1);
    EXPECT_EQ(Editeur().CaretPos().y(), 1020);
    Editor().MouseUp(Qt::LeftButton, {}, further.x() + 1, further.y() + 1);
    const int afterDrag = clicks;
    Editor().MouseMove({}, at.x() + 1, at.y() + 1);
    EXPECT_EQ(clicks, afterDrag);
    EXPECT_EQ(Editeur().CaretPos().y(), 1020);
}

TEST_F(MapPanelTest, AClickWithoutDocumentOrOnAnotherTextDoesNothing)
{
    Fill(100);
    Map.SyncMapData(&Editeur());
    Editor().SetCaretPos(QPoint(0, 50));
    CarteClick(Editor(), nullptr, 400); // no document: nothing to move, nothing fails
    TMDIChild other(Main);
    other.Editeur()->Lines()->SetTextStr(QStringLiteral("a\nb\n"));
    CarteClick(Editor(), other.Editeur(), 400);
    EXPECT_EQ(other.Editeur()->CaretPos().y(), 0);
}

TEST_F(MapPanelTest, TheZoomMenuSetsTheMapsZoom)
{
    QList<int> zooms;
    for (QAction *item : Map.pmemMiniMap()->actions())
        zooms << item->data().toInt();
    EXPECT_EQ(zooms, (QList<int> {10, 20, 30, 40, 50, 60, 70, 80, 90, 100}));
    Map.pmemMiniMap()->actions().at(6)->trigger();
    EXPECT_EQ(Editor().Zoom(), 70);
}

TEST_F(MapPanelTest, AHiddenMapFollowsNoDocumentAndAsksAgainWhenShown)
{
    Fill(100);
    int asked = 0;
    // Set after SetUp has already shown the map, so the count covers only the later show. Hiding
    // drops the text source, and the handler has to attach it again.
    Map.OnShown = [&] {
        ++asked;
        Map.SyncMapData(&Editeur());
    };
    Map.SyncMapData(&Editeur());
    Map.hide();
    EXPECT_EQ(Editor().TextSource(), nullptr);
    Map.show();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Editor().TextSource(), Editeur().TextSource());
}

} // namespace
