#include "engine/memo/control/syntaxmemo.h"

void TCustomSyntaxMemo::DoAfterInsertChar(QChar C, int APos)
{
    if (OnInsertChar)
        OnInsertChar(this, C, APos);
}

void TCustomSyntaxMemo::DoChange()
{
    if (OnChange)
        OnChange(this);
}

void TCustomSyntaxMemo::DoCaretPosChanged()
{
    if (OnCaretPosChanged)
        OnCaretPosChanged(this);
}

void TCustomSyntaxMemo::DoGetTokenHint(int TokenIndex, QString &HintText)
{
    if (OnGetTokenHint)
        OnGetTokenHint(this, TokenIndex, HintText);
}

void TCustomSyntaxMemo::DoMouseEnter()
{
    if (OnMouseEnter)
        OnMouseEnter(this);
}

void TCustomSyntaxMemo::DoMouseLeave()
{
    if (OnMouseLeave)
        OnMouseLeave(this);
}

void TCustomSyntaxMemo::GetMouseSelMode(Qt::KeyboardModifiers Shift, TSyntSelectionMode &SelMode)
{
    if (OnGetMouseSelMode)
        OnGetMouseSelMode(this, Shift, SelMode);
}

bool TCustomSyntaxMemo::DoBeforeInsert(int &Pos, QString &S)
{
    bool accept = true;
    if (OnBeforeInsert)
        OnBeforeInsert(this, Pos, S, accept);
    return accept;
}

bool TCustomSyntaxMemo::DoBeforeDelete(int &Pos, int &Count)
{
    bool accept = true;
    if (OnBeforeDelete)
        OnBeforeDelete(this, Pos, Count, accept);
    return accept;
}

void TCustomSyntaxMemo::DoDragTextMargin(TecTextMargin *Margin, int &Pos)
{
    if (OnDragTextMargin)
        OnDragTextMargin(this, Margin, Pos);
}

void TCustomSyntaxMemo::DoCollapsedChanged()
{
    if (OnCollapsedChanged)
        OnCollapsedChanged(this);
}

void TCustomSyntaxMemo::DoSelectionChanged()
{
    if (OnSelectionChanged)
        OnSelectionChanged(this);
}

void TCustomSyntaxMemo::DoScroll()
{
    if (OnScroll)
        OnScroll(this);
}

void TCustomSyntaxMemo::DoGetGutterImage(int Line, std::vector<TCustomGutterObject *> &List)
{
    if (OnGetGutterImage)
        OnGetGutterImage(this, Line, List);
}

void TCustomSyntaxMemo::DoAnimate(const QPoint &Pt, int Size)
{
    if (OnAnimate)
        OnAnimate(this, Pt, Size);
}
