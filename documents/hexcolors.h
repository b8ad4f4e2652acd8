#pragma once
// The twenty indexed colours of the hexadecimal editor, with the schemes it paints a disabled
// control in (greyed, brightened, grey scale) and a cache of the brightened colours.
//
// Colours keep the platform's 32-bit layout (red in the low byte); values with the top byte
// 0xFF name a system colour, resolved through the application palette when drawn.

#include <QColor>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>

using THexColor = uint32_t;

namespace hexcolor {
constexpr THexColor SystemFlag = 0xFF000000u;
constexpr THexColor clWindow = SystemFlag | 5;
constexpr THexColor clWindowText = SystemFlag | 8;
constexpr THexColor clHighlight = SystemFlag | 13;
constexpr THexColor clHighlightText = SystemFlag | 14;
constexpr THexColor clGrayText = SystemFlag | 17;
constexpr THexColor clBlack = 0;

constexpr THexColor RGB(int r, int g, int b)
{
    return THexColor(r) | THexColor(g) << 8 | THexColor(b) << 16;
}
// The colour as red, green and blue, system colours looked up in the current palette.
QColor ToQColor(THexColor color);
THexColor FromQColor(const QColor &color);
// Lightness raised by half the distance to white, hue and saturation kept.
THexColor Brighten(THexColor color);
} // namespace hexcolor

enum TKHexEditorColorIndex : int {
    ciAddressText,
    ciAddressBkGnd,
    ciBkGnd,
    ciDigitTextEven,
    ciDigitTextOdd,
    ciDigitBkGnd,
    ciHorzLines,
    ciInactiveCaretBkGnd,
    ciInactiveCaretSelBkGnd,
    ciInactiveCaretSelText,
    ciInactiveCaretText,
    ciLinesHighLight,
    ciSelBkGnd,
    ciSelBkGndFocused,
    ciSelText,
    ciSelTextFocused,
    ciSeparators,
    ciTextText,
    ciTextBkgnd,
    ciVertLines,
};
constexpr int KHexEditorColorCount = 20;

enum TKHexEditorColorScheme : uint8_t { ecsNormal, ecsGrayed, ecsBright, ecsGrayScale };

struct TKHexEditorColorSpec
{
    THexColor Default = 0;
    QString Name;
};

struct TKHexEditorColorData
{
    int Index = -1;
    THexColor Color = 0;
    THexColor Default = 0;
    QString Name;
};

TKHexEditorColorSpec ColorSpecOf(int index);

class TKHexEditorColors
{
public:
    // `repaint` is run after a colour changes (the owner's repaint); it may be empty.
    explicit TKHexEditorColors(std::function<void()> repaint = {});

    void Initialize();
    void Assign(const TKHexEditorColors &source);

    // The colour as painted: scheme and single background applied.
    THexColor GetColor(int index) const;
    void SetColor(int index, THexColor color);
    // The stored colour, without scheme; SetColorEx does not repaint.
    THexColor GetColorEx(int index) const;
    void SetColorEx(int index, THexColor color);
    void SetColors(const std::array<THexColor, KHexEditorColorCount> &colors);
    QString GetColorName(int index) const;
    TKHexEditorColorData GetColorData(int index) const;
    void ClearBrightColors();

    TKHexEditorColorScheme ColorScheme() const { return FColorScheme; }
    void SetColorScheme(TKHexEditorColorScheme scheme) { FColorScheme = scheme; }
    bool SingleBkGnd() const { return FSingleBkGnd; }
    void SetSingleBkGnd(bool value) { FSingleBkGnd = value; }

    // Named accessors for the colours callers set most.
    THexColor AddressBkGnd() const { return GetColorEx(ciAddressBkGnd); }
    void SetAddressBkGnd(THexColor c) { SetColor(ciAddressBkGnd, c); }
    THexColor DigitTextEven() const { return GetColorEx(ciDigitTextEven); }
    void SetDigitTextEven(THexColor c) { SetColor(ciDigitTextEven, c); }
    THexColor DigitTextOdd() const { return GetColorEx(ciDigitTextOdd); }
    void SetDigitTextOdd(THexColor c) { SetColor(ciDigitTextOdd, c); }
    THexColor TextBkgnd() const { return GetColorEx(ciTextBkgnd); }
    void SetTextBkgnd(THexColor c) { SetColor(ciTextBkgnd, c); }

private:
    THexColor BrightColor(int index) const;
    THexColor SchemeColor(int index) const;

    std::function<void()> FRepaint;
    std::array<THexColor, KHexEditorColorCount> FColors {};
    mutable std::array<THexColor, KHexEditorColorCount> FBrightColors {};
    mutable std::array<bool, KHexEditorColorCount> FBrightValid {};
    TKHexEditorColorScheme FColorScheme = ecsNormal;
    bool FSingleBkGnd = false;
};
