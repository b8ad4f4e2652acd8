#pragma once
// A lexer: styles, token rules, block rules, sub-lexer rules, code templates, token type names
// and a grammar, and the steps that apply its rules to a text. The lexer keeps no analysis
// results: every text analysed with it has its own analysis state (TClientSyntAnalyzer), which
// registers with the lexer so that a change of the rules or styles refreshes every text.
//
// lexer.cpp: the component, its properties, change handlers, copying and loading;
// lexer_apply.cpp: token matching, block rules and the separate-block decision.

#include "engine/text/grammar/grammar.h"
#include "engine/text/syntax/codetemplates.h"
#include "engine/text/syntax/lexerrules.h"
#include "engine/text/syntax/parserresults.h"
#include "engine/text/syntax/subanalyzer.h"
#include "engine/text/textform/loadablecomponent.h"

#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TClientSyntAnalyzer;

// Sender, range and its start and end token indexes, which the handler may change.
using TBoundDefEvent
    = std::function<void(TClientSyntAnalyzer *Sender, TTextRange *Range, int &sIdx, int &eIdx)>;
// Replaces the token rules: sets TokenLength and Rule for a token at the 1-based Pos.
using TParseTokenEvent = std::function<void(
    TParserResults *Client, const QString &Text, int Pos, int &TokenLength, TTokenRule *&Rule)>;

class TSyntAnalyzer : public TLoadableComponent
{
    Q_OBJECT
    Q_PROPERTY(TStylesCollection *Formats READ Formats WRITE SetFormats)
    Q_PROPERTY(TTokenRuleCollection *TokenRules READ TokenRules WRITE SetTokenRules)
    Q_PROPERTY(TBlockRuleCollection *BlockRules READ BlockRules WRITE SetBlockRules)
    Q_PROPERTY(TCodeTemplates *CodeTemplates READ CodeTemplates WRITE SetCodeTemplates)
    Q_PROPERTY(TSubAnalyzerRules *SubAnalyzers READ SubAnalyzers WRITE SetSubAnalyzers)
    Q_PROPERTY(QStringList SampleText READ SampleText WRITE SetSampleText)
    Q_PROPERTY(QStringList TokenTypeNames READ TokenTypeNames WRITE SetTokenTypeNames)
    Q_PROPERTY(TGrammaAnalyzer *Gramma READ Gramma WRITE SetGramma)
    Q_PROPERTY(QString MarkedBlockStyle READ MarkedBlockStyle WRITE SetMarkedBlockStyle)
    Q_PROPERTY(QString SearchMatchStyle READ SearchMatchStyle WRITE SetSearchMatchStyle)
    Q_PROPERTY(QString CurrentLineStyle READ CurrentLineStyle WRITE SetCurrentLineStyle)
    Q_PROPERTY(QString DefaultStyleName READ DefaultStyleName WRITE SetDefaultStyleName)
    Q_PROPERTY(QString CollapseStyleName READ CollapseStyleName WRITE SetCollapseStyleName)
    Q_PROPERTY(QString Extentions READ Extentions WRITE SetExtentions)
    Q_PROPERTY(QString LexerName READ LexerName WRITE SetLexerName)
    Q_PROPERTY(bool SkipSpaces READ SkipSpaces WRITE SetSkipSpaces)
    Q_PROPERTY(int FullRefreshSize READ FullRefreshSize WRITE SetFullRefreshSize)
    Q_PROPERTY(QStringList Notes READ Notes WRITE SetNotes)
    Q_PROPERTY(bool Internal READ Internal WRITE SetInternal)
    Q_PROPERTY(bool RestartFromLineStart READ RestartFromLineStart WRITE SetRestartFromLineStart)
    Q_PROPERTY(bool ParseEndOfLine READ ParseEndOfLine WRITE SetParseEndOfLine)
    Q_PROPERTY(QString LineComment READ LineComment WRITE SetLineComment)
    Q_PROPERTY(bool AlwaysSyncBlockAnal READ AlwaysSyncBlockAnal WRITE SetAlwaysSyncBlockAnal)
    Q_PROPERTY(uint IdleAppendDelay READ IdleAppendDelay WRITE SetIdleAppendDelay)
    Q_PROPERTY(uint IdleAppendDelayInit READ IdleAppendDelayInit WRITE SetIdleAppendDelayInit)
    Q_PROPERTY(TFontCharset Charset READ Charset WRITE SetCharset)
    Q_CLASSINFO("Default.SkipSpaces", "True")
    Q_CLASSINFO("Default.FullRefreshSize", "0")
    Q_CLASSINFO("Default.Internal", "False")
    Q_CLASSINFO("Default.RestartFromLineStart", "False")
    Q_CLASSINFO("Default.ParseEndOfLine", "False")
    Q_CLASSINFO("Default.AlwaysSyncBlockAnal", "False")
    Q_CLASSINFO("Default.IdleAppendDelay", "200")
    Q_CLASSINFO("Default.IdleAppendDelayInit", "50")
    Q_CLASSINFO(
        "Events", "OnChange,OnGetStapleRange,OnGetCollapseRange,OnCloseTextRange,OnParseToken")

public:
    Q_INVOKABLE explicit TSyntAnalyzer(TComponent *AOwner = nullptr);
    ~TSyntAnalyzer() override;

