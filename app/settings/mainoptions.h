#pragma once
// The options of the main window's own start-up and shutdown, with their keys and defaults in
// the settings file. The reader takes each key under the spelling it is read by; sections and
// keys match without regard to case, so "SavePosFen" written by the dialog is read here.

#include <QRect>
#include <QString>
#include <QStringList>

class TSettingsFile;

struct TMainOptions
{
    QString Langue = QStringLiteral("francais.lng");
    bool nouveauDoc = true;
    bool demarrerPleinEcran = true;
    bool uneInstance = true;
    bool savePosFen = true;
    bool accueil = true;
    bool FenetresPleinEcran = true;
    bool verifMAJ = true;
    bool ficVolumineuxSuppression = true;
    QString repTemp; // empty: the program's private temporary folder

    // [General]: the main window's state.
    QRect NormalRect; // empty when never written
    bool PleinEcran = true;
    QString Zoom = QStringLiteral("100");
    bool BarreEdition = true;
    bool BarreStatut = true;
    bool Onglets = true;
    QString FichierMacro;

    // EDITEUR/lstSites, one address per entry.
    QStringList lstSites;
};

// Reads every key above; what is missing or does not convert keeps its default.
TMainOptions ReadMainOptions(TSettingsFile &settings);

// The keys written when the main window closes: the HTML preview's address list, blank
// entries dropped.
void WriteCloseKeys(TSettingsFile &settings, const TMainOptions &options);
// The keys written when the main window goes away: its placement and bars.
void WriteExitKeys(TSettingsFile &settings, const TMainOptions &options);
