// The editor's paint event: the text-margin strip, gutter separator, ruler and background, then
// each visible line with its gutter, focus frame and text margins, the area below the text, the
// caret and the animation frame on top. During an update only a wait text is shown.

#include "engine/memo/paint/textpainter.h"

#include "engine/memo/layout/lineinfo.h"
#include "engine/memo/paint/caretpainter.h"
#include "engine/memo/paint/gutterpainter.h"
#include "engine/memo/paint/rundraw.h"
#include "engine/memo/settings/gutter.h"
#include "engine/memo/settings/margins.h"
#include "engine/memo/settings/userranges.h"
#include "engine/text/store/memostrings.h"
#include "engine/text/syntax/clientanalyzer.h"
#include "engine/text/syntax/lexerrules.h"
#include "platform/gui/canvas.h"

#include <QPaintDevice>
#include <QPainter>
#include <algorithm>
#include <exception>

namespace {

// A rectangle from its four edges, right and bottom just outside it.
QRect Edges(int Left, int Top, int Right, int Bottom)
{
    return {Left, Top, Right - Left, Bottom - Top};
}

void DrawAutoScrollMark(TCanvas &Canvas, QPoint Centre)
{
    Canvas.SetPen(TPen());
    Canvas.SetPenColor(clBlack);
    Canvas.SetBrushStyle(TBrush::bsSolid);
    Canvas.SetBrushColor(clWhite);
    Canvas.Ellipse(QRect(Centre.x() - 16, Centre.y() - 16, 32, 32));
    Canvas.SetBrushColor(clBlack);
    const int x = Centre.x();
    const int y = Centre.y();
    Canvas.Polygon({{x - 8, y - 4}, {x + 8, y - 4}, {x, y - 12}});
    Canvas.Polygon({{x - 8, y + 4}, {x + 8, y + 4}, {x, y + 12}});
    Canvas.FillRect(QRect(x - 1, y - 1, 3, 3));
}

} // namespace

void TTextPainter::DrawSeparatorLine(TCanvas &Canvas, int Y, TColor Color, const TPen *Pen)
{
    if (Pen) {
        Canvas.SetPen(*Pen);
    } else {
        TPen pen;
        pen.SetColor(Color);
        Canvas.SetPen(pen);
    }
    Canvas.MoveTo(H.Margins().left(), Y);
    Canvas.LineTo(H.ClientRect().width() - H.Margins().right(), Y);
}

void TTextPainter::PaintTextMargins(TCanvas &Canvas, int Top, int Bottom)
{
    const int cellWidth = H.Cell().width();
    for (int i = 0; i < H.TextMargins().Count(); ++i) {
        TecTextMargin *margin = H.TextMargins().Items(i);
        if (!margin->Visible())
            continue;
        TPen pen = margin->Pen();
        pen.SetStyle(TPen::psSolid);
        int position = margin->Position();
        H.RightMargin(margin, position, pen);
        Canvas.SetPen(pen);
        const int x = H.TextMargins().AbsolutePos()
            ? H.Margins().left() + position - H.ScrollX() * cellWidth
            : (position - H.ScrollX()) * cellWidth + H.Margins().left();
        Canvas.MoveTo(x, Top);
        Canvas.LineTo(x, Bottom);
    }
}

void TTextPainter::PaintGutterSeparator(TCanvas &Canvas, int Bottom)
{
    const int x = H.Margins().left() - H.TextMargin() - 1;
    TPen pen;
    pen.SetColor(H.Gutter().SeparatorColor());
    Canvas.SetPen(pen);
    Canvas.MoveTo(x, H.Margins().top());
    Canvas.LineTo(x, Bottom);
    pen.SetColor(H.Color());
    Canvas.SetPen(pen);
    Canvas.MoveTo(x - 1, H.Margins().top());
    Canvas.LineTo(x - 1, Bottom);
}

