/*
 * Downloads an address into a folder of its own and gives back the file's path. DownloadToNewFile
 * checks the scheme, makes the folder, then hands the safe writer a callback that runs the
 * transfer on a worker thread while a local event loop keeps the program's events running. The
 * worker leaves its outcome in a TTransfer, whose failure fields are read after the join and come
 * out as EUrlOpenError.
 */
#include "app/documents/openingurl.h"

#include "common/download.h"
#include "platform/core/savefile.h"
#include "platform/core/uitext.h"

#include <QDir>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <atomic>
#include <thread>

namespace {

constexpr qsizetype kMaxNameLength = 120;

struct TTransfer
{
    bool WriteFailed = false;
    bool Failed = false;
    QString Error;
    std::atomic<bool> Done {false};
};

// Runs on the worker thread, so exceptions end here as flags: one leaving a std::thread's function
// would terminate the program.
void RunTransfer(const QString &url, QIODevice &file, TTransfer &transfer)
{
    TDownloadOptions options;
    options.Accept
        = QByteArrayLiteral("text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8");
    options.AcceptEncoding = true;
    try {
        TelechargerUrl(url, file, options);
    } catch (const EInOutError &) {
        transfer.WriteFailed = true;
    } catch (const Exception &e) {
        transfer.Failed = true;
        transfer.Error = e.Message();
    }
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
    // The end is kept, and with it the extension: of 130 characters the first 10 go.
    if (safe.size() > kMaxNameLength)
        safe = safe.right(kMaxNameLength);
    return safe.isEmpty() ? QStringLiteral("temp.html") : safe;
}

QString DownloadToNewFile(const QString &url, const QString &folder)
{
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
    const QString address = url.trimmed();
    QString error;
    const bool saved = SaveFileSafely(
        path,
        [&](QIODevice &file) {
            QEventLoop loop;
            std::thread worker([&] {
                RunTransfer(address, file, transfer);
                transfer.Done = true;
                QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
            });
            // A quit posted before the loop starts waits in the event queue, so a transfer ending
            // between this test and exec still stops the loop.
            if (!transfer.Done)
                loop.exec(QEventLoop::ExcludeUserInputEvents);
            // The worker uses loop and file, so it must have ended before either goes away.
            worker.join();
            return !transfer.WriteFailed && !transfer.Failed;
        },
        &error);
    // A failed transfer makes saved false too, so it is excluded here and reported with its own
    // text below.
    if (transfer.WriteFailed || (!saved && !transfer.Failed))
        throw EUrlOpenError(
            UiText(QStringLiteral("Messages"), QStringLiteral("ecritureImpossible"),
                QStringLiteral("Impossible d'écrire le fichier $1"), QDir::toNativeSeparators(path))
            + u'\n' + error);
    if (transfer.Failed)
        throw EUrlOpenError(transfer.Error);
    // Until here a throw deletes the folder with whatever it holds.
    dir.setAutoRemove(false);
    return path;
}
