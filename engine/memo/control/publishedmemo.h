/*
 * Publishes the control's settings to code that knows them only by name. Reads and writes go
 * straight to the accessors inherited from TCustomSyntaxMemo, and the class keeps no state of its
 * own. A property without WRITE, such as Gutter or TextMargins, hands out an object the control
 * owns, and changes are made on that object. The "Default." entries are plain text that the
 * compiler does not compare with the real initial values. ShowRightMargin, RightMargin and
 * RightMarginColor are STORED false because they are views of the first entry of TextMargins, and
 * About because it is a version text.
 */
#pragma once
// The engine's published editor control: every property of TCustomSyntaxMemo by name, with its
// default, so the text forms, dialogs and settings reach them through the meta-object system.
// The program's multi-caret editor (TSyntaxMemo in the global namespace) derives from it.

#include "engine/memo/control/syntaxmemo.h"
#include "engine/memo/editing/selattributes.h"
#include "engine/memo/editing/syncedit.h"
#include "engine/memo/settings/animation.h"
#include "engine/memo/settings/bookmarks.h"
#include "engine/memo/settings/defaultstyles.h"
#include "engine/memo/settings/gutter.h"
#include "engine/memo/settings/hintprops.h"
#include "engine/memo/settings/margins.h"
#include "engine/memo/settings/nonprinted.h"
#include "engine/memo/settings/tablist.h"
#include "engine/text/styles/styles.h"
#include "engine/text/syntax/lexer.h"

