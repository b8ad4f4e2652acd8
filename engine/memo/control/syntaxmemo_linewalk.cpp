// The control's side of the line walks and of style merging: the context a walk starts from, the
// events and drawing hooks they call back, and ProcessLine, which runs one walk.

#include "engine/memo/control/walkhost.h"

#include "engine/memo/layout/lineinfo.h"
#include "engine/memo/settings/margins.h"
#include "engine/memo/settings/nonprinted.h"
#include "engine/text/source/embeddedobjects.h"

#include <QScrollBar>
#include <exception>
#include <utility>

// MakeContext and ProcessLine cross from the control's enums to the walk's constants by plain
// casts. These checks make a renumbering on either side fail the build instead of silently running
// another operation, such as measuring where drawing was asked for.
static_assert(int(TCustomSyntaxMemo::ptDrawing) == lwDrawing
    && int(TCustomSyntaxMemo::ptLineHeight) == lwLineHeight
    && int(TCustomSyntaxMemo::ptMouseToText) == lwMouseToText
    && int(TCustomSyntaxMemo::ptTextToMouse) == lwTextToMouse
    && int(TCustomSyntaxMemo::ptTestOverCollapsed) == lwTestOverCollapsed
    && int(TCustomSyntaxMemo::ptTestOverImage) == lwTestOverImage);
// FCharCase goes into the context as a bare int, so the two sets of values have to agree.
static_assert(int(TCustomSyntaxMemo::ecNormal) == TLineWalkContext::cNormal
    && int(TCustomSyntaxMemo::ecUpperCase) == TLineWalkContext::cUpper
    && int(TCustomSyntaxMemo::ecLowerCase) == TLineWalkContext::cLower);
// The same holds for FAlignment: without equal values, right-aligned text could come out centred.
static_assert(int(TCustomSyntaxMemo::taLeftJustify) == TLineWalkContext::aLeft
    && int(TCustomSyntaxMemo::taRightJustify) == TLineWalkContext::aRight
    && int(TCustomSyntaxMemo::taCenter) == TLineWalkContext::aCenter);

// Scalars are copied and the rest is borrowed. The context is therefore a snapshot of options,
// caret and selection, holding pointers into the control; it is good for one walk and must not be
// kept once the control's objects may change.
void TCustomSyntaxMemo::TWalkHost::MakeContext(TLineWalkContext &C)
{
    C.Host = this;
    C.Styles = M.FStyleMerger.get();
    // Comes before Lines and Anal are read from C.Sources below, so that style merging and the
    // walk work on the same store and the same analysis.
    StyleSources(C.Sources);
    C.Widget = &M;
    C.OwnCanvas = M.FPaintCanvas;
    C.Lines = C.Sources.Lines;
    C.Anal = C.Sources.Anal;
    C.Tabs = M.FTabList.get();
    C.NonPrinted = M.FNonPrinted.get();
    C.DefaultStyles = M.FDefaultStyles.get();
    C.UserRanges = M.FUserRanges.get();
    C.Collapsed = M.Collapsed();
    // A separately held FEmbObjects wins. Otherwise the text source serves if it is itself a
    // TecEmbeddedObjects; for any other source, or none, the cast gives null.
    C.Objects = M.FEmbObjects ? M.FEmbObjects : qobject_cast<TecEmbeddedObjects *>(M.FTextSource);
    C.GutterObjects = &M.GutterObjects();
    C.Markers = &M.FMarkers;
    C.Font = &M.FFont;
    C.Color = M.FColor;
    C.Charset = M.FCharset;

    const TSyntaxMemoOptions opts = M.FOptions;
    const TSyntaxMemoOptionsEx ex = M.FOptionsEx;
    C.AllowZeroTab = ex.testFlag(soAllowZeroTab);
    C.CorrectNonPrinted = ex.testFlag(soCorrectNonPrinted);
    C.ExtractAnsiParts = ex.testFlag(soExtractAnsiParts);
    C.WordWrapAtSpace = ex.testFlag(soWordWrapAtSpace);
    C.NormalSelToLineEnd = ex.testFlag(soNormalSelToLineEnd);
    C.OptionsExBits = int(ex.toInt());
    C.FixedLineHeight = opts.testFlag(soFixedLineHeight);
    C.FloatMarkers = opts.testFlag(soFloatMarkers);
    C.HideDynamic = opts.testFlag(soHideDynamic);
    C.HideSelection = opts.testFlag(soHideSelection);
    C.VariableHorzScrollBar = opts.testFlag(soVariableHorzScrollBar);
    C.BreakOnRightMargin = opts.testFlag(soBreakOnRightMargin);

    const TSyntMemoPrintOptions print = M.FPrintOptions;
    C.PrintWordWrap = print.testFlag(mpWordWrap);
    C.PrintBackColor = print.testFlag(mpBackColor);
    C.PrintBlockHighlight = print.testFlag(mpBlockHighlight);
    C.PrintBlockStaples = print.testFlag(mpBlockStaples);
    C.PrintLineHighlight = print.testFlag(mpLineHighlight);

    C.CharCase = int(M.FCharCase);
    C.Alignment = int(M.FAlignment);
    C.WordWrap = M.FWordWrap;
    C.HasFocus = M.hasFocus();
    C.Transparent = M.FTransparent;
    C.DefaultBackground = M.FBackGround->IsDefault();
    C.MonoFont = M.FMonoFont;
    C.DisableFolding = M.FDisableFolding;
    C.NonPrintedSpaces = M.FNonPrintedSpaces;
    C.NonPrintedEol = M.FNonPrintedEol;
    C.NonPrintedEolDetails = M.FNonPrintedEolDetails;
    // Carries only whether a handler is set; the call itself goes through WalkDrawTokenEvent.
    C.DrawTokenEvent = bool(M.OnDrawToken);
    C.Zoom = M.FZoom;
    C.StapleOffset = M.FStapleOffset;
    C.LineSpacing = M.FLineSpacing;
    C.LineSpacingBefore = M.FLineSpacingBefore;
    C.LineSpacingAfter = M.FLineSpacingAfter;
    C.TextLeft = M.FMargin.left();
    C.ClientWidth = M.viewport()->width();
    // What is left between the side margins: a view 800 wide with margins of 60 and 10 wraps at
    // 730.
    C.WrapWidth = C.ClientWidth - M.FMargin.left() - M.FMargin.right();
    // Both fields keep their constructed values unless lines break at the right margin.
    if (C.BreakOnRightMargin) {
        C.RightMargin = M.RightMargin();
        C.AbsoluteRightMargin = M.FTextMargins->AbsolutePos();
    }

    C.CaretLine = M.FCaretPos.y();
    C.SelStart = M.FSelStart;
    C.SelLength = M.FSelLength;
    C.ColumnSelect = M.FSelectMode == msColumn;
    // msNone counts as normal too; it is the mode SetOptions falls back to when block selection is
    // switched off.
    C.NormalSelectMode = M.FSelectMode == msNone || M.FSelectMode == msNormal;
    C.Block = M.FBlock;
    C.Layout = M.FLayout.get();
}

