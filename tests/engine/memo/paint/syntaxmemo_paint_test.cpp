// The paint of the editor control: what an update shows, the gutter of each line (bands,
// line-state colours, numbers, images, fold line and buttons), the folded-line labels and the
// text in its lexer's styles.

#include "engine/memo/control/publishedmemo.h"
#include "engine/memo/layout/collapsedranges.h"
#include "engine/memo/layout/lineinfo.h"
#include "engine/memo/settings/bookmarks.h"
#include "engine/memo/settings/defaultstyles.h"
#include "engine/memo/settings/gutter.h"
#include "engine/memo/settings/imagelistcomponent.h"
#include "engine/memo/settings/margins.h"
#include "engine/text/store/memostrings.h"
#include "engine/text/syntax/clientanalyzer.h"
#include "engine/text/syntax/lexer.h"
#include "engine/text/syntax/lexerrules.h"
#include "platform/gui/canvas.h"
#include "support/testfont.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>

namespace {

// The control with its paint reachable by a test canvas.
class TPaintedMemo : public engine::TSyntaxMemo
{
public:
    // Fixes all that would shift a coordinate: the font of text and numbers, the frame, the size,
    // the caret and the line spacing. The literal positions in the tests below rely on these
    // settings, so a change here moves many expected values at once.
    TPaintedMemo()
    {
        // An EXPECT because the ASSERT macros return from the function and cannot be used in a
        // constructor; with the font missing the test is marked failed but still runs on.
        EXPECT_TRUE(TestFontInstalled());
        UseTestFont(*this);
        UseTestFont(*LineNumbers());
        setFrameShape(QFrame::NoFrame);
        Size(300, 200);
        Caret()->SetVisible(false);
        SetLineSpacing(0);
    }
    // Unshown, the viewport follows no resize by itself.
    void Size(int Width, int Height)
    {
        resize(Width, Height);
        viewport()->resize(Width, Height);
    }
    using TCustomSyntaxMemo::PaintToCanvas;
    using TCustomSyntaxMemo::SetMouseCursor;

