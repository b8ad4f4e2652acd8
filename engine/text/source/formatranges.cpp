// Character styles over spans of a text with embedded objects: applying, reading back, clearing,
// normalising, and following edits.
#include "engine/text/source/embeddedobjects.h"

#include <algorithm>

namespace {

// Spans share the styles in FStyles through their index, so merging and intersecting must work on
// a copy.
std::unique_ptr<TSyntaxFormat> CopyStyle(const TSyntaxFormat *Source)
{
    auto copy = std::make_unique<TSyntaxFormat>();
    copy->Assign(Source);
    return copy;
}

} // namespace

int TecEmbeddedObjects::SpanPriorAt(int Pos) const
{
    const auto it = std::partition_point(FFormatRanges.begin(), FFormatRanges.end(),
        [&](const TFormatRange &R) { return R.StartPos() <= Pos; });
    return int(it - FFormatRanges.begin()) - 1;
}

// Ends are exclusive: with spans 0-5 and 8-12, offset 3 gives the first span, 5 already gives the
// second, and 12 gives -1.
int TecEmbeddedObjects::SpanNextAt(int Pos) const
{
    const int i = SpanPriorAt(Pos);
    if (i >= 0 && FFormatRanges[size_t(i)].EndPos() > Pos)
        return i;
    return i + 1 < SpanCount() ? i + 1 : -1;
}

void TecEmbeddedObjects::InsertSpan(int StartPos, int EndPos, int StyleIdx)
{
    FFormatRanges.insert(FFormatRanges.begin() + (SpanPriorAt(StartPos) + 1),
        TFormatRange(StartPos, EndPos, StyleIdx));
}

// Walks from the end of the range to its start; cur is the left edge of the part already done.
// Spans are cut at the range's borders, covered parts get Style merged into their own, and gaps
// get Style alone. With A at 0-4 and B at 6-10, formatting 2-8 gives A 0-2, A+Style 2-4, Style
// 4-6, B+Style 6-8 and B 8-10. An empty range adds nothing.
void TecEmbeddedObjects::FormatRange(int StartPos, int EndPos, const TSyntaxFormat *Style)
{
    if (!Style)
        return;
    int plain = -1;
    auto plainStyle = [&] {
        if (plain < 0)
            plain = FStyles.AddStyle(CopyStyle(Style));
        return plain;
    };
    int cur = EndPos;
    int i = SpanPriorAt(EndPos);
    while (i >= 0 && StartPos < cur && StartPos < Span(i).EndPos()) {
        // A copy, because the inserts below may move the vector's storage and the old bounds are
        // still needed.
        const TFormatRange r = Span(i);
        if (r.EndPos() > cur) {
            Span(i).SetEndPos(cur);
            FFormatRanges.insert(
                FFormatRanges.begin() + (i + 1), TFormatRange(cur, r.EndPos(), r.StyleIdx()));
        } else if (r.EndPos() < cur) {
            const int from = std::max(r.EndPos(), StartPos);
            const int idx = plainStyle();
            FFormatRanges.insert(FFormatRanges.begin() + (i + 1), TFormatRange(from, cur, idx));
            cur = from;
        }
        if (r.StartPos() < StartPos) {
            Span(i).SetStartPos(StartPos);
            FFormatRanges.insert(
                FFormatRanges.begin() + i, TFormatRange(r.StartPos(), StartPos, r.StyleIdx()));
            ++i;
        }
        if (Span(i).Size() > 0) {
            auto merged = CopyStyle(FStyles.Items(Span(i).StyleIdx()));
            merged->Merge(Style);
            Span(i).SetStyleIdx(FStyles.AddStyle(std::move(merged)));
            cur = Span(i).StartPos();
        } else {
            // A span that starts exactly at EndPos was cut to nothing above; its content lives on
            // in the piece inserted behind it.
            DeleteSpan(i);
        }
        --i;
    }
    // What remains lies left of the last span handled, or is the whole range if no span met it.
    if (StartPos < cur)
        InsertSpan(StartPos, cur, plainStyle());
    PackFormatRanges();
}

