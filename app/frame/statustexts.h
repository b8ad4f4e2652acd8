#pragma once
// The texts the status bar shows for an editor: the caret, the selection and the character at
// the caret. Each reads the text store in place: a selection is measured from its line span,
// never copied, so a selection of a whole large text costs two line look-ups.

#include <QString>

class TCustomSyntaxMemo;
class TSyntMemoStrings;

// The text's lines, without a last line that holds nothing.
int StatusLineCount(const TSyntMemoStrings &Lines);
// The lines a selection spans: one more than the breaks it holds (a column block: its rows).
int SelectionLineCount(const TCustomSyntaxMemo &Editor);
// The selection's length in characters, as its text would have (a column block's rows each end
// with CR LF).
int SelectionLength(const TCustomSyntaxMemo &Editor);

// " column : line (lines)", the column from 0, the line from 1.
QString CaretPanelText(const TCustomSyntaxMemo &Editor);
// Label, a blank, the length, "/" and the lines; empty without a selection.
QString SelectionPanelText(const TCustomSyntaxMemo &Editor, const QString &Label);
// "\"c\" 065 $41" for the character after the caret (a control character between empty
// quotes); empty at the end of the text.
QString CharPanelText(const TCustomSyntaxMemo &Editor);
