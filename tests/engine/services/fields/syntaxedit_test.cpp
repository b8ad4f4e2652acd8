/*
 * Checks the single-line edit field and its variant with buttons, from text, font height and focus
 * to button layout, presses, painting and hints. The button tests call the mouse handlers directly
 * with viewport coordinates, so a press, its moves and its release must come in that order. Time
 * is moved by hand through fake clocks, both for the repeat of a held button and for the hint
 * delay, which keeps the results independent of real time. The fixtures show the widget and
 * process events before measuring, because positions depend on the laid-out viewport.
 */
#include "engine/services/fields/btnsyntaxedit.h"
#include "fieldstesthelp.h"

#include "engine/memo/paint/hintwindow.h"
#include "engine/text/store/memostrings.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>

using namespace korvex::test;

namespace {

TEST(SyntaxEdit, LineBreakPairsAreDroppedFromWhatIsSet)
{
    TCustomSyntaxEdit edit;
    // The pair is removed without a space in its place, so the two halves join into one word.
    edit.SetText(QStringLiteral("a\r\nb"));
    EXPECT_EQ(edit.Text(), QStringLiteral("ab"));
    EXPECT_FALSE(edit.MultiLine());
    // In this mode Tab leaves the field instead of entering a tab character, which the dialog test
    // below relies on.
    EXPECT_EQ(edit.TabMode(), TCustomSyntaxMemo::tmDialog);
}

TEST(SyntaxEdit, HeightFollowsTheFont)
{
    TCustomSyntaxEdit edit;
    EXPECT_EQ(edit.height(), edit.AutoHeight());
    TFont big = edit.Font();
    // The negative height asks for characters about 30 pixels tall, so the field around them has
    // to be taller than 30.
    big.SetHeight(-30);
    edit.SetFont(big);
    EXPECT_EQ(edit.height(), edit.AutoHeight());
    EXPECT_GT(edit.height(), 30);
    edit.SetAutoSize(false);
    edit.resize(edit.width(), 80);
    EXPECT_EQ(edit.height(), 80);
}

// The height follows the font however the font reaches the control: the edit's own setter, the
// editor's setter called through the base class, and copying another editor's settings.
TEST(SyntaxEdit, HeightFollowsEveryFontChange)
{
    const struct
    {
        const char *Label;
        // The entries capture nothing, so plain function pointers can hold them, and one loop runs
        // the same checks for the three routes.
        void (*Apply)(TCustomSyntaxEdit &Edit, const TFont &Font);
    } cases[] = {
        {"edit's setter", [](TCustomSyntaxEdit &Edit, const TFont &Font) { Edit.SetFont(Font); }},
        {"editor's setter",
            [](TCustomSyntaxEdit &Edit, const TFont &Font) {
                // The cast makes the call go through the base class. A height update tied only to
                // calls made on the edit's own type would be missed on this route.
                static_cast<TCustomSyntaxMemo &>(Edit).SetFont(Font);
            }},
        {"assigned from another editor",
            [](TCustomSyntaxEdit &Edit, const TFont &Font) {
                // The source is destroyed when this function returns, before the checks run, so
                // the field must hold its own copy of the font settings.
                TCustomSyntaxMemo source;
                source.SetFont(Font);
                Edit.Assign(&source);
            }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Label);
        TCustomSyntaxEdit edit;
        edit.resize(150, edit.height());
        edit.show();
        QCoreApplication::processEvents();
        const int before = edit.height();
        TFont big = edit.Font();
        big.SetHeight(-30);
        c.Apply(edit, big);
        EXPECT_EQ(edit.Font().Height(), -30);
        EXPECT_EQ(edit.height(), edit.AutoHeight());
        EXPECT_GT(edit.height(), before);
        // Back to a small font: the field shrinks again.
        TFont small = big;
        small.SetHeight(-9);
        c.Apply(edit, small);
        EXPECT_EQ(edit.height(), edit.AutoHeight());
        // This allows a height equal to the starting one, since the default font may already be as
        // small as the one applied here.
        EXPECT_LT(edit.height(), before + 1);
    }
    // Without AutoSize the height stays where it was put.
    TCustomSyntaxEdit edit;
    edit.SetAutoSize(false);
    edit.resize(edit.width(), 80);
    TFont big = edit.Font();
    big.SetHeight(-30);
    // The base class route is used again, because it must respect AutoSize being off just as the
    // edit's own setter does.
    static_cast<TCustomSyntaxMemo &>(edit).SetFont(big);
    EXPECT_EQ(edit.height(), 80);
}

// A dialog with a line edit, the field and another line edit, in tab order.
struct TDialog
{
    // The window comes first, since the three children take it as parent while the members are
    // initialised, and it deletes them at the end. Their creation order is what gives the tab
    // order.
    QWidget Window;
    QLineEdit *First = new QLineEdit(&Window);
    TCustomSyntaxEdit *Edit = new TCustomSyntaxEdit(&Window);
    QLineEdit *Last = new QLineEdit(&Window);

