// The FTP listing without a server: LIST lines in the Unix and DOS forms, MLSD facts, names the
// panel refuses, and the size and time texts of the rows.

#include "panels/ftp/ftplisting.h"

#include <QLocale>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A fixed day, because a listing without a year is dated relative to today and the expected values
// would otherwise change with the calendar.
const QDate kToday(2024, 3, 15);

// Shared by the LIST and MLSD tests. When Parsed is false the fields after it are not compared,
// and Link is checked for LIST only.
struct TLineCase
{
    const char *Label;
    QString Line;
    bool Parsed;
    QString Name;
    bool IsDir;
    qint64 Size;
    QDateTime Time;
    QString Link;
};

TEST(FtpListingTest, ListLines)
{
    // With today at 15 March 2024, "Mar 10 12:34" falls in 2024, but "Dec 24 08:00" would lie
    // ahead and becomes 2023. A date with a year has no time and means midnight. One blank
    // separates the date from the name and further blanks belong to the name. The size is the
    // number before the month, so a missing group column does no harm. DOS dates put the month
    // first, and "03:04PM" is 15:04.
    const TLineCase cases[] = {
        {"unix file", u"-rw-r--r--   1 bob  staff     1234 Jan  2  2020 notes.txt"_s, true,
            u"notes.txt"_s, false, 1234, QDateTime(QDate(2020, 1, 2), QTime(0, 0)), {}},
        {"unix folder", u"drwxr-xr-x   2 bob  staff     4096 Mar 10 12:34 src"_s, true, u"src"_s,
            true, 4096, QDateTime(QDate(2024, 3, 10), QTime(12, 34)), {}},
        {"missing year in the future is last year",
            u"-rw-r--r--   1 bob  staff        7 Dec 24 08:00 old"_s, true, u"old"_s, false, 7,
            QDateTime(QDate(2023, 12, 24), QTime(8, 0)), {}},
        {"blanks in the name kept", u"-rw-r--r-- 1 bob staff 5 Jan  2  2020  two  blanks "_s, true,
            u" two  blanks "_s, false, 5, QDateTime(QDate(2020, 1, 2), QTime(0, 0)), {}},
        {"link", u"lrwxrwxrwx 1 bob staff 11 Feb  1  2021 a -> b/target"_s, true, u"a"_s, false, 11,
            QDateTime(QDate(2021, 2, 1), QTime(0, 0)), u"b/target"_s},
        {"no group", u"-rw-r--r-- 1 bob 99 Jan  2  2020 x"_s, true, u"x"_s, false, 99,
            QDateTime(QDate(2020, 1, 2), QTime(0, 0)), {}},
        {"big size", u"-rw-r--r-- 1 u g 5368709120 Jan  2  2020 big.iso"_s, true, u"big.iso"_s,
            false, 5368709120LL, QDateTime(QDate(2020, 1, 2), QTime(0, 0)), {}},
        {"dos file", u"01-31-24  03:04PM              1234 report 2024.doc"_s, true,
            u"report 2024.doc"_s, false, 1234, QDateTime(QDate(2024, 1, 31), QTime(15, 4)), {}},
        {"dos folder", u"12-01-1999  11:00AM       <DIR>          Old Stuff"_s, true,
            u"Old Stuff"_s, true, 0, QDateTime(QDate(1999, 12, 1), QTime(11, 0)), {}},
        {"total line", u"total 12"_s, false, {}, false, 0, {}, {}},
        {"blank", u"   "_s, false, {}, false, 0, {}, {}},
        {"no name", u"-rw-r--r-- 1 bob staff 5 Jan  2  2020"_s, false, {}, false, 0, {}, {}},
        {"garbage", u"hello world this is not a listing"_s, false, {}, false, 0, {}, {}},
    };
    for (const TLineCase &c : cases) {
        SCOPED_TRACE(c.Label);
        const std::optional<TFtpEntry> entry = ParseListLine(c.Line, kToday);
        // Stops the test on a mismatch, so the entry is not read when parsing failed unexpectedly.
        ASSERT_EQ(entry.has_value(), c.Parsed);
        // Lines that were expected to be refused have nothing more to compare.
        if (!entry)
            continue;
        EXPECT_EQ(entry->Name, c.Name);
        EXPECT_EQ(entry->IsDir, c.IsDir);
        EXPECT_EQ(entry->Size, c.Size);
        EXPECT_EQ(entry->Time, c.Time);
        EXPECT_EQ(entry->LinkTarget, c.Link);
    }
}

