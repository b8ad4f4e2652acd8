// The analysis step, the idle pass and synchronous parsing.
//
// The idle pass runs in time slices: a slice analyses for at most IdleSliceMs and, when the
// text is not done, re-arms the idle timer with no delay, so the event loop (typing, painting)
// runs between slices without any nested message pumping. A pass therefore lives across
// slices: FIdleProc stays set and FIdleP keeps its position until the pass ends or an edit
// breaks it.

#include "engine/text/syntax/clientanalyzer.h"

#include "engine/text/chars/charclasses.h"
#include "engine/text/store/memostrings.h"
#include "engine/text/syntax/lexer.h"
#include "engine/text/syntax/pagefaulter.h"
#include "platform/gui/application.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <climits>
#include <cstdint>
#include <sys/mman.h>

namespace {

// The token list of a large text, reserved for Count tokens, is written once from end to end:
// huge pages spare the kernel one fault per 4 KB, which on a busy machine costs more than
// matching the tokens, and a thread of its own clears them ahead of the analysis.
std::unique_ptr<TPageFaulter> AdviseTokenPages(TRangeList<TSyntToken> &List, qsizetype Count)
{
    constexpr uintptr_t Huge = uintptr_t(2) << 20;
    const auto bytes = uintptr_t(std::max<qsizetype>(Count, 0)) * sizeof(TSyntToken);
    if (bytes < 4 * Huge)
        return nullptr;
    const bool empty = List.Count() == 0;
    if (empty)
        List.Add(TSyntToken());
    const auto data = reinterpret_cast<uintptr_t>(&List.ItemData(0));
    if (empty)
        List.Truncate(0);
    const uintptr_t begin = (data + Huge - 1) & ~(Huge - 1);
    const uintptr_t end = (data + bytes) & ~(Huge - 1);
    if (end > begin)
        madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
    auto faulter = std::make_unique<TPageFaulter>(reinterpret_cast<void *>(data), size_t(bytes));
    faulter->Reached(size_t(List.Count()) * sizeof(TSyntToken));
    return faulter;
}

class TFlagGuard
{
public:
    explicit TFlagGuard(bool &Flag) : FFlag(Flag) { FFlag = true; }
    ~TFlagGuard() { FFlag = false; }
    TFlagGuard(const TFlagGuard &) = delete;
    TFlagGuard &operator=(const TFlagGuard &) = delete;

private:
    bool &FFlag;
};

// Restores the lexer's block-pass decision.
class TSeparateBlocksGuard
{
public:
    TSeparateBlocksGuard(TSyntAnalyzer *Lexer, int Value)
        : FLexer(Lexer), FSaved(Lexer->SeparateBlocks())
    {
        FLexer->SetSeparateBlocks(Value);
    }
    ~TSeparateBlocksGuard() { FLexer->SetSeparateBlocks(FSaved); }
    TSeparateBlocksGuard(const TSeparateBlocksGuard &) = delete;
    TSeparateBlocksGuard &operator=(const TSeparateBlocksGuard &) = delete;

private:
    TSyntAnalyzer *FLexer;
    int FSaved;
};

} // namespace

// --- the analysis step ----------------------------------------------------------------------

TSyntAnalyzer *TClientSyntAnalyzer::SubLexerEnds(const QString &Source, int P)
{
    TSyntAnalyzer *current = Owner();
    for (int i = SubLexerRangeCount() - 1; i >= 0; --i) {
        TSubLexerRange *range = SubLexerRanges(i);
        if (range->StartPos() >= P)
            continue;
        TSubAnalyzerRule *rule = range->Rule();
        if (range->IsOpen()) {
            const int n = rule ? rule->MatchEnd(Source, P) : 0;
            if (n <= 0)
                return rule && rule->SyntAnalyzer() ? rule->SyntAnalyzer() : current;
            if (rule->IncludeBounds()) {
                range->SetEnd(P - 1 + n, P - 1 + n);
                if (rule->SyntAnalyzer())
                    current = rule->SyntAnalyzer();
            } else {
                range->SetEnd(P - 1, P - 1 + n);
            }
            const int first = FTagList.PriorAt(range->StartPos());
            CloseAtEnd(std::max(first, 0));
            continue;
        }
        // The character at P - 1 still belongs to a closed range (as AnalyzerAtPos sees it).
        if (range->EndPos() > P - 1)
            return rule && rule->SyntAnalyzer() ? rule->SyntAnalyzer() : current;
    }
    return current;
}

