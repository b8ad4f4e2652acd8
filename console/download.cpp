#include "console/download.h"

#include <curl/curl.h>

#include <memory>

namespace {

size_t AppendBody(char *data, size_t size, size_t count, void *buffer)
{
    static_cast<QByteArray *>(buffer)->append(data, qsizetype(size * count));
    return size * count;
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

QByteArray TelechargerUrl(const QString &url)
{
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (!initialised)
        throw EHttpError(QStringLiteral("Initialisation du client HTTP impossible."));
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl)
        throw EHttpError(QStringLiteral("Initialisation du client HTTP impossible."));

    QByteArray body;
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
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, &AppendBody);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &body);

    const CURLcode rc = curl_easy_perform(curl.get());
    if (rc != CURLE_OK) {
        const QString detail
            = error[0] ? QString::fromLocal8Bit(error) : QString::fromUtf8(curl_easy_strerror(rc));
        throw EHttpError(QStringLiteral("%1 : %2").arg(url, detail.trimmed()));
    }
    return body;
}
