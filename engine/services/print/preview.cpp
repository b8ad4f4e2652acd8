/*
 * Shows the pages of a printer on screen, one, two or four at a time, with zoom and scrolling.
 * FPage, FZoom and FScrollOffset hold the state, and the scroll bars only mirror it: what the user
 * does with a bar arrives in BarAction, which changes the state and then sets the bar again. In
 * whole page mode the vertical bar counts pages, in the other modes pixels. A change to the zoom,
 * the size or the pages has to be followed by ClampScrollOffset and then UpdateScrollBars, in that
 * order, because the bars show the clamped offset. Painting places each page from the offset and
 * lets the printer draw it through a scaled painter.
 */
#include "engine/services/print/preview.h"

#include "platform/gui/graphics.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>

namespace {

constexpr int PageGap = 15;
// A request past the bottom: clamping brings it to the last position.
constexpr int FarDown = 100000;

// A scroll bar from a range whose last value includes the page (min..max, page), as the
// offsets are computed, to Qt's, whose maximum is the last position of the page's start.
void SetBar(QScrollBar *Bar, int Min, int Max, int Page, int Position)
{
    // For a range 0..999 and a page of 400 the last position is 999 - 400 + 1 = 600, from where
    // the page just reaches the end. A page larger than the range leaves the single position Min.
    Bar->setRange(Min, std::max(Min, Max - std::max(Page, 1) + 1));
    Bar->setPageStep(std::max(Page, 1));
    Bar->setSingleStep(1);
    Bar->setValue(Position);
}

} // namespace

TecCustomPreview::TecCustomPreview(QWidget *Parent) : QAbstractScrollArea(Parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // Qt then does not clear the viewport before painting, which avoids flicker; in return
    // PaintView has to fill the whole area itself.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // actionTriggered reports what the user asked for and is not emitted by setValue, so setting a
    // bar from code does not come back here.
    connect(horizontalScrollBar(), &QScrollBar::actionTriggered, this,
        [this](int Action) { BarAction(Qt::Horizontal, Action); });
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this,
        [this](int Action) { BarAction(Qt::Vertical, Action); });
    UpdateScrollBars();
}

TecCustomPreview::~TecCustomPreview() = default;

void TecCustomPreview::SetSyntPrinter(TecCustomPrinter *Value)
{
    if (Value == FSyntPrinter)
        return;
    FSyntPrinter = Value;
    if (FSyntPrinter)
        FSyntPrinter->Refresh();
    // No page has the number 0, so the call below counts as a change even if page 1 was showing
    // before, and OnPageChanged is called for the new printer.
    FPage = 0;
    SetPage(1);
    UpdateZoom();
}

int TecCustomPreview::PageCount() const
{
    return FSyntPrinter ? FSyntPrinter->PageCount() : 0;
}

int TecCustomPreview::PagesPerView() const
{
    return FPreviewMode == pm4Pages ? 4 : FPreviewMode == pm2Pages ? 2 : 1;
}

void TecCustomPreview::SetPage(int Value)
{
    // With no pages the minimum is 0, which the next test turns into 1, so FPage stays at least 1
    // after this call.
    Value = std::min(Value, PageCount());
    if (Value <= 0)
        Value = 1;
    if (Value == FPage)
        return;
    FPage = Value;
    viewport()->update();
    if (OnPageChanged)
        OnPageChanged(this);
    // Only in this mode does the vertical bar show the page number; in the others it shows the
    // offset, which a change of page leaves alone.
    if (FZoomMode == zmWholePage)
        UpdateScrollBars();
}

void TecCustomPreview::SetZoom(int Value)
{
    if (FZoom <= 0)
        FZoom = 100;
    // The same percentage still counts as a change when it came from a fitting mode, since the
    // zoom must then stop following the window.
    if (Value == FZoom && FZoomMode == zmCustom)
        return;
    FZoom = std::max(Value, 1);
    FZoomMode = zmCustom;
    ClampScrollOffset();
    UpdateScrollBars();
    viewport()->update();
    if (OnZoomChanged)
        OnZoomChanged(this);
}

void TecCustomPreview::SetZoomMode(TPreviewZoomMode Value)
{
    if (Value == FZoomMode)
        return;
    FZoomMode = Value;
    // For zmCustom this keeps the zoom reached so far; the fitting modes compute a new one.
    UpdateZoom();
}

