/*
 * Keeps the editor's indexed colours as they were set and works out the painted ones on reading. A
 * read for painting checks the index, redirects the area backgrounds when a single one is wanted,
 * then applies the scheme; the stored colours stay untouched on that path. Brightened colours are
 * computed on first need and kept behind a flag per index, so a write to a stored colour has to
 * drop that flag. Among the writers of stored colours, SetColor and Assign run the repaint
 * callback; the others leave repainting to the caller.
 */
#include "documents/hexcolors.h"

#include "platform/gui/graphics.h"

#include <QGuiApplication>
#include <QPalette>

namespace hexcolor {

QColor ToQColor(THexColor color)
{
    // The signed cast turns a system colour into a negative number: 0xFF000005 becomes -16777211.
    return ColorToQColor(TColor(int32_t(color)));
}

THexColor FromQColor(const QColor &color)
{
    return THexColor(QColorToColor(color));
}

THexColor Brighten(THexColor color)
{
    const QColor hsl = ToQColor(color).toHsl();
    const double l = hsl.lightnessF();
    // A lightness of 0.4 becomes 0.4 + 0.5 * 0.6 = 0.7; white stays white.
    QColor bright = QColor::fromHslF(hsl.hslHueF(), hsl.hslSaturationF(), l + 0.5 * (1.0 - l));
    return FromQColor(bright.toRgb());
}

} // namespace hexcolor

using namespace hexcolor;

TKHexEditorColorSpec ColorSpecOf(int index)
{
    // Built once, on the first call. A row's position is its TKHexEditorColorIndex value, so the
    // table and the enum must keep the same order.
    static const TKHexEditorColorSpec specs[KHexEditorColorCount] = {
        {hexcolor::clWindowText, QStringLiteral("Address area text")},
        {hexcolor::clWindow, QStringLiteral("Address area background")},
        {hexcolor::clWindow, QStringLiteral("Editor background")},
        {RGB(128, 0, 0), QStringLiteral("Digit area even column")},
        {RGB(255, 0, 0), QStringLiteral("Digit area odd column")},
        {hexcolor::clWindow, QStringLiteral("Digit area background")},
        {hexcolor::clWindowText, QStringLiteral("Horizontal lines")},
        {hexcolor::clBlack, QStringLiteral("Inactive caret background")},
        {hexcolor::clBlack, QStringLiteral("Selected inactive caret background")},
        {RGB(255, 255, 0), QStringLiteral("Selected inactive caret text")},
        {RGB(255, 255, 0), QStringLiteral("Inactive caret text")},
        {hexcolor::clHighlightText, QStringLiteral("Lines highlight")},
        {hexcolor::clGrayText, QStringLiteral("Selection background")},
        {hexcolor::clHighlight, QStringLiteral("Focused selection background")},
        {hexcolor::clHighlightText, QStringLiteral("Selection text")},
        {hexcolor::clHighlightText, QStringLiteral("Focused selection text")},
        {hexcolor::clWindowText, QStringLiteral("Area separating lines")},
        {hexcolor::clWindowText, QStringLiteral("Text area text")},
        {hexcolor::clWindow, QStringLiteral("Text area background")},
        {hexcolor::clWindowText, QStringLiteral("Vertical lines")},
    };
    if (index < 0 || index >= KHexEditorColorCount)
        return {};
    return specs[index];
}

TKHexEditorColors::TKHexEditorColors(std::function<void()> repaint)
    : FRepaint(std::move(repaint))
{
    Initialize();
}

// Scheme and single background keep their values, and no repaint is run.
void TKHexEditorColors::Initialize()
{
    for (int i = 0; i < KHexEditorColorCount; ++i)
        FColors[size_t(i)] = ColorSpecOf(i).Default;
    ClearBrightColors();
}

// Takes only the stored colours; scheme and single background stay the target's own. The repaint
// runs even when nothing differs.
void TKHexEditorColors::Assign(const TKHexEditorColors &source)
{
    SetColors(source.FColors);
    if (FRepaint)
        FRepaint();
}

void TKHexEditorColors::ClearBrightColors()
{
    // The old values stay in the array, but BrightColor computes an entry afresh before reading it
    // once its flag is down.
    FBrightValid.fill(false);
}

THexColor TKHexEditorColors::GetColorEx(int index) const
{
    if (index < 0 || index >= KHexEditorColorCount)
        return 0;
    return FColors[size_t(index)];
}

void TKHexEditorColors::SetColorEx(int index, THexColor color)
{
    if (index < 0 || index >= KHexEditorColorCount || FColors[size_t(index)] == color)
        return;
    FColors[size_t(index)] = color;
    FBrightValid[size_t(index)] = false;
}

void TKHexEditorColors::SetColor(int index, THexColor color)
{
    // Repeats the test in SetColorEx, which does not report whether it stored anything, so an
    // unchanged colour causes no repaint.
    if (index < 0 || index >= KHexEditorColorCount || FColors[size_t(index)] == color)
        return;
    SetColorEx(index, color);
    if (FRepaint)
        FRepaint();
}

void TKHexEditorColors::SetColors(const std::array<THexColor, KHexEditorColorCount> &colors)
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

THexColor TKHexEditorColors::BrightColor(int index) const
{
    // The index must already be in range, as GetColor ensures before it calls SchemeColor.
    if (!FBrightValid[size_t(index)]) {
        FBrightColors[size_t(index)] = Brighten(FColors[size_t(index)]);
        FBrightValid[size_t(index)] = true;
    }
    return FBrightColors[size_t(index)];
}

THexColor TKHexEditorColors::SchemeColor(int index) const
{
    switch (FColorScheme) {
    case ecsGrayed:
        // Selection and caret backgrounds fall together with the plain ones, so a selection does
        // not stand out in this scheme.
        switch (index) {
        case ciAddressBkGnd:
        case ciBkGnd:
        case ciDigitBkGnd:
        case ciInactiveCaretBkGnd:
        case ciInactiveCaretSelBkGnd:
        case ciSelBkGnd:
        case ciSelBkGndFocused:
        case ciTextBkgnd:
            return hexcolor::clWindow;
        default:
            return hexcolor::clGrayText;
        }
    case ecsBright:
        return BrightColor(index);
    case ecsGrayScale: {
        const QColor c = ToQColor(FColors[size_t(index)]);
        // Plain mean of the channels: 255, 0, 0 gives 85.
        const int grey = (c.red() + c.green() + c.blue()) / 3;
        return RGB(grey, grey, grey);
    }
    case ecsNormal:
        break;
    }
    return FColors[size_t(index)];
}

THexColor TKHexEditorColors::GetColor(int index) const
{
    if (index < 0 || index >= KHexEditorColorCount)
        return 0;
    // Redirected before the scheme is applied, so the shared background is greyed or brightened
    // like any other colour.
    if (FSingleBkGnd && (index == ciAddressBkGnd || index == ciDigitBkGnd || index == ciTextBkgnd))
        index = ciBkGnd;
    return SchemeColor(index);
}