bool TClientSyntAnalyzer::TrySubLexerRule(TSubAnalyzerRule *Rule, const QString &Source, int P)
{
    if (!Rule->SyntAnalyzer() || !IsEnabled(Rule, false))
        return false;
    int n;
    if (Rule->FromTextBegin() && P == 1)
        n = 0;
    else {
        n = Rule->MatchStart(Source, P);
        if (n <= 0)
            return false;
    }
    if (!FSubLexerBlocks.empty()) {
        const TSubLexerRange *last = FSubLexerBlocks.back().get();
        // Glued to the range it continues, or this opener already opened it here.
        if (last->Rule() == Rule && (last->EndPos() == P - 1 || last->CondStartPos() == P - 1))
            return true;
    }
    ApplyStates(Rule);
    const int start = Rule->IncludeBounds() ? P - 1 : P - 1 + n;
    AddSubLexerRange(std::make_unique<TSubLexerRange>(Rule, P - 1, start));
    return true;
}

bool TClientSyntAnalyzer::SubLexerStarts(TSyntAnalyzer *Current, const QString &Source, int P)
{
    TSubAnalyzerRules *rules = Current->SubAnalyzers();
    for (int i = 0; i < rules->Count(); ++i)
        if (TrySubLexerRule(rules->Items(i), Source, P))
            return true;
    if (Current == Owner())
        return false;
    rules = Owner()->SubAnalyzers();
    for (int i = 0; i < rules->Count(); ++i)
        if (rules->Items(i)->AlwaysEnabled() && TrySubLexerRule(rules->Items(i), Source, P))
            return true;
    return false;
}

bool TClientSyntAnalyzer::ExtractTag(const QString &Source, int &P)
{
    TSyntAnalyzer *main = Owner();
    const bool hasSubLexers = !FSubLexerBlocks.empty() || main->SubAnalyzers()->Count() > 0;
    TSyntAnalyzer *current = hasSubLexers ? SubLexerEnds(Source, P) : main;
    if (hasSubLexers)
        SubLexerStarts(current, Source, P);

    const int size = int(Source.size());
    int result;
    if (current->SkipSpaces()) {
        const bool keepBreaks = current->ParseEndOfLine();
        // A local position: indentation makes this the loop most characters go through.
        int p = P;
        while (p <= size && IsSpaceChar(Source[p - 1])
            && !(keepBreaks && IsLineBreakChar(Source[p - 1])))
            ++p;
        P = p;
        result = P > size ? -1 : 0;
    } else {
        result = P > size ? -1 : 0;
    }
    if (hasSubLexers) {
        SubLexerStarts(current, Source, P);
        current = SubLexerEnds(Source, P);
    }
    if (result == -1)
        return true;

    const bool inSub = current != main;
    std::optional<TSyntToken> token = main->MatchToken(this, Source, P, inSub);
    if (!token && inSub)
        token = current->MatchToken(this, Source, P, false);
    if (!token) {
        ++P;
        FLastAnalPos = P;
        return false;
    }
    for (auto it = FSubLexerBlocks.rbegin(); it != FSubLexerBlocks.rend(); ++it) {
        const int start = (*it)->StartPos();
        if (start <= token->StartPos())
            break;
        if (start < token->EndPos()) {
            token->SetEndPos(start);
            break;
        }
    }
    AppendToken(*token);
    if (main->SeparateBlockAnalysis()) {
        main->ApplyTagDetect(this, Source, inSub);
        if (inSub)
            current->ApplyTagDetect(this, Source, false);
    } else {
        main->ApplyBlockRules(this, Source, inSub, -1);
        if (inSub)
            current->ApplyBlockRules(this, Source, false, -1);
    }
    P = token->EndPos() + 1;
    FLastAnalPos = P;
    return false;
}

