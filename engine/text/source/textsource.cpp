/*
 * Holds one text, its optional syntax analysis and the list of clients that work on it, and keeps
 * them in step. A change in the store arrives through OnChange at the virtual TextChanged, which
 * updates the analysis and then tells the clients. Format, finish and progress notices are handed
 * on to the clients as well. The lexer and those clients that are components are observed for
 * their destruction, and Notification then drops the pointers to them.
 */
#include "engine/text/source/textsource.h"

#include "engine/text/syntax/clientanalyzer.h"
#include "engine/text/syntax/lexer.h"

#include <algorithm>

TSyntTextSource::TSyntTextSource(TComponent *AOwner)
    : TComponent(AOwner), FLines(std::make_unique<TSyntMemoStrings>())
{
    // Through the virtual slot, so a descendant's TextChanged hears the store.
    FLines->OnChange = [this](TSyntMemoStrings *Sender, int Pos, int Count, int LineChange) {
        TextChanged(Sender, Pos, Count, LineChange);
    };
}

TSyntTextSource::~TSyntTextSource()
{
    // The analysis detaches from its lexer; observers (the lexer, client components) are still
    // told of this source's end by the base destructor.
    SetComponentStateFlag(csDestroying, true);
    FSyntRanges.reset();
    FLexer = nullptr;
    FClients.clear();
    FLines->OnChange = nullptr;
}

// Copies into the existing store, so pointers obtained from Lines() and the OnChange handler stay
// valid.
void TSyntTextSource::SetLines(const TSyntMemoStrings *Value)
{
    if (Value && Value != FLines.get())
        FLines->Assign(*Value);
}

TSyntAnalyzer *TSyntTextSource::SyntaxAnalyzer() const
{
    return FSyntRanges ? FLexer : nullptr;
}

// AddClient observes through the same free notification. Ending it for a lexer that is also a
// client would leave a dangling pointer in FClients when the lexer dies.
void TSyntTextSource::FreeAnalysis()
{
    FSyntRanges.reset();
    if (FLexer) {
        // Stop observing the lexer unless it is a client too.
        if (std::find(FClients.begin(), FClients.end(), static_cast<QObject *>(FLexer))
            == FClients.end())
            FLexer->RemoveFreeNotification(this);
        FLexer = nullptr;
    }
}

void TSyntTextSource::SetSyntaxAnalyzer(TSyntAnalyzer *Value)
{
    if (Value == SyntaxAnalyzer())
        return;
    FreeAnalysis();
    if (Value) {
        FSyntRanges = Value->AddClient(this, [this] { return FLines.get(); });
        FLexer = Value;
        Value->FreeNotification(this);
    }
    // Pos -1 makes the new analysis and the clients treat the whole text as changed.
    TextChanged(FLines.get(), -1, 0, 0);
    // Without a lexer no analysis will report its end, so the clients are told here.
    if (FSyntRanges)
        FSyntRanges->IdleAppend();
    else
        Finished();
}

void TSyntTextSource::AddClient(QObject *Client)
{
    if (!Client || std::find(FClients.begin(), FClients.end(), Client) != FClients.end())
        return;
    FClients.push_back(Client);
    if (auto *c = dynamic_cast<TComponent *>(Client))
        c->FreeNotification(this);
}

// The free notification stays in place; if it comes later, there is simply nothing to erase.
void TSyntTextSource::RemoveClient(QObject *Client)
{
    FClients.erase(std::remove(FClients.begin(), FClients.end(), Client), FClients.end());
}

int TSyntTextSource::CaretPosToStrPos(const QPoint &P) const
{
    return FLines->CaretToStr(P);
}

QPoint TSyntTextSource::StrPosToCaretPos(int P) const
{
    return FLines->StrToCaret(P);
}

int TSyntTextSource::LineLength(int Index) const
{
    return FLines->LineLength(Index);
}

void TSyntTextSource::TextChanged(TSyntMemoStrings *Sender, int Pos, int Count, int LineChange)
{
    if (FSyntRanges)
        FSyntRanges->TextChanged(Pos, Count, FLines->StrToCaret(Pos).y(), LineChange);
    // From the last: a client may leave the list while it is told.
    for (int i = ClientCount() - 1; i >= 0; --i) {
        // Needed when several clients leave during one call: if the list shrinks from 3 to 1 at
        // index 2, index 1 no longer exists.
        if (i >= ClientCount())
            continue;
        if (auto *c = dynamic_cast<IecTextClient *>(FClients[size_t(i)]))
            c->TextChanged(Sender, Pos, Count, LineChange);
    }
}

void TSyntTextSource::Notification(TComponent *AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    RemoveClient(AComponent);
    if (FLexer && AComponent == static_cast<TComponent *>(FLexer)) {
        FSyntRanges.reset();
        FLexer = nullptr;
        // A Count of 0 at Pos 0 makes clients react without shifting anything; TecEmbeddedObjects
        // keeps its objects and spans.
        if (!(ComponentState() & csDestroying))
            TextChanged(FLines.get(), 0, 0, 0);
    }
}

void TSyntTextSource::FormatChanged()
{
    // A copy, because a client may change the list while it is told.
    const std::vector<QObject *> clients = FClients;
    for (QObject *client : clients)
        if (auto *c = dynamic_cast<IecSyntClient *>(client))
            c->FormatChanged();
}

void TSyntTextSource::Finished()
{
    const std::vector<QObject *> clients = FClients;
    for (QObject *client : clients)
        if (auto *c = dynamic_cast<IecSyntClient *>(client))
            c->Finished();
}

void TSyntTextSource::AnalysisProgress()
{
    const std::vector<QObject *> clients = FClients;
    for (QObject *client : clients)
        if (auto *c = dynamic_cast<IecSyntClient *>(client))
            c->AnalysisProgress();
}
