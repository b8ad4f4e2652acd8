#pragma once
// The date and time patterns of the "<date:...>" tag of code templates, read by a converter of
// our own over QDateTime and QLocale (the names of days and months, the am/pm texts).
//
//   d dd ddd dddd     day: 1, 01, short name, long name
//   m mm mmm mmmm     month: 1, 01, short name, long name; m and mm are minutes right after an
//                     hour (h, hh) or right before seconds (s, ss)
//   yy yyyy           year: 2 digits, 4 digits (y is yy, yyy and longer are yyyy)
//   h hh              hour, 0-23, or 1-12 when the pattern holds an am/pm marker
//   n nn              minute      s ss   second      z zzz   millisecond
//   am/pm a/p         "am"/"pm" or "a"/"p", in the letter case written ("AM/PM" gives "PM")
//   ampm              the locale's own morning and afternoon texts
//   "text" 'text'     copied without the quotes; an unclosed quote runs to the end
// Letters compare without case; every other character is copied.

#include <QDateTime>
#include <QLocale>
#include <QString>

QString FormatTemplateDate(
    const QString &Pattern, const QDateTime &When, const QLocale &Locale = QLocale());
