// Block ranges of an analysis: opening, closing, line breaks, tag marks, the parent test and
// the look-ups of ranges by position.

#include "engine/text/syntax/clientanalyzer.h"

#include "engine/text/store/memostrings.h"
#include "engine/text/syntax/lexer.h"

#include <algorithm>

bool TClientSyntAnalyzer::IsEnabled(const TRuleCollectionItem *Rule, bool OnlyGlobal) const
{
    // Comparing with NotParent inverts the test: normally the parent must be open, with NotParent
    // it must not be.
    return TParserResults::IsEnabled(Rule, OnlyGlobal)
        && HasOpenedParent(Rule, Rule->Block(), Rule->StrictParent()) != Rule->NotParent();
}

TTextRange *TClientSyntAnalyzer::InnermostOpen() const
{
    // The list is in start order, so the search from the back meets the innermost range first.
    for (auto it = FOpenedBlocks.rbegin(); it != FOpenedBlocks.rend(); ++it)
        if (!(*it)->IsClosed())
            return *it;
    return nullptr;
}

bool TClientSyntAnalyzer::HasOpenedParent(
    const TRuleCollectionItem *Rule, const TTagBlockCondition *Block, bool Strict) const
{
    if (!Strict) {
        if (!Block)
            return true;
        // Ranges closed by an enclosing range's closing stay listed but no longer contain.
        return std::any_of(FOpenedBlocks.begin(), FOpenedBlocks.end(),
            [Block](const TTextRange *r) { return r->Rule() == Block && !r->IsClosed(); });
    }
    // With nothing open, a strict rule passes only if it names no parent block.
    if (FOpenedBlocks.empty())
        return Block == nullptr;
    int i = int(FOpenedBlocks.size()) - 1;
    auto *blockRule = qobject_cast<const TTagBlockCondition *>(Rule);
    // A self-closing rule ends its own previous range, so that range cannot count as the parent.
    // With A and B open and B self-closing inside A, B is passed over and A is compared.
    if (blockRule && blockRule->SelfClose() && FOpenedBlocks[size_t(i)]->Rule() == blockRule)
        --i;
    for (; i >= 0; --i) {
        const TTextRange *r = FOpenedBlocks[size_t(i)];
        if (r->IsClosed() || (r->Rule() && r->Rule()->IgnoreAsParent()))
            continue;
        return r->Rule() == Block;
    }
    return false;
}

int TClientSyntAnalyzer::RangeInsertIndex(int StartPos) const
{
    // Goes after ranges with an equal start, keeping their order of arrival: for starts 0, 5, 5, 9
    // a new 5 gets index 3.
    const auto it = std::upper_bound(FRanges.begin(), FRanges.end(), StartPos,
        [](int pos, const std::unique_ptr<TTextRange> &r) { return pos < r->StartPos(); });
    return int(it - FRanges.begin());
}

void TClientSyntAnalyzer::AddRange(std::unique_ptr<TTextRange> Range)
{
    TTextRange *range = Range.get();
    // The number of ranges before this one arrived, not its place in FRanges, which is ordered by
    // start.
    range->FIndex = RangeCount();
    // Read before the range joins the open list, or it could become its own parent.
    range->FParent = InnermostOpen();
    // A range that arrives closed without a closing count gets the token after its condition:
    // condition 7 gives 8.
    if (range->IsClosed() && range->FClosedAt < 0)
        range->FClosedAt = range->FCondIndex + 1;
    RangeIndexReached(std::max(
        {range->FStart, range->FEnd, range->FEndCondIndex, range->FCondIndex, range->FIdent}));
    FRanges.insert(FRanges.begin() + RangeInsertIndex(range->StartPos()), std::move(Range));
    if (!range->IsClosed()) {
        // The open list holds plain pointers to ranges owned by FRanges, in the same start order.
        // Removing a range from FRanges must remove it here too.
        const auto at = std::upper_bound(FOpenedBlocks.begin(), FOpenedBlocks.end(),
            range->StartPos(), [](int pos, const TTextRange *r) { return pos < r->StartPos(); });
        FOpenedBlocks.insert(at, range);
    }
}

