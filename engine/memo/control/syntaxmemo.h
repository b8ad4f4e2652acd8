#pragma once
// The syntax-highlighting editor control. TCustomSyntaxMemo holds the control's state: its text
// (its own store or a shared text source), the analysis of its lexer, the settings objects it
// owns, its options and events; the engine's TSyntaxMemo publishes its properties by name.
//
// The class is large and split by concern; each group of operations has its file, and the
// comment heading each group below names it. The control's own room:
//   control/syntaxmemo.cpp            construction, destruction, plain properties, updating
//   control/syntaxmemo_properties.cpp property setters that do more than store a value
//   control/syntaxmemo_notify.cpp     bindings (lexer, text source, key mapping, style and image
//                                     lists), the notification that clears them, text changes
//   control/syntaxmemo_events.cpp     the Do* steps that fire the events
//   control/syntaxmemo_metrics.cpp    the character cell (DefTextExt, CharHeight)
//   control/syntaxmemo_caret.cpp      the caret and the selection
//   control/syntaxmemo_display.cpp    font, zoom, spacing, auto-scroll, pointer, context menu
//   control/syntaxmemo_layouthost.cpp what the layout cache and the folding ask of the control
//   control/syntaxmemo_painting.cpp   the painters' side: what they read (memopainthost.h), the
//                                     forwarders to them, the hooks they call back
//   control/syntaxmemo_viewport.cpp   what the viewport asks of the control, its forwarders
//   control/syntaxmemo_settingshost.cpp, syntaxmemo_editinghosts.cpp
//                                     what the settings objects and editing helpers ask
//   control/editing/, control/input/  the control's editing operations, commands, keys, mouse
//   control/plugins.h                 the plug-in base and the walks over the clients
//   control/syntaxmemo_linewalk.cpp   ProcessLine; what line walks and style merging read of it
//   control/publishedmemo.h           engine::TSyntaxMemo, the properties published by name
// The collaborators it owns (layout/, paint/, settings/) and the rest of the rooms are indexed
// in docs/architecture.md, "Where the editor control keeps what".

#include "engine/memo/control/memotypes.h"
#include "engine/memo/editing/selattributes.h"
#include "engine/memo/editing/syncedit.h"
#include "engine/memo/layout/stylemerge.h"
#include "engine/memo/layout/viewport.h"
#include "engine/memo/settings/animation.h"
#include "engine/memo/settings/caret.h"
#include "engine/memo/settings/settingshost.h"
#include "engine/text/chars/stringutils.h"
#include "engine/text/source/textsource.h"
#include "engine/text/store/rangelist.h"
#include "engine/text/syntax/parserresults.h"
#include "platform/core/graphicvalues.h"
#include "platform/gui/customcontrol.h"

#include <QPointer>
#include <QRegion>
#include <QSize>
#include <climits>
#include <functional>
#include <memory>
#include <vector>

class QIODevice;
class QMenu;
class QMimeData;
class QTimer;
class TBookmarks;
class TClientSyntAnalyzer;
class TCollapsedRanges;
class TCustomImageList;
class TDefaultStyles;
class TFolding;
class TGutter;
class THintProps;
class TKeyQueue;
class TLayoutCache;
class TLineInfo;
class TLineNumbers;
class TLineStateDisplay;
class TMarker;
class TNonPrinted;
class TSyntAnalyzer;
class TSyntAnimation;
class TSyntHintWindow;
class TSyntKeyMapping;
class TSyntMemoStrings;
class TSyntStyles;
class TSyntSyncEdit;
class TTabList;
class TUserRanges;
class TVisualLines;
class TecBackGround;
class TecEmbeddedObjects;
class TecHorzRuler;
class TecTextAttributes;
class TecTextMargins;
class TMemoNotifier;
class TCaretPainter;
class TGutterPainter;
class TTextPainter;
class TAnchoredOffsets;
class TOffsetAnchorFn;

