/*
 * Converts drop templates between the lines of a text file and lists in memory. Reading pairs each
 * header with the line after it, then splits the header into extensions; writing takes the same
 * steps backwards and saves the result as UTF-8. The marker line ties the two directions together:
 * the writer puts it first, and the reader undoes escapes only when it finds it there.
 */
#include "app/drops/dragdropini.h"

#include "platform/core/exception.h"
#include "platform/core/paths.h"
#include "platform/core/savefile.h"
#include "platform/core/textfile.h"
#include "platform/core/uitext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString kFileName = QStringLiteral("dragdrop.ini");
// First line of a file whose templates are escaped; it holds no "[", so no reader takes it for
// a header.
const QString kEscapedMarker = QStringLiteral(";korvex-dragdrop escaped");

} // namespace

QString DragDropIniPath(const QString &KorvexPath)
{
    const QString user = QDir(ConfigDir()).filePath(kFileName);
    if (QFileInfo::exists(user))
        return user;
    const QString beside = KorvexPath + kFileName;
    return QFileInfo::exists(beside) ? beside : user;
}

QString EscapeDropTemplate(const QString &Template)
{
    QString out;
    out.reserve(Template.size());
    for (QChar c : Template) {
        // The backslash is escaped too, or a template holding the two characters "\n" would come
        // back as a line break. "C:\new" is stored as "C:\\new" and read back unchanged.
        if (c == u'\\')
            out += QStringLiteral("\\\\");
        else if (c == u'\n')
            out += QStringLiteral("\\n");
        else if (c == u'\r')
            out += QStringLiteral("\\r");
        else
            out += c;
    }
    return out;
}

QString UnescapeDropTemplate(const QString &Line)
{
    QString out;
    out.reserve(Line.size());
    for (qsizetype i = 0; i < Line.size(); ++i) {
        const QChar c = Line[i];
        // A backslash that ends the line or stands before another character is kept, so "\t" stays
        // two characters. Both characters of an escape are consumed together: "\\n" gives a
        // backslash and an "n", not a line break.
        if (c == u'\\' && i + 1 < Line.size()) {
            const QChar next = Line[i + 1];
            if (next == u'n' || next == u'r' || next == u'\\') {
                out += next == u'n' ? QChar(u'\n') : next == u'r' ? QChar(u'\r') : QChar(u'\\');
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

QStringList HeaderExtensions(const QString &Line)
{
    const qsizetype open = Line.indexOf(u'[');
    if (open < 0)
        return {};
    // A header without its "]" runs to the end of the line.
    qsizetype close = Line.indexOf(u']', open + 1);
    if (close < 0)
        close = Line.size();
    QStringList words
        = Line.mid(open + 1, close - open - 1).toLower().split(u' ', Qt::SkipEmptyParts);
    // The split cuts at spaces only, so tabs are still attached to the words here. "[.PNG \t
    // .jpg]", with a real tab, gives ".png", a lone tab and ".jpg"; trimming empties the middle
    // word and the next step drops it.
    for (QString &word : words)
        word = word.trimmed();
    words.removeAll(QString());
    return words;
}

QList<TDropTemplateRow> ParseDragDropRows(const QString &Text)
{
    const QStringList lines = SplitLines(Text);
    // The whole first line has to equal the marker, case and spaces included; otherwise the
    // templates are taken literally.
    const bool escaped = !lines.isEmpty() && lines.first() == kEscapedMarker;
    QList<TDropTemplateRow> rows;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const qsizetype open = lines[i].indexOf(u'[');
        // Skips the marker, blank lines and stray text between pairs. The line right after a
        // header does not come through here: it is taken as the template even when blank.
        if (open < 0)
            continue;
        const qsizetype close = lines[i].indexOf(u']', open + 1);
        TDropTemplateRow row;
        row.Extensions
            = close < 0 ? lines[i].mid(open + 1) : lines[i].mid(open + 1, close - open - 1);
        if (i + 1 < lines.size()) {
            row.Text = escaped ? UnescapeDropTemplate(lines[i + 1]) : lines[i + 1];
            ++i; // the template line is never a header, even when it holds "["
        }
        rows << row;
    }
    return rows;
}

QList<TDropTemplate> ParseDragDropIni(const QString &Text)
{
    QList<TDropTemplate> templates;
    // The brackets are put back so that HeaderExtensions can split the text. They enclose exactly
    // the row's text, since a parsed row holds no "]" of its own.
    for (const TDropTemplateRow &row : ParseDragDropRows(Text))
        templates << TDropTemplate {HeaderExtensions(u'[' + row.Extensions + u']'), row.Text};
    return templates;
}

QList<TDropTemplate> ReadDragDropIni(const QString &Path)
{
    return ParseDragDropIni(LoadOwnTextFile(Path));
}

QString FormatDragDropRows(const QList<TDropTemplateRow> &Rows)
{
    if (Rows.isEmpty())
        return {};
    QString text = kEscapedMarker + QStringLiteral("\r\n");
    for (const TDropTemplateRow &row : Rows) {
        text += u'[' + row.Extensions + QStringLiteral("]\r\n");
        text += EscapeDropTemplate(row.Text) + QStringLiteral("\r\n");
    }
    return text;
}

QString FormatDragDropIni(const QList<TDropTemplate> &Templates)
{
    QList<TDropTemplateRow> rows;
    for (const TDropTemplate &entry : Templates)
        rows << TDropTemplateRow {entry.Extensions.join(u' '), entry.Template};
    return FormatDragDropRows(rows);
}

void WriteDragDropIni(const QString &Path, const QList<TDropTemplate> &Templates)
{
    // The folder has to exist before the file can be written in it.
    QDir().mkpath(QFileInfo(Path).absolutePath());
    if (!SaveBytesSafely(Path, FormatDragDropIni(Templates).toUtf8()))
        throw EFCreateError(UiText(QStringLiteral("Messages"), QStringLiteral("ecritureImpossible"),
            QStringLiteral("Impossible d'écrire le fichier $1"), QDir::toNativeSeparators(Path)));
}
