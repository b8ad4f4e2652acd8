/*
 * Puts a text or a number into lines at a column, at the line end or over a column block.
 * FillLines works on a list and FillText on one string, but both run a single TFiller over their
 * lines in order, since it carries the counter from one filled line to the next. For a numbered
 * line FillPiece merges the number, written by FormatCounter, into the text. Lines that the
 * options leave out are copied as they are.
 */
#include "tools/core/fill.h"

#include "tools/core/linetools.h"

#include <algorithm>

QString FormatCounter(qint64 Value, int Digits)
{
    const bool negative = Value < 0;
    // Through unsigned so that the lowest value has a magnitude too.
    const quint64 magnitude = negative ? quint64(0) - quint64(Value) : quint64(Value);
    QString digits = QString::number(magnitude);
    // The sign is added after the padding and does not count as a digit: -5 with Digits 3 gives
    // "-005".
    if (Digits > digits.size())
        digits.prepend(QString(Digits - digits.size(), u'0'));
    return negative ? u'-' + digits : digits;
}

QString FillPiece(const QString &Text, bool Numbering, qint64 Number, int Digits)
{
    if (!Numbering)
        return Text;
    const QString number = FormatCounter(Number, Digits);
    const qsizetype at = Text.indexOf(u'%');
    if (at < 0)
        return number + Text;
    QString piece = Text;
    piece.replace(at, 1, number);
    return piece;
}

namespace {

// Fills one line after another, the counter going on from line to line.
class TFiller
{
public:
    TFiller(const TFillOptions &Options, const TFillDraw &Draw)
        : FOptions(Options),
          FDraw(Draw),
          FDigits(std::max(Options.Digits, 0)),
          FWidth(std::max(Options.BlockWidth, 0)),
          FFixed(Options.Block ? Options.Text.left(FWidth) : Options.Text)
    {
        if (Options.Numbering)
            FCounter = Options.Random ? DrawNumber() : Options.Start;
    }

    // Appends line Index (from 0) to Out, filled when the options take it.
    void Append(int Index, QStringView Line, QString &Out)
    {
        if (Index < FOptions.First - 1 || Index > FOptions.Last - 1
            || (FOptions.SkipBlank && IsBlankLine(Line))) {
            Out += Line;
            return;
        }
        // Column counts from 1, while at is an offset. With Column 5 the line "ab" gives at = 2,
        // and 2 blanks are added so that the piece starts at column 5.
        const qsizetype column
            = FOptions.AtLineEnd ? Line.size() + 1 : std::max<qsizetype>(FOptions.Column, 1);
        const qsizetype at = std::min(column - 1, Line.size());
        Out += Line.first(at);
        if (at < column - 1)
            Out.resize(Out.size() + (column - 1 - at), u' ');
        if (FOptions.Numbering) {
            QString piece = FillPiece(FOptions.Text, true, FCounter, FDigits);
            if (FOptions.Block)
                piece.truncate(FWidth);
            Out += piece;
            // The next number is fetched only after a filled line, so lines left out above use
            // none up. The counter has 64 bits, so a step past the int range does not wrap.
            FCounter = FOptions.Random ? DrawNumber() : FCounter + FOptions.Step;
        } else {
            Out += FFixed;
        }
        // In a block the FWidth replaced columns are skipped. A shorter piece is not padded, so
        // what follows moves left.
        const qsizetype rest = FOptions.Block ? at + FWidth : at;
        if (rest < Line.size())
            Out += Line.sliced(rest);
    }

private:
    qint64 DrawNumber() const { return FOptions.Start > 0 && FDraw ? FDraw(FOptions.Start) : 0; }

    const TFillOptions &FOptions;
    const TFillDraw &FDraw;
    const int FDigits;
    const int FWidth;
    // Declared after FWidth, since its initial value uses it.
    const QString FFixed;
    qint64 FCounter = 0;
};

} // namespace

void FillLines(QStringList &Lines, const TFillOptions &Options, const TFillDraw &Draw,
    const std::function<void(int Done)> &Progress)
{
    TFiller filler(Options, Draw);
    for (int i = 0; i < Lines.size(); ++i) {
        if (Progress && (i + 1) % kLineProgressStep == 0)
            Progress(i + 1);
        // Append reads the old line through a view, so the result is built apart and moved in
        // afterwards.
        QString line;
        filler.Append(i, Lines[i], line);
        Lines[i] = std::move(line);
    }
}

QString FillText(QStringView Text, const TFillOptions &Options, const TFillDraw &Draw,
    const QString &Break, int LinesOfEmptyText, const std::function<void(int Done)> &Progress)
{
    TFiller filler(Options, Draw);
    QString out;
    if (Text.isEmpty()) {
        for (int i = 0; i < LinesOfEmptyText; ++i) {
            if (i > 0)
                out += Break;
            filler.Append(i, {}, out);
        }
        return out;
    }
    out.reserve(Text.size() + Text.size() / 4);
    const char16_t *data = Text.utf16();
    const qsizetype size = Text.size();
    qsizetype start = 0;
    for (int i = 0; start < size; ++i) {
        if (Progress && (i + 1) % kLineProgressStep == 0)
            Progress(i + 1);
        qsizetype end = start;
        while (end < size && data[end] != u'\r' && data[end] != u'\n')
            ++end;
        filler.Append(i, Text.sliced(start, end - start), out);
        if (end == size)
            break;
        out += Break;
        // After a final break start equals size and the loop ends, so "a\n" is filled as one line,
        // not two.
        start = end + (data[end] == u'\r' && end + 1 < size && data[end + 1] == u'\n' ? 2 : 1);
    }
    return out;
}
