/*
 * Converts text to and from hexadecimal digits and percent-encoded form, and offers helpers to run
 * a conversion line by line with the breaks kept. The hexadecimal functions work on UTF-16 units,
 * the URL functions on UTF-8 bytes. DecoderURL works in two passes: it resolves the escapes, then
 * checks the result as UTF-8 and puts back the escapes that do not fit.
 */
#include "tools/core/conversions.h"

#include <QByteArray>

#include <array>

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

int HexValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    return -1;
}

// The bytes URL encoding copies: letters, digits and "-._~".
constexpr std::array<bool, 256> KeptBytes()
{
    std::array<bool, 256> kept {};
    for (int c = '0'; c <= '9'; ++c)
        kept[c] = true;
    for (int c = 'A'; c <= 'Z'; ++c)
        kept[c] = true;
    for (int c = 'a'; c <= 'z'; ++c)
        kept[c] = true;
    kept['-'] = kept['.'] = kept['_'] = kept['~'] = true;
    return kept;
}
// Indexed by an unsigned byte; a signed char above 127 would give a negative index.
constexpr std::array<bool, 256> kKept = KeptBytes();

int HexByte(char a, char b)
{
    const int high = HexValue(char16_t(uchar(a)));
    const int low = HexValue(char16_t(uchar(b)));
    return high < 0 || low < 0 ? -1 : high * 16 + low;
}

// The length of the valid UTF-8 sequence at Bytes[i], 0 when there is none.
int Utf8SequenceAt(const uchar *Bytes, qsizetype Size, qsizetype i)
{
    const uchar b = Bytes[i];
    if (b < 0x80)
        return 1;
    int length = 0;
    uchar low = 0x80, high = 0xBF;
    // 0xC0 and 0xC1 could only start overlong forms, so two-byte sequences begin at 0xC2.
    if (b >= 0xC2 && b <= 0xDF)
        length = 2;
    else if (b >= 0xE0 && b <= 0xEF) {
        length = 3;
        // Below 0xA0 the second byte would make an overlong form of a shorter sequence.
        if (b == 0xE0)
            low = 0xA0;
        else if (b == 0xED)
            high = 0x9F; // no surrogates
    } else if (b >= 0xF0 && b <= 0xF4) {
        length = 4;
        // The same rule for four bytes; after 0xF4 the limit 0x8F keeps the value at or below
        // U+10FFFF.
        if (b == 0xF0)
            low = 0x90;
        else if (b == 0xF4)
            high = 0x8F;
    } else
        return 0;
    if (i + length > Size)
        return 0;
    for (int k = 1; k < length; ++k) {
        const uchar c = Bytes[i + k];
        if (c < (k == 1 ? low : 0x80) || c > (k == 1 ? high : 0xBF))
            return 0;
    }
    return length;
}

} // namespace

