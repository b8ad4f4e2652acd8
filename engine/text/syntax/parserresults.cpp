// Tokens, text ranges, the edit log and the token list of an analysis.

#include "engine/text/syntax/parserresults.h"

#include "engine/text/store/memostrings.h"
#include "engine/text/syntax/lexer.h"

#include <algorithm>

// Keeps what an analysis appends token by token and maps positions across later edits. AppendToken
// records a changed parser state under the index of the coming token, ParserStateAtPos searches
// those records, and RestoreState trims them after tokens have been cut from the list.
// AnalyzerAtPos relies on sub-lexer ranges being stored in order of their start. TChangeFixer
// works apart from this: its edits are replayed forwards to reach current positions and backwards
// to reach old ones.
TSyntToken::TSyntToken(TTokenRule *ARule, int AStartPos, int AEndPos)
    : TRange(AStartPos, AEndPos), FTokenType(ARule ? ARule->TokenType() : 0), FRule(ARule)
{}

TSyntaxFormat *TSyntToken::Style() const
{
    return FRule ? FRule->Style() : nullptr;
}

int TTextRange::Level() const
{
    int level = 0;
    for (TTextRange *p = FParent; p; p = p->FParent)
        ++level;
    return level;
}

bool TTextRange::IsParent(const TTextRange *Range) const
{
    if (!Range)
        return false;
    for (TTextRange *p = FParent; p; p = p->FParent)
        if (p == Range)
            return true;
    return false;
}

TDynoRange::TDynoRange(int AStart, int AEnd, TTextRange *ARange)
    : TRange(AStart, AEnd), FRange(ARange)
{
    if (ARange && ARange->Rule() && ARange->Rule()->DynSelectMin())
        FRule = ARange->Rule();
}

// --- TChangeFixer -------------------------------------------------------------------------

void TChangeFixer::Add(int Pos, int Count)
{
    if (!FList.empty()) {
        TTextChangeInfo &last = FList.back();
        const int lastEnd = last.FPos + std::max(last.FCount, 0);
        // A deletion merges only if it lies wholly inside the inserted text. After {10, 3},
        // inserting 2 at 13 gives {10, 5}, and deleting 3 at 12 then gives {10, 2}.
        if (last.FCount > 0 && Pos >= last.FPos && Pos - std::min(Count, 0) <= lastEnd) {
            // Typing on, or taking back what was typed.
            last.FCount += Count;
            if (last.FCount == 0)
                FList.pop_back();
            return;
        }
        // After {10, -1}, Backspace reports position 9 and gives {9, -2}, while Delete reports 10
        // again and gives {10, -2}.
        if (last.FCount < 0 && Count < 0 && (Pos - Count == last.FPos || Pos == last.FPos)) {
            // Backspace or Delete held down.
            last.FPos = Pos;
            last.FCount += Count;
            return;
        }
    }
    FList.push_back({Pos, Count});
}

int TChangeFixer::CurToOld(int CurPos) const
{
    int p = CurPos;
    // Each entry's position counts in the text as it stood after the entries before it, so the
    // newest edit is undone first. For {10, 5}, 12 falls back to 10 and 20 becomes 15.
    for (auto it = FList.rbegin(); it != FList.rend(); ++it) {
        if (it->FPos >= p)
            continue;
        if (it->FCount > 0 && p < it->FPos + it->FCount)
            p = it->FPos;
        else
            p -= it->FCount;
    }
    return p;
}

namespace {

int ApplyChange(const TTextChangeInfo &Change, int P)
{
    if (P < Change.FPos)
        return P;
    if (Change.FCount < 0 && P < Change.FPos - Change.FCount)
        return Change.FPos;
    // A position right at an insertion moves behind it: 10 becomes 15 under {10, 5}.
    return P + Change.FCount;
}

} // namespace

int TChangeFixer::OldToCur(int OldPos) const
{
    int p = OldPos;
    for (const TTextChangeInfo &change : FList)
        p = ApplyChange(change, p);
    return p;
}

int TChangeFixer::UpOldNoChange() const
{
    int r = 0;
    for (const TTextChangeInfo &change : FList) {
        // The end found so far must first move with an edit before it: {10, 5} gives 15, and a
        // following {2, -1} makes it 14. An empty log gives 0.
        if (change.FPos < r)
            r = ApplyChange(change, r);
        r = std::max(r, change.FCount > 0 ? change.FPos + change.FCount : change.FPos);
    }
    return r;
}

