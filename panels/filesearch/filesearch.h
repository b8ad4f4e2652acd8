#pragma once
// Find and replace in the files of a folder, without widgets: the walk, the four modes and the
// rewrite. The walk treats a folder's sub-folders (by name, those not beginning with ".") before
// its own files, so a folder is finished before its parent's files; only regular files are read
// and links to folders are not followed, so a FIFO or a link loop cannot hold the walk. A file
// that cannot be read is skipped and counted; it never ends the operation.

#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

enum class TFileSearchMode {
    ListFiles,     // the entries whose name matches the mask
    Find,          // the lines holding the text (or matching the expression)
    NotContaining, // the files without the text
    Replace        // the files holding the text, rewritten with the replacement
};

struct TFileSearchRequest
{
    QString Folder; // as typed; results begin with it, joined with "/"
    QString Mask;   // matched without case; empty or "*.*" is every name
    QString Text;
    QString Replacement;
    bool SubFolders = true;
    bool MatchCase = false;
    bool NotContaining = false;
    bool RegExp = false;
};

// The mode the panel's texts give: a blank text lists files, a text and a non-blank
// replacement replace, else find (not containing when asked and the text is no expression).
TFileSearchMode FileSearchModeOf(const TFileSearchRequest &Request);

// One line of the results.
struct TFileSearchHit
{
    QString Path;
    int Line = 0; // from 1; 0 when the result is a whole file
    QString Text; // the line as read
};

// The shown text: the path alone, or "<path>(<line>): <text>".
QString FileSearchHitText(const TFileSearchHit &Hit);

// Why an impacted file was left as it was.
enum class TRewriteRefusal {
    Unreadable,   // it could not be read again
    NotRoundTrip, // its bytes would not come back (see TDecodedFile::RoundTrips)
    NotEncodable, // the replacement has no place in the file's coding
    WriteFailed   // the safe writer refused (Error says why); the old file stays
};

struct TNotRewritten
{
    QString Path;
    TRewriteRefusal Why;
    QString Error;
};

// "<path> : <why>" in the interface's language (read on the interface's thread).
QString NotRewrittenText(const TNotRewritten &Entry);

// What the operation did besides its results.
struct TFileSearchReport
{
    int FilesRead = 0;
    int Unreadable = 0;   // vanished, refused, not a regular file, a dangling link
    int LimitReached = 0; // the expression reached its match or depth limit in the file
    int Rewritten = 0;
    QList<TNotRewritten> NotRewritten; // each impacted file left as it was
    bool Stopped = false;
    QString Error; // the expression did not compile; nothing was searched
};

enum class TFileSearchPhase {
    Impact,   // replace: looking for the files to rewrite
    Rewriting // replace: rewriting one folder's impacted files
};

struct TFileSearchSink
{
    std::function<void(const TFileSearchHit &)> Hit;
    std::function<void(TFileSearchPhase)> Phase;
    // After each file or entry: how many were treated so far.
    std::function<void(int Treated)> Progress;
};

// Whether Name matches Mask ("*" any run, "?" any one character), without case.
bool FileMaskMatches(const QString &Mask, const QString &Name);

// Runs the request in its mode. Abort is read between files and folders.
TFileSearchReport RunFileSearch(const TFileSearchRequest &Request, const TFileSearchSink &Sink,
    const std::atomic_bool *Abort = nullptr);

// The text with every occurrence of What replaced by With, left to right; without MatchCase
// the comparison ignores the case of ASCII letters only. Count gets the replacements made.
QString ReplaceOccurrences(const QString &Text, const QString &What, const QString &With,
    bool MatchCase, int *Count = nullptr);
