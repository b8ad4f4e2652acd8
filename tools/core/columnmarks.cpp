/*
 * Toggles column marks, finds the columns that follow a separator, and aligns separated text
 * through AlignerColonnes while keeping the text's own ending.
 */
#include "tools/core/columnmarks.h"

#include "tools/core/columns.h"
#include "tools/core/linetools.h"

namespace {

char16_t FoldAscii(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
}

} // namespace

void ToggleColumnMarker(QList<int> &Markers, int Column)
{
    const qsizetype at = Markers.indexOf(Column);
    if (at >= 0)
        Markers.removeAt(at);
    else
        Markers.append(Column);
}

QList<int> SeparatorColumns(QStringView Line, const QString &Character)
{
    QList<int> columns;
    if (Character.size() != 1)
        return columns;
    const char16_t wanted = FoldAscii(Character.at(0).unicode());
    // In "a;b;c" the separators at indexes 1 and 3 give the columns 2 and 4.
    for (qsizetype i = 0; i < Line.size(); ++i)
        if (FoldAscii(Line[i].unicode()) == wanted)
            columns.append(int(i + 1));
    return columns;
}

QString AlignColumnsForText(QStringView Text, const QString &Separator, const QString &Break,
    const std::function<void(int Done)> &Progress)
{
    // The flag passed on is true only when the text ends with a break, so none is added.
    return AlignerColonnes(Text, Separator, Break, FinalBreakLength(Text) > 0, Progress);
}
