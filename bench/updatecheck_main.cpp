// The update check as a program of its own, for bench/updatecheck.py to time beside curl:
// one fetch of the site's version file, read and judged as the main window does it.
// Usage: korvex_updatecheck <site> <own version> [timed]; prints the published version and
// the verdict, and with "timed" first makes one untimed check (libcurl's one-time set-up, which
// curl's own transfer time leaves out too) and then prints the next check's time in ms.

#include "app/update/versioncheck.h"

#include <QElapsedTimer>
#include <cstdio>
#include <cstring>

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: korvex_updatecheck <site> <own version> [timed]\n");
        return 2;
    }
    const QString address = AdresseVersion(QString::fromLocal8Bit(argv[1])).toString();
    const QString own = QString::fromLocal8Bit(argv[2]);
    const bool timed = argc > 3 && std::strcmp(argv[3], "timed") == 0;
    if (timed)
        VerifierVersion(address, own, TVerificationMAJ::kTimeoutMs);
    QElapsedTimer clock;
    clock.start();
    const TResultatVerification result
        = VerifierVersion(address, own, TVerificationMAJ::kTimeoutMs);
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    std::printf("%s %d", qPrintable(result.Publiee), int(result.Verdict));
    if (timed)
        std::printf(" %.3f", ms);
    std::printf("\n");
    return result.Connecte ? 0 : 1;
}
