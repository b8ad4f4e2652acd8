/*
 * Runs FTP operations through one libcurl handle, which keeps the connection open between calls.
 * An operation checks the names it gets, has Prepare reset the handle and set the common options,
 * adds its own options and lets Perform run it; options set before Prepare would be lost. A TCall
 * links libcurl's callbacks to the devices, the reply lines and the progress handlers, and Perform
 * turns failures into exceptions. Logon must come first, as Prepare throws without a handle.
 * RunAside moves blocking work to a thread while the caller's event loop keeps turning.
 */
#include "panels/ftp/ftpclient.h"

#include "platform/core/uitext.h"

#include <QDate>
#include <QEventLoop>
#include <QRegularExpression>
#include <QUrl>

#include <curl/curl.h>

#include <exception>
#include <memory>
#include <thread>

namespace {

CURL *Handle(void *Curl)
{
    return static_cast<CURL *>(Curl);
}

struct SlistDeleter
{
    void operator()(curl_slist *List) const { curl_slist_free_all(List); }
};
using TSlist = std::unique_ptr<curl_slist, SlistDeleter>;

// curl_slist_append copies the text, so the temporary UTF-8 bytes may go at once. The list itself
// is not copied by libcurl and has to outlive the transfer. No lines give a null list.
TSlist MakeSlist(const QStringList &Lines)
{
    curl_slist *list = nullptr;
    for (const QString &line : Lines)
        list = curl_slist_append(list, line.toUtf8().constData());
    return TSlist(list);
}

// A line break inside a name would end the FTP command and start another, so a name that fails the
// check throws before anything is sent. The message shows CR, LF and NUL as spaces to stay on one
// line.
void Refuse(const QString &Name)
{
    if (!FtpCommandNameAcceptable(Name))
        throw EFtpError(UiText(QStringLiteral("Messages"), QStringLiteral("nomFTPRefuse"),
            QStringLiteral("Nom refusé (vide, ou avec un retour à la ligne) : « $1 »"),
            QString(Name).replace(u'\r', u' ').replace(u'\n', u' ').replace(QChar(), u' ')));
}

void RefuseListed(const QString &Name)
{
    if (!FtpListedNameAcceptable(Name, false))
        throw EFtpError(UiText(QStringLiteral("Messages"), QStringLiteral("nomFTPRefuse"),
            QStringLiteral("Nom refusé (vide, ou avec un retour à la ligne) : « $1 »"),
            QString(Name).replace(u'\r', u' ').replace(u'\n', u' ').replace(QChar(), u' ')));
}

} // namespace

// What one call gives libcurl and takes back from it.
struct TFtpClient::TCall
{
    TFtpClient *Client = nullptr;
    QIODevice *Out = nullptr;
    QIODevice *In = nullptr;
    QByteArray *Buffer = nullptr;
    // Negative while the size is unknown; Progress then reports 0 percent.
    qint64 Expected = -1;
    // Starts outside 0 to 100, so the first percentage is reported even when it is 0.
    int LastPercent = -1;
    bool Started = false;
    bool WriteFailed = false;
    char Error[CURL_ERROR_SIZE] = {};
    // Kept in the call because libcurl stores only the pointers to the lists.
    TSlist Quote, PreQuote;
    QByteArray Url, Custom;

