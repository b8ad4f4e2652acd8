// The control's side of its painters (paint/textpainter, paint/gutterpainter,
// paint/caretpainter): what they read of the control, the control's members that hand the work
// to them, the hooks they call back, and the gutter's cursors and popup menus.

#include "engine/memo/control/memopainthost.h"

#include "engine/memo/layout/collapsedranges.h"
#include "engine/memo/layout/lineinfo.h"
#include "engine/memo/layout/linewalk.h"
#include "engine/memo/paint/rundraw.h"
#include "engine/memo/settings/gutter.h"
#include "engine/memo/settings/margins.h"
#include "engine/text/store/memostrings.h"
#include "platform/gui/canvas.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <algorithm>

// --- what the painters read -----------------------------------------------------------------

TSyntMemoStrings *TCustomSyntaxMemo::TPaintHost::Lines() const
{
    // Asked anew each time, because attaching or removing a text source changes which store is in
    // force.
    return M.Lines();
}
TClientSyntAnalyzer *TCustomSyntaxMemo::TPaintHost::SyntObj() const
{
    return M.SyntObj();
}
const TFont &TCustomSyntaxMemo::TPaintHost::Font() const
{
    return M.FFont;
}
TColor TCustomSyntaxMemo::TPaintHost::Color() const
{
    return M.FColor;
}
QSize TCustomSyntaxMemo::TPaintHost::Cell() const
{
    return M.DefTextExt();
}
int TCustomSyntaxMemo::TPaintHost::TopLine() const
{
    return M.TopLine();
}
TGutter &TCustomSyntaxMemo::TPaintHost::Gutter() const
{
    return *M.FGutter;
}
TUserRanges &TCustomSyntaxMemo::TPaintHost::UserRanges() const
{
    return *M.FUserRanges;
}
TLineInfo &TCustomSyntaxMemo::TPaintHost::LineInfo(int Line)
{
    // Hands out a reference to the control's record, so Line has to be an existing line; the
    // visual-line conversions check it against Count() before they ask.
    return *M.GetLineInfo(Line);
}

TLineNumbers &TCustomSyntaxMemo::TPaintHost::LineNumbers() const
{
    return *M.FLineNumbers;
}
TLineStateDisplay &TCustomSyntaxMemo::TPaintHost::LineStateDisplay() const
{
    return *M.FLineStateDisplay;
}
TBookmarks &TCustomSyntaxMemo::TPaintHost::Bookmarks() const
{
    return *M.FBookmarks;
}
TCollapsedRanges &TCustomSyntaxMemo::TPaintHost::Collapsed() const
{
    return *M.Collapsed();
}
bool TCustomSyntaxMemo::TPaintHost::Destroying() const
{
    return M.FDestroying;
}
bool TCustomSyntaxMemo::TPaintHost::FoldingDisabled() const
{
    return M.FDisableFolding;
}
int TCustomSyntaxMemo::TPaintHost::TextTop() const
{
    return M.FMargin.top();
}

void TCustomSyntaxMemo::TPaintHost::LineTop(int Line, int &Top, int &Bottom)
{
    M.GetLineTop(Line, Top, Bottom, true);
}

int TCustomSyntaxMemo::TPaintHost::LineAt(int &Y)
{
    return M.LineAtPos(Y);
}

void TCustomSyntaxMemo::TPaintHost::GutterImages(int Line, std::vector<TCustomGutterObject *> &List)
{
    M.DoGetGutterImage(Line, List);
}

void TCustomSyntaxMemo::TPaintHost::BandColor(int Band, int Line, TColor &Color)
{
    if (M.OnGetGutterBandColor) {
        // The handler works on a copy. If it answers clNone, the band keeps the colour it came
        // with, so a handler can leave some bands alone.
        TColor asked = Color;
        M.OnGetGutterBandColor(&M, Band, Line, asked);
        if (asked != clNone)
            Color = asked;
    }
}

QString TCustomSyntaxMemo::TPaintHost::LineNumberString(int Line)
{
    return M.GetLineNumberString(Line);
}

bool TCustomSyntaxMemo::TPaintHost::CaretPlaceable() const
{
    // During an update the lines may not be laid out yet, and before the window exists there is
    // nothing to place a caret in.
    return !M.FDestroying && M.FUpdateCount <= 0 && HasWindow();
}

bool TCustomSyntaxMemo::TPaintHost::HasWindow() const
{
    // Tests the attribute because asking Qt for the window id would create the window as a side
    // effect.
    return M.testAttribute(Qt::WA_WState_Created);
}

