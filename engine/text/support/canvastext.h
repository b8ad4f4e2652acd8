#pragma once
// The two text calls of painting and run drawing: one line, no clipping, no prefix characters.

#include <QSize>
#include <QString>

class TCanvas;

// Size of Len characters of S from the 1-based position Index (Len -1: to the end) in the
// canvas's current font. A part outside S is cut to what S holds.
QSize CanvasTextExtent(TCanvas &Canvas, const QString &S, int Index = 1, int Len = -1);
// S with its top-left corner at (X, Y), in the canvas's current font and colours.
void CanvasTextOut(TCanvas &Canvas, int X, int Y, const QString &S);
