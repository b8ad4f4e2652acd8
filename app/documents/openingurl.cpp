#include "app/documents/openingurl.h"

#include "platform/core/savefile.h"
#include "platform/core/uitext.h"

#include <QDir>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <curl/curl.h>

#include <atomic>
#include <memory>
#include <thread>

namespace {

constexpr long kConnectTimeoutSeconds = 30;
constexpr long kStallSeconds = 60;
constexpr qsizetype kMaxNameLength = 120;

struct CurlDeleter
{
    void operator()(CURL *curl) const { curl_easy_cleanup(curl); }
};

struct TTransfer
{
    QIODevice *File = nullptr;
    bool WriteFailed = false;
    CURLcode Result = CURLE_OK;
    QString Error;
    std::atomic<bool> Done {false};
};

size_t WriteBody(char *data, size_t size, size_t count, void *userdata)
{
    auto *transfer = static_cast<TTransfer *>(userdata);
    const qint64 n = qint64(size * count);
    if (transfer->File->write(data, n) != n) {
        transfer->WriteFailed = true;
        return 0;
    }
    return size_t(n);
}

void RunTransfer(const QByteArray &address, TTransfer &transfer)
{
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl) {
        transfer.Result = CURLE_FAILED_INIT;
        return;
    }
    char error[CURL_ERROR_SIZE] = {};
    CURL *c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, address.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(c, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, kStallSeconds);
    curl_easy_setopt(c, CURLOPT_USERAGENT, "Korvex/" KORVEX_VERSION);
    curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &WriteBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer);
    struct curl_slist *headers = curl_slist_append(
        nullptr, "Accept: text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8");
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);
    transfer.Result = curl_easy_perform(c);
    curl_slist_free_all(headers);
    if (transfer.Result != CURLE_OK)
        transfer.Error = error[0] ? QString::fromLocal8Bit(error)
                                  : QString::fromUtf8(curl_easy_strerror(transfer.Result));
}

} // namespace

QString DownloadFileName(const QString &url)
{
    const QUrl parsed(url.trimmed());
    QString name = parsed.isValid() ? parsed.fileName(QUrl::FullyDecoded) : QString();
    QString safe;
    for (const QChar c : name) {
        const bool bad = c.unicode() < 32 || c == u'/' || c == u'\\' || c == u':' || c == u'*'
            || c == u'?' || c == u'"' || c == u'<' || c == u'>' || c == u'|' || c == QChar(127);
        safe += bad ? QChar(u'_') : c;
    }
    // No hidden file, no "." or "..", no trailing blanks or dots.
    while (safe.startsWith(u'.'))
        safe.remove(0, 1);
    while (!safe.isEmpty() && (safe.back() == u'.' || safe.back().isSpace()))
        safe.chop(1);
    safe = safe.trimmed();
    if (safe.size() > kMaxNameLength)
        safe = safe.right(kMaxNameLength);
    return safe.isEmpty() ? QStringLiteral("temp.html") : safe;
}

QString DownloadToNewFile(const QString &url, const QString &folder)
{
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (!initialised)
        throw EUrlOpenError(QStringLiteral("Initialisation du client HTTP impossible."));
    const QString scheme = QUrl(url.trimmed()).scheme().toLower();
    if (scheme != u"http" && scheme != u"https")
        throw EUrlOpenError(QStringLiteral("Adresse non prise en charge : %1").arg(url));

    QDir().mkpath(folder);
    // A folder of its own: the name can stay the address's, and nothing else is overwritten.
    QTemporaryDir dir(QDir(folder).filePath(QStringLiteral("url-XXXXXX")));
    if (!dir.isValid())
        throw EUrlOpenError(dir.errorString());
    const QString path = dir.filePath(DownloadFileName(url));

    // The body goes through the safe writer: a file cut short by the disk is never opened.
    TTransfer transfer;
    const QByteArray address = url.trimmed().toUtf8();
    QString error;
    const bool saved = SaveFileSafely(
        path,
        [&](QIODevice &file) {
            transfer.File = &file;
            QEventLoop loop;
            std::thread worker([&] {
                RunTransfer(address, transfer);
                transfer.Done = true;
                QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
            });
            if (!transfer.Done)
                loop.exec(QEventLoop::ExcludeUserInputEvents);
            worker.join();
            return !transfer.WriteFailed && transfer.Result == CURLE_OK;
        },
        &error);
    if (transfer.WriteFailed || (!saved && transfer.Result == CURLE_OK))
        throw EUrlOpenError(
            UiText(QStringLiteral("Messages"), QStringLiteral("ecritureImpossible"),
                QStringLiteral("Impossible d'écrire le fichier $1"), QDir::toNativeSeparators(path))
            + u'\n' + error);
    if (transfer.Result != CURLE_OK)
        throw EUrlOpenError(QStringLiteral("%1 : %2").arg(url, transfer.Error.trimmed()));
    dir.setAutoRemove(false);
    return path;
}
