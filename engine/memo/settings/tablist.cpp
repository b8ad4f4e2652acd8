/*
 * Keeps tab stops in a strictly ascending list, and computes further stops past the last one by
 * repeating the final gap. Lookup and the duplicate check both rely on that order.
 */
#include "engine/memo/settings/tablist.h"

#include "engine/memo/settings/settingshost.h"
#include "platform/core/exception.h"
#include "platform/core/runtime.h"

#include <QStringList>

#include <algorithm>

TTabList::TTabList(IMemoSettingsHost *Owner) : FOwner(Owner) {}

void TTabList::SetItems(int Index, int Value)
{
    // Deleting first lets a stop be set to its own value without counting as a duplicate. The new
    // value is sorted in, so its index may differ: item 0 of 4 8 12 set to 10 gives 8 10 12.
    Delete(Index);
    Add(Value);
}

void TTabList::Add(int NewTab)
{
    const auto at = std::lower_bound(FList.begin(), FList.end(), NewTab);
    if (at != FList.end() && *at == NewTab)
        throw Exception(QStringLiteral("Duplicate tab position"));
    FList.insert(at, NewTab);
}

void TTabList::Delete(int Index)
{
    if (Index >= 0 && Index < Count())
        FList.erase(FList.begin() + Index);
}

int TTabList::NextTab(int Pos, bool AllowZeroTab) const
{
    for (int stop : FList)
        if (stop > Pos || (AllowZeroTab && stop == Pos))
            return stop;
    if (FList.empty())
        return Pos + 1;
    const int last = FList.back();
    // A single stop is its own gap, and the minimum of 1 prevents division by zero.
    const int step = std::max(FList.size() > 1 ? last - FList[FList.size() - 2] : last, 1);
    if (AllowZeroTab && (Pos - last) % step == 0)
        return Pos;
    // With stops 4 and 10 the step is 6, so position 12 gives 16.
    return last + step * ((Pos - last) / step + 1);
}

QString TTabList::AsString() const
{
    QStringList parts;
    for (int stop : FList)
        parts << QString::number(stop);
    return parts.join(u' ');
}

void TTabList::SetAsString(const QString &Value)
{
    Clear();
    qsizetype i = 0;
    while (i < Value.size()) {
        // Any non-digit separates numbers, a minus sign included.
        if (Value[i] < u'0' || Value[i] > u'9') {
            ++i;
            continue;
        }
        const qsizetype start = i;
        while (i < Value.size() && Value[i] >= u'0' && Value[i] <= u'9')
            ++i;
        Add(StrToInt(Value.mid(start, i - start)));
    }
    if (FOwner)
        FOwner->SettingsChanged(TMemoChange::Layout);
}

void TTabList::Assign(const TTabList &Source)
{
    FList = Source.FList;
    if (FOwner)
        FOwner->SettingsChanged(TMemoChange::Layout);
}
