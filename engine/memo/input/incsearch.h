#pragma once
// The incremental search of the editor control: while it runs, typed characters extend a search
// string instead of the text, and each change searches again from the offset where the search
// started. The control's members (IncSearchStart, SetIncSearchStr, IncSearchStop) keep the state;
// these helpers hold the rules that need no widget.

#include <QString>

class TSyntMemoStrings;

// The offset a search starts from: the caret for FromPos -1, else FromPos clamped into the
// text (0 for an empty text).
int IncSearchStartPos(int FromPos, int CaretOffset, int TextLength);

// Where Str matches whole, trying the starts StartPos, StartPos + 1, ... or, Backward,
// StartPos, StartPos - 1, ... 0; the 0-based offset of the match, -1 when none (always for an
// empty Str).
int IncSearchFind(
    const TSyntMemoStrings &Text, const QString &Str, int StartPos, bool Backward, bool IgnoreCase);
