// Korvexc: the console batch tool's entry point.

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
        arguments,
        [](const QString &ligne) {
            const QByteArray bytes = ligne.toUtf8();
            std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
            std::fputc('\n', stdout);
        },
        TelechargerUrl);
}
