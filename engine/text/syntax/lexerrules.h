#pragma once
// Lexer rules: the rule base shared by token rules, block rules and sub-lexer rules, the token
// rule (a regular expression that cuts a token), the block rule with its list of token
// conditions, and the two rule collections of a lexer.
//
// Rules refer to styles and to other block rules of their lexer. While the lexer loads, those
// references are kept as names and bound in Loaded; afterwards a name property reads the bound
// object's display name, so a renamed style stays referred to.

#include "engine/text/regex/regexpr.h"
#include "engine/text/styles/styles.h"
#include "platform/core/collection.h"
#include "platform/core/graphicvalues.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

class TSyntAnalyzer;
class TTagBlockCondition;
class TParserResults;
class TClientSyntAnalyzer;
class TParserRule;
class TSyntToken;

// Gives a lexer rule's expression its modifiers: i, g, m and x on, s and r off.
void SetDefaultRuleModifiers(TecRegExpr &RegExpr);

// Moves on whenever a rule's handler or grammar rule is set: the lexer's rule tables note
// which rules have one when they are made, instead of looking at every rule for every token.
uint64_t RuleEventsStamp();
void RuleEventsChanged();

// A rule's handler: a std::function whose every setting moves RuleEventsStamp on.
template <class Sig> class TRuleEvent
{
public:
    TRuleEvent() = default;
    TRuleEvent(const TRuleEvent &) = delete;
    TRuleEvent &operator=(const TRuleEvent &Other)
    {
        FHandler = Other.FHandler;
        RuleEventsChanged();
        return *this;
    }
    template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, TRuleEvent>) TRuleEvent &operator=(F &&Handler)
    {
        FHandler = std::forward<F>(Handler);
        RuleEventsChanged();
        return *this;
    }
    explicit operator bool() const { return bool(FHandler); }
    template <class... A> void operator()(A &&...Args) const { FHandler(std::forward<A>(Args)...); }

private:
    std::function<Sig> FHandler;
};

class TRuleCollectionItem : public TSyntCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(QString StyleName READ StyleName WRITE SetStyleName)
    Q_PROPERTY(QString BlockName READ BlockName WRITE SetBlockName)
    Q_PROPERTY(bool StrictParent READ StrictParent WRITE SetStrictParent)
    Q_PROPERTY(bool NotParent READ NotParent WRITE SetNotParent)
    Q_PROPERTY(bool AlwaysEnabled READ AlwaysEnabled WRITE SetAlwaysEnabled)
    Q_PROPERTY(int StatesAdd READ StatesAdd WRITE SetStatesAdd)
    Q_PROPERTY(int StatesRemove READ StatesRemove WRITE SetStatesRemove)
    Q_PROPERTY(int StatesPresent READ StatesPresent WRITE SetStatesPresent)
    Q_PROPERTY(int StatesAbsent READ StatesAbsent WRITE SetStatesAbsent)
    Q_CLASSINFO("Default.StrictParent", "False")
    Q_CLASSINFO("Default.NotParent", "False")
    Q_CLASSINFO("Default.AlwaysEnabled", "False")
    Q_CLASSINFO("Default.StatesAdd", "0")
    Q_CLASSINFO("Default.StatesRemove", "0")
    Q_CLASSINFO("Default.StatesPresent", "0")
    Q_CLASSINFO("Default.StatesAbsent", "0")

public:
    Q_INVOKABLE explicit TRuleCollectionItem(TCollection *Collection = nullptr);

    // The lexer holding this rule's collection; nil for a rule outside a lexer.
    TSyntAnalyzer *SyntOwner() const;

    QString StyleName() const;
    void SetStyleName(const QString &Value);
    QString BlockName() const;
    void SetBlockName(const QString &Value);
    TSyntaxFormat *Style() const { return FFormat; }
    void SetStyle(TSyntaxFormat *Value) { FFormat = Value; }
    TTagBlockCondition *Block() const { return FBlock; }
    void SetBlock(TTagBlockCondition *Value) { FBlock = Value; }

    bool StrictParent() const { return FStrictParent; }
    void SetStrictParent(bool Value);
    bool NotParent() const { return FNotParent; }
    void SetNotParent(bool Value);
    bool AlwaysEnabled() const { return FAlwaysEnabled; }
    void SetAlwaysEnabled(bool Value);
    int StatesAdd() const { return FStatesAdd; }
    void SetStatesAdd(int Value);
    int StatesRemove() const { return FStatesRemove; }
    void SetStatesRemove(int Value);
    int StatesPresent() const { return FStatesPresent; }
    void SetStatesPresent(int Value);
    int StatesAbsent() const { return FStatesAbsent; }
    void SetStatesAbsent(int Value);

    // Copies what the rule base holds; references are bound by name in this rule's lexer.
    void Assign(const TSyntCollectionItem *Source) override;
    void Loaded() override;

