// Re-joining the last analysis after an edit.
//
// An edit cuts the token list and keeps the tail as saved tokens (positions of the analysed
// text). The token step starts again shortly before the edit; once, past the line after the
// edited zone, it has produced a run of tokens equal to saved ones (same extent once shifted,
// same parser state after each), whatever follows is what the saved tokens say, shifted by the
// edit's length. From there painting reads the saved tokens, and the idle pass copies them into
// the token list instead of matching them again. The block pass still runs over the copied
// tokens (in its own pass, in idle slices): ranges are cheap next to matching, and the edit may
// have opened or closed one anywhere.
//
// The run is twice as long as the farthest a tag detection looks back, so the kinds those rules
// gave the tokens around the join are the same in both analyses; the run's second half takes
// the saved tokens' kinds, which the old analysis gave them with the tokens after the join.

#include "engine/text/syntax/clientanalyzer.h"

#include "engine/text/store/memostrings.h"
#include "engine/text/syntax/lexer.h"

#include <climits>
#include <cstdlib>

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

bool TClientSyntAnalyzer::CanRejoin() const
{
    if (FRejoinWindow >= 0)
        return FRejoinWindow > 0;
    FRejoinWindow = 0;
    TSyntAnalyzer *lexer = Owner();
    if (!lexer || lexer->SubAnalyzers()->Count() > 0 || !FSubLexerBlocks.empty()
        || !lexer->SeparateBlockAnalysis())
        return false;
    int window = 1;
    for (int i = 0; i < lexer->BlockRules()->Count(); ++i) {
        const TTagBlockCondition *rule = lexer->BlockRules()->Items(i);
        if (!rule->Enabled() || rule->BlockType() != btTagDetect)
            continue;
        const int w = DetectWindow(rule);
        if (w < 0)
            return false;
        window = std::max(window, w);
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
        && SavedStateAt(old) == FCurState;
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
