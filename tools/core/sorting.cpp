/*
 * Sorts lines and swaps two spans, copying characters only when the result is built. SortLines
 * cuts the text into views, orders them by one of three routes, reverses them if asked and joins
 * them. Each route sorts small entries made of a key's first eight units and the line's index,
 * falls back to full comparison when those units are equal, and lets Reorder place the views. The
 * views point into the caller's text, which must stay alive and unchanged until the join is done.
 */
#include "tools/core/sorting.h"

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <string_view>

TLineViews ViewLines(QStringView Text)
{
    TLineViews result;
    const char16_t *data = Text.utf16();
    const qsizetype size = Text.size();
    qsizetype start = 0;
    while (start < size) {
        qsizetype end = start;
        while (end < size) {
            const char16_t c = data[end];
            // Letters and digits lie above CR, so the first comparison alone dismisses them.
            if (c <= u'\r' && (c == u'\r' || c == u'\n'))
                break;
            ++end;
        }
        result.Lines.push_back(Text.sliced(start, end - start));
        if (end == size)
            return result;
        // CR LF is stepped over as one break: "a\r\n\nb" gives "a", an empty line and "b".
        start = end + (data[end] == u'\r' && end + 1 < size && data[end + 1] == u'\n' ? 2 : 1);
    }
    // Reached only when the text is empty or its last line ended with a break; the size test keeps
    // the empty text at false.
    result.FinalBreak = size > 0;
    return result;
}

QString JoinViews(const std::vector<QStringView> &Lines, const QString &Break, bool FinalBreak)
{
    // Counts one break per line, which is enough with or without the final one, so the string need
    // not grow while it is filled.
    qsizetype total = 0;
    for (QStringView line : Lines)
        total += line.size() + Break.size();
    QString result;
    result.reserve(total);
    for (size_t i = 0; i < Lines.size(); ++i) {
        if (i > 0)
            result += Break;
        result += Lines[i];
    }
    // Without lines there is no break either, so an empty list gives an empty text.
    if (FinalBreak && !Lines.empty())
        result += Break;
    return result;
}

