#pragma once
// The folders and files the main window found at its creation and at the last application of
// the settings. Only the main window writes them; the rest of the program reads them.

#include <QString>

struct TMainPaths
{
    QString KorvexPath;    // the program's folder, with its trailing separator
    QString repTemp;       // the temporary folder (pieces, downloads), made when missing
    QString repPlugin;     // the plugins' folder
    QString fichierLangue; // the language file of the interface texts
};
