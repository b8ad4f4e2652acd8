// The editor's painting read back from a recording canvas: which colours each cell is drawn
// in, which lines and columns are drawn for a scroll position, and nothing past the data end.

#include "documents/hex/hexeditorcore.h"
#include "platform/gui/canvas.h"

#include <QMap>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// One drawing call of the log with the brush and font colours in force, as colour names.
struct TPaintOp
{
    QString Kind; // "FillRect", "TextOut"
    // Stays null for a text, and a null rectangle contains no point, so the searches by rectangle
    // skip the texts.
    QRect Rect;   // of a fill
    QPoint At;    // where a text starts
    QString Text;
    // The role's name if the fixture registered the colour, otherwise the colour as text; the same
    // holds for Font.
    QString Brush;
    QString Font;
};

// Expects four numbers, left, top, right and bottom, with right and bottom outside the area.
// "10,20,30,45" becomes a rectangle at 10,20 that is 20 wide and 25 high, so its right() is 29.
QRect ParseRect(const QString &text)
{
    const QStringList n = text.split(u',');
    const int l = n[0].toInt(), t = n[1].toInt();
    return QRect(l, t, n[2].toInt() - l, n[3].toInt() - t);
}

// Drives the editor core without a widget. SetUp gives each colour role its own colour, Paint
// turns the canvas log into Ops, and the lookup methods search Ops for what covers a given
// position. Ops is a snapshot: after any change to E, Paint has to run again before a lookup.
class HexPaint : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // There is no window to take a size from, so the view's size is set by hand.
        E.SetClientSize(900, 400);
        // Every colour distinct, so a logged colour names its role.
        for (int i = 0; i < KHexEditorColorCount; ++i) {
            // The red part is the index plus one, so role 0 gets 1 and role 1 gets 2; no two roles
            // share a colour, and the name can be found from the colour alone.
            const TColor color = RGBColor(i + 1, 0x10, 0x20);
            E.Colors().SetColor(i, color);
            Names[ColorToString(color)] = E.Colors().GetColorName(i);
        }
        QByteArray data;
        // Four lines of 16 bytes. The letters start again after Z, so byte 25 is Z and byte 26 is
        // A.
        for (int i = 0; i < 64; ++i)
            data.append(char('A' + i % 26));
        E.SetData(data);
    }

    // Paints the view and replays the log.
    void Paint()
    {
        TRecordingCanvas canvas;
        E.PaintView(canvas);
        Ops = Replay(canvas.TakeLog());
    }

    // Colour lines draw nothing: they change the current brush or font, and each later fill or
    // text copies both. The order of the log therefore matters. Other lines, such as those for the
    // clip, are passed over.
    QList<TPaintOp> Replay(const QStringList &log)
    {
        QList<TPaintOp> ops;
        // The log holds changes only, so calls made before the first colour line are given the
        // colours of a default brush and font.
        QString brush = NameOf(TBrush().Color());
        QString font = NameOf(TFont().Color());
        for (const QString &line : log) {
            if (line.startsWith(QStringLiteral("Brush.Color = ")))
                brush = Named(line.mid(14));
            else if (line.startsWith(QStringLiteral("Font.Color = ")))
                font = Named(line.mid(13));
            else if (line.startsWith(QStringLiteral("FillRect ")))
                ops.append(
                    {QStringLiteral("FillRect"), ParseRect(line.mid(9)), {}, {}, brush, font});
            else if (line.startsWith(QStringLiteral("TextOut "))) {
                // For "TextOut 12,34 '4'" the second word gives the point.
                const QStringList at = line.split(u' ')[1].split(u',');
                // The text runs from the first quote to the line's last character, both left out.
                // Taking it by position keeps spaces and quotes inside the text.
                const qsizetype quote = line.indexOf(u'\'');
                ops.append({QStringLiteral("TextOut"), {}, QPoint(at[0].toInt(), at[1].toInt()),
                    line.mid(quote + 1, line.size() - quote - 2), brush, font});
            }
        }
        return ops;
    }

    // A colour that is not in the map, such as a system colour, is returned as it is, so it can
    // still be compared.
    QString Named(const QString &color) const { return Names.value(color, color); }
    QString NameOf(TColor color) const { return Named(ColorToString(color)); }

    // The top-left corner of a position's cell; in the address area, of its line's address.
    QPoint CellPoint(TKHexEditorSelection sel, TKHexEditorArea area) const
    {
        if (area != eaAddress)
            return E.SelToPoint(sel, area);
        // The address column has no positions of its own. Its x is the view's left edge moved by
        // the scroll position, and its y comes from the digit cell of the same byte.
        return QPoint(-E.LeftChar() * E.CharWidth(), E.SelToPoint(sel, eaDigits).y());
    }
    // The last fill that covers the inside of a cell (above its horizontal line).
    TPaintOp CellAt(TKHexEditorSelection sel, TKHexEditorArea area) const
    {
        const QPoint inside = CellPoint(sel, area) + QPoint(1, 1);
        // Goes backwards because later fills paint over earlier ones: the last one that covers the
        // point is what the user sees.
        for (qsizetype i = Ops.size() - 1; i >= 0; --i)
            if (Ops[i].Rect.contains(inside))
                return Ops[i];
        // Nothing found gives an empty operation, whose blank brush equals no role name, so the
        // caller's comparison fails with a readable message.
        return {};
    }
    // The text drawn from a cell's left edge, inside its line.
    TPaintOp TextAt(TKHexEditorSelection sel, TKHexEditorArea area) const
    {
        const QPoint cell = CellPoint(sel, area);
        // The x must match exactly, but the text may start somewhat below the cell's top, so any y
        // inside the line is accepted.
        for (qsizetype i = Ops.size() - 1; i >= 0; --i)
            if (Ops[i].Kind == QStringLiteral("TextOut") && Ops[i].At.x() == cell.x()
                && Ops[i].At.y() >= cell.y() && Ops[i].At.y() < cell.y() + E.CharHeight())
                return Ops[i];
        return {};
    }
    // The last call that covers the horizontal line under a cell.
    TPaintOp LineUnder(TKHexEditorSelection sel, TKHexEditorArea area) const
    {
        // The lowest pixel row of the cell, where its horizontal line is drawn.
        const QPoint under = CellPoint(sel, area) + QPoint(1, E.CharHeight() - 1);
        for (qsizetype i = Ops.size() - 1; i >= 0; --i)
            if (Ops[i].Rect.contains(under))
                return Ops[i];
        return {};
    }

    TKHexEditorCore E;
    // From a colour as text to the name of its role; filled once in SetUp.
    QMap<QString, QString> Names;
    // The calls of the last Paint in drawing order, on which the backward searches depend.
    QList<TPaintOp> Ops;
};

} // namespace