    // Buffer goes before Out; with neither, the bytes are dropped. Returning 0 for a block that
    // holds data makes libcurl stop with a write error, and WriteFailed tells Perform to report
    // the device's own message.
    static size_t Write(char *Data, size_t Size, size_t Count, void *User)
    {
        auto *call = static_cast<TCall *>(User);
        const qint64 n = qint64(Size * Count);
        if (call->Buffer) {
            call->Buffer->append(Data, n);
        } else if (call->Out && call->Out->write(Data, n) != n) {
            call->WriteFailed = true;
            return 0;
        }
        return size_t(n);
    }
    // Installed by Upload alone, which has set In. A result of 0 tells libcurl that the data has
    // ended; a negative one aborts the transfer.
    static size_t Read(char *Data, size_t Size, size_t Count, void *User)
    {
        auto *call = static_cast<TCall *>(User);
        const qint64 n = call->In->read(Data, qint64(Size * Count));
        return n < 0 ? CURL_READFUNC_ABORT : size_t(n);
    }
    // For FTP, libcurl passes the server's reply lines to this callback. Logon searches them for
    // features, ReadPwd for the folder and Perform for an error text.
    static size_t Header(char *Data, size_t Size, size_t Count, void *User)
    {
        auto *call = static_cast<TCall *>(User);
        QByteArray line(Data, qsizetype(Size * Count));
        call->Client->FReplies.append(line.trimmed());
        return Size * Count;
    }
    // libcurl calls this during the transfer, also while no data moves, so an interruption takes
    // effect on a silent connection too. A nonzero answer ends the call.
    static int Progress(
        void *User, curl_off_t DlTotal, curl_off_t DlNow, curl_off_t UlTotal, curl_off_t UlNow)
    {
        auto *call = static_cast<TCall *>(User);
        TFtpClient &client = *call->Client;
        if (client.FInterrupted)
            return 1;
        const bool up = call->In != nullptr;
        const curl_off_t now = up ? UlNow : DlNow;
        curl_off_t total = up ? UlTotal : DlTotal;
        if (total <= 0)
            total = call->Expected;
        // Logging on and changing folder move no file data. The start is announced with the first
        // bytes, so an empty file announces neither start nor end.
        if (now <= 0 && !call->Started)
            return 0;
        if (!call->Started) {
            call->Started = true;
            if (client.OnStartTransfer)
                client.OnStartTransfer();
        }
        // 512 of 2048 bytes give 25. The bound keeps the result at 100 when more arrives than was
        // expected.
        const int percent
            = total > 0 ? int(qBound(curl_off_t(0), now * 100 / total, curl_off_t(100))) : 0;
        if (percent != call->LastPercent && client.OnTransfer) {
            call->LastPercent = percent;
            client.OnTransfer(percent);
        }
        return 0;
    }
};

TFtpClient::TFtpClient() = default;

TFtpClient::~TFtpClient()
{
    Logoff();
}

// Builds the handle and the base address, then makes one call without a transfer that logs in,
// asks for the features and learns the entry folder.
void TFtpClient::Logon()
{
    Logoff();
    const QString host = RemoteHost.trimmed();
    // The host goes into an address: nothing there may start a path, a user or another host.
    if (host.isEmpty() || host.contains(QRegularExpression(QStringLiteral("[\\s/@?#\\\\]"))))
        throw EFtpError(UiText(QStringLiteral("Messages"), QStringLiteral("adresseFTPRefusee"),
            QStringLiteral("Adresse de serveur FTP refusée : $1"), host));
    Refuse(User.isEmpty() ? QStringLiteral("anonymous") : User);
    if (Password.contains(u'\r') || Password.contains(u'\n') || Password.contains(QChar()))
        Refuse(Password);
    // The static local runs the global setup once, at the first logon that gets here; later ones
    // reuse the result, a failure included.
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    CURL *curl = initialised ? curl_easy_init() : nullptr;
    if (!curl)
        throw EFtpError(QStringLiteral("Initialisation du client FTP impossible."));
    FCurl = curl;
    // Brackets keep the colons of an IPv6 address apart from the one before the port. A port of 0
    // or 70000 is replaced by 21.
    const bool ipv6 = host.contains(u':');
    FBase = QStringLiteral("ftp://%1:%2")
                .arg(ipv6 ? u'[' + host + u']' : host)
                .arg(RemotePort > 0 && RemotePort < 65536 ? RemotePort : 21);
    // These values stay when the server reports no absolute entry path or no MLST.
    FRemotePath = QStringLiteral("/");
    FMlsd = false;
    try {
        TCall call;
        Prepare(FBase + u'/', false);
        // A server without FEAT still logs on: the star lets its refusal pass.
        call.Quote = MakeSlist({QStringLiteral("*FEAT")});
        curl_easy_setopt(Handle(FCurl), CURLOPT_QUOTE, call.Quote.get());
        Perform(call);
        // Feature lines arrive indented, but Header has trimmed them, so they start with MLST
        // itself. That feature stands for MLSD as well.
        for (const QByteArray &reply : FReplies)
            if (reply.startsWith("MLST") || reply.startsWith("211-MLST"))
                FMlsd = true;
        // The string belongs to libcurl; fromUtf8 makes the copy that is kept.
        char *entry = nullptr;
        if (curl_easy_getinfo(Handle(FCurl), CURLINFO_FTP_ENTRY_PATH, &entry) == CURLE_OK && entry
            && *entry == '/')
            FRemotePath = QString::fromUtf8(entry);
    } catch (...) {
        // A failed logon leaves no handle, so later operations throw in Prepare instead of using a
        // half-made session.
        curl_easy_cleanup(Handle(FCurl));
        FCurl = nullptr;
        throw;
    }
}

