/*
 * Each test but the last types into one text field of a TConversionFields, calls the edit function
 * for that field, and checks what it wrote into the others, along with the warning it returned.
 * The struct is changed in place and often kept for the next edit, so many checks also show that
 * results of an earlier edit are replaced. The last test calls the plain conversion routines
 * without any fields.
 */
#include "tools/core/baseconversion.h"

#include <gtest/gtest.h>

namespace {

TEST(BaseConversion, DecimalEditSetsEveryOtherField)
{
    const struct
    {
        const char *Dec;
        const char *Bin, *Hex, *Oct, *Rom;
        bool Note;
    } cases[] = {
        {"255", "11111111", "FF", "377", "CCLV", false},
        {"0", "0", "0", "", "", false},
        {"1994", "11111001010", "7CA", "3712", "MCMXCIV", false},
        {"4999", "1001110000111", "1387", "11607", "MMMMCMXCIX", false},
        {"9999", "10011100001111", "270F", "23417", "MMMMMMMMMCMXCIX", false},
        {"0012", "1100", "C", "14", "XII", false},
        {"10000", "10011100010000", "2710", "23420", "???", true},
        {"-1", "11111111111111111111111111111111", "FFFFFFFF", "", "", false},
        {"2147483647", "1111111111111111111111111111111", "7FFFFFFF", "17777777777", "???", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Dec);
        TConversionFields f;
        f.Dec = QString::fromLatin1(c.Dec);
        EXPECT_EQ(DecimalEdited(f), TConversionWarning::None);
        EXPECT_EQ(f.Dec, QString::fromLatin1(c.Dec)); // the field typed in keeps its text
        EXPECT_EQ(f.Bin, QString::fromLatin1(c.Bin));
        EXPECT_EQ(f.Hex, QString::fromLatin1(c.Hex));
        EXPECT_EQ(f.Oct, QString::fromLatin1(c.Oct));
        EXPECT_EQ(f.Rom, QString::fromLatin1(c.Rom));
        EXPECT_EQ(f.NoteRomain, c.Note);
    }
}

TEST(BaseConversion, DecimalEditRefusesWhatIsNoInt32)
{
    // The first two values lie one step outside the 32-bit range at either end, so they pin both
    // limits.
    for (const char *text : {"2147483648", "-2147483649", "12a", "99999999999"}) {
        SCOPED_TRACE(text);
        TConversionFields f;
        f.Dec = QString::fromLatin1(text);
        const TConversionFields before = f;
        EXPECT_EQ(DecimalEdited(f), TConversionWarning::NotAnInteger);
        EXPECT_EQ(f, before); // nothing else changes
    }
    // Clearing the field puts "0" back, and the others follow.
    TConversionFields f;
    f.Dec = QStringLiteral("255");
    DecimalEdited(f);
    // Blanks count as an empty field. The struct still holds FF and CCLV from 255, so the checks
    // below also prove that old results are overwritten.
    f.Dec = QStringLiteral("  ");
    EXPECT_EQ(DecimalEdited(f), TConversionWarning::None);
    EXPECT_EQ(f.Dec, u"0"_qs);
    EXPECT_EQ(f.Bin, u"0"_qs);
    EXPECT_EQ(f.Hex, u"0"_qs);
    EXPECT_EQ(f.Oct, QString());
    EXPECT_EQ(f.Rom, QString());
    // The note goes away with a value in range.
    f.Dec = QStringLiteral("10000");
    // This edit raises the note first; otherwise the false checked after typing 5 would prove
    // nothing.
    DecimalEdited(f);
    f.Dec = QStringLiteral("5");
    DecimalEdited(f);
    EXPECT_FALSE(f.NoteRomain);
    EXPECT_EQ(f.Rom, u"V"_qs);
}

TEST(BaseConversion, OtherFieldsSetTheRestWithoutTouchingTheirOwnText)
{
    // Binary with 31 ones is the largest; 32 digits starting with 1 warn.
    TConversionFields f;
    f.Bin = QStringLiteral("1111111111111111111111111111111");
    EXPECT_EQ(BinaryEdited(f), TConversionWarning::None);
    EXPECT_EQ(f.Dec, u"2147483647"_qs);
    EXPECT_EQ(f.Hex, u"7FFFFFFF"_qs);
    f.Bin = QStringLiteral("10000000000000000000000000000000");
    // The copy pairs the new 32-digit text with the results of the 31-digit edit, so equality
    // means a refused edit neither converts nor clears anything.
    const TConversionFields before = f;
    EXPECT_EQ(BinaryEdited(f), TConversionWarning::BinaryTooLarge);
    EXPECT_EQ(f, before);

    // Leading zeros typed stay where they are typed.
    f = TConversionFields();
    f.Bin = QStringLiteral("0101");
    BinaryEdited(f);
    EXPECT_EQ(f.Bin, u"0101"_qs);
    EXPECT_EQ(f.Dec, u"5"_qs);
    EXPECT_EQ(f.Oct, u"5"_qs);
    EXPECT_EQ(f.Rom, u"V"_qs);
    f.Bin.clear();
    BinaryEdited(f);
    EXPECT_EQ(f.Dec, u"0"_qs);
    EXPECT_EQ(f.Hex, u"0"_qs);

    // FFFFFFFF in hexadecimal: -1, 32 ones, no octal, and no warning (the binary field was not
    // typed in).
    f = TConversionFields();
    f.Hex = QStringLiteral("FFFFFFFF");
    EXPECT_EQ(HexadecimalEdited(f), TConversionWarning::None);
    EXPECT_EQ(f.Dec, u"-1"_qs);
    EXPECT_EQ(f.Bin, QString(32, u'1'));
    EXPECT_EQ(f.Oct, QString());
    EXPECT_EQ(f.Hex, u"FFFFFFFF"_qs);
    // Only the top bit is set, which is the smallest 32-bit integer.
    f.Hex = QStringLiteral("80000000");
    HexadecimalEdited(f);
    EXPECT_EQ(f.Dec, u"-2147483648"_qs);
    // Lower-case digits are accepted: 256 + 15 * 16 + 15 = 511.
    f.Hex = QStringLiteral("1ff");
    HexadecimalEdited(f);
    EXPECT_EQ(f.Dec, u"511"_qs);
    f.Hex.clear();
    HexadecimalEdited(f);
    EXPECT_EQ(f.Dec, u"0"_qs);

    f = TConversionFields();
    f.Oct = QStringLiteral("17");
    EXPECT_EQ(OctalEdited(f), TConversionWarning::None);
    EXPECT_EQ(f.Dec, u"15"_qs);
    EXPECT_EQ(f.Hex, u"F"_qs);
    EXPECT_EQ(f.Rom, u"XV"_qs);
    // Beyond 32 bits the octal field itself is what was typed wrong.
    f.Oct = QStringLiteral("77777777777");
    // Eleven sevens are 8^11 - 1 = 8589934591. Unlike the refused decimal and binary edits, this
    // one still writes the decimal field while it warns.
    EXPECT_EQ(OctalEdited(f), TConversionWarning::NotAnInteger);
    EXPECT_EQ(f.Dec, u"8589934591"_qs);
}

TEST(BaseConversion, Routines)
{
    EXPECT_EQ(BinVersDec(u"11111111"_qs), 255);
    EXPECT_EQ(BinVersDec(QString(32, u'1')), -1);
    // The x still takes up a place, so the first 1 is worth 4 and the sum is 5, not 3.
    EXPECT_EQ(BinVersDec(u"1x1"_qs), 5);                // other characters add nothing
    EXPECT_EQ(HexVersDec(u"123456789"_qs), 0x23456789); // only the last 8 digits count
    EXPECT_EQ(OctVersDec(QString()), QString());
    EXPECT_EQ(DecVersHex(-2), u"FFFFFFFE"_qs);
    EXPECT_EQ(DecVersOct(-5), QString());
    EXPECT_EQ(NombreRomain(4000), u"MMMM"_qs);
    EXPECT_EQ(NombreRomain(10000), QString());
}

} // namespace