TEST_F(HexPaint, CellsTakeTheSelectionCaretAndFocusColours)
{
    const QString sel = QStringLiteral("Selection background");
    const QString selText = QStringLiteral("Selection text");
    const QString focusedSel = QStringLiteral("Focused selection background");
    const QString focusedText = QStringLiteral("Focused selection text");
    const QString caret = QStringLiteral("Inactive caret background");
    const QString caretText = QStringLiteral("Inactive caret text");
    const QString caretSel = QStringLiteral("Selected inactive caret background");
    const QString caretSelText = QStringLiteral("Selected inactive caret text");
    const QString digitBk = QStringLiteral("Digit area background");
    // Even and odd count the digit groups, not the bytes: with two bytes to a group, byte 5 is in
    // group 2 and byte 7 in group 3.
    const QString even = QStringLiteral("Digit area even column");
    const QString textBk = QStringLiteral("Text area background");
    const QString textText = QStringLiteral("Text area text");
    const QString address = QStringLiteral("Address area background");
    struct Cell
    {
        TKHexEditorSelection Sel;
        TKHexEditorArea Area;
        // Both are role names; Text is the font's colour, not the character that is drawn.
        QString Bk, Text;
    };
    // The end of the selection is where the caret stands. From 2.0 to 5.0 it lies just past the
    // selection, while from 6.0 back to 2.0 it lies on a selected cell and takes the combined
    // colours. Half a byte, 7.1 to 8.0, colours one digit but the whole text cell, and a line that
    // holds part of the selection has its address coloured too.
    struct Case
    {
        const char *label;
        bool focused;
        TKHexEditorArea editArea;
        TKHexEditorSelection start, end;
        std::vector<Cell> cells;
    } cases[] = {
        {"unfocused: selection colours, the caret cell in the inactive caret's", false, eaDigits,
            {2, 0}, {5, 0},
            {{{2, 0}, eaDigits, sel, selText}, {{4, 1}, eaDigits, sel, selText},
                {{3, 0}, eaText, sel, selText}, {{5, 0}, eaDigits, caret, caretText},
                {{5, 1}, eaDigits, digitBk, even}, {{5, 0}, eaText, caret, caretText},
                {{1, 1}, eaDigits, digitBk, even}, {{6, 0}, eaText, textBk, textText},
                {{0, 0}, eaAddress, sel, selText}}},
        {"focused digits: focused colours there only, no painted caret", true, eaDigits, {2, 0},
            {5, 0},
            {{{2, 0}, eaDigits, focusedSel, focusedText}, {{3, 0}, eaText, sel, selText},
                {{5, 0}, eaDigits, digitBk, even}, {{5, 0}, eaText, textBk, textText},
                {{0, 0}, eaAddress, sel, selText}}},
        {"focused text", true, eaText, {2, 0}, {5, 0},
            {{{2, 0}, eaDigits, sel, selText}, {{3, 0}, eaText, focusedSel, focusedText}}},
        {"focused address", true, eaAddress, {2, 0}, {5, 0},
            {{{0, 0}, eaAddress, focusedSel, focusedText}, {{2, 0}, eaDigits, sel, selText},
                {{16, 0}, eaAddress, address, QStringLiteral("Address area text")}}},
        {"caret at the selection's start: selected inactive caret colours", false, eaDigits, {6, 0},
            {2, 0},
            {{{2, 0}, eaDigits, caretSel, caretSelText}, {{2, 1}, eaDigits, sel, selText},
                {{2, 0}, eaText, caretSel, caretSelText}, {{3, 0}, eaText, sel, selText},
                {{6, 0}, eaDigits, digitBk, QStringLiteral("Digit area odd column")}}},
        {"selection inside one byte: its low digit only", false, eaDigits, {7, 1}, {8, 0},
            {{{7, 0}, eaDigits, digitBk, QStringLiteral("Digit area odd column")},
                {{7, 1}, eaDigits, sel, selText}, {{8, 0}, eaDigits, caret, caretText},
                {{7, 0}, eaText, sel, selText}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // One editor serves all the cases, so each sets focus, area and both ends again and
        // inherits nothing from the case before.
        E.SetFocused(c.focused);
        E.SetEditArea(c.editArea);
        E.SetSelStart(c.start);
        E.SetSelEnd(c.end);
        // Stops here if the editor refused the area, since the colours expected below depend on
        // it.
        ASSERT_EQ(E.EditArea(), c.editArea);
        if (c.editArea != eaAddress) {
            ASSERT_EQ(E.CaretVisible(), c.focused);
        }
        Paint();
        for (const Cell &cell : c.cells) {
            SCOPED_TRACE(testing::Message() << "cell " << cell.Sel.Index << "." << cell.Sel.Digit
                                            << " area " << int(cell.Area));
            EXPECT_EQ(CellAt(cell.Sel, cell.Area).Brush, cell.Bk);
            const TPaintOp text = TextAt(cell.Sel, cell.Area);
            // A missing text would also give the wrong font; this check tells the two failures
            // apart.
            EXPECT_FALSE(text.Text.isEmpty());
            EXPECT_EQ(text.Font, cell.Text);
        }
    }
}

TEST_F(HexPaint, EachCharacterIsDrawnAtItsCellsLeftEdge)
{
    // Both ends on the same position leave no selection and put the caret on byte 0.
    E.SetSelStart({0, 0});
    E.SetSelEnd({0, 0});
    Paint();
    struct Cell
    {
        TKHexEditorSelection Sel;
        TKHexEditorArea Area;
        const char *text;
    } cells[] = {{{0, 0}, eaDigits, "4"}, {{0, 1}, eaDigits, "1"}, {{1, 1}, eaDigits, "2"},
        {{25, 0}, eaDigits, "5"}, {{25, 1}, eaDigits, "a"}, {{1, 0}, eaText, "B"},
        {{16, 0}, eaText, "Q"}};
    for (const Cell &c : cells) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TextAt(c.Sel, c.Area).Text, QString::fromLatin1(c.text));
    }
}

