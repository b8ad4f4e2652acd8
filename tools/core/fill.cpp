#include "tools/core/fill.h"

#include "tools/core/linetools.h"

#include <algorithm>

QString FormatCounter(qint64 Value, int Digits)
{
    const bool negative = Value < 0;
    // Through unsigned so that the lowest value has a magnitude too.
    const quint64 magnitude = negative ? quint64(0) - quint64(Value) : quint64(Value);
    QString digits = QString::number(magnitude);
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

void FillLines(QStringList &Lines, const TFillOptions &Options, const TFillDraw &Draw,
    const std::function<void(int Done)> &Progress)
{
    const int digits = std::max(Options.Digits, 0);
    const auto draw
        = [&]() -> qint64 { return Options.Start > 0 && Draw ? Draw(Options.Start) : 0; };
    qint64 counter = 0;
    if (Options.Numbering)
        counter = Options.Random ? draw() : Options.Start;
    const bool plainPiece = !Options.Numbering;
    const QString fixed
        = Options.Block ? Options.Text.left(std::max(Options.BlockWidth, 0)) : Options.Text;
    const int first = Options.First - 1, last = Options.Last - 1;
    for (int i = 0; i < Lines.size(); ++i) {
        if (Progress && (i + 1) % kLineProgressStep == 0)
            Progress(i + 1);
        if (i < first || i > last)
            continue;
        QString &line = Lines[i];
        if (Options.SkipBlank && IsBlankLine(line))
            continue;
        const qsizetype column
            = Options.AtLineEnd ? line.size() + 1 : std::max<qsizetype>(Options.Column, 1);
        if (line.size() < column - 1)
            line.append(QString(column - 1 - line.size(), u' '));
        QString piece = plainPiece ? fixed : FillPiece(Options.Text, true, counter, digits);
        if (Options.Block) {
            const qsizetype width = std::max(Options.BlockWidth, 0);
            if (!plainPiece)
                piece.truncate(width);
            line.replace(column - 1, width, piece);
        } else {
            line.insert(column - 1, piece);
        }
        if (Options.Numbering)
            counter = Options.Random ? draw() : counter + Options.Step;
    }
}
