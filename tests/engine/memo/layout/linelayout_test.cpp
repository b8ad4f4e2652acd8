#include "engine/memo/control/publishedmemo.h"
#include "engine/memo/layout/lineinfo.h"
#include "engine/memo/layout/linewalk.h"
#include "engine/memo/settings/nonprinted.h"
#include "engine/text/store/memostrings.h"
#include "engine/text/styles/styles.h"
#include "engine/text/syntax/clientanalyzer.h"
#include "engine/text/syntax/lexer.h"
#include "engine/text/syntax/lexerrules.h"
#include "platform/gui/canvas.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Walks lines on a recording canvas (8 × 16 pixel cells) that is not the control's own.
struct TWalk
{
    TRecordingCanvas Canvas; // outlives the control that may hold it as its own
    engine::TSyntaxMemo Memo;
    TLineInfo Info;

    explicit TWalk(const QString &Text, bool Wrap = false)
    {
        Memo.Lines()->SetTextStr(Text);
        Memo.SetLineSpacing(0);
        if (Wrap)
            Memo.SetPrintOptions(Memo.PrintOptions() | TCustomSyntaxMemo::mpWordWrap);
    }
    QPoint Go(TProcessLineOper Op, int Right, QPoint Param = {}, int Left = 0, int Line = 0)
    {
        return Memo.ProcessLine(Canvas, Info, Line, Op, QRect(Left, 0, Right - Left, 16), Param);
    }
    void Measure(int Right) { Go(TCustomSyntaxMemo::ptLineHeight, Right); }
    std::vector<int> Breaks() const
    {
        std::vector<int> result;
        for (int i = 0; i < Info.WordBreakCount(); ++i)
            result.push_back(Info.WordBreaks(i));
        return result;
    }
};

TEST(LineLayout, LongSingleStyleLineIsWalkedInRunsOf512)
{
    TWalk w(QString(1000, QLatin1Char('a')));
    std::vector<int> runs;
    w.Memo.OnDrawToken
        = [&](QObject *, const QRect &, const QPoint &, int Count) { runs.push_back(Count); };
    w.Measure(100000);
    EXPECT_EQ(w.Info.Heights(0), 16);
    EXPECT_EQ(w.Info.Widths(0), 8000);
    w.Go(TCustomSyntaxMemo::ptDrawing, 100000);
    EXPECT_EQ(runs, (std::vector<int> {512, 488}));
}

TEST(LineLayout, WrapsAfterWhiteSpaceOrInsideAnOverLongWord)
{
    const struct
    {
        QString Text;
        int Chars; // wrap edge in cells
        bool AtSpace;
        std::vector<int> Breaks;
    } cases[] = {
        {"aaa bbb ccc", 8, false, {8}}, {"aaa bbb ccc", 7, false, {8}},
        {"aaa bbb ccc", 6, false, {4, 8}},
        {"abcdefghijkl", 5, false, {5, 10}},        // over-long word: at the overflowing char
        {"aaa abcdefghijkl", 5, false, {4, 9, 14}}, // the word first moves to its own line
        {"      ab", 3, false, {6}},                // white space may run past the edge
        {"      ab", 3, true, {4, 6}},              // unless wrapping at spaces
        {"abc", 3, false, {}},                      // ending exactly on the edge fits
    };
    for (const auto &c : cases) {
        TWalk w(c.Text, true);
        if (c.AtSpace)
            w.Memo.SetOptionsEx(w.Memo.OptionsEx() | TCustomSyntaxMemo::soWordWrapAtSpace);
        w.Measure(c.Chars * 8);
        EXPECT_EQ(w.Breaks(), c.Breaks) << c.Text.toStdString() << " " << c.Chars;
        EXPECT_EQ(w.Info.LineCount(), int(c.Breaks.size()) + 1);
    }
}

