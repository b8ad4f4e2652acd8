/*
 * Converts saved connections between the settings file's text and TFtpSite, and decides where each
 * password is kept. Reading leaves the password as stored; FtpSitePassword gets the plain text
 * when it is needed, and SetFtpSitePassword changes the site in memory only. WriteFtpSites must
 * follow for the change to reach the file.
 */
#include "panels/ftp/ftpsites.h"

#include "app/settings/settingsfile.h"
#include "app/settings/settingspaths.h"
#include "tools/core/cipher.h"

#include <QFile>

namespace {

const QString kSection = QStringLiteral("FTP");
const QString kSecret = QStringLiteral("secret");

QString Field(const QStringList &Fields, int Index)
{
    return Index < Fields.size() ? Fields[Index] : QString();
}

} // namespace

QString FtpPasswordKey()
{
    // A setting may replace the built-in key; the cipher needs a key of at least one character.
    static const QString kBuiltIn = QStringLiteral("Kv7mQ2xR9p#L");
    // Read again at each call, so a field can be deciphered only while the key it was enciphered
    // with is still set.
    const QString key
        = TSettingsFile(SettingsFilePath())
              .ReadString(QStringLiteral("Chiffrement"), QStringLiteral("cleFTP"), kBuiltIn);
    return key.isEmpty() ? kBuiltIn : key;
}

QString EncipherFtpPassword(const QString &Plain)
{
    return vigenere(Plain, FtpPasswordKey(), TModeChiffre::Chiffrer);
}

QString DecipherFtpPassword(const QString &Stored)
{
    return vigenere(Stored, FtpPasswordKey(), TModeChiffre::Dechiffrer);
}

// "host;2121;anna" gives address, port and login; password and mode stay empty, and Secret stays
// false because the sixth field is missing.
TFtpSite ParseFtpSite(const QString &Name, const QString &Value)
{
    const QStringList fields = Value.split(u';');
    TFtpSite site;
    site.Name = Name;
    site.Address = Field(fields, 0);
    site.Port = Field(fields, 1);
    site.Login = Field(fields, 2);
    site.StoredPassword = Field(fields, 3);
    site.Mode = Field(fields, 4);
    site.Secret = Field(fields, 5) == kSecret;
    return site;
}

QString FtpSiteValue(const TFtpSite &Site)
{
    QStringList fields {Site.Address, Site.Port, Site.Login, Site.StoredPassword, Site.Mode};
    if (Site.Secret)
        fields << kSecret;
    return fields.join(u';');
}

QList<TFtpSite> ReadFtpSites(TSettingsFile &Settings)
{
    QList<TFtpSite> sites;
    for (const QString &key : Settings.Keys(kSection))
        sites << ParseFtpSite(key, Settings.ReadString(kSection, key, QString()));
    return sites;
}

void WriteFtpSites(TSettingsFile &Settings, const QList<TFtpSite> &Sites)
{
    // Without this, renamed or removed sites would stay in the section beside the new ones.
    for (const QString &key : Settings.Keys(kSection))
        Settings.DeleteKey(kSection, key);
    bool keepsPassword = false;
    for (const TFtpSite &site : Sites) {
        if (site.Name.trimmed().isEmpty())
            continue;
        Settings.WriteString(kSection, site.Name, FtpSiteValue(site));
        keepsPassword = keepsPassword || !site.StoredPassword.isEmpty();
    }
    // Whoever reads the file could decipher the field: only its owner may.
    if (keepsPassword && QFile::exists(Settings.FileName()))
        QFile::setPermissions(Settings.FileName(), QFile::ReadOwner | QFile::WriteOwner);
}

// " 2121 " gives 2121; "0", "70000" and "abc" all give 21.
int FtpSitePort(const QString &Port)
{
    bool ok = false;
    const int port = Port.trimmed().toInt(&ok);
    return ok && port > 0 && port < 65536 ? port : 21;
}

TFtpTransferMode FtpSiteMode(const QString &Mode)
{
    return Mode == u"ASCII" ? TFtpTransferMode::Ascii : TFtpTransferMode::Binary;
}

// Uses the port as typed, so an empty port and "21" make different keys. A change of login,
// address or port also changes the key, and the password must be stored again under it.
QString FtpSecretKey(const TFtpSite &Site)
{
    return QStringLiteral("%1@%2:%3").arg(Site.Login, Site.Address, Site.Port);
}

QString FtpSitePassword(const TFtpSite &Site, IFtpSecretStore *Store)
{
    if (!Site.Secret)
        return DecipherFtpPassword(Site.StoredPassword);
    if (Store)
        if (const std::optional<QString> plain = Store->Read(FtpSecretKey(Site)))
            return *plain;
    return QString();
}

// Login, address and port must be final before this call, as they form the key. The field is
// emptied only once the store has accepted the password; a failed write falls through to the
// enciphered field.
void SetFtpSitePassword(TFtpSite &Site, const QString &Plain, IFtpSecretStore *Store)
{
    if (Store && Store->Available() && Store->Write(FtpSecretKey(Site), Plain)) {
        Site.StoredPassword.clear();
        Site.Secret = true;
        return;
    }
    Site.StoredPassword = EncipherFtpPassword(Plain);
    Site.Secret = false;
}
