/*
 * Turns a line into a 32-bit CRC, optionally after dropping blanks and case differences. HashLine
 * prepares the text and CalcCRC32 folds it through tables that are computed at compile time.
 * Different lines can share a hash, so equal values alone do not prove equal text.
 */
#include "tools/core/hashline.h"

#include "platform/core/runtime.h"

#include <array>

namespace {

// Slicing-by-4 tables: Table[0] is the classic byte table, Table[t][b] the CRC of byte b
// followed by t zero bytes, so four code units fold in with four lookups.
struct TCrcTables
{
    std::array<std::array<uint32_t, 256>, 4> t {};
    constexpr TCrcTables()
    {
        for (uint32_t b = 0; b < 256; ++b) {
            uint32_t c = b;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[0][b] = c;
        }
        // Each row builds on the one before and on the whole of t[0], which must be finished
        // first.
        for (uint32_t b = 0; b < 256; ++b)
            for (int s = 1; s < 4; ++s)
                t[s][b] = (t[s - 1][b] >> 8) ^ t[0][t[s - 1][b] & 0xFF];
    }
};

constexpr TCrcTables Crc;

} // namespace

uint32_t CalcCRC32(const char16_t *p, qsizetype n)
{
    if (n <= 0)
        return 0;
    uint32_t crc = 0xFFFFFFFFu;
    const auto &t = Crc.t;
    while (n >= 4) {
        crc ^= uint32_t(uint8_t(p[0])) | uint32_t(uint8_t(p[1])) << 8
            | uint32_t(uint8_t(p[2])) << 16 | uint32_t(uint8_t(p[3])) << 24;
        // p[0] has three more bytes after it in the group, so it goes through t[3], and p[3]
        // through t[0].
        crc = t[3][crc & 0xFF] ^ t[2][(crc >> 8) & 0xFF] ^ t[1][(crc >> 16) & 0xFF]
            ^ t[0][crc >> 24];
        p += 4;
        n -= 4;
    }
    while (n-- > 0)
        crc = t[0][(crc ^ uint8_t(*p++)) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

uint32_t HashLine(const QString &S, bool IgnoreCase, bool IgnoreBlanks)
{
    // Without options the line is hashed in place, with no copy.
    if (!IgnoreCase && !IgnoreBlanks)
        return CalcCRC32(reinterpret_cast<const char16_t *>(S.utf16()), S.size());
    QString line = S;
    if (IgnoreBlanks)
        line.removeIf([](QChar c) { return c == u'\t' || c == u' '; });
    if (IgnoreCase)
        line = AnsiLowerCase(line);
    return CalcCRC32(reinterpret_cast<const char16_t *>(line.utf16()), line.size());
}
