#pragma once
// What an analysis of a text by a lexer produces: tokens, block ranges, sub-lexer ranges,
// line-break marks, the parser-state history, the derived ranges built for painting, and the
// edit log that maps positions between the analysed text and the current one.
//
// Positions are 0-based offsets with exclusive ends unless called 1-based.

#include "engine/text/grammar/grammar.h"
#include "engine/text/store/rangelist.h"
#include "engine/text/store/sortedlist.h"

#include <QString>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

class TSyntAnalyzer;
class TClientSyntAnalyzer;
class TSyntMemoStrings;
class TSyntaxFormat;
class TRuleCollectionItem;
class TTokenRule;
class TTagBlockCondition;
class TSubAnalyzerRule;

// The party an analysis tells about format changes and finished analyses.
class IecSyntClient
{
public:
    virtual ~IecSyntClient() = default;
    virtual void FormatChanged() = 0;
    virtual void Finished() = 0;
    // The idle pass parsed further (told after each of its time slices).
    virtual void AnalysisProgress() {}
};

// Gives the text store of the text being analysed.
using TGetTextSource = std::function<TSyntMemoStrings *()>;

class TSyntToken : public TRange
{
public:
    TSyntToken() = default;
    // The type is the token rule's TokenType (0 without a rule).
    TSyntToken(TTokenRule *ARule, int AStartPos, int AEndPos);
    TSyntToken(TRuleCollectionItem *ARule, int AStartPos, int AEndPos, int ATokenType)
        : TRange(AStartPos, AEndPos), FTokenType(ATokenType), FRule(ARule)
    {}

    int TokenType() const { return FTokenType; }
    void SetTokenType(int Value) { FTokenType = Value; }
    TRuleCollectionItem *Rule() const { return FRule; }
    void SetRule(TRuleCollectionItem *Value) { FRule = Value; }
    TSyntaxFormat *Style() const;
    // Cuts the end back (a sub-lexer range starts inside the token); saved tokens move.
    void SetEndPos(int Value) { FEndPos = Value; }
    void SetStartPos(int Value) { FStartPos = Value; }
    QString GetStr(const QString &Source) const { return Source.mid(FStartPos, Size()); }

private:
    int FTokenType = 0;
    TRuleCollectionItem *FRule = nullptr;
};

class TTextRange : public TSortedItem
{
public:
    TTextRange(int AStartIdx, int AStartPos) : FStart(AStartIdx), FStartPos(AStartPos) {}

    int GetKey() const override { return FStartPos; }
    TTagBlockCondition *Rule() const { return FRule; }
    int StartIdx() const { return FStart; }
    int EndIdx() const { return FEnd; }
    int IdentIdx() const { return FIdent; }
    TTextRange *Parent() const { return FParent; }
    int Index() const { return FIndex; }
    int StartPos() const { return FStartPos; }
    int CondIndex() const { return FCondIndex; }
    int EndCondIndex() const { return FEndCondIndex; }
    bool IsClosed() const { return FEnd != -1; }
    int Level() const;
    // Range is this range's parent or one of its ancestors.
    bool IsParent(const TTextRange *Range) const;

    // Filled by the block-rule step and the analysis.
    TTagBlockCondition *FRule = nullptr;
    int FStart;
    int FEnd = -1;
    int FIdent = 0;
    int FStartPos;
    TTextRange *FParent = nullptr;
    int FCondIndex = 0;
    int FEndCondIndex = -1;
    int FIndex = -1;
    // The block pass's token count when the range closed; -1 while open.
    int FClosedAt = -1;
};

// Where a sub-lexer is in force; EndPos -1 while open.
class TSubLexerRange : public TRange
{
public:
    TSubLexerRange(TSubAnalyzerRule *ARule, int ACondStartPos, int AStartPos)
        : TRange(AStartPos, -1), FRule(ARule), FCondStartPos(ACondStartPos)
    {}

