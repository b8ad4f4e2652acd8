// The editor's paint event: the text-margin strip, gutter separator, ruler and background, then
// each visible line with its gutter, focus frame and text margins, the area below the text, the
// caret and the animation frame on top. During an update only a wait text is shown.

#include "engine/memo/control/syntaxmemo.h"

#include "engine/memo/layout/collapsedranges.h"
#include "engine/memo/layout/lineinfo.h"
#include "engine/memo/settings/animation.h"
#include "engine/memo/settings/bookmarks.h"
#include "engine/memo/settings/gutter.h"
#include "engine/memo/settings/margins.h"
#include "engine/text/store/memostrings.h"
#include "engine/text/syntax/clientanalyzer.h"
#include "engine/text/syntax/lexerrules.h"
#include "platform/gui/canvas.h"

#include <QPainter>
#include <exception>

namespace {

// A rectangle from its four edges, right and bottom just outside it.
QRect Edges(int Left, int Top, int Right, int Bottom)
{
    // QRect stores a size, and its right() and bottom() lie one pixel inside these edges: Edges(0,
    // 10, 50, 30) is 50 by 20 with bottom() 29. Code that turns a rectangle back into edges
    // therefore has to add 1.
    return {Left, Top, Right - Left, Bottom - Top};
}

// The disc is 32 pixels wide around Centre. Each arrowhead has its base 4 pixels from the centre
// and its tip 12 pixels away, which leaves room for the 3 by 3 dot between them. The pen, brush
// style and brush colour stay changed afterwards.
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

// The cell size from DefTextExt() serves only for a monospaced font on the control's own canvas.
// Any other case measures with the font the canvas holds at that moment, so the caller must select
// the font first.
int TCustomSyntaxMemo::CharHeight(TCanvas &Canvas)
{
    if (FMonoFont && IsOwnCanvas(Canvas))
        return DefTextExt().height();
    return Canvas.TextExtent(QStringLiteral("W")).height();
}

// Pos is written only when a text is returned, so callers must initialise it. An empty result
// covers both a line that is not collapsed and a collapsed one without a text; PaintToCanvas tells
// them apart by the fold state and draws a separator for the latter.
QString TCustomSyntaxMemo::GetCollapsedText(int Line, int &Pos) const
{
    if (FCollapseStyle == csLineSeparator)
        return {};
    const TCollapsedRange *range = FCollapsed->GetCollapsed(Line);
    if (!range)
        return {};
    if (FCollapseStyle == csEndEllipsis) {
        // The dots go to the end of the line instead of the start of the range: a LineIndex of 101
        // and a length of 20 give 120.
        Pos = Lines()->LineIndex(Line) - 1 + Lines()->LineLength(Line);
        return QStringLiteral("...");
    }
    const QString text = range->ColText();
    if (!text.isEmpty()) {
        Pos = range->StartPos();
        return text;
    }
    // Only this style falls back to dots when the range has no text of its own; the remaining
    // styles return empty and so get the separator line.
    if (FCollapseStyle == csRegionName) {
        Pos = range->StartPos();
        return QStringLiteral("...");
    }
    return {};
}

// A collapsed line reports 1 before any other source is asked. Otherwise the greater of the
// analyser's state and the user ranges' state wins, so -3, the value for no analyser, yields to
// any higher one: -3 and -1 give -1.
int TCustomSyntaxMemo::LineFoldState(int Line) const
{
    if (FDestroying || Line < 0 || Line >= Lines()->Count() || FDisableFolding)
        return -3;
    if (FCollapsed->GetCollapsed(Line))
        return 1;
    const TClientSyntAnalyzer *anal = SyntObj();
    const int fromLexer = anal ? anal->GetLineState(Line) : -3;
    return std::max(fromLexer, FUserRanges->GetLineState(Line));
}

QString TCustomSyntaxMemo::GetLineNumberString(int Line)
{
    QString s = FLineNumbers->GetNumberString(Line);
    // The handler runs after the default number is built, so it receives that text to work from.
    if (OnGetLineNumberStr)
        OnGetLineNumberStr(this, Line, s);
    return s;
}

void TCustomSyntaxMemo::LayoutLineOn(TCanvas &Canvas, int Line, TLineInfo &Info, int MaxWidth)
{
    // The rectangle has no height because this pass only measures, and the width is kept at 1 or
    // more. The record is marked valid only after ProcessLine returns, so an exception leaves it
    // invalid.
    ProcessLine(Canvas, Info, Line, ptLineHeight, QRect(0, 0, std::max(MaxWidth, 1), 0), {});
    Info.SetInvalid(false);
}

void TCustomSyntaxMemo::DrawLineOn(TCanvas &Canvas, int Line, const QRect &Rect)
{
    if (Line < 0 || Line >= Lines()->Count())
        return;
    TCanvasClipSaver clip(Canvas);
    Canvas.IntersectClipRect(Rect);
    // The record the caller laid out is not at hand here: measure again within the rectangle.
    TLineInfo info;
    // The measuring pass must come first, since the drawing pass works from the record it fills.
    // The record is local, so the memo's own layout of the line stays as it was.
    ProcessLine(Canvas, info, Line, ptLineHeight, Rect, {});
    ProcessLine(Canvas, info, Line, ptDrawing, Rect, QPoint(0, -1));
}

// A given Pen wins and Color is then ignored, which is why a caller with a pen can pass clNone.
// The canvas keeps the new pen.
void TCustomSyntaxMemo::DrawSeparatorLine(TCanvas &Canvas, int Y, TColor Color, const TPen *Pen)
{
    if (Pen) {
        Canvas.SetPen(*Pen);
    } else {
        TPen pen;
        pen.SetColor(Color);
        Canvas.SetPen(pen);
    }
    Canvas.MoveTo(FMargin.left(), Y);
    Canvas.LineTo(viewport()->width() - FMargin.right(), Y);
}

void TCustomSyntaxMemo::PaintTextMargins(TCanvas &Canvas, int Top, int Bottom)
{
    const int cellWidth = DefTextExt().width();
    for (int i = 0; i < FTextMargins->Count(); ++i) {
        TecTextMargin *margin = FTextMargins->Items(i);
        if (!margin->Visible())
            continue;
        TPen pen = margin->Pen();
        pen.SetStyle(TPen::psSolid);
        int position = margin->Position();
        // The handler gets local copies, so what it changes holds for this stroke and not for the
        // stored margin. It runs after the solid style is set and may therefore choose another
        // one.
        if (OnGetRightMargin)
            OnGetRightMargin(margin, FCaretPos.y(), position, pen);
        Canvas.SetPen(pen);
        // An absolute position counts pixels, otherwise columns. With a left margin of 50, cells 8
        // wide, 10 columns scrolled and position 80, the line stands at 50 + 80 - 80 = 50 or at
        // (80 - 10) * 8 + 50 = 610.
        const int x = FTextMargins->AbsolutePos()
            ? FMargin.left() + position - ScrollPosX() * cellWidth
            : (position - ScrollPosX()) * cellWidth + FMargin.left();
        Canvas.MoveTo(x, Top);
        Canvas.LineTo(x, Bottom);
    }
}

// Two lines side by side just left of the text margin strip: with a left margin of 60 and
// FTextMargin of 4, the separator is at x 55 and a line in the editor's colour at 54.
void TCustomSyntaxMemo::PaintGutterSeparator(TCanvas &Canvas, int Bottom)
{
    const int x = FMargin.left() - FTextMargin - 1;
    TPen pen;
    pen.SetColor(FGutter->SeparatorColor());
    Canvas.SetPen(pen);
    Canvas.MoveTo(x, FMargin.top());
    Canvas.LineTo(x, Bottom);
    pen.SetColor(FColor);
    Canvas.SetPen(pen);
    Canvas.MoveTo(x - 1, FMargin.top());
    Canvas.LineTo(x - 1, Bottom);
}

void TCustomSyntaxMemo::PaintToCanvas(TCanvas &Canvas)
{
    // The pointer refers to the caller's canvas and is valid only during this call, so both ways
    // out reset it.
    FPaintCanvas = &Canvas;
    const QRect client = viewport()->rect();
    const int clientW = client.width();
    const int clientH = client.height();
    if (FUpdateCount > 0) {
        Canvas.ResetClip();
        Canvas.SetBrushStyle(TBrush::bsSolid);
        Canvas.SetBrushColor(FColor);
        Canvas.FillRect(client);
        TFont font;
        font.SetName(QStringLiteral("Tahoma"));
        font.SetSize(9);
        font.SetColor(FFont.Color());
        Canvas.SetFont(font);
        Canvas.SetBrushStyle(TBrush::bsClear);
        Canvas.TextOut(10, 10, WaitText());
        FPaintCanvas = nullptr;
        return;
    }

    // Qt clips to the dirty region itself; a canvas clipped by its caller narrows the paint.
    const QRect clip = Canvas.HasClip() ? Canvas.ClipRect() & client : client;
    // These are exclusive edges, one more than QRect's bottom() and right(), so a line whose top
    // equals clipBottom needs no painting.
    const int clipBottom = clip.y() + clip.height();
    const int clipRight = clip.x() + clip.width();
    const int textRight = clientW - FMargin.right();
    const int textBottom = clientH - FMargin.bottom();
    const QRect textArea = Edges(FMargin.left(), FMargin.top(), textRight, textBottom);
    // Transparent: the viewport composes over its parent (see SetTransparent), so nothing here
    // paints the control's own colour where the text does not.
    const bool transparent = FTransparent;

    // The animation frame is not stopped here: every paint draws it again on top, last.
    Canvas.ResetClip();
    if (!transparent) {
        Canvas.SetBrushStyle(TBrush::bsSolid);
        Canvas.SetBrushColor(FColor);
        Canvas.FillRect(
            Edges(FMargin.left() - FTextMargin, FMargin.top(), FMargin.left(), textBottom));
    }
    const QSize cell = DefTextExt();
    if (FHorzRuler->Height() > 0 && FHorzRuler->Visible() && clip.y() < FHorzRuler->Height()
        && Canvas.Painter()) {
        TRulerGeometry g;
        g.ClientWidth = clientW;
        g.Left = FMargin.left();
        g.Right = textRight;
        g.FirstColumn = ScrollPosX();
        g.CellWidth = cell.width();
        g.EditorColor = FColor;
        // The ruler draws through the raw painter, so its state is saved and restored around the
        // call to keep the ruler's changes away from the text.
        Canvas.Painter()->save();
        FHorzRuler->Paint(*Canvas.Painter(), g, FTextMargins.get(), false);
        Canvas.Painter()->restore();
    }
    // The gutter is skipped when the area to paint starts right of the text's left edge.
    const bool paintGutter
        = FGutter->Visible() && FGutter->Width() > 0 && FMargin.left() >= clip.x();

    Canvas.SetClipRect(textArea);
    // A custom background is painted once, before the lines. The default one is filled in only
    // below the last line, after the loop.
    const bool defaultBackground = FBackGround->IsDefault();
    if (!defaultBackground) {
        ResetCanvasStyle(Canvas, -1);
        if (Canvas.Painter())
            FBackGround->FillRect(*Canvas.Painter(), textArea, Canvas.Brush().Color());
    }

    // The rectangle starts with no height, and its left edge moves out by the scrolled columns: a
    // margin of 60 with 10 columns of 8 pixels gives -20.
    QRect lineRect = Edges(
        FMargin.left() - ScrollPosX() * cell.width(), FMargin.top(), clipRight, FMargin.top());
    const int count = Lines()->RealCount();
    // SkipInvisible steps over folded-away lines; the cap at count makes running off the end stop
    // the loop.
    int line = std::min(SkipInvisible(std::max(TopLine(), 0), true), count);
    try {
        while (lineRect.top() < clipBottom) {
            if (line >= count || (line != 0 && !FMultiLine))
                break;
            AnalyseForLayout(line);
            TLineInfo &info = *GetLineInfo(line);
            // A hidden line takes no height, so lineRect stays where it is and only the index
            // moves on.
            if (info.Hidden()) {
                line = std::min(SkipInvisible(line + 1, true), count);
                continue;
            }
            // Only the top line can start at a wrapped row: TopSubLine() 2 in a line of 5 rows
            // draws rows 2 to 4. A value outside the line's rows falls back to 0.
            const int firstSub
                = line == TopLine() && TopSubLine() >= 1 && TopSubLine() < info.LineCount()
                ? TopSubLine()
                : 0;
            int height = 0;
            for (int sub = firstSub; sub < info.LineCount(); ++sub)
                height += info.Heights(sub);
            lineRect.setHeight(height);
            const int top = lineRect.top();
            const int bottom = top + height;

            // Lines above the clip are not drawn, but their height still moves lineRect down.
            if (bottom > clip.y() && top < clipBottom) {
                CollectGutterObjects(line);
                int fold = LineFoldState(line);
                if (fold == -2 && line == count - 1)
                    fold = -1;
                // A separator takes one pixel row from the clip so that the text drawn later
                // cannot cover it. For a line from 100 to 118, a collapsed mark lies at 117 and
                // the clip ends there; a break at the top lies at 100 and the clip starts at 101.
                int clipTop = top;
                int clipBot = bottom;
                int cutPos = 0;
                if (fold == 1 && GetCollapsedText(line, cutPos).isEmpty()) {
                    DrawSeparatorLine(Canvas, bottom - 1, FCollapseBreakColor);
                    --clipBot;
                } else {
                    const TLineBreakRange *brk
                        = SyntObj() ? SyntObj()->GetLineBreak(line) : nullptr;
                    const TTagBlockCondition *rule = brk ? brk->Rule() : nullptr;
                    bool drawn = false;
                    // The rule's pen comes first, then its style's background colour. The user's
                    // break is asked only when there is no rule, so a rule with neither draws
                    // nothing and still hides the user's break.
                    if (rule && rule->UseCustomPen()) {
                        const TPen pen = rule->Pen();
                        DrawSeparatorLine(Canvas, top, clNone, &pen);
                        drawn = true;
                    } else if (rule && rule->Style() && rule->Style()->BgColor() != clNone) {
                        DrawSeparatorLine(Canvas, top, rule->Style()->BgColor());
                        drawn = true;
                    } else if (!rule) {
                        const TColor userBreak = FUserRanges->GetLineBreak(line);
                        if (userBreak != clNone) {
                            DrawSeparatorLine(Canvas, top, userBreak);
                            drawn = true;
                        }
                    }
                    if (drawn)
                        ++clipTop;
                }
                // This rectangle keeps the full height even when the clip lost a row, so the text
                // does not shift beside a separator.
                const QRect drawRect = Edges(lineRect.left(), top, lineRect.right() + 1, bottom);
                Canvas.SetClipRect(
                    Edges(lineRect.left(), clipTop, lineRect.right() + 1, clipBot) & textArea);
                if (OnBeforeLineDraw)
                    OnBeforeLineDraw(this, drawRect, line);
                ProcessLine(Canvas, info, line, ptDrawing, drawRect, QPoint(firstSub, -1));
                if (OnAfterLineDraw)
                    OnAfterLineDraw(this, drawRect, line);
                // The gutter lies outside the text area, so the text clip has to go before it is
                // painted and is set again afterwards.
                Canvas.ResetClip();
                if (paintGutter) {
                    Canvas.SetClipRect(Edges(0, top, FGutter->Width(), bottom));
                    PaintGutterLine(Canvas, top, bottom, line, fold);
                }
                Canvas.SetClipRect(textArea);
                if (line == FCaretPos.y() && FOptions.testFlag(soDrawCurLineFocus) && hasFocus()) {
                    Canvas.SetBrushColor(clBlack);
                    Canvas.FrameRect(Edges(lineRect.left(), top, textRight, bottom));
                }
                PaintTextMargins(Canvas, top, std::min(bottom, textBottom));
                ClearGutterObjects();
            }
            // After the loop, the top of lineRect is the first row below the text; the background,
            // margins and gutter bands continue from there.
            lineRect.moveTop(bottom);
            lineRect.setHeight(0);
            line = std::min(SkipInvisible(line + 1, true), count);
        }

        if (defaultBackground) {
            if (line >= count - 1)
                Canvas.SetBrushColor(FColor);
            Canvas.SetBrushStyle(TBrush::bsSolid);
            if (!transparent && lineRect.top() < clipBottom)
                Canvas.FillRect(Edges(clip.x(), lineRect.top(), clipRight, clipBottom));
        }
        PaintTextMargins(Canvas, lineRect.top(), clipBottom);
        Canvas.ResetClip();
        int gutterTop = lineRect.top();
        // The empty line after a final line break has no text to draw, but it has its number.
        if (paintGutter && line == count && count > 0 && count < Lines()->Count() && FMultiLine
            && gutterTop < clipBottom) {
            // The height is at least 1, so gutterTop always moves on. Text ending at 180 with a
            // row of 18 puts the number at 180 to 198 and starts the bands at 198.
            const int bottom = gutterTop + std::max(GetLineInfo(count)->Heights(0), 1);
            CollectGutterObjects(count);
            Canvas.SetClipRect(Edges(0, gutterTop, FGutter->Width(), bottom));
            PaintGutterLine(Canvas, gutterTop, bottom, count, -3);
            Canvas.ResetClip();
            ClearGutterObjects();
            gutterTop = bottom;
        }
        if (paintGutter && gutterTop < clipBottom)
            PaintGutterBands(-1, gutterTop, clipBottom, Canvas);
    } catch (const std::exception &E) {
        // A failed paint must leave the control usable; the next paint tries again.
        static bool logged = false;
        // The flag is static, so one warning is written for the whole process, not one for each
        // failed paint.
        if (!std::exchange(logged, true))
            qWarning("Painting the editor failed: %s", E.what());
        // The exception may have come between collecting and clearing a line's gutter objects, so
        // they are dropped here too.
        ClearGutterObjects();
    }
    // A failure in the loop can leave a line's clip set, which would cut off the separator, caret
    // and animation below.
    Canvas.ResetClip();
    // Last of the gutter: the lines' gutters cover its right column.
    if (paintGutter && FGutter->ShowSeparator())
        PaintGutterSeparator(Canvas, textBottom);

    FCaret->Paint(Canvas);
    FAnimation->PaintFrame(Canvas);
    if (FDoScroll)
        ::DrawAutoScrollMark(Canvas, FDoScrollOrg);
    FPaintCanvas = nullptr;
}
