/*
 * Formats fixed moments with FormatTemplateDate and compares the returned text. A table runs many
 * patterns over one moment, and a second test takes the twelve-hour clock at midnight and noon.
 * Moment and locale are passed to each call, so neither the current time nor the system locale
 * affects the results.
 */
#include "engine/services/popups/templatedate.h"

#include <gtest/gtest.h>

namespace {

TEST(TemplateDate, PatternsOverOneMomentInTwoLocales)
{
    // Tuesday 4 March 2031, 15:07:09.045.
    const QDateTime when(QDate(2031, 3, 4), QTime(15, 7, 9, 45));
    const QLocale c = QLocale::c();
    const QLocale fr(QLocale::French, QLocale::France);
    // The length of a letter run picks the form: "y" and "yy" give 31, "yyy" and "yyyy" give 2031.
    // In "dd mm hh" the hour comes after the m, not before it, so m is still the month and gives
    // 03.
    const struct
    {
        const char *Pattern;
        QLocale Locale;
        QString Expected;
    } cases[] = {
        {"yyyy-mm-dd", c, QStringLiteral("2031-03-04")},
        {"yy/m/d", c, QStringLiteral("31/3/4")},
        {"y", c, QStringLiteral("31")},
        {"yyy", c, QStringLiteral("2031")},
        {"ddd dddd", c, QStringLiteral("Tue Tuesday")},
        {"dddd d mmmm", fr, QStringLiteral("mardi 4 mars")},
        {"mmm", c, QStringLiteral("Mar")},
        {"hh:nn:ss.zzz", c, QStringLiteral("15:07:09.045")},
        {"h:n:s z", c, QStringLiteral("15:7:9 45")},
        {"hh:mm", c, QStringLiteral("15:07")}, // m right after an hour: minutes
        {"mm:ss", c, QStringLiteral("07:09")}, // m right before seconds: minutes
        {"dd mm hh", c, QStringLiteral("04 03 15")},
        {"h am/pm", c, QStringLiteral("3 pm")},
        {"hh AM/PM", c, QStringLiteral("03 PM")},
        {"h a/p", c, QStringLiteral("3 p")},
        {"h ampm", c, QStringLiteral("3 PM")},
        {"'yyyy' \"mm\" yyyy", c, QStringLiteral("yyyy mm 2031")},
        {"'open", c, QStringLiteral("open")},
        {"YYYY-MM-DD", c, QStringLiteral("2031-03-04")},
        {"q, x!", c, QStringLiteral("q, x!")},
        {"", c, QString()},
    };
    for (const auto &t : cases) {
        SCOPED_TRACE(t.Pattern);
        EXPECT_EQ(FormatTemplateDate(QString::fromUtf8(t.Pattern), when, t.Locale), t.Expected);
    }
}

TEST(TemplateDate, TwelveHourClockAtMidnightAndNoon)
{
    const QLocale c = QLocale::c();
    const QString pattern = QStringLiteral("h:nn am/pm");
    EXPECT_EQ(FormatTemplateDate(pattern, QDateTime(QDate(2031, 1, 1), QTime(0, 5)), c),
        QStringLiteral("12:05 am"));
    EXPECT_EQ(FormatTemplateDate(pattern, QDateTime(QDate(2031, 1, 1), QTime(12, 0)), c),
        QStringLiteral("12:00 pm"));
    // Without an am/pm mark the hour stays on the 24-hour scale, so 0:05 gives 00 here and 12
    // above.
    EXPECT_EQ(
        FormatTemplateDate(QStringLiteral("hh"), QDateTime(QDate(2031, 1, 1), QTime(0, 5)), c),
        QStringLiteral("00"));
}

} // namespace
