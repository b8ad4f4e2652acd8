#pragma once
// The one HTTP client of both programs (over libcurl): Korvexc's downloads, "Ouvrir une URL"
// and the update check all go through TelechargerUrl, so the transfer is set up in one place.

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <functional>
#include <mutex>

#include "platform/core/exception.h"

KORVEX_EXCEPTION(EHttpError, Exception);
// The address was refused before any connection (a scheme or host the options do not allow).
KORVEX_EXCEPTION(EHttpRefused, EHttpError);
// The whole-transfer time-out of the options ran out.
KORVEX_EXCEPTION(EHttpTimeout, EHttpError);
// The transfer was stopped through its TDownloadCancel.
KORVEX_EXCEPTION(EHttpCancelled, EHttpError);

// Stops a transfer running on another thread at once (the transfer's wait is woken up).
class TDownloadCancel
{
public:
    void Cancel();
    bool Cancelled() const;

private:
    friend class TDownloadCancelBinding;
    mutable std::mutex FMutex;
    bool FCancelled = false;
    void *FWaker = nullptr; // the running transfer's multi handle, while there is one
};

struct TDownloadOptions
{
    // The whole transfer, connection included; 0: none, but a connection that cannot be made
    // in 30 s or a transfer where nothing arrives for 60 s gives up.
    int TimeoutMs = 0;
    // The body stops there, what came before kept (no error); -1: no limit.
    qint64 MaxBytes = -1;
    // HTTPS only, and every redirect kept on HTTPS; plain HTTP only to a literal loopback
    // address (127.0.0.0/8, ::1). Otherwise both, redirects to both.
    bool Secure = false;
    QByteArray UserAgent = QByteArrayLiteral("Korvex/" KORVEX_VERSION);
    QByteArray Accept;           // the Accept header; empty: libcurl's
    bool AcceptEncoding = false; // ask for every compression libcurl can decode
    // A file of trusted certificates in place of the system's (tests' own authority).
    QString CaFile;
    const TDownloadCancel *Cancel = nullptr;
    // Called on the transfer's thread when the server's answer begins (the status line).
    std::function<void()> OnResponse;
};

// True for a literal loopback address in an http or https address (no name is resolved).
bool AdresseBouclageLocale(const QString &url);

// GET of an http or https address, redirects followed, certificates checked; the body goes to
// `sortie` piece by piece as it arrives, so no copy of it is kept. Raises EHttpError (or one
// of its kinds above) on any failure of the transfer, an error status included, and
// EInOutError with the system's reason when `sortie` refuses a piece (the transfer stops there).
void TelechargerUrl(const QString &url, QIODevice &sortie, const TDownloadOptions &options = {});