// Drops empty spans, joins touching spans of one style and removes styles that no span uses.
// Because it runs backwards, a joined span is counted when its left neighbour is reached, not
// twice.
void TecEmbeddedObjects::PackFormatRanges()
{
    if (FStyles.Count() == 0)
        return;
    std::vector<int> uses(size_t(FStyles.Count()), 0);
    for (int i = SpanCount() - 1; i >= 0; --i) {
        const TFormatRange &r = Span(i);
        if (r.Size() <= 0) {
            DeleteSpan(i);
        } else if (i > 0 && Span(i - 1).EndPos() == r.StartPos()
            && Span(i - 1).StyleIdx() == r.StyleIdx()) {
            Span(i - 1).SetEndPos(r.EndPos());
            DeleteSpan(i);
        } else if (r.StyleIdx() >= 0 && r.StyleIdx() < FStyles.Count()) {
            ++uses[size_t(r.StyleIdx())];
        }
    }
    bool deleted = false;
    for (int s = FStyles.Count() - 1; s >= 0; --s)
        if (uses[size_t(s)] == 0) {
            FStyles.Delete(s);
            deleted = true;
        }
    if (!deleted)
        return;
    // Deleting a style moves the later ones down. Use counts of 2, 0, 1 give the new indices 0,
    // -1, 1, so spans of style 2 now name style 1.
    std::vector<int> renumber(uses.size(), -1);
    int next = 0;
    for (size_t s = 0; s < uses.size(); ++s)
        if (uses[s] > 0)
            renumber[s] = next++;
    for (TFormatRange &r : FFormatRanges)
        r.SetStyleIdx(renumber[size_t(r.StyleIdx())]);
}

// Succeeds if touching spans cover the range without a gap; Style is then the intersection of
// their styles, including a Style passed in. A gap at StartPos leaves Style as it was, while a
// later gap resets it.
bool TecEmbeddedObjects::RangeStyle(
    int StartPos, int EndPos, std::unique_ptr<TSyntaxFormat> &Style) const
{
    int i = SpanNextAt(StartPos);
    if (i < 0 || FFormatRanges[size_t(i)].StartPos() > StartPos)
        return false;
    for (;; ++i) {
        const TFormatRange &r = FFormatRanges[size_t(i)];
        const TSyntaxFormat *style = FStyles.Items(r.StyleIdx());
        if (!Style)
            Style = CopyStyle(style);
        else
            Style->Intersect(style);
        if (r.EndPos() >= EndPos)
            return true;
        if (i == SpanCount() - 1 || FFormatRanges[size_t(i + 1)].StartPos() != r.EndPos()) {
            Style.reset();
            return false;
        }
    }
}

void TecEmbeddedObjects::ClearFormatting()
{
    FFormatRanges.clear();
    FStyles.Clear();
}

void TecEmbeddedObjects::ClearFormatting(int StartPos, int EndPos)
{
    int i = SpanPriorAt(EndPos);
    // The span reaching past EndPos keeps its right part. If it also began before StartPos it held
    // the whole range, and as spans do not overlap, nothing else is left to clear: 0-10 cleared at
    // 3-6 becomes 0-3 and 6-10.
    if (i >= 0 && Span(i).EndPos() > EndPos) {
        const TFormatRange r = Span(i);
        Span(i).SetStartPos(EndPos);
        if (r.StartPos() < StartPos) {
            FFormatRanges.insert(
                FFormatRanges.begin() + i, TFormatRange(r.StartPos(), StartPos, r.StyleIdx()));
            PackFormatRanges();
            return;
        }
        --i;
    }
    while (i >= 0 && Span(i).StartPos() >= StartPos)
        DeleteSpan(i--);
    if (i >= 0 && Span(i).EndPos() > StartPos)
        Span(i).SetEndPos(StartPos);
    PackFormatRanges();
}

