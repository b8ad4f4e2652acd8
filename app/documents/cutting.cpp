#include "app/documents/cutting.h"

#include "app/documents/openingencoding.h"
#include "platform/core/exception.h"
#include "platform/core/savefile.h"
#include "platform/core/uitext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>

#include <atomic>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <future>
#include <unistd.h>

namespace {

const QString kMessages = QStringLiteral("Messages");
constexpr qint64 kBlock = qint64(1) << 20;
constexpr qint64 kSyncEvery = qint64(2) << 20;

[[noreturn]] void ThrowCannotWrite(const QString &Path, const QString &Why)
{
    throw EFCreateError(
        UiText(kMessages, QStringLiteral("ecritureImpossible"),
            QStringLiteral("Impossible d'écrire le fichier $1"), QDir::toNativeSeparators(Path))
        + (Why.isEmpty() ? QString() : QStringLiteral(" : ") + Why));
}

[[noreturn]] void ThrowCannotRead(const QString &Path, const QString &Why)
{
    throw EFOpenError(
        UiText(kMessages, QStringLiteral("lectureImpossible"),
            QStringLiteral("Impossible de lire le fichier $1"), QDir::toNativeSeparators(Path))
        + (Why.isEmpty() ? QString() : QStringLiteral(" : ") + Why));
}

// The cut of one file: a scanner over blocks of its bytes that sends each line to the piece in
// progress. Bytes are written in runs, never line by line. The break after the last line seen
// is held back, since it becomes the piece's trailer when that line fills the piece or ends
// the file.
class TCutter
{
public:
    TCutter(const QString &Folder, int Lines, const TCutProgress &Progress, const QString &Stem)
        : FLines(std::max(1, Lines)), FProgress(Progress)
    {
        FCut.Folder = Folder;
        FCut.PieceStem = Stem;
    }
    ~TCutter()
    {
        if (!FDone)
            RemovePieces();
    }
    TCutter(const TCutter &) = delete;
    TCutter &operator=(const TCutter &) = delete;

    std::optional<TLargeFileCut> Run(const QString &Path);

private:
    void DetectCoding(QFile &In, const QString &Path);
    // Scans Data[0, Size) (ends on a whole unit); false when stopped.
    bool Process(const char *Data, qint64 Size);
    qint64 NextBreak(const char *Data, qint64 Pos, qint64 Size);
    bool IsUnit(const char *At, char C) const
    {
        if (FUnit == 1)
            return *At == C;
        return FBigEndian ? At[0] == 0 && At[1] == C : At[0] == C && At[1] == 0;
    }
    bool EnsureOpen();
    void Write(const char *Data, qint64 Size);
    void ClosePiece(const QByteArray &Trailer);
    void RemovePieces();

