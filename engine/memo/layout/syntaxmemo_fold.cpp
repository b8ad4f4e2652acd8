// Folding operations of the editor control: folding and unfolding analysis ranges, user ranges
// and arbitrary spans, the fold state of a line, showing hidden lines, re-attaching folds after
// an analysis, and what every change of folding triggers.
#include "engine/memo/control/syntaxmemo.h"

#include "engine/memo/layout/collapsedranges.h"
#include "engine/memo/settings/bookmarks.h"
#include "engine/text/store/memostrings.h"
#include "engine/text/syntax/clientanalyzer.h"
#include "engine/text/syntax/lexerrules.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>

namespace {

// The start offset of a line; the text length for a line past the last.
int LineStartPos(const TCustomSyntaxMemo &Memo, int Line)
{
    if (Line >= Memo.Lines()->Count())
        return Memo.TextLength();
    return Memo.CaretPosToStrPos(QPoint(0, std::max(Line, 0)));
}

// A range can fold when its rule allows it, it is closed and its end index points at an existing
// tag. Level -1 accepts ranges of whatever depth; another value must equal the range's own level.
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
    // Goes backwards because Delete(i) moves the later folds down by one; the indexes still to be
    // visited stay right.
    for (int i = Folds.Count() - 1; i >= 0; --i) {
        const int start = Folds.Ranges(i)->StartPos();
        if (start >= From && start < To) {
            Folds.Delete(i);
            removed = true;
        }
    }
    return removed;
}

// Past this many characters still to analyse, finishing the analysis would freeze the window
// for about a second or more (see bench/bench_fold.cpp).
constexpr int SlicedAnalysisLimit = 8 * 1024 * 1024;

// Holds the wait cursor for a scope. Qt keeps override cursors on a stack, so one set needs
// exactly one restore; copying is deleted because a copy would restore a second time.
class TWaitCursor
{
public:
    TWaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    TWaitCursor(const TWaitCursor &) = delete;
    TWaitCursor &operator=(const TWaitCursor &) = delete;
};

} // namespace

