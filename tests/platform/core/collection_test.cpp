/*
 * Tests collections that create their items from a meta-object, report changes through Update and
 * Notify, and free their items, then the typed template built on them. Subclasses override the two
 * hooks to record what reaches them, and the tests compare the records after each step. Update
 * receives null when the collection as a whole changed and the item when just that one did; an
 * update guard holds the calls back until its scope ends.
 */
#include "platform/core/collection.h"

#include "platform/core/classname.h"

#include <QPointer>
#include <gtest/gtest.h>
#include <type_traits>

namespace {

class TNumberItem : public TCollectionItem
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TNumberItem(TCollection *Collection = nullptr)
        : TCollectionItem(Collection)
    {}
    // False marks a change of this item alone, so outside a guard Update gets the item and not
    // null.
    void Touch() { Changed(false); }
    int Number = 0;
};

// Keeps the hook calls in order. The tests clear the vectors before a step so that they hold that
// step's calls only.
class TRecordingCollection : public TCollection
{
public:
    explicit TRecordingCollection(QObject *Owner = nullptr)
        : TCollection(TNumberItem::staticMetaObject, Owner)
    {}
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
        // Two additions and a change of one item fall into this bracket. They are merged into a
        // single Update with null when the guard leaves its scope.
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
    // IDs count from zero in the order of creation, so the third item has ID 2 and, as nothing was
    // moved, also index 2.
    EXPECT_EQ(c.FindItemID(2), c.Items(2));
}

TEST(CollectionTest, IndexMovesAndDeletion)
{
    TRecordingCollection c;
    for (int i = 0; i < 3; ++i)
        static_cast<TNumberItem *>(c.Add())->Number = i;
    TCollectionItem *first = c.Items(0);
    // Moving the first item to the end shifts the others down: numbers 0, 1, 2 become 1, 2, 0.
    first->SetIndex(2);
    EXPECT_EQ(static_cast<TNumberItem *>(c.Items(0))->Number, 1);
    EXPECT_EQ(first->Index(), 2);
    // The index must name an existing place: with three items 2 is the highest, and 3 does not
    // mean "append".
    EXPECT_THROW(first->SetIndex(3), EListError);
    EXPECT_THROW(c.Items(-1), EListError);

    c.Notes.clear();
    c.Delete(0);
    // A deletion is announced in two steps, first the deleting, then the taking out of the list.
    EXPECT_EQ(c.Notes, (std::vector<TCollectionNotification> {cnDeleting, cnExtracting}));
    EXPECT_EQ(c.Count(), 2);
    delete c.Items(0); // an item freed directly leaves its collection
    EXPECT_EQ(c.Count(), 1);
    auto *inserted = c.Insert(0);
    EXPECT_EQ(c.Items(0), inserted);
    c.Clear();
    EXPECT_EQ(c.Count(), 0);
}

// An item whose constructor sets its own fields and reports a change, as the gutter bands do.
class TWideItem : public TNumberItem
{
    Q_OBJECT

public:
    // Throws when the collection bears the name "throw". The collection is the only thing passed
    // to the constructor, so its name serves as the switch.
    Q_INVOKABLE explicit TWideItem(TCollection *Collection = nullptr) : TNumberItem(Collection)
    {
        if (Collection && Collection->objectName() == QLatin1String("throw"))
            throw Exception(QStringLiteral("refused"));
        // Reports a change from inside the constructor, while the collection is still creating the
        // item; no Update may come of it.
        Touch();
    }
    // Set only after the base constructors have run, so a notice sent from one of them would read
    // it uninitialised.
    int Width = 16;
};

// Reads every item it hears of, as a collection that sums its items' widths does.
class TWidthCollection : public TCollection
{
public:
    TWidthCollection() : TCollection(TWideItem::staticMetaObject) {}
    std::vector<int> Seen;

protected:
    // Sums are recorded as positive numbers and widths of added items as negative ones, so a
    // single vector shows both kinds of notice and their order.
    void Update(TCollectionItem *) override { Seen.push_back(SumOfWidths()); }
    void Notify(TCollectionItem *Item, TCollectionNotification Action) override
    {
        if (Action == cnAdded)
            Seen.push_back(-static_cast<TWideItem *>(Item)->Width);
    }

private:
    int SumOfWidths() const
    {
        int sum = 0;
        for (int i = 0; i < Count(); ++i)
            sum += static_cast<TWideItem *>(Items(i))->Width;
        return sum;
    }
};

