#pragma once
// The work of the sort, CSV and fill commands once their questions are answered: each reads
// the active editor's text and writes its result back as one replacement (one undo step).

#include "tools/core/fill.h"
#include "tools/core/sorting.h"
#include "tools/lines/lineframe.h"

class TCustomSyntaxMemo;

// The selection's lines, or every line without a selection; "fichierVide" for a text without
// lines.
void QuickSortLines(TCustomSyntaxMemo &Memo, const TLineToolHost &Host, bool Descending);
// Every line of the text on Keys.
void SortWholeText(
    TCustomSyntaxMemo &Memo, const TLineToolHost &Host, const TSortKeys &Keys, bool Descending);
// The selection's fields aligned, or the whole text's without a selection.
void AlignCsvColumns(TCustomSyntaxMemo &Memo, const TLineToolHost &Host, const QString &Separator);
// The text filled; a text without lines first gets LinesOfEmptyText empty ones.
void FillDocument(TCustomSyntaxMemo &Memo, const TLineToolHost &Host, const TFillOptions &Options,
    int LinesOfEmptyText);
