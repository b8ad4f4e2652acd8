#pragma once
// Turns separated fields (CSV and the like) into aligned columns.

#include <QString>

// Every field is filled with blanks on its right to the width of its column; the fields of a
// line keep their separators, an empty line stays empty, and every line of the result ends
// with a line break (CR LF).
QString AlignerColonnes(const QString &texte, const QString &separateur);
