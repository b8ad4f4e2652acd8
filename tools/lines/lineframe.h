#pragma once
// The working frame of the text tools: which lines a command works on, how it writes its
// result back (one replacement, one undo step, only the part that changed), and what it shows
// while it works (the hourglass and the status bar's progress panel).

#include <QPoint>
#include <QString>
#include <QStringView>
#include <functional>

#include "engine/text/support/waitcursor.h"

class QWidget;
class TCustomSyntaxMemo;

// What a text tool reaches of the window beyond the editor.
struct TLineToolHost
{
    QWidget *Parent = nullptr; // the parent of the boxes a tool shows
    // The status bar's progress panel: position and maximum; (0, 0) once the work ends.
    std::function<void(int Position, int Maximum)> Progress;
    // The separator the join command puts between lines (empty when the setting is off).
    QString JoinSeparator = QStringLiteral(" ");
};

// The lines of the selection (the last one left out when the selection ends at its column 0),
// or every line without a selection. Last is -1 for a text without lines.
void BornesLignes(const TCustomSyntaxMemo &Memo, int &First, int &Last);

// Replaces the text of one line (its break kept) when it differs, the caret put back.
void RemplacerLigne(TCustomSyntaxMemo &Memo, int Line, const QString &Text);

// Writes NewText in place of the Count characters at Pos (offset from 0) that read OldText,
// as one replacement of the part that differs. False when nothing differs or the editor
// refused.
// NewText is cut down in place to the part that differs (pass it moved: no copy is made).
bool ReplaceDifference(TCustomSyntaxMemo &Memo, int Pos, QStringView OldText, QString NewText);

// The block of lines First to Last, with the last one's break: its offset and length.
void LineBlock(const TCustomSyntaxMemo &Memo, int First, int Last, int &Pos, int &Length);

// Rewrites the block of lines First to Last as Rewrite answers for its text, in one update
// bracket and one replacement; the caret goes back to its line and column, without selection.
// True when the text changed.
bool RewriteLines(TCustomSyntaxMemo &Memo, int First, int Last,
    const std::function<QString(QStringView Block)> &Rewrite);

// The busy feedback of a long command: the hourglass for its life and, with lines to walk,
// the progress panel from 0 to that count, back to 0 at the end.
class TLineWork
{
public:
    TLineWork(const TLineToolHost &Host, int Lines);
    ~TLineWork();
    TLineWork(const TLineWork &) = delete;
    TLineWork &operator=(const TLineWork &) = delete;
    void Step(int Done);

private:
    TWaitCursor FCursor;
    const TLineToolHost &FHost;
    int FLines;
};

// The caret's line and column, and back, clamped to the text as it is then.
QPoint CaretLineColumn(const TCustomSyntaxMemo &Memo);
void PutCaretBack(TCustomSyntaxMemo &Memo, QPoint LineColumn);
