/*
 * Turns the viewport's events into calls on virtual handlers and sets the scroll bars on behalf of
 * the derived control. Painting, resizing and mouse moves pass through viewportEvent, bar movement
 * through scrollContentsBy. SetScrollBarState shares FSettingBars with scrollContentsBy, which
 * reports nothing while the flag is set.
 */
#include "platform/gui/customcontrol.h"

#include "platform/gui/canvas.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

TKCustomControl::TKCustomControl(QWidget *parent) : QAbstractScrollArea(parent)
{
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAttribute(Qt::WA_NoSystemBackground);
    viewport()->setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
}

void TKCustomControl::SetScrollBarState(Qt::Orientation axis, const TBarState &state)
{
    QScrollBar *bar = axis == Qt::Horizontal ? horizontalScrollBar() : verticalScrollBar();
    // setRange may clamp the old value and setValue may change it; both reach scrollContentsBy
    // before they return, so the flag has to cover these calls.
    FSettingBars = true;
    // Max is inclusive: Max 99 and Page 20 give positions 0 to 80. A page larger than the content
    // gives 0 instead of a negative maximum.
    bar->setRange(0, std::max(state.Max - state.Page + 1, 0));
    bar->setPageStep(std::max(state.Page, 1));
    bar->setSingleStep(1);
    bar->setValue(state.Position);
    FSettingBars = false;
    const Qt::ScrollBarPolicy policy
        = state.Visible ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
    if (axis == Qt::Horizontal && horizontalScrollBarPolicy() != policy)
        setHorizontalScrollBarPolicy(policy);
    else if (axis == Qt::Vertical && verticalScrollBarPolicy() != policy)
        setVerticalScrollBarPolicy(policy);
}

void TKCustomControl::SetMouseCursor(int, int)
{
    viewport()->unsetCursor();
}

bool TKCustomControl::viewportEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::Paint: {
        QPainter painter(viewport());
        TCanvas canvas(&painter);
        PaintToCanvas(canvas);
        return true;
    }
    case QEvent::Resize:
        UpdateSize();
        break;
    case QEvent::MouseMove: {
        const QPointF p = static_cast<QMouseEvent *>(event)->position();
        SetMouseCursor(int(p.x()), int(p.y()));
        break;
    }
    default:
        break;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void TKCustomControl::scrollContentsBy(int dx, int dy)
{
    if (FSettingBars)
        return;
    if (dx != 0)
        ScrollBarMoved(Qt::Horizontal, horizontalScrollBar()->value());
    if (dy != 0)
        ScrollBarMoved(Qt::Vertical, verticalScrollBar()->value());
}
