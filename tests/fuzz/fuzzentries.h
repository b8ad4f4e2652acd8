#pragma once
// The entry points of the fuzz targets, compiled into the replay test under their own names.

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <vector>

struct TFuzzEntry
{
    const char *Name; // the target's file name without ".cpp" ("fuzz_inifile")
    int (*Run)(const uint8_t *data, size_t size);
};

const std::vector<TFuzzEntry> &FuzzEntries();

// Test names and messages show the target's name.
inline void PrintTo(const TFuzzEntry &Entry, std::ostream *Out)
{
    *Out << Entry.Name;
}
