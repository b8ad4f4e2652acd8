#pragma once
// Style merging: which styles apply at a text offset, how far that answer holds, and how a list
// of them is put on a canvas in the order of precedence. The control owns one merger and reaches
// it through its own members of the same names; the merger reads the control through
// IStyleMergeHost.

#include "platform/core/colors.h"

#include <QString>
#include <vector>

class QObject;
class TCanvas;
class TClientSyntAnalyzer;
class TDefaultStyles;
class TFont;
class TNonPrinted;
class TRange;
class TStyleEntries;
class TSyntMemoStrings;
class TSyntaxFormat;
class TUserRanges;
template <class R> class TRangeList;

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

// Spans that bring styles of their own while they live (the synchronised-editing spans).
class IStyleSpanSource
{
public:
    // Adds the entries that apply at Pos; answers the next offset where they change.
    virtual int GetStyles(int Pos, TStyleEntries &List) const = 0;

protected:
    ~IStyleSpanSource() = default;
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

// What the merger reads of the control, taken in one call: the sources of styles come and go
// with the text source, so they are asked for at each use (a line walk takes them once).
struct TStyleSources
{
    TClientSyntAnalyzer *Anal = nullptr;
    TSyntMemoStrings *Lines = nullptr;
    TUserRanges *UserRanges = nullptr;
    const TRangeList<TRange> *SearchMarks = nullptr;
    const std::vector<QObject *> *Clients = nullptr;
    QObject *TextSource = nullptr;
    // The clients and the text source that format text, found at the first style asked for:
    // a cast for each at every style run cost more than the rest of the merge.
    mutable std::vector<IecExternalFormatter *> Formatters;
    mutable bool FormattersFound = false;
    const IStyleSpanSource *SyncEdit = nullptr;
    TDefaultStyles *Defaults = nullptr;
    int CaretLine = -1;
    // Whether the events are set.
    bool EntryEvent = false, LineStyleEvent = false;
    // The look before any style: the control's colour and font.
    TColor Color = clWindow;
    const TFont *Font = nullptr;
    bool MonoFont = false;
};

// What the merger reads of the control.
class IStyleMergeHost
{
public:
    virtual ~IStyleMergeHost() = default;
    virtual void StyleSources(TStyleSources &Sources) const = 0;
    virtual TNonPrinted *StyleNonPrinted() const = 0;
    virtual bool StyleMonoFont() const = 0;
    virtual bool StyleOwnCanvas(const TCanvas &Canvas) const = 0;
    // The events (called only when the sources say they are set).
    virtual void StyleEntryEvent(int CurPos, TStyleEntries &List, int &Next) = 0;
    virtual void LineStyleEvent(int Line, TSyntaxFormat *&Style) = 0;
};

class TStyleMerger
{
public:
    // Source bits of GetStyleList.
    enum : int {
        gsRangeStyles = 2,
        gsTokenStyle = 4,
        gsDynamicRanges = 8,
        gsUserRanges = 16,
        gsStyleEvent = 32,
        gsSearchMarks = 64
    };

    explicit TStyleMerger(IStyleMergeHost &Host) : FHost(Host) {}

    // Appends the entries of the selected sources at CurPos (List is not cleared); answers the
    // next offset after CurPos where any of them changes, else the text length.
    int GetStyleList(int CurPos, TStyleEntries &List, int Flags, bool IncludeLine)
    {
        TStyleSources sources;
        FHost.StyleSources(sources);
        return GetStyleList(sources, CurPos, List, Flags, IncludeLine);
    }
    int GetStyleList(
        const TStyleSources &Sources, int CurPos, TStyleEntries &List, int Flags, bool IncludeLine);
    void ResetCanvasStyle(TCanvas &Canvas, int Pos)
    {
        TStyleSources sources;
        FHost.StyleSources(sources);
        ResetCanvasStyle(sources, Canvas, Pos);
    }
    void ResetCanvasStyle(const TStyleSources &Sources, TCanvas &Canvas, int Pos);
    void ApplyStyle(TCanvas &Canvas, const TSyntaxFormat *Style)
    {
        ApplyStyle(Canvas, Style, FHost.StyleMonoFont());
    }
    // MonoFont: the control's fixed pitch, which keeps the font's size and face.
    void ApplyStyle(TCanvas &Canvas, const TSyntaxFormat *Style, bool MonoFont);
    void ApplyStyleEntries(TCanvas &Canvas, const TStyleEntries &List, bool Dynamic)
    {
        ApplyStyleEntries(Canvas, List, Dynamic, FHost.StyleMonoFont());
    }
    void ApplyStyleEntries(TCanvas &Canvas, const TStyleEntries &List, bool Dynamic, bool MonoFont);
    int ApplyStylesAt(TCanvas &Canvas, int Pos);
    static void ApplyStyleCase(QString &Text, int StartPos, const TStyleEntries &List);

    // What the last applied styles left: text hidden, and its vertical alignment.
    bool HiddenStyle() const { return FHiddenStyle; }
    void SetHiddenStyle(bool Value) { FHiddenStyle = Value; }
    int VertAlignment() const { return FVertAlignment; }
    void SetVertAlignment(int Value) { FVertAlignment = Value; }

private:
    IStyleMergeHost &FHost;
    bool FHiddenStyle = false;
    int FVertAlignment = 0;
};
