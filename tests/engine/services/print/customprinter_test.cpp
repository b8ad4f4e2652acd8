/*
 * Tests the page arithmetic and text handling of a custom printer without a real one. The sheet
 * then has fixed A4 measures at 600 dpi, so page rectangles, smallest margins and unit conversions
 * can be compared with exact pixel numbers. Header and footer text is followed from its fields
 * through the split at tabs to the ink on an image. TPagesPrinter is given its number of pages,
 * and PrintPage draws one of them on a canvas that the test supplies, with the printer's events
 * used to look at the canvas while a page is being drawn.
 */
#include "engine/services/print/customprinter.h"

#include "printtesthelpers.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QRegularExpression>

namespace {

using korvex::test::TPagesPrinter;

TEST(PrinterInfo, WithoutAPrinterTheSheetIsA4At600Dpi)
{
    TecPrinterInfo info;
    info.Update(nullptr, TecPrinterInfo::poPortrait, false);
    EXPECT_EQ(info.Inch, QPoint(600, 600));
    // The sheet is the printable area plus the smallest margins: 4676 + 130 + 154 = 4960 and 6744
    // + 150 + 121 = 7015.
    EXPECT_EQ(info.PageSize, QPoint(4960, 7015));
    EXPECT_EQ(info.PrintSize, QPoint(4676, 6744));
    EXPECT_EQ(info.MinMargin, QMargins(130, 150, 154, 121));
    info.Update(nullptr, TecPrinterInfo::poLandscape, false);
    EXPECT_EQ(info.PageSize, QPoint(7015, 4960));
    EXPECT_EQ(info.PrintSize, QPoint(6714, 4702));
    // The landscape margins are a set of their own, not the portrait ones turned, but they add up
    // in the same way: 6714 + 151 + 150 = 7015.
    EXPECT_EQ(info.MinMargin, QMargins(151, 110, 150, 148));
}

TEST(CustomPrinter, PageRectangleFollowsTheMargins)
{
    TPagesPrinter printer(1);
    EXPECT_EQ(printer.PageCount(), 1);
    EXPECT_EQ(printer.GetPageRect(), QRect(0, 0, 4676, 6744)) << "the smallest margins";
    // Margins are in inches unless another unit is set, so 1 is 600 pixels. They count from the
    // edge of the sheet, while the rectangle counts from the corner of the printable area; this is
    // why the smallest margin is taken off. QRect includes its last pixel, so 4230 becomes 4229.
    printer.SetMarginLeft(1);
    printer.SetMarginTop(0.5);
    printer.SetMarginRight(1);
    printer.SetMarginBottom(0.5);
    // left 600 - 130, top 300 - 150, right 4676 + 154 - 600, bottom 6744 + 121 - 300.
    EXPECT_EQ(printer.GetPageRect(), QRect(QPoint(470, 150), QPoint(4229, 6564)));
}

TEST(CustomPrinter, BandHeightsCountLinesAsAStringListDoes)
{
    TPagesPrinter printer(2);
    TPrintCanvas canvas;
    // The canvas has no painter here, and its resolution must match the printer's 600 dpi for the
    // line height to be comparable.
    canvas.SetFontResolution(600);
    canvas.SetFont(printer.FontHeader());
    // The expected bands are built from this measured height, so the test does not depend on which
    // font is installed.
    const int w = canvas.TextHeight(QStringLiteral("W"));
    ASSERT_GT(w, 60) << "a 10-point font at 600 dpi";
    // A band takes the line height plus 1 for each line, and 10 more once. An empty text has no
    // band at all, not even the 10.
    const struct
    {
        const char *Label;
        QString Header, Footer;
        int Top, Bottom;
    } cases[] = {
        {"none", QString(), QString(), 0, 0},
        {"two header lines, final break adds none", QStringLiteral("a\r\nb\r\n"), QString(),
            2 * (w + 1) + 10, 0},
        {"a single space still takes a line", QString(), QStringLiteral(" "), 0, w + 1 + 10},
        {"footer of two lines", QString(), QStringLiteral(" \r\nx\t\tPage"), 0, 2 * (w + 1) + 10},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Label);
        printer.SetHeader(c.Header);
        printer.SetFooter(c.Footer);
        const QMargins m = printer.GetMargins(canvas, 1);
        EXPECT_EQ(m, QMargins(0, c.Top, 0, c.Bottom));
        EXPECT_EQ(printer.GetTextRect(canvas, 2).height(), 6744 - c.Top - c.Bottom);
    }
    // The two-line footer of the last case is still set, so an equal rectangle shows that page 1
    // really dropped it.
    printer.SetFirstPageHeadline(false);
    EXPECT_EQ(printer.GetTextRect(canvas, 1), printer.GetPageRect()) << "page 1 without bands";
}