void TTextPainter::Paint(TCanvas &Canvas)
{
    H.SetPaintCanvas(&Canvas);
    if (H.Updating()) {
        PaintWaitText(Canvas);
        H.SetPaintCanvas(nullptr);
        return;
    }
    const TPaintArea area = AreaOf(Canvas);
    PaintBackdrop(Canvas, area);
    try {
        QRect lineRect = Edges(H.Margins().left() - H.ScrollX() * area.Cell.width(),
            H.Margins().top(), area.ClipRight, H.Margins().top());
        const int line = PaintLines(Canvas, area, lineRect);
        PaintBelowText(Canvas, area, line, lineRect.top());
    } catch (const std::exception &E) {
        // A failed paint must leave the control usable; the next paint tries again.
        static bool logged = false;
        if (!std::exchange(logged, true))
            qWarning("Painting the editor failed: %s", E.what());
        FGutter.ClearObjects();
    }
    FGutter.EndBuffer();
    Canvas.ResetClip();
    // Last of the gutter: the lines' gutters cover its right column.
    if (area.PaintGutter && H.Gutter().ShowSeparator())
        PaintGutterSeparator(Canvas, area.TextBottom);

    FCaret.Paint(Canvas);
    H.PaintAnimation(Canvas);
    QPoint mark;
    if (H.AutoScrollMark(mark))
        ::DrawAutoScrollMark(Canvas, mark);
    H.SetPaintCanvas(nullptr);
}

void TTextPainter::PaintWaitText(TCanvas &Canvas)
{
    Canvas.ResetClip();
    Canvas.SetBrushStyle(TBrush::bsSolid);
    Canvas.SetBrushColor(H.Color());
    Canvas.FillRect(H.ClientRect());
    TFont font;
    font.SetName(QStringLiteral("Tahoma"));
    font.SetSize(9);
    font.SetColor(H.Font().Color());
    Canvas.SetFont(font);
    Canvas.SetBrushStyle(TBrush::bsClear);
    Canvas.TextOut(10, 10, H.WaitText());
}

TTextPainter::TPaintArea TTextPainter::AreaOf(const TCanvas &Canvas) const
{
    TPaintArea a;
    const QRect client = H.ClientRect();
    // Qt clips to the dirty region itself; a canvas clipped by its caller narrows the paint.
    a.Clip = Canvas.HasClip() ? Canvas.ClipRect() & client : client;
    a.ClipBottom = a.Clip.y() + a.Clip.height();
    a.ClipRight = a.Clip.x() + a.Clip.width();
    a.TextRight = client.width() - H.Margins().right();
    a.TextBottom = client.height() - H.Margins().bottom();
    a.TextArea = Edges(H.Margins().left(), H.Margins().top(), a.TextRight, a.TextBottom);
    // Transparent: the viewport composes over its parent (see SetTransparent), so nothing here
    // paints the control's own colour where the text does not.
    a.Transparent = H.Transparent();
    a.Cell = H.Cell();
    a.PaintGutter
        = H.Gutter().Visible() && H.Gutter().Width() > 0 && H.Margins().left() >= a.Clip.x();
    a.DefaultBackground = H.Background().IsDefault();
    a.Count = H.Lines()->RealCount();
    return a;
}

// The text-margin strip, the ruler and the background, before any line.
void TTextPainter::PaintBackdrop(TCanvas &Canvas, const TPaintArea &A)
{
    // The animation frame is not stopped here: every paint draws it again on top, last.
    Canvas.ResetClip();
    if (!A.Transparent) {
        Canvas.SetBrushStyle(TBrush::bsSolid);
        Canvas.SetBrushColor(H.Color());
        Canvas.FillRect(Edges(H.Margins().left() - H.TextMargin(), H.Margins().top(),
            H.Margins().left(), A.TextBottom));
    }
    if (H.Ruler().Height() > 0 && H.Ruler().Visible() && A.Clip.y() < H.Ruler().Height()
        && Canvas.Painter()) {
        TRulerGeometry g;
        g.ClientWidth = H.ClientRect().width();
        g.Left = H.Margins().left();
        g.Right = A.TextRight;
        g.FirstColumn = H.ScrollX();
        g.CellWidth = A.Cell.width();
        g.EditorColor = H.Color();
        Canvas.Painter()->save();
        H.Ruler().Paint(*Canvas.Painter(), g, &H.TextMargins(), false);
        Canvas.Painter()->restore();
    }
    Canvas.SetClipRect(A.TextArea);
    if (!A.DefaultBackground) {
        H.ResetCanvasStyle(Canvas);
        if (Canvas.Painter())
            H.Background().FillRect(*Canvas.Painter(), A.TextArea, Canvas.Brush().Color());
    }
}

