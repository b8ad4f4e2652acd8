/*
 * Checks the shrinking marker animation, first alone and then inside an editor. Animate starts a
 * run at a point, Tick moves it on by one frame, and PaintFrame or the editor's own paint draws
 * the current size. The tests call Tick themselves, so frame counts do not depend on timing.
 */
#include "engine/memo/settings/animation.h"

#include "engine/memo/control/publishedmemo.h"
#include "platform/gui/canvas.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {

TEST(Animation, DefaultsAndRefusedSteps)
{
    TSyntAnimation anim;
    EXPECT_TRUE(anim.Enabled());
    EXPECT_EQ(anim.Interval(), 10);
    EXPECT_EQ(anim.Radius(), 100);
    EXPECT_EQ(anim.Step(), 10);
    EXPECT_EQ(anim.MarkerAnim(), TSyntAnimation::atCircle);
    EXPECT_EQ(anim.BookmarkAnim(), TSyntAnimation::atRect);
    // Zero and negative steps are ignored and the old value stays; with such a step the size would
    // never shrink to its end.
    anim.SetStep(0);
    anim.SetStep(-3);
    EXPECT_EQ(anim.Step(), 10);
}

TEST(Animation, ShrinksOverNineFramesThenStops)
{
    TSyntAnimation anim;
    anim.Animate(QPoint(50, 50), TSyntAnimation::atRect);
    EXPECT_TRUE(anim.Running());
    // Starting a run draws nothing yet; the first frame needs a Tick.
    EXPECT_FALSE(anim.HaveDrawn());
    std::vector<int> sizes;
    while (anim.Running()) {
        anim.Tick();
        if (anim.HaveDrawn())
            sizes.push_back(anim.Size());
    }
    // From radius 100 with step 10, the first tick already gives 90. The tenth would reach 0, so
    // it ends the run without a frame.
    EXPECT_EQ(sizes, (std::vector<int> {90, 80, 70, 60, 50, 40, 30, 20, 10}));
    EXPECT_FALSE(anim.HaveDrawn());

    anim.SetEnabled(false);
    anim.Animate(QPoint(1, 1), TSyntAnimation::atRect);
    EXPECT_FALSE(anim.Running());
    // Enabled again, so that atNone alone accounts for the refusal below.
    anim.SetEnabled(true);
    anim.Animate(QPoint(1, 1), TSyntAnimation::atNone);
    EXPECT_FALSE(anim.Running());
}

TEST(Animation, DrawsEachShapeInItsSquare)
{
    struct Case
    {
        TSyntAnimation::TAnimationType Type;
        QString Expected;
    };
    // One tick takes radius 40 to 30, so the square runs from 50-30=20 to 50+30+1=81. The ellipse
    // halves the height: 50-15=35 to 50+15+1=66.
    const Case cases[] = {
        {TSyntAnimation::atCircle, QStringLiteral("Ellipse 20,20,81,81")},
        {TSyntAnimation::atRect, QStringLiteral("Rectangle 20,20,81,81")},
        {TSyntAnimation::atEllipse, QStringLiteral("Ellipse 20,35,81,66")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.Type));
        TSyntAnimation anim;
        anim.SetRadius(40);
        anim.Animate(QPoint(50, 50), c.Type);
        anim.Tick();
        TRecordingCanvas canvas;
        anim.PaintFrame(canvas);
        EXPECT_TRUE(canvas.Log().contains(c.Expected)) << canvas.Log().join(u'\n').toStdString();
        EXPECT_EQ(canvas.Pen().Mode(), TPen::pmCopy);
    }
}

// The frame is part of the editor's paint: while it runs the paint differs, and once it ended
// the paint is exactly the one without animation.
TEST(Animation, LeavesNoResidueInTheEditor)
{
    engine::TSyntaxMemo memo;
    // A visible caret could make two grabs differ by itself.
    memo.Caret()->SetVisible(false);
    memo.resize(300, 200);
    memo.show();
    memo.Lines()->SetTextStr(QStringLiteral("some text\r\nmore text"));
    const QImage plain = memo.viewport()->grab().toImage();

    int custom = 0;
    memo.OnAnimate = [&](QObject *, const QPoint &, int) { ++custom; };
    memo.Animation()->Animate(QPoint(100, 80), memo.Animation()->BookmarkAnim());
    memo.Animation()->Tick();
    EXPECT_NE(memo.viewport()->grab().toImage(), plain);

    // A new animation while one runs takes the old frame off first.
    memo.Animation()->Animate(QPoint(150, 100), TSyntAnimation::atCustom);
    memo.Animation()->Tick();
    memo.viewport()->grab();
    // The handler was already set when the rectangle was painted, so a count of 1 also shows that
    // built-in shapes do not call it.
    EXPECT_EQ(custom, 1);
    while (memo.Animation()->Running())
        memo.Animation()->Tick();
    EXPECT_EQ(memo.viewport()->grab().toImage(), plain);
}

} // namespace
