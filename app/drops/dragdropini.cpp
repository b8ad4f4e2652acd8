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
    qsizetype close = Line.indexOf(u']', open + 1);
    if (close < 0)
        close = Line.size();
    QStringList words
        = Line.mid(open + 1, close - open - 1).toLower().split(u' ', Qt::SkipEmptyParts);
    for (QString &word : words)
        word = word.trimmed();
    words.removeAll(QString());
    return words;
}

QList<TDropTemplate> ParseDragDropIni(const QString &Text)
{
    QStringList lines = SplitLines(Text);
    const bool escaped = !lines.isEmpty() && lines.first() == kEscapedMarker;
    QList<TDropTemplate> templates;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!lines[i].contains(u'['))
            continue;
        TDropTemplate entry;
        entry.Extensions = HeaderExtensions(lines[i]);
        if (i + 1 < lines.size()) {
            entry.Template = escaped ? UnescapeDropTemplate(lines[i + 1]) : lines[i + 1];
            ++i; // the template line is never a header, even when it holds "["
        }
        templates << entry;
    }
    return templates;
}

QList<TDropTemplate> ReadDragDropIni(const QString &Path)
{
    return ParseDragDropIni(LoadOwnTextFile(Path));
}

QString FormatDragDropIni(const QList<TDropTemplate> &Templates)
{
    QString text = kEscapedMarker + QStringLiteral("\r\n");
    for (const TDropTemplate &entry : Templates) {
        text += u'[' + entry.Extensions.join(u' ') + QStringLiteral("]\r\n");
        text += EscapeDropTemplate(entry.Template) + QStringLiteral("\r\n");
    }
    return text;
}

void WriteDragDropIni(const QString &Path, const QList<TDropTemplate> &Templates)
{
    QDir().mkpath(QFileInfo(Path).absolutePath());
    if (!SaveBytesSafely(Path, FormatDragDropIni(Templates).toUtf8()))
        throw EFCreateError(UiText(QStringLiteral("Messages"), QStringLiteral("ecritureImpossible"),
            QStringLiteral("Impossible d'écrire le fichier $1"), QDir::toNativeSeparators(Path)));
}
