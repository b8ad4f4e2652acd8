// The backward parser: a rule matches the tokens ending at the current token, its branches
// tried from the last to the first, each branch's items from the last to the first, every
// item greedily. Recursion is bounded by the grammar's depth and step limits; a rule that
// reaches itself again without consuming a token is an error in the grammar.

#include "engine/text/grammar/grammar.h"

#include "platform/core/runtime.h"

#include <utility>
#include <vector>

namespace {

// Thrown inside a parse when a limit is reached; ParseRule turns it into "no match".
struct TParseLimit
{
};

// Restores a value when the scope ends, whatever way it ends.
template <typename T> class TRestore
{
public:
    TRestore(T &Ref, T Value) : FRef(Ref), FOld(Ref) { FRef = Value; }
    ~TRestore() { FRef = FOld; }
    TRestore(const TRestore &) = delete;
    TRestore &operator=(const TRestore &) = delete;

private:
    T &FRef;
    T FOld;
};

} // namespace

class TGrammaParser
{
public:
    TGrammaParser(const TGrammaAnalyzer &Gramma, TTokenHolder &Tags, int FromIndex)
        : FSkipRule(Gramma.SkipRule()), FTags(Tags), FCount(Tags.GetTokenCount()), FPos(FromIndex)
    {}

    std::unique_ptr<TParserBranchNode> MatchRule(TParserRule &Rule)
    {
        TRestore<int> depth(FDepth, FDepth + 1);
        if (FDepth > TGrammaAnalyzer::kMaxParseDepth)
            throw TParseLimit();
        // Nested matches start at the same or an earlier token, so the entries made at this
        // token are the top of the stack. Keyed by the rule itself: inline rules have no
        // position in the rule list.
        for (auto it = FGuard.rbegin(); it != FGuard.rend() && it->first == FPos; ++it)
            if (it->second == &Rule)
                throw EGrammaError(QStringLiteral("Circular stack"));
        FGuard.emplace_back(FPos, &Rule);
        struct TUnguard
        {
            std::vector<std::pair<int, const TParserRule *>> &Guard;
            ~TUnguard() { Guard.pop_back(); }
        } unguard {FGuard};

        for (int b = Rule.Count() - 1; b >= 0; --b)
            if (auto node = MatchBranch(*Rule.GetBranches(b)))
                return node;
        return nullptr;
    }

private:
    std::unique_ptr<TParserBranchNode> MatchBranch(TParserRuleBranch &Branch)
    {
        if (Branch.Count() == 0)
            return nullptr;
        const int start = FPos;
        auto node = std::make_unique<TParserBranchNode>(&Branch);
        for (int i = Branch.Count() - 1; i >= 0; --i) {
            TParserRuleItem &item = *Branch.GetItems(i);
            int count = 0;
            while (item.RepMax() == -1 || count < item.RepMax()) {
                const int before = FPos;
                auto child = MatchItem(item);
                if (!child)
                    break;
                node->Add(std::move(child));
                ++count;
                // A match that consumed nothing would match the same way forever.
                if (FPos == before)
                    break;
            }
            if (count < item.RepMin()) {
                FPos = start;
                return nullptr;
            }
        }
        return node;
    }

    std::unique_ptr<TParserNode> MatchItem(TParserRuleItem &Item)
    {
        if (++FSteps > TGrammaAnalyzer::kMaxParseSteps)
            throw TParseLimit();
        if (FPos < 0)
            return nullptr;
        if (Item.ItemType() == itParserRule) {
            if (!Item.ParserRule())
                return nullptr;
            return MatchRule(*Item.ParserRule());
        }
        if (FPos >= FCount || !MatchToken(Item))
            return nullptr;
        auto node = std::make_unique<TParserTermNode>(&Item, FPos);
        --FPos;
        if (FSkipRule && !FInSkip) {
            TRestore<bool> inSkip(FInSkip, true);
            MatchRule(*FSkipRule); // consumes what it matches; the tree is not kept
        }
        return node;
    }

    bool MatchToken(const TParserRuleItem &Item) const
    {
        switch (Item.ItemType()) {
        case itTerminal:
            return FTags.GetTokenStr(FPos) == Item.Terminal();
        case itTerminalNoCase:
            return AnsiSameText(FTags.GetTokenStr(FPos), Item.Terminal());
        case itTokenRule:
            return Item.TokenType() == 0
                || (Item.TokenType() != -1 && FTags.GetTokenType(FPos) == Item.TokenType());
        case itParserRule:
            break;
        }
        return false;
    }

    TParserRule *FSkipRule;
    TTokenHolder &FTags;
    int FCount;
    int FPos;
    int FDepth = 0;
    int64_t FSteps = 0;
    bool FInSkip = false;
    std::vector<std::pair<int, const TParserRule *>> FGuard; // (token, rule) being matched
};

std::unique_ptr<TParserNode> TGrammaAnalyzer::ParseRule(
    int FromIndex, TParserRule *Rule, TTokenHolder *Tags)
{
    FParseLimitExceeded = false;
    if (!Rule || !Tags)
        return nullptr;
    TGrammaParser parser(*this, *Tags, FromIndex);
    try {
        return parser.MatchRule(*Rule);
    } catch (const TParseLimit &) {
        FParseLimitExceeded = true;
        return nullptr;
    }
}

int TGrammaAnalyzer::TestRule(int FromIndex, TParserRule *Rule, TTokenHolder *Tags)
{
    const auto node = ParseRule(FromIndex, Rule, Tags);
    return node ? node->GetFirstToken() : -1;
}
