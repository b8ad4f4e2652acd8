/*
 * Checks how an editor's text is divided into printed pages, which lines or parts of lines are
 * printed, and what ends up in a PDF. TPrinted ties an editor to a TLoggingPrinter, which draws as
 * usual but also records line-number bands. Layout tests paginate with UpdatePages and then read
 * page breaks and line layouts, or draw on a canvas without a device at 600 dots per inch. The PDF
 * tests print into a temporary folder and read the file back with the pdfinfo, pdftotext and
 * pdftoppm tools, which must be installed.
 */
#include "engine/services/print/syntprinter.h"

#include "engine/memo/control/publishedmemo.h"
#include "engine/memo/layout/collapsedranges.h"
#include "engine/memo/layout/lineinfo.h"
#include "engine/text/store/memostrings.h"
#include "engine/text/syntax/clientanalyzer.h"
#include "engine/text/syntax/lexer.h"
#include "engine/text/syntax/lexerrules.h"
#include "printtesthelpers.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {

using M = TCustomSyntaxMemo;
using namespace korvex::test;

// A syntax printer that writes down every line-number band it draws.
class TLoggingPrinter : public TecSyntPrinter
{
public:
    // Line is the zero-based line being printed when the band was drawn; Rect is the band's area
    // on the page.
    struct TBand
    {
        int Page, Kind, Line;
        QRect Rect;
    };
    std::vector<TBand> Bands;
    void DrawMargin(TPrintCanvas &Canvas, const QRect &Rect, int Kind, int PageNum) override
    {
        // Lower kinds are other margins and are drawn without being recorded. The base class is
        // called for every kind, so the record does not alter the output.
        if (Kind >= 2)
            Bands.push_back({PageNum, Kind, CurrentLine(), Rect});
        TecSyntPrinter::DrawMargin(Canvas, Rect, Kind, PageNum);
    }
    using TecSyntPrinter::PrintPageContent;
};

// Lines are numbered from 1, so the line at index i reads "line i+1". There is no line break after
// the last one, which keeps the editor's line count equal to Count.
QString Numbered(int Count, const QString &Prefix = QStringLiteral("line "))
{
    QStringList lines;
    for (int i = 0; i < Count; ++i)
        lines << Prefix + QString::number(i + 1);
    return lines.join(u'\n');
}

// Memo comes before Printer so that it is destroyed after the printer attached to it.
struct TPrinted
{
    engine::TSyntaxMemo Memo;
    TLoggingPrinter Printer;

    explicit TPrinted(const QString &Text)
    {
        Memo.resize(600, 400);
        Memo.Lines()->SetTextStr(Text);
        TFont font = Memo.Font();
        // A fixed font and size make line heights and wrapping the same for every test in this
        // setup.
        font.SetName(QStringLiteral("DejaVu Sans Mono"));
        font.SetSize(10);
        Memo.SetFont(font);
        Printer.SetSyntMemo(&Memo);
    }
    // Height of one unwrapped line at the printer's resolution.
    int LineHeight()
    {
        // LineLayout returns what the last pagination laid out, so the pages are brought up to
        // date first.
        Printer.UpdatePages();
        const TLineInfo *info = Printer.LineLayout(0);
        return info ? info->Heights(0) : 0;
    }
    int TextHeight()
    {
        TPrintCanvas canvas;
        // The same resolution as the line layouts, so that TextHeight() / LineHeight() is a number
        // of lines.
        canvas.SetFontResolution(600);
        return Printer.GetTextRect(canvas, 1).height();
    }
    std::vector<TPageBreak> Breaks()
    {
        Printer.UpdatePages();
        return Printer.PageBreaks();
    }
    // Draws a page on a canvas without a device (sizes only).
    void PrintPage(int Page)
    {
        TPrintCanvas canvas;
        canvas.SetFontResolution(600);
        Printer.PrintPage(canvas, Page);
    }
};

