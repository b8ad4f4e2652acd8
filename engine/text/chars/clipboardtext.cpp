/*
 * Moves text, raw formats and a block type byte to and from the clipboard. Writes gather in one
 * QMimeData held by the outermost open writer; nested writers, including those the free functions
 * make, forward to it, and its Close hands over all formats in one step. Reads ask the clipboard
 * itself, so they don't see what a writer is still gathering.
 */
#include "engine/text/chars/clipboardtext.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QStringDecoder>
#include <QStringEncoder>
#include <cstring>

namespace {
TClipboardWriter *gActiveWriter = nullptr;

QClipboard *AppClipboard()
{
    return QGuiApplication::clipboard();
}

const QMimeData *ClipboardData()
{
    QClipboard *c = AppClipboard();
    return c ? c->mimeData() : nullptr;
}

QString AnsiText(const QMimeData *data)
{
    if (!data || !data->hasFormat(QLatin1StringView(kAnsiTextMimeType)))
        return QString();
    QStringDecoder decoder("windows-1252");
    return decoder.decode(data->data(QLatin1StringView(kAnsiTextMimeType)));
}
} // namespace

// Only a writer that finds none active registers itself. A nested one keeps a plain pointer to the
// active writer, which must therefore outlive it, and its own Clipboard goes unused.
TClipboardWriter::TClipboardWriter(QClipboard *Clipboard)
    : FClipboard(Clipboard ? Clipboard : AppClipboard()), FOuter(gActiveWriter)
{
    if (!FOuter)
        gActiveWriter = this;
}

TClipboardWriter::~TClipboardWriter()
{
    Close();
}

TClipboardWriter *TClipboardWriter::Active()
{
    return gActiveWriter;
}

void TClipboardWriter::PutText(const QString &Text)
{
    if (FOuter) {
        FOuter->PutText(Text);
        return;
    }
    QStringEncoder encoder("windows-1252");
    PutData(QString::fromLatin1(kAnsiTextMimeType), encoder.encode(Text));
    if (!FData)
        FData = std::make_unique<QMimeData>();
    FData->setText(Text);
}

void TClipboardWriter::PutData(const QString &MimeType, const QByteArray &Data)
{
    if (FOuter) {
        FOuter->PutData(MimeType, Data);
        return;
    }
    if (!FData)
        FData = std::make_unique<QMimeData>();
    FData->setData(MimeType, Data);
}

void TClipboardWriter::Close()
{
    if (FClosed)
        return;
    FClosed = true;
    if (FOuter)
        return;
    // Unregistered before the hand-over, so code reacting to the clipboard change starts a writer
    // of its own. If nothing was put, the clipboard keeps its contents.
    gActiveWriter = nullptr;
    // The clipboard takes ownership of the data, hence release().
    if (FData && FClipboard)
        FClipboard->setMimeData(FData.release());
}

QString GetClipboardText()
{
    return MimeDataText(ClipboardData());
}

QString GetClipboardTextBest()
{
    return MimeDataTextBest(ClipboardData());
}

void SetClipboardText(const QString &Text)
{
    // Inside an open writer this one is nested and the text waits for the outer Close; otherwise
    // it is itself the active one and sends the text when it is destroyed on return.
    TClipboardWriter writer;
    TClipboardWriter::Active()->PutText(Text);
}

void WriteClipboardData(const QString &MimeType, const QByteArray &Data)
{
    TClipboardWriter writer;
    TClipboardWriter::Active()->PutData(MimeType, Data);
}

int ReadClipboardData(const QString &MimeType, void *Dest, int MaxLen)
{
    const QMimeData *data = ClipboardData();
    if (!data || !data->hasFormat(MimeType) || MaxLen <= 0)
        return 0;
    const QByteArray bytes = data->data(MimeType);
    // Longer data is cut: 10 bytes with MaxLen 4 copy 4 and return 4.
    const int n = int(qMin<qsizetype>(bytes.size(), MaxLen));
    std::memcpy(Dest, bytes.constData(), size_t(n));
    return n;
}

uint8_t GetClipboardBlockType()
{
    return MimeDataBlockType(ClipboardData());
}

void SetClipboardBlockType(uint8_t Value)
{
    WriteClipboardData(QString::fromLatin1(kBlockTypeMimeType), QByteArray(1, char(Value)));
}

QString MimeDataText(const QMimeData *Data)
{
    if (Data && Data->hasText())
        return Data->text();
    return AnsiText(Data);
}

QString MimeDataTextBest(const QMimeData *Data)
{
    // The desktop of old made the Unicode form from the 8-bit one when only that was put.
    const QString unicode = MimeDataText(Data);
    const QString ansi = AnsiText(Data);
    return ansi.count(u'?') < unicode.count(u'?') ? ansi : unicode;
}

uint8_t MimeDataBlockType(const QMimeData *Data)
{
    if (!Data || !Data->hasFormat(QLatin1StringView(kBlockTypeMimeType)))
        return 0;
    const QByteArray b = Data->data(QLatin1StringView(kBlockTypeMimeType));
    // A stored 0 can't be told from a missing or empty format.
    return b.isEmpty() ? 0 : uint8_t(b[0]);
}

QStringList ClipboardLines(const QString &Text)
{
    QStringList lines;
    const int n = int(Text.size());
    int start = 0;
    for (int i = 0; i < n; ++i) {
        const QChar c = Text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        lines << Text.mid(start, i - start);
        // CR LF counts as one break, so "a\r\n\nb" gives "a", "" and "b".
        if (c == u'\r' && i + 1 < n && Text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    // A final break opens no further line: "a\n" gives just "a", and empty text gives an empty
    // list.
    if (start < n)
        lines << Text.mid(start);
    return lines;
}