    // --- owned collections and lists ---
    TStylesCollection *Formats() const { return FFormats.get(); }
    void SetFormats(TStylesCollection *Value);
    TTokenRuleCollection *TokenRules() const { return FTokenRules.get(); }
    void SetTokenRules(TTokenRuleCollection *Value);
    TBlockRuleCollection *BlockRules() const { return FBlockRules.get(); }
    void SetBlockRules(TBlockRuleCollection *Value);
    TCodeTemplates *CodeTemplates() const { return FCodeTemplates.get(); }
    void SetCodeTemplates(TCodeTemplates *Value);
    TSubAnalyzerRules *SubAnalyzers() const { return FSubAnalyzers.get(); }
    void SetSubAnalyzers(TSubAnalyzerRules *Value);
    QStringList SampleText() const { return FSampleText; }
    void SetSampleText(const QStringList &Value) { FSampleText = Value; }
    QStringList TokenTypeNames() const { return FTokenTypeNames; }
    // Recompiles the grammar with the new names.
    void SetTokenTypeNames(const QStringList &Value);
    TGrammaAnalyzer *Gramma() const { return FGrammaParser.get(); }
    void SetGramma(TGrammaAnalyzer *Value);
    QStringList Notes() const { return FNotes; }
    void SetNotes(const QStringList &Value) { FNotes = Value; }

    // --- special styles: names while loading, references afterwards ---
    TSyntaxFormat *MarkedBlock() const { return FMarkedBlock; }
    void SetMarkedBlock(TSyntaxFormat *Value);
    TSyntaxFormat *SearchMatch() const { return FSearchMatch; }
    void SetSearchMatch(TSyntaxFormat *Value);
    TSyntaxFormat *CurrentLine() const { return FCurrentLine; }
    void SetCurrentLine(TSyntaxFormat *Value);
    TSyntaxFormat *DefStyle() const { return FDefStyle; }
    void SetDefStyle(TSyntaxFormat *Value);
    TSyntaxFormat *CollapseStyle() const { return FCollapseStyle; }
    void SetCollapseStyle(TSyntaxFormat *Value);
    QString MarkedBlockStyle() const { return StyleRefName(FMarkedBlock, FMarkedBlockName); }
    void SetMarkedBlockStyle(const QString &Value);
    QString SearchMatchStyle() const { return StyleRefName(FSearchMatch, FSearchMatchName); }
    void SetSearchMatchStyle(const QString &Value);
    QString CurrentLineStyle() const { return StyleRefName(FCurrentLine, FCurrentLineName); }
    void SetCurrentLineStyle(const QString &Value);
    QString DefaultStyleName() const { return StyleRefName(FDefStyle, FDefStyleName); }
    void SetDefaultStyleName(const QString &Value);
    QString CollapseStyleName() const { return StyleRefName(FCollapseStyle, FCollapseStyleName); }
    void SetCollapseStyleName(const QString &Value);

