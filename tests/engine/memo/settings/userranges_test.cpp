#include "engine/memo/settings/userranges.h"

#include <gtest/gtest.h>

namespace {

// The list's notice of a range leaving reads the range's own fields: it must come while the
// range is still whole, however the range goes.
class TWatchedRanges : public TUserRanges
{
public:
    using TUserRanges::TUserRanges;
    QStringList Left;

protected:
    void Notify(TCollectionItem *Item, TCollectionNotification Action) override
    {
        if (Action != cnAdded)
            Left << (qobject_cast<TUserRange *>(Item) ? QStringLiteral("whole")
                                                      : QStringLiteral("half destroyed"));
        TUserRanges::Notify(Item, Action);
    }
};

TEST(UserRanges, ARangeLeavesItsListWhileWhole)
{
    const struct
    {
        const char *Label;
        void (*Remove)(TWatchedRanges &);
    } cases[] = {
        {"deleted", [](TWatchedRanges &L) { delete L.Items(0); }},
        {"removed by index", [](TWatchedRanges &L) { L.Delete(0); }},
        {"list cleared", [](TWatchedRanges &L) { L.Clear(); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Label);
        TWatchedRanges ranges(nullptr);
        ranges.Add()->SetBounds(0, 4);
        c.Remove(ranges);
        EXPECT_EQ(ranges.Count(), 0);
        ASSERT_FALSE(ranges.Left.isEmpty());
        EXPECT_EQ(ranges.Left.count(QStringLiteral("whole")), ranges.Left.size())
            << ranges.Left.join(u", ").toStdString();
    }
}

} // namespace
