/*
 * Judges a file's encoding from its first bytes. The tests work on byte views; the device
 * overloads rewind the file, read as many bytes as their test needs and pass them to the view
 * overload, and the path functions open the file first and answer false when that fails. The XML
 * test turns the bytes into text and cuts the declaration out with the substring routines of
 * fileroutines. The size limit of the UTF-8 test is one atomic shared by the whole process, so a
 * change applies from the next call.
 */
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
    // Expects a byte that is not itself a continuation byte, since 80..BF would also answer 0
    // here. E2, the lead byte of the three-byte euro sign, gives 2.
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
    // A short read is no failure: the array is cut to what arrived, and the callers' tests handle
    // fewer bytes than asked for.
    ok = got >= 0;
    bytes.truncate(std::max<qint64>(got, 0));
    return bytes;
}

// The bytes an XML prolog is looked for in.
constexpr qsizetype kXmlPrologSize = 100;

// One byte short of the test size, as the buffer always ended with a zero byte.
qint64 Utf8CheckedSize()
{
    // The stored setting is clamped here, at use, so Utf8TestSizeKB still returns the raw value.
    // With 32 the result is 32767 bytes.
    return qint64(std::clamp(TestSizeKB.load(), 1, 10240)) * 1024 - 1;
}

} // namespace

bool IsValidUtf8(QByteArrayView buffer, bool acceptCut)
{
    int expected = 0;
    bool multiByte = false;
    for (const char c : buffer) {
        const auto b = static_cast<unsigned char>(c);
        // A zero byte ends the walk like the end of the buffer, so a sequence it interrupts counts
        // as cut, not as invalid.
        if (b == 0)
            break;
        const bool continuation = b >= 0x80 && b <= 0xBF;
        if (expected > 0) {
            if (!continuation)
                return false;
            --expected;
            // Set at the first continuation byte, not at the lead byte. C3 A9 takes `expected`
            // from 1 to 0 and passes; a lone C3 at the end leaves this false and fails even with
            // `acceptCut`.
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

qint64 HeadSize()
{
    // Takes the largest need of the view tests, so one read serves them all: with 32 KB, the
    // maximum of 32767, 32768 and 100.
    return std::max<qint64>({Utf8CheckedSize(), qint64(Utf8TestSizeKB()) * 1024, kXmlPrologSize});
}

bool HasUtf16Bom(QByteArrayView head)
{
    // The size is limited first because first() must not be asked for more bytes than the view
    // holds; a shorter head simply compares unequal.
    const QByteArrayView b = head.first(std::min<qsizetype>(head.size(), 2));
    return b == "\xFF\xFE" || b == "\xFE\xFF";
}

bool LooksUtf16NoBom(QByteArrayView b, bool &bigEndian)
{
    if (b.size() < 4)
        return false;
    // Only the high bytes of the first two units are looked at: 41 00 42 00 is little endian, 00
    // 41 00 42 big endian. Four zero bytes count as big endian. Below four bytes `bigEndian` is
    // left as the caller set it.
    bigEndian = b[0] == 0 && b[2] == 0;
    return bigEndian || (b[1] == 0 && b[3] == 0);
}

bool HasUtf8Bom(QByteArrayView head)
{
    return head.first(std::min<qsizetype>(head.size(), 3)) == "\xEF\xBB\xBF";
}

bool ContentIsUtf8(QByteArrayView head)
{
    // A cut is accepted because the size limit can fall in the middle of a character.
    return IsValidUtf8(head.first(std::min<qsizetype>(head.size(), Utf8CheckedSize())), true);
}

bool IsXmlUtf8NoBom(QByteArrayView head)
{
    if (HasUtf8Bom(head))
        return false;
    QByteArrayView b = head.first(std::min<qsizetype>(head.size(), kXmlPrologSize));
    const qsizetype zero = b.indexOf('\0');
    if (zero >= 0)
        b = b.first(zero);
    // Latin-1 maps each byte to one character, so the ASCII declaration survives whatever the
    // other bytes are.
    return XmlPrologSaysUtf8(QString::fromLatin1(b));
}

bool HasUtf16Bom(QIODevice &file)
{
    bool ok;
    const QByteArray b = ReadStart(file, 2, ok);
    return ok && HasUtf16Bom(QByteArrayView(b));
}

bool LooksUtf16NoBom(QIODevice &file, bool &bigEndian)
{
    bool ok;
    const QByteArray b = ReadStart(file, 4, ok);
    return ok && LooksUtf16NoBom(QByteArrayView(b), bigEndian);
}

bool HasUtf8Bom(QIODevice &file)
{
    bool ok;
    const QByteArray b = ReadStart(file, 3, ok);
    return ok && HasUtf8Bom(QByteArrayView(b));
}

bool ContentIsUtf8(QIODevice &file)
{
    bool ok;
    const QByteArray b = ReadStart(file, Utf8CheckedSize(), ok);
    return ok && ContentIsUtf8(QByteArrayView(b));
}

bool XmlPrologSaysUtf8(const QString &text)
{
    const QString open = QStringLiteral("<?xml ");
    if (!text.contains(open))
        return false;
    // Cutting at "?>" keeps an "encoding=" in the document's body from being taken for the
    // declaration's. From version="1.0" encoding="utf-8" the next steps keep "utf-8" with its
    // quotes, then the bare name, which is compared in upper case.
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