    // Paints the whole control on a new canvas, so the log holds this one paint and nothing from
    // an earlier call.
    QStringList Record()
    {
        TRecordingCanvas canvas;
        PaintToCanvas(canvas);
        return canvas.Log();
    }
};

QString Numbered(int Count)
{
    QStringList lines;
    for (int i = 0; i < Count; ++i)
        lines << QStringLiteral("line %1").arg(i);
    return lines.join(QStringLiteral("\r\n"));
}

// Keeps the matching entries in drawing order, so comparing the result with a list checks the
// order of the calls too. The search is not anchored by itself; patterns that mean the start of an
// entry carry their own ^.
QStringList Matching(const QStringList &Log, const QString &Pattern)
{
    return Log.filter(QRegularExpression(Pattern));
}

// Three bands: line state (6), numbers (30), fold buttons (12); drawn without the buffer so the
// recording canvas sees every step.
void ThreeBands(TCustomSyntaxMemo &Memo)
{
    // The band indexes set below fit only a gutter that has no bands yet. The bands then span x 0
    // to 6, 6 to 36 and 36 to 48, which is where the x values expected by the tests come from.
    TGutter *g = Memo.Gutter();
    for (int w : {6, 30, 12})
        g->Bands()->Add()->SetWidth(w);
    // 6 + 30 + 12 = 48, so the bands fill the gutter exactly and no strip is left over to be
    // filled after the last one.
    g->SetWidth(48);
    g->SetExpBtnBand(2);
    g->SetDoubleBufered(false);
    Memo.LineNumbers()->SetBand(1);
    Memo.LineStateDisplay()->SetBand(0);
}

TEST(MemoPaint, OnlyTheWaitTextWhileAnUpdateIsPending)
{
    TPaintedMemo memo;
    memo.Lines()->SetTextStr(QStringLiteral("alpha\r\nbeta"));
    // Only the colour is changed, to show that the wait text takes its colour from the control's
    // font while its name and size are its own.
    TFont font = memo.Font();
    font.SetColor(clMaroon);
    memo.SetFont(font);
    memo.BeginUpdate();
    TRecordingCanvas canvas;
    memo.PaintToCanvas(canvas);
    const QStringList waiting = canvas.Log();
    // The pattern takes in the other text, line and image calls as well, so the single expected
    // entry also proves that neither lines of text nor gutter parts were drawn.
    EXPECT_EQ(Matching(waiting, "^(TextOut|TextRect|LineTo|Draw )"),
        QStringList {QStringLiteral("TextOut 10,10 'Patientez...'")});
    EXPECT_EQ(canvas.Font().Name(), QStringLiteral("Tahoma"));
    EXPECT_EQ(canvas.Font().Size(), 9);
    EXPECT_EQ(canvas.Font().Color(), clMaroon);
    EXPECT_EQ(Matching(waiting, "^FillRect"), QStringList {QStringLiteral("FillRect 0,0,300,200")})
        << "the viewport size is the client area here";
    // Closes the BeginUpdate above; from here on a paint shows the lines again and the wait text
    // must be gone.
    memo.EndUpdate();
    const QStringList shown = memo.Record();
    EXPECT_FALSE(shown.join('\n').contains(QStringLiteral("Patientez")));
    EXPECT_FALSE(Matching(shown, "'alpha'").isEmpty());
    EXPECT_FALSE(Matching(shown, "'beta'").isEmpty());

    memo.SetMultiLine(false);
    const QStringList single = memo.Record();
    EXPECT_FALSE(Matching(single, "'alpha'").isEmpty());
    EXPECT_TRUE(Matching(single, "'beta'").isEmpty()) << "a single-line control shows line 0";
}

// Calls the band painter directly for a strip from y 10 to 26, so the line number and the vertical
// position are independent of each other. The bands lie at x 0 to 4 and 4 to 8, the zero-width one
// takes no room, and 8 to 20 is left for the gutter's own fill.
TEST(MemoPaint, BandsTakeLineStateColoursGradientsAndBounds)
{
    TPaintedMemo memo;
    memo.Lines()->SetTextStr(QStringLiteral("a\r\nb\r\nc"));
    memo.Lines()->SetLineState(0, lsModified);
    memo.Lines()->SetLineState(1, lsNormal);
    memo.Lines()->SetLineState(2, lsSaved);
    TGutter *g = memo.Gutter();
    TGutterBand *state = g->Bands()->Add();
    state->SetWidth(4);
    state->SetColor(clSilver);
    TGutterBand *grad = g->Bands()->Add();
    grad->SetWidth(4);
    grad->SetColor(clBlack);
    grad->SetGradient(true);
    grad->SetGradientRight(clWhite);
    grad->SetLeftBound(clRed);
    grad->SetRightBound(clBlue);
    g->Bands()->Add()->SetWidth(0); // skipped
    g->SetWidth(20);
    g->SetColor(clBtnFace);
    memo.LineStateDisplay()->SetBand(0);
    memo.OnGetGutterBandColor = [](QObject *, int Band, int Line, TColor &Colour) {
        if (Band == 1 && Line == 2)
            Colour = clNone; // answers nothing: the band keeps its colour
    };

    // Modified and saved lines show the colours of the line-state display. A normal line and line
    // -1, which stands for no line, fall back to the band's own silver.
    const struct
    {
        int Line;
        TColor StateColour;
    } lines[] = {{0, clYellow}, {1, clSilver}, {2, clNavy}, {-1, clSilver}};
    for (const auto &l : lines) {
        SCOPED_TRACE(l.Line);
        TRecordingCanvas canvas;
        memo.PaintGutterBands(l.Line, 10, 26, canvas);
        const QStringList log = canvas.Log();
        const QStringList fills = Matching(log, "^(FillRect|Brush.Color)");
        const QString state = QStringLiteral("Brush.Color = ") + ColorToString(l.StateColour);
        // The brush is set just before its fill, so the entry in front of the fill names its
        // colour. That is why the index has to be at least 1.
        const int at = int(fills.indexOf(QStringLiteral("FillRect 0,10,4,26")));
        ASSERT_GE(at, 1) << log.join('\n').toStdString();
        EXPECT_EQ(fills[at - 1], state);
        // The gradient, one column at a time: pixel i of 4 = 255 * i div 4.
        for (int i = 0; i < 4; ++i) {
            // The four columns get 0, 63, 127 and 191. The division is by the width and not by the
            // width less one, so the last column stays short of the right-hand white. The ends are
            // black and white, so one value serves for red, green and blue.
            const int v = 255 * i / 4;
            const int col
                = int(fills.indexOf(QStringLiteral("FillRect %1,10,%2,26").arg(4 + i).arg(5 + i)));
            ASSERT_GE(col, 1);
            EXPECT_EQ(fills[col - 1],
                QStringLiteral("Brush.Color = ") + ColorToString(RGBColor(v, v, v)));
        }
        EXPECT_TRUE(log.contains(QStringLiteral("FillRect 8,10,20,26")))
            << "the rest of the gutter";
        // The left bound is drawn on the band's first column, x 4, and the right bound on its last
        // one, 4 + 4 - 1 = 7, so both lie inside the band and on top of the gradient.
        const QStringList bounds = Matching(log, "^(MoveTo|LineTo|Pen.Color)");
        EXPECT_EQ(bounds,
            (QStringList {"Pen.Color = clRed", "MoveTo 4,10", "LineTo 4,26", "Pen.Color = clBlue",
                "MoveTo 7,10", "LineTo 7,26"}));
    }

    memo.OnGetGutterBandColor = [](QObject *, int Band, int, TColor &Colour) {
        if (Band == 0)
            Colour = clLime;
    };
    TRecordingCanvas canvas;
    memo.PaintGutterBands(1, 0, 16, canvas);
    EXPECT_TRUE(canvas.Log().contains(QStringLiteral("Brush.Color = clLime")))
        << "the event's colour stands where the line state has none";
    // The gutter now ends in the middle of the gradient band, which spans 4 to 8: columns 4 and 5
    // remain and columns 6 and 7 are dropped. The first fill, skipped by mid(1), is that of the
    // line-state band.
    memo.Gutter()->SetWidth(6);
    canvas.ClearLog();
    memo.PaintGutterBands(1, 0, 16, canvas);
    EXPECT_EQ(Matching(canvas.Log(), "^FillRect").mid(1),
        (QStringList {"FillRect 4,0,5,16", "FillRect 5,0,6,16"}))
        << "a band is cut at the gutter's width and nothing follows";
}

// Paints single gutter lines with 16-pixel rows. Numbers end at x 34, 2 pixels before the numbers'
// band ends at 36, and the fold line runs down the middle of the button band, at 36 + 12 / 2 = 42.
TEST(MemoPaint, GutterLineDrawsNumbersFoldLineAndButtons)
{
    TPaintedMemo memo;
    memo.Lines()->SetTextStr(Numbered(12));
    ThreeBands(memo);
    // A foldable range over lines 1 to 3.
    TUserRange *fold = memo.UserRanges()->Add();
    fold->SetBounds(memo.Lines()->LineIndex(1) - 1, memo.Lines()->LineIndex(4) - 1);
    fold->SetCollapsable(true);
    // State 0 means that an open fold starts on the line; once the range is collapsed, further
    // down, the state is 1.
    ASSERT_EQ(memo.LineFoldState(1), 0);

    const struct
    {
        int Line, Top;
        QStringList Expected;
    } cases[] = {
        {0, 0, {"TextOut 26,0 '1'"}},
        {1, 16, // the button has a band of its own: the number stays
            {"TextOut 26,16 '2'", "MoveTo 42,24", "LineTo 42,32", "Draw 38,18 9x11"}},
        {2, 32, {"TextOut 26,32 '3'", "MoveTo 42,32", "LineTo 42,48"}},
        {3, 48,
            {"TextOut 26,48 '4'", "MoveTo 42,48", "LineTo 42,64", "MoveTo 42,63", "LineTo 47,63"}},
        {9, 144, {"TextOut 18,144 '10'"}}, // right-aligned: two digits start 8 pixels earlier
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Line);
        TRecordingCanvas canvas;
        memo.PaintGutterLine(canvas, c.Top, c.Top + 16, c.Line, memo.LineFoldState(c.Line));
        EXPECT_EQ(Matching(canvas.Log(), "^(TextOut|MoveTo|LineTo|Draw )"), c.Expected)
            << canvas.Log().join('\n').toStdString();
    }

