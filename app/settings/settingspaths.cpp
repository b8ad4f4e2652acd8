/*
 * Joins fixed or given names to the configuration, data and shipped folders; UserDataDir also
 * makes its folder, while the other functions do not check that their path exists.
 */
#include "app/settings/settingspaths.h"

#include "platform/core/paths.h"

#include <QDir>
#include <QStandardPaths>

QString SettingsFilePath()
{
    return QDir(ConfigDir()).filePath(QStringLiteral("korvex.ini"));
}

QString DockLayoutPath()
{
    return QDir(ConfigDir()).filePath(QStringLiteral("Bureau.dsk"));
}

QString SideFilePath(const QString &name)
{
    return QDir(ConfigDir()).filePath(name);
}

QString UserDataDir()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const QString dir = QDir(base).filePath(QStringLiteral("korvex"));
    QDir().mkpath(dir);
    return dir;
}

QString ShippedDataPath()
{
    return DataDir() + QLatin1Char('/');
}

QString LexerFolderSetting(const QString &value)
{
    // Trimming serves the test only; a value that is not blank is returned unchanged.
    return value.trimmed().isEmpty() ? ShippedDataPath() + QStringLiteral("surligneurs") : value;
}
