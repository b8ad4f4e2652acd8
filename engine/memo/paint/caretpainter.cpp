/*
 * Connects the editor, reached through a host interface, to the caret object that draws. Placing
 * shows the caret at the host's client point or hides it outside the view, and the context is read
 * afresh from the host on every request.
 */
#include "engine/memo/paint/caretpainter.h"

#include "engine/text/store/memostrings.h"
#include "platform/gui/graphics.h"

#include <QFontMetrics>

TCaretPainter::TCaretPainter(ICaretPaintHost &Host)
    : H(Host), FCaret(std::make_unique<TecCaret>(this))
{}

TCaretPainter::~TCaretPainter() = default;

void TCaretPainter::Place()
{
    if (!FCaret || !H.CaretPlaceable())
        return;
    const QPoint p = H.CaretClientPoint();
    // Only the line at the bottom is wanted: finding the column there would lay that line out
    // and measure its text at every keystroke.
    const int bottomLine = H.BottomLine();
    const QPoint caret = H.CaretPos();
    if (caret.y() >= H.TopLine() && caret.y() <= bottomLine && p.x() >= H.TextLeft())
        FCaret->Show(p);
    else
        FCaret->Hide();
    H.CaretPlaced();
}

void TCaretPainter::Hide()
{
    if (FCaret)
        FCaret->Hide();
}

void TCaretPainter::Paint(TCanvas &Canvas) const
{
    FCaret->Paint(Canvas);
}

TCaretContext TCaretPainter::CaretContext() const
{
    TCaretContext context;
    const QSize cell = H.Cell();
    context.HasWindow = H.HasWindow();
    context.Focused = H.CaretFocused();
    context.ReadOnly = H.ReadOnly();
    context.AlwaysShowCaret = H.AlwaysShowCaret();
    context.ReplaceMode = H.ReplaceMode();
    const TSyntMemoStrings *lines = H.Lines();
    const QPoint caret = H.CaretPos();
    const bool lineExists = caret.y() >= 0 && caret.y() < lines->Count();
    // In a line of length 5, column 4 is in the text and column 5 is not, so the character lookup
    // below never runs past the line's end.
    context.InText = lineExists && caret.x() < lines->LineLength(caret.y());
    context.CharWidth = cell.width();
    if (context.InText) {
        const QChar c = lines->Get(caret.y()).at(caret.x());
        // A tab keeps the cell width set above instead of being measured with the font.
        if (c != u'\t') {
            const int w = QFontMetrics(FontToQFont(H.Font())).horizontalAdvance(c);
            context.CharWidth = H.ZoomedWidth(w, cell.width());
        }
    }
    context.CellHeight = cell.height();
    context.LineHeight = cell.height() + H.LineSpacing();
    context.Background = H.Color();
    return context;
}

void TCaretPainter::InvalidateCaret(const QRect &Rect)
{
    H.InvalidateRect(Rect);
}