    TSubAnalyzerRule *Rule() const { return FRule; }
    int CondStartPos() const { return FCondStartPos; }
    int CondEndPos() const { return FCondEndPos; }
    bool IsOpen() const { return FEndPos == -1; }
    void SetEnd(int AEndPos, int ACondEndPos)
    {
        FEndPos = AEndPos;
        FCondEndPos = ACondEndPos;
    }
    void Reopen() { SetEnd(-1, -1); }
    // Moves the range by Delta characters (the text before it grew or shrank).
    void Shift(int Delta)
    {
        FStartPos += Delta;
        FCondStartPos += Delta;
        if (FEndPos >= 0)
            FEndPos += Delta;
        if (FCondEndPos >= 0)
            FCondEndPos += Delta;
    }

private:
    TSubAnalyzerRule *FRule;
    int FCondEndPos = -1;
    int FCondStartPos;
};

class TLineBreak
{
public:
    TLineBreak(TTagBlockCondition *ARule, int ARefTag, int ALine)
        : FRefTag(ARefTag), FLine(ALine), FRule(ARule)
    {}
    int RefIdx() const { return FRefTag; }
    int Line() const { return FLine; }
    TTagBlockCondition *Rule() const { return FRule; }

private:
    int FRefTag;
    int FLine;
    TTagBlockCondition *FRule;
};

// --- derived ranges, built after an analysis for painting --------------------------------

class TStyledRange : public TRange
{
public:
    enum : uint8_t {
        srLineHighlight = 1,
        srOutOfRange = 2,
        srInvertColors = 4,
        srSubLexer = 8
    };
    TStyledRange() = default;
    TStyledRange(int AStartPos, int AEndPos, TSyntaxFormat *AStyle)
        : TRange(AStartPos, AEndPos), FStyle(AStyle)
    {}
    // The single character at AStartPos.
    static TStyledRange Create1(int AStartPos, TSyntaxFormat *AStyle)
    {
        return TStyledRange(AStartPos, AStartPos + 1, AStyle);
    }
    TSyntaxFormat *Style() const { return FStyle; }

    TTextRange *FRange = nullptr; // the range whose dynamic highlight this is; nil: static
    TSyntaxFormat *FStyle = nullptr;
    uint8_t FFlags = 0;
};

class TDynoRange : public TRange
{
public:
    TDynoRange() = default;
    TDynoRange(int AStart, int AEnd, TTextRange *ARange);

    TTextRange *FRange = nullptr;
    TTagBlockCondition *FRule = nullptr; // the range's rule when it has DynSelectMin
};

class TCollapsibleRange : public TRange
{
public:
    TCollapsibleRange() = default;
    TCollapsibleRange(int ASource, int AStart, int AEnd) : TRange(AStart, AEnd), FSource(ASource) {}
    int FSource = -1;
};

class TBlockStaple : public TRange
{
public:
    TBlockStaple() = default;
    TBlockStaple(int AStart, int AEnd, TTagBlockCondition *ARule)
        : TRange(AStart, AEnd), FRule(ARule)
    {}
    int XPos() const { return FXPos; }
    // A cache the editor fills while painting, so it may change on a shared staple.
    void SetXPos(int Value) const { FXPos = Value; }
    TTagBlockCondition *Rule() const { return FRule; }

private:
    mutable int FXPos = -1;
    TTagBlockCondition *FRule = nullptr;
};

class TLineBreakRange : public TRange
{
public:
    TLineBreakRange() = default;
    TLineBreakRange(int AStart, int AEnd, TTagBlockCondition *ARule)
        : TRange(AStart, AEnd), FRule(ARule)
    {}
    TTagBlockCondition *Rule() const { return FRule; }

private:
    TTagBlockCondition *FRule = nullptr;
};

// --- edit log -----------------------------------------------------------------------------

struct TTextChangeInfo
{
    int FPos;
    int FCount; // > 0 inserted, < 0 deleted
};

// The edits since an analysis, in order; maps positions between the analysed text ("old")
// and the current one. Positions inside text the other side lacks collapse onto the edit.
class TChangeFixer
{
public:
    // An edit inside or right after the text the last one inserted, or a deletion joining the
    // last one, merges with it: typing keeps one entry, so every mapping stays short.
    void Add(int Pos, int Count);
    void Clear() { FList.clear(); }
    int Count() const { return int(FList.size()); }
    int CurToOld(int CurPos) const;
    int OldToCur(int OldPos) const;
    // End of the edited zone in current positions.
    int UpOldNoChange() const;

private:
    std::vector<TTextChangeInfo> FList;
};