namespace {

std::u16string_view Units(QStringView s)
{
    // As a std::u16string_view the text compares by code unit value, and a text comes before a
    // longer one that begins with it.
    return {s.utf16(), size_t(s.size())};
}

bool Before(QStringView A, QStringView B)
{
    return Units(A) < Units(B);
}

QStringView CutSeparator(const QString &Separator)
{
    // The result points into Separator, which must outlive it. The blank stands in for an empty
    // separator because FieldOf could not move forward on one.
    return Separator.isEmpty() ? QStringView(u" ") : QStringView(Separator);
}

// Field N (from 1) of a line cut at Separator; empty when the line has fewer fields.
QStringView FieldOf(QStringView Line, int N, QStringView Separator)
{
    if (N < 1 || Line.isEmpty())
        return {};
    // Skips N - 1 separators. Two in a row enclose an empty field: "a  b" cut at a blank has an
    // empty field 2 and "b" as field 3.
    qsizetype start = 0;
    for (int i = 1; i < N; ++i) {
        const qsizetype p = Line.indexOf(Separator, start);
        if (p < 0)
            return {};
        start = p + Separator.size();
    }
    const qsizetype p = Line.indexOf(Separator, start);
    return Line.sliced(start, (p < 0 ? Line.size() : p) - start);
}

bool AllDigits(QStringView s)
{
    // An empty field is not a number, so it gets no zeros and keeps its empty key.
    if (s.isEmpty())
        return false;
    return std::all_of(s.begin(), s.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// A field as its key: its text after Pad zeros.
struct TFieldKey
{
    QStringView Text;
    // Zeros that count as standing before Text without being stored, so padding a key allocates
    // nothing.
    int Pad = 0;
};

int CompareKeys(const TFieldKey &A, const TFieldKey &B)
{
    // Equal padding means the same leading zeros on both sides, so the texts alone decide.
    if (A.Pad == B.Pad) {
        const int c = Units(A.Text).compare(Units(B.Text));
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    // Compares as if the zeros were written out: "7" with Pad 1 against "12" with Pad 0 reads as
    // "07" against "12", and the first unit decides.
    const qsizetype la = A.Pad + A.Text.size(), lb = B.Pad + B.Text.size();
    const qsizetype common = std::min(la, lb);
    for (qsizetype i = 0; i < common; ++i) {
        const char16_t a = i < A.Pad ? u'0' : A.Text[i - A.Pad].unicode();
        const char16_t b = i < B.Pad ? u'0' : B.Text[i - B.Pad].unicode();
        if (a != b)
            return a < b ? -1 : 1;
    }
    return la < lb ? -1 : la > lb ? 1 : 0;
}

// The first eight units of a key (zeros past its end), the first in the high bits: ordering
// on them agrees with the ordinal order of the keys, and equal prefixes leave the rest to
// compare.
struct TEntry
{
    uint64_t High;
    uint64_t Low;
    uint32_t Index;

    bool operator<(const TEntry &Other) const
    {
        // Index takes no part: a tie here only means that the prefixes agree, and the sorts then
        // compare the keys themselves.
        return High != Other.High ? High < Other.High : Low < Other.Low;
    }
    bool SamePrefix(const TEntry &Other) const { return High == Other.High && Low == Other.Low; }
};

TEntry EntryOf(const TFieldKey &Key, uint32_t Index)
{
    uint64_t units[2] = {0, 0};
    for (qsizetype i = 0; i < 8; ++i) {
        const qsizetype at = i - Key.Pad;
        const char16_t c = i < Key.Pad ? u'0' : at < Key.Text.size() ? Key.Text[at].unicode() : 0;
        // Each shift moves the earlier units up, so integer order is unit order: "AB" gives High
        // 0x0041004200000000 and Low 0. A real U+0000 looks the same as the end of the key, one
        // more reason why equal prefixes need the full comparison.
        units[i / 4] = (units[i / 4] << 16) | c;
    }
    return {units[0], units[1], Index};
}

// Puts Lines in the order of Entries' indexes.
void Reorder(std::vector<QStringView> &Lines, const std::vector<TEntry> &Entries)
{
    // Built in a second vector, since writing in place would overwrite views still to be moved.
    // Entries must hold each index once, or a line would be lost or repeated.
    std::vector<QStringView> sorted;
    sorted.reserve(Lines.size());
    for (const TEntry &e : Entries)
        sorted.push_back(Lines[e.Index]);
    Lines.swap(sorted);
}

void SortWhole(std::vector<QStringView> &Lines)
{
    std::vector<TEntry> entries(Lines.size());
    for (size_t i = 0; i < Lines.size(); ++i)
        entries[i] = EntryOf({Lines[i], 0}, uint32_t(i));
    // The comparison reads Lines through the indexes, so Lines must keep its order until the sort
    // is over. Lines that tie have identical text, so it does not matter that std::sort is not
    // stable.
    std::sort(entries.begin(), entries.end(), [&](const TEntry &a, const TEntry &b) {
        if (!a.SamePrefix(b))
            return a < b;
        return Before(Lines[a.Index], Lines[b.Index]);
    });
    Reorder(Lines, entries);
}

// Sorts the lines on a key of KeyCount fields each, then on the whole line.
void SortOnKeys(std::vector<QStringView> &Lines, const std::vector<TFieldKey> &Keys, int KeyCount)
{
    std::vector<TEntry> entries(Lines.size());
    // Keys is one flat array with field j of line i at i * KeyCount + j. Only the first field
    // feeds the prefix.
    for (size_t i = 0; i < Lines.size(); ++i)
        entries[i] = EntryOf(Keys[i * size_t(KeyCount)], uint32_t(i));
    std::sort(entries.begin(), entries.end(), [&](const TEntry &x, const TEntry &y) {
        if (!x.SamePrefix(y))
            return x < y;
        const TFieldKey *ka = Keys.data() + size_t(x.Index) * size_t(KeyCount);
        const TFieldKey *kb = Keys.data() + size_t(y.Index) * size_t(KeyCount);
        // Starts again at the first field, because the prefix covered only its first eight units.
        for (int j = 0; j < KeyCount; ++j)
            if (const int c = CompareKeys(ka[j], kb[j]))
                return c < 0;
        return Before(Lines[x.Index], Lines[y.Index]);
    });
    Reorder(Lines, entries);
}

void SortOnFields(std::vector<QStringView> &Lines, const TSortKeys &Keys)
{
    const QStringView separator = CutSeparator(Keys.Separator);
    const int count = int(Keys.FieldNumbers.size());
    std::vector<TFieldKey> keys(Lines.size() * size_t(count));
    std::vector<qsizetype> widths(size_t(count), 0);
    // Two passes are needed: a pad depends on the widest field of the column, known only once each
    // line has been cut. With "7", "12" and "100" the width is 3, the pads are 2, 1 and 0, and the
    // order is 7, 12, 100.
    for (size_t i = 0; i < Lines.size(); ++i)
        for (int j = 0; j < count; ++j) {
            TFieldKey &key = keys[i * size_t(count) + size_t(j)];
            key.Text = FieldOf(Lines[i], Keys.FieldNumbers[j], separator);
            widths[size_t(j)] = std::max(widths[size_t(j)], key.Text.size());
        }
    for (size_t i = 0; i < Lines.size(); ++i)
        for (int j = 0; j < count; ++j) {
            TFieldKey &key = keys[i * size_t(count) + size_t(j)];
            if (AllDigits(key.Text))
                key.Pad = int(widths[size_t(j)] - key.Text.size());
        }
    SortOnKeys(Lines, keys, count);
}

void SortOnStretch(std::vector<QStringView> &Lines, const TSortKeys &Keys)
{
    // Position counts from 1: Position 3 with Length 2 takes the units at offsets 2 and 3. A
    // Position below 1 counts as 1, a negative Length as 0.
    const qsizetype from = std::max(Keys.Position, 1) - 1;
    const qsizetype length = std::max(Keys.Length, 0);
    std::vector<TFieldKey> keys(Lines.size());
    for (size_t i = 0; i < Lines.size(); ++i) {
        const QStringView line = Lines[i];
        // A line too short to reach the stretch keeps an empty key and sorts before those that
        // have one.
        if (from < line.size())
            keys[i].Text = line.sliced(from, std::min(length, line.size() - from));
    }
    SortOnKeys(Lines, keys, 1);
}

} // namespace

int CompareOrdinal(QStringView A, QStringView B)
{
    const int c = Units(A).compare(Units(B));
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

QString FieldKey(QStringView Field, int Width)
{
    if (!AllDigits(Field) || Field.size() >= Width)
        return Field.toString();
    // Spells out what TFieldKey expresses with Pad: "7" at Width 3 gives "007".
    QString key(Width - Field.size(), u'0');
    key += Field;
    return key;
}

QString SortLines(QStringView Text, const TSortKeys &Keys, bool Descending, const QString &Break)
{
    TLineViews lines = ViewLines(Text);
    // The field sort with no field listed falls through to the whole-line sort.
    if (Keys.Kind == TSortKeys::Fields && !Keys.FieldNumbers.isEmpty())
        SortOnFields(lines.Lines, Keys);
    else if (Keys.Kind == TSortKeys::Stretch)
        SortOnStretch(lines.Lines, Keys);
    else
        SortWhole(lines.Lines);
    // Reversing the finished order turns the tie-breaks round as well.
    if (Descending)
        std::reverse(lines.Lines.begin(), lines.Lines.end());
    return JoinViews(lines.Lines, Break, lines.FinalBreak);
}

bool AddSortField(QList<int> &Fields, int Field)
{
    if (Fields.contains(Field))
        return false;
    Fields.append(Field);
    return true;
}

QString SortFieldsText(const QList<int> &Fields)
{
    QStringList parts;
    for (int field : Fields)
        parts << QString::number(field);
    return parts.join(u' ');
}

TTextSpan CaretSelectionSpan(int CaretOffset, int Count)
{
    // A caret at 10 with Count -3 gives [7, 10), so Start never exceeds End.
    return Count >= 0 ? TTextSpan {CaretOffset, CaretOffset + Count}
                      : TTextSpan {CaretOffset + Count, CaretOffset};
}

bool SwapSpans(QStringView Text, TTextSpan A, TTextSpan B, int &Pos, int &Length, QString &Result)
{
    // Puts the earlier span first. On equal starts the shorter one leads, so an empty span at the
    // start of the other passes the overlap test below.
    if (B.Start < A.Start || (B.Start == A.Start && B.End < A.End))
        std::swap(A, B);
    // Touching spans are allowed, since A.End may equal B.Start. Together the tests place both
    // spans inside the text, as sliced requires.
    if (A.Start < 0 || A.End < A.Start || B.End < B.Start || B.End > Text.size() || A.End > B.Start)
        return false;
    Pos = A.Start;
    Length = B.End - A.Start;
    Result.clear();
    Result.reserve(Length);
    // The three pieces change places but the length stays: "abcde" with [0, 1) and [3, 5) gives
    // "de", "bc", "a", so "debca" at Pos 0 with Length 5.
    Result += Text.sliced(B.Start, B.End - B.Start);
    Result += Text.sliced(A.End, B.Start - A.End);
    Result += Text.sliced(A.Start, A.End - A.Start);
    return true;
}
