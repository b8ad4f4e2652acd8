#pragma once
// Korvexc's lines on standard output: UTF-8, LF, and each line handed to the system as soon as
// it is printed, so a pipe or a log sees the progress of a run even when it is interrupted.

#include <QString>
#include <cstdio>

void EcrireLigneConsole(std::FILE *flux, const QString &ligne);