    // A button in the numbers' band hides the number; with an under colour the number shows
    // beneath it; a folded range shows the second glyph; without glyphs the button is a "+" in
    // text.
    memo.Gutter()->SetExpBtnBand(1);
    {
        TRecordingCanvas canvas;
        memo.PaintGutterLine(canvas, 16, 32, 1, 0);
        EXPECT_TRUE(Matching(canvas.Log(), "^TextOut").isEmpty());
    }
    memo.LineNumbers()->SetUnderColor(clGray);
    memo.Collapsed()->Add(std::make_unique<TCollapsedRange>(
        1, memo.Lines()->LineIndex(1) - 1, memo.Lines()->LineIndex(4) - 1, 3));
    memo.CalcLineCount(false);
    ASSERT_EQ(memo.LineFoldState(1), 1);
    // An empty image takes the button glyphs away and forces the drawing of the sign as text.
    memo.Gutter()->SetExpandButtons(QImage());
    TRecordingCanvas canvas;
    memo.PaintGutterLine(canvas, 16, 32, 1, 1);
    const QStringList texts = Matching(canvas.Log(), "^TextOut");
    // The order matters: the number comes first in its under colour and the sign after it, so the
    // sign lies on top.
    ASSERT_EQ(texts.size(), 2);
    EXPECT_EQ(texts[0], QStringLiteral("TextOut 26,16 '2'"));
    EXPECT_TRUE(texts[1].endsWith(QStringLiteral("'+'")));
    EXPECT_TRUE(canvas.Log().contains(QStringLiteral("Font.Color = clGray")));
}

// A number shows on every line unless a button or an image covers its spot in the numbers' band:
// beside a fold button and a bookmark in bands of their own, on the empty line after a final
// line break, and on the first row of a wrapped line.
TEST(MemoPaint, NumbersShowUnlessAButtonOrImageCoversTheirBand)
{
    TPaintedMemo memo;
    TRecordingCanvas layout; // 8 x 16 pixel cells
    // Lines are measured on this canvas from here on, so the row tops are multiples of 16.
    memo.SetOwnCanvas(&layout);
    // The break at the end makes a fourth, empty line, which is expected to show its number 4 at y
    // 48.
    memo.Lines()->SetTextStr(QStringLiteral("alpha\r\nbeta\r\ngamma\r\n"));
    ThreeBands(memo); // numbers right-aligned in band 1 (6 to 36), buttons in band 2
    TUserRange *fold = memo.UserRanges()->Add();
    fold->SetBounds(0, memo.Lines()->LineIndex(2) - 1);
    fold->SetCollapsable(true);
    ASSERT_EQ(memo.LineFoldState(0), 0);
    TCustomImageList images;
    images.Images() = TImageList(8, 6);
    images.Images().Add(QImage(8, 6, QImage::Format_RGB32));
    memo.Gutter()->SetImages(&images);
    TBookmark *mark = memo.BookmarkObj()->Add();
    mark->SetPosition(memo.Lines()->LineIndex(2) - 1);
    mark->SetImageIndex(0);
    mark->SetBand(2);
    // Only entries whose whole text is digits pass, so the words of the lines themselves are left
    // out. The memo is painted anew on each call and reflects the band set just before.
    const auto numbers = [&memo] { return Matching(memo.Record(), "^TextOut \\d+,\\d+ '\\d+'$"); };

    EXPECT_EQ(numbers(),
        (QStringList {
            "TextOut 26,0 '1'", "TextOut 26,16 '2'", "TextOut 26,32 '3'", "TextOut 26,48 '4'"}));
    mark->SetBand(1); // the bookmark's image now lies in the numbers' band
    EXPECT_EQ(
        numbers(), (QStringList {"TextOut 26,0 '1'", "TextOut 26,16 '2'", "TextOut 26,48 '4'"}));
    mark->SetBand(2);

    // Line 1 wraps into rows: its number stays on the first one.
    memo.Lines()->SetTextStr(QStringLiteral("alpha\r\n") + QStringLiteral("word ").repeated(15)
        + QStringLiteral("\r\nend"));
    memo.SetWordWrap(true);
    // The wrapped line has 15 * 5 = 75 characters, 600 pixels at 8 each, against a control 300
    // wide, so it takes three rows or more.
    ASSERT_GE(memo.GetLineInfo(1)->LineCount(), 3);
    // The number is centred on the first row and not on the whole line: the row spans 16 to 16 +
    // firstRow and the number is 16 high, so its y is half of top + bottom - 16. For a row of 16
    // this gives 16.
    const int firstRow = memo.GetLineInfo(1)->Heights(0);
    EXPECT_EQ(Matching(memo.Record(), "^TextOut \\d+,\\d+ '2'$"),
        QStringList {QStringLiteral("TextOut 26,%1 '2'").arg((16 + 16 + firstRow - 16) / 2)});
    // The canvas was declared after the memo and is destroyed before it, so the memo must let go
    // of the pointer first.
    memo.SetOwnCanvas(nullptr);
}

