/*
 * Measures part of a string or draws a whole one, leaving the canvas's font as it is.
 */
#include "engine/text/support/canvastext.h"

#include "platform/gui/canvas.h"

QSize CanvasTextExtent(TCanvas &Canvas, const QString &S, int Index, int Len)
{
    const int from = qMax(Index, 1) - 1;
    if (from >= S.size())
        return Canvas.TextExtent(QString());
    // Index 3 and Len 10 on five characters give from 2 and count 3.
    const int count = Len < 0 ? int(S.size()) - from : qMin(Len, int(S.size()) - from);
    return Canvas.TextExtent(S.mid(from, count));
}

void CanvasTextOut(TCanvas &Canvas, int X, int Y, const QString &S)
{
    Canvas.TextOut(X, Y, S);
}