TEST(SyntPrinter, LinesFillEachPageAndTheNextStartsWhereOneEnds)
{
    TPrinted p(Numbered(300));
    const int h = p.LineHeight();
    // A 10-point font is about 83 pixels high at 600 dots per inch. A smaller result would mean
    // that lines were measured at another resolution.
    ASSERT_GT(h, 60);
    const int perPage = p.TextHeight() / h;
    const auto breaks = p.Breaks();
    // The line count divided by the lines per page, rounded up: with 70 lines a page, (300 + 69) /
    // 70 = 5 pages.
    ASSERT_EQ(int(breaks.size()), (300 + perPage - 1) / perPage);
    for (size_t k = 0; k < breaks.size(); ++k)
        EXPECT_EQ(breaks[k], (TPageBreak {int(k) * perPage, 0})) << k;
    EXPECT_EQ(p.Printer.PageCount(), int(breaks.size()));
}

TEST(SyntPrinter, AWrappedLineIsSplitAtASubLineAndItsNumberRepeated)
{
    // One short line is enough to measure how many lines fit; the real text is built from that
    // number.
    TPrinted p(QStringLiteral("x"));
    const int h = p.LineHeight();
    const int fit = p.TextHeight() / h;
    // Two lines' room left on page 1 for a line that wraps into many sub-lines.
    QString text
        = Numbered(fit - 2) + u'\n' + QString(200, u'w').replace(u'w', QStringLiteral("word "));
    p.Memo.Lines()->SetTextStr(text);
    p.Printer.SetLineNumbersPos(TecSyntPrinter::lnpLeft);
    // Text and number position have changed since the first pagination, so the pages are discarded
    // before the breaks are read.
    p.Printer.Refresh();
    const auto breaks = p.Breaks();
    const int longLine = fit - 2;
    const TLineInfo *layout = p.Printer.LineLayout(longLine);
    ASSERT_NE(layout, nullptr);
    // More than four sub-lines leave at least three for page 2, so the two bands below differ in
    // height.
    ASSERT_GT(layout->LineCount(), 4) << "the line wraps at the page width";
    ASSERT_GE(breaks.size(), 2u);
    EXPECT_EQ(breaks[1], (TPageBreak {longLine, 2})) << "the first sub-line that did not fit";

    p.PrintPage(1);
    p.PrintPage(2);
    std::vector<TLoggingPrinter::TBand> longBands;
    for (const auto &b : p.Printer.Bands)
        if (b.Line == longLine)
            longBands.push_back(b);
    ASSERT_EQ(longBands.size(), 2u) << "one number on each page";
    EXPECT_EQ(longBands[0].Page, 1);
    EXPECT_EQ(longBands[0].Rect.height(), 2 * h) << "centred over its two sub-lines on page 1";
    EXPECT_EQ(longBands[1].Page, 2);
    // Everything after the two sub-lines on page 1 fits on page 2, so the second band covers the
    // rest of the line's height.
    EXPECT_EQ(longBands[1].Rect.height(), layout->Height() - 2 * h);
}

TEST(SyntPrinter, LineNumberBandSides)
{
    TPrinted p(Numbered(3));
    TPrintCanvas canvas;
    canvas.SetFontResolution(600);
    canvas.SetFont(p.Printer.FontLineNumders());
    // The band is as wide as six digits in the line-number font, whatever the numbers in the text.
    const int w = canvas.TextWidth(QStringLiteral("000000"));
    ASSERT_GT(w, 0);
    const struct
    {
        TLineNumbersPos Pos;
        const char *Sides; // page 1 to 4: L left, R right, - none
    } cases[] = {
        {TecSyntPrinter::lnpNone, "----"},
        {TecSyntPrinter::lnpLeft, "LLLL"},
        {TecSyntPrinter::lnpRight, "RRRR"},
        {TecSyntPrinter::lnpOddLeft, "LRLR"},
        {TecSyntPrinter::lnpOddRight, "RLRL"},
    };
    for (const auto &c : cases) {
        p.Printer.SetLineNumbersPos(c.Pos);
        for (int page = 1; page <= 4; ++page) {
            const QMargins m = p.Printer.GetMargins(canvas, page);
            // Pages count from 1 and the string from 0. In "LRLR" page 3 reads index 2, an L: odd
            // pages have their numbers on the left.
            const char side = c.Sides[page - 1];
            EXPECT_EQ(m.left(), side == 'L' ? w : 0) << int(c.Pos) << " page " << page;
            EXPECT_EQ(m.right(), side == 'R' ? w : 0) << int(c.Pos) << " page " << page;
        }
    }
}

