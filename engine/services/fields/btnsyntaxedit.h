#pragma once
// The single-line edit with buttons drawn inside its border (spin arrows, a combo arrow, push,
// tool, radio and check buttons). The buttons take strips of the text area's margins at either
// edge; the edit lays them out, hit-tests and draws them, and tracks which one is pressed and
// which one is under the mouse. A held button with a repeat time repeats on a clock that tests
// replace.
//
// States of a press: rest (pressed -1) -> pressed (pressed = hot = the button, clock running
// when it repeats) -> released (OnClick when the mouse is still over it) -> rest. The pressed and
// hot indexes return to -1 after every press, on cancel and when the mouse leaves.

#include "engine/services/fields/buttonprops.h"
#include "engine/services/fields/syntaxedit.h"

#include <memory>

class TCustomBtnSyntaxEdit : public TCustomSyntaxEdit
{
    Q_OBJECT

public:
    // The repeat timer; the default runs on a QTimer.
    class TRepeatClock
    {
    public:
        virtual ~TRepeatClock() = default;
        virtual void Start(int Interval) = 0;
        virtual void Stop() = 0;
        virtual void SetInterval(int Interval) = 0;
        virtual bool Active() const = 0;
        virtual int Interval() const = 0;
    };

    explicit TCustomBtnSyntaxEdit(QWidget *Parent = nullptr);
    ~TCustomBtnSyntaxEdit() override;

    TButtonPropsCollection *Buttons() const { return FButtons.get(); }
    void SetButtons(const TButtonPropsCollection *Value);
    int TrackBtn() const { return FTrackBtn; }
    int HotBtn() const { return FHotBtn; }

    // The clock of the repeat; the edit calls TrackTimerTick when it runs out.
    void SetRepeatClock(std::unique_ptr<TRepeatClock> Clock);
    TRepeatClock &RepeatClock() const { return *FTrackTimer; }
    // One tick of the repeat: OnTrack while the pressed button is under the mouse, and the
    // interval becomes the button's TrackTime.
    void TrackTimerTick();

    // Lays the buttons out in the margins of the text area.
    QRect GetMarginRect() const override;

    virtual void ButtonDown(int Index, int X, int Y);
    virtual void ButtonUp();
    // The first visible button holding the point (viewport coordinates); -1 when none.
    virtual int ButtonAt(int X, int Y) const;
    virtual void DrawButton(TCanvas &Canvas, int Index, bool Pushed, bool Hot);
    virtual void ButtonChanged(int Index);
    // The collection's report: a button (or, for -1, the list) changed.
    void ButtonsChanged(int Index);
    // Ends a press without a click (the desktop took the mouse away).
    void CancelButtons();

    void MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y,
        bool Double = false) override;
    void MouseMove(Qt::KeyboardModifiers Shift, int X, int Y) override;
    void MouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y) override;
    void DoMouseLeave() override;
    // Scrolling moves the text under the buttons: everything is painted again.
    void DoScroll() override;
    void ShowHintAt(QPoint P) override;

protected:
    void PaintToCanvas(TCanvas &Canvas) override;
    void SetMouseCursor(int X, int Y) override;
    void UpdateSize() override;
    // Losing the focus in the middle of a press ends it without a click.
    void focusOutEvent(QFocusEvent *Event) override;
    // Draws the pictures and caption of a button centred in R.
    void DrawGlyphAndCaption(QPainter &Painter, const TButtonProps &Btn, const QRect &R,
        bool Pushed, bool Hot, bool Enabled);
    void InvalidateButton(int Index);

private:
    void ClickButton(int Index);
    TButtonProps *VisibleButton(int Index) const;

    int FTrackBtn = -1;
    int FHotBtn = -1;
    std::unique_ptr<TRepeatClock> FTrackTimer;
    std::unique_ptr<TButtonPropsCollection> FButtons;
};
