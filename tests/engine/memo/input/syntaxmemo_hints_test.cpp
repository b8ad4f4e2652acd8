// Hover hints of the editor control, driven by a hand-wound clock and a pinned mouse.
#include "../layout/memoview.h"

#include "engine/memo/layout/collapsedranges.h"
#include "engine/memo/paint/hintwindow.h"
#include "engine/memo/settings/gutter.h"
#include "engine/memo/settings/hintprops.h"
#include "engine/text/syntax/clientanalyzer.h"
#include "engine/text/syntax/lexer.h"
#include "engine/text/syntax/lexerrules.h"

#include <gtest/gtest.h>

namespace {

// A clock that never runs out by itself. Start and Stop only record the state, and a test calls
// HintTimerFired at the moment when the time would be over.
struct TFakeClock : TCustomSyntaxMemo::THintClock
{
    bool Running = false;
    int Time = 0;
    void Start(int Interval) override
    {
        // A new start replaces the interval, so Time tells which phase of the hint began last.
        // Stop leaves the value in place.
        Running = true;
        Time = Interval;
    }
    void Stop() override { Running = false; }
    bool Active() const override { return Running; }
    int Interval() const override { return Time; }
};

// An editor whose mouse stands where the test puts it and whose desktop is fixed.
struct THintMemo : engine::TSyntaxMemo
{
    QPoint Mouse;
    QRect Desktop;
    QPoint MouseClientPos() const override { return Mouse; }
    QRect HintDesktop() const override
    {
        // A default QRect is invalid, so the real desktop is used until a test sets one.
        return Desktop.isValid() ? Desktop : engine::TSyntaxMemo::HintDesktop();
    }
};

// Words as tokens; the program gives a hint for every token.
struct THintView
{
    // Declared before Memo and therefore destroyed after it, as Memo is given a pointer to the
    // lexer.
    TSyntAnalyzer Lexer;
    THintMemo Memo;
    // The editor owns the clock once the constructor has passed it on in a unique_ptr. This plain
    // pointer is only for looking and is good as long as Memo lives.
    TFakeClock *Clock = new TFakeClock;
    QSize Cell;

