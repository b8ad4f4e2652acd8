// The control's side of its viewport (layout/viewport.h): the answers the viewport asks for,
// the control's scroll and coordinate members forwarding to it, the scroll bars' wiring, and
// what stays the control's own: text offsets of the text in force, logical columns with its tab
// list, the painted overlays and the virtual steps descendants take over.

#include "engine/memo/control/syntaxmemo.h"

#include "engine/memo/layout/collapsedranges.h"
#include "engine/memo/layout/lineinfo.h"
#include "engine/memo/layout/tabcolumns.h"
#include "engine/memo/layout/visuallines.h"
#include "engine/memo/paint/hintwindow.h"
#include "engine/memo/settings/gutter.h"
#include "engine/memo/settings/hintprops.h"
#include "engine/memo/settings/margins.h"
#include "engine/memo/settings/tablist.h"
#include "engine/text/store/memostrings.h"
#include "engine/text/syntax/clientanalyzer.h"
#include "engine/text/syntax/lexerrules.h"
#include "platform/gui/canvas.h"

#include <QCursor>
#include <QScrollBar>

namespace {

// Tests whether the native window has been created, without causing its creation as a call to
// winId() would.
bool HasWindow(const QWidget &W)
{
    return W.testAttribute(Qt::WA_WState_Created);
}

TViewport::TAlign Align(TCustomSyntaxMemo::TScrollAlignment Value)
{
    // A bare cast, valid because the assertions below tie the enumerators of both types to equal
    // numbers.
    return TViewport::TAlign(Value);
}

// The alignment names exist twice, once in the control and once in the viewport. Reordering or
// renumbering one set has to fail the build, since Align converts by number.
static_assert(int(TCustomSyntaxMemo::saNone) == int(TViewport::alNone)
    && int(TCustomSyntaxMemo::saNearestEdge) == int(TViewport::alNearestEdge)
    && int(TCustomSyntaxMemo::saMinEdge) == int(TViewport::alMinEdge)
    && int(TCustomSyntaxMemo::saCenter) == int(TViewport::alCenter)
    && int(TCustomSyntaxMemo::saMaxEdge) == int(TViewport::alMaxEdge));
// The same tie for the scroll codes, which ScrollBarRequest casts to TBarCode.
static_assert(int(TCustomSyntaxMemo::scLineUp) == int(TViewport::bcLineUp)
    && int(TCustomSyntaxMemo::scLineDown) == int(TViewport::bcLineDown)
    && int(TCustomSyntaxMemo::scPageUp) == int(TViewport::bcPageUp)
    && int(TCustomSyntaxMemo::scPageDown) == int(TViewport::bcPageDown)
    && int(TCustomSyntaxMemo::scThumbPosition) == int(TViewport::bcThumbPosition)
    && int(TCustomSyntaxMemo::scThumbTrack) == int(TViewport::bcThumbTrack)
    && int(TCustomSyntaxMemo::scTop) == int(TViewport::bcTop)
    && int(TCustomSyntaxMemo::scBottom) == int(TViewport::bcBottom)
    && int(TCustomSyntaxMemo::scEndScroll) == int(TViewport::bcEndScroll));

} // namespace

// --- what the viewport asks of the control ------------------------------------------------------

class TCustomSyntaxMemo::TViewHost final : public TViewportHost
{
public:
    // Keeps a plain reference, so the host must not outlive the editor it answers for.
    explicit TViewHost(TCustomSyntaxMemo &Memo) : M(Memo) {}

    // Counts stored text lines; VisualLineCount below counts the lines LineCount reports for
    // display. The two must not be mixed up.
    int TextLineCount() const override { return M.Lines()->Count(); }
    int TextLength() const override { return M.TextLength(); }
    int CaretPosToStrPos(QPoint Pos) const override { return M.CaretPosToStrPos(Pos); }
    QPoint StrPosToCaretPos(int Pos) const override { return M.StrPosToCaretPos(Pos); }
    // Offset of the line's first character, found by converting column 0 of that line.
    int LineStart(int Line) const override { return M.Lines()->CaretToStr(QPoint(0, Line)); }
    int LineLength(int Line) const override { return M.Lines()->LineLength(Line); }

