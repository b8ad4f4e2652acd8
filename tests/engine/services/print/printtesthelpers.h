#pragma once
// Shared by the printing tests: a printer with a fixed number of pages whose content is one red
// word on yellow, the bounds of what was drawn on an image, and the PDF tools (pdfinfo,
// pdftoppm) that read printed files back.

#include "engine/services/print/customprinter.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>

namespace korvex::test {

class TPagesPrinter : public TecCustomPrinter
{
public:
    explicit TPagesPrinter(int Pages) : FPages(Pages) {}
    int CalcCount = 0;

protected:
    void PrintPageContent(
        TPrintCanvas &Canvas, int, const QRect &TextRect, const QMargins &) override
    {
        TFont font = Canvas.Font();
        font.SetName(QStringLiteral("DejaVu Sans Mono"));
        font.SetSize(10);
        font.SetColor(clRed);
        Canvas.SetFont(font);
        Canvas.SetBrushStyle(TBrush::bsSolid);
        Canvas.SetBrushColor(clYellow);
        Canvas.TextOut(TextRect.left(), TextRect.top(), QStringLiteral("Hello"));
    }
    void CalcPages() override { ++CalcCount; }
    int GetPageCount() override
    {
        UpdatePages();
        return FPages;
    }

private:
    int FPages;
};

// The smallest rectangle of Area holding every pixel that is not white.
inline QRect InkBounds(const QImage &Image, const QRect &Area)
{
    QRect bounds;
    for (int y = Area.top(); y <= Area.bottom() && y < Image.height(); ++y)
        for (int x = Area.left(); x <= Area.right() && x < Image.width(); ++x)
            if (QColor(Image.pixel(x, y)) != QColor(Qt::white))
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// Pixels of Image near Colour (each component within Tolerance).
inline int CountPixels(const QImage &Image, const QColor &Colour, int Tolerance = 40)
{
    int n = 0;
    for (int y = 0; y < Image.height(); ++y)
        for (int x = 0; x < Image.width(); ++x) {
            const QColor c(Image.pixel(x, y));
            if (std::abs(c.red() - Colour.red()) <= Tolerance
                && std::abs(c.green() - Colour.green()) <= Tolerance
                && std::abs(c.blue() - Colour.blue()) <= Tolerance)
                ++n;
        }
    return n;
}

inline QString RunTool(const QString &Program, const QStringList &Arguments)
{
    QProcess process;
    process.start(Program, Arguments);
    EXPECT_TRUE(process.waitForFinished(60000)) << Program.toStdString();
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// "Pages:" as pdfinfo reports it; -1 when it does not.
inline int PdfPageCount(const QString &File)
{
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)"))
                                          .match(RunTool(QStringLiteral("pdfinfo"), {File}));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// One page rendered by pdftoppm at Dpi.
inline QImage RenderPdfPage(const QString &File, int Page, int Dpi, const QString &Folder)
{
    const QString prefix = QDir(Folder).filePath(QStringLiteral("page%1").arg(Page));
    RunTool(QStringLiteral("pdftoppm"),
        {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(Dpi), QStringLiteral("-f"),
            QString::number(Page), QStringLiteral("-l"), QString::number(Page),
            QStringLiteral("-singlefile"), File, prefix});
    return QImage(prefix + QStringLiteral(".png"));
}

} // namespace korvex::test
