/*
 * Checks the text forms of colours and font charsets in both directions, and the rounding between
 * font size and height. Tables send each value through a conversion and back; the single checks
 * cover raw values, numeric text and names that must be refused.
 */
#include "platform/core/colors.h"
#include "platform/core/exception.h"
#include "platform/core/graphicvalues.h"

#include <gtest/gtest.h>

namespace {

TEST(ColorsTest, NamesBothWays)
{
    const struct
    {
        TColor Color;
        const char *Name;
    } cases[] = {
        {clBlack, "clBlack"},
        {clRed, "clRed"},
        {clNavy, "clNavy"},
        {clMoneyGreen, "clMoneyGreen"},
        {clSkyBlue, "clSkyBlue"},
        {clCream, "clCream"},
        {clMedGray, "clMedGray"},
        {clNone, "clNone"},
        {clDefault, "clDefault"},
        {clWindowText, "clWindowText"},
        {clHighlight, "clHighlight"},
        {clHighlightText, "clHighlightText"},
        {clBtnFace, "clBtnFace"},
        {clWindow, "clWindow"},
        {clInfoBk, "clInfoBk"},
        {clMenuBar, "clMenuBar"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(ColorToString(c.Color), QLatin1String(c.Name));
        // Starts at a valid colour, so for all rows but clBlack the value must really come from
        // the call. The name is passed in capitals because case does not count.
        TColor back = clBlack;
        EXPECT_TRUE(IdentToColor(QString::fromLatin1(c.Name).toUpper(), back));
        EXPECT_EQ(back, c.Color);
    }
    EXPECT_EQ(ColorValue(clWindowText), 0xFF000008u);
    EXPECT_EQ(ColorValue(clHighlight), 0xFF00000Du);
    EXPECT_EQ(ColorValue(clNone), 0x1FFFFFFFu);
    // System colours have the top bit set, so they are negative when read as signed numbers.
    EXPECT_LT(int32_t(clBtnFace), 0);
    // Red is the lowest byte and blue the highest of the three, so the hex digits appear in
    // reverse order. That is also why decimal 255 below reads as red.
    EXPECT_EQ(RGBColor(0x12, 0x34, 0x56), MakeColor(0x563412));
    EXPECT_EQ(ColorToString(MakeColor(0x123456)), QStringLiteral("$00123456"));
    EXPECT_EQ(StringToColor(QStringLiteral("$00123456")), MakeColor(0x123456));
    EXPECT_EQ(StringToColor(QStringLiteral("255")), clRed);
    // A second name for the same value can be read, but need not be the one written back.
    EXPECT_EQ(StringToColor(QStringLiteral("clLtGray")), clSilver);
    EXPECT_THROW(StringToColor(QStringLiteral("clPlaid")), EConvertError);
}

TEST(ColorsTest, CharsetNames)
{
    QString ident;
    EXPECT_TRUE(CharsetToIdent(DEFAULT_CHARSET, ident));
    EXPECT_EQ(ident, QStringLiteral("DEFAULT_CHARSET"));
    EXPECT_TRUE(CharsetToIdent(RUSSIAN_CHARSET, ident));
    EXPECT_EQ(ident, QStringLiteral("RUSSIAN_CHARSET"));
    // A number without a name is reported by false.
    EXPECT_FALSE(CharsetToIdent(TFontCharset(3), ident));
    TFontCharset cs = ANSI_CHARSET;
    EXPECT_TRUE(IdentToCharset(QStringLiteral("oem_charset"), cs));
    EXPECT_EQ(cs, OEM_CHARSET);
    EXPECT_TRUE(IdentToCharset(QStringLiteral("HANGUL_CHARSET"), cs));
    EXPECT_EQ(int(cs), 129);
    EXPECT_FALSE(IdentToCharset(QStringLiteral("KLINGON_CHARSET"), cs));
}

// Heights are negative and equal size times 96 / 72, rounded: 10 gives 13.33 and so -13, 8 gives
// 10.67 and so -11. The rounding must still lead back to the same size.
TEST(ColorsTest, FontSizeAtNinetySixPixelsPerInch)
{
    TFont f;
    const struct
    {
        int Size;
        int Height;
    } cases[] = {{10, -13}, {8, -11}, {9, -12}, {12, -16}, {72, -96}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Size);
        f.SetSize(c.Size);
        EXPECT_EQ(f.Height(), c.Height);
        EXPECT_EQ(f.Size(), c.Size);
    }
    EXPECT_EQ(MulDiv(-13, 72, 96), -10);
    // Halves round away from zero on both sides: 1.5 becomes 2 and -1.5 becomes -2.
    EXPECT_EQ(MulDiv(3, 1, 2), 2);
    EXPECT_EQ(MulDiv(-3, 1, 2), -2);
}

} // namespace