class TCustomSyntaxMemo : public TKCustomControl,
                          public IecSyntClient,
                          public IecTextClient,
                          public IecCaretHost,
                          public IMemoSettingsHost,
                          public ISyncEditHost,
                          public ITextAttributesHost
{
    Q_OBJECT

public:
    // Option sets: member order is bit number.
    enum TSyntaxMemoOption : uint32_t {
        soOverwriteBlocks = 1u << 0,
        soPersistentBlocks = 1u << 1,
        soEnableBlockSel = 1u << 2,
        soDoubleClickLine = 1u << 3,
        soKeepCaretInText = 1u << 4,
        soCopyAsRTF = 1u << 5,
        soHideSelection = 1u << 6,
        soHideDynamic = 1u << 7,
        soAutoIndentMode = 1u << 8,
        soBackUnindent = 1u << 9,
        soGroupUndo = 1u << 10,
        soGroupRedo = 1u << 11,
        soFixedLineHeight = 1u << 12,
        soDragText = 1u << 13,
        soCallapseEmptyLines = 1u << 14,
        soAutoSelect = 1u << 15,
        soKeepTrailingBlanks = 1u << 16,
        soFloatMarkers = 1u << 17,
        soUndoAfterSave = 1u << 18,
        soDisableSelection = 1u << 19,
        soAlwaysShowCaret = 1u << 20,
        soDrawCurLineFocus = 1u << 21,
        soHideCursorOnType = 1u << 22,
        soScrollLastLine = 1u << 23,
        soGreedySelect = 1u << 24,
        soKeepSelMode = 1u << 25,
        soSmartCaret = 1u << 26,
        soBreakOnRightMargin = 1u << 27,
        soOptimalFill = 1u << 28,
        soFixedColumnMove = 1u << 29,
        soVariableHorzScrollBar = 1u << 30,
        soUnindentKeepAlign = 1u << 31
    };
    Q_DECLARE_FLAGS(TSyntaxMemoOptions, TSyntaxMemoOption)
    Q_FLAG(TSyntaxMemoOptions)
    enum TSyntaxMemoOptionEx : uint32_t {
        soSmartPaste = 1u << 0,
        soUseCaseFormat = 1u << 1,
        soAutoFormat = 1u << 2,
        soKeepSearchMarks = 1u << 3,
        soExtractAnsiParts = 1u << 4,
        soCorrectNonPrinted = 1u << 5,
        soVirtualCaretPos = 1u << 6,
        soUnlimitedCaretPos = 1u << 7,
        soNormalSelToLineEnd = 1u << 8,
        soRightClickMoveCaret = 1u << 9,
        soDisableAutoClose = 1u << 10,
        soAllowZeroTab = 1u << 11,
        soNotSuppressAltNNNN = 1u << 12,
        eoShowCaretWhenUnfocused = 1u << 13,
        soKeepCaretPaste = 1u << 14,
        soMultiAutoClose = 1u << 15,
        soMiddleAutoScroll = 1u << 16,
        soWordWrapAtSpace = 1u << 17
    };
    Q_DECLARE_FLAGS(TSyntaxMemoOptionsEx, TSyntaxMemoOptionEx)
    Q_FLAG(TSyntaxMemoOptionsEx)
    enum TSaveStateOption : uint32_t {
        ssoAutoSave = 1u << 0,
        ssoAutoLoad = 1u << 1,
        ssoCaretPos = 1u << 2,
        ssoSelection = 1u << 3,
        ssoUserRanges = 1u << 4,
        ssoWordWrap = 1u << 5,
        ssoNonPrinted = 1u << 6,
        ssoDisableFolding = 1u << 7,
        ssoScrollPos = 1u << 8,
        ssoMarkers = 1u << 9,
        ssoBookmarks = 1u << 10
    };
    Q_DECLARE_FLAGS(TSaveStateOptions, TSaveStateOption)
    Q_FLAG(TSaveStateOptions)
    enum TSyntMemoPrintOption : uint32_t {
        mpWordWrap = 1u << 0,
        mpLineHighlight = 1u << 1,
        mpBlockHighlight = 1u << 2,
        mpBackColor = 1u << 3,
        mpHideCollapsed = 1u << 4,
        mpBlockStaples = 1u << 5
    };
    Q_DECLARE_FLAGS(TSyntMemoPrintOptions, TSyntMemoPrintOption)
    Q_FLAG(TSyntMemoPrintOptions)

    static constexpr uint32_t DefaultOptions = 0x008027C5;
    static constexpr uint32_t DefaultOptionsEx = 0x10221;

    enum TSyntSelectionMode {
        msNone,
        msNormal,
        msColumn,
        msLine
    };
    Q_ENUM(TSyntSelectionMode)
    enum TTabMode {
        tmTabChar,
        tmSpaces,
        tmDialog,
        tmSmartTab
    };
    Q_ENUM(TTabMode)
    enum TCollapseStyle {
        csLineSeparator,
        csRegionName,
        csNameWhenDefined,
        csEndEllipsis
    };
    Q_ENUM(TCollapseStyle)
    enum TMonoFontMode {
        mfAuto,
        mfFixed,
        mfVariable
    };
    Q_ENUM(TMonoFontMode)
    enum TProcessLineOper {
        ptDrawing,
        ptLineHeight,
        ptMouseToText,
        ptTextToMouse,
        ptTestOverCollapsed,
        ptTestOverImage
    };
    Q_ENUM(TProcessLineOper)
    enum TScrollAlignment {
        saNone,
        saNearestEdge,
        saMinEdge,
        saCenter,
        saMaxEdge
    };
    Q_ENUM(TScrollAlignment)
    enum TIncSearchState {
        isStop,
        isStart,
        isStrChange
    };
    Q_ENUM(TIncSearchState)
    enum TBorderStyle {
        bsNone,
        bsSingle
    };
    Q_ENUM(TBorderStyle)
    enum TScrollStyle {
        ssNone,
        ssHorizontal,
        ssVertical,
        ssBoth
    };
    Q_ENUM(TScrollStyle)
    enum TEditCharCase {
        ecNormal,
        ecUpperCase,
        ecLowerCase
    };
    Q_ENUM(TEditCharCase)
    enum TAlignment {
        taLeftJustify,
        taRightJustify,
        taCenter
    };
    Q_ENUM(TAlignment)
    // Class-library style elements, kept for the forms that stream them.
    enum TStyleElement {
        seFont = 0x1,
        seClient = 0x2,
        seBorder = 0x4
    };
    Q_DECLARE_FLAGS(TStyleElements, TStyleElement)
    Q_FLAG(TStyleElements)

    using TIncSearchChangeEvent = std::function<void(QObject *Sender, TIncSearchState State)>;
    using TGetMouseSelModeEvent = std::function<void(
        QObject *Sender, Qt::KeyboardModifiers Shift, TSyntSelectionMode &SelMode)>;

    explicit TCustomSyntaxMemo(QWidget *Parent = nullptr);
    ~TCustomSyntaxMemo() override;

    // --- bound components (syntaxmemo_notify.cpp) ---
    TSyntMemoStrings *Lines() const;
    // Copies Value's text into the text in force.
    void SetLines(const TSyntMemoStrings *Value);
    TSyntAnalyzer *SyntaxAnalyzer() const { return FLexer; }
    void SetSyntaxAnalyzer(TSyntAnalyzer *Value);
    TSyntTextSource *TextSource() const { return FTextSource; }
    void SetTextSource(TSyntTextSource *Value);
    TSyntKeyMapping *KeyMapping() const { return FKeyMapping; }
    void SetKeyMapping(TSyntKeyMapping *Value);
    TSyntStyles *UserStyles() const { return FUserStyles; }
    void SetUserStyles(TSyntStyles *Value);
    // The analysis in force: the text source's when one is bound, else the own one.
    TClientSyntAnalyzer *SyntObj() const;
    // The stand-in component that hears when bound components are freed.
    TComponent *Notifier() const;
    // Asks to be told (Notification) when AComponent is freed.
    void Observe(TComponent *AComponent);
    // A bound component went away: every reference to it is cleared.
    virtual void Notification(TComponent *AComponent, TOperation Operation);
    // Registered clients (plug-ins, dialogs, printers, formatters); not owned.
    void AddClient(QObject *Client);
    void RemoveClient(QObject *Client);
    int ClientCount() const { return int(FSyntClients.size()); }
    QObject *Clients(int Index) const { return FSyntClients.at(size_t(Index)); }

    // IecSyntClient and IecTextClient.
    void FormatChanged() override;
    void Finished() override;
    void TextChanged(TSyntMemoStrings *Sender, int Pos, int Count, int LineChange) override;

    // --- owned settings objects ---
    TecCaret *Caret() const { return FCaret; }
    void SetCaret(TecCaret *Value);
    TTabList *TabList() const { return FTabList.get(); }
    void SetTabList(TTabList *Value);
    TNonPrinted *NonPrinted() const { return FNonPrinted.get(); }
    void SetNonPrinted(TNonPrinted *Value);
    TLineNumbers *LineNumbers() const { return FLineNumbers.get(); }
    TGutter *Gutter() const { return FGutter.get(); }
    THintProps *HintProps() const { return FHintProps.get(); }
    void SetHintProps(THintProps *Value);
    TUserRanges *UserRanges() const { return FUserRanges.get(); }
    void SetUserRanges(TUserRanges *Value);
    TSyntAnimation *Animation() const { return FAnimation.get(); }
    void SetAnimation(TSyntAnimation *Value);
    TDefaultStyles *DefaultStyles() const { return FDefaultStyles.get(); }
    void SetDefaultStyles(TDefaultStyles *Value);
    TLineStateDisplay *LineStateDisplay() const { return FLineStateDisplay.get(); }
    TSyntSyncEdit *SyncEditing() const { return FSyncEditing.get(); }
    TecBackGround *BackGround() const { return FBackGround.get(); }
    TKeyQueue *KeyQueue() const { return FKeyQueue.get(); }
    TecHorzRuler *HorzRuler() const { return FHorzRuler.get(); }
    TecTextMargins *TextMargins() const { return FTextMargins.get(); }
    TecTextAttributes *SelAttributes() const { return FSelAttributes.get(); }
    TCollapsedRanges *Collapsed() const;
    TBookmarks *BookmarkObj() const { return FBookmarks.get(); }
    TRangeList<> *SearchMarks() const { return FSearchMarks.get(); }
    // Everything kept at text offsets registers here and follows each change of the text.
    TAnchoredOffsets *Anchors() const { return FAnchors.get(); }
    int MarkerCount() const { return int(FMarkers.size()); }
    // The hint window; nil once it was freed.
    TSyntHintWindow *HintWindow() const;
    TecEmbeddedObjects *EmbObjects() const { return FEmbObjects; }

    // --- plain properties (syntaxmemo.cpp) ---
    TFont Font() const { return FFont; }
    void SetFont(const TFont &Value);
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    bool ShowLineEnds() const { return FShowLineEnds; }
    void SetShowLineEnds(bool Value);
    bool NonPrintedSpaces() const { return FNonPrintedSpaces; }
    void SetNonPrintedSpaces(bool Value);
    bool NonPrintedEol() const { return FNonPrintedEol; }
    void SetNonPrintedEol(bool Value);
    bool NonPrintedEolDetails() const { return FNonPrintedEolDetails; }
    void SetNonPrintedEolDetails(bool Value);
    TSyntSelectionMode SelectModeDefault() const { return FSelectModeDefault; }
    void SetSelectModeDefault(TSyntSelectionMode Value);
    TSyntSelectionMode SelectMode() const { return FSelectMode; }
    TStyleElements Style() const { return FStyleElements; }
    void SetStyle(TStyleElements Value) { FStyleElements = Value; }
    bool ReplaceMode() const { return FReplaceMode; }
    void SetReplaceMode(bool Value);
    int UndoLimit() const { return FUndoLimit; }
    void SetUndoLimit(int Value);
    TTabMode TabMode() const { return FTabMode; }
    void SetTabMode(TTabMode Value) { FTabMode = Value; }
    TScrollStyle ScrollBars() const { return FScrollBars; }
    void SetScrollBars(TScrollStyle Value);
    int TextMargin() const { return FTextMargin; }
    void SetTextMargin(int Value);
    int BlockIndent() const { return FBlockIndent; }
    void SetBlockIndent(int Value) { FBlockIndent = Value; }
    int CollapseLevel() const { return FCollpseLevel; }
    void SetCollapseLevel(int Value) { FCollpseLevel = Value; }
    TPen StaplePen() const { return FStaplePen; }
    void SetStaplePen(const TPen &Value);
    int StapleOffset() const { return FStapleOffset; }
    void SetStapleOffset(int Value);
    TColor StapleColor(int Level) const;
    void SetStapleColor(int Level, TColor Value);
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool Value);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    QString About() const;
    void SetAbout(const QString &) {}
    bool IncSearchBack() const { return FIncSearchBack; }
    void SetIncSearchBack(bool Value);
    bool IncSearchIgnoreCase() const { return FIncSearchIgnoreCase; }
    void SetIncSearchIgnoreCase(bool Value);
    QString IncSearchStr() const { return FIncSearchStr; }
    // Kept for the forms that stream it; the desktop draws its own scroll bars.
    bool FlatScrollBars() const { return FFlatScrollBars; }
    void SetFlatScrollBars(bool Value) { FFlatScrollBars = Value; }
    TColor CollapseBreakColor() const { return FCollapseBreakColor; }
    void SetCollapseBreakColor(TColor Value);
    TCollapseStyle CollapseStyle() const { return FCollapseStyle; }
    void SetCollapseStyle(TCollapseStyle Value);
    bool DefaultPopup() const { return FDefaultPopup; }
    void SetDefaultPopup(bool Value) { FDefaultPopup = Value; }
    bool DisableFolding() const { return FDisableFolding; }
    void SetDisableFolding(bool Value);
    TMonoFontMode MonoFontMode() const { return FMonoFontMode; }
    void SetMonoFontMode(TMonoFontMode Value);
    bool DragTypeOLE() const { return FDragTypeOLE; }
    void SetDragTypeOLE(bool Value) { FDragTypeOLE = Value; }
    int LineSpacing() const { return FLineSpacing; }
    void SetLineSpacing(int Value);
    int LineSpacingBefore() const { return FLineSpacingBefore; }
    void SetLineSpacingBefore(int Value);
    int LineSpacingAfter() const { return FLineSpacingAfter; }
    void SetLineSpacingAfter(int Value);
    TSyntaxMemoOptions Options() const { return FOptions; }
    void SetOptions(TSyntaxMemoOptions Value);
    TSyntaxMemoOptionsEx OptionsEx() const { return FOptionsEx; }
    void SetOptionsEx(TSyntaxMemoOptionsEx Value);
    TSaveStateOptions SaveState() const { return FSaveState; }
    void SetSaveState(TSaveStateOptions Value) { FSaveState = Value; }
    TSyntMemoPrintOptions PrintOptions() const { return FPrintOptions; }
    void SetPrintOptions(TSyntMemoPrintOptions Value) { FPrintOptions = Value; }
    // bsSingle is a sunken styled frame, bsNone no frame.
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    virtual void SetBorderStyle(TBorderStyle Value);
    // With Ctl3D the frame is sunken, else plain.
    bool Ctl3D() const { return FCtl3D; }
    void SetCtl3D(bool Value);
    TEditCharCase CharCase() const { return FCharCase; }
    void SetCharCase(TEditCharCase Value);
    // The text source's flag when one is bound.
    bool ReadOnly() const;
    void SetReadOnly(bool Value);
    bool MultiLine() const { return FMultiLine; }
    void SetMultiLine(bool Value);
    // Stored for the forms that stream it; fonts carry their own charset here.
    TFontCharset Charset() const { return FCharset; }
    void SetCharset(TFontCharset Value) { FCharset = Value; }
    int Zoom() const { return FZoom; }
    void SetZoom(int Value);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Value);
    Qt::CursorShape TextCursor() const { return FCursor; }
    void SetTextCursor(Qt::CursorShape Value) { FCursor = Value; }
    // The first text margin.
    bool ShowRightMargin() const;
    void SetShowRightMargin(bool Value);
    int RightMargin() const;
    void SetRightMargin(int Value);
    TColor RightMarginColor() const;
    void SetRightMarginColor(TColor Value);

    // --- state read by every later group ---
    QPoint CaretPos() const { return FCaretPos; }
    int TopLine() const { return FViewport->TopLine(); }
    int ScrollPosX() const { return FViewport->ScrollPosX(); }
    int SelStart() const { return FSelStart; }
    int SelLength() const { return FSelLength; }
    int SelStartMarked() const { return FMarkedSelStart; }
    int TextLength() const;
    // Widths of the four borders of the text area, as coordinates (right() is the right border).
    QRect Margin() const { return FMargin; }
    int LineCount() const;
    // The own layout record of each line, and the spare one for lines outside the text.
    int LineDescCount() const;
    TLineInfo *DefaultLineDesc() const;
    int UpdateCount() const { return FUpdateCount; }
    // The canvas of the paint in progress; nil outside painting.
    TCanvas *Canvas() const { return FPaintCanvas; }

    // The character cell of the editor font in pixels, zoomed. Never fails: a font that
    // measures 0 wide falls back to the width of "x", then to 1 pixel.
    QSize DefTextExt() const;
    // The cell from a font's measures: zoomed in per cent, halves rounded to even, with the
    // fallbacks above.
    static QSize ScaleCell(int AverageWidth, int XWidth, int Height, int Zoom);

    // --- updating (syntaxmemo.cpp; the bracket in control/editing/syntaxmemo_edit.cpp) ---
    // One bracket is one undo group; the outermost EndUpdate closes it and, with doRefresh,
    // refreshes once.
    void BeginUpdate();
    void EndUpdate(bool doRefresh = true);
    // Repaints the viewport.
    void Invalidate();
    void InvalidateRect(const QRect &Rect);
    // Recomputes margins and scroll range and repaints.
    virtual void UpdateEditor();
    // Recomputes the text area's borders (gutter plus text margin on the left).
    void UpdateMargin();
    // Marks line layouts invalid from FromLine to ToLine (-1: the last line); DoClear also drops
    // their contents.
    void ResetLineHeights(bool DoClear, int FromLine = 0, int ToLine = -1);
    // Shows the caret where the caret position lies (or hides it without focus).
    void UpdateCaret();

    // The hint window lays out and draws the lines of a folded-lines preview through these, with
    // the same line walk as the editor's own lines.
    virtual void LayoutLineOn(TCanvas &Canvas, int Line, TLineInfo &Info, int MaxWidth);
    virtual void DrawLineOn(TCanvas &Canvas, int Line, const QRect &Rect);

    // IecCaretHost
    TCaretContext CaretContext() const override;
    void InvalidateCaret(const QRect &Rect) override;

    // --- events ---
    TNotifyEvent OnCaretPosChanged;
    TGetGutterImageEvent OnGetGutterImage;
    TLineHighLightEvent OnLineHighLight;
    TGutterClickEvent OnGutterClick;
    TGetGutterBandColorEvent OnGetGutterBandColor;
    TGetTokenHintEvent OnGetTokenHint;
    TInsertCharEvent OnInsertChar;
    TNotifyEvent OnChange;
    TGetLineNumberStrEvent OnGetLineNumberStr;
    TDrawTokenEvent OnDrawToken;
    TLineDrawEvent OnBeforeLineDraw;
    TLineDrawEvent OnAfterLineDraw;
    TBookmarkEvent OnSetBookmark;
    TBookmarkEvent OnDeleteBookmark;
    TAnimateEvent OnAnimate;
    TIncSearchChangeEvent OnIncSearchChange;
    TTextChangedEvent2 OnTextChanged;
    TGetStyleEntryEvent OnGetStyleEntry;
    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;
    TNotifyEvent OnFinishAnalysis;
    TGetMouseSelModeEvent OnGetMouseSelMode;
    TCanSyncEditEvent OnCanSyncEdit;
    TExecuteCommandEvent OnExecuteCommand;
    TExecuteCommandEvent OnEnableCommand;
    TNotifyEvent OnSelectionChanged;
    TNotifyEvent OnScroll;
    TOleDragEvent OnOleDragEnter;
    TOleDragEvent OnOleDragOver;
    TOleDragEvent OnOleDrop;
    TOleGiveFeedbackEvent OnOleGiveFeedback;
    TOleBeginDragEvent OnOleBeginDrag;
    TCheckCharEvent OnCheckChar;
    TGetLineStyleEvent OnGetLineStyle;
    TGetRightMarginEvent OnGetRightMargin;
    TNotifyEvent OnZoom;
    TBeforeInsertEvent OnBeforeInsert;
    TBeforeDeleteEvent OnBeforeDelete;
    TBeforeDrawStapleEvent OnBeforeDrawStaple;
    TCanInsertEvent OnCanInsert;
    TCanDeleteEvent OnCanDelete;
    TDragTextMarginEvent OnDragTextMargin;
    TAfterCalcLineInfoEvent OnAfterCalcLineInfo;
    TNotifyEvent OnCollapsedChanged;

    // --- steps that fire events (syntaxmemo_events.cpp) ---
    virtual void DoAfterInsertChar(QChar C, int APos);
    virtual void DoChange();
    virtual void DoCaretPosChanged();
    virtual void DoGetTokenHint(int TokenIndex, QString &HintText);
    virtual void DoMouseEnter();
    virtual void DoMouseLeave();
    // The selection mode a mouse drag starts in (control/syntaxmemo_display.cpp).
    virtual TSyntSelectionMode GetMouseSelMode(Qt::KeyboardModifiers Shift);
    virtual bool DoBeforeInsert(int &Pos, QString &S);
    virtual bool DoBeforeDelete(int &Pos, int &Count);
    virtual void DoDragTextMargin(TecTextMargin *Margin, int &Pos);
    virtual void DoCollapsedChanged();
    virtual void DoSelectionChanged();
    virtual void DoScroll();
    virtual void DoGetGutterImage(int Line, std::vector<TCustomGutterObject *> &List);
    // The animation's custom frame.
    void DoAnimate(const QPoint &Pt, int Size);

    // --- style merging (TStyleMerger, layout/stylemerge.cpp) ---
    // Source bits of GetStyleList.
    enum : int {
        gsRangeStyles = TStyleMerger::gsRangeStyles,
        gsTokenStyle = TStyleMerger::gsTokenStyle,
        gsDynamicRanges = TStyleMerger::gsDynamicRanges,
        gsUserRanges = TStyleMerger::gsUserRanges,
        gsStyleEvent = TStyleMerger::gsStyleEvent,
        gsSearchMarks = TStyleMerger::gsSearchMarks
    };
    // Appends the entries of the selected sources at CurPos (List is not cleared); answers the
    // next offset after CurPos where any of them changes, else the text length.
    int GetStyleList(int CurPos, TStyleEntries &List, int Flags, bool IncludeLine)
    {
        return FStyleMerger->GetStyleList(CurPos, List, Flags, IncludeLine);
    }
    void ResetCanvasStyle(TCanvas &Canvas, int Pos) { FStyleMerger->ResetCanvasStyle(Canvas, Pos); }
    void ApplyStyle(TCanvas &Canvas, const TSyntaxFormat *Style)
    {
        FStyleMerger->ApplyStyle(Canvas, Style);
    }
    void ApplyStyleEntries(TCanvas &Canvas, const TStyleEntries &List, bool Dynamic)
    {
        FStyleMerger->ApplyStyleEntries(Canvas, List, Dynamic);
    }
    int ApplyStylesAt(TCanvas &Canvas, int Pos) { return FStyleMerger->ApplyStylesAt(Canvas, Pos); }
    static void ApplyStyleCase(QString &Text, int StartPos, const TStyleEntries &List)
    {
        TStyleMerger::ApplyStyleCase(Text, StartPos, List);
    }
    // What the last applied styles left: text hidden, and its vertical alignment.
    bool HiddenStyle() const { return FStyleMerger->HiddenStyle(); }
    int StyleVertAlignment() const { return FStyleMerger->VertAlignment(); }
    // The canvas that counts as the control's own outside a paint (layout passes).
    void SetOwnCanvas(TCanvas *Canvas) { FPaintCanvas = Canvas; }
    bool IsOwnCanvas(const TCanvas &Canvas) const { return &Canvas == FPaintCanvas; }

    // --- line layout and hit testing (TLineWalk, layout/linelayout.cpp; its context:
    //     control/syntaxmemo_linewalk.cpp) ---
    // One walk over a line (or the part [FromPos, ToPos), both 0 for all) for drawing,
    // measuring into LineInfo and both hit tests; R.left() is the client X of column 0.
    QPoint ProcessLine(TCanvas &Canvas, TLineInfo &LineInfo, int Line, TProcessLineOper ProcType,
        const QRect &R, QPoint Param, int FromPos = 0, int ToPos = 0);

    // --- painting and the gutter's drawing: the painters of paint/ (textpainter, gutterpainter,
    //     caretpainter) do the work; the control's side is control/syntaxmemo_painting.cpp
    // The cell height on Canvas: the cached one for a fixed-pitch font on the own canvas, else
    // the height of "W".
    int CharHeight(TCanvas &Canvas);
    // The label shown after a folded line and, in Pos, the offset where the line is cut; empty
    // when the line starts no folded range or folds show as separator lines.
    QString GetCollapsedText(int Line, int &Pos) const;
    // The gutter objects of one line, laid out in their bands (GutterObjects lists them).
    void CollectGutterObjects(int Line);
    // Frees the objects handed over by OnGetGutterImage and empties the list.
    void ClearGutterObjects();
    const std::vector<TCustomGutterObject *> &GutterObjects() const;
    // The bands of one line (-1: the strip below the text) from Top to Bottom.
    void PaintGutterBands(int Line, int Top, int Bottom, TCanvas &Canvas);
    // The whole gutter of one line: bands, number, images, fold line and fold button.
    void PaintGutterLine(TCanvas &Canvas, int Top, int Bottom, int Line, int FoldState);
    // -3 nothing, -2 inside a fold, -1 its last line, 0 start of an open fold, 1 folded.
    int LineFoldState(int Line) const;
    // The vertical lines of the text margins from Top to Bottom.
    void PaintTextMargins(TCanvas &Canvas, int Top, int Bottom);
    void DrawSeparatorLine(TCanvas &Canvas, int Y, TColor Color, const TPen *Pen = nullptr);
    // The text of a line's number; OnGetLineNumberStr may change it.
    virtual QString GetLineNumberString(int Line);
    // What a right click at client point P over the gutter shows: the menu of the gutter
    // object laid out there, else the gutter's; and the cursor over P: the object's, else the
    // band's, else the gutter's.
    QMenu *GutterPopupAt(const QPoint &P);
    Qt::CursorShape GutterCursorAt(const QPoint &P);
    // True from the start of the destructor on.
    bool Destroying() const { return FDestroying; }
    // The text shown during an update instead of the text.
    static QString WaitText() { return QStringLiteral("Patientez..."); }

    // --- run decorations (drawn by paint/rundraw.cpp; the staple's look by the text painter) ---
    // One staple segment at X (the offset still to subtract) from Y1 to Y2, ticks on request,
    // coloured by Level.
    virtual void DrawStaple(TCanvas &Canvas, int X, int Y1, int Y2, bool DrawTop, bool DrawBottom,
        int Level, const TBlockStaple *Staple);
    // The marker triangle with its base on Y.
    virtual void DrawMarkerGlyph(TCanvas &Canvas, int X, int Y);
    // A descendant may paint the background of a stretch of Line itself and answer true.
    virtual bool PaintLineBackground(TCanvas &Canvas, const QRect &Rect, int Line);
    // Tests of the walk set the selection, markers and objects through this.
    friend struct TLineWalkTest;

    // --- positions and coordinates, measures and scrolling (the viewport, layout/viewport.h;
    //     the control's side in control/syntaxmemo_viewport.cpp), layout cache
    //     (TLayoutCache, layout/layoutcache.h), caret and selection (control/syntaxmemo_caret.cpp)
    // Text offsets and caret positions (0-based columns, a tab counting 1).
    int CaretPosToStrPos(QPoint Pos) const;
    QPoint StrPosToCaretPos(int Pos) const;
    int LineLength(int Line) const;
    void SupressCaretChange() { FExternCaretChange = true; }
    // Logical columns: tabs expanded to the stops of the tab list.
    int LinesPosToLogX(const QString &S, int XPos) const;
    QPoint LinesPosToLog(QPoint Pos) const;
    QPoint LogToLinesPos(QPoint Pos) const;
    // TextPos is the 1-based offset of the tab in the whole text (for the zero-width tab rule).
    int NextTabPos(int Col, int TextPos) const;
    // Visual lines: word-wrap sub-lines counted, folded and hidden lines not.
    using TVisibleLineCallback = std::function<void(int Line, TLineInfo *Info, bool &Stop)>;
    int ForEachVisibleLine(
        const TVisibleLineCallback &Callback, int StartLine, bool NeedInfo, bool Forward);
    int CalcLineCount(bool NeedInfo = false);
    int LineToLog(int Line, int SubLine);
    void LogToLine(int LogLine, int &Line, int &SubLine) const;
    int SkipInvisible(int Line, bool Grow) const;
    QPoint SkipHidden(int X, int Line, bool Grow);
    // Pixels (client coordinates of the viewport).
    int TopLineY();
    int GetLineTop(int Line, int &Top, int &Bottom, bool NeedInfo = false);
    QRect LineRect(int Line);
    QPoint CaretToMouse(int cX, int cY);
    int LineAtPos(int &Y);
    QPoint MouseToCaret(int X, int Y);
    int TokenAtPos(QPoint Pos);
    TSyntaxFormat *FormatAtPos(int aPos);
    bool IsOverCollapsedTextIcon(int X, int Y);
    int DefLineHeight() const;

    // The layout record of a line, laid out when missing or invalid (a line outside the text
    // answers the default record).
    virtual TLineInfo *GetLineInfo(int Line);
    TLineInfo *CachedLineInfo(int Line) const;
    // How many times a line was laid out into its record since the control was made.
    int64_t LayoutCount() const;
    int LineHeight(int Line);
    int LineHeight(QPoint CaretPos);
    int SingleLineHeight(int Line);
    int VisibleLines();
    int VisibleCols() const;
    QRect TextArea() const;
    virtual QRect GetMarginRect() const;
    void InvalidateGutter();
    void InvalidateLines(int sLine, int eLine, bool UpdateHeights);
    void InvalidateTextRange(int StartPos, int EndPos, bool UpdateHeights);
    void ScrollCaret();
    int ScrollCaret(QPoint Cp, TScrollAlignment VertAlign, TScrollAlignment HorzAlign);
    void SetTopLine(int Value);
    int TopSubLine() const { return FViewport->TopSubLine(); }
    int ScrollPosY();
    void SetScrollPosY(int Value);
    void SetScrollPosX(int Value);
    // The furthest horizontal scroll in columns: that many cells of the character width still
    // leave room in an int for the pixel sums of a paint (margins, view width, the jump made).
    int MaxScrollPosX() const;
    // Sets the horizontal scroll and the top line with its sub-line; true when anything moved.
    bool ScrollText(int XScrollPos, int YScrollPos, int YSubLine);
    // The scrolling commands 311 to 322; the caret never moves.
    void ExecScrollCommand(int Command);
    // The requests a scroll bar makes.
    enum TScrollCode {
        scLineUp,
        scLineDown,
        scPageUp,
        scPageDown,
        scThumbPosition,
        scThumbTrack,
        scTop,
        scBottom,
        scEndScroll
    };
    void ScrollBarRequest(Qt::Orientation Bar, TScrollCode Code, int Pos = 0);
    void UpdateScrollBars();
    // What UpdateScrollBars last gave each bar, and the divisors between scroll positions and
    // bar positions.
    TBarState ScrollBarState(Qt::Orientation Bar) const;
    QPoint ScrollDelit() const { return FViewport->ScrollDelit(); }
    int MaxVisibleLineWidth();

    // Caret and selection.
    void SetCaretPos(QPoint Value);
    int CaretStrPos() const { return CaretPosToStrPos(FCaretPos); }
    void SetCaretStrPos(int Value) { SetCaretPos(StrPosToCaretPos(Value)); }
    QRect SelRect() const { return FBlock; }
    void SetSelection(int sStart, int sLength, bool DoNotMoveCaret = false);
    void SetSelectMode(TSyntSelectionMode Value);
    void ResetSelection();
    bool HaveSelection() const;
    bool PosInSelection(int aPos) const;
    bool PosInSelection(QPoint aCaretPos) const;
    void SelectLine(int Line) { SelectLines(Line, Line); }
    void SelectLines(int FirstLine, int LastLine);
    void SelectAll();
    void MoveCaret(QPoint Pos);
    // Set by command execution around selecting and navigation commands, and by the mouse.
    void SetShiftDown(bool Value) { FShiftDown = Value; }
    void SetKeyNavigate(bool Value) { FKeyNavigate = Value; }
    void SetDragging(bool Value) { FDragging = Value; }

    // --- properties whose setters do more than store (control/syntaxmemo_properties.cpp)
    // The text in force's state; clearing it with soUndoAfterSave keeps the undo list and only
    // marks the present state as the saved one.
    bool Modified() const;
    void SetModified(bool Value);
    // Called with the control as Sender when Modified changes; lent to a bound text source's
    // store while that has no handler of its own, and taken back on unbind and destruction.
    TNotifyEvent OnModifiedChanged() const { return FOnModifiedChanged; }
    void SetOnModifiedChanged(const TNotifyEvent &Value);
    void SetSelStart(int Value);
    void SetSelLength(int Value);
    // A column block gives each block line's part, every line followed by CR LF.
    QString SelText() const;
    // Inserts Value and selects it, the caret staying where the insertion left it.
    void SetSelText(const QString &Value);
    void SetLineNumbers(TLineNumbers *Value);
    void SetGutter(TGutter *Value);
    // Copies another editor's settings (not its text) into this control's own objects.
    void Assign(const TCustomSyntaxMemo *Source);
    // Replaces the whole text as one change: caret at the start, selection dropped, and the
    // undo list emptied, since its records belong to the text that went.
    void SetWholeText(const QString &Value);
    // Copies at most Capacity - 1 characters of the text and a terminating zero into Buffer;
    // the number copied. A capacity below 1 writes nothing and answers 0.
    int GetTextBuffer(QChar *Buffer, int Capacity) const;
    // Visual lines (word-wrap sub-lines counted, folded lines not). A caret position's visual
    // line (y) and its column on it (x); back from a visual line and column; the text offsets
    // [Start, End) a visual line covers (empty past the text).
    QPoint CaretToVisual(QPoint Pos);
    QPoint VisualToCaret(int VisualLine, int Column);
    void VisualLineRange(int VisualLine, int &Start, int &End);
    int VisualLineOfPos(int Pos) { return CaretToVisual(StrPosToCaretPos(Pos)).y(); }

    // --- editing operations (control/editing/syntaxmemo_edit.cpp) ---
    // Keeps an update bracket open for its lifetime, so an exception still closes it.
    class TUpdateBracket
    {
    public:
        explicit TUpdateBracket(TCustomSyntaxMemo &Memo, bool Refresh = true)
            : FMemo(Memo), FRefresh(Refresh)
        {
            FMemo.BeginUpdate();
        }
        ~TUpdateBracket() { FMemo.EndUpdate(FRefresh); }
        TUpdateBracket(const TUpdateBracket &) = delete;
        TUpdateBracket &operator=(const TUpdateBracket &) = delete;

    private:
        TCustomSyntaxMemo &FMemo;
        bool FRefresh;
    };
    // Text may go in at either edge of a read-only run, not inside; OnCanInsert decides last.
    virtual bool CanInsertText(int Pos);
    // True when some run of [Pos, Pos + Count) is writable; OnCanDelete decides last.
    virtual bool CanDeleteText(int Pos, int Count);
    bool CanClearSelection();
    // The only ways the control changes the text store's content; the store records the
    // change for undo as Undo says.
    virtual void DoInsertText(int Pos, const QString &S, TEditUndo Undo);
    virtual void DoDeleteText(int Pos, int Count, TEditUndo Undo);
    void DoReplaceText(int Pos, int Count, const QString &S, TEditUndo Undo);
    // At the caret: typing (virtual space filled first) and deleting (Count < 0 backwards).
    void InsertText(const QString &S);
    void DeleteText(int Count);
    // False, with nothing changed, when the range may not be deleted or a hook refuses.
    bool ReplaceText(int Pos, int Count, const QString &RepStr);
    // Drops the selection at a caret position (drag and drop inside the control).
    void MoveText(QPoint toCaretPos, bool Copying);
    // Line i of Block goes to line CarPos.Y + i at column CarPos.X; answers the offset after
    // the last piece.
    int InsertTextBlock(const QStringList &Block, QPoint CarPos);
    // Deletes the writable parts of the selection.
    void ClearSelection();
    void Clear();
    // Tabs of [AStart, AEnd) become spaces up to their next tab stop; AEnd -1 is the text end.
    void ConvertTabs(int AStart, int AEnd = -1);

    // --- clipboard, standard edit actions (control/editing/syntaxmemo_clipboard.cpp), undo and
    // redo,
    //     numbered bookmarks (control/editing/syntaxmemo_undo.cpp)
    // Through the registered exporter (RTF with soCopyAsRTF), else as plain text.
    void CopyToClipboard();
    void CutToClipboard();
    // Text (smart paste, line ends of the store, column blocks), else the embedded objects'.
    void PasteFromClipboard();
    // False, never an error, when the clipboard cannot be read.
    bool CanPaste();
    // What the clipboard offers (nil when nothing); raises EClipboardBusy when it cannot be
    // read. Virtual so that a test can stand in for the desktop.
    virtual const QMimeData *ClipboardContents() const;
    // A stand-in for the desktop's standard edit actions: what the action does and whether it
    // is enabled.
    struct TEditAction
    {
        enum TKind {
            eaNotEdit, // not an edit action: left to the caller
            eaCut,
            eaCopy,
            eaPaste,
            eaDelete,
            eaUndo,
            eaSelectAll,
            eaOtherEdit // an edit action this control does not know: handled, does nothing
        };
        TKind Kind = eaNotEdit;
        bool Enabled = true;
    };
    // True when the action was handled here.
    bool ExecuteAction(TEditAction &Action);
    // Sets Enabled for edit actions while the control has the focus; true when it did.
    bool UpdateAction(TEditAction &Action);
    bool CanUndo() const;
    bool CanRedo() const;
    void ClearUndo();
    void ClearRedo();
    // One step back or forward: a whole group, or a run of continuing records with
    // soGroupUndo / soGroupRedo; the caret goes where the last replayed record leaves it.
    void Undo();
    void Redo();
    void ClearBookmarks();
    // The offset of bookmark Index, -1 when it is not set.
    int GetBookmark(int Index) const;
    // Value -1 frees the bookmark; OnSetBookmark may refuse a new one.
    void SetBookmark(int Index, int Value);
    void GotoBookmark(int Index);
    void ToggleBookmark(int Index);
    // The number of the first bookmark on Line, -1 when none.
    int BookmarkForLine(int Line) const;

    // --- marker stack, search marks, user ranges, bracket jump
    // (control/editing/syntaxmemo_marks.cpp) Pushes a marker for caret position cp with the scroll
    // position of now; the stack keeps it.
    TMarker *CreateMarker(QPoint cp);
    // CreateMarker, repaint and the marker animation.
    void DropMarker(QPoint Pos);
    // Goes to the newest marker and takes it off the stack; false when the stack is empty.
    bool CollectMarker();
    // Pushes a marker for the caret, goes to the marker below it and takes that one off; two
    // swaps in a row come back. False when the stack is empty.
    bool SwapMarker();
    // Restores the marker's scroll position, then the caret: with soFloatMarkers at its text
    // offset (which follows edits), else at its stored column and line.
    void GotoMarker(const TMarker &Marker);
    // The stack from the oldest (0) to the newest marker.
    TMarker *Markers(int Index) const { return FMarkers.at(size_t(Index)).get(); }
    // The animation at the bottom left of the caret's sub-line.
    void AnimateCaret(TAnimationType AnimType);
    // Adds [sStart, sStart + sLength) to the search marks, merged with the marks it touches.
    // Without DoAdd the old marks go first and the control repaints; with it the caller
    // repaints once it has added all its marks. Nothing for a length below 1.
    void SetSearchMark(int sStart, int sLength, bool DoAdd);
    void ResetSearchMarks();
    // A user range over the selection; nil, adding nothing, without a selection.
    class TUserRange *CreateUserRange(bool ACollapsable, const QString &AStyle, int ALineBreaks);
    // The user range at the caret, or the one exactly over the selection; nil when none.
    class TUserRange *CurrentUserRange() const;
    // Forgets what belongs to the text shown: folds, markers, bookmarks, user ranges and undo.
    void ClearCustObject();
    // From a range's opening token to its closing one and back; false when the caret touches
    // no token that opens or closes a closed range of the analysis.
    bool JumpToMatchDelim();
    // Analyses the text again from the start and lays every line out again.
    void RefreshSyntax();

    // --- command dispatch and navigation (control/input/syntaxmemo_commands.cpp) ---
    // Runs a numbered command: OnExecuteCommand, the key mapping's event, the hooks' before
    // calls, the command itself, the hooks' after calls; a Handled answer stops what follows.
    // Data: a QPoint* for 17, 117, 217 and 430, a QChar* for 341, a zero-terminated const
    // QChar* for 342; nil for the others.
    virtual void ExecCommand(int Command, void *Data = nullptr);
    // The number a caller gave ExecCommand for a command the hooks see as Command: an editor
    // that exchanges numbers before dispatch gives them back here, so that a hook replaying a
    // command (the macro recorder) replays what the caller asked for.
    virtual int CallerCommand(int Command) const { return Command; }
    // Whether a command can run now: the control's own answer, then every hook, then
    // OnEnableCommand. Navigation commands are asked as their plain form (Command mod 100).
    virtual bool IsCommandEnabled(int Command, void *Data = nullptr);
    // The first client whose class is exactly AClass, else the last one descending from it.
    QObject *ClientOfType(const QMetaObject *AClass) const;
    template <class T> T *ClientOfType() const
    {
        return qobject_cast<T *>(ClientOfType(&T::staticMetaObject));
    }
    // Lines shown before the analysis reached them (TLayoutCache)
    void AnalysisProgress() override;
    // --- words, case changes, indentation, trailing blanks (control/editing/syntaxmemo_words.cpp)
    //     and the plug-in walks (control/plugins.cpp)
    // The word test of word selection and of the word at a position: the text model's word
    // characters, which OnCheckChar may overrule.
    virtual bool IsWordChar(ushort C) const;
    // Offsets of the word, punctuation run or colour code at a caret position; nothing is
    // written when the text has no line.
    void WordRangeAtPos(QPoint Pos, int &wStart, int &wEnd) const;
    QString WordAtPos(QPoint p) const;
    // Selects the blank run or the word at the caret.
    void SelectWord();
    // Starts of the previous and next word; nothing moves.
    QPoint PrevWord(QPoint pt) const;
    QPoint NextWord(QPoint pt) const;
    // True when the text changed; unchanged text records no undo.
    bool ChangeCase(int Pos, int Count, TChangeCase Oper);
    void SelChangeCase(TChangeCase Oper);
    // Shifts lines sl to el by Count visual columns; XPos is a column block's left column.
    // Without BreakAlign no line loses more than the smallest indentation among them.
    void IndentLines(int sl, int el, int Count, int XPos, bool BreakAlign);
    void ShiftSelection(int Count, bool BreakAlign);
    // Blanks, or tabs then blanks with soOptimalFill, that fill Len visual columns.
    QString GetIndentString(int Len, bool OnlySpaces) const;
    // Visual width of the leading blanks; -1 for an empty or all-blank S.
    int StringIndent(const QString &S) const;
    static int FirstLetter(const QString &s);
    static int LastLetter(const QString &s);
    // WithUndo: one undo group restores every line; otherwise the undo list is cleared.
    void RemoveTrailingBlanks(bool WithUndo);
    // The lines a selection covers (one ending at a line start leaves that line out).
    int GetSelectedLines(int &FirstLine, int &LastLine) const;
    // Walks over the clients in registration order (the table is in control/plugins.h).
    bool PluginsHandleKeyStroke(TShortCut Key);
    bool PluginsHandleMouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void PluginsUpdateCursor(int X, int Y, Qt::KeyboardModifiers Shift, Qt::CursorShape &Cursor);
    void PluginsAfterScroll();
    // --- keyboard, input method (control/input/syntaxmemo_keys.cpp), incremental search
    //     (control/input/incsearch.cpp)
    // Key: a virtual-key code (VK_*); the events may clear it (0) or change the character.
    using TKeyEvent
        = std::function<void(QObject *Sender, uint16_t &Key, Qt::KeyboardModifiers Shift)>;
    using TKeyPressEvent = std::function<void(QObject *Sender, QChar &Key)>;
    TKeyEvent OnKeyDown;
    TKeyEvent OnKeyUp;
    TKeyPressEvent OnKeyPress;
    // A key went down: the incremental search, the key queue, the plug-ins, the key mapping and
    // ExecCommand. True when a plug-in or a command consumed it: its character is not typed.
    virtual bool KeyDown(uint16_t &Key, Qt::KeyboardModifiers Shift);
    // Alt released with Num Lock off drops the character composed on the keypad.
    virtual void KeyUp(uint16_t &Key, Qt::KeyboardModifiers Shift);
    // A typed character: the incremental search's, else command 341.
    virtual void KeyPress(QChar &Key);
    // An input-method composition runs; its text so far, shown at the caret.
    bool ImeComposing() const { return FImeComp; }
    QString ImePreedit() const;
    // The window that shows the composition, placed at the caret inside CompositionArea (nil
    // when no composition ever ran).
    QWidget *CompositionWindow() const { return FCompWindow; }
    void UpdateCompositionWindow();
    // The text area a composition may use: the borders, and the right margin with word wrap
    // broken there.
    QRect CompositionArea();
    QVariant inputMethodQuery(Qt::InputMethodQuery Query) const override;
    // FromPos -1: from the caret; else clamped into the text.
    void IncSearchStart(int FromPos = -1);
    void IncSearchStop();
    // Searches Value from the start offset; an unmatched value changes nothing.
    void SetIncSearchStr(const QString &Value);
    bool IncSearching() const { return FIncSearch; }
    int IncSearchPos() const { return FIncSearchPos; }
    // --- word jumps (control/editing/syntaxmemo_wordjump.cpp), text properties
    //     (control/syntaxmemo_properties.cpp), the editing commands from 300 up
    //     (control/input/syntaxmemo_editcmds.cpp)
    // The next (Anext) or previous word boundary from a text offset, by four fixed classes of
    // characters (blank, line break, punctuation, word); WordJump moves the caret there.
    int DoWordJumpPos(int position, bool Anext) const;
    void WordJump(bool Anext);
    QString Text() const;
    virtual void SetText(const QString &Value);
    // Sets the column block (left/right and top/bottom put in order) and column mode.
    void SetSelRect(const QRect &Value);
    int CurrentLine() const { return FCaretPos.y(); }
    // A line of the text takes the caret there, keeping its column; other values do nothing.
    void SetCurrentLine(int Value);
    // Writing an owned settings object copies the given one into it (nil does nothing); the
    // selection attributes stay the owned object's.
    void SetLineStateDisplay(const TLineStateDisplay *Value);
    void SetHorzRuler(const TecHorzRuler *Value);
    void SetTextMargins(const TecTextMargins *Value);
    void SetBackGround(const TecBackGround *Value);
    void SetSelAttributes(const TecTextAttributes *) {}
    // Visual width of the indentation the previous-indent rule gives for a new line: the first
    // line from Line upwards that is not blank and is indented less than Limit; 0 when none.
    int PrevIndent(int Line, int Limit) const;
    // The column a smart tab at visual column Col of Line goes to: the next word start after
    // Col on the nearest line above that has one, else the next tab stop.
    int SmartTabColumn(int Line, int Col) const;
    // How many characters the word deletion forwards from, and back from, offset Pos removes.
    int WordDeleteCount(int Pos) const;
    int BackWordDeleteCount(int Pos) const;
    // --- line operations (control/editing/syntaxmemo_lines.cpp) ---
    // The text's own line break: "\r" for CR texts, "\n" for LF texts, else CR LF.
    QString TextLineBreak() const;
    // Bounds of -1 take the lines of the selection (LastLine -1 alone: to the last line). An
    // uncomment removes the marker only where it is the first non-blank text of the line.
    void LineComments(bool CommentLines, int FirstLine = -1, int LastLine = -1);
    // Sorts whole lines by the locale's collation, keyed from logical column LogXPos (0: the
    // whole line); never fewer than three lines. ToLine -1 is the last line.
    void SortLines(bool Ascending, bool CaseSensitive, int FromLine, int ToLine, int LogXPos);
    void SortSelection(bool Ascending, bool CaseSensitive);
    bool CanSortSelection();
    // The selected lines change place with the line before (MoveUp) or after them.
    bool CanMoveSelLines(bool MoveUp);
    void MoveSelLines(bool MoveUp);
    // A copy of Line goes in above it.
    void DuplicateLine(int Line);
    // Lines rebuilt so that their tokens stand in columns; only blanks move.
    void AlignTokens(int FromLine, int ToLine);
    void AlignTokensSel();
    // Spaces in front of the separators so that they stand in one column; Tokens of
    // AlignSelectedLines holds one separator a line.
    void AlignLines(const QStringList &Tokens, bool ByFirst, int FromLine, int ToLine);
    void AlignSelectedLines(const QString &Tokens, bool ByFirst);
    // Breaks the line at the caret, closing the innermost open block (every one with
    // soMultiAutoClose) below the new, indented line.
    void InsertNewLine(int Indent, bool DoNotMoveCaret, bool SoftBreak);
    // Tabs to spaces (to the next stop, or one each) and single spaces to tabs over the
    // 1-based positions [FromPos, ToPos] (FromPos <= 0: 1; ToPos < FromPos: the text end);
    // each answers how many characters it replaced, in one undo step.
    int UnTabText(int FromPos, int ToPos);
    int UnTabTextYrk(int FromPos, int ToPos);
    int SpacesToTabYrk(int FromPos, int ToPos);
    // The line is a line of the text and the column lies within it (its end included).
    bool CaretInText(QPoint Pos) const;
    // Applies the first case change (from the text's end) that styles ask for; true when the
    // text changed, which starts a new analysis that formats the next one.
    bool ApplyAutoFormat();

    // --- text files and the editor-state side file (control/editing/syntaxmemo_files.cpp) ---
    // The file is read aside: a failed load raises and changes nothing. After a load folds,
    // markers, bookmarks, user ranges and undo are cleared, the text is unmodified, the caret at
    // (0, 0), and with ssoAutoLoad the side file is read. True when undecodable bytes were
    // replaced.
    bool LoadFromFile(const QString &AFileName);
    // The same from the file already open as Opened (AFileName names it for the side file).
    bool LoadFromFile(const QString &AFileName, QIODevice &Opened);
    // Writes the text, without trailing blanks unless soKeepTrailingBlanks, through a safe save.
    // Only once the file is written does the text lose its trailing blanks (undoably with
    // soUndoAfterSave) and become unmodified; a failed save raises and changes nothing.
    void SaveToFile(const QString &FileName);
    // Side files by SaveState. OwnerName is the text's file name: a side file written for
    // another name is not read, and writing takes it over.
    void LoadStateFromFile(const QString &FileName, const QString &OwnerName = QString());
    void SaveStateToFile(const QString &FileName, const QString &OwnerName = QString());

    // --- folding operations (TFolding, layout/folding.h), display metrics and pointer feedback
    //     (control/syntaxmemo_display.cpp), the scroll primitive (control/syntaxmemo_viewport.cpp),
    //     hover hints (control/input/syntaxmemo_hints.cpp)
    // Folds the foldable part of an analysis range, or of a user range (a one-line user range
    // too); Update runs the folding-changed handling.
    void CollapseRange(TTextRange *Range, bool Update = true);
    void CollapseUserRange(class TUserRange *Range, bool Update = true);
    // Unfolds the fold starting at Line, else folds the range starting there; false when there
    // is nothing to toggle or the line is outside the text.
    bool ToggleCollapse(int Line);
    // A folded line unfolds with every fold inside it; an open one folds its inner ranges and
    // stays open.
    bool ToggleCollapseChildren(int Line);
    // Offsets; AEndPos -1 is the text end, (0, -1) the whole text. FullCollapse completes the
    // analysis first and folds the foldable ranges of CollapseLevel (-1: every level).
    void FullCollapse(int AStartPos = 0, int AEndPos = -1);
    void FullExpand(int AStartPos = 0, int AEndPos = -1);
    // Folds an arbitrary span of lines; such a fold outlives any analysis.
    void CollapseLines(int StartPos, int EndPos);
    // Folds the analysis range nearest to the end of line Index.
    void CollapseNearest(int Index);
    // 1 folded here, 0 a foldable range starts, -1 one ends, -2 inside one, -3 none (also
    // outside the text and with DisableFolding).
    int IsLineCollapsed(int Line) const;
    // Opens the folds hiding any of the lines (LastLine -1: the last line); a fold starting at
    // LastLine stays. True when a fold opened.
    bool ShowLine(int aLine) { return ShowLines(aLine, aLine); }
    bool ShowLines(int FirstLine, int LastLine);

    // Moves the pixels of Area by (Dx, Dy); what is uncovered is repainted, and so is what the
    // overlays had drawn there.
    virtual void ScrollArea(int Dx, int Dy, const QRect &Area);
    // Where the paint draws over the text (carets, animation frames), in client pixels.
    virtual QRegion PaintedOverlays() const;
    // Decides whether the font is measured as fixed-pitch (FMonoFont).
    void UpdateMonoFont();
    bool MonoFont() const { return FMonoFont; }
    bool IsTransparent() const;
    // Middle-button scrolling: the mark at Org and the timer; Stop ends both.
    void StartAutoScroll(QPoint Org);
    void StopAutoScroll();
    bool AutoScrolling() const { return FDoScroll; }
    QPoint AutoScrollOrigin() const { return FDoScrollOrg; }
    // One step of middle-button scrolling towards the mouse at client point Mouse.
    void AutoScrollStep(QPoint Mouse);
    // The mouse cursor over the text area at client point (X, Y).
    virtual Qt::CursorShape GetTextCursor(int X, int Y, Qt::KeyboardModifiers Shift);
    // The menu a right click in the text shows when no other is set: nil when DefaultPopup is
    // off or PopupMenu is set. Built again for every click.
    QMenu *CreateDefaultPopup();
    QMenu *DefaultPopupMenu() const;
    // A menu of the program's own for right clicks in the text (not owned).
    QMenu *PopupMenu() const;
    void SetPopupMenu(QMenu *Value);
    // Ends every mouse mode: hint, drag, margin and staple drags, drag-scroll timer, auto-scroll.
    void CancelMode();
    // Reruns the mouse-move handling where the mouse is, so the cursor follows a modifier key.
    void RefreshMouseCursor();

    // Hover hints: idle (no timer), waiting (timer with the delay), showing (timer with the
    // display time).
    enum THintState {
        hsIdle,
        hsWaiting,
        hsShowing
    };
    // The clock of the hint state machine; tests put a hand-driven one in its place.
    class THintClock
    {
    public:
        virtual ~THintClock() = default;
        virtual void Start(int Interval) = 0;
        virtual void Stop() = 0;
        virtual bool Active() const = 0;
        virtual int Interval() const = 0;
    };
    void SetHintClock(std::unique_ptr<THintClock> Clock);
    THintClock &HintClock();
    THintState HintState() const;
    QRect HintSense() const { return FHintSense; }
    void ResetHint();
    // The mouse moved to client point P: outside the sense area the hint resets and the delay
    // starts.
    void HintMouseMove(QPoint P);
    // The hint clock ran out.
    void HintTimerFired();
    virtual void ShowHintAt(QPoint P);
    void ShowRectHint(const QString &Text, const QRect &R);
    // The desktop hints are kept inside (the available virtual geometry of the screen).
    virtual QRect HintDesktop() const;
    // Where the mouse is, in client coordinates (a test may pin it).
    virtual QPoint MouseClientPos() const;

