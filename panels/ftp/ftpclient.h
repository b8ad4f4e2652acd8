#pragma once
// The FTP panel's client: one libcurl handle per connection, kept while connected so its
// control connection serves every command. Each call blocks until the server answers; the
// panel runs them through RunAside, on a worker thread while the window keeps painting.
// Every path is absolute, as the server's PWD gave it; a name or path holding CR, LF or NUL is
// refused before anything is sent, so no text can end one command and start another.

#include "panels/ftp/ftplisting.h"
#include "platform/core/exception.h"

#include <QByteArrayList>
#include <QIODevice>
#include <QString>

#include <atomic>
#include <functional>

KORVEX_EXCEPTION(EFtpError, Exception);
// The transfer ended through Interrupt.
KORVEX_EXCEPTION(EFtpInterrupted, EFtpError);

enum class TFtpTransferMode {
    Ascii = 1,
    Binary = 2
};

class TFtpClient
{
public:
    TFtpClient();
    ~TFtpClient(); // logs off
    TFtpClient(const TFtpClient &) = delete;
    TFtpClient &operator=(const TFtpClient &) = delete;

    // Set before Logon.
    QString RemoteHost, User, Password;
    int RemotePort = 21;
    TFtpTransferMode TransferMode = TFtpTransferMode::Binary;
    // A connection (greeting and log-on included) that takes longer, or a server that sends
    // nothing for StallSeconds, gives up.
    int ConnectSeconds = 30;
    int StallSeconds = 60;

    // Progress of any data transfer, listings included; called on the thread of the call.
    std::function<void()> OnStartTransfer;
    std::function<void(int PercentDone)> OnTransfer;
    std::function<void()> OnEndTransfer;

    // Connects and logs on; RemotePath is then the server's start folder.
    void Logon();
    // Says goodbye and closes the connection; never fails.
    void Logoff();
    bool Connected() const { return FCurl != nullptr; }

    // The server's current folder, as its last PWD answered.
    const QString &RemotePath() const { return FRemotePath; }
    // Changes to Path (absolute, or relative to RemotePath) and reads the result back.
    void SetRemotePath(const QString &Path);
    // Whether the folders are listed by MLSD (the server announced it), else by LIST.
    bool UsesMlsd() const { return FMlsd; }

    // The current folder's entries, in the server's order.
    QList<TFtpEntry> ListDirectoryLong();
    // The raw listing answer (benchmarks and tests).
    QByteArray ListRaw();
    // Name in the current folder into Out; ExpectedSize (when known) gives the percentages.
    void Download(const QString &Name, QIODevice &Out, qint64 ExpectedSize = -1);
    // In into Name of the current folder.
    void Upload(QIODevice &In, const QString &Name);
    void MakeDirectory(const QString &Name);
    void RemoveDirectory(const QString &Name);
    void DeleteFile(const QString &Name);
    void RenameFile(const QString &From, const QString &To);

    // Abandons the call under way on another thread (the call then raises EFtpInterrupted).
    void Interrupt() { FInterrupted = true; }

    // The server's answer lines of the last call (tests read the commands' replies).
    const QByteArrayList &Replies() const { return FReplies; }

private:
    struct TCall;
    void Prepare(const QString &Url, bool Body);
    void Perform(TCall &Call);
    QString FolderUrl(const QString &Path) const;
    QString FileUrl(const QString &Name) const;
    QString Absolute(const QString &Name) const;
    void Quote(const QStringList &Commands);
    void ReadPwd();

    void *FCurl = nullptr; // CURL*
    QString FBase;         // ftp://host:port
    QString FRemotePath = QStringLiteral("/");
    bool FMlsd = false;
    QByteArrayList FReplies;
    std::atomic<bool> FInterrupted {false};
};

// Runs Work on a worker thread while this thread waits in a local event loop: painting and
// timers go on, user input waits. A failure of Work is raised again here. When the loop is
// ended early (the program quits), Stop is called before the worker is joined.
void RunAside(const std::function<void()> &Work, const std::function<void()> &Stop = {});

// The path above Path: the text up to and including its last "/", "/" when that is blank;
// a path ending with "/" stays where it is.
QString FtpParentPath(const QString &Path);