// --- the token list of an analysis --------------------------------------------------------

class TParserResults : public TTokenHolder
{
public:
    // Raises Exception "Source procedure not passed from syntax server" when SrcProc gives
    // no text store; otherwise registers with the lexer.
    TParserResults(TSyntAnalyzer *AOwner, TGetTextSource SrcProc, IecSyntClient *AClient);
    ~TParserResults() override;
    TParserResults(const TParserResults &) = delete;
    TParserResults &operator=(const TParserResults &) = delete;

    int GetTokenCount() const override { return FTagList.Count(); }
    int GetTokenType(int Index) const override { return FTagList[Index].TokenType(); }
    QString GetTokenStr(int Index) const override;
    // Closes the end-of-text ranges opened at or after token FromIndex (0: all).
    virtual void CloseAtEnd(int FromIndex) = 0;
    virtual void Finished() { FFinished = true; }
    virtual bool IsEnabled(const TRuleCollectionItem *Rule, bool OnlyGlobal) const;
    virtual void Clear();
    // The full analysis state behind these results, when they are one.
    virtual TClientSyntAnalyzer *AsClient() { return nullptr; }

    TSyntAnalyzer *Owner() const { return FOwner; }
    IecSyntClient *Client() const { return FClient; }
    bool IsFinished() const { return FFinished; }
    int TagCount() const { return FTagList.Count(); }
    const TSyntToken &Tags(int Index) const { return FTagList[Index]; }
    TSyntToken &TagData(int Index) { return FTagList.ItemData(Index); }
    QString TagStr(int Index) const { return GetTokenStr(Index); }
    const TRangeList<TSyntToken> &TagList() const { return FTagList; }
    int SubLexerRangeCount() const { return int(FSubLexerBlocks.size()); }
    TSubLexerRange *SubLexerRanges(int Index) const { return FSubLexerBlocks[size_t(Index)].get(); }
    int ParserState() const { return FCurState; }
    void SetParserState(int Value) { FCurState = Value; }
    TSyntMemoStrings *TextSource() const { return FSrcProc(); }

    // The lexer in force at a text offset (the main lexer for a negative one).
    TSyntAnalyzer *AnalyzerAtPos(int Pos) const;
    // The parser state in force at a token.
    int ParserStateAtPos(int TokenIndex) const;
    // The rule's StatesRemove bits are cleared, then its StatesAdd bits set.
    void ApplyStates(const TRuleCollectionItem *Rule);

    // The lexer is going away first: forget it.
    void DetachOwner() { FOwner = nullptr; }

protected:
    // 1-based position where the next analysis step starts.
    int NextParsePos() const;
    // Records the state in force from the next token on, when it changed.
    void SaveState();
    // Drops the state records of tokens no longer there.
    void RestoreState();
    // Appends a token after recording the state.
    void AppendToken(const TSyntToken &Token);
    // Before an analysis from the text's start: room for the tokens of a text of TextLength
    // characters at the density of ordinary code, until the analysed start tells the text's
    // own (TClientSyntAnalyzer::ReserveByDensity). Only touched pages become memory.
    void ReserveTokens(qsizetype TextLength)
    {
        if (FTagList.Count() == 0)
            FTagList.Reserve(int(std::min<qsizetype>(TextLength / 6 + 16, 1 << 27)));
    }
    void AddSubLexerRange(std::unique_ptr<TSubLexerRange> Range);

    TGetTextSource FSrcProc;
    IecSyntClient *FClient;
    TSyntAnalyzer *FOwner;
    bool FFinished = false;
    std::vector<std::unique_ptr<TSubLexerRange>> FSubLexerBlocks;
    TRangeList<TSyntToken> FTagList {false};
    int FCurState = 0;
    std::vector<TRange> FStateChanges; // StartPos: token index, EndPos: state from it on
    int FLastAnalPos = 0;
};
