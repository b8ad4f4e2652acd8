/*
 * Finds where lines begin and keeps those offsets right while the text is edited, at little cost
 * per edit. Shift, Insert and Erase first move the step boundary to the line they work at, so the
 * stored values on either side of it have one meaning, and Start adds the step back on reading.
 * Rebuild, Assign and Clear drop the pending step, since the starts they leave are final. LineOf
 * reads through Start too, so a lookup never has to settle the step first.
 */
#include "engine/text/store/lineindex.h"

#include "engine/text/store/sortedlist.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

std::vector<int> SplitLineStarts(QStringView Text)
{
    std::vector<int> starts;
    if (Text.isEmpty())
        return starts;
    // A guess of 40 characters a line; shorter lines only make the vector grow.
    starts.reserve(size_t(Text.size() / 40 + 1));
    starts.push_back(0);
    const auto *p = reinterpret_cast<const char16_t *>(Text.utf16());
    const int n = int(Text.size());
    int i = 0;
    while (i < n) {
#if defined(__SSE2__)
        // Most of a text holds no break: skip eight characters at a time.
        const __m128i cr = _mm_set1_epi16('\r');
        const __m128i lf = _mm_set1_epi16('\n');
        while (i + 8 <= n) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
            const int mask
                = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(v, cr), _mm_cmpeq_epi16(v, lf)));
            if (mask != 0) {
                // The mask holds two bits per character: a lowest set bit of 6 means the break is
                // at i + 3.
                i += __builtin_ctz(unsigned(mask)) / 2;
                break;
            }
            i += 8;
        }
        if (i >= n)
            break;
#endif
        const char16_t c = p[i];
        if (c == u'\n') {
            starts.push_back(i + 1);
        } else if (c == u'\r') {
            // CR LF is one break: "a\r\nb" gets the starts 0 and 3, with none at 2.
            if (i + 1 < n && p[i + 1] == u'\n')
                ++i;
            starts.push_back(i + 1);
        }
        ++i;
    }
    return starts;
}

void TLineIndex::MoveStepTo(int Line)
{
    // With nothing pending the stored values are already true, so the boundary can jump without
    // touching an entry.
    if (FStepDelta == 0 || Line == FStepFrom) {
        FStepFrom = Line;
        return;
    }
    const int n = Count();
    if (Line < FStepFrom) {
        for (int i = Line; i < std::min(FStepFrom, n); ++i)
            FStarts[size_t(i)] -= FStepDelta;
    } else {
        for (int i = FStepFrom; i < std::min(Line, n); ++i)
            FStarts[size_t(i)] += FStepDelta;
    }
    FStepFrom = Line;
}

void TLineIndex::Shift(int FromLine, int Delta)
{
    if (Delta == 0 || FromLine >= Count())
        return;
    MoveStepTo(FromLine);
    FStepDelta += Delta;
}

void TLineIndex::Insert(int At, const std::vector<int> &Starts)
{
    if (Starts.empty())
        return;
    MoveStepTo(At);
    auto it = FStarts.insert(FStarts.begin() + At, Starts.begin(), Starts.end());
    // The new entries stand at or after the step, so Start will add it to them; it is taken off
    // beforehand.
    for (size_t k = 0; k < Starts.size(); ++k, ++it)
        *it -= FStepDelta;
}

void TLineIndex::Erase(int First, int Last)
{
    if (First >= Last)
        return;
    MoveStepTo(First);
    FStarts.erase(FStarts.begin() + First, FStarts.begin() + Last);
}

void TLineIndex::Set(int Line, int Value)
{
    FStarts[size_t(Line)] = Value - (Line >= FStepFrom ? FStepDelta : 0);
}

void TLineIndex::Clear()
{
    FStarts.clear();
    FStepFrom = 0;
    FStepDelta = 0;
}

void TLineIndex::Rebuild(QStringView Text)
{
    FStarts = SplitLineStarts(Text);
    FStepFrom = 0;
    FStepDelta = 0;
}

void TLineIndex::Assign(std::vector<int> &&Starts)
{
    FStarts = std::move(Starts);
    FStepFrom = 0;
    FStepDelta = 0;
}

int TLineIndex::LineOf(int Offset) const
{
    const int n = Count();
    const int h = FHint.Line.load(std::memory_order_relaxed);
    if (h < n && Offset >= 0) {
        // Offset in line h, h + 1 or h - 1: two or three reads instead of a search.
        const int start = Start(h);
        if (start <= Offset) {
            if (h + 1 == n || Offset < Start(h + 1))
                return h;
            if (h + 2 == n || Offset < Start(h + 2)) {
                FHint.Line.store(h + 1, std::memory_order_relaxed);
                return h + 1;
            }
        } else if (h > 0 && Start(h - 1) <= Offset) {
            FHint.Line.store(h - 1, std::memory_order_relaxed);
            return h - 1;
        }
    }
    int line;
    BinarySearchCount(
        n, [&](int I) { return Start(I) - Offset; }, line);
    // A result of -1 is not kept: the hint is later used as an index, checked only against the
    // count.
    if (line >= 0)
        FHint.Line.store(line, std::memory_order_relaxed);
    return line;
}

void TLineIndex::CheckInvariants() const
{
    if (Count() > 0 && Start(0) != 0)
        InvariantBroken("the first line does not start at 0");
    for (int i = 1; i < Count(); ++i)
        if (Start(i) <= Start(i - 1))
            InvariantBroken("line starts are not strictly increasing");
}
