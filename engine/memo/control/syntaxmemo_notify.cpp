#include "engine/memo/control/syntaxmemo.h"

#include "engine/memo/control/memonotifier.h"
#include "engine/memo/layout/collapsedranges.h"
#include "engine/memo/layout/lineinfo.h"
#include "engine/memo/settings/bookmarks.h"
#include "engine/memo/settings/gutter.h"
#include "engine/memo/settings/hintprops.h"
#include "engine/memo/settings/imagelistcomponent.h"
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
        // The source empties its client list itself; the own text is in force again.
        FTextSource = nullptr;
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
    FCollapsed->Clear();
    CalcLineCount(false);
    if (!SyntObj())
        Finished();
    EndUpdate();
}

void TCustomSyntaxMemo::SetTextSource(TSyntTextSource *Value)
{
    if (Value == FTextSource)
        return;
    if (FTextSource)
        FTextSource->RemoveClient(this);
    FTextSource = Value;
    if (Value) {
        Value->AddClient(this);
        Observe(Value);
    }
    DoTextChanged(-1, 0, 0);
}

void TCustomSyntaxMemo::SetKeyMapping(TSyntKeyMapping *Value)
{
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
    ResetLineHeights(true);
    Invalidate();
}

void TCustomSyntaxMemo::Finished()
{
    if (OnFinishAnalysis)
        OnFinishAnalysis(this);
    Invalidate();
}

void TCustomSyntaxMemo::TextChanged(TSyntMemoStrings *, int Pos, int Count, int LineChange)
{
    DoTextChanged(Pos, Count, LineChange);
}

void TCustomSyntaxMemo::DoTextChanged(int Pos, int Count, int LineChange)
{
    if (FDestroying)
        return;
    if (Pos < 0) {
        FCollapsed->Clear();
        FLinesDesc.clear();
        ResetLineHeights(true);
    } else {
        // Records of untouched lines stay; the changed line is laid out again when next used.
        const bool foldsMoved = FCollapsed->TextChanged(Pos, Count, LineChange);
        ShiftLineInfos(StrPosToCaretPos(Pos), LineChange);
        if (foldsMoved)
            CalcLineCount(false);
    }
    FollowTextChange(*FBookmarks, FMarkers, *FUserRanges, Pos, Count);
    FLineNumbers->UpdateAutoWidth();
    if (OnTextChanged)
        OnTextChanged(this, Pos, Count, LineChange);
    DoChange();
    UpdateEditor();
}
