#pragma once
// A list kept sorted by an integer key, and the binary search shared by it, the range lists and
// the text store's line index.
//
// Items are held by value: a plain value type with GetKey() (ranges, tokens), a
// std::unique_ptr to one (an owning list) or a raw pointer (a list that owns nothing).

#include <QtGlobal>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

// CheckInvariants() of the engine's containers raise this; tests call them after every step.
[[noreturn]] inline void InvariantBroken(const char *What)
{
    throw std::logic_error(What);
}

// Halving search over Count items. Compare(I) is < 0 when item I lies before the key, 0 on a
// hit, > 0 when it lies after. A hit gives True and its index; a miss gives False and the index
// of the last item that lies before the key (-1 when none).
template <class TCompare> bool BinarySearchCount(int Count, TCompare &&Compare, int &Index)
{
    if (Count <= 0) {
        Index = -1;
        return false;
    }
    int lo = 0;
    int hi = Count - 1;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        const int c = Compare(mid);
        if (c < 0)
            lo = mid + 1;
        else if (c > 0)
            hi = mid - 1;
        else {
            Index = mid;
            return true;
        }
    }
    Index = std::min(lo, Count - 1);
    if (Compare(Index) > 0)
        --Index;
    return false;
}

// The same over any list with Count(): Compare(List, I, Key).
template <class TList, class TKey, class TCompare>
bool BinarySearchList(const TList &List, TCompare &&Compare, const TKey &Key, int &Index)
{
    return BinarySearchCount(
        List.Count(), [&](int I) { return Compare(List, I, Key); }, Index);
}

namespace detail {

template <class T> struct IsUniquePtr : std::false_type
{
};
template <class T, class D> struct IsUniquePtr<std::unique_ptr<T, D>> : std::true_type
{
};

// The item itself behind a slot of the list.
template <class T> auto ItemOf(T &slot)
{
    if constexpr (std::is_pointer_v<T>)
        return slot;
    else if constexpr (IsUniquePtr<std::remove_const_t<T>>::value)
        return slot.get();
    else
        return &slot;
}

template <class T> int KeyOf(const T &slot)
{
    return ItemOf(slot)->GetKey();
}

} // namespace detail

// Base of the heap items of sorted lists (items that others point to, such as block ranges).
class TSortedItem
{
public:
    virtual ~TSortedItem() = default;
    virtual int GetKey() const = 0;
};

template <class T> class TSortedList
{
public:
    using Slot = T;
    using ItemPtr = decltype(detail::ItemOf(std::declval<T &>()));

    int Count() const { return static_cast<int>(FList.size()); }
    ItemPtr Items(int Index) { return detail::ItemOf(FList[size_t(Index)]); }
    ItemPtr GetItem(int Index) { return Items(Index); }
    ItemPtr operator[](int Index) { return Items(Index); }

    // Appends when the key is not below the last one, else inserts after PriorAt(key).
    int Add(T Item)
    {
        const int key = detail::KeyOf(Item);
        if (FList.empty() || key >= detail::KeyOf(FList.back())) {
            FList.push_back(std::move(Item));
            return Count() - 1;
        }
        const int at = PriorAt(key) + 1;
        FList.insert(FList.begin() + at, std::move(Item));
        return at;
    }

    // Index of an item with key Pos, else of the last item with a smaller key, else -1.
    int PriorAt(int Pos) const
    {
        int index;
        BinarySearchCount(
            Count(), [&](int I) { return detail::KeyOf(FList[size_t(I)]) - Pos; }, index);
        return index;
    }

    int GetIndexAt(int Pos) const
    {
        const int i = PriorAt(Pos);
        return i >= 0 && detail::KeyOf(FList[size_t(i)]) == Pos ? i : -1;
    }

    ItemPtr GetAt(int Pos)
    {
        const int i = GetIndexAt(Pos);
        return i < 0 ? nullptr : Items(i);
    }

    void Delete(int Index) { FList.erase(FList.begin() + Index); }

    // Removes the first slot that holds this item; False when none does.
    bool Remove(ItemPtr Item)
    {
        for (size_t i = 0; i < FList.size(); ++i)
            if (detail::ItemOf(FList[i]) == Item) {
                FList.erase(FList.begin() + qsizetype(i));
                return true;
            }
        return false;
    }

    void Clear() { FList.clear(); }

    void CheckInvariants() const
    {
        for (size_t i = 1; i < FList.size(); ++i)
            if (detail::KeyOf(FList[i - 1]) > detail::KeyOf(FList[i]))
                InvariantBroken("sorted list out of key order");
    }

private:
    std::vector<T> FList;
};
