#pragma once
// The saved FTP connections of the settings file's [FTP] section: key = the connection's name,
// value = address;port;login;password;mode[;secret]. Fields are read by position, a missing
// one is empty. The password field is enciphered with the program's key; when the desktop's
// secret store keeps the password instead, the field is empty and a sixth field says "secret".
// A value without it reads as it always did, so older files still connect.

#include "panels/ftp/ftpclient.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

class TSettingsFile;

struct TFtpSite
{
    QString Name;
    QString Address, Port, Login;
    QString StoredPassword; // field 4 as in the file (enciphered; empty when in the store)
    QString Mode;           // field 5 as in the file
    bool Secret = false;    // the password is in the secret store
};

// Where the passwords go when the desktop has a secret store. Every call blocks until the
// store answers; a store that does not answer is not Available.
class IFtpSecretStore
{
public:
    virtual ~IFtpSecretStore() = default;
    virtual bool Available() = 0;
    virtual bool Write(const QString &Key, const QString &Password) = 0;
    virtual std::optional<QString> Read(const QString &Key) = 0;
    virtual void Remove(const QString &Key) = 0;
};
// The desktop's store (Secret Service); null when the program was built without it.
std::unique_ptr<IFtpSecretStore> MakeDesktopSecretStore();

// The fixed key the password field is enciphered with.
QString FtpPasswordKey();
QString EncipherFtpPassword(const QString &Plain);
QString DecipherFtpPassword(const QString &Stored);

TFtpSite ParseFtpSite(const QString &Name, const QString &Value);
QString FtpSiteValue(const TFtpSite &Site);
QList<TFtpSite> ReadFtpSites(TSettingsFile &Settings);
// Replaces the section by Sites (blank names left out) and makes the file owner-only when a
// password is kept in it.
void WriteFtpSites(TSettingsFile &Settings, const QList<TFtpSite> &Sites);

// The port to connect to: 21 when empty or not a number.
int FtpSitePort(const QString &Port);
// Binary unless the field is exactly "ASCII".
TFtpTransferMode FtpSiteMode(const QString &Mode);
// The key of a site's password in the secret store.
QString FtpSecretKey(const TFtpSite &Site);
// The plain password of a site: from the store when the value says so (empty when the store
// does not answer), else field 4 deciphered.
QString FtpSitePassword(const TFtpSite &Site, IFtpSecretStore *Store);
// Stores Plain for Site: into the store when it answers (field 4 emptied, "secret" set), else
// enciphered into field 4.
void SetFtpSitePassword(TFtpSite &Site, const QString &Plain, IFtpSecretStore *Store);
