/*
 * Converts integers, floats and dates to text, reads integers back, and trims, folds and compares
 * strings. TryStrToInt64 holds the whole integer grammar: StrToInt64 and StrToInt turn its refusal
 * into EConvertError, the Def forms into the default, and the int forms add a range check. The
 * plain case functions change ASCII letters only, while the Ansi ones follow Unicode or the
 * locale. FloatToStr and FormatDateTime use the default QLocale, so their output varies with it.
 * The per-thread collators are the only state kept between calls.
 */
#include "platform/core/runtime.h"

#include "platform/core/exception.h"

#include <QCollator>
#include <QLocale>
#include <cmath>
#include <limits>

QString IntToStr(int64_t value)
{
    return QString::number(value);
}

QString IntToHex(int64_t value, int digits)
{
    // The cast shows a negative number as its 64-bit pattern, so -1 gives sixteen F. `digits` is a
    // minimum: 255 with 4 gives 00FF, and longer results are not cut.
    return QString::number(static_cast<quint64>(value), 16).toUpper().rightJustified(digits, u'0');
}

int HexDigitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    // Zero is a valid digit, so callers must test for a negative result, not for zero.
    return -1;
}

// Takes leading spaces, a sign, then a "$", "0x" or "x" prefix, in that order: " -$1F" gives -31.
// Trailing characters, blanks included, make it fail, and `value` is written only on success.
bool TryStrToInt64(const QString &text, int64_t &value)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i] == u' ')
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    int base = 10;
    if (i < n && text[i] == u'$') {
        base = 16;
        ++i;
    } else if (i + 1 < n && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        base = 16;
        i += 2;
    } else if (i < n && (text[i] == u'x' || text[i] == u'X')) {
        base = 16;
        ++i;
    }
    // Empty text, a lone sign and a bare prefix stop here, as at least one digit is required.
    if (i >= n)
        return false;
    // Accumulate as unsigned so INT64_MIN parses; the limit depends on the sign.
    const uint64_t limit = negative ? uint64_t(std::numeric_limits<int64_t>::max()) + 1
                                    : uint64_t(std::numeric_limits<int64_t>::max());
    uint64_t acc = 0;
    for (; i < n; ++i) {
        const char16_t c = text[i].unicode();
        int digit;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (base == 16 && c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (base == 16 && c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        else
            return false;
        // Tested before multiplying, so acc cannot wrap. With acc at 922337203685477580, a further
        // digit 8 is refused for a positive number but accepted for a negative one, whose limit is
        // one higher.
        if (acc > (limit - digit) / base)
            return false;
        acc = acc * base + digit;
    }
    // Negated while unsigned, because the magnitude of INT64_MIN does not fit in int64_t.
    value = negative ? int64_t(0 - acc) : int64_t(acc);
    return true;
}

static EConvertError NotAnInteger(const QString &text)
{
    return EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
}

int64_t StrToInt64(const QString &text)
{
    int64_t v;
    if (!TryStrToInt64(text, v))
        throw NotAnInteger(text);
    return v;
}

int64_t StrToInt64Def(const QString &text, int64_t defaultValue)
{
    int64_t v;
    return TryStrToInt64(text, v) ? v : defaultValue;
}

int StrToInt(const QString &text)
{
    const int64_t v = StrToInt64(text);
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        throw NotAnInteger(text);
    return int(v);
}

int StrToIntDef(const QString &text, int defaultValue)
{
    int64_t v;
    if (!TryStrToInt64(text, v) || v < std::numeric_limits<int>::min()
        || v > std::numeric_limits<int>::max())
        return defaultValue;
    return int(v);
}

QString FloatToStr(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    if (value == 0)
        return QStringLiteral("0");

    // "d.dddddddddddddde±x": 15 significant digits, correctly rounded.
    const QString sci = QString::number(std::fabs(value), 'e', 14);
    const qsizetype ePos = sci.indexOf(u'e');
    QString digits = sci.left(ePos).remove(u'.');
    const int exponent = sci.mid(ePos + 1).toInt();
    // The digits carry no point here, so cutting zeros loses nothing: the exponent still holds the
    // scale. One digit always stays.
    while (digits.size() > 1 && digits.endsWith(u'0'))
        digits.chop(1);

    const QString sep = QLocale().decimalPoint();
    QString out;
    // Plain notation for exponents -5 to 14. With a point as separator, 0.00123 has digits 123 and
    // exponent -3, so two zeros go in front; 1500 has digits 15 and exponent 3, so two zeros
    // follow; 12.5 has digits 125 and exponent 1, so the separator comes after two digits. Beyond
    // that range, 2.5e-7 becomes 2.5E-7.
    if (exponent >= -5 && exponent < 15) {
        if (exponent < 0) {
            out = QStringLiteral("0") + sep + QString(-exponent - 1, u'0') + digits;
        } else if (digits.size() <= exponent + 1) {
            out = digits + QString(exponent + 1 - digits.size(), u'0');
        } else {
            out = digits.left(exponent + 1) + sep + digits.mid(exponent + 1);
        }
    } else {
        out = digits.left(1);
        if (digits.size() > 1)
            out += sep + digits.mid(1);
        out += u'E' + QString::number(exponent);
    }
    return value < 0 ? u'-' + out : out;
}

QString TrimLeft(const QString &s)
{
    qsizetype i = 0;
    // Everything up to the space goes, tabs, line breaks and other control characters included; a
    // no-break space (U+00A0) stays.
    while (i < s.size() && s[i].unicode() <= u' ')
        ++i;
    return s.mid(i);
}

QString TrimRight(const QString &s)
{
    qsizetype n = s.size();
    while (n > 0 && s[n - 1].unicode() <= u' ')
        --n;
    return s.left(n);
}

QString Trim(const QString &s)
{
    return TrimLeft(TrimRight(s));
}

static char16_t AsciiUpper(char16_t c)
{
    return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c;
}

static char16_t AsciiLower(char16_t c)
{
    return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
}

QString UpperCase(const QString &s)
{
    QString r = s;
    for (QChar &c : r)
        c = QChar(AsciiUpper(c.unicode()));
    return r;
}

QString LowerCase(const QString &s)
{
    QString r = s;
    for (QChar &c : r)
        c = QChar(AsciiLower(c.unicode()));
    return r;
}

// Orders by the first differing character once folded to upper case, so "_" sorts after the
// letters. When one text begins the other, the shorter comes first.
int CompareText(const QString &a, const QString &b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const int d = int(AsciiUpper(a[i].unicode())) - int(AsciiUpper(b[i].unicode()));
        if (d != 0)
            return d;
    }
    return int(a.size() - b.size());
}

