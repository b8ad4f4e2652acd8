// Painting of the hexadecimal editor through a TCanvas: every character cell of the visible
// lines is filled with its background and its character drawn at the cell's left edge, so
// nothing is erased apart. Only the lines between the paint record's first and last line are
// visited.

#include "documents/hex/hexeditorcore.h"

#include "platform/gui/canvas.h"

#include <algorithm>

namespace {

// Restores the colour set's scheme when the paint ends, however it ends.
class TSchemeGuard
{
public:
    // Reads the scheme and the single-background flag as they are at construction, so the guard
    // must be built before PaintLines changes either. It keeps only a reference: the colour set
    // must outlive it.
    explicit TSchemeGuard(TKHexEditorColors &colors)
        : FColors(colors), FScheme(colors.ColorScheme()), FSingle(colors.SingleBkGnd())
    {}
    ~TSchemeGuard()
    {
        FColors.SetColorScheme(FScheme);
        FColors.SetSingleBkGnd(FSingle);
    }

private:
    TKHexEditorColors &FColors;
    TKHexEditorColorScheme FScheme;
    bool FSingle;
};

// Indexed by a nibble, 0 to 15: the byte 0x3f gives HexDigits[3] and HexDigits[15], "3f".
const char16_t HexDigits[] = u"0123456789abcdef";

// The colours of a cell: background, text and the horizontal line under it.
struct TCellColors
{
    // Indexes into the palette PaintLines copies into c, not colours themselves.
    int Bk, Text, Line;
};

// A selected cell takes the selection colours (the focused ones when its column is the focused
// edit area), the caret's cell under the inactive caret the caret colours (both when both);
// any other cell its column's own colours.
TCellColors CellColors(bool selected, bool caret, bool focusedArea, int bk, int text)
{
    // Tested first, because a selected cell under the caret would otherwise match one of the plain
    // selection cases and the inactive caret would vanish inside a selection.
    if (selected && caret)
        return {ciInactiveCaretSelBkGnd, ciInactiveCaretSelText, ciLinesHighLight};
    if (selected && focusedArea)
        return {ciSelBkGndFocused, ciSelTextFocused, ciLinesHighLight};
    if (selected)
        return {ciSelBkGnd, ciSelText, ciLinesHighLight};
    if (caret)
        return {ciInactiveCaretBkGnd, ciInactiveCaretText, ciHorzLines};
    return {bk, text, ciHorzLines};
}

} // namespace

// Keeps the last FAddressSize digits of the offset and pads shorter ones with zeros, so every
// address has the same width. In hexadecimal with 4 digits, 0x1f gives "001f" and 0x12345 gives
// "2345". The prefix comes on top of that width.
QString TKHexEditorCore::AddressText(int offset) const
{
    const int base = FAddressMode == eamHex ? 16 : 10;
    // Becomes base to the power FAddressSize. With the 10 digits SetAddressSize allows at most,
    // 16^10 is 2^40, which an int would not hold.
    uint64_t modulo = 1;
    for (int i = 0; i < FAddressSize; ++i)
        modulo *= base;
    return FAddressPrefix
        + QString::number(uint64_t(offset) % modulo, base).rightJustified(FAddressSize, u'0');
}

