// The hexadecimal editor's layout: character metrics, the columns of a line, positions <->
// client points, scrolling and the caret's place.

#include "documents/hex/hexeditorcore.h"

#include "platform/gui/graphics.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <algorithm>

namespace {

// Division rounding towards minus infinity, for points left of or above the view.
int FloorDiv(int a, int b)
{
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

} // namespace

void TKHexEditorCore::UpdateCharMetrics()
{
    int average = 6;
    int height = 8;
    // Without a GUI application (benchmarks of the data layer) the metrics stay at the defaults.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        const QFontMetrics metrics(FontToQFont(FFont));
        average = metrics.horizontalAdvance(QLatin1Char('0'));
        height = metrics.height();
    }
    FFontHeight = height;
    FTotalCharSpacing = 2 * FCharSpacing + (average % 2 ? 1 : 0);
    FCharWidth = average + FTotalCharSpacing;
    FCharHeight = std::max(1, height * FLineHeightPercent / 100);
}

TKHexEditorAreaDimensions TKHexEditorCore::GetAreaDimensions() const
{
    TKHexEditorAreaDimensions d;
    const bool address = FDrawStyles & edAddress;
    const bool digits = FDrawStyles & edDigits;
    const bool text = FDrawStyles & edText;
    if (address) {
        d.Address = int(FAddressPrefix.size()) + FAddressSize;
        if (digits || text)
            d.AddressOut = FAreaSpacing;
    }
    if (digits) {
        d.Digits = FLineSize * 2 + FLineSize / FDigitGrouping;
        if (FLineSize % FDigitGrouping == 0)
            --d.Digits;
        if (address)
            d.DigitsIn = FAreaSpacing;
        if (text)
            d.DigitsOut = FAreaSpacing;
    }
    if (text) {
        d.Text = FLineSize;
        if (address || digits)
            d.TextIn = FAreaSpacing;
    }
    d.TotalHorz
        = d.Address + d.AddressOut + d.Digits + d.DigitsIn + d.DigitsOut + d.Text + d.TextIn;
    d.TotalVert = (address || digits || text) ? LineCount() : 0;
    return d;
}

int TKHexEditorCore::GetClientWidthChars() const
{
    return ClientWidth() / FCharWidth;
}

int TKHexEditorCore::GetClientHeightChars() const
{
    return ClientHeight() / FCharHeight;
}

QRect TKHexEditorCore::GetModifiedClientRect() const
{
    return QRect(0, 0, GetClientWidthChars() * FCharWidth, GetClientHeightChars() * FCharHeight);
}

int TKHexEditorCore::GetMaxLeftChar(int extent) const
{
    if (extent <= 0)
        extent = GetAreaDimensions().TotalHorz;
    return std::max(extent - GetClientWidthChars(), 0);
}

int TKHexEditorCore::GetMaxTopLine(int extent) const
{
    if (extent <= 0)
        extent = GetAreaDimensions().TotalVert;
    return std::max(extent - GetClientHeightChars(), 0);
}

int TKHexEditorCore::ColumnOf(int m, int digit, TKHexEditorArea area) const
{
    const TKHexEditorAreaDimensions d = GetAreaDimensions();
    int column = 0;
    if (area == eaDigits && (FDrawStyles & edDigits))
        column = m / FDigitGrouping * (2 * FDigitGrouping + 1) + (m % FDigitGrouping) * 2 + digit
            + d.DigitsIn;
    else if (area == eaText && (FDrawStyles & edText))
        column = m + d.DigitsIn + d.Digits + d.DigitsOut + d.TextIn;
    else if (area == eaAddress)
        column = (FDrawStyles & edDigits) ? d.DigitsIn : (FDrawStyles & edText) ? d.TextIn : 0;
    return column + d.Address + d.AddressOut;
}

QPoint TKHexEditorCore::SelToPoint(TKHexEditorSelection sel, TKHexEditorArea area) const
{
    ValidateSelection(sel, area);
    const int m = sel.Index >= 0 ? sel.Index % FLineSize : 0;
    const int line = sel.Index >= 0 ? sel.Index / FLineSize : 0;
    return QPoint(
        (ColumnOf(m, sel.Digit, area) - FLeftChar) * FCharWidth, (line - FTopLine) * FCharHeight);
}

