/*
 * Checks the service that passes text edits on to registered offset keepers. Each test registers
 * probes whose callbacks append to a shared log, sends edits through TextChanged and compares the
 * log, so both who was told and in which order show up. The second test changes the registrations
 * from inside a callback, which is where the order of telling is easiest to break.
 */
#include "engine/text/store/anchoredoffsets.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

struct TProbe final : IOffsetAnchor
{
    // Must be set before an edit reaches the probe, since calling an empty std::function throws.
    std::function<void(const TTextEdit &)> Told;
    void TextChanged(const TTextEdit &Edit) override { Told(Edit); }
};

TEST(AnchoredOffsets, KeepersHearEachEditInTheOrderTheyCame)
{
    TAnchoredOffsets service;
    std::string heard;
    TProbe a, b, c;
    a.Told = [&](const TTextEdit &E) { heard += "a" + std::to_string(E.Shift(10)); };
    b.Told = [&](const TTextEdit &) { heard += "b"; };
    c.Told = [&](const TTextEdit &) { heard += "c"; };
    service.Register(&b);
    service.Register(&a);
    service.Register(&c);
    service.Register(&a); // twice is once
    EXPECT_EQ(service.Count(), 3);
    service.TextChanged(TTextEdit {4, 3, 0, {}});
    // Three characters inserted at 4 move offset 10 to 13. b comes first because it registered
    // first.
    EXPECT_EQ(heard, "ba13c");
    service.Unregister(&b);
    heard.clear();
    service.TextChanged(TTextEdit {4, -10, 0, {}});
    // Ten characters removed at 4 cover offset 10, so it falls back to 4.
    EXPECT_EQ(heard, "a4c");
    EXPECT_FALSE(service.Registered(&b));
}

TEST(AnchoredOffsets, AKeeperMayLeaveOrJoinWhileTold)
{
    TAnchoredOffsets service;
    std::vector<std::string> heard;
    TProbe a, b, c, late;
    late.Told = [&](const TTextEdit &) { heard.push_back("late"); };
    a.Told = [&](const TTextEdit &) {
        heard.push_back("a");
        service.Unregister(&a);  // itself
        service.Unregister(&b);  // one not told yet: it is not told
        service.Register(&late); // hears the next edit only
    };
    b.Told = [&](const TTextEdit &) { heard.push_back("b"); };
    c.Told = [&](const TTextEdit &) { heard.push_back("c"); };
    for (TProbe *p : {&a, &b, &c})
        service.Register(p);
    service.TextChanged(TTextEdit {0, 1, 0, {}});
    EXPECT_EQ(heard, (std::vector<std::string> {"a", "c"}));
    // a and b are gone and late has joined, which leaves c and late in that order.
    EXPECT_EQ(service.Count(), 2);
    heard.clear();
    service.TextChanged(TTextEdit {0, 1, 0, {}});
    EXPECT_EQ(heard, (std::vector<std::string> {"c", "late"}));

    // A keeper that leaves and comes back while told is told once, at its new place.
    heard.clear();
    c.Told = [&](const TTextEdit &) {
        heard.push_back("c");
        service.Unregister(&c);
        service.Register(&c);
    };
    service.TextChanged(TTextEdit {0, 1, 0, {}});
    EXPECT_EQ(heard, (std::vector<std::string> {"c", "late"}));
    heard.clear();
    service.TextChanged(TTextEdit {0, 1, 0, {}});
    EXPECT_EQ(heard, (std::vector<std::string> {"late", "c"}));
}

} // namespace