// --- TParserResults -----------------------------------------------------------------------

TParserResults::TParserResults(
    TSyntAnalyzer *AOwner, TGetTextSource SrcProc, IecSyntClient *AClient)
    : FSrcProc(std::move(SrcProc)), FClient(AClient), FOwner(AOwner)
{
    // Throwing before the registration matters, as the destructor that would unregister does not
    // run for a failed constructor.
    if (!FSrcProc || !FSrcProc())
        throw Exception(QStringLiteral("Source procedure not passed from syntax server"));
    if (FOwner)
        FOwner->AddClientResults(this);
}

TParserResults::~TParserResults()
{
    if (FOwner)
        FOwner->RemoveClientResults(this);
}

QString TParserResults::GetTokenStr(int Index) const
{
    const TSyntToken &t = FTagList[Index];
    return FSrcProc()->Text().mid(t.StartPos(), t.Size());
}

bool TParserResults::IsEnabled(const TRuleCollectionItem *Rule, bool OnlyGlobal) const
{
    if (!Rule || !Rule->Enabled())
        return false;
    if (OnlyGlobal && !Rule->AlwaysEnabled())
        return false;
    const int present = Rule->StatesPresent();
    // Every StatesPresent bit must be set, so a mask of 6 fails in state 2; a single StatesAbsent
    // bit is enough to refuse the rule.
    if (present != 0 && (FCurState & present) != present)
        return false;
    const int absent = Rule->StatesAbsent();
    return absent == 0 || (FCurState & absent) == 0;
}

void TParserResults::Clear()
{
    FTagList.Clear();
    FSubLexerBlocks.clear();
    FStateChanges.clear();
    FCurState = 0;
}

TSyntAnalyzer *TParserResults::AnalyzerAtPos(int Pos) const
{
    TSyntAnalyzer *result = FOwner;
    if (Pos < 0)
        return result;
    for (const auto &r : FSubLexerBlocks) {
        if (r->StartPos() > Pos)
            break;
        // The loop goes on after a match, so of nested ranges the one that starts last wins.
        if ((r->IsOpen() || r->EndPos() > Pos) && r->Rule() && r->Rule()->SyntAnalyzer())
            result = r->Rule()->SyntAnalyzer();
    }
    return result;
}

int TParserResults::ParserStateAtPos(int TokenIndex) const
{
    // Finds the last record starting at or before the token. With records (3, 1) and (7, 4), token
    // 5 has state 1, token 7 has state 4, and token 2 gets the initial 0.
    const auto it = std::upper_bound(FStateChanges.begin(), FStateChanges.end(), TokenIndex,
        [](int index, const TRange &r) { return index < r.StartPos(); });
    return it == FStateChanges.begin() ? 0 : std::prev(it)->EndPos();
}

void TParserResults::ApplyStates(const TRuleCollectionItem *Rule)
{
    if (Rule->StatesRemove() != 0)
        FCurState &= ~Rule->StatesRemove();
    if (Rule->StatesAdd() != 0)
        FCurState |= Rule->StatesAdd();
}

int TParserResults::NextParsePos() const
{
    // The exclusive 0-based end is one less than the 1-based position after the token: a token
    // over [0, 5) gives 6.
    const int next = FTagList.Count() == 0 ? 1 : FTagList[FTagList.Count() - 1].EndPos() + 1;
    return std::max(next, FLastAnalPos);
}

void TParserResults::SaveState()
{
    // An empty history stands for state 0, so that state is recorded only once another has
    // preceded it.
    if (FStateChanges.empty() ? FCurState != 0 : FStateChanges.back().EndPos() != FCurState)
        FStateChanges.emplace_back(FTagList.Count(), FCurState);
}

void TParserResults::RestoreState()
{
    // Call this after shortening the token list. Cut to 7 tokens, records (3, 1) and (7, 4) lose
    // the second, and the state returns to 1.
    while (!FStateChanges.empty() && FStateChanges.back().StartPos() >= FTagList.Count())
        FStateChanges.pop_back();
    FCurState = FStateChanges.empty() ? 0 : FStateChanges.back().EndPos();
}

void TParserResults::AppendToken(const TSyntToken &Token)
{
    // Must precede Add, while the count is still the new token's index.
    SaveState();
    FTagList.Add(Token);
}

void TParserResults::AddSubLexerRange(std::unique_ptr<TSubLexerRange> Range)
{
    FSubLexerBlocks.push_back(std::move(Range));
}
