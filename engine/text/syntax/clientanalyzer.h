#pragma once
// The analysis state of one text for one lexer: tokens (from the base), block ranges with the
// list of ranges still open, line-break marks, the derived ranges painting and folding use, and
// the machinery that keeps them current while the user types.
//
// blockranges.cpp: recording and looking up block ranges; clientanalyzer_idle.cpp: the analysis
// step, the idle pass and synchronous parsing; clientanalyzer_edit.cpp: life cycle, clearing
// and invalidation after an edit; finishthread.cpp: the finishing thread, its hand-over and
// dynamic highlighting; analysisqueries.cpp: token, style, fold and staple queries;
// rangeformat.cpp: the range text formats.
//
// Threads: everything runs on the thread that made the analyzer (the user-interface thread)
// except the finishing thread, which reads tokens, ranges, sub-lexer ranges and line-break
// marks under the analysis lock. Whatever changes those lists first stops that thread.

#include "engine/text/styles/styles.h"
#include "engine/text/syntax/parserresults.h"

#include <QPoint>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_set>

class QObject;
class QTimer;
class TPageFaulter;
class TSyntFinishThread;

class TClientSyntAnalyzer : public TParserResults
{
public:
    TClientSyntAnalyzer(TSyntAnalyzer *AOwner, TGetTextSource SrcProc, IecSyntClient *AClient);
    // Stops and joins the finishing thread before anything it reads goes.
    ~TClientSyntAnalyzer() override;

    void Clear() override;
    TClientSyntAnalyzer *AsClient() override { return this; }
    void CloseAtEnd(int FromIndex) override;
    // Marks the analysis complete and starts the finishing thread.
    void Finished() override;
    // The base test, and the parent test against the open ranges.
    bool IsEnabled(const TRuleCollectionItem *Rule, bool OnlyGlobal) const override;

    // --- analysis (clientanalyzer_idle.cpp) ---
    // Arms the idle timer unless the analysis is finished.
    void IdleAppend();
    // Parses synchronously until text offset APos is covered. StopAtRejoin: stops once the
    // saved tokens of the last analysis are valid again (painting reads them from there).
    void AppendToPos(int APos, bool StopAtRejoin = false);
    // AppendToPos, stopping where the saved tokens of the last analysis are valid again.
    void TryAppend(int APos);
    // TryAppend for painting: it parses only when at most NearParseLimit characters are
    // missing, or when no idle pass would get there; else the idle pass is left to reach APos.
    // True when the answers up to APos are the analysis's now.
    bool TryAppendNear(int APos);
    // The 0-based text offset where the next analysis step starts.
    int ParsedTo() const { return NextParsePos() - 1; }
    // The answers up to APos are the analysis's (what TryAppend would parse is parsed).
    bool Covers(int APos) const;
    // Characters painting may have parsed on its way to the screen.
    static constexpr int NearParseLimit = 32 * 1024;
    // Characters past its target a synchronous stretch reads the text to, in place.
    static constexpr int ViewMargin = 64 * 1024;
    // The whole text at once; with ResetContent from scratch, block rules included.
    void Analyze(bool ResetContent = true);
    // The whole text and every pending block rule, then finished.
    void CompleteAnalysis();
    bool DisableIdleAppend() const { return FDisableIdleAppend; }
    void SetDisableIdleAppend(bool Value);
    // An idle pass is under way (between two of its time slices, or in one).
    bool IdleProc() const { return FIdleProc; }
    bool IdleTimerActive() const;

    // --- edits (clientanalyzer_edit.cpp) ---
    // Invalidates the results from a restart point shortly before APos.
    void ChangedAtPos(int APos);
    // Pos -1: the whole text changed. Line and LineChange are not used.
    void TextChanged(int Pos, int Count, int Line = 0, int LineChange = 0);
    std::mutex &DataAccess() { return FDataAccess; }

    // --- finishing thread and dynamic highlighting (finishthread.cpp) ---
    // Its results will never be handed over; waits until it leaves its current item.
    void StopFinishThread();
    bool FinishThreadRunning() const { return FFinishThread != nullptr; }
    // Recomputes the ranges whose dynamic highlighting is active; True when the set changed.
    bool SetCurPos(int Pos, bool OutOfLine);
    void UpdateDynamic();
    const std::vector<TTextRange *> &CurDynamic() const { return FCurDynamic; }

