// The layout cache and the folding on their own, over a stand-in for the editor: a text of
// fixed-width lines whose sub-line counts the test sets.
#include "engine/memo/layout/layoutcache.h"

#include "engine/memo/layout/collapsedranges.h"
#include "engine/memo/layout/folding.h"
#include "engine/memo/layout/lineinfo.h"
#include "engine/memo/layout/visuallines.h"
#include "engine/memo/settings/userranges.h"

#include <gtest/gtest.h>

namespace {

constexpr int kCell = 16;
// Every line holds 9 characters and a line break.
constexpr int kLineLength = 10;

struct TFakeEditor final : ILayoutCacheHost, IFoldingHost
{
    int Lines = 10;
    std::vector<int> Wraps = std::vector<int>(10, 1);
    // Lines from this one on lie past the analysis.
    int Parsed = 1 << 30;
    TLayoutCache Cache {*this};
    TFolding Folding {*this, Cache};
    TUserRanges UserRanges {nullptr};
    std::vector<int> LaidOut;
    int CountChanges = 0;
    int FoldChanges = 0;
    int Repaints = 0;

    void InsertLines(int After, int Count)
    {
        Lines += Count;
        Wraps.insert(Wraps.begin() + After + 1, size_t(Count), 1);
        Cache.ShiftLineInfos(QPoint(0, After), Count);
    }
    void RemoveLines(int After, int Count)
    {
        Lines -= Count;
        Wraps.erase(Wraps.begin() + After + 1, Wraps.begin() + After + 1 + Count);
        Cache.ShiftLineInfos(QPoint(kLineLength - 1, After), -Count);
    }
    // The visual total counted line by line.
    int PlainTotal()
    {
        int total = 0;
        for (int line = 0; line < Lines; ++line)
            if (!IsFolded(line))
                total += Cache.CachedLineInfo(line) ? Cache.CachedLineInfo(line)->LineCount() : 1;
        return total;
    }

    int TextLineCount() const override { return Lines; }
    bool TextEmpty() const override { return Lines == 0; }
    QSize CellSize() const override { return QSize(8, kCell); }
    bool Shown() const override { return true; }
    bool Destroying() const override { return false; }
    bool IsFolded(int Line) const override { return !Folding.Ranges()->IsLineVisible(Line); }
    const TRangeList<> *HiddenLines() const override { return &Folding.Ranges()->HiddenLines(); }
    TLineInfo *LineInfo(int Line) override { return Cache.GetLineInfo(Line); }
    void LayOutLine(TLineInfo &Info, int Line) override
    {
        LaidOut.push_back(Line);
        Info.Clear();
        for (int sub = 0; sub < Wraps[size_t(Line)]; ++sub) {
            if (sub > 0)
                Info.AddWordBreak(sub * 3);
            Info.SetHeights(sub, kCell);
        }
    }
    bool AnalyseForLayout(int Line) override { return Line < Parsed; }
    void LineLaidOut(TLineInfo &, int) override {}
    void LineMeasured(int) override {}
    void VisualCountChanged() override { ++CountChanges; }
    TScreen Screen() const override { return {0, 0, 0, 1000}; }
    int NextShownLine(int Line) const override
    {
        while (Line < Lines && IsFolded(Line))
            ++Line;
        return Line;
    }
    int ParsedTo() const override { return Parsed * kLineLength; }
    bool StylesReached(int Line) const override { return Line < Parsed; }
    void Repaint() override { ++Repaints; }

