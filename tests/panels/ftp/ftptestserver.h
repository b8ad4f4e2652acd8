#pragma once
// A loopback FTP server for one test: ftpserver.py (pyftpdlib) on a free port, a user "bob"
// with the password "secret", serving a folder of the test.

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>

#include <memory>

class TFtpTestServer
{
public:
    static QString Interpreter()
    {
        // The system's Python carries the Debian package; another one on PATH may not.
        for (const QString &candidate : {QStringLiteral("/usr/bin/python3"),
                 QStandardPaths::findExecutable(QStringLiteral("python3"))}) {
            if (candidate.isEmpty())
                continue;
            QProcess probe;
            probe.start(candidate, {QStringLiteral("-c"), QStringLiteral("import pyftpdlib")});
            if (probe.waitForFinished(20000) && probe.exitStatus() == QProcess::NormalExit
                && probe.exitCode() == 0)
                return candidate;
        }
        return QString();
    }

    // Starts the server on Root; false (with Error set) when it could not.
    bool Start(const QString &Root, const QString &Mode = QStringLiteral("normal"))
    {
        const QString python = Interpreter();
        if (python.isEmpty()) {
            Error = QStringLiteral("python3 with pyftpdlib not found (scripts/install-deps.sh)");
            return false;
        }
        FProcess = std::make_unique<QProcess>();
        FProcess->setProcessChannelMode(QProcess::SeparateChannels);
        FProcess->start(python,
            {QStringLiteral(KORVEX_FTP_SERVER_SCRIPT), Root, QStringLiteral("bob"),
                QStringLiteral("secret"), Mode});
        if (!FProcess->waitForStarted(10000)) {
            Error = FProcess->errorString();
            return false;
        }
        while (!FProcess->canReadLine())
            if (!FProcess->waitForReadyRead(20000)) {
                Error = QString::fromUtf8(FProcess->readAllStandardError());
                return false;
            }
        Port = FProcess->readLine().trimmed().toInt();
        return Port > 0;
    }

    ~TFtpTestServer()
    {
        if (FProcess) {
            FProcess->kill();
            FProcess->waitForFinished(5000);
        }
    }

    int Port = 0;
    QString Error;

private:
    std::unique_ptr<QProcess> FProcess;
};
