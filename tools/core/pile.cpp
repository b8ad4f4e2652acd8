/*
 * Keeps tokens in a vector whose end is the top of the stack, so one object serves both as an
 * indexed list and as a stack. Methods that add or remove levels update Fcount in the same step,
 * because the range checks read Fcount and not the vector's size.
 */
#include "tools/core/pile.h"

#include <algorithm>

TNiveau TPile::GetNiveau(int index) const
{
    if (index < 0 || index >= Fcount)
        return TNiveau();
    return list[size_t(index)];
}

void TPile::SetNiveau(int index, const TNiveau &niveau)
{
    if (index >= 0 && index < Fcount)
        list[size_t(index)] = niveau;
}

int TPile::Add(const TNiveau &niveau)
{
    list.push_back(niveau);
    return Fcount++;
}

void TPile::Insert(int index, const TNiveau &niveau)
{
    index = std::clamp(index, 0, Fcount);
    list.insert(list.begin() + index, niveau);
    ++Fcount;
}

void TPile::Delete(int index)
{
    if (Fcount == 0)
        return;
    // With three levels, index 7 removes level 2 and index -1 removes level 0.
    index = std::clamp(index, 0, Fcount - 1);
    list.erase(list.begin() + index);
    --Fcount;
}

TNiveau TPile::Pop()
{
    if (Fcount == 0)
        return TNiveau();
    TNiveau last = std::move(list.back());
    list.pop_back();
    --Fcount;
    return last;
}

TNiveau TPile::top() const
{
    return Fcount == 0 ? TNiveau() : list.back();
}

void TPile::clear()
{
    list.clear();
    Fcount = 0;
}

void TPile::AddPile(const TPile &other)
{
    const std::vector<TNiveau> levels = other.list; // other may be this stack
    list.insert(list.end(), levels.begin(), levels.end());
    Fcount += int(levels.size());
}

void TPile::InsertPile(int index, const TPile &other)
{
    index = std::clamp(index, 0, Fcount);
    // Copied first, as a vector cannot insert a range of its own elements.
    const std::vector<TNiveau> levels = other.list;
    list.insert(list.begin() + index, levels.begin(), levels.end());
    Fcount += int(levels.size());
}

void TPile::invert()
{
    std::reverse(list.begin(), list.end());
}
