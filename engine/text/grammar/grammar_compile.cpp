// Compiling a grammar text into rules. A recursive-descent reader over the grammar's tokens;
// the first definition it cannot read ends the reading, keeping the rules read so far.

#include "engine/text/grammar/grammar.h"

#include "engine/text/grammar/grammartokenizer.h"
#include "engine/text/store/memostrings.h"
#include "platform/core/runtime.h"

// Turns the grammar text into linked rule objects in two passes. The token list is first read from
// one forward-moving position, a definition per call, giving a rule that owns its branches, items
// and inline rules. Binding then resolves token type names to positions and rule names to
// pointers. It has to come second, because a lookup by name sees just the rules already in the
// grammar's list.
class TGrammaCompiler
{
public:
    // Inline rules nested deeper than this make their definition unreadable: the reader and
    // the binder recurse once per level, and the text comes from lexer files.
    static constexpr int kMaxNesting = 200;

    explicit TGrammaCompiler(const QString &Text)
    {
        // Comments are dropped here, so the two-token lookahead for a name and its "=" works even
        // with a comment between them.
        for (TGrammaToken &t : TokenizeGramma(Text))
            if (t.Kind != gtComment)
                FTokens.push_back(std::move(t));
    }

    std::unique_ptr<TParserRule> ReadDefinition()
    {
        if (!IsKind(0, gtName) || !IsKind(1, gtDefine))
            return nullptr;
        auto rule = std::make_unique<TParserRule>();
        rule->FName = FTokens[size_t(FPos)].Text;
        FPos += 2;
        if (!ReadBranches(*rule, 0))
            return nullptr;
        if (IsKind(0, gtEnd))
            ++FPos;
        return rule;
    }

    // A name that is not found leaves -1 or nil, and the parser then never matches that item.
    // Position 0 is special there: an item bound to the first token name matches a token of any
    // type.
    static void Bind(
        TParserRule &Rule, const QStringList &TokenNames, const TGrammaAnalyzer &Gramma)
    {
        for (const auto &branch : Rule.FBranches)
            for (const auto &item : branch->FItems) {
                if (item->FItemType == itTokenRule)
                    item->FTokenType = IndexOfName(TokenNames, item->FTerminal);
                else if (item->FItemType == itParserRule) {
                    // An inline rule got its pointer when it was read and has no name to look up;
                    // just its own items still need binding.
                    if (item->FOwnRule)
                        Bind(*item->FInlineRule, TokenNames, Gramma);
                    else
                        item->FParserRule = Gramma.ParserRuleByName(item->FTerminal);
                }
            }
    }

    static void SetIndex(TParserRule &Rule, int Index) { Rule.FIndex = Index; }

private:
    bool IsKind(int Ahead, TGrammaTokenKind Kind) const
    {
        const size_t at = size_t(FPos + Ahead);
        return at < FTokens.size() && FTokens[at].Kind == Kind;
    }

    static int IndexOfName(const QStringList &Names, const QString &Name)
    {
        for (int i = 0; i < Names.size(); ++i)
            if (AnsiSameText(Names[i], Name))
                return i;
        return -1;
    }

    // Branches separated by "|"; False when one cannot be read.
    bool ReadBranches(TParserRule &Rule, int Depth)
    {
        for (;;) {
            auto branch = ReadBranch(Rule, Depth);
            if (!branch)
                return false;
            Rule.FBranches.push_back(std::move(branch));
            if (!IsKind(0, gtBranch))
                return true;
            ++FPos;
        }
    }

    // Items up to ";", "|" or ")", or up to a rule name followed by "=" (the next definition,
    // left unread: a definition may omit its ";").
    std::unique_ptr<TParserRuleBranch> ReadBranch(TParserRule &Rule, int Depth)
    {
        auto branch = std::make_unique<TParserRuleBranch>(&Rule);
        for (;;) {
            // Running out of tokens fails the whole definition, so the ";" may be left out only
            // where another definition follows.
            if (FPos >= int(FTokens.size()))
                return nullptr;
            // The terminator stays unread for the caller to judge. In A = | "x" ; the first branch
            // comes out empty, and the parser never matches an empty branch.
            if (IsKind(0, gtEnd) || IsKind(0, gtBranch) || IsKind(0, gtClose))
                return branch;
            if (IsKind(0, gtName) && IsKind(1, gtDefine))
                return branch;
            auto item = ReadItem(*branch, Depth);
            if (!item)
                return nullptr;
            branch->FItems.push_back(std::move(item));
        }
    }

    std::unique_ptr<TParserRuleItem> ReadItem(TParserRuleBranch &Branch, int Depth)
    {
        auto item = std::make_unique<TParserRuleItem>(&Branch);
        const TGrammaToken &t = FTokens[size_t(FPos)];
        switch (t.Kind) {
        case gtTerminal:
        case gtTerminalNoCase:
        case gtTokenType:
            // The text still has its delimiters, so fewer than three characters means nothing
            // between them; "ab" has four and yields the two in the middle.
            if (t.Text.size() < 3)
                return nullptr;
            item->FItemType = t.Kind == gtTerminal ? itTerminal
                : t.Kind == gtTerminalNoCase       ? itTerminalNoCase
                                                   : itTokenRule;
            item->FTerminal = t.Text.mid(1, t.Text.size() - 2);
            ++FPos;
            break;
        case gtName:
            item->FItemType = itParserRule;
            item->FTerminal = t.Text;
            ++FPos;
            break;
        case gtOpen: {
            // A definition's own items are at depth 0, so 200 nested levels are read and the 201st
            // fails.
            if (Depth >= kMaxNesting)
                return nullptr;
            ++FPos;
            auto rule = std::make_unique<TParserRule>();
            // The branches may also have stopped at ";" or at the next definition, hence the check
            // for ")".
            if (!ReadBranches(*rule, Depth + 1) || !IsKind(0, gtClose))
                return nullptr;
            ++FPos;
            item->FItemType = itParserRule;
            item->FParserRule = rule.get();
            item->FInlineRule = std::move(rule);
            item->FOwnRule = true;
            break;
        }
        default:
            return nullptr;
        }
        // Without a repeater the item keeps its default of exactly once; + gives 1 to unlimited, ?
        // gives 0 to 1, * gives 0 to unlimited.
        if (IsKind(0, gtRepeater)) {
            const QChar r = FTokens[size_t(FPos)].Text[0];
            item->FRepMin = r == u'+' ? 1 : 0;
            item->FRepMax = r == u'?' ? 1 : -1;
            ++FPos;
        }
        return item;
    }

    std::vector<TGrammaToken> FTokens;
    int FPos = 0;
};

bool TGrammaAnalyzer::CompileGramma(const QStringList &TokenNames)
{
    ClearRules();
    if (FGrammaDefs->Count() == 0)
        return true;
    TGrammaCompiler compiler(FGrammaDefs->Text());
    while (auto rule = compiler.ReadDefinition()) {
        // Taken before the push, the size equals the rule's position in the list; inline rules
        // keep -1.
        TGrammaCompiler::SetIndex(*rule, int(FGrammaRules.size()));
        FGrammaRules.push_back(std::move(rule));
    }
    // Binding waits for the full list so that a rule can refer to a later one, as in A = B ; B =
    // "x" ;
    for (const auto &rule : FGrammaRules)
        TGrammaCompiler::Bind(*rule, TokenNames, *this);
    // Either stays nil when the grammar has no such rule; without a skip rule the parser skips
    // nothing between tokens.
    FRoot = ParserRuleByName(QStringLiteral("Root"));
    FSkipRule = ParserRuleByName(QStringLiteral("Skip"));
    return true;
}
