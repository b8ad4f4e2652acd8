#pragma once
// Colours and font charsets as the lexer files and the engine store them: a 32-bit colour in
// the Windows layout (0x00BBGGRR; 0xFF0000nn for system colour nn; clNone and clDefault apart)
// and the Windows charset byte, each with the identifier table the text form writes.

#include <QMetaType>
#include <QString>
#include <cstdint>

enum TColor : int32_t {
};

constexpr TColor MakeColor(uint32_t Value)
{
    return TColor(int32_t(Value));
}
// 0x00BBGGRR from the three components.
constexpr TColor RGBColor(int R, int G, int B)
{
    return MakeColor(uint32_t(R & 0xFF) | uint32_t(G & 0xFF) << 8 | uint32_t(B & 0xFF) << 16);
}
constexpr uint32_t ColorValue(TColor C)
{
    return uint32_t(int32_t(C));
}
// A system colour is 0xFF000000 plus the system colour index.
constexpr bool IsSystemColor(TColor C)
{
    return (ColorValue(C) & 0xFF000000u) == 0xFF000000u;
}
constexpr int SystemColorIndex(TColor C)
{
    return int(ColorValue(C) & 0xFF);
}

constexpr TColor clSystemColor = MakeColor(0xFF000000);
constexpr TColor clScrollBar = MakeColor(0xFF000000);
constexpr TColor clBackground = MakeColor(0xFF000001);
constexpr TColor clActiveCaption = MakeColor(0xFF000002);
constexpr TColor clInactiveCaption = MakeColor(0xFF000003);
constexpr TColor clMenu = MakeColor(0xFF000004);
constexpr TColor clWindow = MakeColor(0xFF000005);
constexpr TColor clWindowFrame = MakeColor(0xFF000006);
constexpr TColor clMenuText = MakeColor(0xFF000007);
constexpr TColor clWindowText = MakeColor(0xFF000008);
constexpr TColor clCaptionText = MakeColor(0xFF000009);
constexpr TColor clActiveBorder = MakeColor(0xFF00000A);
constexpr TColor clInactiveBorder = MakeColor(0xFF00000B);
constexpr TColor clAppWorkSpace = MakeColor(0xFF00000C);
constexpr TColor clHighlight = MakeColor(0xFF00000D);
constexpr TColor clHighlightText = MakeColor(0xFF00000E);
constexpr TColor clBtnFace = MakeColor(0xFF00000F);
constexpr TColor clBtnShadow = MakeColor(0xFF000010);
constexpr TColor clGrayText = MakeColor(0xFF000011);
constexpr TColor clBtnText = MakeColor(0xFF000012);
constexpr TColor clInactiveCaptionText = MakeColor(0xFF000013);
constexpr TColor clBtnHighlight = MakeColor(0xFF000014);
constexpr TColor cl3DDkShadow = MakeColor(0xFF000015);
constexpr TColor cl3DLight = MakeColor(0xFF000016);
constexpr TColor clInfoText = MakeColor(0xFF000017);
constexpr TColor clInfoBk = MakeColor(0xFF000018);
constexpr TColor clHotLight = MakeColor(0xFF00001A);
constexpr TColor clGradientActiveCaption = MakeColor(0xFF00001B);
constexpr TColor clGradientInactiveCaption = MakeColor(0xFF00001C);
constexpr TColor clMenuHighlight = MakeColor(0xFF00001D);
constexpr TColor clMenuBar = MakeColor(0xFF00001E);

constexpr TColor clBlack = MakeColor(0x000000);
constexpr TColor clMaroon = MakeColor(0x000080);
constexpr TColor clGreen = MakeColor(0x008000);
constexpr TColor clOlive = MakeColor(0x008080);
constexpr TColor clNavy = MakeColor(0x800000);
constexpr TColor clPurple = MakeColor(0x800080);
constexpr TColor clTeal = MakeColor(0x808000);
constexpr TColor clGray = MakeColor(0x808080);
constexpr TColor clSilver = MakeColor(0xC0C0C0);
constexpr TColor clRed = MakeColor(0x0000FF);
constexpr TColor clLime = MakeColor(0x00FF00);
constexpr TColor clYellow = MakeColor(0x00FFFF);
constexpr TColor clBlue = MakeColor(0xFF0000);
constexpr TColor clFuchsia = MakeColor(0xFF00FF);
constexpr TColor clAqua = MakeColor(0xFFFF00);
constexpr TColor clLtGray = MakeColor(0xC0C0C0);
constexpr TColor clDkGray = MakeColor(0x808080);
constexpr TColor clWhite = MakeColor(0xFFFFFF);
constexpr TColor clMoneyGreen = MakeColor(0xC0DCC0);
constexpr TColor clSkyBlue = MakeColor(0xF0CAA6);
constexpr TColor clCream = MakeColor(0xF0FBFF);
constexpr TColor clMedGray = MakeColor(0xA4A0A0);
constexpr TColor clNone = MakeColor(0x1FFFFFFF);
constexpr TColor clDefault = MakeColor(0x20000000);

// The identifier of a colour (its table name), false when it has none.
bool ColorToIdent(TColor Color, QString &Ident);
// Table name, ignoring ASCII case; false when the identifier names no colour.
bool IdentToColor(const QString &Ident, TColor &Color);
// The name, else the value as stored files write it: "$" and eight hexadecimal digits.
QString ColorToString(TColor Color);
// A name, a decimal or a "$"/"0x" hexadecimal value; raises EConvertError otherwise.
TColor StringToColor(const QString &Text);

enum TFontCharset : uint8_t {
};

constexpr TFontCharset ANSI_CHARSET = TFontCharset(0);
constexpr TFontCharset DEFAULT_CHARSET = TFontCharset(1);
constexpr TFontCharset SYMBOL_CHARSET = TFontCharset(2);
constexpr TFontCharset MAC_CHARSET = TFontCharset(77);
constexpr TFontCharset SHIFTJIS_CHARSET = TFontCharset(128);
constexpr TFontCharset HANGEUL_CHARSET = TFontCharset(129);
constexpr TFontCharset JOHAB_CHARSET = TFontCharset(130);
constexpr TFontCharset GB2312_CHARSET = TFontCharset(134);
constexpr TFontCharset CHINESEBIG5_CHARSET = TFontCharset(136);
constexpr TFontCharset GREEK_CHARSET = TFontCharset(161);
constexpr TFontCharset TURKISH_CHARSET = TFontCharset(162);
constexpr TFontCharset VIETNAMESE_CHARSET = TFontCharset(163);
constexpr TFontCharset HEBREW_CHARSET = TFontCharset(177);
constexpr TFontCharset ARABIC_CHARSET = TFontCharset(178);
constexpr TFontCharset BALTIC_CHARSET = TFontCharset(186);
constexpr TFontCharset RUSSIAN_CHARSET = TFontCharset(204);
constexpr TFontCharset THAI_CHARSET = TFontCharset(222);
constexpr TFontCharset EASTEUROPE_CHARSET = TFontCharset(238);
constexpr TFontCharset OEM_CHARSET = TFontCharset(255);

bool CharsetToIdent(TFontCharset Charset, QString &Ident);
bool IdentToCharset(const QString &Ident, TFontCharset &Charset);

Q_DECLARE_METATYPE(TColor)
Q_DECLARE_METATYPE(TFontCharset)
