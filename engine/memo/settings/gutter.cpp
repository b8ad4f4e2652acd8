/*
 * Holds the settings of the editor's gutter, works out the geometry of its bands and fold buttons,
 * and makes the text of line numbers. Changes are reported through FOwner->SettingsChanged: as
 * Margin where the layout may move, as Repaint where only the drawing differs. Band changes come
 * in through TGutterBands::Update and BandsChanged, which refits the gutter when AutoSize is on.
 * TLineNumbers can in turn set the width of a band or of the whole gutter from the line count, so
 * it feeds the same path.
 */
#include "engine/memo/settings/gutter.h"

#include "engine/memo/settings/imagelistcomponent.h"
#include "engine/memo/settings/settingshost.h"
#include "platform/gui/graphics.h"

#include <QFontMetrics>

TGutterBand::TGutterBand(TCollection *Collection) : TCollectionItem(Collection) {}

void TGutterBand::Assign(const TGutterBand *Source)
{
    if (!Source)
        return;
    FWidth = Source->FWidth;
    FColor = Source->FColor;
    FLeftBound = Source->FLeftBound;
    FRightBound = Source->FRightBound;
    FGradient = Source->FGradient;
    FGradientRight = Source->FGradientRight;
    FMouseMoveCaret = Source->FMouseMoveCaret;
    FCursor = Source->FCursor;
    // One notice after all fields are copied, instead of one for each.
    Changed(false);
}

TGutterBands::TGutterBands(TGutter *Gutter) : TTypedCollection(Gutter), FGutter(Gutter) {}

void TGutterBands::Update(TCollectionItem *Item)
{
    TTypedCollection::Update(Item);
    // Any band change can alter the sum of the widths, so the gutter decides there between a refit
    // and a plain repaint.
    FGutter->BandsChanged();
}

TCustomGutterObject::TCustomGutterObject(TCollection *Collection) : TCollectionItem(Collection) {}

TCustomGutterObject *TCustomGutterObject::CreateObj(int ALine, int AImageIndex)
{
    // The new object is put in no collection, so the caller has to free it.
    auto *Obj = new TCustomGutterObject();
    Obj->FLine = ALine;
    Obj->FImageIndex = AImageIndex;
    return Obj;
}

bool TCustomGutterObject::CheckLine(int ALine)
{
    bool Show = ALine == FLine;
    // The handler starts from the plain line comparison and can overturn it either way, so one
    // object may show on many lines or on none.
    if (OnCheckLine)
        OnCheckLine(this, ALine, Show);
    return Show;
}

void TCustomGutterObject::SetPopupMenu(QMenu *Value)
{
    // A free-standing object lives only while one line is drawn: it keeps no menu.
    if (!Collection() || FPopupMenu == Value)
        return;
    FPopupMenu = Value;
    Changed(false);
}

void TCustomGutterObject::Assign(const TCustomGutterObject *Source)
{
    if (!Source)
        return;
    FMargin = Source->FMargin;
    FLine = Source->FLine;
    FImageIndex = Source->FImageIndex;
    FHint = Source->FHint;
    FImageList = Source->FImageList;
    FSelInvertColors = Source->FSelInvertColors;
    FBgColor = Source->FBgColor;
    FForeColor = Source->FForeColor;
    FBand = Source->FBand;
    FTag = Source->FTag;
    FName = Source->FName;
    FSubLine = Source->FSubLine;
    FCursor = Source->FCursor;
    // Same rule as in SetPopupMenu: a copy outside a collection takes no menu.
    if (Collection())
        FPopupMenu = Source->FPopupMenu;
    OnCheckLine = Source->OnCheckLine;
    OnClick = Source->OnClick;
    Changed(false);
}

TGutterObjects::TGutterObjects(TGutter *Gutter) : TTypedCollection(Gutter), FGutter(Gutter) {}

void TGutterObjects::Update(TCollectionItem *Item)
{
    // There is no design mode: the program repaints after changing its objects.
    TTypedCollection::Update(Item);
}