protected:
    TRuleCollectionItem(TCollection *Collection, const QString &BaseName);
    // The owning lexer is reading itself: name properties only store names.
    bool OwnerLoading() const;
    // Reports this rule changed to its collection.
    void Notify() { Changed(false); }
    template <typename T> void SetNotifying(T &Field, T Value)
    {
        if (Field == Value)
            return;
        Field = Value;
        Notify();
    }
    TSyntaxFormat *FindStyle(const QString &Name) const;
    TTagBlockCondition *FindBlock(const QString &Name) const;

private:
    QString FStyleName;
    QString FBlockName;
    TSyntaxFormat *FFormat = nullptr;
    TTagBlockCondition *FBlock = nullptr;
    bool FStrictParent = false;
    bool FNotParent = false;
    bool FAlwaysEnabled = false;
    int FStatesAbsent = 0;
    int FStatesAdd = 0;
    int FStatesRemove = 0;
    int FStatesPresent = 0;
};

// Client, the text, the 1-based position and the match length the handler may change.
using TOnMatchToken = TRuleEvent<void(
    QObject *Sender, TParserResults *Client, const QString &Text, int APos, int &MatchLen)>;
// Editor, token index, mouse button (Qt::MouseButton), keyboard modifiers; kept, never called.
using TMouseClickEvent
    = std::function<void(QObject *Editor, int TokenIndex, int Button, int Shift)>;

class TTokenRule : public TRuleCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(int TokenType READ TokenType WRITE SetTokenType)
    Q_PROPERTY(QString Expression READ Expression WRITE SetExpression)
    Q_PROPERTY(int ColumnFrom READ ColumnFrom WRITE SetColumnFrom)
    Q_PROPERTY(int ColumnTo READ ColumnTo WRITE SetColumnTo)
    Q_CLASSINFO("Default.TokenType", "0")
    Q_CLASSINFO("Events", "OnMatchToken,OnMouseClick")

public:
    Q_INVOKABLE explicit TTokenRule(TCollection *Collection = nullptr);
    ~TTokenRule() override;

    QString GetItemBaseName() const override { return QStringLiteral("Token rule"); }
    void Assign(const TSyntCollectionItem *Source) override;

    int TokenType() const { return FTokenType; }
    void SetTokenType(int Value);
    QString Expression() const { return FRegExpr->Expression(); }
    // Stores the text; it is compiled at the first match.
    void SetExpression(const QString &Value);
    int ColumnFrom() const { return FColumnFrom; }
    void SetColumnFrom(int Value);
    int ColumnTo() const { return FColumnTo; }
    void SetColumnTo(int Value);
    TecRegExpr &RegExpr() const { return *FRegExpr; }

    // Length of the match beginning exactly at the 1-based Pos; 0 for none or a failure.
    int Match(const QString &Source, int Pos) const;

    TOnMatchToken OnMatchToken;
    TMouseClickEvent OnMouseClick;

protected:
    bool GetIsInvalid() const override;

private:
    std::unique_ptr<TecRegExpr> FRegExpr;
    int FTokenType = 0;
    int FColumnTo = 0;
    int FColumnFrom = 0;
};

