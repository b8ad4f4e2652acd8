// Re-joining the last analysis after an edit.
//
// An edit cuts the token list and keeps the tail as saved tokens (positions of the analysed
// text). The token step starts again shortly before the edit; once, past the line after the
// edited zone, it has produced a run of tokens equal to saved ones (same extent once shifted,
// same parser state after each), whatever follows is what the saved tokens say, shifted by the
// edit's length. From there painting reads the saved tokens, and the idle pass copies them into
// the token list instead of matching them again. With sub-lexers the join also asks for the
// same sub-lexer ranges in force, and the kept ranges past it are added again, shifted.
//
// The block pass re-joins the same way: the first cut after a complete analysis keeps the
// ranges past it (old token indices) and the closing of the ranges it reopens. Past the tokens'
// join, once the ranges open are the ones the last analysis had open at the same token (its own
// ranges from before the cut, or ranges of this pass from the same rule and tokens), the kept
// ranges are taken, shifted, and the pass is done. An edit that opens or closes a block changes
// every state after it: the pass then runs to the end, as it must.
//
// The run is twice as long as the farthest a tag detection looks back, so the kinds those rules
// gave the tokens around the join are the same in both analyses; the run's second half takes
// the saved tokens' kinds, which the old analysis gave them with the tokens after the join.

#include "engine/text/syntax/clientanalyzer.h"

#include "engine/text/store/memostrings.h"
#include "engine/text/syntax/lexer.h"

#include <climits>
#include <cstdlib>
#include <iterator>
#include <unordered_map>
#include <unordered_set>

namespace {

// Tokens a tag-detection rule looks back over; -1 when it has no bound.
int DetectWindow(const TTagBlockCondition *Rule)
{
    if (Rule->GrammaRule())
        return -1;
    const TConditionCollection *conditions = Rule->ConditionList();
    for (int i = 0; i < conditions->Count(); ++i)
        if (conditions->Items(i)->CondType() == TSingleTagCondition::tcSkip)
            return -1;
    return conditions->Count() + std::abs(Rule->GetCondShift()) + std::abs(Rule->IdentIndex()) + 1;
}

} // namespace

std::vector<TSyntAnalyzer *> TClientSyntAnalyzer::Lexers() const
{
    std::vector<TSyntAnalyzer *> lexers;
    if (Owner())
        lexers.push_back(Owner());
    for (size_t k = 0; k < lexers.size(); ++k) {
        const TSubAnalyzerRules *rules = lexers[k]->SubAnalyzers();
        for (int i = 0; i < rules->Count(); ++i) {
            TSyntAnalyzer *sub = rules->Items(i)->SyntAnalyzer();
            if (sub && std::find(lexers.begin(), lexers.end(), sub) == lexers.end())
                lexers.push_back(sub);
        }
    }
    return lexers;
}

bool TClientSyntAnalyzer::CanRejoin() const
{
    if (FRejoinWindow >= 0)
        return FRejoinWindow > 0;
    FRejoinWindow = 0;
    TSyntAnalyzer *lexer = Owner();
    if (!lexer || !lexer->SeparateBlockAnalysis())
        return false;
    const std::vector<TSyntAnalyzer *> lexers = Lexers();
    // With sub-lexers, the saved tokens answer only along with the sub-lexer ranges kept.
    if (lexers.size() > 1 && FSavedTags.Count() > 0 && !FSubRejoin)
        return false;
    int window = 1;
    for (const TSyntAnalyzer *l : lexers) {
        for (int i = 0; i < l->BlockRules()->Count(); ++i) {
            const TTagBlockCondition *rule = l->BlockRules()->Items(i);
            if (!rule->Enabled() || rule->BlockType() != btTagDetect)
                continue;
            const int w = DetectWindow(rule);
            if (w < 0)
                return false;
            window = std::max(window, w);
        }
    }
    FRejoinWindow = window;
    return true;
}

void TClientSyntAnalyzer::ResetRejoin()
{
    FRejoinAt = -1;
    FRejoinRun = 0;
    FRejoinLast = -1;
    FRejoinRunFrom = -1;
    FRejoinFrom = -1;
    FRejoinWindow = -1;
    FBlockWindow = -1;
    FRejoinTokenDelta = 0;
    FRejoinIdentical = -1;
}

void TClientSyntAnalyzer::SaveTailStates(int First)
{
    FSavedStates.clear();
    FSavedBaseState = First > 0 ? ParserStateAtPos(First - 1) : 0;
    const auto from = std::lower_bound(FStateChanges.begin(), FStateChanges.end(), First,
        [](const TRange &r, int index) { return r.StartPos() < index; });
    for (auto it = from; it != FStateChanges.end(); ++it)
        if (it->StartPos() < FTagList.Count())
            FSavedStates.emplace_back(
                FChanges.CurToOld(FTagList[it->StartPos()].StartPos()), it->EndPos());
}

