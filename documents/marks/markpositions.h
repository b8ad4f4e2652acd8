#pragma once
// Marks kept as text offsets (bookmarks, error lines): how they follow an edit and which line
// they fall on. An offset counts in UTF-16 code units from the start of the whole text.

#include <QList>

class TSyntMemoStrings;

// An edit at Pos changed the text by Count characters (> 0 inserted, < 0 removed): every mark
// after Pos moves by Count, and one whose text was removed lands on Pos. Marks at or before Pos
// stay.
void ShiftMarkPositions(QList<int> &Marks, int Pos, int Count);

// The first mark, in list order, with LineStart <= p <= LineStart + LineLength; -1 when none.
int FirstMarkOnLine(const QList<int> &Marks, int LineStart, int LineLength);

// The line an offset lies on (from its start to its end, line break excluded); -1 when it lies
// outside the text or inside a line break.
int LineOfMark(const TSyntMemoStrings &Lines, int Offset);