TEST(MemoPaint, FoldLineOfARangeOnTheFirstLineStartsAtItsMiddle)
{
    TPaintedMemo memo;
    memo.Lines()->SetTextStr(Numbered(4));
    ThreeBands(memo);
    memo.LineNumbers()->SetVisible(false);
    for (int first : {0, 1}) {
        TUserRange *fold = memo.UserRanges()->Add();
        fold->SetBounds(memo.Lines()->LineIndex(first) - 1, memo.Lines()->LineIndex(3) - 1);
        fold->SetCollapsable(true);
    }
    // Line 1 opens a range inside another: its line runs from the top.
    const struct
    {
        int Line;
        QString Start;
    } cases[] = {{0, "MoveTo 42,8"}, {1, "MoveTo 42,16"}};
    for (const auto &c : cases) {
        TRecordingCanvas canvas;
        const int top = c.Line * 16;
        memo.PaintGutterLine(canvas, top, top + 16, c.Line, memo.LineFoldState(c.Line));
        // Only the first MoveTo tells where the fold line begins: at 8, the middle of row 0, or at
        // 16, the very top of row 1. value(0) gives an empty string for an empty list, so a
        // missing line fails the check and does not crash.
        EXPECT_EQ(Matching(canvas.Log(), "^MoveTo").value(0), c.Start) << c.Line;
    }
}

// Follows gutter objects from collecting to painting to clearing. The list for a line mixes
// objects owned by the gutter, bookmarks and objects created by the event, and clearing it must
// free only the last kind.
TEST(MemoPaint, GutterObjectsPackIntoTheirBands)
{
    TPaintedMemo memo;
    memo.Lines()->SetTextStr(Numbered(5));
    ThreeBands(memo);
    TCustomImageList images;
    images.Images() = TImageList(8, 6);
    for (int i = 0; i < 3; ++i)
        images.Images().Add(QImage(8, 6, QImage::Format_RGB32));
    memo.Gutter()->SetImages(&images);

    TGutterObject *first = memo.Gutter()->Objects()->Add();
    first->SetLine(2);
    first->SetBand(1);
    first->SetImageIndex(0);
    TGutterObject *second = memo.Gutter()->Objects()->Add();
    second->SetLine(2);
    second->SetBand(1);
    second->SetImageIndex(1);
    TGutterObject *placed = memo.Gutter()->Objects()->Add();
    placed->SetLine(2);
    placed->SetBand(2);
    placed->SetMargin(3);
    placed->SetImageIndex(2);
    TGutterObject *noImage = memo.Gutter()->Objects()->Add();
    // Index 7 is outside the three images. The object is still collected, but it gets an empty
    // rectangle and nothing is drawn for it.
    noImage->SetLine(2);
    noImage->SetImageIndex(7);
    TBookmark *mark = memo.BookmarkObj()->Add();
    mark->SetPosition(memo.Lines()->LineIndex(3) - 1);
    // A QPointer turns null when its object is deleted, which lets the test see the memo free the
    // object it was handed.
    QPointer<TCustomGutterObject> handed;
    memo.OnGetGutterImage = [&](QObject *, int Line, std::vector<TCustomGutterObject *> &List) {
        if (Line != 2)
            return;
        // The new object belongs to the memo once it is in the list; the test does not delete it.
        handed = TCustomGutterObject::CreateObj(Line, 0);
        handed->SetBand(0);
        List.push_back(handed);
    };

    TRecordingCanvas layout; // lines measure 16 pixels high on it
    memo.SetOwnCanvas(&layout);
    // Collecting also places the objects, so it has to come before the bounds are read.
    memo.CollectGutterObjects(2);
    const std::vector<TCustomGutterObject *> &list = memo.GutterObjects();
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(list.back(), handed.data());
    const int top = 32; // two 16-pixel lines above
    // An object starts 1 pixel inside its band and the next one follows 8 + 1 pixels later, so the
    // two in band 1 lie at x 7 and 16. An explicit margin of 3 replaces this packing and gives 36
    // + 3 = 39. Images 6 high are centred in the row of 16: 32 + (16 - 6) / 2 = 37.
    const struct
    {
        TCustomGutterObject *Obj;
        QRect Bounds;
    } cases[] = {
        {first, QRect(6 + 1 + 9, top + 5, 8, 6)}, // right of the later one
        {second, QRect(6 + 1, top + 5, 8, 6)},
        {placed, QRect(36 + 3, top + 5, 8, 6)},
        {noImage, QRect()},
        {handed, QRect(1, top + 5, 8, 6)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.Obj->Bounds(), c.Bounds) << c.Obj->ImageIndex();

    // The line number gives way to the images, and the handed-over object is freed after.
    TRecordingCanvas canvas;
    // The state -3 passed here brings no fold button, so the four images are the only drawing
    // calls expected, in the order of the list.
    memo.PaintGutterLine(canvas, top, top + 16, 2, -3);
    EXPECT_EQ(Matching(canvas.Log(), "^(TextOut|Draw )"),
        (QStringList {"Draw 16,37 8x6", "Draw 7,37 8x6", "Draw 39,37 8x6", "Draw 1,37 8x6"}));
    // The handed-over object is deleted, while the four objects in the gutter's own collection
    // stay; the counts below check both.
    memo.ClearGutterObjects();
    EXPECT_TRUE(memo.GutterObjects().empty());
    EXPECT_TRUE(handed.isNull());
    EXPECT_EQ(memo.Gutter()->Objects()->Count(), 4);

    memo.CollectGutterObjects(3);
    ASSERT_EQ(memo.GutterObjects().size(), 1u);
    EXPECT_EQ(memo.GutterObjects()[0], mark);
    memo.ClearGutterObjects();
    // The bookmark was in the cleared list but is owned by its collection, so it has to survive.
    EXPECT_EQ(memo.BookmarkObj()->Count(), 1);
    memo.SetOwnCanvas(nullptr);
}

TEST(MemoPaint, FoldedLineLabelsFollowTheCollapseStyle)
{
    TPaintedMemo memo;
    memo.Lines()->SetTextStr(QStringLiteral("head {\r\n  body\r\n}\r\nnext"));
    auto range = std::make_unique<TCollapsedRange>(0, 5, 16, 3);
    // Taken before the move, because the set owns the range afterwards. The pointer serves to
    // change the range's text in the loop and is good only as long as the range stays in the set.
    TCollapsedRange *folded = range.get();
    memo.Collapsed()->Add(std::move(range));
    memo.CalcLineCount(false); // a fold put straight into the set needs a recount
    const int lineEnd = memo.Lines()->LineLength(0);
    // A Pos of -7 is no position but the value put in before the call: it shows that a style
    // without a label leaves the argument alone. Labels at the line's end report its length, 6,
    // and labels in place of the fold report its start, 5.
    const struct
    {
        TCollapseStyle Style;
        QString RangeText;
        QString Label;
        int Pos;
    } cases[] = {
        {TCustomSyntaxMemo::csLineSeparator, "{...}", "", -7},
        {TCustomSyntaxMemo::csEndEllipsis, "", "...", lineEnd},
        {TCustomSyntaxMemo::csEndEllipsis, "{...}", "...", lineEnd},
        {TCustomSyntaxMemo::csRegionName, "{...}", "{...}", 5},
        {TCustomSyntaxMemo::csRegionName, "", "...", 5},
        {TCustomSyntaxMemo::csNameWhenDefined, "{...}", "{...}", 5},
        {TCustomSyntaxMemo::csNameWhenDefined, "", "", -7},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.Style));
        SCOPED_TRACE(c.RangeText.toStdString());
        memo.SetCollapseStyle(c.Style);
        folded->SetColText(c.RangeText);
        int pos = -7;
        EXPECT_EQ(memo.GetCollapsedText(0, pos), c.Label);
        EXPECT_EQ(pos, c.Pos);
        pos = -7;
        EXPECT_EQ(memo.GetCollapsedText(3, pos), QString()) << "no fold starts there";
        EXPECT_EQ(pos, -7);
    }

    // With separator lines the folded line gets one at its bottom in the break colour, and the
    // next shown line follows right under it.
    memo.SetCollapseStyle(TCustomSyntaxMemo::csLineSeparator);
    memo.SetCollapseBreakColor(clRed);
    // Without gutter and text margin the text and the separator start at x 0.
    memo.Gutter()->SetVisible(false);
    memo.SetTextMargin(0);
    const QStringList log = memo.Record();
    const int red = int(log.indexOf(QStringLiteral("Pen.Color = clRed")));
    ASSERT_GE(red, 0) << log.join('\n').toStdString();
    // The two entries right after the colour change must be the line itself, drawn on the last
    // pixel row of the folded line, 0 + 16 - 1 = 15, across the full width of 300.
    EXPECT_EQ(log.mid(red + 1, 2), (QStringList {"MoveTo 0,15", "LineTo 300,15"}));
    EXPECT_FALSE(Matching(log, "^TextOut 0,16 'next'").isEmpty()) << log.join('\n').toStdString();
    EXPECT_TRUE(Matching(log, "'  body'").isEmpty());
}