    // --- plain settings ---
    QString Extentions() const { return FExtentions; }
    void SetExtentions(const QString &Value) { FExtentions = Value; }
    QString LexerName() const { return FLexerName; }
    void SetLexerName(const QString &Value) { FLexerName = Value; }
    bool SkipSpaces() const { return FSkipSpaces; }
    void SetSkipSpaces(bool Value);
    int FullRefreshSize() const { return FFullRefreshSize; }
    void SetFullRefreshSize(int Value) { FFullRefreshSize = Value; }
    bool Internal() const { return FInternal; }
    void SetInternal(bool Value) { FInternal = Value; }
    bool RestartFromLineStart() const { return FRestartFromLineStart; }
    void SetRestartFromLineStart(bool Value) { FRestartFromLineStart = Value; }
    bool ParseEndOfLine() const { return FParseEndOfLine; }
    void SetParseEndOfLine(bool Value);
    QString LineComment() const { return FLineComment; }
    void SetLineComment(const QString &Value) { FLineComment = Value; }
    bool AlwaysSyncBlockAnal() const { return FAlwaysSyncBlockAnal; }
    void SetAlwaysSyncBlockAnal(bool Value);
    uint IdleAppendDelay() const { return FIdleAppendDelay; }
    void SetIdleAppendDelay(uint Value) { FIdleAppendDelay = Value; }
    uint IdleAppendDelayInit() const { return FIdleAppendDelayInit; }
    void SetIdleAppendDelayInit(uint Value) { FIdleAppendDelayInit = Value; }
    TFontCharset Charset() const { return FCharset; }
    // Gives every token rule's expression the code page of the charset.
    void SetCharset(TFontCharset Value);

    // --- clients and masters ---
    std::unique_ptr<TClientSyntAnalyzer> AddClient(IecSyntClient *Client, TGetTextSource SrcProc);
    // Every analysis of this lexer and of its masters starts again.
    void ClearClientContents();
    // Every analysis of this lexer and of its masters is told the formats changed.
    void UpdateClients();
    void AddMasterLexer(TSyntAnalyzer *SyntAnal);
    void RemoveMasterLexer(TSyntAnalyzer *SyntAnal);
    int MasterCount() const { return int(FMasters.size()); }
    TSyntAnalyzer *Masters(int Index) const { return FMasters[size_t(Index)]; }
    int ClientCount() const { return int(FClientList.size()); }
    TParserResults *Clients(int Index) const { return FClientList[size_t(Index)]; }
    // Called by every analysis when it is made and destroyed.
    void AddClientResults(TParserResults *Results);
    void RemoveClientResults(TParserResults *Results);

    // Copies another lexer; other sources are ignored.
    virtual void Assign(TSyntAnalyzer *Source);
    // The syntax-highlighting and lexer-properties dialogs on a copy; True when confirmed.
    bool Customize();
    bool CustomizeLexer();

    // --- applying the rules (lexer_apply.cpp) ---
    // The token at the 1-based APos, or none.
    virtual std::optional<TSyntToken> MatchToken(
        TParserResults *Client, const QString &Source, int APos, bool OnlyGlobal);
    virtual void ApplyTagDetect(
        TClientSyntAnalyzer *Client, const QString &Source, bool OnlyGlobal);
    // N tokens found so far; -1 for the client's token count.
    virtual void ApplyBlockRules(
        TParserResults *Client, const QString &Source, bool OnlyGlobal, int N);
    // True when block rules may run in a pass after the token pass.
    bool SeparateBlockAnalysis();
    void ResetSeparateBlocks() { FSeparateBlocks = 0; }
    // The cached decision: 0 undecided, 1 separate, 2 with each token.
    int SeparateBlocks() const { return FSeparateBlocks; }
    void SetSeparateBlocks(int Value) { FSeparateBlocks = Value; }

    // The grammar rule of that name; nil when none.
    TParserRule *GrammaRuleByName(const QString &Name) const;
    void CompileGrammaRules();

    void Loaded() override;
    void Notification(TComponent *AComponent, TOperation Operation) override;

