#include "engine/text/store/anchoredoffsets.h"

#include <algorithm>

void TAnchoredOffsets::Register(IOffsetAnchor *Anchor)
{
    if (Anchor && !Registered(Anchor))
        FAnchors.push_back(Anchor);
}

void TAnchoredOffsets::Unregister(IOffsetAnchor *Anchor)
{
    const auto it = std::find(FAnchors.begin(), FAnchors.end(), Anchor);
    if (it == FAnchors.end() || !Anchor)
        return;
    // While telling, the slot is only emptied, so the walk's indexes stay right.
    if (FTelling > 0) {
        *it = nullptr;
        FHoles = true;
    } else {
        FAnchors.erase(it);
    }
}

bool TAnchoredOffsets::Registered(const IOffsetAnchor *Anchor) const
{
    return Anchor && std::find(FAnchors.begin(), FAnchors.end(), Anchor) != FAnchors.end();
}

int TAnchoredOffsets::Count() const
{
    return int(std::count_if(
        FAnchors.begin(), FAnchors.end(), [](const IOffsetAnchor *a) { return a != nullptr; }));
}

void TAnchoredOffsets::TextChanged(const TTextEdit &Edit)
{
    // Only the keepers there when the edit came are told: one joining now hears the next.
    const std::size_t n = FAnchors.size();
    ++FTelling;
    struct TDone
    {
        TAnchoredOffsets &Self;
        ~TDone()
        {
            if (--Self.FTelling == 0 && Self.FHoles) {
                std::erase(Self.FAnchors, nullptr);
                Self.FHoles = false;
            }
        }
    } done {*this};
    for (std::size_t i = 0; i < n && i < FAnchors.size(); ++i)
        if (IOffsetAnchor *a = FAnchors[i])
            a->TextChanged(Edit);
}
