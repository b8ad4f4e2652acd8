/*
 * Keeps items and their collection in step: InsertItem and RemoveItem change the list, the item's
 * back pointer and its QObject parent together. Changes flow through Changed to the virtual
 * Update, which is held back while FUpdateCount is above zero; Notify is not held back by that
 * count. An item made by Add is listed before its constructors finish, so its cnAdded waits for
 * Announce.
 */
#include "platform/core/collection.h"

#include "platform/core/classname.h"

TCollectionItem::TCollectionItem(TCollection *Collection)
{
    // Under Add the derived parts do not exist yet: Add announces the item once they do.
    if (Collection)
        Collection->InsertItem(this, Collection->FAdding > 0);
}

// The derived part is already destroyed here, so a Notify handler for cnExtracting sees a bare
// TCollectionItem.
TCollectionItem::~TCollectionItem()
{
    if (FCollection)
        FCollection->RemoveItem(this);
}

void TCollectionItem::SetCollection(TCollection *Value)
{
    if (Value == FCollection)
        return;
    // Leaving first keeps the item in one list at a time. Joining gives it a new ID; with a nil
    // Value it ends up without a parent, and the caller has to delete it.
    if (FCollection)
        FCollection->RemoveItem(this);
    if (Value)
        Value->InsertItem(this, false);
}

int TCollectionItem::Index() const
{
    return FCollection ? int(FCollection->FItems.indexOf(this)) : -1;
}

void TCollectionItem::SetIndex(int Value)
{
    const int current = Index();
    if (current < 0 || current == Value)
        return;
    if (Value < 0 || Value >= FCollection->Count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Value));
    // The other items close up around the move: in A B C D, moving index 0 to 2 gives B C A D.
    FCollection->FItems.move(current, Value);
    Changed(true);
}

QString TCollectionItem::DisplayName() const
{
    return PublishedClassName(*metaObject());
}

void TCollectionItem::SetDisplayName(const QString &)
{
    Changed(false);
}

void TCollectionItem::Changed(bool AllItems)
{
    if (FCollection && FCollection->FUpdateCount == 0 && !FBuilding)
        FCollection->Update(AllItems ? nullptr : this);
}

TCollection::TCollection(const QMetaObject &ItemClass, QObject *Owner)
    : FItemClass(&ItemClass), FOwner(Owner)
{
    Q_ASSERT(ItemClass.inherits(&TCollectionItem::staticMetaObject));
}

TCollection::~TCollection()
{
    FUpdateCount = 1; // no notifications while the list goes away
    // From the front: the first item is first in both lists it leaves (ours and the QObject
    // children, which Qt searches from the front), so a clear stays linear in the items.
    while (!FItems.isEmpty())
        delete FItems.first();
}

void TCollection::RaiseIndexError(int Index)
{
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
}

TCollectionItem *TCollection::Add()
{
    // A scope guard, so that the count drops again even when an item's constructor throws.
    struct TAdding
    {
        int &Count;
        explicit TAdding(int &C) : Count(C) { ++Count; }
        ~TAdding() { --Count; }
    };
    QObject *created;
    {
        TAdding adding(FAdding);
        created = FItemClass->newInstance(Q_ARG(TCollection *, this));
    }
    auto *item = qobject_cast<TCollectionItem *>(created);
    if (!item) {
        delete created;
        throw Exception(QStringLiteral("Cannot create an item of class %1")
                            .arg(PublishedClassName(*FItemClass)));
    }
    if (item->FBuilding)
        Announce(item);
    return item;
}

TCollectionItem *TCollection::Insert(int Index)
{
    // The item is appended and announced at the end, then moved, so a cnAdded handler sees it in
    // last place.
    TCollectionItem *item = Add();
    item->SetIndex(Index);
    return item;
}

void TCollection::Delete(int Index)
{
    TCollectionItem *item = Items(Index);
    // Sent while the item is still whole; the delete then sends cnExtracting from the item's
    // destructor. Clear sends only the latter.
    Notify(item, cnDeleting);
    delete item;
}

void TCollection::Clear()
{
    if (FItems.isEmpty())
        return;
    BeginUpdate();
    while (!FItems.isEmpty())
        delete FItems.first(); // from the front, as the destructor does
    EndUpdate();
}

TCollectionItem *TCollection::FindItemID(int ID) const
{
    for (TCollectionItem *item : FItems)
        if (item->FID == ID)
            return item;
    return nullptr;
}

void TCollection::BeginUpdate()
{
    ++FUpdateCount;
}

void TCollection::EndUpdate()
{
    Q_ASSERT(FUpdateCount > 0);
    // Brackets nest: only the outermost end reports, and it does so even when nothing changed
    // inside.
    --FUpdateCount;
    Changed();
}

void TCollection::Update(TCollectionItem *) {}

void TCollection::Notify(TCollectionItem *, TCollectionNotification) {}

void TCollection::Changed()
{
    if (FUpdateCount == 0)
        Update(nullptr);
}

void TCollection::InsertItem(TCollectionItem *Item, bool Building)
{
    FItems.append(Item);
    Item->FCollection = this;
    // The counter only grows, so IDs are not reused after a Delete or Clear.
    Item->FID = FNextID++;
    Item->setParent(this);
    Item->FBuilding = Building;
    if (!Building)
        Announce(Item);
}

void TCollection::Announce(TCollectionItem *Item)
{
    Item->FBuilding = false;
    Notify(Item, cnAdded);
    Changed();
}

void TCollection::RemoveItem(TCollectionItem *Item)
{
    // Read before the flag is reset below. An item that goes away while still being built leaves
    // silently, as its cnAdded was never sent.
    const bool announced = !Item->FBuilding;
    if (announced)
        Notify(Item, cnExtracting);
    FItems.removeOne(Item);
    Item->FCollection = nullptr;
    Item->FBuilding = false;
    Item->setParent(nullptr);
    if (announced)
        Changed();
}
