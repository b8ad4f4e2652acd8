#include "engine/memo/control/syntaxmemo.h"

#include "engine/memo/control/plugins.h"
#include "engine/memo/editing/syncedit.h"

#include <QAccessible>
#include <algorithm>

void TCustomSyntaxMemo::DoAfterInsertChar(QChar C, int APos)
{
    if (OnInsertChar)
        OnInsertChar(this, C, APos);
}

void TCustomSyntaxMemo::DoChange()
{
    // Screen readers read the text again (nothing is sent while none listens).
    {
        QAccessibleEvent event(this, QAccessible::TextUpdated);
        QAccessible::updateAccessibility(&event);
    }
    if (OnChange)
        OnChange(this);
}

void TCustomSyntaxMemo::DoCaretPosChanged()
{
    // An edit that sees the caret moved while it ran leaves it where it was put.
    SupressCaretChange();
    if (FSyncEditing && FSyncEditing->UpdateActive())
        Invalidate();
    {
        QAccessibleTextCursorEvent event(this, CaretStrPos());
        QAccessible::updateAccessibility(&event);
    }
    // A client may leave the list while it is told (a popup closing unbinds nothing, but a
    // handler may): each one is checked to be still registered.
    const std::vector<QObject *> clients = FSyntClients;
    for (QObject *client : clients) {
        if (std::find(FSyntClients.begin(), FSyntClients.end(), client) == FSyntClients.end())
            continue;
        if (auto *c = dynamic_cast<IecSyntMemoClient *>(client))
            c->CaretPosChanged();
    }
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

void TCustomSyntaxMemo::DoDragTextMargin(TecTextMargin *Margin, int &Pos)
{
    if (OnDragTextMargin)
        OnDragTextMargin(this, Margin, Pos);
}

void TCustomSyntaxMemo::DoSelectionChanged()
{
    {
        QAccessibleTextSelectionEvent event(this, FSelStart, FSelStart + FSelLength);
        QAccessible::updateAccessibility(&event);
    }
    if (OnSelectionChanged)
        OnSelectionChanged(this);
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

void TCustomSyntaxMemo::DoCollapsedChanged()
{
    CalcLineCount(false);
    const QPoint visible = SkipHidden(FCaretPos.x(), FCaretPos.y(), false);
    if (visible != FCaretPos)
        MoveCaret(visible);
    UpdateEditor();
    if (OnCollapsedChanged)
        OnCollapsedChanged(this);
}