TEST_F(HexPaint, SelectedCellsHaveTheHighlightedLineUnderThem)
{
    // Added to the styles already set, so the columns stay and only the lines are new.
    E.SetDrawStyles(E.DrawStyles() | edHorzLines);
    E.SetSelStart({2, 0});
    E.SetSelEnd({4, 0});
    Paint();
    // Bytes 2 and 3 are selected, so their cells and the address of their line get the highlighted
    // line. Byte 5 and the second line's address lie outside and keep the ordinary one.
    EXPECT_EQ(LineUnder({2, 1}, eaDigits).Brush, QStringLiteral("Lines highlight"));
    EXPECT_EQ(LineUnder({3, 0}, eaText).Brush, QStringLiteral("Lines highlight"));
    EXPECT_EQ(LineUnder({0, 0}, eaAddress).Brush, QStringLiteral("Lines highlight"));
    EXPECT_EQ(LineUnder({5, 0}, eaDigits).Brush, QStringLiteral("Horizontal lines"));
    EXPECT_EQ(LineUnder({16, 0}, eaAddress).Brush, QStringLiteral("Horizontal lines"));
}

TEST_F(HexPaint, TheLinesAndColumnsOfTheScrollPositionAreDrawn)
{
    E.SetData(QByteArray(16 * 100, 'k'));
    const int ch = E.CharHeight();
    const int cw = E.CharWidth();
    // The width is less than a whole line, which leaves room to scroll sideways by 3.
    E.SetClientSize(300, 10 * ch + ch / 2); // ten whole lines and part of one
    E.SetTopLine(40);
    E.SetLeftChar(3);
    // Confirms that neither scroll position was clamped; the rows and offsets expected below are
    // worked out from these two values.
    ASSERT_EQ(E.TopLine(), 40);
    ASSERT_EQ(E.LeftChar(), 3);
    Paint();

    // The rows: one per line from the top line, the partly shown one included.
    QList<int> rows;
    QStringList addresses;
    // The address is drawn one character to a call, so this is also the number of its texts in
    // each row.
    const int addressCells = int(E.AddressPrefix().size()) + E.AddressSize();
    // Collects each new y in drawing order, so the loop below also proves that the rows are drawn
    // from top to bottom.
    for (const TPaintOp &op : Ops)
        if (op.Kind == QStringLiteral("TextOut") && !rows.contains(op.At.y()))
            rows.append(op.At.y());
    for (int row = 0; row < rows.size(); ++row) {
        SCOPED_TRACE(row);
        // The division drops the small offset of the text inside its line and leaves the row's
        // number.
        EXPECT_EQ(rows[row] / ch, row);
        QString address;
        int texts = 0;
        for (const TPaintOp &op : Ops)
            if (op.Kind == QStringLiteral("TextOut") && op.At.y() == rows[row]) {
                // Relies on the address being drawn first in each row, from left to right.
                if (texts++ < addressCells)
                    address += op.Text;
            }
        addresses << address;
        // Two digits and one character for each of 16 bytes, 48 texts besides the address. Cells
        // beyond the narrow view are drawn too, and the gaps between groups draw no text.
        EXPECT_EQ(texts, addressCells + 16 * 2 + 16) << "every cell of a full line";
    }
    EXPECT_EQ(rows.size(), 11);
    ASSERT_FALSE(addresses.isEmpty());
    EXPECT_EQ(addresses.first(), E.AddressText(40 * 16));
    EXPECT_EQ(addresses.last(), E.AddressText(50 * 16));

    // The columns: the first cell starts LeftChar cells left of the view.
    EXPECT_EQ(CellAt({40 * 16, 0}, eaAddress).Rect.left(), -3 * cw);
    // The prefix starts outside the view and is still drawn, so the columns after it keep their
    // places.
    EXPECT_EQ(TextAt({40 * 16, 0}, eaAddress).At.x(), -3 * cw);
    EXPECT_EQ(TextAt({40 * 16, 0}, eaAddress).Text, E.AddressPrefix().left(1));
}