void TClientSyntAnalyzer::CloseRangeAt(TTextRange *Range, int EndIdx, int EndCondIdx)
{
    Range->FEnd = EndIdx;
    Range->FEndCondIndex = EndCondIdx;
    TSyntAnalyzer *lexer = Owner();
    // The handler gets copies of both ends and may move either; its values are stored, and the
    // index report below must follow to include them.
    if (lexer && lexer->OnCloseTextRange) {
        int s = Range->FStart;
        int e = Range->FEnd;
        lexer->OnCloseTextRange(this, Range, s, e);
        Range->FStart = s;
        Range->FEnd = e;
    }
    // The block pass sets its count before the rules of a token run.
    Range->FClosedAt = FStartSepRangeAnal;
    RangeIndexReached(std::max({Range->FStart, Range->FEnd, Range->FEndCondIndex}));
}

bool TClientSyntAnalyzer::CloseRange(TTagBlockCondition *Cond, int RefTag)
{
    const bool selfClosing = Cond->BlockType() == btRangeStart && Cond->SelfClose();
    // Goes from the innermost range outwards and closes the first that matches, plus its inner
    // ranges when auto-closing asks for it.
    for (int i = OpenCount() - 1; i >= 0; --i) {
        TTextRange *r = FOpenedBlocks[size_t(i)];
        if (!r->Rule() || r->IsClosed())
            continue;
        // The link may be declared on either side: the range's rule names Cond as its end, or Cond
        // names the range's rule.
        const bool match = selfClosing
            ? r->Rule() == Cond
            : Cond == r->Rule()->BlockEndCond() || r->Rule() == Cond->BlockEndCond();
        if (!match)
            continue;
        // The identifier near the closing token must equal the one stored with the range, ignoring
        // case. With RefTag 12 and IdentIndex 1 token 11 is compared; a mismatch moves on to the
        // next outer range.
        if (Cond->SameIdent()) {
            const int ident = RefTag - Cond->IdentIndex();
            if (ident < 0 || ident >= TagCount() || r->IdentIdx() < 0 || r->IdentIdx() >= TagCount()
                || GetTokenStr(ident).compare(GetTokenStr(r->IdentIdx()), Qt::CaseInsensitive) != 0)
                continue;
        }
        int end = RefTag - Cond->BlockOffset();
        // When a rule closes its own range, the token at RefTag belongs to what follows. With
        // offset 0 and RefTag 12 the range ends at token 11, where a separate closing rule would
        // end it at 12.
        if (Cond == r->Rule() && end > 0)
            --end;
        CloseRangeAt(r, end, RefTag);
        FOpenedBlocks.erase(FOpenedBlocks.begin() + i);
        // After the erase, index i holds the first range that followed the closed one. Those from
        // there on are closed but stay listed, which is why the other walks test IsClosed().
        if (Cond->AutoCloseInternal() || r->Rule()->AutoCloseInternal())
            for (size_t j = size_t(i); j < FOpenedBlocks.size(); ++j)
                if (!FOpenedBlocks[j]->IsClosed())
                    CloseRangeAt(FOpenedBlocks[j], RefTag, RefTag);
        return true;
    }
    return false;
}

void TClientSyntAnalyzer::CloseAtEnd(int FromIndex)
{
    const int last = TagCount() - 1;
    // Backwards, so that erasing does not shift the entries still to be visited. A FromIndex of 0
    // takes ranges from any start, otherwise only those starting at that token or later.
    for (int i = OpenCount() - 1; i >= 0; --i) {
        TTextRange *r = FOpenedBlocks[size_t(i)];
        if (!r->Rule() || !r->Rule()->EndOfTextClose()
            || (FromIndex != 0 && r->StartIdx() < FromIndex))
            continue;
        // A range closed earlier keeps its end and merely leaves the open list.
        if (!r->IsClosed()) {
            r->FEnd = last;
            r->FEndCondIndex = last;
            r->FClosedAt = TagCount();
            RangeIndexReached(last);
        }
        FOpenedBlocks.erase(FOpenedBlocks.begin() + i);
    }
}

void TClientSyntAnalyzer::AddLineBreak(std::unique_ptr<TLineBreak> LineBreak)
{
    RangeIndexReached(LineBreak->RefIdx());
    FLineBreaks.push_back(std::move(LineBreak));
}

bool TClientSyntAnalyzer::CreateLineBreak(TTagBlockCondition *Rule, int RefTag)
{
    const TSyntToken &token = Tags(RefTag);
    const TSyntMemoStrings *text = TextSource();
    int line;
    if (Rule->LinePos() == lbBottom)
        line = text->StrToCaret(std::max(token.StartPos(), token.EndPos() - 1)).y() + 1;
    else
        line = text->StrToCaret(token.StartPos()).y();
    AddLineBreak(std::make_unique<TLineBreak>(Rule, RefTag, line));
    return true;
}