    TDialog()
    {
        auto *layout = new QVBoxLayout(&Window);
        layout->addWidget(First);
        layout->addWidget(Edit);
        layout->addWidget(Last);
        Window.show();
        // Focus is only given within an active window, so the window is activated before the first
        // line edit asks for it.
        QApplication::setActiveWindow(&Window);
        First->setFocus();
        QCoreApplication::processEvents();
    }
};

TEST(SyntaxEdit, TabbingInSelectsAllAndTabMovesOn)
{
    TDialog d;
    d.Edit->SetText(QStringLiteral("hello"));
    // The real Tab key is used because the field selects its text on being tabbed into. The second
    // Tab must move the focus without replacing the five selected characters.
    QTest::keyClick(d.First, Qt::Key_Tab);
    ASSERT_TRUE(d.Edit->hasFocus());
    EXPECT_EQ(d.Edit->SelLength(), 5);
    QTest::keyClick(d.Edit, Qt::Key_Tab);
    EXPECT_TRUE(d.Last->hasFocus());
    EXPECT_EQ(d.Edit->Text(), QStringLiteral("hello"));

    // Without AutoSelect the caret keeps its place.
    d.Edit->SetAutoSelect(false);
    // The selection left by the first visit has to go, or the length of 0 expected below would say
    // nothing about AutoSelect.
    d.Edit->ResetSelection();
    QTest::keyClick(d.Last, Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_TRUE(d.Edit->hasFocus());
    EXPECT_EQ(d.Edit->SelLength(), 0);
}

// A shown button edit 200 pixels wide.
struct TButtonEdit
{
    TCustomBtnSyntaxEdit Edit;
    explicit TButtonEdit(int Buttons = 1)
    {
        for (int i = 0; i < Buttons; ++i)
            Edit.Buttons()->Add();
        Edit.resize(200, Edit.height());
        Edit.show();
        QCoreApplication::processEvents();
        // The margins and button rectangles are worked out again now that the viewport has its
        // final size; the tests read both straight away.
        Edit.UpdateMargin();
    }
    TButtonProps *Button(int I) { return Edit.Buttons()->Items(I); }
};

TEST(ButtonEdit, LayoutTakesStripsAtBothEdges)
{
    TButtonEdit e(4);
    e.Button(0)->SetUpDown(true); // 0 and 1 share the right column
    e.Button(2)->SetLayout(TButtonProps::blLeft);
    e.Button(3)->SetWidth(25);
    // With a viewport 196 wide, the shared column takes x 177 to 195 and button 3 takes 152 to 176
    // beside it. The right margin is then 19 + 25 = 44, while button 2 starts at 0 on the left.
    const int w = e.Edit.viewport()->width();
    const QRect up = e.Button(0)->Bounds(), down = e.Button(1)->Bounds();
    EXPECT_EQ(up.right(), w - 1);
    EXPECT_EQ(up.width(), 19);
    EXPECT_EQ(down.left(), up.left());
    // The column spans the viewport's height; the upper half takes the odd pixel.
    const int h = e.Edit.viewport()->height();
    // For a height of 21 the upper button covers rows 0 to 10 and the lower one rows 10 to 20. The
    // shared row 10 goes to the upper button, as the hit test takes the first match.
    EXPECT_EQ(up.top(), 0);
    EXPECT_EQ(up.height(), h / 2 + h % 2);
    EXPECT_EQ(down.top(), h / 2);
    EXPECT_EQ(down.bottom(), h - 1);
    EXPECT_EQ(e.Button(3)->Bounds().right(), up.left() - 1);
    EXPECT_EQ(e.Button(3)->Bounds().width(), 25);
    EXPECT_EQ(e.Button(2)->Bounds().left(), 0);
    EXPECT_EQ(e.Edit.Margin().right(), 19 + 25);
    EXPECT_EQ(e.Edit.Margin().left(), e.Edit.TextMargin() + 19);

    // Hit test: the first visible button holding the point.
    EXPECT_EQ(e.Edit.ButtonAt(up.center().x(), up.center().y()), 0);
    EXPECT_EQ(e.Edit.ButtonAt(down.center().x(), down.center().y()), 1);
    EXPECT_EQ(e.Edit.ButtonAt(100, 5), -1);
    // A hidden button gives its strip back: its rectangle becomes empty and the right margin drops
    // from 44 to 19.
    e.Button(3)->SetVisible(false);
    EXPECT_TRUE(e.Button(3)->Bounds().isEmpty());
    EXPECT_EQ(e.Edit.Margin().right(), 19);
}

TEST(ButtonEdit, ClickOnlyWhenReleasedOverThePressedButton)
{
    TButtonEdit e;
    int clicks = 0;
    e.Button(0)->OnClick = [&](QObject *) { ++clicks; };
    const QPoint c = Centre(e.Edit, 0);
    e.Edit.MouseDown(Qt::LeftButton, {}, c.x(), c.y());
    EXPECT_EQ(e.Edit.TrackBtn(), 0);
    // x = 50 lies over the text. Leaving the button clears the hot state, and a release out there
    // ends the press without a click.
    e.Edit.MouseMove({}, 50, c.y());
    EXPECT_EQ(e.Edit.HotBtn(), -1);
    e.Edit.MouseUp(Qt::LeftButton, {}, 50, c.y());
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(e.Edit.TrackBtn(), -1);

    e.Edit.MouseDown(Qt::LeftButton, {}, c.x(), c.y());
    e.Edit.MouseMove({}, 50, c.y());
    // Coming back before the release makes the button hot again, so the same press still counts as
    // one click.
    e.Edit.MouseMove({}, c.x(), c.y());
    EXPECT_EQ(e.Edit.HotBtn(), 0);
    e.Edit.MouseUp(Qt::LeftButton, {}, c.x(), c.y());
    EXPECT_EQ(clicks, 1);

    // A disabled button neither clicks nor becomes hot.
    e.Button(0)->SetEnabled(false);
    e.Edit.MouseMove({}, c.x(), c.y());
    EXPECT_EQ(e.Edit.HotBtn(), -1);
    e.Edit.MouseDown(Qt::LeftButton, {}, c.x(), c.y());
    e.Edit.MouseUp(Qt::LeftButton, {}, c.x(), c.y());
    EXPECT_EQ(clicks, 1);
}

TEST(ButtonEdit, CancelEndsThePressWithoutAClick)
{
    TButtonEdit e;
    TFakeRepeatClock &clock = FakeClock(e.Edit);
    // A repeat time is needed for the press to start the clock; without it the check that
    // cancelling stops the clock would prove nothing.
    e.Button(0)->SetTrackTime(100);
    int clicks = 0;
    e.Button(0)->OnClick = [&](QObject *) { ++clicks; };
    const QPoint c = Centre(e.Edit, 0);
    e.Edit.MouseDown(Qt::LeftButton, {}, c.x(), c.y());
    e.Edit.CancelButtons();
    EXPECT_EQ(e.Edit.TrackBtn(), -1);
    EXPECT_EQ(e.Edit.HotBtn(), -1);
    EXPECT_FALSE(clock.Active());
    // The late release finds no pressed button, so it must not be taken for a click.
    e.Edit.MouseUp(Qt::LeftButton, {}, c.x(), c.y());
    EXPECT_EQ(clicks, 0);
}

TEST(ButtonEdit, HeldButtonRepeatsOnTheClock)
{
    TButtonEdit e;
    TFakeRepeatClock &clock = FakeClock(e.Edit);
    e.Button(0)->SetTrackTime(100);
    int tracks = 0;
    e.Button(0)->OnTrack = [&](QObject *) { ++tracks; };
    const QPoint c = Centre(e.Edit, 0);
    e.Edit.MouseDown(Qt::LeftButton, {}, c.x(), c.y());
    ASSERT_TRUE(clock.Active());
    EXPECT_EQ(clock.Interval(), 500);
    // The two advances test the edge of the 500 ms delay: nothing at 499, the first repeat at
    // exactly 500, and from then on the shorter interval.
    clock.Advance(499);
    EXPECT_EQ(tracks, 0);
    clock.Advance(1);
    EXPECT_EQ(tracks, 1);
    EXPECT_EQ(clock.Interval(), 100);
    // 250 ms hold two more ticks, at 600 and 700, and leave 50 ms over.
    clock.Advance(250);
    EXPECT_EQ(tracks, 3);
    // Off the button: no repeat; back on: it goes on.
    e.Edit.MouseMove({}, 50, c.y());
    clock.Advance(300);
    EXPECT_EQ(tracks, 3);
    e.Edit.MouseMove({}, c.x(), c.y());
    clock.Advance(100);
    EXPECT_EQ(tracks, 4);
    e.Edit.MouseUp(Qt::LeftButton, {}, c.x(), c.y());
    EXPECT_FALSE(clock.Active());

    // TrackDelay 0 repeats at TrackTime from the first tick; TrackTime 0 never repeats.
    e.Button(0)->SetTrackDelay(0);
    e.Edit.MouseDown(Qt::LeftButton, {}, c.x(), c.y());
    EXPECT_EQ(clock.Interval(), 100);
    e.Edit.MouseUp(Qt::LeftButton, {}, c.x(), c.y());
    e.Button(0)->SetTrackTime(0);
    e.Edit.MouseDown(Qt::LeftButton, {}, c.x(), c.y());
    EXPECT_FALSE(clock.Active());
    e.Edit.MouseUp(Qt::LeftButton, {}, c.x(), c.y());
}

TEST(ButtonEdit, CheckBoxTogglesBeforeItsClick)
{
    TButtonEdit e;
    e.Button(0)->SetGlyphKind(TButtonProps::bgCheckBox);
    // The handler records the state it sees. An unchecked box gives true and then false; toggling
    // after the handler would give false and then true.
    QList<bool> seen;
    e.Button(0)->OnClick = [&](QObject *) { seen << e.Button(0)->Checked(); };
    const QPoint c = Centre(e.Edit, 0);
    for (int i = 0; i < 2; ++i) {
        e.Edit.MouseDown(Qt::LeftButton, {}, c.x(), c.y());
        e.Edit.MouseUp(Qt::LeftButton, {}, c.x(), c.y());
    }
    EXPECT_EQ(seen, (QList<bool> {true, false}));
}

TEST(ButtonEdit, GlyphStripIsCutWithItsCornerColourTransparent)
{
    TButtonProps props;
    // The strip's width is shared out by this count, so 0 is raised to 1.
    props.SetImageCount(0);
    EXPECT_EQ(props.ImageCount(), 1);
    // Two 4-by-4 pictures: red background, a blue pixel at (1, 1) of the second.
    QImage strip(8, 4, QImage::Format_RGB32);
    strip.fill(Qt::red);
    // Column 5 of the strip is column 1 of the second picture, since 8 pixels over two pictures
    // give a width of 4.
    strip.setPixelColor(5, 1, Qt::blue);
    props.SetImageCount(2);
    props.SetGlyph(strip);
    ASSERT_EQ(props.IntGlyphs().Count(), 2);
    EXPECT_EQ(props.IntGlyphs().Width(), 4);
    QImage out(4, 4, QImage::Format_RGB32);
    out.fill(Qt::white);
    {
        // The painter lives in its own block so that it has finished with the image before the
        // pixels are read.
        QPainter p(&out);
        props.IntGlyphs().Draw(&p, 0, 0, 1);
    }
    // The corner stays white because the red background was left out, while the blue pixel is
    // drawn.
    EXPECT_EQ(out.pixelColor(0, 0), QColor(Qt::white));
    EXPECT_EQ(out.pixelColor(1, 1), QColor(Qt::blue));
}

TEST(ButtonEdit, ButtonsDrawThroughTheCurrentStyle)
{
    // The style is declared before the edit and so outlives it; a widget does not own the style
    // set on it.
    TCountingStyle style;
    TButtonEdit e(3);
    e.Edit.setStyle(&style);
    e.Button(0)->SetGlyphKind(TButtonProps::bgScrollDown);
    e.Button(1)->SetGlyphKind(TButtonProps::bgCheckBox);
    e.Button(2)->SetGlyphKind(TButtonProps::bgEllipsis);
    e.Button(2)->SetFlat(true);
    // Counting starts afresh here, so that only painting from this point on is measured and not
    // what the setup caused.
    style.Counts.clear();
    const QImage shot = e.Edit.viewport()->grab().toImage();
    EXPECT_GE(style.Counts[QStyle::PE_PanelButtonCommand], 1);
    EXPECT_GE(style.Counts[QStyle::PE_IndicatorArrowDown], 1);
    EXPECT_GE(style.Counts[QStyle::PE_IndicatorCheckBox], 1);
    // The flat button at rest shows only its face, with the three dots on it.
    EXPECT_EQ(style.Counts[QStyle::PE_PanelButtonTool], 0);
    const QRect dots = e.Button(2)->Bounds();
    int dark = 0;
    // The scan runs along the middle row of the button, where three dots must give at least three
    // dark pixels.
    for (int x = dots.left(); x <= dots.right(); ++x)
        dark += shot.pixelColor(x, dots.center().y()).lightness() < 60;
    EXPECT_GE(dark, 3);
    e.Edit.setStyle(nullptr);
}

// A button edit whose mouse stands where the test puts it, with a hint clock run by hand.
struct THintedButtonEdit : TCustomBtnSyntaxEdit
{
    // This clock keeps no time: it just remembers whether a hint is due, and RestAt plays the part
    // of the timeout.
    struct TClock : THintClock
    {
        bool Running = false;
        void Start(int) override { Running = true; }
        void Stop() override { Running = false; }
        bool Active() const override { return Running; }
        int Interval() const override { return 0; }
    };
    QPoint Mouse;
    // Ownership passes to the editor in the constructor below. The raw pointer is kept to look at
    // the clock and is valid as long as the editor holds it.
    TClock *Clock = new TClock;
    THintedButtonEdit() { SetHintClock(std::unique_ptr<THintClock>(Clock)); }
    QPoint MouseClientPos() const override { return Mouse; }
    // The mouse rests at P until the hint delay runs out.
    void RestAt(QPoint P)
    {
        // The previous hint is cleared first so that it cannot pass for a new one. The position is
        // stored before the move is reported, because the hint code may ask for it. Where no hint
        // is due the clock stays stopped and nothing fires.
        ResetHint();
        Mouse = P;
        HintMouseMove(P);
        if (Clock->Running)
            HintTimerFired();
    }
    // There may be no hint window before the first hint, hence the null test.
    bool HintShown() const { return HintWindow() && HintWindow()->isVisible(); }
};

TEST(ButtonEdit, HintOverAButtonShowsItsOwnTextUnderIt)
{
    THintedButtonEdit edit;
    edit.Buttons()->Add()->SetHint(QStringLiteral("Historique"));
    edit.Buttons()->Add(); // no hint
    edit.resize(200, edit.height());
    edit.show();
    QCoreApplication::processEvents();
    edit.UpdateMargin();
    const QRect first = edit.Buttons()->Items(0)->Bounds();
    const QPoint overFirst = first.center(), overSecond = Centre(edit, 1);

    edit.RestAt(overFirst);
    ASSERT_TRUE(edit.HintShown());
    EXPECT_EQ(edit.HintWindow()->Caption(), QStringLiteral("Historique"));
    // The hint lives while the mouse stays on the button and sits under its rectangle.
    EXPECT_EQ(edit.HintSense(), first);
    EXPECT_EQ(edit.HintWindow()->geometry().top(),
        edit.viewport()->mapToGlobal(QPoint(0, first.bottom() + 1)).y());

    // A button without a hint text shows nothing, nor does the text beside the buttons.
    const struct
    {
        const char *Label;
        QPoint At;
    } quiet[] = {{"button without a hint", overSecond}, {"text", QPoint(5, overFirst.y())}};
    for (const auto &c : quiet) {
        SCOPED_TRACE(c.Label);
        edit.RestAt(c.At);
        EXPECT_FALSE(edit.HintShown());
    }

    // While a button is held, the buttons give no hints.
    edit.MouseDown(Qt::LeftButton, {}, overSecond.x(), overSecond.y());
    ASSERT_EQ(edit.TrackBtn(), 1);
    edit.RestAt(overFirst);
    EXPECT_FALSE(edit.HintShown());
    edit.MouseUp(Qt::LeftButton, {}, overSecond.x(), overSecond.y());
    edit.RestAt(overFirst);
    EXPECT_TRUE(edit.HintShown());

    // An empty hint text takes the hint away.
    edit.Buttons()->Items(0)->SetHint(QString());
    edit.RestAt(overFirst);
    EXPECT_FALSE(edit.HintShown());
}

} // namespace
