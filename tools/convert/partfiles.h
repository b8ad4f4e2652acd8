#pragma once
// Writing a document's part files: in the document's coding, mark and line end, through the
// safe writer, never over an existing file without one question, never over the document's
// own file.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "engine/text/chars/textcoding.h"

// How the document's text is stored.
struct TPartFormat
{
    TTextCoding Coding = tcUTF8;
    bool Signature = false; // a byte-order mark first
    TFontCharset CharSet = DEFAULT_CHARSET;
    int CodePage = 0;
    QString Break = QStringLiteral("\r\n"); // what ends each line of a part
};

// The bytes of one part's text (its lines each followed by the break): the mark when asked,
// then the text in the coding.
QByteArray PartBytes(const QString &Text, const TPartFormat &Format);

struct TPartWriting
{
    QStringList Written;    // the parts written, in order
    QString Error;          // why it stopped; empty when every part was written or none asked
    bool Refused = false;   // a part would have been the document's own file
    bool Cancelled = false; // the user would not replace the existing parts
};

// Writes Parts under Names (same count). IsOwnFile tells a name that is the document's file;
// Replace is asked once, with the existing names, before anything is written.
TPartWriting WriteParts(const QStringList &Parts, const QStringList &Names,
    const TPartFormat &Format, const std::function<bool(const QString &)> &IsOwnFile,
    const std::function<bool(const QStringList &Existing)> &Replace);
