#include "platform/core/savefile.h"

#include "platform/core/uitext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

constexpr qsizetype kBlock = 64 * 1024;

// The test seam: bytes the disk still takes, or -1 for the real disk alone.
std::atomic<qint64> gSpaceLeft {-1};

// Takes `bytes` from the test's disk; false when it has not that much left.
bool TakeSpace(qint64 bytes)
{
    qint64 left = gSpaceLeft.load();
    do {
        if (left < 0)
            return true;
        if (left < bytes)
            return false;
    } while (!gSpaceLeft.compare_exchange_weak(left, left - bytes));
    return true;
}

QString SystemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

const QString kMessages = QStringLiteral("Messages");

QString Shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

bool Fail(QString *error, const QString &why)
{
    if (error)
        *error = why;
    return false;
}

// Writes all of `size` bytes at `offset`, retrying after an interruption.
bool WriteAt(int fd, const char *data, qint64 size, qint64 offset)
{
    while (size > 0) {
        const ssize_t n = ::pwrite(fd, data, size_t(size), offset);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        data += n;
        size -= n;
        offset += n;
    }
    return true;
}

// The file a given name stands for: links followed to their end, as an editor of the name
// means the file it reaches.
QString FollowLinks(const QString &path)
{
    QString target = path;
    for (int hop = 0; hop < 40 && QFileInfo(target).isSymLink(); ++hop)
        target = QFileInfo(target).symLinkTarget();
    return target;
}

// A new temporary beside `target`, or -1 with errno set. It replaces an existing file: readable
// by its owner alone until it takes that file's mode, so a private file is never shown to others
// meanwhile. A new file takes the mode the umask gives.
int CreateBeside(const QString &target, bool replaces, QByteArray &name)
{
    const QByteArray base = QFile::encodeName(target);
    const mode_t mode = replaces ? 0600 : 0666;
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = base + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 36);
        const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// A file with no name in the system's temporary folder, for content that must be complete
// before it is written in place.
int CreateUnnamed()
{
    const QByteArray folder = QFile::encodeName(QDir::tempPath());
    int fd = ::open(folder.constData(), O_RDWR | O_TMPFILE | O_CLOEXEC, 0600);
    if (fd >= 0)
        return fd;
    QByteArray name = folder + "/korvex-XXXXXX";
    fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd >= 0)
        ::unlink(name.constData());
    return fd;
}

// What a save owns until it is done: the temporary's handle, and its name while one is left.
struct TStaging
{
    int Fd = -1;
    QByteArray Name;
    ~TStaging()
    {
        if (Fd >= 0)
            ::close(Fd);
        if (!Name.isEmpty())
            ::unlink(Name.constData());
    }
};

// Copies the complete content of `source` into the file itself: its owner, group, mode and
// links stay as they are. The space the file grows by is checked first, so a full disk leaves
// it as it was.
bool WriteInPlace(const QString &target, const struct stat &old, int source, qint64 size,
    QString *error, int whyNotRenamed)
{
    const auto failed = [&](const QString &why, bool touched) {
        QString text = touched
            ? UiText(kMessages, QStringLiteral("ecritureSurPlaceEchouee"),
                QStringLiteral("L'écriture sur place de « $1 » a échoué : le fichier est "
                               "peut-être incomplet."),
                Shown(target))
            : UiText(kMessages, QStringLiteral("ecritureSurPlaceImpossible"),
                QStringLiteral("« $1 » ne peut pas être écrit sur place : le fichier est "
                               "inchangé."),
                Shown(target));
        if (whyNotRenamed != 0)
            text += u' '
                + UiText(kMessages, QStringLiteral("pasDeFichierTemporaire"),
                    QStringLiteral("(Pas de fichier temporaire possible à côté : $1.)"),
                    SystemReason(whyNotRenamed));
        return Fail(error, text + QStringLiteral(" ") + why);
    };
    const int fd = ::open(QFile::encodeName(target).constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return failed(SystemReason(errno), false);
    struct TClose
    {
        int Fd;
        ~TClose() { ::close(Fd); }
    } closing {fd};

    const qint64 growth = std::max<qint64>(0, size - qint64(old.st_size));
    if (growth > 0) {
        struct statvfs disk = {};
        // A block more than the bytes on a real disk: the last one is taken whole.
        const qint64 available = gSpaceLeft.load() >= 0 ? gSpaceLeft.load()
            : ::fstatvfs(fd, &disk) == 0
            ? qint64(disk.f_bavail) * qint64(disk.f_frsize) - qint64(disk.f_frsize)
            : std::numeric_limits<qint64>::max();
        if (available < growth || !TakeSpace(growth))
            return failed(SystemReason(ENOSPC), false);
    }
    QByteArray block(kBlock, Qt::Uninitialized);
    qint64 offset = 0;
    while (offset < size) {
        const ssize_t got = ::pread(source, block.data(), size_t(kBlock), offset);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return failed(SystemReason(got < 0 ? errno : EIO), offset > 0);
        if (!WriteAt(fd, block.constData(), got, offset))
            return failed(SystemReason(errno), true);
        offset += got;
    }
    if (::ftruncate(fd, size) != 0 || ::fsync(fd) != 0)
        return failed(SystemReason(errno), true);
    return true;
}

} // namespace

