#pragma once
// The device metrics every page computation reads: resolution, paper and printable area in
// printer pixels. Without a printer (as on a build machine) they are those of an A4 sheet at
// 600 dots per inch, so pagination gives the same pages everywhere.

#include <QMargins>
#include <QObject>
#include <QPoint>

class QPrinter;

class TecPrinterInfo
{
    Q_GADGET

public:
    enum TPrinterOrientation {
        poPortrait,
        poLandscape
    };
    Q_ENUM(TPrinterOrientation)

    // Device pixels per inch, horizontal and vertical.
    QPoint Inch;
    // Where the printable area starts on the paper.
    QPoint Offset;
    // The paper and the printable area.
    QPoint PageSize;
    QPoint PrintSize;
    // The smallest margins the device allows, from the paper's edges.
    QMargins MinMargin;
    QPoint ScreenInch;

    // Printer nil or DoInit: the A4 600 dpi sheet in that orientation; otherwise the printer
    // takes the orientation and its page layout gives the metrics.
    void Update(QPrinter *Printer, TPrinterOrientation Orientation, bool DoInit);
    // The A4 metrics alone.
    void SetDefaults(TPrinterOrientation Orientation);

private:
    void UpdateDerived();
};

using TPrinterOrientation = TecPrinterInfo::TPrinterOrientation;
