#pragma once
// The editor's caret on the screen: it owns the caret object (its shapes, its blink timer and
// its drawing), places it where the caret position lies or hides it, answers the caret what
// it needs of the editor, and draws it last in the paint event.

#include "engine/memo/settings/caret.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <memory>

class TCanvas;
class TSyntMemoStrings;

// What the caret painter reads of its editor.
class ICaretPaintHost
{
public:
    virtual ~ICaretPaintHost() = default;
    // The editor may place its caret now: not being destroyed, outside an update bracket,
    // its window made.
    virtual bool CaretPlaceable() const = 0;
    virtual bool HasWindow() const = 0;
    // The editor has the focus, or shows its caret without it.
    virtual bool CaretFocused() const = 0;
    virtual bool ReadOnly() const = 0;
    virtual bool AlwaysShowCaret() const = 0;
    virtual bool ReplaceMode() const = 0;
    virtual QPoint CaretPos() const = 0;
    virtual TSyntMemoStrings *Lines() const = 0;
    // The character cell (zoomed), the editor font, a width measured in it zoomed as the cell
    // is (Fallback when it measures nothing), the spacing below each line and the editor's
    // colour.
    virtual QSize Cell() const = 0;
    virtual const TFont &Font() const = 0;
    virtual int ZoomedWidth(int Width, int Fallback) const = 0;
    virtual int LineSpacing() const = 0;
    virtual TColor Color() const = 0;
    // The client point of the caret's line top and column; the lines shown from the top one to
    // the one at the bottom edge; the left edge of the text.
    virtual QPoint CaretClientPoint() = 0;
    virtual int TopLine() const = 0;
    virtual int BottomLine() = 0;
    virtual int TextLeft() const = 0;
    // The caret moved on the screen (an input method's window follows it).
    virtual void CaretPlaced() = 0;
    virtual void InvalidateRect(const QRect &Rect) = 0;
};

class TCaretPainter : public IecCaretHost
{
public:
    explicit TCaretPainter(ICaretPaintHost &Host);
    ~TCaretPainter() override;
    TCaretPainter(const TCaretPainter &) = delete;
    TCaretPainter &operator=(const TCaretPainter &) = delete;

    TecCaret *Caret() const { return FCaret.get(); }
    // Shows the caret where the caret position lies, or hides it off the screen.
    void Place();
    void Hide();
    // Draws the caret when it is shown and in its visible phase.
    void Paint(TCanvas &Canvas) const;

    // IecCaretHost
    TCaretContext CaretContext() const override;
    void InvalidateCaret(const QRect &Rect) override;

private:
    ICaretPaintHost &H;
    std::unique_ptr<TecCaret> FCaret;
};
