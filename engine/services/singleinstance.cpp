/*
 * A new start runs the sending half from Loaded: it collects the sockets in the private folder,
 * turns the command line into text, cuts that into pieces and offers the first piece to one socket
 * after another until an answer of "1" comes back. If none accepts, Loaded goes on to open this
 * process's own socket, so the search runs before that socket exists. In the receiving half
 * NewConnection admits a client, ReadHandOver waits for a whole frame, and a later turn of the
 * event loop runs Receive and answers. These steps share a mark on the client socket that says its
 * frame has been dealt with.
 */
#include "engine/services/singleinstance.h"

#include "platform/gui/application.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMainWindow>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTimer>
#include <QtEndian>

#include <cstdio>
#include <cstdlib>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int ConnectTimeoutMs = 2000;
// A running instance that hangs must not hold a new start for ever; past this the new start
// runs on its own.
constexpr int AnswerTimeoutMs = 30000;
// A client that connects and never sends a whole hand-over is dropped.
constexpr int IncompleteHandOverMs = 5000;
// Must stay the size of the quint32 count that SendTo writes and ReadHandOver reads.
constexpr qsizetype HeaderBytes = 4;

const char *DoneProperty = "korvexHandOverDone";

// The closing dot keeps names apart: a search for "Main" does not pick up the sockets of "Main2".
QString SocketPrefix(const QString &Name)
{
    return QLatin1String(TecSingleInstance::ClassPrefix) + Name + u'.';
}

