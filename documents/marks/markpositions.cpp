/*
 * Moves marks with edits and finds the line they fall on, in plain text offsets.
 */
#include "documents/marks/markpositions.h"

#include "engine/text/store/memostrings.h"

void ShiftMarkPositions(QList<int> &Marks, int Pos, int Count)
{
    if (Pos < 0 || Count == 0)
        return;
    for (int &p : Marks) {
        if (p <= Pos)
            continue;
        p += Count;
        // Mark 12 with 5 units removed at 10 would become 7, before the edit, so it lands on 10.
        if (p <= Pos)
            p = Pos;
    }
}

int FirstMarkOnLine(const QList<int> &Marks, int LineStart, int LineLength)
{
    for (int i = 0; i < Marks.size(); ++i)
        if (Marks[i] >= LineStart && Marks[i] <= LineStart + LineLength)
            return i;
    return -1;
}

int LineOfMark(const TSyntMemoStrings &Lines, int Offset)
{
    if (Offset < 0 || Offset > Lines.TextLength() || Lines.Count() == 0)
        return -1;
    const int line = Lines.StrToCaret(Offset).y();
    const int start = Lines.CaretToStr(QPoint(0, line));
    // Offsets past the line's length are in its break.
    return Offset - start <= Lines.LineLength(line) ? line : -1;
}
