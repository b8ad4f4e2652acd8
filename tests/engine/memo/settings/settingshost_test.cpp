/*
 * Checks how the settings objects and the editor talk through IMemoSettingsHost, using a fake host
 * that records what it is told and answers from plain fields. The first test makes one change per
 * host and looks for the notice naming the work the editor has to do. The second goes through the
 * questions that settings put to the host: the line of a position, whether a bookmark may be
 * deleted, and the hint colour in force. The settings objects are given a pointer to the host, so
 * the host is declared first and outlives them.
 */
#include "engine/memo/settings/settingshost.h"

#include "engine/memo/settings/bookmarks.h"
#include "engine/memo/settings/gutter.h"
#include "engine/memo/settings/hintprops.h"
#include "engine/memo/settings/margins.h"
#include "engine/memo/settings/nonprinted.h"
#include "engine/memo/settings/tablist.h"
#include "engine/memo/settings/userranges.h"
#include "engine/text/store/memostrings.h"

#include <gtest/gtest.h>

#include <QObject>
#include <QRect>
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace {

// An editor as its settings see it, without the control: the notices it got, and a text.
class FakeHost : public IMemoSettingsHost
{
public:
    // Notices are kept in the order of arrival, each as its change flags and the FromLine sent
    // with them.
    std::vector<std::pair<TMemoChanges, int>> Notices;
    TSyntMemoStrings Text;
    QObject Object;
    // This is the answer given by AllowDeleteBookmark. Asked counts the questions, so a test can
    // tell a refusal from a question that was never put.
    bool AllowDelete = true;
    int Asked = 0;
    // Empty stands for having no hint window, in which case THintProps reports its own colour.
    std::optional<TColor> WindowColor;

    void SettingsChanged(TMemoChanges What, int FromLine) override
    {
        Notices.emplace_back(What, FromLine);
    }
    void RepaintRect(const QRect &) override {}
    TCustomSyntaxMemo *SettingsOwner() override { return nullptr; }
    QObject *SettingsOwnerObject() override { return &Object; }
    bool SettingsOwnerDestroying() const override { return false; }
    void ObserveComponent(TComponent *) override {}
    const TSyntMemoStrings *EditorText() const override { return &Text; }
    TFont EditorFont() const override { return TFont(); }
    int CaretLine() const override { return 0; }
    int EditorLineCount() const override { return Text.Count(); }
    TGutter *EditorGutter() const override { return nullptr; }
    TSyntStyles *EditorUserStyles() const override { return nullptr; }
    TSyntAnalyzer *EditorLexer() const override { return nullptr; }
    void ApplyRangeStyle(TCanvas &, const TSyntaxFormat *) override {}
    void AnimateCustom(const QPoint &, int) override {}
    bool AllowDeleteBookmark(TBookmark *) override
    {
        ++Asked;
        return AllowDelete;
    }
    std::optional<TFont> HintFont() const override { return std::nullopt; }
    void SetHintFont(const TFont &) override {}
    std::optional<TColor> HintColor() const override { return WindowColor; }
    void SetHintColor(TColor Value) override { WindowColor = Value; }
    void SetHintLines(int, int) override {}
};

// A change sends the notice asking what the editor did for it before the notices.
TEST(SettingsHost, EachChangeAsksWhatTheEditorDidForIt)
{
    using C = TMemoChange;
    struct Case
    {
        const char *Label;
        // The settings object lives only inside this call, so the host's record is all that is
        // left to check afterwards.
        std::function<void(FakeHost &)> Change;
        TMemoChanges Expected;
        int FromLine;
    };
    const Case cases[] = {
        {"tab stops: margins, scroll range, repaint",
            [](FakeHost &H) { TTabList(&H).SetAsString(QStringLiteral("4 8")); }, C::Layout, 0},
        {"non-printed marks shown: lines lay out again",
            [](FakeHost &H) { TNonPrinted(&H).SetVisible(true); }, C::LineLayouts | C::Layout, 0},
        {"gutter width: the text area's borders", [](FakeHost &H) { TGutter(&H).SetWidth(40); },
            C::Margin, 0},
        {"gutter colour: a repaint", [](FakeHost &H) { TGutter(&H).SetColor(clRed); }, C::Repaint,
            0},
        {"ruler shown: the borders", [](FakeHost &H) { TecHorzRuler(&H).SetVisible(true); },
            C::Margin, 0},
        {"first text margin: word wrap's edge lays lines out again",
            [](FakeHost &H) {
                TecTextMargins margins(&H);
                margins.Add();
                // Notices from adding the margin are dropped, so they cannot be taken for the one
                // SetAbsolutePos has to send.
                H.Notices.clear();
                margins.SetAbsolutePos(true);
            },
            C::LineLayouts | C::Repaint, 0},
        {"user ranges switched off: lines lay out again",
            [](FakeHost &H) {
                TUserRanges ranges(&H);
                ranges.AddRange(0, 4, false, QString(), 0);
                // AddRange comes first so that there is a range to switch off; its own notices
                // must not count for SetActive.
                H.Notices.clear();
                ranges.SetActive(false);
            },
            C::LineLayouts | C::Repaint, 0},
        {"a range's style: its lines from its first on",
            [](FakeHost &H) {
                TUserRanges ranges(&H);
                TUserRange *r = ranges.AddRange(12, 14, false, QString(), 0);
                H.Notices.clear();
                r->SetStyle(QStringLiteral("Mark"));
            },
            C::LineLayouts, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Label);
        // A new host for each case keeps one case's notices out of the next.
        FakeHost host;
        host.Text.SetTextStr(QStringLiteral("line\nline\nline\n"));
        c.Change(host);
        const auto &n = host.Notices;
        // The expected pair only has to be among the notices, so extra ones do not fail the case.
        // Flags and line must still match exactly within a single notice.
        EXPECT_NE(std::find(n.begin(), n.end(), std::make_pair(c.Expected, c.FromLine)), n.end());
    }
}

TEST(SettingsHost, QuestionsGoToTheHost)
{
    FakeHost host;
    host.Text.SetTextStr(QStringLiteral("0123\n0123\n0123\n"));
    {
        // A bookmark inside deleted text is offered to the editor, which may keep it.
        TBookmarks marks(&host);
        EXPECT_EQ(marks.GetOwner(), &host.Object);
        TBookmark *b = marks.Add();
        b->SetAllowDelete(true);
        b->SetPosition(11);
        EXPECT_EQ(b->Line(), 2) << "the line comes from the host's text";
        host.AllowDelete = false;
        // Three characters go from 10 on, and the bookmark at 11 is among them. The host refuses
        // the deletion, so the bookmark stays and moves to where the cut began, 10.
        marks.TextChanged(10, -3);
        EXPECT_EQ(host.Asked, 1);
        ASSERT_EQ(marks.Count(), 1);
        EXPECT_EQ(b->Position(), 10);
        host.AllowDelete = true;
        // The cut now covers 9 to 11, with the bookmark at 10 inside it again. The host agrees
        // this time and the bookmark leaves the list, so b must not be used from here on.
        marks.TextChanged(9, -3);
        EXPECT_EQ(marks.Count(), 0);
    }
    {
        // Hint colours live on the hint window while there is one, here before without.
        THintProps props(&host);
        EXPECT_EQ(props.Color(), THintProps::DefaultColor);
        host.WindowColor = clYellow;
        EXPECT_EQ(props.Color(), clYellow);
        // With a window colour present, the setter has to reach the host and not just the object's
        // own field.
        props.SetColor(clLime);
        EXPECT_EQ(host.WindowColor, clLime);
    }
}

} // namespace