    // --- queries for painting and folding (analysisqueries.cpp) ---
    // Parses up to Pos first; the token containing Pos, -1 when none.
    int TokenAtPos(int Pos);
    int PriorTokenAt(int Pos) const;
    int NextTokenAt(int Pos) const;
    // Y: line of the token's start; X: its ordinal among the tokens of that line.
    QPoint TagPos(int Index) const;
    // Each answers the next offset where its answer changes, -1 when it has nothing more.
    int GetTokenStyle(int Pos, TStyleEntries &StlList);
    int GetRangeStyles(int Pos, TStyleEntries &StlList, bool UseDyno) const;
    void GetLineHighlight(
        int Line, bool &InvSel, TColor &bgColor, TColor &frColor, bool UseDyno) const;
    // 0 a fold starts, -1 one ends, -2 inside one, -3 none.
    int GetLineState(int Line) const;
    TTextRange *GetRangeAtLine(int Line) const;
    TTextRange *GetNearestColRange(int Pos) const;
    const TLineBreakRange *GetLineBreak(int Line) const;
    // Appends, without clearing List.
    void GetStaples(int Line, std::vector<const TBlockStaple *> &List) const;
    void GetStapleLines(const TBlockStaple *Staple, int &sLine, int &eLine) const;
    void ResetStaples();

    // --- range text formats (rangeformat.cpp) ---
    QString RangeFormat(const QString &FmtStr, const TTextRange *Range) const;
    QString GetRangeName(const TTextRange *Range) const;
    QString GetRangeGroup(const TTextRange *Range) const;
    QString GetCollapsedText(const TTextRange *Range) const;
    QString GetAutoCloseText(const TTextRange *Range, const QString &Indent) const;

    // --- derived ranges of the last completed analysis, in positions of that text ---
    const TRangeCollection<TStyledRange> &RangeStyles() const { return FRangeStyles; }
    const TRangeCollection<TDynoRange> &DynoConditions() const { return FDynoConditions; }
    const TRangeCollection<TCollapsibleRange> &Collapsables() const { return FCollapsables; }
    const TRangeCollection<TBlockStaple> &Staples() const { return FStaples; }
    const TRangeCollection<TLineBreakRange> &LineBreakRanges() const { return FLineBreakRanges; }
    const TRangeList<TSyntToken> &SavedTags() const { return FSavedTags; }
    const TChangeFixer &Changes() const { return FChanges; }

    // --- recording (blockranges.cpp) ---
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

    // --- re-joining the last analysis after an edit ---
    // Lines the token step has read (counted per stretch analysed, both ends included).
    uint64_t LinesAnalysed() const { return FLinesAnalysed; }
    void ResetLinesAnalysed() { FLinesAnalysed = 0; }
    // The analysis after an edit met the saved tokens again, in the same state: the saved
    // tokens from there on are the analysis's, shifted, and are copied rather than analysed.
    bool Rejoined() const { return FRejoinAt >= 0; }
    // Once re-joined, the current offset from which the tokens are the saved ones (the first of
    // the equal run): the text before it is all an edit can have restyled. -1 otherwise.
    int RejoinedFrom() const { return FRejoinAt >= 0 ? FRejoinRunFrom : -1; }
    // Whether this lexer's analysis can re-join (block rules in their own pass and tag
    // detection looking back a bounded number of tokens, in the lexer and its sub-lexers; with
    // sub-lexers, only while the sub-lexer ranges past the first cut are kept).
    bool CanRejoin() const;
    // Token counts the block pass has worked on (counted per token, for tests).
    uint64_t BlockTokensApplied() const { return FBlockTokensApplied; }
    void ResetBlockTokensApplied() { FBlockTokensApplied = 0; }
    // The block pass after an edit met the ranges of the last analysis again and took them,
    // shifted, instead of working on to the end.
    bool BlocksRejoined() const { return FBlocksRejoined; }

    // Raises when the range lists are inconsistent.
    void CheckInvariants() const;

    // Length of one idle time slice in milliseconds: one frame at 60 Hz.
    static constexpr int IdleSliceMs = 16;
    // Analysis steps between two looks at the clock in a slice.
    static constexpr unsigned IdleClockSteps = 64;
    // Length of a slice while painting waits for text the idle pass has not reached: the
    // user is waiting for it, and typing and painting still get a turn this often.
    static constexpr int WaitSliceMs = 40;
    // Characters analysed from the start before their token density sets the reservation.
    static constexpr int DensitySample = 64 * 1024;
    // Most tokens reserved at once.
    static constexpr int MaxReservedTokens = 1 << 27;
    // Room the token list has, and how often the density set it (for tests).
    int ReservedTokens() const { return FTagList.Capacity(); }
    int TokenReservations() const { return FTokenReservations; }

protected:
    // One analysis step from the 1-based P; True at the text end.
    bool ExtractTag(const QString &Source, int &P);
    // The block rules for every token count from StartSepRangeAnal + 1 on; False when
    // ShouldStop asked to stop before the last.
    template <class F> bool ApplyPendingBlockRules(const QString &Source, F &&ShouldStop);
    // Index in FRanges after every range starting at or before StartPos.
    int RangeInsertIndex(int StartPos) const;
    void CloseRangeAt(TTextRange *Range, int EndIdx, int EndCondIdx);
    // The innermost entry of the open list that is still open; nil when none.
    TTextRange *InnermostOpen() const;

