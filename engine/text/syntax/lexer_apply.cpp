// Applying a lexer's rules to a text: the token at a position, tag detection, block rules
// and the decision whether block rules may run in a pass of their own.

#include "engine/text/syntax/lexer.h"

#include "engine/text/syntax/clientanalyzer.h"
#include "platform/gui/application.h"

#include <bit>

namespace {

// 1-based column of the 1-based position APos within its line.
int ColumnAt(const QString &Source, int APos)
{
    // A position past the end is clamped to the text's length, so the reads of Source[i - 1] stay
    // in range.
    int i = std::min(APos - 1, int(Source.size()));
    const int at = i;
    while (i > 0) {
        const char16_t c = Source[i - 1].unicode();
        if (c == u'\r' || c == u'\n')
            break;
        --i;
    }
    // In "ab\ncd" position 5 gives at = 4, the scan stops at i = 3 just after the line feed, and
    // the column is 4 - 3 + 1 = 2.
    return at - i + 1;
}

} // namespace

// Keeps one bitmask per possible first character, where bit i stands for token rule i, so
// MatchToken can pass over rules without touching them. The table stays in FTokenTable and is made
// again once Answers turns down the rule count or either stamp.
const TSyntAnalyzer::TTokenRuleTable &TSyntAnalyzer::TokenRuleTable()
{
    TTokenRuleTable &t = FTokenTable;
    const int count = FTokenRules->Count();
    // Both stamps are read before the rules are scanned, so a change during the scan is not
    // recorded as already seen.
    const uint64_t stamp = TecRegExpr::FirstCharsStamp();
    const uint64_t events = RuleEventsStamp();
    if (t.Answers(count, stamp, events))
        return t;
    // The loop below only adds rules and sets bits, so leftovers of the old table must go first.
    t = TTokenRuleTable();
    t.Made(count, stamp, events);
    for (int i = 0; t.Usable && i < count; ++i) {
        const uint64_t bit = uint64_t(1) << i;
        t.Rules.push_back(FTokenRules->Items(i));
        // A handler may give a length where the expression finds none, so its rule must stay a
        // candidate at any character.
        if (t.Rules.back()->OnMatchToken)
            t.Handlers |= bit;
        uint64_t first[2];
        bool nonAscii;
        if (!t.Rules.back()->RegExpr().FirstChars(first, nonAscii)) {
            t.Always |= bit;
            continue;
        }
        // The 128 ASCII characters fill two 64-bit words: 'A' is 65, so word 1, bit 1.
        for (int c = 0; c < 128; ++c)
            if ((first[c >> 6] >> (c & 63)) & 1)
                t.ByFirst[c] |= bit;
        if (nonAscii)
            t.NonAscii |= bit;
    }
    return t;
}

// Rules are tried in list order and the first with a positive length wins, so their order is their
// priority. APos is 1-based while the token gets 0-based offsets with an exclusive end: position 5
// and length 3 give 4 to 7.
std::optional<TSyntToken> TSyntAnalyzer::MatchToken(
    TParserResults *Client, const QString &Source, int APos, bool OnlyGlobal)
{
    // This handler replaces the whole rule search: its rule and length are taken as given, and no
    // states are applied here.
    if (OnParseToken) {
        int length = 0;
        TTokenRule *rule = nullptr;
        OnParseToken(Client, Source, APos, length, rule);
        if (!rule)
            return std::nullopt;
        return TSyntToken(rule, APos - 1, APos - 1 + length);
    }
    int column = -1;
    const int count = FTokenRules->Count();
    const TTokenRuleTable &table = TokenRuleTable();
    // Most rules cannot start with the character at hand: the table leaves them out, the same
    // answer as each expression's first-character test.
    uint64_t candidates = ~uint64_t(0);
    if (table.Usable) {
        candidates = table.Always | table.Handlers;
        // Outside the text there is no character to look up, which leaves only the Always and
        // Handlers rules.
        if (APos >= 1 && APos <= Source.size()) {
            const char16_t c = Source[APos - 1].unicode();
            candidates |= c < 128 ? table.ByFirst[c] : table.NonAscii;
        }
    }
    for (int i = 0; i < count; ++i) {
        if (i < 64 && !((candidates >> i) & 1)) {
            // On to the next candidate, if any.
            const uint64_t rest = candidates >> i;
            if (!rest)
                break;
            // One less than the distance, because the loop's ++i adds the last step: at i = 2 with
            // rule 5 next, rest ends in three zero bits, i becomes 4 and then 5.
            i += std::countr_zero(rest) - 1;
            continue;
        }
        TTokenRule *rule = FTokenRules->Items(i);
        if (!rule->OnMatchToken && !rule->RegExpr().MayMatchAt(Source, APos))
            continue;
        if (!Client->IsEnabled(rule, OnlyGlobal))
            continue;
        // A limit of zero or less is no limit, and both ends are inclusive. The column costs a
        // scan back to the line start, so it is worked out once, for the first rule that needs it.
        if (rule->ColumnFrom() > 0 || rule->ColumnTo() > 0) {
            if (column < 0)
                column = ColumnAt(Source, APos);
            if ((rule->ColumnFrom() > 0 && column < rule->ColumnFrom())
                || (rule->ColumnTo() > 0 && column > rule->ColumnTo()))
                continue;
        }
        int length = rule->Match(Source, APos);
        // The handler runs even when the expression found nothing and can turn that into a match,
        // or refuse one by setting the length to 0.
        if (rule->OnMatchToken)
            rule->OnMatchToken(rule, Client, Source, APos, length);
        if (length > 0) {
            Client->ApplyStates(rule);
            return TSyntToken(rule, APos - 1, APos - 1 + length);
        }
    }
    return std::nullopt;
}