template <class F>
bool TClientSyntAnalyzer::ApplyPendingBlockRules(const QString &Source, F &&ShouldStop)
{
    TSyntAnalyzer *main = Owner();
    const int count = TagCount();
    // Finding a rule's lexer takes two casts: most tokens come from a rule of the main
    // lexer's own collections.
    const TCollection *mainTokens = main->TokenRules();
    const TCollection *mainBlocks = main->BlockRules();
    for (int i = FStartSepRangeAnal + 1; i <= count; ++i) {
        TRuleCollectionItem *rule = Tags(i - 1).Rule();
        TSyntAnalyzer *lexer = nullptr;
        if (rule)
            lexer = rule->Collection() == mainTokens || rule->Collection() == mainBlocks
                ? main
                : rule->SyntOwner();
        const bool sub = lexer && lexer != main;
        main->ApplyBlockRules(this, Source, sub, i);
        if (sub)
            lexer->ApplyBlockRules(this, Source, false, i);
        ++FBlockTokensApplied;
        if (FBlockRejoin && i < count && TryAdoptSavedRanges(i)) {
            FStartSepRangeAnal = count;
            return true;
        }
        if (i < count && ShouldStop())
            return false;
    }
    return true;
}

template <class F> bool TClientSyntAnalyzer::CopySaved(int UpTo, F &&StopNow)
{
    const int count = FSavedTags.Count();
    if (FRejoinAt >= count)
        return true;
    // The state records are walked along with the tokens, not looked up for each.
    auto next = std::upper_bound(FSavedStates.begin(), FSavedStates.end(),
        FSavedTags[FRejoinAt].StartPos(),
        [](int pos, const TRange &r) { return pos < r.StartPos(); });
    FCurState = next == FSavedStates.begin() ? FSavedBaseState : std::prev(next)->EndPos();
    constexpr int Chunk = 1024;
    while (FRejoinAt < count) {
        const int chunkEnd = std::min(count, FRejoinAt + Chunk);
        int end = 0;
        for (; FRejoinAt < chunkEnd; ++FRejoinAt) {
            TSyntToken token = FSavedTags[FRejoinAt];
            while (next != FSavedStates.end() && next->StartPos() <= token.StartPos())
                FCurState = (next++)->EndPos();
            token.SetStartPos(token.StartPos() + FRejoinDelta);
            token.SetEndPos(token.EndPos() + FRejoinDelta);
            end = token.EndPos();
            AppendToken(token);
            if (end - 1 > UpTo) {
                ++FRejoinAt;
                FLastAnalPos = end + 1;
                return FRejoinAt >= count;
            }
        }
        FLastAnalPos = end + 1;
        if (StopNow())
            return FRejoinAt >= count;
    }
    return true;
}

bool TClientSyntAnalyzer::FindsNothing() const
{
    const TSyntAnalyzer *lexer = Owner();
    return lexer && !lexer->OnParseToken && lexer->TokenRules()->Count() == 0
        && lexer->SubAnalyzers()->Count() == 0 && FTagList.Count() == 0 && FSubLexerBlocks.empty();
}

// Without a token rule the step only moves on a character at a time to the text's end, and
// without tokens no block rule fires: the analysis ends at once, whatever the text's length.
bool TClientSyntAnalyzer::FinishWithNothingFound()
{
    if (!FindsNothing())
        return false;
    const int length = TextSource()->TextLength();
    if (length > 0)
        FLastAnalPos = std::max(FLastAnalPos, length + 1);
    Finished();
    return true;
}

