#pragma once
// The text files Korvexc reads and rewrites: read whole, held as lines, written back in the
// coding they came in with every line ended by CR LF.

#include <QString>
#include <QStringList>

enum class TCodageFichier {
    Ansi,
    Utf8,
    Utf16LE,
    Utf16BE
};

struct TFichierTexte
{
    QStringList Lignes;
    TCodageFichier Codage = TCodageFichier::Ansi;
    bool AvecBom = false;
};

// A byte-order mark picks UTF-8 or UTF-16; without one, bytes that are valid UTF-8 are read as
// UTF-8 (the usual coding of text on this system) and anything else as Windows-1252. Raises
// EFOpenError when the file cannot be read and EInOutError when a marked file holds bytes its
// coding cannot decode (rewriting it would destroy them).
TFichierTexte LireFichierTexte(const QString &chemin);
QStringList DecouperLignes(const QString &texte);

// Writes atomically: either the whole new content or the old file. Raises EFCreateError.
void EcrireFichierTexte(
    const QString &chemin, const QStringList &lignes, TCodageFichier codage, bool avecBom);