TEST_F(HexPaint, NothingIsDrawnPastTheDataEnd)
{
    // The second line holds bytes 16 to 19 only, so the end position 20 falls in the middle of it.
    E.SetData(QByteArray(20, 'z'));
    E.SetSelStart({0, 0});
    E.SetSelEnd({0, 0});
    Paint();
    const int ch = E.CharHeight();
    ASSERT_EQ(E.LineCount(), 2);

    const QPoint endDigits = E.SelToPoint({20, 0}, eaDigits);
    const QPoint endText = E.SelToPoint({20, 0}, eaText);
    for (const TPaintOp &op : Ops) {
        if (op.Kind != QStringLiteral("TextOut"))
            continue;
        SCOPED_TRACE(op.Text.toStdString());
        EXPECT_LT(op.At.y(), 2 * ch) << "no third line";
        // Only the short second line needs this. A text there must be left of the end in the digit
        // column, which also admits the address, or between the start of the text column and the
        // end's place in it.
        if (op.At.y() >= endDigits.y()) {
            EXPECT_TRUE(op.At.x() < endDigits.x()
                || (op.At.x() >= E.SelToPoint({16, 0}, eaText).x() && op.At.x() < endText.x()))
                << "no character at or after the end, in either column";
        }
    }
    // The end position and the cells after it keep their column's background.
    for (int p : {20, 21, 27, 31}) {
        // All on the second line, after its last byte. The caret is on byte 0, so no caret colour
        // hides the background at 20.
        SCOPED_TRACE(p);
        EXPECT_EQ(CellAt({p, 0}, eaDigits).Brush, QStringLiteral("Digit area background"));
        EXPECT_EQ(CellAt({p, 1}, eaDigits).Brush, QStringLiteral("Digit area background"));
        EXPECT_EQ(CellAt({p, 0}, eaText).Brush, QStringLiteral("Text area background"));
    }
    // Below the last line only the column backgrounds, the separators and the editor's own.
    const QStringList backgrounds = {QStringLiteral("Address area background"),
        QStringLiteral("Digit area background"), QStringLiteral("Text area background"),
        QStringLiteral("Area separating lines"), QStringLiteral("Editor background")};
    int below = 0;
    // bottom() is the last row inside a rectangle, so a fill that covers just the two lines ends
    // at 2 * ch - 1 and is not counted.
    for (const TPaintOp &op : Ops)
        if (op.Kind == QStringLiteral("FillRect") && op.Rect.bottom() >= 2 * ch) {
            ++below;
            EXPECT_TRUE(backgrounds.contains(op.Brush)) << op.Brush.toStdString();
        }
    // Without this the loop could pass by finding no fill at all below the data.
    EXPECT_GT(below, 0);
}