void TecCustomPreview::SetPreviewMode(TPreviewMode Value)
{
    if (Value == FPreviewMode)
        return;
    FPreviewMode = Value;
    UpdateZoom();
}

void TecCustomPreview::SetColor(TColor Value)
{
    FColor = Value;
    viewport()->update();
}

void TecCustomPreview::SetBorderStyle(TBorderStyle Value)
{
    if (Value == FBorderStyle)
        return;
    FBorderStyle = Value;
    setFrameStyle(Value == bsNone ? int(QFrame::NoFrame) : QFrame::Panel | QFrame::Sunken);
    // The frame takes room from the viewport, so a fitted zoom has to be worked out again.
    UpdateZoom();
}

void TecCustomPreview::UpdatePreview()
{
    if (FSyntPrinter)
        FSyntPrinter->UpdatePages();
    UpdateZoom();
    // Brings the page back into range if the document has become shorter: page 9 of a document
    // that now has 5 pages becomes page 5. When the page stays the same SetPage returns early,
    // hence the repaint below.
    SetPage(FPage);
    viewport()->update();
}

// Page size in screen pixels. Without a printer it is the size of the small blank page that
// PaintView draws, whatever the zoom.
QSize TecCustomPreview::GetPageSize(bool Zoomed) const
{
    if (!FSyntPrinter)
        return QSize(50, 70);
    const TecPrinterInfo &info = FSyntPrinter->PrinterInfo();
    // Converts printer dots to screen pixels: 4960 dots at 600 per inch on a 96 per inch screen
    // are about 794 pixels, and half that at a zoom of 50. The lower bound of 1 keeps a resolution
    // of 0 from becoming the divisor.
    int w = MulDiv(info.PageSize.x(), info.ScreenInch.x(), std::max(info.Inch.x(), 1));
    int h = MulDiv(info.PageSize.y(), info.ScreenInch.y(), std::max(info.Inch.y(), 1));
    if (Zoomed) {
        w = MulDiv(w, FZoom, 100);
        h = MulDiv(h, FZoom, 100);
    }
    return QSize(w, h);
}

QSize TecCustomPreview::GetViewSize(bool Zoomed) const
{
    const QSize page = GetPageSize(false);
    QSize view = page;
    // Two and four pages both stand in two columns; only four pages need a second row. Pages 800
    // wide give 2 * 800 + 15 = 1615.
    if (FPreviewMode != pm1Page)
        view.setWidth(2 * page.width() + PageGap);
    if (FPreviewMode == pm4Pages)
        view.setHeight(2 * page.height() + PageGap);
    if (Zoomed)
        view = QSize(MulDiv(view.width(), FZoom, 100), MulDiv(view.height(), FZoom, 100));
    return view;
}

void TecCustomPreview::UpdateZoom()
{
    const int old = FZoom;
    // The bars the mode shows first: the zoom is taken from the room they leave.
    SetBarPolicies();
    if (FSyntPrinter) {
        const QSize view = GetViewSize(false);
        const QSize client = viewport()->size();
        // The margins keep their size at any zoom, so they come off the room before the division.
        // A viewport 830 wide with margins of 15 on both sides leaves 800, which is 100 percent
        // for a view 800 wide. The division rounds down, so the result does not exceed the room.
        const int byWidth = (client.width() - FViewMargin.left() - FViewMargin.right()) * 100
            / std::max(view.width(), 1);
        const int byHeight = (client.height() - FViewMargin.top() - FViewMargin.bottom()) * 100
            / std::max(view.height(), 1);
        // A viewport narrower than its margins gives a negative figure, hence the lower bound of
        // 1. In zmCustom neither branch applies and the zoom stays.
        if (FZoomMode == zmPageWidth)
            FZoom = std::max(byWidth, 1);
        else if (FZoomMode == zmWholePage)
            FZoom = std::max(std::min(byWidth, byHeight), 1);
    }
    ClampScrollOffset();
    UpdateScrollBars();
    viewport()->update();
    // Called last, when offset and bars already match the new zoom, so the handler sees a
    // consistent state.
    if (FZoom != old && OnZoomChanged)
        OnZoomChanged(this);
}