// Words and punctuation in runs of their own, as a lexer cuts a minified script.
struct TTokenLexer
{
    TSyntAnalyzer Lexer;
    TTokenLexer()
    {
        Lexer.SetIdleAppendDelayInit(0);
        Lexer.SetIdleAppendDelay(0);
        TSyntaxFormat *word = Lexer.Formats()->Add();
        word->SetDisplayName(QStringLiteral("Word"));
        TSyntaxFormat *sign = Lexer.Formats()->Add();
        sign->SetDisplayName(QStringLiteral("Sign"));
        sign->SetFontColor(clRed);
        const struct
        {
            const char *Expression;
            const char *Style;
        } rules[] = {{"[A-Za-z]+", "Word"}, {"[^A-Za-z\\s]", "Sign"}, {"\\s+", ""}};
        for (const auto &r : rules) {
            TTokenRule *rule = Lexer.TokenRules()->Add();
            rule->SetExpression(QString::fromLatin1(r.Expression));
            rule->SetStyleName(QString::fromLatin1(r.Style));
        }
    }
};

// A row breaks where white space comes before the break, however many runs lie between; only a
// word longer than the whole row is cut, at the character that overflows.
TEST(LineLayout, WrapsAfterWhiteSpaceInAnEarlierRun)
{
    const struct
    {
        const char *Text;
        int Chars; // wrap edge in cells
        std::vector<int> Breaks;
    } cases[] = {
        {"return a=function(b){}", 15, {7}},
        {"x.getAttribute(n)", 10, {10}},          // no white space: cut at the edge
        {"if(a) b.getAttribute(n)", 12, {6, 18}}, // back to the blank, then the long word is cut
        {"a=1; b=c.d(e,f)", 12, {5}},
        {"a = b.c.d.e", 8, {4}},
    };
    TTokenLexer lexer;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Text);
        TWalk w(QString::fromLatin1(c.Text), true);
        w.Memo.SetSyntaxAnalyzer(&lexer.Lexer);
        ASSERT_NE(w.Memo.SyntObj(), nullptr);
        w.Memo.SyntObj()->CompleteAnalysis();
        ASSERT_GT(w.Memo.SyntObj()->TagCount(), 3) << "the lexer cuts the line into runs";
        w.Measure(c.Chars * 8);
        EXPECT_EQ(w.Breaks(), c.Breaks) << c.Chars;
        EXPECT_EQ(w.Info.LineCount(), int(c.Breaks.size()) + 1);
        for (int i = 0; i < w.Info.LineCount(); ++i)
            EXPECT_LE(w.Info.Widths(i), c.Chars * 8) << "row " << i;
    }
}

TEST(LineLayout, SubLineHeightsTakeTheLineSpacing)
{
    TWalk w(QStringLiteral("aaaa bbbb"), true);
    w.Memo.SetLineSpacingBefore(2);
    w.Memo.SetLineSpacingAfter(3);
    w.Memo.SetLineSpacing(1);
    w.Measure(40);
    EXPECT_EQ(w.Breaks(), std::vector<int> {5});
    EXPECT_EQ(w.Info.Heights(0), 19);
    EXPECT_EQ(w.Info.Heights(1), 20);
    EXPECT_EQ(w.Info.Widths(0), 40);
    EXPECT_EQ(w.Info.Widths(1), 32);
    // Re-measured unwrapped, the old breaks and heights go.
    w.Measure(1000);
    EXPECT_EQ(w.Info.LineCount(), 1);
    EXPECT_EQ(w.Info.Heights(0), 22);
    EXPECT_EQ(w.Info.HeightCount(), 1);
}

TEST(LineLayout, ReMeasuringStopsAfterSixUnchangedSubLines)
{
    QString text;
    for (int i = 0; i < 10; ++i)
        text += QStringLiteral("aaa ");
    TWalk w(text, true);
    w.Measure(32);
    ASSERT_EQ(w.Info.LineCount(), 10);
    w.Info.SetHeights(8, 99);
    w.Measure(32);
    EXPECT_EQ(w.Info.Heights(8), 99); // the walk stopped before it
    w.Info.SetWordBreaks(1, 7);
    w.Measure(32);
    EXPECT_EQ(w.Info.WordBreaks(1), 8);
    EXPECT_EQ(w.Info.Heights(8), 16); // a changed break re-measures the rest
}

