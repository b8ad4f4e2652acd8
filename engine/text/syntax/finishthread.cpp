// The finishing thread, its hand-over to the analyzer, and dynamic highlighting.

#include "engine/text/syntax/finishthread.h"

#include "engine/text/store/memostrings.h"
#include "engine/text/syntax/clientanalyzer.h"
#include "engine/text/syntax/lexer.h"

#include <QMetaObject>
#include <QObject>
#include <algorithm>

namespace {

// Ranges are gathered, then added in start order: each lands on the first level it fits
// without inserting in the middle of a level.
template <class R> class TGathered
{
public:
    void Add(const R &Range)
    {
        // Neighbouring tokens can leave nothing between them: with 4..5 and 5..6, the inside of
        // the block is 5..5 and is dropped here.
        if (Range.Size() > 0)
            FList.push_back(Range);
    }
    void MoveTo(TRangeCollection<R> &Collection)
    {
        // The sort is stable, so ranges with the same start keep the order they were gathered in;
        // for styles, sub-lexer ranges stay ahead of block ranges.
        std::stable_sort(FList.begin(), FList.end(),
            [](const R &a, const R &b) { return a.StartPos() < b.StartPos(); });
        for (const R &range : FList)
            Collection.Add(range);
        FList.clear();
    }

private:
    std::vector<R> FList;
};

} // namespace

TSyntFinishThread::TSyntFinishThread(
    TClientSyntAnalyzer *AOwner, QObject *HandOver, quint64 Generation)
    : FOwner(AOwner),
      FHandOver(HandOver),
      FGeneration(Generation),
      FTextLength(AOwner->TextSource()->TextLength())
{
    // Started in the body, after the initialisers: Execute() reads these members at once. The text
    // length was taken on the constructing thread.
    FThread = std::thread([this] { Execute(); });
}

// Blocks until the thread has left Execute(), since the thread uses this object's members. Must
// not be called with DataAccess() held: Execute() may be waiting for that mutex, and the join
// would never return.
TSyntFinishThread::~TSyntFinishThread()
{
    Terminate();
    WaitFor();
}

void TSyntFinishThread::WaitFor()
{
    // A second call does nothing; FinishThreadDone() waits and then destroys the object, which
    // waits again.
    if (FThread.joinable())
        FThread.join();
}

void TSyntFinishThread::Execute()
{
    if (Terminated())
        return;
    {
        // Held for the whole build, so code taking the same mutex cannot change tokens or ranges
        // halfway, and released before the hand-over.
        std::lock_guard<std::mutex> lock(FOwner->DataAccess());
        if (!Build())
            return;
    }
    // Reached only after a full build; a terminated one leaves this unset and posts nothing.
    FCompleted = true;
    TClientSyntAnalyzer *owner = FOwner;
    const quint64 generation = FGeneration;
    // The call captures the owner and the generation, not this object, which may be gone by the
    // time the queued call runs in FHandOver's thread.
    QMetaObject::invokeMethod(
        FHandOver, [owner, generation] { owner->FinishThreadDone(generation); },
        Qt::QueuedConnection);
}

