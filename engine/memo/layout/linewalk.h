#pragma once
// The walk over one line that drawing, measuring and hit testing share (linelayout.cpp); its
// drawing steps live in paint/rundraw.cpp. The control starts a walk with a TLineWalkContext
// (control/syntaxmemo_linewalk.cpp) and answers its questions through ILineWalkHost.

#include "engine/memo/layout/stylemerge.h"
#include "engine/text/styles/styles.h"
#include "platform/core/graphicvalues.h"

#include <QPoint>
#include <QRect>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class QWidget;
class TBlockStaple;
class TClientSyntAnalyzer;
class TCollapsedRanges;
class TCustomGutterObject;
class TDefaultStyles;
class TLayoutCache;
class TLineInfo;
class TMarker;
class TNonPrinted;
class TSyntMemoStrings;
class TTabList;
class TUserRanges;
class TecCustomEmbeddedObject;
class TecEmbeddedObjects;

// What a walk does; the values of the control's TProcessLineOper.
enum TLineWalkOp {
    lwDrawing,
    lwLineHeight,
    lwMouseToText,
    lwTextToMouse,
    lwTestOverCollapsed,
    lwTestOverImage
};

// What a walk asks of its control while it goes: the events and the drawing a descendant may
// take over, and what is costly enough to be asked for only when needed.
class ILineWalkHost
{
public:
    virtual ~ILineWalkHost() = default;
    // The control's text cell (DefTextExt).
    virtual QSize WalkCellSize() = 0;
    // The label shown after a folded line and where the line is cut (see GetCollapsedText).
    virtual QString WalkCollapsedText(int Line, int &CutPos) = 0;
    // The events; each answers false, changing nothing, when none is set.
    virtual bool WalkRightMarginEvent(int Line, int &Column, TPen &Pen) = 0;
    virtual bool WalkLineStyleEvent(int Line, TSyntaxFormat *&Style) = 0;
    virtual bool WalkLineHighlightEvent(int Line, bool &InvSel, TColor &Bg, TColor &Fr) = 0;
    virtual void WalkDrawTokenEvent(const QRect &Rect, QPoint Pos, int Count) = 0;
    // The drawing a descendant may take over (DrawStaple, DrawMarkerGlyph, PaintLineBackground).
    virtual void WalkDrawStaple(TCanvas &Canvas, int X, int Y1, int Y2, bool DrawTop,
        bool DrawBottom, int Level, const TBlockStaple *Staple)
        = 0;
    virtual void WalkDrawMarkerGlyph(TCanvas &Canvas, int X, int Y) = 0;
    virtual bool WalkPaintLineBackground(TCanvas &Canvas, const QRect &Rect, int Line) = 0;
};

// What a walk reads of its control, taken when the control starts it: the settings, the
// selection and the objects that hold styles, tabs, marks and folds.
struct TLineWalkContext
{
    ILineWalkHost *Host = nullptr;
    TStyleMerger *Styles = nullptr;
    TStyleSources Sources;     // what the merger reads, taken once for the walk
    QWidget *Widget = nullptr; // the control, as embedded objects measure and draw for it
    const TCanvas *OwnCanvas = nullptr;
    TSyntMemoStrings *Lines = nullptr;
    TClientSyntAnalyzer *Anal = nullptr;
    const TTabList *Tabs = nullptr;
    const TNonPrinted *NonPrinted = nullptr;
    TDefaultStyles *DefaultStyles = nullptr;
    TUserRanges *UserRanges = nullptr;
    const TCollapsedRanges *Collapsed = nullptr;
    TecEmbeddedObjects *Objects = nullptr;
    const std::vector<TCustomGutterObject *> *GutterObjects = nullptr;
    const std::vector<std::unique_ptr<TMarker>> *Markers = nullptr;
    const TFont *Font = nullptr;
    TColor Color = clWindow;
    TFontCharset Charset = DEFAULT_CHARSET;

