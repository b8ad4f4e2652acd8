#include "app/settings/mainoptions.h"

#include "app/settings/settingsfile.h"

namespace {

const QString kEditeur = QStringLiteral("EDITEUR");

} // namespace

void WriteCloseKeys(TSettingsFile &settings, const TMainOptions &options)
{
    QStringList kept;
    for (const QString &site : options.lstSites)
        if (!site.trimmed().isEmpty())
            kept << site;
    settings.WriteString(kEditeur, QStringLiteral("lstSites"), kept.join(u','));
}