// Tries the tag detection rules on the newest token. Unlike ApplyBlockRule it applies no states,
// and it leaves out rules bound to a block or to a grammar rule.
void TSyntAnalyzer::ApplyTagDetect(
    TClientSyntAnalyzer *Client, const QString &Source, bool OnlyGlobal)
{
    const int n = Client->TagCount();
    // The rules whose first condition the new token fails would fail Check at once.
    const uint64_t candidates = BlockRuleCandidates(Source, Client, n);
    for (int i = 0; i < FBlockRules->Count(); ++i) {
        if (i < 64 && !((candidates >> i) & 1))
            continue;
        TTagBlockCondition *rule = FBlockRules->Items(i);
        if (!rule->Enabled() || rule->BlockType() != btTagDetect || rule->Block()
            || rule->GrammaRule() || (OnlyGlobal && !rule->AlwaysEnabled())
            || Client->BlockRuleFailed(rule))
            continue;
        int refIdx = 0;
        bool ok = false;
        try {
            ok = rule->Check(Source, Client, n, refIdx);
            // The handler sees refusals too, and may reverse the answer or move refIdx before the
            // tag's index is derived from it.
            if (rule->OnBlockCheck)
                rule->OnBlockCheck(rule, Client, Source, refIdx, ok);
        } catch (const std::exception &e) {
            Client->SetBlockRuleFailed(rule);
            ShowException(e);
            continue;
        }
        if (!ok)
            continue;
        // IdentIndex counts back from the last matched token. With n = 10, index 2 gives token 7.
        // Index -1 makes the shift 1, so the conditions end at token 8 and the tag is token 9, the
        // one after them.
        const int ident = rule->RefToCondEnd() ? refIdx - rule->IdentIndex()
                                               : n - rule->GetCondShift() - rule->IdentIndex() - 1;
        if (ident >= 0 && ident < n)
            Client->DetectTag(rule, ident);
        // Reached even when ident fell outside the tokens: an accepted rule ends the search
        // whether or not it tagged anything.
        if (rule->CancelNextRules())
            break;
    }
}