    TLineInfo *GetLineInfo(int Line) override { return M.GetLineInfo(Line); }
    TLineInfo *CachedLineInfo(int Line) const override { return M.CachedLineInfo(Line); }
    // Dereferenced without a check, so the default line description has to exist before the
    // viewport asks for it.
    const TLineInfo &DefaultLineInfo() const override { return *M.DefaultLineDesc(); }
    TVisualLines &Visual() override { return M.Visual(); }
    int VisualLineCount() const override { return M.LineCount(); }
    int LineHeight(QPoint CaretPos) override { return M.LineHeight(CaretPos); }
    void ResetLineHeights(bool DoClear, int FromLine, int ToLine) override
    {
        M.ResetLineHeights(DoClear, FromLine, ToLine);
    }
    int64_t LayoutCount() const override { return M.LayoutCount(); }
    uint32_t LayoutStamp() const override { return M.LayoutStamp(); }

    bool IsFolded(int Line) const override { return M.IsFolded(Line); }
    void RevealLine(int Line) override
    {
        // The change notice goes out just when the line was folded and ShowLine reports that it
        // did something, so revealing a visible line raises no event.
        if (M.IsFolded(Line) && M.ShowLine(Line))
            M.DoCollapsedChanged();
    }
    // Tells where a folded line's text gives way to its label, and which line the fold reaches. On
    // false, with folding disabled or no label for the line, both output arguments are left
    // untouched.
    bool FoldLabelCut(int Line, int &CutColumn, int &LastLine) const override
    {
        int foldPos = 0;
        if (M.FDisableFolding || M.GetCollapsedText(Line, foldPos).isEmpty())
            return false;
        // foldPos is an offset in the whole text, so the line's start is subtracted to get a
        // column: a line starting at 100 with foldPos 104 gives 5.
        CutColumn = foldPos - M.CaretPosToStrPos(QPoint(0, Line)) + 1;
        const TCollapsedRange *range = M.Collapsed()->GetCollapsed(Line);
        LastLine = range ? Line + range->LineCount() : Line;
        return true;
    }
    // Moves a column off text in a hidden style, right when Grow is set and left otherwise. If
    // columns 3 to 5 are hidden, X = 4 becomes 6 or 2. A column at or beyond either end of the
    // line comes back unchanged.
    int SkipHiddenStyle(int X, int Line, bool Grow) override
    {
        const int len = M.LineLength(Line);
        if (X <= 0 || X >= len)
            return X;
        // Whether a character is hidden is known after its styles have been applied, which needs a
        // canvas. The guard provides one for the length of this call.
        TLayoutCanvasGuard guard(M, M.LayoutSpare());
        int pos = M.CaretPosToStrPos(QPoint(X, Line));
        M.ApplyStylesAt(guard.Canvas(), pos);
        // The column and the text offset move in step, and the styles are applied anew after each
        // step because HiddenStyle reports on the position applied last. The bounds stop the walk
        // at 0 or at the line's length.
        while (M.HiddenStyle() && (Grow ? X < len : X > 0)) {
            X += Grow ? 1 : -1;
            pos += Grow ? 1 : -1;
            M.ApplyStylesAt(guard.Canvas(), pos);
        }
        return X;
    }

    QPoint TextToMouse(TLineInfo &Info, int Line, const QRect &R, int Column) override
    {
        TLayoutCanvasGuard guard(M, M.LayoutSpare());
        // This and the next two answers come from one routine, ProcessLine, run in different
        // modes, so that positions and hit tests agree. What its point means depends on the mode:
        // here x carries a text column in and the result is a pixel position.
        return M.ProcessLine(guard.Canvas(), Info, Line, ptTextToMouse, R, QPoint(Column, 0));
    }
    int MouseToText(TLineInfo &Info, int Line, const QRect &R, QPoint P) override
    {
        TLayoutCanvasGuard guard(M, M.LayoutSpare());
        // In this mode the point goes in as pixels, and the column comes back in x.
        return M.ProcessLine(guard.Canvas(), Info, Line, ptMouseToText, R, P).x();
    }
    bool OverCollapsedIcon(TLineInfo &Info, int Line, const QRect &R, QPoint P) override
    {
        TLayoutCanvasGuard guard(M, M.LayoutSpare());
        // Here the result is a yes or no, carried as an x above 0.
        return M.ProcessLine(guard.Canvas(), Info, Line, ptTestOverCollapsed, R, P).x() > 0;
    }

