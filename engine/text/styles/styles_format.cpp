// One style: its properties, and how styles are put on a canvas, compared and combined.

#include "engine/text/styles/styles.h"

#include "platform/gui/canvas.h"

namespace {

// Holds one style's attributes, lays them on a canvas, and compares or combines two styles. For a
// flagged attribute the flag says whether it is defined and the stored value says what it is;
// colours and letter case have no flag and use clNone and ccNone as transparent values. The format
// type decides how far ApplyTo, IsEqual and Intersect go, from background through text colour and
// font attributes to the font itself. Most setters report through Change, so Merge and Intersect
// can notify several times while the style is only half combined.
struct TAttrFlag
{
    TFormatFlag Flag;
    TFontStyle Style;
};

// The four font attributes in the order styles combine them.
constexpr TAttrFlag FontAttrs[] = {
    {ffBold, fsBold},
    {ffItalic, fsItalic},
    {ffUnderline, fsUnderline},
    {ffStrikeOut, fsStrikeOut},
};

} // namespace

TSyntaxFormat::TSyntaxFormat(TCollection *Collection)
    : TSyntCollectionItem(Collection, QStringLiteral("Style"))
{
    // The field is filled directly rather than through SetFont, so construction does not run
    // Change.
    FFont.SetName(QStringLiteral("Courier New"));
    FFont.SetSize(10);
}

void TSyntaxFormat::Change()
{
    Changed(false);
    if (OnChange)
        OnChange(this);
}

void TSyntaxFormat::Assign(const TSyntCollectionItem *Source)
{
    // The base step can refuse the name and can notify through SetEnabled before any formatting is
    // copied. A Source that is not a TSyntaxFormat gives only its name and Enabled.
    TSyntCollectionItem::Assign(Source);
    auto *src = qobject_cast<const TSyntaxFormat *>(Source);
    if (!src || src == this)
        return;
    FFont = src->FFont;
    FBgColor = src->FBgColor;
    FVertAlign = src->FVertAlign;
    FFormatType = src->FFormatType;
    for (int i = 0; i < 4; ++i) {
        FBorderTypes[i] = src->FBorderTypes[i];
        FBorderColors[i] = src->FBorderColors[i];
    }
    FChangeCase = src->FChangeCase;
    FFormatFlags = src->FFormatFlags;
    FIsBlock = src->FIsBlock;
    // These three setters come last so that their notifications find the other fields already
    // copied. Hidden() is the masked value: a source with FHidden set but no ffHidden flag yields
    // false here.
    SetHidden(src->Hidden());
    SetReadOnly(src->ReadOnly());
    SetMultiLineBorder(src->MultiLineBorder());
}

void TSyntaxFormat::SetFont(const TFont &Value)
{
    // Like the other setters in this file except SetFormatFlags, this one notifies even when the
    // value stays the same.
    FFont = Value;
    Change();
}

void TSyntaxFormat::SetFontColor(TColor Value)
{
    FFont.SetColor(Value);
    Change();
}

void TSyntaxFormat::SetFontStyle(TFontStyles Value)
{
    FFont.SetStyle(Value);
    Change();
}

void TSyntaxFormat::SetBgColor(TColor Value)
{
    FBgColor = Value;
    Change();
}

void TSyntaxFormat::SetVertAlignment(TVertAlignment Value)
{
    FVertAlign = Value;
    Change();
}

void TSyntaxFormat::SetFormatType(TFormatType Value)
{
    FFormatType = Value;
    Change();
}

bool TSyntaxFormat::Hidden() const
{
    return FHidden && FFormatFlags.testFlag(ffHidden);
}

void TSyntaxFormat::SetHidden(bool Value)
{
    FHidden = Value;
    Change();
}

TBorderLineType TSyntaxFormat::GetBorderType(int Index) const
{
    return Index >= 0 && Index < 4 ? FBorderTypes[Index] : blNone;
}

void TSyntaxFormat::SetBorderType(int Index, TBorderLineType Value)
{
    if (Index < 0 || Index >= 4)
        return;
    FBorderTypes[Index] = Value;
    Change();
}

TColor TSyntaxFormat::GetBorderColor(int Index) const
{
    return Index >= 0 && Index < 4 ? FBorderColors[Index] : clBlack;
}

