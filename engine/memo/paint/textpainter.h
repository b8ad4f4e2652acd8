#pragma once
// The editor's paint event: the text-margin strip, ruler and background, then each visible line
// with its separator, its text (drawn by the editor's line walk), its gutter, focus frame and
// text margins, the area below the text, the gutter separator, the caret and the animation
// frame on top; during an update only a wait text. Also the default look of a block staple.

#include "platform/core/graphicvalues.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

class TBlockStaple;
class TCanvas;
class TCaretPainter;
class TClientSyntAnalyzer;
class TGutter;
class TGutterPainter;
class TLineInfo;
class TSyntMemoStrings;
class TUserRanges;
class TecBackGround;
class TecHorzRuler;
class TecTextMargin;
class TecTextMargins;

// What the text painter reads of its editor and the editor's steps and events it calls back.
class ITextPaintHost
{
public:
    virtual ~ITextPaintHost() = default;
    // The canvas of the paint in progress, nil after it.
    virtual void SetPaintCanvas(TCanvas *Canvas) = 0;
    virtual bool IsOwnCanvas(const TCanvas &Canvas) const = 0;
    virtual QRect ClientRect() const = 0;
    // Inside an update bracket: only the wait text shows.
    virtual bool Updating() const = 0;
    virtual QString WaitText() const = 0;
    virtual TColor Color() const = 0;
    virtual const TFont &Font() const = 0;
    // The text area's borders (left: gutter and text margin), and the text margin alone.
    virtual QRect Margins() const = 0;
    virtual int TextMargin() const = 0;
    virtual bool Transparent() const = 0;
    virtual QSize Cell() const = 0;
    virtual int ScrollX() const = 0;
    virtual int Zoom() const = 0;
    virtual int ZoomPixelsPerInch(int Zoom) const = 0;
    virtual TecHorzRuler &Ruler() const = 0;
    virtual TecTextMargins &TextMargins() const = 0;
    virtual TecBackGround &Background() const = 0;
    virtual TGutter &Gutter() const = 0;
    virtual TUserRanges &UserRanges() const = 0;
    virtual TClientSyntAnalyzer *SyntObj() const = 0;
    virtual TSyntMemoStrings *Lines() const = 0;
    virtual bool MultiLine() const = 0;
    virtual int TopLine() const = 0;
    virtual int TopSubLine() const = 0;
    // The first line from Line on that is not hidden.
    virtual int NextShownLine(int Line) const = 0;
    // Analyses what the layout of Line needs, and its layout record.
    virtual void AnalyseForLayout(int Line) = 0;
    virtual TLineInfo &LineInfo(int Line) = 0;
    // The canvas in the editor's default style.
    virtual void ResetCanvasStyle(TCanvas &Canvas) = 0;
    virtual TColor CollapseBreakColor() const = 0;
    virtual QString CollapsedText(int Line, int &Pos) const = 0;
    // Draws Line within Rect from its sub-line FirstSub, and the events around it.
    virtual void DrawLine(
        TCanvas &Canvas, TLineInfo &Info, int Line, const QRect &Rect, int FirstSub)
        = 0;
    virtual void BeforeLineDraw(const QRect &Rect, int Line) = 0;
    virtual void AfterLineDraw(const QRect &Rect, int Line) = 0;
    // Line is the caret's and gets the focus frame.
    virtual bool FramesLine(int Line) const = 0;
    // A handler may move a text margin and change its pen for the caret's line.
    virtual void RightMargin(TecTextMargin *Margin, int &Position, TPen &Pen) = 0;
    virtual void PaintAnimation(TCanvas &Canvas) = 0;
    // The mark of a middle-button auto-scroll, when one runs.
    virtual bool AutoScrollMark(QPoint &Centre) const = 0;
    // Staples: the pen, the four colours by level, the offset, and the handler run before one
    // is drawn.
    virtual TPen StaplePen() const = 0;
    virtual TColor StapleColor(int Index) const = 0;
    virtual int StapleOffset() const = 0;
    virtual void BeforeDrawStaple(TCanvas &Canvas, const TBlockStaple *Staple, int Level) = 0;
};

class TTextPainter
{
public:
    TTextPainter(ITextPaintHost &Host, TGutterPainter &Gutter, TCaretPainter &Caret)
        : H(Host), FGutter(Gutter), FCaret(Caret)
    {}
    TTextPainter(const TTextPainter &) = delete;
    TTextPainter &operator=(const TTextPainter &) = delete;

    void Paint(TCanvas &Canvas);
    // The vertical lines of the text margins from Top to Bottom.
    void PaintTextMargins(TCanvas &Canvas, int Top, int Bottom);
    void DrawSeparatorLine(TCanvas &Canvas, int Y, TColor Color, const TPen *Pen = nullptr);
    // The staple segment in the editor's staple look (see the control's DrawStaple).
    void DrawStaple(TCanvas &Canvas, int X, int Y1, int Y2, bool DrawTop, bool DrawBottom,
        int Level, const TBlockStaple *Staple);

private:
    // Where one paint draws, taken once at its start.
    struct TPaintArea
    {
        QRect Clip; // the part to paint, inside the client
        int ClipBottom = 0, ClipRight = 0;
        int TextRight = 0, TextBottom = 0;
        QRect TextArea; // inside the margins
        QSize Cell;
        bool Transparent = false, PaintGutter = false, DefaultBackground = true;
        int Count = 0; // the lines with text (RealCount)
    };
    TPaintArea AreaOf(const TCanvas &Canvas) const;
    void PaintWaitText(TCanvas &Canvas);
    void PaintBackdrop(TCanvas &Canvas, const TPaintArea &A);
    int PaintLines(TCanvas &Canvas, const TPaintArea &A, QRect &LineRect);
    void PaintLine(
        TCanvas &Canvas, const TPaintArea &A, TLineInfo &Info, int Line, int FirstSub, QRect Rect);
    bool DrawLineBreak(TCanvas &Canvas, int Line, int Top);
    void PaintBelowText(TCanvas &Canvas, const TPaintArea &A, int Line, int Top);
    // The separator line at the gutter's right edge, and one in the control colour left of it.
    void PaintGutterSeparator(TCanvas &Canvas, int Bottom);

    ITextPaintHost &H;
    TGutterPainter &FGutter;
    TCaretPainter &FCaret;
};