// Gathers into locals and fills the result collections only at the end, so a false return leaves
// them untouched. Terminated() is polled on each pass of the outer loops to keep
// StopFinishThread() from waiting long.
bool TSyntFinishThread::Build()
{
    const TClientSyntAnalyzer &a = *FOwner;
    TSyntAnalyzer *lexer = a.Owner();
    const int tagCount = a.TagCount();
    const auto valid = [tagCount](int i) { return i >= 0 && i < tagCount; };

    TGathered<TStyledRange> styles;
    TGathered<TDynoRange> zones;
    TGathered<TCollapsibleRange> folds;
    TGathered<TBlockStaple> staples;
    TGathered<TLineBreakRange> breaks;

    // Walked backwards: among sub-lexer ranges with the same start, the later one in the list is
    // added first.
    for (int i = a.SubLexerRangeCount() - 1; i >= 0; --i) {
        if (Terminated())
            return false;
        const TSubLexerRange *r = a.SubLexerRanges(i);
        TSyntaxFormat *style = r->Rule() ? r->Rule()->Style() : nullptr;
        if (!style)
            continue;
        TStyledRange s(r->StartPos(), r->IsOpen() ? FTextLength : r->EndPos(), style);
        s.FFlags = TStyledRange::srSubLexer;
        styles.Add(s);
    }

    for (int i = 0; i < a.RangeCount(); ++i) {
        if (Terminated())
            return false;
        TTextRange *range = a.Ranges(i);
        TTagBlockCondition *rule = range->Rule();
        if (!rule)
            continue;
        const bool closed = range->IsClosed();
        // The handlers take a non-const analyzer. They run on this thread with DataAccess() held,
        // so they must not lock it again.
        auto *client = const_cast<TClientSyntAnalyzer *>(&a);
        if (rule->DrawStaple() && closed) {
            int s = range->StartIdx();
            int e = range->EndIdx();
            if (lexer && lexer->OnGetStapleRange)
                lexer->OnGetStapleRange(client, range, s, e);
            // The indices are checked after the handler has run, right before they are used to
            // reach tokens.
            if (e != -1 && valid(s) && valid(e))
                staples.Add(TBlockStaple(a.Tags(s).StartPos(), a.Tags(e).EndPos(), rule));
        }
        if (closed && !rule->NotCollapsed()) {
            int s = range->StartIdx();
            int e = range->EndIdx();
            if (lexer && lexer->OnGetCollapseRange)
                lexer->OnGetCollapseRange(client, range, s, e);
            if (e != -1 && valid(s) && valid(e))
                folds.Add(TCollapsibleRange(i, a.Tags(s).StartPos(), a.Tags(e).EndPos()));
        }
        if (!rule->Style() || rule->DynHighlight() == TTagBlockCondition::dhNone
            || !valid(range->StartIdx()))
            continue;

        const TSyntToken &st = a.Tags(range->StartIdx());
        // A closed range whose end index lies outside the token list is handled like an open one.
        const bool hasEnd = closed && valid(range->EndIdx());
        const TSyntToken *et = hasEnd ? &a.Tags(range->EndIdx()) : nullptr;
        std::optional<TStyledRange> first;
        std::optional<TStyledRange> second;
        // With a start token 10..15 and an end token 40..43, dhBound gives 10..15 and 40..43,
        // dhRangeNoBound 15..40 and dhRange 10..43. Without an end token only dhBound yields a
        // style, for the start token.
        switch (rule->DynHighlight()) {
        case TTagBlockCondition::dhBound:
            first.emplace(st.StartPos(), st.EndPos(), rule->Style());
            if (et)
                second.emplace(et->StartPos(), et->EndPos(), rule->Style());
            break;
        case TTagBlockCondition::dhRangeNoBound:
            if (et)
                first.emplace(st.EndPos(), et->StartPos(), rule->Style());
            break;
        case TTagBlockCondition::dhRange:
            if (et)
                first.emplace(st.StartPos(), et->EndPos(), rule->Style());
            break;
        case TTagBlockCondition::dhNone:
            break;
        }
        if (!first)
            continue;
        // Zones are the caret positions that make the range active. For tokens 10..15 and 40..43,
        // cpBound gives 10..11 and 43..44, cpBoundTag the tokens themselves, cpRange 10..43, and
        // cpBoundTagBegin 10..11 and 40..41. With cpAny there is no zone and the style carries no
        // range.
        if (rule->HighlightPos() != TTagBlockCondition::cpAny) {
            switch (rule->HighlightPos()) {
            case TTagBlockCondition::cpBound:
                zones.Add(TDynoRange(st.StartPos(), st.StartPos() + 1, range));
                if (et)
                    zones.Add(TDynoRange(et->EndPos(), et->EndPos() + 1, range));
                break;
            case TTagBlockCondition::cpBoundTag:
                zones.Add(TDynoRange(st.StartPos(), st.EndPos(), range));
                if (et)
                    zones.Add(TDynoRange(et->StartPos(), et->EndPos(), range));
                break;
            // Both use the same zone; the srOutOfRange flag set below tells them apart.
            case TTagBlockCondition::cpRange:
            case TTagBlockCondition::cpOutOfRange:
                if (et)
                    zones.Add(TDynoRange(st.StartPos(), et->EndPos(), range));
                break;
            case TTagBlockCondition::cpBoundTagBegin:
                zones.Add(TDynoRange(st.StartPos(), st.StartPos() + 1, range));
                if (et)
                    zones.Add(TDynoRange(et->StartPos(), et->StartPos() + 1, range));
                break;
            case TTagBlockCondition::cpAny:
                break;
            }
            first->FRange = range;
            if (second)
                second->FRange = range;
        }
        uint8_t flags = 0;
        if (rule->Highlight())
            flags |= TStyledRange::srLineHighlight;
        if (rule->InvertColors())
            flags |= TStyledRange::srInvertColors;
        if (rule->HighlightPos() == TTagBlockCondition::cpOutOfRange)
            flags |= TStyledRange::srOutOfRange;
        first->FFlags = flags;
        styles.Add(*first);
        if (second) {
            second->FFlags = flags;
            styles.Add(*second);
        }
    }

    for (int i = 0; i < a.LineBreakCount(); ++i) {
        if (Terminated())
            return false;
        const TLineBreak *mark = a.LineBreaks(i);
        if (valid(mark->RefIdx())) {
            const TSyntToken &t = a.Tags(mark->RefIdx());
            breaks.Add(TLineBreakRange(t.StartPos(), t.EndPos(), mark->Rule()));
        }
    }
    if (Terminated())
        return false;
    styles.MoveTo(FRangeStyles);
    zones.MoveTo(FDynoConditions);
    folds.MoveTo(FCollapsables);
    staples.MoveTo(FStaples);
    breaks.MoveTo(FLineBreakRanges);
    return true;
}

