#pragma once
// Sorting the lines of a text in the ordinal order of their UTF-16 code units, over spans of its
// one buffer.

#include "console/textfile.h"

#include <cstdint>

// Puts the lines in ascending order, or the reverse. Lines that compare equal are identical, so
// their order does not show. Returns false, leaving the text as it was, when the lines are
// already in that order. A text of at most `clesCourtes` units is sorted in its spans' own memory;
// a longer one (2^32 units or more by default) takes keys of its own.
bool TrierLignes(TTexteLignes &t, bool descendant, qsizetype clesCourtes = qsizetype(UINT32_MAX));
