#pragma once
// The twenty indexed colours of the hexadecimal editor, with the schemes it paints a disabled
// control in (greyed, brightened, grey scale) and a cache of the brightened colours.
//
// Colours are the platform's TColor; system colours are resolved through the application
// palette when drawn.

#include "platform/core/colors.h"

#include <QString>
#include <array>
#include <cstdint>
#include <functional>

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

enum TKHexEditorColorScheme : uint8_t {
    ecsNormal,
    ecsGrayed,
    ecsBright,
    ecsGrayScale
};

struct TKHexEditorColorSpec
{
    TColor Default = clBlack;
    QString Name;
};

struct TKHexEditorColorData
{
    int Index = -1;
    TColor Color = clBlack;
    TColor Default = clBlack;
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
    TColor GetColor(int index) const;
    void SetColor(int index, TColor color);
    // The stored colour, without scheme; SetColorEx does not repaint.
    TColor GetColorEx(int index) const;
    void SetColorEx(int index, TColor color);
    void SetColors(const std::array<TColor, KHexEditorColorCount> &colors);
    QString GetColorName(int index) const;
    TKHexEditorColorData GetColorData(int index) const;
    void ClearBrightColors();

    TKHexEditorColorScheme ColorScheme() const { return FColorScheme; }
    void SetColorScheme(TKHexEditorColorScheme scheme) { FColorScheme = scheme; }
    bool SingleBkGnd() const { return FSingleBkGnd; }
    void SetSingleBkGnd(bool value) { FSingleBkGnd = value; }

    // Named accessors for the colours callers set most.
    TColor AddressBkGnd() const { return GetColorEx(ciAddressBkGnd); }
    void SetAddressBkGnd(TColor c) { SetColor(ciAddressBkGnd, c); }
    TColor DigitTextEven() const { return GetColorEx(ciDigitTextEven); }
    void SetDigitTextEven(TColor c) { SetColor(ciDigitTextEven, c); }
    TColor DigitTextOdd() const { return GetColorEx(ciDigitTextOdd); }
    void SetDigitTextOdd(TColor c) { SetColor(ciDigitTextOdd, c); }
    TColor TextBkgnd() const { return GetColorEx(ciTextBkgnd); }
    void SetTextBkgnd(TColor c) { SetColor(ciTextBkgnd, c); }

private:
    TColor BrightColor(int index) const;
    TColor SchemeColor(int index) const;

    std::function<void()> FRepaint;
    std::array<TColor, KHexEditorColorCount> FColors {};
    mutable std::array<TColor, KHexEditorColorCount> FBrightColors {};
    mutable std::array<bool, KHexEditorColorCount> FBrightValid {};
    TKHexEditorColorScheme FColorScheme = ecsNormal;
    bool FSingleBkGnd = false;
};
