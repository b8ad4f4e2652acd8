#include "engine/memo/control/syntaxmemo.h"

#include "engine/memo/control/memonotifier.h"
#include "engine/memo/editing/syncedit.h"
#include "engine/memo/layout/collapsedranges.h"
#include "engine/memo/layout/folding.h"
#include "engine/memo/layout/layoutcache.h"
#include "engine/memo/layout/lineinfo.h"
#include "engine/memo/settings/bookmarks.h"
#include "engine/memo/settings/gutter.h"
#include "engine/memo/settings/hintprops.h"
#include "engine/memo/settings/imagelistcomponent.h"
#include "engine/text/source/embeddedobjects.h"
#include "engine/text/store/anchoredoffsets.h"
#include "engine/text/store/memostrings.h"
#include "engine/text/styles/styles.h"
#include "engine/text/syntax/clientanalyzer.h"
#include "engine/text/syntax/lexer.h"

#include <algorithm>

void TMemoNotifier::Notification(TComponent *AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (FMemo)
        FMemo->Notification(AComponent, Operation);
}

TComponent *TCustomSyntaxMemo::Notifier() const
{
    return FNotifier.get();
}

void TCustomSyntaxMemo::Observe(TComponent *AComponent)
{
    if (AComponent && FNotifier)
        FNotifier->FreeNotification(AComponent);
}

// The component is being destroyed: its own members are gone, so it is only compared with
// what this control holds, never called.
void TCustomSyntaxMemo::Notification(TComponent *AComponent, TOperation Operation)
{
    if (Operation != opRemove || !AComponent || !FGutter || !FHintProps)
        return;
    RemoveClient(AComponent);
    if (FLexer && static_cast<TComponent *>(FLexer) == AComponent) {
        FreeAnalysis();
        ResetLineHeights(true);
        Invalidate();
    }
    if (FHintProps->Images() && static_cast<TComponent *>(FHintProps->Images()) == AComponent)
        FHintProps->ClearImages();
    if (FGutter->Images() && static_cast<TComponent *>(FGutter->Images()) == AComponent)
        FGutter->SetImages(nullptr);
    FBookmarks->ImageListRemoved(AComponent);
    if (FUserStyles && static_cast<TComponent *>(FUserStyles) == AComponent) {
        FUserStyles = nullptr;
        Invalidate();
    }
    if (FHintProps->Styles() && static_cast<TComponent *>(FHintProps->Styles()) == AComponent)
        FHintProps->ClearStyles();
    if (FTextSource && static_cast<TComponent *>(FTextSource) == AComponent) {
        // The source empties its client list itself and its store is already gone; the own
        // text is in force again.
        FLentModified.Store = nullptr;
        FTextSource = nullptr;
        FEmbObjects = nullptr;
        DoTextChanged(-1, 0, 0);
    }
    if (FKeyMapping && static_cast<TComponent *>(FKeyMapping) == AComponent)
        FKeyMapping = nullptr;
}

TSyntMemoStrings *TCustomSyntaxMemo::Lines() const
{
    return FTextSource ? FTextSource->Lines() : FLines.get();
}

void TCustomSyntaxMemo::SetLines(const TSyntMemoStrings *Value)
{
    if (Value && Value != Lines())
        Lines()->Assign(*Value);
}

TClientSyntAnalyzer *TCustomSyntaxMemo::SyntObj() const
{
    return FTextSource ? FTextSource->SyntObj() : FSyntRanges.get();
}

void TCustomSyntaxMemo::FreeAnalysis()
{
    FSyntRanges.reset();
    FLexer = nullptr;
}

void TCustomSyntaxMemo::SetSyntaxAnalyzer(TSyntAnalyzer *Value)
{
    if (Value == FLexer)
        return;
    FreeAnalysis();
    if (Value) {
        FLexer = Value;
        FSyntRanges = Value->AddClient(this, [this] { return FLines.get(); });
        Observe(Value);
        FSyntRanges->IdleAppend();
    }
    // The old styles go: records are laid out again, folds open, and without an analysis the
    // display is told the analysis finished.
    BeginUpdate();
    ResetLineHeights(true);
    Collapsed()->Clear();
    CalcLineCount(false);
    if (!SyntObj())
        Finished();
    UpdateMonoFont();
    EndUpdate();
}