// One test of a block rule against one token.
class TSingleTagCondition : public TCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(QStringList TagList READ TagList WRITE SetTagList)
    Q_PROPERTY(TTagConditionType CondType READ CondType WRITE SetCondType)
    Q_PROPERTY(uint TokenTypes READ TokenTypes WRITE SetTokenTypes)
    Q_PROPERTY(bool IgnoreCase READ IgnoreCase WRITE SetIgnoreCase)
    Q_CLASSINFO("Default.CondType", "tcEqual")
    Q_CLASSINFO("Default.TokenTypes", "0")
    Q_CLASSINFO("Default.IgnoreCase", "False")

public:
    enum TTagConditionType {
        tcEqual,
        tcNotEqual,
        tcMask,
        tcSkip,
        tcStrictMask
    };
    Q_ENUM(TTagConditionType)

    Q_INVOKABLE explicit TSingleTagCondition(TCollection *Collection = nullptr);
    ~TSingleTagCondition() override;

    // Sorted, without duplicates, no tag holding a blank.
    QStringList TagList() const { return FTagList; }
    // Every word of Value (split at blanks and line breaks) becomes one tag.
    void SetTagList(const QStringList &Value);
    TTagConditionType CondType() const { return FCondType; }
    void SetCondType(TTagConditionType Value);
    uint32_t TokenTypes() const { return FTokenTypes; }
    void SetTokenTypes(uint32_t Value);
    bool IgnoreCase() const { return FIgnoreCase; }
    void SetIgnoreCase(bool Value);

    // Copies CondType, TokenTypes, TagList and IgnoreCase.
    void Assign(const TSingleTagCondition *Source);
    bool CheckToken(const QString &Source, const TSyntToken &Token) const;

    // What an equality or mask test on one token needs to fail at once, copied into a block
    // rule so that passing over it at every token reads no condition object.
    struct TQuickReject
    {
        bool Valid = false;
        bool Equality = false; // tcEqual with tags: length and first character filter
        bool IgnoreCase = false;
        uint32_t TokenTypes = 0;
        int MinLen = 0;
        int MaxLen = -1;
        uint64_t First[2] = {0, 0};
    };
    TQuickReject QuickReject() const;
    // For a mask condition: the characters a token must begin with for one of its masks to
    // match, as far as the masks are compiled; False when any character may.
    bool MaskFirstChars(uint64_t (&Bits)[2], bool &NonAscii) const;

private:
    void SortTags(bool DropDuplicates);
    bool HasTag(QStringView S) const;
    bool MatchMask(QStringView S, bool Strict) const;
    // Refreshes the quick rejections of HasTag after the tags changed.
    void UpdateTagFilter();

    QStringList FTagList;
    // HasTag rejects at once a text of a length no tag has or, comparing exactly, an ASCII
    // first character no tag starts with.
    int FTagMinLen = 0;
    int FTagMaxLen = -1;
    uint64_t FTagFirst[2] = {0, 0};
    // Exact comparison finds a tag by the hash of its code units (open addressing, at most a
    // quarter full, so a text that is no tag mostly meets an empty slot at once).
    struct TTagSlot
    {
        uint32_t Hash = 0;
        uint32_t Tag = 0; // index in FTagList + 1; 0: empty
    };
    std::vector<TTagSlot> FTagSlots;
    TTagConditionType FCondType = tcEqual;
    uint32_t FTokenTypes = 0;
    bool FIgnoreCase = false;
    // Compiled tags of the mask types, made on first use, dropped when the tags change.
    mutable std::vector<std::unique_ptr<TecRegExpr>> FMasks;
};

using TTagConditionType = TSingleTagCondition::TTagConditionType;
using enum TSingleTagCondition::TTagConditionType;

class TConditionCollection : public TTypedCollection<TSingleTagCondition>
{
    Q_OBJECT

public:
    explicit TConditionCollection(TTagBlockCondition *AOwner = nullptr);

    TTagBlockCondition *Owner() const { return FOwner; }

    std::function<void(QObject *Sender)> OnChange;

protected:
    void Update(TCollectionItem *Item) override;

private:
    TTagBlockCondition *FOwner;
};

// Rule, client, text, reference token index and answer, the last two changeable.
using TOnBlockCheck = TRuleEvent<void(
    QObject *Sender, TClientSyntAnalyzer *Client, const QString &Text, int &RefIdx, bool &Accept)>;

