// Rule objects, parse nodes and the grammar's text and rule list.

#include "engine/text/grammar/grammar.h"

#include "engine/text/store/memostrings.h"
#include "platform/core/runtime.h"

TParserRuleItem::TParserRuleItem(TParserRuleBranch *ABranch) : FBranch(ABranch) {}

TParserRuleItem::~TParserRuleItem() = default;

bool TParserRuleItem::IsValid() const
{
    switch (FItemType) {
    case itTerminal:
    case itTerminalNoCase:
        return !FTerminal.isEmpty();
    case itTokenRule:
        return FTokenType != -1;
    case itParserRule:
        return FParserRule != nullptr;
    }
    return false;
}

bool TParserRuleBranch::IsValid() const
{
    for (const auto &item : FItems)
        if (!item->IsValid())
            return false;
    return true;
}

bool TParserRule::IsValid() const
{
    for (const auto &branch : FBranches)
        if (!branch->IsValid())
            return false;
    return Count() > 1 || (Count() == 1 && FBranches[0]->Count() > 0);
}

// --- parse nodes ---------------------------------------------------------------------------

TParserBranchNode::~TParserBranchNode() = default;

void TParserBranchNode::Add(std::unique_ptr<TParserNode> Node)
{
    if (!FNodes)
        FNodes = std::make_unique<std::vector<std::unique_ptr<TParserNode>>>();
    FNodes->push_back(std::move(Node));
}

int TParserBranchNode::GetCount() const
{
    return FNodes ? int(FNodes->size()) : 0;
}

TParserNode *TParserBranchNode::GetNodes(int Index) const
{
    if (!FNodes || Index < 0 || Index >= int(FNodes->size()))
        return nullptr;
    return (*FNodes)[size_t(Index)].get();
}

// Children run backwards through the text, so the first token is found from the last child.
// A child that covers no token (a rule matched by optional items only) is passed over, so
// that it does not hide the tokens its siblings matched.
int TParserBranchNode::GetFirstToken() const
{
    for (int i = GetCount() - 1; i >= 0; --i) {
        const int t = (*FNodes)[size_t(i)]->GetFirstToken();
        if (t != -1)
            return t;
    }
    return -1;
}

int TParserBranchNode::GetLastToken() const
{
    for (int i = 0; i < GetCount(); ++i) {
        const int t = (*FNodes)[size_t(i)]->GetLastToken();
        if (t != -1)
            return t;
    }
    return -1;
}

// --- the grammar -----------------------------------------------------------------------------

TGrammaAnalyzer::TGrammaAnalyzer(QObject *Parent)
    : QObject(Parent), FGrammaDefs(std::make_unique<TSyntMemoStrings>())
{}

TGrammaAnalyzer::~TGrammaAnalyzer() = default;

QString TGrammaAnalyzer::Gramma() const
{
    return FGrammaDefs->Text();
}

void TGrammaAnalyzer::SetGramma(const QString &Value)
{
    FGrammaDefs->SetTextStr(Value);
    Change();
}

void TGrammaAnalyzer::Change()
{
    if (OnChange)
        OnChange(this);
}

void TGrammaAnalyzer::ClearRules()
{
    FRoot = nullptr;
    FSkipRule = nullptr;
    FGrammaRules.clear();
}

// Notifies too: whoever holds rules of this grammar must let go of them.
void TGrammaAnalyzer::Clear()
{
    ClearRules();
    FGrammaDefs->Clear();
    Change();
}

void TGrammaAnalyzer::Assign(const TGrammaAnalyzer &Source)
{
    if (&Source == this)
        return;
    SetGramma(Source.Gramma());
}

TParserRule *TGrammaAnalyzer::ParserRuleByName(const QString &AName) const
{
    if (AName.isEmpty())
        return nullptr;
    for (const auto &rule : FGrammaRules)
        if (AnsiSameText(rule->Name(), AName))
            return rule.get();
    return nullptr;
}

int TGrammaAnalyzer::IndexOfRule(const TParserRule *Rule) const
{
    for (size_t i = 0; i < FGrammaRules.size(); ++i)
        if (FGrammaRules[i].get() == Rule)
            return int(i);
    return -1;
}
