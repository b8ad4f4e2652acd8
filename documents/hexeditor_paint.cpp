// Painting of the hexadecimal editor: every cell of the visible lines is filled with its
// background and its character drawn at the cell's left edge, so nothing is erased apart.
// Only the lines between the paint record's first and last line are visited.

#include "documents/hexeditorcore.h"

#include <QPainter>
#include <algorithm>

namespace {

// Restores the colour set's scheme when the paint ends, however it ends.
class TSchemeGuard
{
public:
    explicit TSchemeGuard(TKHexEditorColors &colors)
        : FColors(colors)
        , FScheme(colors.ColorScheme())
        , FSingle(colors.SingleBkGnd())
    { }
    ~TSchemeGuard()
    {
        FColors.SetColorScheme(FScheme);
        FColors.SetSingleBkGnd(FSingle);
    }

private:
    // Held by reference, so the colour set must outlive the guard.
    TKHexEditorColors &FColors;
    TKHexEditorColorScheme FScheme;
    bool FSingle;
};

const char16_t HexDigits[] = u"0123456789abcdef";

} // namespace

// Keeps the last FAddressSize digits and pads with zeros. In hexadecimal with four digits the
// modulo is 65536, so offset 0x12345 shows as 2345 and 0x1f as 001f.
QString TKHexEditorCore::AddressText(int offset) const
{
    const int base = FAddressMode == eamHex ? 16 : 10;
    uint64_t modulo = 1;
    for (int i = 0; i < FAddressSize; ++i)
        modulo *= base;
    return FAddressPrefix
        + QString::number(uint64_t(offset) % modulo, base).rightJustified(FAddressSize, u'0');
}