// With items 16 wide, the first Add gives -16 for the added item and 16 for the sum, the second
// -16 and 32.
TEST(CollectionTest, NoticesReachOnlyWholeItems)
{
    TWidthCollection c;
    c.Add();
    c.Add();
    // One notice of each kind per item, after its constructors ran; none from inside them.
    EXPECT_EQ(c.Seen, (std::vector<int> {-16, 16, -16, 32}));

    c.Seen.clear();
    c.setObjectName(QStringLiteral("throw"));
    // An item whose constructor throws leaves no trace: the count stays at two and neither hook is
    // called.
    EXPECT_THROW(c.Add(), Exception);
    EXPECT_EQ(c.Count(), 2);
    EXPECT_TRUE(c.Seen.empty());
}

// Items that copy a value, for the typed collection.
class TValueItem : public TCollectionItem
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TValueItem(TCollection *Collection = nullptr) : TCollectionItem(Collection)
    {}
    // Source is dereferenced at once and must not be null.
    void Assign(const TValueItem *Source) { Value = Source->Value; }
    int Value = 0;
};

class TValueItems : public TTypedCollection<TValueItem>
{
    Q_OBJECT

public:
    explicit TValueItems(QObject *Owner = nullptr) : TTypedCollection(Owner) {}
    std::vector<int> Values() const
    {
        std::vector<int> values;
        for (int i = 0; i < Count(); ++i)
            values.push_back(Items(i)->Value);
        return values;
    }
    int Changes = 0;

protected:
    // Counts only changes of the whole collection: the comparison adds one for null and zero for a
    // single item.
    void Update(TCollectionItem *Item) override { Changes += Item == nullptr; }
};

TEST(TypedCollectionTest, TypedAccessAndItsOwnMetaObject)
{
    QObject owner;
    TValueItems c(&owner);
    // Checked at compile time: the typed methods must return the item class, so that callers need
    // no cast.
    static_assert(std::is_same_v<decltype(c.Add()), TValueItem *>);
    static_assert(std::is_same_v<decltype(c.Insert(0)), TValueItem *>);
    static_assert(std::is_same_v<decltype(c.Items(0)), TValueItem *>);
    static_assert(std::is_same_v<decltype(c.Last()), TValueItem *>);
    EXPECT_EQ(c.GetOwner(), &owner);
    EXPECT_EQ(&c.ItemClass(), &TValueItem::staticMetaObject);
    // Last() of an empty collection is null, whereas an index out of range throws, as Items(3)
    // does below.
    EXPECT_EQ(c.Last(), nullptr);

    c.Add()->Value = 2;
    // Inserted in front of the 2 added before it, hence the order 1, 2, 3.
    c.Insert(0)->Value = 1;
    c.Add()->Value = 3;
    EXPECT_EQ(c.Values(), (std::vector<int> {1, 2, 3}));
    EXPECT_EQ(c.Last()->Value, 3);
    EXPECT_THROW(c.Items(3), EListError);

    // Q_OBJECT on the class derived from the template: its own meta-object, parented on
    // TCollection's, so the text form and qobject_cast see it.
    EXPECT_EQ(c.metaObject(), &TValueItems::staticMetaObject);
    EXPECT_EQ(PublishedClassName(*c.metaObject()), QStringLiteral("TValueItems"));
    EXPECT_EQ(c.metaObject()->superClass(), &TCollection::staticMetaObject);
    TCollection *plain = &c;
    EXPECT_EQ(qobject_cast<TValueItems *>(plain), &c);
}

TEST(TypedCollectionTest, AssignCopiesEveryItemWithOneChange)
{
    TValueItems source;
    for (int v : {4, 5, 6})
        source.Add()->Value = v;
    TValueItems target;
    target.Add()->Value = 9;
    target.Add()->Value = 8;
    // A QPointer turns null when its object is destroyed. Comparing addresses would prove nothing,
    // as a new item may get the old one's memory.
    QPointer<TValueItem> watched(target.Items(0));
    target.Changes = 0;

    target.Assign(source);
    EXPECT_EQ(target.Values(), (std::vector<int> {4, 5, 6}));
    // Freeing two items and adding three counts as one change, so an observer never sees the
    // half-filled state.
    EXPECT_EQ(target.Changes, 1);
    EXPECT_TRUE(watched.isNull()); // the old items are freed, not reused
    for (int i = 0; i < target.Count(); ++i)
        EXPECT_NE(target.Items(i), source.Items(i));

    target.Changes = 0;
    // Assigning itself or null does nothing. Clearing the target first would destroy the very
    // items to be copied.
    target.Assign(target);
    target.Assign(static_cast<const TValueItems *>(nullptr));
    EXPECT_EQ(target.Values(), (std::vector<int> {4, 5, 6}));
    EXPECT_EQ(target.Changes, 0);

    TValueItems empty;
    // An empty source is not the same as null: it empties the target and counts as a change.
    target.Assign(&empty);
    EXPECT_EQ(target.Count(), 0);
    EXPECT_EQ(target.Changes, 1);
}

} // namespace

#include "collection_test.moc"
