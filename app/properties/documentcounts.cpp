/*
 * Computes the figures of the document properties and turns sizes and dates into text.
 * CountDocument takes characters and words from the whole text, through countwords and a delimiter
 * table built at compile time, and line figures from the store's line index. FormatByteText and
 * FormatFileDate write in the locale they are given, while DateFichier reads a file's time and
 * returns nothing when it has none to give. No state is kept between calls.
 */
#include "app/properties/documentcounts.h"

#include "engine/text/store/memostrings.h"

#include <QFileInfo>
#include <cmath>

namespace {

// The delimiters are all ASCII: one table lookup per character.
struct TDelimiterTable
{
    bool Is[128] = {};
    constexpr TDelimiterTable()
    {
        // The loop also meets the literal's closing zero, which is skipped so that code 0 stays a
        // word character.
        for (char16_t c : u"\t\n\r !\"'(),.:;?[]{}")
            if (c)
                Is[c] = true;
    }
};
constexpr TDelimiterTable kDelimiters;

inline bool Delimits(char16_t C)
{
    // The range test comes first, since a code from 128 up would read past the table.
    return C < 128 && kDelimiters.Is[C];
}

} // namespace

bool IsWordDelimiter(QChar C)
{
    return Delimits(C.unicode());
}

int countwords(QStringView Line)
{
    // A word begins at each non-delimiter that follows a delimiter (or the start).
    int words = 0;
    bool before = true;
    const char16_t *p = Line.utf16();
    const char16_t *const end = p + Line.size();
    for (; p != end; ++p) {
        const bool delimiter = Delimits(*p);
        // Adds 1 at a word's first character without branching: "a, b" adds at "a" and at "b",
        // giving 2. An empty line never enters the loop and gives 0.
        words += int(before & !delimiter);
        before = delimiter;
    }
    return words;
}

TDocumentCounts CountDocument(const TSyntMemoStrings &Text)
{
    TDocumentCounts counts;
    // Line breaks are delimiters, so the words of the whole text are the sum over its lines.
    const QString &whole = Text.Text();
    counts.Characters = int(whole.size());
    counts.Words = countwords(whole);
    const int lines = Text.Count();
    for (int i = 0; i < lines; ++i)
        counts.LongestLine = std::max(counts.LongestLine, Text.LineLength(i));
    counts.Lines = lines;
    if (lines > 0) {
        const QStringView last
            = QStringView(whole).mid(Text.LineIndex(lines - 1), Text.LineLength(lines - 1));
        // Blank means no character above the space, so tabs and control characters count as blank
        // but a no-break space does not. One line at most is taken off: three lines ending in two
        // blank ones count as 2.
        bool blank = true;
        for (QChar c : last)
            if (c.unicode() > u' ') {
                blank = false;
                break;
            }
        if (blank)
            --counts.Lines;
    }
    return counts;
}

QString FormatByteText(qint64 Size, const QLocale &Locale)
{
    constexpr double kKo = 1024.0;
    constexpr double kMo = 1048576.0;
    constexpr double kGo = 1073741824.0;
    if (Size < 0)
        return QStringLiteral("?");
    if (Size == 0)
        return QStringLiteral("0 octet");
    QString text;
    if (Size < 1048576) {
        text = Locale.toString(double(Size) / kKo, 'f', 1) + QStringLiteral(" Ko");
    } else if (Size >= 1073741824) {
        text = Locale.toString(qint64(std::nearbyint(double(Size) / kGo))) + QStringLiteral(" Go");
    } else {
        const double m = double(Size) / kMo;
        // The choice rests on the rounded value: 9.6 shows as "10 Mo", 9.4 keeps its decimal.
        const double rounded = std::nearbyint(m);
        text = rounded > 9 ? Locale.toString(qint64(rounded)) + QStringLiteral(" Mo")
                           : Locale.toString(m, 'f', 1) + QStringLiteral(" Mo");
    }
    // "12,0 Ko" shows as "12 Ko".
    const QString zero = Locale.decimalPoint() + u'0';
    // The 3 is the length of the unit with its blank. In "12,0 Ko" the text before it ends with
    // ",0", and two characters go from position 2.
    if (text.size() > 3 && QStringView(text).chopped(3).endsWith(zero))
        text.remove(text.size() - 3 - zero.size(), zero.size());
    return text;
}

std::optional<QDateTime> DateFichier(const QString &FileName, int Kind)
{
    const QFileInfo info(FileName);
    if (!info.exists() || info.isDir())
        return std::nullopt;
    QDateTime when;
    switch (Kind) {
    case 1:
        when = info.birthTime();
        break;
    case 2:
        when = info.lastModified();
        break;
    case 3:
        when = info.lastRead();
        break;
    default:
        return std::nullopt;
    }
    if (!when.isValid())
        return std::nullopt;
    when = when.toLocalTime();
    const QTime time = when.time();
    // Integer division drops the odd second, 37 giving 36, and the new time has no milliseconds.
    when.setTime(QTime(time.hour(), time.minute(), time.second() / 2 * 2));
    return when;
}

QString FormatFileDate(const QDateTime &When, const QLocale &Locale)
{
    QString timeFormat = Locale.timeFormat(QLocale::LongFormat);
    // The long form may end with the time zone, which the properties do not show.
    timeFormat.remove(QStringLiteral(" t")).remove(u't');
    return Locale.toString(When.date(), QLocale::ShortFormat) + u' '
        + Locale.toString(When.time(), timeFormat.trimmed());
}
