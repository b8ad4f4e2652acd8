#pragma once
// The counts and file facts the document properties show, apart from the dialog so they are
// computed and tested without one. The counts read the text in place, in one pass, without
// copying a line.

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringView>
#include <optional>

class TSyntMemoStrings;

// Tab, LF, CR, blank and ! " ' ( ) , . : ; ? [ ] { } separate words; every other character
// (from code 128 up too) belongs to a word.
bool IsWordDelimiter(QChar C);
// The number of maximal runs of characters that are not delimiters.
int countwords(QStringView Line);

struct TDocumentCounts
{
    int Lines = 0;      // less one when the last line is blank after trimming
    int Characters = 0; // line breaks included
    int Words = 0;
    int LongestLine = 0; // in characters, without the line break
};
TDocumentCounts CountDocument(const TSyntMemoStrings &Text);

// "0 octet", "1,5 Ko", "10 Ko", "5 Mo", "12 Mo", "3 Go" in Locale's number format; "?" should
// the conversion fail.
QString FormatByteText(qint64 Size, const QLocale &Locale = QLocale());

// The file's creation (Kind 1), last write (2) or last access (3) time in local time, to the
// two seconds below; none when the file does not exist, is a folder, or the file system does
// not know that time (a birth time Linux does not keep).
std::optional<QDateTime> DateFichier(const QString &FileName, int Kind);
// A date as the properties show it: the locale's short date and its time with seconds.
QString FormatFileDate(const QDateTime &When, const QLocale &Locale = QLocale());
