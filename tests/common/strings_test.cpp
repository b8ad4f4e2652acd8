// Replace-all, removal and the small text routines; the linear forms against the repeated-scan
// loops.

#include "common/strings.h"
#include "reference.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

TEST(RemplacerTout, CasesOfTheRewrite)
{
    struct Case
    {
        QString text, search, repl;
        bool cs;
        // Text formed by a replacement is searched again: "aabb" with "ab" to "a" gives "aab",
        // then "aa"; "abb" with "ab" to "xa" gives "xab", then "xxa". An empty search text changes
        // nothing.
        QString expected;
    } cases[] = {
        {u"aabb"_s, u"ab"_s, u"a"_s, true, u"aa"_s},
        {u"Aa"_s, u"a"_s, u"b"_s, false, u"bb"_s},
        {u"Aa"_s, u"a"_s, u"b"_s, true, u"Ab"_s},
        {u" & & "_s, u" & "_s, u" &amp; "_s, true, u" &amp; &amp; "_s},
        {u"abc"_s, QString(), u"x"_s, true, u"abc"_s},
        {u"éÉ"_s, u"é"_s, u"e"_s, false, u"eÉ"_s}, // only ASCII letters fold
        {u"abb"_s, u"ab"_s, u"xa"_s, true, u"xxa"_s},
        {QString(), u"a"_s, u"b"_s, true, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " / " + c.search.toStdString());
        EXPECT_EQ(RemplacerTout(c.text, c.search, c.repl, c.cs), c.expected);
    }
}

// The repeated scan never ends here; each occurrence in the input is replaced once.
TEST(RemplacerTout, EndsWhenTheReplacementReformsTheSearchedText)
{
    EXPECT_EQ(RemplacerTout(u"a&b&"_s, u"&"_s, u"&amp;"_s, true), u"a&amp;b&amp;"_s);
    EXPECT_EQ(RemplacerTout(u"xAx"_s, u"a"_s, u"[A]"_s, false), u"x[A]x"_s);
    // Not contained in the replacement, yet re-formed with the text before it.
    QString ref = u"aab"_s;
    // The reference puts "ba" in first, making "abaab", then removes the first "ab", now at the
    // start, and is back at "aab"; only the cap of 100 rounds ends it. Replacing the one original
    // occurrence gives "aba".
    ASSERT_FALSE(reference::RemplacerTout(ref, u"ab"_s, u"ba"_s, true, 100));
    EXPECT_EQ(RemplacerTout(u"aab"_s, u"ab"_s, u"ba"_s, true), u"aba"_s);
}

TEST(RemplacerTout, MatchesTheRepeatedScanOnRandomInputs)
{
    unsigned seed;
    std::mt19937 rng = reference::SeededRandom(seed);
    SCOPED_TRACE("seed " + std::to_string(seed));
    // Three letters, two of them differing only in case, make matches and re-formed matches
    // frequent.
    const QString alphabet = u"abA"_s;
    int compared = 0;
    for (int round = 0; round < 10000; ++round) {
        const QString text = reference::RandomText(rng, alphabet, 14);
        const QString search = reference::RandomText(rng, alphabet, 3);
        const QString repl = reference::RandomText(rng, alphabet, 4);
        const bool cs = rng() % 2;
        QString expected = text;
        // When the reference reaches its cap, the routine has to behave like the one-pass form
        // instead, so that form supplies the expected text for the round.
        if (reference::RemplacerTout(expected, search, repl, cs, 300))
            ++compared;
        else
            expected = RemplacerChaqueOccurrence(text, search, repl, cs);
        ASSERT_EQ(RemplacerTout(text, search, repl, cs), expected)
            << "text '" << text.toStdString() << "' search '" << search.toStdString() << "' repl '"
            << repl.toStdString() << "' cs " << cs;
        // An empty search is left out because QString::replace would insert the replacement around
        // each character.
        if (cs && !search.isEmpty()) {
            ASSERT_EQ(RemplacerChaqueOccurrence(text, search, repl, true),
                QString(text).replace(search, repl));
        }
        ASSERT_EQ(SupprimerTexte(text, search), reference::SupprimerTexte(text, search))
            << "text '" << text.toStdString() << "' search '" << search.toStdString() << "'";
    }
    // With too many capped rounds the test would hardly compare anything with the repeated scan,
    // so a minimum is required.
    EXPECT_GT(compared, 7000);
}