protected:
    // the text painter (paint/textpainter.cpp)
    void PaintToCanvas(TCanvas &Canvas) override;
    // control/syntaxmemo_viewport.cpp
    void ScrollBarMoved(Qt::Orientation Axis, int Position) override;
    void UpdateSize() override;
    // control/syntaxmemo_caret.cpp
    void focusInEvent(QFocusEvent *Event) override;
    void focusOutEvent(QFocusEvent *Event) override;
    // control/syntaxmemo_painting.cpp: the gutter's cursors and popup menus.
    void SetMouseCursor(int X, int Y) override;
    void contextMenuEvent(QContextMenuEvent *Event) override;

    // The own text store's change and a bound source's: the text in force changed.
    virtual void DoTextChanged(int Pos, int Count, int LineChange);

    // --- command dispatch (control/input/syntaxmemo_editcmds.cpp) ---
    // Step 4 of ExecCommand for commands from 300 up; true when the control acted on it.
    virtual bool ExecEditCommand(int Command, void *Data);
    // --- keyboard and input method (control/input/syntaxmemo_keys.cpp)
    bool event(QEvent *Event) override;
    bool viewportEvent(QEvent *Event) override;
    void keyPressEvent(QKeyEvent *Event) override;
    void keyReleaseEvent(QKeyEvent *Event) override;
    void inputMethodEvent(QInputMethodEvent *Event) override;
    bool focusNextPrevChild(bool Next) override;

