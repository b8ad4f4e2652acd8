/*
 * Runs the language table against a language file and keeps each resulting text in a map keyed by
 * target. The entries run in table order because the copies and the hint step read what earlier
 * entries left in the map. A reload overwrites the map without clearing it, so those steps can
 * also meet texts of the load before. The parsed file is kept as well and answers later lookups by
 * section and key.
 */
#include "app/language/interfacetexts.h"

#include "app/language/languagetable.h"
#include "platform/core/inifile.h"

#include <QDir>
#include <QFileInfo>

TInterfaceTexts::TInterfaceTexts() = default;
TInterfaceTexts::~TInterfaceTexts() = default;

bool TInterfaceTexts::IsPlainAction(const QString &name)
{
    // The "ec" test ignores case but the "Window" test does not, so "ECCut" is refused while
    // "windowCut" counts as plain.
    return !name.startsWith(QLatin1String("ec"), Qt::CaseInsensitive)
        && !name.startsWith(QLatin1String("Window"));
}

void TInterfaceTexts::ChargerLangue(const QString &fichierLangue)
{
    // An empty file name stands for a missing file: the reads then give their built-in texts, and
    // Lookup recognises the case by that name.
    auto file = std::make_shared<TMemIniFile>(
        QFileInfo(fichierLangue).isFile() ? fichierLangue : QString());
    const QString actionPrefix = QStringLiteral("action:");
    for (const TLanguageEntry &e : LanguageTable()) {
        const QString target = LanguageString(e.Target);
        switch (e.Step) {
        case TLanguageStep::Read:
            FValues.insert(target,
                file->ReadString(
                    LanguageString(e.Section), LanguageString(e.Key), LanguageString(e.Default)));
            break;
        case TLanguageStep::Copy:
        case TLanguageStep::HintFromCaption:
            // A source that is not in the map yet stores an empty text, and Has then answers true
            // for the target.
            FValues.insert(target, FValues.value(LanguageString(e.Source)));
            break;
        case TLanguageStep::CopyBeforeDots: {
            const QString source = FValues.value(LanguageString(e.Source));
            const qsizetype dots = source.indexOf(QLatin1String("..."));
            // "Ouvrir..." gives "Ouvrir"; a text without dots is copied whole.
            FValues.insert(target, dots < 0 ? source : source.left(dots));
            break;
        }
        case TLanguageStep::HintStep:
            // Commands not read yet keep, as their hint, the caption they have now: the previous
            // load's, or at the first load their built-in text.
            for (const TLanguageEntry &a : LanguageTable()) {
                // Only captions that are read from the file pass here; an action filled by a copy
                // gets no hint from this step.
                if (a.Step != TLanguageStep::Read)
                    continue;
                const QString t = LanguageString(a.Target);
                if (!t.startsWith(actionPrefix))
                    continue;
                const QString name = t.mid(actionPrefix.size());
                if (!IsPlainAction(name))
                    continue;
                FValues.insert(QStringLiteral("hint:") + name,
                    FValues.contains(t) ? FValues.value(t) : LanguageString(a.Default));
            }
            break;
        }
    }
    FFile = std::move(file);
}

TUiTextLookup TInterfaceTexts::Lookup() const
{
    std::shared_ptr<TMemIniFile> file = FFile;
    if (!file || file->FileName().isEmpty())
        return {};
    // The function holds its own share of the file, so it stays usable, with the old texts, after
    // another load replaces FFile.
    return [file](const QString &section, const QString &key) {
        QString text = file->ReadString(section, key, QString());
        // The file spells a line break as a backslash and an "n" of either case.
        text.replace(QStringLiteral("\\n"), QStringLiteral("\r\n"), Qt::CaseInsensitive);
        return text;
    };
}

QString ChoisirFichierLangue(
    const QString &languesDir, const QString &langue, const QString &systemLanguageName)
{
    const QDir dir(languesDir);
    // Directories are dropped: "../autre/german.lng" gives "german.lng".
    const QString name = QFileInfo(langue.trimmed()).fileName();
    if (name.isEmpty()) {
        const QString english = dir.filePath(QStringLiteral("english.lng"));
        // The C locale names no language: the program's own, French, stays.
        const QString system = systemLanguageName.trimmed();
        const bool named = !system.isEmpty() && system != QLatin1String("C")
            && !system.startsWith(QLatin1String("C (")) && system != QLatin1String("POSIX");
        // English needs its file to exist; the other results are returned unchecked, since
        // ChargerLangue copes with a missing file.
        if (named && !system.toLower().contains(QStringLiteral("français"))
            && QFileInfo(english).isFile())
            return english;
        return dir.filePath(QStringLiteral("francais.lng"));
    }
    return dir.filePath(name);
}
