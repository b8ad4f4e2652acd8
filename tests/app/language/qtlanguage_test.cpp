/*
 * Switches Qt's own translations and the interface locale with ApplyQtLanguage, then reads back a
 * button caption, a file dialog text and formatted dates. The switch acts on the whole
 * application, so each check depends on the latest call, and the test ends with French in force.
 */
#include "app/language/qtlanguage.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDate>
#include <QDialogButtonBox>
#include <QPushButton>

namespace {

// Builds a new box at each call, so the caption is looked up under the translations installed at
// that moment.
QString CancelCaption()
{
    QDialogButtonBox box(QDialogButtonBox::Cancel);
    return box.button(QDialogButtonBox::Cancel)->text();
}

// Qt's own dialogs (standard buttons, file dialogs) and the dates follow the interface's
// language: French with the French file or none, English with the English one.
TEST(QtLanguage, QtsOwnTextsAndDatesFollowTheLanguageFile)
{
    // Day 18 cannot be a month, so a swapped day and month would show; December is spelled
    // differently in the two languages.
    const QDate date(2026, 12, 18);
    const struct
    {
        const char *File;
        const char *Cancel, *LookIn, *Date;
    } cases[] = {
        {"data/langues/francais.lng", "Annuler", "Voir dans :", "18/12/2026"},
        {"data/langues/english.lng", "Cancel", "Look in:", "18/12/2026"},
        {"absent.lng", "Annuler", "Voir dans :", "18/12/2026"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.File);
        EXPECT_TRUE(ApplyQtLanguage(QString::fromLatin1(c.File)))
            << "Qt's French translations are missing: run scripts/install-deps.sh";
        EXPECT_EQ(CancelCaption(), QString::fromUtf8(c.Cancel));
        EXPECT_EQ(
            QCoreApplication::translate("QFileDialog", "Look in:"), QString::fromUtf8(c.LookIn));
        EXPECT_EQ(
            InterfaceLocale().toString(date, QLocale::ShortFormat), QString::fromUtf8(c.Date));
        EXPECT_EQ(InterfaceLocale().language(),
            IsFrenchLanguageFile(QString::fromLatin1(c.File)) ? QLocale::French : QLocale::English);
    }
    ApplyQtLanguage(QStringLiteral("english.lng"));
    EXPECT_EQ(InterfaceLocale().toString(date, QStringLiteral("d MMMM yyyy")), "18 December 2026");
    ApplyQtLanguage(QStringLiteral("francais.lng"));
    EXPECT_EQ(InterfaceLocale().toString(date, QStringLiteral("d MMMM yyyy")),
        QString::fromUtf8("18 décembre 2026"));
}

} // namespace
