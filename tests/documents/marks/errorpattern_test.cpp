/*
 * Checks how the text printed by a tool is turned into line indexes. ErrorLineIndexes() runs a
 * pattern over the output, takes the first number inside each match and subtracts one, since the
 * tool counts lines from 1 and the document from 0. An invalid pattern gives no value at all,
 * which callers must tell apart from the empty list of a pattern that found nothing.
 */
#include "documents/marks/errorpattern.h"

#include <gtest/gtest.h>

namespace {

struct TPatternCase
{
    const char *Label;
    QString Pattern;
    QString Output;
    QList<int> Expected;
};

TEST(ErrorPattern, EachMatchNamesTheLineOfItsFirstNumber)
{
    // A number too large for an int is read as -1 and becomes -2 after the subtraction, while a
    // match without digits gives 0. The pattern x* matches emptily before a, before b and at the
    // end of "ab", hence three zeros.
    const TPatternCase cases[] = {
        {"file, colon, number, colon", u":\\d+:"_qs, u"prog.c:12: erreur: ';' attendu\n"_qs, {11}},
        {"every match in order", u":\\d+:"_qs, u"a.c:12: x\nb.c:3: y\nc.c:40: z\n"_qs, {11, 2, 39}},
        {"the first number inside the match", u"\\(\\d+,\\d+\\)"_qs, u"a.pas(7,15) Error"_qs, {6}},
        {"a match without digits is line 0", u"^erreur"_qs, u"Erreur ici\nok\nerreur 7\n"_qs,
            {0, 0}},
        {"ignore case, ^ and $ at every CR LF line", u"^x\\d+$"_qs, u"X1\r\nx2\r\ny3\r\n"_qs,
            {0, 1}},
        {"a number beyond 32 bits counts as -1", u"ligne \\d+"_qs, u"ligne 99999999999"_qs, {-2}},
        {"line 0 of the output gives -1", u"L\\d+"_qs, u"L0"_qs, {-1}},
        {"no match", u"zzz"_qs, u"nothing here"_qs, {}},
        {"an empty match moves on", u"x*"_qs, u"ab"_qs, {0, 0, 0}},
    };
    for (const TPatternCase &c : cases) {
        SCOPED_TRACE(c.Label);
        const std::optional<QList<int>> lines = ErrorLineIndexes(c.Pattern, c.Output);
        ASSERT_TRUE(lines.has_value());
        EXPECT_EQ(*lines, c.Expected);
    }
}

TEST(ErrorPattern, AnInvalidPatternMarksNothingAndSaysWhy)
{
    QString error;
    EXPECT_FALSE(ErrorLineIndexes(u"(:\\d+"_qs, u"a:1:"_qs, {}, &error).has_value());
    EXPECT_FALSE(error.isEmpty());
}

TEST(ErrorPattern, ABacktrackingPatternStopsAtItsLimitInsteadOfFreezing)
{
    // Nested repetition over a long run that cannot end in a match: exponential without limits.
    const QString output = QString(40, QLatin1Char('a')) + QStringLiteral("!\nfin 3:\n");
    bool limitHit = false;
    const std::optional<QList<int>> lines
        = ErrorLineIndexes(u"(a+)+$|fin"_qs, output, {100'000, 1'000}, nullptr, &limitHit);
    ASSERT_TRUE(lines.has_value());
    EXPECT_TRUE(limitHit);
    // What was found before the limit stays; the limit counts as no further match.
    EXPECT_TRUE(lines->isEmpty());
}

TEST(ErrorPattern, InvalidUtf16InTheOutputIsMatchedAround)
{
    QString output = QStringLiteral("x.c:5: a ");
    // Half of a surrogate pair; the match on the line after it must still be found, so 9 gives
    // index 8.
    output += QChar(0xD800);
    output += QStringLiteral("\ny.c:9: b\n");
    const std::optional<QList<int>> lines = ErrorLineIndexes(u":\\d+:"_qs, output);
    ASSERT_TRUE(lines.has_value());
    EXPECT_EQ(*lines, (QList<int> {4, 8}));
}

TEST(ErrorPattern, FirstNumberReadsTheFirstRunOfAsciiDigits)
{
    EXPECT_EQ(FirstNumber(u"ab 12 34"), 12);
    EXPECT_EQ(FirstNumber(u"2147483647"), 2147483647);
    // One more than the largest int, so it overflows.
    EXPECT_EQ(FirstNumber(u"2147483648"), -1);
    EXPECT_EQ(FirstNumber(u"\u0663"), std::nullopt); // an Arabic-Indic digit is no digit here
    EXPECT_EQ(FirstNumber(u"none"), std::nullopt);
}

} // namespace
