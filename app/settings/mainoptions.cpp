#include "app/settings/mainoptions.h"

#include "app/settings/settingsfile.h"

namespace {

const QString kGeneral = QStringLiteral("GENERAL");
const QString kGeneralState = QStringLiteral("General");
const QString kEditeur = QStringLiteral("EDITEUR");

} // namespace

TMainOptions ReadMainOptions(TSettingsFile &settings)
{
    TMainOptions o;
    o.Langue = settings.ReadString(kGeneral, QStringLiteral("Langue"), o.Langue);
    o.nouveauDoc = settings.ReadBool(kGeneral, QStringLiteral("nouveauDoc"), o.nouveauDoc);
    o.demarrerPleinEcran
        = settings.ReadBool(kGeneral, QStringLiteral("demarrerPleinEcran"), o.demarrerPleinEcran);
    o.uneInstance = settings.ReadBool(kGeneral, QStringLiteral("UneInstance"), o.uneInstance);
    o.savePosFen = settings.ReadBool(kGeneralState, QStringLiteral("savePosFen"), o.savePosFen);
    o.accueil = settings.ReadBool(kGeneral, QStringLiteral("accueil"), o.accueil);
    o.FenetresPleinEcran
        = settings.ReadBool(kGeneral, QStringLiteral("FenetresPleinEcran"), o.FenetresPleinEcran);
    o.verifMAJ = settings.ReadBool(kGeneral, QStringLiteral("verifMAJ"), o.verifMAJ);
    o.ficVolumineuxSuppression = settings.ReadBool(
        kGeneral, QStringLiteral("ficVolumineuxSuppression"), o.ficVolumineuxSuppression);
    o.repTemp = settings.ReadString(kGeneral, QStringLiteral("repTemp"), QString());

    const int left = settings.ReadInteger(kGeneralState, QStringLiteral("Gauche"), 0);
    const int top = settings.ReadInteger(kGeneralState, QStringLiteral("Haut"), 0);
    const int width = settings.ReadInteger(kGeneralState, QStringLiteral("Largeur"), 0);
    const int height = settings.ReadInteger(kGeneralState, QStringLiteral("Hauteur"), 0);
    o.NormalRect = QRect(left, top, width, height);
    o.PleinEcran = settings.ReadBool(kGeneralState, QStringLiteral("PleinEcran"), o.PleinEcran);
    o.Zoom = settings.ReadString(kGeneralState, QStringLiteral("Zoom"), o.Zoom);
    o.BarreEdition = settings.ReadInteger(kGeneralState, QStringLiteral("BarreEdition"), 1) != 0;
    o.BarreStatut = settings.ReadInteger(kGeneralState, QStringLiteral("BarreStatut"), 1) != 0;
    o.Onglets = settings.ReadInteger(kGeneralState, QStringLiteral("Onglets"), 1) != 0;
    o.FichierMacro = settings.ReadString(kGeneralState, QStringLiteral("FichierMacro"), {});

    const QString sites = settings.ReadString(kEditeur, QStringLiteral("lstSites"), QString());
    o.lstSites = sites.isEmpty() ? QStringList() : sites.split(u',');
    return o;
}

void WriteCloseKeys(TSettingsFile &settings, const TMainOptions &options)
{
    QStringList kept;
    for (const QString &site : options.lstSites)
        if (!site.trimmed().isEmpty())
            kept << site;
    settings.WriteString(kEditeur, QStringLiteral("lstSites"), kept.join(u','));
}

void WriteExitKeys(TSettingsFile &settings, const TMainOptions &options)
{
    settings.WriteInteger(kGeneralState, QStringLiteral("Gauche"), options.NormalRect.left());
    settings.WriteInteger(kGeneralState, QStringLiteral("Haut"), options.NormalRect.top());
    settings.WriteInteger(kGeneralState, QStringLiteral("Largeur"), options.NormalRect.width());
    settings.WriteInteger(kGeneralState, QStringLiteral("Hauteur"), options.NormalRect.height());
    settings.WriteBool(kGeneralState, QStringLiteral("PleinEcran"), options.PleinEcran);
    settings.WriteInteger(kGeneralState, QStringLiteral("BarreEdition"), options.BarreEdition);
    settings.WriteInteger(kGeneralState, QStringLiteral("BarreStatut"), options.BarreStatut);
    settings.WriteInteger(kGeneralState, QStringLiteral("Onglets"), options.Onglets);
    bool ok = false;
    const int zoom = options.Zoom.trimmed().toInt(&ok);
    settings.WriteInteger(kGeneralState, QStringLiteral("Zoom"), ok ? zoom : 100);
    settings.WriteString(kGeneralState, QStringLiteral("FichierMacro"), options.FichierMacro);
    settings.WriteBool(
        kGeneralState, QStringLiteral("FenetresPleinEcran"), options.FenetresPleinEcran);
}
