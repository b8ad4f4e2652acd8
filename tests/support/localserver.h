#pragma once
// A local HTTP(S) server in a child process (tests/fixtures/http/localserver.py, Python's
// http.server on 127.0.0.1 and a free port) serving a folder, with a route that never answers
// and one that redirects; it notes every request it receives. And a certificate made for
// 127.0.0.1, to be trusted through a download's CA file.

#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

namespace korvex::test {

class TLocalHttpServer
{
public:
    // `tls`: the certificate and key files; empty for plain HTTP.
    explicit TLocalHttpServer(const QString &root, const QStringList &tls = {})
        : FJournal(root + QStringLiteral("/../journal-%1.txt").arg(quintptr(this))),
          FTls(!tls.isEmpty())
    {
        QStringList args {QStringLiteral("-u"), FixturePath(QStringLiteral("http/localserver.py")),
            root, QStringLiteral("--journal"), FJournal};
        if (FTls)
            args << QStringLiteral("--tls") << tls;
        FProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        FProcess.start(QStringLiteral("python3"), args);
        for (int i = 0; i < 100 && !FProcess.canReadLine(); ++i)
            FProcess.waitForReadyRead(100);
        FPort = QString::fromLatin1(FProcess.readLine()).trimmed().toInt();
        EXPECT_GT(FPort, 0) << "the local server did not start";
    }
    ~TLocalHttpServer()
    {
        FProcess.kill();
        FProcess.waitForFinished();
        QFile::remove(FJournal);
    }
    QString Url(const QString &path) const
    {
        return QStringLiteral("%1://127.0.0.1:%2%3")
            .arg(FTls ? QStringLiteral("https") : QStringLiteral("http"))
            .arg(FPort)
            .arg(path);
    }
    int Port() const { return FPort; }
    // The paths requested so far, in order.
    QStringList Requests() const
    {
        QFile file(FJournal);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

private:
    QString FJournal;
    bool FTls;
    int FPort = 0;
    QProcess FProcess;
};

// A self-signed certificate for 127.0.0.1 and its key, made in `folder`: {certificate, key}.
inline QStringList MakeLoopbackCertificate(const QString &folder)
{
    QDir().mkpath(folder);
    const QString key = folder + QStringLiteral("/key.pem");
    const QString certificate = folder + QStringLiteral("/cert.pem");
    QProcess openssl;
    openssl.setStandardOutputFile(QProcess::nullDevice());
    openssl.setStandardErrorFile(QProcess::nullDevice());
    openssl.start(QStringLiteral("openssl"),
        {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", certificate,
            "-days", "2", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1",
            "-batch"});
    EXPECT_TRUE(openssl.waitForFinished(60000) && openssl.exitCode() == 0)
        << "openssl could not make a certificate";
    return {certificate, key};
}

} // namespace korvex::test