TKHexEditorSelection TKHexEditorCore::PointToSel(
    QPoint point, bool outOfArea, TKHexEditorArea &area) const
{
    TKHexEditorSelection result {-1, 0};
    const TKHexEditorAreaDimensions d = GetAreaDimensions();
    const int cw = FCharWidth;
    const int x = point.x() + FLeftChar * cw;
    int line = point.y() / FCharHeight + FTopLine;
    if (outOfArea)
        line = std::clamp(line, 0, LineCount() - 1);
    else
        area = eaNone;
    if (line < 0 || line >= LineCount())
        return result;
    const int lineStart = line * FLineSize;
    const int nextLine = int(std::min<int64_t>(int64_t(lineStart) + FLineSize, Size()));

    // Dragging keeps to the area it started in: outside its column the caret goes to the
    // line's start, or the next line's start when the mouse is right of the column.
    auto outside = [&](TKHexEditorArea a, int start, int end) {
        if (outOfArea && area == a && (x < start || x >= end)) {
            result = {x < start ? lineStart : nextLine, 0};
            return true;
        }
        return false;
    };
    auto inside = [&](TKHexEditorArea a, int start, int end) {
        return x >= start && x < end && (!outOfArea || area == a);
    };

    int columnStart = 0;
    if (FDrawStyles & edAddress) {
        const int end = (d.Address + d.AddressOut) * cw;
        if (outside(eaAddress, 0, end)) {
        } else if (inside(eaAddress, 0, end)) {
            result = {lineStart, 0};
            area = eaAddress;
        }
        columnStart = end;
    }
    if (result.Index < 0 && (FDrawStyles & edDigits)) {
        const int end = columnStart + (d.DigitsIn + d.Digits + d.DigitsOut) * cw;
        if (outside(eaDigits, columnStart, end)) {
        } else if (inside(eaDigits, columnStart, end)) {
            for (int j = 0; j < FLineSize; ++j) {
                const int left = columnStart
                    + (d.DigitsIn + j / FDigitGrouping * (2 * FDigitGrouping + 1)
                          + (j % FDigitGrouping) * 2)
                        * cw;
                const bool last = j == FLineSize - 1;
                const bool gapAfter = !last && (j + 1) % FDigitGrouping == 0;
                const int zoneEnd = last ? end : left + 2 * cw + (gapAfter ? cw / 2 : 0);
                if (x >= zoneEnd)
                    continue;
                int digit = x > left ? (x - left + cw / 2) / cw : 0;
                int index = lineStart + j;
                if (digit >= 2) {
                    digit = index < Size() ? 0 : 1;
                    if (index < Size())
                        ++index;
                }
                if (index <= Size() || outOfArea) {
                    result = {index, digit};
                    area = eaDigits;
                }
                break;
            }
        }
        columnStart = end;
    }
    if (result.Index < 0 && (FDrawStyles & edText)) {
        const int end = columnStart + (d.TextIn + d.Text) * cw;
        if (outside(eaText, columnStart, end)) {
        } else if (inside(eaText, columnStart, end)) {
            const int k = std::max(x - columnStart - d.TextIn * cw, 0);
            int index = lineStart + k / cw;
            if (index != Size())
                index = lineStart + (k + cw / 2) / cw;
            if (index <= Size() || outOfArea) {
                result = {index, 0};
                area = eaText;
            }
        }
    }
    if (result.Index >= 0)
        ValidateSelection(result, area);
    return result;
}

bool TKHexEditorCore::CaretInView() const
{
    return GetModifiedClientRect().contains(SelToPoint(FSelEnd, FEditArea));
}

TKHexEditorSelection TKHexEditorCore::FirstVisibleIndex() const
{
    TKHexEditorArea area = eaNone;
    return PointToSel(QPoint(0, 0), false, area);
}

TKHexEditorSelection TKHexEditorCore::LastVisibleIndex() const
{
    TKHexEditorArea area = eaNone;
    const QRect r = GetModifiedClientRect();
    return PointToSel(QPoint(std::max(r.width() - 1, 0), std::max(r.height() - 1, 0)), false, area);
}

void TKHexEditorCore::SetLeftChar(int value)
{
    value = std::clamp(value, 0, GetMaxLeftChar());
    if (value != FLeftChar)
        ScrollBy(value - FLeftChar, 0, true);
}

void TKHexEditorCore::SetTopLine(int value)
{
    value = std::clamp(value, 0, GetMaxTopLine());
    if (value != FTopLine)
        ScrollBy(0, value - FTopLine, true);
}

void TKHexEditorCore::ScrollTo(Qt::Orientation axis, TScrollCode code, int position, bool update)
{
    const bool horz = axis == Qt::Horizontal;
    const TScrollBarState &bar = horz ? FHorzBar : FVertBar;
    const int current = horz ? FLeftChar : FTopLine;
    int value = current;
    if (code == scBy) {
        value = current + position;
    } else if (bar.Visible) {
        switch (code) {
        case scLineUp:
            value = current - 1;
            break;
        case scLineDown:
            value = current + 1;
            break;
        case scPageUp:
            value = current - bar.Page;
            break;
        case scPageDown:
            value = current + bar.Page;
            break;
        case scThumbPosition:
        case scThumbTrack:
            value = position;
            break;
        default:
            break;
        }
    }
    value = std::clamp(value, 0, horz ? GetMaxLeftChar() : GetMaxTopLine());
    if (value == current)
        return;
    if (horz) {
        FLeftChar = value;
        FHorzBar.Position = value;
    } else {
        FTopLine = value;
        FVertBar.Position = value;
    }
    ScrollBarsChanged();
    if (update) {
        UpdateEditCaret(false);
        Invalidate();
    }
}

void TKHexEditorCore::ScrollBy(int columns, int lines, bool update)
{
    if (columns != 0)
        ScrollTo(Qt::Horizontal, scBy, columns, update);
    if (lines != 0)
        ScrollTo(Qt::Vertical, scBy, lines, update);
}

