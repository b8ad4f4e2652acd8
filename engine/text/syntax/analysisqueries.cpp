// What painting and folding ask an analysis: tokens and their styles, range styles, whole-line
// highlights, fold states, separators and staples.
//
// The derived ranges describe the text of the last completed analysis; positions cross between
// it and the current text through the edit log. Beyond the parsed point, token styles come
// from the tokens saved at the first edit, shifted the same way.

#include "engine/text/syntax/clientanalyzer.h"

#include "engine/text/store/memostrings.h"
#include "engine/text/syntax/lexer.h"

#include <algorithm>

// --- tokens ---------------------------------------------------------------------------------

int TClientSyntAnalyzer::TokenAtPos(int Pos)
{
    // AppendToPos comes first and may change the analysis, hence no const. PriorTokenAt and
    // NextTokenAt just read the tokens already listed.
    AppendToPos(Pos);
    return FTagList.RangeAt(Pos);
}

int TClientSyntAnalyzer::PriorTokenAt(int Pos) const
{
    return FTagList.PriorAt(Pos);
}

int TClientSyntAnalyzer::NextTokenAt(int Pos) const
{
    return FTagList.NextAt(Pos);
}

QPoint TClientSyntAnalyzer::TagPos(int Index) const
{
    if (Index < 0 || Index >= TagCount())
        return {0, 0};
    const TSyntMemoStrings *text = TextSource();
    const int line = text->StrToCaret(Tags(Index).StartPos()).y();
    const int lineStart = text->LineIndex(line) - 1;
    int x = 0;
    // Counts the earlier tokens that end after the line start, including one reaching in from the
    // line above. With the line at 20 and tokens 12-22, 23-25 and 26-30, the last one gets x = 2.
    for (int i = Index - 1; i >= 0 && Tags(i).EndPos() > lineStart; --i)
        ++x;
    return {x, line};
}

// --- styles ---------------------------------------------------------------------------------

int TClientSyntAnalyzer::GetTokenStyle(int Pos, TStyleEntries &StlList)
{
    int index = -1;
    const int count = TagCount();
    // Painting tends to ask from left to right, so the token found last is tried before a search.
    // If it spans 10-14, position 10 gives the same token and 14 the one after it; other positions
    // are searched for.
    if (FNextTokIndex >= 0 && FNextTokIndex < count) {
        const TSyntToken &cached = Tags(FNextTokIndex);
        if (cached.StartPos() == Pos)
            index = FNextTokIndex;
        else if (cached.EndPos() == Pos)
            index = FNextTokIndex + 1 < count ? FNextTokIndex + 1 : -1;
        else
            index = NextTokenAt(Pos);
    } else {
        index = NextTokenAt(Pos);
    }
    FNextTokIndex = index;

    if (index >= 0) {
        const TSyntToken &token = Tags(index);
        // Pos lies in a gap: nothing is added, and the caller gets the end of the unstyled
        // stretch.
        if (token.StartPos() > Pos)
            return token.StartPos();
        if (TSyntaxFormat *style = token.Style())
            StlList.Add(style, token.StartPos(), token.EndPos());
        return token.EndPos();
    }
    if (FSavedTags.Count() == 0)
        return -1;

    // No current token ends the search here, so the saved ones answer. They are searched in old
    // positions, while what is returned is in current ones.
    const int old = FChanges.CurToOld(Pos);
    int i = FSavedTags.NextAt(old);
    if (i < 0)
        return -1;
    // Edits can pull a saved token's end back to Pos or before it. Returning such an end would not
    // move the caller forward, so these tokens are skipped.
    while (i < FSavedTags.Count() && FChanges.OldToCur(FSavedTags[i].EndPos()) <= Pos)
        ++i;
    if (i >= FSavedTags.Count())
        return -1;
    const TSyntToken &saved = FSavedTags[i];
    const int start = FChanges.OldToCur(saved.StartPos());
    if (saved.StartPos() > old)
        return start;
    const int end = FChanges.OldToCur(saved.EndPos());
    if (TSyntaxFormat *style = saved.Rule() ? saved.Rule()->Style() : nullptr)
        StlList.Add(style, start, end);
    return end;
}

