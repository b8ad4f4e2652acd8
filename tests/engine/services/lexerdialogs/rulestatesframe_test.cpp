/*
 * Drives a TRuleStatesFrame over a real token rule in both directions: the rule's four state
 * numbers appear in the four edits, and typed text reaches the rule once a field is left or
 * confirmed with Enter. The fixture gives the rule the distinct values 1, 2, 4 and 8, so a number
 * that lands in the wrong property shows up. Failures the frame reports arrive in Errors through
 * the exception reporter.
 */
#include "engine/services/lexerdialogs/rulestatesframe.h"

#include "engine/services/fields/spinsyntaxedit.h"
#include "engine/text/syntax/lexerrules.h"
#include "platform/gui/application.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QTest>

namespace {

struct TStates : ::testing::Test
{
    TTokenRuleCollection Rules;
    // Members are initialised in declaration order, so Rules has to stay above the two Add calls.
    TTokenRule *Rule = Rules.Add();
    TTokenRule *Other = Rules.Add();
    TRuleStatesFrame Frame;
    QStringList Errors;

    TStates()
    {
        Rule->SetStatesPresent(1);
        Rule->SetStatesAbsent(2);
        Rule->SetStatesAdd(4);
        Rule->SetStatesRemove(8);
        SetExceptionReporter([this](const QString &Message, QWidget *) { Errors << Message; });
    }
    // The reporter captures this; left installed, a later report would write into a destroyed
    // Errors list.
    ~TStates() override { SetExceptionReporter({}); }

    std::vector<int> Values() const
    {
        return {
            Rule->StatesPresent(), Rule->StatesAbsent(), Rule->StatesAdd(), Rule->StatesRemove()};
    }
    // Text typed into a field: the field marks itself changed.
    static void Type(TSpinSyntaxEdit *Edit, const QString &Text)
    {
        Edit->SetText(Text);
        // Set after the text, so the field counts as edited whatever SetText does to the flag.
        Edit->SetModified(true);
    }
    static void Leave(TSpinSyntaxEdit *Edit)
    {
        // Sent straight to the edit, so leaving a field works without a visible window or real
        // focus.
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(Edit, &out);
    }
};

TEST_F(TStates, ShowsTheRuleOrNothing)
{
    for (TSpinSyntaxEdit *edit : Frame.Edits)
        EXPECT_FALSE(edit->isEnabled());
    Frame.SetRule(Rule);
    const char *texts[4] = {"1", "2", "4", "8"};
    for (int tag = 0; tag < 4; ++tag) {
        SCOPED_TRACE(tag);
        EXPECT_TRUE(Frame.Edits[tag]->isEnabled());
        EXPECT_EQ(Frame.Edits[tag]->Text(), QString::fromLatin1(texts[tag]));
        EXPECT_FALSE(Frame.Edits[tag]->Modified());
    }
    Frame.SetRule(nullptr);
    for (TSpinSyntaxEdit *edit : Frame.Edits) {
        EXPECT_FALSE(edit->isEnabled());
        EXPECT_EQ(edit->Text(), QString());
    }
}

TEST_F(TStates, EachFieldWritesItsProperty)
{
    Frame.SetRule(Rule);
    const struct
    {
        int Tag;
        const char *Typed;
        std::vector<int> Expected;
    } cases[] = {
        {0, "16", {16, 2, 4, 8}},
        {1, "32", {16, 32, 4, 8}},
        {2, "64", {16, 32, 64, 8}},
        {3, "255", {16, 32, 64, 255}},
    };
    // The rows build on each other: row 0 leaves 16 behind, so row 1 expects {16, 32, 4, 8}.
    // Reordering them breaks the expected values.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Tag);
        Type(Frame.Edits[c.Tag], QString::fromLatin1(c.Typed));
        Leave(Frame.Edits[c.Tag]);
        EXPECT_EQ(Values(), c.Expected);
        EXPECT_FALSE(Frame.Edits[c.Tag]->Modified());
    }
    EXPECT_EQ(Other->StatesPresent(), 0);
}

TEST_F(TStates, OnlyAChangedFieldLeftOrConfirmedIsStored)
{
    Frame.SetRule(Rule);
    Frame.Edits[0]->SetText(QStringLiteral("99"));
    Frame.Edits[0]->SetModified(false);
    Leave(Frame.Edits[0]);
    EXPECT_EQ(Rule->StatesPresent(), 1) << "not changed by the user";

    Type(Frame.Edits[1], QStringLiteral("5"));
    EXPECT_EQ(Rule->StatesAbsent(), 2) << "typed, not yet left";
    Frame.SetRule(Rule);
    EXPECT_EQ(Frame.Edits[1]->Text(), QStringLiteral("5")) << "the same rule again reloads nothing";
    QTest::keyClick(Frame.Edits[1], Qt::Key_Return);
    EXPECT_EQ(Rule->StatesAbsent(), 5) << "Enter stores";

    Frame.SetRule(Other);
    EXPECT_EQ(Frame.Edits[1]->Text(), QStringLiteral("0"));
}

TEST_F(TStates, ATextThatIsNoNumberIsReportedAndTheRuleShownAgain)
{
    Frame.SetRule(Rule);
    // 77 is a valid number but is not stored yet. The error in the third field reloads all four
    // edits from the rule, so this pending text gives way to 1 as well.
    Type(Frame.Edits[0], QStringLiteral("77"));
    Type(Frame.Edits[2], QStringLiteral("abc"));
    QTest::keyClick(Frame.Edits[2], Qt::Key_Return);
    ASSERT_EQ(Errors.size(), 1);
    EXPECT_TRUE(Errors[0].contains(QStringLiteral("abc")));
    EXPECT_EQ(Values(), std::vector<int>({1, 2, 4, 8}));
    EXPECT_EQ(Frame.Edits[0]->Text(), QStringLiteral("1")) << "all four shown again";
    EXPECT_EQ(Frame.Edits[2]->Text(), QStringLiteral("4"));
}

} // namespace
