// The lexer component: owned collections, special styles, change handlers, clients and
// masters, copying and loading.

#include "engine/text/syntax/lexer.h"

#include "engine/text/chars/textcoding.h"
#include "engine/text/support/servicehooks.h"
#include "engine/text/syntax/clientanalyzer.h"

#include <algorithm>

namespace {

// The function-local static is built on the first call and shared afterwards. Each lexer starts
// with its own QStringList value from it, so SetTokenTypeNames on one lexer leaves the defaults of
// the others alone.
const QStringList &DefaultTokenTypeNames()
{
    static const QStringList names = {QStringLiteral("Unknown"), QStringLiteral("Comment"),
        QStringLiteral("Identifier"), QStringLiteral("Symbol"), QStringLiteral("String"),
        QStringLiteral("Integer const"), QStringLiteral("Float const"), QStringLiteral("Hex const"),
        QStringLiteral("Char const"), QStringLiteral("Preprocessor")};
    return names;
}

// Clears the copying flag even when copying fails.
class TCopingGuard
{
public:
    // The flag is set on entry and written back as false, not as its former value, so guards on
    // one flag must not nest: the inner one would clear it too early. ClearClientContents and
    // UpdateClients test the flag before they make a guard.
    explicit TCopingGuard(bool &Flag) : FFlag(Flag) { FFlag = true; }
    ~TCopingGuard() { FFlag = false; }
    TCopingGuard(const TCopingGuard &) = delete;
    TCopingGuard &operator=(const TCopingGuard &) = delete;

private:
    bool &FFlag;
};

} // namespace

TSyntAnalyzer::TSyntAnalyzer(TComponent *AOwner)
    : TLoadableComponent(AOwner),
      FFormats(std::make_unique<TStylesCollection>(this)),
      FTokenRules(std::make_unique<TTokenRuleCollection>(this)),
      FBlockRules(std::make_unique<TBlockRuleCollection>(this)),
      FCodeTemplates(std::make_unique<TCodeTemplates>(this)),
      FSubAnalyzers(std::make_unique<TSubAnalyzerRules>(this)),
      FTokenTypeNames(DefaultTokenTypeNames()),
      FGrammaParser(std::make_unique<TGrammaAnalyzer>())
{
    // This default style is added before the change handlers are attached, so building it does not
    // run FormatsChanged on a lexer that is still under construction.
    TSyntaxFormat *marked = FFormats->Add();
    marked->SetDisplayName(QStringLiteral("Marked block"));
    marked->SetBgColor(clHighlight);
    marked->SetFontColor(clHighlightText);
    marked->SetFormatType(ftColor);
    marked->SetIsBlock(true);
    FMarkedBlock = marked;

    // The handlers are attached last because they reach across the collections: FormatsChanged,
    // for one, walks the block, token and sub-lexer rules, so all of these must exist before the
    // first report can arrive.
    FFormats->OnChange = [this](TCollection *, TSyntCollectionItem *Item) { FormatsChanged(Item); };
    FBlockRules->OnChange
        = [this](TCollection *, TSyntCollectionItem *Item) { BlockRulesChanged(Item); };
    FTokenRules->OnChange = [this](TCollection *, TSyntCollectionItem *) { TokenRulesChanged(); };
    FSubAnalyzers->OnChange
        = [this](TCollection *, TSyntCollectionItem *) { SubAnalyzersChanged(); };
    FGrammaParser->OnChange = [this](TGrammaAnalyzer *) { GrammaChanged(); };
}

// Cuts the collections and the grammar off from this lexer, so that clearing or destroying them no
// longer calls back into it.
void TSyntAnalyzer::DetachHandlers()
{
    FFormats->OnChange = nullptr;
    FBlockRules->OnChange = nullptr;
    FTokenRules->OnChange = nullptr;
    FSubAnalyzers->OnChange = nullptr;
    FGrammaParser->OnChange = nullptr;
}

TSyntAnalyzer::~TSyntAnalyzer()
{
    // Must come first: emptying the sub-lexer rules below, and destroying the collections after
    // this body, would otherwise run change handlers that restart the clients of a dying lexer.
    DetachHandlers();
    // Sub-lexer rules drop their master links while this lexer is still whole.
    FSubAnalyzers->Clear();
    // The analyses are not owned here and may outlive the lexer, so each is told to let go of it.
    // The loop walks the live list, so DetachOwner must not call RemoveClientResults.
    for (TParserResults *client : FClientList)
        client->DetachOwner();
    FClientList.clear();
}