void TSyntaxFormat::SetBorderColor(int Index, TColor Value)
{
    if (Index < 0 || Index >= 4)
        return;
    FBorderColors[Index] = Value;
    Change();
}

void TSyntaxFormat::SetMultiLineBorder(bool Value)
{
    FMultiLineBorder = Value;
    Change();
}

void TSyntaxFormat::SetReadOnly(bool Value)
{
    FReadOnly = Value;
    Change();
}

void TSyntaxFormat::SetChangeCase(TChangeCase Value)
{
    FChangeCase = Value;
    Change();
}

void TSyntaxFormat::SetFormatFlags(TFormatFlags Value)
{
    if (FFormatFlags == Value)
        return;
    FFormatFlags = Value;
    Change();
}

bool TSyntaxFormat::HasBorder() const
{
    for (TBorderLineType t : FBorderTypes)
        if (t != blNone)
            return true;
    return false;
}

void TSyntaxFormat::ApplyTo(TCanvas &Canvas, bool AllowChangeFont) const
{
    if (!Enabled())
        return;
    if (FBgColor != clNone)
        Canvas.SetBrushColor(FBgColor);
    if (FFormatType == ftBackGround)
        return;
    if (FFont.Color() != clNone)
        Canvas.SetFontColor(FFont.Color());
    if (FFormatType == ftColor)
        return;
    const TFontStyles before = Canvas.Font().Style();
    TFontStyles style = before;
    // A defined attribute is switched on or off, and an undefined one keeps the canvas's state. On
    // a bold canvas, a style with ffBold and ffItalic whose font is only italic gives italic
    // without bold; without ffBold the result is bold italic.
    for (const TAttrFlag &a : FontAttrs)
        if (FFormatFlags.testFlag(a.Flag))
            style.setFlag(a.Style, FFont.Style().testFlag(a.Style));
    if (style != before)
        Canvas.SetFontStyle(style);
    if (AllowChangeFont && FFormatType == ftCustomFont) {
        if (FFormatFlags.testFlag(ffFontName))
            Canvas.SetFontName(FFont.Name());
        if (FFormatFlags.testFlag(ffFontCharset))
            Canvas.SetFontCharset(FFont.Charset());
        if (FFormatFlags.testFlag(ffFontSize))
            Canvas.SetFontSize(FFont.Size());
    }
}

bool TSyntaxFormat::IsEqual(const TSyntaxFormat *Other) const
{
    if (!Other)
        return false;
    if (FBgColor != Other->FBgColor || FFormatType != Other->FFormatType
        || FFormatFlags != Other->FFormatFlags || Hidden() != Other->Hidden()
        || FReadOnly != Other->FReadOnly || FChangeCase != Other->FChangeCase
        || FVertAlign != Other->FVertAlign)
        return false;
    // The types are known to be equal by now, so one type decides for both styles which font
    // details still matter.
    if (FFormatType == ftBackGround)
        return true;
    if (FFont.Color() != Other->FFont.Color())
        return false;
    if (FFormatType == ftColor)
        return true;
    // The whole style set is compared, including attributes whose flag is absent, so two styles
    // differing only in an undefined attribute count as different.
    if (FFont.Style() != Other->FFont.Style())
        return false;
    if (FFormatType == ftFontAttr)
        return true;
    if (FFormatFlags.testFlag(ffFontName) && FFont.Name() != Other->FFont.Name())
        return false;
    if (FFormatFlags.testFlag(ffFontSize) && FFont.Size() != Other->FFont.Size())
        return false;
    if (FFormatFlags.testFlag(ffFontCharset) && FFont.Charset() != Other->FFont.Charset())
        return false;
    return true;
}

