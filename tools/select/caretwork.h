#pragma once
// Extra carets made from the document's state (marks, search marks, every n-th line) and the
// numbering of the carets. Each places its carets in one update, without a repaint or a
// duplicate check per caret, so a caret on each of a million lines is made at once.

#include <QList>

class TSyntaxMemo;

// A caret at the start of each marked line (Marks: text offsets, in the order they were set);
// the selection is dropped first. False when there is no mark.
bool CaretsAtMarks(TSyntaxMemo &Memo, const QList<int> &Marks);

// A caret at the start (AtStart) or the end of each search mark, the normal caret at the first
// mark's start; the selection is dropped first. False when there is no search mark.
bool CaretsAtSearchMarks(TSyntaxMemo &Memo, bool AtStart);

// A caret at column 0 of every N-th line from the first (N >= 1), beside the carets there are;
// the normal caret becomes the first one when there was none. Nothing while the editor takes
// no extra caret.
void CaretsEveryNthLine(TSyntaxMemo &Memo, int N);

// Each caret's index (1, 2, ... in caret order, zero-padded to the width of the count) put at
// its place in one undo step; the extra carets then go, the caret staying at the first one.
// False with fewer than two extra carets, or when the editor refused the change.
bool NumberCarets(TSyntaxMemo &Memo);
