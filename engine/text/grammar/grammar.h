#pragma once
// A lexer's small grammar: named rules in a BNF-like text over the lexer's tokens, compiled
// into rule objects, and a parser that matches a rule against a token list read backwards
// from a given token (block rules fire on the tokens just found, newest first).
//
// Grammar text:  Name = item item ... | item ... ;
// items: "exact" 'any case' <TokenType> RuleName ( inline | rule ), each optionally followed
// by one of + ? *. Comments // and /* */ go anywhere.

#include "platform/core/exception.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class TSyntMemoStrings;
class TParserRule;
class TParserRuleBranch;
class TGrammaAnalyzer;

// A rule that reaches itself again at the same token ("Circular stack").
KORVEX_EXCEPTION(EGrammaError, Exception);

// The token source the parser reads; the analysis results implement it.
class TTokenHolder
{
public:
    virtual ~TTokenHolder() = default;
    virtual int GetTokenCount() const = 0;
    virtual int GetTokenType(int Index) const = 0;
    virtual QString GetTokenStr(int Index) const = 0;
};

enum TParserItemType {
    itTerminal,       // text compared exactly
    itTerminalNoCase, // text compared ignoring case
    itTokenRule,      // a token type
    itParserRule,     // another rule (named or inline)
};

// One element of a branch.
class TParserRuleItem
{
public:
    explicit TParserRuleItem(TParserRuleBranch *ABranch);
    ~TParserRuleItem();
    TParserRuleItem(const TParserRuleItem &) = delete;
    TParserRuleItem &operator=(const TParserRuleItem &) = delete;

    bool IsValid() const;

    TParserItemType ItemType() const { return FItemType; }
    // The terminal text, the token type's name or the referenced rule's name.
    const QString &Terminal() const { return FTerminal; }
    int TokenType() const { return FTokenType; }
    TParserRule *ParserRule() const { return FParserRule; }
    TParserRuleBranch *Branch() const { return FBranch; }
    int RepMin() const { return FRepMin; }
    int RepMax() const { return FRepMax; } // -1: without limit
    bool IsInline() const { return FOwnRule; }

private:
    friend class TGrammaCompiler;

    TParserItemType FItemType = itTerminal;
    QString FTerminal;
    int FTokenType = -1;
    TParserRule *FParserRule = nullptr;
    TParserRuleBranch *FBranch;
    int FRepMin = 1;
    int FRepMax = 1;
    bool FOwnRule = false; // FParserRule is the inline rule held below
    std::unique_ptr<TParserRule> FInlineRule;
};

class TParserRuleBranch
{
public:
    explicit TParserRuleBranch(TParserRule *ARule) : FRule(ARule) {}
    TParserRuleBranch(const TParserRuleBranch &) = delete;
    TParserRuleBranch &operator=(const TParserRuleBranch &) = delete;

    int Count() const { return int(FItems.size()); }
    TParserRuleItem *GetItems(int Index) const { return FItems[size_t(Index)].get(); }
    TParserRule *Rule() const { return FRule; }
    bool IsValid() const;

private:
    friend class TGrammaCompiler;

    std::vector<std::unique_ptr<TParserRuleItem>> FItems; // in text order
    TParserRule *FRule;
};

class TParserRule
{
public:
    TParserRule() = default;
    TParserRule(const TParserRule &) = delete;
    TParserRule &operator=(const TParserRule &) = delete;

    int Count() const { return int(FBranches.size()); }
    TParserRuleBranch *GetBranches(int Index) const { return FBranches[size_t(Index)].get(); }
    const QString &Name() const { return FName; } // empty for an inline rule
    int Index() const { return FIndex; }
    bool IsValid() const;

private:
    friend class TGrammaCompiler;

    std::vector<std::unique_ptr<TParserRuleBranch>> FBranches; // in text order
    QString FName;
    int FIndex = -1;
};

// A node of a parse tree. Children are kept in the order they were matched, which is from
// the end of the text backwards.
class TParserNode
{
public:
    virtual ~TParserNode() = default;
    virtual int GetCount() const = 0;
    virtual TParserNode *GetNodes(int Index) const = 0;
    // Token indexes (text order) of the first and last token covered; -1 when none.
    virtual int GetFirstToken() const = 0;
    virtual int GetLastToken() const = 0;
};

