#pragma once
// Sorting the lines of a text in the ordinal order of their UTF-16 code units, over spans of its
// one buffer.

#include "console/textfile.h"

// Puts the lines in ascending order, or the reverse. Lines that compare equal are identical, so
// their order does not show. Returns false, leaving the text as it was, when the lines are
// already in that order.
bool TrierLignes(TTexteLignes &t, bool descendant);
