/*
 * Paints gradients, backgrounds and a column ruler into small images and compares single pixels
 * with values worked out by hand; the text margins are also checked for defaults and copying.
 * Ruler tests share one path: Geometry describes the visible part, Render or a local painter draws
 * it, and TickLength measures the black ticks. PaintTo draws straight away, while Paint first asks
 * whether the ruler is visible and can go through a buffer. Several tests switch labels or the
 * caret mark off first, because their ink would disturb the pixels being measured.
 */
#include "engine/memo/settings/margins.h"

#include "engine/memo/control/publishedmemo.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QWidget>

#include <climits>

namespace {

// Starts all white, so any other colour found later was painted by the code under test.
QImage Blank(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    return img;
}

// Reading red alone is enough, since black to white keeps the three channels equal.
int Grey(const QImage &img, int x, int y)
{
    return qRed(img.pixel(x, y));
}

TEST(Gradient, StripIsIntegerInterpolationWithSignedDifferences)
{
    const std::vector<QRgb> up = GradientStrip(clBlack, clWhite, 100);
    ASSERT_EQ(up.size(), 100u);
    // Entry i is 255 * i / 100, truncated: entry 50 is 127 and entry 99 is 252. The end colour
    // itself is not reached.
    for (int i : {0, 1, 50, 99})
        EXPECT_EQ(qRed(up[size_t(i)]), 255 * i / 100) << i;
    EXPECT_EQ(qRed(up[50]), 127);
    // Falling channels truncate toward zero as well: 255 - 255 * 1 / 3 = 170.
    const std::vector<QRgb> down = GradientStrip(clWhite, clBlack, 3);
    EXPECT_EQ(qRed(down[1]), 170);
    // Red to blue: one channel falls while another rises.
    const std::vector<QRgb> mix = GradientStrip(clRed, clBlue, 4);
    // 255 / 4 truncates to 63, so the second entry is red 192 and blue 63.
    EXPECT_EQ(mix[1], qRgb(255 - 255 / 4, 0, 255 / 4));
    EXPECT_TRUE(GradientStrip(clRed, clBlue, 0).empty());
}

TEST(Gradient, FillPaintsExactlyTheRectangle)
{
    QImage img = Blank(40, 120);
    {
        // The inner block destroys the painter before the pixels are read, so the drawing is
        // finished by then. The later tests do the same.
        QPainter p(&img);
        FillGradientRect(p, QRect(5, 10, 20, 100), clBlack, clWhite, true);
        // An empty rectangle and one wholly outside the image must both be harmless. Black at 5,0
        // would betray the first of them.
        FillGradientRect(p, QRect(5, 0, 0, 5), clBlack, clBlack, false);
        FillGradientRect(p, QRect(500, 500, 5, 5), clBlack, clBlack, false);
    }
    for (int row : {0, 50, 99})
        for (int x : {5, 24})
            EXPECT_EQ(Grey(img, x, 10 + row), 255 * row / 100) << row;
    // Neighbours just outside the rectangle: it spans x 5 to 24 and starts at y 10.
    EXPECT_EQ(img.pixel(4, 60), qRgb(255, 255, 255));
    EXPECT_EQ(img.pixel(25, 60), qRgb(255, 255, 255));
    EXPECT_EQ(img.pixel(5, 9), qRgb(255, 255, 255));
    EXPECT_EQ(img.pixel(5, 0), qRgb(255, 255, 255));

    QImage horz = Blank(10, 3);
    {
        QPainter p(&horz);
        // With the last argument false the colour runs along x, so row 2 has the same ramp as any
        // other row: x 9 gives 255 * 9 / 10 = 229.
        FillGradientRect(p, QRect(0, 0, 10, 3), clBlack, clWhite, false);
    }
    for (int x = 0; x < 10; ++x)
        EXPECT_EQ(Grey(horz, x, 2), 255 * x / 10) << x;
}

TEST(BackGround, IsDefaultAndFills)
{
    TecBackGround bg;
    EXPECT_EQ(bg.GradColor(), clBlue);
    struct C
    {
        TecBackGround::TFillStyle style;
        bool withBitmap, isDefault;
    };
    // A style that needs a picture counts as default while there is none. Gradients need no
    // picture, so the horizontal one is not default even without it. With fstNone, a picture that
    // is present does not matter.
    for (const C &c : {C {TecBackGround::fstNone, true, true},
             C {TecBackGround::fstStretch, false, true}, C {TecBackGround::fstStretch, true, false},
             C {TecBackGround::fstTile, false, true}, C {TecBackGround::fstCenter, true, false},
             C {TecBackGround::fstHorzGradient, false, false},
             C {TecBackGround::fstVertGradient, true, false}}) {
        QImage bitmap(4, 4, QImage::Format_RGB32);
        bitmap.fill(Qt::red);
        // The same object serves all rows, so the picture is set or cleared in each one.
        bg.SetBitmap(c.withBitmap ? bitmap : QImage());
        bg.SetFillStyle(c.style);
        EXPECT_EQ(bg.IsDefault(), c.isDefault) << int(c.style) << c.withBitmap;
    }
}

TEST(BackGround, TileStepsWhileTheNextCopyStartsInside)
{
    TecBackGround bg;
    QImage tile(30, 30, QImage::Format_RGB32);
    tile.fill(Qt::black);
    tile.setPixel(0, 0, qRgb(255, 0, 0)); // marks each copy's corner
    bg.SetBitmap(tile);
    bg.SetFillStyle(TecBackGround::fstTile);
    QImage img = Blank(140, 90);
    {
        QPainter p(&img);
        bg.FillRect(p, QRect(0, 0, 100, 50), clWhite);
    }
    int corners = 0;
    for (int y = 0; y < 90; ++y)
        for (int x = 0; x < 140; ++x)
            corners += img.pixel(x, y) == qRgb(255, 0, 0);
    // Copies start at x 0, 30, 60 and 90 and at y 0 and 30, the multiples of 30 inside 100 by 50:
    // 4 * 2 = 8.
    EXPECT_EQ(corners, 8);
    EXPECT_EQ(img.pixel(90, 30), qRgb(255, 0, 0));
    // The last column and row reach past the rectangle; nothing starts beyond it.
    EXPECT_EQ(img.pixel(119, 59), qRgb(0, 0, 0));
    // The last copy starts at 90,30 and is drawn whole, so it ends before 120,60. FillRect does
    // not clip to its rectangle; a caller that needs that must set a clip.
    EXPECT_EQ(img.pixel(120, 59), qRgb(255, 255, 255));
    EXPECT_EQ(img.pixel(119, 60), qRgb(255, 255, 255));

    bg.SetFillStyle(TecBackGround::fstCenter);
    QImage centred = Blank(100, 50);
    {
        QPainter p(&centred);
        bg.FillRect(p, QRect(0, 0, 100, 50), clWhite);
    }
    // Centred at (100 - 30) / 2 = 35 and (50 - 30) / 2 = 10.
    EXPECT_EQ(centred.pixel(35, 10), qRgb(255, 0, 0));
}

// A ruler 200 pixels wide, text from x 10 to 190, 6 pixels a column.
TRulerGeometry Geometry(int FirstColumn)
{
    TRulerGeometry g;
    g.ClientWidth = 200;
    g.Left = 10;
    g.Right = 190;
    g.FirstColumn = FirstColumn;
    g.CellWidth = 6;
    g.EditorColor = clWhite;
    return g;
}

// Length of the tick at x, counted up from the baseline.
int TickLength(const QImage &img, int x, int baseline)
{
    int n = 0;
    // The bound on the row comes first so that a tick reaching the top edge does not lead to a
    // read outside the image. A baseline pixel that is not black gives 0.
    while (baseline - n >= 0 && img.pixel(x, baseline - n) == qRgb(0, 0, 0))
        ++n;
    return n;
}

QImage Render(
    const TecHorzRuler &ruler, const TRulerGeometry &g, const TecTextMargins *margins = nullptr)
{
    QImage img = Blank(g.ClientWidth, ruler.Height());
    QPainter p(&img);
    // PaintTo draws a ruler even if it was never made visible, so callers of Render need not call
    // SetVisible.
    ruler.PaintTo(p, g, margins);
    return img;
}

TEST(Ruler, TicksSeparatorAndScrolledLabels)
{
    TecHorzRuler ruler(nullptr);
    EXPECT_EQ(ruler.Height(), 17);
    // Interval 0 means no labels, whose black text could otherwise be taken for part of a tick.
    ruler.SetLabelInterval(0);
    ruler.SetShowCurrentPos(false);
    const QImage img = Render(ruler, Geometry(0));
    // The separator takes row 16; ticks stand on row 15.
    EXPECT_EQ(img.pixel(0, 16), qRgb(128, 128, 128));
    EXPECT_EQ(img.pixel(199, 16), qRgb(128, 128, 128));
    // Ticks include the right edge: column 30 is at 10 + 30 * 6 = 190. Multiples of 5 are 5 pixels
    // tall, the rest 2.
    for (int col = 0; col <= 30; ++col)
        EXPECT_EQ(TickLength(img, 10 + col * 6, 15), col % 5 == 0 ? 5 : 2) << col;
    EXPECT_EQ(TickLength(img, 13, 15), 0);

    // With no separator line the ticks move down one row, to 16.
    ruler.SetSeparatorColor(clNone);
    const QImage bare = Render(ruler, Geometry(0));
    EXPECT_EQ(TickLength(bare, 10, 16), 5);
    EXPECT_EQ(TickLength(bare, 16, 16), 2);

    // Scrolled to column 23: ticks follow the column numbers, labels start at 30.
    const QImage scrolled = Render(ruler, Geometry(23));
    // x 10 now stands for column 23, which gets a short tick. The tall one is two cells on, at
    // column 25.
    EXPECT_EQ(TickLength(scrolled, 10, 16), 2);
    EXPECT_EQ(TickLength(scrolled, 10 + 2 * 6, 16), 5);
    ruler.SetLabelInterval(10);
    const auto labels = ruler.Labels(Geometry(23));
    // Columns 23 to 53 are in view, so the labels are 30, 40 and 50. The first is at 10 + (30 -
    // 23) * 6 = 52.
    ASSERT_EQ(labels.size(), 3u);
    EXPECT_EQ(labels[0], std::make_pair(10 + 7 * 6, QStringLiteral("30")));
    EXPECT_EQ(labels[2], std::make_pair(10 + 27 * 6, QStringLiteral("50")));
    // A first column that is itself a multiple of 10 gets its label right at the left edge.
    EXPECT_EQ(ruler.Labels(Geometry(20))[0], std::make_pair(10, QStringLiteral("20")));
}

TEST(Ruler, MarginMarksAndCaretColumn)
{
    TecHorzRuler ruler(nullptr);
    // Labels and both kinds of tick are off, which leaves the separator, the margin marks and the
    // caret mark.
    ruler.SetLabelInterval(0);
    ruler.SetMinorTicksInterval(0);
    ruler.SetMajorTicksInterval(0);
    ruler.SetVisible(true);
    TFont font = ruler.Font();
    font.SetColor(clBlack);
    ruler.SetFont(font);
    TecTextMargins margins(nullptr);
    TecTextMargin *m = margins.Add();
    m->SetPosition(20);
    m->SetRulerMark(true);
    TPen red;
    red.SetColor(clRed);
    m->SetPen(red);
    margins.Add()->SetPosition(5); // no ruler mark
    // Column 90 would fall at 10 + 88 * 6 = 538, beyond the right edge at 190, so it must leave no
    // mark.
    TecTextMargin *far = margins.Add();
    far->SetPosition(90);
    far->SetRulerMark(true);
    far->SetPen(red);

    const QImage img = Render(ruler, Geometry(2), &margins);
    // The mark is a pair of lines one pixel either side of the column, here 10 + (20 - 2) * 6 =
    // 118, with the middle left free. It stops above the separator in row 16.
    const int x = 10 + 18 * 6;
    for (int y : {0, 15})
        for (int dx : {-1, 1})
            EXPECT_EQ(img.pixel(x + dx, y), qRgb(255, 0, 0)) << dx << ',' << y;
    EXPECT_EQ(img.pixel(x, 5), qRgb(255, 255, 255));
    EXPECT_EQ(img.pixel(x - 1, 16), qRgb(128, 128, 128));
    int red_ = 0;
    for (int xx = 0; xx < 200; ++xx)
        red_ += img.pixel(xx, 3) == qRgb(255, 0, 0);
    // Two red pixels in the row mean one mark: the margin at 5 has its mark switched off and the
    // one at 90 is out of view.
    EXPECT_EQ(red_, 2);

    margins.SetAbsolutePos(true);
    const QImage abs = Render(ruler, Geometry(2), &margins);
    // Positions are now pixels, not columns. Scrolling by 2 columns takes off 12, so the mark is
    // centred on 18 and its left line is at 17.
    EXPECT_EQ(abs.pixel(10 + 20 - 12 - 1, 3), qRgb(255, 0, 0));

    // The result tells whether the position changed, so a caller can skip the repaint when it did
    // not.
    EXPECT_TRUE(ruler.UpdateCurPos(4));
    EXPECT_FALSE(ruler.UpdateCurPos(4));
    const QImage caret = Render(ruler, Geometry(2));
    // Column 4 seen from column 2 is 22. The mark is 7 pixels wide in row 0, and its middle column
    // reaches down to row 4.
    const int cx = 10 + 2 * 6;
    for (int dx = -3; dx <= 3; ++dx)
        EXPECT_EQ(caret.pixel(cx + dx, 0), qRgb(0, 0, 0)) << dx;
    EXPECT_EQ(caret.pixel(cx - 4, 0), qRgb(255, 255, 255));
    for (int y = 1; y <= 4; ++y)
        EXPECT_EQ(caret.pixel(cx, y), qRgb(0, 0, 0)) << y;
    EXPECT_EQ(caret.pixel(cx, 5), qRgb(255, 255, 255));
    ruler.SetShowCurrentPos(false);
    // Switching the mark off also forgets the column.
    EXPECT_EQ(ruler.CurPos(), -1);
}

TEST(Ruler, PaintGoesThroughTheBufferAndSkipsHiddenRulers)
{
    TecHorzRuler ruler(nullptr);
    ruler.SetLabelInterval(0);
    ruler.SetColor(clYellow);
    QImage img = Blank(200, 17);
    {
        QPainter p(&img);
        // A new ruler is hidden, so this call must leave the image white. Nothing but SetVisible
        // changes before the next one.
        ruler.Paint(p, Geometry(0), nullptr, false);
    }
    EXPECT_EQ(img.pixel(100, 2), qRgb(255, 255, 255));
    ruler.SetVisible(true);
    {
        QPainter p(&img);
        ruler.Paint(p, Geometry(0), nullptr, false);
    }
    EXPECT_EQ(img.pixel(100, 2), qRgb(255, 255, 0));
    EXPECT_EQ(TickLength(img, 10, 15), 5);
}

// A ruler as wide as a window can be made, or scrolled as far as a column number goes, paints
// what its painter reaches and returns: the same ticks as a small one where they show.
TEST(Ruler, HugeWidthsAndFarColumnsPaintOnlyWhatShows)
{
    TecHorzRuler ruler(nullptr);
    ruler.SetVisible(true);
    ruler.SetShowCurrentPos(false);
    TFont font = ruler.Font();
    font.SetColor(clBlack);
    ruler.SetFont(font);
    const struct
    {
        const char *Label;
        int ClientWidth, Right, FirstColumn;
    } cases[] = {
        {"widest window", INT_MAX, INT_MAX, 0},
        {"right edge one column short of the limit", INT_MAX, INT_MAX - 3, 0},
        {"scrolled to the last column numbers", INT_MAX, INT_MAX, INT_MAX - 20},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Label);
        TRulerGeometry g = Geometry(c.FirstColumn);
        g.ClientWidth = c.ClientWidth;
        g.Right = c.Right;
        for (const bool buffered : {false, true})
            for (const int labels : {0, 10}) {
                SCOPED_TRACE(buffered ? "through the buffer" : "direct");
                ruler.SetLabelInterval(labels);
                // The image stays 200 pixels wide however large the geometry is, so a loop or
                // buffer sized by ClientWidth would be far too big.
                QImage img = Blank(200, ruler.Height());
                {
                    QPainter p(&img);
                    if (buffered)
                        ruler.Paint(p, g, nullptr, false);
                    else
                        ruler.PaintTo(p, g, nullptr);
                }
                EXPECT_EQ(img.pixel(199, 16), qRgb(128, 128, 128));
                // Even the tall ticks reach no higher than row 11, so black in rows 0 to 7 can
                // come only from labels.
                int inked = 0;
                for (int x = 0; x < 200; ++x)
                    for (int y = 0; y < 8; ++y)
                        inked += img.pixel(x, y) == qRgb(0, 0, 0);
                if (labels == 0) {
                    EXPECT_EQ(inked, 0);
                    for (int k = 0; k < 30; ++k) {
                        // Needs 64 bits: from INT_MAX - 20 the 30 columns run up to INT_MAX + 9.
                        const qint64 col = qint64(c.FirstColumn) + k;
                        EXPECT_EQ(TickLength(img, 10 + k * 6, 15), col % 5 == 0 ? 5 : 2) << k;
                    }
                } else {
                    // How many pixels the digits cover depends on the font, so it is enough that
                    // there are some.
                    EXPECT_GT(inked, 0) << "the column numbers";
                }
            }
    }
}