bool TClientSyntAnalyzer::DetectTag(TTagBlockCondition *Rule, int RefTag)
{
    TSyntToken &token = TagData(RefTag);
    token.SetRule(Rule);
    // A negative type in the rule leaves the token's type as it was.
    if (Rule->TokenType() >= 0)
        token.SetTokenType(Rule->TokenType());
    return true;
}

// --- look-ups ----------------------------------------------------------------------------

int TClientSyntAnalyzer::RangeIdxAtPos(int APos) const
{
    // The last range starting at or before APos; among equal starts that is the one added last.
    const int i = RangeInsertIndex(APos) - 1;
    return i >= 0 && FRanges[size_t(i)]->StartPos() == APos ? i : -1;
}

TTextRange *TClientSyntAnalyzer::RangeAtPos(int APos) const
{
    const int i = RangeIdxAtPos(APos);
    return i < 0 ? nullptr : Ranges(i);
}

int TClientSyntAnalyzer::NearestRangeIdxAtPos(int APos) const
{
    // Walks back through the starts to the first closed range whose last token reaches APos, the
    // end included. With closed ranges 0-50 and 10-20, position 20 finds the second and 21 the
    // first. Open ranges are skipped.
    for (int i = RangeInsertIndex(APos) - 1; i >= 0; --i) {
        const TTextRange *r = Ranges(i);
        if (r->IsClosed() && r->EndIdx() >= 0 && r->EndIdx() < TagCount()
            && Tags(r->EndIdx()).EndPos() >= APos)
            return i;
    }
    return -1;
}

TTextRange *TClientSyntAnalyzer::NearestRangeAtPos(int APos) const
{
    const int i = NearestRangeIdxAtPos(APos);
    return i < 0 ? nullptr : Ranges(i);
}

QPoint TClientSyntAnalyzer::GetRangeBound(const TTextRange *Range) const
{
    // The position comes from the start token where its index is valid; the range's stored start
    // is the fallback.
    const int start = Range->StartIdx() >= 0 && Range->StartIdx() < TagCount()
        ? Tags(Range->StartIdx()).StartPos()
        : Range->StartPos();
    // An open range, or one whose end token is no longer listed, gives an empty bound at its
    // start.
    if (!Range->IsClosed() || Range->EndIdx() >= TagCount())
        return QPoint(start, start);
    return QPoint(start, Tags(Range->EndIdx()).EndPos());
}

QPoint TClientSyntAnalyzer::GetColRangeBound(TTextRange *Range) const
{
    int s = Range->StartIdx();
    int e = Range->EndIdx();
    TSyntAnalyzer *lexer = Owner();
    // The handler may choose other tokens for the collapsed stretch. Its changes stay in s and e,
    // unlike those of OnCloseTextRange, which are stored in the range.
    if (lexer && lexer->OnGetCollapseRange)
        lexer->OnGetCollapseRange(const_cast<TClientSyntAnalyzer *>(this), Range, s, e);
    const int start = s >= 0 && s < TagCount() ? Tags(s).StartPos() : Range->StartPos();
    if (e < 0 || e >= TagCount())
        return QPoint(start, start);
    return QPoint(start, Tags(e).EndPos());
}

void TClientSyntAnalyzer::CheckInvariants() const
{
    FTagList.CheckInvariants();
    // Equal starts are allowed; only a decrease breaks the order the binary searches rely on.
    for (size_t i = 1; i < FRanges.size(); ++i)
        if (FRanges[i - 1]->StartPos() > FRanges[i]->StartPos())
            InvariantBroken("ranges out of start order");
    for (size_t i = 1; i < FOpenedBlocks.size(); ++i)
        if (FOpenedBlocks[i - 1]->StartPos() > FOpenedBlocks[i]->StartPos())
            InvariantBroken("open ranges out of start order");
    // Compares addresses without reading the range, so even a pointer to a deleted one can be
    // tested. The cost is open ranges times ranges.
    for (const TTextRange *open : FOpenedBlocks)
        if (std::none_of(FRanges.begin(), FRanges.end(),
                [open](const std::unique_ptr<TTextRange> &r) { return r.get() == open; }))
            InvariantBroken("an open range is not in the range list");
}