    explicit THintView(const QString &Text)
    {
        TTokenRule *rule = Lexer.TokenRules()->Add();
        // A run of small letters and digits is one token, and blanks match no rule. In "alpha
        // beta" the tokens are 0 and 1.
        rule->SetExpression(QStringLiteral("[a-z0-9]+"));
        // Without a border and extra line spacing, At can compute a place from the margin and the
        // cell size alone.
        Memo.SetBorderStyle(TCustomSyntaxMemo::bsNone);
        Memo.SetLineSpacing(0);
        Memo.Lines()->SetTextStr(Text);
        Memo.SetSyntaxAnalyzer(&Lexer);
        // The tokens have to exist before the mouse asks for them, so the analysis is finished
        // here.
        Memo.SyntObj()->CompleteAnalysis();
        Memo.SetHintClock(std::unique_ptr<TCustomSyntaxMemo::THintClock>(Clock));
        Memo.OnGetTokenHint = [](QObject *, int Token, QString &Hint) {
            Hint = QStringLiteral("token %1").arg(Token);
        };
        Memo.resize(400, 200);
        Memo.show();
        Cell = Memo.DefTextExt();
    }
    QPoint At(int Col, int Row) const
    {
        // One pixel in from the corner keeps the point inside the cell and off its border with the
        // neighbours.
        return {Memo.Margin().left() + Col * Cell.width() + 1, Row * Cell.height() + 1};
    }
    // The mouse rests at P until the clock runs out.
    void RestAt(QPoint P)
    {
        // The pinned position and the reported move have to agree, since the editor can ask for
        // the mouse again when the clock fires.
        Memo.Mouse = P;
        Memo.HintMouseMove(P);
        // The clock fires only if the move started it, so a place where nothing starts stays
        // without a hint.
        if (Clock->Running)
            Memo.HintTimerFired();
    }
    // There may be no window yet before the first hint, hence the check of the pointer.
    bool HintVisible() const { return Memo.HintWindow() && Memo.HintWindow()->isVisible(); }
};

// Follows one hint from idle through waiting and showing back to idle. A single clock times both
// phases: first the delay of 300, then the 4000 for which a token hint stays.
TEST(Hints, ATokenHintShowsAfterTheDelayAndGoesAfterItsTime)
{
    THintView v(QStringLiteral("alpha beta\ngamma"));
    THintProps &props = *v.Memo.HintProps();
    props.SetDelayBefore(300);
    props.SetTimeTokens(4000);
    EXPECT_EQ(v.Memo.HintState(), TCustomSyntaxMemo::hsIdle);

    // Column 7 is inside "beta", which covers columns 6 to 9.
    v.Memo.Mouse = v.At(7, 0);
    v.Memo.HintMouseMove(v.Memo.Mouse);
    EXPECT_EQ(v.Memo.HintState(), TCustomSyntaxMemo::hsWaiting);
    EXPECT_EQ(v.Clock->Time, 300);
    EXPECT_FALSE(v.HintVisible());

    v.Memo.HintTimerFired();
    EXPECT_EQ(v.Memo.HintState(), TCustomSyntaxMemo::hsShowing);
    EXPECT_EQ(v.Clock->Time, 4000);
    ASSERT_TRUE(v.HintVisible());
    EXPECT_EQ(v.Memo.HintWindow()->Caption(), QStringLiteral("token 1"));
    // The sense area is the token "beta", one row high.
    const QPoint start = v.Memo.CaretToMouse(6, 0);
    const QPoint end = v.Memo.CaretToMouse(10, 0);
    EXPECT_EQ(v.Memo.HintSense(),
        QRect(start.x(), start.y(), end.x() - start.x(), v.Memo.LineHeight(QPoint(7, 0))));

    // Moving within the token keeps the hint; its time running out hides it.
    v.Memo.HintMouseMove(v.At(9, 0));
    EXPECT_EQ(v.Memo.HintState(), TCustomSyntaxMemo::hsShowing);
    v.Memo.HintTimerFired();
    EXPECT_EQ(v.Memo.HintState(), TCustomSyntaxMemo::hsIdle);
    EXPECT_FALSE(v.HintVisible());
    EXPECT_TRUE(v.Memo.HintSense().isEmpty());

    // Moving out of the sense area hides a shown hint at once and waits again.
    v.RestAt(v.At(1, 1));
    ASSERT_TRUE(v.HintVisible());
    // From "gamma" in the second row to "alpha" in the first, which is outside the sense area of
    // the shown hint.
    v.Memo.HintMouseMove(v.At(1, 0));
    EXPECT_FALSE(v.HintVisible());
    EXPECT_EQ(v.Memo.HintState(), TCustomSyntaxMemo::hsWaiting);
}

TEST(Hints, NoHintKindsMeansTheClockFiresOnceAndNothingShows)
{
    THintView v(QStringLiteral("alpha beta"));
    v.Memo.HintProps()->SetShowHints({});
    v.RestAt(v.At(1, 0));
    EXPECT_FALSE(v.HintVisible());
    EXPECT_EQ(v.Memo.HintState(), TCustomSyntaxMemo::hsIdle);
    // Past the end of the line or over blanks there is no token either.
    v.Memo.HintProps()->SetShowHints(THintProps::shTokens);
    // Column 5 is the blank between the two words; column 30 below is far past the end at 10.
    v.RestAt(v.At(5, 0));
    EXPECT_FALSE(v.HintVisible());
    v.RestAt(v.At(30, 0));
    EXPECT_FALSE(v.HintVisible());
}

TEST(Hints, TheFoldButtonPreviewsTheFoldedLines)
{
    QStringList lines;
    for (int i = 0; i < 40; ++i)
        lines << QStringLiteral("w%1").arg(i);
    THintView v(lines.join(QLatin1Char('\n')));
    v.Memo.Collapsed()->Add(std::make_unique<TCollapsedRange>(
        1, v.Memo.CaretPosToStrPos(QPoint(0, 1)), v.Memo.CaretPosToStrPos(QPoint(3, 30)), 30));
    v.Memo.CalcLineCount();
    v.Memo.HintProps()->SetCollapsedLines(5);
    int top = 0, bottom = 0;
    v.Memo.GetLineTop(1, top, bottom);
    const QRect button = v.Memo.Gutter()->ExpBtnRect(top, bottom);
    // The centre of an empty rectangle would not be a place on the button.
    ASSERT_FALSE(button.isEmpty());

    const struct
    {
        bool ShowFirstLine;
        int First, Last;
    } cases[] = {{false, 2, 6}, {true, 1, 6}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.ShowFirstLine);
        v.Memo.HintProps()->SetShowFirstLine(c.ShowFirstLine);
        // The second case rests on the same button, inside the sense area, where a move would
        // merely keep the hint that is already shown.
        v.Memo.ResetHint();
        v.RestAt(button.center());
        ASSERT_TRUE(v.HintVisible());
        EXPECT_TRUE(v.Memo.HintWindow()->PreviewMode());
        EXPECT_EQ(v.Memo.HintWindow()->FirstLine(), c.First);
        EXPECT_EQ(v.Memo.HintWindow()->LastLine(), c.Last);
        EXPECT_EQ(v.Memo.HintSense(), button);
        EXPECT_EQ(v.Clock->Time, v.Memo.HintProps()->TimeCollapsed());
    }
    // The line of an open block has no preview.
    v.Memo.ResetHint();
    EXPECT_FALSE(v.Memo.HintWindow()->PreviewMode());
    v.Memo.GetLineTop(0, top, bottom);
    v.RestAt(v.Memo.Gutter()->ExpBtnRect(top, bottom).center());
    EXPECT_FALSE(v.Memo.HintWindow()->PreviewMode());
}