bool TCustomSyntaxMemo::TPaintHost::CaretFocused() const
{
    return M.hasFocus() || (M.FOptionsEx & eoShowCaretWhenUnfocused);
}

bool TCustomSyntaxMemo::TPaintHost::ReadOnly() const
{
    return M.ReadOnly();
}
bool TCustomSyntaxMemo::TPaintHost::AlwaysShowCaret() const
{
    return M.FOptions & soAlwaysShowCaret;
}
bool TCustomSyntaxMemo::TPaintHost::ReplaceMode() const
{
    return M.FReplaceMode;
}
QPoint TCustomSyntaxMemo::TPaintHost::CaretPos() const
{
    return M.FCaretPos;
}

int TCustomSyntaxMemo::TPaintHost::ZoomedWidth(int Width, int Fallback) const
{
    // Only the width matters here, so the height is a dummy 1. Width 0 with Fallback 7 at 200
    // percent gives 14, and the result is at least 1.
    return ScaleCell(Width, Fallback, 1, M.FZoom).width();
}

int TCustomSyntaxMemo::TPaintHost::LineSpacing() const
{
    return M.FLineSpacing;
}

QPoint TCustomSyntaxMemo::TPaintHost::CaretClientPoint()
{
    return M.CaretToMouse(M.FCaretPos.x(), M.FCaretPos.y());
}

int TCustomSyntaxMemo::TPaintHost::BottomLine()
{
    int bottomY = M.viewport()->height();
    int bottomLine = std::max(M.LineAtPos(bottomY), 0);
    // The view may reach below the text. Without virtual caret positions the line of the last text
    // offset is taken instead: three lines in a tall view give 2. With soVirtualCaretPos the line
    // past the end is kept.
    if (bottomLine >= M.Lines()->Count() && !M.FOptionsEx.testFlag(soVirtualCaretPos))
        bottomLine = M.StrPosToCaretPos(M.TextLength()).y();
    return bottomLine;
}

int TCustomSyntaxMemo::TPaintHost::TextLeft() const
{
    return M.FMargin.left();
}

void TCustomSyntaxMemo::TPaintHost::CaretPlaced()
{
    // While an input method is composing, its window has to follow the caret wherever it is
    // placed.
    if (M.FImeComp)
        M.UpdateCompositionWindow();
}

void TCustomSyntaxMemo::TPaintHost::InvalidateRect(const QRect &Rect)
{
    M.InvalidateRect(Rect);
}

void TCustomSyntaxMemo::TPaintHost::SetPaintCanvas(TCanvas *Canvas)
{
    // Borrowed, not owned: MakeContext passes this pointer on as OwnCanvas, so it must be replaced
    // or nulled before the canvas goes away.
    M.FPaintCanvas = Canvas;
}
bool TCustomSyntaxMemo::TPaintHost::IsOwnCanvas(const TCanvas &Canvas) const
{
    return M.IsOwnCanvas(Canvas);
}
QRect TCustomSyntaxMemo::TPaintHost::ClientRect() const
{
    return M.viewport()->rect();
}
bool TCustomSyntaxMemo::TPaintHost::Updating() const
{
    return M.FUpdateCount > 0;
}
QString TCustomSyntaxMemo::TPaintHost::WaitText() const
{
    // The class name is needed: plain WaitText() would find this method first and call itself
    // without end.
    return TCustomSyntaxMemo::WaitText();
}
QRect TCustomSyntaxMemo::TPaintHost::Margins() const
{
    return M.FMargin;
}
int TCustomSyntaxMemo::TPaintHost::TextMargin() const
{
    return M.FTextMargin;
}
bool TCustomSyntaxMemo::TPaintHost::Transparent() const
{
    return M.FTransparent;
}
int TCustomSyntaxMemo::TPaintHost::ScrollX() const
{
    return M.ScrollPosX();
}
int TCustomSyntaxMemo::TPaintHost::Zoom() const
{
    return M.FZoom;
}
int TCustomSyntaxMemo::TPaintHost::ZoomPixelsPerInch(int Zoom) const
{
    // The leading colons pick the global function; without them the method would call itself.
    return ::ZoomPixelsPerInch(Zoom);
}
TecHorzRuler &TCustomSyntaxMemo::TPaintHost::Ruler() const
{
    return *M.FHorzRuler;
}
TecTextMargins &TCustomSyntaxMemo::TPaintHost::TextMargins() const
{
    return *M.FTextMargins;
}
TecBackGround &TCustomSyntaxMemo::TPaintHost::Background() const
{
    return *M.FBackGround;
}
bool TCustomSyntaxMemo::TPaintHost::MultiLine() const
{
    return M.FMultiLine;
}
int TCustomSyntaxMemo::TPaintHost::TopSubLine() const
{
    return M.TopSubLine();
}
int TCustomSyntaxMemo::TPaintHost::NextShownLine(int Line) const
{
    return M.SkipInvisible(Line, true);
}
void TCustomSyntaxMemo::TPaintHost::AnalyseForLayout(int Line)
{
    M.AnalyseForLayout(Line);
}
void TCustomSyntaxMemo::TPaintHost::ResetCanvasStyle(TCanvas &Canvas)
{
    M.ResetCanvasStyle(Canvas, -1);
}
TColor TCustomSyntaxMemo::TPaintHost::CollapseBreakColor() const
{
    return M.FCollapseBreakColor;
}
QString TCustomSyntaxMemo::TPaintHost::CollapsedText(int Line, int &Pos) const
{
    return M.GetCollapsedText(Line, Pos);
}

