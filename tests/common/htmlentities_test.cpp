// Entity conversion: the listed cases, the vertical line, and the one-scan forms against the
// chain of replace-all passes they stand for.

#include "common/htmlentities.h"
#include "reference.h"

#include <gtest/gtest.h>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

TEST(HtmlEntities, Encoding)
{
    struct Case
    {
        // The keepTags column is the result of the form that spares markup: it leaves '<', '>' and
        // '"' alone and converts the rest alike. An ampersand is converted only between two
        // blanks; in " & & " the middle blank serves both.
        QString text, html, keepTags;
    } cases[] = {
        {u"a & b <i>\"é\"</i>"_s, u"a &amp; b &lt;i&gt;&quot;&eacute;&quot;&lt;/i&gt;"_s,
            u"a &amp; b <i>\"&eacute;\"</i>"_s},
        {u"a&b"_s, u"a&b"_s, u"a&b"_s},
        {u"a &b"_s, u"a &b"_s, u"a &b"_s},
        {u" & & "_s, u" &amp; &amp; "_s, u" &amp; &amp; "_s},
        {u"'"_s, u"&apos;"_s, u"&apos;"_s},
        {u"a|b"_s, u"a|b"_s, u"a|b"_s},
        {u"\u00A6"_s, u"&brvbar;"_s, u"&brvbar;"_s},
        {u"Ûü\u00A0ÿ"_s, u"&Ucirc;&uuml;&nbsp;&yuml;"_s, u"&Ucirc;&uuml;&nbsp;&yuml;"_s},
        {u"Œ€—♦αΩ"_s, u"&OElig;&euro;&mdash;&diams;&alpha;&Omega;"_s,
            u"&OElig;&euro;&mdash;&diams;&alpha;&Omega;"_s},
        {u"\u2002\u2003\u2009"_s, u"&ensp;&emsp;&thinsp;"_s, u"&ensp;&emsp;&thinsp;"_s},
        // Characters the table leaves alone.
        {u"Жж\u2044\u200C\u2118\u2111\u211C\u2135\u21D0\u21D4\u2329\u232A"_s,
            u"Жж\u2044\u200C\u2118\u2111\u211C\u2135\u21D0\u21D4\u2329\u232A"_s,
            u"Жж\u2044\u200C\u2118\u2111\u211C\u2135\u21D0\u21D4\u2329\u232A"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(TexteVersHTML(c.text), c.html);
        EXPECT_EQ(TexteVersHTMLSaufBalises(c.text), c.keepTags);
    }
}

TEST(HtmlEntities, Decoding)
{
    struct Case
    {
        // Names are case-sensitive, so "&EACUTE;" stays, and so do numeric references. "&amp;"
        // needs a blank on both sides, as in the encoder. A colon after "&Ucirc" and misspelled
        // names such as "&Ecute;" are accepted. In "&eacute&eacute;" the first name lacks its
        // semicolon and is left as text.
        QString html, text;
    } cases[] = {
        {u"&brvbar;"_s, u"\u00A6"_s},
        {u"|"_s, u"|"_s},
        {u"&Ucirc:"_s, u"Û"_s},
        {u"&Ucirc;"_s, u"Û"_s},
        {u"&amp;"_s, u"&amp;"_s},
        {u"&#233;"_s, u"&#233;"_s},
        {u" &amp; "_s, u" & "_s},
        {u" &amp; &amp; "_s, u" & & "_s},
        {u"&EACUTE;"_s, u"&EACUTE;"_s},
        {u"&Ecute;&icute;&Arung;&Acute;"_s, u"ÉíÅÁ"_s},
        {u"&lt;b&gt;&quot;&apos;&thetasym;&frasl;"_s, u"<b>\"'\u03D1&frasl;"_s},
        {u"&eacute&eacute;&;&"_s, u"&eacuteé&;&"_s},
        {u"Жж\u2044"_s, u"Жж\u2044"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.html.toStdString());
        EXPECT_EQ(HTMLVersTexte(c.html), c.text);
    }
}

TEST(HtmlEntities, RoundTripOfEveryConvertedCharacter)
{
    // The range starts past NUL and ends well below the surrogates, so each unit is a whole
    // character. Units the encoder leaves alone are passed over.
    for (char16_t u = 1; u < 0x2700; ++u) {
        const QString ch(QChar {u});
        const QString html = TexteVersHTML(ch);
        if (html != ch) {
            EXPECT_EQ(HTMLVersTexte(html), ch) << int(u);
        }
    }
}

// The pairs the conversions used to apply one replace-all pass at a time.
std::vector<std::pair<QString, QString>> EncodingPairs()
{
    // Probing single characters cannot find this pair, since a lone ampersand is left unchanged;
    // it is therefore given by hand.
    std::vector<std::pair<QString, QString>> pairs {{u" & "_s, u" &amp; "_s}};
    for (char16_t u = 1; u < 0x2700; ++u) {
        const QString ch(QChar {u});
        const QString html = TexteVersHTML(ch);
        if (html != ch)
            pairs.emplace_back(ch, html);
    }
    return pairs;
}

TEST(HtmlEntities, OneScanMatchesTheChainOfPassesOnRandomInputs)
{
    const auto pairs = EncodingPairs();
    std::vector<std::pair<QString, QString>> decoding;
    for (const auto &[ch, html] : pairs)
        decoding.emplace_back(html, ch);
    // From here on come spellings that only the decoder knows; turning the encoding pairs round
    // does not yield them.
    decoding.emplace_back(u"&Ucirc:"_s, u"Û"_s);
    for (const auto &[name, ch] : {std::pair {u"Acute", u"Á"}, {u"Arung", u"Å"}, {u"Ecute", u"É"},
             {u"Icute", u"Í"}, {u"Ocute", u"Ó"}, {u"Ucute", u"Ú"}, {u"icute", u"í"},
             {u"ocute", u"ó"}, {u"ucute", u"ú"}})
        decoding.emplace_back(u'&' + QString::fromUtf16(name) + u';', QString::fromUtf16(ch));

    unsigned seed;
    std::mt19937 rng = reference::SeededRandom(seed);
    SCOPED_TRACE("seed " + std::to_string(seed));
    // These letters spell several entity names, so a random text can hold whole, cut and
    // unterminated entities.
    const QString alphabet = u" &;:amplteEUcirbvAu|\u00A6\"<>'é\u2002"_s;
    for (int round = 0; round < 300; ++round) {
        QString text = reference::RandomText(rng, alphabet, 30);
        // Odd rounds start from encoded text, so the decoder meets whole entities that chance
        // alone would rarely spell, with a random tail directly behind them.
        if (round % 2)
            text = TexteVersHTML(text) + reference::RandomText(rng, alphabet, 10);
        // Both copies go through one pass after another, each pass seeing what the earlier ones
        // produced; the one-scan forms must reach the same text without doing so.
        QString enc = text, dec = text;
        for (const auto &[s, r] : pairs)
            reference::RemplacerTout(enc, s, r, true);
        for (const auto &[s, r] : decoding)
            reference::RemplacerTout(dec, s, r, true);
        ASSERT_EQ(TexteVersHTML(text), enc) << text.toStdString();
        ASSERT_EQ(HTMLVersTexte(text), dec) << text.toStdString();
    }
}

} // namespace
