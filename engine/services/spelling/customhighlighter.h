#pragma once
// The base of the extra highlighters: a plug-in of one editor control that examines its text
// in slices on a timer, keeps its own list of marks, gives the editor a style for every mark
// while it paints, and follows the text's edits.
//
// Offsets are 0-based; CheckRange takes 1-based bounds (end excluded) and answers the 0-based
// position of the first character it did not examine. Invariants: marks never overlap;
// FCheckPos never passes the text's end; pending ranges lie before FCheckPos and follow edits.

#include "engine/memo/control/plugins.h"
#include "engine/memo/layout/stylemerge.h"
#include "engine/text/source/textsource.h"
#include "engine/text/store/rangelist.h"

#include <QPoint>
#include <QPointer>
#include <QString>

#include <memory>

class QTimer;
class TSyntaxFormat;
class TSyntStyles;
class THyperlinkRule;

// A mark. Links keep what they open and the rule that found them; the spell checker leaves
// those empty.
class THltRange : public TRange
{
public:
    THltRange() = default;
    THltRange(int AStartPos, int AEndPos, int AStyleIdx = -1)
        : TRange(AStartPos, AEndPos), FStyleIdx(AStyleIdx)
    {}

    int FStyleIdx = -1; // -1: the highlighter's own Style
    QString FShellCommand;
    THyperlinkRule *FRule = nullptr;
};
using THyperlinkRange = THltRange;

class TCustomHighlighter : public TSyntMemoPlugin,
                           public IecExternalFormatter,
                           public IecSyntMemoPlugIn,
                           public IecTextClient
{
    Q_OBJECT

public:
    explicit TCustomHighlighter(TComponent *AOwner = nullptr);
    ~TCustomHighlighter() override;

    TSyntaxFormat *Style() const { return FStyle.get(); }
    // Copies Value.
    void SetStyle(TSyntaxFormat *Value);
    TCustomSyntaxMemo *Editor() const { return SyntMemo(); }
    void SetEditor(TCustomSyntaxMemo *Value);
    bool Active() const { return FActive; }
    void SetActive(bool Value);
    bool Highlighting() const { return FHighlighting; }
    void SetHighlighting(bool Value);
    bool AutoRun() const { return FAutoRun; }
    void SetAutoRun(bool Value) { FAutoRun = Value; }
    TSyntStyles *Styles() const { return FStyles; }
    void SetStyles(TSyntStyles *Value);

    bool Checking() const { return FChecking; }
    int CheckPos() const { return FCheckPos; }
    int ProcessDelta() const { return FProcessDelta; }
    const TRangeList<THltRange> &Ranges() const { return FRanges; }
    const TRangeList<TRange> &ToCheck() const { return FToCheck; }
    QTimer *Timer() const { return FTimer; }

    // The mark holding Pos, or none; its text (empty when none or past the text's end); its
    // bounds as (start, end), (0, 0) when none.
    const THltRange *HltRangeObjAt(int Pos) const;
    QString HltRangeAt(int Pos) const;
    QPoint HltRangeBndAt(int Pos) const;
    // Empty ranges are ignored.
    void AddHltRange(int AStart, int AEnd, int AStyleIdx);

    // Restarts the 200 ms countdown to the analysis.
    virtual void RunAnalysis();
    // Background: pending ranges in slices and window messages between slices; otherwise the
    // whole text at once.
    virtual void Analyze(bool Background);
    // No marks, the main pass back to 0, nothing pending; the editor repainted.
    virtual void Clear();
    virtual void AnalyzeToPos(int) {}

    // IecTextClient
    void TextChanged(TSyntMemoStrings *Sender, int Pos, int Count, int LineChange) override;
    // IecExternalFormatter
    int GetStyleEntries(int CurPos, TStyleEntries &List) override;
    void PrepareToPos(int Pos) override { AnalyzeToPos(Pos); }
    // IecSyntMemoPlugIn: keys are never taken.
    bool HandleKeyStroke(TShortCut) override { return false; }
    bool HandleMouseDown(Qt::MouseButton, Qt::KeyboardModifiers, int, int) override
    {
        return false;
    }
    // Alt over a mark: the hand cursor.
    void UpdateCursor(int X, int Y, Qt::KeyboardModifiers Shift, Qt::CursorShape &Cursor) override;

    void Notification(TComponent *AComponent, TOperation Operation) override;

protected:
    // The base examines nothing: the range counts as examined.
    virtual int CheckRange(const QString &Text, int AStart, int AEnd);
    // The mark at the caret's text position after a click, when Alt is held.
    const THltRange *MarkAtCaret() const;
    void InvalidateEditor();

    std::unique_ptr<TSyntaxFormat> FStyle;
    TRangeList<THltRange> FRanges {false};
    TRangeList<TRange> FToCheck {true};

private:
    void OnTimer();
    // Pending ranges and the check position follow an edit of Count characters at Pos.
    void ShiftForEdit(int Pos, int Count);

    bool FActive = true;
    bool FHighlighting = true;
    QTimer *FTimer = nullptr;
    bool FChecking = false;
    int FProcessDelta = 200;
    bool FAutoRun = true;
    TSyntStyles *FStyles = nullptr;
    int FCheckPos = 0;
};
