/*
 * Fetches one URL with libcurl and hands the body to a QIODevice as it arrives. TelechargerUrl
 * picks the allowed protocols, sets up an easy handle and lets Perform drive it through a multi
 * handle, while WriteBody and ReadHeader note in a TReception how the body and the first header
 * went. That record, the cancel flag and libcurl's result then decide between a normal return and
 * an exception. A TDownloadCancel may be used from another thread; its mutex guards the flag and
 * the pointer to the running multi handle.
 */
#include "common/download.h"

#include "platform/core/uitext.h"

#include <QUrl>

#include <curl/curl.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

// Registers the running transfer's multi handle with its cancel, so Cancel can wake it.
class TDownloadCancelBinding
{
public:
    // The const is cast away because the options hold a pointer to const, while the handle has to
    // be stored in the object. Without a cancel object both ends do nothing.
    TDownloadCancelBinding(const TDownloadCancel *cancel, CURLM *multi)
        : FCancel(const_cast<TDownloadCancel *>(cancel))
    {
        if (!FCancel)
            return;
        std::lock_guard lock(FCancel->FMutex);
        FCancel->FWaker = multi;
    }
    ~TDownloadCancelBinding()
    {
        if (!FCancel)
            return;
        // Taking the mutex waits for a Cancel that is using the handle, so the handle is not freed
        // during its wake-up.
        std::lock_guard lock(FCancel->FMutex);
        FCancel->FWaker = nullptr;
    }
    TDownloadCancelBinding(const TDownloadCancelBinding &) = delete;
    TDownloadCancelBinding &operator=(const TDownloadCancelBinding &) = delete;

private:
    TDownloadCancel *FCancel;
};

void TDownloadCancel::Cancel()
{
    // The flag is set before the wake-up, so Perform finds it when its wait ends. With no transfer
    // bound only the flag is set, and a transfer started later stops before its first step.
    std::lock_guard lock(FMutex);
    FCancelled = true;
    if (FWaker)
        curl_multi_wakeup(static_cast<CURLM *>(FWaker));
}

bool TDownloadCancel::Cancelled() const
{
    std::lock_guard lock(FMutex);
    return FCancelled;
}

namespace {

struct TReception
{
    QIODevice *Sortie = nullptr;
    qint64 MaxBytes = -1;
    qint64 Received = 0;
    bool Capped = false;
    bool Refuse = false;
    QString Raison; // the system's reason, which the device does not always keep
    const std::function<void()> *OnResponse = nullptr;
    bool Responded = false;
};

// Returning less than was given makes libcurl stop the transfer.
size_t WriteBody(char *data, size_t size, size_t count, void *userdata)
{
    auto *reception = static_cast<TReception *>(userdata);
    const qint64 n = qint64(size * count);
    qint64 take = n;
    // With a limit of 10, 8 bytes received and a piece of 5, 13 exceeds 10: take becomes 2, those
    // 2 are written, and returning 0 ends the transfer. A body of exactly 10 never sets Capped.
    if (reception->MaxBytes >= 0 && reception->Received + n > reception->MaxBytes) {
        take = reception->MaxBytes - reception->Received;
        reception->Capped = true;
    }
    if (take > 0 && reception->Sortie->write(data, take) != take) {
        reception->Refuse = true;
        reception->Raison = QString::fromLocal8Bit(std::strerror(errno));
        return 0;
    }
    reception->Received += take;
    return reception->Capped ? 0 : size_t(n);
}

// Runs for each header line; Responded lets the callback through only on the first, even when
// redirects bring further answers. It is installed only when OnResponse is set, so the pointer is
// not null here.
size_t ReadHeader(char *, size_t size, size_t count, void *userdata)
{
    auto *reception = static_cast<TReception *>(userdata);
    if (!reception->Responded) {
        reception->Responded = true;
        (*reception->OnResponse)();
    }
    return size * count;
}

struct CurlDeleter
{
    void operator()(CURL *curl) const { curl_easy_cleanup(curl); }
};

struct MultiDeleter
{
    void operator()(CURLM *multi) const { curl_multi_cleanup(multi); }
};

struct SlistDeleter
{
    void operator()(curl_slist *list) const { curl_slist_free_all(list); }
};

// Gives up when a connection cannot be made in this time, or when nothing arrives for the
// second one; a slow but live transfer may take as long as it needs (unless the options set
// a time-out for the whole).
constexpr long kConnectTimeoutSeconds = 30;
constexpr long kStallSeconds = 60;

[[noreturn]] void Refuse(const QString &url)
{
    throw EHttpRefused(UiText(QStringLiteral("Messages"), QStringLiteral("adresseRefusee"),
        QStringLiteral("Adresse refusée (seul https est accepté) : $1"), url));
}

// Runs the prepared transfer through a multi handle, so a cancel from another thread wakes
// its wait at once. Answers libcurl's result of the transfer.
CURLcode Perform(CURL *curl, const TDownloadCancel *cancel, bool &cancelled)
{
    std::unique_ptr<CURLM, MultiDeleter> multi(curl_multi_init());
    if (!multi)
        return CURLE_FAILED_INIT;
    curl_multi_add_handle(multi.get(), curl);
    CURLcode result = CURLE_OK;
    {
        // Bound before the first look at the flag: a Cancel from here on wakes the wait, and an
        // earlier one is seen by the loop. The block ends the binding while multi still exists.
        TDownloadCancelBinding binding(cancel, multi.get());
        int running = 1;
        while (running) {
            if (cancel && cancel->Cancelled()) {
                cancelled = true;
                break;
            }
            if (curl_multi_perform(multi.get(), &running) != CURLM_OK) {
                result = CURLE_FAILED_INIT;
                break;
            }
            if (running && curl_multi_poll(multi.get(), nullptr, 0, 1000, nullptr) != CURLM_OK) {
                result = CURLE_FAILED_INIT;
                break;
            }
        }
    }
    // A transfer that ended by itself leaves its result in this queue; after a cancel there may be
    // none, and result stays CURLE_OK.
    int left = 0;
    while (CURLMsg *message = curl_multi_info_read(multi.get(), &left))
        if (message->msg == CURLMSG_DONE && message->easy_handle == curl)
            result = message->data.result;
    curl_multi_remove_handle(multi.get(), curl);
    return result;
}

} // namespace