// The hint normally starts at the left end of the sense area, 100 pixels in. With the edge at 120
// only 20 pixels remain, so it is pushed left until its right side is 5 pixels short of the edge.
TEST(Hints, AHintNearTheRightScreenEdgeEndsFivePixelsInside)
{
    THintView v(QStringLiteral("alpha"));
    const QPoint origin = v.Memo.viewport()->mapToGlobal(QPoint(0, 0));
    const struct
    {
        const char *Label;
        int DesktopRight;
        bool Pushed;
    } cases[] = {
        {"far from the edge", origin.x() + 2000, false}, {"at the edge", origin.x() + 120, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Label);
        // A QRect built from two points includes both, so the last column is DesktopRight - 1 and
        // DesktopRight is the first one outside.
        v.Memo.Desktop = QRect(QPoint(0, 0), QPoint(c.DesktopRight - 1, origin.y() + 1000));
        const QRect sense(100, 20, 10, 10);
        v.Memo.ShowRectHint(QStringLiteral("a hint of some width"), sense);
        ASSERT_TRUE(v.HintVisible());
        const QRect shown = v.Memo.HintWindow()->geometry();
        // QRect::bottom() is the last row inside, here 29, so the hint begins at row 30, directly
        // below the sense area.
        EXPECT_EQ(shown.top(), origin.y() + sense.bottom() + 1);
        if (c.Pushed)
            EXPECT_EQ(shown.left() + shown.width(), c.DesktopRight - 5);
        else
            EXPECT_EQ(shown.left(), origin.x() + sense.left());
        EXPECT_EQ(v.Memo.HintSense(), sense);
        EXPECT_EQ(v.Clock->Time, v.Memo.HintProps()->TimeGutter());
    }
}

} // namespace