// A long analysis goes on in its idle time slices under the wait cursor, the window painting
// between them; user input waits. A short one, or one whose idle pass is switched off, runs at
// once. False when the control or its analysis went away meanwhile.
bool TCustomSyntaxMemo::FinishAnalysisForFolding()
{
    TClientSyntAnalyzer *anal = SyntObj();
    if (!anal || anal->IsFinished())
        return true;
    // Slicing needs more than 8388608 characters left, a GUI application to run the event loop and
    // an idle pass that is switched on. Failing one of these, the analysis is completed in a
    // single call.
    const bool sliced = TextLength() - anal->ParsedTo() > SlicedAnalysisLimit
        && qobject_cast<QGuiApplication *>(QCoreApplication::instance())
        && !anal->DisableIdleAppend();
    if (!sliced) {
        anal->CompleteAnalysis();
        return true;
    }
    TWaitCursor wait;
    // Events handled in the loop may delete the control. The pointer then turns null, so it is
    // tested before SyntObj(), which would otherwise be called on a deleted object.
    const QPointer<TCustomSyntaxMemo> self(this);
    anal->IdleAppend();
    while (self && SyntObj() == anal && !anal->IsFinished()) {
        // The wait below sleeps until an event arrives, so something must keep the idle work
        // going: with no timer running, a slice is tried directly, and the idle pass is started
        // again if that returns false.
        if (!anal->IdleTimerActive() && !anal->IdleProc())
            anal->IdleAppend();
        QCoreApplication::processEvents(
            QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
    }
    return self && SyntObj() == anal;
}

int TCustomSyntaxMemo::FoldLastLine(int LastLine) const
{
    if (!FOptions.testFlag(soCallapseEmptyLines))
        return LastLine;
    const TSyntMemoStrings *lines = Lines();
    while (LastLine + 1 < lines->Count() && lines->IsLineEmpty(LastLine + 1))
        ++LastLine;
    return LastLine;
}

void TCustomSyntaxMemo::AddFold(std::unique_ptr<TCollapsedRange> Fold, bool Update)
{
    // Two ranges opening on one line share its fold button: the outer one, folded first, wins.
    if (FCollapsed->GetCollapsed(Fold->Line()))
        return;
    // The header line is laid out anew with its fold. This has to come before the move below,
    // which leaves Fold empty.
    ResetLineInfo(Fold->Line());
    FCollapsed->Add(std::move(Fold));
    // A caller passing false adds several folds in a row and must call DoCollapsedChanged itself
    // afterwards, as FullCollapse does.
    if (Update)
        DoCollapsedChanged();
}

void TCustomSyntaxMemo::CollapseRange(TTextRange *Range, bool Update)
{
    TClientSyntAnalyzer *anal = SyntObj();
    if (!anal || !Range)
        return;
    const QPoint bound = anal->GetColRangeBound(Range);
    const QPoint a = StrPosToCaretPos(bound.x());
    const QPoint b = StrPosToCaretPos(bound.y());
    // An end at column 0 closes the line before it: that line stays visible.
    int last = b.x() == 0 ? b.y() - 1 : b.y();
    if (last <= a.y())
        return;
    last = FoldLastLine(last);
    auto fold = std::make_unique<TCollapsedRange>(a.y(), bound.x(), bound.y(), last - a.y() + 1);
    fold->SetColText(anal->GetCollapsedText(Range));
    AddFold(std::move(fold), Update);
}

// The end line is taken as it stands, without the column 0 rule of CollapseRange.
void TCustomSyntaxMemo::CollapseUserRange(TUserRange *Range, bool Update)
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

// An existing fold at the line is removed first of all; otherwise an analysis range is folded in
// preference to a user range. False means that the line is out of range or has nothing to toggle.
bool TCustomSyntaxMemo::ToggleCollapse(int Line)
{
    if (Line < 0 || Line >= Lines()->Count())
        return false;
    ResetLineInfo(Line);
    const int index = FCollapsed->GetCollapsedIndex(Line);
    if (index >= 0) {
        FCollapsed->Delete(index);
        DoCollapsedChanged();
        return true;
    }
    if (TClientSyntAnalyzer *anal = SyntObj())
        if (TTextRange *range = anal->GetRangeAtLine(Line)) {
            CollapseRange(range, true);
            return true;
        }
    if (TUserRange *range = FUserRanges->GetCollapsible(Line)) {
        CollapseUserRange(range, true);
        return true;
    }
    return false;
}

bool TCustomSyntaxMemo::ToggleCollapseChildren(int Line)
{
    if (Line < 0 || Line >= Lines()->Count())
        return false;
    ResetLineInfo(Line);
    if (const TCollapsedRange *fold = FCollapsed->GetCollapsed(Line)) {
        FullExpand(LineStartPos(*this, Line), LineStartPos(*this, Line + fold->LineCount()));
        return true;
    }
    if (TClientSyntAnalyzer *anal = SyntObj())
        if (const TTextRange *range = anal->GetRangeAtLine(Line))
            if (range->IsClosed() && range->EndIdx() >= 0 && range->EndIdx() < anal->TagCount()) {
                // Starting at the next line keeps the enclosing range itself open, since
                // FullCollapse skips ranges that begin before its start offset.
                FullCollapse(LineStartPos(*this, Line + 1), anal->Tags(range->EndIdx()).StartPos());
                return true;
            }
    if (const TUserRange *range = FUserRanges->GetCollapsible(Line)) {
        FullCollapse(LineStartPos(*this, Line + 1), range->EndPos());
        return true;
    }
    return false;
}

void TCustomSyntaxMemo::FullCollapse(int AStartPos, int AEndPos)
{
    // Must be worked out before AEndPos is replaced by the text length, as -1 marks the request
    // for the whole text.
    const bool whole = AStartPos == 0 && AEndPos == -1;
    if (AEndPos == -1)
        AEndPos = TextLength();
    // The range list is complete only after the analysis. On false the control itself may be gone,
    // so no member may be touched; the analyser is fetched after this call for the same reason.
    if (!FinishAnalysisForFolding())
        return;
    TClientSyntAnalyzer *anal = SyntObj();
    // Old folds go first, because AddFold ignores a new fold on a line that already has one.
    if (whole)
        FCollapsed->Clear();
    else
        DropFoldsIn(*FCollapsed, AStartPos, AEndPos);
    if (anal) {
        for (int i = 0; i < anal->RangeCount(); ++i) {
            TTextRange *range = anal->Ranges(i);
            if (!IsFoldable(*anal, *range, FCollpseLevel))
                continue;
            // For a partial span, a range must lie wholly inside it; one that merely overlaps
            // stays open.
            if (!whole) {
                const QPoint bound = anal->GetRangeBound(range);
                if (bound.x() < AStartPos || bound.y() > AEndPos)
                    continue;
            }
            CollapseRange(range, false);
        }
    }
    // User ranges come second, so where both kinds open on one line the analysis fold is kept.
    for (int i = 0; i < FUserRanges->Count(); ++i) {
        TUserRange *range = FUserRanges->Items(i);
        if (!range->Collapsable() || range->EndLine() <= range->StartLine())
            continue;
        if (!whole && (range->StartPos() < AStartPos || range->EndPos() > AEndPos))
            continue;
        CollapseUserRange(range, false);
    }
    // One update serves the whole batch, instead of a recount of the lines per fold.
    DoCollapsedChanged();
}

void TCustomSyntaxMemo::FullExpand(int AStartPos, int AEndPos)
{
    if (FCollapsed->Count() == 0)
        return;
    if (AStartPos == 0 && AEndPos == -1) {
        FCollapsed->Clear();
    } else {
        if (AEndPos == -1)
            AEndPos = TextLength();
        DropFoldsIn(*FCollapsed, AStartPos, AEndPos);
    }
    // False keeps the layout records and marks them invalid, to be laid out again when next asked
    // for.
    ResetLineHeights(false);
    DoCollapsedChanged();
}

void TCustomSyntaxMemo::CollapseLines(int StartPos, int EndPos)
{
    if (StartPos < 0)
        return;
    const QPoint a = StrPosToCaretPos(StartPos);
    const QPoint b = StrPosToCaretPos(EndPos);
    // A span within one line, or a reversed one, hides nothing and is ignored.
    if (a.y() >= b.y() || b.y() >= Lines()->Count())
        return;
    auto fold = std::make_unique<TCollapsedRange>(a.y(), StartPos, EndPos, b.y() - a.y() + 1);
    // The mark makes ValidateCollapsed leave this fold alone: it comes from a plain span, with no
    // range to find again.
    fold->SetUser(true);
    AddFold(std::move(fold), true);
}

void TCustomSyntaxMemo::CollapseNearest(int Index)
{
    TClientSyntAnalyzer *anal = SyntObj();
    if (!anal)
        return;
    // The search starts from the end of line Index, from offset 0 for a negative index, or from
    // the end of the text for one past the last line.
    int pos = TextLength();
    if (Index < 0)
        pos = 0;
    else if (Index < Lines()->Count())
        pos = CaretPosToStrPos(QPoint(LineLength(Index), Index));
    if (TTextRange *range = anal->GetNearestColRange(pos))
        CollapseRange(range, true);
}

int TCustomSyntaxMemo::IsLineCollapsed(int Line) const
{
    return LineFoldState(Line);
}

bool TCustomSyntaxMemo::ShowLines(int FirstLine, int LastLine)
{
    if (FDisableFolding)
        return false;
    const int n = Lines()->Count();
    if (LastLine == -1)
        LastLine = n - 1;
    bool removed = false;
    for (int i = FCollapsed->Count() - 1; i >= 0; --i) {
        const TCollapsedRange *fold = FCollapsed->Ranges(i);
        const int first = fold->Line();
        const int end = first + fold->LineCount();
        if (first < LastLine && FirstLine < end) {
            FCollapsed->Delete(i);
            // The fold is already deleted here, hence the copies of its bounds. Its end can equal
            // the line count, so both are clamped to existing lines.
            if (n > 0)
                ResetLineHeights(true, std::clamp(first, 0, n - 1), std::clamp(end, 0, n - 1));
            removed = true;
        }
    }
    if (removed) {
        // DoCollapsedChanged is not used here: this method neither moves the caret nor calls
        // OnCollapsedChanged.
        CalcLineCount(false);
        UpdateScrollBars();
    }
    return removed;
}

// Folds made from ranges follow the analysis: a fold an edit detached finds its range again by
// its start offset, or goes.
void TCustomSyntaxMemo::ValidateCollapsed()
{
    TClientSyntAnalyzer *anal = SyntObj();
    bool changed = false;
    // Without an analyser the loop does not run and the folds stay as they are.
    for (int i = FCollapsed->Count() - 1; anal && i >= 0; --i) {
        const TCollapsedRange *fold = FCollapsed->Ranges(i);
        if (fold->Valide() || fold->IsUser())
            continue;
        // Equal bounds stand for "no range found"; they fail the test below, and the fold is
        // dropped.
        QPoint bound(0, 0);
        if (const TTextRange *range = anal->RangeAtPos(fold->StartPos()))
            bound = anal->GetRangeBound(range);
        else if (const TUserRange *user = FUserRanges->RangeAtPos(fold->StartPos()))
            bound = QPoint(user->StartPos(), user->EndPos());
        const int first = StrPosToCaretPos(bound.x()).y();
        const int last = StrPosToCaretPos(bound.y()).y();
        std::unique_ptr<TCollapsedRange> again;
        if (bound.y() > bound.x() && last > first) {
            again = std::make_unique<TCollapsedRange>(
                first, fold->StartPos(), bound.y(), last - first + 1);
            again->SetColText(fold->ColText());
        }
        // The replacement is built before this, as it reads the start offset and text of the old
        // fold.
        FCollapsed->Delete(i);
        if (again)
            FCollapsed->Add(std::move(again));
        changed = true;
    }
    if (changed)
        CalcLineCount(false);
    UpdateEditor();
}

void TCustomSyntaxMemo::DoCollapsedChanged()
{
    // The line sums are brought up to date first, then the caret leaves a line that has become
    // hidden, and the handler is called last, when the new state is in place.
    CalcLineCount(false);
    const QPoint visible = SkipHidden(FCaretPos.x(), FCaretPos.y(), false);
    if (visible != FCaretPos)
        MoveCaret(visible);
    UpdateEditor();
    if (OnCollapsedChanged)
        OnCollapsedChanged(this);
}
