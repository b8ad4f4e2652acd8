// Life cycle of an analysis: creation with its idle timer, destruction, clearing, finishing,
// and the invalidation of the results after an edit.

#include "engine/text/syntax/clientanalyzer.h"

#include "engine/text/store/memostrings.h"
#include "engine/text/syntax/finishthread.h"
#include "engine/text/syntax/lexer.h"
#include "engine/text/syntax/pagefaulter.h"

#include <QCoreApplication>
#include <QTimer>

TClientSyntAnalyzer::TClientSyntAnalyzer(
    TSyntAnalyzer *AOwner, TGetTextSource SrcProc, IecSyntClient *AClient)
    : TParserResults(AOwner, std::move(SrcProc), AClient)
{
    // Without an application there is no event loop: analysis is synchronous only.
    if (QCoreApplication::instance()) {
        FIdleTimer = std::make_unique<QTimer>();
        FIdleTimer->setSingleShot(true);
        FIdleTimer->setInterval(100);
        QObject::connect(
            FIdleTimer.get(), &QTimer::timeout, FIdleTimer.get(), [this] { IdleParse(); });
    }
    FHandOver = std::make_unique<QObject>();
    IdleAppend();
}

TClientSyntAnalyzer::~TClientSyntAnalyzer()
{
    // Joined before the lists it reads and the object it posts to go.
    StopFinishThread();
}

void TClientSyntAnalyzer::Clear()
{
    StopFinishThread();
    {
        std::lock_guard<std::mutex> lock(FDataAccess);
        TParserResults::Clear();
        FRepeateAnalysis = false;
        FOpenedBlocks.clear();
        FRanges.clear();
        FLineBreaks.clear();
        FCurDynamic.clear();
        FRangeStyles.Clear();
        FDynoConditions.Clear();
        FCollapsables.Clear();
        FStaples.Clear();
        FLineBreakRanges.Clear();
        FChanges.Clear();
        FSavedTags.Clear();
        FSavedStates.clear();
        ResetRejoin();
        DropSavedRanges();
        DropSavedSubLexerRanges();
        FRangeIndexHigh = 0;
        FFinished = false;
        BreakIdle();
        FLastAnalPos = 0;
        FStartSepRangeAnal = 0;
        FFailedRules.clear();
        FNextTokIndex = -1;
        FIdleFailureReported = false;
        FWaitedPos = -1;
        FTokenPages.reset();
        FTokensEstimated = false;
    }
    IdleAppend();
}

void TClientSyntAnalyzer::Finished()
{
    if (FFinished)
        return;
    TParserResults::Finished();
    DropSavedRanges();
    FTokenPages.reset();
    FWaitedPos = -1;
    const int length = TextSource()->TextLength();
    for (const auto &range : FSubLexerBlocks)
        if (range->IsOpen() && range->Rule() && range->Rule()->ToTextEnd())
            range->SetEnd(length, length);
    CloseAtEnd(0);
    StopFinishThread();
    FFinishThread = std::make_unique<TSyntFinishThread>(this, FHandOver.get(), ++FFinishGeneration);
    FRepeateAnalysis = true;
}

void TClientSyntAnalyzer::TextChanged(int Pos, int Count, int Line, int LineChange)
{
    Q_UNUSED(Line);
    Q_UNUSED(LineChange);
    if (Pos == -1) {
        Clear();
        return;
    }
    ChangedAtPos(Pos);
    FChanges.Add(Pos, Count);
}

