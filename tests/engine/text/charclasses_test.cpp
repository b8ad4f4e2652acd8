/*
 * Checks the character tests, the word boundary test and the one-character case functions. A table
 * gives the expected answer of each class for a set of characters, among them ASCII edge cases,
 * Unicode line breaks, non-Latin digits and right-to-left letters, and a single loop compares them
 * all.
 */
#include "engine/text/chars/charclasses.h"

#include <gtest/gtest.h>

namespace {

// The rows are filled by position, so the fields must keep the order of the table's columns.
struct ClassCase
{
    char16_t c;
    bool space, lineBreak, digit, hex, alpha, word, ident, letter, rtl;
};

TEST(CharClasses, TableOfCharacters)
{
    const ClassCase cases[] = {
        // c        space  lbrk   digit  hex    alpha  word   ident  letter rtl
        {u'a', false, false, false, true, true, true, true, true, false},
        {u'Z', false, false, false, false, true, true, true, true, false},
        {u'7', false, false, true, true, false, true, true, false, false},
        {u'_', false, false, false, false, false, true, true, true, false},
        {u'$', false, false, false, false, false, true, false, false, false},
        {u' ', true, false, false, false, false, false, false, false, false},
        {u'\t', true, false, false, false, false, false, false, false, false},
        {u'\n', true, true, false, false, false, false, false, false, false},
        {u'\r', true, true, false, false, false, false, false, false, false},
        {0x85, true, true, false, false, false, false, false, false, false},
        {0x2028, true, true, false, false, false, false, false, false, false},
        {0xA0, true, false, false, false, false, false, false, false, false},
        {u'-', false, false, false, false, false, false, false, false, false},
        {u'é', false, false, false, false, true, true, false, false, false},
        {0x0661, false, false, true, false, false, true, false, false, false},  // Arabic-Indic 1
        {0xFF21, false, false, false, true, true, true, false, false, false},   // full-width A
        {0x05D0, false, false, false, false, true, true, false, false, true},   // Hebrew alef
        {0x0627, false, false, false, false, true, true, false, false, true},   // Arabic alef
        {0x0301, false, false, false, false, false, true, false, false, false}, // the listed marks
        {0x00B4, false, false, false, false, false, true, false, false, false},
        {0x0384, false, false, false, false, false, true, false, false, false},
    };
    for (const auto &c : cases) {
        // Names the row by its hex code, since several of the characters can't be printed.
        SCOPED_TRACE(QString::number(c.c, 16).toStdString());
        const QChar ch(c.c);
        EXPECT_EQ(IsSpaceChar(ch), c.space);
        EXPECT_EQ(IsLineBreakChar(ch), c.lineBreak);
        EXPECT_EQ(IsDigitChar(ch), c.digit);
        EXPECT_EQ(IsHexDigitChar(ch), c.hex);
        EXPECT_EQ(IsAlphaChar(ch), c.alpha);
        EXPECT_EQ(IsWordChar(ch), c.word);
        EXPECT_EQ(IsAsciiIdentChar(ch), c.ident);
        EXPECT_EQ(IsAsciiLetter(ch), c.letter);
        // Has no column of its own: the Arabic-Indic digit 0x0661 counts as a digit, but its code
        // is above 127.
        EXPECT_EQ(IsAsciiDigit(ch), c.digit && c.c < 128);
        EXPECT_EQ(IsRightToLeftChar(ch), c.rtl);
    }
}

TEST(CharClasses, WordBoundaryCountsTheEndsOfTheText)
{
    // Positions count from 1 and stand before the character of that number. Position 1 is a
    // boundary although a blank follows, 2 lies between two blanks, 3 between a blank and a
    // letter, and 4 is the end of the text.
    const QString s = QStringLiteral("  a");
    EXPECT_TRUE(IsWordBoundary(1, s));
    EXPECT_FALSE(IsWordBoundary(2, s));
    EXPECT_TRUE(IsWordBoundary(3, s));
    EXPECT_TRUE(IsWordBoundary(4, s));
    // In an empty text position 1 is both start and end.
    EXPECT_TRUE(IsWordBoundary(1, QString()));
    EXPECT_FALSE(IsWordBoundary(2, QStringLiteral("ab")));
}

TEST(CharClasses, CaseOfOneCharacterKeepsOneCharacter)
{
    EXPECT_EQ(UpperChar(u'é'), QChar(u'É'));
    EXPECT_EQ(LowerChar(u'Ä'), QChar(u'ä'));
    // Its full upper case is the two letters SS, which don't fit in one character, so it comes
    // back unchanged.
    EXPECT_EQ(UpperChar(u'ß'), QChar(u'ß')); // no one-character upper case
    EXPECT_EQ(UpperChar(u'1'), QChar(u'1'));
    EXPECT_EQ(AsWideChar(u'x'), QChar(u'x'));
}

} // namespace