private:
    // Both loads: Load reads into the store; what follows a load is done once here.
    bool LoadWith(const QString &AFileName, const std::function<bool(TSyntMemoStrings &)> &Load);
    // IMemoSettingsHost: what the settings objects tell and ask
    // (control/syntaxmemo_settingshost.cpp).
    void SettingsChanged(TMemoChanges What, int FromLine) override;
    void RepaintRect(const QRect &Rect) override;
    TCustomSyntaxMemo *SettingsOwner() override { return this; }
    QObject *SettingsOwnerObject() override { return this; }
    bool SettingsOwnerDestroying() const override { return Destroying(); }
    void ObserveComponent(TComponent *Component) override;
    const TSyntMemoStrings *EditorText() const override;
    TFont EditorFont() const override { return Font(); }
    int CaretLine() const override { return CaretPos().y(); }
    int EditorLineCount() const override { return LineCount(); }
    TGutter *EditorGutter() const override;
    TSyntStyles *EditorUserStyles() const override;
    TSyntAnalyzer *EditorLexer() const override;
    void ApplyRangeStyle(TCanvas &Canvas, const TSyntaxFormat *Style) override;
    void AnimateCustom(const QPoint &Pt, int Size) override;
    bool AllowDeleteBookmark(TBookmark *Bookmark) override;
    std::optional<TFont> HintFont() const override;
    void SetHintFont(const TFont &Value) override;
    std::optional<TColor> HintColor() const override;
    void SetHintColor(TColor Value) override;
    void SetHintLines(int StartLine, int EndLine) override;
    // ISyncEditHost, ITextAttributesHost: what synchronised editing and the selection attributes
    // ask (control/syntaxmemo_editinghosts.cpp).
    TSyntMemoStrings *SyncText() const override { return Lines(); }
    bool SyncWordChar(ushort C) const override { return IsWordChar(C); }
    bool CanSyncEdit(TSyncWordList &Group) override;
    int SyncCaretOffset() const override { return CaretStrPos(); }
    int SyncSelStart() const override { return SelStart(); }
    int SyncSelLength() const override { return SelLength(); }
    void SyncResetSelection() override { ResetSelection(); }
    void RepaintSyncEdit() override;
    TClientSyntAnalyzer *SyncAnalysis() const override { return SyntObj(); }
    bool SyncBeforeDelete(int &Pos, int &Count) override { return DoBeforeDelete(Pos, Count); }
    void SyncDeleteText(int Pos, int Count) override { DoDeleteText(Pos, Count, euCaretBefore); }
    bool SyncBeforeInsert(int &Pos, QString &S) override { return DoBeforeInsert(Pos, S); }
    void SyncInsertText(int Pos, const QString &S) override { DoInsertText(Pos, S, euCaretAfter); }
    TSyntTextSource *AttributesSource() const override { return TextSource(); }
    bool ForEachSelectedSpan(const TSpanVisit &Visit) const override;
    void FormattingChanged(int StartPos, int EndPos) override;
    void FormattingCleared() override;
    void RepaintFormatting() override { Invalidate(); }

    friend class TMemoNotifier;
    // Frees the own analysis and stops using the lexer.
    void FreeAnalysis();
    void BackGroundChanged();
    // The gutter object laid out under P, collected for its line (ClearGutterObjects after).
    TCustomGutterObject *CollectGutterObjectAt(const QPoint &P);
    // What the painters read of the control and the hooks they call back (memopainthost.h).
    class TPaintHost;
    std::unique_ptr<TPaintHost> FPaintHost;
    std::unique_ptr<TCaretPainter> FCaretPainter;
    std::unique_ptr<TGutterPainter> FGutterPainter;
    std::unique_ptr<TTextPainter> FTextPainter;

    // What the style merger and the line walks read of the control
    // (control/syntaxmemo_linewalk.cpp); made first, freed last.
    class TWalkHost;
    std::unique_ptr<TWalkHost> FWalkHost;
    std::unique_ptr<TStyleMerger> FStyleMerger;

    // The control's state; a field kept for another file's work names that file.
    std::unique_ptr<TMemoNotifier> FNotifier;
    std::unique_ptr<TSyntMemoStrings> FLines;
    int FSelStart = 0;
    int FSelLength = 0;
    QPoint FCaretPos;
    bool FDragging = false;
    bool FDragText = false;
    int FDragPos = 0;
    std::unique_ptr<QTimer> FScrollTimer;
    std::unique_ptr<TClientSyntAnalyzer> FSyntRanges;
    // The lexer of the own analysis.
    TSyntAnalyzer *FLexer = nullptr;
    bool FReplaceMode = false;
    int FUndoLimit = 0;
    TTabMode FTabMode = tmTabChar;
    Qt::CursorShape FCursor = Qt::IBeamCursor;
    TStyleElements FStyleElements = TStyleElements(seFont | seClient | seBorder);
    bool FShiftDown = false;
    std::unique_ptr<TBookmarks> FBookmarks;
    QRect FBlock;
    QPoint FDragPosCaret;
    TScrollStyle FScrollBars = ssNone;
    std::vector<QObject *> FSyntClients;
    TSyntTextSource *FTextSource = nullptr;
    std::unique_ptr<TTabList> FTabList;
    std::unique_ptr<TNonPrinted> FNonPrinted;
    std::unique_ptr<TLineNumbers> FLineNumbers;
    std::unique_ptr<TGutter> FGutter;
    QPointer<TSyntHintWindow> FHint;
    std::unique_ptr<QTimer> FHintTimer;
    int FTextMargin = 0;
    std::unique_ptr<THintProps> FHintProps;
    TSyntKeyMapping *FKeyMapping = nullptr;
    int FBlockIndent = 0;
    TSyntaxMemoOptions FOptions;
    bool FReadOnly = false;
    TEditCharCase FCharCase = ecNormal;
    int FCollpseLevel = 0;
    std::unique_ptr<TRangeList<>> FSearchMarks;
    std::vector<std::unique_ptr<TMarker>> FMarkers;
    std::unique_ptr<TUserRanges> FUserRanges;
    TSyntStyles *FUserStyles = nullptr;
    TPen FStaplePen;
    TColor FStapleColors[4] = {};
    int FStapleOffset = 0;
    std::unique_ptr<TSyntAnimation> FAnimation;
    bool FWordWrap = false;
    TSyntMemoPrintOptions FPrintOptions;
    TSyntSelectionMode FSelectMode = msNone;
    TSyntSelectionMode FSelectModeDefault = msNone;
    bool FExternCaretChange = false;
    bool FIncSearch = false;
    int FIncSearchPos = 0;
    bool FIncSearchBack = false;
    QString FIncSearchStr;
    bool FIncSearchIgnoreCase = false;
    int FLineSpacing = 0;
    bool FFlatScrollBars = false;
    std::unique_ptr<TDefaultStyles> FDefaultStyles;
    TCollapseStyle FCollapseStyle = csLineSeparator;
    TColor FCollapseBreakColor = clNone;
    std::unique_ptr<TLineStateDisplay> FLineStateDisplay;
    bool FDefaultPopup = false;
    QPointer<QMenu> FDefPopup;
    std::unique_ptr<TSyntSyncEdit> FSyncEditing;
    bool FDisableFolding = false;
    bool FMonoFont = false;
    QSize FDefExt;
    // The metrics DefTextExt read for the font of FDefExtFont (average width, width of 'x',
    // height), kept while that font stays: reading them builds a font each time.
    mutable TFont FDefExtFont;
    mutable QSize FDefExtWidths;
    mutable int FDefExtHeight = -1;
    TMonoFontMode FMonoFontMode = mfAuto;
    uint32_t FLastDblClick = 0;
    std::unique_ptr<TecBackGround> FBackGround;
    bool FSkipHltClear = false;
    bool FKeyNavigate = false;
    int FLineSpacingBefore = 0;
    int FLineSpacingAfter = 0;
    TSaveStateOptions FSaveState;
    bool FDragTypeOLE = false;
    QPoint FColPos;
    bool FMultiLine = false;
    int FKeepedXPos = 0;
    int FMarkedSelStart = 0;
    TecEmbeddedObjects *FEmbObjects = nullptr;
    std::unique_ptr<TKeyQueue> FKeyQueue;
    TSyntaxMemoOptionsEx FOptionsEx;
    TBorderStyle FBorderStyle = bsNone;
    QRect FMargin;
    int FZoom = 0;
    std::unique_ptr<TecTextAttributes> FSelAttributes;
    std::unique_ptr<TecHorzRuler> FHorzRuler;
    std::unique_ptr<TecTextMargins> FTextMargins;
    // The caret painter's caret.
    TecCaret *FCaret = nullptr;
    QRect FHintSense;
    bool FTransparent = false;
    TAlignment FAlignment = taLeftJustify;
    bool FImeComp = false;
    bool FShowLineEnds = false;
    bool FNonPrintedSpaces = false;
    bool FNonPrintedEol = false;
    bool FNonPrintedEolDetails = false;
    QPoint FDoScrollOrg;
    bool FDoScroll = false;
    std::unique_ptr<QTimer> FTimerScroll;
    TecTextMargin *FDraggedTextMargin = nullptr;
    int FUpdateCount = 0;
    // What the text changes inside the update bracket touched, against the view as the bracket
    // found it: its end repaints that alone when nothing else of the view moved.
    struct TEditDamage
    {
        bool Open = false;
        bool Text = false;
        bool Whole = false;
        int First = INT_MAX;
        int Last = -1;
        // Lines came or went from First: everything below it moves.
        bool Below = false;
        // The one line changed in place and its height before (-1: unknown).
        int HeightLine = -1;
        int OldHeight = -1;
        int TopLine = 0;
        int TopSubLine = 0;
        int ScrollX = 0;
        int VisualCount = 0;
        int Folds = 0;
        int SearchMarks = 0;
        int SelStart = 0;
        int SelLength = 0;
        int SelLine = -1;
        QRect Block;
        TSyntSelectionMode SelectMode {};
        bool Selected = false;
    } FDamage;
    void OpenDamage();
    void NoteEditDamage(int Pos, int LineChange, bool Outer);
    // The repaint at the end of an edit's bracket; false when the whole view must be repainted.
    bool RepaintDamage(const TEditDamage &Damage, QRect OldMargin);
    // The font and colour of the control, the 3-D look, the charset, and the canvas of the
    // paint in progress.
    TFont FFont;
    TColor FColor = clWindow;
    bool FCtl3D = true;
    TFontCharset FCharset = DEFAULT_CHARSET;
    TCanvas *FPaintCanvas = nullptr;
    bool FDestroying = false;

    // Coordinates, layout cache, scrolling, caret and selection.
    void SetSelectionRange(int sStart, int sLength, bool Repaint);
    void SetSelectionLines(int sStart, int sLength, bool Repaint);
    void InvalidateLineBand(int A, int B);
    // From line A to the view's bottom, gutter included.
    void InvalidateFromLine(int A);
    bool IsFolded(int Line) const;
    void ConnectScrollBars();
    // The visual-line sums, rebuilt first when they do not match the text's line count.
    TVisualLines &Visual();
    TCanvas &LayoutSpare();
    // The view: scroll state and coordinates. It asks the control through FViewHost
    // (control/syntaxmemo_viewport.cpp).
    class TViewHost;
    std::unique_ptr<TViewportHost> NewViewHost();
    std::unique_ptr<TViewportHost> FViewHost = NewViewHost();
    std::unique_ptr<TViewport> FViewport = std::make_unique<TViewport>(*FViewHost);

    // The lent modified-state handler (control/syntaxmemo_properties.cpp).
    // The own store's handler calls the control; a copy lent to a source's store is taken
    // back when the store is left, so no store keeps calling a control that is gone.
    struct TLentHandler
    {
        TSyntMemoStrings *Store = nullptr;
        ~TLentHandler();
        void TakeBack();
    };
    void FollowSelection(QPoint Cp, int Pos, int Count, int LineChange);
    void ShiftSearchMarks(int Pos, int Count);
    // The control's own keepers of text offsets, registered in the order they are told
    // (control/syntaxmemo_notify.cpp).
    void RegisterAnchors();
    std::unique_ptr<TAnchoredOffsets> FAnchors;
    std::vector<std::unique_ptr<TOffsetAnchorFn>> FOwnAnchors;
    bool FFoldDropped = false; // by the change being told: the layout counts lines again
    void TellTextClients(int Pos, int Count, int LineChange);
    TNotifyEvent FOnModifiedChanged;
    TLentHandler FLentModified;
    // The last insertion heard (offset, length), for SetSelText.
    QPoint FLastInsert {-1, 0};

    // Editing operations.
    bool IsReadOnlyStyle(const TStyleEntries &List) const;
    QString VirtualPadding(QPoint Pos) const;
    bool SyncEditChange(int &Pos, int Count, const QString &S);
    void DeleteWritableRanges(const std::vector<TRange> &Ranges);
    // Inserts after the hooks agreed, recorded for undo; true when it ran.
    bool InsertChecked(int &Pos, QString &S, bool CaretChanged);
    // Where the store really inserts at Pos: never between a CR and its LF.
    int InsertionPoint(int Pos) const;

    // Bookmark look-up (control/editing/syntaxmemo_undo.cpp).
    TBookmark *FindBookmark(int Index) const;

    // Command dispatch and navigation.
    void ExecNavigation(int Command, void *Data);
    bool SmartCaretMove(int Command, int &KeepCol);
    void NavigationMove(int Command, void *Data, int &KeepCol);
    QPoint VertMoveStart(int &KeepCol);
    // The control's own answer to IsCommandEnabled; a command it knows nothing of is enabled.
    bool IsEnabledByTable(int Command, void *Data);
    // The table of commands: each command's enabled test, how it runs and its action
    // (control/input/syntaxmemo_editcmds.cpp); nullptr for a number it does not hold.
    struct TCommandEntry;
    static const TCommandEntry *FindCommandEntry(int Command);
    // Parses for painting when the analysis is near Line's end; true when its styles are known
    // (control/syntaxmemo_layouthost.cpp).
    bool AnalyseForLayout(int Line);
    // Keyboard and input method.
    void KeyRefreshCursor();
    void EndComposition();
    // A character that comes without a key of its own right after Alt went up is dropped.
    bool FDropKeylessChar = false;
    // Num Lock as the last key event reported it.
    bool FNumLock = false;
    QPointer<QWidget> FCompWindow;

    // Line operations: the character rewrites of the tab conversions, one pass over each
    // writable run of [From, To) (0-based offsets) and one replacement per run; answers how
    // many characters were replaced.
    enum TCharRewrite {
        crTabsToStops,       // at least one space
        crTabsToStopsOrNone, // a zero-width tab goes
        crTabsToOneSpace,
        crSpacesToTabs
    };
    int RewriteChars(int From, int To, TCharRewrite Kind);
    // The selection as it was, given back after a change that keeps it on the same text.
    void RestoreSelection(TSyntSelectionMode Mode, int Start, int Length, const QRect &Block);
    // The closing texts of the open blocks a line break at Pos closes, each after Break; the
    // largest indentation of their first lines goes to MaxIndent.
    QString CollectAutoClose(int Pos, const QString &Break, int &MaxIndent);

    // Folding, display metrics, hints.
    // Completes the analysis before folding every range; false when the control or its
    // analysis went away meanwhile (control/syntaxmemo_layouthost.cpp).
    bool FinishAnalysisForFolding();
    void AutoScrollTimer();
    void DrawAutoScrollMark();
    // The set popup menu, else a fresh default one; false when there is neither.
    bool ShowContextMenu(QContextMenuEvent *Event);
    void FontChanged();
    void changeEvent(QEvent *Event) override;
    // Shows Text at client point Q for Time ms; without WholeWidth the width ends at the desktop's
    // right edge.
    void ShowTextHint(const QString &Text, QPoint Q, int Time, bool WholeWidth);
    void ShowCollapsedHint(int Line, const QRect &Sense);
    bool GutterHintAt(QPoint P, QPoint C);
    bool TextHintAt(QPoint P, QPoint C);
    std::unique_ptr<THintClock> FHintClock;
    bool FHintShowing = false;
    QPointer<QMenu> FPopupMenu;

    // --- mouse input (control/input/syntaxmemo_mouse.cpp), drag and drop
    // (control/input/syntaxmemo_dragdrop.cpp)
