/*
 * Checks how an editor control passes keys, presses, cursor requests and scrolls on to the
 * plug-ins registered with it, and how the two sides let go of each other. Recording plug-ins
 * append their name and the kind of call to one shared list, so comparing that list proves both
 * who was asked and in what order. Keys and presses end at the first plug-in that answers true,
 * while cursor and scroll calls go on to the last one. The later tests free a plug-in or the
 * control and then look at the client count and the back pointer.
 */
#include "engine/memo/control/plugins.h"

#include "engine/memo/control/publishedmemo.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <memory>

namespace {

// A plug-in that writes every call into a shared log and answers what it is told to.
class TRecorder : public TSyntMemoPlugin, public IecSyntMemoPlugIn, public IecSyntMemoPlugIn2
{
public:
    TRecorder(QString Name, QStringList &Log) : FName(std::move(Name)), FLog(Log) {}

    // Compared for equality with the key asked about, so a recorder left at scNone takes neither
    // of the keys sent here.
    TShortCut Consumes = scNone;
    bool ConsumesMouse = false;
    Qt::CursorShape Cursor = Qt::ArrowCursor;
    // Runs after the call is logged and before the answer is given, which lets a test change the
    // client list in the middle of a walk.
    std::function<void()> WhenAsked;

    bool HandleKeyStroke(TShortCut Key) override
    {
        FLog << FName + QStringLiteral(":key");
        if (WhenAsked)
            WhenAsked();
        return Key == Consumes;
    }
    bool HandleMouseDown(Qt::MouseButton, Qt::KeyboardModifiers, int, int) override
    {
        FLog << FName + QStringLiteral(":mouse");
        return ConsumesMouse;
    }
    void UpdateCursor(int, int, Qt::KeyboardModifiers, Qt::CursorShape &Shape) override
    {
        FLog << FName + QStringLiteral(":cursor");
        // Overwrites what an earlier plug-in picked, even when this one still has the default
        // arrow.
        Shape = Cursor;
    }
    void AfterScroll() override { FLog << FName + QStringLiteral(":scroll"); }

private:
    QString FName;
    QStringList &FLog;
};

const TShortCut CtrlSpace = TShortCut(scCtrl | Qt::Key_Space);

TEST(Plugins, WalkInRegistrationOrderUntilConsumed)
{
    engine::TSyntaxMemo memo;
    QStringList log;
    TRecorder a(QStringLiteral("a"), log), b(QStringLiteral("b"), log), c(QStringLiteral("c"), log);
    TComponent bystander; // a client that is no plug-in is passed over
    a.SetSyntMemo(&memo);
    memo.AddClient(&bystander);
    b.SetSyntMemo(&memo);
    c.SetSyntMemo(&memo);
    b.Consumes = CtrlSpace;
    b.ConsumesMouse = true;
    a.Cursor = Qt::IBeamCursor;
    c.Cursor = Qt::PointingHandCursor;

    const struct
    {
        const char *Label;
        std::function<bool()> Run;
        bool Result;
        QStringList Calls;
    } cases[] = {
        {"a consumed key stops the walk", [&] { return memo.PluginsHandleKeyStroke(CtrlSpace); },
            true, {"a:key", "b:key"}},
        {"a key nobody takes reaches every plug-in",
            [&] { return memo.PluginsHandleKeyStroke(TShortCut(scCtrl | Qt::Key_A)); }, false,
            {"a:key", "b:key", "c:key"}},
        {"a consumed press stops the walk",
            [&] { return memo.PluginsHandleMouseDown(Qt::LeftButton, {}, 5, 5); }, true,
            {"a:mouse", "b:mouse"}},
        {"every plug-in picks the cursor in turn, the last one wins",
            [&] {
                // The shape goes from arrow to I-beam by a, back to arrow by b and to the pointing
                // hand by c; only the last write is left to compare.
                Qt::CursorShape shape = Qt::ArrowCursor;
                memo.PluginsUpdateCursor(1, 1, {}, shape);
                return shape == Qt::PointingHandCursor;
            },
            true, {"a:cursor", "b:cursor", "c:cursor"}},
        {"every plug-in hears a scroll",
            [&] {
                memo.PluginsAfterScroll();
                return true;
            },
            true, {"a:scroll", "b:scroll", "c:scroll"}},
    };
    for (const auto &t : cases) {
        SCOPED_TRACE(t.Label);
        log.clear();
        EXPECT_EQ(t.Run(), t.Result);
        EXPECT_EQ(log, t.Calls);
    }
}

TEST(Plugins, BindingAndUnbinding)
{
    QStringList log;
    // Held by pointers so that either side can be destroyed first while the other is still
    // examined.
    auto memo = std::make_unique<engine::TSyntaxMemo>();
    engine::TSyntaxMemo other;
    auto plugin = std::make_unique<TRecorder>(QStringLiteral("p"), log);
    auto second = std::make_unique<TRecorder>(QStringLiteral("q"), log);

    plugin->SetSyntMemo(memo.get());
    plugin->SetSyntMemo(memo.get());
    EXPECT_EQ(memo->ClientCount(), 1) << "the same control again: no second registration";

    plugin->SetSyntMemo(&other);
    EXPECT_EQ(memo->ClientCount(), 0) << "the old control forgets it";
    EXPECT_EQ(other.ClientCount(), 1);
    plugin->SetSyntMemo(memo.get());
    EXPECT_EQ(other.ClientCount(), 0);

    second->SetSyntMemo(memo.get());
    plugin.reset();
    // A wrong count ends the test here, because the next line reads entry 0.
    ASSERT_EQ(memo->ClientCount(), 1) << "a freed plug-in leaves the client list";
    EXPECT_EQ(memo->Clients(0), second.get());

    memo.reset();
    EXPECT_EQ(second->SyntMemo(), nullptr) << "the control died: the plug-in unbinds";
    second->SetSyntMemo(&other);
    EXPECT_EQ(other.ClientCount(), 1) << "and can serve another";
    second.reset();
    EXPECT_EQ(other.ClientCount(), 0);
}

TEST(Plugins, APluginLeavingDuringTheWalkIsNotCalledAgain)
{
    engine::TSyntaxMemo memo;
    QStringList log;
    auto a = std::make_unique<TRecorder>(QStringLiteral("a"), log);
    auto b = std::make_unique<TRecorder>(QStringLiteral("b"), log);
    auto c = std::make_unique<TRecorder>(QStringLiteral("c"), log);
    a->SetSyntMemo(&memo);
    b->SetSyntMemo(&memo);
    c->SetSyntMemo(&memo);
    // Frees b while a is still being asked. The walk must notice this: a copy of the list made up
    // front would still hold the dead pointer.
    a->WhenAsked = [&] { b.reset(); };
    EXPECT_FALSE(memo.PluginsHandleKeyStroke(CtrlSpace));
    EXPECT_EQ(log, QStringList({"a:key", "c:key"}));
    EXPECT_EQ(memo.ClientCount(), 2);
}

} // namespace
