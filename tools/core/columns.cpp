#include "tools/core/columns.h"

#include <QList>
#include <QRegularExpression>

namespace {

QStringList CutLines(const QString &text)
{
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = text.split(breaks);
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // a final break does not start a further line
    return lines;
}

// The fields of a line as the field routines count them: cut at every occurrence of the whole
// separator, left to right; an empty separator is one blank; an empty line has no field.
QStringList Fields(const QString &line, const QString &separator)
{
    if (line.isEmpty())
        return {};
    return line.split(separator.isEmpty() ? QStringLiteral(" ") : separator);
}

} // namespace

QString AlignerColonnes(const QString &texte, const QString &separateur)
{
    const QStringList lines = CutLines(texte);
    QList<qsizetype> widths;
    QList<QStringList> fields;
    fields.reserve(lines.size());
    for (const QString &line : lines) {
        fields.append(Fields(line, separateur));
        const QStringList &f = fields.last();
        if (widths.size() < f.size())
            widths.resize(f.size(), 0);
        for (qsizetype j = 0; j < f.size(); ++j)
            widths[j] = std::max(widths[j], f[j].size());
    }
    const QString joint = separateur.isEmpty() ? QStringLiteral(" ") : separateur;
    QString result;
    for (const QStringList &f : fields) {
        for (qsizetype j = 0; j < f.size(); ++j) {
            if (j > 0)
                result += joint;
            result += f[j].leftJustified(widths[j], u' ');
        }
        result += QStringLiteral("\r\n");
    }
    return result;
}