QString CaracteresVersHexa(QStringView Text)
{
    // This count has to match the digits written below, since the buffer starts uninitialized and
    // is filled through a raw pointer. "A" takes two digits, "41"; U+0153 takes three, "153";
    // U+20AC takes four.
    qsizetype length = 0;
    for (const QChar ch : Text)
        length += ch.unicode() < 0x100 ? 2 : ch.unicode() < 0x1000 ? 3 : 4;
    QString result(length, Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(result.data());
    for (const QChar ch : Text) {
        const char16_t c = ch.unicode();
        if (c < 0x100) {
            out[0] = char16_t(kHexDigits[c >> 4]);
            out[1] = char16_t(kHexDigits[c & 15]);
            out += 2;
            continue;
        }
        const int digits = c < 0x1000 ? 3 : 4;
        for (int d = digits - 1; d >= 0; --d)
            *out++ = char16_t(kHexDigits[(c >> (4 * d)) & 15]);
    }
    return result;
}

// Reads two digits as one character from 0 to 255: "4142" gives "AB". On failure BadPair, when
// given, receives the index where the bad pair starts, and no partial text is returned.
std::optional<QString> HexaVersCaracteres(QStringView Text, qsizetype *BadPair)
{
    QString result;
    result.reserve(Text.size() / 2 + 1);
    for (qsizetype i = 0; i < Text.size(); i += 2) {
        const int high = HexValue(Text[i].unicode());
        // An odd last digit stands alone: "417" gives "A" and the character 7.
        if (i + 1 == Text.size()) {
            if (high < 0) {
                if (BadPair)
                    *BadPair = i;
                return std::nullopt;
            }
            result.append(QChar(char16_t(high)));
            break;
        }
        const int low = HexValue(Text[i + 1].unicode());
        if (high < 0 || low < 0) {
            if (BadPair)
                *BadPair = i;
            return std::nullopt;
        }
        result.append(QChar(char16_t(high * 16 + low)));
    }
    return result;
}

QString EncoderURL(QStringView Text)
{
    const QByteArray bytes = Text.toUtf8();
    QByteArray out;
    // Three bytes per input byte is the largest result, so the writes through o stay inside the
    // buffer.
    out.resize(bytes.size() * 3);
    char *o = out.data();
    const char *b = bytes.constData();
    const qsizetype size = bytes.size();
    for (qsizetype i = 0; i < size; ++i) {
        const uchar c = uchar(b[i]);
        // The middle case leaves an escape already present as it is: its two digits are kept bytes
        // and follow unchanged. So "%20" stays "%20", while "50%" becomes "50%25" and a space
        // becomes "%20".
        if (kKept[c]) {
            *o++ = char(c);
        } else if (c == '%' && i + 2 < size && HexByte(b[i + 1], b[i + 2]) >= 0) {
            *o++ = '%';
        } else {
            *o++ = '%';
            *o++ = kHexDigits[c >> 4];
            *o++ = kHexDigits[c & 15];
        }
    }
    out.truncate(o - out.data());
    return QString::fromLatin1(out);
}

QString DecoderURL(QStringView Text)
{
    const QByteArray bytes = Text.toUtf8();
    const qsizetype size = bytes.size();
    // The decoded bytes, and for each where its escape began in the input (-1: copied).
    QByteArray decoded;
    decoded.reserve(size);
    std::vector<qsizetype> escapeAt;
    escapeAt.reserve(size_t(size));
    const char *b = bytes.constData();
    for (qsizetype i = 0; i < size; ++i) {
        const int value = b[i] == '%' && i + 2 < size ? HexByte(b[i + 1], b[i + 2]) : -1;
        if (value >= 0) {
            decoded.append(char(value));
            escapeAt.push_back(i);
            // With the loop's own increment this passes the three characters of the escape.
            i += 2;
        } else {
            decoded.append(b[i]);
            escapeAt.push_back(-1);
        }
    }
    QByteArray valid;
    valid.reserve(decoded.size());
    const uchar *d = reinterpret_cast<const uchar *>(decoded.constData());
    for (qsizetype i = 0; i < decoded.size();) {
        // "%C3%A9" decodes to a valid pair and becomes one character; a lone "%E9" fits no
        // sequence and goes back as the same three characters.
        const int length = Utf8SequenceAt(d, decoded.size(), i);
        if (length > 0) {
            valid.append(decoded.constData() + i, length);
            i += length;
        } else {
            // Only an escape can start a run that is not UTF-8: the text's own bytes are.
            valid.append(b + escapeAt[size_t(i)], 3);
            ++i;
        }
    }
    return QString::fromUtf8(valid);
}

QString ConvertLines(QStringView Text, const std::function<QString(QStringView Line)> &Convert)
{
    QString result;
    result.reserve(Text.size());
    qsizetype start = 0;
    const qsizetype size = Text.size();
    // The test allows start == size so that an empty text still gets one Convert call, with an
    // empty line.
    while (start <= size) {
        qsizetype end = start;
        while (end < size && Text[end] != u'\r' && Text[end] != u'\n')
            ++end;
        result.append(Convert(Text.sliced(start, end - start)));
        if (end == size)
            break;
        const qsizetype breakLength
            = Text[end] == u'\r' && end + 1 < size && Text[end + 1] == u'\n' ? 2 : 1;
        result.append(Text.sliced(end, breakLength));
        start = end + breakLength;
        if (start == size)
            break; // a final break: no line after it
    }
    return result;
}

QString FirstLineBreak(QStringView Text, const QString &Fallback)
{
    for (qsizetype i = 0; i < Text.size(); ++i) {
        if (Text[i] == u'\n')
            return QStringLiteral("\n");
        // The next unit tells CR LF from a lone CR; a CR at the very end counts as lone.
        if (Text[i] == u'\r')
            return i + 1 < Text.size() && Text[i + 1] == u'\n' ? QStringLiteral("\r\n")
                                                               : QStringLiteral("\r");
    }
    return Fallback;
}
