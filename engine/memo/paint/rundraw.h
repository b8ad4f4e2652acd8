#pragma once
// Line decorations drawn beside the runs: the marker triangle and one block staple segment.

#include "platform/core/graphicvalues.h"

class TCanvas;

// A small red triangle, outlined black, with its base on Y centred on X; the brush colour is
// kept.
void DrawMarkerTriangle(TCanvas &Canvas, int X, int Y);

// How staples look: the pen, the four colours cycled by nesting level, the offset left of the
// staple's X, and the scale of a printer or zoomed canvas (1 on the screen at 100 %).
struct TStapleLook
{
    TPen Pen;
    TColor Colors[4] = {};
    int Offset = 0;
    double Scale = 1.0;
};

// One staple segment: the vertical line at X − offset from Y1 to Y2 with a tick at the top
// and one a unit above the bottom when asked; Level picks the colour.
void DrawStapleSegment(TCanvas &Canvas, const TStapleLook &Look, int X, int Y1, int Y2,
    bool DrawTop, bool DrawBottom, int Level);
