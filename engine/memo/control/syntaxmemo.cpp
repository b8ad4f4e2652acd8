/*
 * Builds the editor control, takes it apart again and implements its simple properties. The
 * constructor creates the hosts first, then the layout, folding and painters that refer to them,
 * then the text store and the settings objects; the destructor silences callbacks before it frees
 * what they use. A setter stores its value and then triggers as much work as the change needs:
 * Invalidate for a repaint, UpdateMargin when the borders move, ResetLineHeights when line layouts
 * no longer hold. Changes in the text store reach the syntax analysis first and DoTextChanged
 * after it.
 */
#include "engine/memo/control/syntaxmemo.h"

#include "engine/memo/control/layouthost.h"
#include "engine/memo/control/memoaccessible.h"
#include "engine/memo/control/memonotifier.h"
#include "engine/memo/control/memopainthost.h"
#include "engine/memo/control/walkhost.h"
#include "engine/memo/editing/selattributes.h"
#include "engine/memo/editing/syncedit.h"
#include "engine/memo/layout/collapsedranges.h"
#include "engine/memo/layout/lineinfo.h"
#include "engine/memo/layout/visuallines.h"
#include "engine/memo/paint/hintwindow.h"
#include "engine/memo/settings/animation.h"
#include "engine/memo/settings/bookmarks.h"
#include "engine/memo/settings/defaultstyles.h"
#include "engine/memo/settings/gutter.h"
#include "engine/memo/settings/hintprops.h"
#include "engine/memo/settings/margins.h"
#include "engine/memo/settings/nonprinted.h"
#include "engine/memo/settings/tablist.h"
#include "engine/text/store/anchoredoffsets.h"
#include "engine/text/store/memostrings.h"
#include "engine/text/syntax/clientanalyzer.h"
#include "platform/gui/canvas.h"

#include <QFontDatabase>
#include <QMenu>
#include <QScrollBar>
#include <QTimer>