// Goes down the lines and, on each, from left to right through the address, digit and text
// columns, with x moving on by whole cells. What lies under the last line, the separators and the
// strip right of the text come after the loop. The colour set is changed for the time of the paint
// and put back by the guard.
void TKHexEditorCore::PaintLines(TCanvas &canvas, const TKHexEditorPaintData &pd)
{
    TKHexEditorColors &colors = *FColors;
    TSchemeGuard schemeGuard(colors);
    if (IsEnabledView() || FDisabledDrawStyle == eddNormal)
        colors.SetColorScheme(ecsNormal);
    else
        colors.SetColorScheme(FDisabledDrawStyle == eddGrayed ? ecsGrayed : ecsBright);
    colors.SetSingleBkGnd(FDrawStyles & edSingleBkGnd);
    // Copied only once the scheme and the background flag are set; read any earlier, the palette
    // would be that of the previous scheme.
    TColor c[KHexEditorColorCount];
    for (int i = 0; i < KHexEditorColorCount; ++i)
        c[i] = colors.GetColor(i);

    const int cw = pd.CharWidth;
    const int ch = pd.CharHeight;
    // Line thickness follows the cell size but never falls to 0 when the style is on: a cell 16
    // high gives 16 / 25 = 0, raised to 1, and one 60 high gives 2.
    const int hl = (FDrawStyles & edHorzLines) ? std::max(ch / 25, 1) : 0;
    // Half the width of a separator. The fills beside a column boundary leave w pixels free on
    // each side, and the separator, 2 * w wide, is drawn over the boundary after the loop.
    const int w = (FDrawStyles & edSeparators) ? std::max(cw / 20, 1) : 0;
    const int vl = std::max(cw / 20, 1);
    const bool focused = IsFocused();
    // The painted caret stands in for the real one, so it is left out while the real one shows,
    // and on paper.
    const bool inactiveCaret = !pd.Printing && !pd.CaretShown && (FDrawStyles & edInactiveCaret);
    const TKHexEditorSelection rs = GetRealSelStart();
    const TKHexEditorSelection re = GetRealSelEnd();
    const bool selNotEmpty = rs != re;
    const TKHexEditorAreaDimensions d = GetAreaDimensions();
    const int size = Size();
    const uint8_t *data = FBuffer.Data();

    canvas.SetFont(FFont);
    int y = 0;
    int textTop = 0;

    auto fill = [&](const QRect &r, int colorIndex) {
        // Widths reduced by w and the height left under the last line can come out zero or
        // negative; such rectangles are skipped here, so callers need not test them.
        if (r.width() > 0 && r.height() > 0) {
            canvas.SetBrushStyle(TBrush::bsSolid);
            canvas.SetBrushColor(c[colorIndex]);
            canvas.FillRect(r);
        }
    };
    auto fillCells
        = [&](int x, int width, int colorIndex) { fill(QRect(x, y, width, ch), colorIndex); };
    auto hline = [&](int x, int width, int colorIndex) {
        if (hl > 0)
            fill(QRect(x, y + ch - hl, width, hl), colorIndex);
    };
    // The cells are filled, then each character is drawn on them at its cell's left edge.
    auto cell = [&](int x, const QString &text, int cells, const TCellColors &cc) {
        fillCells(x, cells * cw, cc.Bk);
        // With a clear brush the character leaves the background just filled as it is.
        canvas.SetBrushStyle(TBrush::bsClear);
        canvas.SetFontColor(c[cc.Text]);
        // Characters are drawn one at a time at multiples of cw, so columns stay aligned whatever
        // advance the font has. The text may be shorter than its cells: an empty one still gets
        // its background and line.
        for (qsizetype i = 0; i < text.size(); ++i)
            if (text[i] != u' ')
                canvas.TextOut(x + int(i) * cw, textTop, QString(text[i]));
        hline(x, cells * cw, cc.Line);
    };

    // Scrolling sideways moves the origin left: with LeftChar 3 and cells 10 wide, painting starts
    // 30 pixels before the rectangle.
    const int left = pd.Rect.left() - pd.LeftChar * cw;
    // The three column ends are worked out apart from the x of the loop and must agree with it,
    // which needs a hidden area to measure 0 in d.
    const int addressEnd = left + (d.Address + d.AddressOut) * cw;
    const int digitsEnd = addressEnd + (d.DigitsIn + d.Digits + d.DigitsOut) * cw;
    const int textEnd = digitsEnd + (d.TextIn + d.Text) * cw;
    // BottomLine comes from the height alone and may pass the end of the data, so it is cut to the
    // last existing line.
    const int lastLine = std::min(pd.BottomLine, LineCount() - 1);
    int lineY = pd.Rect.top();
    for (int line = pd.TopLine; line <= lastLine; ++line, lineY += ch) {
        y = lineY;
        textTop = y + (ch - FFontHeight) / 2;
        const int lineStart = line * FLineSize;
        int x = left;
        if (FDrawStyles & edAddress) {
            const bool sel = selNotEmpty && lineStart < re.Index
                && int64_t(lineStart) + FLineSize - 1 >= rs.Index;
            cell(x, AddressText(lineStart), d.Address,
                CellColors(
                    sel, false, FEditArea == eaAddress && focused, ciAddressBkGnd, ciAddressText));
            x += d.Address * cw;
            fillCells(x, d.AddressOut * cw - w, ciAddressBkGnd);
            hline(x, d.AddressOut * cw - w, ciHorzLines);
            x += d.AddressOut * cw;
        }
        if (FDrawStyles & edDigits) {
            fillCells(x + w, d.DigitsIn * cw - w, ciDigitBkGnd);
            hline(x + w, d.DigitsIn * cw - w, ciHorzLines);
            x += d.DigitsIn * cw;
            const bool focusedArea = FEditArea == eaDigits && focused;
            for (int j = 0; j < FLineSize; ++j) {
                const int p = lineStart + j;
                // One blank cell follows each full group except at the line's end: 16 bytes
                // grouped by 4 have gaps after bytes 3, 7 and 11. The count must match d.Digits or
                // the text column would shift.
                const bool gap = j < FLineSize - 1 && (j + 1) % FDigitGrouping == 0;
                // Position size itself is not skipped: it is the place after the last byte where
                // the caret can stand, and it is drawn as a blank cell.
                if (p > size) {
                    fillCells(x, (gap ? 3 : 2) * cw, ciDigitBkGnd);
                    x += (gap ? 3 : 2) * cw;
                    continue;
                }
                QString text(2, u' ');
                if (p < size) {
                    text[0] = QChar(HexDigits[data[p] >> 4]);
                    text[1] = QChar(HexDigits[data[p] & 15]);
                }
                const int evenOdd = (j / FDigitGrouping) % 2 ? ciDigitTextOdd : ciDigitTextEven;
                // Only a byte holding an end of the selection can have its two digits coloured
                // differently, so only there is each digit drawn as its own cell.
                if (p == FSelStart.Index || p == FSelEnd.Index) {
                    for (int digit = 0; digit < 2; ++digit) {
                        bool selected;
                        // GetRealSelStart and GetRealSelEnd order the ends by byte alone, so
                        // within one byte the digits may be reversed. Start {5, 1} and end {5, 0}
                        // give min 0 and max 1: the high digit is selected.
                        if (rs.Index == p && re.Index == p)
                            selected = digit >= std::min(rs.Digit, re.Digit)
                                && digit < std::max(rs.Digit, re.Digit);
                        else
                            selected = (rs.Index == p && digit >= rs.Digit)
                                || (re.Index == p && digit < re.Digit)
                                || (rs.Index < p && p < re.Index);
                        const bool caret
                            = inactiveCaret && p == FSelEnd.Index && digit == FSelEnd.Digit;
                        cell(x + digit * cw, text.mid(digit, 1), 1,
                            CellColors(selected, caret, focusedArea, ciDigitBkGnd, evenOdd));
                    }
                } else {
                    const bool selected = rs.Index <= p && p < re.Index;
                    cell(x, text, 2,
                        CellColors(selected, false, focusedArea, ciDigitBkGnd, evenOdd));
                }
                x += 2 * cw;
                if (gap) {
                    fillCells(x, cw, ciDigitBkGnd);
                    // After the position past the last byte, the line stops in the middle of the
                    // gap.
                    hline(x, p < size ? cw : cw / 2, ciHorzLines);
                    if (FDrawStyles & edVertLines)
                        fill(QRect(x + (cw - vl) / 2, y, vl, ch - hl), ciVertLines);
                    x += cw;
                }
            }
            fillCells(x, d.DigitsOut * cw - w, ciDigitBkGnd);
            // Under a line not filled with data the stroke takes the background colour, so it does
            // not show.
            hline(x, d.DigitsOut * cw - w,
                int64_t(lineStart) + FLineSize - 1 < size ? ciHorzLines : ciDigitBkGnd);
            x += d.DigitsOut * cw;
        }
        if (FDrawStyles & edText) {
            fillCells(x + w, d.TextIn * cw - w, ciTextBkgnd);
            hline(x + w, d.TextIn * cw - w, ciHorzLines);
            x += d.TextIn * cw;
            const bool focusedArea = FEditArea == eaText && focused;
            for (int j = 0; j < FLineSize; ++j, x += cw) {
                const int p = lineStart + j;
                if (p > size) {
                    fillCells(x, cw, ciTextBkgnd);
                    continue;
                }
                const QString text = p < size ? QString(FCharMapping[data[p]]) : QString();
                // The text column selects whole bytes and ignores the digits: from {4, 1} to {6,
                // 1} it marks bytes 4 and 5, while the digit column also marks the high digit of
                // byte 6.
                const bool selected = rs.Index <= p && p < re.Index;
                const bool caret = inactiveCaret && p == FSelEnd.Index;
                cell(x, text, 1, CellColors(selected, caret, focusedArea, ciTextBkgnd, ciTextText));
            }
        }
    }

    // Below the last line each column keeps its background; separators run the full height.
    const int top = pd.Rect.top();
    const int bottom = top + pd.Rect.height();
    // Negative when the last line runs past the rectangle: seven lines of 16 in a height of 100
    // give -12, and fill drops the three rectangles.
    const int h = bottom - lineY;
    if (FDrawStyles & edAddress)
        fill(QRect(left, lineY, addressEnd - left, h), ciAddressBkGnd);
    if (FDrawStyles & edDigits)
        fill(QRect(addressEnd, lineY, digitsEnd - addressEnd, h), ciDigitBkGnd);
    if (FDrawStyles & edText)
        fill(QRect(digitsEnd, lineY, textEnd - digitsEnd, h), ciTextBkgnd);
    if (w > 0) {
        // Drawn after the column fills, which would otherwise cover it, and only where there is a
        // column on both sides.
        if ((FDrawStyles & edAddress) && (FDrawStyles & (edDigits | edText)))
            fill(QRect(addressEnd - w, top, 2 * w, pd.Rect.height()), ciSeparators);
        if ((FDrawStyles & edDigits) && (FDrawStyles & edText))
            fill(QRect(digitsEnd - w, top, 2 * w, pd.Rect.height()), ciSeparators);
    }
    const int right = pd.Rect.left() + pd.Rect.width();
    fill(QRect(textEnd, top, right - textEnd, pd.Rect.height()), ciBkGnd);
}

