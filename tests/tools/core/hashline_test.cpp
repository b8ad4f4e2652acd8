/*
 * Tests HashLine, a CRC-32 over the low byte of each code unit, with options that make lines
 * differing only in case or blanks hash alike. Known check values and a slow reference run over
 * seeded random strings confirm the numbers, and a table then compares hashes in pairs.
 */
#include "tools/core/hashline.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Works one bit at a time in the reflected form of CRC-32, where each byte enters at the low end.
// The empty string gives 0, the same as ~0xFFFFFFFF.
uint32_t BitwiseCrc(const QString &s)
{
    if (s.isEmpty())
        return 0;
    uint32_t crc = 0xFFFFFFFFu;
    for (QChar c : s) {
        crc ^= uint8_t(c.unicode());
        for (int k = 0; k < 8; ++k)
            crc = (crc & 1) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
    }
    return ~crc;
}

} // namespace

TEST(HashLine, StandardCrcOverLowBytes)
{
    EXPECT_EQ(HashLine(u"123456789"_qs, false, false), 0xCBF43926u);
    EXPECT_EQ(
        HashLine(u"The quick brown fox jumps over the lazy dog"_qs, false, false), 0x414FA339u);
    EXPECT_EQ(HashLine(QString(), false, false), 0u);
    EXPECT_EQ(CalcCRC32(nullptr, 0), 0u);
    // Only the low byte of a code unit counts.
    EXPECT_EQ(HashLine(QString(QChar(0x41)), false, false),
        HashLine(QString(QChar(0x141)), false, false));

    std::mt19937 rng(42);
    for (int n = 0; n < 200; ++n) {
        QString s;
        // Lengths run from 0 to 22, and units below 0x3000 include many whose high byte must be
        // ignored.
        for (int len = int(rng() % 23); len > 0; --len)
            s += QChar(char16_t(rng() % 0x3000));
        EXPECT_EQ(HashLine(s, false, false), BitwiseCrc(s)) << n;
    }
}

TEST(HashLine, OptionsMakeLinesAlike)
{
    const struct
    {
        const char16_t *a;
        const char16_t *b;
        bool ignoreCase, ignoreBlanks, same;
    } cases[] = {
        {u"a b", u"ab", false, true, true},
        {u"\ta  b ", u"ab", false, true, true},
        {u"a b", u"ab", false, false, false},
        {u"a\u00A0b", u"ab", false, true, false}, // other white space stays
        {u"ABC", u"abc", true, false, true},
        {u"ÉTÉ", u"été", true, false, true},
        {u"ABC", u"abc", false, false, false},
        {u"A B", u"ab", true, true, true},
        {u"  ", u"", false, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.a).toStdString());
        // Only equality counts here, not the hash values; a line of two blanks loses everything
        // and must hash like the empty one.
        const bool same = HashLine(QString::fromUtf16(c.a), c.ignoreCase, c.ignoreBlanks)
            == HashLine(QString::fromUtf16(c.b), c.ignoreCase, c.ignoreBlanks);
        EXPECT_EQ(same, c.same);
    }
}
