/*
 * Reads the opening settings key by key and brings the dot and the numbers into the form the
 * opening of documents expects.
 */
#include "app/documents/openingoptions.h"

#include "app/settings/configkeys.h"
#include "app/settings/settingsfile.h"

#include <algorithm>

TOpeningOptions ReadOpeningOptions(TSettingsFile &settings)
{
    TOpeningOptions o;
    o.surligneur = ReadConfigValue(settings, &TConfig::surligneur);
    o.sauvegardeOri = ReadConfigValue(settings, &TConfig::sauvegardeOri);
    QString extension = ReadConfigValue(settings, &TConfig::extensionOrigine);
    // A dot anywhere in the value counts: "bak" becomes ".bak", while ".old" passes unchanged.
    if (!extension.contains(u'.'))
        extension.prepend(u'.');
    o.extensionOrigine = extension;
    const int size = ReadConfigValue(settings, &TConfig::ficVolumineuxTaille);
    // The dialog's range: a negative size would make every file a large one.
    o.ficVolumineuxTaille = size == 0 ? 100 : std::clamp(size, 1, 2048);
    // 0 or -5 gives 1.
    o.ficVolumineuxNbLigne = std::max(1, ReadConfigValue(settings, &TConfig::ficVolumineuxNbLigne));
    return o;
}