void TKHexEditorCore::PaintLines(QPainter &painter, const TKHexEditorPaintData &pd)
{
    TKHexEditorColors &colors = *FColors;
    // Must be made before the setters below, because it records the values it will put back. Those
    // setters only assign, so changing the scheme here does not ask for another repaint.
    TSchemeGuard schemeGuard(colors);
    if (IsEnabledView() || FDisabledDrawStyle == eddNormal)
        colors.SetColorScheme(ecsNormal);
    else
        colors.SetColorScheme(FDisabledDrawStyle == eddGrayed ? ecsGrayed : ecsBright);
    colors.SetSingleBkGnd(FDrawStyles & edSingleBkGnd);
    // Resolved once per paint, so the cell loops index an array instead of going through scheme
    // and system colour lookup for each cell.
    QColor c[KHexEditorColorCount];
    for (int i = 0; i < KHexEditorColorCount; ++i)
        c[i] = hexcolor::ToQColor(colors.GetColor(i));

    const int cw = pd.CharWidth;
    const int ch = pd.CharHeight;
    const int hl = (FDrawStyles & edHorzLines) ? std::max(ch / 25, 1) : 0;
    // Half the width of a separator, which is painted 2 * w wide across the boundary of two areas.
    // With cw = 40, w is 2 and the bar 4 pixels.
    const int w = (FDrawStyles & edSeparators) ? std::max(cw / 20, 1) : 0;
    const int vl = std::max(cw / 20, 1);
    const bool focused = IsFocused();
    const bool inactiveCaret = !pd.Printing && !pd.CaretShown && (FDrawStyles & edInactiveCaret);
    const TKHexEditorSelection rs = GetRealSelStart();
    const TKHexEditorSelection re = GetRealSelEnd();
    // The address test below needs this: a bare caret at index 5 would otherwise mark its line as
    // selected, since 0 < 5 and 15 >= 5 for a line of 16 bytes.
    const bool selNotEmpty = rs != re;
    const TKHexEditorAreaDimensions d = GetAreaDimensions();
    const int size = Size();
    const uint8_t *data = FBuffer.Data();

    painter.setFont(FFont);
    const int ascent = FFontAscentOffset;
    int baseline = 0;
    int y = 0;

    // The helpers capture y and baseline by reference, so both must be set for a line before
    // anything on it is drawn. Widths of zero or less, possible once w is taken off a narrow
    // margin, are skipped.
    auto fill = [&](int x, int width, int colorIndex) {
        if (width > 0)
            painter.fillRect(QRect(x, y, width, ch), c[colorIndex]);
    };
    auto hline = [&](int x, int width, int colorIndex) {
        if (hl > 0 && width > 0)
            painter.fillRect(QRect(x, y + ch - hl, width, hl), c[colorIndex]);
    };
    auto cell = [&](int x, const QString &text, int cells, int bk, int fg, int line) {
        fill(x, cells * cw, bk);
        painter.setPen(c[fg]);
        // Characters are drawn one at a time at multiples of cw, which keeps them on the grid
        // whatever advance the font has. The background covers all the cells even when the text is
        // shorter or empty.
        for (qsizetype i = 0; i < text.size(); ++i)
            if (text[i] != u' ')
                painter.drawText(QPoint(x + int(i) * cw, baseline), QString(text[i]));
        hline(x, cells * cw, line);
    };

    // Scrolling sideways moves the origin left of the rectangle: LeftChar 3 with cw = 10 gives
    // -30. The line loop advances x only for areas that are shown, so these ends agree with it
    // only if GetAreaDimensions gives hidden areas no width.
    const int left = pd.Rect.left() - pd.LeftChar * cw;
    const int addressEnd = left + (d.Address + d.AddressOut) * cw;
    const int digitsEnd = addressEnd + (d.DigitsIn + d.Digits + d.DigitsOut) * cw;
    const int textEnd = digitsEnd + (d.TextIn + d.Text) * cw;
    const int lastLine = std::min(pd.BottomLine, LineCount() - 1);
    int lineY = pd.Rect.top();
    // After the loop lineY is the first pixel row below the painted lines, where the background
    // fill further down starts.
    for (int line = pd.TopLine; line <= lastLine; ++line, lineY += ch) {
        y = lineY;
        // Centres the font in the cell: with ch = 20, a font height of 16 and an ascent of 12, the
        // baseline is y + 14.
        baseline = y + (ch - FFontHeight) / 2 + ascent;
        const int lineStart = line * FLineSize;
        int x = left;
        if (FDrawStyles & edAddress) {
            // True when the line overlaps the half-open range from rs.Index to re.Index. Selecting
            // 16 to 32 with 16 bytes a line marks only the second line. The 64-bit sum avoids
            // overflow near the largest int.
            const bool sel = selNotEmpty && lineStart < re.Index
                && int64_t(lineStart) + FLineSize - 1 >= rs.Index;
            const QString address = AddressText(lineStart);
            if (sel && FEditArea == eaAddress && focused)
                cell(x, address, d.Address, ciSelBkGndFocused, ciSelTextFocused, ciLinesHighLight);
            else if (sel)
                cell(x, address, d.Address, ciSelBkGnd, ciSelText, ciLinesHighLight);
            else
                cell(x, address, d.Address, ciAddressBkGnd, ciAddressText, ciHorzLines);
            x += d.Address * cw;
            // Stops w pixels short of the boundary, and the digit margin starts w pixels after it;
            // the separator bar is painted over that strip later.
            fill(x, d.AddressOut * cw - w, ciAddressBkGnd);
            hline(x, d.AddressOut * cw - w, ciHorzLines);
            x += d.AddressOut * cw;
        }
        if (FDrawStyles & edDigits) {
            fill(x + w, d.DigitsIn * cw - w, ciDigitBkGnd);
            hline(x + w, d.DigitsIn * cw - w, ciHorzLines);
            x += d.DigitsIn * cw;
            for (int j = 0; j < FLineSize; ++j) {
                const int p = lineStart + j;
                const bool gap = j < FLineSize - 1 && (j + 1) % FDigitGrouping == 0;
                // Only positions past size are left blank. The one equal to size gets a normal
                // cell with no digits, so the inactive caret can be shown after the last byte.
                if (p > size) {
                    fill(x, (gap ? 3 : 2) * cw, ciDigitBkGnd);
                    x += (gap ? 3 : 2) * cw;
                    continue;
                }
                QString text(2, u' ');
                if (p < size) {
                    text[0] = QChar(HexDigits[data[p] >> 4]);
                    text[1] = QChar(HexDigits[data[p] & 15]);
                }
                // The colour alternates by group, not by byte: with a grouping of 2, bytes 0 and 1
                // are even, 2 and 3 odd.
                const int evenOdd = (j / FDigitGrouping) % 2 ? ciDigitTextOdd : ciDigitTextEven;
                auto paintDigits = [&](int px, const QString &t, bool selected, bool caret) {
                    const int n = int(t.size());
                    // The order of the tests matters: a selected caret cell must be caught before
                    // the plain selection cases.
                    if (selected && caret)
                        cell(px, t, n, ciInactiveCaretSelBkGnd, ciInactiveCaretSelText,
                            ciLinesHighLight);
                    else if (selected && FEditArea == eaDigits && focused)
                        cell(px, t, n, ciSelBkGndFocused, ciSelTextFocused, ciLinesHighLight);
                    else if (selected)
                        cell(px, t, n, ciSelBkGnd, ciSelText, ciLinesHighLight);
                    else if (caret)
                        cell(px, t, n, ciInactiveCaretBkGnd, ciInactiveCaretText, ciHorzLines);
                    else
                        cell(px, t, n, ciDigitBkGnd, evenOdd, ciHorzLines);
                };
                // A selection can begin or end between the two digits of a byte, so the bytes at
                // its ends are painted digit by digit. From {5, 1} to {7, 1} it covers the second
                // digit of byte 5, all of byte 6 and the first digit of byte 7.
                if (p == FSelStart.Index || p == FSelEnd.Index) {
                    for (int digit = 0; digit < 2; ++digit) {
                        bool selected;
                        // Both ends in one byte need their own test. For {5, 0} to {5, 1} the
                        // general one would accept digit 0 or later, or digit 0 alone, and so
                        // select both digits.
                        if (rs.Index == p && re.Index == p)
                            selected = digit >= std::min(rs.Digit, re.Digit)
                                && digit < std::max(rs.Digit, re.Digit);
                        else
                            selected = (rs.Index == p && digit >= rs.Digit)
                                || (re.Index == p && digit < re.Digit)
                                || (rs.Index < p && p < re.Index);
                        const bool caret
                            = inactiveCaret && p == FSelEnd.Index && digit == FSelEnd.Digit;
                        paintDigits(x + digit * cw, text.mid(digit, 1), selected, caret);
                    }
                } else {
                    paintDigits(x, text, rs.Index <= p && p < re.Index, false);
                }
                x += 2 * cw;
                if (gap) {
                    fill(x, cw, ciDigitBkGnd);
                    // After the empty cell at the end of the data the line runs only half way into
                    // the gap.
                    hline(x, p < size ? cw : cw / 2, ciHorzLines);
                    // Centred in the gap and shortened by hl, so it does not cross the horizontal
                    // line.
                    if (FDrawStyles & edVertLines)
                        painter.fillRect(QRect(x + (cw - vl) / 2, y, vl, ch - hl), c[ciVertLines]);
                    x += cw;
                }
            }
            fill(x, d.DigitsOut * cw - w, ciDigitBkGnd);
            // When the line's last byte is missing, the rule is drawn in the background colour and
            // so does not show.
            hline(x, d.DigitsOut * cw - w,
                int64_t(lineStart) + FLineSize - 1 < size ? ciHorzLines : ciDigitBkGnd);
            x += d.DigitsOut * cw;
        }
        if (FDrawStyles & edText) {
            fill(x + w, d.TextIn * cw - w, ciTextBkgnd);
            hline(x + w, d.TextIn * cw - w, ciHorzLines);
            x += d.TextIn * cw;
            for (int j = 0; j < FLineSize; ++j, x += cw) {
                const int p = lineStart + j;
                if (p > size) {
                    fill(x, cw, ciTextBkgnd);
                    continue;
                }
                const QString text = p < size ? QString(FCharMapping[data[p]]) : QString();
                // Works in whole bytes and ignores the digit: from {5, 1} to {7, 1}, characters 5
                // and 6 are selected.
                const bool selected = rs.Index <= p && p < re.Index;
                const bool caret = inactiveCaret && p == FSelEnd.Index;
                if (selected && caret)
                    cell(x, text, 1, ciInactiveCaretSelBkGnd, ciInactiveCaretSelText,
                        ciLinesHighLight);
                else if (selected && FEditArea == eaText && focused)
                    cell(x, text, 1, ciSelBkGndFocused, ciSelTextFocused, ciLinesHighLight);
                else if (selected)
                    cell(x, text, 1, ciSelBkGnd, ciSelText, ciLinesHighLight);
                else if (caret)
                    cell(x, text, 1, ciInactiveCaretBkGnd, ciInactiveCaretText, ciHorzLines);
                else
                    cell(x, text, 1, ciTextBkgnd, ciTextText, ciHorzLines);
            }
        }
    }

    // Below the last line each column keeps its background; separators run the full height.
    const int bottom = pd.Rect.top() + pd.Rect.height();
    // With no line visited, lineY is still the top, and the backgrounds fill the whole height.
    if (lineY < bottom) {
        const int h = bottom - lineY;
        if (FDrawStyles & edAddress)
            painter.fillRect(QRect(left, lineY, addressEnd - left, h), c[ciAddressBkGnd]);
        if (FDrawStyles & edDigits)
            painter.fillRect(QRect(addressEnd, lineY, digitsEnd - addressEnd, h), c[ciDigitBkGnd]);
        if (FDrawStyles & edText)
            painter.fillRect(QRect(digitsEnd, lineY, textEnd - digitsEnd, h), c[ciTextBkgnd]);
    }
    // Painted after the lines and the fill below them, since the bars overlap the margins on both
    // sides.
    if (w > 0) {
        if ((FDrawStyles & edAddress) && (FDrawStyles & (edDigits | edText)))
            painter.fillRect(
                QRect(addressEnd - w, pd.Rect.top(), 2 * w, pd.Rect.height()), c[ciSeparators]);
        if ((FDrawStyles & edDigits) && (FDrawStyles & edText))
            painter.fillRect(
                QRect(digitsEnd - w, pd.Rect.top(), 2 * w, pd.Rect.height()), c[ciSeparators]);
    }
    const int right = pd.Rect.left() + pd.Rect.width();
    if (textEnd < right)
        painter.fillRect(
            QRect(textEnd, pd.Rect.top(), right - textEnd, pd.Rect.height()), c[ciBkGnd]);
}

