#pragma once
// The rule by which an offset anchored in a text follows an edit: bookmarks, markers, user ranges
// and their index, and the selection all move by it, so they agree after any change.

// Where offset P goes when Count characters change at Pos (Count < 0 deletes): unchanged at or
// before Pos, else moved by Count but never before Pos.
constexpr int ShiftOffset(int P, int Pos, int Count)
{
    if (P <= Pos)
        return P;
    return P + Count > Pos ? P + Count : Pos;
}