    TClientSyntAnalyzer *Analysis() const override { return nullptr; }
    TUserRanges &FoldUserRanges() const override { return const_cast<TUserRanges &>(UserRanges); }
    int TextLength() const override { return Lines * kLineLength; }
    bool IsLineEmpty(int) const override { return false; }
    int LineLength(int) const override { return kLineLength - 1; }
    int CaretPosToStrPos(QPoint Pos) const override { return Pos.y() * kLineLength + Pos.x(); }
    QPoint StrPosToCaretPos(int Pos) const override
    {
        return QPoint(Pos % kLineLength, Pos / kLineLength);
    }
    bool FoldEmptyLines() const override { return false; }
    int FoldLevel() const override { return -1; }
    bool FoldingDisabled() const override { return false; }
    bool FinishAnalysisForFolding() override { return true; }
    void CollapsedChanged() override
    {
        ++FoldChanges;
        Cache.CalcLineCount(false);
    }
    void UpdateEditor() override {}
};

// A line is laid out once until something drops its layout; a whole reset only moves the
// generation on, and each record catches up when next asked for.
TEST(LayoutCache, LaysOutOnceAndAWholeResetIsANewGeneration)
{
    TFakeEditor e;
    e.Wraps[3] = 2;
    e.Cache.CalcLineCount(false);
    EXPECT_EQ(e.Cache.LineCount(), 10);
    EXPECT_EQ(e.Cache.GetLineInfo(3)->LineCount(), 2);
    EXPECT_EQ(e.Cache.LineCount(), 11);
    EXPECT_EQ(e.CountChanges, 2) << "the first count, then the wrap";
    e.Cache.GetLineInfo(3);
    EXPECT_EQ(e.LaidOut, std::vector<int>({3}));
    EXPECT_EQ(e.Cache.LayoutCount(), 1);

    const uint32_t stamp = e.Cache.LayoutStamp();
    e.Cache.ResetLineHeights(false, 0, -1);
    EXPECT_EQ(e.Cache.LayoutStamp(), stamp + 1);
    EXPECT_TRUE(e.Cache.CachedLineInfo(3)->Invalid());
    EXPECT_EQ(e.Cache.LineCount(), 11) << "the sums stay until the line is laid out again";
    e.Cache.GetLineInfo(3);
    EXPECT_EQ(e.LaidOut, std::vector<int>({3, 3}));

    // A line outside the text answers the default record, one cell high.
    EXPECT_EQ(e.Cache.GetLineInfo(10), e.Cache.DefaultLineDesc());
    EXPECT_EQ(e.Cache.GetLineInfo(-1)->Height(), kCell);
}

// Records move with inserted and removed lines, and the sums stay those a fresh count gives.
TEST(LayoutCache, RecordsFollowInsertedAndRemovedLines)
{
    TFakeEditor e;
    e.Wraps[7] = 3;
    e.Cache.CalcLineCount(false);
    e.Cache.GetLineInfo(7);
    e.InsertLines(1, 2);
    ASSERT_EQ(e.Cache.LineDescCount(), 12);
    ASSERT_NE(e.Cache.CachedLineInfo(9), nullptr);
    EXPECT_EQ(e.Cache.CachedLineInfo(9)->LineCount(), 3);
    EXPECT_EQ(e.Cache.LineCount(), e.PlainTotal());
    EXPECT_EQ(e.Cache.Visual().CountBefore(10), 12);

    e.RemoveLines(2, 4);
    ASSERT_EQ(e.Cache.LineDescCount(), 8);
    EXPECT_EQ(e.Cache.CachedLineInfo(5)->LineCount(), 3);
    EXPECT_EQ(e.Cache.LineCount(), e.PlainTotal());
    const int shifted = e.Cache.LineCount();
    EXPECT_EQ(e.Cache.CalcLineCount(false), shifted);
}

// A line laid out before the analysis reached it is laid out again once it has, and only then.
TEST(LayoutCache, LinesLaidOutAheadOfTheAnalysisWaitForIt)
{
    TFakeEditor e;
    e.Parsed = 4;
    e.Cache.CalcLineCount(false);
    for (int line = 0; line < 6; ++line)
        e.Cache.GetLineInfo(line);
    EXPECT_TRUE(e.Cache.CachedLineInfo(5)->Unstyled());
    EXPECT_FALSE(e.Cache.CachedLineInfo(3)->Unstyled());

    e.Cache.AnalysisProgress();
    EXPECT_EQ(e.Repaints, 0) << "nothing on screen was reached";
    e.Parsed = 6;
    e.Cache.AnalysisProgress();
    EXPECT_EQ(e.Repaints, 1);
    EXPECT_TRUE(e.Cache.CachedLineInfo(5)->Invalid());
    EXPECT_FALSE(e.Cache.CachedLineInfo(3)->Invalid());
    e.Cache.GetLineInfo(5);
    EXPECT_FALSE(e.Cache.CachedLineInfo(5)->Unstyled());
}

// Folding a span hides its lines in the sums; opening it, or toggling its first line, shows
// them again.
TEST(FoldingOverTheCache, FoldsHideLinesInTheLayoutSums)
{
    TFakeEditor e;
    e.Cache.CalcLineCount(false);
    e.Folding.CollapseLines(2 * kLineLength + 3, 5 * kLineLength + 1);
    ASSERT_EQ(e.Folding.Ranges()->Count(), 1);
    EXPECT_EQ(e.FoldChanges, 1);
    EXPECT_EQ(e.Cache.LineCount(), 7);
    EXPECT_EQ(e.Cache.LineHeight(4), 0);
    EXPECT_EQ(e.Cache.LineHeight(2), kCell);

    EXPECT_FALSE(e.Folding.ShowLines(7, 9)) << "no fold hides those";
    EXPECT_TRUE(e.Folding.ShowLines(4, 4));
    EXPECT_EQ(e.Folding.Ranges()->Count(), 0);
    EXPECT_EQ(e.Cache.LineCount(), 10);

    e.Folding.CollapseLines(0, 3 * kLineLength);
    EXPECT_EQ(e.Cache.LineCount(), 7);
    EXPECT_TRUE(e.Folding.ToggleCollapse(0));
    EXPECT_EQ(e.Cache.LineCount(), 10);
    e.Folding.CollapseLines(0, 3 * kLineLength);
    e.Folding.FullExpand(0, -1);
    EXPECT_EQ(e.Folding.Ranges()->Count(), 0);
    EXPECT_EQ(e.Cache.LineCount(), 10);
}

} // namespace
