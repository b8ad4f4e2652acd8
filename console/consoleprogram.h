#pragma once
// Korvexc as a whole: the argument scan, the usage text, and the choice between the batch run
// and the download, with one top-level report for any failure.

#include "console/batch.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

// The download, replaceable so that tests need no network.
using TTelechargeur = std::function<QByteArray(const QString &url)>;

// Runs the program on its arguments (without the program name). Always returns 0.
int ExecuterKorvexc(
    const QStringList &arguments, const TSortieConsole &sortie, const TTelechargeur &telecharger);

QStringList TexteAide();
