#pragma once
// The user ranges of the editor: styled, foldable or separated spans of its text, their text
// forms, the queries styling, painting and folding make on them, and how they follow edits.

#include "engine/memo/settings/settingshost.h"
#include "platform/core/collection.h"
#include "platform/core/colors.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class TCanvas;
class TCustomIniFile;
class TCustomSyntaxMemo;
class TUserRangeIndex;
class TUserRanges;
class TSyntaxFormat;
class TStyleEntries;

class TUserRange : public TCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(int StartPos READ StartPos WRITE SetStartPos)
    Q_PROPERTY(int EndPos READ EndPos WRITE SetEndPos)
    Q_PROPERTY(QString Style READ Style WRITE SetStyle)
    Q_PROPERTY(int LineBreaks READ LineBreaks WRITE SetLineBreaks)
    Q_PROPERTY(bool Collapsable READ Collapsable WRITE SetCollapsable)
    Q_PROPERTY(TColor LineBreakColor READ LineBreakColor WRITE SetLineBreakColor)
    Q_PROPERTY(bool HighlightLines READ HighlightLines WRITE SetHighlightLines)
    Q_PROPERTY(int Tag READ Tag WRITE SetTag)
    Q_PROPERTY(QString CollapseIcon READ CollapseIcon WRITE SetCollapseIcon)
    Q_CLASSINFO("Default.LineBreakColor", "clBlue")

public:
    // TLineBreakBound, a set.
    enum : int {
        lbTop = 1,
        lbBottom = 2
    };

    Q_INVOKABLE explicit TUserRange(TCollection *Collection = nullptr);
    // A styled range going away lays its lines out again.
    ~TUserRange() override;

    int StartPos() const
    {
        Follow();
        return FStartPos;
    }
    void SetStartPos(int Value)
    {
        Follow();
        Set(FStartPos, Value);
    }
    int EndPos() const
    {
        Follow();
        return FEndPos;
    }
    void SetEndPos(int Value)
    {
        Follow();
        Set(FEndPos, Value);
    }
    // Both ends in one change; nothing when both are unchanged.
    void SetBounds(int AStartPos, int AEndPos);
    // The lines need an editor: without one both are -1 and writing them does nothing.
    int StartLine() const;
    void SetStartLine(int Value);
    // An end at column 0 of a later line counts as the end of the line before.
    int EndLine() const;
    void SetEndLine(int Value);
    QString Style() const { return FStyle; }
    void SetStyle(const QString &Value);
    int LineBreaks() const { return FLineBreaks; }
    void SetLineBreaks(int Value) { Set(FLineBreaks, Value & (lbTop | lbBottom)); }
    bool Collapsable() const { return FCollapsable; }
    void SetCollapsable(bool Value) { Set(FCollapsable, Value); }
    TColor LineBreakColor() const { return FLineBreakColor; }
    void SetLineBreakColor(TColor Value) { Set(FLineBreakColor, Value); }
    bool HighlightLines() const { return FHighlightLines; }
    void SetHighlightLines(bool Value) { Set(FHighlightLines, Value); }
    int Tag() const { return FTag; }
    void SetTag(int Value) { Set(FTag, Value); }
    QString CollapseIcon() const { return FCollapseIcon; }
    void SetCollapseIcon(const QString &Value) { Set(FCollapseIcon, Value); }

    // Bit 0 top separator, bit 1 bottom separator, bit 2 collapsable, bit 3 highlighted lines.
    int Flags() const;
    void SetFlags(int Value);

    // "start;end;flags;"style";colour;tag", the style's inner quotes doubled.
    QString AsString() const;
    // All six fields or nothing: false, and the range unchanged, when any fails to convert.
    bool SetAsString(const QString &Value);

    void Assign(const TUserRange *Source);

private:
    friend class TUserRanges;
    template <class T> void Set(T &Field, const T &Value)
    {
        if (Field == Value)
            return;
        Field = Value;
        Modified();
    }
    // Every change goes through here: the list's index must hear it even inside an update
    // bracket, where the collection reports nothing.
    void Modified();
    IMemoSettingsHost *Host() const;
    // Applies the text changes the list recorded since this range last followed them.
    inline void Follow() const;

    // Offsets as of the list's FEditsSeen-th recorded change; FList: the list recording them.
    mutable int FStartPos = 0;
    mutable int FEndPos = 0;
    mutable int FEditsSeen = 0;
    TUserRanges *FList = nullptr;
    QString FStyle;
    int FLineBreaks = 0;
    bool FCollapsable = false;
    TColor FLineBreakColor = clBlue;
    bool FHighlightLines = false;
    int FTag = 0;
    QString FCollapseIcon;
};