void TecCustomPreview::ClampScrollOffset()
{
    const QSize view = GetViewSize(true);
    const QSize client = viewport()->size();
    // The largest useful offset: a view of 1200 with its margins in a viewport of 800 can move
    // from 0 to 400. If it is only 500, the result is -300 and the offset becomes -150, which
    // draws the page 150 pixels further in and so centres it.
    const int maxX = FViewMargin.left() + view.width() + FViewMargin.right() - client.width();
    const int maxY = FViewMargin.top() + view.height() + FViewMargin.bottom() - client.height();
    // A view smaller than the control is centred.
    const auto clamp = [](int V, int Max) { return Max < 0 ? Max / 2 : std::clamp(V, 0, Max); };
    FScrollOffset = QPoint(clamp(FScrollOffset.x(), maxX), clamp(FScrollOffset.y(), maxY));
}

void TecCustomPreview::SetScrollOffset(QPoint Value)
{
    const QPoint old = FScrollOffset;
    FScrollOffset = Value;
    ClampScrollOffset();
    // An unchanged offset means that the request was clamped away or asked for no move. A purely
    // horizontal request has the same y and so never turns the page. A view that fits in height
    // has one fixed offset, so there each step up or down turns a page.
    if (FScrollOffset == old) {
        // Asked to go on past an end: the next or previous page continues the view.
        if (Value.y() > old.y() && FPage < PageCount()) {
            SetPage(FPage + 1);
            // The next page starts at its top; the clamp centres it instead if it fits in the
            // height.
            FScrollOffset.setY(0);
            ClampScrollOffset();
            UpdateScrollBars();
            viewport()->update();
        } else if (Value.y() < old.y() && FPage >= 2) {
            SetPage(FPage - 1);
            // Going back continues at the bottom of the previous page, as if the pages were one
            // strip.
            FScrollOffset.setY(FarDown);
            ClampScrollOffset();
            UpdateScrollBars();
            viewport()->update();
        }
        return;
    }
    // Moves the pixels already drawn, so only the uncovered strip needs painting. When the offset
    // grows by 10 the picture moves by -10.
    viewport()->scroll(old.x() - FScrollOffset.x(), old.y() - FScrollOffset.y());
    UpdateScrollBars();
}

