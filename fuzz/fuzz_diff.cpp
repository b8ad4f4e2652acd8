// The difference engine on any pair of sequences: the script must walk both sequences once, in
// order, rebuild the second from the first, and its counters must count its records.

#include "tools/core/diff.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    // The first byte splits the rest; a small alphabet makes matches common.
    const size_t split = 1 + data[0] % (size - 1);
    const unsigned alphabet = 2 + data[0] % 7;
    std::vector<int> a, b;
    for (size_t i = 1; i < size; ++i)
        (i < split ? a : b).push_back(int(data[i] % alphabet));

    TDiff diff;
    if (!diff.Execute(a.data(), b.data(), int(a.size()), int(b.size())))
        std::abort();
    size_t next1 = 0, next2 = 0;
    TDiffStats counted;
    for (int n = 0; n < diff.Count(); ++n) {
        const TCompareRec r = diff.Compares(n);
        const bool takes1 = r.Kind != ckAdd, takes2 = r.Kind != ckDelete;
        if (takes1 && (size_t(r.oldIndex1) != next1++ || a[size_t(r.oldIndex1)] != r.int1))
            std::abort();
        if (takes2 && (size_t(r.oldIndex2) != next2++ || b[size_t(r.oldIndex2)] != r.int2))
            std::abort();
        if ((r.Kind == ckNone) != (takes1 && takes2 && r.int1 == r.int2))
            std::abort();
        ++(r.Kind == ckNone          ? counted.matches
                : r.Kind == ckAdd    ? counted.adds
                : r.Kind == ckDelete ? counted.deletes
                                     : counted.modifies);
    }
    if (next1 != a.size() || next2 != b.size() || !(counted == diff.DiffStats()))
        std::abort();
    return 0;
}