int TClientSyntAnalyzer::SavedStateAt(int OldPos) const
{
    const auto it = std::upper_bound(FSavedStates.begin(), FSavedStates.end(), OldPos,
        [](int pos, const TRange &r) { return pos < r.StartPos(); });
    return it == FSavedStates.begin() ? FSavedBaseState : std::prev(it)->EndPos();
}

void TClientSyntAnalyzer::CheckRejoin()
{
    if (FRejoinAt >= 0 || FSavedTags.Count() == 0 || TagCount() == 0 || !CanRejoin())
        return;
    const TSyntToken &token = Tags(TagCount() - 1);
    if (FRejoinFrom < 0) {
        // Tokens on the edited zone's last line may see the edit (columns, what precedes).
        const TSyntMemoStrings *text = TextSource();
        const int line = text->StrToCaret(FChanges.UpOldNoChange()).y();
        FRejoinFrom = line + 1 < text->Count() ? text->LineIndex(line + 1) - 1 : INT_MAX;
    }
    if (token.StartPos() < FRejoinFrom)
        return;
    const int old = FChanges.CurToOld(token.StartPos());
    const int j = FSavedTags.NextAt(old);
    const bool same = j >= 0 && FSavedTags[j].StartPos() == old
        && FChanges.OldToCur(FSavedTags[j].EndPos()) == token.EndPos()
        && SavedStateAt(old) == FCurState
        && (!FSubRejoin || SubLexersMatch(token, old, FSavedTags[j].EndPos()));
    if (!same) {
        FRejoinRun = 0;
        return;
    }
    FRejoinRun = FRejoinRun > 0 && FRejoinLast == j - 1 ? FRejoinRun + 1 : 1;
    FRejoinLast = j;
    if (FRejoinRun == 1)
        FRejoinRunFrom = token.StartPos();
    if (FRejoinRun < 2 * FRejoinWindow)
        return;
    const int count = TagCount();
    for (int k = 0; k < FRejoinWindow; ++k) {
        const TSyntToken &saved = FSavedTags[j - k];
        TSyntToken &mine = TagData(count - 1 - k);
        mine.SetRule(saved.Rule());
        mine.SetTokenType(saved.TokenType());
    }
    FRejoinAt = j + 1;
    FRejoinDelta = token.StartPos() - old;
    if (FSubRejoin)
        TakeSavedSubLexerRanges(FSavedTags[j].EndPos(), FRejoinDelta);
    if (FBlockRejoin) {
        FRejoinTokenDelta = (count - 1) - (FSavedFirst + j);
        FRejoinIdentical = count - FRejoinWindow;
    }
}

int TClientSyntAnalyzer::BlockRejoinWindow() const
{
    if (FBlockWindow >= 0)
        return FBlockWindow;
    FBlockWindow = 0;
    TSyntAnalyzer *lexer = Owner();
    if (!lexer || !CanRejoin() || lexer->OnCloseTextRange)
        return 0;
    int window = FRejoinWindow;
    for (const TSyntAnalyzer *l : Lexers()) {
        for (int i = 0; i < l->BlockRules()->Count(); ++i) {
            const TTagBlockCondition *rule = l->BlockRules()->Items(i);
            if (!rule->Enabled())
                continue;
            // A mark holds a line number, which an edit moves; a handler may look anywhere.
            if (rule->BlockType() == btLineBreak || rule->OnBlockCheck)
                return 0;
            const int w = DetectWindow(rule);
            if (w < 0)
                return 0;
            window = std::max(window, w + std::abs(rule->BlockOffset()) + 1);
        }
    }
    FBlockWindow = window;
    return window;
}

void TClientSyntAnalyzer::SaveTailRanges(int First)
{
    FBlockRejoin = true;
    FSavedFirst = First;
    FSavedOpened = FOpenedBlocks;
    const auto past = [First](const TTextRange *range) {
        return range->FCondIndex >= First || range->FStart >= First;
    };
    std::erase_if(FCurDynamic, past);
    size_t kept = 0;
    for (auto &range : FRanges) {
        if (past(range.get())) {
            FSavedRanges.push_back(std::move(range));
            continue;
        }
        if (range->IsClosed() && (range->FEndCondIndex >= First || range->FEnd >= First))
            FReopened.push_back({range.get(), range->FEnd, range->FEndCondIndex, range->FClosedAt});
        FRanges[kept++] = std::move(range);
    }
    FRanges.resize(kept);
}

void TClientSyntAnalyzer::DropSavedRanges()
{
    FBlockRejoin = false;
    FSavedFirst = -1;
    FSavedRanges.clear();
    FReopened.clear();
    FSavedOpened.clear();
    FRejoinTokenDelta = 0;
    FRejoinIdentical = -1;
}

