/*
 * Three Qt gadgets pair private fields with READ and WRITE accessors, so code that walks the
 * meta-object can get and set them by property name. The setters store what they are given, with
 * no range check and no change signal. TFont holds a single measure, FHeight, from which Size is
 * computed through MulDiv. The Default.* class infos repeat field initialisers as text, so the two
 * have to change together.
 */
#pragma once
// Font, pen and brush as plain values: what a style or a setting stores and the text form
// streams. Drawing converts them (platform/gui/graphics.h); nothing here needs QtGui.
// Sizes are in points at 96 pixels per inch, whatever the screen, as the lexer files keep them.

#include "platform/core/colors.h"

#include <QMetaType>
#include <QObject>
#include <QString>

// a * b / c rounded half away from zero, as stored sizes are scaled (MulDiv).
int MulDiv(int a, int b, int c);

// A point is 1/72 inch, so at this density 12 points are 16 pixels. Another value would change the
// Size reported for heights already stored.
constexpr int FontPixelsPerInch = 96;

class TFont
{
    // Size is STORED false because it derives from Height: a streamer that honours the flag writes
    // the measure once, and the two cannot disagree on reading. Charset, Color, Height, Name and
    // Style have no Default entry.
    Q_GADGET
    Q_PROPERTY(TFontCharset Charset READ Charset WRITE SetCharset)
    Q_PROPERTY(TColor Color READ Color WRITE SetColor)
    Q_PROPERTY(int Height READ Height WRITE SetHeight)
    Q_PROPERTY(QString Name READ Name WRITE SetName)
    Q_PROPERTY(int Orientation READ Orientation WRITE SetOrientation)
    Q_PROPERTY(TFontPitch Pitch READ Pitch WRITE SetPitch)
    Q_PROPERTY(TFontQuality Quality READ Quality WRITE SetQuality)
    Q_PROPERTY(int Size READ Size WRITE SetSize STORED false)
    Q_PROPERTY(TFontStyles Style READ Style WRITE SetStyle)
    Q_CLASSINFO("Default.Orientation", "0")
    Q_CLASSINFO("Default.Pitch", "fpDefault")
    Q_CLASSINFO("Default.Quality", "fqDefault")

public:
    // One bit each, so that styles combine in TFontStyles: bold with underline is 0x1 | 0x4 = 0x5.
    // A further style needs a free bit, not the next number.
    enum TFontStyle {
        fsBold = 0x1,
        fsItalic = 0x2,
        fsUnderline = 0x4,
        fsStrikeOut = 0x8
    };
    Q_DECLARE_FLAGS(TFontStyles, TFontStyle)
    Q_FLAG(TFontStyles)
    enum TFontPitch {
        fpDefault,
        fpVariable,
        fpFixed
    };
    // Registers the enumerator names with the meta-object; "fpDefault" in the class info above has
    // to match one of them by spelling.
    Q_ENUM(TFontPitch)
    enum TFontQuality {
        fqDefault,
        fqDraft,
        fqProof,
        fqNonAntialiased,
        fqAntialiased,
        fqClearType,
        fqClearTypeNatural
    };
    Q_ENUM(TFontQuality)

    TFontCharset Charset() const { return FCharset; }
    void SetCharset(TFontCharset Value) { FCharset = Value; }
    TColor Color() const { return FColor; }
    void SetColor(TColor Value) { FColor = Value; }
    // Negative: character height in pixels; positive: cell height.
    int Height() const { return FHeight; }
    // The sign is kept as given, so a positive cell height of 16 makes Size report -12.
    void SetHeight(int Value) { FHeight = Value; }
    QString Name() const { return FName; }
    void SetName(const QString &Value) { FName = Value; }
    int Orientation() const { return FOrientation; }
    void SetOrientation(int Value) { FOrientation = Value; }
    TFontPitch Pitch() const { return FPitch; }
    void SetPitch(TFontPitch Value) { FPitch = Value; }
    TFontQuality Quality() const { return FQuality; }
    void SetQuality(TFontQuality Value) { FQuality = Value; }
    // The default height -11 gives -11 * 72 / 96 = -8.25, rounded to -8 and negated to 8 points.
    int Size() const { return -MulDiv(FHeight, 72, FontPixelsPerInch); }
    // Stores a negative height, hence a character height: 8 points give 768 / 72 = 10.67, stored
    // as -11. Going through Size can move a height, as -10 reads as 8 points and comes back as
    // -11.
    void SetSize(int Value) { FHeight = -MulDiv(Value, FontPixelsPerInch, 72); }
    TFontStyles Style() const { return FStyle; }
    void SetStyle(TFontStyles Value) { FStyle = Value; }