// One block rule for N tokens; True when it fired.
bool TSyntAnalyzer::ApplyBlockRule(TTagBlockCondition *Rule, TClientSyntAnalyzer *Client,
    const QString &Source, bool OnlyGlobal, int N)
{
    Q_UNUSED(OnlyGlobal);
    int refIdx = 0;
    bool ok;
    if (Rule->GrammaRule()) {
        // The grammar test starts at the newest token and answers -1 for no match; any other
        // answer serves as the reference index.
        refIdx = FGrammaParser->TestRule(N - 1, Rule->GrammaRule(), Client);
        ok = refIdx != -1;
    } else {
        ok = Rule->Check(Source, Client, N, refIdx);
    }
    if (Rule->OnBlockCheck)
        Rule->OnBlockCheck(Rule, Client, Source, refIdx, ok);
    if (!ok)
        return false;
    // States change as soon as the rule is accepted, even if the index checks below then leave
    // nothing to do.
    Client->ApplyStates(Rule);

    const int shift = Rule->GetCondShift();
    const int ref = Rule->RefToCondEnd() ? refIdx : N - shift - 1;
    const int ident = ref - Rule->IdentIndex();
    // Still counts as fired, so CancelNextRules takes effect in ApplyBlockRules.
    if (ident < 0 || ident >= N)
        return true;
    switch (Rule->BlockType()) {
    case btTagDetect:
        return Client->DetectTag(Rule, ident);
    case btLineBreak:
        return Client->CreateLineBreak(Rule, ident);
    case btRangeStart: {
        // Closing comes before AddRange, while the new range is not yet among the client's ranges.
        if (Rule->SelfClose())
            Client->CloseRange(Rule, ref);
        const int start = ref - Rule->BlockOffset();
        if (start >= 0 && start < N) {
            auto range = std::make_unique<TTextRange>(start, Client->Tags(start).StartPos());
            range->FIdent = ident;
            range->FRule = Rule;
            range->FCondIndex = N - 1;
            // Without an end rule the range is complete at once: it ends at the last token the
            // conditions covered and starts from refIdx. With N = 10, no shift, refIdx = 6 and no
            // offset it covers tokens 6 to 9. If that start is out of bounds, the one set above
            // stays.
            if (Rule->NoEndRule()) {
                range->FEnd = N - shift - 1;
                range->FEndCondIndex = N - 1;
                const int first = refIdx - Rule->BlockOffset();
                if (first >= 0 && first < N) {
                    range->FStart = first;
                    range->FStartPos = Client->Tags(first).StartPos();
                }
            }
            Client->AddRange(std::move(range));
        }
        return true;
    }
    case btRangeEnd:
        return Client->CloseRange(Rule, ref);
    }
    return true;
}

// The block rules' counterpart of TokenRuleTable: it files each rule by the token types and first
// characters its first condition can accept. A rule left out by either is certain to fail on that
// token.
const TSyntAnalyzer::TBlockRuleTable &TSyntAnalyzer::BlockRuleTable()
{
    TBlockRuleTable &t = FBlockTable;
    const int count = FBlockRules->Count();
    const uint64_t stamp = TecRegExpr::FirstCharsStamp();
    const uint64_t events = RuleEventsStamp();
    if (t.Answers(count, stamp, events))
        return t;
    t = TBlockRuleTable();
    t.Made(count, stamp, events);
    for (int i = 0; t.Usable && i < count; ++i) {
        const uint64_t bit = uint64_t(1) << i;
        const TTagBlockCondition *rule = FBlockRules->Items(i);
        t.Rules.push_back(rule);
        if (rule->OnBlockCheck || rule->GrammaRule())
            t.Handlers |= bit;
        const TSingleTagCondition *cond
            = rule->ConditionList()->Count() > 0 ? rule->ConditionList()->Items(0) : nullptr;
        // What LastTokenRejects cannot judge by the last token is always tried.
        if (!cond || cond->CondType() == tcSkip || cond->CondType() == tcNotEqual
            || rule->GetCondShift() != 0) {
            t.Always |= bit;
            continue;
        }
        const TSingleTagCondition::TQuickReject q = cond->QuickReject();
        // TokenTypes is a bit set in which 0 stands for any type; the value 6 admits types 1 and
        // 2.
        for (int type = 0; type < 32; ++type)
            if (q.TokenTypes == 0 || ((q.TokenTypes >> type) & 1u))
                t.ByType[type] |= bit;
        // An equality test knows its tags' first characters, a mask its masks' (once they
        // are compiled: the table is made again when an expression compiles).
        uint64_t first[2] = {q.First[0], q.First[1]};
        // First covers ASCII only, so an equality test stays a candidate for other characters;
        // only MaskFirstChars may clear this.
        bool nonAscii = true;
        bool byFirst = q.Equality && !q.IgnoreCase;
        if (cond->CondType() == tcMask || cond->CondType() == tcStrictMask)
            byFirst = cond->MaskFirstChars(first, nonAscii);
        for (int c = 0; c < 128; ++c)
            if (!byFirst || ((first[c >> 6] >> (c & 63)) & 1))
                t.ByFirst[c] |= bit;
        if (!byFirst || nonAscii)
            t.NonAscii |= bit;
    }
    return t;
}

