#include "engine/memo/layout/folding.h"

#include "engine/memo/layout/collapsedranges.h"
#include "engine/memo/layout/layoutcache.h"
#include "engine/memo/settings/userranges.h"
#include "engine/text/syntax/clientanalyzer.h"
#include "engine/text/syntax/lexerrules.h"

#include <algorithm>
#include <utility>

namespace {

bool IsFoldable(const TClientSyntAnalyzer &Anal, const TTextRange &Range, int Level)
{
    if (!Range.Rule() || Range.Rule()->NotCollapsed() || !Range.IsClosed())
        return false;
    if (Range.EndIdx() < 0 || Range.EndIdx() >= Anal.TagCount())
        return false;
    return Level == -1 || Range.Level() == Level;
}

// Removes the folds whose start offset lies in [From, To); true when one went.
bool DropFoldsIn(TCollapsedRanges &Folds, int From, int To)
{
    bool removed = false;
    for (int i = Folds.Count() - 1; i >= 0; --i) {
        const int start = Folds.Ranges(i)->StartPos();
        if (start >= From && start < To) {
            Folds.Delete(i);
            removed = true;
        }
    }
    return removed;
}

} // namespace

TFolding::TFolding(IFoldingHost &Host, TLayoutCache &Layout)
    : FHost(Host), FLayout(Layout), FCollapsed(std::make_unique<TCollapsedRanges>())
{}

TFolding::~TFolding() = default;

int TFolding::LineStartPos(int Line) const
{
    if (Line >= FHost.TextLineCount())
        return FHost.TextLength();
    return FHost.CaretPosToStrPos(QPoint(0, std::max(Line, 0)));
}

int TFolding::FoldLastLine(int LastLine) const
{
    if (!FHost.FoldEmptyLines())
        return LastLine;
    while (LastLine + 1 < FHost.TextLineCount() && FHost.IsLineEmpty(LastLine + 1))
        ++LastLine;
    return LastLine;
}

void TFolding::AddFold(std::unique_ptr<TCollapsedRange> Fold, bool Update)
{
    // Two ranges opening on one line share its fold button: the outer one, folded first, wins.
    if (FCollapsed->GetCollapsed(Fold->Line()))
        return;
    FLayout.ResetLineInfo(Fold->Line());
    FCollapsed->Add(std::move(Fold));
    if (Update)
        FHost.CollapsedChanged();
}

void TFolding::CollapseRange(TTextRange *Range, bool Update)
{
    TClientSyntAnalyzer *anal = FHost.Analysis();
    if (!anal || !Range)
        return;
    const QPoint bound = anal->GetColRangeBound(Range);
    const QPoint a = FHost.StrPosToCaretPos(bound.x());
    const QPoint b = FHost.StrPosToCaretPos(bound.y());
    // An end at column 0 closes the line before it: that line stays visible.
    int last = b.x() == 0 ? b.y() - 1 : b.y();
    if (last <= a.y())
        return;
    last = FoldLastLine(last);
    auto fold = std::make_unique<TCollapsedRange>(a.y(), bound.x(), bound.y(), last - a.y() + 1);
    fold->SetColText(anal->GetCollapsedText(Range));
    AddFold(std::move(fold), Update);
}

void TFolding::CollapseUserRange(TUserRange *Range, bool Update)
{
    if (!Range)
        return;
    const int first = Range->StartLine();
    const int last = FoldLastLine(Range->EndLine());
    auto fold = std::make_unique<TCollapsedRange>(
        first, Range->StartPos(), Range->EndPos(), last - first + 1);
    fold->SetColText(Range->CollapseIcon());
    AddFold(std::move(fold), Update);
}

bool TFolding::ToggleCollapse(int Line)
{
    if (Line < 0 || Line >= FHost.TextLineCount())
        return false;
    FLayout.ResetLineInfo(Line);
    const int index = FCollapsed->GetCollapsedIndex(Line);
    if (index >= 0) {
        FCollapsed->Delete(index);
        FHost.CollapsedChanged();
        return true;
    }
    if (TClientSyntAnalyzer *anal = FHost.Analysis())
        if (TTextRange *range = anal->GetRangeAtLine(Line)) {
            CollapseRange(range, true);
            return true;
        }
    if (TUserRange *range = FHost.FoldUserRanges().GetCollapsible(Line)) {
        CollapseUserRange(range, true);
        return true;
    }
    return false;
}

bool TFolding::ToggleCollapseChildren(int Line)
{
    if (Line < 0 || Line >= FHost.TextLineCount())
        return false;
    FLayout.ResetLineInfo(Line);
    if (const TCollapsedRange *fold = FCollapsed->GetCollapsed(Line)) {
        FullExpand(LineStartPos(Line), LineStartPos(Line + fold->LineCount()));
        return true;
    }
    if (TClientSyntAnalyzer *anal = FHost.Analysis())
        if (const TTextRange *range = anal->GetRangeAtLine(Line))
            if (range->IsClosed() && range->EndIdx() >= 0 && range->EndIdx() < anal->TagCount()) {
                FullCollapse(LineStartPos(Line + 1), anal->Tags(range->EndIdx()).StartPos());
                return true;
            }
    if (const TUserRange *range = FHost.FoldUserRanges().GetCollapsible(Line)) {
        FullCollapse(LineStartPos(Line + 1), range->EndPos());
        return true;
    }
    return false;
}

