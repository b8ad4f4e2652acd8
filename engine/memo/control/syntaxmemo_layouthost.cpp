// The control's side of its layout cache and folding: what they ask of it, and the control's
// members that hand their work to them.
#include "engine/memo/control/layouthost.h"

#include "engine/memo/layout/collapsedranges.h"
#include "engine/memo/layout/lineinfo.h"
#include "engine/memo/layout/visuallines.h"
#include "engine/text/store/memostrings.h"
#include "engine/text/support/waitcursor.h"
#include "engine/text/syntax/clientanalyzer.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>

namespace {

// Decides below whether the viewport's size can be used; before the window exists the control's
// own size stands in.
bool HasWindow(const QWidget &W)
{
    return W.testAttribute(Qt::WA_WState_Created);
}

// Past this many characters still to analyse, finishing the analysis would freeze the window
// for about a second or more (see bench/bench_fold.cpp).
constexpr int SlicedAnalysisLimit = 8 * 1024 * 1024;

} // namespace

// --- the layout cache ---------------------------------------------------------------------------

TCanvas &TCustomSyntaxMemo::LayoutSpare()
{
    // This and the forwarding members after it use FLayout without a test, so the cache must exist
    // before the first of them is called.
    return FLayout->LayoutSpare();
}

TVisualLines &TCustomSyntaxMemo::Visual()
{
    return FLayout->Visual();
}

TLineInfo *TCustomSyntaxMemo::CachedLineInfo(int Line) const
{
    return FLayout->CachedLineInfo(Line);
}

int TCustomSyntaxMemo::CalcLineCount(bool NeedInfo)
{
    return FLayout->CalcLineCount(NeedInfo);
}

TLineInfo *TCustomSyntaxMemo::GetLineInfo(int Line)
{
    return FLayout->GetLineInfo(Line);
}

void TCustomSyntaxMemo::AnalysisProgress()
{
    FLayout->AnalysisProgress();
}

void TCustomSyntaxMemo::ResetLineHeights(bool DoClear, int FromLine, int ToLine)
{
    FLayout->ResetLineHeights(DoClear, FromLine, ToLine);
}

int TCustomSyntaxMemo::LineHeight(int Line)
{
    return FLayout->LineHeight(Line);
}

int TCustomSyntaxMemo::LineHeight(QPoint CaretPos)
{
    return FLayout->LineHeight(CaretPos);
}

int TCustomSyntaxMemo::SingleLineHeight(int Line)
{
    return FLayout->SingleLineHeight(Line);
}

int TCustomSyntaxMemo::LineCount() const
{
    return FLayout->LineCount();
}

int TCustomSyntaxMemo::LineDescCount() const
{
    return FLayout->LineDescCount();
}

TLineInfo *TCustomSyntaxMemo::DefaultLineDesc() const
{
    return FLayout->DefaultLineDesc();
}

int64_t TCustomSyntaxMemo::LayoutCount() const
{
    return FLayout->LayoutCount();
}

uint32_t TCustomSyntaxMemo::LayoutStamp() const
{
    return FLayout->LayoutStamp();
}

// Painting never waits for the analysis of a far stretch of the text: what the idle pass has not
// reached yet shows in the plain style, like a text just loaded, and is shown again with its
// styles as soon as the idle pass gets there.
bool TCustomSyntaxMemo::AnalyseForLayout(int Line)
{
    TClientSyntAnalyzer *anal = SyntObj();
    return !anal || anal->TryAppendNear(CaretPosToStrPos(QPoint(0, Line + 1)));
}

// --- folding ------------------------------------------------------------------------------------

TCollapsedRanges *TCustomSyntaxMemo::Collapsed() const
{
    // The only folding member here that allows for FFolding being null. The forwarding ones below
    // dereference it directly, so they need folding to be set up.
    return FFolding ? FFolding->Ranges() : nullptr;
}

void TCustomSyntaxMemo::CollapseRange(TTextRange *Range, bool Update)
{
    FFolding->CollapseRange(Range, Update);
}

void TCustomSyntaxMemo::CollapseUserRange(TUserRange *Range, bool Update)
{
    FFolding->CollapseUserRange(Range, Update);
}

bool TCustomSyntaxMemo::ToggleCollapse(int Line)
{
    return FFolding->ToggleCollapse(Line);
}

bool TCustomSyntaxMemo::ToggleCollapseChildren(int Line)
{
    return FFolding->ToggleCollapseChildren(Line);
}

void TCustomSyntaxMemo::FullCollapse(int AStartPos, int AEndPos)
{
    FFolding->FullCollapse(AStartPos, AEndPos);
}

