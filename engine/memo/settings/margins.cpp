/*
 * Paints gradient and bitmap backgrounds and a horizontal column ruler, and holds the text margins
 * that the ruler marks. Setters store a value and notify only if something changed, through
 * OnChange or the settings host. Paint draws straight to the target or through an off-screen
 * image, and both ways go through PaintTo. PaintTo first narrows the work to the strip the painter
 * can reach, then layers background, separator, ticks, margin marks, labels and the current-column
 * mark, so later layers cover earlier ones.
 */
#include "engine/memo/settings/margins.h"

#include "engine/memo/settings/settingshost.h"
#include "platform/gui/graphics.h"

#include <QFontMetrics>
#include <QPaintEngine>
#include <QPainter>

namespace {

QRgb ToRgb(TColor Color)
{
    return ColorToQColor(Color, QColor(Qt::black)).rgb();
}

void VerticalLine(QPainter &Painter, int X, int Top, int Bottom, TColor Color)
{
    // Top and Bottom both drawn.
    if (Bottom < Top)
        return;
    Painter.fillRect(QRect(X, Top, 1, Bottom - Top + 1), ColorToQColor(Color, QColor(Qt::black)));
}

} // namespace

// Entry i lies i/n of the way from Color1 to Color2, so the strip starts on Color1 and ends one
// step short of Color2: for n = 4, a channel going from 0 to 100 yields 0, 25, 50, 75. The
// differences are signed, so a channel may fall as well as rise.
std::vector<QRgb> GradientStrip(TColor Color1, TColor Color2, int n)
{
    std::vector<QRgb> Strip;
    if (n <= 0)
        return Strip;
    const QRgb A = ToRgb(Color1), B = ToRgb(Color2);
    const int R0 = qRed(A), G0 = qGreen(A), B0 = qBlue(A);
    const int DR = qRed(B) - R0, DG = qGreen(B) - G0, DB = qBlue(B) - B0;
    Strip.reserve(size_t(n));
    for (int i = 0; i < n; ++i)
        Strip.push_back(qRgb(R0 + DR * i / n, G0 + DG * i / n, B0 + DB * i / n));
    return Strip;
}

void FillGradientRect(
    QPainter &Painter, const QRect &Rect, TColor Color1, TColor Color2, bool Vertical)
{
    if (Rect.width() <= 0 || Rect.height() <= 0)
        return;
    if (Painter.device()
        && !Rect.intersects(QRect(0, 0, Painter.device()->width(), Painter.device()->height())))
        return;
    const int n = Vertical ? Rect.height() : Rect.width();
    const std::vector<QRgb> Strip = GradientStrip(Color1, Color2, n);
    QImage Fill(Rect.size(), QImage::Format_RGB32);
    // Format_RGB32 holds one QRgb per pixel, which lets a scan line be written as an array. A
    // vertical gradient picks its colour by row, a horizontal one by column.
    for (int y = 0; y < Rect.height(); ++y) {
        auto *Row = reinterpret_cast<QRgb *>(Fill.scanLine(y));
        for (int x = 0; x < Rect.width(); ++x)
            Row[x] = Strip[size_t(Vertical ? y : x)];
    }
    Painter.drawImage(Rect.topLeft(), Fill);
}

// Background -----------------------------------------------------------------------------

void TecBackGround::Changed()
{
    if (OnChange)
        OnChange(this);
}

void TecBackGround::SetGradColor(TColor Value)
{
    if (FGradColor == Value)
        return;
    FGradColor = Value;
    Changed();
}

void TecBackGround::SetFillStyle(TFillStyle Value)
{
    if (FFillStyle == Value)
        return;
    FFillStyle = Value;
    Changed();
}

void TecBackGround::SetBitmap(const QImage &Value)
{
    FBitmap = Value;
    Changed();
}

// Bitmap styles count as default until an image is loaded, whereas a gradient never does, whatever
// its colours.
bool TecBackGround::IsDefault() const
{
    switch (FFillStyle) {
    case fstNone:
        return true;
    case fstHorzGradient:
    case fstVertGradient:
        return false;
    default:
        return FBitmap.isNull();
    }
}

