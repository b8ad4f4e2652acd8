// The rule base, token rules, block rules and the rule collections.

#include "engine/text/syntax/lexerrules.h"

#include "engine/text/chars/textcoding.h"
#include "engine/text/syntax/lexer.h"

#include <atomic>

namespace {

// Shared by the rules of all lexers. The value itself means nothing; the tables only need to see
// that it moved.
std::atomic<uint64_t> GRuleEventsStamp {0};

} // namespace

uint64_t RuleEventsStamp()
{
    // Relaxed order keeps the count itself whole but orders no other memory, so reading it does
    // not synchronize with the handler that was set.
    return GRuleEventsStamp.load(std::memory_order_relaxed);
}

// Code that binds a handler or grammar rule by another route than TRuleEvent or SetGrammaRule must
// call this, or a table already made may go on leaving the rule out.
void RuleEventsChanged()
{
    GRuleEventsStamp.fetch_add(1, std::memory_order_relaxed);
}

void SetDefaultRuleModifiers(TecRegExpr &RegExpr)
{
    // All six are set outright, so the result does not depend on what a new TecRegExpr starts
    // with.
    RegExpr.SetModifierI(true);
    RegExpr.SetModifierG(true);
    RegExpr.SetModifierM(true);
    RegExpr.SetModifierX(true);
    RegExpr.SetModifierS(false);
    RegExpr.SetModifierR(false);
}

// --- TRuleCollectionItem ---------------------------------------------------------------

TRuleCollectionItem::TRuleCollectionItem(TCollection *Collection)
    : TSyntCollectionItem(Collection, QStringLiteral("Item"))
{}

TRuleCollectionItem::TRuleCollectionItem(TCollection *Collection, const QString &BaseName)
    : TSyntCollectionItem(Collection, BaseName)
{}

// Null both for a rule without a collection and for one whose collection belongs to something
// other than a lexer, so callers have to test it.
TSyntAnalyzer *TRuleCollectionItem::SyntOwner() const
{
    TSyntCollection *c = SyntCollection();
    return c ? qobject_cast<TSyntAnalyzer *>(c->SyntOwner()) : nullptr;
}

bool TRuleCollectionItem::OwnerLoading() const
{
    TSyntAnalyzer *lexer = SyntOwner();
    return lexer && (lexer->ComponentState() & csLoading);
}

// A name the lexer does not have gives null, which the callers store as no style.
TSyntaxFormat *TRuleCollectionItem::FindStyle(const QString &Name) const
{
    TSyntAnalyzer *lexer = SyntOwner();
    return lexer ? qobject_cast<TSyntaxFormat *>(lexer->Formats()->ItemByName(Name)) : nullptr;
}

TTagBlockCondition *TRuleCollectionItem::FindBlock(const QString &Name) const
{
    TSyntAnalyzer *lexer = SyntOwner();
    return lexer ? qobject_cast<TTagBlockCondition *>(lexer->BlockRules()->ItemByName(Name))
                 : nullptr;
}

QString TRuleCollectionItem::StyleName() const
{
    // Outside a lexer the name reads as empty even if SetStyle has bound a format.
    if (!SyntOwner())
        return QString();
    if (OwnerLoading())
        return FStyleName;
    return FFormat ? FFormat->DisplayName() : QString();
}

void TRuleCollectionItem::SetStyleName(const QString &Value)
{
    if (!SyntOwner())
        return;
    if (OwnerLoading()) {
        FStyleName = Value;
        return;
    }
    // An unknown name clears the reference instead of keeping the old one, and the notification
    // goes out even if nothing changed. FStyleName is left as it was loaded.
    FFormat = FindStyle(Value);
    Notify();
}

QString TRuleCollectionItem::BlockName() const
{
    if (!SyntOwner())
        return QString();
    if (OwnerLoading())
        return FBlockName;
    return FBlock ? FBlock->DisplayName() : QString();
}

void TRuleCollectionItem::SetBlockName(const QString &Value)
{
    if (!SyntOwner())
        return;
    if (OwnerLoading()) {
        FBlockName = Value;
        return;
    }
    // Only block rules already in this lexer can be found, so the rule referred to must be added
    // before its name is set.
    FBlock = FindBlock(Value);
    Notify();
}

void TRuleCollectionItem::SetStrictParent(bool Value)
{
    SetNotifying(FStrictParent, Value);
}

void TRuleCollectionItem::SetNotParent(bool Value)
{
    SetNotifying(FNotParent, Value);
}

void TRuleCollectionItem::SetAlwaysEnabled(bool Value)
{
    SetNotifying(FAlwaysEnabled, Value);
}

