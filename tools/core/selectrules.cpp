/*
 * Text arithmetic on strings, numbers and callbacks, with no state kept between calls. The bracket
 * searches share PairOf, which turns a character into a pair number and a direction. The go-to
 * fields are first parsed into a request, whose values may lie outside the text until the two
 * clamp functions bring them in. Searches that find nothing answer -1.
 */
#include "tools/core/selectrules.h"

#include <algorithm>
#include <array>

namespace {

// The two arrays run in parallel: one index is one pair, and PairOf returns that index.
constexpr std::array<char16_t, 3> kOpening {u'(', u'[', u'{'};
constexpr std::array<char16_t, 3> kClosing {u')', u']', u'}'};

// The pair a bracket belongs to (0 to 2), -1 for any other character.
int PairOf(QChar C, bool &Opening)
{
    for (size_t i = 0; i < kOpening.size(); ++i) {
        if (C == QChar(kOpening[i])) {
            Opening = true;
            return int(i);
        }
        if (C == QChar(kClosing[i])) {
            Opening = false;
            return int(i);
        }
    }
    // Opening keeps the caller's value here, so it means something only when the result is not -1.
    return -1;
}

// A number as the fields and boxes read it: a text that is not one counts as 0.
int NumberOr0(const QString &Text)
{
    bool ok = false;
    const int value = Text.trimmed().toInt(&ok);
    return ok ? value : 0;
}

} // namespace

bool IsBracket(QChar C)
{
    bool opening = false;
    return PairOf(C, opening) >= 0;
}

int EnclosingBracket(QStringView Text, int Caret)
{
    // One counter per pair, so the pairs do not disturb each other: in "(a]" with the caret at 3,
    // "]" raises only its own counter and the "(" at 0 is still found.
    std::array<int, 3> open {};
    for (int i = std::min(Caret, int(Text.size())) - 1; i >= 0; --i) {
        bool opening = false;
        const int pair = PairOf(Text[i], opening);
        if (pair < 0)
            continue;
        if (!opening)
            ++open[size_t(pair)];
        else if (open[size_t(pair)] == 0)
            return i;
        else
            --open[size_t(pair)];
    }
    return -1;
}

int MatchingBracket(QStringView Text, int Pos)
{
    if (Pos < 0 || Pos >= Text.size())
        return -1;
    bool opening = false;
    const int pair = PairOf(Text[Pos], opening);
    if (pair < 0)
        return -1;
    const QChar same = Text[Pos];
    const QChar partner(opening ? kClosing[size_t(pair)] : kOpening[size_t(pair)]);
    const int step = opening ? 1 : -1;
    // Depth of nested brackets like the one at Pos. In "(a(b))" from 0, the "(" at 2 makes it 1,
    // the ")" at 4 brings it back to 0 and the ")" at 5 is the partner.
    int count = 0;
    for (int i = Pos + step; i >= 0 && i < Text.size(); i += step) {
        if (Text[i] == same) {
            ++count;
        } else if (Text[i] == partner) {
            if (count <= 0)
                return i;
            --count;
        }
    }
    return -1;
}

bool ParagraphLines(
    int Count, int Line, const std::function<bool(int)> &Blank, int &First, int &Last)
{
    if (Line < 0 || Line >= Count || Blank(Line))
        return false;
    First = Line;
    while (First > 0 && !Blank(First - 1))
        --First;
    Last = Line;
    while (Last + 1 < Count && !Blank(Last + 1))
        ++Last;
    return true;
}

int CaretLineStep(const QString &Typed)
{
    bool ok = false;
    // A number too large for int fails the conversion and so gives 1 too.
    const int n = Typed.trimmed().toInt(&ok);
    return ok && n >= 1 ? n : 1;
}

int CaretIndexWidth(int Count)
{
    return int(QString::number(std::max(Count, 0)).size());
}

QString NumberedLine(QStringView Line, std::vector<TCaretIndex> Carets, int Width)
{
    std::sort(Carets.begin(), Carets.end(),
        [](const TCaretIndex &a, const TCaretIndex &b) { return a.Column > b.Column; });
    QString result = Line.toString();
    for (const TCaretIndex &caret : Carets) {
        const QString index = QStringLiteral("%1").arg(caret.Index, Width, 10, QLatin1Char('0'));
        // The limit is the length of the line as it was, not of the growing result: "ab" with
        // index 1 at column 5 and index 2 at column 7 becomes "ab2", then "ab12".
        result.insert(std::clamp(caret.Column, 0, int(Line.size())), index);
    }
    return result;
}

TGotoRequest GotoRequest(
    const QString &LineField, const QString &CharField, const QString &PositionField)
{
    TGotoRequest request;
    const QString position = PositionField.trimmed();
    // The text is tested, not its value: "00" or "abc" still selects the offset, which is then 0.
    if (!position.isEmpty() && position != QLatin1String("0")) {
        request.ByOffset = true;
        request.Offset = NumberOr0(position);
        return request;
    }
    request.Column = NumberOr0(CharField);
    // An empty line field gives -1 here, which ClampLineColumn raises to 0.
    request.Line = NumberOr0(LineField) - 1;
    return request;
}

int ClampOffset(int Offset, int TextLength)
{
    return std::clamp(Offset, 0, std::max(TextLength, 0));
}

void ClampLineColumn(
    int &Line, int &Column, int LineCount, const std::function<int(int)> &LineLength)
{
    Line = std::clamp(Line, 0, std::max(LineCount - 1, 0));
    // Line has to be clamped first, since LineLength is asked about the clamped line, and not at
    // all when there are no lines.
    Column = std::clamp(Column, 0, LineCount > 0 ? LineLength(Line) : 0);
}

int NextMarkIndex(const QList<int> &Marks, int LineStart)
{
    for (int i = 0; i < Marks.size(); ++i)
        if (Marks[i] > LineStart)
            return i;
    return -1;
}

int PreviousMarkIndex(const QList<int> &Marks, int LineStart)
{
    // Starts at 1 because the answer is the entry before: marks 10, 30, 50 with LineStart 30 stop
    // at i = 1 and give 0.
    for (int i = 1; i < Marks.size(); ++i)
        if (Marks[i] >= LineStart)
            return i - 1;
    return -1;
}

std::pair<int, int> RangeUnion(int StartA, int LengthA, int StartB, int LengthB)
{
    const int start = std::min(StartA, StartB);
    // A gap between the ranges is included: (2, 3) and (10, 4) give (2, 12).
    const int end = std::max(StartA + LengthA, StartB + LengthB);
    return {start, end - start};
}