void TCustomSyntaxMemo::SetTextSource(TSyntTextSource *Value)
{
    if (Value == FTextSource)
        return;
    const bool wasModified = Modified();
    if (FTextSource) {
        FTextSource->RemoveClient(this);
        if (FNotifier)
            FNotifier->RemoveFreeNotification(FTextSource);
        FLentModified.TakeBack();
    }
    if (Value && !Value->Lines()->OnModifiedChanged && FLines->OnModifiedChanged) {
        Value->Lines()->OnModifiedChanged = FLines->OnModifiedChanged;
        FLentModified.Store = Value->Lines();
    }
    FTextSource = Value;
    FEmbObjects = qobject_cast<TecEmbeddedObjects *>(Value);
    if (Value) {
        Value->AddClient(this);
        Observe(Value);
    }
    {
        // The text in force changed, not the text: the analysis stays.
        struct TResetFlag
        {
            bool &Flag;
            ~TResetFlag() { Flag = false; }
        } reset {FSkipHltClear};
        FSkipHltClear = true;
        DoTextChanged(-1, 0, 0);
    }
    SetCaretPos(QPoint(0, 0));
    Invalidate();
    if (Modified() != wasModified && FOnModifiedChanged)
        FOnModifiedChanged(this);
}

void TCustomSyntaxMemo::SetKeyMapping(TSyntKeyMapping *Value)
{
    if (Value == FKeyMapping)
        return;
    if (FKeyMapping && FNotifier)
        FNotifier->RemoveFreeNotification(FKeyMapping);
    FKeyMapping = Value;
    Observe(Value);
}

void TCustomSyntaxMemo::SetUserStyles(TSyntStyles *Value)
{
    if (Value == FUserStyles)
        return;
    FUserStyles = Value;
    Observe(Value);
    Invalidate();
}

void TCustomSyntaxMemo::AddClient(QObject *Client)
{
    if (!Client
        || std::find(FSyntClients.begin(), FSyntClients.end(), Client) != FSyntClients.end())
        return;
    FSyntClients.push_back(Client);
    if (auto *c = qobject_cast<TComponent *>(Client))
        Observe(c);
}

void TCustomSyntaxMemo::RemoveClient(QObject *Client)
{
    FSyntClients.erase(
        std::remove(FSyntClients.begin(), FSyntClients.end(), Client), FSyntClients.end());
}

void TCustomSyntaxMemo::FormatChanged()
{
    FDefExtHeight = -1;
    UpdateMonoFont();
    ResetLineHeights(true, 0, -1);
    Invalidate();
    for (QObject *client : std::vector<QObject *>(FSyntClients))
        if (auto *c = dynamic_cast<IecSyntClient *>(client))
            c->FormatChanged();
}

void TCustomSyntaxMemo::Finished()
{
    if (FDestroying)
        return;
    ResetLineHeights(false, 0, -1);
    FFolding->ValidateCollapsed();
    Invalidate();
    // A case change starts a new analysis, whose end tells the clients.
    if (ApplyAutoFormat())
        return;
    for (QObject *client : std::vector<QObject *>(FSyntClients))
        if (auto *c = dynamic_cast<IecSyntClient *>(client))
            c->Finished();
    if (OnFinishAnalysis)
        OnFinishAnalysis(this);
}

void TCustomSyntaxMemo::TextChanged(TSyntMemoStrings *, int Pos, int Count, int LineChange)
{
    DoTextChanged(Pos, Count, LineChange);
}

// The keepers of text offsets, in the order they follow a change: the selection, bookmarks and
// markers, folds, user ranges and their index, the layout records (with the view's line count
// and top line), search marks, sync-edit spans. A whole new text (Pos < 0) is reset by
// DoTextChanged before they are told; only search marks and sync-edit spans hear it.
void TCustomSyntaxMemo::RegisterAnchors()
{
    const auto add = [this](std::function<void(const TTextEdit &)> Move) {
        FOwnAnchors.push_back(std::make_unique<TOffsetAnchorFn>(std::move(Move)));
        FAnchors->Register(FOwnAnchors.back().get());
    };
    add([this](const TTextEdit &E) {
        if (!E.WholeText())
            FollowSelection(E.At, E.Pos, E.Count, E.LineChange);
    });
    add([this](const TTextEdit &E) {
        if (E.WholeText())
            return;
        FBookmarks->TextChanged(E.Pos, E.Count);
        for (const std::unique_ptr<TMarker> &m : FMarkers)
            m->SetPosition(E.Shift(m->Position()));
    });
    // Records of untouched lines stay; the changed line is laid out again when next used.
    // Folds that only moved with the lines keep their hidden lines where the shift of the
    // visual sums put them: only a fold that went makes them be counted again.
    add([this](const TTextEdit &E) {
        FFoldDropped = false;
        if (!E.WholeText())
            Collapsed()->TextChanged(E.Pos, E.Count, E.LineChange, &FFoldDropped);
    });
    add([this](const TTextEdit &E) {
        if (!E.WholeText())
            FUserRanges->TextChanged(E.Pos, E.Count);
    });
    add([this](const TTextEdit &E) {
        if (E.WholeText())
            return;
        FLayout->ShiftLineInfos(E.At, E.LineChange);
        if (FFoldDropped)
            CalcLineCount(false);
        FFoldDropped = false;
        FViewport->ClampTopLine(std::max(Lines()->Count() - 1, 0));
    });
    add([this](const TTextEdit &E) { ShiftSearchMarks(E.Pos, E.Count); });
    add([this](const TTextEdit &E) {
        if (FSyncEditing)
            FSyncEditing->TextChanged(E.Pos, E.Count);
    });
}