public:
    // The press, move and release handlers behind Qt's events, in viewport coordinates; Double
    // marks a press that Qt reported as the second of a double click.
    virtual void MouseDown(
        Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y, bool Double = false);
    virtual void MouseMove(Qt::KeyboardModifiers Shift, int X, int Y);
    virtual void MouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    // Wheel steps in eighths of a degree (120 a notch) or, when the device gives them, pixels;
    // what does not make a whole line or column yet is kept for the next step.
    void MouseWheel(QPoint AngleDelta, QPoint PixelDelta, Qt::KeyboardModifiers Shift);
    // One tick of the drag-scroll timer (every 100 ms while a selection or text drag runs).
    void ScrollTimerTick();
    QTimer *DragScrollTimer() const { return FScrollTimer.get(); }
    bool Dragging() const { return FDragging; }
    bool DraggingText() const { return FDragText; }
    bool MiddleScrolling() const { return FDoScroll; }
    // The clock that tells a triple click from a late one, in milliseconds; tests set their own.
    void SetMouseClock(std::function<uint32_t()> Clock) { FMouseClock = std::move(Clock); }
    // Shows Value at once when it differs from the cursor on screen; Cursor stays as set.
    void ApplyCursor(Qt::CursorShape Value);
    // The staple and the text margin under a point (text-area checks included); nil when none.
    const TBlockStaple *StapleAtPos(int X, int Y);
    TecTextMargin *TextMarginAtPos(int X, bool OnlyVisible) const;
    TCustomGutterObject *GutterObjectAt(const QPoint &XY);
    virtual void DoGutterClick(
        int Line, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, const QPoint &XY);
    // What a drag of the selection carries: the text in its Unicode and 8-bit forms, the block
    // type, RTF when asked for and an exporter is registered.
    std::unique_ptr<QMimeData> CreateDragData(const QString &DragText) const;
    // Drags the selection out; true when it was dropped somewhere. A move into another place
    // removes the selection unless that place was this editor, which moved it itself.
    bool BeginOLEDrag();

