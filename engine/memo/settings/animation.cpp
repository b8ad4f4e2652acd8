/*
 * Runs a shrinking outline around a point, driven by a timer. Animate sets the centre, size and
 * shape and starts the timer; Tick shrinks the size and asks the owner to repaint, and PaintFrame
 * draws the current state from within that paint. Tick and Reset draw nothing themselves, so a
 * frame goes when its rectangle is repainted without it. That rectangle comes from the current
 * centre and size, so it must be invalidated before either changes.
 */
#include "engine/memo/settings/animation.h"

#include "engine/memo/settings/settingshost.h"
#include "platform/gui/canvas.h"

#include <QTimer>

#include <cmath>
#include <numbers>

namespace {

// The outline of a rectangle whose corners are quarter circles of radius R, closed.
QVector<QPoint> RoundRectOutline(const QRect &Rect, int R)
{
    const QPoint centres[4]
        = {QPoint(Rect.right() - R, Rect.top() + R), QPoint(Rect.right() - R, Rect.bottom() - R),
            QPoint(Rect.left() + R, Rect.bottom() - R), QPoint(Rect.left() + R, Rect.top() + R)};
    constexpr int steps = 8;
    QVector<QPoint> points;
    for (int corner = 0; corner < 4; ++corner)
        for (int i = 0; i <= steps; ++i) {
            // Angles run clockwise on screen because y grows downward: corner 0, the top right,
            // goes from -90 to 0 degrees, so with R = 20 its offsets run from (0, -20) to (20, 0).
            const double a = (corner - 1 + double(i) / steps) * std::numbers::pi / 2;
            points << centres[corner]
                    + QPoint(int(std::lround(R * std::cos(a))), int(std::lround(R * std::sin(a))));
        }
    points << points.front();
    return points;
}

} // namespace

TSyntAnimation::TSyntAnimation(IMemoSettingsHost *Owner) : FOwner(Owner), FTimer(new QTimer(this))
{
    FTimer->setInterval(10);
    connect(FTimer, &QTimer::timeout, this, &TSyntAnimation::Tick);
}

TSyntAnimation::~TSyntAnimation() = default;

int TSyntAnimation::Interval() const
{
    return FTimer->interval();
}

void TSyntAnimation::SetInterval(int Value)
{
    FTimer->setInterval(Value);
}

void TSyntAnimation::SetStep(int Value)
{
    // A step of 0 would keep the timer running forever, as Tick stops it only once the size is 0
    // or less.
    if (Value > 0)
        FStep = Value;
}

bool TSyntAnimation::Running() const
{
    return FTimer->isActive();
}

QRect TSyntAnimation::FrameRect() const
{
    // One pixel wider than the shape on each side: size 90 at x = 200 spans 110 to 290, and the
    // rectangle covers 109 to 291.
    return QRect(FPoint.x() - FSize - 1, FPoint.y() - FSize - 1, 2 * FSize + 3, 2 * FSize + 3);
}

void TSyntAnimation::InvalidateFrame()
{
    if (FOwner && FSize > 0)
        FOwner->RepaintRect(FrameRect());
}

void TSyntAnimation::Animate(const QPoint &Pt, TAnimationType AnimType)
{
    if (!FEnabled || AnimType == atNone)
        return;
    Reset();
    FPoint = Pt;
    FSize = FRadius;
    FAnimType = AnimType;
    FHaveDrawn = false;
    FTimer->start();
}

void TSyntAnimation::Reset()
{
    if (!FTimer->isActive())
        return;
    FTimer->stop();
    InvalidateFrame();
    FHaveDrawn = false;
    FSize = 0;
}

void TSyntAnimation::Tick()
{
    if (FHaveDrawn)
        InvalidateFrame();
    // From size 100 with step 10, nine ticks show 90 down to 10 and the tenth stops the timer.
    FSize -= FStep;
    if (FSize > 0) {
        FHaveDrawn = true;
        InvalidateFrame();
    } else {
        FTimer->stop();
        FHaveDrawn = false;
        FSize = 0;
    }
}

void TSyntAnimation::PaintFrame(TCanvas &Canvas) const
{
    if (!HaveDrawn())
        return;
    const int x = FPoint.x();
    const int y = FPoint.y();
    const int s = FSize;
    const QRect square(QPoint(x - s, y - s), QPoint(x + s, y + s));
    if (FAnimType == atCustom) {
        if (FOwner)
            FOwner->AnimateCustom(FPoint, s);
        return;
    }
    const TPen pen = Canvas.Pen();
    const TBrush brush = Canvas.Brush();
    // Inverting what lies under the outline shows on any background.
    Canvas.SetPenMode(TPen::pmNot);
    Canvas.SetPenColor(clBlack);
    Canvas.SetPenStyle(TPen::psSolid);
    Canvas.SetPenWidth(1);
    Canvas.SetBrushStyle(TBrush::bsClear);
    switch (FAnimType) {
    case atCircle:
        Canvas.Ellipse(square);
        break;
    case atRect:
        Canvas.Rectangle(square);
        break;
    case atRoundRect:
        Canvas.Polyline(RoundRectOutline(square, s / 4));
        break;
    case atEllipse:
        // Half as high as wide: s = 90 takes 45 off the top and the bottom.
        Canvas.Ellipse(square.adjusted(0, s / 2, 0, -(s / 2)));
        break;
    default:
        break;
    }
    Canvas.SetPen(pen);
    Canvas.SetBrush(brush);
}

void TSyntAnimation::Assign(const TSyntAnimation &Source)
{
    // Only settings are copied; a running animation keeps its centre, size and shape but goes on
    // with the new interval and step.
    FEnabled = Source.FEnabled;
    SetInterval(Source.Interval());
    FRadius = Source.FRadius;
    FStep = Source.FStep;
    FMarkerAnim = Source.FMarkerAnim;
    FBookmarkAnim = Source.FBookmarkAnim;
}