// Does nothing without a handle, so Logon and the destructor can call it without asking first.
void TFtpClient::Logoff()
{
    if (!FCurl)
        return;
    curl_easy_cleanup(Handle(FCurl)); // sends QUIT on the open connection
    FCurl = nullptr;
}

// With Body false no file or listing is transferred: libcurl logs in if needed, runs the quoted
// commands and changes folder.
void TFtpClient::Prepare(const QString &Url, bool Body)
{
    if (!FCurl)
        throw EFtpError(QStringLiteral("Pas de connexion FTP."));
    CURL *c = Handle(FCurl);
    // Each call starts from the same options; the connection stays in the handle.
    curl_easy_reset(c);
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "ftp");
    // libcurl copies string options, so these local arrays may end with the method.
    const QByteArray user = (User.isEmpty() ? QStringLiteral("anonymous") : User).toUtf8();
    const QByteArray password = Password.toUtf8();
    curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
    // Keeps libcurl from using signals for its timeouts, which do not suit work on a second
    // thread.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    // The star stands for all hosts, so proxy settings from the environment have no effect.
    curl_easy_setopt(c, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, long(ConnectSeconds));
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(StallSeconds));
    // Together with the next option but one step apart from the connect timeout, this ends a
    // transfer that stays below 1 byte per second for StallSeconds.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, long(StallSeconds));
    curl_easy_setopt(c, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_SINGLECWD));
    curl_easy_setopt(c, CURLOPT_TRANSFERTEXT, TransferMode == TFtpTransferMode::Ascii ? 1L : 0L);
    curl_easy_setopt(c, CURLOPT_NOBODY, Body ? 0L : 1L);
    curl_easy_setopt(c, CURLOPT_URL, Url.toUtf8().constData());
}

// The handle receives pointers into Call, so Call must live until this returns. Replies and an
// interruption left from the previous call are cleared first.
void TFtpClient::Perform(TCall &Call)
{
    CURL *c = Handle(FCurl);
    Call.Client = this;
    FReplies.clear();
    FInterrupted = false;
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, Call.Error);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &TCall::Write);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &Call);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, &TCall::Header);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &Call);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &TCall::Progress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &Call);
    const CURLcode rc = curl_easy_perform(c);
    // Comes before the error checks, so a transfer that started and then failed is closed for the
    // listener too.
    if (Call.Started && OnEndTransfer)
        OnEndTransfer();
    if (rc == CURLE_OK)
        return;
    if (rc == CURLE_ABORTED_BY_CALLBACK)
        throw EFtpInterrupted(UiText(QStringLiteral("Messages"), QStringLiteral("ftpInterrompu"),
            QStringLiteral("Transfert FTP interrompu.")));
    // libcurl knows only that the callback stopped; the reason is in the device.
    if (Call.WriteFailed)
        throw EInOutError(Call.Out ? Call.Out->errorString() : QString());
    QString reason = QString::fromUtf8(Call.Error);
    if (reason.isEmpty())
        reason = QString::fromUtf8(curl_easy_strerror(rc));
    // The server's own last words say more than libcurl's summary.
    for (qsizetype i = FReplies.size() - 1; i >= 0; --i)
        if (!FReplies[i].isEmpty() && (FReplies[i][0] == '4' || FReplies[i][0] == '5')) {
            // FTP replies that begin with 4 or 5 report failure. The search runs backwards, so the
            // latest one is added, as in "reason (550 No such file)".
            reason += QStringLiteral(" (%1)").arg(QString::fromUtf8(FReplies[i]));
            break;
        }
    throw EFtpError(reason);
}