// Draws the default fold buttons as one 18 x 11 picture with two 9-pixel cells side by side, minus
// on the left and plus on the right. Rows 0 and 10 keep the maroon fill. ExpBtnSize relies on this
// layout of two equal halves.
QImage StdExpandButtons()
{
    constexpr QRgb Maroon = 0xFF800000;
    constexpr QRgb White = 0xFFFFFFFF;
    constexpr QRgb Black = 0xFF000000;
    QImage Img(18, 11, QImage::Format_RGB32);
    Img.fill(Maroon);
    for (int Cell = 0; Cell < 2; ++Cell) {
        const int X0 = Cell * 9;
        // The 9 x 9 square takes rows 1 to 9; its middle row is 5, its middle column X0 + 4.
        for (int y = 1; y <= 9; ++y)
            for (int x = 0; x < 9; ++x) {
                const bool Frame = y == 1 || y == 9 || x == 0 || x == 8;
                Img.setPixel(X0 + x, y, Frame ? Black : White);
            }
        // The bar of the minus, five pixels wide with a one-pixel gap to the frame on both sides.
        for (int x = 2; x <= 6; ++x)
            Img.setPixel(X0 + x, 5, Black);
        // Crossing the bar with a vertical one of the same length turns the second cell into a
        // plus.
        if (Cell == 1)
            for (int y = 3; y <= 7; ++y)
                Img.setPixel(X0 + 4, y, Black);
    }
    return Img;
}

TGutter::TGutter(IMemoSettingsHost *Owner)
    : FOwner(Owner),
      FExpandButtons(StdExpandButtons()),
      FBands(std::make_unique<TGutterBands>(this)),
      FObjects(std::make_unique<TGutterObjects>(this)),
      FBuffer(std::make_unique<QImage>())
{
    FCollapsePen.SetColor(clGray);
}

TGutter::~TGutter() = default;

void TGutter::Changed()
{
    if (FOwner)
        FOwner->SettingsChanged(TMemoChange::Margin);
}

void TGutter::Repaint()
{
    if (FOwner)
        FOwner->SettingsChanged(TMemoChange::Repaint);
}

void TGutter::SetWidth(int Value)
{
    // With AutoSize on, the width belongs to the bands, and only UpdateAutoSize may write it.
    if (FAutoSize || FWidth == Value)
        return;
    FWidth = Value;
    Changed();
}

void TGutter::SetVisible(bool Value)
{
    if (FVisible == Value)
        return;
    FVisible = Value;
    Changed();
}

void TGutter::SetImages(TCustomImageList *Value)
{
    if (FImages == Value)
        return;
    FImages = Value;
    if (FOwner) {
        // Value is null when the images are taken away, so the host has to accept null here.
        FOwner->ObserveComponent(Value);
        FOwner->SettingsChanged(TMemoChange::Repaint);
    }
}

void TGutter::SetColor(TColor Value)
{
    if (FColor == Value)
        return;
    FColor = Value;
    Repaint();
}

void TGutter::SetExpandButtons(const QImage &Value)
{
    FExpandButtons = Value;
    Repaint();
}

void TGutter::SetExpBtnBand(int Value)
{
    if (FExpBtnBand == Value)
        return;
    FExpBtnBand = Value;
    Repaint();
}

void TGutter::SetShowSeparator(bool Value)
{
    if (FShowSeparator == Value)
        return;
    FShowSeparator = Value;
    // Reported as a layout change, while the separator's colour needs only a repaint.
    Changed();
}

void TGutter::SetCollapsePen(const TPen &Value)
{
    FCollapsePen = Value;
    Repaint();
}

void TGutter::SetShowCollapseLine(bool Value)
{
    if (FShowCollapseLine == Value)
        return;
    FShowCollapseLine = Value;
    Repaint();
}

void TGutter::SetDoubleBufered(bool Value)
{
    if (FDoubleBufered == Value)
        return;
    FDoubleBufered = Value;
    // The buffer exists only while the option is on, so code that draws through FBuffer must
    // expect null.
    if (Value)
        FBuffer = std::make_unique<QImage>();
    else
        FBuffer.reset();
}

