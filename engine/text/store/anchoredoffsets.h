#pragma once
// One place that tells everything kept at text offsets about an edit, in a fixed order, so each
// keeper moves by the same rule (ShiftOffset) and none is forgotten.

#include "engine/text/store/offsetshift.h"

#include <QPoint>

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

// An edit of the text: Count characters at Pos (Count < 0 deletes; Pos < 0: the whole text was
// replaced), LineChange lines more or fewer, At the line and column of Pos before the edit.
struct TTextEdit
{
    int Pos = -1;
    int Count = 0;
    int LineChange = 0;
    QPoint At;

    bool WholeText() const { return Pos < 0; }
    int Shift(int P) const { return ShiftOffset(P, Pos, Count); }
};

// A keeper of offsets into the text.
class IOffsetAnchor
{
public:
    virtual void TextChanged(const TTextEdit &Edit) = 0;

protected:
    ~IOffsetAnchor() = default;
};

// A keeper told through a function, for offsets held as fields of an owner.
class TOffsetAnchorFn final : public IOffsetAnchor
{
public:
    explicit TOffsetAnchorFn(std::function<void(const TTextEdit &)> Move) : FMove(std::move(Move))
    {}
    void TextChanged(const TTextEdit &Edit) override { FMove(Edit); }

private:
    std::function<void(const TTextEdit &)> FMove;
};

// The keepers of one text, told in the order they registered. A keeper may leave (or another
// join) while told: one that left is not told, one that joined hears the next edit.
class TAnchoredOffsets
{
public:
    void Register(IOffsetAnchor *Anchor);
    void Unregister(IOffsetAnchor *Anchor);
    bool Registered(const IOffsetAnchor *Anchor) const;
    int Count() const;
    void TextChanged(const TTextEdit &Edit);

private:
    std::vector<IOffsetAnchor *> FAnchors; // a leaving keeper's slot is emptied while telling
    int FTelling = 0;
    bool FHoles = false;
};
