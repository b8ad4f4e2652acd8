/*
 * Tests how components own and observe each other. An owner frees its components and hears of
 * their coming and going through Notification, names are unique within an owner, and a component
 * reference registers its holder so that the pointer can be cleared when the target dies. The
 * watcher logs the notifications for the tests to compare.
 */
#include "platform/core/component.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <memory>

namespace {

// Records the notifications it gets and keeps one reference the way property writers do.
class TWatcher : public TComponent
{
public:
    using TComponent::TComponent;
    void Notification(TComponent *AComponent, TOperation Operation) override
    {
        TComponent::Notification(AComponent, Operation);
        Log.push_back({AComponent, Operation});
        // Drops the reference when its target goes; otherwise Ref would point to freed memory.
        if (Operation == opRemove && AComponent == Ref)
            Ref = nullptr;
    }
    void SetRef(TComponent *Value) { SetComponentReference(this, Value, Ref); }

    std::vector<std::pair<TComponent *, TOperation>> Log;
    TComponent *Ref = nullptr;
};

TEST(ComponentTest, OwnerOwnsAndFreesItsComponents)
{
    auto owner = std::make_unique<TWatcher>();
    auto *a = new TComponent(owner.get());
    a->SetName(QStringLiteral("A"));
    QPointer<TComponent> b = new TComponent(owner.get());
    EXPECT_EQ(owner->ComponentCount(), 2);
    EXPECT_EQ(a->Owner(), owner.get());
    EXPECT_EQ(a->parent(), owner.get());
    EXPECT_EQ(owner->FindComponent(QStringLiteral("a")), a);
    EXPECT_EQ(b->ComponentIndex(), 1);
    ASSERT_EQ(owner->Log.size(), 2u);
    EXPECT_EQ(owner->Log[0].second, opInsert);

    delete a;
    EXPECT_EQ(owner->ComponentCount(), 1);
    // The deleted component's address is only compared, not dereferenced.
    EXPECT_EQ(owner->Log.back(), std::make_pair(a, opRemove));
    owner.reset();
    EXPECT_TRUE(b.isNull());
}

TEST(ComponentTest, NamesAreIdentifiersUniqueInTheOwner)
{
    TComponent owner;
    auto *a = new TComponent(&owner);
    a->SetName(QStringLiteral("Lexer1"));
    auto *b = new TComponent(&owner);
    // Names clash regardless of case. The next two are refused as identifiers, one for its leading
    // digit, the other for its dot.
    EXPECT_THROW(b->SetName(QStringLiteral("LEXER1")), EComponentError);
    EXPECT_THROW(b->SetName(QStringLiteral("1abc")), EComponentError);
    EXPECT_THROW(b->SetName(QStringLiteral("a.b")), EComponentError);
    b->SetName(QStringLiteral("_Lexer2"));
    a->SetName(QStringLiteral("lexer1")); // renaming itself is no clash
    EXPECT_EQ(a->Name(), QStringLiteral("lexer1"));
    // An empty name is allowed and means the component has none.
    b->SetName(QString());
    EXPECT_TRUE(b->Name().isEmpty());
}

TEST(ComponentTest, FreeNotificationAndComponentReference)
{
    TWatcher watcher;
    auto first = std::make_unique<TComponent>();
    auto second = std::make_unique<TComponent>();

    // Without an observer there is nothing to register, and the call reports false.
    EXPECT_FALSE(SetComponentReference<TComponent>(nullptr, first.get(), watcher.Ref));
    watcher.SetRef(first.get());
    EXPECT_EQ(watcher.Ref, first.get());
    EXPECT_FALSE(SetComponentReference(&watcher, first.get(), watcher.Ref)) << "same value";
    // Changing the reference also ends the watch on the first component, which the empty log below
    // proves.
    watcher.SetRef(second.get());

    watcher.Log.clear();
    first.reset(); // no longer observed: no message
    EXPECT_TRUE(watcher.Log.empty());
    // The address is kept because the log has to be compared with it after the component is gone.
    TComponent *gone = second.get();
    second.reset();
    ASSERT_EQ(watcher.Log.size(), 1u);
    EXPECT_EQ(watcher.Log[0], std::make_pair(gone, opRemove));
    EXPECT_EQ(watcher.Ref, nullptr);

    // The registration is mutual: the observer going first leaves no dangling entry.
    auto observed = std::make_unique<TComponent>();
    {
        // Dies at the end of this block, before the component it observes. If its registration
        // stayed behind, the reset below would notify a destroyed object.
        TWatcher shortLived;
        shortLived.SetRef(observed.get());
    }
    observed.reset();
}

} // namespace