TEST(MemoPaint, UserRangeSeparatorsSitOnTheirLinesTop)
{
    TPaintedMemo memo;
    memo.Lines()->SetTextStr(Numbered(4));
    memo.Gutter()->SetVisible(false);
    memo.SetTextMargin(0);
    // The right margin is drawn with MoveTo and LineTo too and would mix with the separators in
    // the filtered log.
    memo.SetShowRightMargin(false);
    TUserRange *range = memo.UserRanges()->Add();
    range->SetBounds(memo.Lines()->LineIndex(1) - 1, memo.Lines()->LineIndex(2) - 1 + 3);
    range->SetLineBreaks(TUserRange::lbTop | TUserRange::lbBottom);
    range->SetLineBreakColor(clRed);
    const QStringList log = memo.Record();
    // Above line 1 (its first line) and above line 3 (the line after its last).
    EXPECT_EQ(Matching(log, "^(MoveTo|LineTo)"),
        (QStringList {"MoveTo 0,16", "LineTo 300,16", "MoveTo 0,48", "LineTo 300,48"}));
    EXPECT_TRUE(log.contains(QStringLiteral("Clip = 0,17,300,32")))
        << "the line's text starts under its separator";
}

TEST(MemoPaint, TextMarginsAndTheAreaBelowTheText)
{
    TPaintedMemo memo;
    memo.Lines()->SetTextStr(QStringLiteral("one\r\ntwo"));
    memo.Gutter()->SetVisible(false);
    memo.SetTextMargin(0);
    memo.SetRightMargin(10);
    memo.SetShowRightMargin(true);
    const QStringList log = memo.Record();
    // Cells come from the editor font; the margin's x is 10 cells in.
    const int x = 10 * memo.DefTextExt().width();
    const QStringList margin = Matching(log, QStringLiteral("^(MoveTo|LineTo) %1,").arg(x));
    // The margin is drawn piece by piece, once for each of the two lines and once for the area
    // from 32 down to the bottom at 200, so a gap in any piece would show here.
    EXPECT_EQ(margin,
        (QStringList {QStringLiteral("MoveTo %1,0").arg(x), QStringLiteral("LineTo %1,16").arg(x),
            QStringLiteral("MoveTo %1,16").arg(x), QStringLiteral("LineTo %1,32").arg(x),
            QStringLiteral("MoveTo %1,32").arg(x), QStringLiteral("LineTo %1,200").arg(x)}));
    EXPECT_TRUE(log.contains(QStringLiteral("FillRect 0,32,300,200")));
}

