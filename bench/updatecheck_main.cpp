// The update check as a program of its own, for bench/updatecheck.py to time beside curl:
// one fetch of the site's version file, read and judged as the main window does it.
// Usage: korvex_updatecheck <site> <own version>; prints the published version and the verdict.

#include "app/update/versioncheck.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: korvex_updatecheck <site> <own version>\n");
        return 2;
    }
    const TResultatVerification result = VerifierVersion(
        AdresseVersion(args[1]).toString(), args[2], TVerificationMAJ::kTimeoutMs);
    std::printf("%s %d\n", qPrintable(result.Publiee), int(result.Verdict));
    return result.Connecte ? 0 : 1;
}
