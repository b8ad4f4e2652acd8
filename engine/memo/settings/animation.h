#pragma once
// The shrinking shape that draws the eye to the caret after a jump to a bookmark or a marker.
// A timer shrinks it frame by frame; the editor draws the current frame in its paint event, so
// a repaint never leaves a stale frame behind, and the last frame goes with the next repaint.

#include <QObject>
#include <QPoint>
#include <QRect>

class IMemoSettingsHost;
class QTimer;
class TCanvas;

class TSyntAnimation : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
    Q_PROPERTY(int Interval READ Interval WRITE SetInterval)
    Q_PROPERTY(int Radius READ Radius WRITE SetRadius)
    Q_PROPERTY(int Step READ Step WRITE SetStep)
    Q_PROPERTY(TAnimationType MarkerAnim READ MarkerAnim WRITE SetMarkerAnim)
    Q_PROPERTY(TAnimationType BookmarkAnim READ BookmarkAnim WRITE SetBookmarkAnim)
    Q_CLASSINFO("Default.Enabled", "True")
    Q_CLASSINFO("Default.Interval", "10")
    Q_CLASSINFO("Default.Radius", "100")
    Q_CLASSINFO("Default.Step", "10")
    Q_CLASSINFO("Default.MarkerAnim", "atCircle")
    Q_CLASSINFO("Default.BookmarkAnim", "atRect")

public:
    enum TAnimationType {
        atNone,
        atCircle,
        atRect,
        atRoundRect,
        atEllipse,
        atCustom
    };
    Q_ENUM(TAnimationType)

    explicit TSyntAnimation(IMemoSettingsHost *Owner = nullptr);
    ~TSyntAnimation() override;

    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value) { FEnabled = Value; }
    int Interval() const;
    void SetInterval(int Value);
    int Radius() const { return FRadius; }
    void SetRadius(int Value) { FRadius = Value; }
    int Step() const { return FStep; }
    // Only values above 0 are taken.
    void SetStep(int Value);
    TAnimationType MarkerAnim() const { return FMarkerAnim; }
    void SetMarkerAnim(TAnimationType Value) { FMarkerAnim = Value; }
    TAnimationType BookmarkAnim() const { return FBookmarkAnim; }
    void SetBookmarkAnim(TAnimationType Value) { FBookmarkAnim = Value; }

    // Starts the shape centred on Pt at Radius; nothing while disabled or for atNone.
    void Animate(const QPoint &Pt, TAnimationType AnimType);
    // Stops a running animation and takes its frame off the screen.
    void Reset();
    // One timer step: the frame shrinks by Step; the animation ends when nothing is left.
    void Tick();

    bool Running() const;
    // A frame is on screen exactly while the timer runs.
    bool HaveDrawn() const { return Running() && FSize > 0 && FHaveDrawn; }
    int Size() const { return FSize; }
    QPoint Point() const { return FPoint; }
    TAnimationType AnimType() const { return FAnimType; }
    // The pixels the current frame may touch.
    QRect FrameRect() const;
    // Draws the current frame, if any (the editor calls it last in its paint).
    void PaintFrame(TCanvas &Canvas) const;

    void Assign(const TSyntAnimation &Source);

private:
    void InvalidateFrame();

    IMemoSettingsHost *FOwner;
    QTimer *FTimer;
    QPoint FPoint;
    int FSize = 0;
    bool FHaveDrawn = false;
    bool FEnabled = true;
    int FRadius = 100;
    int FStep = 10;
    TAnimationType FAnimType = atNone;
    TAnimationType FMarkerAnim = atCircle;
    TAnimationType FBookmarkAnim = atRect;
};

using TAnimationType = TSyntAnimation::TAnimationType;
