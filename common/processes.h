#pragma once
// Starting another program, with or without capture of its output.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>

// The exit code a child that is still running reports (started without capture).
constexpr int32_t CodeProcessusActif = 259;

// Starts `ligneCommande` (the program then its arguments, split as a command line is, with
// double quotes grouping; never through a shell) in `dossier`.
// `fichierEnvironnement`, when it exists, holds "name=value" lines set in that child's
// environment only. With `capture`, both output channels are read to their end and decoded
// (byte-order mark, else UTF-8 when valid, else Windows-1252) into `sortie` and `erreurs`,
// replacing their content, then the call waits for the child, letting pending events run; the
// child's exit code goes to `codeSortie` (-1 when it crashed). Without capture the whole text is
// the program's path, the child is left running and `codeSortie` is CodeProcessusActif.
// When the program cannot be started the lists are untouched, `codeSortie` is -1 and the result
// is false. `afficher` has no meaning for the programs started here and is ignored.
bool LancerProcessus(const QString &ligneCommande, const QString &fichierEnvironnement,
    const QString &dossier, QStringList &sortie, QStringList &erreurs, bool afficher, bool capture,
    int32_t &codeSortie);

// The same with the program and its arguments already apart: each argument reaches the child
// as it stands, whatever it holds (blanks, quotes, "$(...)", "%NAME%"). A program without a
// folder is looked up along PATH.
bool LancerProcessus(const QString &programme, const QStringList &arguments,
    const QString &fichierEnvironnement, const QString &dossier, QStringList &sortie,
    QStringList &erreurs, bool capture, int32_t &codeSortie);

// What a captured run gave, undecoded.
struct TProcessOutput
{
    bool Started = false;
    int32_t ExitCode = -1; // -1 when it crashed or did not start
    QByteArray Output;
    QByteArray Errors;
};
// Runs the program to its end with both channels captured and an empty standard input, letting
// pending events run while it waits.
TProcessOutput ExecuterProgramme(const QString &programme, const QStringList &arguments,
    const QString &fichierEnvironnement, const QString &dossier);