namespace {

bool Active(const std::vector<TTextRange *> &CurDynamic, const TStyledRange &Range)
{
    const bool inZone
        = std::find(CurDynamic.begin(), CurDynamic.end(), Range.FRange) != CurDynamic.end();
    // Without srOutOfRange a style applies while its range is among CurDynamic; with the flag,
    // while it is not.
    return inZone != bool(Range.FFlags & TStyledRange::srOutOfRange);
}

} // namespace

int TClientSyntAnalyzer::GetRangeStyles(int Pos, TStyleEntries &StlList, bool UseDyno) const
{
    std::vector<const TStyledRange *> list;
    // The look-up runs in old positions; next, where the styles may change again, is mapped back
    // for the caller, with -1 kept as "none".
    const int next = FRangeStyles.GetRangesAtPos(list, FChanges.CurToOld(Pos));
    for (const TStyledRange *r : list) {
        if (r->FFlags & TStyledRange::srLineHighlight)
            continue;
        const int start = FChanges.OldToCur(r->StartPos());
        const int end = FChanges.OldToCur(r->EndPos());
        // Checked again after mapping, since edits can move the edges. The end is exclusive: a
        // style over 5-9 applies at 5 but not at 9.
        if (Pos < start || Pos >= end)
            continue;
        // A style without a range always applies; one tied to a range needs UseDyno and the Active
        // test.
        if (!r->FRange)
            StlList.Add(r->Style(), start, end, false);
        else if (UseDyno && Active(FCurDynamic, *r))
            StlList.Add(r->Style(), start, end, true);
    }
    return next == -1 ? -1 : FChanges.OldToCur(next);
}

bool TClientSyntAnalyzer::LineExtent(int Line, int &S, int &E) const
{
    const TSyntMemoStrings *text = TextSource();
    if (Line < 0 || Line >= text->Count())
        return false;
    // S and E are positions in the last analysed text, ready for the derived ranges. E is the
    // start of the next line, so the line break belongs to the line; the last line ends with the
    // text.
    S = FChanges.CurToOld(text->LineIndex(Line) - 1);
    E = FChanges.CurToOld(
        Line + 1 < text->Count() ? text->LineIndex(Line + 1) - 1 : text->TextLength());
    return true;
}

void TClientSyntAnalyzer::GetLineHighlight(
    int Line, bool &InvSel, TColor &bgColor, TColor &frColor, bool UseDyno) const
{
    int s;
    int e;
    if (!LineExtent(Line, s, e))
        return;
    std::vector<const TStyledRange *> list;
    // An empty last line has s == e; widening it to one position keeps the query from being empty.
    FRangeStyles.GetRangesAtRange(list, s, std::max(e, s + 1));
    // No early exit: a later range overrides an earlier one, while a clNone colour leaves the
    // previous value. If nothing applies, the arguments stay as the caller set them, so they must
    // be initialised.
    for (const TStyledRange *r : list) {
        if (!(r->FFlags & TStyledRange::srLineHighlight) || !r->Style() || !r->Style()->Enabled())
            continue;
        if (r->FRange && !(UseDyno && Active(FCurDynamic, *r)))
            continue;
        InvSel = r->FFlags & TStyledRange::srInvertColors;
        const TSyntaxFormat *style = r->Style();
        if (style->BgColor() != clNone)
            bgColor = style->BgColor();
        if (style->FormatType() != TSyntaxFormat::ftBackGround && style->Font().Color() != clNone)
            frColor = style->Font().Color();
    }
}

// --- folding, separators, staples -----------------------------------------------------------

