#pragma once
// Line hashes for the comparison of two files: each line becomes one 32-bit value that the
// difference engine compares in integer mode.

#include <QString>
#include <cstdint>

// The standard CRC-32 (reflected polynomial 0xEDB88320, initial value 0xFFFFFFFF, result
// complemented) over the low byte of each of the n code units at p; the high bytes are
// ignored, so characters that differ only there hash alike. 0 for n = 0.
uint32_t CalcCRC32(const char16_t *p, qsizetype n);

// The hash of one line. IgnoreBlanks drops every TAB and SPACE (other white space stays);
// IgnoreCase compares the line's lower-case form under the locale's rules.
uint32_t HashLine(const QString &S, bool IgnoreCase, bool IgnoreBlanks);
