#pragma once
// The comparison of two text files line by line, without widgets: reading each file the way
// documents are read, pairing the lines through the difference engine over one hash per line,
// and the report of the differences. The comparison window shows what this computes.

#include "tools/core/diff.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

// How a compared file was coded, so that a text saved "like file 1" gets the same bytes back.
enum class TCompareCoding {
    Ansi,    // the system ANSI code page, no mark
    Utf8,    // valid UTF-8 without mark
    Utf8Bom, // the marks decide
    Utf16LE,
    Utf16BE
};

struct TCompareFile
{
    QStringList Lines;
    TCompareCoding Coding = TCompareCoding::Ansi;
    QString LineEnd = u"\n"_qs; // the file's first line end; LF when it has none
    bool FinalBreak = false;    // the last line is ended
};

// Reads a file as documents are read: a byte-order mark decides, else valid UTF-8, else the
// system ANSI code page. False (and `file` untouched) when it does not exist or cannot be read.
bool LoadCompareFile(const QString &path, TCompareFile &file);

// The lines joined by `like`'s line end (ended by one when `like` ends its last line), in its
// coding. An ANSI text holding a character the code page lacks is written as UTF-8 with a mark
// instead, so nothing turns into "?".
QByteArray EncodeLikeFile(const QStringList &lines, const TCompareFile &like);

// Whether two lines are equal under the options the line hash uses (case by the locale's lower
// case, blanks = TAB and SPACE dropped). The hash alone is not proof: it keeps only the low
// byte of each code unit, and two different lines may share a CRC.
bool SameLine(const QString &a, const QString &b, bool ignoreCase, bool ignoreBlanks);

struct TCompareResult
{
    std::vector<TChangeKind> Kinds; // one per record: pane line i is record i
    QStringList Left, Right;        // the two pane texts, an empty filler line opposite a change
    QStringList Report;             // the header and one line per difference
    std::vector<int> Adds, Modifs, Deletes; // the record numbers of each kind of change
    TDiffStats Stats;                       // counted on Kinds, after the text check
};

// The four header lines of a report.
QStringList CompareReportHeader(const QString &label1, const QString &label2);

// Compares lines1 with lines2 in `diff` (integer mode over HashLine), then checks every pair
// the engine matched by its text: a pair that differs is a modification. False when the run
// was cancelled or refused; `result` then holds only the report header.
bool CompareLines(TDiff &diff, const QStringList &lines1, const QStringList &lines2,
    bool ignoreCase, bool ignoreBlanks, const QString &label1, const QString &label2,
    TCompareResult &result);

// The changed characters of one modified line: for each change of the character comparison,
// the offset in the left line and in the right line that gets a mark (-1: the line break before
// the line, for an addition or deletion at its start).
struct TCharMarks
{
    std::vector<int> Left, Right;
};
TCharMarks CompareChars(const QString &left, const QString &right);

// The report file's bytes: every line ended by CR LF, in Windows-1252 when every character fits,
// else in UTF-8 with a byte-order mark.
QByteArray EncodeReport(const QStringList &lines);

// The options panel of the status bar: "  (Casse ignorée, Blancs ignorés)", either part alone,
// or empty.
QString CompareOptionsText(bool ignoreCase, bool ignoreBlanks);

// Stepping over the records of a comparison shown in a pane of Kinds.size() + 1 lines (the pane
// ends with an empty line past the last record). Each answers the line to go to, or -1.
// The next difference after line c: past c's run of its kind, then past any matches; a line
// before the pane's last.
int NextDifference(const std::vector<TChangeKind> &kinds, int c);
// The previous one: back over c's run, then over matches; a line above line 0 (the last line
// of the preceding difference block).
int PreviousDifference(const std::vector<TChangeKind> &kinds, int c);
// The end (exclusive) of the block of lines of p's kind that starts at p, never past the
// pane's last line; -1 when p is the pane's last line.
int BlockEnd(const std::vector<TChangeKind> &kinds, int p);
