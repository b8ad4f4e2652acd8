/*
 * Places buttons in the margins of a single-line edit and turns mouse events into button presses,
 * hover changes, repeats and clicks. GetMarginRect stores the bounds that ButtonAt later hit-tests
 * and InvalidateButton repaints, so layout has to precede both. MouseDown enters a press through
 * ButtonDown, and ButtonUp is the common exit for a release and for a cancel. While FTrackBtn is 0
 * or more, mouse moves and releases stay with the buttons and do not reach the text edit.
 */
#include "engine/services/fields/btnsyntaxedit.h"

#include "engine/memo/settings/imagelistcomponent.h"

#include <QApplication>
#include <QCursor>
#include <QTimer>

namespace {

class TTimerRepeatClock : public TCustomBtnSyntaxEdit::TRepeatClock
{
public:
    explicit TTimerRepeatClock(TCustomBtnSyntaxEdit *Edit)
    {
        // The edit is the context object of the connection, so Qt drops the connection when the
        // edit is destroyed.
        QObject::connect(&FTimer, &QTimer::timeout, Edit, [Edit] { Edit->TrackTimerTick(); });
    }
    void Start(int Interval) override { FTimer.start(Interval); }
    void Stop() override { FTimer.stop(); }
    // On a running QTimer this restarts the wait with the new interval; on a stopped one it only
    // stores the value.
    void SetInterval(int Interval) override { FTimer.setInterval(Interval); }
    bool Active() const override { return FTimer.isActive(); }
    int Interval() const override { return FTimer.interval(); }

private:
    QTimer FTimer;
};

} // namespace

TCustomBtnSyntaxEdit::TCustomBtnSyntaxEdit(QWidget *Parent)
    : TCustomSyntaxEdit(Parent),
      FTrackTimer(std::make_unique<TTimerRepeatClock>(this)),
      FButtons(std::make_unique<TButtonPropsCollection>(this))
{
    // Without tracking, Qt sends moves only while a mouse button is held, and hover could not be
    // followed.
    viewport()->setMouseTracking(true);
}

TCustomBtnSyntaxEdit::~TCustomBtnSyntaxEdit()
{
    FTrackTimer->Stop();
    // The collection's last reports must not reach a half-destroyed edit.
    FButtons->BeginUpdate();
}

void TCustomBtnSyntaxEdit::SetButtons(const TButtonPropsCollection *Value)
{
    FButtons->Assign(Value);
}

void TCustomBtnSyntaxEdit::SetRepeatClock(std::unique_ptr<TRepeatClock> Clock)
{
    // A null clock is ignored, which keeps FTrackTimer usable without checks elsewhere. The old
    // clock is stopped before it is replaced, and the new one is not started here.
    if (!Clock)
        return;
    FTrackTimer->Stop();
    FTrackTimer = std::move(Clock);
}

TButtonProps *TCustomBtnSyntaxEdit::VisibleButton(int Index) const
{
    if (Index < 0 || Index >= FButtons->Count())
        return nullptr;
    TButtonProps *b = FButtons->Items(Index);
    return b->Visible() ? b : nullptr;
}

// --- layout -------------------------------------------------------------------------------------

QRect TCustomBtnSyntaxEdit::GetMarginRect() const
{
    // The rectangle's edges are used as margin widths, not as coordinates. Although const, the
    // method rewrites the bounds of the buttons on each call.
    QRect r = TCustomSyntaxEdit::GetMarginRect();
    if (!FButtons)
        return r;
    const int clientW = viewport()->width();
    // With a viewport 24 high and top and bottom margins of 2, top is 1 and height is 21, so the
    // strip covers rows 1 to 21.
    const int top = r.top() - 1;
    const int height = viewport()->height() - r.top() - r.bottom() + 1;
    for (int i = 0; i < FButtons->Count(); ++i) {
        TButtonProps *b = FButtons->Items(i);
        // Empty bounds keep a hidden button out of painting and hit tests. If it was the upper
        // half of a pair, its partner is then laid out as an ordinary button with a full column.
        if (!b->Visible()) {
            b->SetBounds(QRect());
            continue;
        }
        QRect bounds;
        if (b->Layout() == TButtonProps::blRight) {
            // The margin grows first and the button starts at its new edge. With a client width of
            // 200, a right margin of 2 and two buttons of width 19, the first starts at 179 and
            // the second at 160, so earlier items lie further out.
            r.setRight(r.right() + b->Width());
            bounds = QRect(clientW - r.right(), top, b->Width(), height);
        } else {
            bounds = QRect(r.left() - TextMargin(), top, b->Width(), height);
            r.setLeft(r.left() + b->Width());
        }
        if (b->UpDown() && i + 1 < FButtons->Count()) {
            // An odd height makes the halves overlap by one row. With top 1 and height 21 the
            // upper button gets rows 1 to 11 and the lower one rows 11 to 21; ButtonAt gives the
            // shared row to the upper one.
            const int half = height / 2;
            b->SetBounds(QRect(bounds.left(), top, bounds.width(), half + height % 2));
            FButtons->Items(i + 1)->SetBounds(
                QRect(bounds.left(), top + half, bounds.width(), height - half));
            ++i; // the next button shares this column
            continue;
        }
        b->SetBounds(bounds);
    }
    return r;
}