void TGutter::SetSeparatorColor(TColor Value)
{
    if (FSeparatorColor == Value)
        return;
    FSeparatorColor = Value;
    Repaint();
}

void TGutter::SetAutoSize(bool Value)
{
    if (FAutoSize == Value)
        return;
    FAutoSize = Value;
    // Switching on fits the width at once; switching off leaves the last fitted width in place.
    UpdateAutoSize();
}

void TGutter::SetMouseMoveCaret(bool Value)
{
    FMouseMoveCaret = Value;
}

void TGutter::SetLineBreakObj(int Value)
{
    if (FLineBreakObj == Value)
        return;
    FLineBreakObj = Value;
    Repaint();
}

std::pair<int, int> TGutter::GetBandBound(int BandIndex) const
{
    // An index outside the list, such as -1, stands for the whole gutter.
    if (BandIndex < 0 || BandIndex >= FBands->Count())
        return {0, FWidth};
    int Left = 0;
    for (int i = 0; i < BandIndex; ++i)
        Left += FBands->Items(i)->Width();
    // The right bound is exclusive: with widths 20, 30 and 10, band 1 gives {20, 50}.
    return {Left, Left + FBands->Items(BandIndex)->Width()};
}

int TGutter::BandAt(int X) const
{
    int Right = 0;
    for (int i = 0; i < FBands->Count(); ++i) {
        Right += FBands->Items(i)->Width();
        // With widths 20, 30 and 10, X 19 is in band 0, X 20 in band 1, and X 60 is past the last
        // band and gives -1. A band of width 0 is never hit at X 0 or above.
        if (Right > X)
            return i;
    }
    return -1;
}

QSize TGutter::ExpBtnSize() const
{
    // The picture holds two buttons side by side, so one is half as wide: the default 18 x 11
    // gives 9 x 11.
    if (!FExpandButtons.isNull())
        return {FExpandButtons.width() / 2, FExpandButtons.height()};
    // Without a picture, the button takes the size of a plus sign in the editor's font.
    const QFontMetrics Metrics(FOwner ? FontToQFont(FOwner->EditorFont()) : QFont());
    return {Metrics.horizontalAdvance(QLatin1Char('+')), Metrics.height()};
}

QRect TGutter::ExpBtnRect(int Y1, int Y2) const
{
    const QSize Size = ExpBtnSize();
    // One pixel stays free at the band's right edge. For a band of {0, 50}, a 9 x 11 button and a
    // line from 100 to 116, Right is 49 and the button starts at 40, 102.
    const int Right = GetBandBound(FExpBtnBand).second - 1;
    return {Right - Size.width(), (Y1 + Y2 - Size.height()) / 2, Size.width(), Size.height()};
}

bool TGutter::MouseMoveCaretAt(int X) const
{
    if (!FMouseMoveCaret)
        return false;
    const int Band = BandAt(X);
    // Both the gutter and the band must allow it; a point to the right of the last band never
    // does.
    return Band >= 0 && FBands->Items(Band)->MouseMoveCaret();
}

void TGutter::UpdateAutoSize()
{
    if (!FAutoSize)
        return;
    int Sum = 0;
    for (int i = 0; i < FBands->Count(); ++i)
        Sum += FBands->Items(i)->Width();
    if (Sum == FWidth)
        return;
    // Written directly, because SetWidth refuses values while AutoSize is on.
    FWidth = Sum;
    Changed();
}

void TGutter::BandsChanged()
{
    const int Before = FWidth;
    UpdateAutoSize();
    // A changed width was already reported by UpdateAutoSize, so a band change causes one notice,
    // not two.
    if (FWidth == Before)
        Repaint();
}

