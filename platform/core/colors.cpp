/*
 * Translates colours and font charsets to and from their identifiers by searching two constant
 * tables from the top. A colour without a name falls back to a hexadecimal number, which
 * StringToColor accepts in turn. Charsets have no such fallback here: an unlisted value or name
 * just gives false.
 */
#include "platform/core/colors.h"

#include "platform/core/exception.h"
#include "platform/core/runtime.h"

#include <iterator>

namespace {

// One row of the colour table. Row order matters where two names share a value, because the search
// by value stops at the first match.
struct TColorName
{
    TColor Color;
    const char16_t *Name;
};

// The names the text form writes; the first entry of a value is its name.
const TColorName ColorNames[] = {
    {clBlack, u"clBlack"},
    {clMaroon, u"clMaroon"},
    {clGreen, u"clGreen"},
    {clOlive, u"clOlive"},
    {clNavy, u"clNavy"},
    {clPurple, u"clPurple"},
    {clTeal, u"clTeal"},
    {clGray, u"clGray"},
    {clSilver, u"clSilver"},
    {clRed, u"clRed"},
    {clLime, u"clLime"},
    {clYellow, u"clYellow"},
    {clBlue, u"clBlue"},
    {clFuchsia, u"clFuchsia"},
    {clAqua, u"clAqua"},
    {clWhite, u"clWhite"},
    {clMoneyGreen, u"clMoneyGreen"},
    {clSkyBlue, u"clSkyBlue"},
    {clCream, u"clCream"},
    {clMedGray, u"clMedGray"},
    {clActiveBorder, u"clActiveBorder"},
    {clActiveCaption, u"clActiveCaption"},
    {clAppWorkSpace, u"clAppWorkSpace"},
    {clBackground, u"clBackground"},
    {clBtnFace, u"clBtnFace"},
    {clBtnHighlight, u"clBtnHighlight"},
    {clBtnShadow, u"clBtnShadow"},
    {clBtnText, u"clBtnText"},
    {clCaptionText, u"clCaptionText"},
    {clDefault, u"clDefault"},
    {clGradientActiveCaption, u"clGradientActiveCaption"},
    {clGradientInactiveCaption, u"clGradientInactiveCaption"},
    {clGrayText, u"clGrayText"},
    {clHighlight, u"clHighlight"},
    {clHighlightText, u"clHighlightText"},
    {clHotLight, u"clHotLight"},
    {clInactiveBorder, u"clInactiveBorder"},
    {clInactiveCaption, u"clInactiveCaption"},
    {clInactiveCaptionText, u"clInactiveCaptionText"},
    {clInfoBk, u"clInfoBk"},
    {clInfoText, u"clInfoText"},
    {clMenu, u"clMenu"},
    {clMenuBar, u"clMenuBar"},
    {clMenuHighlight, u"clMenuHighlight"},
    {clMenuText, u"clMenuText"},
    {clNone, u"clNone"},
    {clScrollBar, u"clScrollBar"},
    {cl3DDkShadow, u"cl3DDkShadow"},
    {cl3DLight, u"cl3DLight"},
    {clWindow, u"clWindow"},
    {clWindowFrame, u"clWindowFrame"},
    {clWindowText, u"clWindowText"},
    // Read only: older names of two of the values above.
    {clLtGray, u"clLtGray"},
    {clDkGray, u"clDkGray"},
};

// One row of the charset table, searched in the same two directions as the colours.
struct TCharsetName
{
    TFontCharset Charset;
    const char16_t *Name;
};

const TCharsetName CharsetNames[] = {
    {ANSI_CHARSET, u"ANSI_CHARSET"},
    {DEFAULT_CHARSET, u"DEFAULT_CHARSET"},
    {SYMBOL_CHARSET, u"SYMBOL_CHARSET"},
    {MAC_CHARSET, u"MAC_CHARSET"},
    {SHIFTJIS_CHARSET, u"SHIFTJIS_CHARSET"},
    {HANGEUL_CHARSET, u"HANGEUL_CHARSET"},
    {JOHAB_CHARSET, u"JOHAB_CHARSET"},
    {GB2312_CHARSET, u"GB2312_CHARSET"},
    {CHINESEBIG5_CHARSET, u"CHINESEBIG5_CHARSET"},
    {GREEK_CHARSET, u"GREEK_CHARSET"},
    {TURKISH_CHARSET, u"TURKISH_CHARSET"},
    {VIETNAMESE_CHARSET, u"VIETNAMESE_CHARSET"},
    {HEBREW_CHARSET, u"HEBREW_CHARSET"},
    {ARABIC_CHARSET, u"ARABIC_CHARSET"},
    {BALTIC_CHARSET, u"BALTIC_CHARSET"},
    {RUSSIAN_CHARSET, u"RUSSIAN_CHARSET"},
    {THAI_CHARSET, u"THAI_CHARSET"},
    {EASTEUROPE_CHARSET, u"EASTEUROPE_CHARSET"},
    {OEM_CHARSET, u"OEM_CHARSET"},
    // Read only: the other spelling of the Korean charset.
    {HANGEUL_CHARSET, u"HANGUL_CHARSET"},
};

} // namespace