    QSize DefTextExt() const override { return M.DefTextExt(); }
    int DefLineHeight() const override { return M.DefLineHeight(); }
    QRect Margin() const override { return M.FMargin; }
    QSize ClientSize() const override { return M.viewport()->size(); }
    int ControlHeight() const override { return M.height(); }
    // The leading :: is needed: inside this class the plain name finds this very method, not the
    // free function.
    bool HasWindow() const override { return ::HasWindow(M); }
    bool IsShown() const override { return M.isVisible(); }
    // Gathers what the viewport needs from FOptions, FOptionsEx and the word wrap field into one
    // value. It is a snapshot, so a later change of option shows up at the next call.
    TOptions Options() const override
    {
        TOptions o;
        o.WordWrap = M.FWordWrap;
        o.BreakOnRightMargin = M.FOptions.testFlag(soBreakOnRightMargin);
        o.VirtualCaretPos = M.FOptionsEx.testFlag(soVirtualCaretPos);
        o.UnlimitedCaretPos = M.FOptionsEx.testFlag(soUnlimitedCaretPos);
        o.ScrollLastLine = M.FOptions.testFlag(soScrollLastLine);
        o.DrawCurLineFocus = M.FOptions.testFlag(soDrawCurLineFocus);
        o.VariableHorzScrollBar = M.FOptions.testFlag(soVariableHorzScrollBar);
        return o;
    }
    int RightMargin() const override { return M.RightMargin(); }
    bool HaveSelection() const override { return M.HaveSelection(); }
    int UpdateCount() const override { return M.FUpdateCount; }

    QPoint CaretPos() const override { return M.FCaretPos; }
    // Writes the line straight into the caret position, leaving out whatever else SetCaretPos
    // would do and keeping the column.
    void PullCaretLine(int Line) override { M.FCaretPos.setY(Line); }
    void UpdateCaret() override { M.UpdateCaret(); }

    void Invalidate() override { M.Invalidate(); }
    void InvalidateRect(const QRect &Rect) override { M.InvalidateRect(Rect); }
    void InvalidateGutter() override { M.InvalidateGutter(); }
    // Answers whether a scroll along this axis may shift the pixels already drawn instead of
    // painting them again. A transparent control rules it out for both axes; vertically FDoScroll
    // decides, horizontally the backgrounds of the editor and of a visible ruler.
    bool PixelScroll(Qt::Orientation Axis) const override
    {
        if (M.IsTransparent())
            return false;
        if (Axis == Qt::Vertical)
            return !M.FDoScroll;
        // A fill or see-through background does not move with the text.
        return M.FBackGround->FillStyle() == TecBackGround::fstNone
            && !(M.FHorzRuler->Visible() && M.FHorzRuler->BackGround()
                && M.FHorzRuler->BackGround()->FillStyle() != TecBackGround::fstNone);
    }
    void ScrollArea(int Dx, int Dy, const QRect &Area) override { M.ScrollArea(Dx, Dy, Area); }
    void RepaintNow() override
    {
        // repaint() paints before it returns, whereas update() would wait for the event loop.
        if (M.isVisible())
            M.viewport()->repaint();
    }
    void DoScroll() override { M.DoScroll(); }

