/*
 * Fills in the page metrics from a printer's layout or from fixed A4 figures. Both ways end in
 * UpdateDerived, which computes from the values just set and so has to run last.
 */
#include "engine/services/print/printerinfo.h"

#include <QGuiApplication>
#include <QPageLayout>
#include <QPrinter>
#include <QScreen>

void TecPrinterInfo::SetDefaults(TPrinterOrientation Orientation)
{
    Inch = QPoint(600, 600);
    if (Orientation == poLandscape) {
        Offset = QPoint(151, 110);
        PageSize = QPoint(7015, 4960);
        PrintSize = QPoint(6714, 4702);
    } else {
        Offset = QPoint(130, 150);
        PageSize = QPoint(4960, 7015);
        PrintSize = QPoint(4676, 6744);
    }
    UpdateDerived();
}

void TecPrinterInfo::Update(QPrinter *Printer, TPrinterOrientation Orientation, bool DoInit)
{
    if (DoInit || !Printer) {
        SetDefaults(Orientation);
        return;
    }
    // The orientation is set first because the layout read below depends on it.
    Printer->setPageOrientation(
        Orientation == poLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    const int dpi = Printer->resolution();
    const QPageLayout layout = Printer->pageLayout();
    const QRect full = layout.fullRectPixels(dpi);
    const QRect paint = layout.paintRectPixels(dpi);
    Inch = QPoint(dpi, dpi);
    Offset = paint.topLeft() - full.topLeft();
    PageSize = QPoint(full.width(), full.height());
    PrintSize = QPoint(paint.width(), paint.height());
    UpdateDerived();
}

void TecPrinterInfo::UpdateDerived()
{
    // Right and bottom are what the offset and the printable area leave of the paper: the default
    // portrait sheet gives 4960 - 4676 - 130 = 154 and 7015 - 6744 - 150 = 121.
    MinMargin = QMargins(Offset.x(), Offset.y(), PageSize.x() - PrintSize.x() - Offset.x(),
        PageSize.y() - PrintSize.y() - Offset.y());
    const QScreen *screen = QGuiApplication::primaryScreen();
    const int x = screen ? qRound(screen->logicalDotsPerInchX()) : 96;
    const int y = screen ? qRound(screen->logicalDotsPerInchY()) : 96;
    ScreenInch = QPoint(x > 0 ? x : 96, y > 0 ? y : 96);
}
