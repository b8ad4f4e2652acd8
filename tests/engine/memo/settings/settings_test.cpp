/*
 * Pins the default values, copying rules and refusals of the editor's settings objects:
 * non-printed marks, hint properties and built-in styles. The objects are built without a host, so
 * the values seen are their own. Copying is tested by changing one object and assigning it to
 * another, then checking what arrives and, for the hint properties, what stays behind. Refused
 * values must throw and leave the earlier value in place.
 */
#include "engine/memo/paint/hintwindow.h"
#include "engine/memo/settings/defaultstyles.h"
#include "engine/memo/settings/hintprops.h"
#include "engine/memo/settings/nonprinted.h"
#include "engine/text/styles/styles.h"
#include "platform/core/exception.h"

#include <gtest/gtest.h>

namespace {

TEST(NonPrinted, DefaultsAndCopy)
{
    TNonPrinted marks;
    EXPECT_FALSE(marks.Visible());
    EXPECT_FALSE(marks.UseFont());
    EXPECT_EQ(marks.Color(), clSilver);
    EXPECT_EQ(marks.Font().Color(), clSilver);
    EXPECT_EQ(marks.TabChar(), QChar(0x203A));
    EXPECT_EQ(marks.NullChar(), QChar(0x00A4));
    EXPECT_EQ(marks.SpaceChar(), QChar(0x00B7));
    EXPECT_EQ(marks.LineBreakChar(), QChar(0x00B6));
    EXPECT_EQ(marks.SoftLineBreakChar(), QChar(0x00AC));

    TNonPrinted other;
    other.SetVisible(true);
    other.SetColor(clRed);
    other.SetSpaceChar(u'_');
    other.SetUseFont(true);
    // Each value set on other differs from the default checked above, so a property that Assign
    // skipped would still show its default here.
    marks.Assign(other);
    EXPECT_TRUE(marks.Visible());
    EXPECT_EQ(marks.Color(), clRed);
    EXPECT_EQ(marks.SpaceChar(), QChar(u'_'));
    EXPECT_TRUE(marks.UseFont());
}

TEST(HintProps, DefaultsAndRefusedTimes)
{
    THintProps props;
    EXPECT_EQ(props.ShowHints(),
        THintProps::shScroll | THintProps::shCollapsed | THintProps::shGutter
            | THintProps::shTokens);
    EXPECT_EQ(props.DelayBefore(), 500);
    EXPECT_EQ(props.TimeCollapsed(), 10000);
    EXPECT_EQ(props.TimeGutter(), 5000);
    EXPECT_EQ(props.TimeTokens(), 10000);
    EXPECT_EQ(props.CollapsedLines(), 20);
    EXPECT_FALSE(props.Formated());
    EXPECT_FALSE(props.ShowFirstLine());
    EXPECT_EQ(props.Color(), TSyntHintWindow::DefaultColor);

    // Pointers to members let one loop run the same checks on four pairs of setter and getter.
    const struct
    {
        const char *Label;
        void (THintProps::*Set)(int);
        int (THintProps::*Get)() const;
    } times[] = {
        {"DelayBefore", &THintProps::SetDelayBefore, &THintProps::DelayBefore},
        {"TimeCollapsed", &THintProps::SetTimeCollapsed, &THintProps::TimeCollapsed},
        {"TimeGutter", &THintProps::SetTimeGutter, &THintProps::TimeGutter},
        {"TimeTokens", &THintProps::SetTimeTokens, &THintProps::TimeTokens},
    };
    for (const auto &t : times) {
        SCOPED_TRACE(t.Label);
        const int before = (props.*t.Get)();
        // Zero is the largest refused value and 1, set after this loop, the smallest accepted one.
        for (int bad : {0, -5}) {
            try {
                (props.*t.Set)(bad);
                // FAIL returns from the whole test, so the remaining pairs do not run once a bad
                // time is accepted.
                FAIL() << "accepted " << bad;
            } catch (const Exception &e) {
                EXPECT_EQ(e.Message(), QStringLiteral("Time must be greater 0"));
            }
            // A refused time must not touch the field: DelayBefore still reads 500 after both 0
            // and -5.
            EXPECT_EQ((props.*t.Get)(), before);
        }
        (props.*t.Set)(1);
        EXPECT_EQ((props.*t.Get)(), 1);
    }
    EXPECT_THROW(props.SetCollapsedLines(0), Exception);
    EXPECT_EQ(props.CollapsedLines(), 20);
}

TEST(HintProps, AssignCopiesTimesKindsFontAndColourOnly)
{
    THintProps source;
    source.SetDelayBefore(100);
    source.SetTimeTokens(7);
    source.SetShowHints(THintProps::shGutter);
    source.SetColor(clYellow);
    source.SetCollapsedLines(3);
    source.SetFormated(true);
    THintProps copy;
    copy.Assign(source);
    EXPECT_EQ(copy.DelayBefore(), 100);
    EXPECT_EQ(copy.TimeTokens(), 7);
    EXPECT_EQ(copy.ShowHints(), THintProps::shGutter);
    EXPECT_EQ(copy.Color(), clYellow);
    // Assign leaves these two out: source holds 3 and true, yet the copy keeps its own 20 and
    // false.
    EXPECT_EQ(copy.CollapsedLines(), 20);
    EXPECT_FALSE(copy.Formated());
}

TEST(DefaultStyles, BuiltInLooks)
{
    TDefaultStyles styles;
    const TSyntaxFormat *search = styles.SearchMark();
    EXPECT_EQ(search->FormatType(), ftColor);
    EXPECT_EQ(search->Font().Color(), clWhite);
    EXPECT_EQ(search->BgColor(), clBlack);
    const TSyntaxFormat *sel = styles.SelectioMark();
    EXPECT_EQ(sel->FormatType(), ftColor);
    EXPECT_EQ(sel->Font().Color(), clHighlightText);
    EXPECT_EQ(sel->BgColor(), clHighlight);
    const TSyntaxFormat *line = styles.CurrentLine();
    EXPECT_EQ(line->FormatType(), ftBackGround);
    EXPECT_EQ(line->BgColor(), clNone);
    // The current line's format exists from the start but is switched off and has no background
    // colour.
    EXPECT_FALSE(line->Enabled());
    const TSyntaxFormat *fold = styles.CollapseMark();
    EXPECT_EQ(fold->FormatType(), ftColor);
    EXPECT_EQ(fold->Font().Color(), clSilver);
    for (int side = 0; side < 4; ++side) {
        EXPECT_EQ(fold->GetBorderType(side), blSolid) << side;
        EXPECT_EQ(fold->GetBorderColor(side), clSilver) << side;
    }

    TDefaultStyles other;
    other.SearchMark()->SetBgColor(clRed);
    styles.Assign(other);
    EXPECT_EQ(styles.SearchMark()->BgColor(), clRed);
    // The colour has arrived, yet the two sets hold distinct format objects. Sharing one would let
    // a later edit of other show up in styles.
    EXPECT_NE(styles.SearchMark(), other.SearchMark());
}

} // namespace