TEST(SyntPrinter, AFirstPageWithoutHeadlineHasNoNumbers)
{
    TPrinted p(Numbered(3));
    p.Printer.SetLineNumbersPos(TecSyntPrinter::lnpLeft);
    p.Printer.SetFirstPageHeadline(false);
    p.PrintPage(1);
    // Turning off the first page's headline also removes its line numbers. As nothing was recorded
    // here, the three bands counted below all come from the second printing.
    EXPECT_TRUE(p.Printer.Bands.empty());
    p.Printer.SetFirstPageHeadline(true);
    p.PrintPage(1);
    EXPECT_EQ(p.Printer.Bands.size(), 3u);
}

TEST(SyntPrinter, WhichPartOfEachLineIsPrinted)
{
    TPrinted p(QStringLiteral("abcdef\nghijkl\nmnopqr"));
    TSyntMemoStrings *lines = p.Memo.Lines();
    // LineIndex gives a position counted from 1, while selections and print ranges count from 0.
    // Asking for the line's start also avoids assuming how long a line break is.
    const int s1 = lines->LineIndex(1) - 1;
    struct TPart
    {
        // From and To are columns in the line. To = 0 stands for the end of the line, so {true, 0,
        // 0} is a whole line.
        bool Printed;
        int From, To;
    };
    const auto parts = [&] {
        std::vector<TPart> result;
        for (int i = 0; i < 3; ++i) {
            TPart part {};
            part.Printed = p.Printer.GetLineRange(i, part.From, part.To);
            result.push_back(part);
        }
        return result;
    };
    const auto expect = [&](const char *Label, std::vector<TPart> Expected) {
        SCOPED_TRACE(Label);
        const auto got = parts();
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(got[i].Printed, Expected[i].Printed) << "line " << i;
            // The columns are compared only for printed lines; for a line left out they carry no
            // meaning here.
            if (got[i].Printed && Expected[i].Printed) {
                EXPECT_EQ(got[i].From, Expected[i].From) << "line " << i;
                EXPECT_EQ(got[i].To, Expected[i].To) << "line " << i;
            }
        }
    };
    expect("everything", {{true, 0, 0}, {true, 0, 0}, {true, 0, 0}});
    p.Printer.SetPrintStartPos(s1);
    expect("from line 1 to the end", {{false, 0, 0}, {true, 0, 0}, {true, 0, 0}});
    p.Printer.SetPrintStartPos(6);
    p.Printer.SetPrintEndPos(s1 + 2);
    expect("a line ending where the range starts is printed",
        {{true, 6, 0}, {true, 0, 2}, {false, 0, 0}});
    // Zero for both positions lifts the range again, so that the selection alone decides in the
    // cases that follow.
    p.Printer.SetPrintStartPos(0);
    p.Printer.SetPrintEndPos(0);
    p.Printer.SetPrintSelection(true);
    p.Memo.SetSelection(s1 + 2, 3);
    expect("a selection inside line 1", {{false, 0, 0}, {true, 2, 5}, {false, 0, 0}});
    p.Memo.SetSelection(3, s1 - 3 + 2);
    expect("a selection from the middle of line 0", {{true, 3, 0}, {true, 0, 2}, {false, 0, 0}});
    p.Memo.SetSelRect(QRect(QPoint(1, 1), QPoint(4, 2)));
    expect("a column block", {{false, 0, 0}, {true, 1, 4}, {true, 1, 4}});
}

TEST(SyntPrinter, FoldedLinesAreLeftOutOnlyWhenAsked)
{
    TPrinted p(Numbered(6));
    TSyntMemoStrings *lines = p.Memo.Lines();
    p.Memo.CollapseLines(lines->LineIndex(1) - 1, lines->LineIndex(4) - 1);
    // Without a closed fold in the editor the default case below would pass for the wrong reason.
    ASSERT_FALSE(p.Memo.Collapsed()->IsLineVisible(2));
    p.Printer.UpdatePages();
    EXPECT_NE(p.Printer.LineLayout(2), nullptr) << "printed in full by default";
    // The flag is added to the options already set. No Refresh is needed: UpdatePages alone has to
    // notice the new option.
    p.Printer.SetOptions(p.Printer.Options() | M::mpHideCollapsed);
    p.Printer.UpdatePages();
    EXPECT_NE(p.Printer.LineLayout(1), nullptr) << "the fold's first line stays";
    EXPECT_EQ(p.Printer.LineLayout(2), nullptr);
    EXPECT_EQ(p.Printer.LineLayout(3), nullptr);
    EXPECT_NE(p.Printer.LineLayout(5), nullptr);
}

