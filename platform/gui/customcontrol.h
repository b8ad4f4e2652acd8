#pragma once
// The shell of a custom-painted control with scroll bars (the hexadecimal editor, the text
// editor): the viewport's paint, resize and mouse-cursor requests go to virtual handlers, the
// paint handler draws through a TCanvas on the viewport, so the same code paints for printing
// and in tests; the background is never erased apart (the control paints every pixel), and the
// scroll bars are set from outside with a guard so that setting them does not echo back as a
// scroll.

#include <QAbstractScrollArea>

class TCanvas;

class TKCustomControl : public QAbstractScrollArea
{
    Q_OBJECT
public:
    explicit TKCustomControl(QWidget *parent = nullptr);

    struct TBarState
    {
        bool Visible = false;
        int Max = 0;
        int Page = 0;
        int Position = 0;
    };
    void SetScrollBarState(Qt::Orientation axis, const TBarState &state);

protected:
    // Paints the whole viewport.
    virtual void PaintToCanvas(TCanvas &canvas) = 0;
    // The viewport changed size.
    virtual void UpdateSize() {}
    // Sets the mouse cursor for a viewport point.
    virtual void SetMouseCursor(int x, int y);
    // The user moved a scroll bar to `position`.
    virtual void ScrollBarMoved(Qt::Orientation axis, int position) = 0;

    bool viewportEvent(QEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    bool FSettingBars = false;
};
