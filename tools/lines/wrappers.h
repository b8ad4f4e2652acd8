#pragma once
// Putting the selection, or each selected line, between a pair of characters, and adding a
// comment line above the caret line.

#include <QString>

class TCustomSyntaxMemo;

// Opening + selection + closing, left selected; nothing without a selection.
void WrapSelection(TCustomSyntaxMemo &Memo, const QString &Opening, const QString &Closing);
// Each selected line between the pair, joined by the text's own break; a selection that ended
// with a break still does. Nothing without a selection.
void WrapSelectedLines(TCustomSyntaxMemo &Memo, const QString &Opening, const QString &Closing);
// A new line above the caret line, commented with the lexer's syntax, the caret after the
// marker and one blank; one undo step.
void AddCommentLine(TCustomSyntaxMemo &Memo);