    std::vector<std::unique_ptr<TLineBreak>> FLineBreaks;
    std::vector<std::unique_ptr<TTextRange>> FRanges; // sorted by start offset
    std::vector<TTextRange *> FOpenedBlocks;          // sorted by start offset, innermost last
    int FStartSepRangeAnal = 0;
    std::unordered_set<const TTagBlockCondition *> FFailedRules;

private:
    friend class TSyntFinishThread;

    // The idle timer's handler: one time slice of the idle pass, then the client is told
    // when the analysis moved on.
    void IdleParse();
    void IdleSlice();
    // Ends an idle pass that is under way (its next slice will not run).
    void BreakIdle();
    // Sub-lexer range ends at P and the lexer in force (analysis step, step 1).
    TSyntAnalyzer *SubLexerEnds(const QString &Source, int P);
    // Sub-lexer starts at P (step 2); True when a rule succeeded.
    bool SubLexerStarts(TSyntAnalyzer *Current, const QString &Source, int P);
    bool TrySubLexerRule(TSubAnalyzerRule *Rule, const QString &Source, int P);
    // The thread ended its pass: take its results (on this object's thread).
    void FinishThreadDone(quint64 Generation);
    // The offset TryAppend parses to for APos.
    int AppendTarget(int APos) const;
    // An idle pass will go on without being asked (a timer and an event loop drive it).
    bool IdleWillRun() const;
    // Text offsets of line Line and of the next line start, mapped to the analysed text.
    bool LineExtent(int Line, int &S, int &E) const;

    // The token step over Source until APos is covered (AppendToPos's loop). False when it
    // went past TrustedEnd or met Source's end, which is then not the text's.
    bool AppendFrom(const QString &Source, int APos, bool StopAtRejoin, int TrustedEnd);
    // After the token step appended a token: is the analysis back on the saved tokens?
    void CheckRejoin();
    // Appends saved tokens, shifted, until offset UpTo (0-based) is covered or StopNow()
    // says so; True when the saved tokens are all copied.
    template <class F> bool CopySaved(int UpTo, F &&StopNow);
    // The parser state after the saved token starting at old offset OldPos.
    int SavedStateAt(int OldPos) const;
    // Keeps the state records from token First on for the saved tokens (old offsets).
    void SaveTailStates(int First);
    void ResetRejoin();
    void CountLines(int FromP, int ToP);
    // Tokens a block rule looks back over; 0 when the block pass cannot re-join.
    int BlockRejoinWindow() const;
    // At the first cut after a complete analysis: the ranges from token First on are kept aside
    // (old indices) rather than dropped, with the closing of the ranges the cut reopens.
    void SaveTailRanges(int First);
    void DropSavedRanges();
    // After the block pass's count N: its state is the last analysis's, so the kept ranges are
    // taken, shifted; True then (the pass is done).
    bool TryAdoptSavedRanges(int N);
    // The lexers the analysis may use: the main one and its sub-lexers, nested ones included.
    std::vector<TSyntAnalyzer *> Lexers() const;
    // At the join: the sub-lexer ranges in force are the ones the last analysis had there.
    bool SubLexersMatch(const TSyntToken &Token, int OldStart, int OldEnd) const;
    // At the join: the last analysis's sub-lexer ranges from there on, shifted by Delta.
    void TakeSavedSubLexerRanges(int OldEnd, int Delta);
    void DropSavedSubLexerRanges();
    // Records the highest token index a range or a line-break mark holds.
    void RangeIndexReached(int Index) { FRangeIndexHigh = std::max(FRangeIndexHigh, Index); }
    // The lexer has nothing to find in any text (no token rule, no sub-lexer, no handler) and
    // no token was found: the analysis is empty.
    bool FindsNothing() const;
    // When FindsNothing: the analysis ends at the text's end without reading it; True then.
    bool FinishWithNothingFound();