bool ColorToIdent(TColor Color, QString &Ident)
{
    // 0xC0C0C0 meets clSilver before clLtGray, so text read as clLtGray is written back as
    // clSilver. Likewise clSystemColor, which has no row, comes out as clScrollBar, whose value it
    // shares.
    for (const auto &entry : ColorNames)
        if (entry.Color == Color) {
            Ident = QString::fromUtf16(entry.Name);
            return true;
        }
    return false;
}

bool IdentToColor(const QString &Ident, TColor &Color)
{
    for (const auto &entry : ColorNames)
        if (SameText(Ident, QString::fromUtf16(entry.Name))) {
            Color = entry.Color;
            return true;
        }
    // Color is left untouched on failure; StringToColor relies on the result before it uses its
    // uninitialised variable.
    return false;
}

QString ColorToString(TColor Color)
{
    QString ident;
    if (ColorToIdent(Color, ident))
        return ident;
    // ColorValue makes the number unsigned before it is widened. The unnamed system colour
    // 0xFF000019 is negative as a TColor and would otherwise widen to FFFFFFFFFF000019; this way
    // it gives $FF000019.
    return QStringLiteral("$") + IntToHex(int64_t(ColorValue(Color)), 8);
}

TColor StringToColor(const QString &Text)
{
    TColor color;
    if (IdentToColor(Text, color))
        return color;
    int64_t value = 0;
    // The range covers both the signed and the unsigned reading of 32 bits, so -1 and 4294967295
    // both become 0xFFFFFFFF, while 4294967296 raises. $FF00000F is 4278190095, above INT32_MAX
    // but accepted, and becomes clBtnFace.
    if (!TryStrToInt64(Text, value) || value < INT32_MIN || value > int64_t(UINT32_MAX))
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(Text));
    return MakeColor(uint32_t(value));
}

bool CharsetToIdent(TFontCharset Charset, QString &Ident)
{
    // Charset 129 has two rows and is written as HANGEUL_CHARSET, the first. For a value without a
    // row, such as 5, Ident keeps what it held.
    for (const auto &entry : CharsetNames)
        if (entry.Charset == Charset) {
            Ident = QString::fromUtf16(entry.Name);
            return true;
        }
    return false;
}

bool IdentToCharset(const QString &Ident, TFontCharset &Charset)
{
    // Both spellings of charset 129 are found here, since this search goes by name.
    for (const auto &entry : CharsetNames)
        if (SameText(Ident, QString::fromUtf16(entry.Name))) {
            Charset = entry.Charset;
            return true;
        }
    return false;
}