    bool ScrollBarsFrozen() const override
    {
        // Bars are left alone during an update bracket, before the native window exists and during
        // destruction.
        return M.FUpdateCount > 0 || !::HasWindow(M) || M.FDestroying;
    }
    bool HasScrollBar(Qt::Orientation Axis) const override
    {
        if (Axis == Qt::Horizontal)
            return M.FScrollBars == ssHorizontal || M.FScrollBars == ssBoth;
        // The vertical bar also needs multi-line mode; the horizontal one depends on the scroll
        // bar setting alone.
        return (M.FScrollBars == ssVertical || M.FScrollBars == ssBoth) && M.FMultiLine;
    }
    void SetScrollBarState(Qt::Orientation Axis, const TBarState &State) override
    {
        M.SetScrollBarState(Axis, State);
    }
    void ExecCommand(int Command) override { M.ExecCommand(Command); }
    void ShowScrollHint(int TopLine) override
    {
        // The hint needs the option, a hint window and a visible editor; if one of them is missing
        // nothing is shown.
        if (!M.FHintProps->ShowHints().testFlag(THintProps::shScroll) || !M.FHint || !M.isVisible())
            return;
        const QPoint mouse = M.mapFromGlobal(QCursor::pos());
        // The hint is 100 pixels wide and starts 100 pixels before the right edge, level with the
        // mouse: in an editor 800 wide it spans 700 to 800.
        const QPoint at = M.mapToGlobal(QPoint(M.width() - 100, mouse.y()));
        // TopLine counts from 0 and the reader's lines from 1, so a TopLine of 41 is shown as 42.
        M.FHint->ActivateHint(QRect(at, QSize(100, M.DefTextExt().height() + 4)),
            QStringLiteral("Ligne: ") + QString::number(TopLine + 1));
    }

private:
    TCustomSyntaxMemo &M;
};

// The caller owns the new host, which refers back to this editor and has to be destroyed no later
// than it.
std::unique_ptr<TViewportHost> TCustomSyntaxMemo::NewViewHost()
{
    return std::make_unique<TViewHost>(*this);
}

// --- text offsets and logical columns of the text in force ---------------------------------------

int TCustomSyntaxMemo::CaretPosToStrPos(QPoint Pos) const
{
    // An attached text source does the conversion itself; otherwise the editor's own lines do.
    // StrPosToCaretPos chooses in the same way, so the two stay inverse to each other over the
    // same text.
    return FTextSource ? FTextSource->CaretPosToStrPos(Pos) : FLines->CaretToStr(Pos);
}

QPoint TCustomSyntaxMemo::StrPosToCaretPos(int Pos) const
{
    return FTextSource ? FTextSource->StrPosToCaretPos(Pos) : FLines->StrToCaret(Pos);
}

int TCustomSyntaxMemo::LineLength(int Line) const
{
    const TSyntMemoStrings *lines = Lines();
    // A line outside the text has length 0, so callers may pass one without checking.
    return Line >= 0 && Line < lines->Count() ? lines->LineLength(Line) : 0;
}

int TCustomSyntaxMemo::LinesPosToLogX(const QString &S, int XPos) const
{
    // Goes from a character position in S to the column where it appears once tabs are expanded by
    // the tab list.
    return TabbedColumn(S, XPos, *FTabList, FOptionsEx.testFlag(soAllowZeroTab));
}

QPoint TCustomSyntaxMemo::LinesPosToLog(QPoint Pos) const
{
    // Below or above the text there is no line whose tabs could be expanded, so the position is
    // returned as it came.
    if (Pos.y() < 0 || Pos.y() >= Lines()->Count())
        return Pos;
    return QPoint(LinesPosToLogX(Lines()->Get(Pos.y()), Pos.x()), Pos.y());
}

// The reverse of LinesPosToLog, from logical column to character position. Both have to use the
// same tab list and the same zero-tab option, or a round trip would land elsewhere.
QPoint TCustomSyntaxMemo::LogToLinesPos(QPoint Pos) const
{
    if (Pos.y() < 0 || Pos.y() >= Lines()->Count())
        return Pos;
    const bool zeroTabs = FOptionsEx.testFlag(soAllowZeroTab);
    return QPoint(TextColumn(Lines()->Get(Pos.y()), Pos.x(), *FTabList, zeroTabs), Pos.y());
}

// Finds the tab stop after Col. A tab of no width is possible when the option allows it and the
// character before the tab permits it.
int TCustomSyntaxMemo::NextTabPos(int Col, int TextPos) const
{
    // TextPos counts from 1, so at 1 there is no character before it and a zero tab is ruled out.
    // For TextPos 5 the character read below is the fourth.
    bool zero = FOptionsEx.testFlag(soAllowZeroTab) && TextPos > 1;
    if (zero) {
        const QString before = Lines()->SubString(TextPos - 1, 1);
        zero = !before.isEmpty() && AllowZeroTabAfter(before.at(0));
    }
    return FTabList->NextTab(Col, zero);
}