// --- idle pass ------------------------------------------------------------------------------

void TClientSyntAnalyzer::IdleAppend()
{
    if (FFinished || !FIdleTimer || !Owner())
        return;
    FIdleTimer->stop();
    FIdleTimer->setInterval(
        int(FRepeateAnalysis ? Owner()->IdleAppendDelay() : Owner()->IdleAppendDelayInit()));
    FIdleTimer->start();
}

bool TClientSyntAnalyzer::IdleTimerActive() const
{
    return FIdleTimer && FIdleTimer->isActive();
}

void TClientSyntAnalyzer::BreakIdle()
{
    FBreakIdle = true;
    FIdleProc = false;
    if (FIdleTimer)
        FIdleTimer->stop();
}

void TClientSyntAnalyzer::IdleParse()
{
    if (FInIdleSlice || FDisableIdleAppend || !Owner())
        return;
    const int from = ParsedTo();
    const bool wasFinished = FFinished;
    IdleSlice();
    TokenPagesReached();
    // Told once the slice is over: the client may repaint, and painting may parse.
    if (IecSyntClient *client = Client();
        client && (ParsedTo() != from || FFinished != wasFinished))
        client->AnalysisProgress();
}

void TClientSyntAnalyzer::IdleSlice()
{
    if (FIdleTimer)
        FIdleTimer->stop();
    if (FFinished) {
        FIdleProc = false;
        return;
    }
    if (!FIdleProc) {
        FBreakIdle = false;
        FIdleProc = true;
        FIdleP = 0;
        ResetFailedBlockRules();
    }
    if (FinishWithNothingFound()) {
        FIdleProc = false;
        return;
    }
    TFlagGuard inSlice(FInIdleSlice);
    if (FWaitedPos >= 0 && ParsedTo() > FWaitedPos + 1)
        FWaitedPos = -1;
    const int sliceMs = FWaitedPos >= 0 ? WaitSliceMs : IdleSliceMs;
    QElapsedTimer clock;
    clock.start();
    // Reading the clock costs as much as analysing a few tokens: it is read every few steps.
    unsigned steps = 0;
    const auto timeUp = [&clock, &steps, sliceMs] {
        return ++steps % IdleClockSteps == 0 && clock.hasExpired(sliceMs);
    };
    const auto nextSlice = [this] {
        if (FIdleTimer)
            FIdleTimer->start(0);
    };
    try {
        // No edit can happen inside a slice: the text is read once.
        const QString &source = TextSource()->Text();
        if (TagCount() == 0) {
            ReserveTokens(source.size());
            FTokenPages = AdviseTokenPages(FTagList, FTagList.Capacity());
        }
        // The stretch the token step read in this slice, for the count of lines analysed.
        int lexFrom = -1;
        const auto counted = [this, &lexFrom] {
            if (lexFrom >= 0)
                CountLines(lexFrom, FIdleP);
            lexFrom = -1;
        };
        while (!FBreakIdle && !FFinished) {
            if (FRejoinAt >= 0 && FRejoinAt < FSavedTags.Count()) {
                counted();
                if (!CopySaved(INT_MAX, timeUp))
                    return nextSlice();
                continue;
            }
            FIdleP = std::max(FIdleP, NextParsePos());
            if (lexFrom < 0)
                lexFrom = FIdleP;
            const int before = TagCount();
            if (!ExtractTag(source, FIdleP)) {
                if (TagCount() > before)
                    CheckRejoin();
                if (timeUp()) {
                    counted();
                    return nextSlice();
                }
                continue;
            }
            counted();
            if (Owner()->SeparateBlockAnalysis() && !ApplyPendingBlockRules(source, timeUp))
                return nextSlice();
            Finished();
        }
        counted();
        FIdleProc = false;
        // The pass read the whole text, which closed the gap the last edit left: opened again
        // now, the next keystroke there does not move the text after it.
        if (FFinished)
            TextSource()->ReopenGap();
    } catch (const std::exception &e) {
        // Painting and folding stay consistent with what was analysed: finish with it.
        FIdleProc = false;
        const QString message = QString::fromUtf8(e.what());
        const bool abort = dynamic_cast<const EAbort *>(&e) != nullptr;
        try {
            Finished();
        } catch (const std::exception &) {
            FFinished = true;
        }
        if (abort || FIdleFailureReported)
            return;
        FIdleFailureReported = true;
        // Shown outside the slice: a dialog's event loop must not run inside it.
        if (QCoreApplication *app = QCoreApplication::instance())
            QTimer::singleShot(0, app, [message] { ShowException(Exception(message)); });
    }
}

