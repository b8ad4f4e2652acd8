/*
 * Lets the layout cache and the folding work against two narrow interfaces instead of the whole
 * editor control. One object implements both, so the two get their answers from the same memo, and
 * the single TextLineCount override serves both interfaces. Questions are mostly const, while
 * calls such as LayOutLine, CollapsedChanged and UpdateEditor pass work or news back to the
 * control.
 */
#pragma once
// What the layout cache and the folding ask of the editor control, answered from its state.

#include "engine/memo/control/syntaxmemo.h"
#include "engine/memo/layout/folding.h"
#include "engine/memo/layout/layoutcache.h"

// As a nested type it may reach the control's private members, which a separate class could not.
struct TCustomSyntaxMemo::TLayoutHost final : public ILayoutCacheHost, public IFoldingHost
{
    explicit TLayoutHost(TCustomSyntaxMemo &Memo) : M(Memo) {}
    TLayoutHost(const TLayoutHost &) = delete;
    TLayoutHost &operator=(const TLayoutHost &) = delete;

    // Both
    int TextLineCount() const override;
    // ILayoutCacheHost
    bool TextEmpty() const override;
    QSize CellSize() const override;
    bool Shown() const override;
    bool Destroying() const override;
    bool IsFolded(int Line) const override;
    const TRangeList<> *HiddenLines() const override;
    TLineInfo *LineInfo(int Line) override;
    void LayOutLine(TLineInfo &Info, int Line) override;
    bool AnalyseForLayout(int Line) override;
    void LineLaidOut(TLineInfo &Info, int Line) override;
    void LineMeasured(int Line) override;
    void VisualCountChanged() override;
    TScreen Screen() const override;
    int NextShownLine(int Line) const override;
    int ParsedTo() const override;
    bool StylesReached(int Line) const override;
    void Repaint() override;
    // IFoldingHost
    TClientSyntAnalyzer *Analysis() const override;
    TUserRanges &FoldUserRanges() const override;
    int TextLength() const override;
    bool IsLineEmpty(int Line) const override;
    int LineLength(int Line) const override;
    int CaretPosToStrPos(QPoint Pos) const override;
    QPoint StrPosToCaretPos(int Pos) const override;
    bool FoldEmptyLines() const override;
    int FoldLevel() const override;
    bool FoldingDisabled() const override;
    bool FinishAnalysisForFolding() override;
    void CollapsedChanged() override;
    void UpdateEditor() override;

    // Held by reference and not owned, so the memo must outlive this object.
    TCustomSyntaxMemo &M;
};