// The shown lines from the top one down to the clip's bottom; LineRect ends below the last one
// painted. Answers the line after it.
int TTextPainter::PaintLines(TCanvas &Canvas, const TPaintArea &A, QRect &LineRect)
{
    const int count = A.Count;
    int line = std::min(H.NextShownLine(std::max(H.TopLine(), 0)), count);
    while (LineRect.top() < A.ClipBottom) {
        if (line >= count || (line != 0 && !H.MultiLine()))
            break;
        H.AnalyseForLayout(line);
        TLineInfo &info = H.LineInfo(line);
        if (info.Hidden()) {
            line = std::min(H.NextShownLine(line + 1), count);
            continue;
        }
        const int firstSub
            = line == H.TopLine() && H.TopSubLine() >= 1 && H.TopSubLine() < info.LineCount()
            ? H.TopSubLine()
            : 0;
        int height = 0;
        for (int sub = firstSub; sub < info.LineCount(); ++sub)
            height += info.Heights(sub);
        LineRect.setHeight(height);
        const int bottom = LineRect.top() + height;
        if (bottom > A.Clip.y() && LineRect.top() < A.ClipBottom)
            PaintLine(Canvas, A, info, line, firstSub, LineRect);
        LineRect.moveTop(bottom);
        LineRect.setHeight(0);
        line = std::min(H.NextShownLine(line + 1), count);
    }
    return line;
}

// One line in Rect: its separator, its text, its gutter, its focus frame and text margins.
void TTextPainter::PaintLine(
    TCanvas &Canvas, const TPaintArea &A, TLineInfo &Info, int Line, int FirstSub, QRect Rect)
{
    const int top = Rect.top();
    const int bottom = top + Rect.height();
    FGutter.CollectObjects(Line);
    int fold = FGutter.LineFoldState(Line);
    if (fold == -2 && Line == A.Count - 1)
        fold = -1;
    int clipTop = top;
    int clipBot = bottom;
    int cutPos = 0;
    if (fold == 1 && H.CollapsedText(Line, cutPos).isEmpty()) {
        DrawSeparatorLine(Canvas, bottom - 1, H.CollapseBreakColor());
        --clipBot;
    } else if (DrawLineBreak(Canvas, Line, top)) {
        ++clipTop;
    }
    const QRect drawRect = Edges(Rect.left(), top, Rect.right() + 1, bottom);
    Canvas.SetClipRect(Edges(Rect.left(), clipTop, Rect.right() + 1, clipBot) & A.TextArea);
    H.BeforeLineDraw(drawRect, Line);
    H.DrawLine(Canvas, Info, Line, drawRect, FirstSub);
    H.AfterLineDraw(drawRect, Line);
    Canvas.ResetClip();
    if (A.PaintGutter) {
        // A buffered gutter covers exactly that rectangle: no clip to set.
        if (!FGutter.Buffered(Canvas, top, bottom))
            Canvas.SetClipRect(Edges(0, top, H.Gutter().Width(), bottom));
        FGutter.PaintLine(Canvas, top, bottom, Line, fold);
    }
    Canvas.SetClipRect(A.TextArea);
    if (H.FramesLine(Line)) {
        Canvas.SetBrushColor(clBlack);
        Canvas.FrameRect(Edges(Rect.left(), top, A.TextRight, bottom));
    }
    PaintTextMargins(Canvas, top, std::min(bottom, A.TextBottom));
    FGutter.ClearObjects();
}

