// Sub-lexer rules and their master links.

#include "engine/text/syntax/subanalyzer.h"

#include "engine/text/syntax/lexer.h"

namespace {

// Describes where an embedded stretch of text starts and ends and which lexer takes it over.
// MatchStart and MatchEnd run the two expressions through SafeMatch, where an exception counts as
// a match of length 0. SetSyntAnalyzer and the destructor maintain the named lexer's link to its
// master. Rules of one collection that name the same lexer share that link, so NamedElsewhere is
// asked before it is added or removed.
int SafeMatch(TecRegExpr &RegExpr, const QString &Source, int Pos)
{
    try {
        return RegExpr.MatchLength(Source, Pos);
    } catch (const std::exception &) {
        return 0;
    }
}

} // namespace

TSubAnalyzerRule::TSubAnalyzerRule(TCollection *Collection)
    : TRuleCollectionItem(Collection, QStringLiteral("Sub lexer rule")),
      FStartRegExpr(std::make_unique<TecRegExpr>()),
      FEndRegExpr(std::make_unique<TecRegExpr>())
{
    SetDefaultRuleModifiers(*FStartRegExpr);
    SetDefaultRuleModifiers(*FEndRegExpr);
}

TSubAnalyzerRule::~TSubAnalyzerRule()
{
    // A rule going away takes its master link with it when no other rule keeps it.
    TSyntAnalyzer *master = SyntOwner();
    if (FSyntAnalyzer && master && FSyntAnalyzer != master && !NamedElsewhere(FSyntAnalyzer))
        FSyntAnalyzer->RemoveMasterLexer(master);
}

void TSubAnalyzerRule::Assign(const TSyntCollectionItem *Source)
{
    TRuleCollectionItem::Assign(Source);
    auto *src = qobject_cast<const TSubAnalyzerRule *>(Source);
    if (!src || src == this)
        return;
    SetStartExpression(src->StartExpression());
    SetEndExpression(src->EndExpression());
    // Goes through the setter so that the lexer is linked to this rule's own master, which may
    // differ from the source's.
    SetSyntAnalyzer(src->FSyntAnalyzer);
    SetFromTextBegin(src->FFromTextBegin);
    SetToTextEnd(src->FToTextEnd);
    SetIncludeBounds(src->FIncludeBounds);
}

void TSubAnalyzerRule::SetStartExpression(const QString &Value)
{
    FStartRegExpr->SetExpression(Value);
    Notify();
}

void TSubAnalyzerRule::SetEndExpression(const QString &Value)
{
    FEndRegExpr->SetExpression(Value);
    Notify();
}

bool TSubAnalyzerRule::NamedElsewhere(const TSyntAnalyzer *Lexer) const
{
    // A rule outside a collection has no siblings that could share the link.
    TCollection *c = Collection();
    if (!c)
        return false;
    for (int i = 0; i < c->Count(); ++i) {
        auto *other = qobject_cast<TSubAnalyzerRule *>(c->Items(i));
        if (other && other != this && other->FSyntAnalyzer == Lexer)
            return true;
    }
    return false;
}

void TSubAnalyzerRule::SetSyntAnalyzer(TSyntAnalyzer *Value)
{
    // Skips Notify as well, unlike the other setters, which notify even when the value stays the
    // same.
    if (FSyntAnalyzer == Value)
        return;
    TSyntAnalyzer *master = SyntOwner();
    // If two rules name X and one changes to Y, X keeps its master because the other rule still
    // names it. A rule naming its own lexer makes no link.
    if (FSyntAnalyzer && FSyntAnalyzer != master && !NamedElsewhere(FSyntAnalyzer) && master)
        FSyntAnalyzer->RemoveMasterLexer(master);
    FSyntAnalyzer = Value;
    if (Value && Value != master && !NamedElsewhere(Value) && master)
        Value->AddMasterLexer(master);
    Notify();
}

void TSubAnalyzerRule::SetFromTextBegin(bool Value)
{
    FFromTextBegin = Value;
    Notify();
}

void TSubAnalyzerRule::SetToTextEnd(bool Value)
{
    FToTextEnd = Value;
    Notify();
}

void TSubAnalyzerRule::SetIncludeBounds(bool Value)
{
    FIncludeBounds = Value;
    Notify();
}

int TSubAnalyzerRule::MatchStart(const QString &Source, int Pos) const
{
    return SafeMatch(*FStartRegExpr, Source, Pos);
}

int TSubAnalyzerRule::MatchEnd(const QString &Source, int Pos) const
{
    return SafeMatch(*FEndRegExpr, Source, Pos);
}

TSubAnalyzerRules::TSubAnalyzerRules(TComponent *SyntOwner) : TTypedCollection(SyntOwner) {}
