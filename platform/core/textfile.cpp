/*
 * Turns raw bytes into text and text into lines. A byte-order mark picks the decoder and is cut
 * off. Unmarked bytes are tried as strict UTF-8 before Windows-1252, in that order because the
 * second step reports no failure and so could not hand over to the first. Apart from this, an
 * atomic counter tallies the document openings that callers report.
 */
#include "platform/core/textfile.h"

#include "platform/core/codepage.h"

#include <QFile>
#include <QStringDecoder>
#include <atomic>

TTextBomKind DetectBom(const QByteArray &bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return TTextBomKind::Utf8;
    if (bytes.startsWith("\xFF\xFE"))
        return TTextBomKind::Utf16LE;
    if (bytes.startsWith("\xFE\xFF"))
        return TTextBomKind::Utf16BE;
    return TTextBomKind::None;
}

// The mark, when there was one, is already cut off: a U+FEFF after it is text.
static QString Decode(QStringConverter::Encoding encoding, QByteArrayView bytes, bool *hadError)
{
    // Stateless makes a sequence cut short at the end, such as a final E2 82 in UTF-8, an error
    // instead of bytes held for a next call.
    QStringDecoder decoder(
        encoding, QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    // The conversion runs when the result becomes a QString, so hasError() has to be read after
    // this line.
    QString text = decoder.decode(bytes);
    if (hadError)
        *hadError = decoder.hasError();
    return text;
}

QString DecodeOwnText(const QByteArray &bytes, bool *replaced)
{
    if (replaced)
        *replaced = false;
    const QByteArrayView view(bytes);
    switch (DetectBom(bytes)) {
    case TTextBomKind::Utf8:
        return Decode(QStringConverter::Utf8, view.sliced(3), replaced);
    case TTextBomKind::Utf16LE:
        return Decode(QStringConverter::Utf16LE, view.sliced(2), replaced);
    case TTextBomKind::Utf16BE:
        return Decode(QStringConverter::Utf16BE, view.sliced(2), replaced);
    case TTextBomKind::None:
        break;
    }
    QString text;
    // A lone E9 fails here and becomes "é" below; the partly replaced text is dropped.
    if (DecodeUtf8Checked(bytes, text))
        return text;
    return DecodeWindows1252(bytes);
}

bool DecodeUtf8Checked(const QByteArray &bytes, QString &text)
{
    bool hadError = false;
    text = Decode(QStringConverter::Utf8, bytes, &hadError);
    return !hadError;
}

QString DecodeWindows1252(const QByteArray &bytes)
{
    return CodePageToUnicode(bytes, 1252);
}

QString LoadOwnTextFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(
            QStringLiteral("Cannot open file \"%1\". %2").arg(path, file.errorString()));
    return DecodeOwnText(file.readAll());
}

QStringList SplitLines(const QString &text)
{
    QStringList lines;
    const qsizetype n = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.mid(start, i - start));
        // CR LF counts as one end: "a\r\n\nb" gives "a", "" and "b".
        if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

namespace {
std::atomic<int> DocumentOpens {0};
} // namespace

void NoteDocumentFileOpened()
{
    DocumentOpens.fetch_add(1);
}

int DocumentOpenCount()
{
    return DocumentOpens.load();
}
