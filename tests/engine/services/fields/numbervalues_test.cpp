/*
 * Checks the conversions between a field's numeric value and its text, for integers, hex, binary,
 * reals, dates and times. One double carries every kind, with dates as days and times as fractions
 * of a day. The tests write values with FormatFieldValue and read them back with ParseFieldValue,
 * then cover the filter for typed characters and the step a field makes up or down. Separators and
 * the order of day, month and year come from the locale, so French and US English are set against
 * each other.
 */
#include "engine/services/fields/numbervalues.h"

#include "platform/core/exception.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

const QLocale French(QLocale::French, QLocale::France);
const QLocale English(QLocale::English, QLocale::UnitedStates);

double Day(int Y, int M, int D)
{
    // UTC keeps a change to or from summer time from adding a fraction to the day number.
    return DateTimeToDays(QDateTime(QDate(Y, M, D), QTime(0, 0), Qt::UTC));
}

QDate DateOf(double V)
{
    return DaysToDateTime(V).date();
}

TEST(NumberValues, DaysCountFromTheLastDayOf1899)
{
    // Day 0 is 30 December 1899, so 1 January 1900 is day 2.
    EXPECT_EQ(DateOf(0), QDate(1899, 12, 30));
    EXPECT_EQ(Day(1900, 1, 1), 2);
    EXPECT_EQ(Day(2023, 1, 31), 44957);
    // The fraction is the time of day, also before day 0.
    const QDateTime noon = DaysToDateTime(44957.5);
    EXPECT_EQ(noon.time(), QTime(12, 0));
    // Before day 0 the whole part picks the day and the fraction still counts forward from
    // midnight: -1.25 is 06:00 on the 29th, where plain subtraction would give 18:00 on the 28th.
    const QDateTime before = DaysToDateTime(-1.25);
    EXPECT_EQ(before.date(), QDate(1899, 12, 29));
    EXPECT_EQ(before.time(), QTime(6, 0));
    EXPECT_DOUBLE_EQ(DateTimeToDays(before), -1.25);
}

TEST(NumberValues, BinaryDigits)
{
    // Digits is a minimum: 1 is padded to four places, and 5 keeps its three digits when two are
    // asked for. Negative numbers are written in 32 bits, and 32 ones are read back as -1.
    struct
    {
        int64_t Value;
        int Digits;
        const char16_t *Text;
    } cases[] = {
        {0, 0, u"0"},
        {1, 4, u"0001"},
        {255, 0, u"11111111"},
        {5, 2, u"101"},
        {-1, 0, u"11111111111111111111111111111111"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Value);
        EXPECT_EQ(IntToBin(c.Value, c.Digits), QString::fromUtf16(c.Text));
        EXPECT_EQ(BinToInt(QString::fromUtf16(c.Text)), c.Value);
    }
    try {
        BinToInt(QStringLiteral("102"));
        FAIL() << "no error";
    } catch (const EConvertError &E) {
        EXPECT_EQ(E.Message(), QStringLiteral("Invalid binary number"));
    }
}

TEST(NumberValues, WriteAndReadEachKind)
{
    struct
    {
        const char *Label;
        double Value;
        TEditValueType Type;
        int Precision;
        QString Text;
    } cases[] = {
        {"integer rounds halves to even", 2.5, vtInteger, 0, u"2"_qs},
        {"hex has eight digits by default", 255, vtHex, 0, u"000000FF"_qs},
        {"hex precision", 255, vtHex, 3, u"0FF"_qs},
        {"negative hex is 32-bit", -1, vtHex, 0, u"FFFFFFFF"_qs},
        {"binary", 255, vtBinary, 0, u"11111111"_qs},
        {"binary precision", 1, vtBinary, 4, u"0001"_qs},
        {"general real", 1.5, vtFloat, 0, u"1,5"_qs},
        {"fixed real", 2, vtFloat, 3, u"2,000"_qs},
        {"date", Day(2023, 1, 31), vtDate, 0, u"31/01/2023"_qs},
        {"time", 0.75, vtTime, 0, u"18:00"_qs},
        {"date and time", Day(2023, 1, 31) + 0.5, vtDateTime, 0, u"31/01/2023 12:00"_qs},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Label);
        EXPECT_EQ(FormatFieldValue(c.Value, c.Type, c.Precision, French), c.Text);
        // The start value equals none of the expected results, so a parser that reports success
        // without storing anything is caught.
        double back = -99;
        ASSERT_TRUE(ParseFieldValue(c.Text, c.Type, French, back));
        // The integer case cannot return its value, because 2.5 was rounded to 2 when it was
        // written.
        if (c.Type == vtInteger)
            EXPECT_EQ(back, 2);
        else
            EXPECT_DOUBLE_EQ(back, c.Value);
    }
}

TEST(NumberValues, HugeValuesStayWritable)
{
    // A value too large for a 64-bit integer is held at 9 followed by 18 zeros, just under that
    // type's limit. Not-a-number is written as 0, and a date out of range as day 0.
    EXPECT_EQ(FormatFieldValue(1e300, vtInteger, 0, French), u"9000000000000000000"_qs);
    EXPECT_EQ(FormatFieldValue(std::nan(""), vtInteger, 0, French), u"0"_qs);
    EXPECT_EQ(FormatFieldValue(1e300, vtDate, 0, French), u"30/12/1899"_qs);
}