void TCustomBtnSyntaxEdit::UpdateSize()
{
    // Right-hand buttons are placed from the viewport width, so a new size needs a new layout.
    TCustomSyntaxEdit::UpdateSize();
    UpdateMargin();
}

void TCustomBtnSyntaxEdit::ButtonsChanged(int Index)
{
    // The margins come first because the repaint below uses the button's stored bounds.
    UpdateMargin();
    ButtonChanged(Index);
}

void TCustomBtnSyntaxEdit::ButtonChanged(int Index)
{
    if (Index < 0)
        Invalidate();
    else
        InvalidateButton(Index);
}

void TCustomBtnSyntaxEdit::InvalidateButton(int Index)
{
    // The range check makes -1 harmless, so callers pass FHotBtn or an old index without testing
    // it.
    if (Index >= 0 && Index < FButtons->Count())
        InvalidateRect(FButtons->Items(Index)->Bounds());
}

int TCustomBtnSyntaxEdit::ButtonAt(int X, int Y) const
{
    for (int i = 0; i < FButtons->Count(); ++i) {
        const TButtonProps *b = FButtons->Items(i);
        if (b->Visible() && b->Bounds().contains(X, Y))
            return i;
    }
    return -1;
}

// --- pressing -----------------------------------------------------------------------------------

void TCustomBtnSyntaxEdit::MouseDown(
    Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y, bool Double)
{
    if (!hasFocus())
        setFocus(Qt::MouseFocusReason);
    const int index = ButtonAt(X, Y);
    if (index < 0) {
        TCustomSyntaxEdit::MouseDown(Button, Shift, X, Y, Double);
        return;
    }
    TButtonProps *b = FButtons->Items(index);
    viewport()->setCursor(b->Cursor());
    // A disabled button, or another mouse button, still swallows the press: the text below does
    // not see it.
    if (Button != Qt::LeftButton || !b->Enabled())
        return;
    if (Double) {
        if (b->OnDblClick)
            b->OnDblClick(b);
    } else {
        ButtonDown(index, X, Y);
    }
}

void TCustomBtnSyntaxEdit::ButtonDown(int Index, int, int)
{
    TButtonProps *b = FButtons->Items(Index);
    // Both indexes are set before the handler runs, so that it sees the press as begun.
    FTrackBtn = Index;
    FHotBtn = Index;
    if (b->OnMouseDown)
        b->OnMouseDown(b);
    InvalidateButton(Index);
    // The handler may have ended the press, for instance by taking the focus away; the clock must
    // not start then. A TrackTime of 0 means no repeat.
    if (FTrackBtn == Index && b->TrackTime() > 0)
        FTrackTimer->Start(b->FirstRepeatInterval());
}

void TCustomBtnSyntaxEdit::TrackTimerTick()
{
    // Off the button the tick does nothing but the clock keeps running, so repeating resumes when
    // the mouse comes back.
    if (FTrackBtn < 0 || FTrackBtn != FHotBtn || FTrackBtn >= FButtons->Count())
        return;
    TButtonProps *b = FButtons->Items(FTrackBtn);
    if (b->OnTrack)
        b->OnTrack(b);
    // With a TrackDelay of 500 and a TrackTime of 100, the first tick comes after 500 and the
    // following ones 100 apart.
    if (FTrackBtn >= 0)
        FTrackTimer->SetInterval(b->TrackTime());
}

