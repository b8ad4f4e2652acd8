#pragma once
// What style merging shares with its users: the formatter interface that clients and text
// sources may offer, and the whole-line colours gathered for a drawn line.

#include "platform/core/colors.h"

class TCanvas;
class TStyleEntries;

// A client of the control (or its text source) that adds styles of its own while text is drawn.
class IecExternalFormatter
{
public:
    static constexpr const char *IID = "{C482008B-E5A0-4732-BA89-2230E1952221}";
    virtual ~IecExternalFormatter() = default;
    // Adds the entries that apply at CurPos; answers the next offset where they change.
    virtual int GetStyleEntries(int CurPos, TStyleEntries &List) = 0;
    // Styles up to Pos are about to be needed.
    virtual void PrepareToPos(int Pos) = 0;
};

// Whole-line colours; clNone leaves the canvas as it is.
struct TLineHighlightAttr
{
    TColor bg = clNone;
    TColor fr = clNone;
    bool InvSel = false;

    // Outside the selection the colours as they are; inside only when InvSel, swapped.
    void Apply(TCanvas &Canvas, bool InSel) const;
};
