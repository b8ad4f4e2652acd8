#pragma once
// The order of a list of texts by the locale's collation without case, stable: equal texts keep
// their order. The same as sorting by each text's collation sort key of its case-folded form,
// made cheaper: the texts are first sorted by their case-folded code units, held in one buffer,
// and that order is kept when the collator agrees with every adjacent pair (a list of words
// usually); else the sort keys decide, as they would alone.

#include <QCollator>
#include <QStringList>
#include <vector>

// Positions into Keys, in order, by Collator (set to ignore case): only its comparisons and sort
// keys are used.
std::vector<int> CaselessCollatedOrder(const QStringList &Keys, const QCollator &Collator);