// Each part of Over that is defined replaces the part here, and the rest stays. Borders,
// MultiLineBorder and FormatType are not touched.
void TSyntaxFormat::Merge(const TSyntaxFormat *Over)
{
    if (!Over)
        return;
    const TFormatFlags over = Over->FFormatFlags;
    if (over.testFlag(ffVertAlign))
        SetVertAlignment(Over->FVertAlign);
    // If this style lacked ffHidden, Hidden() goes on answering false until the flag is added
    // further down.
    if (over.testFlag(ffHidden))
        SetHidden(Over->Hidden());
    if (over.testFlag(ffReadOnly))
        SetReadOnly(Over->FReadOnly);
    if (Over->FBgColor != clNone)
        SetBgColor(Over->FBgColor);
    if (Over->FChangeCase != ccNone)
        SetChangeCase(Over->FChangeCase);
    if (Over->FFormatType != ftBackGround) {
        if (Over->FFont.Color() != clNone)
            SetFontColor(Over->FFont.Color());
        if (Over->FFormatType != ftColor) {
            TFontStyles style = FFont.Style();
            TFormatFlags flags = FFormatFlags;
            for (const TAttrFlag &a : FontAttrs)
                if (over.testFlag(a.Flag)) {
                    // The flag is added along with the value, even when that value is off: an Over
                    // that defines bold as off clears bold here and makes this style define it
                    // too.
                    flags |= a.Flag;
                    style.setFlag(a.Style, Over->FFont.Style().testFlag(a.Style));
                }
            SetFormatFlags(flags);
            SetFontStyle(style);
            if (Over->FFormatType == ftCustomFont) {
                // Name, charset and height are gathered in a copy so that they arrive with a
                // single SetFont notification.
                TFont font = FFont;
                if (over.testFlag(ffFontName))
                    font.SetName(Over->FFont.Name());
                if (over.testFlag(ffFontCharset))
                    font.SetCharset(Over->FFont.Charset());
                if (over.testFlag(ffFontSize))
                    font.SetHeight(Over->FFont.Height());
                SetFont(font);
            }
        }
    }
    SetFormatFlags(FFormatFlags | over);
}

void TSyntaxFormat::Intersect(const TSyntaxFormat *Over)
{
    if (!Over)
        return;
    // Only attributes defined by both styles can survive; the comparisons below then remove those
    // whose values differ.
    SetFormatFlags(FFormatFlags & Over->FFormatFlags);
    if (Over->FFormatType < FFormatType)
        SetFormatType(Over->FFormatType);
    TFormatFlags flags = FFormatFlags;
    if (flags.testFlag(ffVertAlign) && FVertAlign != Over->FVertAlign)
        flags &= ~TFormatFlags(ffVertAlign);
    if (flags.testFlag(ffReadOnly) && FReadOnly != Over->FReadOnly)
        flags &= ~TFormatFlags(ffReadOnly);
    // The flag test comes first, and after the step above it means both styles have ffHidden, so
    // Hidden() gives the stored value on both sides.
    if (flags.testFlag(ffHidden) && Hidden() != Over->Hidden())
        flags &= ~TFormatFlags(ffHidden);
    SetFormatFlags(flags);
    // Letter case and colours have no flag to remove, so a difference is expressed by the neutral
    // value, which Merge skips.
    if (FChangeCase != Over->FChangeCase)
        SetChangeCase(ccNone);
    if (FBgColor != Over->FBgColor)
        SetBgColor(clNone);
    if (FFormatType == ftBackGround)
        return;
    if (FFont.Color() != Over->FFont.Color())
        SetFontColor(clNone);
    if (FFormatType == ftColor)
        return;
    // If both define bold, one on and one off, ffBold is removed and ApplyTo will leave the
    // canvas's bold as it finds it.
    for (const TAttrFlag &a : FontAttrs)
        if (flags.testFlag(a.Flag)
            && FFont.Style().testFlag(a.Style) != Over->FFont.Style().testFlag(a.Style))
            flags &= ~TFormatFlags(a.Flag);
    // The local flags are written back before each return that follows a change to them; a new
    // early exit must do the same or the removals are lost.
    SetFormatFlags(flags);
    if (FFormatType == ftFontAttr)
        return;
    // Font names are compared without regard to case here, whereas IsEqual compares them exactly.
    if (flags.testFlag(ffFontName)
        && FFont.Name().compare(Over->FFont.Name(), Qt::CaseInsensitive) != 0)
        flags &= ~TFormatFlags(ffFontName);
    if (flags.testFlag(ffFontSize) && FFont.Size() != Over->FFont.Size())
        flags &= ~TFormatFlags(ffFontSize);
    if (flags.testFlag(ffFontCharset) && FFont.Charset() != Over->FFont.Charset())
        flags &= ~TFormatFlags(ffFontCharset);
    SetFormatFlags(flags);
}
