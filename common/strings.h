#pragma once
// Replacing, counting and cleaning text. Positions count UTF-16 code units from 1.

#include <QChar>
#include <QString>
#include <QStringList>
#include <cstdint>

// Replaces every occurrence, searching again from the start after each replacement, so text
// formed by a replacement and what follows it is searched too (' & & ' with ' & ' -> ' &amp; '
// gives ' &amp; &amp; '). Case-insensitive mode folds ASCII letters only. An empty searched
// text leaves the text unchanged. When the replacement keeps re-forming the searched text (the
// rewriting would never end), each occurrence in the given text is replaced once instead.
// Runs in time linear in the text.
QString RemplacerTout(
    const QString &texte, const QString &cherche, const QString &remplace, bool sensibleCasse);
// Removes every occurrence, including those formed when the parts around a removal join
// ('aabb' without 'ab' is empty).
QString SupprimerTexte(const QString &texte, const QString &cherche);
// Non-overlapping occurrences from the left; 0 for an empty searched text.
int NbOccurrences(const QString &texte, const QString &cherche);
// Trailing characters up to the blank removed from every line; every line ends with CR LF.
QString SupprimerBlancsFinLignes(const QString &texte);
// The French accented lower-case letters to their plain letter; everything else kept.
QString SansAccents(const QString &texte);
// `longueur` 0 means to the end; a start below 1 counts as 1.
QString CopierTexte(const QString &texte, int debut, int longueur);
bool EstChiffre(QChar c);
// True for an empty text.
bool EstNumerique(const QString &texte);
// A plain RGB colour in the platform layout (red in the low byte) as "#RRGGBB". System colours
// are resolved by the GUI side before they come here.
QString CouleurVersHTML(uint32_t couleur);
// Ordinal comparison of two items of a list: negative, 0 or positive.
int ComparerLignes(const QStringList &liste, int index1, int index2);

// Replacing each occurrence in the given text once, from the left, without searching again
// (what RemplacerTout falls back to).
QString RemplacerChaqueOccurrence(
    const QString &texte, const QString &cherche, const QString &remplace, bool sensibleCasse);