TSaveOutput::TSaveOutput(int fd, bool onTargetDisk) : FFd(fd), FOnTargetDisk(onTargetDisk)
{
    FPending.reserve(kBlock);
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

TSaveOutput::~TSaveOutput() = default;

bool TSaveOutput::Failed(int error)
{
    FErrno = error;
    setErrorString(SystemReason(error));
    errno = error;
    return false;
}

bool TSaveOutput::Drain()
{
    if (FPending.isEmpty())
        return true;
    // Only what lengthens the file takes space.
    const qint64 end = FPendingAt + FPending.size();
    if (FOnTargetDisk && end > FSize && !TakeSpace(end - std::max(FPendingAt, FSize)))
        return Failed(ENOSPC);
    if (!WriteAt(FFd, FPending.constData(), FPending.size(), FPendingAt))
        return Failed(errno);
    FSize = std::max(FSize, end);
    FPendingAt = end;
    FPending.clear();
    return true;
}

qint64 TSaveOutput::readData(char *, qint64)
{
    return -1;
}

qint64 TSaveOutput::writeData(const char *data, qint64 size)
{
    if (FErrno != 0)
        return -1;
    if (FPending.size() + size > kBlock && !Drain())
        return -1;
    if (size >= kBlock) {
        FPending = QByteArray::fromRawData(data, size);
        const bool written = Drain();
        FPending = QByteArray();
        FPending.reserve(kBlock);
        return written ? size : -1;
    }
    FPending.append(data, size);
    return size;
}

bool TSaveOutput::seek(qint64 pos)
{
    if (!Drain() || !QIODevice::seek(pos))
        return false;
    FPendingAt = pos;
    return true;
}

bool TSaveOutput::Finish()
{
    if (FErrno != 0 || !Drain())
        return false;
    if (::fdatasync(FFd) != 0 && errno != EINVAL)
        return Failed(errno);
    return true;
}

TSaveSpaceLimit::TSaveSpaceLimit(qint64 bytes)
{
    gSpaceLeft = std::max<qint64>(0, bytes);
}

TSaveSpaceLimit::~TSaveSpaceLimit()
{
    gSpaceLeft = -1;
}

bool SaveFileSafely(const QString &path, const std::function<bool(QIODevice &)> &write,
    QString *error, TSaveName name)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat link = {};
    const bool named = ::lstat(native.constData(), &link) == 0;
    if (name == TSaveName::MadeUp && named) {
        if (S_ISLNK(link.st_mode))
            return Fail(error,
                UiText(kMessages, QStringLiteral("lienRefuse"),
                    QStringLiteral("« $1 » est un lien : il n'est pas suivi, et rien n'est "
                                   "écrit."),
                    Shown(path)));
        if (link.st_uid != ::geteuid())
            return Fail(error,
                UiText(kMessages, QStringLiteral("proprietaireRefuse"),
                    QStringLiteral("« $1 » appartient à un autre utilisateur : il n'est pas "
                                   "remplacé."),
                    Shown(path)));
    }
    const QString target = named && S_ISLNK(link.st_mode) ? FollowLinks(path) : path;
    const QByteArray targetName = QFile::encodeName(target);
    struct stat old = {};
    const bool exists = ::stat(targetName.constData(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode))
        return Fail(error,
            UiText(kMessages, QStringLiteral("pasUnFichier"),
                QStringLiteral("« $1 » n'est pas un fichier ordinaire."), Shown(target)));
    if (exists && ::access(targetName.constData(), W_OK) != 0)
        return Fail(error, SystemReason(errno));

    // The new content first goes beside the target; with no temporary possible there, into
    // the temporary folder, to be written in place once complete.
    TStaging staging;
    staging.Fd = CreateBeside(target, exists, staging.Name);
    int whyNotRenamed = 0;
    if (staging.Fd < 0) {
        whyNotRenamed = errno;
        staging.Name.clear();
        if (!exists || name == TSaveName::MadeUp
            || (whyNotRenamed != EACCES && whyNotRenamed != EPERM))
            return Fail(error, SystemReason(whyNotRenamed));
        staging.Fd = CreateUnnamed();
        if (staging.Fd < 0)
            return Fail(error, SystemReason(whyNotRenamed));
    }
    const bool beside = !staging.Name.isEmpty();
    qint64 size = 0;
    {
        TSaveOutput output(staging.Fd, beside);
        if (!write(output))
            return Fail(error,
                output.WriteFailed()
                    ? output.errorString()
                    : UiText(kMessages, QStringLiteral("ecritureAnnulee"),
                        QStringLiteral("L'écriture de « $1 » a été annulée."), Shown(path)));
        if (!output.Finish())
            return Fail(error, output.errorString());
        size = output.size();
    }
    if (!beside)
        return WriteInPlace(target, old, staging.Fd, size, error, whyNotRenamed);

    // The renamed file is what the old one was: its owner and group (a file of another user
    // cannot be given away: it is written in place), its mode; a file with several names is
    // written in place, so each name still shows it.
    bool inPlace = false;
    if (exists) {
        struct stat made = {};
        if (::fstat(staging.Fd, &made) != 0)
            return Fail(error, SystemReason(errno));
        if ((made.st_uid != old.st_uid || made.st_gid != old.st_gid)
            && ::fchown(staging.Fd, old.st_uid, old.st_gid) != 0)
            inPlace = true;
        if (old.st_nlink > 1)
            inPlace = true;
        // The program's own file is always replaced: nothing is written through a name it
        // made up.
        if (name == TSaveName::MadeUp)
            inPlace = false;
        if (!inPlace && ::fchmod(staging.Fd, old.st_mode & 07777) != 0)
            return Fail(error, SystemReason(errno));
    }
    if (inPlace)
        return WriteInPlace(target, old, staging.Fd, size, error, 0);
    if (::rename(staging.Name.constData(), targetName.constData()) != 0)
        return Fail(error, SystemReason(errno));
    staging.Name.clear();
    return true;
}

bool SaveBytesSafely(const QString &path, QByteArrayView bytes, QString *error, TSaveName name)
{
    return SaveFileSafely(
        path,
        [bytes](
            QIODevice &device) { return device.write(bytes.data(), bytes.size()) == bytes.size(); },
        error, name);
}
