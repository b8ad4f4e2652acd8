/*
 * Builds the default FTP download path, a subfolder of the configuration directory.
 */
#include "documents/window/mainwindowservices.h"

#include "platform/core/paths.h"

#include <QDir>

QString IMainWindowServices::FTPDownloadFolder() const
{
    return QDir(ConfigDir()).filePath(QStringLiteral("telechargements"));
}
