/*
 * Checks how one signed code unfolds into a coding, a code page and a mark flag, then how the code
 * pages turn text into bytes and back. The conversion tests pass a flag that reports whether any
 * character had to be replaced.
 */
#include "app/encodings/encodingcodes.h"

#include "platform/core/codepage.h"

#include <gtest/gtest.h>

namespace {

TEST(EncodingCodesTest, CodesGiveCodingPageAndMark)
{
    struct Case
    {
        int code;
        TTextCoding coding;
        int codePage;
        bool noBom;
    };
    // Negative codes pick a Unicode form and leave the page at 0; from 0 up the code is the page
    // itself, so 863 gives tcAnsi with page 863.
    const Case cases[] = {
        {-4, tcSwapUnicode, 0, false},
        {-3, tcUnicode, 0, false},
        {-2, tcUTF8, 0, true},
        {-1, tcUTF8, 0, false},
        {0, tcAnsi, 0, false},
        {1, tcAnsi, 1, false},
        {863, tcAnsi, 863, false},
        {28605, tcAnsi, 28605, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        const TEncodingSetting s = EncodingFromCode(c.code);
        EXPECT_EQ(s.Coding, c.coding);
        EXPECT_EQ(s.CodePage, c.codePage);
        EXPECT_EQ(s.NoBOM, c.noBom);
    }
}

TEST(EncodingCodesTest, EveryCodePageRoundTripsLatinText)
{
    const QString ascii = QStringLiteral("Hello, World! {0123456789} [a-z] ~ @ # $ %");
    const QString french = QString::fromUtf16(u"Élève à l'école: ça dépasse où?");
    ASSERT_EQ(KnownCodePages().size(), 14u);
    for (int page : KnownCodePages()) {
        SCOPED_TRACE(page);
        ASSERT_TRUE(IsCodePageSupported(page));
        // Page 20127 is US-ASCII and has no accented letters, so it gets the plain sample alone.
        const QString sample = page == 20127 ? ascii : ascii + french;
        // Starts true so that a call which never writes the flag fails the check.
        bool replaced = true;
        const QByteArray bytes = UnicodeToCodePage(sample, page, &replaced);
        EXPECT_FALSE(replaced);
        EXPECT_EQ(bytes.size(), sample.size()); // one byte a character in each of them
        replaced = true;
        EXPECT_EQ(CodePageToUnicode(bytes, page, &replaced), sample);
        EXPECT_FALSE(replaced);
    }
    // Starts false here, since the lost accents must raise it.
    bool replaced = false;
    UnicodeToCodePage(french, 20127, &replaced);
    EXPECT_TRUE(replaced);
}

TEST(EncodingCodesTest, PagesDifferWhereTheyShould)
{
    const QString e = QString::fromUtf16(u"é");
    EXPECT_EQ(UnicodeToCodePage(e, 0), QByteArray("\xE9"));
    EXPECT_EQ(UnicodeToCodePage(e, 1), QByteArray("\x82"));    // OEM 850
    EXPECT_EQ(UnicodeToCodePage(e, 1147), QByteArray("\xC0")); // EBCDIC France
    EXPECT_EQ(UnicodeToCodePage(QStringLiteral("A"), 1140), QByteArray("\xC1"));
    EXPECT_EQ(UnicodeToCodePage(QString::fromUtf16(u"€"), 28605), QByteArray("\xA4"));
}

} // namespace
