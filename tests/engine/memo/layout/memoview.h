#pragma once
// A shown editor on the offscreen platform whose text is measured on a recording canvas with the
// editor's own character cell, so pixels are whole cells: Cols columns of text beside the left
// border and Rows rows of the cell height, no line spacing, tab stops every 8 columns.

#include "engine/memo/control/publishedmemo.h"
#include "engine/memo/settings/tablist.h"
#include "engine/text/store/memostrings.h"
#include "platform/gui/canvas.h"
#include "support/testfont.h"

#include <QScrollBar>

// Ten lines "line0 text" .. "line9 text", eleven characters each with the line break.
inline QString TenLines()
{
    QStringList lines;
    for (int i = 0; i < 10; ++i)
        lines << QStringLiteral("line%1 text").arg(i);
    return lines.join(QLatin1Char('\n'));
}

// Memo is the control class; tests that open protected parts pass their own subclass.
template <class TMemo = engine::TSyntaxMemo> struct TMemoViewOf
{
    TRecordingCanvas Canvas; // outlives the control that holds it as its own
    TMemo Memo;
    QSize Cell;

    explicit TMemoViewOf(const QString &Text, int Cols = 40, int Rows = 10,
        TCustomSyntaxMemo::TScrollStyle Bars = TCustomSyntaxMemo::ssNone, QWidget *Parent = nullptr)
    {
        if (Parent)
            Memo.setParent(Parent);
        Memo.SetBorderStyle(TCustomSyntaxMemo::bsNone);
        Memo.SetScrollBars(Bars);
        Memo.SetLineSpacing(0);
        Memo.TabList()->Clear();
        Memo.TabList()->Add(8);
        UseTestFont(Memo);
        Cell = Memo.DefTextExt();
        Canvas.CharWidth = Cell.width();
        Canvas.LineHeight = Cell.height();
        Memo.SetOwnCanvas(&Canvas);
        Memo.Lines()->SetTextStr(Text);
        Resize(Cols, Rows);
        Memo.show();
        Resize(Cols, Rows);
    }
    // The viewport becomes exactly Cols × Rows cells of text (the bars, when shown, come on top).
    void Resize(int Cols, int Rows)
    {
        const QSize extra = Memo.size() - Memo.viewport()->size();
        Memo.resize(QSize(Left() + Cols * Cell.width(), Rows * Cell.height()) + extra);
    }
    int Left() const { return Memo.Margin().left(); }
    // Client point of a cell: column Col, row Row of the view.
    QPoint At(int Col, int Row) const
    {
        return {Left() + Col * Cell.width() + 1, Row * Cell.height() + 1};
    }
};

using TMemoView = TMemoViewOf<>;

// How many undo groups the records form (a record outside any group counts alone).
inline int UndoSteps(TCustomSyntaxMemo &Memo)
{
    int steps = 0, last = -2;
    for (const TUndoRec &r : Memo.Lines()->UndoList()) {
        if (r.GroupIndex < 0 || r.GroupIndex != last)
            ++steps;
        last = r.GroupIndex;
    }
    return steps;
}

// Selects a column block of logical columns [Left, Right) on lines Top..Bottom.
inline void SelectColumns(TCustomSyntaxMemo &Memo, int Left, int Top, int Right, int Bottom)
{
    Memo.SetOptions(Memo.Options() | TCustomSyntaxMemo::soEnableBlockSel);
    Memo.SetSelectMode(TCustomSyntaxMemo::msColumn);
    Memo.SetCaretPos(QPoint(Left, Top));
    Memo.SetShiftDown(true);
    Memo.SetCaretPos(QPoint(Right, Bottom));
    Memo.SetShiftDown(false);
}
