#pragma once
// Whole-file writes that replace the target only when every byte reached the disk. The new
// content goes to a temporary beside the target, flushed and synced before the rename, so a
// full disk or a writer that gives up leaves the old file as it was. The renamed file keeps the
// old one's mode, owner and group. Where a rename cannot keep what the old file was (another
// user's file, several hard links) or no temporary can be made beside it (a read-only folder),
// the complete content is written into the file in place, once the free space is checked.

#include <QByteArrayView>
#include <QIODevice>
#include <QString>

#include <functional>

// Whose name the target is. A name the user gave is followed through a link to the file it
// names; a name the program makes up beside a file (a backup) is never followed: a link, or a
// file of another user, at that name is refused.
enum class TSaveName {
    Given,
    MadeUp
};

// Lets `write` fill the new content (returning false gives up), then puts it in place. On any
// failure the target is left as it was (but for a failed write in place, which says so), no
// temporary stays behind, `error` (when given) says why, and the answer is false.
bool SaveFileSafely(const QString &path, const std::function<bool(QIODevice &)> &write,
    QString *error = nullptr, TSaveName name = TSaveName::Given);

// The common case: the whole content is at hand.
bool SaveBytesSafely(const QString &path, QByteArrayView bytes, QString *error = nullptr,
    TSaveName name = TSaveName::Given);

// The device `write` fills. It keeps the reason of a refused write, so a writer can tell a
// failure of the disk from one of its own.
class TSaveOutput : public QIODevice
{
public:
    TSaveOutput(int fd, bool onTargetDisk);
    ~TSaveOutput() override;

    bool WriteFailed() const { return FErrno != 0; }
    // Writes what is buffered and syncs it; false (with the reason) when the disk refused.
    bool Finish();

    bool isSequential() const override { return false; }
    bool seek(qint64 pos) override;
    qint64 size() const override { return FSize; }

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 size) override;

private:
    bool Drain();
    bool Failed(int error);

    int FFd;
    bool FOnTargetDisk;
    int FErrno = 0;
    QByteArray FPending;
    qint64 FPendingAt = 0; // the file offset of FPending's first byte
    qint64 FSize = 0;
};

// For tests: while one lives, every disk the writer writes to takes only `bytes` more bytes (a
// disk that fills after N bytes), through a temporary and in place alike; a check of the free
// space sees the same limit.
class TSaveSpaceLimit
{
public:
    explicit TSaveSpaceLimit(qint64 bytes);
    ~TSaveSpaceLimit();
    TSaveSpaceLimit(const TSaveSpaceLimit &) = delete;
    TSaveSpaceLimit &operator=(const TSaveSpaceLimit &) = delete;
};
