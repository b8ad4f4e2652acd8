/*
 * Scales a document's lines to pixel rows, paints them into an image and shows that image in a
 * narrow widget; StripLineAt goes back from a row to a line. A paint that finds no picture of the
 * widget's size fills in a plain colour and calls OnPictureStale; the owner answers through
 * SetPicture, which schedules another paint.
 */
#include "documents/marks/markerstrip.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

void PaintMarkerStrip(QImage &Image, const TStripView &View, const std::vector<TStripTick> &Ticks)
{
    Image.fill(View.Ground);
    const int count = View.Count;
    const int h = Image.height();
    if (count <= 0 || h <= 0)
        return;
    QPainter painter(&Image);
    const auto row = [&](int64_t Line) { return int(int64_t(h) * Line / count); };
    const int y1 = row(View.TopLine);
    int y2 = row(View.LastLine);
    if (y2 < y1 + 2)
        y2 = y1 + 2;
    painter.fillRect(QRect(0, y1, Image.width(), y2 - y1), QColor::fromRgb(StripBoxColor));

    // The colour each pixel row ends with; drawing the rows' runs then costs the rows, not the
    // lines (a tall document puts many lines on one row).
    std::vector<QRgb> rows(size_t(h), 0);
    // Kept apart from the colours because 0 is itself a colour value.
    std::vector<char> marked(size_t(h), 0);
    for (const TStripTick &tick : Ticks) {
        const int a = row(tick.Line);
        int b = row(int64_t(tick.Line) + 1);
        if (b <= a)
            b = a + 1;
        for (int y = std::max(a, 0); y < std::min(b, h); ++y) {
            rows[size_t(y)] = tick.Color.rgba();
            marked[size_t(y)] = 1;
        }
    }
    for (int y = 0; y < h;) {
        if (!marked[size_t(y)]) {
            ++y;
            continue;
        }
        int end = y + 1;
        while (end < h && marked[size_t(end)] && rows[size_t(end)] == rows[size_t(y)])
            ++end;
        painter.fillRect(QRect(StripTickLeft, y, StripTickRight - StripTickLeft, end - y),
            QColor::fromRgba(rows[size_t(y)]));
        y = end;
    }
}

int StripLineAt(int Y, int Height, int Count)
{
    if (Height <= 0 || Count <= 0)
        return 0;
    // A drag can leave the strip: Y 250 at Height 200 and Count 1000 gives 1250, clamped to 999.
    return std::clamp(int(int64_t(Count) * Y / Height), 0, Count - 1);
}

TMarkerStrip::TMarkerStrip(QWidget *Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("PanelMap"));
    setFixedWidth(StripWidth);
    setCursor(Qt::PointingHandCursor);
    // Qt no longer clears the background, so both branches of paintEvent must cover the whole
    // widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TMarkerStrip::SetPicture(QImage Image)
{
    FPicture = std::move(Image);
    update();
}

void TMarkerStrip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (FPicture.isNull() && FirstPicture)
        FPicture = FirstPicture(size());
    if (!FPicture.isNull() && FPicture.size() == size()) {
        painter.drawImage(0, 0, FPicture);
        return;
    }
    painter.fillRect(rect(), StaleColor ? StaleColor() : palette().color(QPalette::Window));
    if (OnPictureStale)
        OnPictureStale();
}

void TMarkerStrip::mousePressEvent(QMouseEvent *Event)
{
    if (OnPick)
        OnPick(int(Event->position().y()));
}

void TMarkerStrip::mouseMoveEvent(QMouseEvent *Event)
{
    if ((Event->buttons() & Qt::LeftButton) && OnPick)
        OnPick(int(Event->position().y()));
}
