/*
 * Keeps the default and current colours of the editor and works out which colour is painted for an
 * index. GetColor first redirects an area background to the editor background when a single
 * background is wanted, then SchemeColor greys, brightens or averages the stored colour.
 * Brightened colours are computed on first request and cached beside the stored ones, so code that
 * changes a stored colour must also drop its cached value. Of the setters here, SetColor and
 * Assign run the repaint callback; the others leave repainting to their caller.
 */
#include "documents/hex/hexcolors.h"

#include "platform/gui/graphics.h"

#include <QColor>

namespace {

// Lightness raised by half the distance to white, hue and saturation kept.
TColor Brighten(TColor color)
{
    // A lightness of 0.4 becomes 0.4 + 0.5 * 0.6 = 0.7, and black becomes mid grey. Greys have no
    // hue; Qt reports -1 for them, which fromHslF accepts.
    const QColor hsl = ColorToQColor(color).toHsl();
    const double l = hsl.lightnessF();
    const QColor bright
        = QColor::fromHslF(hsl.hslHueF(), hsl.hslSaturationF(), l + 0.5 * (1.0 - l));
    return QColorToColor(bright.toRgb());
}

} // namespace

TKHexEditorColorSpec ColorSpecOf(int index)
{
    // Entries belong to TKHexEditorColorIndex by position alone, so a colour added or moved in one
    // place must be added or moved in the other.
    static const TKHexEditorColorSpec specs[KHexEditorColorCount] = {
        {clWindowText, QStringLiteral("Address area text")},
        {clWindow, QStringLiteral("Address area background")},
        {clWindow, QStringLiteral("Editor background")},
        {RGBColor(128, 0, 0), QStringLiteral("Digit area even column")},
        {RGBColor(255, 0, 0), QStringLiteral("Digit area odd column")},
        {clWindow, QStringLiteral("Digit area background")},
        {clWindowText, QStringLiteral("Horizontal lines")},
        {clBlack, QStringLiteral("Inactive caret background")},
        {clBlack, QStringLiteral("Selected inactive caret background")},
        {RGBColor(255, 255, 0), QStringLiteral("Selected inactive caret text")},
        {RGBColor(255, 255, 0), QStringLiteral("Inactive caret text")},
        {clHighlightText, QStringLiteral("Lines highlight")},
        {clGrayText, QStringLiteral("Selection background")},
        {clHighlight, QStringLiteral("Focused selection background")},
        {clHighlightText, QStringLiteral("Selection text")},
        {clHighlightText, QStringLiteral("Focused selection text")},
        {clWindowText, QStringLiteral("Area separating lines")},
        {clWindowText, QStringLiteral("Text area text")},
        {clWindow, QStringLiteral("Text area background")},
        {clWindowText, QStringLiteral("Vertical lines")},
    };
    // An index out of range yields the struct's defaults: black and an empty name.
    if (index < 0 || index >= KHexEditorColorCount)
        return {};
    return specs[index];
}

TKHexEditorColors::TKHexEditorColors(std::function<void()> repaint) : FRepaint(std::move(repaint))
{
    Initialize();
}

void TKHexEditorColors::Initialize()
{
    for (int i = 0; i < KHexEditorColorCount; ++i)
        FColors[size_t(i)] = ColorSpecOf(i).Default;
    ClearBrightColors();
}

void TKHexEditorColors::Assign(const TKHexEditorColors &source)
{
    // Only the stored colours are copied; scheme, single background and repaint callback stay
    // those of this object.
    SetColors(source.FColors);
    if (FRepaint)
        FRepaint();
}

void TKHexEditorColors::ClearBrightColors()
{
    FBrightValid.fill(false);
}

TColor TKHexEditorColors::GetColorEx(int index) const
{
    if (index < 0 || index >= KHexEditorColorCount)
        return clBlack;
    return FColors[size_t(index)];
}

void TKHexEditorColors::SetColorEx(int index, TColor color)
{
    if (index < 0 || index >= KHexEditorColorCount || FColors[size_t(index)] == color)
        return;
    FColors[size_t(index)] = color;
    FBrightValid[size_t(index)] = false;
}

void TKHexEditorColors::SetColor(int index, TColor color)
{
    // SetColorEx makes the same test, but it is needed here too so that an unchanged colour causes
    // no repaint.
    if (index < 0 || index >= KHexEditorColorCount || FColors[size_t(index)] == color)
        return;
    SetColorEx(index, color);
    if (FRepaint)
        FRepaint();
}

void TKHexEditorColors::SetColors(const std::array<TColor, KHexEditorColorCount> &colors)
{
    FColors = colors;
    ClearBrightColors();
}

QString TKHexEditorColors::GetColorName(int index) const
{
    return ColorSpecOf(index).Name;
}

TKHexEditorColorData TKHexEditorColors::GetColorData(int index) const
{
    const TKHexEditorColorSpec spec = ColorSpecOf(index);
    return {index, GetColorEx(index), spec.Default, spec.Name};
}

TColor TKHexEditorColors::BrightColor(int index) const
{
    // The index is not checked here; GetColor has done so before it reaches SchemeColor.
    if (!FBrightValid[size_t(index)]) {
        FBrightColors[size_t(index)] = Brighten(FColors[size_t(index)]);
        FBrightValid[size_t(index)] = true;
    }
    return FBrightColors[size_t(index)];
}

TColor TKHexEditorColors::SchemeColor(int index) const
{
    switch (FColorScheme) {
    case ecsGrayed:
        switch (index) {
        case ciAddressBkGnd:
        case ciBkGnd:
        case ciDigitBkGnd:
        case ciInactiveCaretBkGnd:
        case ciInactiveCaretSelBkGnd:
        case ciSelBkGnd:
        case ciSelBkGndFocused:
        case ciTextBkgnd:
            return clWindow;
        default:
            return clGrayText;
        }
    case ecsBright:
        return BrightColor(index);
    case ecsGrayScale: {
        const QColor c = ColorToQColor(FColors[size_t(index)]);
        // A plain average of the channels: pure red (255, 0, 0) gives 255 / 3 = 85.
        const int grey = (c.red() + c.green() + c.blue()) / 3;
        return RGBColor(grey, grey, grey);
    }
    case ecsNormal:
        break;
    }
    return FColors[size_t(index)];
}

TColor TKHexEditorColors::GetColor(int index) const
{
    if (index < 0 || index >= KHexEditorColorCount)
        return clBlack;
    // Done before the scheme is applied, so the shared background is greyed or brightened as well.
    // Selection and caret backgrounds keep their own colours.
    if (FSingleBkGnd && (index == ciAddressBkGnd || index == ciDigitBkGnd || index == ciTextBkgnd))
        index = ciBkGnd;
    return SchemeColor(index);
}