// "/pub/a b" gives the base and "/%2Fpub/a%20b/"; "/" gives the base and "/%2F/". The final slash
// marks a folder for libcurl, and encoding the segments keeps a # or ? in a name from being read
// as address syntax.
QString TFtpClient::FolderUrl(const QString &Path) const
{
    // "%2F" first makes the path absolute; SINGLECWD sends it in one CWD.
    QString url = FBase + QStringLiteral("/%2F");
    for (const QString &segment : Path.split(u'/', Qt::SkipEmptyParts))
        url += QString::fromLatin1(QUrl::toPercentEncoding(segment)) + u'/';
    return Path.split(u'/', Qt::SkipEmptyParts).isEmpty() ? url + u'/' : url;
}

// Relies on FolderUrl ending in a slash.
QString TFtpClient::FileUrl(const QString &Name) const
{
    return FolderUrl(FRemotePath) + QString::fromLatin1(QUrl::toPercentEncoding(Name));
}

// "/" and a give "/a"; "/pub" and a give "/pub/a".
QString TFtpClient::Absolute(const QString &Name) const
{
    return FRemotePath.endsWith(u'/') ? FRemotePath + Name : FRemotePath + u'/' + Name;
}

// There may be several 257 replies, since libcurl sends its own PWD after a login. The loop does
// not stop at the first, so the last absolute path wins.
void TFtpClient::ReadPwd()
{
    // 257 "<path>" with doubled quotes inside.
    for (const QByteArray &reply : FReplies) {
        if (!reply.startsWith("257"))
            continue;
        const qsizetype open = reply.indexOf('"');
        if (open < 0)
            continue;
        QByteArray path;
        for (qsizetype i = open + 1; i < reply.size(); ++i) {
            if (reply[i] == '"') {
                // The reply 257 "/a""b" gives /a"b. Skipping the second quote of a pair keeps it
                // from ending the path.
                if (i + 1 < reply.size() && reply[i + 1] == '"') {
                    path += '"';
                    ++i;
                    continue;
                }
                break;
            }
            path += reply[i];
        }
        if (path.startsWith('/'))
            FRemotePath = QString::fromUtf8(path);
    }
}

// PREQUOTE commands run after the folder change, so PWD answers with the new folder as the server
// spells it. If the change is refused, Perform throws and FRemotePath keeps its old value.
void TFtpClient::SetRemotePath(const QString &Path)
{
    Refuse(Path);
    const QString target = Path.startsWith(u'/') ? Path : Absolute(Path);
    TCall call;
    Prepare(FolderUrl(target), false);
    call.PreQuote = MakeSlist({QStringLiteral("PWD")});
    curl_easy_setopt(Handle(FCurl), CURLOPT_PREQUOTE, call.PreQuote.get());
    Perform(call);
    ReadPwd();
}

QByteArray TFtpClient::ListRaw()
{
    QByteArray data;
    TCall call;
    call.Buffer = &data;
    Prepare(FolderUrl(FRemotePath), true);
    // Replaces the LIST command that libcurl would send for a folder address.
    if (FMlsd) {
        call.Custom = "MLSD";
        curl_easy_setopt(Handle(FCurl), CURLOPT_CUSTOMREQUEST, call.Custom.constData());
    }
    // Listings travel as text whatever the files' mode.
    curl_easy_setopt(Handle(FCurl), CURLOPT_TRANSFERTEXT, 1L);
    Perform(call);
    return data;
}