// DefColor is the whole fill for fstNone, the surround of a centred image and the starting colour
// of a gradient. Tiling and stretching do not use it.
void TecBackGround::FillRect(QPainter &Painter, const QRect &R, TColor DefColor) const
{
    const QColor Base = ColorToQColor(DefColor, QColor(Qt::white));
    switch (FFillStyle) {
    case fstNone:
        Painter.fillRect(R, Base);
        break;
    case fstHorzGradient:
    case fstVertGradient:
        FillGradientRect(Painter, R, DefColor, FGradColor, FFillStyle == fstVertGradient);
        break;
    case fstCenter:
        Painter.fillRect(R, Base);
        // Half the leftover space goes on each side: R starting at 10 and 100 wide with a 40 wide
        // bitmap gives (10 + 10 + 100 - 40) / 2 = 40, leaving 30 either side. A bitmap larger than
        // R sticks out on both sides.
        if (!FBitmap.isNull())
            Painter.drawImage(QPoint((R.left() + R.left() + R.width() - FBitmap.width()) / 2,
                                  (R.top() + R.top() + R.height() - FBitmap.height()) / 2),
                FBitmap);
        break;
    case fstTile:
        if (FBitmap.isNull())
            break;
        // Copies are not clipped: the last ones reach past R.
        for (int y = R.top(); y < R.top() + R.height(); y += FBitmap.height())
            for (int x = R.left(); x < R.left() + R.width(); x += FBitmap.width())
                Painter.drawImage(QPoint(x, y), FBitmap);
        break;
    case fstStretch:
        if (!FBitmap.isNull())
            Painter.drawImage(R, FBitmap);
        break;
    }
}

void TecBackGround::Assign(const TecBackGround *Source)
{
    if (!Source || Source == this)
        return;
    // The fields are copied directly rather than through the setters, so OnChange fires once, with
    // all three already in place.
    FBitmap = Source->FBitmap;
    FGradColor = Source->FGradColor;
    FFillStyle = Source->FFillStyle;
    Changed();
}

// Ruler ----------------------------------------------------------------------------------

TecHorzRuler::TecHorzRuler(IMemoSettingsHost *Owner)
    : FBackGround(new TecBackGround(this)), FOwner(Owner)
{
    // A background change is passed on as a change of the ruler, so a listener needs to watch only
    // the ruler.
    FBackGround->OnChange = [this](QObject *) { Changed(); };
}

void TecHorzRuler::Changed()
{
    if (OnChange)
        OnChange(this);
}

// Height and visibility are reported to the host as a margin change before OnChange fires;
// background and current-position changes stop at OnChange.
void TecHorzRuler::MarginsChanged()
{
    if (FOwner)
        FOwner->SettingsChanged(TMemoChange::Margin);
    Changed();
}

void TecHorzRuler::SetVisible(bool Value)
{
    if (FVisible == Value)
        return;
    FVisible = Value;
    MarginsChanged();
}

void TecHorzRuler::SetHeight(int Value)
{
    if (FHeight == Value)
        return;
    FHeight = Value;
    MarginsChanged();
}

void TecHorzRuler::SetFont(const TFont &Value)
{
    Set(FFont, Value);
}

void TecHorzRuler::SetShowCurrentPos(bool Value)
{
    if (FShowCurrentPos == Value)
        return;
    FShowCurrentPos = Value;
    // Forgetting the column makes the next UpdateCurPos after switching back on see a difference
    // and ask for a repaint, even if the caret has not moved.
    if (!Value)
        FCurPos = -1;
    Changed();
}

// True tells the caller that the mark moved and needs repainting; OnChange is not fired. While the
// ruler is hidden or has no height the column is not stored, so a move made meanwhile is still
// noticed once it shows again.
bool TecHorzRuler::UpdateCurPos(int Column)
{
    if (!FShowCurrentPos || FHeight <= 0 || !FVisible || Column == FCurPos)
        return false;
    FCurPos = Column;
    return true;
}