// A lexer with red keywords, blue words and a foldable begin/end block.
struct TColourLexer
{
    TSyntAnalyzer Lexer;
    TColourLexer()
    {
        Lexer.SetIdleAppendDelayInit(0);
        Lexer.SetIdleAppendDelay(0);
        TSyntaxFormat *keyword = Lexer.Formats()->Add();
        keyword->SetDisplayName(QStringLiteral("Keyword"));
        keyword->SetFontColor(clRed);
        TSyntaxFormat *word = Lexer.Formats()->Add();
        word->SetDisplayName(QStringLiteral("Word"));
        word->SetFontColor(clBlue);
        const struct
        {
            const char *Expression;
            const char *Style;
            int Type;
        } rules[] = {{"begin|end", "Keyword", 1}, {"[a-z]+", "Word", 2}};
        // Both expressions match "begin" and "end", and the tests expect the first rule to win:
        // "begin" comes out red and "alpha" blue. The style names have to equal the display names
        // given to the formats above.
        for (const auto &r : rules) {
            TTokenRule *rule = Lexer.TokenRules()->Add();
            rule->SetExpression(QString::fromLatin1(r.Expression));
            rule->SetTokenType(r.Type);
            rule->SetStyleName(QString::fromLatin1(r.Style));
        }
        TTagBlockCondition *start = Lexer.BlockRules()->Add();
        start->SetDisplayName(QStringLiteral("Block"));
        start->ConditionList()->Add()->SetTagList({QStringLiteral("begin")});
        TTagBlockCondition *end = Lexer.BlockRules()->Add();
        end->SetDisplayName(QStringLiteral("Block end"));
        end->SetBlockType(btRangeEnd);
        end->ConditionList()->Add()->SetTagList({QStringLiteral("end")});
        // The start rule refers to its end rule by name, so the end rule must have its display
        // name before this line.
        start->SetBlockEnd(end->DisplayName());
    }
};

// The bounds are inclusive, as QRect's bottom() and right() give the last row and column inside; a
// rectangle of height 20 at y 0 covers rows 0 to 19.
int CountPixels(const QImage &Image, const QRect &Area, const std::function<bool(QColor)> &Test)
{
    int n = 0;
    for (int y = Area.top(); y <= Area.bottom(); ++y)
        for (int x = Area.left(); x <= Area.right(); ++x)
            n += Test(Image.pixelColor(x, y)) ? 1 : 0;
    return n;
}

// Counts only pixels close to full red. Smoothed glyph edges blended with a white ground, such as
// 255,128,128, fall out, which is why the tests ask for more than a few pixels and not for an
// exact number.
bool Reddish(QColor C)
{
    return C.red() > 160 && C.green() < 90 && C.blue() < 90;
}
bool Bluish(QColor C)
{
    return C.blue() > 160 && C.red() < 90 && C.green() < 90;
}

// Checks real pixels where the other gutter tests read a log: the whole viewport is grabbed once,
// single points and small areas are sampled, and two later grabs must equal the first one.
TEST(MemoPaint, GrabShowsLexerColoursGutterBandsAndFoldButtons)
{
    // Declared before the memo so that it is destroyed after it; the memo uses the lexer for as
    // long as it lives.
    TColourLexer lexer;
    TPaintedMemo memo;
    memo.Size(320, 160);
    memo.Lines()->SetTextStr(QStringLiteral("begin\r\nalpha\r\nbeta\r\nend\r\ngamma"));
    memo.SetSyntaxAnalyzer(&lexer.Lexer);
    ASSERT_NE(memo.SyntObj(), nullptr);
    memo.SyntObj()->CompleteAnalysis();
    // The folds come with the end of the analysis, handed over through the event loop.
    ASSERT_TRUE(QTest::qWaitFor([&] { return memo.LineFoldState(0) == 0; }, 20000));
    ThreeBands(memo);
    // ThreeBands turned the buffer off, and the first two grabs are meant to go through it.
    memo.Gutter()->SetDoubleBufered(true);
    memo.Gutter()->Bands()->Items(1)->SetColor(clWhite);
    memo.LineStateDisplay()->SetModifiedColor(clLime);
    memo.Lines()->SetLineState(1, lsModified);

    const QImage image = memo.viewport()->grab().toImage();
    const int lh = memo.DefTextExt().height();
    const int left = memo.Margin().left();
    const QRect keywordLine(left, 0, 200, lh);
    const QRect wordLine(left, lh, 200, lh);
    EXPECT_GT(CountPixels(image, keywordLine, Reddish), 5);
    EXPECT_EQ(CountPixels(image, keywordLine, Bluish), 0);
    EXPECT_GT(CountPixels(image, wordLine, Bluish), 5);
    EXPECT_EQ(CountPixels(image, wordLine, Reddish), 0);

    // The line-state band: lime on the modified line only.
    EXPECT_EQ(image.pixelColor(2, lh + lh / 2), QColor(0, 255, 0));
    EXPECT_NE(image.pixelColor(2, lh / 2), QColor(0, 255, 0));
    // The numbers band is white with dark digits right-aligned against its margin; line 0's
    // fold button lies in a band of its own and leaves the number.
    const auto dark = [](QColor C) { return C.lightness() < 128; };
    EXPECT_GT(CountPixels(image, QRect(6, 0, 30, lh), dark), 3);
    EXPECT_GT(CountPixels(image, QRect(6, lh, 30, lh), dark), 3);
    EXPECT_EQ(CountPixels(image, QRect(6, lh, 15, lh), dark), 0) << "digits hug the right";
    // The separator right of the gutter (which takes two pixels before the text margin) stays
    // over every line's gutter, with the control colour left of it.
    const int separator = memo.Margin().left() - memo.TextMargin() - 1;
    ASSERT_EQ(separator, memo.Gutter()->Width() + 1);
    for (int y : {lh / 2, 3 * lh + 2, 140}) {
        EXPECT_EQ(image.pixelColor(separator, y), QColor(128, 128, 128)) << y;
        EXPECT_EQ(image.pixelColor(separator - 1, y), QColor(Qt::white)) << y;
    }
    // The fold button: its black frame and white inside on line 0, the "-" glyph.
    const QRect button = memo.Gutter()->ExpBtnRect(0, lh);
    EXPECT_EQ(image.pixelColor(button.left(), button.top() + 5), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(button.left() + 1, button.top() + 2), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(button.left() + 4, button.top() + 5), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(button.left() + 4, button.top() + 3), QColor(Qt::white));

    // A second paint through the buffer kept from the first: the same pixels.
    EXPECT_EQ(memo.viewport()->grab().toImage(), image);
    // Through the gutter's buffer or straight on the window: the same pixels.
    memo.Gutter()->SetDoubleBufered(false);
    EXPECT_EQ(memo.viewport()->grab().toImage(), image);
}