void TKHexEditorCore::PaintView(QPainter &painter)
{
    TKHexEditorPaintData pd;
    pd.Rect = QRect(0, 0, ClientWidth(), ClientHeight());
    pd.TopLine = FTopLine;
    // The quotient counts whole lines, so adding it to the top line takes in the one cut off at
    // the bottom: 100 pixels at 16 a line give 6, hence seven lines from FTopLine. PaintLines
    // limits this to the existing lines.
    pd.BottomLine = FTopLine + ClientHeight() / FCharHeight;
    pd.LeftChar = FLeftChar;
    pd.CharWidth = FCharWidth;
    pd.CharHeight = FCharHeight;
    pd.CharSpacing = FTotalCharSpacing;
    pd.CaretShown = CaretVisible();
    PaintLines(painter, pd);
}

void TKHexEditorCore::PaintToCanvasEx(
    QPainter &painter, const QRect &rect, int leftChar, int topLine)
{
    // PaintLines changes font and pen, and the clip is set here; the caller gets its painter state
    // back. The clip is needed because scrolled columns and the last line can reach outside rect.
    painter.save();
    painter.setClipRect(rect);
    TKHexEditorPaintData pd;
    pd.Rect = rect;
    pd.TopLine = topLine;
    pd.BottomLine = topLine + rect.height() / FCharHeight;
    pd.LeftChar = leftChar;
    pd.CharWidth = FCharWidth;
    pd.CharHeight = FCharHeight;
    pd.CharSpacing = FTotalCharSpacing;
    pd.CaretShown = true; // no inactive caret outside the control
    PaintLines(painter, pd);
    painter.restore();
}
