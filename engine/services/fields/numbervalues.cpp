/*
 * Translates the number field's double to text and back for seven kinds of value, and decides
 * which characters may be typed and how far a step goes. FormatFieldValue and ParseFieldValue are
 * the two halves of one round trip: both take their date patterns from TFieldDateFormats::Of, so a
 * change to one needs its counterpart in the other. FilterFieldChar and FieldStep rely on the
 * separators and field order found there too. Nothing is remembered between calls; kind, precision
 * and locale come in as arguments.
 */
#include "engine/services/fields/numbervalues.h"

#include "platform/core/exception.h"
#include "platform/core/runtime.h"

#include <QTime>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Day 0 of the count: day 2 is 1900-01-01 and day -1 is 1899-12-29.
const QDate &DayZero()
{
    static const QDate zero(1899, 12, 30);
    return zero;
}

constexpr double MsPerDay = 86400000.0;

bool IsDateKind(TEditValueType Type)
{
    return Type == vtTime || Type == vtDate || Type == vtDateTime;
}

// Rounded to an integer the field can show; values past the 64-bit range (a real switched to an
// integer kind) stop at its ends, NaN is 0.
int64_t RoundForField(double V)
{
    // Tested first because std::clamp passes NaN through, and NaN has no integer value to convert
    // to.
    if (std::isnan(V))
        return 0;
    // Kept a little inside the 64-bit range, whose end is about 9.22e18: the largest int64_t has
    // no exact double and would round up to 2^63, which no longer fits.
    constexpr double Limit = 9.0e18;
    return Round(std::clamp(V, -Limit, Limit));
}

// A 32-bit value as the field shows it: negative numbers as their two's complement.
uint64_t AsUnsigned32(int64_t Value)
{
    // -1 becomes 0xFFFFFFFF, eight digits rather than sixteen. A value below the 32-bit range
    // keeps its 64-bit pattern, so -2147483649 gives 0xFFFFFFFF7FFFFFFF.
    if (Value < 0 && Value >= std::numeric_limits<int32_t>::min())
        return uint64_t(uint32_t(int32_t(Value)));
    return uint64_t(Value);
}

