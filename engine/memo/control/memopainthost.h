/*
 * Lets the painters draw the control without knowing its class. One adapter object implements the
 * four host interfaces and answers them from the control it refers to, so text, gutter, caret and
 * hint preview work on the same lines, fonts and layout. Control runs both ways: a painter asks
 * for lines, colours and positions, and calls back around its drawing through hooks such as
 * BeforeLineDraw and AfterLineDraw. The control's constructor makes the host before the painters
 * and the hint window that receive it, and its destructor frees it after them.
 */
#pragma once
// The control's side of its painters: what the gutter, caret and text painters read of the
// control and the hooks and events they call back. Only the control's own files include this.

#include "engine/memo/control/syntaxmemo.h"
#include "engine/memo/paint/caretpainter.h"
#include "engine/memo/paint/gutterpainter.h"
#include "engine/memo/paint/hintwindow.h"
#include "engine/memo/paint/textpainter.h"

// Nested in the control, so it may use the control's private members without a friend declaration.
// Where several interfaces declare the same function, the single override here answers for all of
// them.
class TCustomSyntaxMemo::TPaintHost final : public IGutterPaintHost,
                                            public ICaretPaintHost,
                                            public ITextPaintHost,
                                            public IHintPreviewHost
{
public:
    // Only binds the reference. The control creates its host before its text store, gutter and
    // bookmarks exist, so nothing may be read through M at this point, nor in a painter's
    // constructor.
    explicit TPaintHost(TCustomSyntaxMemo &Memo) : M(Memo) {}

    // Shared by the painters.
    TSyntMemoStrings *Lines() const override;
    TClientSyntAnalyzer *SyntObj() const override;
    const TFont &Font() const override;
    TColor Color() const override;
    QSize Cell() const override;
    int TopLine() const override;
    TGutter &Gutter() const override;
    TUserRanges &UserRanges() const override;
    TLineInfo &LineInfo(int Line) override;

    // IGutterPaintHost
    TLineNumbers &LineNumbers() const override;
    TLineStateDisplay &LineStateDisplay() const override;
    TBookmarks &Bookmarks() const override;
    TCollapsedRanges &Collapsed() const override;
    // In the control's destructor the gutter, line numbers and bookmarks are freed before the
    // painters, and the accessors above return references, which cannot express a missing object.
    bool Destroying() const override;
    bool FoldingDisabled() const override;
    int TextTop() const override;
    void LineTop(int Line, int &Top, int &Bottom) override;
    // Y is passed by reference and may come back changed; a caller that still needs its own value
    // has to keep a copy.
    int LineAt(int &Y) override;
    void GutterImages(int Line, std::vector<TCustomGutterObject *> &List) override;
    void BandColor(int Band, int Line, TColor &Color) override;
    QString LineNumberString(int Line) override;

    // ICaretPaintHost
    bool CaretPlaceable() const override;
    bool HasWindow() const override;
    bool CaretFocused() const override;
    bool ReadOnly() const override;
    bool AlwaysShowCaret() const override;
    bool ReplaceMode() const override;
    QPoint CaretPos() const override;
    int ZoomedWidth(int Width, int Fallback) const override;
    int LineSpacing() const override;
    QPoint CaretClientPoint() override;
    int BottomLine() override;
    int TextLeft() const override;
    void CaretPlaced() override;
    void InvalidateRect(const QRect &Rect) override;

    // ITextPaintHost
    void SetPaintCanvas(TCanvas *Canvas) override;
    bool IsOwnCanvas(const TCanvas &Canvas) const override;
    QRect ClientRect() const override;
    bool Updating() const override;
    QString WaitText() const override;
    QRect Margins() const override;
    int TextMargin() const override;
    bool Transparent() const override;
    int ScrollX() const override;
    int Zoom() const override;
    int ZoomPixelsPerInch(int Zoom) const override;
    TecHorzRuler &Ruler() const override;
    TecTextMargins &TextMargins() const override;
    TecBackGround &Background() const override;
    bool MultiLine() const override;
    int TopSubLine() const override;
    int NextShownLine(int Line) const override;
    void AnalyseForLayout(int Line) override;
    void ResetCanvasStyle(TCanvas &Canvas) override;
    TColor CollapseBreakColor() const override;
    QString CollapsedText(int Line, int &Pos) const override;
    void DrawLine(
        TCanvas &Canvas, TLineInfo &Info, int Line, const QRect &Rect, int FirstSub) override;
    void BeforeLineDraw(const QRect &Rect, int Line) override;
    void AfterLineDraw(const QRect &Rect, int Line) override;
    bool FramesLine(int Line) const override;
    // Position and Pen are the caller's variables, the same two values that TGetRightMarginEvent
    // lets a handler change.
    void RightMargin(TecTextMargin *Margin, int &Position, TPen &Pen) override;
    void PaintAnimation(TCanvas &Canvas) override;
    bool AutoScrollMark(QPoint &Centre) const override;
    TPen StaplePen() const override;
    TColor StapleColor(int Index) const override;
    int StapleOffset() const override;
    void BeforeDrawStaple(TCanvas &Canvas, const TBlockStaple *Staple, int Level) override;

    // IHintPreviewHost
    int PreviewTextWidth() const override;
    int PreviewLineCount() const override;
    void BeginPreview() override;
    void LayoutLineOn(TCanvas &Canvas, int Line, TLineInfo &Info, int MaxWidth) override;
    void DrawLineOn(TCanvas &Canvas, int Line, const QRect &Rect) override;

private:
    // Not owned. Constness stops at the reference: a const override can still change the control
    // or hand out a mutable part of it, as Gutter() does.
    TCustomSyntaxMemo &M;
};
