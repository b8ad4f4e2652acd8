/*
 * Pins down the basic text, number and date helpers, mostly by tables of input and expected output
 * run in a loop, with SCOPED_TRACE naming the row that fails. Conversions come in two forms, one
 * that throws EConvertError and one that returns a default, and both are held to the same table.
 * The decimal separator comes from Qt's default locale, which is shared by the process, so tests
 * that depend on it set it first.
 */
#include "platform/core/exception.h"
#include "platform/core/runtime.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <limits>

namespace {

struct IntCase
{
    const char *text;
    bool ok;
    // Looked at only when ok is true; failing rows just carry 0.
    int64_t value;
};

TEST(StrToInt, ParsesSignsSpacesAndHexadecimalPrefixes)
{
    // A sign comes before the prefix, so "-$10" is minus 16. A bare x is a prefix too: "x10" is
    // 16.
    const IntCase cases[] = {
        {"0", true, 0},
        {"42", true, 42},
        {"-17", true, -17},
        {"+5", true, 5},
        {"   7", true, 7}, // leading blanks are skipped
        {"$FF", true, 255},
        {"0x1a", true, 26},
        {"x10", true, 16},
        {"-$10", true, -16},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, -2147483648LL},
        {"", false, 0},
        {" ", false, 0},
        {"-", false, 0},
        {"$", false, 0},
        {"12a", false, 0},
        {"7 ", false, 0}, // trailing blanks are not
        {"1.5", false, 0},
        {"2147483648", false, 0}, // out of Integer range
        {"\t3", false, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        if (c.ok) {
            EXPECT_EQ(StrToInt(text), c.value);
            // The default is -99, a value no row parses to, so a fallback cannot pass for a parsed
            // number.
            EXPECT_EQ(StrToIntDef(text, -99), c.value);
        } else {
            EXPECT_THROW(StrToInt(text), EConvertError);
            EXPECT_EQ(StrToIntDef(text, -99), -99);
        }
    }
}

TEST(StrToInt, ErrorMessageQuotesTheText)
{
    try {
        StrToInt(QStringLiteral("12a"));
        FAIL() << "no exception";
    } catch (const EConvertError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("'12a' is not a valid integer value"));
        EXPECT_STREQ(e.what(), "'12a' is not a valid integer value");
    }
}