void TKHexEditorCore::UpdateScrollRange()
{
    const TKHexEditorAreaDimensions d = GetAreaDimensions();
    FLeftChar = std::clamp(FLeftChar, 0, GetMaxLeftChar(d.TotalHorz));
    FTopLine = std::clamp(FTopLine, 0, GetMaxTopLine(d.TotalVert));
    const bool horz = FScrollBars == ssHorizontal || FScrollBars == ssBoth;
    const bool vert = FScrollBars == ssVertical || FScrollBars == ssBoth;
    FHorzBar = {horz && GetClientWidthChars() < d.TotalHorz, std::max(d.TotalHorz - 1, 0),
        GetClientWidthChars(), FLeftChar};
    FVertBar = {vert && GetClientHeightChars() < d.TotalVert, std::max(d.TotalVert - 1, 0),
        GetClientHeightChars(), FTopLine};
    ScrollBarsChanged();
    UpdateEditCaret(true);
    Invalidate();
}

void TKHexEditorCore::ScrollToPoint(QPoint point, bool startTimer, bool force)
{
    const QRect r = GetModifiedClientRect();
    const int right = r.x() + r.width();
    const int bottom = r.y() + r.height();
    int dx = 0;
    int dy = 0;
    if (force || (FSelEnd.Index % FLineSize != 0 && FSelEnd.Index < Size()) || FSelEnd.Digit == 1) {
        if (point.x() < r.x())
            dx = FloorDiv(point.x() - r.x(), FCharWidth);
        else if (point.x() >= right)
            dx = (point.x() - right) / FCharWidth + 1;
    }
    if (point.y() < r.y())
        dy = FloorDiv(point.y() - r.y(), FCharHeight);
    else if (point.y() >= bottom)
        dy = (point.y() - bottom) / FCharHeight + 1;
    FScrollDeltaX = dx;
    FScrollDeltaY = dy;
    if (dx != 0 || dy != 0) {
        if (startTimer) {
            ScrollBy(dx, dy, false);
            StartScrollTimer();
        } else {
            ScrollBy(dx, dy, true);
        }
    }
    // Only a drag selects to the point; bringing the caret into view leaves it where it is.
    if (!force)
        SelectToPoint(point, true);
}

void TKHexEditorCore::SelectToPoint(QPoint point, bool clip)
{
    if (clip) {
        const QRect r = GetModifiedClientRect();
        int x = point.x();
        int y = point.y();
        if (CanScrollFor(ecScrollLeft))
            x = std::max(x, r.x());
        if (CanScrollFor(ecScrollRight))
            x = std::min(x, r.x() + r.width() - FCharWidth);
        if (CanScrollFor(ecScrollUp))
            y = std::max(y, r.y());
        if (CanScrollFor(ecScrollDown))
            y = std::min(y, r.y() + r.height() - FCharHeight);
        point = QPoint(x, y);
    }
    TKHexEditorArea area = FEditArea;
    const TKHexEditorSelection sel = PointToSel(point, true, area);
    if (sel.Index < 0 || sel == FSelEnd)
        return;
    FSelEnd = sel;
    UpdateEditCaret(false);
    Invalidate();
}

void TKHexEditorCore::SelectionChanged(bool collapse, bool scroll)
{
    ValidateSelection(FSelEnd, FEditArea);
    if (collapse)
        FSelStart = FSelEnd;
    else
        ValidateSelection(FSelStart, FEditArea);
    if (scroll && FEditArea != eaNone)
        ScrollToPoint(SelToPoint(FSelEnd, FEditArea), false, true);
    UpdateEditCaret(false);
    Invalidate();
}

void TKHexEditorCore::UpdateEditCaret(bool recreate)
{
    struct Guard
    {
        TKHexEditorStates &states;
        Guard(TKHexEditorStates &s) : states(s) { states |= elCaretUpdate; }
        ~Guard() { states &= ~elCaretUpdate; }
    } guard(FStates);
    if (IsEnabledView() && IsFocused() && (FEditArea == eaDigits || FEditArea == eaText)) {
        if (recreate || !(FStates & elCaretVisible)) {
            const int width
                = InsertMode() ? std::max(std::abs(FFontHeight) * 2 / 25, 2) : FCharWidth;
            int height = FCharHeight - 2;
            if (FDrawStyles & edHorzLines)
                height -= std::max(FCharHeight / 25, 1);
            FCaretRect.setSize(QSize(width, std::max(height, 1)));
            FStates |= elCaretVisible;
            Invalidate();
        }
        if (FStates & elCaretVisible)
            ShowEditCaret();
    } else {
        FStates &= ~elCaretVisible;
        HideEditCaret();
    }
}

void TKHexEditorCore::ShowEditCaret()
{
    const QPoint p = SelToPoint(FSelEnd, FEditArea);
    FCaretRect.moveTo(p.x(), p.y() + 1);
    FCaretShown = true;
    CaretChanged();
}

void TKHexEditorCore::HideEditCaret()
{
    if (!FCaretShown)
        return;
    FCaretShown = false;
    CaretChanged();
}
