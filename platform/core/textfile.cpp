#include "platform/core/textfile.h"

#include <QFile>
#include <QStringDecoder>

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

static QString Decode(QStringConverter::Encoding encoding, QByteArrayView bytes, bool *hadError)
{
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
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
    // 0x80..0x9F; the unassigned 81, 8D, 8F, 90 and 9D stay as their C1 control.
    static const char16_t high[32]
        = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
            0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
            0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        *out++ = (b >= 0x80 && b <= 0x9F) ? QChar(high[b - 0x80]) : QChar(b);
    }
    return text;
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
        if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}