bool TCustomSyntaxMemo::IsFolded(int Line) const
{
    // With folding disabled no line counts as folded, whatever the collapsed ranges hold. The
    // ranges may also be absent, hence the null test before asking them.
    return !FDisableFolding && Collapsed() && !Collapsed()->IsLineVisible(Line);
}

int TCustomSyntaxMemo::DefLineHeight() const
{
    // Negative spacings count as 0 and so cannot shrink a line below its text: height 16 with
    // spacings 2, -1 and 3 gives 21.
    return DefTextExt().height() + std::max(FLineSpacing, 0) + std::max(FLineSpacingBefore, 0)
        + std::max(FLineSpacingAfter, 0);
}

// --- visual lines and pixels (the viewport's) ---------------------------------------------------

int TCustomSyntaxMemo::ForEachVisibleLine(
    const TVisibleLineCallback &Callback, int StartLine, bool NeedInfo, bool Forward)
{
    // The members from here on keep no state of their own. The viewport does the work and asks
    // back through TViewHost, so a change to an answer there changes these results too.
    return FViewport->ForEachVisibleLine(Callback, StartLine, NeedInfo, Forward);
}

int TCustomSyntaxMemo::LineToLog(int Line, int SubLine)
{
    return FViewport->LineToLog(Line, SubLine);
}

void TCustomSyntaxMemo::LogToLine(int LogLine, int &Line, int &SubLine) const
{
    FViewport->LogToLine(LogLine, Line, SubLine);
}

int TCustomSyntaxMemo::SkipInvisible(int Line, bool Grow) const
{
    return FViewport->SkipInvisible(Line, Grow);
}

QPoint TCustomSyntaxMemo::SkipHidden(int X, int Line, bool Grow)
{
    return FViewport->SkipHidden(X, Line, Grow);
}

QPoint TCustomSyntaxMemo::CaretToVisual(QPoint Pos)
{
    return FViewport->CaretToVisual(Pos);
}

QPoint TCustomSyntaxMemo::VisualToCaret(int VisualLine, int Column)
{
    return FViewport->VisualToCaret(VisualLine, Column);
}

void TCustomSyntaxMemo::VisualLineRange(int VisualLine, int &Start, int &End)
{
    FViewport->VisualLineRange(VisualLine, Start, End);
}

int TCustomSyntaxMemo::TopLineY()
{
    return FViewport->TopLineY();
}

int TCustomSyntaxMemo::GetLineTop(int Line, int &Top, int &Bottom, bool NeedInfo)
{
    return FViewport->GetLineTop(Line, Top, Bottom, NeedInfo);
}

QRect TCustomSyntaxMemo::LineRect(int Line)
{
    return FViewport->LineRect(Line);
}

QPoint TCustomSyntaxMemo::CaretToMouse(int cX, int cY)
{
    return FViewport->CaretToMouse(cX, cY);
}

int TCustomSyntaxMemo::LineAtPos(int &Y)
{
    return FViewport->LineAtPos(Y);
}

QPoint TCustomSyntaxMemo::MouseToCaret(int X, int Y)
{
    return FViewport->MouseToCaret(X, Y);
}

bool TCustomSyntaxMemo::IsOverCollapsedTextIcon(int X, int Y)
{
    // In the line separator style the answer is no, without the viewport being asked.
    return FCollapseStyle != csLineSeparator && FViewport->IsOverCollapsedTextIcon(X, Y);
}

// Goes from pixels to caret position, to text offset, to token index. It returns -1 without an
// analyzer or when the point lies outside the text area, which keeps clicks on the gutter or ruler
// from matching a token.
int TCustomSyntaxMemo::TokenAtPos(QPoint Pos)
{
    TClientSyntAnalyzer *anal = SyntObj();
    if (!anal || !TextArea().contains(Pos))
        return -1;
    return anal->TokenAtPos(CaretPosToStrPos(MouseToCaret(Pos.x(), Pos.y())));
}

// Follows token, rule and style from a text offset. Each link may be missing, with no analyzer, no
// token there or a token without a rule, and the answer is then null.
TSyntaxFormat *TCustomSyntaxMemo::FormatAtPos(int aPos)
{
    TClientSyntAnalyzer *anal = SyntObj();
    if (!anal)
        return nullptr;
    const int index = anal->TokenAtPos(aPos);
    if (index < 0)
        return nullptr;
    const TRuleCollectionItem *rule = anal->Tags(index).Rule();
    return rule ? rule->Style() : nullptr;
}

