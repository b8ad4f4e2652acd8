/*
 * Stores the address list as one comma-joined value; a list without any usable address writes an
 * empty value rather than keeping the old one.
 */
#include "app/settings/mainoptions.h"

#include "app/settings/configkeys.h"
#include "app/settings/settingsfile.h"

void WriteCloseKeys(TSettingsFile &settings, const TMainOptions &options)
{
    QStringList kept;
    for (const QString &site : options.lstSites)
        if (!site.trimmed().isEmpty())
            kept << site;
    const TConfigKey &k = ConfigKeyOf(&TConfig::lstSites);
    settings.WriteString(QString::fromUtf16(k.Section), QString::fromUtf16(k.Key), kept.join(u','));
}
