// The editor's paint event in its first form: the background, the gutter strip, each visible
// line as plain text in the control's font and colours, then the caret and the animation frame
// on top. The line renderer (run drawing with styles, the gutter's contents, margins and ruler)
// replaces the middle part; the order "text, then caret, then animation" stays.

#include "engine/memo/control/syntaxmemo.h"

#include "engine/memo/layout/collapsedranges.h"
#include "engine/memo/layout/lineinfo.h"
#include "engine/memo/settings/animation.h"
#include "engine/memo/settings/gutter.h"
#include "engine/memo/settings/tablist.h"
#include "engine/text/store/memostrings.h"
#include "platform/gui/canvas.h"

namespace {

// Tabs expanded by the tab list, so columns line up as the editor counts them.
QString ExpandTabs(const QString &Line, const TTabList &Tabs)
{
    QString out;
    for (QChar c : Line) {
        if (c == u'\t') {
            const int next = Tabs.NextTab(int(out.size()), false);
            out += QString(std::max(next - int(out.size()), 1), u' ');
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

void TCustomSyntaxMemo::LayoutLineOn(TCanvas &Canvas, int Line, TLineInfo &Info, int MaxWidth)
{
    Info.Clear();
    Canvas.SetFont(FFont);
    const QString text = Line >= 0 && Line < Lines()->Count()
        ? ExpandTabs(Lines()->Get(Line), *FTabList)
        : QString();
    Info.SetHeights(0, DefTextExt().height() + FLineSpacing);
    Info.SetWidths(0, std::min(Canvas.TextWidth(text), std::max(MaxWidth, 0)));
    Info.SetInvalid(false);
}

void TCustomSyntaxMemo::DrawLineOn(TCanvas &Canvas, int Line, const QRect &Rect)
{
    if (Line < 0 || Line >= Lines()->Count())
        return;
    TCanvasClipSaver clip(Canvas);
    Canvas.IntersectClipRect(Rect);
    Canvas.SetFont(FFont);
    Canvas.SetBrushStyle(TBrush::bsClear);
    Canvas.TextOut(Rect.left(), Rect.top(), ExpandTabs(Lines()->Get(Line), *FTabList));
}

void TCustomSyntaxMemo::PaintToCanvas(TCanvas &Canvas)
{
    FPaintCanvas = &Canvas;
    const QRect all = viewport()->rect();
    Canvas.ResetClip();
    Canvas.SetBrushStyle(TBrush::bsSolid);
    Canvas.SetBrushColor(FColor);
    Canvas.FillRect(all);
    if (FGutter->Visible()) {
        Canvas.SetBrushColor(clBtnFace);
        Canvas.FillRect(QRect(0, 0, FGutter->Width(), all.height()));
    }

    const QSize cell = DefTextExt();
    const int lineHeight = cell.height() + FLineSpacing;
    TFont font = FFont;
    font.SetColor(clWindowText);
    Canvas.SetFont(font);
    Canvas.SetBrushStyle(TBrush::bsClear);
    {
        TCanvasClipSaver clip(Canvas);
        Canvas.SetClipRect(QRect(QPoint(FMargin.left(), FMargin.top()), all.bottomRight()));
        const int x = FMargin.left() - ScrollPosX() * cell.width();
        int y = FMargin.top();
        const TSyntMemoStrings *lines = Lines();
        for (int line = std::max(TopLine(), 0); line < lines->Count() && y < all.height(); ++line) {
            if (!FCollapsed->IsLineVisible(line))
                continue;
            Canvas.TextOut(x, y, ExpandTabs(lines->Get(line), *FTabList));
            y += lineHeight;
        }
    }
    FCaret->Paint(Canvas);
    FAnimation->PaintFrame(Canvas);
    FPaintCanvas = nullptr;
}