TEST(NumberValues, UnreadableTextsFail)
{
    // The texts fail for different reasons: a foreign character, a digit outside the base, a
    // grouping blank in a real, a day that February does not have and an hour beyond the clock.
    double v = 0;
    EXPECT_FALSE(ParseFieldValue(u"12a"_qs, vtInteger, French, v));
    EXPECT_FALSE(ParseFieldValue(u"GG"_qs, vtHex, French, v));
    EXPECT_FALSE(ParseFieldValue(u"12"_qs, vtBinary, French, v));
    EXPECT_FALSE(ParseFieldValue(u"1 000"_qs, vtFloat, French, v));
    EXPECT_FALSE(ParseFieldValue(u"31/02/2023"_qs, vtDate, French, v));
    EXPECT_FALSE(ParseFieldValue(u"99:00"_qs, vtTime, French, v));
}

TEST(NumberValues, EnglishDatesKeepTheirFourDigitYear)
{
    // The separator and order are taken from the locale, but the year is written with four digits,
    // so reading the text back cannot land in another century.
    const TFieldDateFormats f = TFieldDateFormats::Of(English);
    EXPECT_EQ(f.DateSeparator, u'/');
    EXPECT_EQ(f.Order[0], TFieldDateFormats::dpMonth);
    EXPECT_EQ(f.Order[1], TFieldDateFormats::dpDay);
    const QString text = FormatFieldValue(Day(2023, 1, 31), vtDate, 0, English);
    EXPECT_EQ(text, u"1/31/2023"_qs);
    double back = 0;
    ASSERT_TRUE(ParseFieldValue(text, vtDate, English, back));
    EXPECT_EQ(DateOf(back), QDate(2023, 1, 31));
}

TEST(NumberValues, CharacterFilter)
{
    struct
    {
        TEditValueType Type;
        const char16_t *Allowed;
        const char16_t *Refused;
    } cases[] = {
        {vtInteger, u"+-0123456789", u"xa. e"},
        {vtHex, u"09afAF", u"gG-+ "},
        {vtBinary, u"01", u"2a-"},
        {vtFloat, u"+-09eE.,", u"xa "},
        {vtTime, u"09:", u"/ a"},
        {vtDate, u"09/", u": a"},
        {vtDateTime, u"09/: ", u"a-"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.Type));
        for (const QChar ch : QString::fromUtf16(c.Allowed)) {
            // The filter takes the character by reference and may replace it, so each call gets
            // its own copy. With French reals a typed point passes and turns into the decimal
            // comma, as checked at the end.
            QChar k = ch;
            EXPECT_TRUE(FilterFieldChar(k, c.Type, French)) << QString(ch).toStdString();
        }
        for (const QChar ch : QString::fromUtf16(c.Refused)) {
            QChar k = ch;
            EXPECT_FALSE(FilterFieldChar(k, c.Type, French)) << QString(ch).toStdString();
        }
    }
    QChar stop = u'.';
    ASSERT_TRUE(FilterFieldChar(stop, vtFloat, French));
    EXPECT_EQ(stop, u',');
}

// The date fields step in the order the locale writes them.
TEST(NumberValues, DateStepsFollowTheLocaleOrder)
{
    // The separators left of the caret tell which field is stepped. For a month, French text needs
    // one separator before the caret, while English text has none, whether the caret is at the
    // start or after the "1".
    struct
    {
        const char *Label;
        QLocale Locale;
        int Year;
        QString Before; // the text left of the caret on the month field
    } cases[] = {
        {"French 2023", French, 2023, u"31/"_qs},
        {"English 2023", English, 2023, u""_qs},
        {"French 2024", French, 2024, u"31/"_qs},
        {"English 2024", English, 2024, u"1"_qs},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Label);
        const double jan31 = Day(c.Year, 1, 31);
        // FieldStep returns the difference in days and not the new value. A month added to 31
        // January stops at the end of February, so the step is 28 days in 2023 and 29 in 2024.
        const double up = jan31 + FieldStep(jan31, vtDate, 1, c.Before, true, c.Locale);
        EXPECT_EQ(DateOf(up), QDate(c.Year, 2, c.Year == 2024 ? 29 : 28));
    }
    // The day and year fields of an English date.
    const double jan31 = Day(2023, 1, 31);
    EXPECT_EQ(
        DateOf(jan31 + FieldStep(jan31, vtDate, 1, u"1/"_qs, true, English)), QDate(2023, 2, 1));
    EXPECT_EQ(DateOf(jan31 + FieldStep(jan31, vtDate, 1, u"1/31/"_qs, false, English)),
        QDate(2022, 1, 31));
    // Times: hours, then minutes after the separator; a date-time's time after the blank.
    EXPECT_DOUBLE_EQ(FieldStep(0, vtTime, 2, u""_qs, true, French), 2.0 / 24);
    // The flag false steps downwards. One separator before the caret selects the minutes, and a
    // minute is 1/1440 of a day.
    EXPECT_DOUBLE_EQ(FieldStep(0, vtTime, 1, u"10:"_qs, false, French), -1.0 / 1440);
    EXPECT_DOUBLE_EQ(FieldStep(jan31, vtDateTime, 1, u"31/01/2023 1"_qs, true, French), 1.0 / 24);
    // Plain numbers ignore the caret, and the amount is used as it is: 3 downwards gives -3.
    EXPECT_DOUBLE_EQ(FieldStep(5, vtInteger, 3, u""_qs, false, French), -3);
}

} // namespace