void TCustomBtnSyntaxEdit::MouseMove(Qt::KeyboardModifiers Shift, int X, int Y)
{
    if (FTrackBtn >= 0) {
        // During a press only the pressed button can be hot; over any other one the hot index is
        // -1 and the pressed button is drawn raised.
        const int hot = ButtonAt(X, Y) == FTrackBtn ? FTrackBtn : -1;
        if (hot != FHotBtn) {
            FHotBtn = hot;
            InvalidateButton(FTrackBtn);
        }
        return;
    }
    TCustomSyntaxEdit::MouseMove(Shift, X, Y);
    int hot = ButtonAt(X, Y);
    if (hot >= 0 && !FButtons->Items(hot)->Enabled())
        hot = -1;
    if (hot != FHotBtn) {
        // The old hot button is repainted before the index changes and the new one after it.
        InvalidateButton(FHotBtn);
        FHotBtn = hot;
        InvalidateButton(FHotBtn);
    }
    if (hot >= 0)
        viewport()->setCursor(FButtons->Items(hot)->Cursor());
}

void TCustomBtnSyntaxEdit::MouseUp(
    Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y)
{
    if (FTrackBtn < 0) {
        TCustomSyntaxEdit::MouseUp(Button, Shift, X, Y);
        return;
    }
    // The press ends also when the click's handler fails.
    struct TRelease
    {
        TCustomBtnSyntaxEdit *Edit;
        ~TRelease() { Edit->ButtonUp(); }
    } release {this};
    if (ButtonAt(X, Y) == FTrackBtn)
        ClickButton(FTrackBtn);
}

void TCustomBtnSyntaxEdit::ClickButton(int Index)
{
    TButtonProps *b = FButtons->Items(Index);
    // The mark flips before OnClick, so the handler reads the new state.
    if (b->GlyphKind() == TButtonProps::bgRadioButton || b->GlyphKind() == TButtonProps::bgCheckBox)
        b->SetChecked(!b->Checked());
    if (b->OnClick)
        b->OnClick(b);
}

void TCustomBtnSyntaxEdit::ButtonUp()
{
    // The index is cleared before the repaint. A second call, as when the click handler has
    // already cancelled the press, finds -1 and repaints no pressed button.
    const int pressed = FTrackBtn;
    FTrackBtn = -1;
    FTrackTimer->Stop();
    InvalidateButton(pressed);
    // A cancel brings no coordinates, so the hover state is worked out from the real cursor
    // position.
    const QPoint p = viewport()->mapFromGlobal(QCursor::pos());
    int hot = viewport()->rect().contains(p) ? ButtonAt(p.x(), p.y()) : -1;
    if (hot >= 0 && !FButtons->Items(hot)->Enabled())
        hot = -1;
    FHotBtn = hot;
    InvalidateButton(hot);
}

void TCustomBtnSyntaxEdit::CancelButtons()
{
    if (FTrackBtn >= 0)
        ButtonUp();
    // ButtonUp may have made the button under the cursor hot again, so the hot index is cleared
    // after it.
    InvalidateButton(FHotBtn);
    FHotBtn = -1;
}

void TCustomBtnSyntaxEdit::DoMouseLeave()
{
    TCustomSyntaxEdit::DoMouseLeave();
    if (FTrackBtn < 0 && FHotBtn >= 0) {
        InvalidateButton(FHotBtn);
        FHotBtn = -1;
    }
}

void TCustomBtnSyntaxEdit::DoScroll()
{
    TCustomSyntaxEdit::DoScroll();
    Invalidate();
}

void TCustomBtnSyntaxEdit::focusOutEvent(QFocusEvent *Event)
{
    TCustomSyntaxEdit::focusOutEvent(Event);
    CancelButtons();
}

void TCustomBtnSyntaxEdit::SetMouseCursor(int X, int Y)
{
    const int index = ButtonAt(X, Y);
    if (index >= 0)
        viewport()->setCursor(FButtons->Items(index)->Cursor());
    else
        TCustomSyntaxEdit::SetMouseCursor(X, Y);
}

void TCustomBtnSyntaxEdit::ShowHintAt(QPoint P)
{
    if (FTrackBtn < 0) {
        const int index = ButtonAt(P.x(), P.y());
        if (index >= 0) {
            const TButtonProps *b = FButtons->Items(index);
            // A button without a hint shows none, and the text's own hint is not asked for either.
            if (!b->Hint().isEmpty())
                ShowRectHint(b->Hint(), b->Bounds());
            return;
        }
    }
    TCustomSyntaxEdit::ShowHintAt(P);
}