namespace {

// The part of Strip the painter can reach, in its own coordinates: its device, the region the
// window system asked to paint, and its clip. A window made wider than any screen paints only
// what shows.
QRect Reachable(QPainter &Painter, const QRect &Strip)
{
    QRect r = Strip;
    // The device's own rectangle is in the painter's coordinates before its world transform; the
    // system clip is in the engine's, which for a widget painted through its window's backing
    // store are offset by the widget's place in the window.
    if (const QPaintDevice *Device = Painter.device())
        r &= Painter.worldTransform().inverted().mapRect(
            QRect(0, 0, Device->width(), Device->height()));
    // An empty system clip means no restriction, so it must be skipped: intersecting with it would
    // leave nothing to paint.
    if (const QPaintEngine *Engine = Painter.paintEngine();
        Engine && !Engine->systemClip().isEmpty())
        r &= Painter.deviceTransform().inverted().mapRect(Engine->systemClip().boundingRect());
    // toAlignedRect rounds outward, which keeps pixels that the clip covers only partly.
    if (Painter.hasClipping())
        r &= Painter.clipBoundingRect().toAlignedRect();
    return r;
}

} // namespace

void TecHorzRuler::PaintTo(
    QPainter &Painter, const TRulerGeometry &G, const TecTextMargins *Margins) const
{
    const QRect Shown = Reachable(Painter, QRect(0, 0, G.ClientWidth, FHeight));
    if (Shown.isEmpty())
        return;
    FBackGround->FillRect(Painter, Shown, FColor == clNone ? G.EditorColor : FColor);
    // y is the lowest row left for ticks and marks. With FHeight 20 the separator takes row 19 and
    // ticks end on row 18; without a separator they end on 19.
    int y = FHeight - 1;
    if (FSeparatorColor != clNone) {
        Painter.fillRect(QRect(Shown.left(), y, Shown.width(), 1), ColorToQColor(FSeparatorColor));
        --y;
    }
    const qint64 c = G.FirstColumn, cw = G.CellWidth;
    if (cw <= 0)
        return;
    // Columns are counted in 64 bits: a far scroll or a huge width never wraps around.
    const qint64 Left = G.Left;
    const qint64 From = std::max<qint64>(Left, Shown.left());
    const qint64 To = std::min<qint64>(G.Right, Shown.right());
    // The start is rounded up to the first column edge not left of From: with Left 30, cell width
    // 8 and From 50, k = (20 + 7) / 8 = 3, which puts the first tick at x = 54.
    for (qint64 k = (From - Left + cw - 1) / cw; Left + k * cw <= To; ++k) {
        const qint64 Col = c + k;
        int Length = 0;
        TColor Color = FMajorTicksColor;
        // A column on both intervals gets a single tick, and the minor one wins only if it is
        // strictly longer. Each interval is tested before its modulo, so an interval of 0 turns
        // those ticks off instead of dividing by zero.
        if (FMajorTicksInterval >= 1 && Col % FMajorTicksInterval == 0 && FMajorTicksLength >= 1)
            Length = FMajorTicksLength;
        if (FMinorTicksInterval > 0 && Col % FMinorTicksInterval == 0
            && FMinorTicksLength > Length) {
            Length = FMinorTicksLength;
            Color = FMinorTicksColor;
        }
        if (Length > 0)
            VerticalLine(Painter, int(Left + k * cw), y - Length + 1, y, Color);
    }

    if (Margins)
        for (int i = 0; i < Margins->Count(); ++i) {
            const TecTextMargin *M = Margins->Items(i);
            if (!M->RulerMark())
                continue;
            // An absolute position counts pixels, otherwise it counts columns. With Left 30, cell
            // width 8, FirstColumn 2 and Position 80, the first gives 30 + 80 - 16 = 94 and the
            // second 30 + 78 * 8 = 654.
            const qint64 x = Margins->AbsolutePos() ? Left + M->Position() - c * cw
                                                    : Left + (M->Position() - c) * cw;
            // The mark is a pair of lines with x left free between them, hence the one-pixel
            // allowance on each side.
            if (x > G.Right || x + 1 < Shown.left() || x - 1 > Shown.right())
                continue;
            VerticalLine(Painter, int(x - 1), 0, y, M->Pen().Color());
            VerticalLine(Painter, int(x + 1), 0, y, M->Pen().Color());
        }

    if (FLabelInterval > 0) {
        const int LabelBottom = y - 2;
        const QFont Font = FontToQFont(FFont);
        const QFontMetrics Metrics(Font);
        Painter.setFont(Font);
        Painter.setPen(ColorToQColor(FFont.Color(), QColor(Qt::black)));
        // A label centred just outside the shown part may still reach into it.
        const int Reach
            = Metrics.horizontalAdvance(QString::number(c + (To - Left) / cw + FLabelInterval));
        // Labels stops at G.Right even when To + Reach lies beyond it, so no label is centred past
        // that edge.
        for (const auto &[x, Text] : Labels(G, qint64(Shown.left()) - Reach, To + Reach)) {
            const int w = Metrics.horizontalAdvance(Text);
            // drawText expects the baseline, so the ascent is added to the top of the text box:
            // LabelBottom 16, height 12 and ascent 10 give 14.
            Painter.drawText(x - w / 2, LabelBottom - Metrics.height() + Metrics.ascent(), Text);
        }
    }

    // The mark is a small T, a 7-pixel bar on row 0 above a 4-pixel stem, which is why x may lie 3
    // pixels outside the shown part. Columns scrolled off to the left are skipped.
    if (FShowCurrentPos && FCurPos >= c) {
        const qint64 x = (FCurPos - c) * cw + Left;
        if (x < G.Right && x + 3 >= Shown.left() && x - 3 <= Shown.right()) {
            const QColor Mark = ColorToQColor(FFont.Color(), QColor(Qt::black));
            Painter.fillRect(QRect(int(x) - 3, 0, 7, 1), Mark);
            Painter.fillRect(QRect(int(x), 1, 1, 4), Mark);
        }
    }
}

