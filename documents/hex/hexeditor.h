#pragma once
// The hexadecimal editor control: the behaviour of TKHexEditorCore on a TKCustomControl.
// This class only answers the core's view hooks (size, focus, repaint, scroll bars, timers)
// and turns Qt's key, mouse, wheel, focus and drop events into the core's handlers; it also
// blinks the caret that the core places.

#include "documents/hex/hexeditorcore.h"
#include "platform/gui/customcontrol.h"

#include <QTimer>

class TKCustomHexEditor : public TKCustomControl, public TKHexEditorCore
{
    Q_OBJECT
public:
    explicit TKCustomHexEditor(QWidget *parent = nullptr);
    ~TKCustomHexEditor() override;

    Qt::CursorShape AddressCursor() const { return FAddressCursor; }
    void SetAddressCursor(Qt::CursorShape cursor);
    // Whether the blinking caret is in its visible phase (tests read it).
    bool CaretBlinkOn() const { return FBlinkOn; }

protected:
    // View hooks of the core.
    int ClientWidth() const override;
    int ClientHeight() const override;
    bool IsFocused() const override;
    bool IsEnabledView() const override;
    bool IsShownView() const override;
    void Invalidate() override;
    void FocusEditor() override;
    void ScrollBarsChanged() override;
    void CaretChanged() override;
    void StartScrollTimer() override;
    void StopScrollTimer() override;
    bool ScrollTimerActive() const override;
    QPoint MouseClientPos() const override;

    // The base control's handlers.
    void PaintToCanvas(TCanvas &canvas) override;
    void UpdateSize() override;
    void SetMouseCursor(int x, int y) override;
    void ScrollBarMoved(Qt::Orientation axis, int position) override;

    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void UpdateMouseCursor();

    QTimer FBlinkTimer;
    QTimer FScrollTimer;
    bool FBlinkOn = true;
    QPoint FMousePos;
    Qt::CursorShape FAddressCursor = Qt::PointingHandCursor;
};

// The editor as forms place it, with its simple properties published by name.
class TKHexEditor : public TKCustomHexEditor
{
    Q_OBJECT
    Q_PROPERTY(QString AddressPrefix READ AddressPrefix WRITE SetAddressPrefix)
    Q_PROPERTY(int AddressSize READ AddressSize WRITE SetAddressSize)
    Q_PROPERTY(int CharSpacing READ CharSpacing WRITE SetCharSpacing)
    Q_PROPERTY(int DigitGrouping READ DigitGrouping WRITE SetDigitGrouping)
    Q_PROPERTY(int LineHeightPercent READ LineHeightPercent WRITE SetLineHeightPercent)
    Q_PROPERTY(int LineSize READ LineSize WRITE SetLineSize)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(int ScrollSpeed READ ScrollSpeed WRITE SetScrollSpeed)
    Q_PROPERTY(int UndoLimit READ UndoLimit WRITE SetUndoLimit)
    Q_PROPERTY(bool Modified READ Modified WRITE SetModified)
public:
    using TKCustomHexEditor::TKCustomHexEditor;
};
