#include "documents/filewatcher.h"

#include "documents/fileroutines.h"
#include "platform/core/exception.h"

#include <QFile>
#include <QTimer>
#include <sys/stat.h>

TZuFileSimpleRec ReadFileSimpleRec(const QString &fileName)
{
    TZuFileSimpleRec rec;
    struct stat st;
    if (fileName.isEmpty() || ::stat(QFile::encodeName(fileName).constData(), &st) != 0)
        return rec;
    // Seconds between 1601 and 1970, as the system's file times count.
    constexpr int64_t EpochOffset = 11644473600;
    const auto size = uint64_t(st.st_size);
    rec.FExist = true;
    rec.FSizeLow = uint32_t(size & 0xFFFFFFFFu);
    rec.FSizeHigh = uint32_t(size >> 32);
    rec.FTimeWr = (int64_t(st.st_mtim.tv_sec) + EpochOffset) * 10000000 + st.st_mtim.tv_nsec / 100;
    return rec;
}

TZuFileNotificationSimple::TZuFileNotificationSimple(QObject *owner)
    : QObject(owner), FTimer(new QTimer(this))
{
    FTimer->setInterval(1000);
    connect(FTimer, &QTimer::timeout, this, &TZuFileNotificationSimple::TimerTimer);
}

TZuFileNotificationSimple::~TZuFileNotificationSimple() = default;

void TZuFileNotificationSimple::SetFileName(const QString &fileName)
{
    const bool wasActive = FTimer->isActive();
    FTimer->stop();
    FFileName = fileName;
    FFileRec = ReadFileSimpleRec(fileName);
    if (!fileName.isEmpty() && !FFileRec.FExist)
        throw Exception(QStringLiteral("File to watch doesn't exist"));
    if (wasActive)
        FTimer->start();
}

void TZuFileNotificationSimple::TimerTimer()
{
    // A nested event loop in the owner's handler (its reload question) must not poll again.
    if (FTimerBusy)
        return;
    struct TBusy
    {
        bool &Flag;
        explicit TBusy(bool &flag) : Flag(flag) { Flag = true; }
        ~TBusy() { Flag = false; }
    } busy(FTimerBusy);

    // Opening brings a network file's attributes up to date; the result does not matter.
    OpenForReadShared(FFileName);
    const TZuFileSimpleRec rec = ReadFileSimpleRec(FFileName);
    if (rec == FFileRec)
        return;
    FFileRec = rec;
    if (OnChanged)
        OnChanged(this);
}