// The separator above Line that its lexer rule or a user range asks for; true when drawn.
bool TTextPainter::DrawLineBreak(TCanvas &Canvas, int Line, int Top)
{
    const TLineBreakRange *brk = H.SyntObj() ? H.SyntObj()->GetLineBreak(Line) : nullptr;
    const TTagBlockCondition *rule = brk ? brk->Rule() : nullptr;
    if (rule && rule->UseCustomPen()) {
        const TPen pen = rule->Pen();
        DrawSeparatorLine(Canvas, Top, clNone, &pen);
        return true;
    }
    if (rule && rule->Style() && rule->Style()->BgColor() != clNone) {
        DrawSeparatorLine(Canvas, Top, rule->Style()->BgColor());
        return true;
    }
    if (!rule) {
        const TColor userBreak = H.UserRanges().GetLineBreak(Line);
        if (userBreak != clNone) {
            DrawSeparatorLine(Canvas, Top, userBreak);
            return true;
        }
    }
    return false;
}

// Below the last line: the background, the text margins, the number of the empty last line
// and the gutter's bands. Line: the line after the last one painted; Top: where it would be.
void TTextPainter::PaintBelowText(TCanvas &Canvas, const TPaintArea &A, int Line, int Top)
{
    const int count = A.Count;
    if (A.DefaultBackground) {
        if (Line >= count - 1)
            Canvas.SetBrushColor(H.Color());
        Canvas.SetBrushStyle(TBrush::bsSolid);
        if (!A.Transparent && Top < A.ClipBottom)
            Canvas.FillRect(Edges(A.Clip.x(), Top, A.ClipRight, A.ClipBottom));
    }
    PaintTextMargins(Canvas, Top, A.ClipBottom);
    Canvas.ResetClip();
    int gutterTop = Top;
    // The empty line after a final line break has no text to draw, but it has its number.
    if (A.PaintGutter && Line == count && count > 0 && count < H.Lines()->Count() && H.MultiLine()
        && gutterTop < A.ClipBottom) {
        const int bottom = gutterTop + std::max(H.LineInfo(count).Heights(0), 1);
        FGutter.CollectObjects(count);
        Canvas.SetClipRect(Edges(0, gutterTop, H.Gutter().Width(), bottom));
        FGutter.PaintLine(Canvas, gutterTop, bottom, count, -3);
        Canvas.ResetClip();
        FGutter.ClearObjects();
        gutterTop = bottom;
    }
    if (A.PaintGutter && gutterTop < A.ClipBottom)
        FGutter.PaintBands(-1, gutterTop, A.ClipBottom, Canvas);
}

void TTextPainter::DrawStaple(TCanvas &Canvas, int X, int Y1, int Y2, bool DrawTop, bool DrawBottom,
    int Level, const TBlockStaple *Staple)
{
    TStapleLook look;
    TTagBlockCondition *rule = Staple ? Staple->Rule() : nullptr;
    for (int i = 0; i < 4; ++i)
        look.Colors[i] = H.StapleColor(i);
    look.Offset = H.StapleOffset();
    // A printer or a zoomed screen scales the ticks, the offset and the pen.
    if (!H.IsOwnCanvas(Canvas)) {
        const QPaintDevice *device = Canvas.Painter() ? Canvas.Painter()->device() : nullptr;
        look.Scale = device ? double(device->logicalDpiY()) / H.ZoomPixelsPerInch(100) : 1.0;
    } else if (H.Zoom() != 100)
        look.Scale = double(H.ZoomPixelsPerInch(H.Zoom())) / H.ZoomPixelsPerInch(100);
    TPen pen = rule && rule->UseCustomPen() ? rule->Pen() : H.StaplePen();
    pen.SetColor(look.Colors[((Level % 4) + 4) % 4]);
    Canvas.SetPen(pen);
    H.BeforeDrawStaple(Canvas, Staple, Level);
    // What the event left on the canvas is the pen to draw with.
    look.Pen = Canvas.Pen();
    std::fill(std::begin(look.Colors), std::end(look.Colors), Canvas.Pen().Color());
    DrawStapleSegment(Canvas, look, X, Y1, Y2, DrawTop, DrawBottom, Level);
}