// A set bit means the rule must be tried, not that it will match. The type and character masks are
// intersected, then the rules they cannot judge are added back.
uint64_t TSyntAnalyzer::BlockRuleCandidates(
    const QString &Source, const TParserResults *Client, int N)
{
    const TBlockRuleTable &t = BlockRuleTable();
    if (!t.Usable)
        return ~uint64_t(0);
    uint64_t result = ~uint64_t(0);
    // Without a last token, LastTokenRejects passes every rule.
    if (N >= 1 && N <= Client->TagCount()) {
        const TSyntToken &token = Client->Tags(N - 1);
        // Wraps any type into 0 to 31, negative ones included: 33 becomes 1 and -1 becomes 31.
        const int type = ((token.TokenType() % 32) + 32) % 32;
        result = t.ByType[type];
        const int size = int(Source.size());
        const int start = std::clamp(token.StartPos(), 0, size);
        // An empty token has no first character, so only its type narrows the rules.
        if (std::clamp(token.EndPos(), start, size) > start) {
            const char16_t c = Source[start].unicode();
            result &= c < 128 ? t.ByFirst[c] : t.NonAscii;
        }
        result |= t.Always;
    }
    return result | t.Handlers;
}

// Runs the block rules in list order as if only the first N tokens existed; -1 stands for all of
// them. A client that is no TClientSyntAnalyzer is left alone.
void TSyntAnalyzer::ApplyBlockRules(
    TParserResults *Client, const QString &Source, bool OnlyGlobal, int N)
{
    TClientSyntAnalyzer *client = Client->AsClient();
    if (!client)
        return;
    if (N == -1)
        N = client->TagCount();
    // N token counts are done; a separate pass resumes with N + 1.
    client->SetStartSepRangeAnal(N);
    const int count = FBlockRules->Count();
    const uint64_t candidates = BlockRuleCandidates(Source, client, N);
    for (int i = 0; i < count; ++i) {
        if (i < 64 && !((candidates >> i) & 1)) {
            // On to the next candidate, if any.
            const uint64_t rest = candidates >> i;
            if (!rest)
                break;
            i += std::countr_zero(rest) - 1;
            continue;
        }
        TTagBlockCondition *rule = FBlockRules->Items(i);
        // The table knows only type and first character; this finer test also precedes the
        // client's checks, so most rules end here.
        if (rule->LastTokenRejects(Source, client, N))
            continue;
        if (client->BlockRuleFailed(rule) || !client->IsEnabled(rule, OnlyGlobal))
            continue;
        bool fired = false;
        try {
            fired = ApplyBlockRule(rule, client, Source, OnlyGlobal, N);
        } catch (const std::exception &e) {
            // Reported once; the rule sits out the rest of this pass.
            client->SetBlockRuleFailed(rule);
            ShowException(e);
            continue;
        }
        if (fired && rule->CancelNextRules())
            break;
    }
}

// Tells whether all tokens can be cut before any block rule runs, which holds only if no block
// result feeds back into tokenizing. FSeparateBlocks keeps the answer: 0 not yet known, 1 yes, 2
// no.
bool TSyntAnalyzer::SeparateBlockAnalysis()
{
    if (FSeparateBlocks != 0)
        return FSeparateBlocks == 1;
    // Sub-lexers naming this lexer again read the tentative answer.
    FSeparateBlocks = 1;
    bool separate = !FAlwaysSyncBlockAnal;
    for (int i = 0; separate && i < FBlockRules->Count(); ++i) {
        const TTagBlockCondition *rule = FBlockRules->Items(i);
        // ApplyBlockRule applies a rule's states when it fires, so one that changes them has to
        // run in step with the tokens.
        separate = rule->StatesAdd() == 0 && rule->StatesRemove() == 0;
    }
    for (int i = 0; separate && i < FSubAnalyzers->Count(); ++i) {
        const TSubAnalyzerRule *rule = FSubAnalyzers->Items(i);
        separate = rule->StatesAdd() == 0 && rule->StatesRemove() == 0;
    }
    // A token rule bound to a block depends on block results at the moment its token is cut.
    for (int i = 0; separate && i < FTokenRules->Count(); ++i)
        separate = FTokenRules->Items(i)->Block() == nullptr;
    for (int i = 0; separate && i < FSubAnalyzers->Count(); ++i) {
        TSyntAnalyzer *sub = FSubAnalyzers->Items(i)->SyntAnalyzer();
        // A sub-lexer rule without a lexer is no obstacle; otherwise one refusal anywhere down the
        // chain decides for this lexer too.
        separate = !sub || sub->SeparateBlockAnalysis();
    }
    FSeparateBlocks = separate ? 1 : 2;
    return separate;
}