    // Reports how far the token list is written to the thread faulting its pages in; reserves
    // by the density of the first stretch analysed (ReserveByDensity).
    void TokenPagesReached();
    void ReserveByDensity();

    bool FBreakIdle = false;
    bool FIdleProc = false;
    // The text offset painting waits for (TryAppendNear left it to the idle pass); -1: none.
    int FWaitedPos = -1;
    // Faults the pages of a large token list's reservation in ahead of the analysis.
    std::unique_ptr<TPageFaulter> FTokenPages;
    // The reservation was set from the density of the analysed start (reset with the tokens).
    bool FTokensEstimated = false;
    int FTokenReservations = 0;
    bool FInIdleSlice = false;
    int FIdleP = 0;
    bool FIdleFailureReported = false;
    std::unique_ptr<QTimer> FIdleTimer;
    // Receives the queued hand-over of the finishing thread; dies with the analyzer, so a
    // hand-over still in the queue then is dropped.
    std::unique_ptr<QObject> FHandOver;
    int FDynCurPos = -1;
    bool FDynOut = false;
    TRangeCollection<TStyledRange> FRangeStyles;
    TRangeCollection<TDynoRange> FDynoConditions;
    TRangeCollection<TCollapsibleRange> FCollapsables;
    TRangeCollection<TBlockStaple> FStaples;
    TRangeList<TSyntToken> FSavedTags {false};
    std::vector<TTextRange *> FCurDynamic;
    TChangeFixer FChanges;
    TRangeCollection<TLineBreakRange> FLineBreakRanges;
    std::unique_ptr<TSyntFinishThread> FFinishThread;
    quint64 FFinishGeneration = 0;
    std::mutex FDataAccess;
    int FNextTokIndex = -1;
    bool FDisableIdleAppend = false;
    bool FRepeateAnalysis = false;
    // State records of the saved tokens: StartPos the old offset of a token, EndPos the state
    // after it; FSavedBaseState is in force before the first of them.
    std::vector<TRange> FSavedStates;
    int FSavedBaseState = 0;
    // Index of the next saved token to copy once re-joined; -1 while not re-joined.
    int FRejoinAt = -1;
    // The run of analysed tokens equal to saved ones: its length and the last saved index.
    int FRejoinRun = 0;
    int FRejoinLast = -1;
    // Current offset of the run's first token.
    int FRejoinRunFrom = -1;
    // Current offset from which tokens may re-join (the line after the edited zone); -1: not
    // yet computed for the last edit.
    int FRejoinFrom = -1;
    // Current offset minus old offset past the edited zone, fixed at the re-join.
    int FRejoinDelta = 0;
    // Tokens a tag detection looks back over (0: this lexer cannot re-join); -1: not known.
    mutable int FRejoinWindow = -1;
    uint64_t FLinesAnalysed = 0;

    // Re-joining the block pass: the last complete analysis's ranges from the first cut on, in
    // its token indices, and the closing of the ranges before the cut that it reopened.
    struct TReopenedRange
    {
        TTextRange *Range;
        int End;
        int EndCond;
        int ClosedAt;
    };
    bool FBlockRejoin = false;
    bool FBlocksRejoined = false;
    // Old index of the first saved token (the first cut).
    int FSavedFirst = -1;
    std::vector<std::unique_ptr<TTextRange>> FSavedRanges;
    std::vector<TReopenedRange> FReopened;
    // The open list the last analysis ended with.
    std::vector<TTextRange *> FSavedOpened;
    // Once the tokens re-joined: current index minus old index past the join, and the current
    // index from which tokens are the old ones, kinds included.
    int FRejoinTokenDelta = 0;
    int FRejoinIdentical = -1;
    mutable int FBlockWindow = -1;
    // Re-joining with sub-lexers: the last analysis's sub-lexer ranges past the first cut (old
    // positions), the old ends of the ranges it reopened, how many ranges came before it and
    // which of those may be in force past it.
    struct TReopenedSub
    {
        TSubLexerRange *Range;
        int End;
        int CondEnd;
    };
    bool FSubRejoin = false;
    std::vector<std::unique_ptr<TSubLexerRange>> FSavedSubRanges;
    std::vector<TReopenedSub> FReopenedSubs;
    std::vector<TSubLexerRange *> FOpenPreCut;
    size_t FSubPreCut = 0;
    // No range or line-break mark holds a token index above this.
    int FRangeIndexHigh = 0;
    uint64_t FBlockTokensApplied = 0;
};