class TUserRanges : public TTypedCollection<TUserRange>
{
    Q_OBJECT
    Q_PROPERTY(bool Active READ Active WRITE SetActive)
    Q_CLASSINFO("Default.Active", "True")

public:
    explicit TUserRanges(IMemoSettingsHost *Owner);
    ~TUserRanges() override;

    TCustomSyntaxMemo *Owner() const { return FOwner ? FOwner->SettingsOwner() : nullptr; }
    IMemoSettingsHost *Host() const { return FOwner; }
    bool Active() const { return FActive; }
    void SetActive(bool Value);

    TUserRange *AddRange(
        int AStartPos, int AEndPos, bool ACollapsable, const QString &AStyle, int ALineBreaks);

    // The "USER_RANGES" section of an INI file, one key per range.
    void SaveToFile(const QString &FileName) const;
    // Records that do not read whole, or that leave start >= end, are dropped; offsets are
    // kept inside the editor's text.
    void LoadFromFile(const QString &FileName);
    // The same reading for one INI text (tests) and for an INI file read already (the
    // editor-state file, which is not parsed a second time).
    void LoadFromIniText(const QString &Text);
    void LoadFromIni(TCustomIniFile &Ini);
    QString SaveToIniText() const;

    // The editor's user styles first, then the formats of its lexer.
    TSyntaxFormat *FindStyle(const QString &Name) const;

    int GetRangeStyles(int Pos, TStyleEntries &List) const;
    // The styles of the ranges holding Pos put on Canvas through the editor; the next offset
    // where they change, -1 when none does.
    int ApplyStyles(TCanvas &Canvas, int Pos) const;
    void GetLineHighlight(int Line, bool &InvSel, TColor &BgColor, TColor &FrColor) const;
    TColor GetLineBreak(int Line) const;
    TUserRange *GetCollapsible(int Line) const;
    int GetLineState(int Line) const;
    TUserRange *RangeAtPos(int Pos) const;
    TUserRange *RangeAtSel(int SelStart, int SelLength) const;

    // Follows a change of Count characters at Pos; ranges left empty are freed. While the
    // index is current and holds no empty range, only the ranges the change empties are
    // visited: the change is recorded, and each range applies it when next read.
    void TextChanged(int Pos, int Count);
    // Changes recorded and not yet applied to every range (for tests).
    int PendingEdits() const { return int(FEdits.size()); }

    // The ranges by offset, built again on the first query after any change, so that a query
    // costs a search plus its hits rather than a pass over every range.
    const TUserRangeIndex &RangeIndex() const;
    void IndexChanged() const { FIndexDirty = true; }

protected:
    void Update(TCollectionItem *Item) override;
    void Notify(TCollectionItem *Item, TCollectionNotification Action) override;

private:
    // Keys in file order; Value gives a key's record.
    void LoadRecords(const QStringList &Keys, const std::function<QString(const QString &)> &Value);

    friend class TUserRange;
    // Applies the recorded changes R has not seen.
    void CatchUp(const TUserRange &R) const;
    // Every range follows the recorded changes; the record is emptied.
    void CatchUpAll();
    // The eager pass: every range follows the change, empty ones are freed.
    void ShiftEvery(int Pos, int Count);

    IMemoSettingsHost *FOwner;
    bool FActive = true;
    mutable std::unique_ptr<TUserRangeIndex> FIndex;
    mutable bool FIndexDirty = true;
    // Text changes (Pos, Count) not yet applied to every range; the first is change number
    // FEditsFrom, the next to come number FEditCount.
    std::vector<std::pair<int, int>> FEdits;
    int FEditsFrom = 0;
    int FEditCount = 0;
    // Longest the record grows before every range follows it.
    static constexpr int MaxPendingEdits = 256;
};

void TUserRange::Follow() const
{
    if (FList && FEditsSeen != FList->FEditCount)
        FList->CatchUp(*this);
}