// --- collections and lists ------------------------------------------------------------------

void TSyntAnalyzer::SetFormats(TStylesCollection *Value)
{
    // Nothing is cleared here directly; restarting the analyses and dropping stale style
    // references is left to FormatsChanged, reached through the collection's OnChange.
    FFormats->Assign(Value);
}

void TSyntAnalyzer::SetTokenRules(TTokenRuleCollection *Value)
{
    FTokenRules->Assign(Value);
    // The table holds pointers to the token rules, so it must be rebuilt before the next match
    // once the rules are replaced. During Assign the clearing below does nothing, because the
    // copying flag is set.
    FTokenTable.Valid = false;
    ClearClientContents();
}

void TSyntAnalyzer::SetBlockRules(TBlockRuleCollection *Value)
{
    FBlockRules->Assign(Value);
    FBlockTable.Valid = false;
    ClearClientContents();
}

void TSyntAnalyzer::SetCodeTemplates(TCodeTemplates *Value)
{
    FCodeTemplates->Assign(Value);
    ClearClientContents();
}

void TSyntAnalyzer::SetSubAnalyzers(TSubAnalyzerRules *Value)
{
    FSubAnalyzers->Assign(Value);
    ClearClientContents();
}

void TSyntAnalyzer::SetTokenTypeNames(const QStringList &Value)
{
    // The names are stored before compiling, because CompileGrammaRules hands FTokenTypeNames to
    // the grammar.
    FTokenTypeNames = Value;
    CompileGrammaRules();
    Change();
}

void TSyntAnalyzer::SetGramma(TGrammaAnalyzer *Value)
{
    // Null or the lexer's own grammar skips the copy, which avoids assigning the grammar to
    // itself. The compile below still runs in both cases, so the block rules are bound again.
    if (Value && Value != FGrammaParser.get())
        FGrammaParser->Assign(*Value);
    CompileGrammaRules();
}

TParserRule *TSyntAnalyzer::GrammaRuleByName(const QString &Name) const
{
    return FGrammaParser->ParserRuleByName(Name);
}

// Compiles the grammar, then looks up each block rule's grammar rule again by name, so that no
// block rule keeps a pointer obtained before the compile. A name the grammar lacks leaves that
// block rule with a null grammar rule.
void TSyntAnalyzer::CompileGrammaRules()
{
    FGrammaParser->CompileGramma(FTokenTypeNames);
    // The block table sorts rules partly by whether they have a grammar rule, and the loop below
    // can change that.
    FBlockTable.Valid = false;
    for (int i = 0; i < FBlockRules->Count(); ++i) {
        TTagBlockCondition *rule = FBlockRules->Items(i);
        rule->SetGrammaRule(GrammaRuleByName(rule->GrammaRuleName()));
    }
}

// --- special styles --------------------------------------------------------------------------

QString TSyntAnalyzer::StyleRefName(const TSyntaxFormat *Style, const QString &Name) const
{
    // While loading, the reference is not resolved yet, so the stored name is the one to report.
    // Afterwards the name is read from the style itself, which keeps it right when the style is
    // renamed.
    if (Loading())
        return Name;
    return Style ? Style->DisplayName() : QString();
}

TSyntaxFormat *TSyntAnalyzer::FindStyle(const QString &Name) const
{
    // The cast passes null through, so an unknown name gives nullptr and a setter by name then
    // clears its reference.
    return qobject_cast<TSyntaxFormat *>(FFormats->ItemByName(Name));
}

void TSyntAnalyzer::SetMarkedBlock(TSyntaxFormat *Value)
{
    if (FMarkedBlock == Value)
        return;
    // The reference is stored before the clients are told, since an editor that repaints at once
    // reads it. The style is not owned: it should be an item of FFormats, because FormatsChanged
    // resets a reference it cannot find there.
    FMarkedBlock = Value;
    UpdateClients();
    Change();
}

void TSyntAnalyzer::SetSearchMatch(TSyntaxFormat *Value)
{
    if (FSearchMatch == Value)
        return;
    FSearchMatch = Value;
    UpdateClients();
    Change();
}

