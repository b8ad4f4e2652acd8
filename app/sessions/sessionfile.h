#pragma once
// A session file (".ksession"): one line per document window, active first, ended by CR LF, of
// six fields separated by ";": the file name, "1" when maximised (else "0"), then top, left,
// width and height in pixels of the document area. No header. Written in UTF-8 like the
// program's other files; read with a mark, else as UTF-8 when valid, else as Windows-1252, so
// a session written in the ANSI code page opens too.

#include <QSize>
#include <QString>
#include <QStringList>

struct TSessionLine
{
    QString FileName;
    bool Maximised = false;
    int Top = -1053; // -1053: no rectangle, the window takes the default place
    int Left = 0;
    int Width = 0;
    int Height = 0;
};

QString FormatSessionLine(const TSessionLine &Line);
// A line's fields. A line of more than six fields keeps every ";" but the last five in its file
// name, so a path holding ";" comes back whole; with fewer, the missing fields are empty. Top
// is -1053 and the others 0 when their field is not a whole number.
TSessionLine ParseSessionLine(const QString &Text);

// The line's window kept inside a document area of size Area: no larger than the area and
// moved so that it shows whole. A line without a rectangle keeps none; an empty area gives none
// (the window takes the default place).
TSessionLine FitSessionLine(const TSessionLine &Line, const QSize &Area);

// Raises EFCreateError when the file cannot be written (the old file is then left as it was).
void WriteSessionFile(const QString &Path, const QList<TSessionLine> &Lines);
// Raises EFOpenError when the file cannot be read. An empty file gives no line.
QList<TSessionLine> ReadSessionFile(const QString &Path);
