#pragma once
// Line and character rules of the text tools, without widgets: each takes the text a command
// works on and answers the text it puts back, so the editor side only writes the difference.
//
// A block is a run of whole lines as they stand in a text, every line followed by its own
// break except possibly the last. The rules that keep lines keep each line's own break; those
// that add a line use the break they are given (the text's own). A block that did not end with
// a break does not end with one after a removal.

#include "platform/core/exception.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>

KORVEX_EXCEPTION(EUnknownLineCommand, Exception);

// Code 32 or below: blank, tab and the control characters.
inline bool IsBlankChar(QChar c)
{
    return c.unicode() <= 32;
}
// Nothing remains once the blanks at both ends are gone.
bool IsBlankLine(QStringView Line);

// Lines of a text, cut at CR LF, a lone CR and a lone LF; a break at the very end starts no
// further line, so an empty text has none. NUL is an ordinary character.
QStringList CutLines(QStringView Text);
// Every line followed by Break, the last one only when FinalBreak.
QString JoinLines(const QStringList &Lines, const QString &Break, bool FinalBreak);
// The length of the line break Text ends with (0, 1 or 2).
int FinalBreakLength(QStringView Text);

// Called every so many lines with how many are done.
using TLineProgress = std::function<void(int Done)>;
inline constexpr int kLineProgressStep = 1 << 16;

// Each line's text through Transform, which appends the new text of the line to Out; the
// line's break kept.
using TLineTransform = std::function<void(QStringView Line, QString &Out)>;
QString TransformLines(
    QStringView Block, const TLineTransform &Transform, const TLineProgress &Progress = {});

// The blank rules by code: 0 leading blanks, 1 trailing blanks, 2 every U+0020 (tabs stay),
// 3 redundant blanks, 4 each tab to TabRun, 5 each TabRun to a tab. Another code throws
// "Commande inconnue".
TLineTransform BlankRule(int Code, const QString &TabRun);
QString BlanksOfLine(QStringView Line, int Code, const QString &TabRun);

// Blank lines removed with their breaks.
QString RemoveBlankLines(QStringView Block, const TLineProgress &Progress = {});
// A blank line removed with its break when the line before it is blank too; PreviousBlank
// tells whether the line before the block is (false for a block at the start of the text).
QString RemoveRedundantBlankLines(
    QStringView Block, bool PreviousBlank, const TLineProgress &Progress = {});
// Break inserted before every line of the block but its first.
QString AddEmptyLines(QStringView Block, const QString &Break, const TLineProgress &Progress = {});
// A line removed with its break when it equals, case and blanks included, the line before it.
QString RemoveAdjacentDuplicates(QStringView Block, const TLineProgress &Progress = {});

// Blanks appended to every line shorter than the longest, the lines joined by Break; the text
// ends with a break when it did.
QString LengthenLines(QStringView Text, const QString &Break);

// Every occurrence removed, those formed by a removal included; Removed counts the removals.
QString PurgeText(const QString &Text, const QString &What, int &Removed);

// The text backwards by characters: a surrogate pair stays in order, while CR LF becomes LF CR.
QString ReverseText(QStringView Text);

// CR LF, then CR, then LF replaced by Separator.
QString JoinSelectedLines(const QString &Text, const QString &Separator);

// Opening + text + closing for each line; the lines joined by Break, with a final break when
// the text had one. An empty text stays empty.
QString WrapEachLine(
    QStringView Text, const QString &Opening, const QString &Closing, const QString &Break);
