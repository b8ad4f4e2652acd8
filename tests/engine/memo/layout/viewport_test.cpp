#include "engine/memo/layout/viewport.h"

#include "engine/memo/layout/lineinfo.h"
#include "engine/memo/layout/visuallines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr int kCellW = 8;
constexpr int kCellH = 16;

// A text of Lines lines of one cell height each, laid out by hand: Wrapped shows as two
// sub-lines (broken at column 10), Folded lines are hidden in a fold. The view is 10 lines high
// and nothing of a widget is needed.
struct TFakeHost final : TViewportHost
{
    explicit TFakeHost(int Lines, int Wrapped = -1, std::vector<int> Folded = {})
        : FFolded(std::move(Folded))
    {
        std::vector<int> counts, heights, records;
        for (int i = 0; i < Lines; ++i) {
            auto info = std::make_unique<TLineInfo>();
            info->SetHeights(0, kCellH);
            if (i == Wrapped) {
                info->SetWordBreaks(0, 10);
                info->SetHeights(1, kCellH);
            }
            const bool hidden = IsFolded(i);
            counts.push_back(hidden ? 0 : info->LineCount());
            heights.push_back(hidden ? 0 : info->Height());
            records.push_back(1);
            FInfos.push_back(std::move(info));
        }
        FVisual.DefaultHeight = kCellH;
        FVisual.Assign(counts, heights, records);
        FDefault.SetHeights(0, kCellH);
    }

    int TextLineCount() const override { return int(FInfos.size()); }
    int TextLength() const override { return TextLineCount() * 20; }
    int CaretPosToStrPos(QPoint Pos) const override { return Pos.y() * 20 + Pos.x(); }
    QPoint StrPosToCaretPos(int Pos) const override { return QPoint(Pos % 20, Pos / 20); }
    int LineStart(int Line) const override { return Line * 20; }
    int LineLength(int) const override { return 18; }

    TLineInfo *GetLineInfo(int Line) override
    {
        return Line >= 0 && Line < TextLineCount() ? FInfos[size_t(Line)].get() : &FDefault;
    }
    TLineInfo *CachedLineInfo(int Line) const override
    {
        return Line >= 0 && Line < TextLineCount() ? FInfos[size_t(Line)].get() : nullptr;
    }
    const TLineInfo &DefaultLineInfo() const override { return FDefault; }
    TVisualLines &Visual() override { return FVisual; }
    int VisualLineCount() const override { return FVisual.TotalCount(); }
    int LineHeight(QPoint CaretPos) override { return GetLineInfo(CaretPos.y())->Heights(0); }
    void ResetLineHeights(bool, int, int) override {}
    int64_t LayoutCount() const override { return 0; }
    uint32_t LayoutStamp() const override { return 0; }

    bool IsFolded(int Line) const override
    {
        return std::find(FFolded.begin(), FFolded.end(), Line) != FFolded.end();
    }
    void RevealLine(int) override {}
    bool FoldLabelCut(int, int &, int &) const override { return false; }
    int SkipHiddenStyle(int X, int, bool) override { return X; }

    QPoint TextToMouse(TLineInfo &Info, int, const QRect &R, int Column) override
    {
        const int sub = Info.SubLineForPos(Column);
        const int x = sub > 0 ? Column - Info.WordBreaks(sub - 1) : Column;
        return QPoint(R.left() + x * kCellW, sub * kCellH);
    }
    int MouseToText(TLineInfo &, int, const QRect &R, QPoint P) override
    {
        return (P.x() - R.left()) / kCellW;
    }
    bool OverCollapsedIcon(TLineInfo &, int, const QRect &, QPoint) override { return false; }

    QSize DefTextExt() const override { return QSize(kCellW, kCellH); }
    int DefLineHeight() const override { return kCellH; }
    QRect Margin() const override
    {
        QRect r;
        r.setCoords(30, 0, 0, 0);
        return r;
    }
    QSize ClientSize() const override { return QSize(30 + 40 * kCellW, 10 * kCellH); }
    int ControlHeight() const override { return ClientSize().height(); }
    bool HasWindow() const override { return true; }
    bool IsShown() const override { return true; }
    TOptions Options() const override
    {
        TOptions o;
        o.ScrollLastLine = true;
        return o;
    }
    int RightMargin() const override { return 80; }
    bool HaveSelection() const override { return false; }
    int UpdateCount() const override { return 0; }

    QPoint CaretPos() const override { return QPoint(); }
    void PullCaretLine(int) override {}
    void UpdateCaret() override {}

    void Invalidate() override { ++Repaints; }
    void InvalidateRect(const QRect &) override {}
    void InvalidateGutter() override {}
    bool PixelScroll(Qt::Orientation) const override { return true; }
    void ScrollArea(int, int Dy, const QRect &) override { Moved += Dy; }
    void RepaintNow() override {}
    void DoScroll() override { ++Scrolls; }

    bool ScrollBarsFrozen() const override { return false; }
    bool HasScrollBar(Qt::Orientation) const override { return true; }
    void SetScrollBarState(Qt::Orientation Axis, const TKCustomControl::TBarState &State) override
    {
        Bars[Axis == Qt::Horizontal ? 0 : 1] = State;
    }
    void ExecCommand(int) override {}
    void ShowScrollHint(int) override {}

