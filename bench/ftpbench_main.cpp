// The FTP panel's transfers as a program of its own, for bench/ftpbench.py to time beside
// curl on one loopback server: log on, then the panel's steps, and print the elapsed ms.
//   korvex_ftpbench <port> download <name> <local folder>   (RunAside, written safely)
//   korvex_ftpbench <port> upload <local file>
//   korvex_ftpbench <port> list <folder>                   (listed, rows made, sorted by name)
// User "bob", password "secret"; binary mode, as a saved site without a mode.

#include "panels/ftp/ftpclient.h"
#include "panels/ftp/ftprows.h"
#include "platform/core/savefile.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTreeWidget>

#include <cstdio>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: korvex_ftpbench <port> download|upload|list <arg> [dir]\n");
        return 2;
    }
    QElapsedTimer clock;
    clock.start();
    TFtpClient client;
    client.RemoteHost = QStringLiteral("127.0.0.1");
    client.RemotePort = args[1].toInt();
    client.User = QStringLiteral("bob");
    client.Password = QStringLiteral("secret");
    try {
        RunAside([&] { client.Logon(); });
        const QString command = args[2];
        if (command == u"download") {
            const QString target = QDir(args[4]).filePath(args[3]);
            QString error;
            if (!SaveFileSafely(
                    target,
                    [&](QIODevice &file) {
                        RunAside([&] { client.Download(args[3], file); });
                        return true;
                    },
                    &error))
                throw EFtpError(error);
        } else if (command == u"upload") {
            QFile file(args[3]);
            if (!file.open(QIODevice::ReadOnly))
                throw EFtpError(file.errorString());
            RunAside([&] { client.Upload(file, QFileInfo(args[3]).fileName()); });
        } else if (command == u"list") {
            RunAside([&] { client.SetRemotePath(args[3]); });
            QList<TFtpEntry> entries;
            RunAside([&] { entries = client.ListDirectoryLong(); });
            QTreeWidget list;
            list.setHeaderLabels({QStringLiteral("Nom"), QStringLiteral("Type"),
                QStringLiteral("Taille"), QStringLiteral("Date")});
            FillFtpRows(list, entries);
            SortFtpRows(list, 0, true);
            std::printf("rows %d\n", list.topLevelItemCount());
        }
    } catch (const Exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    std::printf("ms %.3f\n", double(clock.nsecsElapsed()) / 1e6);
    return 0;
}