TEST(SyntPrinter, NoEmptyFirstPage)
{
    // A text area lower than one line: each page takes one line, the first included.
    TPrinted p(Numbered(3));
    p.Printer.SetMarginTop(5);
    // 11.69 is the height of an A4 sheet in inches. With 5 at the top and 6.64 at the bottom, 0.05
    // inch is left, 30 pixels at 600 dots per inch and less than half a line.
    p.Printer.SetMarginBottom(11.69 - 5 - 0.05);
    ASSERT_LT(p.TextHeight(), p.LineHeight());
    const std::vector<TPageBreak> oneEach = {{0, 0}, {1, 0}, {2, 0}};
    EXPECT_EQ(p.Breaks(), oneEach);

    TPrinted q(Numbered(3));
    int asked = 0;
    q.Printer.OnForceNewPage = [&](QObject *, const QRect &, int, int, int, bool &Force) {
        ++asked;
        Force = true;
    };
    // Discards earlier pages so that the next pagination asks the new handler.
    q.Printer.Refresh();
    EXPECT_EQ(q.Breaks(), oneEach) << "a forced page on line 0 is not a second page";
    EXPECT_EQ(asked, 3);
}

TEST(SyntPrinter, WithoutAnEditorThereAreNoPages)
{
    TecSyntPrinter printer;
    EXPECT_EQ(printer.PageCount(), 0);
    {
        // The editor lives only in this block while the printer goes on. Attaching registers the
        // printer as a client, and when the editor is destroyed the printer's pointer to it must
        // become null.
        engine::TSyntaxMemo memo;
        memo.Lines()->SetTextStr(QStringLiteral("a"));
        printer.SetSyntMemo(&memo);
        EXPECT_EQ(memo.ClientCount(), 1);
        EXPECT_EQ(printer.PageCount(), 1);
    }
    EXPECT_EQ(printer.SyntMemo(), nullptr) << "the editor went";
    printer.Refresh();
    EXPECT_EQ(printer.PageCount(), 0);
}

// A lexer showing words in red.
struct TRedWords
{
    TSyntAnalyzer Lexer;
    TRedWords()
    {
        Lexer.SetIdleAppendDelayInit(0);
        Lexer.SetIdleAppendDelay(0);
        TSyntaxFormat *red = Lexer.Formats()->Add();
        red->SetDisplayName(QStringLiteral("Red"));
        TFont font;
        font.SetName(QStringLiteral("DejaVu Sans Mono"));
        font.SetSize(10);
        font.SetColor(clRed);
        red->SetFont(font);
        TTokenRule *rule = Lexer.TokenRules()->Add();
        rule->SetExpression(QStringLiteral("[A-Za-z]+"));
        rule->SetStyle(red);
    }
};

// Fixture for the tests that print to a file; the temporary folder and file names come from
// TempDirTest.
class SyntPrinterPdf : public TempDirTest
{
};

TEST_F(SyntPrinterPdf, ThreeCopiesOfTwoPagesAreSixSheets)
{
    TPrinted p(Numbered(300));
    const QString file = TempFile(QStringLiteral("out.pdf"));
    p.Printer.SetOutputFileName(file);
    p.Printer.SetCopies(3);
    // Pages 2 and 3 are asked for below, so the text has to reach a third page.
    ASSERT_GE(p.Printer.PageCount(), 3);
    p.Printer.PrintPages(2, 3, true);
    EXPECT_EQ(PdfPageCount(file), 6);
    // Extracts the text of the first sheet only; the final "-" sends it to standard output, which
    // RunTool returns.
    const QString text = RunTool(QStringLiteral("pdftotext"),
        {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), file,
            QStringLiteral("-")});
    const int first = p.Printer.PageBreaks()[1].Line + 1;
    EXPECT_TRUE(text.contains(QStringLiteral("line %1\n").arg(first))) << "page 2 comes first";
    EXPECT_FALSE(text.contains(QStringLiteral("line 1\n")));
}