    // Compares the stored height, not the size: heights -10 and -11 both read as 8 points yet make
    // the fonts differ. Names compare with case.
    bool operator==(const TFont &Other) const = default;

private:
    TFontCharset FCharset = DEFAULT_CHARSET;
    TColor FColor = clWindowText;
    int FHeight = -11;
    QString FName = QStringLiteral("Tahoma");
    int FOrientation = 0;
    TFontPitch FPitch = fpDefault;
    TFontQuality FQuality = fqDefault;
    TFontStyles FStyle;
};
// Makes fsBold | fsItalic a TFontStyles instead of a plain integer.
Q_DECLARE_OPERATORS_FOR_FLAGS(TFont::TFontStyles)

using TFontStyle = TFont::TFontStyle;
using TFontStyles = TFont::TFontStyles;
// An alias carries over the type name only; the values of the nested enum stay in TFont's scope,
// so each is named again here.
constexpr TFontStyle fsBold = TFont::fsBold;
constexpr TFontStyle fsItalic = TFont::fsItalic;
constexpr TFontStyle fsUnderline = TFont::fsUnderline;
constexpr TFontStyle fsStrikeOut = TFont::fsStrikeOut;

class TPen
{
    // A streamer that skips defaults by these entries would lose a value if an initialiser below
    // changed and its entry did not.
    Q_GADGET
    Q_PROPERTY(TColor Color READ Color WRITE SetColor)
    Q_PROPERTY(TPenMode Mode READ Mode WRITE SetMode)
    Q_PROPERTY(TPenStyle Style READ Style WRITE SetStyle)
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
    Q_CLASSINFO("Default.Color", "clBlack")
    Q_CLASSINFO("Default.Mode", "pmCopy")
    Q_CLASSINFO("Default.Style", "psSolid")
    Q_CLASSINFO("Default.Width", "1")

public:
    // Numbered from 0 in this order; inserting a style in the middle shifts the later ones
    // wherever the number is kept instead of the name.
    enum TPenStyle {
        psSolid,
        psDash,
        psDot,
        psDashDot,
        psDashDotDot,
        psClear,
        psInsideFrame,
        psUserStyle,
        psAlternate
    };
    Q_ENUM(TPenStyle)
    enum TPenMode {
        pmBlack,
        pmWhite,
        pmNop,
        pmNot,
        pmCopy,
        pmNotCopy,
        pmMergePenNot,
        pmMaskPenNot,
        pmMergeNotPen,
        pmMaskNotPen,
        pmMerge,
        pmNotMerge,
        pmMask,
        pmNotMask,
        pmXor,
        pmNotXor
    };
    Q_ENUM(TPenMode)

    TColor Color() const { return FColor; }
    void SetColor(TColor Value) { FColor = Value; }
    TPenMode Mode() const { return FMode; }
    void SetMode(TPenMode Value) { FMode = Value; }
    TPenStyle Style() const { return FStyle; }
    void SetStyle(TPenStyle Value) { FStyle = Value; }
    int Width() const { return FWidth; }
    void SetWidth(int Value) { FWidth = Value; }

    bool operator==(const TPen &Other) const = default;

private:
    TColor FColor = clBlack;
    TPenMode FMode = pmCopy;
    TPenStyle FStyle = psSolid;
    int FWidth = 1;
};

class TBrush
{
    Q_GADGET
    Q_PROPERTY(TColor Color READ Color WRITE SetColor)
    Q_PROPERTY(TBrushStyle Style READ Style WRITE SetStyle)
    Q_CLASSINFO("Default.Color", "clWhite")
    Q_CLASSINFO("Default.Style", "bsSolid")

public:
    enum TBrushStyle {
        bsSolid,
        bsClear,
        bsHorizontal,
        bsVertical,
        bsFDiagonal,
        bsBDiagonal,
        bsCross,
        bsDiagCross
    };
    Q_ENUM(TBrushStyle)

    TColor Color() const { return FColor; }
    void SetColor(TColor Value) { FColor = Value; }
    TBrushStyle Style() const { return FStyle; }
    void SetStyle(TBrushStyle Value) { FStyle = Value; }

    // The color counts even under bsClear, so two clear brushes of different colors are unequal.
    bool operator==(const TBrush &Other) const = default;

private:
    TColor FColor = clWhite;
    TBrushStyle FStyle = bsSolid;
};

Q_DECLARE_METATYPE(TFont)
Q_DECLARE_METATYPE(TPen)
Q_DECLARE_METATYPE(TBrush)