void TGutter::Assign(const TGutter *Source)
{
    if (!Source || Source == this)
        return;
    FWidth = Source->FWidth;
    FColor = Source->FColor;
    FVisible = Source->FVisible;
    FExpandButtons = Source->FExpandButtons;
    // Goes through the setter so that this gutter's host observes the list as well.
    SetImages(Source->FImages);
    FBands->Assign(Source->FBands.get());
    FObjects->Assign(Source->FObjects.get());
    FExpBtnBand = Source->FExpBtnBand;
    FShowSeparator = Source->FShowSeparator;
    FCollapsePen = Source->FCollapsePen;
    FShowCollapseLine = Source->FShowCollapseLine;
    FAutoSize = Source->FAutoSize;
    // Goes through the setter so that the buffer is created or freed along with the flag.
    SetDoubleBufered(Source->FDoubleBufered);
    FSeparatorColor = Source->FSeparatorColor;
    FMouseMoveCaret = Source->FMouseMoveCaret;
    FCursor = Source->FCursor;
    UpdateAutoSize();
    Changed();
}

TLineNumbers::TLineNumbers(IMemoSettingsHost *Owner) : FOwner(Owner)
{
    FFont.SetName(QStringLiteral("Courier New"));
    FFont.SetSize(7);
}

void TLineNumbers::Repaint()
{
    if (FOwner)
        FOwner->SettingsChanged(TMemoChange::Repaint);
}

void TLineNumbers::SetVisible(bool Value)
{
    if (FVisible == Value)
        return;
    FVisible = Value;
    // UpdateAutoWidth skips hidden numbers, so the width may be out of date by the time they are
    // shown again.
    UpdateAutoWidth();
    Repaint();
}

void TLineNumbers::SetUnderColor(TColor Value)
{
    if (FUnderColor == Value)
        return;
    FUnderColor = Value;
    Repaint();
}

void TLineNumbers::SetMargin(int Value)
{
    if (FMargin == Value)
        return;
    FMargin = Value;
    // The margin is part of the automatic width.
    UpdateAutoWidth();
    Repaint();
}

void TLineNumbers::SetAlignment(TAlignment Value)
{
    if (FAlignment == Value)
        return;
    FAlignment = Value;
    Repaint();
}

void TLineNumbers::SetVertAlignment(TVertAlignment Value)
{
    if (FVertAlignment == Value)
        return;
    FVertAlignment = Value;
    Repaint();
}

void TLineNumbers::SetFont(const TFont &Value)
{
    FFont = Value;
    UpdateAutoWidth();
    Repaint();
}

void TLineNumbers::SetBand(int Value)
{
    if (FBand == Value)
        return;
    FBand = Value;
    // Fits the newly chosen band; the band used before keeps the width it had.
    UpdateAutoWidth();
    Repaint();
}

void TLineNumbers::SetFirstLineNumber(int Value)
{
    if (FFirstLineNumber == Value)
        return;
    FFirstLineNumber = Value;
    Repaint();
}

void TLineNumbers::SetNumberingStart(int Value)
{
    if (FNumberingStart == Value)
        return;
    FNumberingStart = Value;
    Repaint();
}

void TLineNumbers::SetNumberingEnd(int Value)
{
    if (FNumberingEnd == Value)
        return;
    FNumberingEnd = Value;
    Repaint();
}

void TLineNumbers::SetNumberingStyle(TLineNumberingStyle Value)
{
    if (FNumberingStyle == Value)
        return;
    FNumberingStyle = Value;
    Repaint();
}

void TLineNumbers::SetAutoSize(bool Value)
{
    if (FAutoSize == Value)
        return;
    FAutoSize = Value;
    UpdateAutoWidth();
    Repaint();
}

