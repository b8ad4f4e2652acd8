#pragma once
// Korvexc as a whole: the argument scan, the usage text, and the choice between the batch run
// and the download, with one top-level report for any failure.

#include "console/batch.h"

#include <QIODevice>
#include <QString>
#include <QStringList>
#include <functional>

// The download, replaceable so that tests need no network: the body of the address goes to
// `sortie` as it arrives; a failure raises.
using TTelechargeur = std::function<void(const QString &url, QIODevice &sortie)>;

// Exit codes: the run went through; an error ended it (after its report line); the command
// line named nothing to do (no command file, no list file).
constexpr int kSortieSucces = 0;
constexpr int kSortieErreur = 1;
constexpr int kSortieUsage = 2;

// Runs the program on its arguments (without the program name) and returns its exit code.
int ExecuterKorvexc(
    const QStringList &arguments, const TSortieConsole &sortie, const TTelechargeur &telecharger);

QStringList TexteAide();