void TFolding::FullCollapse(int AStartPos, int AEndPos)
{
    const bool whole = AStartPos == 0 && AEndPos == -1;
    if (AEndPos == -1)
        AEndPos = FHost.TextLength();
    if (!FHost.FinishAnalysisForFolding())
        return;
    TClientSyntAnalyzer *anal = FHost.Analysis();
    if (whole)
        FCollapsed->Clear();
    else
        DropFoldsIn(*FCollapsed, AStartPos, AEndPos);
    if (anal) {
        for (int i = 0; i < anal->RangeCount(); ++i) {
            TTextRange *range = anal->Ranges(i);
            if (!IsFoldable(*anal, *range, FHost.FoldLevel()))
                continue;
            if (!whole) {
                const QPoint bound = anal->GetRangeBound(range);
                if (bound.x() < AStartPos || bound.y() > AEndPos)
                    continue;
            }
            CollapseRange(range, false);
        }
    }
    for (int i = 0; i < FHost.FoldUserRanges().Count(); ++i) {
        TUserRange *range = FHost.FoldUserRanges().Items(i);
        if (!range->Collapsable() || range->EndLine() <= range->StartLine())
            continue;
        if (!whole && (range->StartPos() < AStartPos || range->EndPos() > AEndPos))
            continue;
        CollapseUserRange(range, false);
    }
    FHost.CollapsedChanged();
}

void TFolding::FullExpand(int AStartPos, int AEndPos)
{
    if (FCollapsed->Count() == 0)
        return;
    if (AStartPos == 0 && AEndPos == -1) {
        FCollapsed->Clear();
    } else {
        if (AEndPos == -1)
            AEndPos = FHost.TextLength();
        DropFoldsIn(*FCollapsed, AStartPos, AEndPos);
    }
    FLayout.ResetLineHeights(false, 0, -1);
    FHost.CollapsedChanged();
}

void TFolding::CollapseLines(int StartPos, int EndPos)
{
    if (StartPos < 0)
        return;
    const QPoint a = FHost.StrPosToCaretPos(StartPos);
    const QPoint b = FHost.StrPosToCaretPos(EndPos);
    if (a.y() >= b.y() || b.y() >= FHost.TextLineCount())
        return;
    auto fold = std::make_unique<TCollapsedRange>(a.y(), StartPos, EndPos, b.y() - a.y() + 1);
    fold->SetUser(true);
    AddFold(std::move(fold), true);
}

void TFolding::CollapseNearest(int Index)
{
    TClientSyntAnalyzer *anal = FHost.Analysis();
    if (!anal)
        return;
    int pos = FHost.TextLength();
    if (Index < 0)
        pos = 0;
    else if (Index < FHost.TextLineCount())
        pos = FHost.CaretPosToStrPos(QPoint(FHost.LineLength(Index), Index));
    if (TTextRange *range = anal->GetNearestColRange(pos))
        CollapseRange(range, true);
}

bool TFolding::ShowLines(int FirstLine, int LastLine)
{
    if (FHost.FoldingDisabled())
        return false;
    const int n = FHost.TextLineCount();
    if (LastLine == -1)
        LastLine = n - 1;
    bool removed = false;
    for (int i = FCollapsed->Count() - 1; i >= 0; --i) {
        const TCollapsedRange *fold = FCollapsed->Ranges(i);
        const int first = fold->Line();
        const int end = first + fold->LineCount();
        if (first < LastLine && FirstLine < end) {
            FCollapsed->Delete(i);
            if (n > 0)
                FLayout.ResetLineHeights(
                    true, std::clamp(first, 0, n - 1), std::clamp(end, 0, n - 1));
            removed = true;
        }
    }
    if (removed) {
        FLayout.CalcLineCount(false);
        FHost.VisualCountChanged();
    }
    return removed;
}

void TFolding::ValidateCollapsed()
{
    TClientSyntAnalyzer *anal = FHost.Analysis();
    bool changed = false;
    for (int i = FCollapsed->Count() - 1; anal && i >= 0; --i) {
        const TCollapsedRange *fold = FCollapsed->Ranges(i);
        if (fold->Valide() || fold->IsUser())
            continue;
        QPoint bound(0, 0);
        if (const TTextRange *range = anal->RangeAtPos(fold->StartPos()))
            bound = anal->GetRangeBound(range);
        else if (const TUserRange *user = FHost.FoldUserRanges().RangeAtPos(fold->StartPos()))
            bound = QPoint(user->StartPos(), user->EndPos());
        const int first = FHost.StrPosToCaretPos(bound.x()).y();
        const int last = FHost.StrPosToCaretPos(bound.y()).y();
        std::unique_ptr<TCollapsedRange> again;
        if (bound.y() > bound.x() && last > first) {
            again = std::make_unique<TCollapsedRange>(
                first, fold->StartPos(), bound.y(), last - first + 1);
            again->SetColText(fold->ColText());
        }
        FCollapsed->Delete(i);
        if (again)
            FCollapsed->Add(std::move(again));
        changed = true;
    }
    if (changed)
        FLayout.CalcLineCount(false);
    FHost.UpdateEditor();
}
