#pragma once
// How the program reads text files it keeps for itself (settings, language files, lists, the
// output of a child program): byte-order mark if present, else UTF-8 when the bytes are valid
// UTF-8, else Windows-1252. What it writes back is UTF-8.

#include "platform/core/exception.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

enum class TTextBomKind {
    None,
    Utf8,
    Utf16LE,
    Utf16BE
};

// The byte-order mark at the start of `bytes`, if any.
TTextBomKind DetectBom(const QByteArray &bytes);

// Decodes by the rule above. `replaced`, when given, tells whether a byte-order-marked text held
// sequences that had to be replaced (the unmarked rule never replaces anything).
QString DecodeOwnText(const QByteArray &bytes, bool *replaced = nullptr);

// Strict UTF-8: false when the bytes hold any invalid sequence; `text` gets the decoding with
// replacement characters either way, so a caller can refuse to save it as is.
bool DecodeUtf8Checked(const QByteArray &bytes, QString &text);

// Windows-1252, with the five unassigned bytes kept as the C1 controls of the same value.
QString DecodeWindows1252(const QByteArray &bytes);

// Reads and decodes a whole file; raises EFOpenError when it cannot be opened.
QString LoadOwnTextFile(const QString &path);

// Cuts a text into lines at CR LF, a lone CR or a lone LF; a final line end makes no empty
// last line (so "" and "a\n" give 0 and 1 lines).
QStringList SplitLines(const QString &text);

// Every opening of a document's file for reading notes itself here, so a test can check that
// opening a document reads its file once.
void NoteDocumentFileOpened();
int DocumentOpenCount();
