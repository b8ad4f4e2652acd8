/*
 * Loads and saves three small text files for editing. Reads treat a missing file as empty, and all
 * writes end in WriteText, which throws when saving fails. User tools are flattened from a run of
 * lines into one record joined by semicolons, and saving splits each record back into lines by
 * position.
 */
#include "app/settings/sidefiles.h"

#include "platform/core/exception.h"
#include "platform/core/savefile.h"
#include "platform/core/textfile.h"
#include "platform/core/uitext.h"

#include <QDir>

#include <QFileInfo>

namespace {

const QString kArrow = QStringLiteral(" => ");

QStringList ReadLines(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return {};
    return SplitLines(LoadOwnTextFile(path));
}

void WriteText(const QString &path, const QString &text)
{
    if (!SaveBytesSafely(path, text.toUtf8()))
        throw EInOutError(UiText(QStringLiteral("Messages"), QStringLiteral("ecritureImpossible"),
            QStringLiteral("Impossible d'écrire le fichier $1"), QDir::toNativeSeparators(path)));
}

void WriteLines(const QString &path, const QStringList &lines)
{
    // Every line gets its own CR LF, the last one included; an empty list gives an empty file.
    QString text;
    for (const QString &line : lines)
        text += line + QStringLiteral("\r\n");
    WriteText(path, text);
}

} // namespace

QString CorrectionShown(const QString &line)
{
    return QString(line).replace(u'=', kArrow);
}

// Only the arrow with its blanks is turned back, so an entry typed as "a=>b" is stored unchanged.
QString CorrectionStored(const QString &entry)
{
    return QString(entry).replace(kArrow, QStringLiteral("="));
}

QStringList LoadCorrections(const QString &path)
{
    QStringList entries;
    for (const QString &line : ReadLines(path))
        entries << CorrectionShown(line);
    return entries;
}

void SaveCorrections(const QString &path, const QStringList &entries)
{
    QStringList lines;
    for (const QString &entry : entries)
        lines << CorrectionStored(entry);
    WriteLines(path, lines);
}

QList<TDropTemplateRow> TDropTemplateFile::Load()
{
    if (!QFileInfo(FPath).isFile())
        return {};
    return ParseDragDropRows(LoadOwnTextFile(FPath));
}

void TDropTemplateFile::Save(const QList<TDropTemplateRow> &rows)
{
    WriteText(FPath, FormatDragDropRows(rows));
}

TUserToolRecords LoadUserTools(const QString &path)
{
    TUserToolRecords tools;
    for (const QString &line : ReadLines(path)) {
        const qsizetype eq = line.indexOf(u'=');
        // A MENU line starts a new tool: "MENU=Build#yrk#F9" gives the record "Build#yrk#F9" and
        // the caption "Build". Captions and Records grow together, so an index means the same tool
        // in both.
        if (line.contains(QStringLiteral("MENU="))) {
            const QString value = line.mid(eq + 1);
            tools.Records << value;
            tools.Captions << value.section(u'=', 0, 0).section(QStringLiteral("#yrk#"), 0, 0);
        } else if (!tools.Records.isEmpty()) {
            // Later lines add their value by order alone, without a look at the key; those before
            // the first MENU line are dropped.
            tools.Records.last() += u';' + line.mid(eq + 1);
        }
    }
    return tools;
}

void SaveUserTools(const QString &path, const QStringList &records)
{
    // The order is that of the values inside a record, so moving a key here would put values under
    // the wrong names.
    static const char *const kKeys[] = {"MENU", "CHEMIN", "PARAMETRE", "FENETRE", "RECUPRES",
        "VARENV", "SAUVEGARDE", "REPCOURANT", "REGEXP", "REFRESHHTML"};
    QStringList lines;
    for (const QString &record : records) {
        const QStringList values = record.split(u';');
        // A short record still gives ten lines, since value(i) answers an empty text past the end
        // of the list.
        for (int i = 0; i < 10; ++i)
            lines << QString::fromLatin1(kKeys[i]) + u'=' + values.value(i);
    }
    WriteLines(path, lines);
}
