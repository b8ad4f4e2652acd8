#pragma once
// The batch engine of Korvexc: applies the commands of a command file, in order, to the whole
// text of every file of a list file and writes each file back in place.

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

void TraiterFichiers(TEtatExecution &etat, const TSortieConsole &sortie);

// The file a command works on: the split commands write their parts beside it, in the 8-bit
// code page, or in UTF-8 when the file itself is plain UTF-8.
struct TFichierCible
{
    QString Chemin;
    bool PartiesEnUtf8 = false;
};

// Applies one command line to the lines of a file. Lines that match no command change nothing.
void AppliquerCommande(const QString &ligneCommande, QStringList &lignes,
    const TFichierCible &cible, TEtatExecution &etat, const TSortieConsole &sortie);

// Part files: "<chemin>.0", "<chemin>.1", … with lines dealt in turn, or in blocks of n lines.
void ScinderEnFichiers(
    const QStringList &lignes, const QString &nombre, const TFichierCible &cible);
void ScinderParLignes(const QStringList &lignes, const QString &nombre, const TFichierCible &cible);