// The user at the other end of a connected local socket, or -1 when it cannot be told.
long PeerUid(QLocalSocket *Socket)
{
#ifdef SO_PEERCRED
    ucred cred {};
    socklen_t len = sizeof cred;
    if (getsockopt(int(Socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0)
        return long(cred.uid);
#else
    Q_UNUSED(Socket);
#endif
    // No user id equals -1, so NewConnection turns such a client away.
    return -1;
}

void Answer(QLocalSocket *Client, bool Accepted)
{
    // Set before the write, so the time limit in NewConnection no longer aborts a client that is
    // being answered.
    Client->setProperty(DoneProperty, true);
    Client->write(Accepted ? "1" : "0", 1);
    Client->flush();
    // Closes only after pending bytes are written; the disconnected signal then frees the socket.
    Client->disconnectFromServer();
}

} // namespace

TecSingleInstance::TecSingleInstance(TComponent *AOwner) : TComponent(AOwner) {}

TecSingleInstance::~TecSingleInstance()
{
    // Closing removes the socket file; the server itself goes with this object.
    if (FServer)
        FServer->close();
}

QStringList TecSingleInstance::Arguments() const
{
    if (!FArguments.isEmpty())
        return FArguments;
    return QCoreApplication::arguments();
}

bool TecSingleInstance::NoHandOver(const QStringList &Args)
{
    for (const QString &arg : Args)
        if (arg.size() == 3 && arg[0] == u'-' && (arg[1] == u'n' || arg[1] == u'N')
            && (arg[2] == u'p' || arg[2] == u'P'))
            return true;
    return false;
}

// With siAllParams, "a.txt" and "-x" started in /home/u give "/home/u/a.txt;-x" if a.txt exists
// there. The ";" is no item separator for HandOverPieces, so this text counts as a single item
// unless GetInstInfo changes it.
QString TecSingleInstance::HandOverText(const QStringList &Args, TsiSendParam Mode)
{
    auto absolute = [](const QString &param) {
        if (param.isEmpty() || QDir::isAbsolutePath(param) || !QFileInfo::exists(param))
            return param;
        return QFileInfo(param).absoluteFilePath();
    };
    switch (Mode) {
    case siNone:
        return {};
    case siFirstParam:
        return Args.size() > 1 ? absolute(Args[1]) : QString();
    case siAllParams: {
        QStringList params;
        for (qsizetype i = 1; i < Args.size(); ++i)
            params << absolute(Args[i]);
        return params.join(u';');
    }
    }
    return {};
}

bool TecSingleInstance::IsPrivateSocket(const QString &Path, uint Uid)
{
    struct stat st
    {
    };
    // lstat examines the entry itself, so a symbolic link fails the type test even when it points
    // to a proper socket. Mode 0600 passes the mask, 0660 does not.
    if (lstat(QFile::encodeName(Path).constData(), &st) != 0)
        return false;
    return S_ISSOCK(st.st_mode) && st.st_uid == Uid && (st.st_mode & 077) == 0;
}

bool TecSingleInstance::IsPrivateFolder(const QString &Path, uint Uid)
{
    struct stat st
    {
    };
    if (lstat(QFile::encodeName(Path).constData(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == Uid && (st.st_mode & 077) == 0;
}

QString TecSingleInstance::ServerFolder()
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty())
        return {};
    const QString folder = runtime + QStringLiteral("/korvex");
    // The result of mkdir is not needed: the check below decides alike for a new folder, an old
    // one and one that another start made in between.
    if (!QFileInfo::exists(folder))
        QDir().mkdir(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return IsPrivateFolder(folder, uint(geteuid())) ? folder : QString();
}

void TecSingleInstance::Loaded()
{
    TComponent::Loaded();
    if (FActive && SearchRunningInstance()) {
        if (OnHandedOver) {
            OnHandedOver(this);
            return;
        }
        // _Exit runs no destructors or exit handlers and need not flush stdio, so buffered output
        // has to be written first.
        std::fflush(nullptr);
        std::_Exit(0);
    }
    Listen();
}

bool TecSingleInstance::SearchRunningInstance()
{
    const QString folder = ServerFolder();
    if (folder.isEmpty())
        return false;
    const QString prefix = SocketPrefix(Name());
    QStringList candidates;
    // Sockets are listed only with QDir::System. The order is by name, not by age.
    for (const QString &entry : QDir(folder).entryList(QDir::System | QDir::Hidden, QDir::Name))
        if (entry.startsWith(prefix))
            candidates << QDir(folder).filePath(entry);
    if (candidates.isEmpty())
        return false;

    const QStringList args = Arguments();
    if (NoHandOver(args))
        return false;
    QString text = HandOverText(args, FSendParam);
    if (GetInstInfo)
        GetInstInfo(this, text);
    const QStringList pieces = HandOverPieces(text);
    // Too long to hand over: this instance runs on its own rather than send a cut text.
    if (pieces.isEmpty())
        return false;

    const uint uid = uint(geteuid());
    // The privacy check comes first, so nothing is sent to a socket that fails it. Only the answer
    // to the first piece selects the instance; the answers to later pieces are ignored.
    for (const QString &path : candidates)
        if (IsPrivateSocket(path, uid) && SendTo(path, pieces.first()) == 1) {
            for (qsizetype i = 1; i < pieces.size(); ++i)
                SendTo(path, pieces[i]);
            return true;
        }
    return false;
}

// Fills each piece greedily. Items of 10000, 6000 and 500 bytes give two pieces: 10000 + 1 + 6000
// = 16001 fits in 16384, but 16001 + 1 + 500 does not. An empty text still yields one empty piece,
// so an empty list can only mean an oversized item.
QStringList TecSingleInstance::HandOverPieces(const QString &Text)
{
    QStringList pieces;
    QString piece;
    qsizetype bytes = -1; // the piece's UTF-8 size; -1 while it holds no item
    for (const QString &item : Text.split(QChar(0))) {
        const qsizetype size = item.toUtf8().size();
        if (size > MaxHandOverBytes)
            return {};
        if (bytes >= 0 && bytes + 1 + size <= MaxHandOverBytes) {
            piece += QChar(0);
            piece += item;
            bytes += 1 + size;
            continue;
        }
        if (bytes >= 0)
            pieces << piece;
        piece = item;
        bytes = size;
    }
    pieces << piece;
    return pieces;
}

int TecSingleInstance::SendTo(const QString &Path, const QString &Text)
{
    const QByteArray payload = Text.toUtf8();
    QByteArray frame(HeaderBytes, '\0');
    // The text "/a" travels as the bytes 00 00 00 02 2F 61.
    qToBigEndian<quint32>(quint32(payload.size()), frame.data());
    frame += payload;

    QLocalSocket socket;
    socket.connectToServer(Path);
    if (!socket.waitForConnected(ConnectTimeoutMs)) {
        // Nobody listens there any more: the instance that made it has gone.
        if (socket.error() == QLocalSocket::ConnectionRefusedError)
            QFile::remove(Path);
        return 0;
    }
    socket.write(frame);
    QElapsedTimer clock;
    clock.start();
    // The clock bounds the whole wait, however often waitForReadyRead returns. An answer that
    // arrived before the other end closed is still in the buffer for getChar.
    while (socket.bytesAvailable() < 1) {
        const qint64 left = AnswerTimeoutMs - clock.elapsed();
        if (left <= 0 || socket.state() != QLocalSocket::ConnectedState
            || !socket.waitForReadyRead(int(left)))
            break;
    }
    char answer = 0;
    return socket.getChar(&answer) && answer == '1' ? 1 : 0;
}

void TecSingleInstance::Listen()
{
    const QString folder = ServerFolder();
    if (folder.isEmpty() || Name().isEmpty())
        return;
    const QString path = QDir(folder).filePath(
        SocketPrefix(Name()) + QString::number(QCoreApplication::applicationPid()));
    // A socket of this process number can only be left over from a process that has ended.
    QLocalServer::removeServer(path);
    FServer = new QLocalServer(this);
    // Has to precede listen. It keeps group and others off the socket file, without which the next
    // start's IsPrivateSocket would pass this instance over.
    FServer->setSocketOptions(QLocalServer::UserAccessOption);
    if (!FServer->listen(path)) {
        qWarning("Single instance: cannot listen on %s: %s", qPrintable(path),
            qPrintable(FServer->errorString()));
        delete FServer;
        FServer = nullptr;
        return;
    }
    FServerPath = path;
    connect(FServer, &QLocalServer::newConnection, this, &TecSingleInstance::NewConnection);
}

void TecSingleInstance::NewConnection()
{
    while (QLocalSocket *client = FServer->nextPendingConnection()) {
        connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
        // The socket file is this user's alone; the peer check guards against a mistake there.
        if (PeerUid(client) != long(geteuid())) {
            client->abort();
            client->deleteLater();
            continue;
        }
        // Exactly one frame of the largest size fits: 4 + 16384 = 16388 bytes.
        client->setReadBufferSize(HeaderBytes + MaxHandOverBytes);
        connect(client, &QLocalSocket::readyRead, this, [this, client] { ReadHandOver(client); });
        QTimer::singleShot(IncompleteHandOverMs, client, [client] {
            if (!client->property(DoneProperty).toBool())
                client->abort();
        });
        // Bytes may have arrived before readyRead was connected, and no further signal need follow
        // for them.
        ReadHandOver(client);
    }
}

void TecSingleInstance::ReadHandOver(QLocalSocket *Client)
{
    if (Client->property(DoneProperty).toBool() || Client->bytesAvailable() < HeaderBytes)
        return;
    // Peeking leaves the count in the buffer, so a call that finds the frame incomplete can return
    // and the next one starts afresh. A count of 10 waits for 14 bytes.
    const QByteArray header = Client->peek(HeaderBytes);
    const quint32 size = qFromBigEndian<quint32>(header.constData());
    if (size > quint32(MaxHandOverBytes)) {
        Answer(Client, false);
        return;
    }
    if (Client->bytesAvailable() < HeaderBytes + qint64(size))
        return;
    // Marked before the handler runs, so a long question is not cut off by the time limit and a
    // connection delivers one frame at most.
    Client->setProperty(DoneProperty, true);
    Client->read(HeaderBytes);
    const QByteArray payload = Client->read(size);
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(payload);
    const bool valid = !decoder.hasError();
    // The handler may ask a question, an event loop in which the client can go away and be
    // freed: it runs from a turn of its own, never inside the socket's signal, whose caller
    // still uses the socket afterwards.
    QPointer<QLocalSocket> client(Client);
    QTimer::singleShot(0, this, [this, client, text, valid] {
        const bool accepted = valid && Receive(text);
        if (client)
            Answer(client, accepted);
    });
}

bool TecSingleInstance::Receive(const QString &S)
{
    // A refusal here sends the new start on to its next candidate.
    if (!FActive)
        return false;
    bool accept = true;
    if (AcceptInstInfo) {
        try {
            AcceptInstInfo(this, S, accept);
        } catch (const std::exception &e) {
            ShowException(e);
            // The handler may have cleared accept before it threw.
            accept = true;
        }
    }
    if (!accept)
        return false;
    BringToFront();
    return true;
}

void TecSingleInstance::BringToFront()
{
    QWidget *window = FMainWindow;
    if (!window) {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<QMainWindow *>(w) && w->isVisible()) {
                window = w;
                break;
            }
    }
    if (!window)
        return;
    // Clears the minimized bit alone, so a maximized window comes back maximized.
    if (window->isMinimized())
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}