void TKHexEditorCore::PaintView(TCanvas &canvas)
{
    TKHexEditorPaintData pd;
    pd.Rect = QRect(0, 0, ClientWidth(), ClientHeight());
    pd.TopLine = FTopLine;
    // The division leaves one line more than fit whole, so a partly visible one is painted: 100 /
    // 16 = 6 gives seven lines from FTopLine.
    pd.BottomLine = FTopLine + ClientHeight() / FCharHeight;
    pd.LeftChar = FLeftChar;
    pd.CharWidth = FCharWidth;
    pd.CharHeight = FCharHeight;
    pd.CharSpacing = FTotalCharSpacing;
    pd.CaretShown = CaretVisible();
    PaintLines(canvas, pd);
}

// Paints any part of the data into a rectangle of another canvas, at the editor's own cell size
// and without touching its scroll position. topLine must not be negative, as the lines index the
// data directly.
void TKHexEditorCore::PaintToCanvasEx(TCanvas &canvas, const QRect &rect, int leftChar, int topLine)
{
    TCanvasClipSaver clipSaver(canvas);
    // The last line may pass the bottom of rect and a leftChar above 0 starts cells to its left;
    // without the clip both would be painted outside it.
    canvas.IntersectClipRect(rect);
    TKHexEditorPaintData pd;
    pd.Rect = rect;
    pd.TopLine = topLine;
    pd.BottomLine = topLine + rect.height() / FCharHeight;
    pd.LeftChar = leftChar;
    pd.CharWidth = FCharWidth;
    pd.CharHeight = FCharHeight;
    pd.CharSpacing = FTotalCharSpacing;
    pd.CaretShown = true; // no inactive caret outside the control
    PaintLines(canvas, pd);
}
