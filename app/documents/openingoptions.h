#pragma once
// The settings the opening of documents reads from the settings file.

#include <QString>

class TSettingsFile;

struct TOpeningOptions
{
    bool surligneur = true;
    // A copy of each file as it was when opened, beside it with this extension.
    bool sauvegardeOri = false;
    QString extensionOrigine = QStringLiteral(".old"); // always with its leading "."
    int ficVolumineuxTaille = 100;                     // MiB, 1..2048; 0 in the file means 100
    int ficVolumineuxNbLigne = 10000;                  // lines per piece, at least 1
};

TOpeningOptions ReadOpeningOptions(TSettingsFile &settings);
