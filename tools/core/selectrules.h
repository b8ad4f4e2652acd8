#pragma once
// The text rules behind the selection, caret and mark commands, apart from any editor: bracket
// pairs, paragraphs, the numbers put at carets, the go-to target and the mark order. Offsets
// count UTF-16 code units from the start of the text; lines and columns count from 0.

#include <QList>
#include <QString>
#include <QStringView>

#include <functional>
#include <vector>

// The opening bracket that encloses Caret: walking left from the character before it, the
// first "(", "[" or "{" not closed before the caret. -1 when none.
int EnclosingBracket(QStringView Text, int Caret);

// The partner of the bracket at Pos: forward from an opening one, backward from a closing one,
// counting only brackets of the same pair. -1 when Pos holds no bracket or it has no partner.
int MatchingBracket(QStringView Text, int Pos);

// True for one of "()[]{}".
bool IsBracket(QChar C);

// The paragraph around Line: the run of non-blank lines holding it (IsBlankLine of
// linetools.h tells a blank one), as first and last line.
// False when Line itself is blank (or outside the Count lines).
bool ParagraphLines(
    int Count, int Line, const std::function<bool(int)> &Blank, int &First, int &Last);

// The step of the every-n-th-line carets from the typed text: a text that is not a number, or
// a number below 1, counts as 1.
int CaretLineStep(const QString &Typed);

// The digits a caret index takes when Count carets are numbered (the largest index's width).
int CaretIndexWidth(int Count);

// One caret to number: its column on the line and its index.
struct TCaretIndex
{
    int Column = 0;
    int Index = 0;
};

// Line with each caret's index, zero-padded to Width, put at the caret's column of the line as
// it was; a caret beyond the end appends its index without padding the line. Carets may come
// in any order; the rightmost is written first so that the others keep their place.
QString NumberedLine(QStringView Line, std::vector<TCaretIndex> Carets, int Width);

// Where the go-to dialog sends the caret, from its three fields as typed (a field that is not
// a number counts as 0): the position when it is neither "0" nor blank, else the line (from 1)
// and the character. Still to be brought inside the text (GotoPlace).
struct TGotoRequest
{
    bool ByOffset = false;
    int Offset = 0;
    int Line = 0; // from 0
    int Column = 0;
};
TGotoRequest GotoRequest(
    const QString &LineField, const QString &CharField, const QString &PositionField);

// The nearest place inside the text: an offset within 0..TextLength; a line within the text's
// lines and a column within that line (LineLength answers for a line).
int ClampOffset(int Offset, int TextLength);
void ClampLineColumn(
    int &Line, int &Column, int LineCount, const std::function<int(int)> &LineLength);

// The mark to go to from the line that starts at LineStart, as an index into Marks (kept in
// the order they were set); -1 when none.
// Next: the first mark, in setting order, after LineStart.
int NextMarkIndex(const QList<int> &Marks, int LineStart);
// Previous: the entry before the first entry i >= 1 whose offset is not below LineStart.
int PreviousMarkIndex(const QList<int> &Marks, int LineStart);

// The union of two ranges (start, length) as (start, length): from the smaller start to the
// larger end.
std::pair<int, int> RangeUnion(int StartA, int LengthA, int StartB, int LengthB);
