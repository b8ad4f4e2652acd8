/*
 * Drives a small TKCustomControl subclass through painting, resizing, scrolling and mouse events
 * and checks which of its handlers run. The subclass notes the calls in plain members that the
 * tests read afterwards. Scroll bars are first set through the control and then moved directly, to
 * tell a change made by the program from one made by the user.
 */
#include "platform/gui/customcontrol.h"

#include "platform/gui/canvas.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPixmap>
#include <QScrollBar>

namespace {

// Fills its viewport in red through the canvas and writes down what the shell asks of it.
class TProbeControl : public TKCustomControl
{
public:
    using TKCustomControl::TKCustomControl;

    QList<std::pair<Qt::Orientation, int>> Moves;
    int Sizes = 0;
    int Paints = 0;
    // Starts at a point no real move inside the viewport gives, so a missing call shows.
    QPoint CursorAsked {-1, -1};

protected:
    void PaintToCanvas(TCanvas &canvas) override
    {
        ++Paints;
        canvas.SetBrushColor(clRed);
        canvas.FillRect(viewport()->rect());
    }
    void UpdateSize() override { ++Sizes; }
    void SetMouseCursor(int x, int y) override { CursorAsked = QPoint(x, y); }
    void ScrollBarMoved(Qt::Orientation axis, int position) override
    {
        Moves.append({axis, position});
    }
};

class CustomControlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Control.resize(120, 90);
        Control.show();
    }

    TProbeControl Control;
};

} // namespace

TEST_F(CustomControlTest, PaintsTheViewportThroughACanvasOnIt)
{
    const QImage image = Control.viewport()->grab().toImage();
    ASSERT_GT(Control.Paints, 0);
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(image.width() - 1, image.height() - 1), QColor(Qt::red));
}

TEST_F(CustomControlTest, SettingTheBarsDoesNotEchoButTheUsersScrollIsReported)
{
    Control.SetScrollBarState(Qt::Vertical, {true, 100, 10, 30});
    Control.SetScrollBarState(Qt::Horizontal, {false, 50, 60, 0});
    QScrollBar *bar = Control.verticalScrollBar();
    // 100 - 10 + 1 = 91: from there a page of 10 reaches position 100.
    EXPECT_EQ(bar->maximum(), 91) << "the last position shows the last page";
    EXPECT_EQ(bar->pageStep(), 10);
    EXPECT_EQ(bar->value(), 30);
    EXPECT_EQ(Control.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(Control.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_TRUE(Control.Moves.isEmpty());

    bar->setValue(45);
    ASSERT_EQ(Control.Moves.size(), 1);
    EXPECT_EQ(Control.Moves[0], std::make_pair(Qt::Vertical, 45));

    Control.SetScrollBarState(Qt::Vertical, {false, 5, 10, 0});
    EXPECT_EQ(Control.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    // 45 no longer fits a range of 5, yet setting the new state adds no move to the one already
    // counted.
    EXPECT_EQ(Control.Moves.size(), 1);
}

TEST_F(CustomControlTest, ResizesAndMouseMovesReachTheirHandlers)
{
    // Showing the control may already have called UpdateSize, so the test compares with the count
    // so far.
    const int sizes = Control.Sizes;
    Control.resize(200, 150);
    QCoreApplication::processEvents();
    EXPECT_GT(Control.Sizes, sizes);

    QMouseEvent move(QEvent::MouseMove, QPointF(7, 9), QPointF(7, 9), Qt::NoButton, Qt::NoButton,
        Qt::NoModifier);
    // A scroll area takes mouse input on its viewport, and sendEvent delivers the event before it
    // returns.
    QCoreApplication::sendEvent(Control.viewport(), &move);
    EXPECT_EQ(Control.CursorAsked, QPoint(7, 9));
}