TEST(StrToInt64, CoversTheWholeRange)
{
    EXPECT_EQ(
        StrToInt64(QStringLiteral("-9223372036854775808")), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(
        StrToInt64(QStringLiteral("9223372036854775807")), std::numeric_limits<int64_t>::max());
    // One above the largest value must throw, not wrap round to a negative number.
    EXPECT_THROW(StrToInt64(QStringLiteral("9223372036854775808")), EConvertError);
    EXPECT_EQ(StrToInt64Def(QStringLiteral("$FFFFFFFFFF"), 0), 0xFFFFFFFFFFLL);
}

TEST(IntToStr, FormatsSignedValues)
{
    EXPECT_EQ(IntToStr(0), u"0");
    EXPECT_EQ(IntToStr(-12), u"-12");
    EXPECT_EQ(IntToStr(std::numeric_limits<int64_t>::min()), u"-9223372036854775808");
    EXPECT_EQ(IntToHex(255, 4), u"00FF");
    // The second argument is a minimum width: 255 is padded to four digits, but five digits asked
    // for in two are not cut.
    EXPECT_EQ(IntToHex(0x12345, 2), u"12345");
}

TEST(FloatToStr, FifteenSignificantDigitsInGeneralFormat)
{
    QLocale::setDefault(QLocale::c());
    // 15 digits still print plainly, while 1e15 would need 16 and switches to an exponent. On the
    // small side 0.00001 stays plain and 1.5e-6 does not. The sum 0.1 + 0.2 is slightly above 0.3
    // as a double, and rounding to 15 digits hides that.
    const struct
    {
        double value;
        const char *expected;
    } cases[] = {
        {0.0, "0"},
        {1.0, "1"},
        {-2.5, "-2.5"},
        {0.1, "0.1"},
        {1.0 / 3.0, "0.333333333333333"},
        {2.0 / 3.0, "0.666666666666667"},
        {123456789012345.0, "123456789012345"},
        {1e15, "1E15"},
        {1e20, "1E20"},
        {0.00001, "0.00001"},
        {0.000015, "0.000015"},
        {1.5e-6, "1.5E-6"},
        {-1.25e-7, "-1.25E-7"},
        {100.0, "100"},
        {0.1 + 0.2, "0.3"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(FloatToStr(c.value), QString::fromUtf8(c.expected));
    }
}

TEST(FloatToStr, UsesTheLocaleDecimalSeparator)
{
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    EXPECT_EQ(FloatToStr(3.25), u"3,25");
    EXPECT_EQ(FloatToStr(2.5e-9), u"2,5E-9");
    // Put back so that tests run later do not get a decimal comma.
    QLocale::setDefault(QLocale::c());
}

TEST(Trim, RemovesEveryCharacterUpToTheBlank)
{
    const QString controls = QStringLiteral("\x01\t\n\r\x1f ");
    EXPECT_EQ(Trim(controls), QString());
    EXPECT_EQ(Trim(controls + QStringLiteral("a b") + controls), u"a b");
    EXPECT_EQ(TrimLeft(u" \tab "_qs), u"ab ");
    EXPECT_EQ(TrimRight(u" ab\r\n"_qs), u" ab");
    // A no-break space is above the blank and stays.
    EXPECT_EQ(Trim(QStringLiteral("\u00a0x\u00a0")), QStringLiteral("\u00a0x\u00a0"));
}

TEST(CaseHelpers, PlainFormsTouchAsciiOnly)
{
    EXPECT_EQ(UpperCase(QStringLiteral("abc éà")), QStringLiteral("ABC éà"));
    EXPECT_EQ(LowerCase(QStringLiteral("ABC ÉÀ")), QStringLiteral("abc ÉÀ"));
    EXPECT_EQ(AnsiUpperCase(QStringLiteral("abc éà")), QStringLiteral("ABC ÉÀ"));
    EXPECT_EQ(AnsiLowerCase(QStringLiteral("ABC ÉÀ")), QStringLiteral("abc éà"));

    EXPECT_EQ(CompareText(u"abc"_qs, u"ABC"_qs), 0);
    EXPECT_LT(CompareText(u"abc"_qs, u"abd"_qs), 0);
    EXPECT_GT(CompareText(u"abcd"_qs, u"ABC"_qs), 0);
    EXPECT_TRUE(SameText(u"Korvex"_qs, u"KORVEX"_qs));
    // The plain comparison folds only ASCII letters, so é and É differ here and match in the Ansi
    // form below.
    EXPECT_FALSE(SameText(QStringLiteral("é"), QStringLiteral("É")));
    EXPECT_TRUE(AnsiSameText(QStringLiteral("é"), QStringLiteral("É")));
    EXPECT_EQ(AnsiCompareText(QStringLiteral("Été"), QStringLiteral("été")), 0);
    EXPECT_LT(AnsiCompareText(QStringLiteral("e"), QStringLiteral("f")), 0);
}

TEST(Round, HalvesGoToEven)
{
    // A tie goes to the even neighbour: 2.5 gives 2 but 3.5 gives 4. The last row is an exact tie
    // as a double, and its result needs more than 32 bits.
    const struct
    {
        double in;
        int64_t out;
    } cases[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {0.5, 0}, {1.5, 2}, {2.4999, 2},
        {2.5001, 3}, {-0.6, -1}, {1e10 + 0.5, 10000000000LL}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(Round(c.in), c.out);
    }
    // Trunc cuts towards zero, so -2.7 gives -2 and not -3.
    EXPECT_EQ(Trunc(-2.7), -2);
    EXPECT_EQ(Trunc(2.7), 2);
}

TEST(FormatDateTime, PatternsOfTheProgram)
{
    // Month 3 and minute 5 differ, so a mix-up of the two meanings of mm would show.
    const QDateTime when(QDate(2026, 3, 7), QTime(9, 5, 4, 42));
    const struct
    {
        const char *pattern;
        const char *expected;
    } cases[] = {
        {"dd/mm/yyyy", "07/03/2026"},
        {"hh:nn:ss", "09:05:04"},
        {"zzz", "042"},
        {"yyyymmdd_hhnnsszzz", "20260307_090504042"},
        {"d/m/yy", "7/3/26"},
        {"hh:mm", "09:05"}, // minutes when right after an hour
        {"'le' dd \"à\" hh", "le 07 à 09"},
        {"DD/MM/YYYY", "07/03/2026"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(
            FormatDateTime(QString::fromUtf8(c.pattern), when), QString::fromUtf8(c.expected));
    }
}

TEST(Exceptions, AbortIsAnException)
{
    try {
        Abort();
    } catch (const Exception &e) {
        // Caught as the base type, then checked for the exact kind: a general handler for
        // Exception also receives EAbort.
        EXPECT_NE(dynamic_cast<const EAbort *>(&e), nullptr);
        return;
    }
    FAIL() << "Abort did not throw";
}

} // namespace
