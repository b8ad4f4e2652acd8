// Korvexc: the console batch tool's entry point.

#include "console/consoleoutput.h"
#include "console/consoleprogram.h"
#include "console/download.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Korvexc"));
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    return ExecuterKorvexc(
        arguments, [](const QString &ligne) { EcrireLigneConsole(stdout, ligne); }, TelechargerUrl);
}
