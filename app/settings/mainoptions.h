#pragma once
// The options of the main window's own start-up and shutdown, with their defaults (the settings
// file's keys are read and written through the table of configkeys.h).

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

// The keys written when the main window closes: the HTML preview's address list, blank
// entries dropped.
void WriteCloseKeys(TSettingsFile &settings, const TMainOptions &options);
