/*
 * Chooses, sizes, blinks and paints the editor's caret. Show asks the host for a fresh context,
 * picks a shape, stores its size and offset and requests a repaint of the old and new rectangles;
 * Paint runs later, from the editor's paint event, and draws from that stored state. Shapes report
 * their changes through OnChange, which leads by way of ShapeChanged and Update back to Show at
 * the last position. Hide stops the timer and forgets the current shape, so Paint and BlinkTick do
 * nothing until the next successful Show.
 */
#include "engine/memo/settings/caret.h"

#include "platform/core/exception.h"
#include "platform/gui/canvas.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QStyleHints>
#include <QTimer>

TecCaretShape::TecCaretShape(int AWidth, int AHeight, QObject *Parent)
    : QObject(Parent), FHeight(AHeight), FWidth(AWidth)
{}

void TecCaretShape::Changed()
{
    if (OnChange)
        OnChange(this);
}

void TecCaretShape::SetWidth(int Value)
{
    if (Value > 100)
        throw Exception(QStringLiteral("Caret width should be less 100%"));
    if (FWidth == Value)
        return;
    FWidth = Value;
    Changed();
}

void TecCaretShape::SetHeight(int Value)
{
    if (Value > 100)
        throw Exception(QStringLiteral("Caret height should be less 100%"));
    if (FHeight == Value)
        return;
    FHeight = Value;
    Changed();
}

void TecCaretShape::SetBitmap(const QImage &Value)
{
    // Images are not compared, so setting the same bitmap again still counts as a change.
    FBitmap = Value;
    Changed();
}

void TecCaretShape::SetStretch(bool Value)
{
    if (FStretch == Value)
        return;
    FStretch = Value;
    // Stretch matters only when a bitmap is drawn; without one the caret looks the same.
    if (!FBitmap.isNull())
        Changed();
}

void TecCaretShape::SetColor(TColor Value)
{
    if (FColor == Value)
        return;
    FColor = Value;
    Changed();
}

void TecCaretShape::SetIsGray(bool Value)
{
    if (FIsGray == Value)
        return;
    FIsGray = Value;
    Changed();
}

void TecCaretShape::SetVisible(bool Value)
{
    if (FVisible == Value)
        return;
    FVisible = Value;
    Changed();
}

void TecCaretShape::SetBlinkTime(uint32_t Value)
{
    if (FBlinkTime == Value)
        return;
    FBlinkTime = Value;
    // For the shape on screen this ends in RestartBlink, which is what puts the new period into
    // the running timer.
    Changed();
}

void TecCaretShape::Assign(const TecCaretShape &Source)
{
    FWidth = Source.FWidth;
    FHeight = Source.FHeight;
    FBitmap = Source.FBitmap;
    FColor = Source.FColor;
    FIsGray = Source.FIsGray;
    FVisible = Source.FVisible;
    FStretch = Source.FStretch;
    // The fields are written directly, so the listener hears once and sees the finished shape, not
    // a half-copied one.
    Changed();
}

TecCaret::TecCaret(IecCaretHost *Owner, QObject *Parent)
    : QObject(Parent), FOwner(Owner), FBlinkTimer(new QTimer(this))
{
    // Negative widths are pixels, so read-only is 1 pixel wide and insert and custom are 2;
    // overwrite's 100 per cent covers the whole character.
    FReadOnly = MakeShape(-1);
    FInsert = MakeShape(-2);
    FOverwrite = MakeShape(100);
    FCustom = MakeShape(-2);
    connect(FBlinkTimer, &QTimer::timeout, this, &TecCaret::BlinkTick);
}

TecCaret::~TecCaret() = default;

std::unique_ptr<TecCaretShape> TecCaret::MakeShape(int AWidth)
{
    auto shape = std::make_unique<TecCaretShape>(AWidth, 100);
    // The caret owns its shapes, so the captured pointer stays good for as long as they can call
    // it.
    shape->OnChange = [this](TecCaretShape *Sender) { ShapeChanged(Sender); };
    return shape;
}