TEST(CustomPrinter, FieldsAreSubstitutedFromTheEnd)
{
    TPagesPrinter printer(5);
    printer.SetTitle(QStringLiteral("a.txt"));
    printer.SetFields({QStringLiteral("Who=Marie")});
    // Pairs of "#" are matched from the right. In "#lone #Title#" the last two enclose Title, and
    // the single "#" left over stays as text; matching from the left would have taken "lone " as
    // the name. An empty name, "##", gives one "#", and an unknown name gives nothing.
    const struct
    {
        const char *In;
        const char *Out;
    } cases[] = {
        {"Page #page# of #pagecount#", "Page 2 of 5"},
        {"#PAGE#", "2"},
        {"100## done", "100# done"},
        {"#unknown#", ""},
        {"a#b", "a#b"},
        {"#title#", "a.txt"},
        {"by #Who#", "by Marie"},
        {"#x#y#z#", "y"},
        {"#a##b#", ""},
        {"#lone #Title#", "#lone a.txt"},
    };
    for (const auto &c : cases) {
        QString s = QString::fromUtf8(c.In);
        printer.ReplaceFields(s, 2);
        EXPECT_EQ(s, QString::fromUtf8(c.Out)) << c.In;
    }
    QString now = QStringLiteral("#time#|#date#|#DateTime#");
    printer.ReplaceFields(now, 1);
    // Date and time are written as the locale does, so the pattern allows a one-digit hour and a
    // mark such as PM, and leaves the form of the date open.
    EXPECT_TRUE(QRegularExpression(
        QStringLiteral("^\\d?\\d:\\d\\d:\\d\\d( ..)?\\|.+\\|.+ \\d?\\d:\\d\\d:\\d\\d"))
                    .match(now)
                    .hasMatch())
        << now.toStdString();
    // A user field named as a built-in one wins; names compare without case.
    printer.SetFields({QStringLiteral("Page=user page"), QStringLiteral("Who=Marie")});
    QString s = QStringLiteral("#page#");
    printer.ReplaceFields(s, 2);
    EXPECT_EQ(s, QStringLiteral("user page"));
    // The handler leaves Value alone for other names, and Title then keeps its built-in value.
    printer.OnGetField = [](QObject *, const QString &Name, QString &Value) {
        if (Name == QStringLiteral("Who"))
            Value = QStringLiteral("Paul");
    };
    s = QStringLiteral("#Who# #Title#");
    printer.ReplaceFields(s, 1);
    EXPECT_EQ(s, QStringLiteral("Paul a.txt")) << "the event has the last word";
}

TEST(CustomPrinter, HeaderLinesSplitAtTabs)
{
    // Only the first two tabs split; a third stays inside the right part. Fields are not
    // substituted at this step, so "#title#" comes out unchanged.
    const struct
    {
        const char *Line, *Left, *Centre, *Right;
    } cases[] = {
        {"a", "a", "", ""},
        {"a\tb", "a", "b", ""},
        {"\t\t#title#", "", "", "#title#"},
        {"l\tc\tr\tmore", "l", "c", "r\tmore"},
    };
    for (const auto &c : cases) {
        QString l, m, r;
        TecCustomPrinter::SplitHeaderLine(QString::fromUtf8(c.Line), l, m, r);
        EXPECT_EQ(l, QString::fromUtf8(c.Left)) << c.Line;
        EXPECT_EQ(m, QString::fromUtf8(c.Centre)) << c.Line;
        EXPECT_EQ(r, QString::fromUtf8(c.Right)) << c.Line;
    }
}