void TecEmbeddedObjects::SetFormatEnabled(bool Value)
{
    if (Value == FFormatEnabled)
        return;
    FFormatEnabled = Value;
    // A copy, so the loop stays valid if a client leaves the list while it is told.
    const std::vector<QObject *> clients = Clients();
    for (QObject *client : clients)
        if (auto *c = dynamic_cast<IecSyntClient *>(client))
            c->FormatChanged();
}

// Returns the next offset where the styling may change, or -1. With one span 3-7, offset 0 gives 3
// and no entry, 3 adds the entry and gives 7, and 7 gives -1.
int TecEmbeddedObjects::GetStyleEntries(int Pos, TStyleEntries &List) const
{
    if (!FFormatEnabled)
        return -1;
    const int i = SpanNextAt(Pos);
    if (i < 0)
        return -1;
    const TFormatRange &r = FFormatRanges[size_t(i)];
    if (r.StartPos() > Pos)
        return r.StartPos();
    List.Add(FStyles.Items(r.StyleIdx()), r.StartPos(), r.EndPos(), false);
    return r.EndPos();
}

void TecEmbeddedObjects::FormatTextChanged(int Pos, int Count)
{
    if (Pos == -1) {
        ClearFormatting();
        return;
    }
    if (Count == 0 || FFormatRanges.empty())
        return;
    // Spans ending at or before Pos are left alone, so text inserted right behind a span stays
    // outside it. A span starting at Pos is shifted, and one around Pos grows.
    const int first = SpanNextAt(Pos);
    if (first < 0)
        return;
    // With Pos 4 and Count -3, offsets 4 to 6 go: a span 2-5 becomes 2-4, 5-9 becomes 4-6, 5-7 is
    // deleted and 8-10 becomes 5-7.
    const int deletedEnd = Pos - Count;
    for (int i = SpanCount() - 1; i >= first; --i) {
        TFormatRange &r = Span(i);
        if (Count > 0 || r.StartPos() >= deletedEnd) {
            if (r.StartPos() >= Pos)
                r.SetStartPos(r.StartPos() + Count);
            r.SetEndPos(r.EndPos() + Count);
        } else if (r.StartPos() >= Pos && r.EndPos() <= deletedEnd) {
            DeleteSpan(i);
        } else {
            if (r.StartPos() > Pos)
                r.SetStartPos(Pos);
            r.SetEndPos(std::max(Pos, r.EndPos() + Count));
        }
    }
    // A deletion can bring two spans of one style together, or remove the last use of a style.
    PackFormatRanges();
}

// Changes nothing and throws at the first broken rule. Touching spans are allowed as long as their
// styles differ.
void TecEmbeddedObjects::CheckFormatInvariants() const
{
    std::vector<bool> used(size_t(FStyles.Count()), false);
    for (int i = 0; i < SpanCount(); ++i) {
        const TFormatRange &r = FFormatRanges[size_t(i)];
        if (r.Size() <= 0)
            throw Exception(QStringLiteral("Empty format range %1").arg(i));
        if (r.StyleIdx() < 0 || r.StyleIdx() >= FStyles.Count())
            throw Exception(QStringLiteral("Format range %1 has no style").arg(i));
        used[size_t(r.StyleIdx())] = true;
        if (i > 0) {
            const TFormatRange &p = FFormatRanges[size_t(i - 1)];
            if (p.EndPos() > r.StartPos())
                throw Exception(
                    QStringLiteral("Format ranges %1 and %2 overlap").arg(i - 1).arg(i));
            if (p.EndPos() == r.StartPos() && p.StyleIdx() == r.StyleIdx())
                throw Exception(
                    QStringLiteral("Format ranges %1 and %2 not joined").arg(i - 1).arg(i));
        }
    }
    for (size_t s = 0; s < used.size(); ++s)
        if (!used[s])
            throw Exception(QStringLiteral("Style %1 unused").arg(s));
}