void TecCaret::ShapeChanged(TecCaretShape *Shape)
{
    // A shape that is not on display needs no repaint; its new values are read when Show next
    // picks it.
    if (Shape != FCurShape)
        return;
    // With no current shape, Show sees a different one and rebuilds. Otherwise a change of colour
    // alone, which leaves the rectangle as it was, would not be repainted.
    FCurShape = nullptr;
    Update();
}

void TecCaret::SetInsert(TecCaretShape *Value)
{
    // The values are copied and the caret keeps its own shape object, so pointers from Insert()
    // stay valid; null changes nothing.
    if (Value)
        FInsert->Assign(*Value);
}

void TecCaret::SetOverwrite(TecCaretShape *Value)
{
    if (Value)
        FOverwrite->Assign(*Value);
}

void TecCaret::SetReadOnly(TecCaretShape *Value)
{
    if (Value)
        FReadOnly->Assign(*Value);
}

void TecCaret::SetCustom(TecCaretShape *Value)
{
    if (Value)
        FCustom->Assign(*Value);
}

void TecCaret::SetVisible(bool Value)
{
    if (FVisible == Value)
        return;
    FVisible = Value;
    Update();
}

void TecCaret::SetUseCustom(bool Value)
{
    if (FUseCustom == Value)
        return;
    FUseCustom = Value;
    Update();
}

TecCaretShape *TecCaret::ChooseShape(const TCaretContext &Context) const
{
    // The order sets the priority: custom beats read-only, and read-only beats replace mode.
    if (FUseCustom)
        return FCustom.get();
    if (Context.ReadOnly)
        return Context.AlwaysShowCaret ? FReadOnly.get() : nullptr;
    // Past the end of the text there is no character to overwrite, so replace mode shows the
    // insert shape there.
    if (Context.ReplaceMode && Context.InText)
        return FOverwrite.get();
    return FInsert.get();
}

QSize TecCaret::CaretSize(const TecCaretShape &Shape, const TCaretContext &Context, int &YOffset)
{
    // With an 8-pixel character, -2 gives 2 pixels, 100 gives 8 and 50 gives 4. A result of 0 is
    // raised to 1 on return.
    const int w = Shape.Width() < 0 ? -Shape.Width() : Shape.Width() * Context.CharWidth / 100;
    YOffset = 0;
    int h;
    if (Shape.Height() < 0) {
        h = -Shape.Height();
    } else {
        const int line = Context.LineHeight > 0 ? Context.LineHeight : Context.CellHeight;
        // On the line's bottom, even when the per cent gives nothing and one pixel is drawn.
        h = std::max(Shape.Height() * line / 100, 1);
        // A height of 25 per cent on a 16-pixel line gives 4 pixels, starting 12 below the line
        // top.
        YOffset = line - h;
    }
    return QSize(std::max(w, 1), std::max(h, 1));
}

QRect TecCaret::CaretRect() const
{
    return QRect(FPosition + QPoint(0, FYOffset), FSize);
}

void TecCaret::InvalidateRect(const QRect &Rect)
{
    if (FOwner && !Rect.isEmpty())
        FOwner->InvalidateCaret(Rect);
}