// A format pattern with every year run of fewer than four letters widened to "yyyy"; quoted
// text is kept as it is.
QString WithFullYear(const QString &Pattern)
{
    QString out;
    bool quoted = false;
    for (qsizetype i = 0; i < Pattern.size();) {
        const QChar c = Pattern.at(i);
        if (c == u'\'') {
            quoted = !quoted;
            out += c;
            ++i;
            continue;
        }
        // The run is measured as a whole, so that "dd.MM.yy" becomes "dd.MM.yyyy" and not one
        // "yyyy" for each letter.
        if (!quoted && c == u'y') {
            qsizetype run = 0;
            while (i + run < Pattern.size() && Pattern.at(i + run) == u'y')
                ++run;
            out += run < 4 ? QStringLiteral("yyyy") : QString(run, u'y');
            i += run;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

// The first character after the first run of one of Letters that is not a letter, a blank or
// quoted; Fallback when there is none.
QChar SeparatorAfter(const QString &Pattern, const QString &Letters, QChar Fallback)
{
    // For "dd.MM.yyyy" and the letters "dMy" the first loop stops at once, the second passes "dd",
    // and the full stop is returned. Only a single character is taken, so a pattern such as "d. M.
    // yyyy" also gives the full stop without its blank.
    qsizetype i = 0;
    while (i < Pattern.size() && !Letters.contains(Pattern.at(i)))
        ++i;
    while (i < Pattern.size() && Letters.contains(Pattern.at(i)))
        ++i;
    for (; i < Pattern.size(); ++i) {
        const QChar c = Pattern.at(i);
        if (!c.isLetter() && c != u'\'' && !c.isSpace())
            return c;
    }
    return Fallback;
}

} // namespace

QDateTime DaysToDateTime(double Days)
{
    // Beyond some million years a date means nothing; the day count stays inside 64 bits.
    if (!std::isfinite(Days) || std::fabs(Days) > 1e9)
        return QDateTime(DayZero(), QTime(0, 0), Qt::UTC);
    // Truncation goes towards zero and the fraction counts forward from midnight on both sides of
    // day 0: -1.25 is day -1 at 06:00, that is 1899-12-29 06:00.
    double whole = std::trunc(Days);
    qint64 ms = qint64(std::llround(std::fabs(Days - whole) * MsPerDay));
    // Rounding can reach 86400000, one past the last millisecond a QTime accepts. 1.9999999999
    // does so and becomes day 2 at 00:00.
    if (ms >= qint64(MsPerDay)) {
        ms -= qint64(MsPerDay);
        whole += Days < 0 ? -1 : 1;
    }
    return QDateTime(
        DayZero().addDays(qint64(whole)), QTime::fromMSecsSinceStartOfDay(int(ms)), Qt::UTC);
}

// Below day 0 the fraction is subtracted, mirroring DaysToDateTime: 1899-12-29 06:00 gives -1 -
// 0.25 = -1.25. On day 0 itself the sign is lost: -0.25 and 0.25 both mean 06:00, and 0.25 is what
// comes back.
double DateTimeToDays(const QDateTime &Value)
{
    const double days = double(DayZero().daysTo(Value.date()));
    const double fraction = Value.time().msecsSinceStartOfDay() / MsPerDay;
    return days < 0 ? days - fraction : days + fraction;
}

// 5 with Digits 8 gives "00000101". Digits is a minimum, so a longer number is never cut.
QString IntToBin(int64_t Value, int Digits)
{
    uint64_t bits = AsUnsigned32(Value);
    QString out;
    while (bits != 0) {
        out.prepend(bits & 1 ? u'1' : u'0');
        bits >>= 1;
    }
    if (out.size() < Digits)
        out.prepend(QString(Digits - out.size(), u'0'));
    // Zero makes no turn of the loop, and with Digits 0 there is no padding either, so the digit
    // is put in here.
    if (out.isEmpty())
        out = QStringLiteral("0");
    return out;
}

// Reads from the right, so that the position is the bit number. Digits beyond the 32nd are still
// checked but add nothing. The sum is taken as a signed 32-bit number: 32 ones give -1, which
// matches what IntToBin writes. Empty text gives 0.
int64_t BinToInt(const QString &Text)
{
    uint32_t sum = 0;
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const QChar c = Text.at(Text.size() - 1 - i);
        if (c == u'1') {
            if (i < 32)
                sum |= uint32_t(1) << i;
        } else if (c != u'0') {
            throw EConvertError(QStringLiteral("Invalid binary number"));
        }
    }
    return int32_t(sum);
}

TFieldDateFormats TFieldDateFormats::Of(const QLocale &Locale)
{
    TFieldDateFormats f;
    f.Date = WithFullYear(Locale.dateFormat(QLocale::ShortFormat));
    f.Time = Locale.timeFormat(QLocale::ShortFormat);
    // A single blank joins the two parts; FormatFieldValue writes the same blank and FieldStep
    // counts it as the border between date and time.
    f.DateTime = f.Date + u' ' + f.Time;
    f.DateSeparator = SeparatorAfter(f.Date, QStringLiteral("dMy"), u'/');
    f.TimeSeparator = SeparatorAfter(f.Time, QStringLiteral("hHm"), u':');

    // The order of the day, month and year runs; a day-name run ("ddd") is no field.
    std::array<TDatePart, 3> order {};
    int found = 0;
    bool quoted = false;
    for (qsizetype i = 0; i < f.Date.size() && found < 3;) {
        const QChar c = f.Date.at(i);
        if (c == u'\'')
            quoted = !quoted;
        if (quoted || (c != u'd' && c != u'M' && c != u'y')) {
            ++i;
            continue;
        }
        qsizetype run = 0;
        while (i + run < f.Date.size() && f.Date.at(i + run) == c)
            ++run;
        i += run;
        if (c == u'd' && run > 2)
            continue;
        const TDatePart part = c == u'd' ? dpDay : c == u'M' ? dpMonth : dpYear;
        // Only the first run of each part counts: "M/d/yyyy" gives month, day, year.
        if (std::find(order.begin(), order.begin() + found, part) == order.begin() + found)
            order[size_t(found++)] = part;
    }
    // A pattern lacking one of the three parts keeps the default order of day, month, year.
    if (found == 3)
        f.Order = order;
    return f;
}

QString FormatFieldValue(double V, TEditValueType Type, int Precision, const QLocale &Locale)
{
    switch (Type) {
    case vtInteger:
        return QString::number(RoundForField(V));
    case vtHex:
        // Precision is the number of digits here, and 0 stands for eight: 255 is written as
        // "000000FF".
        return IntToHex(int64_t(AsUnsigned32(RoundForField(V))), Precision == 0 ? 8 : Precision);
    case vtBinary:
        return IntToBin(RoundForField(V), Precision);
    case vtFloat: {
        // The two ways of writing a real use different decimal separators: QString::number writes
        // a full stop in every locale, FloatToStr that of the default locale. The replacement has
        // to look for the matching one before it puts in the field's own.
        QString text = Precision == 0 ? FloatToStr(V) : QString::number(V, 'f', Precision);
        const QString from = Precision == 0 ? QLocale().decimalPoint() : QStringLiteral(".");
        return text.replace(from, Locale.decimalPoint());
    }
    case vtTime:
        return Locale.toString(DaysToDateTime(V).time(), TFieldDateFormats::Of(Locale).Time);
    case vtDate:
        return Locale.toString(DaysToDateTime(V).date(), TFieldDateFormats::Of(Locale).Date);
    case vtDateTime: {
        const TFieldDateFormats f = TFieldDateFormats::Of(Locale);
        const QDateTime when = DaysToDateTime(V);
        return Locale.toString(when.date(), f.Date) + u' ' + Locale.toString(when.time(), f.Time);
    }
    }
    return QString();
}

// V is meaningful only when the result is true; a failed read of a real number still overwrites
// it.
bool ParseFieldValue(const QString &Text, TEditValueType Type, const QLocale &Locale, double &V)
{
    try {
        switch (Type) {
        case vtInteger:
            V = StrToInt(Text);
            return true;
        case vtHex: {
            int64_t value = 0;
            // The "$" prefix makes the conversion read hexadecimal. At most 32 bits are accepted,
            // and the upper half stands for negative numbers, so "FFFFFFFF" reads as -1, the
            // reverse of AsUnsigned32.
            if (Text.isEmpty() || !TryStrToInt64(u'$' + Text, value) || value < 0
                || value > int64_t(std::numeric_limits<uint32_t>::max()))
                return false;
            V = int32_t(uint32_t(value));
            return true;
        }
        case vtBinary:
            V = double(BinToInt(Text));
            return true;
        case vtFloat: {
            QLocale strict(Locale);
            // With group separators refused, "1,234" in an English locale is an error instead of
            // silently reading as 1234.
            strict.setNumberOptions(QLocale::RejectGroupSeparator);
            bool ok = false;
            V = strict.toDouble(Text.trimmed(), &ok);
            return ok;
        }
        case vtTime: {
            const QTime t = Locale.toTime(Text.trimmed(), TFieldDateFormats::Of(Locale).Time);
            if (!t.isValid())
                return false;
            // A time alone belongs to day 0, so 18:00 gives 0.75.
            V = t.msecsSinceStartOfDay() / MsPerDay;
            return true;
        }
        case vtDate: {
            const QDate d = Locale.toDate(Text.trimmed(), TFieldDateFormats::Of(Locale).Date);
            if (!d.isValid())
                return false;
            V = DateTimeToDays(QDateTime(d, QTime(0, 0), Qt::UTC));
            return true;
        }
        case vtDateTime: {
            const TFieldDateFormats f = TFieldDateFormats::Of(Locale);
            QDateTime when = Locale.toDateTime(Text.trimmed(), f.DateTime);
            if (!when.isValid())
                return false;
            // Changes the label only and shifts nothing: the clock reading stays as typed.
            when.setTimeSpec(Qt::UTC);
            V = DateTimeToDays(when);
            return true;
        }
        }
    } catch (const EConvertError &) {
        // The integer and binary conversions report bad text by raising; callers of this function
        // only ever see false.
        return false;
    }
    return false;
}

// Judges one character without its surroundings, so "1-2" can be typed into an integer field and
// is refused only when the text is parsed.
bool FilterFieldChar(QChar &C, TEditValueType Type, const QLocale &Locale)
{
    const char16_t u = C.unicode();
    const bool digit = u >= u'0' && u <= u'9';
    switch (Type) {
    case vtInteger:
        return digit || u == u'+' || u == u'-';
    case vtHex:
        return digit || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
    case vtBinary:
        return u == u'0' || u == u'1';
    case vtFloat:
        if (u == u'.' || u == u',') {
            // C is the caller's character, so a full stop typed under a German locale enters the
            // text as a comma.
            C = Locale.decimalPoint().at(0);
            return true;
        }
        return digit || u == u'+' || u == u'-' || u == u'e' || u == u'E';
    case vtTime:
        return digit || C == TFieldDateFormats::Of(Locale).TimeSeparator;
    case vtDate:
        return digit || C == TFieldDateFormats::Of(Locale).DateSeparator;
    case vtDateTime: {
        const TFieldDateFormats f = TFieldDateFormats::Of(Locale);
        return digit || u == u' ' || C == f.DateSeparator || C == f.TimeSeparator;
    }
    }
    return true;
}

// Returns the difference, not the new value; the caller adds it and applies the limits.
double FieldStep(double V, TEditValueType Type, double Increment, const QString &Before, bool Up,
    const QLocale &Locale)
{
    const double sign = Up ? 1 : -1;
    if (!IsDateKind(Type))
        return sign * Increment;

    const TFieldDateFormats f = TFieldDateFormats::Of(Locale);
    int count = 0;
    bool blankSeen = false;
    // The separators left of the caret number the field. In "24.12.2024 18:30" with the caret
    // after "18:" there are two full stops, the blank and one colon, which makes 4: the minutes.
    for (const QChar c : Before) {
        if (c == f.DateSeparator || c == f.TimeSeparator) {
            ++count;
        } else if (c == u' ' && !blankSeen) {
            blankSeen = true;
            ++count;
        }
    }
    // A time has no date part before it, so its count starts at the hours, number 3.
    const int field = Type == vtTime ? count + 3 : count;
    if (field >= 3) {
        // Parts of a day: an hour is 1/24, a minute 1/1440, a second 1/86400. Anything further
        // right counts as seconds.
        static constexpr double Units[] = {24, 1440, 86400};
        return sign * Increment / Units[std::min(field - 3, 2)];
    }
    // The date fields in the order the locale writes them.
    const TFieldDateFormats::TDatePart part = f.Order[size_t(field)];
    if (part == TFieldDateFormats::dpDay)
        return sign * Increment;
    // Months and years differ in length, so the step is measured from the current date. With
    // Increment 1, 31 January 2023 stepped up by a month moves 28 days, because addMonths stops at
    // 28 February.
    const QDate day = DaysToDateTime(V).date();
    const int months = part == TFieldDateFormats::dpMonth ? 1 : 12;
    const qint64 days = std::abs(day.daysTo(day.addMonths(Up ? months : -months)));
    return sign * Increment * double(days);
}