TEST(LineLayout, MouseToTextOnBothHalvesOfACellAndInVirtualSpace)
{
    TWalk w(QStringLiteral("abcdef"));
    w.Measure(1000);
    const struct
    {
        int X, Index;
    } cases[] = {
        {10, 0}, {13, 0}, {17, 0}, // both halves of the first cell
        {18, 0},                   // exactly on the left edge of "b": the index before it
        {19, 1}, {57, 5}, {58, 6}, {65, 6}, {66, 7},
        {58 + 8 * 3 + 1, 9}, // past the end: whole space widths
    };
    for (const auto &c : cases)
        EXPECT_EQ(w.Go(TCustomSyntaxMemo::ptMouseToText, 1000, {c.X, 4}, 10).x(), c.Index) << c.X;
}

TEST(LineLayout, TextToMouseAtWordBreaksAndInVirtualSpace)
{
    TWalk w(QStringLiteral("aaaa bbbb"), true);
    w.Measure(40 + 10);
    ASSERT_EQ(w.Breaks(), std::vector<int> {5});
    const struct
    {
        int Index;
        QPoint Expected;
    } cases[] = {
        {0, {10, 0}},
        {4, {42, 0}},
        {5, {10, 16}}, // at the break: the start of the next sub-line
        {7, {26, 16}},
        {9, {42, 16}},
        {11, {58, 16}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(w.Go(TCustomSyntaxMemo::ptTextToMouse, 50, {c.Index, 0}, 10), c.Expected)
            << c.Index;
    EXPECT_EQ(w.Go(TCustomSyntaxMemo::ptMouseToText, 50, {20, 20}, 10).x(), 6);
    EXPECT_EQ(w.Go(TCustomSyntaxMemo::ptMouseToText, 50, {20, 4}, 10).x(), 1);
}

TEST(LineLayout, AlignmentStartsAndFillsTheGap)
{
    const struct
    {
        TCustomSyntaxMemo::TAlignment Align;
        int X;
    } cases[] = {{TCustomSyntaxMemo::taLeftJustify, 40}, {TCustomSyntaxMemo::taCenter, 190},
        {TCustomSyntaxMemo::taRightJustify, 340}};
    for (const auto &c : cases) {
        TWalk w(QStringLiteral("abc"));
        w.Memo.SetAlignment(c.Align);
        w.Measure(640);
        w.Info.SetWidths(0, 300);
        EXPECT_EQ(w.Go(TCustomSyntaxMemo::ptTextToMouse, 640, {0, 0}, 40).x(), c.X);
        w.Memo.SetOwnCanvas(&w.Canvas); // the control's canvas paints its own colour
        w.Canvas.ClearLog();
        w.Go(TCustomSyntaxMemo::ptDrawing, 640, {0, -1}, 40);
        const QStringList log = w.Canvas.Log();
        EXPECT_EQ(log.contains(QStringLiteral("FillRect 40,0,%1,16").arg(c.X)), c.X > 40)
            << log.join('\n').toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("TextOut %1,0 'abc'").arg(c.X)))
            << log.join('\n').toStdString();
    }
}

TEST(LineLayout, HiddenTextAdvancesTheTabColumnsByItsOwnLength)
{
    TWalk w(QStringLiteral("ab\tc"));
    TSyntaxFormat hidden;
    hidden.SetHidden(true);
    w.Memo.OnGetStyleEntry = [&](QObject *, int CurPos, TStyleEntries &List, int &NextPos) {
        if (CurPos < 2)
            List.Add(&hidden, 0, 2);
        NextPos = CurPos < 2 ? 2 : -1;
    };
    w.Measure(1000);
    // The tab stands at column 2 and reaches the stop at 4: two cells, as the conversions say.
    EXPECT_EQ(w.Go(TCustomSyntaxMemo::ptTextToMouse, 1000, {3, 0}).x(), 16);
    EXPECT_EQ(w.Go(TCustomSyntaxMemo::ptTextToMouse, 1000, {1, 0}).x(), 0);
    EXPECT_FALSE(w.Info.RendererHidden());
    // All of it hidden: the measuring pass marks the line hidden.
    w.Memo.OnGetStyleEntry = [&](QObject *, int, TStyleEntries &List, int &NextPos) {
        List.Add(&hidden, 0, 4);
        NextPos = -1;
    };
    w.Measure(1000);
    EXPECT_TRUE(w.Info.RendererHidden());
}