// --- on the analyzer's side -----------------------------------------------------------------

void TClientSyntAnalyzer::StopFinishThread()
{
    if (!FFinishThread)
        return;
    // A hand-over already queued may still arrive; FinishThreadDone() then finds no thread or
    // another generation and returns.
    FFinishThread->Terminate();
    FFinishThread.reset();
}

void TClientSyntAnalyzer::FinishThreadDone(quint64 Generation)
{
    if (!FFinishThread || Generation != FFinishGeneration)
        return;
    FFinishThread->WaitFor();
    if (FFinishThread->Completed()) {
        std::lock_guard<std::mutex> lock(FDataAccess);
        // The new collections are in positions of the current text. Edits left in FChanges would
        // make SetCurPos() shift its lookups wrongly, so the log and the saved tail go in the same
        // locked step as the swap.
        FChanges.Clear();
        FSavedTags.Clear();
        FSavedStates.clear();
        DropSavedSubLexerRanges();
        ResetRejoin();
        // Swapping keeps the locked part short: the old collections are freed with the thread
        // object, after the lock is released.
        std::swap(FRangeStyles, FFinishThread->FRangeStyles);
        std::swap(FDynoConditions, FFinishThread->FDynoConditions);
        std::swap(FCollapsables, FFinishThread->FCollapsables);
        std::swap(FStaples, FFinishThread->FStaples);
        std::swap(FLineBreakRanges, FFinishThread->FLineBreakRanges);
    }
    FFinishThread.reset();
    // The zones may be new, so the active ranges are worked out again for the last caret position
    // before the client is told.
    UpdateDynamic();
    if (FClient)
        FClient->Finished();
}

bool TClientSyntAnalyzer::SetCurPos(int Pos, bool OutOfLine)
{
    FDynCurPos = Pos;
    FDynOut = OutOfLine;
    // The zones keep positions of the analysed text, so the caret is mapped back over the edits
    // made since.
    const int p = FChanges.CurToOld(Pos);
    std::vector<const TDynoRange *> zones;
    FDynoConditions.GetRangesAtPos(zones, p);
    std::vector<TTextRange *> active;
    active.reserve(zones.size());
    for (size_t i = 0; i < zones.size(); ++i) {
        // With DynSelectMin only the innermost zone of a rule counts (deeper levels come later).
        const TTagBlockCondition *rule = zones[i]->FRule;
        // For zones of rules A, B, A the first is skipped and the last two count; a zone without a
        // rule is always kept.
        if (rule
            && std::any_of(zones.begin() + qsizetype(i) + 1, zones.end(),
                [rule](const TDynoRange *z) { return z->FRule == rule; }))
            continue;
        active.push_back(zones[i]->FRange);
    }
    // Returns true only when the list of active ranges, compared by pointer and order, has
    // changed.
    if (active == FCurDynamic)
        return false;
    FCurDynamic = std::move(active);
    return true;
}

void TClientSyntAnalyzer::UpdateDynamic()
{
    SetCurPos(FDynCurPos, FDynOut);
}
