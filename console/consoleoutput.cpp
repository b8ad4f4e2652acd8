/*
 * Encodes one line as UTF-8, appends its newline and writes both in one call.
 */
#include "console/consoleoutput.h"

#include <QByteArray>

void EcrireLigneConsole(std::FILE *flux, const QString &ligne)
{
    QByteArray octets = ligne.toUtf8();
    octets.append('\n');
    std::fwrite(octets.constData(), 1, size_t(octets.size()), flux);
    std::fflush(flux);
}