// FStyleMerger receives *FWalkHost, so FWalkHost has to be declared before it in the class:
// members are initialised in declaration order, whatever order is written here.
TCustomSyntaxMemo::TCustomSyntaxMemo(QWidget *Parent)
    : TKCustomControl(Parent),
      FWalkHost(std::make_unique<TWalkHost>(*this)),
      FStyleMerger(std::make_unique<TStyleMerger>(*FWalkHost)),
      FNotifier(std::make_unique<TMemoNotifier>(this))
{
    // The layout cache refers to its host, and folding refers to both, so the three are made in
    // this order.
    FLayoutHost = std::make_unique<TLayoutHost>(*this);
    FLayout = std::make_unique<TLayoutCache>(*FLayoutHost);
    FFolding = std::make_unique<TFolding>(*FLayoutHost, *FLayout);
    FAnchors = std::make_unique<TAnchoredOffsets>();
    RegisterAnchors();
    FPaintHost = std::make_unique<TPaintHost>(*this);
    FCaretPainter = std::make_unique<TCaretPainter>(*FPaintHost);
    // Borrowed: the caret object belongs to the caret painter and lives as long as that painter.
    FCaret = FCaretPainter->Caret();
    FGutterPainter = std::make_unique<TGutterPainter>(*FPaintHost);
    FTextPainter = std::make_unique<TTextPainter>(*FPaintHost, *FGutterPainter, *FCaretPainter);
    SetColor(clWindow);
    // Set before SetBorderStyle, which reads it to choose between a sunken and a plain frame.
    FCtl3D = true;
    SetBorderStyle(bsSingle);
    FCursor = Qt::IBeamCursor;
    viewport()->setCursor(FCursor);
    FMultiLine = true;
    setAttribute(Qt::WA_InputMethodEnabled);
    // The viewport takes drops; what it refuses goes on to the parent.
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    InstallMemoAccessibility();

    // The owned objects, in this order; destruction follows its own order below.
    ConnectScrollBars();
    FLines = std::make_unique<TSyntMemoStrings>();
    // The analysis is told before DoTextChanged, so whatever that sets off meets ranges that
    // already know of the change. The line passed on is the one holding offset Pos, looked up in
    // the text as it is after the change.
    FLines->OnChange = [this](TSyntMemoStrings *Sender, int Pos, int Count, int LineChange) {
        if (FSyntRanges)
            FSyntRanges->TextChanged(Pos, Count, Sender->StrToCaret(Pos).y(), LineChange);
        DoTextChanged(Pos, Count, LineChange);
    };
    FGutter = std::make_unique<TGutter>(this);
    FNonPrinted = std::make_unique<TNonPrinted>(this);
    FLineNumbers = std::make_unique<TLineNumbers>(this);
    // A fold state of 0 or more marks a line where a fold starts; a negative one marks any other
    // line.
    FLineNumbers->IsFoldStart = [this](int Line) { return LineFoldState(Line) >= 0; };
    FTabList = std::make_unique<TTabList>(this);
    FAnimation = std::make_unique<TSyntAnimation>(this);
    FTimerScroll = std::make_unique<QTimer>();
    FScrollTimer = std::make_unique<QTimer>();
    FSearchMarks = std::make_unique<TRangeList<>>(true);
    FBookmarks = std::make_unique<TBookmarks>(this);
    FUserRanges = std::make_unique<TUserRanges>(this);
    FDefaultStyles = std::make_unique<TDefaultStyles>(this);
    FLineStateDisplay = std::make_unique<TLineStateDisplay>(this);
    FBackGround = std::make_unique<TecBackGround>();
    FBackGround->OnChange = [this](QObject *) { BackGroundChanged(); };
    FKeyQueue = std::make_unique<TKeyQueue>();
    FHorzRuler = std::make_unique<TecHorzRuler>(this);
    FHorzRuler->OnChange = [this](QObject *) { BackGroundChanged(); };
    FSyncEditing = std::make_unique<TSyntSyncEdit>(this);
    FHintTimer = std::make_unique<QTimer>();
    // Held without a unique_ptr, so the destructor deletes it by hand, and does so while the paint
    // host it was given still exists.
    FHint = new TSyntHintWindow(FPaintHost.get());
    FHint->SetColor(TSyntHintWindow::DefaultColor);
    FHintProps = std::make_unique<THintProps>(this);
    FSelAttributes = std::make_unique<TecTextAttributes>(this);
    FTextMargins = std::make_unique<TecTextMargins>(this);
    TPen marginPen;
    marginPen.SetColor(clSilver);
    // This margin becomes item 0, the one that ShowRightMargin, RightMargin and RightMarginColor
    // read and write.
    FTextMargins->Add()->SetPen(marginPen);

    FTabList->Add(4);
    FFont.SetName(QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
    FFont.SetSize(10);
    // Both scroll timers tick every 100 ms once started; they stay stopped until then.
    for (QTimer *timer : {FTimerScroll.get(), FScrollTimer.get()}) {
        timer->stop();
        timer->setInterval(100);
    }
    FNonPrintedSpaces = true;
    FNonPrintedEol = true;
    FNonPrintedEolDetails = false;
    FUndoLimit = 1000;
    FLines->SetUndoLimit(FUndoLimit);
    FTextMargin = 2;
    FTabMode = tmSpaces;
    FMargin = QRect();
    FBookmarks->Clear();
    SetScrollBars(ssBoth);
    FHintTimer->stop();
    FBlockIndent = 2;
    FCollpseLevel = -1;
    FOptions = TSyntaxMemoOptions(DefaultOptions);
    FOptionsEx = TSyntaxMemoOptionsEx(DefaultOptionsEx);
    FStapleOffset = 2;
    FIncSearchIgnoreCase = true;
    FCollapseBreakColor = clSilver;
    FCollapseStyle = csRegionName;
    FDefaultPopup = true;
    FLineSpacing = 1;
    ResetLineHeights(true);
    FKeepedXPos = -1;
    FMarkedSelStart = -1;
    FZoom = 100;
    FMonoFontMode = mfVariable;
    FStaplePen.SetColor(clGray);
    FStapleColors[0] = MakeColor(0x00FF86FF);
    FStapleColors[1] = MakeColor(0x00FE85CD);
    FStapleColors[2] = MakeColor(0x00F1A7B0);
    FStapleColors[3] = MakeColor(0x00E1CA7B);
    // Comes last because the left border is computed from the gutter and FTextMargin, which have
    // to be in place.
    UpdateMargin();
}

TCustomSyntaxMemo::~TCustomSyntaxMemo()
{
    // Set before anything is freed: from here on Invalidate, InvalidateRect and UpdateMargin do
    // nothing, so an owned object that reports a change while it goes cannot reach the viewport.
    FDestroying = true;
    // Bound components stop telling this control anything first.
    FNotifier.reset();
    // The text source is not owned and may live on, so this control has to leave its client list.
    if (FTextSource)
        FTextSource->RemoveClient(this);
    FTextSource = nullptr;
    // The callback captured this and uses the analysis, which is freed a few lines below, while
    // the text store stays until near the end.
    FLines->OnChange = nullptr;

    FBackGround.reset();
    FreeAnalysis();
    FScrollTimer.reset();
    FFolding.reset();
    FSyntClients.clear();
    FTabList.reset();
    FNonPrinted.reset();
    FLineNumbers.reset();
    FGutter.reset();
    FHintTimer.reset();
    delete FHint.data();
    FHintProps.reset();
    FSearchMarks.reset();
    FBookmarks.reset();
    FMarkers.clear();
    FUserRanges.reset();
    FAnimation.reset();
    FDefaultStyles.reset();
    // Only the records go here. The cache object itself is destroyed with the remaining members
    // after this body, so it can still be referred to until then.
    FLayout->DropRecords();
    FLineStateDisplay.reset();
    FSyncEditing.reset();
    FKeyQueue.reset();
    // The constructor does not create this menu, so the pointer can be null, and delete then does
    // nothing.
    delete FDefPopup.data();
    FSelAttributes.reset();
    FHorzRuler.reset();
    FTextMargins.reset();
    FTimerScroll.reset();
    FLines.reset();
    // The text painter refers to the other two painters and all three refer to the host, so they
    // go in the reverse order of their creation.
    FTextPainter.reset();
    FGutterPainter.reset();
    // Cleared first because the object it points to is freed with the caret painter on the next
    // line.
    FCaret = nullptr;
    FCaretPainter.reset();
    FPaintHost.reset();
}

// --- plain properties ---------------------------------------------------------------------------

void TCustomSyntaxMemo::SetFont(const TFont &Value)
{
    if (FFont == Value)
        return;
    FFont = Value;
    FontChanged();
    UpdateEditor();
}

void TCustomSyntaxMemo::SetColor(TColor Value)
{
    FColor = Value;
    Invalidate();
}

void TCustomSyntaxMemo::SetShowLineEnds(bool Value)
{
    if (FShowLineEnds == Value)
        return;
    FShowLineEnds = Value;
    Invalidate();
}

void TCustomSyntaxMemo::SetNonPrintedSpaces(bool Value)
{
    if (FNonPrintedSpaces == Value)
        return;
    FNonPrintedSpaces = Value;
    // Drops the line layouts as well, whereas SetShowLineEnds only needs a repaint.
    ResetLineHeights(true);
    Invalidate();
}

void TCustomSyntaxMemo::SetNonPrintedEol(bool Value)
{
    if (FNonPrintedEol == Value)
        return;
    FNonPrintedEol = Value;
    ResetLineHeights(true);
    Invalidate();
}

void TCustomSyntaxMemo::SetNonPrintedEolDetails(bool Value)
{
    if (FNonPrintedEolDetails == Value)
        return;
    FNonPrintedEolDetails = Value;
    ResetLineHeights(true);
    Invalidate();
}

void TCustomSyntaxMemo::SetReplaceMode(bool Value)
{
    if (FReplaceMode == Value)
        return;
    FReplaceMode = Value;
    UpdateCaret();
    // Reports a change although the text is the same; handlers must not take it as proof of an
    // edit.
    DoChange();
}

void TCustomSyntaxMemo::SetUndoLimit(int Value)
{
    FUndoLimit = Value;
    Lines()->SetUndoLimit(Value);
}

// A bar that is allowed appears only when needed; the other is switched off. ssVertical, for
// example, gives AlwaysOff for the horizontal bar and AsNeeded for the vertical one. There is no
// early return for an equal value, so the constructor's call sets the policies in any case.
void TCustomSyntaxMemo::SetScrollBars(TScrollStyle Value)
{
    FScrollBars = Value;
    const bool horz = Value == ssHorizontal || Value == ssBoth;
    const bool vert = Value == ssVertical || Value == ssBoth;
    setHorizontalScrollBarPolicy(horz ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(vert ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void TCustomSyntaxMemo::SetTextMargin(int Value)
{
    if (FTextMargin == Value)
        return;
    FTextMargin = Value;
    // The text margin is part of the left border, so the border is computed again; that also
    // repaints.
    UpdateMargin();
}

void TCustomSyntaxMemo::SetStaplePen(const TPen &Value)
{
    FStaplePen = Value;
    Invalidate();
}

void TCustomSyntaxMemo::SetStapleOffset(int Value)
{
    FStapleOffset = Value;
    Invalidate();
}

TColor TCustomSyntaxMemo::StapleColor(int Level) const
{
    // Levels 0 to 3 have a colour. Level 4 or -1 gives clNone here, and SetStapleColor ignores
    // such a level without a message.
    return Level >= 0 && Level < 4 ? FStapleColors[Level] : clNone;
}

void TCustomSyntaxMemo::SetStapleColor(int Level, TColor Value)
{
    if (Level < 0 || Level >= 4)
        return;
    FStapleColors[Level] = Value;
    Invalidate();
}

void TCustomSyntaxMemo::SetWordWrap(bool Value)
{
    if (FWordWrap == Value)
        return;
    FWordWrap = Value;
    // The horizontal scroll position is cleared only when wrapping is turned on; turning it off
    // leaves the position alone.
    if (Value)
        FViewport->ResetScrollX();
    ResetLineHeights(true);
    UpdateEditor();
    // Wrapping changes the visual line the caret is on, so the view follows it only after the
    // layouts have been reset.
    ScrollCaret();
}

QString TCustomSyntaxMemo::About() const
{
    return QStringLiteral("Version %1").arg(QStringLiteral(KORVEX_VERSION));
}

void TCustomSyntaxMemo::SetCollapseBreakColor(TColor Value)
{
    FCollapseBreakColor = Value;
    Invalidate();
}

void TCustomSyntaxMemo::SetCollapseStyle(TCollapseStyle Value)
{
    FCollapseStyle = Value;
    Invalidate();
}

void TCustomSyntaxMemo::SetDisableFolding(bool Value)
{
    if (FDisableFolding == Value)
        return;
    FDisableFolding = Value;
    // Lasts until the method returns and so spans both the layout reset and the caret move.
    // FDisableFolding already has its new value when it starts.
    TUpdateBracket bracket(*this);
    ResetLineHeights(true);
    // Folds hold again: a caret inside one leaves it.
    if (!Value)
        SetCaretPos(FCaretPos);
}

void TCustomSyntaxMemo::SetLineSpacing(int Value)
{
    if (FLineSpacing == Value)
        return;
    FLineSpacing = Value;
    // Passes false, unlike the setters that change how a line's text is laid out: spacing changes
    // the height of lines, not where they break.
    ResetLineHeights(false);
    UpdateEditor();
}

void TCustomSyntaxMemo::SetOptionsEx(TSyntaxMemoOptionsEx Value)
{
    // Only the options that change how a line is laid out drop the layouts: a full drop
    // leaves the wrapped lines above the view estimated until they are drawn again.
    const TSyntaxMemoOptionsEx layout
        = soWordWrapAtSpace | soCorrectNonPrinted | soAllowZeroTab | soUseCaseFormat;
    // Compares only the four layout options. Switching soSmartPaste leaves both masked values
    // equal, so the layouts stay; switching soAllowZeroTab makes them differ, so they are dropped.
    const bool relayout = (FOptionsEx & layout) != (Value & layout);
    FOptionsEx = Value;
    if (relayout)
        ResetLineHeights(true);
    UpdateEditor();
}

void TCustomSyntaxMemo::SetBorderStyle(TBorderStyle Value)
{
    FBorderStyle = Value;
    // An equal value is applied again on purpose: SetCtl3D calls this with the unchanged style to
    // rebuild the frame from the new FCtl3D.
    if (Value == bsNone)
        setFrameStyle(QFrame::NoFrame);
    else
        setFrameStyle(QFrame::StyledPanel | (FCtl3D ? QFrame::Sunken : QFrame::Plain));
}

void TCustomSyntaxMemo::SetCtl3D(bool Value)
{
    FCtl3D = Value;
    SetBorderStyle(FBorderStyle);
}

void TCustomSyntaxMemo::SetCharCase(TEditCharCase Value)
{
    FCharCase = Value;
    // Upper and lower case letters can differ in width, so the stored layouts no longer fit the
    // text shown.
    ResetLineHeights(true);
    Invalidate();
}

bool TCustomSyntaxMemo::ReadOnly() const
{
    // While a text source is attached its setting wins and FReadOnly is not looked at; FReadOnly
    // counts again once the source is gone.
    return FTextSource ? FTextSource->ReadOnly() : FReadOnly;
}

bool TCustomSyntaxMemo::ShowRightMargin() const
{
    // The margin list can be empty, so the count is tested before item 0 is touched. With no
    // margin this gives false, RightMargin gives 0 and RightMarginColor gives clNone, and the
    // three setters do nothing.
    return FTextMargins->Count() > 0 && FTextMargins->Items(0)->Visible();
}

void TCustomSyntaxMemo::SetShowRightMargin(bool Value)
{
    if (FTextMargins->Count() > 0)
        FTextMargins->Items(0)->SetVisible(Value);
}

int TCustomSyntaxMemo::RightMargin() const
{
    return FTextMargins->Count() > 0 ? FTextMargins->Items(0)->Position() : 0;
}

void TCustomSyntaxMemo::SetRightMargin(int Value)
{
    if (FTextMargins->Count() > 0)
        FTextMargins->Items(0)->SetPosition(Value);
}

TColor TCustomSyntaxMemo::RightMarginColor() const
{
    return FTextMargins->Count() > 0 ? FTextMargins->Items(0)->Pen().Color() : clNone;
}

void TCustomSyntaxMemo::SetRightMarginColor(TColor Value)
{
    if (FTextMargins->Count() == 0)
        return;
    // Works on a copy of the pen, so its other settings are kept and the new colour goes through
    // SetPen.
    TPen pen = FTextMargins->Items(0)->Pen();
    pen.SetColor(Value);
    FTextMargins->Items(0)->SetPen(pen);
}

// --- owned settings objects: writing one copies into the owned object -------------------------

void TCustomSyntaxMemo::SetCaret(TecCaret *Value)
{
    // Null is ignored, and so is the control's own caret, which would only be copied onto itself.
    // FCaret keeps pointing at the caret painter's object, and Value stays the caller's. The
    // setters below follow the same rule.
    if (Value && Value != FCaret)
        FCaret->Assign(*Value);
}

void TCustomSyntaxMemo::SetHintProps(THintProps *Value)
{
    if (Value && Value != FHintProps.get())
        FHintProps->Assign(*Value);
}

void TCustomSyntaxMemo::SetUserRanges(TUserRanges *Value)
{
    if (Value && Value != FUserRanges.get())
        FUserRanges->Assign(*Value);
}

void TCustomSyntaxMemo::SetAnimation(TSyntAnimation *Value)
{
    if (Value && Value != FAnimation.get())
        FAnimation->Assign(*Value);
}

void TCustomSyntaxMemo::SetDefaultStyles(TDefaultStyles *Value)
{
    if (Value && Value != FDefaultStyles.get())
        FDefaultStyles->Assign(*Value);
}

TSyntHintWindow *TCustomSyntaxMemo::HintWindow() const
{
    return FHint.data();
}

int TCustomSyntaxMemo::TextLength() const
{
    return Lines()->TextLength();
}

// --- updating -----------------------------------------------------------------------------------

void TCustomSyntaxMemo::Invalidate()
{
    // update() only schedules a repaint and Qt merges pending requests, so several calls in a row
    // lead to one paint.
    if (!FDestroying)
        viewport()->update();
}

void TCustomSyntaxMemo::InvalidateRect(const QRect &Rect)
{
    if (!FDestroying)
        viewport()->update(Rect);
}

void TCustomSyntaxMemo::UpdateMargin()
{
    // The gutter is created midway through the constructor, so a call before that is skipped; the
    // constructor's last statement makes up for it.
    if (FDestroying || !FGutter)
        return;
    // Border widths: left = gutter plus text margin, top = ruler.
    FMargin = GetMarginRect();
    Invalidate();
}

void TCustomSyntaxMemo::BackGroundChanged()
{
    // A filled background is drawn off-screen first; the viewport is always double-buffered
    // here, so only the repaint remains.
    Invalidate();
}