void TCustomSyntaxMemo::TWalkHost::StyleSources(TStyleSources &S) const
{
    S.Anal = M.SyntObj();
    S.Lines = M.Lines();
    S.UserRanges = M.FUserRanges.get();
    S.SearchMarks = M.FSearchMarks.get();
    S.Clients = &M.FSyntClients;
    S.TextSource = M.FTextSource;
    // Drops whatever an earlier use of S gathered, since FSyntClients may have changed in between.
    S.Formatters.clear();
    S.FormattersFound = false;
    S.SyncEdit = M.FSyncEditing.get();
    S.Defaults = M.FDefaultStyles.get();
    S.CaretLine = M.FCaretPos.y();
    S.EntryEvent = bool(M.OnGetStyleEntry);
    S.LineStyleEvent = bool(M.OnGetLineStyle);
    S.Color = M.FColor;
    S.Font = &M.FFont;
    S.MonoFont = M.FMonoFont;
}

// The result says whether a handler ran, not whether it changed anything. Style is passed by
// reference, so the handler may put another format in its place.
bool TCustomSyntaxMemo::TWalkHost::WalkLineStyleEvent(int Line, TSyntaxFormat *&Style)
{
    if (!M.OnGetLineStyle)
        return false;
    M.OnGetLineStyle(&M, Line, Style);
    return true;
}

// Column and Pen go in with the caller's values and come back as the handler left them; without a
// handler they are untouched.
bool TCustomSyntaxMemo::TWalkHost::WalkRightMarginEvent(int Line, int &Column, TPen &Pen)
{
    if (!M.OnGetRightMargin)
        return false;
    M.OnGetRightMargin(&M, Line, Column, Pen);
    return true;
}

bool TCustomSyntaxMemo::TWalkHost::WalkLineHighlightEvent(
    int Line, bool &InvSel, TColor &Bg, TColor &Fr)
{
    if (!M.OnLineHighLight)
        return false;
    M.OnLineHighLight(&M, Line, InvSel, Bg, Fr);
    return true;
}

void TCustomSyntaxMemo::TWalkHost::WalkDrawTokenEvent(const QRect &Rect, QPoint Pos, int Count)
{
    if (M.OnDrawToken)
        M.OnDrawToken(&M, Rect, Pos, Count);
}

QPoint TCustomSyntaxMemo::ProcessLine(TCanvas &Canvas, TLineInfo &LineInfo, int Line,
    TProcessLineOper ProcType, const QRect &R, QPoint Param, int FromPos, int ToPos)
{
    // Built anew for each call, so a walk sees the options, caret and selection as they are now.
    TLineWalkContext context;
    FWalkHost->MakeContext(context);
    TLineWalk walk(
        context, Canvas, LineInfo, Line, TLineWalkOp(ProcType), R, Param, FromPos, ToPos);
    // Failures of the other operations reach the caller, which would otherwise take an empty point
    // or a half-filled record for a real measurement.
    if (ProcType != ptDrawing)
        return walk.Run();
    // A line that fails to draw must not take the rest of the control with it.
    try {
        return walk.Run();
    } catch (const std::exception &E) {
        if (RethrowLineDrawErrors)
            throw;
        // One flag for all controls in the process: a bad line fails again at each repaint, and
        // only the first failure is logged.
        static bool logged = false;
        if (!std::exchange(logged, true))
            qWarning("Drawing line %d failed: %s", Line, E.what());
        // The caller gets the point (0, 0), and LineInfo stays as the walk left it.
        return {};
    }
}