void TCustomSyntaxMemo::FullExpand(int AStartPos, int AEndPos)
{
    FFolding->FullExpand(AStartPos, AEndPos);
}

void TCustomSyntaxMemo::CollapseLines(int StartPos, int EndPos)
{
    FFolding->CollapseLines(StartPos, EndPos);
}

void TCustomSyntaxMemo::CollapseNearest(int Index)
{
    FFolding->CollapseNearest(Index);
}

int TCustomSyntaxMemo::IsLineCollapsed(int Line) const
{
    return LineFoldState(Line);
}

bool TCustomSyntaxMemo::ShowLines(int FirstLine, int LastLine)
{
    return FFolding->ShowLines(FirstLine, LastLine);
}

// A long analysis goes on in its idle time slices under the wait cursor, the window painting
// between them; user input waits. A short one, or one whose idle pass is switched off, runs at
// once. False when the control or its analysis went away meanwhile.
bool TCustomSyntaxMemo::FinishAnalysisForFolding()
{
    TClientSyntAnalyzer *anal = SyntObj();
    if (!anal || anal->IsFinished())
        return true;
    // Slicing needs more than 8,388,608 characters left, a GUI application and an idle pass that
    // is switched on. With 10,000,000 characters parsed to 1,000,000, the 9,000,000 left are
    // sliced; parsed to 3,000,000, the 7,000,000 left are finished in one go.
    const bool sliced = TextLength() - anal->ParsedTo() > SlicedAnalysisLimit
        && qobject_cast<QGuiApplication *>(QCoreApplication::instance())
        && !anal->DisableIdleAppend();
    if (!sliced) {
        anal->CompleteAnalysis();
        return true;
    }
    TWaitCursor wait;
    // Events handled in the loop may delete the control, and this pointer then turns null.
    const QPointer<TCustomSyntaxMemo> self(this);
    anal->IdleAppend();
    // The order of the tests matters: self before any member is used, then that the analyzer is
    // still the same one, and only then a call on it. An analyzer replaced meanwhile is not
    // touched again.
    while (self && SyntObj() == anal && !anal->IsFinished()) {
        // Restarts the idle pass if it has come to rest. Otherwise the wait below could sleep with
        // nothing due to wake it.
        if (!anal->IdleTimerActive() && !anal->IdleProc())
            anal->IdleAppend();
        QCoreApplication::processEvents(
            QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
    }
    // After false the control itself may be gone, so a caller must not touch its members before
    // checking the result.
    return self && SyntObj() == anal;
}

// --- the host -----------------------------------------------------------------------------------

int TCustomSyntaxMemo::TLayoutHost::TextLineCount() const
{
    // The host's methods read the control M at every call and keep no copies, so the cache and the
    // folding see its present text, options and scroll position.
    return M.Lines()->Count();
}

bool TCustomSyntaxMemo::TLayoutHost::TextEmpty() const
{
    return M.TextLength() == 0;
}

QSize TCustomSyntaxMemo::TLayoutHost::CellSize() const
{
    return M.DefTextExt();
}

bool TCustomSyntaxMemo::TLayoutHost::Shown() const
{
    return M.isVisible();
}

bool TCustomSyntaxMemo::TLayoutHost::Destroying() const
{
    return M.FDestroying;
}

bool TCustomSyntaxMemo::TLayoutHost::IsFolded(int Line) const
{
    return M.IsFolded(Line);
}

const TRangeList<> *TCustomSyntaxMemo::TLayoutHost::HiddenLines() const
{
    // Null means no line is hidden by folding, either because folding is disabled or because there
    // is none yet.
    if (M.FDisableFolding || !M.FFolding)
        return nullptr;
    return &M.FFolding->Ranges()->HiddenLines();
}

TLineInfo *TCustomSyntaxMemo::TLayoutHost::LineInfo(int Line)
{
    return M.GetLineInfo(Line);
}

void TCustomSyntaxMemo::TLayoutHost::LayOutLine(TLineInfo &Info, int Line)
{
    // Runs ProcessLine in its ptLineHeight mode on the spare canvas, which the guard holds until
    // the method returns.
    TLayoutCanvasGuard guard(M, M.LayoutSpare());
    // The left edge moves with horizontal scrolling while the right edge stays put. With a margin
    // of 40, cells 8 wide and ScrollPosX 10, left is 40 - 80 = -40, and a viewport of 800 gives a
    // rectangle 840 wide.
    const int left = M.FMargin.left() - M.ScrollPosX() * M.DefTextExt().width();
    const int right = HasWindow(M) ? M.viewport()->width() : M.width();
    M.ProcessLine(guard.Canvas(), Info, Line, ptLineHeight,
        QRect(left, 0, right - left, M.DefTextExt().height()), QPoint());
}

bool TCustomSyntaxMemo::TLayoutHost::AnalyseForLayout(int Line)
{
    return M.AnalyseForLayout(Line);
}

void TCustomSyntaxMemo::TLayoutHost::LineLaidOut(TLineInfo &Info, int Line)
{
    if (M.OnAfterCalcLineInfo)
        M.OnAfterCalcLineInfo(&M, Info, Line);
}

void TCustomSyntaxMemo::TLayoutHost::LineMeasured(int Line)
{
    // Only the caret's own line matters here: once it is measured, SkipHidden settles the caret on
    // a visible position.
    if (Line == M.FCaretPos.y())
        M.MoveCaret(M.SkipHidden(M.FCaretPos.x(), Line, false));
}

void TCustomSyntaxMemo::TLayoutHost::VisualCountChanged()
{
    M.UpdateScrollBars();
}

ILayoutCacheHost::TScreen TCustomSyntaxMemo::TLayoutHost::Screen() const
{
    // The values fill TScreen by position, so their order must follow the order of its fields.
    return {M.TopLine(), M.TopSubLine(), M.FMargin.top(),
        HasWindow(M) ? M.viewport()->height() : M.height()};
}

int TCustomSyntaxMemo::TLayoutHost::NextShownLine(int Line) const
{
    return M.SkipInvisible(Line, true);
}

int TCustomSyntaxMemo::TLayoutHost::ParsedTo() const
{
    const TClientSyntAnalyzer *anal = M.SyntObj();
    // Without an analyzer this gives 0, while StylesReached gives true for any line. A 0 here
    // therefore doesn't by itself mean that styles are still to come.
    return anal ? anal->ParsedTo() : 0;
}

bool TCustomSyntaxMemo::TLayoutHost::StylesReached(int Line) const
{
    const TClientSyntAnalyzer *anal = M.SyntObj();
    // Tests the same position as AnalyseForLayout, the start of the following line, but doesn't
    // ask for more text to be analysed.
    return !anal || anal->Covers(M.CaretPosToStrPos(QPoint(0, Line + 1)));
}

void TCustomSyntaxMemo::TLayoutHost::Repaint()
{
    M.Invalidate();
}

TClientSyntAnalyzer *TCustomSyntaxMemo::TLayoutHost::Analysis() const
{
    return M.SyntObj();
}

TUserRanges &TCustomSyntaxMemo::TLayoutHost::FoldUserRanges() const
{
    // Dereferenced without a test, so FUserRanges must be set before folding asks for it.
    return *M.FUserRanges;
}

int TCustomSyntaxMemo::TLayoutHost::TextLength() const
{
    return M.TextLength();
}

bool TCustomSyntaxMemo::TLayoutHost::IsLineEmpty(int Line) const
{
    return M.Lines()->IsLineEmpty(Line);
}

int TCustomSyntaxMemo::TLayoutHost::LineLength(int Line) const
{
    return M.LineLength(Line);
}

int TCustomSyntaxMemo::TLayoutHost::CaretPosToStrPos(QPoint Pos) const
{
    return M.CaretPosToStrPos(Pos);
}

QPoint TCustomSyntaxMemo::TLayoutHost::StrPosToCaretPos(int Pos) const
{
    return M.StrPosToCaretPos(Pos);
}

bool TCustomSyntaxMemo::TLayoutHost::FoldEmptyLines() const
{
    return M.FOptions.testFlag(soCallapseEmptyLines);
}

int TCustomSyntaxMemo::TLayoutHost::FoldLevel() const
{
    return M.FCollpseLevel;
}

bool TCustomSyntaxMemo::TLayoutHost::FoldingDisabled() const
{
    return M.FDisableFolding;
}

bool TCustomSyntaxMemo::TLayoutHost::FinishAnalysisForFolding()
{
    // Events may be processed inside this call and the control deleted, so after false M must not
    // be used.
    return M.FinishAnalysisForFolding();
}

void TCustomSyntaxMemo::TLayoutHost::CollapsedChanged()
{
    // Leads to a new line count, then moves the caret out of hidden text, updates the editor and
    // finally calls OnCollapsedChanged, whose handler thus sees the new layout.
    M.DoCollapsedChanged();
}

void TCustomSyntaxMemo::TLayoutHost::UpdateEditor()
{
    M.UpdateEditor();
}
