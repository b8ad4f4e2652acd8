#pragma once
// Turns separated fields (CSV and the like) into aligned columns.

#include <QString>
#include <QStringView>
#include <functional>

// Every field is filled with blanks on its right to the width of its column; the fields of a
// line keep their separators, an empty line stays empty, and every line of the result ends
// with a line break (CR LF).
QString AlignerColonnes(const QString &texte, const QString &separateur);

// The same with the lines joined by Break, the last one followed by it only when FinalBreak.
// Progress, when set, hears every so many lines how many of both passes are done (the text's
// line count twice in all).
QString AlignerColonnes(QStringView texte, const QString &separateur, const QString &Break,
    bool FinalBreak, const std::function<void(int Done)> &Progress = {});