void TSyntAnalyzer::SetCurrentLine(TSyntaxFormat *Value)
{
    if (FCurrentLine == Value)
        return;
    FCurrentLine = Value;
    UpdateClients();
    Change();
}

void TSyntAnalyzer::SetDefStyle(TSyntaxFormat *Value)
{
    if (FDefStyle == Value)
        return;
    FDefStyle = Value;
    UpdateClients();
    Change();
}

void TSyntAnalyzer::SetCollapseStyle(TSyntaxFormat *Value)
{
    if (FCollapseStyle == Value)
        return;
    FCollapseStyle = Value;
    UpdateClients();
    Change();
}

void TSyntAnalyzer::SetMarkedBlockStyle(const QString &Value)
{
    // A name read during loading may precede the style it refers to, so it is kept as text until
    // Loaded looks it up. After loading, the name is resolved at once.
    if (Loading())
        FMarkedBlockName = Value;
    else
        SetMarkedBlock(FindStyle(Value));
}

void TSyntAnalyzer::SetSearchMatchStyle(const QString &Value)
{
    if (Loading())
        FSearchMatchName = Value;
    else
        FSearchMatch = FindStyle(Value);
}

void TSyntAnalyzer::SetCurrentLineStyle(const QString &Value)
{
    if (Loading())
        FCurrentLineName = Value;
    else
        FCurrentLine = FindStyle(Value);
}

void TSyntAnalyzer::SetDefaultStyleName(const QString &Value)
{
    if (Loading())
        FDefStyleName = Value;
    else
        FDefStyle = FindStyle(Value);
}

void TSyntAnalyzer::SetCollapseStyleName(const QString &Value)
{
    if (Loading())
        FCollapseStyleName = Value;
    else
        FCollapseStyle = FindStyle(Value);
}

// --- settings --------------------------------------------------------------------------------

void TSyntAnalyzer::SetSkipSpaces(bool Value)
{
    if (FSkipSpaces == Value)
        return;
    // The analyses start again because their existing tokens were made under the other setting.
    // Setting the same value returns early and so spares them a full restart.
    FSkipSpaces = Value;
    ClearClientContents();
}

void TSyntAnalyzer::SetParseEndOfLine(bool Value)
{
    if (FParseEndOfLine == Value)
        return;
    FParseEndOfLine = Value;
    ClearClientContents();
}

void TSyntAnalyzer::SetAlwaysSyncBlockAnal(bool Value)
{
    if (FAlwaysSyncBlockAnal == Value)
        return;
    FAlwaysSyncBlockAnal = Value;
    // A cached decision taken under the other setting would be stale either way.
    if (FSeparateBlocks != 0) {
        // Read before the reset, which wipes the cached decision. The analyses restart when the
        // decision may turn out differently: switched on while cached as 1 (separate), or switched
        // off while cached as 2 (with each token). Switched on while cached as 2, they keep their
        // results.
        const bool wasSeparate = FSeparateBlocks == 1;
        ResetSeparateBlocks();
        if (wasSeparate == Value)
            ClearClientContents();
    }
}

void TSyntAnalyzer::SetCharset(TFontCharset Value)
{
    // The early return also spares the expressions a needless change of code page.
    if (FCharset == Value)
        return;
    FCharset = Value;
    const auto codePage = uint32_t(CharsetToCodePage(Value));
    for (int i = 0; i < FTokenRules->Count(); ++i)
        FTokenRules->Items(i)->RegExpr().SetCodePage(codePage);
    Change();
}

// --- change handlers -------------------------------------------------------------------------

void TSyntAnalyzer::Change()
{
    if (OnChange)
        OnChange(this);
}

// A collection reports an item added from inside the item's base constructor: the items are
// cast with qobject_cast, which passes over one not yet built.
template <typename T> static T *Built(const TCollection *Collection, int Index)
{
    // While an item's base constructor runs, its meta-object is still that of the base class, so
    // the cast gives nullptr. Callers must test the result and skip such an item.
    return qobject_cast<T *>(Collection->Items(Index));
}

