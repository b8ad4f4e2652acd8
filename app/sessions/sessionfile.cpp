/*
 * Turns window placements into session text and back, and fits a placement to the present document
 * area. WriteSessionFile formats the lines into one text and saves it in a single call;
 * ReadSessionFile splits the text and parses each line, without checking that the named files
 * exist. FitSessionLine works apart from both. A Top of -1053 keeps its meaning through
 * formatting, parsing and fitting.
 */
#include "app/sessions/sessionfile.h"

#include "platform/core/exception.h"
#include "platform/core/savefile.h"
#include "platform/core/textfile.h"
#include "platform/core/uitext.h"

#include <QDir>

#include <algorithm>

namespace {

constexpr int kFields = 6;

int WholeNumber(const QString &Field, int Otherwise)
{
    bool ok = false;
    const int value = Field.trimmed().toInt(&ok);
    return ok ? value : Otherwise;
}

} // namespace

QString FormatSessionLine(const TSessionLine &Line)
{
    return QStringLiteral("%1;%2;%3;%4;%5;%6")
        .arg(Line.FileName, Line.Maximised ? QStringLiteral("1") : QStringLiteral("0"))
        .arg(Line.Top)
        .arg(Line.Left)
        .arg(Line.Width)
        .arg(Line.Height);
}

TSessionLine ParseSessionLine(const QString &Text)
{
    QStringList fields = Text.split(u';');
    // A name may hold separators, so the last five fields are counted from the end:
    // "a;b;1;0;0;800;600" has seven parts, and the first two join back into "a;b".
    if (fields.size() > kFields) {
        const QStringList tail = fields.mid(fields.size() - (kFields - 1));
        fields = QStringList {fields.mid(0, fields.size() - (kFields - 1)).join(u';')} + tail;
    }
    while (fields.size() < kFields)
        fields << QString();
    TSessionLine line;
    line.FileName = fields[0];
    line.Maximised = fields[1] == u"1";
    line.Top = WholeNumber(fields[2], -1053);
    line.Left = WholeNumber(fields[3], 0);
    line.Width = WholeNumber(fields[4], 0);
    line.Height = WholeNumber(fields[5], 0);
    return line;
}

TSessionLine FitSessionLine(const TSessionLine &Line, const QSize &Area)
{
    TSessionLine fitted = Line;
    if (Line.Top == -1053)
        return fitted;
    if (Area.isEmpty()) {
        fitted.Top = -1053;
        fitted.Left = fitted.Width = fitted.Height = 0;
        return fitted;
    }
    // The size is bounded first, because the room left for the position depends on it and the
    // upper bound must not fall below 0. In an area 1000 wide, width 400 and left 800 give left
    // 600.
    fitted.Width = std::clamp(Line.Width, 0, Area.width());
    fitted.Height = std::clamp(Line.Height, 0, Area.height());
    fitted.Left = std::clamp(Line.Left, 0, Area.width() - fitted.Width);
    fitted.Top = std::clamp(Line.Top, 0, Area.height() - fitted.Height);
    return fitted;
}

void WriteSessionFile(const QString &Path, const QList<TSessionLine> &Lines)
{
    QString text;
    for (const TSessionLine &line : Lines)
        text += FormatSessionLine(line) + QStringLiteral("\r\n");
    if (!SaveBytesSafely(Path, text.toUtf8()))
        throw EFCreateError(UiText(QStringLiteral("Messages"), QStringLiteral("ecritureImpossible"),
            QStringLiteral("Impossible d'écrire le fichier $1"), QDir::toNativeSeparators(Path)));
}

QList<TSessionLine> ReadSessionFile(const QString &Path)
{
    QList<TSessionLine> lines;
    for (const QString &text : SplitLines(LoadOwnTextFile(Path)))
        lines << ParseSessionLine(text);
    return lines;
}
