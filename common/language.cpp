/*
 * Fetches interface texts and completion lists from files, and describes the system's language and
 * the program's own version. The functions are independent and cache nothing, so each text looked
 * up parses the language file again. Where the look-ups answer a failure with an empty text, the
 * completion loader lets the open error through, before either list has been touched.
 */
#include "common/language.h"

#include "platform/core/inifile.h"
#include "platform/core/runtime.h"
#include "platform/core/textfile.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>

QString LireTexteLangue(const QString &fichier, const QString &section, const QString &cle)
{
    if (!QFileInfo(fichier).isFile())
        return QString();
    TMemIniFile ini(fichier);
    QString text = ini.ReadString(section, cle, QString());
    text.replace(QStringLiteral("\\n"), QStringLiteral("\r\n"), Qt::CaseInsensitive);
    return text;
}

QString LangueSysteme()
{
    const QLocale locale = QLocale::system();
    QString name = locale.nativeLanguageName();
    // Falls back on Qt's English name when the locale has no native one.
    if (name.isEmpty())
        name = QLocale::languageToString(locale.language());
    const QString territory = locale.nativeTerritoryName();
    if (!territory.isEmpty())
        name += QStringLiteral(" (%1)").arg(territory);
    return name.left(49);
}

QString InfoVersionFichier(const QString &fichier, const QString &cle)
{
    // Canonical paths resolve links and relative forms, so any path leading to the program
    // matches. The path is empty for a file that does not exist, hence the isEmpty test.
    const QString self = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
    const QString file = QFileInfo(fichier).canonicalFilePath();
    if (file.isEmpty() || file != self)
        return QString();
    if (cle == u"FileVersion" || cle == u"ProductVersion")
        return QStringLiteral(KORVEX_VERSION);
    return QString();
}

void ChargerFichierAutoCompletion(const QString &fichier, const QString &entete1,
    const QString &entete2, QStringList &liste1, QStringList &liste2)
{
    const QStringList lines = SplitLines(LoadOwnTextFile(fichier));
    const qsizetype last = lines.size() - 1;
    // Reads the lines after the header at `i` into `list`, up to the next "[" line, and leaves
    // `i` on that line (or on the last one).
    auto readSection = [&lines, last](qsizetype &i, QStringList &list) {
        while (i < last) {
            ++i;
            const QString &line = lines.at(i);
            if (line.isEmpty())
                continue;
            // Ends the section at any "[" line, known header or not, so an entry starting with "["
            // cannot be listed.
            if (line.startsWith(u'['))
                break;
            list.append(line);
        }
    };
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines.at(i).isEmpty())
            continue;
        if (LowerCase(lines.at(i)) == entete1)
            readSection(i, liste1);
        if (LowerCase(lines.at(i)) == entete2)
            readSection(i, liste2);
    }
}