    TLargeFileCut FCut;
    const int FLines;
    const TCutProgress &FProgress;
    int FUnit = 1;
    bool FBigEndian = false;
    QFile FOut;
    bool FOpen = false;
    int FPiece = -1;
    int FLinesInPiece = 0;
    QByteArray FHeld; // a break carried from the block before
    QStringList FCreated;
    bool FDone = false;
    // Cached next CR and LF of the current block (single-byte units): each byte is searched once.
    qint64 FNextCR = -1, FNextLF = -1;
};

void TCutter::DetectCoding(QFile &In, const QString &Path)
{
    const QByteArray head = In.peek(3);
    if (head.startsWith("\xEF\xBB\xBF")) {
        FCut.Signature = head.left(3);
        FCut.EncodingCode = -1;
    } else if (head.startsWith("\xFF\xFE")) {
        FCut.Signature = head.left(2);
        FCut.EncodingCode = -3;
    } else if (head.startsWith("\xFE\xFF")) {
        FCut.Signature = head.left(2);
        FCut.EncodingCode = -4;
    } else {
        FCut.EncodingCode = DetectEncodingCode(Path);
    }
    if (FCut.EncodingCode == -3 || FCut.EncodingCode == -4) {
        FUnit = 2;
        FBigEndian = FCut.EncodingCode == -4;
    }
    In.seek(FCut.Signature.size());
}

std::optional<TLargeFileCut> TCutter::Run(const QString &Path)
{
    QFile in(Path);
    if (!in.open(QIODevice::ReadOnly))
        ThrowCannotRead(Path, in.errorString());
    FCut.Original = Path;
    if (FCut.PieceStem.isEmpty())
        FCut.PieceStem = QFileInfo(Path).fileName();
    if (!QDir().mkpath(FCut.Folder))
        ThrowCannotWrite(FCut.Folder, QString());
    DetectCoding(in, Path);

    QByteArray buffer(kBlock + 4, Qt::Uninitialized);
    qint64 carry = 0; // bytes kept at the front: an odd byte, or a CR that may start a CR LF
    for (;;) {
        const qint64 got = in.read(buffer.data() + carry, kBlock);
        if (got < 0)
            ThrowCannotRead(Path, in.errorString());
        const qint64 size = carry + got;
        if (got == 0) {
            // The end: a CR kept back is a break of its own; a lone odd byte is text.
            if (size > 0 && !Process(buffer.constData(), size))
                return std::nullopt;
            break;
        }
        qint64 whole = size - size % FUnit;
        if (whole >= FUnit && IsUnit(buffer.constData() + whole - FUnit, '\r'))
            whole -= FUnit;
        if (!Process(buffer.constData(), whole))
            return std::nullopt;
        carry = size - whole;
        std::memmove(buffer.data(), buffer.constData() + whole, size_t(carry));
        if (FProgress && !FProgress(std::max(FPiece, 0)))
            return std::nullopt;
    }
    if (!FOpen && FPiece < 0 && !EnsureOpen())
        return std::nullopt;
    if (FOpen)
        ClosePiece(FHeld);
    FCut.LastPiece = FPiece;
    FDone = true;
    return std::move(FCut);
}

qint64 TCutter::NextBreak(const char *Data, qint64 Pos, qint64 Size)
{
    if (FUnit == 1) {
        const auto find = [&](qint64 &cached, char c) {
            if (cached < Pos) {
                const void *at = std::memchr(Data + Pos, c, size_t(Size - Pos));
                cached = at ? static_cast<const char *>(at) - Data : Size;
            }
            return cached;
        };
        return std::min(find(FNextCR, '\r'), find(FNextLF, '\n'));
    }
    for (qint64 p = Pos; p + 1 < Size; p += 2)
        if (IsUnit(Data + p, '\r') || IsUnit(Data + p, '\n'))
            return p;
    return Size;
}

bool TCutter::Process(const char *Data, qint64 Size)
{
    FNextCR = FNextLF = -1;
    if (Size > 0 && !FHeld.isEmpty()) {
        // The break carried over was followed by more text: it belongs inside the piece.
        Write(FHeld.constData(), FHeld.size());
        FHeld.clear();
    }
    qint64 run = 0;        // start of the bytes of the current piece not written yet
    qint64 lastBreak = -1; // start of the last break of the run when nothing follows it
    qint64 pos = 0;
    while (pos < Size) {
        const qint64 at = NextBreak(Data, pos, Size);
        if (at > pos) {
            if (!FOpen) {
                if (!EnsureOpen())
                    return false;
                run = pos;
            }
            lastBreak = -1;
            pos = at;
            continue;
        }
        if (!FOpen) {
            if (!EnsureOpen())
                return false;
            run = pos;
        }
        qint64 end = pos + FUnit;
        if (IsUnit(Data + pos, '\r') && end + FUnit <= Size && IsUnit(Data + end, '\n'))
            end += FUnit;
        if (++FLinesInPiece == FLines) {
            Write(Data + run, pos - run);
            ClosePiece(QByteArray(Data + pos, int(end - pos)));
            run = end;
            lastBreak = -1;
        } else {
            lastBreak = pos;
        }
        pos = end;
    }
    if (FOpen) {
        const qint64 stop = lastBreak >= 0 ? lastBreak : Size;
        Write(Data + run, stop - run);
        if (lastBreak >= 0)
            FHeld = QByteArray(Data + lastBreak, int(Size - lastBreak));
    }
    return true;
}

bool TCutter::EnsureOpen()
{
    if (FOpen)
        return true;
    const int next = FPiece + 1;
    if (FProgress && !FProgress(next))
        return false;
    FPiece = next;
    FLinesInPiece = 0;
    FCut.Trailers.emplace_back();
    const QString path = FCut.PiecePath(FPiece);
    FOut.setFileName(path);
    FCreated << path;
    if (!FOut.open(QIODevice::WriteOnly | QIODevice::Truncate))
        ThrowCannotWrite(path, FOut.errorString());
    FOpen = true;
    return true;
}

void TCutter::Write(const char *Data, qint64 Size)
{
    if (Size > 0 && FOut.write(Data, Size) != Size)
        ThrowCannotWrite(FOut.fileName(), FOut.errorString());
}

void TCutter::ClosePiece(const QByteArray &Trailer)
{
    FCut.Trailers[size_t(FPiece)] = Trailer;
    FHeld.clear();
    if (!FOut.flush())
        ThrowCannotWrite(FOut.fileName(), FOut.errorString());
    FOut.close();
    if (FOut.error() != QFileDevice::NoError)
        ThrowCannotWrite(FOut.fileName(), FOut.errorString());
    FOpen = false;
}

void TCutter::RemovePieces()
{
    FOut.close();
    for (const QString &path : FCreated)
        QFile::remove(path);
}

} // namespace

