/*
 * Checks TCanvas by the pixels it leaves in small in-memory images, and TRecordingCanvas by the
 * text log it keeps. The fixture tests paint on one shared image and then count or read colours.
 * The tests of text and line pixels draw the same thing twice, once through the canvas and once
 * through QPainter directly, and compare the results. Text widths are compared with the sum of
 * their parts, and the recording tests compare the log line by line in call order.
 */
#include "platform/gui/canvas.h"

#include "platform/gui/graphics.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <functional>
#include <vector>

namespace {

// A white 20 x 20 image painted through a canvas.
class PainterCanvasTest : public ::testing::Test
{
protected:
    PainterCanvasTest() : image(20, 20, QImage::Format_RGB32)
    {
        image.fill(Qt::white);
        painter.begin(&image);
        canvas.SetPainter(&painter);
    }

    // Ends the painter so that the finished image can be read, then begins it again.
    // QPainter::begin resets pen, brush and clip to their defaults, so after each reading the
    // canvas has to bring its own settings back to the painter before it draws.
    QColor At(int x, int y)
    {
        painter.end();
        const QColor c = image.pixelColor(x, y);
        painter.begin(&image);
        return c;
    }
    // Counts exact matches only, so a smoothed or blended pixel does not count as its colour. It
    // ends and restarts the painter just as At does.
    int CountOf(const QColor &color)
    {
        painter.end();
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += image.pixelColor(x, y) == color;
        painter.begin(&image);
        return n;
    }