int TClientSyntAnalyzer::GetLineState(int Line) const
{
    int s;
    int e;
    if (!LineExtent(Line, s, e))
        return -3;
    std::vector<const TCollapsibleRange *> list;
    FCollapsables.GetRangesAtRange(list, s, std::max(e, s + 1));
    // Answers 0 when a range starts here and reaches the line's end, -1 when one from above ends
    // here, -2 when the line is inside one, -3 otherwise. For a line spanning 20-30, range 22-50
    // gives 0, 5-25 gives -1 and 5-50 gives -2; 22-25 counts for nothing. 0 beats -1, which beats
    // -2.
    int result = -3;
    for (const TCollapsibleRange *r : list) {
        if (r->StartPos() < s) {
            if (r->EndPos() < e)
                result = -1;
            else if (result == -3)
                result = -2;
        } else if (r->EndPos() >= e) {
            return 0;
        }
    }
    return result;
}

TTextRange *TClientSyntAnalyzer::GetRangeAtLine(int Line) const
{
    int s;
    int e;
    if (!LineExtent(Line, s, e))
        return nullptr;
    std::vector<const TCollapsibleRange *> list;
    FCollapsables.GetRangesAtRange(list, s, std::max(e, s + 1));
    for (const TCollapsibleRange *r : list) {
        // The same condition as state 0 of GetLineState, plus a valid source index. A line in
        // state 0 can therefore still yield null here.
        if (r->StartPos() < s || r->EndPos() < e || r->FSource < 0 || r->FSource >= RangeCount())
            continue;
        const TTextRange *range = Ranges(r->FSource);
        // The range at that index may have changed since: it must still start there.
        if (range->StartIdx() >= 0 && range->StartIdx() < TagCount()
            && Tags(range->StartIdx()).StartPos() == FChanges.OldToCur(r->StartPos()))
            return Ranges(r->FSource);
    }
    return nullptr;
}

TTextRange *TClientSyntAnalyzer::GetNearestColRange(int Pos) const
{
    std::vector<const TCollapsibleRange *> list;
    FCollapsables.GetRangesAtPos(list, FChanges.CurToOld(Pos));
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if ((*it)->FSource >= 0 && (*it)->FSource < RangeCount())
            return Ranges((*it)->FSource);
    return nullptr;
}

const TLineBreakRange *TClientSyntAnalyzer::GetLineBreak(int Line) const
{
    int s;
    int e;
    std::vector<const TLineBreakRange *> list;
    if (LineExtent(Line, s, e)) {
        FLineBreakRanges.GetRangesAtRange(list, s, std::max(e, s + 1));
        for (auto it = list.rbegin(); it != list.rend(); ++it)
            if ((*it)->StartPos() >= s && (*it)->Rule() && (*it)->Rule()->LinePos() == lbTop)
                return *it;
    }
    list.clear();
    if (LineExtent(Line - 1, s, e)) {
        FLineBreakRanges.GetRangesAtRange(list, s, std::max(e, s + 1));
        for (auto it = list.rbegin(); it != list.rend(); ++it)
            if ((*it)->EndPos() < e && (*it)->Rule() && (*it)->Rule()->LinePos() == lbBottom)
                return *it;
    }
    return nullptr;
}

void TClientSyntAnalyzer::GetStaples(int Line, std::vector<const TBlockStaple *> &List) const
{
    int s;
    int e;
    if (LineExtent(Line, s, e))
        FStaples.GetRangesAtRange(List, s, std::max(e, s + 1));
}

void TClientSyntAnalyzer::GetStapleLines(const TBlockStaple *Staple, int &sLine, int &eLine) const
{
    const TSyntMemoStrings *text = TextSource();
    // Staples keep old positions, so both ends are mapped before they are turned into lines.
    sLine = text->StrToCaret(FChanges.OldToCur(Staple->StartPos())).y();
    eLine = text->StrToCaret(FChanges.OldToCur(Staple->EndPos())).y();
}

void TClientSyntAnalyzer::ResetStaples()
{
    // Keeps the staples and sets just their x position back to -1.
    for (int level = 0; level < FStaples.LevelCount(); ++level)
        for (int i = 0; i < FStaples[level].Count(); ++i)
            FStaples[level][i].SetXPos(-1);
}
