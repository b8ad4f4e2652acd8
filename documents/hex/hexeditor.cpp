/*
 * Connects the hexadecimal editor core to a Qt widget. Qt events are reduced to the core's terms,
 * such as a key code with shift bits or a viewport point, and passed to its handlers; the core
 * calls back through the view hooks for sizes, focus, repainting, scroll bars and timers. One
 * timer toggles the caret, which is inverted over the painted view, and the other keeps scrolling
 * while the mouse is dragged outside the editing area.
 */
#include "documents/hex/hexeditor.h"

#include "platform/gui/canvas.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QUrl>
#include <QWheelEvent>

namespace {

// Other modifiers, such as Qt's keypad flag, are dropped; otherwise the exact comparison in
// KeyDown would fail for keypad keys.
uint16_t ShiftOf(Qt::KeyboardModifiers modifiers)
{
    uint16_t shift = 0;
    if (modifiers & Qt::ShiftModifier)
        shift |= ssShift;
    if (modifiers & Qt::AltModifier)
        shift |= ssAlt;
    if (modifiers & Qt::ControlModifier)
        shift |= ssCtrl;
    return shift;
}

} // namespace

TKCustomHexEditor::TKCustomHexEditor(QWidget *parent) : TKCustomControl(parent)
{
    resize(400, 300);
    setAcceptDrops(true);
    const int flash = QApplication::cursorFlashTime();
    // Qt's flash time covers a full on and off cycle, so each phase gets half: 1000 ms gives 500.
    // Where the platform asks for no blinking, 500 ms is used.
    FBlinkTimer.setInterval(flash > 0 ? flash / 2 : 500);
    connect(&FBlinkTimer, &QTimer::timeout, this, [this] {
        FBlinkOn = !FBlinkOn;
        viewport()->update(CaretRect());
    });
    FScrollTimer.setInterval(ScrollSpeed());
    connect(&FScrollTimer, &QTimer::timeout, this, [this] { ScrollTimerTick(); });
    UpdateCharMetrics();
    UpdateScrollRange();
}

TKCustomHexEditor::~TKCustomHexEditor()
{
    // Cleared before members and base classes are destroyed, so a change raised while they go down
    // reaches no handler.
    OnChange = nullptr;
}

void TKCustomHexEditor::SetAddressCursor(Qt::CursorShape cursor)
{
    if (cursor != FAddressCursor) {
        FAddressCursor = cursor;
        UpdateMouseCursor();
    }
}

int TKCustomHexEditor::ClientWidth() const
{
    return viewport()->width();
}

int TKCustomHexEditor::ClientHeight() const
{
    return viewport()->height();
}

bool TKCustomHexEditor::IsFocused() const
{
    return hasFocus();
}

bool TKCustomHexEditor::IsEnabledView() const
{
    return isEnabled();
}

bool TKCustomHexEditor::IsShownView() const
{
    return isVisible();
}

void TKCustomHexEditor::Invalidate()
{
    viewport()->update();
}

void TKCustomHexEditor::FocusEditor()
{
    if (isVisible() && isEnabled())
        setFocus(Qt::MouseFocusReason);
}

void TKCustomHexEditor::ScrollBarsChanged()
{
    const bool horz = ScrollBars() == ssHorizontal || ScrollBars() == ssBoth;
    const bool vert = ScrollBars() == ssVertical || ScrollBars() == ssBoth;
    // A bar needs both the control's setting and the core's own wish to be shown; range and
    // position are passed on either way.
    auto state = [](const TScrollBarState &s, bool allowed) {
        return TBarState {allowed && s.Visible, s.Max, s.Page, s.Position};
    };
    SetScrollBarState(Qt::Horizontal, state(HorzScrollBar(), horz));
    SetScrollBarState(Qt::Vertical, state(VertScrollBar(), vert));
}

void TKCustomHexEditor::CaretChanged()
{
    // A moved caret shows at once and starts a fresh blink.
    FBlinkOn = true;
    // An empty rectangle means there is no caret to draw. Starting a running QTimer restarts it,
    // which gives the moved caret a full visible phase.
    if (CaretRect().isEmpty())
        FBlinkTimer.stop();
    else
        FBlinkTimer.start();
    viewport()->update();
}

void TKCustomHexEditor::StartScrollTimer()
{
    // Read again at each start, so a changed scroll speed applies from the next drag.
    FScrollTimer.setInterval(ScrollSpeed());
    FScrollTimer.start();
}