void TClientSyntAnalyzer::SetDisableIdleAppend(bool Value)
{
    if (FDisableIdleAppend == Value)
        return;
    FDisableIdleAppend = Value;
    if (!FFinished)
        IdleParse();
}

// --- synchronous parsing --------------------------------------------------------------------

void TClientSyntAnalyzer::AppendToPos(int APos, bool StopAtRejoin)
{
    TSyntAnalyzer *lexer = Owner();
    if (FFinished || !lexer)
        return;
    if (FinishWithNothingFound())
        return;
    const TSyntMemoStrings *text = TextSource();
    const int length = text->TextLength();
    if (length == 0)
        return;
    if (TagCount() == 0) {
        ReserveTokens(length);
        FTokenPages = AdviseTokenPages(FTagList, FTagList.Capacity());
    }
    // A short stretch reads the text where it lies, up to a margin past the target: closing
    // the gap an edit left would move the whole text after it at every keystroke. A token or
    // a blank run reaching into the margin sends the stretch back to the whole text (which
    // the sub-lexer ranges it may have opened, closed or taken back could not follow).
    if (CanRejoin() && lexer->SubAnalyzers()->Count() == 0 && APos < length - ViewMargin) {
        const int count = TagCount();
        const int lastAnalPos = FLastAnalPos;
        const int rejoinAt = FRejoinAt;
        const int rejoinRun = FRejoinRun;
        const int rejoinLast = FRejoinLast;
        const int rejoinDelta = FRejoinDelta;
        const QString view = text->TextView(APos + ViewMargin);
        if (AppendFrom(view, APos, StopAtRejoin, view.size() - ViewMargin / 2))
            return TokenPagesReached();
        FTagList.Truncate(count);
        RestoreState();
        FLastAnalPos = lastAnalPos;
        FRejoinAt = rejoinAt;
        FRejoinRun = rejoinRun;
        FRejoinLast = rejoinLast;
        FRejoinDelta = rejoinDelta;
    }
    AppendFrom(text->Text(), APos, StopAtRejoin, INT_MAX);
    TokenPagesReached();
}

bool TClientSyntAnalyzer::AppendFrom(
    const QString &Source, int APos, bool StopAtRejoin, int TrustedEnd)
{
    TSyntAnalyzer *lexer = Owner();
    const bool whole = TrustedEnd == INT_MAX;
    int p = NextParsePos();
    int lexFrom = -1;
    bool trusted = true;
    while (p - 1 <= APos + 1) {
        if (FRejoinAt >= 0 && FRejoinAt < FSavedTags.Count()) {
            if (StopAtRejoin)
                break;
            if (lexFrom >= 0)
                CountLines(lexFrom, p);
            lexFrom = -1;
            CopySaved(APos, [] { return false; });
            p = NextParsePos();
            continue;
        }
        if (lexFrom < 0)
            lexFrom = p;
        const int before = TagCount();
        const bool atEnd = ExtractTag(Source, p);
        if (!whole && (atEnd || p - 1 > TrustedEnd)) {
            trusted = false;
            break;
        }
        if (!atEnd) {
            if (TagCount() > before)
                CheckRejoin();
            continue;
        }
        if (!lexer->SeparateBlockAnalysis())
            Finished();
        else if (!FIdleProc)
            IdleAppend();
        break;
    }
    if (lexFrom >= 0)
        CountLines(lexFrom, p);
    return trusted;
}