// The stale references are dropped before the clients hear of the change: an editor told to
// repaint reads the lexer's styles at once.
void TSyntAnalyzer::FormatsChanged(TSyntCollectionItem *Item)
{
    // A null Item reports a change of the collection as a whole, in which styles may have gone, so
    // each stored style reference is checked. A change reported for a single item skips this
    // search.
    if (!Item) {
        // Takes the pointer by reference so that it can reset the lexer's own field.
        auto valid = [this](TSyntaxFormat *&Style) {
            if (Style && !FFormats->ValidItem(Style))
                Style = nullptr;
        };
        valid(FMarkedBlock);
        valid(FCurrentLine);
        valid(FDefStyle);
        valid(FSearchMatch);
        valid(FCollapseStyle);
        for (int i = 0; i < FBlockRules->Count(); ++i)
            if (auto *rule = Built<TTagBlockCondition>(FBlockRules.get(), i)) {
                if (!FFormats->ValidItem(rule->Style()))
                    rule->SetStyle(nullptr);
                if (!FFormats->ValidItem(rule->TreeItemStyleObj()))
                    rule->SetTreeItemStyleObj(nullptr);
                if (!FFormats->ValidItem(rule->TreeGroupStyleObj()))
                    rule->SetTreeGroupStyleObj(nullptr);
            }
        for (int i = 0; i < FTokenRules->Count(); ++i)
            if (auto *rule = Built<TTokenRule>(FTokenRules.get(), i))
                if (!FFormats->ValidItem(rule->Style()))
                    rule->SetStyle(nullptr);
        for (int i = 0; i < FSubAnalyzers->Count(); ++i)
            if (auto *rule = Built<TSubAnalyzerRule>(FSubAnalyzers.get(), i))
                if (!FFormats->ValidItem(rule->Style()))
                    rule->SetStyle(nullptr);
    }
    // Restarting the analyses also tells their clients that the formats changed; OnChange follows
    // once that is done.
    ClearClientContents();
    Change();
}

void TSyntAnalyzer::BlockRulesChanged(TSyntCollectionItem *Item)
{
    FBlockTable.Valid = false;
    if (!Item) {
        // Returns the rule when it still belongs to the collection and null otherwise, so the
        // result can go straight to a setter. Block rules are referred to from three places: other
        // block rules (as parent and as end condition), token rules and sub-lexer rules.
        auto valid = [this](TTagBlockCondition *Rule) {
            return Rule && FBlockRules->ValidItem(Rule) ? Rule : nullptr;
        };
        for (int i = 0; i < FBlockRules->Count(); ++i)
            if (auto *rule = Built<TTagBlockCondition>(FBlockRules.get(), i)) {
                rule->SetBlock(valid(rule->Block()));
                rule->SetBlockEndCond(valid(rule->BlockEndCond()));
            }
        for (int i = 0; i < FTokenRules->Count(); ++i)
            if (auto *rule = Built<TTokenRule>(FTokenRules.get(), i))
                rule->SetBlock(valid(rule->Block()));
        for (int i = 0; i < FSubAnalyzers->Count(); ++i)
            if (auto *rule = Built<TSubAnalyzerRule>(FSubAnalyzers.get(), i))
                rule->SetBlock(valid(rule->Block()));
    }
    ClearClientContents();
    Change();
}

void TSyntAnalyzer::TokenRulesChanged()
{
    // The rule table and the separate-block decision are both dropped before the clients restart,
    // so that a new analysis cannot pick up either one from the old rules.
    FTokenTable.Valid = false;
    ResetSeparateBlocks();
    ClearClientContents();
    Change();
}

void TSyntAnalyzer::SubAnalyzersChanged()
{
    // The token and block tables stay valid, since they cover this lexer's own token and block
    // rules and not its sub-lexer rules.
    ResetSeparateBlocks();
    ClearClientContents();
    Change();
}

void TSyntAnalyzer::GrammaChanged()
{
    // CompileGramma must not raise the grammar's OnChange itself, or this handler would call
    // itself without end.
    CompileGrammaRules();
}

// --- clients and masters ---------------------------------------------------------------------

std::unique_ptr<TClientSyntAnalyzer> TSyntAnalyzer::AddClient(
    IecSyntClient *Client, TGetTextSource SrcProc)
{
    // The caller owns the analysis. The lexer keeps a plain pointer to it, entered through
    // AddClientResults and taken out through RemoveClientResults.
    return std::make_unique<TClientSyntAnalyzer>(this, std::move(SrcProc), Client);
}