TEST(CustomPrinter, TitleAtTheRightEdgeOfTheHeader)
{
    TPagesPrinter printer(1);
    printer.SetTitle(QStringLiteral("a.txt"));
    printer.SetHeader(QStringLiteral("\t\t#title#\r\n"));
    // The image is as wide as the printable area but only 400 pixels high, enough to hold the
    // header band.
    QImage image(4676, 400, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    TPrintCanvas canvas(&painter);
    canvas.SetFontResolution(600);
    printer.PrintPage(canvas, 1);
    // The band is measured on the canvas that drew it, before the painter ends.
    const int band = printer.GetMargins(canvas, 1).top();
    painter.end();
    ASSERT_GT(band, 0);
    const QRect ink = korvex::test::InkBounds(image, QRect(0, 0, 4676, band));
    ASSERT_FALSE(ink.isNull());
    EXPECT_GT(ink.left(), 4000) << "right part";
    // The image ends at column 4675, so the title must reach to within 75 pixels of the edge.
    EXPECT_GE(ink.right(), 4600);
}

TEST(CustomPrinter, AMarginBelowTheSmallestIsRaisedToIt)
{
    TPagesPrinter printer(1);
    printer.SetUnits(TecCustomPrinter::puCM);
    printer.SetMarginLeft(2);
    EXPECT_DOUBLE_EQ(printer.MarginLeft(), 2);
    printer.SetMarginLeft(0.1);
    // The smallest left margin is 130 pixels at 600 dpi: 0.55 cm.
    EXPECT_NEAR(printer.MarginLeft(), 130.0 / 600 * 2.54, 1e-9);
    // At its smallest the margin coincides with the edge of the printable area, which is where the
    // rectangle starts counting.
    EXPECT_EQ(printer.GetPageRect().left(), 0);
    printer.SetUnits(TecCustomPrinter::puMM);
    printer.SetMarginBottom(-5);
    EXPECT_NEAR(printer.MarginBottom(), 121.0 / 600 * 25.4, 1e-9);
}

TEST(CustomPrinter, MarginsReadInEveryUnit)
{
    TPagesPrinter printer(1);
    printer.SetUnits(TecCustomPrinter::puCM);
    // 1.27 cm is half an inch. The unit changes only how the margin is read, so going through the
    // units in turn must not shift it.
    printer.SetMarginTop(1.27);
    const struct
    {
        TPrintUnits Unit;
        double Value;
    } cases[] = {{TecCustomPrinter::puMM, 12.7}, {TecCustomPrinter::puCM, 1.27},
        {TecCustomPrinter::puInch, 0.5}, {TecCustomPrinter::puThousandthsOfInches, 500}};
    for (const auto &c : cases) {
        printer.SetUnits(c.Unit);
        EXPECT_NEAR(printer.MarginTop(), c.Value, 1e-9) << int(c.Unit);
    }
}

TEST(CustomPrinter, ColourModesTurnARedRunGreyOrBlack)
{
    EXPECT_EQ(ColorToGray(clRed), RGBColor(20, 20, 20));
    EXPECT_EQ(ColorToGray(clWhite), clWhite) << "the weights add up to 256";
    const struct
    {
        TPrintColorMode Mode;
        TColor Text;
        bool Background;
    } cases[] = {
        {cmRGB, clRed, true},
        {cmGrayScale, RGBColor(20, 20, 20), true},
        {cmBlackWhite, clBlack, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.Mode));
        TPagesPrinter printer(1);
        printer.SetColorMode(c.Mode);
        TColor seenText = clNone;
        bool seenBackground = false;
        // The event runs while the page's colours are still in force, so it sees what the run was
        // drawn with. Starting from clNone makes the check fail if the event never comes.
        printer.OnAfterPrintPage = [&](QObject *, TCanvas &Canvas) {
            seenText = Canvas.Font().Color();
            seenBackground = Canvas.Brush().Style() != TBrush::bsClear;
        };
        QImage image(200, 200, QImage::Format_RGB32);
        QPainter painter(&image);
        TPrintCanvas canvas(&painter);
        printer.PrintPage(canvas, 1);
        EXPECT_EQ(seenText, c.Text);
        EXPECT_EQ(seenBackground, c.Background);
        EXPECT_EQ(canvas.ColorMode(), cmRGB) << "the canvas is given back as it was";
    }
}

TEST(CustomPrinter, PageOutsideTheRangeDrawsNothing)
{
    TPagesPrinter printer(2);
    TPrintCanvas canvas;
    int before = 0;
    printer.OnBeforePrintPage = [&](QObject *, TCanvas &) { ++before; };
    // Pages count from 1, so 0 and 3 both lie outside a document of two pages, and not even the
    // event before printing is raised.
    printer.PrintPage(canvas, 0);
    printer.PrintPage(canvas, 3);
    EXPECT_EQ(before, 0);
    printer.PrintPage(canvas, 2);
    EXPECT_EQ(before, 1);
    // After printing, no page is current, which is reported as -1.
    EXPECT_EQ(printer.Page(), -1);
}

TEST(CustomPrinter, AssignCopiesTheLayoutButNotTheDocument)
{
    TPagesPrinter a(1), b(1);
    a.SetUnits(TecCustomPrinter::puCM);
    a.SetMarginLeft(3);
    a.SetHeader(QStringLiteral("h"));
    a.SetTitle(QStringLiteral("t"));
    a.SetCopies(4);
    a.SetFirstPageHeadline(false);
    b.Assign(a);
    EXPECT_EQ(b.Units(), TecCustomPrinter::puCM);
    EXPECT_NEAR(b.MarginLeft(), 3, 1e-9);
    EXPECT_EQ(b.Header(), QStringLiteral("h"));
    EXPECT_FALSE(b.FirstPageHeadline());
    // Title and copies belong to one print job and keep their initial values in the target.
    EXPECT_EQ(b.Title(), QString());
    EXPECT_EQ(b.Copies(), 1);
}

TEST(CustomPrinter, FieldsAreSortedWithoutDuplicates)
{
    TPagesPrinter printer(1);
    printer.SetFields({QStringLiteral("b=2"), QStringLiteral("a=1"), QStringLiteral("b=2")});
    EXPECT_EQ(printer.Fields(), QStringList({QStringLiteral("a=1"), QStringLiteral("b=2")}));
}

} // namespace
