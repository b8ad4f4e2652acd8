/*
 * Checks how a text caret picks its shape, sizes it, blinks and asks for repaints, with a fake
 * editor in place of a real one. A test sets the fake's context and calls Show or Update; the
 * caret reads that context, chooses a shape or none, and works out its rectangle. A change to the
 * shape in use reaches the caret without a further call. Blinking is stepped by hand with
 * BlinkTick and drawing is read from a recording canvas, so no test has to wait.
 */
#include "engine/memo/settings/caret.h"

#include "platform/core/exception.h"
#include "platform/gui/canvas.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QStyleHints>

namespace {

// An editor as the caret sees it: a state to set and the rectangles it asked to repaint.
class FakeHost : public IecCaretHost
{
public:
    // Handed out by value, so after Show a test that edits it must call Update before the caret
    // follows.
    TCaretContext Context;
    std::vector<QRect> Invalidated;

    TCaretContext CaretContext() const override { return Context; }
    void InvalidateCaret(const QRect &Rect) override { Invalidated.push_back(Rect); }
};

TEST(CaretShape, SizesInPixelsOrPerCent)
{
    struct Case
    {
        const char *Label;
        int Width, Height;
        int CharWidth, LineHeight;
        QSize Size;
        int YOffset;
    };
    const Case cases[] = {
        {"insert default", -2, 100, 8, 20, QSize(2, 20), 0},
        {"full character", 100, 100, 14, 20, QSize(14, 20), 0},
        {"half height at the bottom", -2, 50, 8, 20, QSize(2, 10), 10},
        {"pixels from the top", -3, -5, 8, 20, QSize(3, 5), 0},
        {"1 per cent of 7 pixels", 1, 100, 7, 20, QSize(1, 20), 0},
        {"0 per cent height", -2, 0, 8, 20, QSize(2, 1), 19},
        {"line of no height uses the cell", -2, 100, 8, 0, QSize(2, 16), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Label);
        TecCaretShape shape(c.Width, c.Height);
        TCaretContext context;
        context.CharWidth = c.CharWidth;
        context.LineHeight = c.LineHeight;
        context.CellHeight = 16;
        // No row expects -1, so a call that leaves the offset unwritten fails.
        int yOffset = -1;
        EXPECT_EQ(TecCaret::CaretSize(shape, context, yOffset), c.Size);
        EXPECT_EQ(yOffset, c.YOffset);
    }
}

TEST(CaretShape, RefusesMoreThanAHundredPerCent)
{
    TecCaretShape shape;
    int changes = 0;
    shape.OnChange = [&](TecCaretShape *) { ++changes; };
    try {
        shape.SetWidth(101);
        FAIL() << "accepted";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Caret width should be less 100%"));
    }
    try {
        shape.SetHeight(101);
        FAIL() << "accepted";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Caret height should be less 100%"));
    }
    // A refused value must leave the old one in place and send no notification.
    EXPECT_EQ(shape.Width(), -2);
    EXPECT_EQ(shape.Height(), 100);
    EXPECT_EQ(changes, 0);
    shape.SetWidth(100);
    EXPECT_EQ(changes, 1);
    shape.SetStretch(false); // no picture: nothing changes on screen
    EXPECT_EQ(changes, 1);
    // Setting the picture is the second change. With a picture present, stretching shows on screen
    // and counts as the third.
    shape.SetBitmap(QImage(4, 4, QImage::Format_RGB32));
    shape.SetStretch(true);
    EXPECT_EQ(changes, 3);
}

TEST(Caret, ChoosesTheShapeForTheEditorsState)
{
    FakeHost host;
    TecCaret caret(&host);
    struct Case
    {
        const char *Label;
        bool ReadOnly, AlwaysShow, Replace, InText, UseCustom;
        // Null means that no caret is to be shown.
        TecCaretShape *Expected;
    };
    const Case cases[] = {
        {"insert", false, false, false, true, false, caret.Insert()},
        {"overwrite inside the text", false, false, true, true, false, caret.Overwrite()},
        {"overwrite at the line end", false, false, true, false, false, caret.Insert()},
        {"read-only", true, false, false, true, false, nullptr},
        {"read-only, always shown", true, true, false, true, false, caret.ReadOnly()},
        {"custom wins", true, false, true, true, true, caret.Custom()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Label);
        TCaretContext context;
        context.ReadOnly = c.ReadOnly;
        context.AlwaysShowCaret = c.AlwaysShow;
        context.ReplaceMode = c.Replace;
        context.InText = c.InText;
        caret.SetUseCustom(c.UseCustom);
        EXPECT_EQ(caret.ChooseShape(context), c.Expected);
    }
    EXPECT_EQ(caret.ReadOnly()->Width(), -1);
    EXPECT_EQ(caret.Overwrite()->Width(), 100);
    EXPECT_EQ(caret.Insert()->Width(), -2);
}

TEST(Caret, ShowsWhereAskedAndHidesWithoutAShape)
{
    FakeHost host;
    host.Context.LineHeight = 20;
    host.Context.CharWidth = 9;
    TecCaret caret(&host);
    caret.Show(QPoint(30, 40));
    ASSERT_TRUE(caret.IsShown());
    EXPECT_EQ(caret.CaretRect(), QRect(30, 40, 2, 20));
    caret.Insert()->SetHeight(50);
    // Half of 20 is 10, and the top moves down to 40 + 10. The setter alone does this, with no
    // Update.
    EXPECT_EQ(caret.CaretRect(), QRect(30, 50, 2, 10));

    host.Context.ReplaceMode = true;
    host.Context.InText = true;
    caret.Update();
    EXPECT_EQ(caret.CurrentShape(), caret.Overwrite());
    // The overwrite shape is 100 per cent wide, so it takes the whole CharWidth of 9.
    EXPECT_EQ(caret.CaretRect().width(), 9);

    host.Context.ReadOnly = true;
    caret.Update();
    EXPECT_FALSE(caret.IsShown());
    host.Context.ReadOnly = false;
    // The editor is writable again here, so the lost focus alone keeps the caret hidden.
    host.Context.Focused = false;
    caret.Update();
    EXPECT_FALSE(caret.IsShown());
}

TEST(Caret, ChangingTheShapeInUseRebuildsAndRepaintsAtOnce)
{
    FakeHost host;
    TecCaret caret(&host);
    caret.Show(QPoint(0, 0));
    // Drops the repaints requested by Show, so that what follows comes from the colour change.
    host.Invalidated.clear();
    caret.Insert()->SetColor(clRed);
    EXPECT_TRUE(caret.IsShown());
    EXPECT_EQ(caret.CurrentShape(), caret.Insert());
    EXPECT_FALSE(host.Invalidated.empty());

    host.Invalidated.clear();
    caret.Overwrite()->SetColor(clBlue); // not in use
    EXPECT_TRUE(host.Invalidated.empty());

    TRecordingCanvas canvas;
    caret.Paint(canvas);
    // The shape now has a colour of its own and is filled; with the default colour the caret
    // inverts, as the blink test shows.
    EXPECT_TRUE(canvas.Log().contains(QStringLiteral("FillRect 0,0,2,16")));
}

TEST(Caret, BlinksByItselfAndLeavesTheDesktopAlone)
{
    FakeHost host;
    TecCaret caret(&host);
    const int desktop = QGuiApplication::styleHints()->cursorFlashTime();
    caret.Insert()->SetBlinkTime(200);
    caret.Show(QPoint(5, 5));
    EXPECT_EQ(caret.BlinkInterval(), 200);
    EXPECT_TRUE(caret.Blinking());
    EXPECT_EQ(QGuiApplication::styleHints()->cursorFlashTime(), desktop);

    EXPECT_TRUE(caret.BlinkOn());
    caret.BlinkTick();
    EXPECT_FALSE(caret.BlinkOn());
    TRecordingCanvas canvas;
    caret.Paint(canvas);
    EXPECT_TRUE(canvas.Log().isEmpty());
    caret.BlinkTick();
    caret.Paint(canvas);
    // The numbers are left, top, right and bottom: a 2 by 16 caret at 5,5 ends at 7,21.
    EXPECT_TRUE(canvas.Log().contains(QStringLiteral("InvertRect 5,5,7,21")));

    // A move shows the caret at once.
    caret.BlinkTick();
    caret.Show(QPoint(6, 5));
    EXPECT_TRUE(caret.BlinkOn());

    caret.Insert()->SetBlinkTime(0);
    // Time 0 falls back to the desktop's setting. Qt gives a full on and off cycle, so one phase
    // is half: 1000 becomes 500. A desktop value of 0 means no blinking and stays 0.
    EXPECT_EQ(caret.BlinkInterval(), desktop > 0 ? std::max(desktop / 2, 1) : 0);
    caret.Hide();
    EXPECT_FALSE(caret.Blinking());
    EXPECT_EQ(QGuiApplication::styleHints()->cursorFlashTime(), desktop);
}

} // namespace
