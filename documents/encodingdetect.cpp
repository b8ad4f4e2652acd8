#include "documents/encodingdetect.h"

#include "documents/fileroutines.h"

#include <QFile>
#include <algorithm>
#include <atomic>
#include <memory>

namespace {

std::atomic<int> TestSizeKB {32};

// Continuation bytes after a lead byte.
int TrailingBytes(unsigned char b)
{
    if (b < 0xC0)
        return 0;
    if (b < 0xE0)
        return 1;
    if (b < 0xF0)
        return 2;
    if (b < 0xF8)
        return 3;
    if (b < 0xFC)
        return 4;
    return 5;
}

QByteArray ReadStart(QIODevice &file, qint64 count, bool &ok)
{
    ok = file.seek(0);
    if (!ok)
        return {};
    QByteArray bytes(count, '\0');
    const qint64 got = file.read(bytes.data(), count);
    ok = got >= 0;
    bytes.truncate(std::max<qint64>(got, 0));
    return bytes;
}

} // namespace

bool IsValidUtf8(QByteArrayView buffer, bool acceptCut)
{
    int expected = 0;
    bool multiByte = false;
    for (const char c : buffer) {
        const auto b = static_cast<unsigned char>(c);
        if (b == 0)
            break;
        const bool continuation = b >= 0x80 && b <= 0xBF;
        if (expected > 0) {
            if (!continuation)
                return false;
            --expected;
            multiByte = true;
        } else if (!continuation) {
            expected = TrailingBytes(b);
        } else {
            return false;
        }
    }
    return multiByte && (acceptCut || expected == 0);
}

int Utf8TestSizeKB()
{
    return TestSizeKB.load();
}

void SetUtf8TestSizeKB(int sizeKB)
{
    TestSizeKB.store(sizeKB);
}

bool HasUtf16Bom(QIODevice &file)
{
    bool ok;
    const QByteArray b = ReadStart(file, 2, ok);
    return ok && (b == "\xFF\xFE" || b == "\xFE\xFF");
}

bool LooksUtf16NoBom(QIODevice &file, bool &bigEndian)
{
    bool ok;
    const QByteArray b = ReadStart(file, 4, ok);
    if (!ok || b.size() < 4)
        return false;
    bigEndian = b[0] == 0 && b[2] == 0;
    return bigEndian || (b[1] == 0 && b[3] == 0);
}

bool HasUtf8Bom(QIODevice &file)
{
    bool ok;
    const QByteArray b = ReadStart(file, 3, ok);
    return ok && b == "\xEF\xBB\xBF";
}

bool ContentIsUtf8(QIODevice &file)
{
    const qint64 size = qint64(std::clamp(Utf8TestSizeKB(), 1, 10240)) * 1024;
    bool ok;
    // One byte short of the size, as the buffer always ended with a zero byte.
    const QByteArray b = ReadStart(file, size - 1, ok);
    return ok && IsValidUtf8(b, true);
}

bool XmlPrologSaysUtf8(const QString &text)
{
    const QString open = QStringLiteral("<?xml ");
    if (!text.contains(open))
        return false;
    QString t = TextBefore(TextAfter(text, open), QStringLiteral("?>"));
    const QString encoding = QStringLiteral("encoding=");
    if (!t.contains(encoding))
        return false;
    t = TextBetween(TextAfter(t, encoding), QStringLiteral("\""), QStringLiteral("\""));
    return t.toUpper() == u"UTF-8";
}

bool IsXmlUtf8NoBom(const QString &path)
{
    const std::unique_ptr<QFile> file = OpenForReadShared(path);
    if (!file || HasUtf8Bom(*file))
        return false;
    bool ok;
    QByteArray b = ReadStart(*file, 100, ok);
    if (!ok)
        return false;
    const qsizetype zero = b.indexOf('\0');
    if (zero >= 0)
        b.truncate(zero);
    return XmlPrologSaysUtf8(QString::fromLatin1(b));
}

bool IsUtf8NoBom(const QString &path)
{
    const std::unique_ptr<QFile> file = OpenForReadShared(path);
    return file && !HasUtf8Bom(*file) && ContentIsUtf8(*file);
}

bool IsUtf16NoBom(const QString &path, bool &bigEndian)
{
    const std::unique_ptr<QFile> file = OpenForReadShared(path);
    return file && LooksUtf16NoBom(*file, bigEndian);
}

bool HasBom(const QString &path)
{
    const std::unique_ptr<QFile> file = OpenForReadShared(path);
    return file && (HasUtf16Bom(*file) || HasUtf8Bom(*file));
}