TEST(TextRoutines, SupprimerTexteAndNbOccurrences)
{
    // Removal scans again after each change: "aabb" becomes "ab", then nothing. Counting goes on
    // behind each occurrence instead, so "aaa" holds "aa" once.
    EXPECT_EQ(SupprimerTexte(u"aabb"_s, u"ab"_s), QString());
    EXPECT_EQ(SupprimerTexte(u"abc"_s, QString()), u"abc"_s);
    EXPECT_EQ(SupprimerTexte(u"xAbx"_s, u"ab"_s), u"xAbx"_s);
    EXPECT_EQ(NbOccurrences(u"abab"_s, u"ab"_s), 2);
    EXPECT_EQ(NbOccurrences(u"aaa"_s, u"aa"_s), 1);
    EXPECT_EQ(NbOccurrences(u"aaaa"_s, u"aa"_s), 2);
    EXPECT_EQ(NbOccurrences(u"abc"_s, QString()), 0);
}

TEST(TextRoutines, SupprimerBlancsFinLignes)
{
    // A line comes out ending in CR LF whatever its break was, even a last line that had none; an
    // empty text has no line and stays empty.
    EXPECT_EQ(SupprimerBlancsFinLignes(u"a \tb\t\r\nc  "_s), u"a \tb\r\nc\r\n"_s);
    EXPECT_EQ(SupprimerBlancsFinLignes(QString()), QString());
    EXPECT_EQ(SupprimerBlancsFinLignes(u"a"_s), u"a\r\n"_s);
    EXPECT_EQ(SupprimerBlancsFinLignes(u"a \rb\n \n"_s), u"a\r\nb\r\n\r\n"_s);
}

TEST(TextRoutines, SansAccentsCopierTexteDigits)
{
    EXPECT_EQ(SansAccents(u"Élève à Noël"_s), u"Éleve a Noel"_s);
    EXPECT_EQ(SansAccents(u"éèêëàâäùûüîïôöÿ çáñ"_s), u"eeeeaaauuuiiooy çáñ"_s);

    // Positions count from 1. A count of 0 means up to the end, a start below 1 is taken as 1 with
    // the count unshortened, and a start past the end gives nothing.
    EXPECT_EQ(CopierTexte(u"abcdef"_s, 2, 3), u"bcd"_s);
    EXPECT_EQ(CopierTexte(u"abcdef"_s, 3, 0), u"cdef"_s);
    EXPECT_EQ(CopierTexte(u"abcdef"_s, -4, 2), u"ab"_s);
    EXPECT_EQ(CopierTexte(u"abcdef"_s, 5, 10), u"ef"_s);
    EXPECT_EQ(CopierTexte(u"abcdef"_s, 7, 1), QString());

    EXPECT_TRUE(EstChiffre(u'0'));
    EXPECT_TRUE(EstChiffre(u'9'));
    // U+0663 is a digit to Unicode but not here, where '0' to '9' count. An empty text passes as
    // numeric.
    EXPECT_FALSE(EstChiffre(QChar(0x0663)));
    EXPECT_TRUE(EstNumerique(QString()));
    EXPECT_TRUE(EstNumerique(u"0123"_s));
    EXPECT_FALSE(EstNumerique(u"12a"_s));
    EXPECT_FALSE(EstNumerique(u"\u0663"_s));
}

TEST(TextRoutines, CouleurVersHTMLAndComparerLignes)
{
    EXPECT_EQ(CouleurVersHTML(0x000000FF), u"#FF0000"_s);
    // Red is the lowest byte: 18 is 0x12, 52 is 0x34 and 86 is 0x56, so the text reads "#123456".
    EXPECT_EQ(CouleurVersHTML(86u << 16 | 52u << 8 | 18u), u"#123456"_s);
    EXPECT_EQ(CouleurVersHTML(16448250), u"#FAFAFA"_s);

    const QStringList list {u"b"_s, u"B"_s, u"ba"_s, u"b"_s, u"é"_s};
    EXPECT_GT(ComparerLignes(list, 0, 1), 0); // 'b' after 'B' by code unit
    EXPECT_LT(ComparerLignes(list, 0, 2), 0); // shorter first
    EXPECT_EQ(ComparerLignes(list, 0, 3), 0);
    // Length decides only between equal beginnings: "ba" is longer than "é", but 'b' is the lower
    // code unit.
    EXPECT_LT(ComparerLignes(list, 2, 4), 0);
}

} // namespace