    // The order of these three matters: members are destroyed from the last to the first, so the
    // canvas goes before the painter it uses, and the painter goes before the image it paints on.
    QImage image;
    QPainter painter;
    TCanvas canvas;
};

TEST_F(PainterCanvasTest, FillRectCoversTheRectangleOnlyAndHonoursTheClip)
{
    canvas.SetBrushColor(clRed);
    canvas.FillRect(QRect(2, 3, 4, 5));
    // QRect takes a width and a height, so 4 x 5 gives 20 pixels. The last one is at 2 + 4 - 1 = 5
    // across and 3 + 5 - 1 = 7 down, which leaves column 6 white.
    EXPECT_EQ(CountOf(Qt::red), 20);
    EXPECT_EQ(At(2, 3), QColor(Qt::red));
    EXPECT_EQ(At(5, 7), QColor(Qt::red));
    EXPECT_EQ(At(6, 7), QColor(Qt::white));

    canvas.SetBrushColor(clBlue);
    canvas.SetClipRect(QRect(0, 0, 3, 3));
    // Asks for the whole image, so that only the clip can limit the fill to 3 x 3 = 9 pixels.
    canvas.FillRect(QRect(0, 0, 20, 20));
    EXPECT_EQ(CountOf(Qt::blue), 9);

    canvas.SetBrushStyle(TBrush::bsClear);
    canvas.ResetClip();
    // With the clip gone a solid brush would turn all 400 pixels blue, so an unchanged count of 9
    // shows that the clear style alone held the fill back.
    canvas.FillRect(QRect(0, 0, 20, 20));
    EXPECT_EQ(CountOf(Qt::blue), 9) << "a clear brush fills nothing";
}

TEST_F(PainterCanvasTest, RectangleOutlinesInsideAndLineToLeavesItsEndPoint)
{
    canvas.SetBrushColor(clYellow);
    canvas.SetPenColor(clBlack);
    canvas.Rectangle(QRect(0, 0, 5, 4));
    EXPECT_EQ(At(0, 0), QColor(Qt::black));
    // The outline lies within the 5 x 4 rectangle, so its far corner is (4, 3), the pixel beside
    // it stays white and the brush fills what is inside.
    EXPECT_EQ(At(4, 3), QColor(Qt::black));
    EXPECT_EQ(At(5, 3), QColor(Qt::white));
    EXPECT_EQ(At(2, 2), QColor(Qt::yellow));

    canvas.SetPenColor(clRed);
    canvas.MoveTo(10, 10);
    canvas.LineTo(15, 10);
    // Pixels 10 to 14 are drawn and 15 is left out, yet the pen moves on to 15. Joined lines
    // therefore draw each shared corner once, as the start of the next line.
    EXPECT_EQ(CountOf(Qt::red), 5);
    EXPECT_EQ(At(14, 10), QColor(Qt::red));
    EXPECT_EQ(At(15, 10), QColor(Qt::white));
    EXPECT_EQ(canvas.PenPos(), QPoint(15, 10));
}

TEST_F(PainterCanvasTest, TextOutFillsItsCellOnlyWithASolidBrush)
{
    canvas.SetFontColor(clBlack);
    canvas.SetBrushColor(clLime);
    const QSize ext = canvas.TextExtent(QStringLiteral("ab"));
    ASSERT_GT(ext.width(), 0);
    ASSERT_GT(ext.height(), 0);
    EXPECT_GT(canvas.TextWidth(QStringLiteral("abab")), ext.width());
    canvas.TextOut(0, 0, QStringLiteral("ab"));
    // How much background shows around the glyphs depends on the font, so the test asks only for
    // more than none.
    EXPECT_GT(CountOf(QColor(0, 255, 0)), 0);

    // Wipes the first text, whose green cell would otherwise still be counted after the second
    // one.
    image.fill(Qt::white);
    canvas.SetBrushStyle(TBrush::bsClear);
    canvas.TextOut(0, 0, QStringLiteral("ab"));
    EXPECT_EQ(CountOf(QColor(0, 255, 0)), 0);
}

TEST_F(PainterCanvasTest, InvertRectInvertsInsideTheClipAndTwiceRestores)
{
    canvas.SetBrushColor(clRed);
    canvas.FillRect(QRect(0, 0, 2, 2));
    canvas.SetClipRect(QRect(0, 0, 20, 3));
    // The square covers 1 to 4 both ways and the clip keeps rows 0 to 2, so two rows of four
    // pixels are inverted. Of these 8, (1, 1) was red and turns cyan, and the other 7 were white
    // and turn black.
    canvas.InvertRect(QRect(1, 1, 4, 4));
    EXPECT_EQ(At(1, 1), QColor(Qt::cyan));
    EXPECT_EQ(At(2, 2), QColor(Qt::black));
    EXPECT_EQ(At(2, 3), QColor(Qt::white)) << "outside the clip";
    EXPECT_EQ(At(0, 0), QColor(Qt::red));
    EXPECT_EQ(CountOf(Qt::black), 7);

    // The clip must still hold here: the same 8 pixels return to their colours, while a lost clip
    // would turn rows 3 and 4 black and the next count would not be 0.
    canvas.InvertRect(QRect(1, 1, 4, 4));
    EXPECT_EQ(CountOf(Qt::black), 0);
    EXPECT_EQ(At(1, 1), QColor(Qt::red));

    // Later fills are plain copies again.
    canvas.SetBrushColor(clBlue);
    // If the inverting carried over into this fill, blue on white would come out as yellow.
    canvas.FillRect(QRect(10, 0, 2, 2));
    EXPECT_EQ(At(10, 0), QColor(Qt::blue));
}

// The canvas leaves its clip on the painter between calls; whatever changed the painter's clip
// in between (its owner, another canvas, a clipped text) must not leak into the next fill.
TEST_F(PainterCanvasTest, FillsKeepTheCanvasClipWhateverChangedThePaintersClip)
{
    // Shares the painter but has a clip of its own, which does not touch the 2 to 5 square used
    // below. Filling through it therefore leaves the painter with a clip that is wrong for the
    // first canvas.
    TCanvas other(&painter);
    other.SetClipRect(QRect(10, 10, 5, 5));
    const struct
    {
        const char *Name;
        std::function<void()> Change;
    } cases[] = {
        {"the painter clipped elsewhere", [&] { painter.setClipRect(QRect(10, 10, 5, 5)); }},
        {"the painter's clip off", [&] { painter.setClipping(false); }},
        {"the painter saved, clipped and restored",
            [&] {
                painter.save();
                painter.setClipRect(QRect(0, 0, 1, 1));
                // Puts back the clip the painter had before save, so here the canvas meets its own
                // clip again after a detour.
                painter.restore();
            }},
        {"another canvas on the painter",
            [&] {
                // White on a white area adds nothing to the count of blue pixels.
                other.SetBrushColor(clWhite);
                other.FillRect(QRect(0, 0, 20, 20));
            }},
        {"a text clipped to its own rectangle",
            [&] {
                canvas.SetBrushStyle(TBrush::bsClear);
                canvas.TextRect(QRect(10, 10, 2, 2), 10, 10, QStringLiteral("x"));
                // A clear brush fills nothing, so the style goes back to solid before the fill
                // that is checked.
                canvas.SetBrushStyle(TBrush::bsSolid);
            }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        image.fill(Qt::white);
        canvas.SetClipRect(QRect(2, 2, 4, 4));
        canvas.SetBrushColor(clRed);
        // Makes the canvas put its clip on the painter before Change disturbs it. Without this
        // first fill, the blue one would be the first use of the clip and would prove nothing
        // about a later change.
        canvas.FillRect(QRect(0, 0, 20, 20));
        c.Change();
        canvas.SetBrushColor(clBlue);
        canvas.FillRect(QRect(0, 0, 20, 20));
        // The 4 x 4 clip holds 16 pixels with corners (2, 2) and (5, 5). A leaked 5 x 5 clip would
        // give 25 elsewhere, and no clip at all would give 400.
        EXPECT_EQ(CountOf(Qt::blue), 16);
        EXPECT_EQ(At(2, 2), QColor(Qt::blue));
        EXPECT_EQ(At(5, 5), QColor(Qt::blue));
        canvas.ResetClip();
    }
}

// Text is drawn from glyphs kept between calls, each character on the grid of the advances it has
// alone (rounded to a pixel), as the editor measures: the pixels must be those the system's own
// drawing gives for each character at those positions, on the first call and from the kept
// glyphs alike. Text the system must lay out as a whole (right to left, tabs, combining marks)
// is the system's own drawing of the whole.
TEST(TCanvas, TextDrawsTheSystemsPixelsOnTheCharacterGrid)
{
    struct TCase
    {
        const char *Label;
        const char *Family;
        int Size;
        TFontStyles Style;
        QString Text;
        // True when the expected image is built a character at a time on rounded advances, false
        // when the painter gets the string in one piece.
        bool Grid;
    };
    const TCase cases[] = {
        {"fixed pitch", "DejaVu Sans Mono", 10, {},
            QStringLiteral("for (int i = 0; i < n; ++i) { x = ['JSONDecodeError']; }"), true},
        {"fixed pitch, fractional advance", "DejaVu Sans Mono", 11, {},
            QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789;"), true},
        {"second face", "Liberation Mono", 13, {}, QStringLiteral("if \"10000\">x</a>"), true},
        {"bold", "DejaVu Sans Mono", 10, fsBold, QStringLiteral("return x->y;"), true},
        {"italic", "DejaVu Sans Mono", 12, fsItalic, QStringLiteral("// fin de ligne"), true},
        {"underline, trailing spaces", "DejaVu Sans Mono", 10, fsUnderline | fsStrikeOut,
            QStringLiteral("ab  "), true},
        {"proportional, no kerning", "DejaVu Sans", 11, {}, QStringLiteral("AVATAR To Wa fi"),
            true},
        {"accents and Cyrillic", "DejaVu Serif", 10, fsBold | fsItalic,
            QStringLiteral("élève Ωμέγα строка"), true},
        {"combining mark, drawn whole", "DejaVu Serif", 10, {}, QStringLiteral("e\u0301te"), false},
        {"right to left, drawn whole", "DejaVu Sans", 10, {},
            QStringLiteral("abc \u05D0\u05D1\u05D2 12"), false},
        {"tab, drawn whole", "DejaVu Sans Mono", 10, {}, QStringLiteral("a\tb"), false},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Label);
        TFont font;
        font.SetName(QString::fromLatin1(c.Family));
        font.SetSize(c.Size);
        font.SetStyle(c.Style);
        font.SetColor(clNavy);

        // The ratio scales the pixels but not the coordinates: at 2.0 the image has 960 x 48
        // pixels and is still drawn on as 480 x 24, so the same text needs larger glyphs at the
        // same positions.
        for (const qreal ratio : {1.0, 2.0}) {
            SCOPED_TRACE(ratio);
            const auto blank = [&] {
                QImage image(QSize(480, 24) * ratio, QImage::Format_ARGB32_Premultiplied);
                image.setDevicePixelRatio(ratio);
                image.fill(Qt::white);
                return image;
            };
            QImage expected = blank();
            {
                QPainter painter(&expected);
                // Binding the font to the image makes its metrics follow the image's resolution,
                // so the advances below belong to the device that is drawn on.
                const QFont qfont(FontToQFont(font), &expected);
                const QFontMetrics metrics(qfont);
                painter.setFont(qfont);
                painter.setPen(ColorToQColor(clNavy));
                if (c.Grid) {
                    // Each character starts at 3 plus the whole-pixel advances before it: with an
                    // advance of 8 the third one starts at 3 + 8 + 8 = 19. Drawing them one by one
                    // also keeps kerning and ligatures out, as in "AV" and "fi".
                    int x = 3;
                    for (const QChar ch : c.Text) {
                        // QPainter wants the baseline here while TextOut takes the top of the
                        // cell, so the ascent is added to 4 to match TextOut(3, 4).
                        painter.drawText(x, 4 + metrics.ascent(), QString(ch));
                        x += metrics.horizontalAdvance(QString(ch));
                    }
                } else
                    painter.drawText(3, 4 + metrics.ascent(), c.Text);
            }
            // Both passes run the same code on a new image, painter and canvas. Whatever the
            // second one reuses from the first must therefore be held outside the canvas object,
            // and must give the same pixels.
            for (const char *pass : {"shaped", "kept"}) {
                SCOPED_TRACE(pass);
                QImage image = blank();
                QPainter painter(&image);
                TCanvas canvas(&painter);
                canvas.SetFont(font);
                canvas.SetBrushStyle(TBrush::bsClear);
                canvas.TextOut(3, 4, c.Text);
                const int width = canvas.TextWidth(c.Text);
                // The width is taken while the canvas still has a live painter, and the image is
                // read only after the painting has ended.
                painter.end();
                if (!(c.Style & (fsUnderline | fsStrikeOut))) {
                    EXPECT_TRUE(image == expected);
                    continue;
                }
                // Lines under and through the text run unbroken under the whole text (the
                // system's own, drawn a character at a time, break between characters); the
                // glyphs are the system's.
                std::vector<bool> line(size_t(image.height()), true);
                // A row stays true only while each pixel tested in it is not white. The text
                // starts at 3 and the scan at 4, ending short of the last column, so that smoothed
                // line ends do not matter. Both limits are scaled by the ratio: at 2.0 the scan
                // starts at pixel 8.
                for (int y = 0; y < image.height(); ++y)
                    for (int x = int(4 * ratio); x < int((3 + width - 1) * ratio); ++x)
                        line[size_t(y)]
                            = line[size_t(y)] && image.pixel(x, y) != QColor(Qt::white).rgb();
                // At least one full row for the underline and one for the strike-out; thicker
                // lines give more.
                EXPECT_GE(std::count(line.begin(), line.end(), true), 2);
                // Rows beside a line take its smoothed edge.
                const auto nearLine = [&](int y) {
                    // Looks at the row itself and its two neighbours. The bounds test keeps -1 and
                    // the image height from being used as an index at the top and bottom rows.
                    for (int d = -1; d <= 1; ++d)
                        if (y + d >= 0 && y + d < image.height() && line[size_t(y + d)])
                            return true;
                    return false;
                };
                // nearLine does not depend on x, so testing it in the inner condition skips the
                // whole row. The fatal assertion stops at the first wrong pixel, where a shifted
                // glyph would otherwise report a flood of them.
                for (int y = 0; y < image.height(); ++y)
                    for (int x = 0; !nearLine(y) && x < image.width(); ++x)
                        ASSERT_EQ(image.pixel(x, y), expected.pixel(x, y)) << x << "," << y;
            }
        }
    }
}

// A text is as wide as its pieces, on any device and without one, in every face, size and
// style: the editor adds up tokens and characters to place the caret and test hits.
TEST(TCanvas, TextIsAsWideAsItsPieces)
{
    const QString text = QStringLiteral("x = ['JSONDecodeError']; if \"10000\"> élève");
    QImage device(10, 10, QImage::Format_RGB32);
    QPainter painter(&device);
    for (const char *family : {"DejaVu Sans Mono", "Liberation Mono", "DejaVu Sans"})
        for (const int size : {8, 10, 11, 13, 17})
            for (const TFontStyles style : {TFontStyles(), TFontStyles(fsBold | fsItalic)})
                for (QPainter *onDevice : {static_cast<QPainter *>(nullptr), &painter}) {
                    SCOPED_TRACE(QStringLiteral("%1 %2 %3 %4")
                                     .arg(QString::fromLatin1(family))
                                     .arg(size)
                                     .arg(int(style))
                                     .arg(onDevice ? "device" : "none")
                                     .toStdString());
                    TCanvas canvas(onDevice);
                    TFont font;
                    font.SetName(QString::fromLatin1(family));
                    font.SetSize(size);
                    font.SetStyle(style);
                    canvas.SetFont(font);
                    // The sum can match only if each character counts with its own whole-pixel
                    // width and no fraction is carried along. Two advances of 8.4 must give 8 + 8
                    // = 16, not 16.8 rounded to 17.
                    int characters = 0;
                    for (const QChar ch : text)
                        characters += canvas.TextWidth(QString(ch));
                    EXPECT_EQ(canvas.TextWidth(text), characters);
                    // The cuts fall after the x (1), between J and S inside the name (7) and on
                    // both sides of the first semicolon (23 and 24). The parts from left and mid
                    // together hold each character once.
                    for (const int cut : {1, 7, 23, 24})
                        EXPECT_EQ(canvas.TextWidth(text),
                            canvas.TextWidth(text.left(cut)) + canvas.TextWidth(text.mid(cut)));
                }
}

// The pixels of an image that are not white, "x,y" each.
std::string Marked(const QImage &Image)
{
    // Goes row by row from the top, so images with the same marked pixels give equal strings and a
    // failure prints the positions that differ. The colour itself is not part of the string.
    QStringList marked;
    for (int y = 0; y < Image.height(); ++y)
        for (int x = 0; x < Image.width(); ++x)
            if (Image.pixelColor(x, y) != QColor(Qt::white))
                marked << QStringLiteral("%1,%2").arg(x).arg(y);
    return marked.join(u' ').toStdString();
}

// Straight lines in a thin solid pen are the pixels the system's own line drawing gives (the
// end point left out), whichever way they run, clipped or shifted.
TEST(TCanvas, StraightLinesAreTheSystemsPixels)
{
    const struct
    {
        // Covers both directions on each axis, one-pixel lines, a line without length at (9, 9),
        // two that run past the image on both sides, and a slanted one.
        QPoint From, To;
    } lines[] = {{{2, 3}, {12, 3}}, {{12, 5}, {2, 5}}, {{4, 1}, {4, 15}}, {{6, 15}, {6, 1}},
        {{3, 7}, {4, 7}}, {{8, 9}, {8, 8}}, {{9, 9}, {9, 9}}, {{-5, 2}, {30, 2}},
        {{1, -4}, {1, 40}}, {{2, 2}, {14, 11}}};
    // A null rectangle stands for no clip and is left out by the isNull tests below. Two clips,
    // two shifts and ten lines make 40 combinations.
    for (const QRect clip : {QRect(), QRect(3, 2, 6, 9)})
        for (const QPoint shift : {QPoint(0, 0), QPoint(2, -1)})
            for (const auto &l : lines) {
                SCOPED_TRACE(QStringLiteral("%1,%2 to %3,%4, clip %5, shift %6,%7")
                                 .arg(l.From.x())
                                 .arg(l.From.y())
                                 .arg(l.To.x())
                                 .arg(l.To.y())
                                 .arg(RectText(clip))
                                 .arg(shift.x())
                                 .arg(shift.y())
                                 .toStdString());
                QImage ours(16, 16, QImage::Format_RGB32);
                QImage system(16, 16, QImage::Format_RGB32);
                ours.fill(Qt::white);
                system.fill(Qt::white);
                {
                    // The block ends the life of the canvas and then of the painter, so the
                    // drawing is finished before Marked reads the image.
                    QPainter p(&ours);
                    // Both painters are shifted before the clip is set. Qt reads a clip rectangle
                    // in the coordinates in force at that moment, so the clip moves with the line:
                    // the one at (3, 2) lands at (5, 1) for the shift (2, -1).
                    p.translate(shift);
                    TCanvas canvas(&p);
                    if (!clip.isNull())
                        canvas.SetClipRect(clip);
                    canvas.SetPenColor(clRed);
                    canvas.MoveTo(l.From.x(), l.From.y());
                    canvas.LineTo(l.To.x(), l.To.y());
                }
                {
                    QPainter p(&system);
                    p.translate(shift);
                    if (!clip.isNull())
                        p.setClipRect(clip);
                    QPen pen(Qt::red);
                    // Width 0 is Qt's cosmetic pen, one pixel wide under any transformation. The
                    // flat cap is what leaves the end point out; the default square cap would
                    // cover it.
                    pen.setWidth(0);
                    pen.setCapStyle(Qt::FlatCap);
                    p.setPen(pen);
                    p.drawLine(l.From, l.To);
                }
                EXPECT_EQ(Marked(ours), Marked(system));
            }
}

TEST(TCanvas, WithoutPainterDrawsNothingButMeasures)
{
    TCanvas canvas;
    canvas.FillRect(QRect(0, 0, 5, 5));
    // The pen position is kept by the canvas, so it advances to the end point even though no pixel
    // can be drawn.
    canvas.LineTo(4, 4);
    EXPECT_EQ(canvas.PenPos(), QPoint(4, 4));
    EXPECT_GT(canvas.TextExtent(QStringLiteral("W")).height(), 0);
}

TEST(TRecordingCanvas, RecordsChangedMembersAndDrawingCalls)
{
    TRecordingCanvas canvas;
    canvas.SetBrushColor(clWhite); // the default: no line
    canvas.SetBrushColor(clYellow);
    canvas.SetFontStyle(fsBold | fsItalic);
    canvas.SetFontColor(clRed);
    canvas.SetFontName(QStringLiteral("Arial"));
    canvas.SetFontSize(12);
    canvas.SetPenWidth(2);
    canvas.SetPenStyle(TPen::psDot);
    // Logged by its edges, not its size: the right edge is 1 + 3 = 4 and the bottom 2 + 4 = 6,
    // both just outside the rectangle.
    canvas.FillRect(QRect(1, 2, 3, 4));
    canvas.MoveTo(1, 1);
    canvas.LineTo(5, 1);
    canvas.TextOut(3, 4, QStringLiteral("abc"));
    canvas.Polyline({QPoint(0, 0), QPoint(2, 2)});
    canvas.InvertRect(QRect(0, 1, 2, 3));
    EXPECT_EQ(canvas.TakeLog(),
        QStringList({
            QStringLiteral("Brush.Color = clYellow"),
            QStringLiteral("Font.Style = [fsBold, fsItalic]"),
            QStringLiteral("Font.Color = clRed"),
            QStringLiteral("Font.Name = 'Arial'"),
            QStringLiteral("Font.Size = 12"),
            QStringLiteral("Pen.Width = 2"),
            QStringLiteral("Pen.Style = psDot"),
            QStringLiteral("FillRect 1,2,4,6"),
            QStringLiteral("MoveTo 1,1"),
            QStringLiteral("LineTo 5,1"),
            QStringLiteral("TextOut 3,4 'abc'"),
            QStringLiteral("Polyline 0,0 2,2"),
            QStringLiteral("InvertRect 0,1,2,4"),
        }));
    // TakeLog hands over the lines and empties the log, but the drawing state stays: the pen is
    // still where LineTo left it, moved neither by TextOut nor by Polyline.
    EXPECT_TRUE(canvas.Log().isEmpty());
    EXPECT_EQ(canvas.PenPos(), QPoint(5, 1));
    EXPECT_EQ(canvas.TextExtent(QStringLiteral("abc")), QSize(24, 16));
}

TEST(TRecordingCanvas, ClipSaverPutsThePreviousClipBack)
{
    TRecordingCanvas canvas;
    canvas.SetClipRect(QRect(0, 0, 10, 10));
    {
        TCanvasClipSaver saver(canvas);
        // The clips span 0 to 9 and 5 to 14, so 5 to 9 is left in both directions, a 5 x 5
        // rectangle.
        canvas.IntersectClipRect(QRect(5, 5, 10, 10));
        EXPECT_EQ(canvas.ClipRect(), QRect(5, 5, 5, 5));
    }
    EXPECT_EQ(canvas.ClipRect(), QRect(0, 0, 10, 10));
    {
        TCanvasClipSaver saver(canvas);
        // Removes the clip altogether, so the saver must also be able to bring one back when none
        // is set.
        canvas.ResetClip();
    }
    EXPECT_TRUE(canvas.HasClip());
    // The second line shows the resulting clip by its edges, 5 + 5 = 10, and not the 5,5,15,15
    // that was asked for. The third and fifth lines come from the savers as their blocks end.
    EXPECT_EQ(canvas.Log(),
        QStringList({QStringLiteral("Clip = 0,0,10,10"), QStringLiteral("Clip = 5,5,10,10"),
            QStringLiteral("Clip = 0,0,10,10"), QStringLiteral("Clip = none"),
            QStringLiteral("Clip = 0,0,10,10")}));
}

} // namespace
