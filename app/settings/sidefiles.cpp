#include "app/settings/sidefiles.h"

#include "platform/core/exception.h"
#include "platform/core/savefile.h"
#include "platform/core/textfile.h"

#include <QFileInfo>

namespace {

const QString kArrow = QStringLiteral(" => ");

QStringList ReadLines(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return {};
    return SplitLines(LoadOwnTextFile(path));
}

void WriteLines(const QString &path, const QStringList &lines)
{
    QString text;
    for (const QString &line : lines)
        text += line + QStringLiteral("\r\n");
    QString error;
    if (!SaveBytesSafely(path, text.toUtf8(), &error))
        throw EInOutError(QStringLiteral("Unable to write to %1: %2").arg(path, error));
}

} // namespace

QString CorrectionShown(const QString &line)
{
    return QString(line).replace(u'=', kArrow);
}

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

QString EscapeDropText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\\') {
            out += QStringLiteral("\\\\");
        } else if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            out += QStringLiteral("\\n");
        } else {
            out += c;
        }
    }
    return out;
}

QString UnescapeDropText(const QString &line)
{
    QString out;
    out.reserve(line.size());
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (c == u'\\' && i + 1 < line.size() && (line[i + 1] == u'n' || line[i + 1] == u'\\')) {
            out += line[i + 1] == u'n' ? QChar(u'\n') : QChar(u'\\');
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}

QList<TDropTemplate> TDropTemplateFile::Load()
{
    const QStringList lines = ReadLines(FPath);
    QList<TDropTemplate> rows;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString &line = lines[i];
        const qsizetype open = line.indexOf(u'[');
        if (open < 0)
            continue;
        const qsizetype close = line.indexOf(u']', open + 1);
        TDropTemplate row;
        row.Extensions = close < 0 ? line.mid(open + 1) : line.mid(open + 1, close - open - 1);
        // The text's line is the row's, even when it holds a "[".
        if (i + 1 < lines.size())
            row.Text = UnescapeDropText(lines[++i]);
        rows << row;
    }
    return rows;
}

void TDropTemplateFile::Save(const QList<TDropTemplate> &rows)
{
    QStringList lines;
    for (const TDropTemplate &row : rows)
        lines << u'[' + row.Extensions + u']' << EscapeDropText(row.Text);
    WriteLines(FPath, lines);
}

TUserToolRecords LoadUserTools(const QString &path)
{
    TUserToolRecords tools;
    for (const QString &line : ReadLines(path)) {
        const qsizetype eq = line.indexOf(u'=');
        if (line.contains(QStringLiteral("MENU="))) {
            const QString value = line.mid(eq + 1);
            tools.Records << value;
            tools.Captions << value.section(u'=', 0, 0).section(QStringLiteral("#yrk#"), 0, 0);
        } else if (!tools.Records.isEmpty()) {
            tools.Records.last() += u';' + line.mid(eq + 1);
        }
    }
    return tools;
}

void SaveUserTools(const QString &path, const QStringList &records)
{
    if (records.isEmpty())
        return;
    static const char *const kKeys[] = {"MENU", "CHEMIN", "PARAMETRE", "FENETRE", "RECUPRES",
        "VARENV", "SAUVEGARDE", "REPCOURANT", "REGEXP", "REFRESHHTML"};
    QStringList lines;
    for (const QString &record : records) {
        const QStringList values = record.split(u';');
        for (int i = 0; i < 10; ++i)
            lines << QString::fromLatin1(kKeys[i]) + u'=' + values.value(i);
    }
    WriteLines(path, lines);
}
