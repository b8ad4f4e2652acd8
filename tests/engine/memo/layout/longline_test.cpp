// One very long unwrapped line, with and without a lexer: laying it out, painting its first
// screen and laying it out again once the analysis has gone over it must walk a bounded part of
// it, whatever its length; the part shown takes its styles as the analysis reaches it.

#include "engine/memo/control/publishedmemo.h"
#include "engine/memo/layout/lineinfo.h"
#include "engine/memo/layout/linewalk.h"
#include "engine/text/store/memostrings.h"
#include "engine/text/styles/styles.h"
#include "engine/text/syntax/clientanalyzer.h"
#include "engine/text/syntax/lexer.h"
#include "platform/gui/graphics.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>

namespace {

// "end" in red, everything else plain; the idle pass is left to the test.
struct TRedEnd
{
    TSyntAnalyzer Lexer;
    TRedEnd()
    {
        Lexer.SetIdleAppendDelayInit(1000000);
        Lexer.SetIdleAppendDelay(1000000);
        TSyntaxFormat *keyword = Lexer.Formats()->Add();
        keyword->SetDisplayName(QStringLiteral("Keyword"));
        keyword->SetFontColor(clRed);
        TTokenRule *rule = Lexer.TokenRules()->Add();
        rule->SetExpression(QStringLiteral("end"));
        rule->SetStyleName(keyword->DisplayName());
    }
};

QString Line(int Characters)
{
    QString s;
    s.reserve(Characters + 8);
    while (s.size() < Characters)
        s += QStringLiteral("end x\tword ");
    s.truncate(Characters);
    return s;
}

// Red text pixels in the first 200 pixels of the first row.
int RedPixels(engine::TSyntaxMemo &Memo)
{
    const QImage image = Memo.viewport()->grab().toImage();
    int red = 0;
    for (int y = 0; y < std::min(Memo.DefTextExt().height(), image.height()); ++y)
        for (int x = Memo.Margin().left(); x < Memo.Margin().left() + 200; ++x) {
            const QColor c = image.pixelColor(x, y);
            red += c.red() > 150 && c.green() < 100 && c.blue() < 100;
        }
    return red;
}

struct TShown
{
    TRedEnd Red;
    engine::TSyntaxMemo Memo;
    TShown(int Characters, bool Lexer)
    {
        Memo.Caret()->SetVisible(false);
        if (Lexer)
            Memo.SetSyntaxAnalyzer(&Red.Lexer);
        Memo.resize(400, 120);
        Memo.show();
        Memo.Lines()->SetTextStr(Line(Characters));
    }
    // Characters walked by Action.
    template <class F> int64_t Walked(F &&Action)
    {
        const int64_t before = LineWalkChars;
        Action();
        return LineWalkChars - before;
    }
};

// What a screen of the line costs to lay out and draw, from the line start: the measured part
// and a screen of runs.
constexpr int64_t ScreenBound = LongLineMeasure + 8 * MaxRunLength;

TEST(LongLine, LayoutAndFirstPaintWalkABoundedPart)
{
    for (const bool lexer : {false, true}) {
        SCOPED_TRACE(lexer ? "with a lexer" : "plain");
        int64_t walked[2] = {};
        const int lengths[2] = {4 * LongLineMeasure, 16 * LongLineMeasure};
        for (int k = 0; k < 2; ++k) {
            TShown s(lengths[k], lexer);
            walked[k] = s.Walked([&] { s.Memo.grab(); });
            // As tall as a short line of the same text, and as wide per character.
            TShown shortLine(LongLineMeasure / 2, lexer);
            shortLine.Memo.grab();
            const TLineInfo *info = s.Memo.CachedLineInfo(0);
            const TLineInfo *shortInfo = shortLine.Memo.CachedLineInfo(0);
            ASSERT_NE(info, nullptr);
            ASSERT_NE(shortInfo, nullptr);
            EXPECT_EQ(info->Height(), shortInfo->Height());
            const double perChar = double(info->Width()) / lengths[k];
            const double shortPerChar = double(shortInfo->Width()) / (LongLineMeasure / 2);
            EXPECT_NEAR(perChar, shortPerChar, shortPerChar * 0.05);
        }
        EXPECT_LE(walked[0], ScreenBound);
        EXPECT_LE(walked[1], ScreenBound);
    }
}

TEST(LongLine, TheShownPartTakesItsStylesAsTheAnalysisGoesAndTheLineIsLaidOutCheaply)
{
    TShown s(32 * LongLineMeasure, true);
    TClientSyntAnalyzer *anal = s.Memo.SyntObj();
    ASSERT_NE(anal, nullptr);
    s.Memo.grab();
    ASSERT_TRUE(s.Memo.CachedLineInfo(0)->Unstyled());

    // The analysis covers the start of the line only: the screen shows it in its styles while
    // the line's layout waits for the end of the analysis.
    anal->AppendToPos(2 * LongLineMeasure);
    EXPECT_FALSE(anal->IsFinished());
    s.Memo.AnalysisProgress();
    EXPECT_GT(RedPixels(s.Memo), 5);
    EXPECT_TRUE(s.Memo.CachedLineInfo(0)->Unstyled());

    // The analysis ends: the line is laid out again in its styles, at the cost of a screen.
    anal->CompleteAnalysis();
    s.Memo.AnalysisProgress();
    EXPECT_TRUE(s.Memo.CachedLineInfo(0)->Invalid());
    EXPECT_LE(s.Walked([&] { s.Memo.grab(); }), ScreenBound);
    EXPECT_FALSE(s.Memo.CachedLineInfo(0)->Unstyled());
    EXPECT_GT(RedPixels(s.Memo), 5);

    // At the line's end: one walk there leaves checkpoints, a repaint then costs a screen.
    const int n = s.Memo.LineLength(0);
    s.Memo.SetCaretPos(QPoint(n, 0));
    s.Memo.grab();
    EXPECT_LE(s.Walked([&] { s.Memo.grab(); }), CheckpointInterval + 8 * MaxRunLength);
}

// Placing the caret far along a long line passes most of its runs: their widths are added up
// without making their text, and the caret lands where laying every run out puts it (an upper
// case display makes every run's text).
TEST(LongLine, TheCaretFarAlongAddsUpThePassedRunsWithoutMakingTheirText)
{
    const int length = 16 * LongLineMeasure;
    int64_t made[2] = {};
    QPoint caret[2][3];
    for (int upper = 0; upper < 2; ++upper) {
        TShown s(length, false);
        const QFontMetrics metrics(FontToQFont(s.Memo.Font()));
        if (metrics.horizontalAdvance(QLatin1Char('i'))
            != metrics.horizontalAdvance(QLatin1Char('W')))
            GTEST_SKIP() << "the control's font is not a fixed-pitch one here";
        // A character laid out as text and a control character among plain runs.
        s.Memo.Lines()->InsertTxt(QStringLiteral("\u00E9\u0001"), length / 2);
        if (upper)
            s.Memo.SetCharCase(engine::TSyntaxMemo::ecUpperCase);
        const int n = s.Memo.LineLength(0);
        s.Memo.CaretToMouse(0, 0); // the line laid out first
        const int64_t before = LineWalkRunTexts;
        caret[upper][0] = s.Memo.CaretToMouse(n, 0);
        made[upper] = LineWalkRunTexts - before;
        UseWalkCheckpoints = false;
        caret[upper][1] = s.Memo.CaretToMouse(n - 3, 0);
        caret[upper][2] = s.Memo.CaretToMouse(length / 2 + 5, 0);
        UseWalkCheckpoints = true;
    }
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(caret[0][k], caret[1][k]) << k;
    // The layout's checkpoints cover the measured part.
    EXPECT_GE(made[1], (length - LongLineMeasure) / MaxRunLength);
    EXPECT_LE(made[0], 8);
}

// Right-to-left segments of a long line are kept between walks: an edit that adds one must be
// seen, as a fresh control with the same text sees it.
TEST(LongLine, KeptRightToLeftSegmentsFollowTheText)
{
    TShown s(2 * LongLineMeasure, false);
    const QString hebrew = QStringLiteral("\u05D0\u05D1\u05D2 ");
    for (int edit = 0; edit < 2; ++edit) {
        SCOPED_TRACE(edit);
        s.Memo.Lines()->InsertTxt(hebrew, edit == 0 ? 10 : 30);
        TShown fresh(1, false);
        fresh.Memo.Lines()->SetTextStr(s.Memo.Lines()->Text());
        for (int pos : {0, 9, 10, 11, 12, 13, 14, 30, 31, 33, 40, 200}) {
            SCOPED_TRACE(pos);
            EXPECT_EQ(s.Memo.CaretToMouse(pos, 0), fresh.Memo.CaretToMouse(pos, 0));
        }
    }
}

} // namespace
