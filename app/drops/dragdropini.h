#pragma once
// "dragdrop.ini": the text templates inserted when a file is dropped on the main window. The
// file is lines in pairs: a header holding "[" that lists extensions with their dot ("[.png
// .jpg]"), then the template. Read as the program's own files are (mark, else UTF-8 when
// valid, else Windows-1252) and written in UTF-8.
//
// A template may hold line breaks. The writer puts a marker line first and escapes them
// ("\n", "\r", and "\\" for a backslash), so a template is never cut into two rows; the reader
// undoes the escapes only in a file that starts with the marker, so a file from before (where
// "\newline" is plain text) reads as it was written.

#include <QString>
#include <QStringList>

struct TDropTemplate
{
    QStringList Extensions; // lower case, with their dot
    QString Template;
};

// One row as the settings dialog edits it: the header's text between "[" and "]" as written.
struct TDropTemplateRow
{
    QString Extensions;
    QString Text; // may hold line breaks
    bool operator==(const TDropTemplateRow &) const = default;
};

// The file's name: in the user's configuration folder, else beside the program (KorvexPath,
// with its trailing separator); the configuration folder's name when neither exists.
QString DragDropIniPath(const QString &KorvexPath);

// The rows of a file's text, in file order, headers kept as written.
QList<TDropTemplateRow> ParseDragDropRows(const QString &Text);
// The text of rows; the marker line only when there is a row, so no rows give an empty file.
QString FormatDragDropRows(const QList<TDropTemplateRow> &Rows);

// The templates of a file's text, in file order. A header with no line after it gives an
// empty template.
QList<TDropTemplate> ParseDragDropIni(const QString &Text);
// Reads the file; raises EFOpenError when it cannot be opened.
QList<TDropTemplate> ReadDragDropIni(const QString &Path);

// The text the writer stores (marker line, then header and escaped template per entry, CR LF).
QString FormatDragDropIni(const QList<TDropTemplate> &Templates);
// Writes the file in UTF-8, replacing it only when the whole text reached the disk; raises
// EFCreateError otherwise.
void WriteDragDropIni(const QString &Path, const QList<TDropTemplate> &Templates);

// The escaping of one template (exposed for the settings dialog's list).
QString EscapeDropTemplate(const QString &Template);
QString UnescapeDropTemplate(const QString &Line);

// The extensions of a header line: the words between its first "[" and the "]" after it, in
// lower case.
QStringList HeaderExtensions(const QString &Line);