std::vector<std::pair<int, QString>> TecHorzRuler::Labels(const TRulerGeometry &G) const
{
    return Labels(G, G.Left, G.Right);
}

std::vector<std::pair<int, QString>> TecHorzRuler::Labels(
    const TRulerGeometry &G, qint64 From, qint64 To) const
{
    std::vector<std::pair<int, QString>> Result;
    if (FLabelInterval <= 0 || G.CellWidth <= 0)
        return Result;
    const qint64 c = G.FirstColumn, Step = qint64(FLabelInterval) * G.CellWidth;
    // Rounds the first column up to a multiple of the interval: with interval 10, column 23 gives
    // 30. An exact multiple needs its own case, as the formula would turn 20 into 30.
    qint64 Col = c % FLabelInterval == 0 ? c : (c / FLabelInterval + 1) * FLabelInterval;
    qint64 x = G.Left + (Col - c) * G.CellWidth;
    // Jumps over unseen labels in one go, moving x and Col together. With Step 80, x 86, Col 30
    // and From 500, Skip = (414 + 79) / 80 = 6, giving x = 566 and Col = 90.
    if (x < From) {
        const qint64 Skip = (From - x + Step - 1) / Step;
        x += Skip * Step;
        Col += Skip * FLabelInterval;
    }
    for (; x <= std::min<qint64>(To, G.Right); x += Step, Col += FLabelInterval)
        Result.emplace_back(int(x), QString::number(Col));
    return Result;
}

void TecHorzRuler::Paint(QPainter &Painter, const TRulerGeometry &G, const TecTextMargins *Margins,
    bool EditorDoubleBuffered)
{
    if (FHeight == 0 || G.ClientWidth == 0 || !FVisible)
        return;
    // An editor that buffers its own painting needs no second buffer here.
    if (EditorDoubleBuffered) {
        PaintTo(Painter, G, Margins);
        return;
    }
    // The buffer holds the part that shows, not the whole width.
    const QRect Shown = Reachable(Painter, QRect(0, 0, G.ClientWidth, FHeight));
    if (Shown.isEmpty())
        return;
    if (!FBuffer || FBuffer->size() != Shown.size())
        FBuffer = std::make_unique<QImage>(Shown.size(), QImage::Format_RGB32);
    {
        // The shift puts Shown's top left corner at the buffer's origin. The inner block matters:
        // Off must be destroyed, and so finished with the image, before the image is drawn below.
        QPainter Off(FBuffer.get());
        Off.translate(-Shown.topLeft());
        PaintTo(Off, G, Margins);
    }
    Painter.drawImage(Shown.topLeft(), *FBuffer);
}