    std::function<void(QObject *Sender)> OnChange;
    // These two are called on the finishing thread, which holds the analysis lock: a handler
    // may read the analysis (token indexes and positions, ranges) but must not touch the user
    // interface, the text store or the lexer. Set them before texts are analysed: assigning
    // one while a finishing thread runs races with it.
    TBoundDefEvent OnGetStapleRange;
    TBoundDefEvent OnGetCollapseRange;
    TBoundDefEvent OnCloseTextRange;
    TParseTokenEvent OnParseToken;

protected:
    void Change();

private:
    QString StyleRefName(const TSyntaxFormat *Style, const QString &Name) const;
    TSyntaxFormat *FindStyle(const QString &Name) const;
    bool Loading() const { return ComponentState() & csLoading; }
    void FormatsChanged(TSyntCollectionItem *Item);
    void BlockRulesChanged(TSyntCollectionItem *Item);
    void TokenRulesChanged();
    void SubAnalyzersChanged();
    void GrammaChanged();
    void DetachHandlers();
    bool ApplyBlockRule(TTagBlockCondition *Rule, TClientSyntAnalyzer *Client,
        const QString &Source, bool OnlyGlobal, int N);

    // Which rules are worth trying on a character or token, so that each token does not walk
    // every rule. Bit i stands for rule i; a table holds at most 64 rules (more: no table).
    // Rules with a handler or a grammar rule (Handlers) are tried whatever the character.
    // What a rule table was made for: its rule count, TecRegExpr::FirstCharsStamp and
    // RuleEventsStamp. Above 64 rules the table is not usable and every rule is tried.
    struct TRuleTableState
    {
        bool Valid = false;
        bool Usable = false;
        int Count = 0;
        uint64_t Stamp = 0;
        uint64_t Events = 0;
        bool Answers(int ACount, uint64_t AStamp, uint64_t AEvents) const
        {
            return Valid && Count == ACount && Stamp == AStamp && Events == AEvents;
        }
        void Made(int ACount, uint64_t AStamp, uint64_t AEvents)
        {
            Valid = true;
            Count = ACount;
            Stamp = AStamp;
            Events = AEvents;
            Usable = ACount <= 64;
        }
    };
    struct TTokenRuleTable : TRuleTableState
    {
        std::vector<const TTokenRule *> Rules;
        uint64_t Always = 0;
        uint64_t NonAscii = 0;
        uint64_t Handlers = 0;
        uint64_t ByFirst[128] = {};
    };
    struct TBlockRuleTable : TRuleTableState
    {
        std::vector<const TTagBlockCondition *> Rules;
        uint64_t Always = 0;
        uint64_t NonAscii = 0;
        uint64_t Handlers = 0;
        uint64_t ByType[32] = {};
        uint64_t ByFirst[128] = {};
    };
    const TTokenRuleTable &TokenRuleTable();
    const TBlockRuleTable &BlockRuleTable();
    // The rules a token ending the list (token N - 1) may pass, by its first condition.
    uint64_t BlockRuleCandidates(const QString &Source, const TParserResults *Client, int N);

    std::vector<TParserResults *> FClientList;
    std::vector<TSyntAnalyzer *> FMasters;
    QStringList FSampleText;
    std::unique_ptr<TStylesCollection> FFormats;
    std::unique_ptr<TTokenRuleCollection> FTokenRules;
    std::unique_ptr<TBlockRuleCollection> FBlockRules;
    std::unique_ptr<TCodeTemplates> FCodeTemplates;
    QString FExtentions;
    QString FLexerName;
    bool FCoping = false;
    bool FSkipSpaces = true;
    std::unique_ptr<TSubAnalyzerRules> FSubAnalyzers;
    QStringList FTokenTypeNames;
    int FFullRefreshSize = 0;
    TSyntaxFormat *FMarkedBlock = nullptr;
    QString FMarkedBlockName;
    TSyntaxFormat *FSearchMatch = nullptr;
    QString FSearchMatchName;
    TSyntaxFormat *FCurrentLine = nullptr;
    QString FCurrentLineName;
    TSyntaxFormat *FDefStyle = nullptr;
    QString FDefStyleName;
    TSyntaxFormat *FCollapseStyle = nullptr;
    QString FCollapseStyleName;
    QStringList FNotes;
    bool FInternal = false;
    bool FRestartFromLineStart = false;
    bool FParseEndOfLine = false;
    std::unique_ptr<TGrammaAnalyzer> FGrammaParser;
    QString FLineComment;
    int FSeparateBlocks = 0;
    TTokenRuleTable FTokenTable;
    TBlockRuleTable FBlockTable;
    bool FAlwaysSyncBlockAnal = false;
    uint FIdleAppendDelayInit = 50;
    uint FIdleAppendDelay = 200;
    TFontCharset FCharset = DEFAULT_CHARSET;
};