bool TClientSyntAnalyzer::TryAdoptSavedRanges(int N)
{
    const int window = BlockRejoinWindow();
    if (!FBlockRejoin || FRejoinIdentical < 0 || FRejoinAt < FSavedTags.Count()
        || N - window - 1 < FRejoinIdentical)
        return false;
    // Far past the join and still another state: the edit changed the ranges that follow.
    if (N - window - 1 > FRejoinIdentical + 4096) {
        DropSavedRanges();
        return false;
    }
    const int old = N - FRejoinTokenDelta;
    const auto reopened = [this](const TTextRange *range) -> const TReopenedRange * {
        for (const TReopenedRange &r : FReopened)
            if (r.Range == range)
                return &r;
        return nullptr;
    };
    const auto saved = [this](const TTextRange *range) {
        return range->FCondIndex >= FSavedFirst || range->FStart >= FSavedFirst;
    };
    // The ranges open now are ranges from before the cut that were open at the same place of
    // the last analysis, or ranges of this pass paired with the ones it had open there...
    std::vector<TTextRange *> mine;
    for (TTextRange *range : FOpenedBlocks) {
        // A range closed by an enclosing one's end stays listed, for nothing but the end of
        // the text, which drops it when it closes there.
        if (range->IsClosed() && range->Rule() && range->Rule()->EndOfTextClose())
            continue;
        if (range->IsClosed())
            return false;
        if (saved(range)) {
            mine.push_back(range);
            continue;
        }
        const TReopenedRange *r = reopened(range);
        if (r && r->ClosedAt <= old)
            return false;
    }
    // ...and every range open there then is open now.
    for (const TReopenedRange &r : FReopened)
        if (r.ClosedAt > old && r.Range->IsClosed())
            return false;
    for (const TTextRange *range : FSavedOpened)
        if (!saved(range) && range->IsClosed())
            return false;
    std::vector<TTextRange *> theirs;
    for (const auto &range : FSavedRanges) {
        if (range->FStart >= old)
            break;
        const int created = range->FCondIndex + 1;
        const int closed = !range->IsClosed() ? INT_MAX
            : range->FClosedAt >= 0           ? range->FClosedAt
                                              : created;
        if (created <= old && closed > old)
            theirs.push_back(range.get());
    }
    if (mine.size() != theirs.size())
        return false;
    const int dT = FRejoinTokenDelta;
    const int dC = FRejoinDelta;
    // A pair: the same rule from the same tokens, shifted, its identifier the same token.
    const auto sameToken = [this, dT](int Old, int Cur) {
        if (Old < FSavedFirst || Old - FSavedFirst >= FSavedTags.Count() || Cur < 0
            || Cur >= TagCount() || Old + dT != Cur)
            return false;
        const TSyntToken &t = FSavedTags[Old - FSavedFirst];
        return FChanges.OldToCur(t.StartPos()) == Tags(Cur).StartPos()
            && t.Size() == Tags(Cur).Size();
    };
    for (size_t i = 0; i < mine.size(); ++i) {
        const TTextRange *a = mine[i];
        const TTextRange *b = theirs[i];
        if (a->Rule() != b->Rule() || a->FCondIndex != b->FCondIndex + dT
            || a->FStartPos != b->FStartPos + dC || !sameToken(b->FStart, a->FStart)
            || !sameToken(b->FIdent, a->FIdent))
            return false;
    }

    // The same state: from here on the last analysis's ranges are this one's, shifted.
    const auto shift = [dT](int &Index) {
        if (Index >= 0)
            Index += dT;
    };
    for (const TReopenedRange &r : FReopened) {
        if (r.ClosedAt <= old)
            continue;
        r.Range->FEnd = r.End;
        r.Range->FEndCondIndex = r.EndCond;
        r.Range->FClosedAt = r.ClosedAt;
        shift(r.Range->FEnd);
        shift(r.Range->FEndCondIndex);
        shift(r.Range->FClosedAt);
    }
    // A range of this pass paired with one of the last analysis takes its place, and its end.
    std::unordered_map<const TTextRange *, TTextRange *> paired;
    for (size_t i = 0; i < mine.size(); ++i) {
        TTextRange *a = mine[i];
        const TTextRange *b = theirs[i];
        paired[b] = a;
        a->FEnd = b->FEnd;
        a->FEndCondIndex = b->FEndCondIndex;
        a->FClosedAt = b->FClosedAt;
        shift(a->FEnd);
        shift(a->FEndCondIndex);
        shift(a->FClosedAt);
    }
    std::vector<std::unique_ptr<TTextRange>> taken;
    taken.reserve(FSavedRanges.size());
    std::unordered_set<const TTextRange *> dropped;
    for (auto &range : FSavedRanges) {
        if (range->FCondIndex + 1 <= old) {
            dropped.insert(range.get());
            continue;
        }
        TTextRange *r = range.get();
        shift(r->FStart);
        shift(r->FEnd);
        shift(r->FEndCondIndex);
        shift(r->FCondIndex);
        shift(r->FIdent);
        shift(r->FClosedAt);
        r->FStartPos += dC;
        taken.push_back(std::move(range));
    }
    for (auto &range : taken)
        if (const auto it = paired.find(range->FParent); it != paired.end())
            range->FParent = it->second;
    for (TTextRange *&range : FSavedOpened)
        if (const auto it = paired.find(range); it != paired.end())
            range = it->second;
    std::erase_if(FSavedOpened, [&dropped](const TTextRange *r) { return dropped.count(r) > 0; });
    FOpenedBlocks = std::move(FSavedOpened);
    // In start order, a range of this pass before one taken at the same start.
    if (!taken.empty()) {
        const int at = RangeInsertIndex(taken.front()->StartPos());
        std::vector<std::unique_ptr<TTextRange>> tail(
            std::make_move_iterator(FRanges.begin() + at), std::make_move_iterator(FRanges.end()));
        FRanges.resize(size_t(at));
        FRanges.reserve(size_t(at) + tail.size() + taken.size());
        std::merge(std::make_move_iterator(tail.begin()), std::make_move_iterator(tail.end()),
            std::make_move_iterator(taken.begin()), std::make_move_iterator(taken.end()),
            std::back_inserter(FRanges),
            [](const std::unique_ptr<TTextRange> &a, const std::unique_ptr<TTextRange> &b) {
                return a->StartPos() < b->StartPos();
            });
    }
    FRangeIndexHigh = std::max(FRangeIndexHigh, TagCount());
    FBlocksRejoined = true;
    DropSavedRanges();
    return true;
}

