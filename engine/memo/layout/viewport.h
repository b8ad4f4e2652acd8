#pragma once
// The editor control's view onto its text: the line on top (and its word-wrap sub-line), the
// sideways scroll, the text area, following the caret, the scroll primitive, the scroll bars and
// the scroll commands; and the conversions that depend on them, between caret positions, visual
// lines (word-wrap sub-lines counted, folded lines not) and client pixels of the viewport.
// Visual indexes and pixel offsets go through the per-line sums of TVisualLines, so no
// conversion walks the text. The control owns one and answers its questions through
// TViewportHost; the viewport knows nothing else of it.

#include "platform/gui/customcontrol.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <cstdint>
#include <functional>

class QAbstractSlider;
class TLineInfo;
class TVisualLines;

// What the viewport asks of the control that owns it.
struct TViewportHost
{
    // The options the view reads, taken together.
    struct TOptions
    {
        bool WordWrap = false;
        bool BreakOnRightMargin = false;
        bool VirtualCaretPos = false;
        bool UnlimitedCaretPos = false;
        bool ScrollLastLine = false;
        bool DrawCurLineFocus = false;
        bool VariableHorzScrollBar = false;
    };

    virtual ~TViewportHost() = default;

    // The text in force.
    virtual int TextLineCount() const = 0;
    virtual int TextLength() const = 0;
    virtual int CaretPosToStrPos(QPoint Pos) const = 0;
    virtual QPoint StrPosToCaretPos(int Pos) const = 0;
    // The offset where Line starts and its length without the line break.
    virtual int LineStart(int Line) const = 0;
    virtual int LineLength(int Line) const = 0;

    // The layout cache: records (laid out when missing), the spare record for lines outside the
    // text, the visual-line sums and their total, and what tells a record was laid out again.
    virtual TLineInfo *GetLineInfo(int Line) = 0;
    virtual TLineInfo *CachedLineInfo(int Line) const = 0;
    virtual const TLineInfo &DefaultLineInfo() const = 0;
    virtual TVisualLines &Visual() = 0;
    virtual int VisualLineCount() const = 0;
    virtual int LineHeight(QPoint CaretPos) = 0;
    virtual void ResetLineHeights(bool DoClear, int FromLine = 0, int ToLine = -1) = 0;
    virtual int64_t LayoutCount() const = 0;
    virtual uint32_t LayoutStamp() const = 0;

    // Folds. RevealLine opens the folds hiding Line. A folded line with a label is cut at
    // CutColumn (1-based, the label after it); LastLine is the last line its fold hides.
    virtual bool IsFolded(int Line) const = 0;
    virtual void RevealLine(int Line) = 0;
    virtual bool FoldLabelCut(int Line, int &CutColumn, int &LastLine) const = 0;
    // Steps column X of Line over characters of a hidden style (forwards with Grow).
    virtual int SkipHiddenStyle(int X, int Line, bool Grow) = 0;

    // The line walk's three hit tests on Line laid out in R (R.left() is column 0's client X).
    virtual QPoint TextToMouse(TLineInfo &Info, int Line, const QRect &R, int Column) = 0;
    virtual int MouseToText(TLineInfo &Info, int Line, const QRect &R, QPoint P) = 0;
    virtual bool OverCollapsedIcon(TLineInfo &Info, int Line, const QRect &R, QPoint P) = 0;

    // Measures and state of the window.
    virtual QSize DefTextExt() const = 0;
    virtual int DefLineHeight() const = 0;
    virtual QRect Margin() const = 0;
    virtual QSize ClientSize() const = 0;
    virtual int ControlHeight() const = 0;
    virtual bool HasWindow() const = 0;
    virtual bool IsShown() const = 0;
    virtual TOptions Options() const = 0;
    virtual int RightMargin() const = 0;
    virtual bool HaveSelection() const = 0;
    virtual int UpdateCount() const = 0;

    // The caret; a virtual caret far past the text is pulled up to Line without notice.
    virtual QPoint CaretPos() const = 0;
    virtual void PullCaretLine(int Line) = 0;
    virtual void UpdateCaret() = 0;

    // Repainting and moving pixels. PixelScroll: whether pixels already drawn may move along
    // the axis (not over a fill, a see-through control or during middle-button scrolling).
    virtual void Invalidate() = 0;
    virtual void InvalidateRect(const QRect &Rect) = 0;
    virtual void InvalidateGutter() = 0;
    virtual bool PixelScroll(Qt::Orientation Axis) const = 0;
    virtual void ScrollArea(int Dx, int Dy, const QRect &Area) = 0;
    virtual void RepaintNow() = 0;
    virtual void DoScroll() = 0;

    // The scroll bars: whether they may be updated now, which ones the control shows, their
    // state; a command they ask for; the hint shown while the thumb is dragged.
    virtual bool ScrollBarsFrozen() const = 0;
    virtual bool HasScrollBar(Qt::Orientation Axis) const = 0;
    virtual void SetScrollBarState(Qt::Orientation Axis, const TKCustomControl::TBarState &State)
        = 0;
    virtual void ExecCommand(int Command) = 0;
    virtual void ShowScrollHint(int TopLine) = 0;
};