namespace engine {

// The published editor: every property of the control by name, with its default.
class TSyntaxMemo : public TCustomSyntaxMemo
{
    Q_OBJECT
    Q_CLASSINFO("ClassName", "TSyntaxMemo")
    Q_PROPERTY(TTabList *TabList READ TabList WRITE SetTabList)
    Q_PROPERTY(TNonPrinted *NonPrinted READ NonPrinted WRITE SetNonPrinted)
    Q_PROPERTY(TLineNumbers *LineNumbers READ LineNumbers)
    Q_PROPERTY(TGutter *Gutter READ Gutter)
    Q_PROPERTY(THintProps *HintProps READ HintProps WRITE SetHintProps)
    Q_PROPERTY(TSyntKeyMapping *KeyMapping READ KeyMapping WRITE SetKeyMapping)
    Q_PROPERTY(TSyntAnalyzer *SyntaxAnalyzer READ SyntaxAnalyzer WRITE SetSyntaxAnalyzer)
    Q_PROPERTY(TSyntTextSource *TextSource READ TextSource WRITE SetTextSource)
    Q_PROPERTY(TUserRanges *UserRanges READ UserRanges WRITE SetUserRanges)
    Q_PROPERTY(TSyntStyles *UserStyles READ UserStyles WRITE SetUserStyles)
    Q_PROPERTY(TSyntAnimation *Animation READ Animation WRITE SetAnimation)
    Q_PROPERTY(bool ShowLineEnds READ ShowLineEnds WRITE SetShowLineEnds)
    Q_PROPERTY(bool NonPrintedSpaces READ NonPrintedSpaces WRITE SetNonPrintedSpaces)
    Q_PROPERTY(bool NonPrintedEol READ NonPrintedEol WRITE SetNonPrintedEol)
    Q_PROPERTY(bool NonPrintedEolDetails READ NonPrintedEolDetails WRITE SetNonPrintedEolDetails)
    Q_PROPERTY(
        TSyntSelectionMode SelectModeDefault READ SelectModeDefault WRITE SetSelectModeDefault)
    Q_PROPERTY(TStyleElements Style READ Style WRITE SetStyle)
    Q_PROPERTY(bool ReplaceMode READ ReplaceMode WRITE SetReplaceMode)
    Q_PROPERTY(int UndoLimit READ UndoLimit WRITE SetUndoLimit)
    Q_PROPERTY(TTabMode TabMode READ TabMode WRITE SetTabMode)
    Q_PROPERTY(TScrollStyle ScrollBars READ ScrollBars WRITE SetScrollBars)
    Q_PROPERTY(int TextMargin READ TextMargin WRITE SetTextMargin)
    Q_PROPERTY(int BlockIndent READ BlockIndent WRITE SetBlockIndent)
    Q_PROPERTY(int CollapseLevel READ CollapseLevel WRITE SetCollapseLevel)
    Q_PROPERTY(TPen StaplePen READ StaplePen WRITE SetStaplePen)
    Q_PROPERTY(int StapleOffset READ StapleOffset WRITE SetStapleOffset)
    Q_PROPERTY(bool WordWrap READ WordWrap WRITE SetWordWrap)
    Q_PROPERTY(TecCaret *Caret READ Caret WRITE SetCaret)
    Q_PROPERTY(TAlignment Alignment READ Alignment WRITE SetAlignment)
    Q_PROPERTY(QString About READ About WRITE SetAbout STORED false)
    Q_PROPERTY(bool IncSearchBack READ IncSearchBack WRITE SetIncSearchBack)
    Q_PROPERTY(bool IncSearchIgnoreCase READ IncSearchIgnoreCase WRITE SetIncSearchIgnoreCase)
    Q_PROPERTY(bool FlatScrollBars READ FlatScrollBars WRITE SetFlatScrollBars)
    Q_PROPERTY(TColor CollapseBreakColor READ CollapseBreakColor WRITE SetCollapseBreakColor)
    Q_PROPERTY(TCollapseStyle CollapseStyle READ CollapseStyle WRITE SetCollapseStyle)
    Q_PROPERTY(TDefaultStyles *DefaultStyles READ DefaultStyles WRITE SetDefaultStyles)
    Q_PROPERTY(TLineStateDisplay *LineStateDisplay READ LineStateDisplay)
    Q_PROPERTY(bool DefaultPopup READ DefaultPopup WRITE SetDefaultPopup)
    Q_PROPERTY(TSyntSyncEdit *SyncEditing READ SyncEditing)
    Q_PROPERTY(bool DisableFolding READ DisableFolding WRITE SetDisableFolding)
    Q_PROPERTY(TMonoFontMode MonoFontMode READ MonoFontMode WRITE SetMonoFontMode)
    Q_PROPERTY(TecBackGround *BackGround READ BackGround)
    Q_PROPERTY(bool DragTypeOLE READ DragTypeOLE WRITE SetDragTypeOLE)
    Q_PROPERTY(int LineSpacing READ LineSpacing WRITE SetLineSpacing)
    Q_PROPERTY(int LineSpacingBefore READ LineSpacingBefore WRITE SetLineSpacingBefore)
    Q_PROPERTY(int LineSpacingAfter READ LineSpacingAfter WRITE SetLineSpacingAfter)
    Q_PROPERTY(TSyntaxMemoOptions Options READ Options WRITE SetOptions)
    Q_PROPERTY(TSyntaxMemoOptionsEx OptionsEx READ OptionsEx WRITE SetOptionsEx)
    Q_PROPERTY(TSaveStateOptions SaveState READ SaveState WRITE SetSaveState)
    Q_PROPERTY(TBorderStyle BorderStyle READ BorderStyle WRITE SetBorderStyle)
    Q_PROPERTY(TEditCharCase CharCase READ CharCase WRITE SetCharCase)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(bool MultiLine READ MultiLine WRITE SetMultiLine)
    Q_PROPERTY(TFontCharset Charset READ Charset WRITE SetCharset)
    Q_PROPERTY(TKeyQueue *KeyQueue READ KeyQueue)
    Q_PROPERTY(int Zoom READ Zoom WRITE SetZoom)
    Q_PROPERTY(TecHorzRuler *HorzRuler READ HorzRuler)
    Q_PROPERTY(TecTextMargins *TextMargins READ TextMargins)
    Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent)
    Q_PROPERTY(bool ShowRightMargin READ ShowRightMargin WRITE SetShowRightMargin STORED false)
    Q_PROPERTY(int RightMargin READ RightMargin WRITE SetRightMargin STORED false)
    Q_PROPERTY(TColor RightMarginColor READ RightMarginColor WRITE SetRightMarginColor STORED false)
    Q_PROPERTY(Qt::CursorShape Cursor READ TextCursor WRITE SetTextCursor)
    Q_PROPERTY(TFont Font READ Font WRITE SetFont)
    Q_PROPERTY(TColor Color READ Color WRITE SetColor)
    Q_PROPERTY(bool Ctl3D READ Ctl3D WRITE SetCtl3D)
    Q_CLASSINFO("Default.ReplaceMode", "False")
    Q_CLASSINFO("Default.UndoLimit", "1000")
    Q_CLASSINFO("Default.TabMode", "tmSpaces")
    Q_CLASSINFO("Default.ScrollBars", "ssBoth")
    Q_CLASSINFO("Default.TextMargin", "2")
    Q_CLASSINFO("Default.BlockIndent", "2")
    Q_CLASSINFO("Default.CollapseLevel", "-1")
    Q_CLASSINFO("Default.StapleOffset", "2")
    Q_CLASSINFO("Default.WordWrap", "False")
    Q_CLASSINFO("Default.IncSearchBack", "False")
    Q_CLASSINFO("Default.IncSearchIgnoreCase", "True")
    Q_CLASSINFO("Default.FlatScrollBars", "False")
    Q_CLASSINFO("Default.CollapseBreakColor", "clSilver")
    Q_CLASSINFO("Default.CollapseStyle", "csRegionName")
    Q_CLASSINFO("Default.DefaultPopup", "True")
    Q_CLASSINFO("Default.DisableFolding", "False")
    Q_CLASSINFO("Default.MonoFontMode", "mfVariable")
    Q_CLASSINFO("Default.DragTypeOLE", "False")
    Q_CLASSINFO("Default.LineSpacing", "1")
    Q_CLASSINFO("Default.LineSpacingBefore", "0")
    Q_CLASSINFO("Default.LineSpacingAfter", "0")
    // clang-format off
    Q_CLASSINFO("Default.Options", "[soOverwriteBlocks, soEnableBlockSel, soHideSelection, soHideDynamic, soAutoIndentMode, soBackUnindent, soGroupUndo, soDragText, soScrollLastLine]")
    Q_CLASSINFO("Default.OptionsEx", "[soSmartPaste, soCorrectNonPrinted, soRightClickMoveCaret, soMiddleAutoScroll]")
    // clang-format on
    Q_CLASSINFO("Default.SaveState", "[]")
    Q_CLASSINFO("Default.BorderStyle", "bsSingle")
    Q_CLASSINFO("Default.CharCase", "ecNormal")
    Q_CLASSINFO("Default.ReadOnly", "False")
    Q_CLASSINFO("Default.MultiLine", "True")
    Q_CLASSINFO("Default.Charset", "DEFAULT_CHARSET")
    Q_CLASSINFO("Default.Zoom", "100")
    Q_CLASSINFO("Default.Cursor", "crIBeam")

public:
    // The initial values come from the base constructor, so a changed default has to be edited in
    // two places. For example, the base constructor sets FUndoLimit = 1000 while the entry here
    // says "1000" for Default.UndoLimit; if only one is altered, the stated default no longer
    // matches a new control. The ClassName entry is needed because the meta-object's own class
    // name includes the namespace, engine::TSyntaxMemo. A derived class can restate an entry: Qt
    // looks class info up by name from the most derived class towards the base.
    explicit TSyntaxMemo(QWidget *Parent = nullptr) : TCustomSyntaxMemo(Parent) {}
};

} // namespace engine
