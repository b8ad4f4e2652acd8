#pragma once
// The network clipboard: one text file in a folder that several machines share. A copy writes
// the selected lines, each ended by CR LF; the code page of the system (Windows-1252) when every
// character fits, else UTF-8 with a byte-order mark, so no character is lost. A paste reads the
// lines back, the encoding told by the byte-order mark.

#include <QByteArray>
#include <QString>
#include <QStringList>

// Folder and file name as the settings give them, joined; empty when either is empty.
QString NetworkClipboardPath(const QString &Folder, const QString &Name);

// Text split at its line breaks (CR LF, LF or CR); a final break ends the last line and starts
// no other.
QStringList SplitTextLines(const QString &Text);

// The file's content for Text.
QByteArray EncodeNetworkClipboard(const QString &Text);
// The lines of a file's content.
QStringList DecodeNetworkClipboard(const QByteArray &Bytes);

// Writes Text to Path through the safe writer; raises EWriteError (with the reason) when the
// file could not be written, the old file then left as it was.
void WriteNetworkClipboard(const QString &Path, const QString &Text);
// The lines of the file at Path; raises EReadError when it cannot be read.
QStringList ReadNetworkClipboard(const QString &Path);