void TClientSyntAnalyzer::CountLines(int FromP, int ToP)
{
    if (ToP < FromP)
        return;
    const TSyntMemoStrings *text = TextSource();
    const int length = text->TextLength();
    const int a = text->StrToCaret(std::clamp(FromP - 1, 0, length)).y();
    const int b = text->StrToCaret(std::clamp(ToP - 1, 0, length)).y();
    FLinesAnalysed += uint64_t(b - a + 1);
}

bool TClientSyntAnalyzer::SubLexersMatch(const TSyntToken &Token, int OldStart, int OldEnd) const
{
    // Ranges of this analysis since the cut have ended before the token...
    for (size_t i = FSubPreCut; i < FSubLexerBlocks.size(); ++i) {
        const TSubLexerRange *range = FSubLexerBlocks[i].get();
        if (range->IsOpen() || range->EndPos() >= Token.StartPos()
            || range->CondEndPos() >= Token.StartPos())
            return false;
    }
    // ...the ranges from before it in force now were in force past the token then...
    for (const TSubLexerRange *range : FOpenPreCut) {
        const auto it = std::find_if(FReopenedSubs.begin(), FReopenedSubs.end(),
            [range](const TReopenedSub &s) { return s.Range == range; });
        const bool oldInForce = it == FReopenedSubs.end() || it->End > OldEnd;
        if (range->IsOpen() != oldInForce)
            return false;
    }
    for (const TReopenedSub &s : FReopenedSubs)
        if (s.End > OldEnd && !s.Range->IsOpen())
            return false;
        else if (s.End <= OldEnd && (s.Range->IsOpen() || s.Range->EndPos() >= Token.StartPos()))
            return false;
    // ...and none of the last analysis's ranges past the cut was in force at the token.
    for (const auto &range : FSavedSubRanges) {
        if (range->CondStartPos() > OldEnd)
            break;
        if (range->IsOpen() || range->EndPos() >= OldStart || range->CondEndPos() >= OldStart)
            return false;
    }
    return true;
}

void TClientSyntAnalyzer::TakeSavedSubLexerRanges(int OldEnd, int Delta)
{
    for (const TReopenedSub &s : FReopenedSubs)
        if (s.End > OldEnd)
            s.Range->SetEnd(s.End + Delta, s.CondEnd + Delta);
    // Copied: a later cut in this round drops them and the next join takes them again.
    for (const auto &range : FSavedSubRanges) {
        if (range->CondStartPos() <= OldEnd)
            continue;
        auto copy = std::make_unique<TSubLexerRange>(*range);
        copy->Shift(Delta);
        AddSubLexerRange(std::move(copy));
    }
}

void TClientSyntAnalyzer::DropSavedSubLexerRanges()
{
    FSubRejoin = false;
    FSavedSubRanges.clear();
    FReopenedSubs.clear();
    FOpenPreCut.clear();
    FSubPreCut = 0;
}
