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
    const QRect client = H.ClientRect();
    const int clientW = client.width();
    const int clientH = client.height();
    if (H.Updating()) {
        Canvas.ResetClip();
        Canvas.SetBrushStyle(TBrush::bsSolid);
        Canvas.SetBrushColor(H.Color());
        Canvas.FillRect(client);
        TFont font;
        font.SetName(QStringLiteral("Tahoma"));
        font.SetSize(9);
        font.SetColor(H.Font().Color());
        Canvas.SetFont(font);
        Canvas.SetBrushStyle(TBrush::bsClear);
        Canvas.TextOut(10, 10, H.WaitText());
        H.SetPaintCanvas(nullptr);
        return;
    }

    // Qt clips to the dirty region itself; a canvas clipped by its caller narrows the paint.
    const QRect clip = Canvas.HasClip() ? Canvas.ClipRect() & client : client;
    const int clipBottom = clip.y() + clip.height();
    const int clipRight = clip.x() + clip.width();
    const int textRight = clientW - H.Margins().right();
    const int textBottom = clientH - H.Margins().bottom();
    const QRect textArea = Edges(H.Margins().left(), H.Margins().top(), textRight, textBottom);
    // Transparent: the viewport composes over its parent (see SetTransparent), so nothing here
    // paints the control's own colour where the text does not.
    const bool transparent = H.Transparent();

    // The animation frame is not stopped here: every paint draws it again on top, last.
    Canvas.ResetClip();
    if (!transparent) {
        Canvas.SetBrushStyle(TBrush::bsSolid);
        Canvas.SetBrushColor(H.Color());
        Canvas.FillRect(Edges(H.Margins().left() - H.TextMargin(), H.Margins().top(),
            H.Margins().left(), textBottom));
    }
    const QSize cell = H.Cell();
    if (H.Ruler().Height() > 0 && H.Ruler().Visible() && clip.y() < H.Ruler().Height()
        && Canvas.Painter()) {
        TRulerGeometry g;
        g.ClientWidth = clientW;
        g.Left = H.Margins().left();
        g.Right = textRight;
        g.FirstColumn = H.ScrollX();
        g.CellWidth = cell.width();
        g.EditorColor = H.Color();
        Canvas.Painter()->save();
        H.Ruler().Paint(*Canvas.Painter(), g, &H.TextMargins(), false);
        Canvas.Painter()->restore();
    }
    const bool paintGutter
        = H.Gutter().Visible() && H.Gutter().Width() > 0 && H.Margins().left() >= clip.x();

    Canvas.SetClipRect(textArea);
    const bool defaultBackground = H.Background().IsDefault();
    if (!defaultBackground) {
        H.ResetCanvasStyle(Canvas);
        if (Canvas.Painter())
            H.Background().FillRect(*Canvas.Painter(), textArea, Canvas.Brush().Color());
    }

    QRect lineRect = Edges(H.Margins().left() - H.ScrollX() * cell.width(), H.Margins().top(),
        clipRight, H.Margins().top());
    const int count = H.Lines()->RealCount();
    int line = std::min(H.NextShownLine(std::max(H.TopLine(), 0)), count);
    try {
        while (lineRect.top() < clipBottom) {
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
            lineRect.setHeight(height);
            const int top = lineRect.top();
            const int bottom = top + height;

            if (bottom > clip.y() && top < clipBottom) {
                FGutter.CollectObjects(line);
                int fold = FGutter.LineFoldState(line);
                if (fold == -2 && line == count - 1)
                    fold = -1;
                int clipTop = top;
                int clipBot = bottom;
                int cutPos = 0;
                if (fold == 1 && H.CollapsedText(line, cutPos).isEmpty()) {
                    DrawSeparatorLine(Canvas, bottom - 1, H.CollapseBreakColor());
                    --clipBot;
                } else {
                    const TLineBreakRange *brk
                        = H.SyntObj() ? H.SyntObj()->GetLineBreak(line) : nullptr;
                    const TTagBlockCondition *rule = brk ? brk->Rule() : nullptr;
                    bool drawn = false;
                    if (rule && rule->UseCustomPen()) {
                        const TPen pen = rule->Pen();
                        DrawSeparatorLine(Canvas, top, clNone, &pen);
                        drawn = true;
                    } else if (rule && rule->Style() && rule->Style()->BgColor() != clNone) {
                        DrawSeparatorLine(Canvas, top, rule->Style()->BgColor());
                        drawn = true;
                    } else if (!rule) {
                        const TColor userBreak = H.UserRanges().GetLineBreak(line);
                        if (userBreak != clNone) {
                            DrawSeparatorLine(Canvas, top, userBreak);
                            drawn = true;
                        }
                    }
                    if (drawn)
                        ++clipTop;
                }
                const QRect drawRect = Edges(lineRect.left(), top, lineRect.right() + 1, bottom);
                Canvas.SetClipRect(
                    Edges(lineRect.left(), clipTop, lineRect.right() + 1, clipBot) & textArea);
                H.BeforeLineDraw(drawRect, line);
                H.DrawLine(Canvas, info, line, drawRect, firstSub);
                H.AfterLineDraw(drawRect, line);
                Canvas.ResetClip();
                if (paintGutter) {
                    // A buffered gutter covers exactly that rectangle: no clip to set.
                    if (!FGutter.Buffered(Canvas, top, bottom))
                        Canvas.SetClipRect(Edges(0, top, H.Gutter().Width(), bottom));
                    FGutter.PaintLine(Canvas, top, bottom, line, fold);
                }
                Canvas.SetClipRect(textArea);
                if (H.FramesLine(line)) {
                    Canvas.SetBrushColor(clBlack);
                    Canvas.FrameRect(Edges(lineRect.left(), top, textRight, bottom));
                }
                PaintTextMargins(Canvas, top, std::min(bottom, textBottom));
                FGutter.ClearObjects();
            }
            lineRect.moveTop(bottom);
            lineRect.setHeight(0);
            line = std::min(H.NextShownLine(line + 1), count);
        }

        if (defaultBackground) {
            if (line >= count - 1)
                Canvas.SetBrushColor(H.Color());
            Canvas.SetBrushStyle(TBrush::bsSolid);
            if (!transparent && lineRect.top() < clipBottom)
                Canvas.FillRect(Edges(clip.x(), lineRect.top(), clipRight, clipBottom));
        }
        PaintTextMargins(Canvas, lineRect.top(), clipBottom);
        Canvas.ResetClip();
        int gutterTop = lineRect.top();
        // The empty line after a final line break has no text to draw, but it has its number.
        if (paintGutter && line == count && count > 0 && count < H.Lines()->Count() && H.MultiLine()
            && gutterTop < clipBottom) {
            const int bottom = gutterTop + std::max(H.LineInfo(count).Heights(0), 1);
            FGutter.CollectObjects(count);
            Canvas.SetClipRect(Edges(0, gutterTop, H.Gutter().Width(), bottom));
            FGutter.PaintLine(Canvas, gutterTop, bottom, count, -3);
            Canvas.ResetClip();
            FGutter.ClearObjects();
            gutterTop = bottom;
        }
        if (paintGutter && gutterTop < clipBottom)
            FGutter.PaintBands(-1, gutterTop, clipBottom, Canvas);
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
    if (paintGutter && H.Gutter().ShowSeparator())
        PaintGutterSeparator(Canvas, textBottom);

    FCaret.Paint(Canvas);
    H.PaintAnimation(Canvas);
    QPoint mark;
    if (H.AutoScrollMark(mark))
        ::DrawAutoScrollMark(Canvas, mark);
    H.SetPaintCanvas(nullptr);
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
