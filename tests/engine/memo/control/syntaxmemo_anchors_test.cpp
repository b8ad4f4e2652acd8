// Every keeper of text offsets of the control moves through one service, by one rule.

#include "engine/memo/editing/syncedit.h"
#include "engine/memo/layout/collapsedranges.h"
#include "engine/memo/settings/bookmarks.h"
#include "engine/text/store/anchoredoffsets.h"
#include "engine/text/store/memostrings.h"
#include "tests/engine/memo/layout/memoview.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using M = TCustomSyntaxMemo;

// Passes each notification on to a function set by the test. Told must be set before the probe is
// registered, since calling an empty std::function throws.
struct TProbe final : IOffsetAnchor
{
    std::function<void(const TTextEdit &)> Told;
    void TextChanged(const TTextEdit &Edit) override { Told(Edit); }
};

// The offsets every keeper holds, in one list: selection, bookmark, marker, user range, search
// mark, fold, sync-edit span.
std::vector<int> Held(const M &m)
{
    // Each keeper is read at index 0, so the test must have put one item in each beforehand. The
    // order of the list counts too: the loop below takes index 2 as the bookmark.
    const TCollapsedRange *fold = m.Collapsed()->Ranges(0);
    const TRange &span = m.SyncEditing()->SyncRanges(0);
    return {m.SelStart(), m.SelStart() + m.SelLength(), m.BookmarkObj()->Items(0)->Position(),
        m.Markers(0)->Position(), m.UserRanges()->Items(0)->StartPos(),
        m.UserRanges()->Items(0)->EndPos(), m.SearchMarks()->Items(0).StartPos(),
        m.SearchMarks()->Items(0).EndPos(), fold->StartPos(), fold->EndPos(), span.StartPos(),
        span.EndPos()};
}

TEST(Anchors, EveryKeeperFollowsAnEditByTheShiftRule)
{
    TMemoView v(TenLines()); // lines of 11 characters with their break
    M &m = v.Memo;
    // The selection and the search marks are read again after each edit, so they have to outlast
    // it; these two options ask for that.
    m.SetOptions(m.Options() | M::soPersistentBlocks);
    m.SetOptionsEx(m.OptionsEx() | M::soKeepSearchMarks);
    ASSERT_TRUE(m.SyncEditing()->AddRange(44, 65)); // "text" twice
    ASSERT_EQ(m.SyncEditing()->Count(), 1);
    m.SetSelection(20, 10, true);
    m.BookmarkObj()->Add()->SetPosition(25);
    m.CreateMarker(m.StrPosToCaretPos(40));
    m.UserRanges()->AddRange(22, 35, false, QString(), 0);
    m.SearchMarks()->Add(TRange(44, 50));
    m.Collapsed()->Add(std::make_unique<TCollapsedRange>(
        6, m.CaretPosToStrPos(QPoint(0, 6)), m.CaretPosToStrPos(QPoint(3, 7)), 2));
    m.CalcLineCount(false);

    // A keeper of the test's own, told after the control's with what the rule needs.
    std::vector<TTextEdit> heard;
    // Sampled inside the notification itself. If the probe were told before the control's own
    // keepers, it would record the bookmark's old position.
    std::vector<int> bookmarkWhenTold;
    TProbe probe;
    probe.Told = [&](const TTextEdit &E) {
        heard.push_back(E);
        bookmarkWhenTold.push_back(m.BookmarkObj()->Items(0)->Position());
    };
    m.Anchors()->Register(&probe);

    struct C
    {
        int Pos;
        int Count; // > 0 inserts x characters, < 0 deletes
        const char *What;
    };
    // The edits build on one another. The first two, three in and five out, move every held offset
    // by -2 together, so the selection of 20 to 30 is at 18 to 28 when the third one comes.
    for (const C &c : {C {2, 3, "before all"}, C {1, -5, "deletion before all"},
             C {22, 2, "inside the selection, at the bookmark"},
             C {18, -8, "over the selection's start and the bookmark"}, C {95, -3, "after all"},
             C {1000, 4, "at the end"}}) {
        // A position past the text becomes its end, which makes the last case an append.
        const int pos = std::min(c.Pos, m.TextLength());
        const int count = c.Count;
        // The expectation is worked out from the offsets just before the edit, by the same
        // ShiftOffset for every keeper, so one with a rule of its own would stand out.
        std::vector<int> want = Held(m);
        for (int &p : want)
            p = ShiftOffset(p, pos, count);
        heard.clear();
        if (count > 0)
            m.Lines()->InsertTxt(QString(count, QLatin1Char('x')), pos);
        else
            m.Lines()->DeleteTxt(pos, -count);
        EXPECT_EQ(Held(m), want) << c.What;
        // Exactly one notification per edit; a deletion arrives as one with a negative count.
        ASSERT_EQ(heard.size(), 1u) << c.What;
        EXPECT_EQ(QPoint(heard[0].Pos, heard[0].Count), QPoint(pos, count)) << c.What;
        // The caret position can be computed after the edit because the text in front of pos has
        // not changed.
        EXPECT_EQ(heard[0].At, m.StrPosToCaretPos(pos)) << c.What;
        EXPECT_EQ(bookmarkWhenTold.back(), want[2]) << c.What << ": told after the control's";
    }
    EXPECT_EQ(m.Collapsed()->Count(), 1);
    // The probe is destroyed before the memo, so it has to leave the service first. The insertion
    // that follows shows that it is no longer told.
    m.Anchors()->Unregister(&probe);
    heard.clear();
    m.Lines()->InsertTxt(QStringLiteral("y"), 0);
    EXPECT_TRUE(heard.empty());
}

} // namespace