    // Options.
    bool AllowZeroTab = false, CorrectNonPrinted = false, ExtractAnsiParts = false;
    bool WordWrapAtSpace = false, NormalSelToLineEnd = false, FixedLineHeight = false;
    bool FloatMarkers = false, HideDynamic = false, HideSelection = false;
    bool VariableHorzScrollBar = false, BreakOnRightMargin = false;
    int OptionsExBits = 0; // all of them, for the checkpoints' key
    // Printing.
    bool PrintWordWrap = false, PrintBackColor = false, PrintBlockHighlight = false;
    bool PrintBlockStaples = false, PrintLineHighlight = false;
    // Look.
    enum TCase {
        cNormal,
        cUpper,
        cLower
    };
    int CharCase = cNormal;
    enum TAlign {
        aLeft,
        aRight,
        aCenter
    };
    int Alignment = aLeft;
    bool WordWrap = false, HasFocus = false, Transparent = false, DefaultBackground = true;
    bool MonoFont = false, DisableFolding = false;
    bool NonPrintedSpaces = false, NonPrintedEol = false, NonPrintedEolDetails = false;
    bool DrawTokenEvent = false;
    int Zoom = 100, StapleOffset = 0;
    int LineSpacing = 0, LineSpacingBefore = 0, LineSpacingAfter = 0;
    int TextLeft = 0;    // the client X where the text starts
    int WrapWidth = 0;   // the viewport's width less the text margins
    int ClientWidth = 0; // the viewport's width
    int RightMargin = 0; // its column, or pixels when AbsoluteRightMargin
    bool AbsoluteRightMargin = false;
    // The caret and the selection.
    int CaretLine = -1;
    int SelStart = 0, SelLength = 0;
    bool ColumnSelect = false, NormalSelectMode = true; // msColumn; msNone or msNormal
    QRect Block;
    // Where drawing notes the part of a long line it has drawn.
    TLayoutCache *Layout = nullptr;
};

// Longest run measured or drawn in one piece, so very long lines are handled in bounded parts.
constexpr int MaxRunLength = 512;
// Re-measuring a wrapped line stops after this many sub-lines kept their breaks.
constexpr int UnchangedSubLinesToStop = 6;

// Pixels painted past a run in its background, so a glyph reaching out of its cell is kept.
constexpr int OverhangWidth = 6;

// Characters between the checkpoints an unwrapped line's walks leave behind.
constexpr int CheckpointInterval = 2048;
// An unwrapped line longer than this is measured on its first LongLineMeasure characters, and
// keeps its right-to-left segments across walks.
constexpr int LongLineMeasure = 16384;
// Runs the line walks have gone through, so tests can bound a walk's work by the view rather than
// by time; tests clear UseWalkCheckpoints to compare against a walk from the line start.
extern int64_t LineWalkRuns;
// Characters the line walks have gone through, for the same use.
extern int64_t LineWalkChars;
// Runs whose text the line walks have made (tabs expanded, case applied), for the same use.
extern int64_t LineWalkRunTexts;
extern bool UseWalkCheckpoints;

// Drawing a line catches its failure and logs it once; tests set this to see the failure.
extern bool RethrowLineDrawErrors;
// Staples the line walks have gathered, looked up or handled, so tests can bound that work by
// the staples there are rather than by time.
extern int64_t StapleWalkWork;

// The resolution text is drawn at on the control's canvas: the screen's logical pixels per inch
// scaled by Zoom per cent, rounded.
int ZoomPixelsPerInch(int Zoom);
// Font with its pixel height taken from its point size at PixelsPerInch.
TFont FontAtResolution(const TFont &Font, int PixelsPerInch);

// The right-to-left segments of S, [first, end) pairs: each starts at a right-to-left character
// and goes on over right-to-left and neutral characters (white space, digits, '.', ',', '"').
std::vector<std::pair<int, int>> RightToLeftSegments(QStringView S);

// S with its tabs turned into spaces up to the next stops, the first character at visual
// column Column.
QString ExpandTabs(const TTabList &Tabs, const QString &S, int Column, bool AllowZeroTab = false);
// The length ExpandTabs would give, without making the text.
int ExpandedLength(const TTabList &Tabs, QStringView S, int Column, bool AllowZeroTab = false);