QString PieceFileName(const QString &Folder, const QString &LargeFile, int Number)
{
    return QDir(Folder).filePath(
        QStringLiteral("decoupe_%1.%2").arg(QFileInfo(LargeFile).fileName()).arg(Number));
}

QString TLargeFileCut::PiecePath(int Number) const
{
    return PieceFileName(Folder, PieceStem.isEmpty() ? Original : PieceStem, Number);
}

std::optional<TLargeFileCut> CutLargeFile(const QString &Path, const QString &Folder,
    int LinesPerPiece, const TCutProgress &Progress, const QString &Stem)
{
    TCutter cutter(Folder, LinesPerPiece, Progress, Stem);
    return cutter.Run(Path);
}

namespace {

void RebuildInPlace(const TLargeFileCut &Cut, const QString &Target, const TCutProgress &Progress)
{
    // Every piece must be there before the old file is touched.
    for (int number = 0; number <= Cut.LastPiece; ++number)
        if (!QFileInfo(Cut.PiecePath(number)).isFile())
            throw EFOpenError(UiText(kMessages, QStringLiteral("decoupeManquante"),
                QStringLiteral(
                    "Le morceau « $1 » est introuvable : le fichier n'a pas été reconstruit."),
                Cut.PiecePath(number)));
    QString error;
    const bool saved = SaveFileSafely(
        Target,
        [&](QIODevice &out) {
            if (out.write(Cut.Signature) != Cut.Signature.size())
                return false;
            QByteArray block(kBlock, Qt::Uninitialized);
            qint64 written = Cut.Signature.size();
            qint64 sinceSync = 0;
            qint64 pendingFrom = -1, pendingLength = 0;
            for (int number = 0; number <= Cut.LastPiece; ++number) {
                QFile in(Cut.PiecePath(number));
                if (!in.open(QIODevice::ReadOnly))
                    ThrowCannotRead(in.fileName(), in.errorString());
                for (;;) {
                    const qint64 got = in.read(block.data(), kBlock);
                    if (got < 0)
                        ThrowCannotRead(in.fileName(), in.errorString());
                    if (got == 0)
                        break;
                    if (out.write(block.constData(), got) != got)
                        return false;
                    // The disk takes the bytes as they come, so the final commit has only the
                    // tail left to sync: each step starts the write-back of the block just
                    // written and waits only for the one before it, which the disk has usually
                    // finished, so no step waits for the disk to catch up on the whole file.
                    written += got;
                    sinceSync += got;
                    if (sinceSync >= kSyncEvery) {
                        auto *device = qobject_cast<QFileDevice *>(&out);
                        if (device && !device->flush())
                            return false;
                        if (device) {
                            const int fd = device->handle();
                            const qint64 from = written - sinceSync;
                            if (::sync_file_range(fd, from, sinceSync, SYNC_FILE_RANGE_WRITE) != 0
                                || (pendingFrom >= 0
                                    && ::sync_file_range(fd, pendingFrom, pendingLength,
                                           SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE
                                               | SYNC_FILE_RANGE_WAIT_AFTER)
                                        != 0)) {
                                // A file system without ranged write-back: sync it all.
                                if (::fdatasync(fd) != 0)
                                    return false;
                            }
                            pendingFrom = from;
                            pendingLength = sinceSync;
                        }
                        sinceSync = 0;
                    }
                    if (Progress && !Progress(number))
                        throw EAbort();
                }
                if (size_t(number) < Cut.Trailers.size()) {
                    const QByteArray &trailer = Cut.Trailers[size_t(number)];
                    if (out.write(trailer) != trailer.size())
                        return false;
                }
            }
            return true;
        },
        &error);
    if (!saved)
        ThrowCannotWrite(Target, error);
}

} // namespace