class TParserBranchNode : public TParserNode
{
public:
    explicit TParserBranchNode(TParserRuleBranch *ARule) : FRule(ARule) {}
    ~TParserBranchNode() override;

    void Add(std::unique_ptr<TParserNode> Node);
    int GetCount() const override;
    TParserNode *GetNodes(int Index) const override;
    int GetFirstToken() const override;
    int GetLastToken() const override;
    TParserRuleBranch *Rule() const { return FRule; }

private:
    std::unique_ptr<std::vector<std::unique_ptr<TParserNode>>> FNodes; // made at the first Add
    TParserRuleBranch *FRule;
};

class TParserTermNode : public TParserNode
{
public:
    TParserTermNode(TParserRuleItem *ARule, int ATokenIndex)
        : FRule(ARule), FTokenIndex(ATokenIndex)
    {}

    int GetCount() const override { return 0; }
    TParserNode *GetNodes(int) const override { return nullptr; }
    int GetFirstToken() const override { return FTokenIndex; }
    int GetLastToken() const override { return FTokenIndex; }
    TParserRuleItem *Rule() const { return FRule; }
    int TokenIndex() const { return FTokenIndex; }

private:
    TParserRuleItem *FRule;
    int FTokenIndex;
};

// The grammar of a lexer. A QObject so that the lexer's text form streams it as the one
// property "Gramma.Gramma".
class TGrammaAnalyzer : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Gramma READ Gramma WRITE SetGramma)

public:
    using TNotifyEvent = std::function<void(TGrammaAnalyzer *Sender)>;

    // Rule matches nested deeper than this give up: the parser recurses once per nested rule,
    // and a recursive grammar over a long token list would otherwise exhaust the stack.
    static constexpr int kMaxParseDepth = 1000;
    // Item matches one parse may try before giving up (nested alternatives can explode).
    static constexpr int64_t kMaxParseSteps = 5'000'000;

    explicit TGrammaAnalyzer(QObject *Parent = nullptr);
    ~TGrammaAnalyzer() override;
    TGrammaAnalyzer(const TGrammaAnalyzer &) = delete;
    TGrammaAnalyzer &operator=(const TGrammaAnalyzer &) = delete;

    QString Gramma() const;
    // Replaces the text and notifies (the owner recompiles).
    void SetGramma(const QString &Value);

    int GrammaCount() const { return int(FGrammaRules.size()); }
    TParserRule *GetGrammaRules(int Index) const { return FGrammaRules[size_t(Index)].get(); }
    TParserRule *Root() const { return FRoot; }
    TParserRule *SkipRule() const { return FSkipRule; }

    // Rebuilds the rules from the text, binding token type items to their position in
    // TokenNames (ignoring case). Any text gives some rules or none; always True.
    bool CompileGramma(const QStringList &TokenNames);
    // First rule named AName ignoring case; nil for an empty name.
    TParserRule *ParserRuleByName(const QString &AName) const;
    int IndexOfRule(const TParserRule *Rule) const;

    // Matches Rule against the tokens of Tags ending at token FromIndex; the caller owns the
    // tree. Nil when it does not match, or when the parse went past kMaxParseDepth or
    // kMaxParseSteps (ParseLimitExceeded tells). Raises EGrammaError "Circular stack" when a
    // rule reaches itself again without consuming a token.
    std::unique_ptr<TParserNode> ParseRule(int FromIndex, TParserRule *Rule, TTokenHolder *Tags);
    // The first token (text order) of the match, or -1.
    int TestRule(int FromIndex, TParserRule *Rule, TTokenHolder *Tags);
    // The last ParseRule or TestRule gave up at a limit rather than failing to match.
    bool ParseLimitExceeded() const { return FParseLimitExceeded; }

    // Removes the rules and the text.
    void Clear();
    // Copies the text, and so notifies.
    void Assign(const TGrammaAnalyzer &Source);

    TNotifyEvent OnChange;

protected:
    void Change();

private:
    void ClearRules();

    std::vector<std::unique_ptr<TParserRule>> FGrammaRules;
    std::unique_ptr<TSyntMemoStrings> FGrammaDefs;
    TParserRule *FRoot = nullptr;
    TParserRule *FSkipRule = nullptr;
    bool FParseLimitExceeded = false;
};