class TTagBlockCondition : public TRuleCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(TTagBlockType BlockType READ BlockType WRITE SetBlockType)
    Q_PROPERTY(TConditionCollection *ConditionList READ ConditionList WRITE SetConditionList)
    Q_PROPERTY(int IdentIndex READ IdentIndex WRITE SetIdentIndex)
    Q_PROPERTY(TLineBreakPos LinePos READ LinePos WRITE SetLinePos)
    Q_PROPERTY(int BlockOffset READ BlockOffset WRITE SetBlockOffset)
    Q_PROPERTY(QString BlockEnd READ BlockEnd WRITE SetBlockEnd)
    Q_PROPERTY(bool EndOfTextClose READ EndOfTextClose WRITE SetEndOfTextClose)
    Q_PROPERTY(bool NotCollapsed READ NotCollapsed WRITE SetNotCollapsed)
    Q_PROPERTY(bool SameIdent READ SameIdent WRITE SetSameIdent)
    Q_PROPERTY(bool Highlight READ Highlight WRITE SetHighlight)
    Q_PROPERTY(bool InvertColors READ InvertColors WRITE SetInvertColors)
    Q_PROPERTY(bool DisplayInTree READ DisplayInTree WRITE SetDisplayInTree)
    Q_PROPERTY(QString NameFmt READ NameFmt WRITE SetNameFmt)
    Q_PROPERTY(QString GroupFmt READ GroupFmt WRITE SetGroupFmt)
    Q_PROPERTY(bool RefToCondEnd READ RefToCondEnd WRITE SetRefToCondEnd)
    Q_PROPERTY(TDynamicHighlight DynHighlight READ DynHighlight WRITE SetDynHighlight)
    Q_PROPERTY(THighlightPos HighlightPos READ HighlightPos WRITE SetHighlightPos)
    Q_PROPERTY(bool DynSelectMin READ DynSelectMin WRITE SetDynSelectMin)
    Q_PROPERTY(bool CancelNextRules READ CancelNextRules WRITE SetCancelNextRules)
    Q_PROPERTY(bool DrawStaple READ DrawStaple WRITE SetDrawStaple)
    Q_PROPERTY(int GroupIndex READ GroupIndex WRITE SetGroupIndex)
    Q_PROPERTY(QString CollapseFmt READ CollapseFmt WRITE SetCollapseFmt)
    Q_PROPERTY(bool SelfClose READ SelfClose WRITE SetSelfClose)
    Q_PROPERTY(bool NoEndRule READ NoEndRule WRITE SetNoEndRule)
    Q_PROPERTY(QString GrammaRuleName READ GrammaRuleName WRITE SetGrammaRuleName)
    Q_PROPERTY(int TokenType READ TokenType WRITE SetTokenType)
    Q_PROPERTY(QString TreeItemStyle READ TreeItemStyle WRITE SetTreeItemStyle)
    Q_PROPERTY(QString TreeGroupStyle READ TreeGroupStyle WRITE SetTreeGroupStyle)
    Q_PROPERTY(int TreeItemImage READ TreeItemImage WRITE SetTreeItemImage)
    Q_PROPERTY(int TreeGroupImage READ TreeGroupImage WRITE SetTreeGroupImage)
    Q_PROPERTY(TPen Pen READ Pen WRITE SetPen)
    Q_PROPERTY(bool UseCustomPen READ UseCustomPen WRITE SetUseCustomPen)
    Q_PROPERTY(bool IgnoreAsParent READ IgnoreAsParent WRITE SetIgnoreAsParent)
    Q_PROPERTY(TAutoCloseMode AutoCloseMode READ AutoCloseMode WRITE SetAutoCloseMode)
    Q_PROPERTY(QString AutoCloseText READ AutoCloseText WRITE SetAutoCloseText)
    Q_PROPERTY(bool AutoCloseInternal READ AutoCloseInternal WRITE SetAutoCloseInternal)
    Q_CLASSINFO("Default.BlockType", "btRangeStart")
    Q_CLASSINFO("Default.IdentIndex", "0")
    Q_CLASSINFO("Default.LinePos", "lbTop")
    Q_CLASSINFO("Default.BlockOffset", "0")
    Q_CLASSINFO("Default.EndOfTextClose", "False")
    Q_CLASSINFO("Default.NotCollapsed", "False")
    Q_CLASSINFO("Default.SameIdent", "False")
    Q_CLASSINFO("Default.Highlight", "False")
    Q_CLASSINFO("Default.InvertColors", "False")
    Q_CLASSINFO("Default.DisplayInTree", "True")
    Q_CLASSINFO("Default.RefToCondEnd", "False")
    Q_CLASSINFO("Default.DynHighlight", "dhNone")
    Q_CLASSINFO("Default.DynSelectMin", "False")
    Q_CLASSINFO("Default.CancelNextRules", "False")
    Q_CLASSINFO("Default.DrawStaple", "False")
    Q_CLASSINFO("Default.GroupIndex", "0")
    Q_CLASSINFO("Default.SelfClose", "False")
    Q_CLASSINFO("Default.NoEndRule", "False")
    Q_CLASSINFO("Default.TokenType", "-1")
    Q_CLASSINFO("Default.TreeItemImage", "-1")
    Q_CLASSINFO("Default.TreeGroupImage", "-1")
    Q_CLASSINFO("Default.UseCustomPen", "False")
    Q_CLASSINFO("Default.AutoCloseMode", "acmDisabled")
    Q_CLASSINFO("Default.AutoCloseInternal", "False")
    Q_CLASSINFO("Events", "OnBlockCheck")

