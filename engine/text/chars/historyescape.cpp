/*
 * Converts between a UTF-16 string and a byte form in which # introduces two hexadecimal digits
 * and $ introduces four. Both directions work on single UTF-16 code units, so a character outside
 * the basic plane travels as two $ groups and comes back as the same surrogate pair.
 */
#include "engine/text/chars/historyescape.h"

#include "platform/core/runtime.h"

#include <QStringDecoder>

QByteArray EscapeHistoryText(const QString &S)
{
    static const char hex[] = "0123456789ABCDEF";
    QByteArray r;
    r.reserve(S.size());
    for (const QChar ch : S) {
        const char16_t c = ch.unicode();
        // The two markers are escaped as well, or a literal # followed by digits would be read
        // back as a code: # itself becomes #23, and U+20AC becomes $20AC.
        if (c < 0x20 || c == u'#' || c == u'$') {
            r += '#';
            r += hex[c >> 4];
            r += hex[c & 15];
        } else if (c <= 0xFF) {
            r += char(c);
        } else {
            r += '$';
            for (int shift = 12; shift >= 0; shift -= 4)
                r += hex[(c >> shift) & 15];
        }
    }
    return r;
}

// The value of `digits` hexadecimal digits at i, or -1 when they are not all there.
static int ReadHex(const QString &s, qsizetype i, int digits)
{
    if (i + digits > s.size())
        return -1;
    int v = 0;
    for (int k = 0; k < digits; ++k) {
        const int d = HexDigitValue(s[i + k]);
        if (d < 0)
            return -1;
        v = v * 16 + d;
    }
    return v;
}

QString UnescapeHistoryText(const QByteArray &S)
{
    QStringDecoder decoder("windows-1252");
    Q_ASSERT(decoder.isValid());
    const QString text = decoder.decode(S);
    QString r;
    r.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const int digits = c == u'#' ? 2 : c == u'$' ? 4 : 0;
        const int v = digits ? ReadHex(text, i + 1, digits) : -1;
        // A marker without its digits is copied alone and the scan resumes right after it, so ##41
        // yields #A.
        if (v < 0) {
            r += c;
        } else {
            r += QChar(char16_t(v));
            i += digits;
        }
    }
    return r;
}