void TClientSyntAnalyzer::ChangedAtPos(int APos)
{
    StopFinishThread();
    {
        std::lock_guard<std::mutex> lock(FDataAccess);
        const bool wasComplete = FFinished;
        FFinished = false;
        FBlocksRejoined = false;
        int r = APos - 1;
        BreakIdle();
        FNextTokIndex = -1;

        const TSyntMemoStrings *text = TextSource();
        TSyntAnalyzer *lexer = Owner();
        if (lexer && text->TextLength() <= lexer->FullRefreshSize())
            r = 0;
        else if (lexer && lexer->RestartFromLineStart())
            r = std::min(r, text->LineIndex(text->StrToCaret(std::max(APos, 0)).y()) - 1);

        // The first cut after a complete analysis keeps its sub-lexer ranges past the cut and
        // the ends it reopens; a later cut before a range it kept makes them useless.
        const bool firstRound = FSavedTags.Count() == 0;
        if (firstRound)
            DropSavedSubLexerRanges();
        const bool keepSubs
            = firstRound && wasComplete && lexer && lexer->SubAnalyzers()->Count() > 0;
        for (int i = SubLexerRangeCount() - 1; i >= 0; --i) {
            TSubLexerRange *range = SubLexerRanges(i);
            const bool preCut = size_t(i) < FSubPreCut;
            if (range->StartPos() > r) {
                r = std::min(r, range->CondStartPos());
                if (keepSubs)
                    FSavedSubRanges.push_back(std::move(FSubLexerBlocks[size_t(i)]));
                else if (FSubRejoin && preCut)
                    DropSavedSubLexerRanges();
                FSubLexerBlocks.erase(FSubLexerBlocks.begin() + i);
            } else if (range->CondEndPos() > r) {
                r = std::min(r, range->EndPos());
                if (keepSubs)
                    FReopenedSubs.push_back({range, range->EndPos(), range->CondEndPos()});
                else if (FSubRejoin && preCut
                    && std::none_of(FReopenedSubs.begin(), FReopenedSubs.end(),
                        [range](const TReopenedSub &s) { return s.Range == range; }))
                    DropSavedSubLexerRanges();
                range->Reopen();
            }
        }
        if (keepSubs) {
            std::reverse(FSavedSubRanges.begin(), FSavedSubRanges.end());
            FSubPreCut = FSubLexerBlocks.size();
            for (const auto &range : FSubLexerBlocks)
                if (range->IsOpen())
                    FOpenPreCut.push_back(range.get());
            FSubRejoin = true;
        }

        // Tokens from the one holding r on. The first cut since the last hand-over is kept
        // for painting, in positions of the analysed text.
        const int first = FTagList.NextAt(r);
        const int tokensBefore = FTagList.Count();
        const bool firstCut = first >= 0 && FSavedTags.Count() == 0;
        ResetRejoin();
        if (firstCut)
            SaveTailStates(first);
        if (first >= 0 && FSavedTags.Count() == 0 && FChanges.Count() == 0
            && first <= FTagList.Count() / 2) {
            // Nothing moved since the analysis, so the tail keeps its positions: its memory
            // becomes the saved list, and only the head is copied, not millions of tokens.
            FSavedTags.TakeTail(FTagList, first);
        } else if (first >= 0) {
            const bool keep = FSavedTags.Count() == 0;
            if (keep)
                FSavedTags.Reserve(FTagList.Count() - first);
            for (int i = first; keep && i < FTagList.Count(); ++i) {
                TSyntToken token = FTagList[i];
                const int start = FChanges.CurToOld(token.StartPos());
                const int end = FChanges.CurToOld(token.EndPos());
                if (end <= start)
                    continue;
                token.SetStartPos(start);
                token.SetEndPos(end);
                FSavedTags.TryAdd(token);
            }
            FTagList.Truncate(first);
        }
        // The sub-lexer ranges are kept only along with every token.
        if (keepSubs && !(firstCut && FSavedTags.Count() == tokensBefore - first))
            DropSavedSubLexerRanges();
        if (firstCut) {
            DropSavedRanges();
            const bool noClosedListed = std::none_of(FOpenedBlocks.begin(), FOpenedBlocks.end(),
                [](const TTextRange *range) { return range->IsClosed(); });
            // The ranges are the whole of an analysis of the saved tokens, each token kept.
            if (wasComplete && FStartSepRangeAnal >= tokensBefore
                && FSavedTags.Count() == tokensBefore - first && noClosedListed
                && BlockRejoinWindow() > 0)
                SaveTailRanges(first);
        } else if (FBlockRejoin && first >= 0 && first < FSavedFirst) {
            DropSavedRanges();
        }

        FLastAnalPos = 0;
        const int k = TagCount();
        // The block pass may lag behind the tokens: it resumes where it really stopped.
        FStartSepRangeAnal = std::min(FStartSepRangeAnal, k);

        std::erase_if(FOpenedBlocks, [k](const TTextRange *range) {
            return range->FCondIndex >= k || range->FStart >= k
                || (range->IsClosed() && (range->FEndCondIndex >= k || range->FEnd >= k));
        });
        // Keys typed one after the other cut at the same token: nothing past it to look for.
        const bool rangesPastCut = FRangeIndexHigh >= k;
        FRangeIndexHigh = k - 1;
        for (int i = rangesPastCut ? RangeCount() - 1 : -1; i >= 0; --i) {
            TTextRange *range = Ranges(i);
            if (range->FCondIndex >= k || range->FStart >= k) {
                std::erase(FOpenedBlocks, range);
                std::erase(FCurDynamic, range);
                FRanges.erase(FRanges.begin() + i);
            } else if (range->FEndCondIndex >= k || range->FEnd >= k) {
                range->FEnd = -1;
                range->FEndCondIndex = -1;
                range->FClosedAt = -1;
                if (std::find(FOpenedBlocks.begin(), FOpenedBlocks.end(), range)
                    == FOpenedBlocks.end()) {
                    const auto at = std::upper_bound(FOpenedBlocks.begin(), FOpenedBlocks.end(),
                        range->StartPos(),
                        [](int pos, const TTextRange *r) { return pos < r->StartPos(); });
                    FOpenedBlocks.insert(at, range);
                }
            }
        }
        if (rangesPastCut)
            std::erase_if(FLineBreaks,
                [k](const std::unique_ptr<TLineBreak> &mark) { return mark->RefIdx() >= k; });
        RestoreState();
    }
    IdleAppend();
}
