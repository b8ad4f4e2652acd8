#include "platform/core/collection.h"

#include <gtest/gtest.h>

namespace {

class TNumberItem : public TCollectionItem
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TNumberItem(TCollection *Collection = nullptr)
        : TCollectionItem(Collection)
    { }
    void Touch() { Changed(false); }
    int Number = 0;
};

class TRecordingCollection : public TCollection
{
public:
    explicit TRecordingCollection(QObject *Owner = nullptr)
        : TCollection(TNumberItem::staticMetaObject, Owner)
    { }
    std::vector<TCollectionItem *> Updates;
    std::vector<TCollectionNotification> Notes;

protected:
    void Update(TCollectionItem *Item) override { Updates.push_back(Item); }
    void Notify(TCollectionItem *, TCollectionNotification Action) override
    {
        Notes.push_back(Action);
    }
};

TEST(CollectionTest, ItemsOfTheItemClassWithOneNotificationPerBracket)
{
    QObject owner;
    TRecordingCollection c(&owner);
    EXPECT_EQ(c.GetOwner(), &owner);
    auto *a = qobject_cast<TNumberItem *>(c.Add());
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Collection(), &c);
    EXPECT_EQ(c.Updates, std::vector<TCollectionItem *> {nullptr});

    c.Updates.clear();
    {
        TCollectionUpdate guard(&c);
        c.Add();
        c.Add();
        a->Touch();
        EXPECT_TRUE(c.Updates.empty());
    }
    EXPECT_EQ(c.Updates, std::vector<TCollectionItem *> {nullptr});

    c.Updates.clear();
    a->Touch();
    EXPECT_EQ(c.Updates, std::vector<TCollectionItem *> {a});
    EXPECT_EQ(c.Count(), 3);
    EXPECT_EQ(c.FindItemID(2), c.Items(2));
}

TEST(CollectionTest, IndexMovesAndDeletion)
{
    TRecordingCollection c;
    for (int i = 0; i < 3; ++i)
        static_cast<TNumberItem *>(c.Add())->Number = i;
    TCollectionItem *first = c.Items(0);
    first->SetIndex(2);
    EXPECT_EQ(static_cast<TNumberItem *>(c.Items(0))->Number, 1);
    EXPECT_EQ(first->Index(), 2);
    EXPECT_THROW(first->SetIndex(3), EListError);
    EXPECT_THROW(c.Items(-1), EListError);

    c.Notes.clear();
    c.Delete(0);
    EXPECT_EQ(c.Notes, (std::vector<TCollectionNotification> {cnDeleting, cnExtracting}));
    EXPECT_EQ(c.Count(), 2);
    delete c.Items(0); // an item freed directly leaves its collection
    EXPECT_EQ(c.Count(), 1);
    auto *inserted = c.Insert(0);
    EXPECT_EQ(c.Items(0), inserted);
    c.Clear();
    EXPECT_EQ(c.Count(), 0);
}

} // namespace

#include "collection_test.moc"
