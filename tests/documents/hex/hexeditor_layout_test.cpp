// Layout and painting of the editor widget on the offscreen platform.

#include "documents/hex/hexeditor.h"
#include "platform/gui/canvas.h"
#include "platform/gui/graphics.h"

#include <QImage>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Shows a real editor widget and checks its geometry in both directions: positions are turned into
// points, and points, clicks and key presses into positions, data and scrolling. Googletest builds
// a new fixture for each test, so the settings made on E do not carry over. Colours are checked by
// painting the view into an image and reading single pixels.
class HexLayout : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The size matters to the tests: 900 pixels hold a whole default line, so no horizontal
        // bar is needed, while 400 pixels are too low for long data.
        E.resize(900, 400);
        E.show();
    }

    // Reads one pixel inside the cell's corner, where the background shows and a glyph normally
    // does not reach.
    QColor PixelIn(const QImage &image, QPoint cellTopLeft)
    {
        return image.pixelColor(cellTopLeft + QPoint(1, 1));
    }

    TKHexEditor E;
};

} // namespace

TEST_F(HexLayout, DigitColumnWidths)
{
    // Digits is two per byte plus one gap between groups: 32 + 7 = 39, 48 + 23 = 71 and, with
    // groups of 4, 4 and 2 bytes, 20 + 2 = 22. The total adds ten address cells, four cells of
    // spacing and one text cell per byte.
    struct Case
    {
        int lineSize, grouping, digits, total;
    } cases[] = {{16, 2, 39, 10 + 1 + 1 + 39 + 1 + 1 + 16}, {24, 1, 71, 10 + 4 + 71 + 24},
        {10, 4, 22, 10 + 4 + 22 + 10}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.lineSize);
        // Set before the grouping, which is limited by the line size.
        E.SetLineSize(c.lineSize);
        E.SetDigitGrouping(c.grouping);
        EXPECT_EQ(E.GetAreaDimensions().Digits, c.digits);
        EXPECT_EQ(E.GetAreaDimensions().TotalHorz, c.total);
    }
    E.SetDrawStyles(edDigits);
    // Continues with the last case's settings: with only the digits shown, the address, the text
    // and all the spacing around them take no room.
    EXPECT_EQ(E.GetAreaDimensions().TotalHorz, 22);
}

TEST_F(HexLayout, Addresses)
{
    EXPECT_EQ(E.AddressText(0x1234), QStringLiteral("0x00001234"));
    E.SetAddressMode(eamDec);
    E.SetAddressSize(3);
    // Too small an address size drops the leading digits: 1600 keeps its last three, 600. The
    // prefix stays "0x" in decimal mode too.
    EXPECT_EQ(E.AddressText(1600), QStringLiteral("0x600"));
}

TEST_F(HexLayout, EmptyEditorShowsOneLine)
{
    EXPECT_TRUE(E.Empty());
    EXPECT_EQ(E.LineCount(), 1);
    EXPECT_EQ(E.CaretPos(), MakeSelection(0, 0));
    TKHexEditorArea area = eaNone;
    const QPoint p = E.SelToPoint({0, 0}, eaDigits);
    EXPECT_EQ(E.PointToSel(p + QPoint(1, 1), false, area), MakeSelection(0, 0));
    EXPECT_EQ(area, eaDigits);
    // One line further down there is no position, even though the view goes on: the index is -1
    // and the area comes back as eaNone.
    EXPECT_EQ(E.PointToSel(p + QPoint(1, E.CharHeight() + 1), false, area).Index, -1);
    EXPECT_EQ(area, eaNone);
}

TEST_F(HexLayout, PointsAndPositionsMapBothWays)
{
    E.SetData(QByteArray(100, 'x'));
    const int cw = E.CharWidth();
    for (TKHexEditorArea a : {eaDigits, eaText}) {
        for (TKHexEditorSelection s : {MakeSelection(0, 0), MakeSelection(17, 1),
                 MakeSelection(47, 0), MakeSelection(100, 0)}) {
            // A text cell stands for the whole byte, so a second digit could not survive the way
            // there and back.
            if (a == eaText)
                s.Digit = 0;
            SCOPED_TRACE(QStringLiteral("%1 %2.%3").arg(a).arg(s.Index).arg(s.Digit).toStdString());
            TKHexEditorArea area = eaNone;
            // One pixel inside the cell stays in its left half; the right half can belong to the
            // next position, as the checks below show.
            EXPECT_EQ(E.PointToSel(E.SelToPoint(s, a) + QPoint(1, 1), false, area), s);
            EXPECT_EQ(area, a);
        }
    }
    TKHexEditorArea area = eaNone;
    // The right half of a byte's second digit is the next byte's first digit.
    QPoint p = E.SelToPoint({5, 1}, eaDigits) + QPoint(cw - 1, 1);
    EXPECT_EQ(E.PointToSel(p, false, area), MakeSelection(6, 0));
    // The right half of a character puts the caret after it.
    p = E.SelToPoint({5, 0}, eaText) + QPoint(cw - 1, 1);
    EXPECT_EQ(E.PointToSel(p, false, area), MakeSelection(6, 0));
    // Moves left over the spacing before the digits and three pixels more, into the address side.
    // Subtracting a y of -1 moves the point one pixel down, into the line.
    p = E.SelToPoint({0, 0}, eaDigits) - QPoint(E.GetAreaDimensions().DigitsIn * cw + 3, -1);
    E.PointToSel(p, false, area);
    EXPECT_EQ(area, eaAddress);

    // A click goes through the mouse handler to the command.
    QTest::mouseClick(
        E.viewport(), Qt::LeftButton, {}, E.SelToPoint({20, 1}, eaDigits) + QPoint(1, 1));
    EXPECT_EQ(E.CaretPos(), MakeSelection(20, 1));
}

