// The control's marks: the marker stack (places to come back to), the search marks, user ranges
// made from the selection, the jump between the two end tokens of a lexer range, the caret
// animation, and the resets of what belongs to the text shown.

#include "engine/memo/control/syntaxmemo.h"

#include "engine/memo/layout/collapsedranges.h"
#include "engine/memo/layout/layoutcache.h"
#include "engine/memo/layout/lineinfo.h"
#include "engine/memo/settings/animation.h"
#include "engine/memo/settings/bookmarks.h"
#include "engine/text/store/memostrings.h"
#include "engine/text/syntax/clientanalyzer.h"

#include <algorithm>

namespace {

// Holds the control's update bracket for a scope; the repaint comes with the last release.
class TUpdateBracket
{
public:
    explicit TUpdateBracket(TCustomSyntaxMemo &Memo) : FMemo(Memo) { FMemo.BeginUpdate(); }
    ~TUpdateBracket() { FMemo.EndUpdate(); }
    TUpdateBracket(const TUpdateBracket &) = delete;
    TUpdateBracket &operator=(const TUpdateBracket &) = delete;

private:
    TCustomSyntaxMemo &FMemo;
};

// The tokens whose span holds Pos with both ends counted: at most the one ending at Pos and the
// one going on from it (more only around empty tokens). First > Last when there is none.
struct TTokenSpan
{
    int First = 0;
    int Last = -1;
    bool Holds(int Index) const { return Index >= First && Index <= Last; }
};

TTokenSpan TokensTouching(const TClientSyntAnalyzer &A, int Pos)
{
    TTokenSpan span;
    const int n = A.TagCount();
    int i = A.PriorTokenAt(Pos);
    if (i < 0)
        i = 0;
    while (i > 0 && A.Tags(i - 1).EndPos() >= Pos)
        --i;
    while (i < n && A.Tags(i).EndPos() < Pos)
        ++i;
    span.First = i;
    while (i < n && A.Tags(i).StartPos() <= Pos && A.Tags(i).EndPos() >= Pos)
        ++i;
    span.Last = i - 1;
    return span;
}

// Index in the range list (ordered by start offset) of the first range starting at or after
// Pos.
int FirstRangeFrom(const TClientSyntAnalyzer &A, int Pos)
{
    int lo = 0, hi = A.RangeCount();
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (A.Ranges(mid)->StartPos() < Pos)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

// The list index of a range: its start offset is searched, then the ranges sharing it.
int RangeListIndex(const TClientSyntAnalyzer &A, const TTextRange *R)
{
    for (int i = FirstRangeFrom(A, R->StartPos());
         i < A.RangeCount() && A.Ranges(i)->StartPos() == R->StartPos(); ++i)
        if (A.Ranges(i) == R)
            return i;
    return -1;
}

struct TDelimMatch
{
    const TTextRange *Range = nullptr;
    int ListIndex = -1;
    bool AtStart = false;
};

// Among the closed ranges with an end token in Span, the one first in the range list. Ranges
// start at their opening token: those starting at a token of the span lie in a window of the
// list found by binary search. A range closing at a token of the span opened before it and was
// still open when the last range before that token opened, so it is that range or one of its
// parents (each range's parent is the innermost range open when it opened).
TDelimMatch FindDelimRange(const TClientSyntAnalyzer &A, const TTokenSpan &Span)
{
    TDelimMatch best;
    const auto consider = [&](const TTextRange *R) {
        if (!R->IsClosed())
            return;
        const bool atStart = Span.Holds(R->StartIdx());
        if (!atStart && !Span.Holds(R->EndIdx()))
            return;
        const int index = RangeListIndex(A, R);
        if (index >= 0 && (best.ListIndex < 0 || index < best.ListIndex))
            best = {R, index, atStart};
    };
    const int spanStart = A.Tags(Span.First).StartPos();
    const int spanEnd = A.Tags(Span.Last).EndPos();
    for (int i = FirstRangeFrom(A, spanStart);
         i < A.RangeCount() && A.Ranges(i)->StartPos() <= spanEnd; ++i)
        consider(A.Ranges(i));
    for (int t = Span.First; t <= Span.Last; ++t) {
        const int before = FirstRangeFrom(A, A.Tags(t).StartPos()) - 1;
        for (const TTextRange *R = before >= 0 ? A.Ranges(before) : nullptr; R; R = R->Parent())
            consider(R);
    }
    return best;
}

} // namespace

// --- marker stack ---------------------------------------------------------------------------

TMarker *TCustomSyntaxMemo::CreateMarker(QPoint cp)
{
    FMarkers.push_back(
        std::make_unique<TMarker>(CaretPosToStrPos(cp), QPoint(ScrollPosX(), TopLine()), cp));
    return FMarkers.back().get();
}

void TCustomSyntaxMemo::DropMarker(QPoint Pos)
{
    CreateMarker(Pos);
    Invalidate();
    AnimateCaret(FAnimation->MarkerAnim());
}

bool TCustomSyntaxMemo::CollectMarker()
{
    if (FMarkers.empty())
        return false;
    // Off the stack before going there: the caret's handlers may push markers of their own.
    const std::unique_ptr<TMarker> marker = std::move(FMarkers.back());
    FMarkers.pop_back();
    GotoMarker(*marker);
    Invalidate();
    AnimateCaret(FAnimation->MarkerAnim());
    return true;
}

bool TCustomSyntaxMemo::SwapMarker()
{
    if (FMarkers.empty())
        return false;
    const std::unique_ptr<TMarker> marker = std::move(FMarkers.back());
    FMarkers.pop_back();
    CreateMarker(FCaretPos);
    GotoMarker(*marker);
    Invalidate();
    AnimateCaret(FAnimation->MarkerAnim());
    return true;
}

void TCustomSyntaxMemo::GotoMarker(const TMarker &Marker)
{
    // The stored Y is a top line, not a visual index: restored as a line, it stays right when
    // folds or word wrap change the visual count above it.
    SetScrollPosX(Marker.ScrollPos().x());
    SetTopLine(Marker.ScrollPos().y());
    if (FOptions.testFlag(soFloatMarkers))
        SetCaretStrPos(Marker.Position());
    else
        SetCaretPos(Marker.CaretPos());
}

void TCustomSyntaxMemo::AnimateCaret(TAnimationType AnimType)
{
    if (!FAnimation || !FAnimation->Enabled() || AnimType == TSyntAnimation::atNone)
        return;
    QPoint p = CaretToMouse(FCaretPos.x(), FCaretPos.y());
    p.ry() += LineHeight(FCaretPos) - 1;
    FAnimation->Animate(p, AnimType);
}

// --- search marks ---------------------------------------------------------------------------

void TCustomSyntaxMemo::SetSearchMark(int sStart, int sLength, bool DoAdd)
{
    if (sLength < 1)
        return;
    if (!DoAdd)
        FSearchMarks->Clear();
    FSearchMarks->Add(TRange(sStart, sStart + sLength));
    if (!DoAdd) {
        Invalidate();
        UpdateCaret();
    }
}

void TCustomSyntaxMemo::ResetSearchMarks()
{
    if (FSearchMarks->Count() == 0)
        return;
    TUpdateBracket update(*this);
    FSearchMarks->Clear();
}

// --- user ranges ----------------------------------------------------------------------------

TUserRange *TCustomSyntaxMemo::CreateUserRange(
    bool ACollapsable, const QString &AStyle, int ALineBreaks)
{
    if (SelLength() <= 0)
        return nullptr;
    return FUserRanges->AddRange(
        SelStart(), SelStart() + SelLength(), ACollapsable, AStyle, ALineBreaks);
}

TUserRange *TCustomSyntaxMemo::CurrentUserRange() const
{
    if (SelLength() <= 0)
        return FUserRanges->RangeAtPos(CaretStrPos());
    return FUserRanges->RangeAtSel(SelStart(), SelLength());
}

// --- resets ---------------------------------------------------------------------------------

void TCustomSyntaxMemo::ClearCustObject()
{
    const bool hadFolds = Collapsed()->Count() > 0;
    Collapsed()->Clear();
    FMarkers.clear();
    FBookmarks->Clear();
    FUserRanges->Clear();
    Lines()->ClearUndo();
    if (hadFolds) {
        CalcLineCount(false);
        DoCollapsedChanged();
    }
    UpdateEditor();
}

void TCustomSyntaxMemo::RefreshSyntax()
{
    TUpdateBracket update(*this);
    if (!FSkipHltClear)
        if (TClientSyntAnalyzer *analysis = SyntObj())
            analysis->Clear();
    FLayout->DropRecords();
    ResetLineHeights(true);
}

// --- bracket jump ---------------------------------------------------------------------------

bool TCustomSyntaxMemo::JumpToMatchDelim()
{
    TClientSyntAnalyzer *analysis = SyntObj();
    if (!analysis)
        return false;
    const int pos = CaretStrPos();
    const TTokenSpan span = TokensTouching(*analysis, pos);
    if (span.First > span.Last)
        return false;
    const TDelimMatch match = FindDelimRange(*analysis, span);
    if (!match.Range)
        return false;
    const int target = match.AtStart ? match.Range->EndIdx() : match.Range->StartIdx();
    if (target < 0 || target >= analysis->TagCount())
        return false;
    SetCaretStrPos(analysis->Tags(target).StartPos());
    return true;
}