class TLineWalk
{
public:
    TLineWalk(const TLineWalkContext &Context, TCanvas &Canvas, TLineInfo &Info, int Line,
        TLineWalkOp Op, const QRect &R, QPoint Param, int FromPos, int ToPos);
    // Draws, measures or hit-tests the line as Op says; the answer of a hit test or caret
    // placement (see TLineWalkOp).
    QPoint Run();

private:
    // One run as the cursor hands it out, starting at Index: text in one style (cut at a
    // segment, an object, a wrap point, the staples' white space), text hidden by its style, or
    // an embedded object.
    struct TWalkRun
    {
        enum TKind : uint8_t {
            Text,
            Hidden,
            Object
        } Kind = Text;
        int Count = 0;
        int Seg = -1;   // the right-to-left segment it lies in
        int Break = -1; // measuring a wrapped line: where the sub-line ends, -1 past this run
        bool StartsWhite = false;
        TecCustomEmbeddedObject *Embedded = nullptr;
    };
    // The answer of a walk that found nothing to answer.
    QPoint NoAnswer() const { return {Op == lwTestOverImage ? -1 : 0, 0}; }
    // Setting out: the line part (answers the collapsed label), the walk's flags, the selection
    // in the line, what decorates it, the sub-line to start at.
    QString TakeLinePart();
    void TakeWalkFlags();
    void TakeSelection();
    void GatherDecorations();
    void StartAtSubLine();
    // The run cursor.
    TWalkRun NextRun();
    void CutAtWrapPoint(TWalkRun &Run);
    void CutAtStapleWhite(TWalkRun &Run);
    // The operations on a run; an answer ends the walk.
    std::optional<QPoint> PassHidden(const TWalkRun &Run);
    std::optional<QPoint> TakeObject(const TWalkRun &Run);
    std::optional<QPoint> TakeText(const TWalkRun &Run);
    void DrawTextRun(const TWalkRun &Run, const QString &RunText, int Width);
    std::optional<QPoint> HitTextRun(const TWalkRun &Run, int Width);
    std::optional<QPoint> CaretInTextRun(const TWalkRun &Run, int Width);
    std::optional<QPoint> PassText(const TWalkRun &Run, int Width, int PassedCol);
    std::optional<QPoint> EndRun(const TWalkRun &Run);
    std::optional<QPoint> TakeCollapsedLabel(const QString &Label);
    QPoint LineEnd(bool HasLabel);
    void DrawPastLineEnd(int SpaceWidth);
    void MeasureLineEnd(bool HasLabel);

    // Style setup at text offset Pos; answers the character index where the run must end.
    // SubLineEnd: the styles that begin at Pos are left out and no selection is cut.
    int SetupStyle(int Pos, bool SubLineEnd = false, bool AtLineEnd = false);
    void ApplySelectionLook();
    void ApplyZoom();
    // Character index of logical column Column of the line part (past the end: whole cells).
    int ColumnToIndex(int Column) const;
    // The collapsed label of a folded line and the offset where the line is cut (-1: none).
    QString CollapsedLabel(int &CutPos) const;
    void GatherLineColours();
    // The right-to-left segments of the line part, cut at Len.
    std::vector<std::pair<int, int>> LineSegments(int LineLength);
    // Measuring: takes the rest of a long unwrapped line as measured, without walking it.
    void EstimateRest();
    // Right-to-left segment holding Index, or -1.
    int SegmentAt(int Index) const;
    // Caret X of each index 0..n of segment Seg, from its start X, scaled to its measured width.
    std::vector<int> SegmentCarets(int Seg);
    // Run text of Count characters at index Index: tabs expanded from Col, case applied.
    QString RunText(int Index, int Count, int Col) const;
    QSize Measure(const QString &Text);
    // The width Measure(RunText(I, Count, Column)) gives, added up from the line's characters
    // without making the run's text, and Column moved past the run; -1 where only laying the
    // text out tells (Column left as it was).
    int PlainRunWidth(int I, int Count, int &Column);
    int CharHeight();
    // Width of one character in the canvas font (cached for ASCII while the font stays).
    int CharWidth(QChar Ch)
    {
        const ushort u = Ch.unicode();
        return !MonoOwn && u < 128 && AsciiWidths[u] >= 0 ? AsciiWidths[u] : MeasureChar(Ch);
    }
    int MeasureChar(QChar Ch);
    void CheckWidthFont();
    // Break search inside the run [Index, Index + Count): the break index, -1 when the run
    // fits, or BackToCarry when it overflows without a break while an earlier run of the
    // sub-line offers one after white space.
    int FindBreak(int Index, int Count);
    static constexpr int BackToCarry = -2;
    int SubLineLeft(int SubLine) const;
    int RecordedBreak(int SubLine) const;
    int AvailableTop(int Height, bool First, bool Last, int &Top) const;
    // Whether this walk may take and leave checkpoints; moves to the nearest one before the
    // point asked for; leaves one where the walk stands.
    bool CheckpointsApply();
    void JumpToCheckpoint();
    void LeaveCheckpoint();

