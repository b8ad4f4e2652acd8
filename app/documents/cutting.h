#pragma once
// Large files cut into pieces of a fixed number of lines, and rebuilt from them. The file is
// never held whole: it is streamed in blocks, and each piece is a byte-exact slice of it, so a
// piece is in the file's own coding and line ends. What a slice cannot hold is kept with the
// cut: the byte-order mark (written back first) and, per piece, the line break that followed
// its last line (none after the file's last line when it had none). Rebuilding is therefore
// the file as it was, with only the edited pieces changed.

#include <QString>
#include <QStringList>

#include <QByteArray>
#include <QPointer>
#include <functional>
#include <map>
#include <optional>
#include <vector>

class QObject;

// One completed cut of one large file.
struct TLargeFileCut
{
    QString Original;     // the large file (a Save As of a piece moves it)
    QString PieceStem;    // the large file's name when cut: the pieces are named after it
    QString Folder;       // where its pieces are
    int LastPiece = 0;    // the number of its last piece (nbDecoupe of this cut)
    QByteArray Signature; // the file's byte-order mark, if any
    std::vector<QByteArray> Trailers; // per piece, the break after its last line
    std::optional<int> EncodingCode;  // how the pieces are read (the file's detected coding)

    QString PiecePath(int Number) const;
};

// The name of piece Number of a large file: "<folder>/decoupe_<file name>.<number>".
QString PieceFileName(const QString &Folder, const QString &LargeFile, int Number);

// Told before each piece is written and after each block read; answers false to stop.
using TCutProgress = std::function<bool(int Piece)>;

// Cuts Path into pieces of LinesPerPiece lines (at least 1) in Folder (made when missing).
// Answers the cut, or none when Progress stopped it; a stopped cut leaves no piece behind.
// Raises EFOpenError when the file cannot be read, EFCreateError when a piece cannot be
// written (the pieces written so far are removed then too).
// Stem names the pieces in place of the file's name (for two large files of one name).
std::optional<TLargeFileCut> CutLargeFile(const QString &Path, const QString &Folder,
    int LinesPerPiece, const TCutProgress &Progress = {}, const QString &Stem = {});

// Streams the pieces of Cut, in piece order, with the mark and the kept breaks, into Target
// through the safe writer. Raises (Target as it was) when a piece is missing or a write fails;
// Progress, told after each block, may stop it (EAbort, Target as it was).
void RebuildLargeFile(
    const TLargeFileCut &Cut, const QString &Target, const TCutProgress &Progress = {});

// The files the program made in the temporary folder (pieces, transfer files): at exit these,
// and nothing else the folder holds, are deleted.
class TOwnTempFiles
{
public:
    void Add(const QString &Path);
    void Add(const TLargeFileCut &Cut);
    // Deletes every registered file that still exists; answers how many were deleted.
    int DeleteAll();
    QStringList Files() const;

private:
    std::map<QString, bool> FFiles;
};

// Which document windows show a piece, and of which cut. A window that is gone no longer
// counts, even when a new one takes its address.
class TPieceRegistry
{
public:
    void Set(const QObject *Window, TLargeFileCut Cut);
    void Forget(const QObject *Window);
    // The cut of the piece the window shows; null for an ordinary document.
    const TLargeFileCut *Find(const QObject *Window) const;
    TLargeFileCut *Find(const QObject *Window);
    // A stem for the pieces of Original in Folder that no other live cut uses: the file's name,
    // or "<name>~2", "<name>~3"... when another large file of that name is shown.
    QString FreeStem(const QString &Original, const QString &Folder) const;
    // The name a session keeps for the window: the large file for a piece, else FileName.
    QString SessionPath(const QObject *Window, const QString &FileName) const;

private:
    struct TEntry
    {
        QPointer<const QObject> Window;
        TLargeFileCut Cut;
    };
    std::map<const QObject *, TEntry> FCuts;
};
