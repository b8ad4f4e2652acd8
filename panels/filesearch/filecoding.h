#pragma once
// How find in files reads a file and writes it back. A file is decoded by the program's own
// rule (byte-order mark, else UTF-8 when valid, else Windows-1252); a rewrite encodes the new
// text in the same coding with the same mark, so every byte outside the replaced spans comes
// back as it was. A file whose bytes would not come back is never rewritten.

#include <QByteArray>
#include <QString>
#include <QStringView>

enum class TFileCoding {
    Utf8,
    Utf8Bom,
    Utf16LE,
    Utf16BE,
    Windows1252
};

struct TDecodedFile
{
    TFileCoding Coding = TFileCoding::Utf8;
    QString Text;
    // Encoding Text again gives the file's bytes: false for invalid UTF-8 under a UTF-8 mark,
    // an odd byte under a UTF-16 mark, and a NUL in a file without a UTF-16 mark (a binary).
    bool RoundTrips = true;
};

TDecodedFile DecodeFileBytes(const QByteArray &Bytes);

// Whether the bytes are valid UTF-8 (no overlong forms, no surrogates, nothing past U+10FFFF),
// without decoding them.
bool IsValidUtf8(const char *Bytes, qsizetype Size);

// Text in Coding, with its mark; false (and nothing) when a character has no place in it.
bool EncodeFileText(QStringView Text, TFileCoding Coding, QByteArray &Bytes);