void TecCaret::Show(const QPoint &Pos)
{
    // Taken before FPosition changes, because CaretRect is worked out from the members; an empty
    // rectangle means there is nothing old to erase.
    const QRect before = FIsShown ? CaretRect() : QRect();
    FPosition = Pos;
    const TCaretContext context = FOwner ? FOwner->CaretContext() : TCaretContext();
    TecCaretShape *shape = ChooseShape(context);
    // The position is already stored, so a later Update can show the caret there once these
    // conditions hold.
    if (!shape || !shape->Visible() || !FVisible || !context.HasWindow || !context.Focused) {
        Hide();
        return;
    }
    int yOffset = 0;
    const QSize size = CaretSize(*shape, context, yOffset);
    // Compared before the members below are overwritten, or every difference would be lost.
    const bool rebuild = !FIsShown || shape != FCurShape || size != FSize;
    FCurShape = shape;
    FSize = size;
    FYOffset = yOffset;
    FIsShown = true;
    const QRect after = CaretRect();
    if (rebuild || before != after) {
        InvalidateRect(before);
        InvalidateRect(after);
        // A moved or rebuilt caret shows at once and blinks from there.
        RestartBlink(*shape);
    }
}

void TecCaret::Hide()
{
    if (!FIsShown)
        return;
    InvalidateRect(CaretRect());
    FIsShown = false;
    FCurShape = nullptr;
    FBlinkTimer->stop();
    FBlinkOn = true;
}

void TecCaret::Update()
{
    Show(FPosition);
}

int TecCaret::BlinkInterval() const
{
    if (FCurShape && FCurShape->BlinkTime() > 0)
        return int(FCurShape->BlinkTime());
    // The desktop gives the whole on-and-off cycle; 0 or less means no blinking.
    const int cycle = QGuiApplication::styleHints()->cursorFlashTime();
    // A desktop cycle of 1000 ms gives 500. The lower bound of 1 keeps a tiny cycle from turning
    // into 0, which would mean no blinking.
    return cycle > 0 ? std::max(cycle / 2, 1) : 0;
}

bool TecCaret::Blinking() const
{
    return FBlinkTimer->isActive();
}

void TecCaret::RestartBlink(const TecCaretShape &)
{
    FBlinkOn = true;
    const int interval = BlinkInterval();
    // Starting a running timer begins its interval again, so the caret stays visible for a full
    // half cycle after each move.
    if (interval > 0)
        FBlinkTimer->start(interval);
    else
        FBlinkTimer->stop();
}

void TecCaret::BlinkTick()
{
    if (!FIsShown)
        return;
    FBlinkOn = !FBlinkOn;
    // The repaint is needed in both phases: Paint draws nothing in the off phase, and the text
    // beneath comes back.
    InvalidateRect(CaretRect());
}

void TecCaret::Paint(TCanvas &Canvas) const
{
    if (!FIsShown || !FBlinkOn || !FCurShape)
        return;
    const QRect r = CaretRect();
    const TecCaretShape &shape = *FCurShape;
    if (!shape.Bitmap().isNull()) {
        // Unstretched, the bitmap is cut from its top left corner to the caret's size; where it is
        // smaller, the copy is padded with zero pixels.
        const QImage image = shape.Stretch()
            ? shape.Bitmap().scaled(r.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            : shape.Bitmap().copy(QRect(QPoint(0, 0), r.size()));
        Canvas.Draw(r.left(), r.top(), QPixmap::fromImage(image));
    } else if (shape.Color() == clDefault && !shape.IsGray()) {
        Canvas.InvertRect(r);
    } else {
        const TBrush saved = Canvas.Brush();
        Canvas.SetBrushStyle(TBrush::bsSolid);
        // IsGray counts only with clDefault; a colour set explicitly wins over it.
        Canvas.SetBrushColor(shape.Color() == clDefault ? clGray : shape.Color());
        Canvas.FillRect(r);
        // The canvas is shared with the rest of the painting, so its brush is put back.
        Canvas.SetBrush(saved);
    }
}

void TecCaret::Assign(const TecCaret &Source)
{
    FInsert->Assign(*Source.FInsert);
    FOverwrite->Assign(*Source.FOverwrite);
    FReadOnly->Assign(*Source.FReadOnly);
    FCustom->Assign(*Source.FCustom);
    FVisible = Source.FVisible;
    FUseCustom = Source.FUseCustom;
    // The two flags were written past their setters, so this call makes them take effect.
    Update();
}