// Everything kept at text offsets follows the change. The analysis already heard it: the own
// store tells it before the control, a text source before its clients.
void TCustomSyntaxMemo::DoTextChanged(int Pos, int Count, int LineChange)
{
    if (FDestroying)
        return;
    FMarkedSelStart = -1;
    FViewport->ForgetCaretPoint();
    // A change made straight in the store (another view of the text) finds the selection
    // still at offsets of the text before it.
    const bool outer = FUpdateCount == 0;
    TUpdateBracket bracket(*this);
    NoteEditDamage(Pos, LineChange, outer);
    TTextEdit edit {Pos, Count, LineChange, QPoint()};
    if (Pos < 0) {
        FSelStart = 0;
        FSelLength = 0;
        FViewport->Reset();
        Collapsed()->Clear();
        RefreshSyntax();
        SetCaretPos(FCaretPos);
    } else {
        if (Count > 0)
            FLastInsert = QPoint(Pos, Count);
        edit.At = StrPosToCaretPos(Pos);
    }
    FAnchors->TextChanged(edit);
    TellTextClients(Pos, Count, LineChange);
    if (OnTextChanged)
        OnTextChanged(this, Pos, Count, LineChange);
    if (Pos < 0 || LineChange != 0)
        FLineNumbers->UpdateAutoWidth();
    DoChange();
}

void TCustomSyntaxMemo::FollowSelection(QPoint Cp, int Pos, int Count, int LineChange)
{
    const int n = Lines()->Count();
    if (!FOptions.testFlag(soPersistentBlocks) || n == 0) {
        ResetSelection();
        return;
    }
    if (FSelectMode == msColumn) {
        if (LineChange != 0 && FBlock.top() >= Cp.y()) {
            const int top = std::clamp(FBlock.top() + LineChange, 0, n - 1);
            const int bottom = std::clamp(FBlock.bottom() + LineChange, 0, n - 1);
            FBlock.setTop(top);
            FBlock.setBottom(bottom);
        }
        return;
    }
    const int start = ShiftOffset(FSelStart, Pos, Count);
    const int end = ShiftOffset(FSelStart + FSelLength, Pos, Count);
    FSelStart = start;
    FSelLength = std::max(end - start, 0);
}

// Kept marks follow the change and vanish when emptied; otherwise any change clears them. The
// marks are sorted and disjoint, so only those from the change on are visited.
void TCustomSyntaxMemo::ShiftSearchMarks(int Pos, int Count)
{
    if (FSearchMarks->Count() == 0)
        return;
    if (Pos < 0 || !FOptionsEx.testFlag(soKeepSearchMarks)) {
        FSearchMarks->Clear();
        return;
    }
    const int first = FSearchMarks->NextAt(Pos);
    if (first < 0)
        return;
    for (int i = FSearchMarks->Count() - 1; i >= first; --i) {
        const TRange &r = FSearchMarks->Items(i);
        const int start = ShiftOffset(r.StartPos(), Pos, Count);
        const int end = ShiftOffset(r.EndPos(), Pos, Count);
        if (start >= end)
            FSearchMarks->Delete(i);
        else
            FSearchMarks->ItemData(i) = TRange(start, end);
    }
}

// From the last registered to the first; a client may leave the list while it is told.
void TCustomSyntaxMemo::TellTextClients(int Pos, int Count, int LineChange)
{
    for (int i = int(FSyntClients.size()) - 1; i >= 0; --i) {
        if (i >= int(FSyntClients.size()))
            continue;
        if (auto *c = dynamic_cast<IecTextClient *>(FSyntClients[size_t(i)]))
            c->TextChanged(Lines(), Pos, Count, LineChange);
    }
}
