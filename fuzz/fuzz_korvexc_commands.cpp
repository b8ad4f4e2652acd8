// Korvexc's command file, in process: see fuzz/korvexcfuzz.h.

#include "fuzz/korvexcfuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return korvexcfuzz::FuzzCommandes(data, size);
}
