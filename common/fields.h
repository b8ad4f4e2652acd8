#pragma once
// Fields of a text cut at a separator. Fields count from 1; the separator is any non-empty text
// (an empty one means a single blank for cutting) and is always the last argument. Cutting goes
// from the left, occurrences not overlapping; consecutive separators give empty fields.

#include <QString>

QString ExtraireChamp(const QString &texte, int n, const QString &separateur);
// 0 for an empty text.
int NbChamps(const QString &texte, const QString &separateur);
// Fields n to the last; n < 1 adds 1 - n leading separators.
QString ChampsDepuis(const QString &texte, int n, const QString &separateur);
// Fields 1 to n; the separator joins only once the result holds more than blanks, and joins with
// nothing when empty.
QString ChampsJusqua(const QString &texte, int n, const QString &separateur);
QString DernierChamp(const QString &texte, const QString &separateur);
QString ChangerSeparateur(const QString &texte, const QString &ancien, const QString &nouveau);
