/*
 * Checks the tab list: finding the next stop from a position, keeping stops sorted and unique, and
 * converting them to and from text. NextTab goes through the listed stops first and then repeats a
 * step derived from the last of them. The editing tests read the list back through AsString, which
 * shows its order as well as its content.
 */
#include "engine/memo/settings/tablist.h"

#include "platform/core/exception.h"

#include <gtest/gtest.h>

namespace {

TEST(TabList, NextTabFollowsTheStopsAndTheirLastStep)
{
    struct Case
    {
        const char *Label;
        std::vector<int> Stops;
        int Pos;
        bool AllowZero;
        int Expected;
    };
    // Past the last stop, the step is the gap between the last two stops, or from 0 to a single
    // one. Stops 4 and 6 give a step of 2, so 9 goes to 10; stop 4 alone takes 8 to 12. With no
    // stops, or only one at 0, the step is 1. AllowZero lets a position already on a stop return
    // itself.
    const Case cases[] = {
        {"before the stop", {4}, 0, false, 4},
        {"just before", {4}, 3, false, 4},
        {"on the stop", {4}, 4, false, 8},
        {"past it", {4}, 5, false, 8},
        {"continued", {4}, 8, false, 12},
        {"zero width on the stop", {4}, 4, true, 4},
        {"zero width on a continued stop", {4}, 8, true, 8},
        {"zero width off the stops", {4}, 9, true, 12},
        {"step of the last two", {4, 6}, 6, false, 8},
        {"inside the step", {4, 6}, 7, false, 8},
        {"further on", {4, 6}, 9, false, 10},
        {"first stop still counts", {4, 6}, 2, false, 4},
        {"no stops", {}, 7, false, 8},
        {"a stop at 0 steps by 1", {0}, 3, false, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Label);
        TTabList list;
        for (int s : c.Stops)
            list.Add(s);
        EXPECT_EQ(list.NextTab(c.Pos, c.AllowZero), c.Expected);
    }
}

TEST(TabList, StopsStaySortedAndRefuseDuplicates)
{
    TTabList list;
    for (int c : {8, 2, 5})
        list.Add(c);
    EXPECT_EQ(list.AsString(), QStringLiteral("2 5 8"));
    try {
        list.Add(5);
        FAIL() << "duplicate accepted";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Duplicate tab position"));
    }
    list.SetItems(0, 10); // replaces 2, keeps the order
    EXPECT_EQ(list.AsString(), QStringLiteral("5 8 10"));
    // Indexes count in sorted order, so this removes 8.
    list.Delete(1);
    EXPECT_EQ(list.AsString(), QStringLiteral("5 10"));
    EXPECT_EQ(TTabList().AsString(), QString());
}

TEST(TabList, AsStringTakesEveryDigitRun)
{
    TTabList list;
    // Whatever is not a digit separates numbers, so this reads 8, 4 and 16.
    list.SetAsString(QStringLiteral("8a4, 16; "));
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list.AsString(), QStringLiteral("4 8 16"));

    try {
        list.SetAsString(QStringLiteral("4 x 4 9"));
        FAIL() << "duplicate accepted";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Duplicate tab position"));
    }
    // A failed call is not rolled back: the old stops are gone, the first 4 was added before the
    // second one threw, and 9 was never reached.
    EXPECT_EQ(list.AsString(), QStringLiteral("4"));

    // The number does not fit a 32-bit int and has to raise an error, not wrap round to some other
    // stop.
    EXPECT_THROW(list.SetAsString(QStringLiteral("99999999999")), EConvertError);
    list.SetAsString(QString());
    EXPECT_EQ(list.Count(), 0);
}

} // namespace