void TecCustomPreview::SetBarPolicies()
{
    const bool shown = FSyntPrinter != nullptr;
    // The fitting modes keep the width within the viewport, so a horizontal bar is needed only for
    // a zoom set by hand.
    setHorizontalScrollBarPolicy(
        shown && FZoomMode == zmCustom ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(shown ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

void TecCustomPreview::UpdateScrollBars()
{
    SetBarPolicies();
    if (!FSyntPrinter)
        return;
    QScrollBar *h = horizontalScrollBar();
    QScrollBar *v = verticalScrollBar();
    const QSize view = GetViewSize(true);
    const QSize client = viewport()->size();
    const int fullH = view.height() + FViewMargin.top() + FViewMargin.bottom();
    if (FZoomMode == zmCustom)
        SetBar(h, 0, view.width() + FViewMargin.left() + FViewMargin.right() - 1, client.width(),
            FScrollOffset.x());
    // The bar runs over page numbers and its thumb covers the pages in view: 10 pages shown 4 at a
    // time give the positions 1 to 7. FPage itself may go up to 10; the bar then stays at 7.
    if (FZoomMode == zmWholePage)
        SetBar(v, 1, std::max(PageCount(), 1), PagesPerView(), FPage);
    else
        SetBar(v, 0, fullH - 1, client.height(), FScrollOffset.y());
}

void TecCustomPreview::BarAction(Qt::Orientation Bar, int Action)
{
    QScrollBar *bar = Bar == Qt::Horizontal ? horizontalScrollBar() : verticalScrollBar();
    // When actionTriggered is emitted the slider has its new position but value() is still the old
    // one, so the position is what counts for SliderMove.
    const int position = bar->sliderPosition();
    const QSize client = viewport()->size();
    if (Bar == Qt::Vertical && FZoomMode == zmWholePage) {
        switch (Action) {
        case QAbstractSlider::SliderSingleStepAdd:
        case QAbstractSlider::SliderPageStepAdd:
            // The bar moves by a whole view, four pages in pm4Pages, while the page keys move by
            // one. SetPage keeps the result in range.
            SetPage(FPage + PagesPerView());
            break;
        case QAbstractSlider::SliderSingleStepSub:
        case QAbstractSlider::SliderPageStepSub:
            SetPage(FPage - PagesPerView());
            break;
        case QAbstractSlider::SliderToMinimum:
            SetPage(1);
            break;
        case QAbstractSlider::SliderToMaximum:
            SetPage(PageCount());
            break;
        case QAbstractSlider::SliderMove:
            SetPage(position);
            break;
        default:
            break;
        }
        // Sets the bar to the page really shown, also when SetPage changed nothing and the slider
        // had already moved.
        UpdateScrollBars();
        return;
    }
    const bool horz = Bar == Qt::Horizontal;
    const int current = horz ? FScrollOffset.x() : FScrollOffset.y();
    const int pageStep = horz ? client.width() : client.height();
    // An action not listed below leaves the target where it is, and SetScrollOffset then does
    // nothing.
    int target = current;
    switch (Action) {
    case QAbstractSlider::SliderSingleStepAdd:
        target = current + 1;
        break;
    case QAbstractSlider::SliderSingleStepSub:
        target = current - 1;
        break;
    case QAbstractSlider::SliderPageStepAdd:
        // A step past the end first stops at the end: from 350 with a limit of 400 it goes to 400,
        // and the next step down turns the page.
        target = current + pageStep;
        break;
    case QAbstractSlider::SliderPageStepSub:
        target = current - pageStep;
        break;
    case QAbstractSlider::SliderToMinimum:
        target = 0;
        break;
    case QAbstractSlider::SliderToMaximum:
        target = FarDown;
        break;
    case QAbstractSlider::SliderMove:
        target = position;
        break;
    default:
        break;
    }
    SetScrollOffset(horz ? QPoint(target, FScrollOffset.y()) : QPoint(FScrollOffset.x(), target));
    // Needed although SetScrollOffset updates the bars itself: it returns early when the offset
    // stays the same, and the slider would keep the position the user gave it.
    UpdateScrollBars();
}

void TecCustomPreview::scrollContentsBy(int, int)
{
    // The offset is ours: the bars only report what the user asked (BarAction).
}

void TecCustomPreview::resizeEvent(QResizeEvent *Event)
{
    QAbstractScrollArea::resizeEvent(Event);
    // The fitted zoom, the centring and the ranges of the bars all depend on the size of the
    // viewport.
    UpdateZoom();
}

void TecCustomPreview::keyPressEvent(QKeyEvent *Event)
{
    // Pixels per arrow key, more with Ctrl. Since the arrows go through SetScrollOffset, Up and
    // Down also turn the page at an end.
    const int step = Event->modifiers() & Qt::ControlModifier ? 50 : 10;
    switch (Event->key()) {
    case Qt::Key_PageUp:
        SetPage(FPage - 1);
        break;
    case Qt::Key_PageDown:
        SetPage(FPage + 1);
        break;
    case Qt::Key_Home:
        SetPage(1);
        break;
    case Qt::Key_End:
        SetPage(PageCount());
        break;
    case Qt::Key_Left:
        SetScrollOffset(FScrollOffset - QPoint(step, 0));
        break;
    case Qt::Key_Right:
        SetScrollOffset(FScrollOffset + QPoint(step, 0));
        break;
    case Qt::Key_Up:
        SetScrollOffset(FScrollOffset - QPoint(0, step));
        break;
    case Qt::Key_Down:
        SetScrollOffset(FScrollOffset + QPoint(0, step));
        break;
    default:
        // Returns before accept(), so a key that is not used here keeps the base class's handling.
        QAbstractScrollArea::keyPressEvent(Event);
        return;
    }
    Event->accept();
}

void TecCustomPreview::wheelEvent(QWheelEvent *Event)
{
    // One notch of a common wheel is 120 and positive when turned away from the user. That goes
    // back one page in whole page mode and moves the view up by 120 pixels otherwise.
    const int delta = Event->angleDelta().y();
    if (FZoomMode == zmWholePage)
        SetPage(FPage - delta / 120);
    else
        SetScrollOffset(FScrollOffset - QPoint(0, delta));
    Event->accept();
}

void TecCustomPreview::mousePressEvent(QMouseEvent *Event)
{
    // A click gives the preview the focus, so the keys work from then on.
    setFocus();
    QAbstractScrollArea::mousePressEvent(Event);
}

bool TecCustomPreview::viewportEvent(QEvent *Event)
{
    // The paint event of the viewport arrives here, and the painter has to be opened on the
    // viewport, not on the scroll area around it. Returning true ends the handling.
    if (Event->type() == QEvent::Paint) {
        QPainter painter(viewport());
        PaintView(painter, static_cast<QPaintEvent *>(Event)->rect());
        return true;
    }
    return QAbstractScrollArea::viewportEvent(Event);
}

void TecCustomPreview::PaintView(QPainter &Painter, const QRect &Area)
{
    Painter.fillRect(Area, ColorToQColor(FColor, palette().color(QPalette::Dark)));
    const QSize client = viewport()->size();
    if (!FSyntPrinter) {
        DrawPageFrame(
            Painter, QRect((client.width() - 50) / 2, (client.height() - 70) / 2, 50, 70));
        return;
    }
    const QSize page = GetPageSize(true);
    // A larger offset moves the page up and to the left; the negative offset of a small view moves
    // it towards the centre.
    QRect r1(QPoint(FViewMargin.left() - FScrollOffset.x(), FViewMargin.top() - FScrollOffset.y()),
        page);
    DrawPage(Painter, r1, FPage);
    if (FPreviewMode == pm1Page)
        return;
    // The pages run from left to right and then down: FPage and the next one in the first row, the
    // two after them in the second.
    QRect r2 = r1.translated(page.width() + PageGap, 0);
    DrawPage(Painter, r2, FPage + 1);
    if (FPreviewMode == pm4Pages) {
        DrawPage(Painter, r1.translated(0, page.height() + PageGap), FPage + 2);
        DrawPage(Painter, r2.translated(0, page.height() + PageGap), FPage + 3);
    }
}

void TecCustomPreview::DrawPageFrame(QPainter &Painter, const QRect &Rect)
{
    const QColor shadow = palette().color(QPalette::Shadow);
    // QRect::right() is the last column inside the rectangle, so the shadow starts one pixel after
    // it. Both strips are shifted by the shadow's size, which makes the page seem raised.
    Painter.fillRect(
        QRect(Rect.right() + 1, Rect.top() + FShadowSize, FShadowSize, Rect.height()), shadow);
    Painter.fillRect(
        QRect(Rect.left() + FShadowSize, Rect.bottom() + 1, Rect.width(), FShadowSize), shadow);
    Painter.fillRect(Rect, Qt::white);
    Painter.setPen(Qt::black);
    Painter.setBrush(Qt::NoBrush);
    // With a pen one pixel wide drawRect covers one column and one row more than the rectangle, so
    // it is shrunk to keep the border on the page and off the shadow.
    Painter.drawRect(Rect.adjusted(0, 0, -1, -1));
}

void TecCustomPreview::DrawPage(QPainter &Painter, const QRect &Rect, int PageNum)
{
    // Paired with restore() at the end, so the scaling and clipping of one page do not reach the
    // next.
    Painter.save();
    DrawPageFrame(Painter, Rect);
    const TecPrinterInfo &info = FSyntPrinter->PrinterInfo();
    // Screen pixels per printer dot: a page of 4960 dots drawn 794 wide gives about 0.16.
    const double sx = double(Rect.width()) / std::max(info.PageSize.x(), 1);
    const double sy = double(Rect.height()) / std::max(info.PageSize.y(), 1);
    // Set before the transformation, so this clip is in viewport pixels and holds the output
    // within the page.
    Painter.setClipRect(Rect);
    // Moves the origin to the corner of the printable area. The margins are in printer dots, so
    // they are scaled by hand here, before scale() takes effect.
    Painter.translate(
        Rect.left() + info.MinMargin.left() * sx, Rect.top() + info.MinMargin.top() * sy);
    Painter.scale(sx, sy);
    // Now in printer dots: narrows the first clip to the printable area, so the preview cuts off
    // what falls outside it.
    Painter.setClipRect(QRect(0, 0, info.PrintSize.x(), info.PrintSize.y()), Qt::IntersectClip);
    TPrintCanvas canvas(&Painter);
    // Fonts are sized for the printer's resolution, in the same dots as the rest of the page, and
    // shrink with it through the painter's scale.
    canvas.SetFontResolution(info.Inch.x());
    FSyntPrinter->PrintPage(canvas, PageNum);
    Painter.restore();
}
