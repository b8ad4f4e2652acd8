// Korvexc: the console batch tool's entry point.

#include "common/download.h"
#include "console/consoleoutput.h"
#include "console/consoleprogram.h"

#include <QCoreApplication>
#include <cstdio>

// Hands the command line to ExecuterKorvexc with stdout as its line output and a downloader
// carrying this program's user agent, then exits with the code it returns.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Korvexc"));
    // Qt gives the list only once the application object exists.
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    TDownloadOptions options;
    options.UserAgent = QByteArrayLiteral("Korvexc/" KORVEX_VERSION);
    // The download lambda borrows `options`, which outlives this call.
    return ExecuterKorvexc(
        arguments, [](const QString &ligne) { EcrireLigneConsole(stdout, ligne); },
        [&options](
            const QString &url, QIODevice &sortie) { TelechargerUrl(url, sortie, options); });
}
