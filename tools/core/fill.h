#pragma once
// The fill engine, without widgets: a text put at a column of a range of lines, optionally
// with a growing or random number, at the end of each line, or over a column block.

#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>

struct TFillOptions
{
    QString Text;   // what is inserted; with numbering its first "%" takes the number
    int Column = 1; // from 1
    int First = 1;  // first and last line of the range, from 1
    int Last = 1;
    bool AtLineEnd = false; // after the last character of each line instead of Column
    bool SkipBlank = false; // blank lines kept as they are, the counter not advanced
    bool Numbering = false;
    bool Random = false; // a random number from 0 to below Start instead of a counter
    int Start = 0;       // first number, or the random numbers' bound
    int Step = 0;
    int Digits = 0;     // at least that many digits, zero-filled; 0 or less: no limit
    bool Block = false; // a column block is selected: its columns are replaced
    int BlockWidth = 0;
};

// A number from 0 up to but excluding Bound (Bound above 0).
using TFillDraw = std::function<int(int Bound)>;

// The number as "%.Nd" writes it: at least Digits digits, zero-filled, after its sign.
QString FormatCounter(qint64 Value, int Digits);

// The piece inserted for one line: the text with its first "%" replaced by the number, or the
// number in front when the text has none; the text alone without numbering.
QString FillPiece(const QString &Text, bool Numbering, qint64 Number, int Digits);

// Fills Lines in place. Draw is asked only for random numbers (a bound of 0 or less gives 0
// without asking). Progress, when set, hears every so many lines how many are done.
void FillLines(QStringList &Lines, const TFillOptions &Options, const TFillDraw &Draw,
    const std::function<void(int Done)> &Progress = {});

// The same over a whole text, its lines joined again by Break, a final break kept when the
// text had one. An empty text is LinesOfEmptyText empty lines first.
QString FillText(QStringView Text, const TFillOptions &Options, const TFillDraw &Draw,
    const QString &Break, int LinesOfEmptyText, const std::function<void(int Done)> &Progress = {});
