/*
 * Keeps the interface locale and Qt's installed translator in step with the chosen language file.
 * Both live in function-local statics shared by the whole process, and ApplyQtLanguage is what
 * changes them. Only the file's name is examined, not its content.
 */
#include "app/language/qtlanguage.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>

namespace {

QLocale &CurrentLocale()
{
    static QLocale locale(QLocale::French, QLocale::France);
    return locale;
}

// The installed translation, owned here: one at a time, kept until the language changes.
std::unique_ptr<QTranslator> &InstalledTranslator()
{
    static std::unique_ptr<QTranslator> translator;
    return translator;
}

} // namespace

bool IsFrenchLanguageFile(const QString &fichierLangue)
{
    // Only the last suffix is cut and case is ignored: "English.lng" is English, while
    // "english.old.lng" counts as French.
    return QFileInfo(fichierLangue)
               .completeBaseName()
               .compare(QLatin1String("english"), Qt::CaseInsensitive)
        != 0;
}

bool ApplyQtLanguage(const QString &fichierLangue)
{
    const bool french = IsFrenchLanguageFile(fichierLangue);
    CurrentLocale() = french ? QLocale(QLocale::French, QLocale::France)
                             : QLocale(QLocale::English, QLocale::UnitedKingdom);
    std::unique_ptr<QTranslator> &installed = InstalledTranslator();
    if (installed) {
        // The application holds a bare pointer, so the old translator is taken out before it is
        // deleted.
        QCoreApplication::removeTranslator(installed.get());
        installed.reset();
    }
    if (!french)
        return true; // Qt speaks English by itself
    auto translator = std::make_unique<QTranslator>();
    // "qt_fr" gathers Qt's modules (base, help, ...); qtbase_fr alone where it is missing.
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // When both loads fail, the locale is already French and no translator remains installed.
    if (!translator->load(QStringLiteral("qt_fr"), folder)
        && !translator->load(QStringLiteral("qtbase_fr"), folder))
        return false;
    if (QCoreApplication::instance())
        QCoreApplication::installTranslator(translator.get());
    installed = std::move(translator);
    return true;
}

QLocale InterfaceLocale()
{
    return CurrentLocale();
}