void TKCustomHexEditor::StopScrollTimer()
{
    FScrollTimer.stop();
}

bool TKCustomHexEditor::ScrollTimerActive() const
{
    return FScrollTimer.isActive();
}

QPoint TKCustomHexEditor::MouseClientPos() const
{
    // The position of the last press or move, which can lie outside the viewport during a drag.
    // ScrollTimerTick relies on it because a mouse held still sends no events.
    return FMousePos;
}

void TKCustomHexEditor::PaintToCanvas(TCanvas &canvas)
{
    PaintView(canvas);
    // The caret inverts what is already on the canvas, so it must come after PaintView.
    const QRect caret = CaretRect();
    if (FBlinkOn && !caret.isEmpty())
        canvas.InvertRect(caret);
}

void TKCustomHexEditor::UpdateSize()
{
    UpdateScrollRange();
}

void TKCustomHexEditor::SetMouseCursor(int x, int y)
{
    TKHexEditorArea area = eaNone;
    // Only the area is of interest here; the returned position is ignored.
    PointToSel(QPoint(x, y), false, area);
    if (!viewport()->rect().contains(x, y) || area == eaNone)
        viewport()->unsetCursor();
    else if (area == eaAddress)
        viewport()->setCursor(FAddressCursor);
    else
        viewport()->setCursor(Qt::IBeamCursor);
}

void TKCustomHexEditor::UpdateMouseCursor()
{
    const QPoint p = viewport()->mapFromGlobal(QCursor::pos());
    SetMouseCursor(p.x(), p.y());
}

void TKCustomHexEditor::ScrollBarMoved(Qt::Orientation axis, int position)
{
    FocusEditor();
    ScrollTo(axis, scThumbPosition, position, true);
}

void TKCustomHexEditor::keyPressEvent(QKeyEvent *event)
{
    int key = event->key();
    // The keypad's Enter is treated as Return, so the key mapping needs entries for Return only.
    if (key == Qt::Key_Enter)
        key = Qt::Key_Return;
    // A mapped key stops here and its text is never typed. Escape returns false but sets
    // elIgnoreNextChar, so its control character goes to KeyPress and is swallowed there.
    if (KeyDown(key, ShiftOf(event->modifiers()))) {
        event->accept();
        return;
    }
    const QString text = event->text();
    if (text.isEmpty()) {
        event->ignore();
        return;
    }
    for (QChar c : text)
        KeyPress(c);
    event->accept();
}

void TKCustomHexEditor::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !isEnabled())
        return;
    // Stored before MouseDown, since a drag started there may ask for it through MouseClientPos.
    FMousePos = event->position().toPoint();
    MouseDown(FMousePos, event->modifiers() & Qt::ShiftModifier);
}

void TKCustomHexEditor::mouseMoveEvent(QMouseEvent *event)
{
    FMousePos = event->position().toPoint();
    MouseMove(FMousePos);
}

void TKCustomHexEditor::mouseReleaseEvent(QMouseEvent *)
{
    MouseUp();
}

void TKCustomHexEditor::wheelEvent(QWheelEvent *event)
{
    MouseWheel(event->angleDelta().y(), event->modifiers() & Qt::ControlModifier);
    event->accept();
}

void TKCustomHexEditor::focusInEvent(QFocusEvent *event)
{
    TKCustomControl::focusInEvent(event);
    ExecuteCommand(ecGotFocus);
}

void TKCustomHexEditor::focusOutEvent(QFocusEvent *event)
{
    TKCustomControl::focusOutEvent(event);
    ExecuteCommand(ecLostFocus);
}

void TKCustomHexEditor::changeEvent(QEvent *event)
{
    TKCustomControl::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        UpdateEditCaret(false);
        viewport()->update();
    } else if (event->type() == QEvent::PaletteChange) {
        // Cached bright colours were worked out from system colours under the old palette and
        // would otherwise stay in use.
        Colors().ClearBrightColors();
        viewport()->update();
    }
}

void TKCustomHexEditor::dragEnterEvent(QDragEnterEvent *event)
{
    // Qt delivers no drop for a drag that was not accepted here.
    if ((Options() & eoDropFiles) && event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TKCustomHexEditor::dropEvent(QDropEvent *event)
{
    QStringList files;
    for (const QUrl &url : event->mimeData()->urls())
        if (url.isLocalFile())
            files.append(url.toLocalFile());
    const QPoint p = viewport()->mapFrom(this, event->position().toPoint());
    DropFiles(p.x(), p.y(), files);
    event->acceptProposedAction();
}
