/*
 * Rewrites the memo's text around the selection or the caret line. Both wrappers replace the
 * selection with a wrapped copy of itself, while the comment helper drives the editor's own
 * commands in a fixed order.
 */
#include "tools/lines/wrappers.h"

#include "engine/memo/control/syntaxmemo.h"
#include "engine/memo/keys/editorcommands.h"
#include "tools/core/linetools.h"

void WrapSelection(TCustomSyntaxMemo &Memo, const QString &Opening, const QString &Closing)
{
    if (Memo.SelLength() <= 0)
        return;
    Memo.SetSelText(Opening + Memo.SelText() + Closing);
}

void WrapSelectedLines(TCustomSyntaxMemo &Memo, const QString &Opening, const QString &Closing)
{
    if (Memo.SelLength() <= 0)
        return;
    Memo.SetSelText(WrapEachLine(Memo.SelText(), Opening, Closing, Memo.TextLineBreak()));
}

void AddCommentLine(TCustomSyntaxMemo &Memo)
{
    TCustomSyntaxMemo::TUpdateBracket bracket(Memo);
    Memo.ExecCommand(int(TEditorCommand::LineStart));
    Memo.ExecCommand(int(TEditorCommand::NewLine));
    // NewLine at the line's start pushes that line down with the caret: a caret now on row 5
    // leaves the blank row at 4.
    QPoint above = Memo.CaretPos();
    above.ry() -= 1;
    Memo.ExecCommand(int(TEditorCommand::GotoXY), &above);
    Memo.ExecCommand(int(TEditorCommand::CommentLines));
    Memo.ExecCommand(int(TEditorCommand::LineEnd));
    Memo.InsertText(QStringLiteral(" "));
}