void RebuildLargeFile(const TLargeFileCut &Cut, const QString &Target, const TCutProgress &Progress)
{
    if (!Progress) {
        RebuildInPlace(Cut, Target, Progress);
        return;
    }
    // A stop asked before the first block is honoured whatever the copy's speed: on a busy
    // machine a short copy could otherwise finish before its thread reads the stop.
    if (!Progress(0))
        throw EAbort();
    // The copy runs on a thread of its own: a sync can wait on the disk for far longer than a
    // frame, and the window keeps answering (and its Cancel is read) while it does.
    std::atomic<int> piece {0};
    std::atomic<bool> cancelled {false};
    auto copy = std::async(std::launch::async, [&] {
        RebuildInPlace(Cut, Target, [&](int Piece) {
            piece.store(Piece, std::memory_order_relaxed);
            return !cancelled.load(std::memory_order_relaxed);
        });
    });
    try {
        // One turn at least, while the copy runs, however short it is.
        do {
            if (!cancelled.load(std::memory_order_relaxed)
                && !Progress(piece.load(std::memory_order_relaxed)))
                cancelled.store(true, std::memory_order_relaxed);
        } while (copy.wait_for(std::chrono::milliseconds(15)) != std::future_status::ready);
    } catch (...) {
        cancelled.store(true, std::memory_order_relaxed); // the copy stops at its next block
        copy.wait();
        throw;
    }
    copy.get(); // raises what the copy raised, EAbort for a cancel
}

void TOwnTempFiles::Add(const QString &Path)
{
    FFiles[Path] = true;
}

void TOwnTempFiles::Add(const TLargeFileCut &Cut)
{
    for (int number = 0; number <= Cut.LastPiece; ++number)
        Add(Cut.PiecePath(number));
}

int TOwnTempFiles::DeleteAll()
{
    int deleted = 0;
    for (const auto &entry : FFiles)
        if (QFileInfo(entry.first).isFile() && QFile::remove(entry.first))
            ++deleted;
    FFiles.clear();
    return deleted;
}

QStringList TOwnTempFiles::Files() const
{
    QStringList files;
    for (const auto &entry : FFiles)
        files << entry.first;
    return files;
}

void TPieceRegistry::Set(const QObject *Window, TLargeFileCut Cut)
{
    for (auto it = FCuts.begin(); it != FCuts.end();)
        it = it->second.Window ? std::next(it) : FCuts.erase(it);
    FCuts[Window] = TEntry {Window, std::move(Cut)};
}

void TPieceRegistry::Forget(const QObject *Window)
{
    FCuts.erase(Window);
}

const TLargeFileCut *TPieceRegistry::Find(const QObject *Window) const
{
    const auto found = FCuts.find(Window);
    return found == FCuts.end() || !found->second.Window ? nullptr : &found->second.Cut;
}

QString TPieceRegistry::FreeStem(const QString &Original, const QString &Folder) const
{
    const QString name = QFileInfo(Original).fileName();
    const auto taken = [&](const QString &Stem) {
        for (const auto &[window, entry] : FCuts)
            if (entry.Window && entry.Cut.PieceStem == Stem
                && QFileInfo(entry.Cut.Folder) == QFileInfo(Folder)
                && QFileInfo(entry.Cut.Original) != QFileInfo(Original))
                return true;
        return false;
    };
    QString stem = name;
    for (int n = 2; taken(stem); ++n)
        stem = QStringLiteral("%1~%2").arg(name).arg(n);
    return stem;
}

TLargeFileCut *TPieceRegistry::Find(const QObject *Window)
{
    const auto found = FCuts.find(Window);
    return found == FCuts.end() || !found->second.Window ? nullptr : &found->second.Cut;
}

QString TPieceRegistry::SessionPath(const QObject *Window, const QString &FileName) const
{
    const TLargeFileCut *cut = Find(Window);
    return cut ? cut->Original : FileName;
}
