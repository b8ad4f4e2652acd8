/*
 * Turns a date pattern into text in one pass from left to right, writing quoted text, am/pm
 * markers and runs of pattern letters as it meets them and copying other characters. Two choices
 * need a look elsewhere in the pattern: an am/pm marker anywhere switches hours to the 12-hour
 * clock, and m is month or minute by its neighbours. The helpers that look ahead step over quoted
 * text as the main loop does, so quoted letters influence neither choice.
 */
#include "engine/services/popups/templatedate.h"

#include <algorithm>

namespace {

// Folds ASCII letters only, so the result does not depend on the system's language.
char16_t Lower(char16_t C)
{
    return C >= u'A' && C <= u'Z' ? char16_t(C + 32) : C;
}

// C must be lower case, since the text is folded before it is compared.
qsizetype RunOf(const QString &S, qsizetype At, char16_t C)
{
    qsizetype n = 0;
    while (At + n < S.size() && Lower(S.at(At + n).unicode()) == C)
        ++n;
    return n;
}

// Width is a minimum: 7 at width 2 gives 07, while 12 at width 1 stays 12.
QString Padded(int Value, int Width)
{
    return QStringLiteral("%1").arg(Value, Width, 10, QLatin1Char('0'));
}

bool StartsWithCi(const QString &S, qsizetype At, QLatin1StringView Tag)
{
    // Near the end of S the view is cut short and cannot equal the tag.
    return QStringView(S).mid(At, Tag.size()).compare(Tag, Qt::CaseInsensitive) == 0;
}

// An am/pm marker at At: its length, 0 when none.
qsizetype AmPmAt(const QString &S, qsizetype At)
{
    if (StartsWithCi(S, At, QLatin1StringView("am/pm")))
        return 5;
    if (StartsWithCi(S, At, QLatin1StringView("ampm")))
        return 4;
    if (StartsWithCi(S, At, QLatin1StringView("a/p")))
        return 3;
    return 0;
}

// Asked before formatting starts, because the hour can stand before its marker. After an unclosed
// quote the rest is literal, so the answer is no.
bool HasAmPm(const QString &S)
{
    for (qsizetype i = 0; i < S.size(); ++i) {
        const char16_t c = S.at(i).unicode();
        if (c == u'"' || c == u'\'') {
            const qsizetype end = S.indexOf(QChar(c), i + 1);
            if (end < 0)
                return false;
            i = end;
        } else if (AmPmAt(S, i) > 0) {
            return true;
        }
    }
    return false;
}

// The next pattern letter after At, quoted text and other characters skipped; 0 when none.
char16_t NextLetter(const QString &S, qsizetype At)
{
    for (qsizetype i = At; i < S.size(); ++i) {
        const char16_t c = S.at(i).unicode();
        if (c == u'"' || c == u'\'') {
            const qsizetype end = S.indexOf(QChar(c), i + 1);
            if (end < 0)
                return 0;
            i = end;
            continue;
        }
        const char16_t l = Lower(c);
        if (l >= u'a' && l <= u'z')
            return l;
    }
    return 0;
}

} // namespace

QString FormatTemplateDate(const QString &Pattern, const QDateTime &When, const QLocale &Locale)
{
    const QDate date = When.date();
    const QTime time = When.time();
    const bool twelveHours = HasAmPm(Pattern);
    const bool afternoon = time.hour() >= 12;
    QString out;
    // Stays true across separators and quoted text until another letter run or an am/pm marker.
    bool afterHour = false;
    qsizetype i = 0;
    while (i < Pattern.size()) {
        const char16_t raw = Pattern.at(i).unicode();
        if (raw == u'"' || raw == u'\'') {
            const qsizetype end = Pattern.indexOf(QChar(raw), i + 1);
            const qsizetype stop = end < 0 ? Pattern.size() : end;
            out += QStringView(Pattern).mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        // Tested before the letters, or the first m of am/pm would be read as a month.
        if (const qsizetype n = AmPmAt(Pattern, i)) {
            if (n == 4) {
                out += afternoon ? Locale.pmText() : Locale.amText();
            } else {
                // The half written, in its own letter case: "am/pm" -> "pm", "A/P" -> "P".
                const qsizetype at = afternoon ? i + (n == 5 ? 3 : 2) : i;
                out += QStringView(Pattern).mid(at, n == 5 ? 2 : 1);
            }
            i += n;
            afterHour = false;
            continue;
        }
        const char16_t c = Lower(raw);
        const qsizetype n = RunOf(Pattern, i, c);
        switch (c) {
        case u'd':
            if (n <= 2)
                out += Padded(date.day(), int(n));
            else
                out += Locale.dayName(
                    date.dayOfWeek(), n == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
            break;
        case u'm':
            // In hh:mm dd/mm the first mm follows the hour and is the minute; by the second,
            // afterHour is false, so it is the month. In mm:ss the s ahead decides.
            if (n <= 2 && (afterHour || NextLetter(Pattern, i + n) == u's'))
                out += Padded(time.minute(), int(n));
            else if (n <= 2)
                out += Padded(date.month(), int(n));
            else
                out += Locale.monthName(
                    date.month(), n == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
            break;
        case u'y':
            out += n <= 2 ? Padded(date.year() % 100, 2) : Padded(date.year(), 4);
            break;
        case u'h': {
            int hour = time.hour();
            if (twelveHours) {
                // 0 and 12 both end up as 12, and 13 becomes 1.
                hour %= 12;
                if (hour == 0)
                    hour = 12;
            }
            out += Padded(hour, int(std::min<qsizetype>(n, 2)));
            break;
        }
        case u'n':
            out += Padded(time.minute(), int(std::min<qsizetype>(n, 2)));
            break;
        case u's':
            out += Padded(time.second(), int(std::min<qsizetype>(n, 2)));
            break;
        case u'z':
            // 7 ms gives 007 for zzz, but 7 for z or zz.
            out += Padded(time.msec(), n >= 3 ? 3 : 1);
            break;
        default:
            out += QChar(raw);
            ++i;
            continue;
        }
        afterHour = c == u'h';
        i += n;
    }
    return out;
}