// --- measures and scrolling (the viewport's) ----------------------------------------------------

int TCustomSyntaxMemo::VisibleLines()
{
    return FViewport->VisibleLines();
}

int TCustomSyntaxMemo::VisibleCols() const
{
    return FViewport->VisibleCols();
}

int TCustomSyntaxMemo::MaxVisibleLineWidth()
{
    return FViewport->MaxVisibleLineWidth();
}

QRect TCustomSyntaxMemo::TextArea() const
{
    return FViewport->TextArea();
}

void TCustomSyntaxMemo::InvalidateLines(int sLine, int eLine, bool UpdateHeights)
{
    FViewport->InvalidateLines(sLine, eLine, UpdateHeights);
}

void TCustomSyntaxMemo::InvalidateTextRange(int StartPos, int EndPos, bool UpdateHeights)
{
    FViewport->InvalidateTextRange(StartPos, EndPos, UpdateHeights);
}

void TCustomSyntaxMemo::ScrollCaret()
{
    // Uses the current caret position and the nearest-edge alignment on both axes.
    ScrollCaret(FCaretPos, saNearestEdge, saNearestEdge);
}

int TCustomSyntaxMemo::ScrollCaret(
    QPoint Cp, TScrollAlignment VertAlign, TScrollAlignment HorzAlign)
{
    return FViewport->ScrollCaret(Cp, Align(VertAlign), Align(HorzAlign));
}

bool TCustomSyntaxMemo::ScrollText(int XScrollPos, int YScrollPos, int YSubLine)
{
    return FViewport->ScrollText(XScrollPos, YScrollPos, YSubLine);
}

void TCustomSyntaxMemo::SetTopLine(int Value)
{
    FViewport->SetTopLine(Value);
}

int TCustomSyntaxMemo::ScrollPosY()
{
    return FViewport->ScrollPosY();
}

void TCustomSyntaxMemo::SetScrollPosY(int Value)
{
    FViewport->SetScrollPosY(Value);
}

int TCustomSyntaxMemo::MaxScrollPosX() const
{
    return FViewport->MaxScrollPosX();
}

void TCustomSyntaxMemo::SetScrollPosX(int Value)
{
    FViewport->SetScrollPosX(Value);
}

void TCustomSyntaxMemo::ExecScrollCommand(int Command)
{
    FViewport->ExecScrollCommand(Command);
}

void TCustomSyntaxMemo::UpdateScrollBars()
{
    FViewport->UpdateScrollBars();
}

TKCustomControl::TBarState TCustomSyntaxMemo::ScrollBarState(Qt::Orientation Bar) const
{
    return FViewport->ScrollBarState(Bar);
}

void TCustomSyntaxMemo::ScrollBarRequest(Qt::Orientation Bar, TScrollCode Code, int Pos)
{
    // Casts by number; the assertions at the top of the file keep both sets of codes equal.
    FViewport->ScrollBarRequest(Bar, TViewport::TBarCode(Code), Pos);
}

void TCustomSyntaxMemo::ScrollBarMoved(Qt::Orientation Axis, int Position)
{
    FViewport->ScrollBarMoved(Axis, Position);
}

void TCustomSyntaxMemo::UpdateSize()
{
    FViewport->UpdateSize();
}

// --- the control's own part of scrolling --------------------------------------------------------

QRect TCustomSyntaxMemo::GetMarginRect() const
{
    // The left margin adds up the text margin, the gutter if it is shown with a width, and 2 more
    // for its separator: 2 + 30 + 2 gives 34. The separator does not count without the gutter.
    int left = FTextMargin;
    if (FGutter->Visible() && FGutter->Width() > 0) {
        left += FGutter->Width();
        if (FGutter->ShowSeparator())
            left += 2;
    }
    const int top = FHorzRuler && FHorzRuler->Visible() ? FHorzRuler->Height() : 0;
    QRect r;
    // The rectangle serves as a set of margins, not an area. setCoords stores the 0 for right and
    // bottom as given, while the constructor taking a width and height would derive them from left
    // and top.
    r.setCoords(left, top, 0, 0);
    return r;
}