void TCustomSyntaxMemo::TPaintHost::DrawLine(
    TCanvas &Canvas, TLineInfo &Info, int Line, const QRect &Rect, int FirstSub)
{
    // The first sub-line to draw travels in the x of Param; DrawLineOn passes 0 there to start at
    // the top of the line. Going through ProcessLine also means a line that fails to draw does not
    // stop the painter, unless RethrowLineDrawErrors is set.
    M.ProcessLine(Canvas, Info, Line, ptDrawing, Rect, QPoint(FirstSub, -1));
}

void TCustomSyntaxMemo::TPaintHost::BeforeLineDraw(const QRect &Rect, int Line)
{
    if (M.OnBeforeLineDraw)
        M.OnBeforeLineDraw(&M, Rect, Line);
}

void TCustomSyntaxMemo::TPaintHost::AfterLineDraw(const QRect &Rect, int Line)
{
    if (M.OnAfterLineDraw)
        M.OnAfterLineDraw(&M, Rect, Line);
}

bool TCustomSyntaxMemo::TPaintHost::FramesLine(int Line) const
{
    // The frame needs all three: the caret's line, the option and the focus. A change in one of
    // them calls for a repaint of the line.
    return Line == M.FCaretPos.y() && M.FOptions.testFlag(soDrawCurLineFocus) && M.hasFocus();
}

void TCustomSyntaxMemo::TPaintHost::RightMargin(TecTextMargin *Margin, int &Position, TPen &Pen)
{
    // The sender is the margin object, not the control as in WalkRightMarginEvent, and the line
    // passed is the caret's. A handler serving both has to allow for either sender.
    if (M.OnGetRightMargin)
        M.OnGetRightMargin(Margin, M.FCaretPos.y(), Position, Pen);
}

void TCustomSyntaxMemo::TPaintHost::PaintAnimation(TCanvas &Canvas)
{
    M.FAnimation->PaintFrame(Canvas);
}

bool TCustomSyntaxMemo::TPaintHost::AutoScrollMark(QPoint &Centre) const
{
    // Centre is written only when the result is true.
    if (!M.FDoScroll)
        return false;
    Centre = M.FDoScrollOrg;
    return true;
}

TPen TCustomSyntaxMemo::TPaintHost::StaplePen() const
{
    return M.FStaplePen;
}
TColor TCustomSyntaxMemo::TPaintHost::StapleColor(int Index) const
{
    return M.FStapleColors[Index];
}
int TCustomSyntaxMemo::TPaintHost::StapleOffset() const
{
    return M.FStapleOffset;
}

void TCustomSyntaxMemo::TPaintHost::BeforeDrawStaple(
    TCanvas &Canvas, const TBlockStaple *Staple, int Level)
{
    // The event takes a staple that is not const while the painter holds a const one. The handler
    // gets the real object, not a copy, so what it changes stays changed.
    if (M.OnBeforeDrawStaple)
        M.OnBeforeDrawStaple(&M, Canvas, const_cast<TBlockStaple *>(Staple), Level);
}

int TCustomSyntaxMemo::TPaintHost::PreviewTextWidth() const
{
    // The same sum MakeContext uses for WrapWidth, which keeps the preview's text as wide as the
    // text in the view.
    return M.viewport()->width() - M.Margin().left() - M.Margin().right();
}

