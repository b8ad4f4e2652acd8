#include "platform/core/graphicvalues.h"

#include <cstdint>

int MulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    const int64_t product = int64_t(a) * b;
    int64_t q = product / c;
    const int64_t r = product % c;
    // Half away from zero: compare twice the remainder with the divisor.
    if (2 * (r < 0 ? -r : r) >= (c < 0 ? -int64_t(c) : int64_t(c)))
        q += ((product < 0) != (c < 0)) ? -1 : 1;
    return int(q);
}