// Draws single lines on a canvas over an image, without painting the control. The analysis has to
// be complete first, as the colours come from its tokens.
TEST(MemoPaint, LinesOfAPreviewDrawInTheLexerStyles)
{
    TColourLexer lexer;
    TPaintedMemo memo;
    memo.Lines()->SetTextStr(QStringLiteral("begin\r\nalpha"));
    memo.SetSyntaxAnalyzer(&lexer.Lexer);
    memo.SyntObj()->CompleteAnalysis();
    QImage image(200, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    TCanvas canvas(&painter);
    TLineInfo info;
    memo.LayoutLineOn(canvas, 0, info, 200);
    EXPECT_GT(info.Height(), 0);
    EXPECT_GT(info.Width(), 0);
    memo.DrawLineOn(canvas, 0, QRect(0, 0, 200, 20));
    memo.DrawLineOn(canvas, 1, QRect(0, 20, 200, 20));
    // The painter must be finished with the image before its pixels are read.
    painter.end();
    EXPECT_GT(CountPixels(image, QRect(0, 0, 200, 20), Reddish), 5);
    EXPECT_GT(CountPixels(image, QRect(0, 20, 200, 20), Bluish), 5);
}

// Looks the cursor and the menu up in steps: first the object under the point, then its band, then
// the gutter. Each case leaves one step without an answer and expects the next one to serve.
TEST(MemoPaint, GutterCursorsAndMenusComeFromObjectBandAndGutter)
{
    TPaintedMemo memo;
    memo.Lines()->SetTextStr(Numbered(5));
    ThreeBands(memo);
    TCustomImageList images;
    images.Images() = TImageList(8, 6);
    images.Images().Add(QImage(8, 6, QImage::Format_RGB32));
    memo.Gutter()->SetImages(&images);
    TGutterObject *obj = memo.Gutter()->Objects()->Add();
    obj->SetLine(2);
    obj->SetBand(1);
    obj->SetImageIndex(0);
    obj->SetCursor(Qt::PointingHandCursor);
    QMenu objectMenu;
    obj->SetPopupMenu(&objectMenu);
    memo.Gutter()->Bands()->Items(2)->SetCursor(Qt::SizeHorCursor);
    // Created on the heap because the test deletes it further down to see the gutter drop the
    // pointer.
    auto *gutterMenu = new QMenu;
    memo.Gutter()->SetPopupMenu(gutterMenu);
    memo.SetTextCursor(Qt::IBeamCursor);
    TRecordingCanvas layout; // 16-pixel lines
    // The points below are written for rows of 16 pixels, so the lines must be measured on this
    // canvas and not with the editor font.
    memo.SetOwnCanvas(&layout);

    // The image covers x 7 to 14 and y 37 to 42, so the point 11,40 lies well inside it.
    const QPoint onObject(6 + 1 + 4, 2 * 16 + 8); // band 1 starts at 6; line 2 at 32
    // Band 2 has a cursor but no menu of its own, so its case takes the cursor from the band and
    // the menu from the gutter. Band 0 has neither and ends up with the arrow.
    const struct
    {
        QPoint At;
        Qt::CursorShape Cursor;
        QMenu *Menu;
    } cases[] = {
        {onObject, Qt::PointingHandCursor, &objectMenu},
        {QPoint(30, 2 * 16 + 8), Qt::ArrowCursor, gutterMenu}, // same band, beside the image
        {QPoint(40, 8), Qt::SizeHorCursor, gutterMenu},
        {QPoint(2, 60), Qt::ArrowCursor, gutterMenu},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.At.x());
        SCOPED_TRACE(c.At.y());
        EXPECT_EQ(memo.GutterCursorAt(c.At), c.Cursor);
        EXPECT_EQ(memo.GutterPopupAt(c.At), c.Menu);
        memo.SetMouseCursor(c.At.x(), c.At.y());
        EXPECT_EQ(memo.viewport()->cursor().shape(), c.Cursor);
    }
    // x 100 is right of the 48-pixel gutter, so the text cursor applies.
    memo.SetMouseCursor(100, 8);
    EXPECT_EQ(memo.viewport()->cursor().shape(), Qt::IBeamCursor) << "over the text";

    // A free-standing object keeps no menu, and a freed menu is forgotten.
    std::unique_ptr<TCustomGutterObject> loose(TCustomGutterObject::CreateObj(1, 0));
    loose->SetPopupMenu(&objectMenu);
    EXPECT_EQ(loose->PopupMenu(), nullptr);
    delete gutterMenu;
    EXPECT_EQ(memo.Gutter()->PopupMenu(), nullptr);
    // The same point gave the gutter's menu in the cases above; after the delete it must give null
    // and not the old address.
    EXPECT_EQ(memo.GutterPopupAt(QPoint(40, 8)), nullptr);
    memo.SetOwnCanvas(nullptr);
}