int TCustomSyntaxMemo::TPaintHost::PreviewLineCount() const
{
    return M.Lines()->Count();
}

void TCustomSyntaxMemo::TPaintHost::BeginPreview()
{
    // The set is given whole, so mpWordWrap and mpBlockStaples, being left out, are off in the
    // options passed.
    M.SetPrintOptions(mpLineHighlight | mpBlockHighlight | mpBackColor);
}

void TCustomSyntaxMemo::TPaintHost::LayoutLineOn(
    TCanvas &Canvas, int Line, TLineInfo &Info, int MaxWidth)
{
    M.LayoutLineOn(Canvas, Line, Info, MaxWidth);
}

void TCustomSyntaxMemo::TPaintHost::DrawLineOn(TCanvas &Canvas, int Line, const QRect &Rect)
{
    M.DrawLineOn(Canvas, Line, Rect);
}

// --- the control's members the painters do ---------------------------------------------------

void TCustomSyntaxMemo::PaintToCanvas(TCanvas &Canvas)
{
    FTextPainter->Paint(Canvas);
}

void TCustomSyntaxMemo::PaintTextMargins(TCanvas &Canvas, int Top, int Bottom)
{
    FTextPainter->PaintTextMargins(Canvas, Top, Bottom);
}

void TCustomSyntaxMemo::DrawSeparatorLine(TCanvas &Canvas, int Y, TColor Color, const TPen *Pen)
{
    FTextPainter->DrawSeparatorLine(Canvas, Y, Color, Pen);
}

void TCustomSyntaxMemo::CollectGutterObjects(int Line)
{
    // Fills the list that GutterObjects hands out, for this one line.
    FGutterPainter->CollectObjects(Line);
}
void TCustomSyntaxMemo::ClearGutterObjects()
{
    FGutterPainter->ClearObjects();
}

const std::vector<TCustomGutterObject *> &TCustomSyntaxMemo::GutterObjects() const
{
    // This is the painter's own list, not a copy. The next collecting or clearing changes it under
    // the caller, and walk contexts hold its address too.
    return FGutterPainter->Objects();
}

void TCustomSyntaxMemo::PaintGutterBands(int Line, int Top, int Bottom, TCanvas &Canvas)
{
    FGutterPainter->PaintBands(Line, Top, Bottom, Canvas);
}

void TCustomSyntaxMemo::PaintGutterLine(
    TCanvas &Canvas, int Top, int Bottom, int Line, int FoldState)
{
    FGutterPainter->PaintLine(Canvas, Top, Bottom, Line, FoldState);
}

int TCustomSyntaxMemo::LineFoldState(int Line) const
{
    return FGutterPainter->LineFoldState(Line);
}
TCustomGutterObject *TCustomSyntaxMemo::CollectGutterObjectAt(const QPoint &P)
{
    return FGutterPainter->CollectObjectAt(P);
}

QMenu *TCustomSyntaxMemo::GutterPopupAt(const QPoint &P)
{
    return FGutterPainter->PopupAt(P);
}

Qt::CursorShape TCustomSyntaxMemo::GutterCursorAt(const QPoint &P)
{
    return FGutterPainter->CursorAt(P);
}

void TCustomSyntaxMemo::UpdateCaret()
{
    // Setters such as SetReadOnly come through here and may do so while there is no caret painter.
    // CaretContext and InvalidateCaret do not check and need one to exist.
    if (FCaretPainter)
        FCaretPainter->Place();
}

TCaretContext TCustomSyntaxMemo::CaretContext() const
{
    return FCaretPainter->CaretContext();
}
void TCustomSyntaxMemo::InvalidateCaret(const QRect &Rect)
{
    FCaretPainter->InvalidateCaret(Rect);
}

// --- the hooks the painters and the line walk call back ----------------------------------------

QString TCustomSyntaxMemo::GetLineNumberString(int Line)
{
    // The handler receives the standard number text and may rewrite it; without a handler that
    // text is used as it is.
    QString s = FLineNumbers->GetNumberString(Line);
    if (OnGetLineNumberStr)
        OnGetLineNumberStr(this, Line, s);
    return s;
}

void TCustomSyntaxMemo::DrawStaple(TCanvas &Canvas, int X, int Y1, int Y2, bool DrawTop,
    bool DrawBottom, int Level, const TBlockStaple *Staple)
{
    FTextPainter->DrawStaple(Canvas, X, Y1, Y2, DrawTop, DrawBottom, Level, Staple);
}

