// The desktop's secret store through QtKeychain (Secret Service on Linux desktops). Its jobs
// answer by signal: each call waits for its job in a local loop, bounded in time, so a store
// that never answers counts as absent.

#include "panels/ftp/ftpsites.h"

#if KORVEX_HAVE_KEYCHAIN

#include <QEventLoop>
#include <QTimer>

#include <qt6keychain/keychain.h>

namespace {

const QString kService = QStringLiteral("Korvex FTP");
// The limit holds for each job, not for a whole series of calls.
constexpr int kWaitMs = 5000;

// True only when the job ended in time. That says nothing of success: callers look at error() as
// well.
bool Wait(QKeychain::Job &Job)
{
    QEventLoop loop;
    bool finished = false;
    QObject::connect(&Job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    QTimer::singleShot(kWaitMs, &loop, &QEventLoop::quit);
    Job.start();
    // A job may finish inside start(). quit() has no effect on a loop not yet running, so entering
    // it then would wait out the full five seconds. User input is held back meanwhile, so no click
    // or key can start another action.
    if (!finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return finished;
}

class TDesktopSecretStore : public IFtpSecretStore
{
public:
    bool Available() override
    {
        // The first answer is kept for the object's life, a refusal too, so a silent store costs
        // the wait once.
        if (FAvailable)
            return *FAvailable;
        if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
            FAvailable = false;
            return false;
        }
        QKeychain::ReadPasswordJob job(kService);
        // The job lives on the stack; by default it would also delete itself when finished.
        job.setAutoDelete(false);
        job.setKey(QStringLiteral("korvex-probe"));
        // EntryNotFound counts as a yes: the store answered, it merely has no such entry.
        FAvailable = Wait(job)
            && (job.error() == QKeychain::NoError || job.error() == QKeychain::EntryNotFound);
        return *FAvailable;
    }
    bool Write(const QString &Key, const QString &Password) override
    {
        if (!Available())
            return false;
        QKeychain::WritePasswordJob job(kService);
        job.setAutoDelete(false);
        job.setKey(Key);
        job.setTextData(Password);
        return Wait(job) && job.error() == QKeychain::NoError;
    }
    std::optional<QString> Read(const QString &Key) override
    {
        if (!Available())
            return std::nullopt;
        QKeychain::ReadPasswordJob job(kService);
        job.setAutoDelete(false);
        job.setKey(Key);
        if (!Wait(job) || job.error() != QKeychain::NoError)
            return std::nullopt;
        return job.textData();
    }
    void Remove(const QString &Key) override
    {
        if (!Available())
            return;
        QKeychain::DeletePasswordJob job(kService);
        job.setAutoDelete(false);
        job.setKey(Key);
        Wait(job);
    }

private:
    std::optional<bool> FAvailable;
};

} // namespace

std::unique_ptr<IFtpSecretStore> MakeDesktopSecretStore()
{
    return std::make_unique<TDesktopSecretStore>();
}

#else

// Callers must accept null: new passwords are then enciphered into the settings file.
std::unique_ptr<IFtpSecretStore> MakeDesktopSecretStore()
{
    return nullptr;
}

#endif