public:
    enum TTagBlockType {
        btTagDetect,
        btLineBreak,
        btRangeStart,
        btRangeEnd
    };
    Q_ENUM(TTagBlockType)
    enum TLineBreakPos {
        lbTop,
        lbBottom
    };
    Q_ENUM(TLineBreakPos)
    enum TDynamicHighlight {
        dhNone,
        dhBound,
        dhRangeNoBound,
        dhRange
    };
    Q_ENUM(TDynamicHighlight)
    enum THighlightPos {
        cpAny,
        cpBound,
        cpBoundTag,
        cpRange,
        cpBoundTagBegin,
        cpOutOfRange
    };
    Q_ENUM(THighlightPos)
    enum TAutoCloseMode {
        acmDisabled,
        acmCloseNearest,
        acmCloseOpened
    };
    Q_ENUM(TAutoCloseMode)

    Q_INVOKABLE explicit TTagBlockCondition(TCollection *Collection = nullptr);
    ~TTagBlockCondition() override;

    QString GetItemBaseName() const override { return QStringLiteral("Tag block rule"); }
    void Assign(const TSyntCollectionItem *Source) override;
    void Loaded() override;

    // N tokens found so far; RefIdx gets the index of the token the last condition matched.
    bool Check(const QString &Source, const TParserResults *Tags, int N, int &RefIdx) const;
    // How many tokens before the newest one the conditions are matched.
    int GetCondShift() const
    {
        if (FRefToCondEnd)
            return 0;
        if (FBlockOffset < 0 && FBlockOffset < FIdentIndex)
            return -FBlockOffset;
        return FIdentIndex < 0 ? -FIdentIndex : 0;
    }

    TTagBlockType BlockType() const { return FBlockType; }
    void SetBlockType(TTagBlockType Value);
    TConditionCollection *ConditionList() const { return FConditions.get(); }
    void SetConditionList(TConditionCollection *Value);
    int IdentIndex() const { return FIdentIndex; }
    void SetIdentIndex(int Value) { SetNotifying(FIdentIndex, Value); }
    TLineBreakPos LinePos() const { return FLinePos; }
    void SetLinePos(TLineBreakPos Value) { SetNotifying(FLinePos, Value); }
    int BlockOffset() const { return FBlockOffset; }
    void SetBlockOffset(int Value) { SetNotifying(FBlockOffset, Value); }
    QString BlockEnd() const;
    void SetBlockEnd(const QString &Value);
    TTagBlockCondition *BlockEndCond() const { return FBlockEndCond; }
    void SetBlockEndCond(TTagBlockCondition *Value) { FBlockEndCond = Value; }
    bool EndOfTextClose() const { return FEndOfTextClose; }
    void SetEndOfTextClose(bool Value) { SetNotifying(FEndOfTextClose, Value); }
    bool NotCollapsed() const { return FNotCollapsed; }
    void SetNotCollapsed(bool Value) { SetNotifying(FNotCollapsed, Value); }
    bool SameIdent() const { return FSameIdent; }
    void SetSameIdent(bool Value) { SetNotifying(FSameIdent, Value); }
    bool Highlight() const { return FHighlight; }
    void SetHighlight(bool Value) { SetNotifying(FHighlight, Value); }
    bool InvertColors() const { return FInvertColors; }
    void SetInvertColors(bool Value) { SetNotifying(FInvertColors, Value); }
    bool DisplayInTree() const { return FDisplayInTree; }
    void SetDisplayInTree(bool Value) { SetNotifying(FDisplayInTree, Value); }
    QString NameFmt() const { return FNameFmt; }
    void SetNameFmt(const QString &Value) { SetNotifying(FNameFmt, Value); }
    QString GroupFmt() const { return FGroupFmt; }
    void SetGroupFmt(const QString &Value) { SetNotifying(FGroupFmt, Value); }
    bool RefToCondEnd() const { return FRefToCondEnd; }
    void SetRefToCondEnd(bool Value) { SetNotifying(FRefToCondEnd, Value); }
    TDynamicHighlight DynHighlight() const { return FDynHighlight; }
    void SetDynHighlight(TDynamicHighlight Value) { SetNotifying(FDynHighlight, Value); }
    THighlightPos HighlightPos() const { return FHighlightPos; }
    void SetHighlightPos(THighlightPos Value) { SetNotifying(FHighlightPos, Value); }
    bool DynSelectMin() const { return FDynSelectMin; }
    void SetDynSelectMin(bool Value) { SetNotifying(FDynSelectMin, Value); }
    bool CancelNextRules() const { return FCancelNextRules; }
    void SetCancelNextRules(bool Value) { SetNotifying(FCancelNextRules, Value); }
    bool DrawStaple() const { return FDrawStaple; }
    void SetDrawStaple(bool Value) { SetNotifying(FDrawStaple, Value); }
    int GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(int Value) { SetNotifying(FGroupIndex, Value); }
    QString CollapseFmt() const { return FCollapseFmt; }
    void SetCollapseFmt(const QString &Value) { SetNotifying(FCollapseFmt, Value); }
    bool SelfClose() const { return FSelfClose; }
    void SetSelfClose(bool Value) { SetNotifying(FSelfClose, Value); }
    bool NoEndRule() const { return FNoEndRule; }
    void SetNoEndRule(bool Value) { SetNotifying(FNoEndRule, Value); }
    QString GrammaRuleName() const { return FGrammaRuleName; }
    // Binds the grammar rule of that name in the lexer's grammar; sends no notification.
    void SetGrammaRuleName(const QString &Value);
    TParserRule *GrammaRule() const { return FGrammaRule; }
    // True when the condition on the last token already fails, so Check would too and nothing
    // else can observe the attempt: most rules are passed over this way at every token.
    bool LastTokenRejects(const QString &Source, const TParserResults *Tags, int N) const;
    void SetGrammaRule(TParserRule *Value)
    {
        FGrammaRule = Value;
        RuleEventsChanged();
    }
    int TokenType() const { return FTokenType; }
    void SetTokenType(int Value) { SetNotifying(FTokenType, Value); }
    QString TreeItemStyle() const;
    void SetTreeItemStyle(const QString &Value);
    QString TreeGroupStyle() const;
    void SetTreeGroupStyle(const QString &Value);
    TSyntaxFormat *TreeItemStyleObj() const { return FTreeItemStyleObj; }
    TSyntaxFormat *TreeGroupStyleObj() const { return FTreeGroupStyleObj; }
    void SetTreeItemStyleObj(TSyntaxFormat *Value) { FTreeItemStyleObj = Value; }
    void SetTreeGroupStyleObj(TSyntaxFormat *Value) { FTreeGroupStyleObj = Value; }
    int TreeItemImage() const { return FTreeItemImage; }
    void SetTreeItemImage(int Value) { SetNotifying(FTreeItemImage, Value); }
    int TreeGroupImage() const { return FTreeGroupImage; }
    void SetTreeGroupImage(int Value) { SetNotifying(FTreeGroupImage, Value); }
    TPen Pen() const { return FPen; }
    void SetPen(const TPen &Value) { SetNotifying(FPen, Value); }
    bool UseCustomPen() const { return FUseCustomPen; }
    void SetUseCustomPen(bool Value) { SetNotifying(FUseCustomPen, Value); }
    bool IgnoreAsParent() const { return FIgnoreAsParent; }
    void SetIgnoreAsParent(bool Value) { SetNotifying(FIgnoreAsParent, Value); }
    TAutoCloseMode AutoCloseMode() const { return FAutoCloseMode; }
    void SetAutoCloseMode(TAutoCloseMode Value) { SetNotifying(FAutoCloseMode, Value); }
    QString AutoCloseText() const { return FAutoCloseText; }
    // A lone CR LF stores an empty text.
    void SetAutoCloseText(const QString &Value);
    bool AutoCloseInternal() const { return FAutoCloseInternal; }
    void SetAutoCloseInternal(bool Value) { SetNotifying(FAutoCloseInternal, Value); }

    TOnBlockCheck OnBlockCheck;

