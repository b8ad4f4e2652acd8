#pragma once
// Collections: an owned, ordered list of items of one class, created by the collection itself
// (so the text form can rebuild them), with one change notification per update bracket.

#include "platform/core/exception.h"

#include <QList>
#include <QObject>
#include <QString>
#include <type_traits>
#include <utility>

class TCollection;

enum TCollectionNotification {
    cnAdded,
    cnExtracting,
    cnDeleting
};

class TCollectionItem : public QObject
{
    Q_OBJECT

public:
    // Every item class declares this constructor Q_INVOKABLE: the collection creates items
    // from their meta-object. Given a collection, the item joins it at once (a derived
    // constructor may look at its collection) but is announced only when whole: the collection's
    // Add reports it after the constructors have run, and changes until then report nothing.
    Q_INVOKABLE explicit TCollectionItem(TCollection *Collection = nullptr);
    ~TCollectionItem() override;

    TCollection *Collection() const { return FCollection; }
    void SetCollection(TCollection *Value);
    int Index() const;
    // Moves the item inside its collection; raises EListError outside 0..Count-1.
    void SetIndex(int Value);
    int ID() const { return FID; }
    virtual QString DisplayName() const;
    virtual void SetDisplayName(const QString &Value);

protected:
    // Reports a change to the collection: of this item, or of the whole list when AllItems.
    void Changed(bool AllItems);

private:
    friend class TCollection;
    TCollection *FCollection = nullptr;
    int FID = 0;
    // True while the collection is still building this item: no notice may reach it.
    bool FBuilding = false;
};

class TCollection : public QObject
{
    Q_OBJECT

public:
    // ItemClass must derive from TCollectionItem and have the invokable constructor above.
    // Owner is what the collection reports as its owner (the component holding it).
    explicit TCollection(const QMetaObject &ItemClass, QObject *Owner = nullptr);
    ~TCollection() override;

    TCollection(const TCollection &) = delete;
    TCollection &operator=(const TCollection &) = delete;

    const QMetaObject &ItemClass() const { return *FItemClass; }
    virtual QObject *GetOwner() const { return FOwner; }

    int Count() const { return int(FItems.size()); }
    // Inline: the lexer's rule loops call it for every token.
    TCollectionItem *Items(int Index) const
    {
        if (Index < 0 || Index >= Count()) [[unlikely]]
            RaiseIndexError(Index);
        return FItems[Index];
    }
    TCollectionItem *Add();
    TCollectionItem *Insert(int Index);
    void Delete(int Index);
    void Clear();
    TCollectionItem *FindItemID(int ID) const;

    void BeginUpdate();
    void EndUpdate();
    int UpdateCount() const { return FUpdateCount; }

protected:
    // Called, outside an update bracket, when Item changed (nil: the list itself changed).
    virtual void Update(TCollectionItem *Item);
    virtual void Notify(TCollectionItem *Item, TCollectionNotification Action);
    // Reports a change of the whole list, unless inside an update bracket.
    void Changed();

private:
    friend class TCollectionItem;
    // Building: the item is still being constructed by Add, which announces it later.
    void InsertItem(TCollectionItem *Item, bool Building);
    void RemoveItem(TCollectionItem *Item);
    // Reports an item that Add has finished building.
    void Announce(TCollectionItem *Item);

    const QMetaObject *FItemClass;
    QObject *FOwner;
    [[noreturn]] static void RaiseIndexError(int Index);
    QList<TCollectionItem *> FItems;
    int FNextID = 0;
    int FUpdateCount = 0;
    // Items Add is constructing (an item's constructor may add to another collection).
    int FAdding = 0;
};

// Keeps a collection inside BeginUpdate/EndUpdate for the guard's lifetime.
class TCollectionUpdate
{
public:
    explicit TCollectionUpdate(TCollection *Collection) : FCollection(Collection)
    {
        FCollection->BeginUpdate();
    }
    ~TCollectionUpdate() { FCollection->EndUpdate(); }
    TCollectionUpdate(const TCollectionUpdate &) = delete;
    TCollectionUpdate &operator=(const TCollectionUpdate &) = delete;

private:
    TCollection *FCollection;
};

// A collection whose items are all of class T, with typed access and collection assignment.
// Base is TCollection or a collection class derived from it whose constructor takes the item
// class first; the remaining constructor arguments go to Base after it. A template cannot carry
// Q_OBJECT, so this layer adds no meta-object: a class derived from it declares Q_OBJECT itself
// and its meta-object's parent is Base's.
//
//   class TBookmarks : public TTypedCollection<TBookmark>
//   {
//       Q_OBJECT
//   public:
//       explicit TBookmarks(QObject *Owner = nullptr) : TTypedCollection(Owner) { }
//   };
template <class T, class Base = TCollection> class TTypedCollection : public Base
{
    static_assert(std::is_base_of_v<TCollectionItem, T>);
    static_assert(std::is_base_of_v<TCollection, Base>);

public:
    using ItemType = T;

    // Constrained, so that it never passes for a copy constructor (the meta-type system asks).
    template <class... Args>
    requires std::is_constructible_v<Base, const QMetaObject &, Args...>
    explicit TTypedCollection(Args &&...BaseArgs)
        : Base(T::staticMetaObject, std::forward<Args>(BaseArgs)...)
    {}

    // The collection creates every item from T's meta-object, so every item is a T.
    T *Add() { return static_cast<T *>(TCollection::Add()); }
    T *Insert(int Index) { return static_cast<T *>(TCollection::Insert(Index)); }
    T *Items(int Index) const { return static_cast<T *>(TCollection::Items(Index)); }
    // The last item; nil when there is none.
    T *Last() const { return this->Count() ? Items(this->Count() - 1) : nullptr; }

    // This becomes a copy of Source: cleared, then every item copied through T's Assign, all
    // inside one update bracket, so observers see one change. Assigning to itself does nothing.
    void Assign(const TTypedCollection &Source)
    {
        if (&Source == this)
            return;
        TCollectionUpdate update(this);
        this->Clear();
        for (int i = 0; i < Source.Count(); ++i)
            Add()->Assign(Source.Items(i));
    }
    // Nil does nothing (a property setter may be handed nil).
    void Assign(const TTypedCollection *Source)
    {
        if (Source)
            Assign(*Source);
    }
};
