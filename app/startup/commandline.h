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
// entries that is not a folder (hidden ones included, by name). Anything else is ignored. The
// hand-over form "-l:<line>_<path>" opens that path at that line. No length limit applies.
TOpenPlan ReadCommandLine(const QStringList &params, const QString &currentDir);

// True when a parameter is "-np" in any letter case: this start neither hands its command line
// over nor accepts hand-overs.
bool IsIndependentInstance(const QStringList &params);

// A text handed over by a later start: "-l:<line>_<path>" or a path, only absolute paths that
// exist (a folder gives its files). A line with no path that exists still waits.
TOpenPlan ReadHandOverText(const QString &text);