    int Repaints = 0;
    int Scrolls = 0;
    int Moved = 0;
    TKCustomControl::TBarState Bars[2];

private:
    std::vector<std::unique_ptr<TLineInfo>> FInfos;
    std::vector<int> FFolded;
    TLineInfo FDefault;
    TVisualLines FVisual;
};

// Visual lines and pixels agree both ways with a wrapped line and a fold before and after the
// top, and near jumps move the drawn pixels by the distance scrolled.
TEST(Viewport, VisualLinesAndPixelsAgreeAroundWrapsAndFolds)
{
    TFakeHost host(40, 5, {10, 11, 12});
    TViewport view(host);
    // Line 5 takes visual lines 5 and 6; lines 10 to 12 take none.
    const struct
    {
        int Line, Sub, Visual;
    } cases[] = {{0, 0, 0}, {5, 0, 5}, {5, 1, 6}, {6, 0, 7}, {9, 0, 10}, {13, 0, 11}, {39, 0, 37}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Line);
        EXPECT_EQ(view.LineToLog(c.Line, c.Sub), c.Visual);
        int line = 0, sub = 0;
        view.LogToLine(c.Visual, line, sub);
        EXPECT_EQ(QPoint(sub, line), QPoint(c.Sub, c.Line));
    }
    EXPECT_EQ(view.SkipInvisible(11, true), 13);
    EXPECT_EQ(view.SkipInvisible(11, false), 9);

    for (const int top : {0, 3, 14}) {
        SCOPED_TRACE(top);
        view.ScrollText(0, top, 0);
        for (int line = 0; line < 40; ++line) {
            if (host.IsFolded(line))
                continue;
            int y = 0, bottom = 0;
            view.GetLineTop(line, y, bottom, true);
            int at = y + 3;
            EXPECT_EQ(view.LineAtPos(at), line);
            EXPECT_EQ(at, 3);
        }
    }

    // The top on the second sub-line of line 5: line 5 starts a sub-line above the view.
    host.Moved = 0;
    view.ScrollText(0, 5, 1);
    EXPECT_EQ(view.TopSubLine(), 1);
    EXPECT_EQ(view.TopLineY(), -kCellH);
    EXPECT_EQ(view.ScrollPosY(), 6);
    // Line 14 was visual line 12.
    EXPECT_EQ(host.Moved, (12 - 6) * kCellH);
    int at = 0;
    EXPECT_EQ(view.LineAtPos(at), 5);
    EXPECT_EQ(at, kCellH);
    EXPECT_EQ(view.CaretToVisual(QPoint(12, 5)), QPoint(2, 6));
    EXPECT_EQ(view.VisualToCaret(6, 2), QPoint(12, 5));
    EXPECT_EQ(view.CaretToMouse(12, 5), QPoint(30 + 2 * kCellW, 0));
    EXPECT_EQ(view.MouseToCaret(30 + 4 * kCellW, 2 * kCellH + 1), QPoint(4, 7));
}

// Following a target: below the view it lands on the last whole line, above it on the first,
// centred in the middle; the view never scrolls when the target shows.
TEST(Viewport, FollowingATargetPutsItAtTheNearestEdge)
{
    TFakeHost host(100, 5, {10, 11, 12});
    TViewport view(host);
    const struct
    {
        const char *Label;
        int Line;
        TViewport::TAlign Align;
        int Row; // visual row of the view the target lands on
    } cases[] = {
        {"below the view", 60, TViewport::alNearestEdge, 9},
        {"already shown", 55, TViewport::alNearestEdge, 4},
        {"above the view", 20, TViewport::alNearestEdge, 0},
        // Half the view is no line top: the target lands less than a line lower.
        {"centred", 70, TViewport::alCenter, 5},
        {"back over the fold and the wrap", 15, TViewport::alMaxEdge, 9},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Label);
        const int scrolls = host.Scrolls;
        const int before = view.TopLine();
        view.ScrollCaret(QPoint(0, c.Line), c.Align, TViewport::alNone);
        int top = 0, bottom = 0;
        view.GetLineTop(c.Line, top, bottom, true);
        EXPECT_EQ(top, c.Row * kCellH);
        EXPECT_EQ(host.Scrolls - scrolls, view.TopLine() == before ? 0 : 1);
    }
}

// A text taller than a bar's range: positions are divided, and a bar moved to a position shows
// the lines it stands for.
TEST(Viewport, ScrollBarsOfAVeryTallTextAreScaled)
{
    TFakeHost host(100000);
    TViewport view(host);
    view.UpdateScrollBars();
    const int scale = view.ScrollDelit().y();
    EXPECT_GT(scale, 1);
    EXPECT_LE(host.Bars[1].Max, 32767);
    EXPECT_TRUE(host.Bars[1].Visible);
    view.ScrollBarMoved(Qt::Vertical, 1000);
    EXPECT_EQ(view.TopLine(), 1000 * scale);
    EXPECT_EQ(host.Bars[1].Position, 1000);
    EXPECT_EQ(view.ScrollBarState(Qt::Vertical).Position, 1000);
}

} // namespace
