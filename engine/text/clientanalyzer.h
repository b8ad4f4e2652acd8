#pragma once
// The analysis state of one text for one lexer: tokens (from the base), block ranges with the
// list of ranges still open, and line-break marks. The lexer's block rules record what they
// find through AddRange, CloseRange, CreateLineBreak and DetectTag, and ask IsEnabled whether
// a rule applies inside the ranges open at the newest token.

#include "engine/text/parserresults.h"

#include <QPoint>
#include <unordered_set>

class TClientSyntAnalyzer : public TParserResults
{
public:
    TClientSyntAnalyzer(TSyntAnalyzer *AOwner, TGetTextSource SrcProc, IecSyntClient *AClient);
    ~TClientSyntAnalyzer() override;

    void Clear() override;
    void CloseAtEnd(int FromIndex) override;
    // The base test, and the parent test against the open ranges.
    bool IsEnabled(const TRuleCollectionItem *Rule, bool OnlyGlobal) const override;

    // --- recording ---
    // Takes the range; it becomes a child of the innermost open range and, when it has no end,
    // the innermost open range itself.
    void AddRange(std::unique_ptr<TTextRange> Range);
    // Closes the newest open range Cond pairs with; False when none.
    bool CloseRange(TTagBlockCondition *Cond, int RefTag);
    bool CreateLineBreak(TTagBlockCondition *Rule, int RefTag);
    bool DetectTag(TTagBlockCondition *Rule, int RefTag);
    void AddLineBreak(std::unique_ptr<TLineBreak> LineBreak);
    bool HasOpenedParent(
        const TRuleCollectionItem *Rule, const TTagBlockCondition *Block, bool Strict) const;

    // --- lookups ---
    int RangeCount() const { return int(FRanges.size()); }
    TTextRange *Ranges(int Index) const { return FRanges[size_t(Index)].get(); }
    int OpenCount() const { return int(FOpenedBlocks.size()); }
    TTextRange *Opened(int Index) const { return FOpenedBlocks[size_t(Index)]; }
    int LineBreakCount() const { return int(FLineBreaks.size()); }
    TLineBreak *LineBreaks(int Index) const { return FLineBreaks[size_t(Index)].get(); }
    TTextRange *RangeAtPos(int APos) const;
    int RangeIdxAtPos(int APos) const;
    // The innermost closed range around APos.
    int NearestRangeIdxAtPos(int APos) const;
    TTextRange *NearestRangeAtPos(int APos) const;
    // X: start offset of the first token, Y: end offset of the last (both the start when open).
    QPoint GetRangeBound(const TTextRange *Range) const;
    // The same through the lexer's OnGetCollapseRange.
    QPoint GetColRangeBound(TTextRange *Range) const;

    // The separate block pass continues with the token count StartSepRangeAnal + 1.
    int StartSepRangeAnal() const { return FStartSepRangeAnal; }
    void SetStartSepRangeAnal(int Value) { FStartSepRangeAnal = Value; }

    // A block rule that raised is reported once and skipped for the rest of the pass.
    bool BlockRuleFailed(const TTagBlockCondition *Rule) const
    {
        return !FFailedRules.empty() && FFailedRules.count(Rule);
    }
    void SetBlockRuleFailed(const TTagBlockCondition *Rule) { FFailedRules.insert(Rule); }
    // A new analysis pass begins.
    void ResetFailedBlockRules() { FFailedRules.clear(); }

    // Raises when the range lists are inconsistent.
    void CheckInvariants() const;

protected:
    // Index in FRanges after every range starting at or before StartPos.
    int RangeInsertIndex(int StartPos) const;
    void CloseRangeAt(TTextRange *Range, int EndIdx, int EndCondIdx);
    // The innermost entry of the open list that is still open; nil when none.
    TTextRange *InnermostOpen() const;

    std::vector<std::unique_ptr<TLineBreak>> FLineBreaks;
    std::vector<std::unique_ptr<TTextRange>> FRanges;  // sorted by start offset
    std::vector<TTextRange *> FOpenedBlocks;           // sorted by start offset, innermost last
    int FStartSepRangeAnal = 0;
    std::unordered_set<const TTagBlockCondition *> FFailedRules;
};
