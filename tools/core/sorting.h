#pragma once
// Sorting lines and swapping two selections, without widgets. The lines are sorted as views of
// the text in hand (an array of spans, no copy of a line); the result keeps every line, blank
// ones included, joins them with the text's own break and ends with a break exactly when the
// text in hand did.

#include <QList>
#include <QString>
#include <QStringView>
#include <vector>

// The lines of a text as views into it, cut at CR LF, a lone CR and a lone LF; a break at the
// very end starts no further line. FinalBreak tells whether the text ended with one.
struct TLineViews
{
    std::vector<QStringView> Lines;
    bool FinalBreak = false;
};
TLineViews ViewLines(QStringView Text);
// The lines joined by Break, with one more at the end when FinalBreak.
QString JoinViews(const std::vector<QStringView> &Lines, const QString &Break, bool FinalBreak);

// Ordinal order of UTF-16 code units, case-sensitive: negative, 0 or positive.
int CompareOrdinal(QStringView A, QStringView B);

// What the sort dialog orders the lines on.
struct TSortKeys
{
    enum TKind {
        WholeLine, // the whole line
        Fields,    // the listed fields, then the whole line
        Stretch    // Length characters from Position (from 1), then the whole line
    };
    TKind Kind = WholeLine;
    QString Separator;
    QList<int> FieldNumbers; // in the order listed; none: the whole line
    int Position = 1;
    int Length = 1;
};

// The key of one field: a field made only of digits is zero-filled on the left to Width (the
// length of the longest such field of the text); any other field, an empty or missing one
// included, is its own text. For the tests of the order.
QString FieldKey(QStringView Field, int Width);

// The text's lines in order (Descending reverses it), joined by Break.
QString SortLines(QStringView Text, const TSortKeys &Keys, bool Descending, const QString &Break);
inline QString SortLines(QStringView Text, bool Descending, const QString &Break)
{
    return SortLines(Text, TSortKeys {}, Descending, Break);
}

// The sort dialog's key list: Field appended unless already listed.
bool AddSortField(QList<int> &Fields, int Field);
// The list as the dialog shows it: the numbers separated by one blank.
QString SortFieldsText(const QList<int> &Fields);

// Two selections of a text, as offsets [Start, End).
struct TTextSpan
{
    int Start = 0;
    int End = 0;
};
// The span of a caret's selection: Count characters after the caret, or before it when
// negative.
TTextSpan CaretSelectionSpan(int CaretOffset, int Count);
// The smallest range holding both spans, with the text it takes once they are swapped.
// False when the spans overlap (or lie outside the text).
bool SwapSpans(QStringView Text, TTextSpan A, TTextSpan B, int &Pos, int &Length, QString &Result);
