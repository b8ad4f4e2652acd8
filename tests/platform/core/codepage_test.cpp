/*
 * Pins the conversions between code pages and Unicode: whole strings both ways, bytes that do not
 * decode, and input that arrives in pieces. The tables check the converted text together with the
 * flag that tells whether anything was replaced. The piecewise decoder is measured against the
 * one-call conversion, which must give the same text wherever the input is cut.
 */
#include "platform/core/codepage.h"

#include "platform/core/exception.h"

#include <gtest/gtest.h>

// The two system pages resolve to constants, not to the machine's settings. The page matters for
// the same byte: 0x82 is an accented e in 850 but a low quotation mark in 1252.
TEST(CodePage, SystemPagesAreFixed)
{
    EXPECT_EQ(ResolveCodePage(CP_ACP), 1252);
    EXPECT_EQ(ResolveCodePage(CP_OEMCP), 850);
    EXPECT_EQ(CodePageToUnicode("\x80\xE9", CP_ACP), QStringLiteral(u"\u20AC\u00E9"));
    EXPECT_EQ(CodePageToUnicode("\x82", CP_OEMCP), QStringLiteral(u"\u00E9"));
}

TEST(CodePage, RoundTripsAndReportsReplacements)
{
    struct Case
    {
        const char *label;
        int cp;
        QString text;
        QByteArray bytes;
        // False where the page lacks a character, which then becomes "?". Such a case is not
        // decoded back, since the "?" no longer tells what it stood for.
        bool lossless;
    } cases[] = {
        {"1252", 1252, QStringLiteral(u"\u00C0 l'\u00E9t\u00E9 \u20AC"),
            QByteArray("\xC0 l'\xE9t\xE9 \x80"), true},
        {"1252 undefined bytes come back", 1252, QStringLiteral(u"\u0081\u008D"),
            QByteArray("\x81\x8D"), true},
        {"1251", 1251, QStringLiteral(u"\u0416"), QByteArray("\xC6"), true},
        {"932", 932, QStringLiteral(u"a\u3042"), QByteArray("a\x82\xA0"), true},
        {"936", 936, QStringLiteral(u"\u4E2D"), QByteArray("\xD6\xD0"), true},
        {"utf-8", CP_UTF8, QStringLiteral(u"\u00E9\U0001F600"),
            QByteArray("\xC3\xA9\xF0\x9F\x98\x80"), true},
        {"1252 lacks the ideograph", 1252, QStringLiteral(u"a\u4E2Db"), QByteArray("a?b"), false},
        {"932 lacks the euro", 932, QStringLiteral(u"a\u20ACb"), QByteArray("a?b"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // Starts as true so that a lossless conversion has to clear it; merely leaving the flag
        // alone would fail the check.
        bool replaced = true;
        EXPECT_EQ(UnicodeToCodePage(c.text, c.cp, &replaced), c.bytes);
        EXPECT_EQ(replaced, !c.lossless);
        if (c.lossless) {
            EXPECT_EQ(CodePageToUnicode(c.bytes, c.cp, &replaced), c.text);
            EXPECT_FALSE(replaced);
        }
    }
}

TEST(CodePage, InvalidBytesDecodeToReplacementCharacter)
{
    struct Case
    {
        const char *label;
        int cp;
        // Some literals are split after the hex escape because a following "b" would be read as
        // one more hex digit.
        QByteArray bytes;
        // A UTF-8 sequence cut short gives one replacement character for its bytes together. In
        // 932 an invalid trail byte is not swallowed: 0x81 is replaced and the 0x20 after it stays
        // a space.
        QString text;
    } cases[] = {
        {"utf-8 stray byte", CP_UTF8,
            QByteArray("a\xFF"
                       "b"),
            QStringLiteral(u"a\uFFFDb")},
        {"utf-8 cut at the end", CP_UTF8, QByteArray("a\xE2\x82"), QStringLiteral(u"a\uFFFD")},
        {"932 invalid trail", 932,
            QByteArray("a\x81\x20"
                       "b"),
            QStringLiteral(u"a\uFFFD b")},
        {"932 lead byte at the end", 932, QByteArray("a\x82"), QStringLiteral(u"a\uFFFD")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        bool replaced = false;
        EXPECT_EQ(CodePageToUnicode(c.bytes, c.cp, &replaced), c.text);
        EXPECT_TRUE(replaced);
    }
}

TEST(CodePage, DecoderJoinsCharactersCutBetweenPieces)
{
    const QByteArray utf8("x\xE2\x82\xAC\xF0\x9F\x98\x80y");
    const QByteArray sjis("\x82\xA0\x82\xA2z");
    for (auto [cp, bytes] : {std::pair {CP_UTF8, utf8}, std::pair {932, sjis}}) {
        const QString whole = CodePageToUnicode(bytes, cp);
        // Tries each pair of cuts, empty pieces included. For the UTF-8 text, cuts at 2 and 3
        // spread the three bytes of the euro sign over three pieces.
        for (int cut1 = 0; cut1 <= bytes.size(); ++cut1)
            for (int cut2 = cut1; cut2 <= bytes.size(); ++cut2) {
                SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(cp).arg(cut1).arg(cut2).toStdString());
                // A new decoder for each pair, since it carries an unfinished character from one
                // call to the next.
                TCodePageDecoder d(cp);
                QString out;
                d.Decode(QByteArrayView(bytes).first(cut1), out);
                d.Decode(QByteArrayView(bytes).sliced(cut1, cut2 - cut1), out);
                d.Decode(QByteArrayView(bytes).sliced(cut2), out);
                // Ends the input; a character still incomplete at this point could not be
                // completed any more.
                d.Finish(out);
                EXPECT_EQ(out, whole);
                EXPECT_FALSE(d.Replaced());
            }
    }
}

TEST(CodePage, MultiByteFacts)
{
    EXPECT_EQ(CodePageMaxCharSize(1252), 1);
    EXPECT_EQ(CodePageMaxCharSize(932), 2);
    // Lead bytes of 932 form two ranges with the single-byte katakana between them, so both ranges
    // and the gap are probed.
    EXPECT_TRUE(IsDBCSLeadByteEx(932, 0x82));
    EXPECT_TRUE(IsDBCSLeadByteEx(932, 0xE0));
    EXPECT_FALSE(IsDBCSLeadByteEx(932, 0xA1)); // half-width katakana
    EXPECT_FALSE(IsDBCSLeadByteEx(1252, 0x82));
    EXPECT_TRUE(IsCodePageSupported(850));
    EXPECT_FALSE(IsCodePageSupported(12345));
    EXPECT_THROW(CodePageToUnicode("a", 12345), EConvertError);
}