TEST(Ruler, PaintsItsClipOnly)
{
    TecHorzRuler ruler(nullptr);
    ruler.SetLabelInterval(0);
    ruler.SetShowCurrentPos(false);
    ruler.SetColor(clYellow);
    QImage img = Blank(200, ruler.Height());
    {
        QPainter p(&img);
        // The clip covers x 60 to 99. The tick of column 10, at 70, is inside it, and that of
        // column 5, at 40, is not.
        p.setClipRect(QRect(60, 0, 40, ruler.Height()));
        ruler.PaintTo(p, Geometry(0), nullptr);
    }
    EXPECT_EQ(img.pixel(59, 2), qRgb(255, 255, 255));
    EXPECT_EQ(img.pixel(60, 2), qRgb(255, 255, 0));
    EXPECT_EQ(img.pixel(99, 2), qRgb(255, 255, 0));
    EXPECT_EQ(img.pixel(100, 2), qRgb(255, 255, 255));
    EXPECT_EQ(TickLength(img, 10 + 10 * 6, 15), 5);
    EXPECT_EQ(TickLength(img, 10 + 5 * 6, 15), 0);
}

// A widget that is not at its window's corner paints through the window's buffer, whose
// coordinates are offset by the widget's place: the ruler still fills its whole width.
TEST(Ruler, FillsItsWidthInAWidgetAwayFromTheWindowsCorner)
{
    struct TRulerWidget : QWidget
    {
        TecHorzRuler Ruler {nullptr};
        // True makes Paint draw directly; false sends it through the ruler's own buffer.
        bool DoubleBuffered = false;
        using QWidget::QWidget;
        void paintEvent(QPaintEvent *) override
        {
            QPainter p(this);
            // The geometry is in the widget's coordinates and its client width of 200 matches the
            // width set below.
            Ruler.Paint(p, Geometry(0), nullptr, DoubleBuffered);
        }
    };
    for (const bool doubleBuffered : {false, true}) {
        SCOPED_TRACE(doubleBuffered ? "painted directly" : "through its buffer");
        QWidget window;
        window.resize(400, 40);
        // The window is the parent and deletes the widget when it goes out of scope.
        auto *widget = new TRulerWidget(&window);
        widget->DoubleBuffered = doubleBuffered;
        widget->Ruler.SetLabelInterval(0);
        widget->Ruler.SetShowCurrentPos(false);
        widget->Ruler.SetColor(clYellow);
        widget->Ruler.SetVisible(true);
        // The ruler covers x 150 to 349 of the window. If the buffer ignored this offset, part of
        // that width would stay unpainted.
        widget->setGeometry(150, 5, 200, widget->Ruler.Height());
        window.show();
        QImage img(window.size(), QImage::Format_RGB32);
        img.fill(Qt::white);
        // Draws the window and its child into the image before returning, so no event loop has to
        // run.
        window.render(&img);
        // Left end, middle and right end of the ruler. Window row 7 is ruler row 2, which is above
        // the ticks.
        for (int x : {150, 250, 349})
            EXPECT_EQ(img.pixel(x, 7), qRgb(255, 255, 0)) << x;
    }
}

TEST(TextMargins, RightMarginDefaultsAndClampedPosition)
{
    engine::TSyntaxMemo memo;
    TecTextMargins *margins = memo.TextMargins();
    // A new memo already has one margin, at column 80.
    ASSERT_EQ(margins->Count(), 1);
    TecTextMargin *right = margins->Items(0);
    EXPECT_EQ(right->Position(), 80);
    EXPECT_TRUE(right->Visible());
    EXPECT_TRUE(right->AllowDrag());
    EXPECT_EQ(right->Pen().Color(), clSilver);
    EXPECT_TRUE(margins->DragWithCtrl());
    // Negative positions are raised to 0 instead of being refused with an exception.
    right->SetPosition(-5);
    EXPECT_EQ(right->Position(), 0);
    // A margin may exist outside any collection, and Assign still copies its hint and pen.
    TecTextMargin copy;
    right->SetHint(QStringLiteral("h"));
    copy.Assign(right);
    EXPECT_EQ(copy.Hint(), QStringLiteral("h"));
    EXPECT_EQ(copy.Pen().Color(), clSilver);
}

} // namespace