TEST(MemoPaint, FoldStartsAndRulerReachTheirSettings)
{
    TPaintedMemo memo;
    memo.Lines()->SetTextStr(Numbered(12));
    TUserRange *fold = memo.UserRanges()->Add();
    fold->SetBounds(memo.Lines()->LineIndex(2) - 1, memo.Lines()->LineIndex(6) - 1);
    fold->SetCollapsable(true);
    memo.LineNumbers()->SetNumberingStyle(TLineNumbers::lsBDS);
    EXPECT_EQ(memo.LineNumbers()->GetNumberString(2), QStringLiteral("3")) << "a fold starts";
    EXPECT_EQ(memo.LineNumbers()->GetNumberString(3), QStringLiteral("."));

    // The ruler draws over the strip above the text, as it draws itself for that geometry.
    memo.Size(200, 120);
    memo.HorzRuler()->SetVisible(true);
    std::vector<int> tops;
    // Collects the top of each line as it is drawn. The first top, 17, gives the height of the
    // ruler strip, which the comparison image has to match.
    memo.OnBeforeLineDraw = [&](QObject *, const QRect &R, int) { tops.push_back(R.top()); };
    const QImage image = memo.viewport()->grab().toImage();
    ASSERT_FALSE(tops.empty());
    EXPECT_EQ(tops[0], 17);
    QImage alone(200, 17, QImage::Format_RGB32);
    // A colour that stands out: if the ruler left a pixel unpainted, the magenta would remain and
    // the comparison would fail.
    alone.fill(Qt::magenta);
    QPainter painter(&alone);
    // These values must be the ones the control itself passes for a width of 200, or the two
    // pictures differ. They are read from the memo where possible so that a changed font or margin
    // does not break the test.
    TRulerGeometry g;
    g.ClientWidth = 200;
    g.Left = memo.Margin().left();
    g.Right = 200;
    g.CellWidth = memo.DefTextExt().width();
    g.EditorColor = memo.Color();
    memo.HorzRuler()->PaintTo(painter, g, memo.TextMargins());
    painter.end();
    // Images of different formats compare as unequal, so the grabbed strip is brought to the
    // format of the other one first.
    EXPECT_EQ(image.copy(0, 0, 200, 17).convertToFormat(QImage::Format_RGB32), alone);
}

TEST(MemoPaint, TransparentControlShowsItsParentBelowTheText)
{
    QWidget parent;
    parent.resize(300, 200);
    QPalette palette = parent.palette();
    palette.setColor(QPalette::Window, Qt::magenta);
    parent.setPalette(palette);
    parent.setAutoFillBackground(true);
    // Allocated with new and given a parent: the parent widget deletes it, so the test must not.
    auto *memo = new TPaintedMemo;
    memo->setParent(&parent);
    memo->setFrameShape(QFrame::NoFrame);
    memo->setGeometry(0, 0, 300, 200);
    memo->Lines()->SetTextStr(QStringLiteral("x"));
    memo->SetColor(clYellow);
    // Far below the single line of text, where only a background can show: yellow from the control
    // while it is opaque, the parent's magenta once it is transparent.
    const QPoint below(150, 150);
    EXPECT_EQ(parent.grab().toImage().pixelColor(below), QColor(Qt::yellow));
    memo->SetTransparent(true);
    EXPECT_EQ(parent.grab().toImage().pixelColor(below), QColor(Qt::magenta));
}

// Samples the same points with a plain background and with a picture. The first round shows that
// each point lies where its name says, so the second round differs only by the picture.
TEST(MemoPaint, TextOverABackgroundPictureLeavesItExceptUnderColouredRuns)
{
    TPaintedMemo memo;
    memo.Lines()->SetTextStr(QStringLiteral("ab cd ef\r\nxy"));
    memo.SetColor(clYellow);
    // The sample in the selection needs the selection painted, so the option that can hide it is
    // switched off.
    memo.SetOptions(memo.Options() & ~TCustomSyntaxMemo::soHideSelection);
    memo.DefaultStyles()->SelectioMark()->SetBgColor(clNavy);
    memo.SetSelection(3, 2); // "cd"
    const int lh = memo.DefTextExt().height();
    const int cw = memo.DefTextExt().width();
    const int left = memo.Margin().left();
    // The first line has 8 characters, so 20 cells in is well past its end.
    const QPoint lineEnd(left + 20 * cw, lh / 2);
    const QPoint space(left + 2 * cw + cw / 2, lh / 2); // between "ab" and "cd"
    // Close to the upper left corner of the cell of "c", where the letter has no stroke and only
    // the run's background shows.
    const QPoint selected(left + 3 * cw + 1, 1);
    const QPoint shortLine(left + 5 * cw, lh + lh / 2);
    const QColor yellow(Qt::yellow), magenta(Qt::magenta), navy(0, 0, 128);

    // The plain background: the control's colour under and after the text.
    QImage image = memo.viewport()->grab().toImage();
    EXPECT_EQ(image.pixelColor(lineEnd), yellow);
    EXPECT_EQ(image.pixelColor(space), yellow);
    EXPECT_EQ(image.pixelColor(selected), navy);

    // A picture: it stays under text of no colour of its own and after the line ends.
    QImage picture(4, 4, QImage::Format_RGB32);
    // One colour throughout, so it does not matter where the tiles begin.
    picture.fill(Qt::magenta);
    memo.BackGround()->SetBitmap(picture);
    memo.BackGround()->SetFillStyle(TecBackGround::fstTile);
    image = memo.viewport()->grab().toImage();
    EXPECT_EQ(image.pixelColor(lineEnd), magenta);
    EXPECT_EQ(image.pixelColor(space), magenta);
    EXPECT_EQ(image.pixelColor(shortLine), magenta);
    EXPECT_EQ(image.pixelColor(selected), navy) << "the selection keeps its colour";
    // Must count the letters only: magenta has a lightness of about 127 and fails the first test,
    // navy is dark enough but its blue of 128 fails the second. The area covers just the two cells
    // of "ab".
    const auto dark = [](QColor C) { return C.lightness() < 100 && C.blue() < 100; };
    EXPECT_GT(CountPixels(image, QRect(left, 0, 2 * cw, lh), dark), 3) << "the text is drawn";
}

} // namespace