QList<TFtpEntry> TFtpClient::ListDirectoryLong()
{
    // The flag that chose the request in ListRaw also tells the parser which format came back.
    return ParseListing(ListRaw(), FMlsd, QDate::currentDate());
}

// Out has to be open for writing. ExpectedSize only serves the percentage when libcurl knows no
// total; it does not limit what is written.
void TFtpClient::Download(const QString &Name, QIODevice &Out, qint64 ExpectedSize)
{
    RefuseListed(Name);
    TCall call;
    call.Out = &Out;
    call.Expected = ExpectedSize;
    Prepare(FileUrl(Name), true);
    Perform(call);
}

void TFtpClient::Upload(QIODevice &In, const QString &Name)
{
    RefuseListed(Name);
    TCall call;
    call.In = &In;
    call.Expected = In.size();
    Prepare(FileUrl(Name), true);
    CURL *c = Handle(FCurl);
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_READFUNCTION, &TCall::Read);
    curl_easy_setopt(c, CURLOPT_READDATA, &call);
    // A sequential device has no fixed size to announce, so it is read until Read answers 0.
    if (!In.isSequential())
        curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(In.size()));
    Perform(call);
}

// Quoted commands are sent before libcurl changes folder, so their paths should be absolute.
// Without a leading star, the first refused command ends the list and Perform throws.
void TFtpClient::Quote(const QStringList &Commands)
{
    TCall call;
    Prepare(FolderUrl(FRemotePath), false);
    call.Quote = MakeSlist(Commands);
    curl_easy_setopt(Handle(FCurl), CURLOPT_QUOTE, call.Quote.get());
    Perform(call);
}

void TFtpClient::MakeDirectory(const QString &Name)
{
    Refuse(Name);
    Quote({QStringLiteral("MKD ") + Absolute(Name)});
}

void TFtpClient::RemoveDirectory(const QString &Name)
{
    Refuse(Name);
    Quote({QStringLiteral("RMD ") + Absolute(Name)});
}

void TFtpClient::DeleteFile(const QString &Name)
{
    Refuse(Name);
    Quote({QStringLiteral("DELE ") + Absolute(Name)});
}

void TFtpClient::RenameFile(const QString &From, const QString &To)
{
    Refuse(From);
    Refuse(To);
    // RNTO must follow RNFR directly, so both go in one call. If the server refuses RNFR, RNTO is
    // not sent.
    Quote({QStringLiteral("RNFR ") + Absolute(From), QStringLiteral("RNTO ") + Absolute(To)});
}

// Returns only after Work has ended. Meanwhile timers and other events are handled here, and user
// input waits. Work and the callbacks it calls run on the worker thread.
void RunAside(const std::function<void()> &Work, const std::function<void()> &Stop)
{
    std::exception_ptr failure;
    std::atomic<bool> done {false};
    QEventLoop loop;
    std::thread worker([&] {
        try {
            Work();
        } catch (...) {
            // An exception leaving the thread function would end the program, so it is carried
            // over and thrown again in the caller's thread.
            failure = std::current_exception();
        }
        done = true;
        // Queued to the loop's own thread, so a quit posted before exec begins is still delivered
        // inside it.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    if (!done)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    // The loop can end before the work does, for instance when the application quits. Stop then
    // has to make Work return, because join waits for it.
    if (!done && Stop)
        Stop();
    // Comes before failure is read and before loop is destroyed, as the worker uses both.
    worker.join();
    if (failure)
        std::rethrow_exception(failure);
}

// "/pub/a" gives "/pub/" with its slash; "/pub" and a name without a slash both give "/".
QString FtpParentPath(const QString &Path)
{
    const qsizetype slash = Path.lastIndexOf(u'/');
    const QString parent = slash < 0 ? QString() : Path.left(slash + 1);
    return parent.trimmed().isEmpty() ? QStringLiteral("/") : parent;
}
