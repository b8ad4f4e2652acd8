#pragma once
// Synchronised editing: inside a marked span every word that occurs more than once is linked to
// its twins, and an edit inside one occurrence is repeated in all of them.
//
// An occurrence is stored as [first character, word end + 1): a caret right after the last
// letter still counts as inside the word. Spans and occurrences follow every edit
// (TextChanged), so all occurrences of a group keep one length while they are edited together;
// a group whose lengths drift apart (an undo of one occurrence) is dropped by Validate.

#include "engine/memo/layout/stylemerge.h"
#include "engine/text/store/rangelist.h"

#include <QObject>
#include <QPoint>
#include <QString>
#include <memory>
#include <vector>

class TClientSyntAnalyzer;
class TStyleEntries;
class TSyntMemoStrings;
class TSyntaxFormat;
Q_MOC_INCLUDE("engine/text/styles/styles.h")

// One word group: its occurrences in text order.
using TSyncWordList = TRangeList<TRange>;

// What synchronised editing needs of its editor, which implements it.
class ISyncEditHost
{
public:
    virtual ~ISyncEditHost() = default;
    // The editor's text: read, and its undo list written by a linked edit.
    virtual TSyntMemoStrings *SyncText() const = 0;
    virtual bool SyncWordChar(ushort C) const = 0;
    // The editor's OnCanSyncEdit on one word group: false drops the group.
    virtual bool CanSyncEdit(TSyncWordList &Group) = 0;
    virtual int SyncCaretOffset() const = 0;
    virtual int SyncSelStart() const = 0;
    virtual int SyncSelLength() const = 0;
    virtual void SyncResetSelection() = 0;
    // Repaints, unless the editor is being destroyed.
    virtual void RepaintSyncEdit() = 0;
    // The analysis, told where a linked edit starts; nil without one.
    virtual TClientSyntAnalyzer *SyncAnalysis() const = 0;
    // The editor's own steps of one deletion and one insertion: the Before* events, which may
    // refuse or change it, then the change, recorded for undo (the caret stands before a
    // deleted text and after an inserted one).
    virtual bool SyncBeforeDelete(int &Pos, int &Count) = 0;
    virtual void SyncDeleteText(int Pos, int Count) = 0;
    virtual bool SyncBeforeInsert(int &Pos, QString &S) = 0;
    virtual void SyncInsertText(int Pos, const QString &S) = 0;
};

// One synchronised span and its word groups.
class TSyncRecord : public TRange
{
public:
    TSyncRecord() = default;
    TSyncRecord(int AStartPos, int AEndPos) : TRange(AStartPos, AEndPos) {}

    int Count() const { return int(FList.size()); }
    const TSyncWordList &Items(int Index) const { return FList.at(size_t(Index)); }
    TSyncWordList &ItemData(int Index) { return FList.at(size_t(Index)); }
    void Delete(int Index) { FList.erase(FList.begin() + Index); }
    void Add(TSyncWordList Group) { FList.push_back(std::move(Group)); }

    void SetBounds(int AStartPos, int AEndPos)
    {
        FStartPos = AStartPos;
        FEndPos = AEndPos;
    }
    // The span and every occurrence move by Delta.
    void Shift(int Delta);

private:
    std::vector<TSyncWordList> FList;
};

class TSyntSyncEdit : public QObject, public IStyleSpanSource
{
    Q_OBJECT
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
    Q_PROPERTY(TSyntaxFormat *SyncRangeStyle READ SyncRangeStyle WRITE SetSyncRangeStyle)
    Q_PROPERTY(TSyntaxFormat *ActiveWordsStyle READ ActiveWordsStyle WRITE SetActiveWordsStyle)
    Q_PROPERTY(
        TSyntaxFormat *InactiveWordsStyle READ InactiveWordsStyle WRITE SetInactiveWordsStyle)
    Q_CLASSINFO("Default.Enabled", "True")

public:
    explicit TSyntSyncEdit(ISyncEditHost *Owner);
    ~TSyntSyncEdit() override;
    TSyntSyncEdit(const TSyntSyncEdit &) = delete;
    TSyntSyncEdit &operator=(const TSyntSyncEdit &) = delete;

    bool Enabled() const { return FEnabled; }
    // Switching off drops every span.
    void SetEnabled(bool Value);
    TSyntaxFormat *SyncRangeStyle() const { return FSyncRangeStyle.get(); }
    void SetSyncRangeStyle(TSyntaxFormat *Value);
    TSyntaxFormat *ActiveWordsStyle() const { return FActiveWordsStyle.get(); }
    void SetActiveWordsStyle(TSyntaxFormat *Value);
    TSyntaxFormat *InactiveWordsStyle() const { return FInactiveWordsStyle.get(); }
    void SetInactiveWordsStyle(TSyntaxFormat *Value);

    // Number of spans; 0 before the first.
    int Count() const { return FSyncList ? FSyncList->Count() : 0; }
    // Raises EListError "List index out of bounds (%d)" outside 0..Count-1.
    const TSyncRecord &SyncRanges(int Index) const;
    // x: the span holding the caret, y: the group holding it there; -1 when none.
    QPoint ActiveCoord() const { return FActiveCoord; }

    void Clear();
    // Links the repeated words of [AStart, AEnd); false (nothing changed) when disabled, when the
    // span is empty or when no group is left.
    bool AddRange(int AStart, int AEnd);
    // AddRange over the selection; the selection goes on success.
    bool AddCurSelection();
    void Delete(int Index);
    int SyncRangeAt(int Pos) const;
    // The first span ending after the start of Line and no later than the end of its line break.
    int RangeEndAtLine(int Line) const;
    // Drops groups whose occurrences no longer share one length, and spans left empty.
    void Validate();
    void Assign(const TSyntSyncEdit *Source);

    // Adds the styles in force at Pos; the next offset where they change, -1 when none does.
    int GetStyles(int Pos, TStyleEntries &List) const override;
    // Follows an edit of Count characters at Pos (Count < 0 deletes; Pos -1: the whole text).
    void TextChanged(int Pos, int Count);
    // Where an edit at Pos (Count > 0 inserts, < 0 deletes) is to be repeated, Pos included, in
    // ascending order; empty when it is not a linked edit.
    std::vector<int> GetSyncPositions(int Pos, int Count) const;
    // Recomputes the active group from the caret; true when it changed.
    bool UpdateActive();

    // Makes an edit of the control at every linked position (last to first), so the words stay
    // equal; Pos follows the changes made before it. False when the edit is not linked and the
    // caller makes it itself. Count >= 0 inserts S; Count < 0 deletes -Count characters, then
    // inserts S.
    bool EditChange(int &Pos, int Count, const QString &S);

private:
    void Repaint() const;
    void DeleteRangesFrom(int Index, int Before);

    ISyncEditHost *FOwner;
    std::unique_ptr<TRangeList<TSyncRecord>> FSyncList;
    std::unique_ptr<TSyntaxFormat> FInactiveWordsStyle;
    std::unique_ptr<TSyntaxFormat> FActiveWordsStyle;
    std::unique_ptr<TSyntaxFormat> FSyncRangeStyle;
    QPoint FActiveCoord {-1, -1};
    bool FEnabled = true;
};
