#include "app/documents/openingoptions.h"

#include "app/settings/settingsfile.h"
#include "documents/window/documentsettings.h"

#include <algorithm>

namespace {

const QString kGeneral = QStringLiteral("GENERAL");
const QString kEditeur = QStringLiteral("EDITEUR");

} // namespace

TOpeningOptions ReadOpeningOptions(TSettingsFile &settings)
{
    TOpeningOptions o;
    o.surligneur = settings.ReadBool(kEditeur, QStringLiteral("surligneur"), o.surligneur);
    o.sauvegardeOri
        = settings.ReadBool(kGeneral, QStringLiteral("SauvegardeOrigine"), o.sauvegardeOri);
    QString extension
        = settings.ReadString(kGeneral, QStringLiteral("ExtensionOrigine"), QStringLiteral("old"));
    if (!extension.contains(u'.'))
        extension.prepend(u'.');
    o.extensionOrigine = extension;
    const int size = settings.ReadInteger(
        kGeneral, QStringLiteral("ficVolumineuxTaille"), o.ficVolumineuxTaille);
    // The dialog's range: a negative size would make every file a large one.
    o.ficVolumineuxTaille = size == 0 ? 100 : std::clamp(size, 1, 2048);
    o.ficVolumineuxNbLigne = std::max(1,
        settings.ReadInteger(
            kGeneral, QStringLiteral("ficVolumineuxNbLigne"), o.ficVolumineuxNbLigne));
    return o;
}

void ReadDocumentSettings(TSettingsFile &settings, TDocumentSettings &document)
{
    document.notifierModif
        = settings.ReadBool(kGeneral, QStringLiteral("notifierModif"), document.notifierModif);
    document.conserverHistorique = settings.ReadBool(
        kGeneral, QStringLiteral("conserverHistorique"), document.conserverHistorique);
    document.formatDefaut
        = settings.ReadInteger(kGeneral, QStringLiteral("formatDefaut"), document.formatDefaut);
    document.EncodageDefaut
        = settings.ReadInteger(kGeneral, QStringLiteral("encodageDefaut"), document.EncodageDefaut);
}