TEST_F(SyntPrinterPdf, APrintedPageShowsTheTextInItsStyles)
{
    // Declared before the editor so that the lexer is destroyed after it.
    TRedWords red;
    TPrinted p(Numbered(20));
    p.Memo.SetSyntaxAnalyzer(&red.Lexer);
    // Finishes the analysis now, so that each word has its style before the page is drawn.
    p.Memo.SyntObj()->CompleteAnalysis();
    // The tabs separate the header's parts, and #title# is replaced by the title set below, which
    // the extracted text must contain.
    p.Printer.SetHeader(QStringLiteral("\t\t#title#\r\n"));
    p.Printer.SetTitle(QStringLiteral("a.txt"));
    const QString file = TempFile(QStringLiteral("styled.pdf"));
    p.Printer.SetOutputFileName(file);
    p.Printer.Print();
    ASSERT_EQ(PdfPageCount(file), 1);
    const QImage page = RenderPdfPage(file, 1, 100, TempPath());
    ASSERT_FALSE(page.isNull());
    EXPECT_GT(CountPixels(page, QColor(255, 0, 0)), 50) << "the words in red";
    const QString text = RunTool(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
    EXPECT_TRUE(text.contains(QStringLiteral("a.txt")));
    EXPECT_TRUE(text.contains(QStringLiteral("line 20")));

    // The second print replaces the same file. The words must still be there, only dark: no pixel
    // near red, and more than 50 near black.
    p.Printer.SetColorMode(cmBlackWhite);
    p.Printer.Print();
    const QImage black = RenderPdfPage(file, 1, 100, TempPath());
    EXPECT_EQ(CountPixels(black, QColor(255, 0, 0)), 0);
    EXPECT_GT(CountPixels(black, QColor(0, 0, 0), 60), 50);
    p.Memo.SetSyntaxAnalyzer(nullptr);
}

TEST_F(SyntPrinterPdf, TheEditorsPrintCommandsReachThePrinter)
{
    TPrinted p(QStringLiteral("abc\ndef"));
    const QString file = TempFile(QStringLiteral("cmd.pdf"));
    p.Printer.SetOutputFileName(file);
    p.Memo.SetSelection(0, 2);
    // Command 631 prints the selection and 630 the whole text. Each sets the printer's
    // PrintSelection to match, so the second is not held to the selection that still exists.
    p.Memo.ExecCommand(631);
    EXPECT_TRUE(p.Printer.PrintSelection());
    // simplified() turns line breaks and the page end that pdftotext writes into single spaces and
    // trims the ends, so only the words are compared.
    EXPECT_EQ(RunTool(QStringLiteral("pdftotext"), {file, QStringLiteral("-")}).simplified(),
        QStringLiteral("ab"));
    p.Memo.ExecCommand(630);
    EXPECT_FALSE(p.Printer.PrintSelection());
    EXPECT_EQ(RunTool(QStringLiteral("pdftotext"), {file, QStringLiteral("-")}).simplified(),
        QStringLiteral("abc def"));
}

TEST_F(SyntPrinterPdf, OnlyTheSelectionOrTheBlockIsPrinted)
{
    TPrinted p(QStringLiteral("alpha one\nbravo two\ncharlie three\ndelta four"));
    const QString file = TempFile(QStringLiteral("sel.pdf"));
    p.Printer.SetOutputFileName(file);
    TSyntMemoStrings *lines = p.Memo.Lines();
    const auto printed = [&] {
        p.Printer.Print();
        return RunTool(QStringLiteral("pdftotext"), {file, QStringLiteral("-")}).simplified();
    };
    p.Memo.SetSelection(lines->LineIndex(1) - 1 + 6, 12);
    p.Printer.SetPrintSelection(true);
    EXPECT_EQ(printed(), QStringLiteral("two charlie"));
    p.Memo.SetSelRect(QRect(QPoint(0, 1), QPoint(5, 2)));
    EXPECT_EQ(printed(), QStringLiteral("bravo charl"));
    p.Printer.SetPrintSelection(false);
    // With the selection switched off the positions count again. The start skips two characters of
    // "delta four", and an end of 0 means up to the end of the text.
    p.Printer.SetPrintStartPos(lines->LineIndex(3) - 1 + 2);
    p.Printer.SetPrintEndPos(0);
    EXPECT_EQ(printed(), QStringLiteral("lta four"));
}

} // namespace
