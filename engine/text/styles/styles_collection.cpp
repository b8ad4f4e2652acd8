// Named collection items and their collection.

#include "engine/text/styles/styles.h"

// Gives collection items names that differ within their collection, and passes changes on to a
// listener. An item created in a collection names itself, and a later rename or Assign goes
// through SetDisplayName, which refuses a name already in use. The collection's constructor admits
// only classes derived from the item type, and the lookups rely on that. Name searches scan the
// list from the front, so their cost grows with its length.
TSyntCollectionItem::TSyntCollectionItem(TCollection *Collection)
    : TSyntCollectionItem(Collection, QStringLiteral("Item"))
{}

TSyntCollectionItem::TSyntCollectionItem(TCollection *Collection, const QString &BaseName)
    : TCollectionItem(Collection)
{
    if (!Collection)
        return;
    // With "Item 1" and "Item 3" present the new item becomes "Item 2": gaps are filled before the
    // numbering goes on.
    for (int n = 1;; ++n) {
        const QString name = BaseName + u' ' + QString::number(n);
        bool taken = false;
        for (int i = 0; i < Collection->Count() && !taken; ++i) {
            auto *other = qobject_cast<TSyntCollectionItem *>(Collection->Items(i));
            taken = other && other != this && other->FName == name;
        }
        if (!taken) {
            FName = name;
            return;
        }
    }
}

void TSyntCollectionItem::SetDisplayName(const QString &Value)
{
    if (TCollection *c = Collection())
        for (int i = 0; i < c->Count(); ++i) {
            auto *other = qobject_cast<TSyntCollectionItem *>(c->Items(i));
            if (other && other != this && other->FName == Value)
                return;
        }
    FName = Value;
}

void TSyntCollectionItem::SetEnabled(bool Value)
{
    if (FEnabled == Value)
        return;
    FEnabled = Value;
    Changed(false);
}

TSyntCollection *TSyntCollectionItem::SyntCollection() const
{
    return qobject_cast<TSyntCollection *>(Collection());
}

void TSyntCollectionItem::Assign(const TSyntCollectionItem *Source)
{
    if (!Source || Source == this)
        return;
    // When both items are in the same collection, Source itself bears the name, so the rename is
    // refused; this item keeps its own name and still takes Enabled.
    SetDisplayName(Source->DisplayName());
    SetEnabled(Source->Enabled());
}

// Checked before the base collection sees the class.
static const QMetaObject &CheckedItemClass(const QMetaObject &ItemClass)
{
    if (!ItemClass.inherits(&TSyntCollectionItem::staticMetaObject))
        throw Exception(QStringLiteral("Allow only TSyntCollectionItem Class"));
    return ItemClass;
}

TSyntCollection::TSyntCollection(const QMetaObject &ItemClass, TComponent *SyntOwner)
    : TCollection(CheckedItemClass(ItemClass), SyntOwner), FSyntOwner(SyntOwner)
{}

QObject *TSyntCollection::GetOwner() const
{
    return FSyntOwner;
}

TSyntCollectionItem *TSyntCollection::SyntItems(int Index) const
{
    // The unchecked cast relies on CheckedItemClass having rejected other item classes at
    // construction.
    return static_cast<TSyntCollectionItem *>(TCollection::Items(Index));
}

TSyntCollectionItem *TSyntCollection::ItemByName(const QString &AName) const
{
    for (int i = 0; i < Count(); ++i)
        if (SyntItems(i)->DisplayName() == AName)
            return SyntItems(i);
    return nullptr;
}

QString TSyntCollection::GetUniqueName(const QString &Base) const
{
    if (!ItemByName(Base))
        return Base;
    // With "Abc" and "Abc1" taken, the answer is "Abc2".
    for (int n = 1;; ++n) {
        const QString name = Base + QString::number(n);
        if (!ItemByName(name))
            return name;
    }
}

bool TSyntCollection::ValidItem(const TSyntCollectionItem *Item) const
{
    if (!Item)
        return false;
    // Only addresses are compared and Item is never dereferenced, so a pointer to an item already
    // deleted may be passed.
    for (int i = 0; i < Count(); ++i)
        if (SyntItems(i) == Item)
            return true;
    return false;
}

void TSyntCollection::Loaded()
{
    for (int i = 0; i < Count(); ++i)
        SyntItems(i)->Loaded();
}

void TSyntCollection::Update(TCollectionItem *Item)
{
    TCollection::Update(Item);
    // A null Item stays null through the cast, which tells the listener that the list as a whole
    // changed.
    if (OnChange)
        OnChange(this, qobject_cast<TSyntCollectionItem *>(Item));
}