void TCustomSyntaxMemo::DrawMarkerGlyph(TCanvas &Canvas, int X, int Y)
{
    DrawMarkerTriangle(Canvas, X, Y);
}

bool TCustomSyntaxMemo::PaintLineBackground(TCanvas &, const QRect &, int)
{
    return false;
}

QString TCustomSyntaxMemo::GetCollapsedText(int Line, int &Pos) const
{
    // This style marks a fold without text. Pos is written only on the paths that return a text,
    // so a caller must look at the result before using it.
    if (FCollapseStyle == csLineSeparator)
        return {};
    const TCollapsedRange *range = Collapsed()->GetCollapsed(Line);
    if (!range)
        return {};
    if (FCollapseStyle == csEndEllipsis) {
        // The ellipsis goes right behind the line's last character. The minus one turns LineIndex
        // into an offset from 0: an index of 101 and a length of 20 give 120.
        Pos = Lines()->LineIndex(Line) - 1 + Lines()->LineLength(Line);
        return QStringLiteral("...");
    }
    // A text of the fold's own comes before the style's default and stands where the fold starts.
    const QString text = range->ColText();
    if (!text.isEmpty()) {
        Pos = range->StartPos();
        return text;
    }
    // A fold without a text of its own still shows dots in this style; in the styles that remain
    // it shows nothing.
    if (FCollapseStyle == csRegionName) {
        Pos = range->StartPos();
        return QStringLiteral("...");
    }
    return {};
}

void TCustomSyntaxMemo::LayoutLineOn(TCanvas &Canvas, int Line, TLineInfo &Info, int MaxWidth)
{
    // The width is kept at 1 or more, so margins wider than the view still give the walk a usable
    // rectangle. The height is 0 because it is what the walk is to find out.
    ProcessLine(Canvas, Info, Line, ptLineHeight, QRect(0, 0, std::max(MaxWidth, 1), 0), {});
    // Reached only if the measuring succeeded: ProcessLine lets layout failures through, so a
    // record that failed is not marked valid.
    Info.SetInvalid(false);
}

void TCustomSyntaxMemo::DrawLineOn(TCanvas &Canvas, int Line, const QRect &Rect)
{
    // A line outside the text draws nothing and is no error.
    if (Line < 0 || Line >= Lines()->Count())
        return;
    // Has to come before the clip is narrowed: when it goes out of scope the caller gets the
    // former clip back, also when a walk throws.
    TCanvasClipSaver clip(Canvas);
    Canvas.IntersectClipRect(Rect);
    // The record the caller laid out is not at hand here: measure again within the rectangle.
    TLineInfo info;
    ProcessLine(Canvas, info, Line, ptLineHeight, Rect, {});
    // Draws from the record the first walk has just filled, so the two cannot be swapped. A
    // failure while measuring goes to the caller before anything is drawn.
    ProcessLine(Canvas, info, Line, ptDrawing, Rect, QPoint(0, -1));
}

// --- the gutter's cursors and popup menus ----------------------------------------------------

void TCustomSyntaxMemo::SetMouseCursor(int X, int Y)
{
    // The gutter runs from 0 to Width() - 1, so at a width of 40 X = 39 is gutter and X = 40 is
    // text. contextMenuEvent makes the same test; keep the two in step, or the cursor and the menu
    // will disagree at the edges.
    if (FGutter->Visible() && X >= 0 && X < FGutter->Width() && Y >= FMargin.top()) {
        viewport()->setCursor(GutterCursorAt(QPoint(X, Y)));
        return;
    }
    // The strip above the text, outside the gutter's reach as well, gets the plain arrow.
    if (Y < FMargin.top())
        viewport()->setCursor(Qt::ArrowCursor);
    else
        viewport()->setCursor(FCursor);
}

void TCustomSyntaxMemo::contextMenuEvent(QContextMenuEvent *Event)
{
    const QPoint p = Event->pos();
    if (FGutter->Visible() && p.x() >= 0 && p.x() < FGutter->Width() && p.y() >= FMargin.top()) {
        // A spot in the gutter without a menu falls through to the control's ordinary context
        // menu.
        if (QMenu *menu = GutterPopupAt(p)) {
            // popup() returns at once, unlike exec(), so the menu has to live on after this call;
            // it is not deleted here.
            menu->popup(Event->globalPos());
            Event->accept();
            return;
        }
    }
    // The base class gets the event only when ShowContextMenu reports that it did not deal with
    // it.
    if (!ShowContextMenu(Event))
        TKCustomControl::contextMenuEvent(Event);
}
