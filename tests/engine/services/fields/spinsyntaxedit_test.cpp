/*
 * Puts a number field on screen, works it with key clicks, mouse calls and setters, and compares
 * its text with its value. Each test builds its own TNumberField, which is activated and focused
 * first so that the simulated keys act as they would for a user. Two paths run through the checks:
 * a value set from code is limited and formatted at once, while typed text stands as entered until
 * Return writes the limited value back.
 */
#include "engine/services/fields/spinsyntaxedit.h"
#include "fieldstesthelp.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

using namespace korvex::test;

namespace {

// A shown, focused number field in the French locale.
struct TNumberField
{
    TSpinSyntaxEdit Edit;
    explicit TNumberField(const QLocale &Locale = QLocale(QLocale::French, QLocale::France))
    {
        // The locale has to be in place before a test types or formats something, since it decides
        // the decimal sign and the order of day and month.
        Edit.SetLocale(Locale);
        Edit.resize(150, Edit.height());
        Edit.show();
        QApplication::setActiveWindow(&Edit);
        Edit.setFocus();
        QCoreApplication::processEvents();
    }
    void Key(Qt::Key K)
    {
        QTest::keyClick(&Edit, K);
        QCoreApplication::processEvents();
    }
    void Type(const char *S) { QTest::keyClicks(&Edit, S); }
    bool UpEnabled() { return Edit.Buttons()->Items(TSpinSyntaxEdit::UpButton)->Enabled(); }
    bool DownEnabled() { return Edit.Buttons()->Items(TSpinSyntaxEdit::DownButton)->Enabled(); }
};

TEST(SpinSyntaxEdit, StartsAtZeroWithItsThreeButtons)
{
    TNumberField f;
    EXPECT_EQ(f.Edit.Text(), u"0"_qs);
    EXPECT_EQ(f.Edit.Value(), 0);
    ASSERT_EQ(f.Edit.Buttons()->Count(), 3);
    EXPECT_TRUE(f.Edit.Buttons()->Items(0)->UpDown());
    EXPECT_FALSE(f.Edit.Buttons()->Items(2)->Visible());
}

TEST(SpinSyntaxEdit, MaximumClampsWhatIsWrittenNotWhatIsTyped)
{
    TNumberField f;
    f.Edit.SetMaxValue(10);
    f.Edit.SetUseMaxValue(true);
    // Set from code, 12 is cut to the maximum at once. Standing on the limit disables the up arrow
    // but leaves the down arrow usable.
    f.Edit.SetValue(12);
    EXPECT_EQ(f.Edit.Text(), u"10"_qs);
    EXPECT_FALSE(f.UpEnabled());
    EXPECT_TRUE(f.DownEnabled());

    // Typing may pass the limit: 15 is both text and value until Return, which writes 10 and
    // selects its 2 characters. One step down then gives 9 and frees the up arrow.
    f.Edit.SelectAll();
    f.Type("15");
    EXPECT_EQ(f.Edit.Text(), u"15"_qs);
    EXPECT_EQ(f.Edit.Value(), 15);
    f.Key(Qt::Key_Return);
    EXPECT_EQ(f.Edit.Text(), u"10"_qs);
    EXPECT_EQ(f.Edit.SelLength(), 2);

    f.Key(Qt::Key_Down);
    EXPECT_EQ(f.Edit.Text(), u"9"_qs);
    EXPECT_TRUE(f.UpEnabled());
}

TEST(SpinSyntaxEdit, SwitchingTheBaseKeepsTheValue)
{
    TNumberField f;
    f.Edit.SetValue(255);
    // With the precision untouched, hexadecimal is filled to eight digits but binary is not
    // padded: 255 simply needs eight binary digits, while 5 shows as 101 in the base button test.
    f.Edit.SetValueType(vtHex);
    EXPECT_EQ(f.Edit.Text(), u"000000FF"_qs);
    f.Edit.SetValueType(vtBinary);
    EXPECT_EQ(f.Edit.Text(), u"11111111"_qs);
    f.Edit.SetValue(1);
    f.Edit.SetPrecision(4);
    EXPECT_EQ(f.Edit.Text(), u"0001"_qs);
    // A precision of 25 is refused and the 4 stays. Precision 0 is accepted and means no padding,
    // so zero shows a single digit.
    f.Edit.SetPrecision(25);
    EXPECT_EQ(f.Edit.Precision(), 4);
    f.Edit.SetPrecision(0);
    f.Edit.SetValue(0);
    EXPECT_EQ(f.Edit.Text(), u"0"_qs);
}

TEST(SpinSyntaxEdit, UnreadableTextReadsAsClampedZero)
{
    TNumberField f;
    // Text is read whole or not at all, so 12a gives 0 and not 12. Once the minimum is on, that 0
    // is raised to 3.
    f.Edit.SetText(u"12a"_qs);
    EXPECT_EQ(f.Edit.Value(), 0);
    f.Edit.SetMinValue(3);
    f.Edit.SetUseMinValue(true);
    f.Edit.SetText(u"12a"_qs);
    EXPECT_EQ(f.Edit.Value(), 3);
    f.Key(Qt::Key_Return);
    EXPECT_EQ(f.Edit.Text(), u"3"_qs);
    EXPECT_FALSE(f.DownEnabled());
}

TEST(SpinSyntaxEdit, RefusedCharactersAreNotTyped)
{
    TNumberField f;
    f.Edit.SelectAll();
    // A refused key must leave the selected 0 alone; deleting the selection before checking the
    // character would empty the field.
    f.Type("x");
    EXPECT_EQ(f.Edit.Text(), u"0"_qs);
    EXPECT_EQ(f.Edit.SelLength(), 1);
    f.Type("-4a2");
    EXPECT_EQ(f.Edit.Text(), u"-42"_qs);
    f.Edit.SetValueType(vtFloat);
    f.Edit.SelectAll();
    // The typed point becomes the comma of the French locale, and reading the value accepts that
    // comma.
    f.Type("1.5");
    EXPECT_EQ(f.Edit.Text(), u"1,5"_qs);
    EXPECT_DOUBLE_EQ(f.Edit.Value(), 1.5);
}

TEST(SpinSyntaxEdit, ArrowsStepAndRepeat)
{
    TNumberField f;
    TFakeRepeatClock &clock = FakeClock(f.Edit);
    f.Edit.SetIncrement(2);
    const QPoint up = Centre(f.Edit, TSpinSyntaxEdit::UpButton);
    f.Edit.MouseDown(Qt::LeftButton, {}, up.x(), up.y());
    // The ticks fall at 500, 600, 700 and 800 ms: four steps of 2 make 8, and the release adds the
    // last 2.
    clock.Advance(500 + 3 * 100);
    f.Edit.MouseUp(Qt::LeftButton, {}, up.x(), up.y());
    // Four repeats while held, and the click on release.
    EXPECT_EQ(f.Edit.Value(), 10);
    const QPoint down = Centre(f.Edit, TSpinSyntaxEdit::DownButton);
    f.Edit.MouseDown(Qt::LeftButton, {}, down.x(), down.y());
    f.Edit.MouseUp(Qt::LeftButton, {}, down.x(), down.y());
    f.Edit.MouseDown(Qt::LeftButton, {}, down.x(), down.y(), true);
    f.Edit.MouseUp(Qt::LeftButton, {}, down.x(), down.y());
    EXPECT_EQ(f.Edit.Value(), 6); // a double click steps twice
}

TEST(SpinSyntaxEdit, DateStepsTheMonthUnderTheCaret)
{
    struct
    {
        const char *Label;
        QLocale Locale;
        int Year;
        int MonthColumn; // a caret column on the month field
    } cases[] = {
        {"French", QLocale(QLocale::French, QLocale::France), 2023, 3},
        {"English", QLocale(QLocale::English, QLocale::UnitedStates), 2023, 0},
        {"French leap year", QLocale(QLocale::French, QLocale::France), 2024, 4},
        {"English leap year", QLocale(QLocale::English, QLocale::UnitedStates), 2024, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Label);
        TNumberField f(c.Locale);
        f.Edit.SetValueType(vtDate);
        f.Edit.SetValue(DateTimeToDays(QDateTime(QDate(c.Year, 1, 31), QTime(0, 0), Qt::UTC)));
        f.Edit.SetCaretPos(QPoint(c.MonthColumn, 0));
        f.Edit.UpClick();
        // February has no 31st, so the step lands on its last day, 28 or 29, instead of running
        // over into March.
        EXPECT_EQ(DaysToDateTime(f.Edit.Value()).date(), QDate(c.Year, 2, c.Year == 2024 ? 29 : 28))
            << f.Edit.Text().toStdString();
    }
}

TEST(SpinSyntaxEdit, BaseButtonShowsForIntegerKinds)
{
    TNumberField f;
    TButtonProps *base = f.Edit.Buttons()->Items(TSpinSyntaxEdit::BaseButton);
    f.Edit.SetShowTypeSelector(true);
    EXPECT_TRUE(base->Visible());
    EXPECT_EQ(f.Edit.Margin().left(), f.Edit.TextMargin() + base->Width());
    f.Edit.SetValueType(vtHex);
    EXPECT_EQ(base->ImageIndex(), 1);
    f.Edit.SetValueType(vtFloat);
    EXPECT_FALSE(base->Visible());
    f.Edit.SetValueType(vtInteger);
    f.Edit.SetValue(5);

    const QPoint p = base->Bounds().center();
    f.Edit.MouseDown(Qt::LeftButton, {}, p.x(), p.y());
    f.Edit.MouseUp(Qt::LeftButton, {}, p.x(), p.y());
    TIntTypeSelector *list = f.Edit.IntTypeSelector();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->Visible());
    EXPECT_EQ(list->Items(), (QStringList {u"Decimal"_qs, u"Hexadecimal"_qs, u"Binary"_qs}));
    EXPECT_EQ(list->DisplayItems().at(2), u"\\i2\\  Binary"_qs);
    // Closing with true takes the chosen row, so the field turns binary and its 5 is rewritten as
    // 101.
    list->ListBox()->SetItemIndex(2);
    list->CloseUp(true);
    EXPECT_EQ(f.Edit.ValueType(), vtBinary);
    EXPECT_EQ(f.Edit.Text(), u"101"_qs);
}

} // namespace