QString TLineNumbers::GetNumberString(int Line, bool IsCaretLine, bool IsFoldStart) const
{
    // Line counts from 0, while the numbering limits count from 1 and are both inclusive; a limit
    // of 0 or less is off.
    const int n = Line + 1;
    if ((FNumberingStart > 0 && n < FNumberingStart) || (FNumberingEnd > 0 && n > FNumberingEnd))
        return {};
    int v = Line + FFirstLineNumber;
    if (FNumberingStart > 0)
        v = v + 1 - FNumberingStart;
    const QString Number = QString::number(v);
    switch (FNumberingStyle) {
    case lsBDS:
        // The steps follow the printed value, not the line: 20 is written out, 15 becomes a dash
        // and 17 a dot, unless the line holds the caret or starts a fold.
        if (v % 10 == 0 || IsFoldStart || IsCaretLine)
            return Number;
        return v % 5 == 0 ? QStringLiteral("-") : QStringLiteral(".");
    case lsEach5:
        if (v % 5 == 0 || IsFoldStart || IsCaretLine)
            return Number;
        return QStringLiteral(".");
    case lsOnlyCurent:
        return IsCaretLine ? Number : QString();
    default:
        return Number;
    }
}

QString TLineNumbers::GetNumberString(int Line) const
{
    // Without an owner no line counts as the caret's, and without the IsFoldStart callback none
    // starts a fold.
    const bool Caret = FOwner && FOwner->CaretLine() == Line;
    const bool Fold = IsFoldStart && IsFoldStart(Line);
    return GetNumberString(Line, Caret, Fold);
}

int TLineNumbers::AutoWidth(int LineCount, int DigitWidth) const
{
    // 1250 lines have 4 digits, so with 7-pixel digits the width is 30 plus FMargin. A negative
    // count is taken as 0, which still reserves one digit.
    const int Digits = int(QString::number(std::max(LineCount, 0)).size());
    return Digits * DigitWidth + FMargin + 2;
}

void TLineNumbers::UpdateAutoWidth()
{
    if (!FAutoSize || !FVisible || !FOwner)
        return;
    const QFontMetrics Metrics(FontToQFont(FFont));
    // The digit 8 stands for all digits, so the width depends on how many there are, not on which.
    const int W = AutoWidth(FOwner->EditorLineCount(), Metrics.horizontalAdvance(QLatin1Char('8')));
    TGutter *Gutter = FOwner->EditorGutter();
    if (!Gutter)
        return;
    // Setting a band's width comes back through BandsChanged and may refit the gutter. Band -1
    // means the gutter itself, whose SetWidth does nothing under AutoSize; other indexes outside
    // the list set nothing.
    if (FBand >= 0 && FBand < Gutter->Bands()->Count())
        Gutter->Bands()->Items(FBand)->SetWidth(W);
    else if (FBand == -1)
        Gutter->SetWidth(W);
}

void TLineNumbers::Assign(const TLineNumbers *Source)
{
    if (!Source || Source == this)
        return;
    FVisible = Source->FVisible;
    FUnderColor = Source->FUnderColor;
    FMargin = Source->FMargin;
    FAlignment = Source->FAlignment;
    FVertAlignment = Source->FVertAlignment;
    FFont = Source->FFont;
    FBand = Source->FBand;
    FFirstLineNumber = Source->FFirstLineNumber;
    FNumberingStart = Source->FNumberingStart;
    FNumberingEnd = Source->FNumberingEnd;
    FNumberingStyle = Source->FNumberingStyle;
    FAutoSize = Source->FAutoSize;
    // Run once all fields are in, because the width depends on the font, margin, band and both
    // flags. FOwner and IsFoldStart are not copied, as they tie this object to its own editor.
    UpdateAutoWidth();
    Repaint();
}

void TLineStateDisplay::Repaint()
{
    // Without an owner the object only stores its values.
    if (FOwner)
        FOwner->SettingsChanged(TMemoChange::Repaint);
}

void TLineStateDisplay::Assign(const TLineStateDisplay *Source)
{
    if (!Source || Source == this)
        return;
    FBand = Source->FBand;
    FUnchangedColor = Source->FUnchangedColor;
    FModifiedColor = Source->FModifiedColor;
    FNewColor = Source->FNewColor;
    FSavedColor = Source->FSavedColor;
    // The band and the four colours are copied directly, so the editor is asked to repaint just
    // once.
    Repaint();
}