TEST(LineLayout, VerticalAlignmentPlacesTheTextInTheSubLine)
{
    const struct
    {
        TSyntaxFormat::TVertAlignment Align;
        int Top;
    } cases[]
        = {{TSyntaxFormat::vaTop, 0}, {TSyntaxFormat::vaCenter, 7}, {TSyntaxFormat::vaBottom, 14}};
    for (const auto &c : cases) {
        TWalk w(QStringLiteral("ab"));
        TSyntaxFormat style;
        style.SetVertAlignment(c.Align);
        w.Memo.OnGetStyleEntry = [&](QObject *, int, TStyleEntries &List, int &NextPos) {
            List.Add(&style, 0, 2);
            NextPos = -1;
        };
        w.Info.SetHeights(0, 30);
        w.Go(TCustomSyntaxMemo::ptDrawing, 100, {0, -1});
        EXPECT_TRUE(w.Canvas.Log().contains(QStringLiteral("TextOut 0,%1 'ab'").arg(c.Top)))
            << w.Canvas.Log().join('\n').toStdString();
    }
}

TEST(RunDrawing, NonPrintedMarksForSpacesTabsAndLineEnds)
{
    TWalk w(QStringLiteral("a b\tc\r\nx"));
    w.Memo.SetOwnCanvas(&w.Canvas);
    w.Memo.NonPrinted()->SetVisible(true);
    w.Memo.SetNonPrintedSpaces(true);
    w.Memo.SetNonPrintedEol(true);
    w.Memo.SetNonPrintedEolDetails(false);
    TNonPrinted *np = w.Memo.NonPrinted();
    w.Measure(1000);
    w.Canvas.ClearLog();
    w.Go(TCustomSyntaxMemo::ptDrawing, 1000, {0, -1});
    QStringList log = w.Canvas.Log();
    const auto out = [](int X, int Y, QChar C) {
        return QStringLiteral("TextOut %1,%2 '%3'").arg(X).arg(Y).arg(C);
    };
    EXPECT_TRUE(log.contains(out(8, 0, np->SpaceChar()))) << log.join('\n').toStdString();
    EXPECT_TRUE(log.contains(out(24, 0, np->TabChar())));
    // A two-character break is a hard one.
    EXPECT_TRUE(log.contains(out(40, 0, np->LineBreakChar())));

    w.Memo.SetNonPrintedEolDetails(true);
    w.Canvas.ClearLog();
    w.Go(TCustomSyntaxMemo::ptDrawing, 1000, {0, -1});
    log = w.Canvas.Log();
    const int cr = int(log.indexOf(QStringLiteral("TextOut 42,1 'CR'")));
    const int lf = int(log.indexOf(QStringLiteral("TextOut 60,1 'LF'")));
    EXPECT_GE(cr, 0) << log.join('\n').toStdString();
    EXPECT_GT(lf, cr);
    // The last line has no break to mark.
    w.Canvas.ClearLog();
    w.Go(TCustomSyntaxMemo::ptDrawing, 1000, {0, -1}, 0, 1);
    EXPECT_FALSE(w.Canvas.Log().join('\n').contains(QStringLiteral("'LF'")));
    w.Memo.SetOwnCanvas(nullptr);
}

TEST(LineLayout, AFailingLineDoesNotStopThePaint)
{
    TWalk w(QStringLiteral("ab"));
    w.Memo.OnDrawToken = [](QObject *, const QRect &, const QPoint &, int) {
        throw std::runtime_error("token drawing failed");
    };
    EXPECT_EQ(w.Go(TCustomSyntaxMemo::ptDrawing, 100, {0, -1}), QPoint(0, 0));
    RethrowLineDrawErrors = true;
    EXPECT_THROW(w.Go(TCustomSyntaxMemo::ptDrawing, 100, {0, -1}), std::runtime_error);
    RethrowLineDrawErrors = false;
}

} // namespace
