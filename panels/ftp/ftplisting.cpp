#include "panels/ftp/ftplisting.h"

#include <QHash>
#include <QLocale>
#include <QStringList>
#include <QTimeZone>

namespace {

int MonthOf(QStringView Token)
{
    static const char *const kMonths[]
        = {"jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec"};
    if (Token.size() != 3)
        return 0;
    for (int i = 0; i < 12; ++i)
        if (Token.compare(QLatin1String(kMonths[i]), Qt::CaseInsensitive) == 0)
            return i + 1;
    return 0;
}

bool AllDigits(QStringView Token)
{
    if (Token.isEmpty())
        return false;
    for (QChar c : Token)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// The blank-separated words of a line with where each one starts, so the name can be taken
// from the line itself with its own blanks.
struct TWord
{
    QStringView Text;
    qsizetype Start;
};

QList<TWord> Words(QStringView Line, int Max)
{
    QList<TWord> words;
    qsizetype i = 0;
    while (i < Line.size() && words.size() < Max) {
        while (i < Line.size() && Line[i] == u' ')
            ++i;
        const qsizetype start = i;
        while (i < Line.size() && Line[i] != u' ')
            ++i;
        if (i > start)
            words.append({Line.mid(start, i - start), start});
    }
    return words;
}

std::optional<TFtpEntry> ParseUnix(QStringView Line, const QDate &Today)
{
    const QChar kind = Line[0];
    if (QStringLiteral("-dlcbps").indexOf(kind) < 0)
        return std::nullopt;
    const QList<TWord> words = Words(Line, 9);
    // Owner or group may be missing: find the month, followed by a day and a time or a year.
    for (qsizetype m = 2; m + 2 < words.size(); ++m) {
        const int month = MonthOf(words[m].Text);
        if (!month || !AllDigits(words[m + 1].Text) || !AllDigits(words[m - 1].Text))
            continue;
        const QStringView when = words[m + 2].Text;
        const int day = words[m + 1].Text.toInt();
        QDateTime time;
        if (when.size() == 5 && when[2] == u':') {
            const QTime clock(when.left(2).toInt(), when.mid(3).toInt());
            QDate date(Today.year(), month, day);
            if (date.isValid() && date > Today.addDays(1))
                date = QDate(Today.year() - 1, month, day);
            time = QDateTime(date, clock);
        } else if (AllDigits(when)) {
            time = QDateTime(QDate(when.toInt(), month, day), QTime(0, 0));
        } else {
            continue;
        }
        // The name is what follows the time and one blank, blanks of its own kept.
        const qsizetype after = words[m + 2].Start + when.size() + 1;
        if (after >= Line.size())
            return std::nullopt;
        TFtpEntry entry;
        entry.Name = Line.mid(after).toString();
        entry.IsDir = kind == u'd';
        entry.Size = words[m - 1].Text.toLongLong();
        entry.Time = time.isValid() ? time : QDateTime();
        if (kind == u'l') {
            const qsizetype arrow = entry.Name.indexOf(QLatin1String(" -> "));
            if (arrow > 0) {
                entry.LinkTarget = entry.Name.mid(arrow + 4);
                entry.Name.truncate(arrow);
            }
        }
        return entry;
    }
    return std::nullopt;
}

std::optional<TFtpEntry> ParseDos(QStringView Line)
{
    const QList<TWord> words = Words(Line, 3);
    if (words.size() < 3)
        return std::nullopt;
    const QStringList date = words[0].Text.toString().split(u'-');
    if (date.size() != 3)
        return std::nullopt;
    int year = date[2].toInt();
    if (date[2].size() == 2)
        year += year < 70 ? 2000 : 1900;
    const QDate day(year, date[0].toInt(), date[1].toInt());
    const QString clock = words[1].Text.toString().toUpper();
    QTime at = QTime::fromString(clock, QStringLiteral("hh:mmAP"));
    if (!at.isValid())
        at = QTime::fromString(clock, QStringLiteral("hh:mm"));
    if (!day.isValid() || !at.isValid())
        return std::nullopt;
    const QStringView third = words[2].Text;
    const bool dir = third.compare(QLatin1String("<DIR>"), Qt::CaseInsensitive) == 0;
    if (!dir && !AllDigits(third))
        return std::nullopt;
    qsizetype name = words[2].Start + third.size();
    while (name < Line.size() && Line[name] == u' ')
        ++name;
    if (name >= Line.size())
        return std::nullopt;
    TFtpEntry entry;
    entry.Name = Line.mid(name).toString();
    entry.IsDir = dir;
    entry.Size = dir ? 0 : third.toLongLong();
    entry.Time = QDateTime(day, at);
    return entry;
}

} // namespace

std::optional<TFtpEntry> ParseListLine(const QString &Line, const QDate &Today)
{
    QStringView line(Line);
    while (!line.isEmpty() && (line.back() == u'\r' || line.back() == u'\n'))
        line.chop(1);
    if (line.size() < 10)
        return std::nullopt;
    if (line[0].isDigit())
        return ParseDos(line);
    return ParseUnix(line, Today);
}

std::optional<TFtpEntry> ParseMlsdLine(const QString &Line)
{
    QStringView line(Line);
    while (!line.isEmpty() && (line.back() == u'\r' || line.back() == u'\n'))
        line.chop(1);
    const qsizetype blank = line.indexOf(u' ');
    if (blank < 0 || blank + 1 >= line.size())
        return std::nullopt;
    TFtpEntry entry;
    entry.Name = line.mid(blank + 1).toString();
    QString type;
    for (QStringView fact : line.left(blank).split(u';', Qt::SkipEmptyParts)) {
        const qsizetype equal = fact.indexOf(u'=');
        if (equal <= 0)
            continue;
        const QString key = fact.left(equal).toString().toLower();
        const QStringView value = fact.mid(equal + 1);
        if (key == u"type") {
            type = value.toString().toLower();
        } else if (key == u"size" && AllDigits(value)) {
            entry.Size = value.toLongLong();
        } else if (key == u"modify" && value.size() >= 14 && AllDigits(value.left(14))) {
            // YYYYMMDDHHMMSS in UTC, read digit by digit: a format string per line is slow.
            const auto number = [&](int At, int Count) { return value.mid(At, Count).toInt(); };
            const QDateTime utc(QDate(number(0, 4), number(4, 2), number(6, 2)),
                QTime(number(8, 2), number(10, 2), number(12, 2)), Qt::UTC);
            if (utc.isValid())
                entry.Time = utc; // made local by ParseListing, once per hour met
        }
    }
    if (type.isEmpty() || type == u"cdir")
        return std::nullopt;
    if (type == u"pdir") {
        entry.Name = QStringLiteral("..");
        entry.IsDir = true;
    } else {
        // Links to folders name themselves "OS.unix=slink:..." and count as folders.
        entry.IsDir = type == u"dir" || type.startsWith(u"os.unix=slink");
    }
    return entry;
}

QList<TFtpEntry> ParseListing(const QByteArray &Data, bool Mlsd, const QDate &Today)
{
    QList<TFtpEntry> entries;
    // Local time costs a time-zone lookup; offsets change only on the hour.
    QHash<qint64, int> offsets;
    for (const QByteArray &raw : Data.split('\n')) {
        const QString line = QString::fromUtf8(raw);
        std::optional<TFtpEntry> entry = Mlsd ? ParseMlsdLine(line) : ParseListLine(line, Today);
        if (!entry || !FtpListedNameAcceptable(entry->Name, entry->IsDir))
            continue;
        if (entry->Time.isValid() && entry->Time.timeSpec() == Qt::UTC) {
            const qint64 hour = entry->Time.toSecsSinceEpoch() / 3600;
            auto offset = offsets.constFind(hour);
            if (offset == offsets.cend())
                offset = offsets.insert(hour, entry->Time.toLocalTime().offsetFromUtc());
            entry->Time = QDateTime(
                entry->Time.addSecs(*offset).date(), entry->Time.addSecs(*offset).time());
        }
        entries.append(*entry);
    }
    return entries;
}

bool FtpCommandNameAcceptable(const QString &Name)
{
    return !Name.trimmed().isEmpty() && !Name.contains(u'\r') && !Name.contains(u'\n')
        && !Name.contains(QChar());
}

bool FtpListedNameAcceptable(const QString &Name, bool IsDir)
{
    if (Name == QLatin1String(".."))
        return IsDir;
    return FtpCommandNameAcceptable(Name) && Name != QLatin1String(".") && !Name.contains(u'/')
        && !Name.contains(u'\\');
}

QString FtpSizeText(qint64 Size)
{
    if (Size / 1073741824 >= 1)
        return QString::number(Size / 1073741824) + QStringLiteral(" Go");
    if (Size / 1048576 >= 1)
        return QString::number(Size / 1048576) + QStringLiteral(" Mo");
    if (Size / 1024 >= 1)
        return QString::number(Size / 1024) + QStringLiteral(" Ko");
    return QString::number(Size) + QStringLiteral(" Octets");
}

QString FtpTimeText(const QDateTime &Time)
{
    if (!Time.isValid())
        return QString();
    // The locale and its format read once: a listing asks for thousands of texts.
    thread_local const QLocale locale = QLocale::system();
    thread_local const QString format = locale.dateTimeFormat(QLocale::ShortFormat);
    return locale.toString(Time, format);
}

QDateTime FtpTimeFromText(const QString &Text)
{
    const QLocale locale = QLocale::system();
    QDateTime time = locale.toDateTime(Text, QLocale::ShortFormat);
    if (!time.isValid())
        return QDateTime(QDate(1799, 1, 1), QTime(0, 0));
    // A two-digit year reads as 19xx: the listing's times are recent.
    const QString format = locale.dateTimeFormat(QLocale::ShortFormat);
    if (!format.contains(QLatin1String("yyyy")) && time.date().year() < 1970)
        time = time.addYears(100);
    return time;
}