void TClientSyntAnalyzer::TokenPagesReached()
{
    ReserveByDensity();
    if (FTokenPages)
        FTokenPages->Reached(size_t(TagCount()) * sizeof(TSyntToken));
}

// The first guess of the reservation (one token per six characters) is the density of ordinary
// code; dense text (minified code, one long line of operators) outgrows it, and growing a list
// of millions of tokens holds the old and the new list at once, and stalls on the copy. Once a
// stretch is analysed from the start, its density sets the reservation, with a tenth to spare,
// while the list is still small.
void TClientSyntAnalyzer::ReserveByDensity()
{
    const int parsed = ParsedTo();
    if (FTokensEstimated || parsed < DensitySample || TagCount() < 16)
        return;
    FTokensEstimated = true;
    const qsizetype length = TextSource()->TextLength();
    const double estimate = double(TagCount()) * double(length) / parsed * 1.1 + 1024;
    const int wanted = int(std::min(estimate, double(MaxReservedTokens)));
    if (wanted <= FTagList.Capacity())
        return;
    FTagList.Reserve(wanted);
    FTokenPages = AdviseTokenPages(FTagList, FTagList.Capacity());
    ++FTokenReservations;
}

int TClientSyntAnalyzer::AppendTarget(int APos) const
{
    // Re-joining tells where the saved tokens answer again; else they answer from the end of
    // the edited zone, as they did before the edit.
    if (FSavedTags.Count() > 0 && !CanRejoin()) {
        const int p
            = std::max(FChanges.OldToCur(FSavedTags[0].StartPos()), FChanges.UpOldNoChange());
        if (p != 0 && p < APos)
            APos = p;
    }
    return APos;
}

void TClientSyntAnalyzer::TryAppend(int APos)
{
    AppendToPos(AppendTarget(APos), true);
}

bool TClientSyntAnalyzer::Covers(int APos) const
{
    // AppendToPos stops once its next step starts two characters past the target.
    return FFinished || !Owner() || FRejoinAt >= 0 || ParsedTo() > AppendTarget(APos) + 1;
}

bool TClientSyntAnalyzer::IdleWillRun() const
{
    return FIdleTimer && !FDisableIdleAppend && QCoreApplication::instance();
}

bool TClientSyntAnalyzer::TryAppendNear(int APos)
{
    if (Covers(APos))
        return true;
    const int target = AppendTarget(APos);
    if (target - ParsedTo() <= NearParseLimit || !IdleWillRun()) {
        AppendToPos(target, true);
        return true;
    }
    // After an edit the saved tokens answer once the analysis re-joins them, which is
    // usually a line or two further: that much is parsed now.
    if (FSavedTags.Count() > 0 && CanRejoin()) {
        AppendToPos(ParsedTo() + NearParseLimit, true);
        if (Covers(APos))
            return true;
    }
    // A far target is left to the idle pass, which must then be on its way.
    FWaitedPos = std::max(FWaitedPos, target);
    if (!FInIdleSlice && !IdleTimerActive())
        IdleAppend();
    return false;
}

void TClientSyntAnalyzer::Analyze(bool ResetContent)
{
    if (FFinished || !Owner())
        return;
    if (!ResetContent) {
        AppendToPos(TextSource()->TextLength());
        return;
    }
    TSeparateBlocksGuard withEachToken(Owner(), 2);
    Clear();
    AppendToPos(TextSource()->TextLength());
}

void TClientSyntAnalyzer::CompleteAnalysis()
{
    AppendToPos(TextSource()->TextLength());
    if (FFinished || !Owner() || !Owner()->SeparateBlockAnalysis())
        return;
    ApplyPendingBlockRules(TextSource()->Text(), [] { return false; });
    BreakIdle();
    Finished();
}