    // Drawing (paint/rundraw.cpp).
    void DrawRun(const QString &Text, int Index, int Count, int Width, int Col);
    void FillStretch(const QRect &Rect, bool Background = false);
    // Borders of the entries over the piece [Left, Right) of the current sub-line covering the
    // character indexes [From, To); Final: nothing of the line follows on this sub-line.
    void DrawBorders(int Left, int Right, int From, int To, bool Final);
    QPoint ClientPointOf(int Offset, int &Height);
    void HandleStaples(int RunX, int RunWidth, bool AtLineEnd, bool StartsWhite);
    int StapleX(const TBlockStaple *Staple);
    void DrawMarkers(int RunX, int From, int Count, bool AtLineEnd);
    void DrawObject(TecCustomEmbeddedObject *Object, int Width);
    void DrawCollapsedLabel(const QString &Label, int Width);
    void DrawNonPrintedRun(const QString &Raw, int RunX, int Col);
    void DrawLineEnd();
    void DrawLineEndMarks();

    const TLineWalkContext &M;
    TStyleMerger &Styles;
    TCanvas &C;
    TLineInfo &Info;
    int Line;
    TLineWalkOp Op;
    QRect R;
    int RLeft, RRight;
    QPoint Param;
    int FromPos, ToPos;

    QString Text; // the line part
    int Start = 0, Len = 0;
    bool External = false, Wrapping = false, FixedHeight = false, Dynamic = false;
    bool NoBackground = false, MonoOwn = false;
    // Runs without a background colour of their own leave the control's background as painted.
    bool TransparentText = false;
    int Mask = 0;
    int WrapEdge = 0;
    // The control's text cell, asked for when first needed: most walks never need it.
    const QSize &CellSize()
    {
        if (!CellKnown) {
            Cell = M.Host->WalkCellSize();
            CellKnown = true;
        }
        return Cell;
    }
    QSize Cell;
    bool CellKnown = false;
    TSyntaxFormat *LineStyle = nullptr;
    TStyleEntries Entries;

    // Selection drawn in this line: character indexes [SelFrom, SelTo), -1 when none.
    bool SelDrawn = false, ColumnSel = false;
    int SelFrom = -1, SelTo = -1;
    int ZoomPpi = FontPixelsPerInch;
    bool Decorate = false; // staples, markers and whole-line colours (zoom of 75 and more)
    TLineHighlightAttr LineAttr[2];
    TColor Overhang = clNone;
    std::vector<std::pair<int, int>> Segments;
    int SegX = 0, SegW = 0, SegIndex = -1, SegCol = 0;
    std::vector<TecCustomEmbeddedObject *> Objects;
    int ObjectsPassed = 0;
    // The staples pending in the line, sorted by X (the list order among equals): the ones a
    // run reaches are a prefix [StaplesFrom, ...), the ones a run of text drops a suffix
    // (..., StaplesTo), so every staple is handled or dropped once however many runs the line
    // has. Order is its place in the analysis's list, the order staples are handled in.
    struct TPendingStaple
    {
        int X; // StapleX + RLeft
        int Order;
        const TBlockStaple *Staple;
    };
    void GatherStaples(TClientSyntAnalyzer *Anal);
    bool StaplesPending() const { return StaplesFrom < StaplesTo; }
    void DropStaples() { StaplesFrom = StaplesTo; }
    std::vector<TPendingStaple> Staples;
    std::vector<TPendingStaple> StapleBatch;
    size_t StaplesFrom = 0, StaplesTo = 0;
    int StapleLevel = 0;
    std::vector<int> Markers; // character indexes
    bool Ascii = true;
    // The break search's measures: the width up to its answer, the font of the cache.
    int BreakWidth = 0;
    // The last break after white space in the runs already measured on this sub-line, with the
    // width and column there: a later word that overflows breaks back there, not inside itself.
    struct
    {
        int Index = -1, X = 0, Col = 0;
    } Carry;
    TFont WidthFont;
    bool WidthFontSet = false;
    int AsciiWidths[128];
    int FontHeight = -1;

    int Index = 0, Col = 0, X = 0, Y = 0, SubLine = 0, SubStart = 0, SubH = 0;
    bool PrevSpace = false;
    bool Checkpointing = false;
    bool PassedText = false; // a run not starting white is behind: no staple is pending
    int ParsedTo = 0;
    int Origin = 0; // where the walk's first sub-line starts: checkpoints keep x from here
    // What the operation asks of the walk.
    bool Drawing = false, Measuring = false, MouseOps = false;
    bool TrackDrawn = false; // a long line drawn on the control notes what it drew
    bool Capped = false;     // measuring a long unwrapped line on its first part only
    bool SkipToEnd = false;  // measured enough: straight to the line end
    bool Unchanged = true;   // measuring: every sub-line closed so far kept its break
    // Measuring and placing the caret: the styles in force hold up to StyleKept.
    bool KeepStyles = false;
    int StyleKept = -1;
};
