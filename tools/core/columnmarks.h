#pragma once
// Column markers and the CSV alignment as a document command uses it, without widgets.

#include <QList>
#include <QString>
#include <QStringView>
#include <functional>

// The caret's column marked, or its first marker removed when it is marked already.
void ToggleColumnMarker(QList<int> &Markers, int Column);

// The columns just after every occurrence of Character in Line (positions from 1), compared
// with ASCII letters folded; a Character of other than one unit matches nothing.
QList<int> SeparatorColumns(QStringView Line, const QString &Character);

// The aligned columns of Text (AlignerColonnes) with the text's own break between lines, and
// after the last one only when Text ended with a break. Progress: see AlignerColonnes.
QString AlignColumnsForText(QStringView Text, const QString &Separator, const QString &Break,
    const std::function<void(int Done)> &Progress = {});