TEST_F(HexPaint, ADisabledEditorPaintsInItsSchemeAndKeepsTheColourSet)
{
    E.SetSelStart({2, 0});
    E.SetSelEnd({5, 0});
    E.SetEnabledView(false);
    E.SetDisabledDrawStyle(eddGrayed);
    Paint();
    // A selected byte and the caret's byte: both must lose their special colours while the editor
    // is disabled.
    for (TKHexEditorSelection sel : {MakeSelection(3, 0), MakeSelection(5, 0)}) {
        // The window colour belongs to no role in the map, so both sides compare as plain colour
        // text.
        EXPECT_EQ(CellAt(sel, eaDigits).Brush, NameOf(clWindow));
        EXPECT_EQ(TextAt(sel, eaDigits).Font, NameOf(clGrayText));
    }
    // The grey scheme serves the painting only. The editor's own scheme and background setting
    // read as before, so enabling it again needs no repair.
    EXPECT_EQ(E.Colors().ColorScheme(), ecsNormal);
    EXPECT_FALSE(E.Colors().SingleBkGnd());
}

TEST_F(HexPaint, PaintingIntoARectangleClipsToItAndPutsTheClipBack)
{
    TRecordingCanvas canvas;
    // Away from the origin, so a drawing that forgot to add the rectangle's position would show at
    // once.
    const QRect rect(100, 50, 200, 5 * E.CharHeight());
    E.SetSelStart({33, 0});
    E.SetSelEnd({33, 0});
    E.PaintToCanvasEx(canvas, rect, 0, 2);
    const QStringList log = canvas.TakeLog();
    ASSERT_FALSE(log.isEmpty());
    // The clip has to come before any drawing, or the first fills could run outside the rectangle,
    // and it has to be removed last so that the canvas's owner can go on drawing.
    EXPECT_EQ(log.first(), QStringLiteral("Clip = %1").arg(RectText(rect)));
    EXPECT_EQ(log.last(), QStringLiteral("Clip = none"));
    Ops = Replay(log);
    ASSERT_FALSE(Ops.isEmpty());
    EXPECT_EQ(Ops.first().Rect.topLeft(), rect.topLeft());
    const auto text = std::find_if(Ops.begin(), Ops.end(),
        [](const TPaintOp &op) { return op.Kind == QStringLiteral("TextOut"); });
    ASSERT_NE(text, Ops.end());
    // With no sideways scroll the first text, the start of the address prefix, sits right on the
    // rectangle's left edge.
    EXPECT_EQ(text->At.x(), rect.left());
    EXPECT_EQ(text->Text, E.AddressPrefix().left(1));
    // Line 2 holds the caret's byte 33; outside the control no inactive caret is painted.
    for (const TPaintOp &op : Ops)
        EXPECT_NE(op.Brush, QStringLiteral("Inactive caret background"));
}