void TCustomSyntaxMemo::InvalidateGutter()
{
    // Covers the strip from the left edge to the start of the text over the full height. Nothing
    // is requested while the gutter is hidden or the window does not exist yet.
    if (FGutter->Visible() && HasWindow(*this))
        InvalidateRect(QRect(0, 0, FMargin.left(), viewport()->height()));
}

void TCustomSyntaxMemo::ScrollArea(int Dx, int Dy, const QRect &Area)
{
    // What is drawn over the text does not move with it: where its moved pixels land is drawn
    // again, or they would stay behind as ghosts, and so is where it was, which now holds
    // moved text while the caret may well stay at that spot of the window.
    const QRegion overlays = PaintedOverlays() & Area;
    // Runs after the overlays have been collected, since they have to describe what was on screen
    // before the pixels moved.
    viewport()->scroll(Dx, Dy, Area);
    // Takes old and new places together, cut to the scrolled area. A caret on rows 100 to 115 with
    // Dy = -16 has rows 84 to 99 redrawn as well as 100 to 115.
    if (!overlays.isEmpty())
        viewport()->update((overlays + overlays.translated(Dx, Dy)) & Area);
    // The ruler numbers columns from the first one shown, so a sideways move changes it all.
    if (Dx != 0 && FHorzRuler && FHorzRuler->Visible() && FHorzRuler->Height() > 0)
        viewport()->update(QRect(0, 0, viewport()->width(), FHorzRuler->Height()));
}

// Collects the rectangles of what is drawn on top of the text: the caret while it is shown and an
// animation while it runs. The region is empty when neither applies, and ScrollArea then skips the
// extra repaint.
QRegion TCustomSyntaxMemo::PaintedOverlays() const
{
    QRegion region;
    if (FCaret && FCaret->IsShown())
        region += FCaret->CaretRect();
    if (FAnimation && FAnimation->Running())
        region += FAnimation->FrameRect();
    return region;
}

// The handler runs first, then the plugins, and the auto-scroll mark is drawn last, from the state
// both have left.
void TCustomSyntaxMemo::DoScroll()
{
    if (OnScroll)
        OnScroll(this);
    PluginsAfterScroll();
    DrawAutoScrollMark();
}

// Translates the actions of Qt's scroll bars into the viewport's codes. Meant to run once per
// editor, as a second call would connect the bars again and handle each action twice.
void TCustomSyntaxMemo::ConnectScrollBars()
{
    for (QScrollBar *bar : {horizontalScrollBar(), verticalScrollBar()}) {
        const Qt::Orientation axis = bar->orientation();
        // Qt sends this signal after moving the slider position but before the value follows, so
        // the bar itself is passed on and its position can still be read or adjusted. Giving this
        // as context ends the connection along with the editor.
        connect(bar, &QAbstractSlider::actionTriggered, this, [this, bar](int Action) {
            TViewport::TBarCode code;
            switch (Action) {
            case QAbstractSlider::SliderSingleStepSub:
                code = TViewport::bcLineUp;
                break;
            case QAbstractSlider::SliderSingleStepAdd:
                code = TViewport::bcLineDown;
                break;
            case QAbstractSlider::SliderPageStepSub:
                code = TViewport::bcPageUp;
                break;
            case QAbstractSlider::SliderPageStepAdd:
                code = TViewport::bcPageDown;
                break;
            case QAbstractSlider::SliderToMinimum:
                code = TViewport::bcTop;
                break;
            case QAbstractSlider::SliderToMaximum:
                code = TViewport::bcBottom;
                break;
            // Dragging the thumb arrives as a move action and is treated as tracking; its end is
            // reported separately by the release below.
            case QAbstractSlider::SliderMove:
                code = TViewport::bcThumbTrack;
                break;
            // Returning is required, because code has no value for other actions.
            default:
                return;
            }
            FViewport->BarAction(*bar, code);
        });
        // No slider action stands for letting go of the thumb, so the release signal supplies the
        // end of the scroll. The axis is captured by value because it belongs to one pass of the
        // loop.
        connect(bar, &QAbstractSlider::sliderReleased, this,
            [this, axis] { ScrollBarRequest(axis, scEndScroll); });
    }
}
