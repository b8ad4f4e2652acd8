#include "console/download.h"

#include <curl/curl.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace {

struct TReception
{
    QIODevice *Sortie;
    bool Refuse = false;
    QString Raison; // the system's reason, which the device does not always keep
};

// Returning less than was given makes libcurl stop the transfer.
size_t WriteBody(char *data, size_t size, size_t count, void *userdata)
{
    auto *reception = static_cast<TReception *>(userdata);
    const qint64 n = qint64(size * count);
    if (reception->Sortie->write(data, n) != n) {
        reception->Refuse = true;
        reception->Raison = QString::fromLocal8Bit(std::strerror(errno));
        return 0;
    }
    return size_t(n);
}

struct CurlDeleter
{
    void operator()(CURL *curl) const { curl_easy_cleanup(curl); }
};

// Gives up when a connection cannot be made in this time, or when nothing arrives for the
// second one; a slow but live transfer may take as long as it needs.
constexpr long kConnectTimeoutSeconds = 30;
constexpr long kStallSeconds = 60;

} // namespace

void TelechargerUrl(const QString &url, QIODevice &sortie)
{
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (!initialised)
        throw EHttpError(QStringLiteral("Initialisation du client HTTP impossible."));
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl)
        throw EHttpError(QStringLiteral("Initialisation du client HTTP impossible."));

    TReception reception {&sortie, false, {}};
    char error[CURL_ERROR_SIZE] = {};
    const QByteArray address = url.toUtf8();
    curl_easy_setopt(curl.get(), CURLOPT_URL, address.constData());
    curl_easy_setopt(curl.get(), CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl.get(), CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl.get(), CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(curl.get(), CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    curl_easy_setopt(curl.get(), CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_LOW_SPEED_TIME, kStallSeconds);
    curl_easy_setopt(curl.get(), CURLOPT_USERAGENT, "Korvexc/" KORVEX_VERSION);
    curl_easy_setopt(curl.get(), CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, &WriteBody);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &reception);

    const CURLcode rc = curl_easy_perform(curl.get());
    if (reception.Refuse)
        throw EInOutError(reception.Raison);
    if (rc != CURLE_OK) {
        const QString detail
            = error[0] ? QString::fromLocal8Bit(error) : QString::fromUtf8(curl_easy_strerror(rc));
        throw EHttpError(QStringLiteral("%1 : %2").arg(url, detail.trimmed()));
    }
}