bool SameText(const QString &a, const QString &b)
{
    return a.size() == b.size() && CompareText(a, b) == 0;
}

QString AnsiUpperCase(const QString &s)
{
    return s.toUpper();
}

QString AnsiLowerCase(const QString &s)
{
    return s.toLower();
}

static QCollator &Collator(bool ignoreCase)
{
    // A collator is costly to build; one per thread and kind, bound to the default locale.
    thread_local QCollator sensitive = [] {
        // The locale is read at a thread's first call; a later QLocale::setDefault does not reach
        // collators already built.
        QCollator c {QLocale()};
        c.setCaseSensitivity(Qt::CaseSensitive);
        return c;
    }();
    thread_local QCollator insensitive = [] {
        QCollator c {QLocale()};
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return ignoreCase ? insensitive : sensitive;
}

int AnsiCompareText(const QString &a, const QString &b)
{
    return Collator(true).compare(a, b);
}

int AnsiCompareStr(const QString &a, const QString &b)
{
    return Collator(false).compare(a, b);
}

bool AnsiSameText(const QString &a, const QString &b)
{
    // Uses Unicode case folding and not the collator, so the answer does not depend on the locale
    // and may differ from AnsiCompareText returning 0.
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

int64_t Round(double value)
{
    // Under the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives
    // 4. The value must fit in int64_t, as the cast is undefined otherwise.
    return int64_t(std::nearbyint(value));
}

int64_t Trunc(double value)
{
    return int64_t(std::trunc(value));
}

namespace {

// Counts how many times `c` repeats from `i` (case-insensitive: "DD" and "dd" are one pattern).
qsizetype RunLength(const QString &p, qsizetype i, char16_t c)
{
    // `c` must come in lower case, since only the pattern's side is folded.
    qsizetype n = 0;
    while (i + n < p.size() && AsciiLower(p[i + n].unicode()) == c)
        ++n;
    return n;
}

QString Padded(int value, int width)
{
    return QString::number(value).rightJustified(width, u'0');
}

} // namespace

// Walks the pattern run by run: the letter picks the field and the run's length its form, so on
// the 7th "d" gives 7 and "dd" gives 07.
QString FormatDateTime(const QString &pattern, const QDateTime &when)
{
    const QDate date = when.date();
    const QTime time = when.time();
    const QLocale locale;
    QString out;
    bool afterHour = false;
    qsizetype i = 0;
    while (i < pattern.size()) {
        const char16_t raw = pattern[i].unicode();
        const char16_t c = AsciiLower(raw);
        if (raw == u'"' || raw == u'\'') {
            const qsizetype end = pattern.indexOf(QChar(raw), i + 1);
            // Quoted text is copied as it stands; without a closing quote, the rest of the pattern
            // is taken.
            const qsizetype stop = end < 0 ? pattern.size() : end;
            out += pattern.mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        qsizetype n = RunLength(pattern, i, c);
        switch (c) {
        case u'd':
            if (n == 1 || n == 2)
                out += Padded(date.day(), int(n));
            else if (n == 3)
                out += locale.dayName(date.dayOfWeek(), QLocale::ShortFormat);
            else
                out += locale.dayName(date.dayOfWeek(), QLocale::LongFormat);
            break;
        case u'm':
            // After an hour, "m" or "mm" means minutes, as in "hh:mm"; three or more still give
            // the month's name.
            if (afterHour && n <= 2) {
                out += Padded(time.minute(), int(n));
            } else if (n <= 2) {
                out += Padded(date.month(), int(n));
            } else if (n == 3) {
                out += locale.monthName(date.month(), QLocale::ShortFormat);
            } else {
                out += locale.monthName(date.month(), QLocale::LongFormat);
            }
            break;
        case u'y':
            out += n <= 2 ? Padded(date.year() % 100, 2) : Padded(date.year(), 4);
            break;
        case u'h':
            // n is also how far the pattern index advances, so the cap leaves any further "h" to
            // start a run of its own.
            n = std::min<qsizetype>(n, 2);
            out += Padded(time.hour(), int(n));
            break;
        case u'n':
            n = std::min<qsizetype>(n, 2);
            out += Padded(time.minute(), int(n));
            break;
        case u's':
            n = std::min<qsizetype>(n, 2);
            out += Padded(time.second(), int(n));
            break;
        case u'z':
            n = n >= 3 ? 3 : 1;
            out += Padded(time.msec(), int(n));
            break;
        default:
            // Separators skip the afterHour update below, which is how the colon in "hh:mm" leaves
            // the hour remembered.
            out += QChar(raw);
            i += 1;
            continue;
        }
        // Any other field clears the flag, the minutes themselves included: in "hh:mm dd/mm" the
        // second "mm" is the month.
        afterHour = c == u'h';
        i += n;
    }
    return out;
}