void TSyntAnalyzer::AddClientResults(TParserResults *Results)
{
    FClientList.push_back(Results);
}

void TSyntAnalyzer::RemoveClientResults(TParserResults *Results)
{
    std::erase(FClientList, Results);
}

// Clears the analyses of this lexer, then those of its masters, and finally tells the clients to
// refresh. FCoping also guards against re-entry: if A and B are each other's masters, A clears B,
// B calls back into A, and A returns at once. During Assign the call does nothing, so a copy costs
// one restart at its end instead of one per setter.
void TSyntAnalyzer::ClearClientContents()
{
    if (FCoping)
        return;
    {
        TCopingGuard guard(FCoping);
        // The loop runs over a copy, because Clear may lead to calls that add to or remove from
        // the list and would invalidate its iterators. The masters are copied for the same reason.
        const auto clients = FClientList;
        for (TParserResults *client : clients)
            client->Clear();
        const auto masters = FMasters;
        for (TSyntAnalyzer *master : masters)
            master->ClearClientContents();
    }
    // Stands outside the guarded block on purpose: with the flag still set, UpdateClients would
    // return without doing anything.
    UpdateClients();
}

void TSyntAnalyzer::UpdateClients()
{
    if (FCoping)
        return;
    TCopingGuard guard(FCoping);
    const auto clients = FClientList;
    // An analysis may have no client attached; it is passed over.
    for (TParserResults *client : clients)
        if (IecSyntClient *c = client->Client())
            c->FormatChanged();
    const auto masters = FMasters;
    for (TSyntAnalyzer *master : masters)
        master->UpdateClients();
}

// Records a lexer that uses this one as a sub-lexer. Null, the lexer itself and a master already
// listed are ignored, so each master is visited once per change.
void TSyntAnalyzer::AddMasterLexer(TSyntAnalyzer *SyntAnal)
{
    if (!SyntAnal || SyntAnal == this
        || std::find(FMasters.begin(), FMasters.end(), SyntAnal) != FMasters.end())
        return;
    FMasters.push_back(SyntAnal);
    // Asks the master to report its destruction to this lexer; Notification then takes it off the
    // list, which holds plain pointers.
    SyntAnal->FreeNotification(this);
}

void TSyntAnalyzer::RemoveMasterLexer(TSyntAnalyzer *SyntAnal)
{
    // Removing a lexer that is not listed does nothing. The notification request stays in force,
    // which is harmless because Notification copes with a master already gone.
    std::erase(FMasters, SyntAnal);
}

// Drops references to a component that is going away. The same lexer can be both a sub-lexer and a
// master of this one, so both the rules and the master list are searched.
void TSyntAnalyzer::Notification(TComponent *AComponent, TOperation Operation)
{
    TLoadableComponent::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    // The component is being destroyed: compare addresses only.
    for (int i = 0; i < FSubAnalyzers->Count(); ++i) {
        TSubAnalyzerRule *rule = FSubAnalyzers->Items(i);
        if (static_cast<TComponent *>(rule->SyntAnalyzer()) == AComponent)
            rule->ForgetSyntAnalyzer();
    }
    std::erase_if(FMasters,
        [AComponent](TSyntAnalyzer *m) { return static_cast<TComponent *>(m) == AComponent; });
}

// --- copying and loading ---------------------------------------------------------------------

