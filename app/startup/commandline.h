#pragma once
// What the command line and a hand-over from a later start ask the main window to open. The
// caret line of "-l:<line>" waits for the next document opened, so a marker placed before a
// file positions that file and one placed after it waits for whatever opens next.

#include <QList>
#include <QString>
#include <QStringList>

// One document to open, with its caret line (empty: the file's remembered or first position).
struct TOpenRequest
{
    QString Path;
    QString Line;
    bool operator==(const TOpenRequest &) const = default;
};

struct TOpenPlan
{
    QList<TOpenRequest> Opens;
    QString PendingLine; // a line that no document took; it waits for the next one opened
};

// The program's parameters (without the program itself), relative names taken from
// `currentDir`: "-l:<line>" sets the pending line, a file is opened, a folder opens each of its
// entries that is not a folder (hidden ones included, by name), and a name that nothing on disk
// bears opens a new document of that name, written only when saved (unless it starts with "-":
// an option, such as "-np"). Anything else is ignored. The hand-over form "-l:<line>_<path>"
// opens that path at that line. No length limit applies.
TOpenPlan ReadCommandLine(const QStringList &params, const QString &currentDir);

// True when a parameter is "-np" in any letter case: this start neither hands its command line
// over nor accepts hand-overs.
bool IsIndependentInstance(const QStringList &params);

// What a later start hands over: every parameter in order, separated by U+0000 (which no path
// holds), each path made absolute from `currentDir`; markers and options go as they are.
QString HandOverCommandLine(const QStringList &params, const QString &currentDir);

// A text handed over by a later start: its items (one, or several separated by U+0000) read in
// order by the command line's rules, but strictly, as the text comes from outside: only
// absolute paths; a file only when it is a regular file, a folder only for its regular files
// (a question first when they are many); an absolute path that nothing bears opens a new
// document. "-l:<line>" waits for the next document, "-l:<line>_<path>" opens that path at that
// line. A line with no path that exists still waits.
TOpenPlan ReadHandOverText(const QString &text);
