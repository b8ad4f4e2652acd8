#pragma once
// The control's side of style merging and of the line walks: what they read of it and the events
// and drawing they hand back. Only the control's own files include this.

#include "engine/memo/control/syntaxmemo.h"
#include "engine/memo/layout/linewalk.h"

class TCustomSyntaxMemo::TWalkHost final : public IStyleMergeHost, public ILineWalkHost
{
public:
    explicit TWalkHost(TCustomSyntaxMemo &Memo) : M(Memo) {}

    // The line walk's view of the control as it is now.
    void MakeContext(TLineWalkContext &Context);

    // IStyleMergeHost.
    void StyleSources(TStyleSources &Sources) const override;
    TNonPrinted *StyleNonPrinted() const override { return M.FNonPrinted.get(); }
    bool StyleMonoFont() const override { return M.FMonoFont; }
    bool StyleOwnCanvas(const TCanvas &Canvas) const override { return M.IsOwnCanvas(Canvas); }
    void StyleEntryEvent(int CurPos, TStyleEntries &List, int &Next) override
    {
        M.OnGetStyleEntry(&M, CurPos, List, Next);
    }
    void LineStyleEvent(int Line, TSyntaxFormat *&Style) override
    {
        M.OnGetLineStyle(&M, Line, Style);
    }

    // ILineWalkHost.
    QSize WalkCellSize() override { return M.DefTextExt(); }
    QString WalkCollapsedText(int Line, int &CutPos) override
    {
        return M.GetCollapsedText(Line, CutPos);
    }
    bool WalkRightMarginEvent(int Line, int &Column, TPen &Pen) override;
    bool WalkLineStyleEvent(int Line, TSyntaxFormat *&Style) override;
    bool WalkLineHighlightEvent(int Line, bool &InvSel, TColor &Bg, TColor &Fr) override;
    void WalkDrawTokenEvent(const QRect &Rect, QPoint Pos, int Count) override;
    void WalkDrawStaple(TCanvas &Canvas, int X, int Y1, int Y2, bool DrawTop, bool DrawBottom,
        int Level, const TBlockStaple *Staple) override
    {
        M.DrawStaple(Canvas, X, Y1, Y2, DrawTop, DrawBottom, Level, Staple);
    }
    void WalkDrawMarkerGlyph(TCanvas &Canvas, int X, int Y) override
    {
        M.DrawMarkerGlyph(Canvas, X, Y);
    }
    bool WalkPaintLineBackground(TCanvas &Canvas, const QRect &Rect, int Line) override
    {
        return M.PaintLineBackground(Canvas, Rect, Line);
    }

private:
    TCustomSyntaxMemo &M;
};
