#pragma once
// Tells its owner when one file changes on disk: a timer polls the file's existence, size and
// last-write time (every 1000 ms by default) and compares them with what it saw last.

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>

class QTimer;

// What was last seen of the file; all zero when it does not exist.
struct TZuFileSimpleRec
{
    bool FExist = false;
    uint32_t FSizeLow = 0;
    uint32_t FSizeHigh = 0;
    int64_t FTimeWr = 0; // last write, 100 ns units since 1601

    bool operator==(const TZuFileSimpleRec &) const = default;
};

// The record of an exact path (no wildcards).
TZuFileSimpleRec ReadFileSimpleRec(const QString &fileName);

class TZuFileNotificationSimple : public QObject
{
    Q_OBJECT
public:
    using TNotifyEvent = std::function<void(QObject *sender)>;

    explicit TZuFileNotificationSimple(QObject *owner = nullptr);
    ~TZuFileNotificationSimple() override;

    const QString &FileName() const { return FFileName; }
    // Takes the file's current state as the reference. Raises "File to watch doesn't exist"
    // (timer left off) for a name of a missing file; an empty name watches nothing.
    void SetFileName(const QString &fileName);
    // Owners switch it on and off and may change its interval.
    QTimer *Timer() const { return FTimer; }
    const TZuFileSimpleRec &FileRec() const { return FFileRec; }

    // Raised on the user-interface thread when a change is seen.
    TNotifyEvent OnChanged;

    // One poll, as the timer does it.
    void TimerTimer();

private:
    QString FFileName;
    TZuFileSimpleRec FFileRec;
    QTimer *FTimer; // owned as a child
    bool FTimerBusy = false;
};