class TViewport
{
public:
    using TBarState = TKCustomControl::TBarState;
    // Where a target lands when the view follows it (the control's TScrollAlignment).
    enum TAlign {
        alNone,
        alNearestEdge,
        alMinEdge,
        alCenter,
        alMaxEdge
    };
    // The requests a scroll bar makes (the control's TScrollCode).
    enum TBarCode {
        bcLineUp,
        bcLineDown,
        bcPageUp,
        bcPageDown,
        bcThumbPosition,
        bcThumbTrack,
        bcTop,
        bcBottom,
        bcEndScroll
    };
    using TVisibleLineCallback = std::function<void(int Line, TLineInfo *Info, bool &Stop)>;

    explicit TViewport(TViewportHost &Host);
    TViewport(const TViewport &) = delete;
    TViewport &operator=(const TViewport &) = delete;

    // --- scroll state ---
    int TopLine() const { return FLeftTop.y(); }
    int TopSubLine() const { return FTopSubLine; }
    int ScrollPosX() const { return FLeftTop.x(); }
    // The divisors between scroll positions and bar positions.
    QPoint ScrollDelit() const { return FScrollDelit; }
    // Back to the top left with no repaint (a new text).
    void Reset();
    // The top line without the scroll that shows it (the text shrank under it; word wrap on).
    void ClampTopLine(int LastLine);
    void ResetScrollX() { FLeftTop.setX(0); }

    // --- measures ---
    int VisibleLines();
    int VisibleCols() const;
    int MaxVisibleLineWidth();
    QRect TextArea() const;
    void InvalidateLines(int sLine, int eLine, bool UpdateHeights);
    void InvalidateTextRange(int StartPos, int EndPos, bool UpdateHeights);

    // --- following the caret and scrolling ---
    int ScrollCaret(QPoint Cp, TAlign VertAlign, TAlign HorzAlign);
    bool ScrollText(int XScrollPos, int YScrollPos, int YSubLine);
    void SetTopLine(int Value);
    int ScrollPosY();
    void SetScrollPosY(int Value);
    void SetScrollPosX(int Value);
    int MaxScrollPosX() const;
    void ExecScrollCommand(int Command);
    // Keeps the view valid after the window was resized.
    void UpdateSize();

    // --- scroll bars ---
    void UpdateScrollBars();
    TBarState ScrollBarState(Qt::Orientation Bar) const { return FBarStates[Index(Bar)]; }
    void ScrollBarRequest(Qt::Orientation Bar, TBarCode Code, int Pos);
    // One of Bar's own actions (Code); its slider is then put where the view went.
    void BarAction(QAbstractSlider &Bar, TBarCode Code);
    // A bar moved from outside its own actions.
    void ScrollBarMoved(Qt::Orientation Axis, int Position);

    // --- visual lines ---
    int ForEachVisibleLine(
        const TVisibleLineCallback &Callback, int StartLine, bool NeedInfo, bool Forward);
    int LineToLog(int Line, int SubLine);
    void LogToLine(int LogLine, int &Line, int &SubLine) const;
    int SkipInvisible(int Line, bool Grow) const;
    QPoint SkipHidden(int X, int Line, bool Grow);
    QPoint CaretToVisual(QPoint Pos);
    QPoint VisualToCaret(int VisualLine, int Column);
    void VisualLineRange(int VisualLine, int &Start, int &End);

    // --- client pixels ---
    int TopLineY();
    int GetLineTop(int Line, int &Top, int &Bottom, bool NeedInfo);
    QRect LineRect(int Line);
    QPoint CaretToMouse(int cX, int cY);
    int LineAtPos(int &Y);
    QPoint MouseToCaret(int X, int Y);
    bool IsOverCollapsedTextIcon(int X, int Y);
    // Drops the point CaretToMouse kept (any text change; the end of an update bracket).
    void ForgetCaretPoint() { FCaretPoint.Valid = false; }

private:
    static int Index(Qt::Orientation Bar) { return Bar == Qt::Horizontal ? 0 : 1; }
    void PlaceTarget(int L, int S, int V, bool IsCaret, bool Whole, int &TopL, int &TopS);
    int HorzScrollRange(int &Page, bool &Visible);
    int TextWidth() const;
    int BarPosition(Qt::Orientation Bar);

    TViewportHost &FHost;
    QPoint FLeftTop;
    int FTopSubLine = 0;
    QPoint FScrollDelit {1, 1};
    // The bar whose thumb is being dragged: its state alone is refreshed meanwhile.
    enum {
        dragNone,
        dragHorizontal,
        dragVertical
    } FDragged = dragNone;
    TBarState FBarStates[2];
    bool FBarAction = false;
    // The last point CaretToMouse found inside an update bracket, kept for the caret update
    // that ends the bracket, so one edit does not walk the caret line twice for the same
    // answer. Dropped by any text change and when the bracket's update is done.
    struct TCaretPoint
    {
        bool Valid = false;
        int X = 0, Y = 0;
        const TLineInfo *Info = nullptr;
        int64_t Layouts = 0;
        uint32_t Stamp = 0;
        QRect Rect;
        QPoint Point;
    } FCaretPoint;
};