void TSyntAnalyzer::Assign(TSyntAnalyzer *Source)
{
    if (!Source || Source == this)
        return;
    try {
        TCopingGuard guard(FCoping);
        SetCharset(Source->FCharset);
        SetAlwaysSyncBlockAnal(Source->FAlwaysSyncBlockAnal);
        SetExtentions(Source->FExtentions);
        SetLexerName(Source->FLexerName);
        SetSkipSpaces(Source->FSkipSpaces);
        SetSampleText(Source->FSampleText);
        SetFullRefreshSize(Source->FFullRefreshSize);
        // The styles come before the special styles, which are carried over by name and looked up
        // in this lexer's own collection. Copying the pointers would tie this lexer to styles
        // owned by Source.
        SetFormats(Source->Formats());
        SetMarkedBlockStyle(Source->MarkedBlockStyle());
        SetSearchMatchStyle(Source->SearchMatchStyle());
        SetCurrentLineStyle(Source->CurrentLineStyle());
        SetDefaultStyleName(Source->DefaultStyleName());
        SetCollapseStyleName(Source->CollapseStyleName());
        SetBlockRules(Source->BlockRules());
        SetTokenRules(Source->TokenRules());
        SetCodeTemplates(Source->CodeTemplates());
        SetSubAnalyzers(Source->SubAnalyzers());
        SetTokenTypeNames(Source->FTokenTypeNames);
        SetNotes(Source->FNotes);
        SetInternal(Source->FInternal);
        // Comes after the token type names and the block rules, because the compile it triggers
        // reads the names and binds the block rules to the new grammar.
        SetGramma(Source->Gramma());
        SetRestartFromLineStart(Source->FRestartFromLineStart);
        SetParseEndOfLine(Source->FParseEndOfLine);
        SetLineComment(Source->FLineComment);
        SetIdleAppendDelayInit(Source->FIdleAppendDelayInit);
        SetIdleAppendDelay(Source->FIdleAppendDelay);
        // Every rule exists now: pairs and parents named after later rules can bind.
        for (int i = 0; i < FBlockRules->Count() && i < Source->FBlockRules->Count(); ++i) {
            // If rule 0 is closed by rule 3, that name could not be found while rule 0 was being
            // copied; setting it again binds it. Rules are paired by index, and the loop stops at
            // the shorter collection.
            FBlockRules->Items(i)->SetBlockEnd(Source->FBlockRules->Items(i)->BlockEnd());
            FBlockRules->Items(i)->SetBlockName(Source->FBlockRules->Items(i)->BlockName());
        }
        for (int i = 0; i < FTokenRules->Count() && i < Source->FTokenRules->Count(); ++i)
            FTokenRules->Items(i)->SetBlockName(Source->FTokenRules->Items(i)->BlockName());
        for (int i = 0; i < FSubAnalyzers->Count() && i < Source->FSubAnalyzers->Count(); ++i)
            FSubAnalyzers->Items(i)->SetBlockName(Source->FSubAnalyzers->Items(i)->BlockName());
    } catch (...) {
        // The guard was destroyed on leaving the try block, so this call takes effect. A failed
        // copy leaves the lexer partly changed, and the analyses must not go on with results from
        // the old rules.
        ClearClientContents();
        throw;
    }
    ClearClientContents();
}

// Turns the names gathered during loading into references, once the whole lexer has been read. The
// base call comes first, and the grammar is compiled after the collections have finished their own
// loading, since it binds the block rules.
void TSyntAnalyzer::Loaded()
{
    TLoadableComponent::Loaded();
    FTokenTable.Valid = false;
    FBlockTable.Valid = false;
    // A name that matches no style gives null here, which also replaces the default marked-block
    // style set by the constructor.
    FMarkedBlock = FindStyle(FMarkedBlockName);
    FSearchMatch = FindStyle(FSearchMatchName);
    FCurrentLine = FindStyle(FCurrentLineName);
    FCollapseStyle = FindStyle(FCollapseStyleName);
    FDefStyle = FindStyle(FDefStyleName);
    FFormats->Loaded();
    FBlockRules->Loaded();
    FTokenRules->Loaded();
    FSubAnalyzers->Loaded();
    CompileGrammaRules();
    ResetSeparateBlocks();
    // A master's separate-block decision may have been taken before this sub-lexer's rules were
    // loaded, so it is taken anew.
    for (TSyntAnalyzer *master : FMasters)
        master->ResetSeparateBlocks();
}

bool TSyntAnalyzer::Customize()
{
    // The dialog edits a temporary copy without owner or clients, so cancelling leaves this lexer
    // and its analyses untouched. Confirming copies everything back through Assign, which restarts
    // the analyses.
    TSyntAnalyzer copy;
    copy.Assign(this);
    if (!CustomizeSyntaxDlg(&copy))
        return false;
    Assign(&copy);
    return true;
}

bool TSyntAnalyzer::CustomizeLexer()
{
    // Works on a copy in the same way as Customize, with the lexer-properties dialog.
    TSyntAnalyzer copy;
    copy.Assign(this);
    if (!CustomizeLexerDlg(&copy))
        return false;
    Assign(&copy);
    return true;
}
