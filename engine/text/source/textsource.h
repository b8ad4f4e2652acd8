#pragma once
// A text and its analysis shared by several editor views. Every change of the text reaches the
// analysis once, then every client (the views), so the analysis is invalid before any view
// reacts; the analysis's notifications are passed on to every client.

#include "engine/text/store/memostrings.h"
#include "engine/text/syntax/lexer.h"
#include "engine/text/syntax/parserresults.h"
#include "platform/core/component.h"

#include <QPoint>
#include <memory>
#include <vector>

class TClientSyntAnalyzer;

// A client told of every change of a text source's text (same meaning as the text store's
// change event: Pos -1 means the whole text changed).
class IecTextClient
{
public:
    virtual ~IecTextClient() = default;
    virtual void TextChanged(TSyntMemoStrings *Sender, int Pos, int Count, int LineChange) = 0;
};

class TSyntTextSource : public TComponent, public IecSyntClient
{
    Q_OBJECT
    Q_PROPERTY(TSyntAnalyzer *SyntaxAnalyzer READ SyntaxAnalyzer WRITE SetSyntaxAnalyzer)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_CLASSINFO("Default.ReadOnly", "false")

public:
    Q_INVOKABLE explicit TSyntTextSource(TComponent *AOwner = nullptr);
    ~TSyntTextSource() override;

    TSyntMemoStrings *Lines() const { return FLines.get(); }
    // Copies Value's text into the own store; Value stays independent.
    void SetLines(const TSyntMemoStrings *Value);
    TSyntAnalyzer *SyntaxAnalyzer() const;
    void SetSyntaxAnalyzer(TSyntAnalyzer *Value);
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value) { FReadOnly = Value; }
    // The shared analysis; nil without a lexer.
    TClientSyntAnalyzer *SyntObj() const { return FSyntRanges.get(); }

    // Clients are not owned; a client that is a component leaves the list when destroyed.
    virtual void AddClient(QObject *Client);
    virtual void RemoveClient(QObject *Client);
    int ClientCount() const { return int(FClients.size()); }
    QObject *Clients(int Index) const { return FClients.at(size_t(Index)); }
    const std::vector<QObject *> &Clients() const { return FClients; }

    // Caret (0-based column and line) and text offset conversions of the views.
    virtual int CaretPosToStrPos(const QPoint &P) const;
    virtual QPoint StrPosToCaretPos(int P) const;
    virtual int LineLength(int Index) const;
    // The text store's change: the analysis first, then the clients from the last to the first.
    virtual void TextChanged(TSyntMemoStrings *Sender, int Pos, int Count, int LineChange);

    void Notification(TComponent *AComponent, TOperation Operation) override;

    // IecSyntClient: passed on to every client that is one, in list order.
    void FormatChanged() override;
    void Finished() override;
    void AnalysisProgress() override;

private:
    // Frees the analysis and stops observing its lexer.
    void FreeAnalysis();

    std::unique_ptr<TSyntMemoStrings> FLines;
    std::unique_ptr<TClientSyntAnalyzer> FSyntRanges;
    // The lexer of the analysis, kept to stop observing it.
    TSyntAnalyzer *FLexer = nullptr;
    bool FReadOnly = false;
    std::vector<QObject *> FClients;
};
