#pragma once
// The line and character tools on an editor: case changes, reversal, accents, blanks, empty
// lines, duplicates, lengthening, purge, joining and aligning. Each change is one undo step.

#include "tools/lines/lineframe.h"

#include <QString>

class TCustomSyntaxMemo;

// Editor command 360 to 363 on the selection, or on the whole text with the caret kept.
void ChangerCasse(TCustomSyntaxMemo &Memo, int Command);
// The selection backwards (normal selection mode only; a blank selection stays).
void InverserChaine(TCustomSyntaxMemo &Memo, const TLineToolHost &Host);

// The line-walking tools: the lines of the selection, or every line; nothing on a read-only
// editor or a text without lines.
void EnleverAccentsLignes(TCustomSyntaxMemo &Memo, const TLineToolHost &Host);
// Code as BlankRule (tools/core/linetools.h).
void TraiterEspaces(TCustomSyntaxMemo &Memo, int Code, const TLineToolHost &Host);
void SupprimerLignesVides(TCustomSyntaxMemo &Memo, const TLineToolHost &Host);
void SupprimerLignesVidesRedondantes(TCustomSyntaxMemo &Memo, const TLineToolHost &Host);
void AjouterLignesVides(TCustomSyntaxMemo &Memo, const TLineToolHost &Host);

// As many blanks as the first tab stop, 8 without one.
QString EspacesTabulation(const TCustomSyntaxMemo &Memo);
// Tabs to blanks (ToBlanks) or blanks to tabs over the selection, or the whole text.
void ConvertirTabulations(TCustomSyntaxMemo &Memo, bool ToBlanks, const TLineToolHost &Host);

// Whole text: neighbouring equal lines, after a confirmation.
void SupprimerDoublons(TCustomSyntaxMemo &Memo, const TLineToolHost &Host);
// Every line of the selection (when not blank) or of the text as long as the longest.
void TaillerLignes(TCustomSyntaxMemo &Memo, const TLineToolHost &Host);
// Asks for a text and removes every occurrence from the whole text, then tells how many.
void Purger(TCustomSyntaxMemo &Memo, const TLineToolHost &Host);
// The selected lines on one line, joined by the host's separator (normal selection mode).
void RegrouperLignes(TCustomSyntaxMemo &Memo, const TLineToolHost &Host);
// Editor command 565.
void AlignerMotsCles(TCustomSyntaxMemo &Memo);
