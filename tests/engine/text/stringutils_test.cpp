/*
 * Runs the string helpers through tables of inputs and expected results: case changes, searching,
 * replacing and the handling of blanks. Character positions count from 1, and a search answers 0
 * when nothing is found. The skipping functions also move the position variable passed to them, so
 * those tests check both the answer and the place reached.
 */
#include "engine/text/chars/stringutils.h"

#include <gtest/gtest.h>

namespace {

// Title case raises only the first letter of the whole text, not of each word. The ß stays as it
// is in upper case, where QString::toUpper would give SS, so the length does not change.
TEST(ChangeCase, EveryMode)
{
    struct Case
    {
        const char16_t *in;
        TChangeCase mode;
        const char16_t *out;
    } cases[] = {
        {u"aB1", ccToggle, u"Ab1"},
        {u"abc def", ccTitle, u"Abc def"},
        {u"éte ß", ccUpper, u"ÉTE ß"},
        {u"ÉTÉ", ccLower, u"été"},
        {u"aBc", ccNone, u"aBc"},
        {u"", ccTitle, u""},
        {u"ÀbÇ", ccToggle, u"àBç"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.in).toStdString());
        QString s = QString::fromUtf16(c.in);
        ChangeCase(s, c.mode);
        EXPECT_EQ(s, QString::fromUtf16(c.out));
    }
    EXPECT_EQ(UpperString(QStringLiteral("abç")), QStringLiteral("ABÇ"));
}

TEST(StringSearch, PosFromAndFindTextFrom)
{
    // Nine characters: abc at 1, ABC at 4 and abc at 7. From 2, a search that ignores case stops
    // at 4, an exact one at 7.
    const QString s = QStringLiteral("abcABCabc");
    EXPECT_EQ(PosFrom(QStringLiteral("abc"), s, 1), 1);
    EXPECT_EQ(PosFrom(QStringLiteral("abc"), s, 2), 7);
    EXPECT_EQ(PosFrom(QStringLiteral("abc"), s, 8), 0);
    EXPECT_EQ(PosFrom(QString(), s, 1), 0);
    EXPECT_EQ(FindTextFrom(s, QStringLiteral("abc"), 2, true), 4);
    EXPECT_EQ(FindTextFrom(s, QStringLiteral("abc"), 2, false), 7);
    EXPECT_EQ(FindTextFrom(s, QStringLiteral("bc"), 8, false), 8); // ends at the last character
    EXPECT_EQ(FindTextFrom(s, QStringLiteral("abcd"), 7, true), 0);
    EXPECT_EQ(FindTextFrom(s, QString(), 1, false), 0);
    EXPECT_TRUE(SameTextAt(s, QStringLiteral("cab"), true, 3, 3));
    EXPECT_FALSE(SameTextAt(s, QStringLiteral("cab"), false, 3, 3));
    EXPECT_FALSE(SameTextAt(s, QStringLiteral("bcX"), false, 8, 3)); // runs past the end
}

// In the first row a rescan would keep finding the dots it had just inserted. In the second, the
// pairs at 1 and 3 each become one a, giving aa; a rescan would shrink it further. An empty search
// text replaces nothing.
TEST(StringSearch, ReplaceAllTextNeverRescansTheReplacement)
{
    struct Case
    {
        const char *in, *old, *neu, *out;
        int count;
    } cases[] = {
        {"a.b.c", ".", "..", "a..b..c", 2},
        {"aaaa", "aa", "a", "aa", 2},
        {"xyz", "q", "r", "xyz", 0},
        {"abab", "ab", "", "", 2},
        {"abc", "", "z", "abc", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.in);
        QString s = QString::fromLatin1(c.in);
        EXPECT_EQ(
            ReplaceAllText(s, QString::fromLatin1(c.old), QString::fromLatin1(c.neu)), c.count);
        EXPECT_EQ(s, QString::fromLatin1(c.out));
    }
}

// Going back from 4, the bc at 5 lies beyond the start, so the answer is 2; from 6 it is 5.
TEST(StringSearch, SearchTextBothDirections)
{
    struct Case
    {
        const char16_t *s, *sub;
        int start;
        bool back, ignoreCase;
        int expected;
    } cases[] = {
        {u"abcabc", u"bc", 1, false, false, 2},
        {u"abcabc", u"bc", 3, false, false, 5}, // ends at the last character
        {u"abcabc", u"c", 6, false, false, 6},  // one character at the very end
        {u"abcabc", u"c", 6, true, false, 6},
        {u"abcabc", u"bc", 4, true, false, 2},
        {u"abcabc", u"bc", 6, true, false, 5},
        {u"abcabc", u"BC", 1, false, true, 2},
        {u"abcabc", u"BC", 1, false, false, 0},
        {u"éa", u"ÉA", -3, false, true, 1}, // negative start means 1
        {u"", u"a", 1, false, false, 0},
        {u"abc", u"abcd", 1, false, false, 0},
        {u"abc", u"", 1, false, false, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.s).toStdString() + " / "
            + QString::fromUtf16(c.sub).toStdString() + " @" + std::to_string(c.start));
        EXPECT_EQ(SearchText(QString::fromUtf16(c.s), QString::fromUtf16(c.sub), c.start, c.back,
                      c.ignoreCase),
            c.expected);
    }
}

// Leading blanks vanish, while each later run becomes one space, even at the end. Line breaks
// count as blanks, so CR LF gives a single space.
TEST(Blanks, CollapseSpaces)
{
    QString s = QStringLiteral("  a \t b  ");
    CollapseSpaces(s);
    EXPECT_EQ(s, QStringLiteral("a b "));
    s = QStringLiteral("x\r\ny");
    CollapseSpaces(s);
    EXPECT_EQ(s, QStringLiteral("x y"));
    s = QStringLiteral(" \t ");
    CollapseSpaces(s);
    EXPECT_EQ(s, QString());
}

TEST(Blanks, SkipSpacesStopsAtLineBreaks)
{
    // Stops on the line break at 3 and answers false; the next case reaches the end of the text,
    // one past the last character, and answers true.
    int pos = 1;
    EXPECT_FALSE(SkipSpaces(QStringLiteral(" \t\nx"), pos));
    EXPECT_EQ(pos, 3);
    pos = 2;
    EXPECT_TRUE(SkipSpaces(QStringLiteral("a  "), pos));
    EXPECT_EQ(pos, 4);

    pos = 1;
    // CR LF counts as one break and the second LF as another, which leaves pos on the x at 6.
    EXPECT_EQ(SkipSpacesCountLines(QStringLiteral(" \r\n\n\tx"), pos), 2);
    EXPECT_EQ(pos, 6);
    pos = 1;
    // Only blanks are left, so the answer is -1 and not the number of breaks passed.
    EXPECT_EQ(SkipSpacesCountLines(QStringLiteral("\n \n"), pos), -1);

    EXPECT_TRUE(IsBlankString(QString()));
    EXPECT_TRUE(IsBlankString(QStringLiteral(" \t\r\n")));
    EXPECT_FALSE(IsBlankString(QStringLiteral(" . ")));
}

TEST(StringList, IsAPlainList)
{
    TzStringList list {QStringLiteral("b"), QStringLiteral("a")};
    list.sort();
    EXPECT_EQ(list.join(u','), QStringLiteral("a,b"));
}

} // namespace
