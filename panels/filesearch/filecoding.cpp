/*
 * Turns a file's bytes into text plus the coding they were in, and text back into bytes of a given
 * coding. DecodeFileBytes reports in RoundTrips whether the way back is open; a caller that
 * rewrites checks it, edits the text and passes the same Coding to EncodeFileText. Each decoding
 * branch needs its exact counterpart there, mark included, or untouched parts of a file would
 * change. IsValidUtf8 only answers yes or no and builds no text.
 */
#include "panels/filesearch/filecoding.h"

#include "platform/core/textfile.h"

#include <QtEndian>

#include <cstring>

namespace {

// Windows-1252 from 0x80 to 0x9F; the five bytes the code page leaves out stand for the C1
// control of the same value, as the decoder reads them.
constexpr char16_t kHigh1252[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C,
    0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// From skips the mark. The division drops an odd last byte: 7 bytes from 2 on give 2 units. Units
// are copied without checking surrogates, as the encoder also writes them.
QString DecodeUtf16(const QByteArray &Bytes, qsizetype From, bool BigEndian)
{
    const qsizetype units = (Bytes.size() - From) / 2;
    QString text(units, Qt::Uninitialized);
    const uchar *in = reinterpret_cast<const uchar *>(Bytes.constData()) + From;
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    for (qsizetype i = 0; i < units; ++i)
        out[i] = BigEndian ? qFromBigEndian<quint16>(in + 2 * i)
                           : qFromLittleEndian<quint16>(in + 2 * i);
    return text;
}

// On false, Bytes holds a half-written result that the caller has to clear.
bool Encode1252(QStringView Text, QByteArray &Bytes)
{
    Bytes.resize(Text.size());
    char *out = Bytes.data();
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const char16_t c = Text[i].unicode();
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            out[i] = char(c);
            continue;
        }
        // Looks the character up backwards: 0x0153 stands at index 28, so its byte is 0x80 + 28 =
        // 0x9C. A character not in the table has no byte.
        int byte = -1;
        for (int k = 0; k < 32; ++k)
            if (kHigh1252[k] == c)
                byte = 0x80 + k;
        if (byte < 0)
            return false;
        out[i] = char(byte);
    }
    return true;
}

} // namespace

bool IsValidUtf8(const char *Bytes, qsizetype Size)
{
    const auto *p = reinterpret_cast<const unsigned char *>(Bytes);
    const unsigned char *end = p + Size;
    while (p < end) {
        // Runs of ASCII go eight bytes at a time.
        while (end - p >= 8) {
            quint64 word;
            // Copied because p may not be aligned for an eight-byte read; the mask then tests the
            // top bit of all eight bytes at once.
            memcpy(&word, p, 8);
            if (word & 0x8080808080808080ull)
                break;
            p += 8;
        }
        if (p == end)
            break;
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int extra;
        unsigned min;
        unsigned code;
        // C0 and C1 are left out since they could only begin overlong forms, and F5 and above
        // since they would pass U+10FFFF. A stray continuation byte also ends in the refusal
        // below.
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            min = 0x80;
            code = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            min = 0x800;
            code = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            min = 0x10000;
            code = c & 0x07;
        } else {
            return false;
        }
        // The lead and its followers must all fit: E2 82 at the end has 2 bytes left where 3 are
        // needed.
        if (end - p <= extra)
            return false;
        for (int i = 1; i <= extra; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (p[i] & 0x3F);
        }
        // Catches what the lead byte alone cannot: E0 80 AF comes to 0x2F, below the 0x800 of its
        // length, and ED A0 80 comes to the surrogate 0xD800.
        if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        p += extra + 1;
    }
    return true;
}

TDecodedFile DecodeFileBytes(const QByteArray &Bytes)
{
    TDecodedFile file;
    switch (DetectBom(Bytes)) {
    case TTextBomKind::Utf8:
        file.Coding = TFileCoding::Utf8Bom;
        file.RoundTrips = DecodeUtf8Checked(Bytes.mid(3), file.Text);
        return file;
    case TTextBomKind::Utf16LE:
    case TTextBomKind::Utf16BE: {
        const bool big = DetectBom(Bytes) == TTextBomKind::Utf16BE;
        file.Coding = big ? TFileCoding::Utf16BE : TFileCoding::Utf16LE;
        file.Text = DecodeUtf16(Bytes, 2, big);
        file.RoundTrips = Bytes.size() % 2 == 0;
        return file;
    }
    case TTextBomKind::None:
        break;
    }
    // Set before the coding is chosen, so it holds for both codings without a mark.
    file.RoundTrips = !Bytes.contains('\0');
    // Pure ASCII passes as UTF-8, so an accented letter put into such a file is later written as
    // UTF-8.
    if (DecodeUtf8Checked(Bytes, file.Text)) {
        file.Coding = TFileCoding::Utf8;
    } else {
        file.Coding = TFileCoding::Windows1252;
        file.Text = DecodeWindows1252(Bytes);
    }
    return file;
}

bool EncodeFileText(QStringView Text, TFileCoding Coding, QByteArray &Bytes)
{
    Bytes.clear();
    switch (Coding) {
    case TFileCoding::Utf8:
    case TFileCoding::Utf8Bom: {
        // A lone surrogate has no UTF-8 form.
        for (qsizetype i = 0; i < Text.size(); ++i) {
            const QChar c = Text[i];
            // A proper pair is stepped over whole. The check is needed because toUtf8 reports no
            // failure and would put a substitute for a lone half.
            if (c.isHighSurrogate() && i + 1 < Text.size() && Text[i + 1].isLowSurrogate())
                ++i;
            else if (c.isSurrogate())
                return false;
        }
        Bytes = Text.toUtf8();
        if (Coding == TFileCoding::Utf8Bom)
            Bytes.prepend("\xEF\xBB\xBF");
        return true;
    }
    case TFileCoding::Utf16LE:
    case TFileCoding::Utf16BE: {
        const bool big = Coding == TFileCoding::Utf16BE;
        // Two bytes for the mark and two per unit: "ab" takes 6.
        Bytes.resize(2 + 2 * Text.size());
        uchar *out = reinterpret_cast<uchar *>(Bytes.data());
        const auto put = [big](uchar *At, quint16 Unit) {
            if (big)
                qToBigEndian(Unit, At);
            else
                qToLittleEndian(Unit, At);
        };
        // Written through the same function as the text, so the mark comes out as FF FE or FE FF
        // to match.
        put(out, 0xFEFF);
        for (qsizetype i = 0; i < Text.size(); ++i)
            put(out + 2 + 2 * i, Text[i].unicode());
        return true;
    }
    case TFileCoding::Windows1252:
        if (Encode1252(Text, Bytes))
            return true;
        Bytes.clear();
        return false;
    }
    return false;
}