void TRuleCollectionItem::SetStatesAdd(int Value)
{
    SetNotifying(FStatesAdd, Value);
}

void TRuleCollectionItem::SetStatesRemove(int Value)
{
    SetNotifying(FStatesRemove, Value);
}

void TRuleCollectionItem::SetStatesPresent(int Value)
{
    SetNotifying(FStatesPresent, Value);
}

void TRuleCollectionItem::SetStatesAbsent(int Value)
{
    SetNotifying(FStatesAbsent, Value);
}

void TRuleCollectionItem::Assign(const TSyntCollectionItem *Source)
{
    TSyntCollectionItem::Assign(Source);
    // The base part is copied by now; a source of another kind contributes nothing more.
    auto *src = qobject_cast<const TRuleCollectionItem *>(Source);
    if (!src || src == this)
        return;
    // Going through the names binds this lexer's own style and block of that name, not the
    // source's objects, which may belong to another lexer.
    SetStyleName(src->StyleName());
    SetBlockName(src->BlockName());
    SetStrictParent(src->FStrictParent);
    SetNotParent(src->FNotParent);
    SetAlwaysEnabled(src->FAlwaysEnabled);
    SetStatesAdd(src->FStatesAdd);
    SetStatesRemove(src->FStatesRemove);
    SetStatesPresent(src->FStatesPresent);
    SetStatesAbsent(src->FStatesAbsent);
}

// Binding waits until loading is over because a rule may name a block rule that is read after it.
// An empty name leaves the pointer as it is, an unknown one sets it to null, and no notification
// is sent.
void TRuleCollectionItem::Loaded()
{
    if (!FStyleName.isEmpty())
        FFormat = FindStyle(FStyleName);
    if (!FBlockName.isEmpty())
        FBlock = FindBlock(FBlockName);
}

// --- TTokenRule ---------------------------------------------------------------------------

TTokenRule::TTokenRule(TCollection *Collection)
    : TRuleCollectionItem(Collection, QStringLiteral("Token rule")),
      FRegExpr(std::make_unique<TecRegExpr>())
{
    SetDefaultRuleModifiers(*FRegExpr);
    // The code page is taken once, from the lexer the rule is created in; a rule made outside a
    // lexer keeps the expression's own default.
    if (TSyntAnalyzer *lexer = SyntOwner())
        FRegExpr->SetCodePage(uint32_t(CharsetToCodePage(lexer->Charset())));
}

TTokenRule::~TTokenRule() = default;

void TTokenRule::Assign(const TSyntCollectionItem *Source)
{
    TRuleCollectionItem::Assign(Source);
    auto *src = qobject_cast<const TTokenRule *>(Source);
    if (!src || src == this)
        return;
    SetTokenType(src->FTokenType);
    // Copies the expression's text, so each rule keeps a TecRegExpr of its own.
    SetExpression(src->Expression());
    SetColumnFrom(src->FColumnFrom);
    SetColumnTo(src->FColumnTo);
    // This assignment also moves RuleEventsStamp on, so the token table learns of the handler;
    // OnMouseClick is a plain function and does not.
    OnMatchToken = src->OnMatchToken;
    OnMouseClick = src->OnMouseClick;
}

void TTokenRule::SetTokenType(int Value)
{
    SetNotifying(FTokenType, Value);
}

void TTokenRule::SetExpression(const QString &Value)
{
    // Notifies even when the text is the same, unlike the setters built on SetNotifying.
    FRegExpr->SetExpression(Value);
    Notify();
}

void TTokenRule::SetColumnFrom(int Value)
{
    SetNotifying(FColumnFrom, Value);
}

void TTokenRule::SetColumnTo(int Value)
{
    SetNotifying(FColumnTo, Value);
}

int TTokenRule::Match(const QString &Source, int Pos) const
{
    try {
        return FRegExpr->MatchLength(Source, Pos);
    } catch (const std::exception &) {
        // A failing expression looks the same as no match, so MatchToken simply goes on to the
        // next rule.
        return 0;
    }
}

bool TTokenRule::GetIsInvalid() const
{
    // Judged by the expression alone; token type and column limits play no part.
    return FRegExpr->IsInvalid();
}

// --- collections ------------------------------------------------------------------------

TTokenRuleCollection::TTokenRuleCollection(TComponent *SyntOwner) : TTypedCollection(SyntOwner) {}

// Rules reach their lexer only through the collection's SyntOwner, so without a lexer there they
// find no styles or blocks to bind.
TBlockRuleCollection::TBlockRuleCollection(TComponent *SyntOwner) : TTypedCollection(SyntOwner) {}
