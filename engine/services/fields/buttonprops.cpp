/*
 * Stores the look and behaviour of each button and reports changes to the edit that shows them. A
 * setter drops an unchanged value where it can compare, stores the new one and calls Changed, with
 * true when the layout is affected and false when only this button is. The collection's Update
 * passes that on to the edit as an index. CutGlyph derives the separate state pictures from the
 * glyph strip and has to run whenever the strip or the picture count changes.
 */
#include "engine/services/fields/buttonprops.h"

#include "engine/memo/settings/imagelistcomponent.h"
#include "engine/services/fields/btnsyntaxedit.h"

TButtonProps::TButtonProps(TCollection *Collection) : TCollectionItem(Collection) {}

TButtonProps::~TButtonProps() = default;

void TButtonProps::SetVisible(bool Value)
{
    if (FVisible == Value)
        return;
    FVisible = Value;
    // The margins change: the whole control is laid out again.
    Changed(true);
}

void TButtonProps::SetWidth(int Value)
{
    if (FWidth == Value)
        return;
    FWidth = Value;
    Changed(true);
}

void TButtonProps::SetGlyph(const QImage &Value)
{
    // The image is not compared with the old one: each call cuts the pictures again and reports a
    // change. The cut precedes the report so that a repaint finds the new pictures.
    FGlyph = Value;
    CutGlyph();
    Changed(false);
}

void TButtonProps::SetGlyphKind(TButtonGlyphKind Value)
{
    if (FGlyphKind == Value)
        return;
    FGlyphKind = Value;
    Changed(false);
}

void TButtonProps::SetLayout(TButtonLayout Value)
{
    if (FLayout == Value)
        return;
    FLayout = Value;
    Changed(true);
}

void TButtonProps::SetGlyphImages(TCustomImageList *Value)
{
    if (FGlyphImages == Value)
        return;
    FGlyphImages = Value;
    Changed(false);
}

void TButtonProps::SetFlat(bool Value)
{
    if (FFlat == Value)
        return;
    FFlat = Value;
    Changed(false);
}

void TButtonProps::SetTrackTime(int Value)
{
    if (FTrackTime == Value)
        return;
    FTrackTime = Value;
    Changed(false);
}

void TButtonProps::SetUpDown(bool Value)
{
    if (FUpDown == Value)
        return;
    FUpDown = Value;
    Changed(true);
}

void TButtonProps::SetChecked(bool Value)
{
    if (FChecked == Value)
        return;
    FChecked = Value;
    Changed(false);
}

void TButtonProps::SetImageCount(int Value)
{
    // CutGlyph divides by this count, so it must not fall below 1.
    Value = std::max(Value, 1);
    if (FImageCount == Value)
        return;
    FImageCount = Value;
    CutGlyph();
    Changed(false);
}

void TButtonProps::SetImageIndex(int Value)
{
    if (FImageIndex == Value)
        return;
    FImageIndex = Value;
    Changed(false);
}

void TButtonProps::SetEnabled(bool Value)
{
    if (FEnabled == Value)
        return;
    FEnabled = Value;
    Changed(false);
}

void TButtonProps::SetThemeUsing(TThemeUsing Value)
{
    if (FThemeUsing == Value)
        return;
    FThemeUsing = Value;
    Changed(false);
}

void TButtonProps::SetCaption(const QString &Value)
{
    if (FCaption == Value)
        return;
    FCaption = Value;
    Changed(false);
}

void TButtonProps::CutGlyph()
{
    // A strip with less than one pixel column per picture cannot be cut. The list is left empty,
    // which the drawing code takes as no picture.
    if (FGlyph.isNull() || FGlyph.width() < FImageCount) {
        FIntGlyphs = TImageList();
        return;
    }
    // The division drops the remainder: a strip 50 wide with three pictures gives pieces of 16 at
    // 0, 16 and 32, and the last two columns stay unused.
    const int w = FGlyph.width() / FImageCount;
    const int h = FGlyph.height();
    FIntGlyphs = TImageList(w, h);
    // The bottom-left pixel names the colour that lets the background through.
    QImage picture = FGlyph.convertToFormat(QImage::Format_ARGB32);
    // The colour is read once, before the loop overwrites pixels, and holds for the whole strip.
    // The ARGB32 format gives the pixels an alpha channel and lets the loop treat each line as
    // QRgb values.
    const QRgb transparent = picture.pixel(0, h - 1);
    for (int y = 0; y < h; ++y) {
        auto *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            if (line[x] == transparent)
                line[x] = qRgba(0, 0, 0, 0);
    }
    if (FImageCount == 1) {
        FIntGlyphs = TImageList(picture.width(), h);
        FIntGlyphs.Add(picture);
        return;
    }
    for (int i = 0; i < FImageCount; ++i)
        FIntGlyphs.Add(picture.copy(i * w, 0, w, h));
}

void TButtonProps::Assign(const TButtonProps *Source)
{
    if (!Source || Source == this)
        return;
    // An item can exist without a collection. With one, the update bracket holds reports back
    // until the copy is complete.
    TCollection *owner = Collection();
    if (owner)
        owner->BeginUpdate();
    FVisible = Source->FVisible;
    FWidth = Source->FWidth;
    FGlyphKind = Source->FGlyphKind;
    FGlyph = Source->FGlyph;
    FFlat = Source->FFlat;
    FLayout = Source->FLayout;
    FTrackTime = Source->FTrackTime;
    FUpDown = Source->FUpDown;
    FGlyphImages = Source->FGlyphImages;
    FChecked = Source->FChecked;
    FEnabled = Source->FEnabled;
    FImageIndex = Source->FImageIndex;
    FImageCount = Source->FImageCount;
    FCursor = Source->FCursor;
    FHint = Source->FHint;
    // The pictures are cut anew from the copied strip, so this must come after both FGlyph and
    // FImageCount are set.
    CutGlyph();
    Changed(true);
    if (owner)
        owner->EndUpdate();
}

TButtonPropsCollection::TButtonPropsCollection(TCustomBtnSyntaxEdit *Owner)
    : TTypedCollection(Owner), FEdit(Owner)
{}

void TButtonPropsCollection::Update(TCollectionItem *Item)
{
    // No item means that the change concerns the whole list, which the edit receives as -1 and
    // answers by repainting everything.
    if (FEdit)
        FEdit->ButtonsChanged(Item ? Item->Index() : -1);
}
