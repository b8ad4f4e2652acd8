#include "engine/text/store/rangelist.h"

// The plain lists are built once here, so every user of them checks the whole template.
template class TRangeList<TRange>;
template class TRangeCollection<TRange>;