TEST(FtpListingTest, MlsdLines)
{
    // MLSD gives times in UTC, so the expected moment is built in UTC too and the test holds in
    // any time zone.
    const QDateTime when
        = QDateTime(QDate(2024, 1, 31), QTime(15, 4), QTimeZone::utc()).toLocalTime();
    // The name starts after the blank that ends the facts and may contain blanks itself. Fractions
    // of a second are dropped, and a folder without a size fact gets 0. The parent folder is kept
    // as "..", the current folder is left out, and a line without a type is refused.
    const TLineCase cases[] = {
        {"file", u"type=file;size=42;modify=20240131150400; a file.txt"_s, true, u"a file.txt"_s,
            false, 42, when, {}},
        {"folder, fractions of seconds", u"type=dir;modify=20240131150400.123;perm=el; src"_s, true,
            u"src"_s, true, 0, when, {}},
        {"parent", u"type=pdir;modify=20240131150400; .."_s, true, u".."_s, true, 0, when, {}},
        {"current left out", u"type=cdir;modify=20240131150400; ."_s, false, {}, false, 0, {}, {}},
        {"no type", u"size=1; x"_s, false, {}, false, 0, {}, {}},
        {"no facts", u"x"_s, false, {}, false, 0, {}, {}},
    };
    for (const TLineCase &c : cases) {
        SCOPED_TRACE(c.Label);
        const std::optional<TFtpEntry> entry = ParseMlsdLine(c.Line);
        ASSERT_EQ(entry.has_value(), c.Parsed);
        if (!entry)
            continue;
        EXPECT_EQ(entry->Name, c.Name);
        EXPECT_EQ(entry->IsDir, c.IsDir);
        EXPECT_EQ(entry->Size, c.Size);
        EXPECT_EQ(entry->Time, c.Time);
    }
}

TEST(FtpListingTest, ListingLeavesOutNamesThatLeaveTheFolder)
{
    // Each refused name has its own reason: a slash, a backslash, a carriage return inside the
    // name, or "." for the folder itself. The name ".." passes only when the line describes a
    // folder, so of its two lines the one for a file is dropped.
    const QByteArray unix = "total 3\r\n"
                            "-rw-r--r-- 1 u g 1 Jan  2  2020 ../korvex.ini\r\n"
                            "-rw-r--r-- 1 u g 1 Jan  2  2020 a/b\r\n"
                            "-rw-r--r-- 1 u g 1 Jan  2  2020 a\\b\r\n"
                            "-rw-r--r-- 1 u g 1 Jan  2  2020 x\rDELE y\r\n"
                            "drwxr-xr-x 1 u g 1 Jan  2  2020 .\r\n"
                            "-rw-r--r-- 1 u g 1 Jan  2  2020 ..\r\n"
                            "drwxr-xr-x 1 u g 1 Jan  2  2020 ..\r\n"
                            "-rw-r--r-- 1 u g 1 Jan  2  2020 good\r\n";
    QStringList names;
    for (const TFtpEntry &entry : ParseListing(unix, false, kToday))
        names << entry.Name;
    // The entries keep the order of the listing, and the "total" line gives none.
    EXPECT_EQ(names, (QStringList {u".."_s, u"good"_s}));

    const QByteArray mlsd = QByteArray("type=file;size=1; a\0b\r\n", 22)
        + "type=file;size=1; ../x\r\ntype=file;size=2; ok\r\n";
    names.clear();
    for (const TFtpEntry &entry : ParseListing(mlsd, true, kToday))
        names << entry.Name;
    EXPECT_EQ(names, (QStringList {u"ok"_s}));
}

TEST(FtpListingTest, CommandNames)
{
    EXPECT_TRUE(FtpCommandNameAcceptable(u"new folder"_s));
    // Refused are an empty name, one made of blanks, and names holding CR, LF or a zero character.
    // A blank between other characters is fine, as "new folder" shows.
    for (const QString &bad : {u""_s, u"  "_s, u"a\rb"_s, u"a\nRMD /"_s, u"a"_s + QChar() + u"b"_s})
        EXPECT_FALSE(FtpCommandNameAcceptable(bad)) << bad.toStdString();
}

TEST(FtpListingTest, SizeTexts)
{
    // The unit changes at each power of 1024, and the number is cut, not rounded: 1536 bytes are
    // 1.5 Ko and show as "1 Ko", and 1048575 bytes, one short of a Mo, show as "1023 Ko". The last
    // size does not fit in 32 bits.
    const struct
    {
        qint64 Size;
        const char16_t *Text;
    } cases[] = {{0, u"0 Octets"}, {1023, u"1023 Octets"}, {1024, u"1 Ko"}, {1536, u"1 Ko"},
        {1048575, u"1023 Ko"}, {1048576, u"1 Mo"}, {1073741823, u"1023 Mo"}, {1073741824, u"1 Go"},
        {5368709120LL, u"5 Go"}};
    for (const auto &c : cases)
        EXPECT_EQ(FtpSizeText(c.Size), QString::fromUtf16(c.Text)) << c.Size;
}

TEST(FtpListingTest, TimeTextsConvertBack)
{
    const QDateTime when(QDate(2024, 1, 31), QTime(15, 4));
    const QString text = FtpTimeText(when);
    // The layout depends on the machine's locale, so the expected text is produced with the same
    // locale instead of being written out.
    EXPECT_EQ(text, QLocale::system().toString(when, QLocale::ShortFormat));
    // Only the date is compared on the way back, not the time of day.
    EXPECT_EQ(FtpTimeFromText(text).date(), when.date());
    EXPECT_EQ(FtpTimeText(QDateTime()), QString());
    // Text that cannot be read gives this fixed, valid date in 1799, so a caller cannot detect the
    // failure with isValid(). An invalid time in the other direction gives an empty text.
    EXPECT_EQ(FtpTimeFromText(u"pas une date"_s), QDateTime(QDate(1799, 1, 1), QTime(0, 0)));
}

} // namespace