protected:
    void mousePressEvent(QMouseEvent *Event) override;
    void mouseDoubleClickEvent(QMouseEvent *Event) override;
    void mouseMoveEvent(QMouseEvent *Event) override;
    void mouseReleaseEvent(QMouseEvent *Event) override;
    void wheelEvent(QWheelEvent *Event) override;
    void enterEvent(QEnterEvent *Event) override;
    void leaveEvent(QEvent *Event) override;
    void dragEnterEvent(QDragEnterEvent *Event) override;
    void dragMoveEvent(QDragMoveEvent *Event) override;
    void dragLeaveEvent(QDragLeaveEvent *Event) override;
    void dropEvent(QDropEvent *Event) override;
    // Runs the drag with the data (QDrag::exec); the action it ended with. Tests stand in here,
    // as a real drag holds the event loop until the button is released.
    virtual Qt::DropAction ExecDrag(std::unique_ptr<QMimeData> Data, Qt::DropActions Allowed);
    // Where the mouse is now, in viewport coordinates.
    virtual QPoint CurrentMousePos() const;

private:
    void StartMouseSelection(QPoint Pos, Qt::KeyboardModifiers Shift);
    void StartDragScrollTimer();
    void StopMiddleScroll();
    bool DraggableMargin(const TecTextMargin *Margin) const;
    void DragTextMarginTo(int X);
    void IndentDraggedStaple(int X);
    void ChooseMouseCursor(Qt::KeyboardModifiers Shift, int X, int Y);
    void MouseStopIncSearch();
    // Inserts the text of a drop from elsewhere at At; false when nothing went in.
    bool DropText(const QMimeData *Data, QPoint At);
    const TBlockStaple *FDragStaple = nullptr;
    std::function<uint32_t()> FMouseClock;
    // A press inside the selection waits for the mouse to move before the text drag starts.
    bool FDragPending = false;
    QPoint FPressPoint;
    QPoint FPressCaret;
    QPoint FLastMousePos;
    // Wheel steps and pixels still short of a line or a column.
    QPoint FWheelRest;
    QPoint FWheelPixelRest;
    // The nearest parent that takes drops, and the one the drag in progress was handed to.
    QWidget *ParentDropTarget() const;
    QPointer<QWidget> FPrnTarget;

    // The layout cache and the folding, and what they ask of the control
    // (control/syntaxmemo_layouthost.cpp); the host outlives both.
    struct TLayoutHost;
    std::unique_ptr<TLayoutHost> FLayoutHost;
    std::unique_ptr<TLayoutCache> FLayout;
    std::unique_ptr<TFolding> FFolding;
    // The generation of the layout records: dropping every layout moves it on.
    uint32_t LayoutStamp() const;
};
Q_DECLARE_OPERATORS_FOR_FLAGS(TCustomSyntaxMemo::TSyntaxMemoOptions)
Q_DECLARE_OPERATORS_FOR_FLAGS(TCustomSyntaxMemo::TSyntaxMemoOptionsEx)
Q_DECLARE_OPERATORS_FOR_FLAGS(TCustomSyntaxMemo::TSaveStateOptions)
Q_DECLARE_OPERATORS_FOR_FLAGS(TCustomSyntaxMemo::TSyntMemoPrintOptions)
Q_DECLARE_OPERATORS_FOR_FLAGS(TCustomSyntaxMemo::TStyleElements)

using TSyntaxMemoOptions = TCustomSyntaxMemo::TSyntaxMemoOptions;
using TSyntaxMemoOptionsEx = TCustomSyntaxMemo::TSyntaxMemoOptionsEx;
using TSaveStateOptions = TCustomSyntaxMemo::TSaveStateOptions;
using TSyntMemoPrintOptions = TCustomSyntaxMemo::TSyntMemoPrintOptions;
using TSyntSelectionMode = TCustomSyntaxMemo::TSyntSelectionMode;
using TTabMode = TCustomSyntaxMemo::TTabMode;
using TCollapseStyle = TCustomSyntaxMemo::TCollapseStyle;
using TMonoFontMode = TCustomSyntaxMemo::TMonoFontMode;
using TProcessLineOper = TCustomSyntaxMemo::TProcessLineOper;
using TScrollAlignment = TCustomSyntaxMemo::TScrollAlignment;
using TIncSearchState = TCustomSyntaxMemo::TIncSearchState;