TEST_F(HexLayout, ScrollingClampsAndHidesTheBar)
{
    // 10000 / 16 + 1 = 626 lines, far more than the height shows, so both scroll positions can be
    // pushed past their limits.
    E.SetData(QByteArray(10000, 'x'));
    E.SetLeftChar(1000);
    EXPECT_EQ(E.LeftChar(), E.GetMaxLeftChar());
    EXPECT_FALSE(E.HorzScrollBar().Visible); // 900 pixels hold a whole line
    EXPECT_TRUE(E.VertScrollBar().Visible);
    E.SetTopLine(100000);
    EXPECT_EQ(E.TopLine(), E.GetMaxTopLine());
    // The command has to scroll as well as move the caret, or the caret would be left outside the
    // view.
    E.ExecuteCommand(ecEditorBottom);
    EXPECT_TRUE(E.CaretInView());
    E.ExecuteCommand(ecEditorTop);
    EXPECT_EQ(E.TopLine(), 0);
}

TEST_F(HexLayout, KeysTypeIntoTheData)
{
    // Two digits make one byte: 4 and a give 0x4A, the letter J, and the caret ends at 1.0.
    QTest::keyClicks(&E, QStringLiteral("4a"));
    EXPECT_EQ(E.Data(), QByteArray("J"));
    // One step left is one digit, from 1.0 to 0.1. It is recorded for undo, which is why the first
    // Ctrl+Z below only puts the caret back.
    QTest::keyClick(&E, Qt::Key_Left);
    EXPECT_EQ(E.CaretPos(), MakeSelection(0, 1));
    QTest::keyClick(&E, Qt::Key_Z, Qt::ControlModifier); // the caret move first
    EXPECT_EQ(E.CaretPos(), MakeSelection(1, 0));
    QTest::keyClick(&E, Qt::Key_Z, Qt::ControlModifier); // then both typed digits
    EXPECT_TRUE(E.Empty());
}

TEST_F(HexLayout, SelectionAndInactiveCaretArePaintedInTheirColours)
{
    // Three colours that differ from each other and from the black fill, so a pixel that was never
    // painted cannot pass for a painted one.
    const TColor sel = RGBColor(0, 200, 0);
    const TColor caret = RGBColor(200, 0, 200);
    const TColor digitBk = RGBColor(250, 250, 210);
    E.Colors().SetColor(ciSelBkGnd, sel);
    E.Colors().SetColor(ciInactiveCaretBkGnd, caret);
    E.Colors().SetColor(ciDigitBkGnd, digitBk);
    E.SetData(QByteArray(64, 'x'));
    E.SetSelStart({2, 0});
    E.SetSelEnd({5, 0});
    ASSERT_FALSE(E.CaretVisible()); // no focus: the caret is painted, not shown

    QImage image(E.viewport()->size(), QImage::Format_RGB32);
    image.fill(Qt::black);
    {
        // The inner block destroys the canvas and then the painter, so painting has ended before
        // the pixels are read.
        QPainter painter(&image);
        TCanvas canvas(&painter);
        E.PaintView(canvas);
    }
    // The selection from 2.0 to 5.0 covers bytes 2 to 4, so byte 3 has its colour in both columns.
    EXPECT_EQ(PixelIn(image, E.SelToPoint({3, 1}, eaDigits)), ColorToQColor(sel));
    EXPECT_EQ(PixelIn(image, E.SelToPoint({3, 0}, eaText)), ColorToQColor(sel));
    // The caret stands on the end position, 5.0, and takes one digit cell only; the second digit
    // of the same byte keeps the area's background.
    EXPECT_EQ(PixelIn(image, E.SelToPoint({5, 0}, eaDigits)), ColorToQColor(caret));
    EXPECT_EQ(PixelIn(image, E.SelToPoint({5, 1}, eaDigits)), ColorToQColor(digitBk));
    EXPECT_EQ(PixelIn(image, E.SelToPoint({40, 0}, eaDigits)), ColorToQColor(digitBk));

    // Disabled and greyed, every background is the window colour.
    E.SetDisabledDrawStyle(eddGrayed);
    E.setEnabled(false);
    {
        QPainter painter(&image);
        TCanvas canvas(&painter);
        E.PaintView(canvas);
    }
    EXPECT_EQ(PixelIn(image, E.SelToPoint({3, 1}, eaDigits)), ColorToQColor(clWindow));
}

TEST(HexCaret, LosingTheFocusHidesTheCaret)
{
    TKHexEditorCore core;
    core.SetFocused(true);
    EXPECT_TRUE(core.CaretVisible());
    EXPECT_FALSE(core.CaretRect().isEmpty());
    // Taken before the mode changes, to show that the insert caret is narrower than a cell.
    const int insertWidth = core.CaretRect().width();
    core.ExecuteCommand(ecToggleMode);
    EXPECT_EQ(core.CaretRect().width(), core.CharWidth()); // overwrite: a whole cell
    EXPECT_LT(insertWidth, core.CharWidth());
    core.SetFocused(false);
    EXPECT_FALSE(core.CaretVisible());
    // A hidden caret has an empty rectangle, so nobody who draws from it leaves a mark.
    EXPECT_TRUE(core.CaretRect().isEmpty());
}