bool AdresseBouclageLocale(const QString &url)
{
    const QUrl parsed(url.trimmed(), QUrl::StrictMode);
    if (!parsed.isValid())
        return false;
    const QString host = parsed.host();
    if (host == u"::1")
        return true;
    // Four decimal parts, the first 127: no other spelling, so no resolver reads it otherwise.
    const QStringList parts = host.split(u'.');
    if (parts.size() != 4 || parts[0] != u"127")
        return false;
    for (const QString &part : parts) {
        bool ok = false;
        const int value = part.toInt(&ok);
        // toInt also accepts a sign, so "+1" would pass as 1 without the digit check; "256" fails
        // the range and "0001" the length.
        if (!ok || part.isEmpty() || part.size() > 3 || value < 0 || value > 255
            || !std::all_of(part.begin(), part.end(), [](QChar ch) { return ch.isDigit(); }))
            return false;
    }
    return true;
}

void TelechargerUrl(const QString &url, QIODevice &sortie, const TDownloadOptions &options)
{
    const char *protocols = "http,https";
    const char *redirects = "http,https";
    // An http loopback address may only be redirected to https, so the plain protocol is allowed
    // for the first request alone.
    if (options.Secure) {
        const QString scheme = QUrl(url.trimmed()).scheme().toLower();
        if (scheme == u"https")
            protocols = redirects = "https";
        else if (scheme == u"http" && AdresseBouclageLocale(url))
            redirects = "https";
        else
            Refuse(url);
    }

    // A local static is initialised once even when several threads arrive together, so the global
    // set-up runs one time and its outcome is remembered.
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (!initialised)
        throw EHttpError(QStringLiteral("Initialisation du client HTTP impossible."));
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl)
        throw EHttpError(QStringLiteral("Initialisation du client HTTP impossible."));

    TReception reception;
    reception.Sortie = &sortie;
    reception.MaxBytes = options.MaxBytes;
    char error[CURL_ERROR_SIZE] = {};
    const QByteArray address = url.toUtf8();
    CURL *c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, address.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, protocols);
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, redirects);
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(c, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, kStallSeconds);
    if (options.TimeoutMs > 0)
        curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, long(options.TimeoutMs));
    // A loopback address is never sent through a proxy of the environment.
    if (options.Secure && AdresseBouclageLocale(url))
        curl_easy_setopt(c, CURLOPT_NOPROXY, "*");
    const QByteArray caFile = options.CaFile.toLocal8Bit();
    if (!caFile.isEmpty())
        curl_easy_setopt(c, CURLOPT_CAINFO, caFile.constData());
    curl_easy_setopt(c, CURLOPT_USERAGENT, options.UserAgent.constData());
    if (options.AcceptEncoding)
        curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, "");
    // libcurl keeps the pointer to this list, not a copy, so it has to outlive Perform.
    std::unique_ptr<curl_slist, SlistDeleter> headers;
    if (!options.Accept.isEmpty()) {
        headers.reset(curl_slist_append(nullptr, ("Accept: " + options.Accept).constData()));
        curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    }
    if (options.OnResponse) {
        reception.OnResponse = &options.OnResponse;
        curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, &ReadHeader);
        curl_easy_setopt(c, CURLOPT_HEADERDATA, &reception);
    }
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &WriteBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &reception);

    bool cancelled = false;
    const CURLcode rc = Perform(c, options.Cancel, cancelled);
    // Tested before rc, since a cancelled transfer can leave CURLE_OK and would pass for a
    // complete one.
    if (cancelled)
        throw EHttpCancelled(QStringLiteral("%1 : transfert interrompu").arg(url));
    // A refused write also ends as CURLE_WRITE_ERROR; testing it first reports the device's
    // failure rather than a transfer error.
    if (reception.Refuse)
        throw EInOutError(reception.Raison);
    // WriteBody stops a capped body by returning 0, which libcurl reports as CURLE_WRITE_ERROR, so
    // the two together count as success.
    if (rc == CURLE_OK || (rc == CURLE_WRITE_ERROR && reception.Capped))
        return;
    const QString detail
        = error[0] ? QString::fromLocal8Bit(error) : QString::fromUtf8(curl_easy_strerror(rc));
    const QString message = QStringLiteral("%1 : %2").arg(url, detail.trimmed());
    if (rc == CURLE_OPERATION_TIMEDOUT)
        throw EHttpTimeout(message);
    throw EHttpError(message);
}
