/*
 * Works out the pixel size of one character cell. In mono mode a fixed size is used if there is
 * one; otherwise the font is measured once and kept unzoomed until it changes or FormatChanged
 * sets FDefExtHeight to -1. Zoom is applied at each request, so changing it needs no new
 * measurement.
 */
#include "engine/memo/control/syntaxmemo.h"

#include "engine/memo/layout/lineinfo.h"
#include "engine/text/store/memostrings.h"
#include "engine/text/syntax/clientanalyzer.h"
#include "engine/text/syntax/lexer.h"
#include "platform/gui/canvas.h"
#include "platform/gui/graphics.h"

#include <QFontMetrics>
#include <algorithm>
#include <cmath>
#include <vector>

QSize TCustomSyntaxMemo::ScaleCell(int AverageWidth, int XWidth, int Height, int Zoom)
{
    // Halves round to the even number in the default rounding mode: 7 at 150 percent is 10.5 and
    // gives 10.
    const auto zoomed
        = [Zoom](int v) { return Zoom == 100 ? v : int(std::nearbyint(double(v) * Zoom / 100.0)); };
    int width = zoomed(AverageWidth);
    // Painting, layout and hit testing all measure through here: a font that reports no width
    // must not stop them, so it counts as wide as its "x", else as one pixel.
    if (width <= 0)
        width = zoomed(XWidth);
    return QSize(std::max(width, 1), std::max(zoomed(Height), 1));
}

QSize TCustomSyntaxMemo::DefTextExt() const
{
    if (FMonoFont && FDefExt.isValid() && FDefExt.width() > 0)
        return ScaleCell(FDefExt.width(), FDefExt.width(), FDefExt.height(), FZoom);
    TFont font = FFont;
    if (TClientSyntAnalyzer *anal = SyntObj())
        if (TSyntAnalyzer *lexer = anal->Owner())
            if (TSyntaxFormat *style = lexer->DefStyle())
                font = style->Font();
    if (FDefExtHeight < 0 || !(font == FDefExtFont)) {
        const QFontMetrics metrics(FontToQFont(font));
        FDefExtWidths = QSize(metrics.averageCharWidth(), metrics.horizontalAdvance(u'x'));
        FDefExtHeight = metrics.height();
        FDefExtFont = font;
    }
    return ScaleCell(FDefExtWidths.width(), FDefExtWidths.height(), FDefExtHeight, FZoom);
}

int TCustomSyntaxMemo::CharHeight(TCanvas &Canvas)
{
    // A foreign canvas, such as a printer's, has its own resolution and must be measured itself.
    if (FMonoFont && IsOwnCanvas(Canvas))
        return DefTextExt().height();
    return Canvas.TextExtent(QStringLiteral("W")).height();
}
