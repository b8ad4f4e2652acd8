#pragma once
// The batch engine of Korvexc: applies the commands of a command file, in order, to the whole
// text of every file of a list file and writes each file back in place.

#include "console/textfile.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

// One line of console output (without its line end).
using TSortieConsole = std::function<void(const QString &ligne)>;

struct TEtatExecution
{
    QString FichierCommandes;
    QString FichierListe;
    int64_t TotalLignes = 0;
    bool LignesComptees = false;
};

// Runs the command file over every listed file. A file no command changed is left as it was.
// Returns false, after its report line, when the list file does not exist.
bool TraiterFichiers(TEtatExecution &etat, const TSortieConsole &sortie);

// The file a command works on. Its split parts are written beside it, in UTF-8 when the file
// itself is plain UTF-8 and in the 8-bit code page otherwise, with the file's line end.
struct TFichierCible
{
    QString Chemin;
    TFormeFichier FormeParties;
};

TFichierCible CibleDe(const QString &chemin, const TFormeFichier &forme);

// Applies one command line to the text of a file. Lines that match no command change nothing.
// Returns true when the command changed the text.
bool AppliquerCommande(const QString &ligneCommande, TTexteLignes &texte,
    const TFichierCible &cible, TEtatExecution &etat, const TSortieConsole &sortie);

// Part files: "<chemin>.0", "<chemin>.1", … with lines dealt in turn, or in blocks of n lines.
// Parts are made one at a time; a count of parts the file system cannot hold is refused with
// EFCreateError before any part is written.
void ScinderEnFichiers(
    const TTexteLignes &texte, const QString &nombre, const TFichierCible &cible);
void ScinderParLignes(const TTexteLignes &texte, const QString &nombre, const TFichierCible &cible);