void TecHorzRuler::Assign(const TecHorzRuler *Source)
{
    if (!Source || Source == this)
        return;
    FLabelInterval = Source->FLabelInterval;
    FMinorTicksInterval = Source->FMinorTicksInterval;
    FMajorTicksLength = Source->FMajorTicksLength;
    FMinorTicksLength = Source->FMinorTicksLength;
    FMajorTicksInterval = Source->FMajorTicksInterval;
    FColor = Source->FColor;
    FFont = Source->FFont;
    FSeparatorColor = Source->FSeparatorColor;
    FShowCurrentPos = Source->FShowCurrentPos;
    FMajorTicksColor = Source->FMajorTicksColor;
    FMinorTicksColor = Source->FMinorTicksColor;
    FBackGround->Assign(Source->FBackGround);
    // Height comes last so that listeners find the other settings already copied. SetHeight
    // notifies both the host and OnChange; with an equal height it would return silently, so
    // Changed is called instead. Visibility is not copied.
    if (FHeight != Source->FHeight)
        SetHeight(Source->FHeight);
    else
        Changed();
}

// Text margins ---------------------------------------------------------------------------

TecTextMargin::TecTextMargin(TCollection *Collection) : TCollectionItem(Collection) {}

// Like SetHint, this stores without notifying, since the ruler drawing reads neither value.
void TecTextMargin::SetAllowDrag(bool Value)
{
    FAllowDrag = Value;
}

void TecTextMargin::SetVisible(bool Value)
{
    if (FVisible == Value)
        return;
    FVisible = Value;
    Changed(false);
}

void TecTextMargin::SetPen(const TPen &Value)
{
    if (FPen == Value)
        return;
    FPen = Value;
    Changed(false);
}

void TecTextMargin::SetPosition(int Value)
{
    // Clamping comes before the comparison, so setting -5 on a margin already at 0 counts as no
    // change.
    Value = std::max(Value, 0);
    if (FPosition == Value)
        return;
    FPosition = Value;
    Changed(false);
}

void TecTextMargin::SetHint(const QString &Value)
{
    FHint = Value;
}

void TecTextMargin::SetRulerMark(bool Value)
{
    if (FRulerMark == Value)
        return;
    FRulerMark = Value;
    Changed(false);
}

void TecTextMargin::Assign(const TecTextMargin *Source)
{
    if (!Source)
        return;
    FAllowDrag = Source->FAllowDrag;
    FVisible = Source->FVisible;
    FPosition = Source->FPosition;
    FHint = Source->FHint;
    FPen = Source->FPen;
    FRulerMark = Source->FRulerMark;
    Changed(false);
}

// The base is constructed before FOwner is set, so the parameter has to be used here.
TecTextMargins::TecTextMargins(IMemoSettingsHost *Owner)
    : TTypedCollection(Owner ? Owner->SettingsOwnerObject() : nullptr), FOwner(Owner)
{}

void TecTextMargins::SetAbsolutePos(bool Value)
{
    if (FAbsolutePos == Value)
        return;
    FAbsolutePos = Value;
    // Passing no item reports the change for the whole collection, because the switch gives every
    // position a new unit.
    Update(nullptr);
}

// A null Item may include the first margin, so with margins present it asks for new line layouts
// as a change to item 0 does. A change to a later margin costs only a repaint.
void TecTextMargins::Update(TCollectionItem *Item)
{
    TTypedCollection::Update(Item);
    if (!FOwner)
        return;
    // The first margin is where word wrap may break.
    if (Count() > 0 && (!Item || Item == Items(0)))
        FOwner->SettingsChanged(TMemoChange::LineLayouts | TMemoChange::Repaint);
    else
        FOwner->SettingsChanged(TMemoChange::Repaint);
}