private:
    TSyntaxFormat *BindStyleName(QString &NameField, const QString &Value);

    std::unique_ptr<TConditionCollection> FConditions;
    // The first condition's quick rejection; made again after any change of the conditions.
    mutable TSingleTagCondition::TQuickReject FFirstReject;
    int FIdentIndex = 0;
    TLineBreakPos FLinePos = lbTop;
    int FBlockOffset = 0;
    TTagBlockCondition *FBlockEndCond = nullptr;
    TTagBlockType FBlockType = btRangeStart;
    QString FBlockEndName;
    bool FEndOfTextClose = false;
    bool FNotCollapsed = false;
    bool FSameIdent = false;
    bool FInvertColors = false;
    bool FHighlight = false;
    bool FDisplayInTree = true;
    QString FNameFmt;
    QString FGroupFmt;
    bool FRefToCondEnd = false;
    TDynamicHighlight FDynHighlight = dhNone;
    THighlightPos FHighlightPos = cpAny;
    bool FDynSelectMin = false;
    bool FCancelNextRules = false;
    bool FDrawStaple = false;
    int FGroupIndex = 0;
    QString FCollapseFmt;
    bool FSelfClose = false;
    bool FNoEndRule = false;
    QString FGrammaRuleName;
    TParserRule *FGrammaRule = nullptr;
    int FTokenType = -1;
    QString FTreeItemStyle;
    TSyntaxFormat *FTreeItemStyleObj = nullptr;
    QString FTreeGroupStyle;
    TSyntaxFormat *FTreeGroupStyleObj = nullptr;
    int FTreeGroupImage = -1;
    int FTreeItemImage = -1;
    bool FUseCustomPen = false;
    TPen FPen;
    bool FIgnoreAsParent = false;
    QString FAutoCloseText;
    TAutoCloseMode FAutoCloseMode = acmDisabled;
    bool FAutoCloseInternal = false;
};

using TTagBlockType = TTagBlockCondition::TTagBlockType;
using TLineBreakPos = TTagBlockCondition::TLineBreakPos;
using TDynamicHighlight = TTagBlockCondition::TDynamicHighlight;
using THighlightPos = TTagBlockCondition::THighlightPos;
using TAutoCloseMode = TTagBlockCondition::TAutoCloseMode;
using enum TTagBlockCondition::TTagBlockType;
using enum TTagBlockCondition::TLineBreakPos;
using enum TTagBlockCondition::TDynamicHighlight;
using enum TTagBlockCondition::THighlightPos;
using enum TTagBlockCondition::TAutoCloseMode;

class TTokenRuleCollection : public TTypedCollection<TTokenRule, TSyntCollection>
{
    Q_OBJECT

public:
    explicit TTokenRuleCollection(TComponent *SyntOwner = nullptr);
};

class TBlockRuleCollection : public TTypedCollection<TTagBlockCondition, TSyntCollection>
{
    Q_OBJECT

public:
    explicit TBlockRuleCollection(TComponent *SyntOwner = nullptr);
};
