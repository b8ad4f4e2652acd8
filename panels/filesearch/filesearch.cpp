#include "panels/filesearch/filesearch.h"

#include "panels/filesearch/filecoding.h"
#include "platform/core/savefile.h"
#include "platform/core/textfile.h"
#include "platform/core/uitext.h"

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <QFile>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A file larger than this is not read whole into memory; it counts as unreadable.
constexpr qint64 kLargestFile = qint64(1) << 30;

enum class TEntryKind {
    Folder,     // a real folder: walked
    FolderLink, // a link to a folder: listed, never walked
    File,       // a regular file, or a link to one
    Other       // a FIFO, a socket, a device, a dangling or looping link
};

struct TEntry
{
    QString Name;
    QByteArray Raw; // the name as the file system spells it
    TEntryKind Kind;
};

char AsciiUpper(char C)
{
    return C >= 'a' && C <= 'z' ? char(C - 32) : C;
}

char16_t AsciiUpper(char16_t C)
{
    return C >= u'a' && C <= u'z' ? char16_t(C - 32) : C;
}

QByteArray AsciiUpperCopy(const QByteArray &Bytes)
{
    QByteArray upper(Bytes.size(), Qt::Uninitialized);
    const char *in = Bytes.constData();
    char *out = upper.data();
    for (qsizetype i = 0; i < Bytes.size(); ++i)
        out[i] = AsciiUpper(in[i]);
    return upper;
}

QString AsciiUpperCopy(QStringView Text)
{
    QString upper(Text.size(), Qt::Uninitialized);
    const char16_t *in = reinterpret_cast<const char16_t *>(Text.utf16());
    char16_t *out = reinterpret_cast<char16_t *>(upper.data());
    for (qsizetype i = 0; i < Text.size(); ++i)
        out[i] = AsciiUpper(in[i]);
    return upper;
}

bool IsAscii(const QString &Text)
{
    return std::all_of(Text.begin(), Text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

// Walks the lines of a text holding hits: Find(From) gives the next hit at or after From (-1:
// none); each line with a hit is reported once as (number from 1, start, end without its
// break). CR LF, a lone CR and a lone LF each end a line. OnLine answers whether to go on.
template <typename Ch, typename TFind, typename TOnLine>
void ForEachHitLine(const Ch *Text, qsizetype Size, TFind Find, TOnLine OnLine)
{
    int line = 1;
    qsizetype lineStart = 0, scanned = 0, from = 0;
    while (from <= Size) {
        const qsizetype hit = Find(from);
        if (hit < 0)
            return;
        for (qsizetype i = scanned; i < hit; ++i) {
            if (Text[i] == Ch('\n')) {
                ++line;
                lineStart = i + 1;
            } else if (Text[i] == Ch('\r')) {
                ++line;
                if (i + 1 < Size && Text[i + 1] == Ch('\n'))
                    ++i;
                lineStart = i + 1;
            }
        }
        qsizetype lineEnd = hit;
        while (lineEnd < Size && Text[lineEnd] != Ch('\n') && Text[lineEnd] != Ch('\r'))
            ++lineEnd;
        if (!OnLine(line, lineStart, lineEnd) || lineEnd >= Size)
            return;
        // The next search starts on the next line.
        ++line;
        qsizetype next = lineEnd + 1;
        if (Text[lineEnd] == Ch('\r') && next < Size && Text[next] == Ch('\n'))
            ++next;
        lineStart = scanned = from = next;
    }
}

// A regular file open for reading (no blocking open: a FIFO put there since the folder was
// read must not hold the walk); not open when the name is anything else or too large.
class TRegularFile
{
public:
    explicit TRegularFile(const QByteArray &Path)
        : FFd(open(Path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY))
    {
        struct stat st;
        if (FFd >= 0
            && (fstat(FFd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kLargestFile)) {
            close(FFd);
            FFd = -1;
        } else if (FFd >= 0) {
            FSize = qint64(st.st_size);
        }
    }
    ~TRegularFile()
    {
        if (FFd >= 0)
            close(FFd);
    }
    TRegularFile(const TRegularFile &) = delete;
    TRegularFile &operator=(const TRegularFile &) = delete;

    bool IsOpen() const { return FFd >= 0; }
    qint64 Size() const { return FSize; }

    // Appends up to Max bytes: how many, 0 at the end, -1 on a failure.
    qsizetype Append(QByteArray &Bytes, qsizetype Max)
    {
        const qsizetype at = Bytes.size();
        Bytes.resize(at + Max);
        const ssize_t n = read(FFd, Bytes.data() + at, size_t(Max));
        Bytes.resize(at + std::max<qsizetype>(0, n));
        return n < 0 ? -1 : qsizetype(n);
    }

    // Appends the rest of the file; false on a failure or past the largest size.
    bool AppendRest(QByteArray &Bytes)
    {
        for (;;) {
            // The size read at the opening, then pieces while it grows.
            const qsizetype want = std::max<qsizetype>(65536, FSize - Bytes.size());
            const qsizetype n = Append(Bytes, want);
            if (n < 0 || Bytes.size() > kLargestFile)
                return false;
            if (n == 0)
                return true;
        }
    }

private:
    int FFd;
    qint64 FSize = 0;
};

// The whole content of a regular file; false when it is not one or cannot be read.
bool ReadRegularFile(const QByteArray &Path, QByteArray &Bytes)
{
    TRegularFile file(Path);
    Bytes.clear();
    return file.IsOpen() && file.AppendRest(Bytes);
}

// Plain-text search of one file: over the bytes when they can be compared with the text as they
// are (no mark, an ASCII text: ASCII bytes mean the same in UTF-8 and in Windows-1252), else over
// the decoded text.
class TPlainFinder
{
public:
    TPlainFinder(const QString &Text, bool MatchCase)
        : FMatchCase(MatchCase),
          FText(MatchCase ? Text : AsciiUpperCopy(Text)),
          FAscii(IsAscii(Text)),
          FBytes(FText.toLatin1())
    {}

    // Each line holding the text, in order; after the first one only when All.
    void Lines(const QByteArray &Bytes, bool All,
        const std::function<void(int Line, const QString &Text)> &OnLine) const
    {
        if (FAscii && DetectBom(Bytes) == TTextBomKind::None) {
            const QByteArray hay = FMatchCase ? Bytes : AsciiUpperCopy(Bytes);
            const char *data = hay.constData();
            const qsizetype size = hay.size();
            int utf8 = -1; // the file's coding, read at its first hit
            const auto find = [&](qsizetype From) -> qsizetype {
                const void *at = memmem(
                    data + From, size_t(size - From), FBytes.constData(), size_t(FBytes.size()));
                return at ? static_cast<const char *>(at) - data : -1;
            };
            ForEachHitLine(data, size, find, [&](int Line, qsizetype Start, qsizetype End) {
                if (utf8 < 0)
                    utf8 = IsValidUtf8(Bytes.constData(), Bytes.size()) ? 1 : 0;
                const QByteArray raw = Bytes.mid(Start, End - Start);
                OnLine(Line, utf8 ? QString::fromUtf8(raw) : DecodeWindows1252(raw));
                return All;
            });
            return;
        }
        const QString text = DecodeFileBytes(Bytes).Text;
        const QString hay = FMatchCase ? text : AsciiUpperCopy(text);
        const auto find = [&](qsizetype From) { return hay.indexOf(FText, From); };
        ForEachHitLine(
            hay.constData(), hay.size(), find, [&](int Line, qsizetype Start, qsizetype End) {
                OnLine(Line, text.mid(Start, End - Start));
                return All;
            });
    }

    bool Contains(const QByteArray &Bytes) const
    {
        if (FAscii && DetectBom(Bytes) == TTextBomKind::None) {
            const QByteArray hay = FMatchCase ? Bytes : AsciiUpperCopy(Bytes);
            return memmem(hay.constData(), size_t(hay.size()), FBytes.constData(),
                       size_t(FBytes.size()))
                != nullptr;
        }
        bool found = false;
        Lines(Bytes, false, [&](int, const QString &) { found = true; });
        return found;
    }

    // Whether the file holds the text, reading it piece by piece up to the first hit where the
    // bytes can be compared as they are; -1 when it cannot be read.
    int FileContains(const QByteArray &Path) const
    {
        constexpr qsizetype kPiece = 128 * 1024;
        TRegularFile file(Path);
        if (!file.IsOpen())
            return -1;
        QByteArray window;
        window.reserve(kPiece + FBytes.size());
        const qsizetype first = file.Append(window, kPiece);
        if (first < 0)
            return -1;
        if (!FAscii || DetectBom(window) != TTextBomKind::None) {
            if (!file.AppendRest(window))
                return -1;
            return Contains(window) ? 1 : 0;
        }
        for (qsizetype n = first;;) {
            const QByteArray hay = FMatchCase ? window : AsciiUpperCopy(window);
            if (memmem(
                    hay.constData(), size_t(hay.size()), FBytes.constData(), size_t(FBytes.size())))
                return 1;
            if (n == 0)
                return 0;
            // The tail shorter than the text may begin a hit that the next piece ends.
            window = window.right(FBytes.size() - 1);
            n = file.Append(window, kPiece);
            if (n < 0)
                return -1;
        }
    }

private:
    bool FMatchCase;
    QString FText;
    bool FAscii;
    QByteArray FBytes;
};

struct TCodeFree
{
    void operator()(pcre2_code *P) const { pcre2_code_free(P); }
};
struct TContextFree
{
    void operator()(pcre2_match_context *P) const { pcre2_match_context_free(P); }
};
struct TMatchDataFree
{
    void operator()(pcre2_match_data *P) const { pcre2_match_data_free(P); }
};

// The expression of the regular-expression mode: compiled once, run per file under the same
// match and depth limits as the error-line pattern.
class TPatternFinder
{
public:
    TPatternFinder(const QString &Pattern, bool MatchCase)
    {
        uint32_t options = PCRE2_MULTILINE | PCRE2_UTF | PCRE2_MATCH_INVALID_UTF;
        if (!MatchCase)
            options |= PCRE2_CASELESS;
        std::unique_ptr<pcre2_compile_context, decltype(&pcre2_compile_context_free)> compile(
            pcre2_compile_context_create(nullptr), &pcre2_compile_context_free);
        pcre2_set_newline(compile.get(), PCRE2_NEWLINE_ANYCRLF);
        int errorCode = 0;
        PCRE2_SIZE errorOffset = 0;
        FCode.reset(pcre2_compile(reinterpret_cast<PCRE2_SPTR16>(Pattern.utf16()),
            PCRE2_SIZE(Pattern.size()), options, &errorCode, &errorOffset, compile.get()));
        if (!FCode) {
            PCRE2_UCHAR16 buffer[256];
            pcre2_get_error_message(errorCode, buffer, 256);
            FError = QString::fromUtf16(reinterpret_cast<const char16_t *>(buffer));
            return;
        }
        pcre2_jit_compile(FCode.get(), PCRE2_JIT_COMPLETE);
        FContext.reset(pcre2_match_context_create(nullptr));
        pcre2_set_match_limit(FContext.get(), 1'000'000);
        pcre2_set_depth_limit(FContext.get(), 10'000);
        FData.reset(pcre2_match_data_create_from_pattern(FCode.get(), nullptr));
    }

    const QString &Error() const { return FError; }

    // The lines holding a match; false when a limit was reached (the lines are then dropped).
    // Each line is matched alone: the whole text is searched, and a match that runs over a line
    // end is tried again inside the line where it starts.
    bool Lines(const QString &Text, std::vector<TFileSearchHit> &Hits, const QString &Path) const
    {
        bool limit = false;
        const char16_t *text = reinterpret_cast<const char16_t *>(Text.utf16());
        const qsizetype size = Text.size();
        const auto isBreak = [&](qsizetype At) { return text[At] == u'\n' || text[At] == u'\r'; };
        // The first match at or after From ending at Length; -1 when none (or a limit).
        const auto match = [&](qsizetype From, qsizetype Length, qsizetype &End) -> qsizetype {
            const int rc = pcre2_match(FCode.get(), reinterpret_cast<PCRE2_SPTR16>(text),
                PCRE2_SIZE(Length), PCRE2_SIZE(From), 0, FData.get(), FContext.get());
            if (rc < 0) {
                limit = limit || rc != PCRE2_ERROR_NOMATCH;
                return -1;
            }
            const PCRE2_SIZE *ovector = pcre2_get_ovector_pointer(FData.get());
            End = qsizetype(ovector[1]);
            return qsizetype(ovector[0]);
        };
        // From is always a line's start.
        const auto find = [&](qsizetype From) -> qsizetype {
            while (From <= size) {
                qsizetype end = 0;
                const qsizetype start = match(From, size, end);
                // After a final line end there is no line left to match.
                if (start < 0 || (start == size && size > 0 && isBreak(size - 1)))
                    return -1;
                bool crosses = false;
                for (qsizetype i = start; i < end && !crosses; ++i)
                    crosses = isBreak(i);
                if (!crosses)
                    return start;
                qsizetype lineStart = start, lineEnd = start;
                while (lineStart > From && !isBreak(lineStart - 1))
                    --lineStart;
                while (lineEnd < size && !isBreak(lineEnd))
                    ++lineEnd;
                const qsizetype inLine = match(lineStart, lineEnd, end);
                if (inLine >= 0 || limit)
                    return inLine;
                if (lineEnd >= size)
                    return -1;
                From = lineEnd + 1;
                if (text[lineEnd] == u'\r' && From < size && text[From] == u'\n')
                    ++From;
            }
            return -1;
        };
        ForEachHitLine(
            Text.constData(), Text.size(), find, [&](int Line, qsizetype Start, qsizetype End) {
                Hits.push_back({Path, Line, Text.mid(Start, End - Start)});
                return true;
            });
        return !limit;
    }

private:
    std::unique_ptr<pcre2_code, TCodeFree> FCode;
    std::unique_ptr<pcre2_match_context, TContextFree> FContext;
    std::unique_ptr<pcre2_match_data, TMatchDataFree> FData;
    QString FError;
};

QString Joined(const QString &Folder, const QString &Name)
{
    return Folder.endsWith(u'/') ? Folder + Name : Folder + u'/' + Name;
}

QByteArray Joined(const QByteArray &Folder, const QByteArray &Name)
{
    return Folder.endsWith('/') ? Folder + Name : Folder + '/' + Name;
}

TEntryKind KindOf(int DirFd, const char *Name, unsigned char Type)
{
    struct stat st;
    if (Type == DT_DIR)
        return TEntryKind::Folder;
    if (Type == DT_REG)
        return TEntryKind::File;
    if (Type == DT_UNKNOWN) {
        if (fstatat(DirFd, Name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            return TEntryKind::Other;
        if (S_ISDIR(st.st_mode))
            return TEntryKind::Folder;
        if (S_ISREG(st.st_mode))
            return TEntryKind::File;
        if (!S_ISLNK(st.st_mode))
            return TEntryKind::Other;
    } else if (Type != DT_LNK) {
        return TEntryKind::Other;
    }
    if (fstatat(DirFd, Name, &st, 0) != 0)
        return TEntryKind::Other;
    return S_ISDIR(st.st_mode) ? TEntryKind::FolderLink
        : S_ISREG(st.st_mode)  ? TEntryKind::File
                               : TEntryKind::Other;
}

// The entries of a folder but "." and "..", by name; none when it cannot be read.
std::vector<TEntry> ReadFolder(const QByteArray &Path, bool &Readable)
{
    std::vector<TEntry> entries;
    DIR *dir = opendir(Path.isEmpty() ? "." : Path.constData());
    Readable = dir != nullptr;
    if (!dir)
        return entries;
    while (const dirent *e = readdir(dir)) {
        if (!strcmp(e->d_name, ".") || !strcmp(e->d_name, ".."))
            continue;
        const QByteArray raw(e->d_name);
        entries.push_back({QFile::decodeName(raw), raw, KindOf(dirfd(dir), e->d_name, e->d_type)});
    }
    closedir(dir);
    std::sort(entries.begin(), entries.end(),
        [](const TEntry &A, const TEntry &B) { return A.Name < B.Name; });
    return entries;
}

class TWalker
{
public:
    TWalker(const TFileSearchRequest &Request, const TFileSearchSink &Sink,
        const std::atomic_bool *Abort, TFileSearchReport &Report)
        : FRequest(Request),
          FSink(Sink),
          FAbort(Abort),
          FReport(Report),
          FMode(FileSearchModeOf(Request)),
          FMask(Request.Mask.trimmed().isEmpty() ? QStringLiteral("*") : Request.Mask),
          FPlain(Request.Text, Request.MatchCase)
    {
        if (FMode == TFileSearchMode::Find && Request.RegExp) {
            FPattern = std::make_unique<TPatternFinder>(Request.Text, Request.MatchCase);
            FReport.Error = FPattern->Error();
        }
    }

    void Run()
    {
        if (!FReport.Error.isEmpty())
            return;
        if (FMode == TFileSearchMode::Replace && FSink.Phase)
            FSink.Phase(TFileSearchPhase::Impact);
        Walk(QFile::encodeName(FRequest.Folder), FRequest.Folder);
    }

private:
    bool Aborted()
    {
        if (FAbort && FAbort->load(std::memory_order_relaxed))
            FReport.Stopped = true;
        return FReport.Stopped;
    }

    void Emit(const TFileSearchHit &Hit)
    {
        if (FSink.Hit)
            FSink.Hit(Hit);
    }

    void Treated()
    {
        ++FTreated;
        if (FSink.Progress)
            FSink.Progress(FTreated);
    }

    void Walk(const QByteArray &Path, const QString &Shown)
    {
        if (Aborted())
            return;
        bool readable = true;
        const std::vector<TEntry> entries = ReadFolder(Path, readable);
        if (!readable) {
            ++FReport.Unreadable;
            return;
        }
        if (FRequest.SubFolders)
            for (const TEntry &e : entries)
                if (e.Kind == TEntryKind::Folder && !e.Name.startsWith(u'.'))
                    Walk(Joined(Path, e.Raw), Joined(Shown, e.Name));
        if (FMode == TFileSearchMode::ListFiles) {
            for (const TEntry &e : entries) {
                if (Aborted())
                    return;
                if (FileMaskMatches(FMask, e.Name))
                    Emit({Joined(Shown, e.Name), 0, {}});
                Treated();
            }
            return;
        }
        std::vector<QByteArray> impacted;
        std::vector<QString> impactedShown;
        for (const TEntry &e : entries) {
            if (e.Kind == TEntryKind::Folder || e.Kind == TEntryKind::FolderLink
                || !FileMaskMatches(FMask, e.Name))
                continue;
            if (Aborted())
                break;
            const QByteArray path = Joined(Path, e.Raw);
            const QString shown = Joined(Shown, e.Name);
            QByteArray bytes;
            // Where only the file matters, it is read up to its first hit.
            const int contains = e.Kind != TEntryKind::File ? -1
                : FMode == TFileSearchMode::Find ? (ReadRegularFile(path, bytes) ? 0 : -1)
                                                 : FPlain.FileContains(path);
            if (contains < 0) {
                ++FReport.Unreadable;
                Treated();
                continue;
            }
            ++FReport.FilesRead;
            switch (FMode) {
            case TFileSearchMode::Find:
                FindIn(bytes, shown);
                break;
            case TFileSearchMode::NotContaining:
                if (!contains)
                    Emit({shown, 0, {}});
                break;
            case TFileSearchMode::Replace:
                if (contains) {
                    Emit({shown, 0, {}});
                    impacted.push_back(path);
                    impactedShown.push_back(shown);
                }
                break;
            case TFileSearchMode::ListFiles:
                break;
            }
            Treated();
        }
        // What this folder listed is rewritten even after a stop, so the list tells what
        // changed.
        if (impacted.empty())
            return;
        if (FSink.Phase)
            FSink.Phase(TFileSearchPhase::Rewriting);
        RewriteAll(impacted, impactedShown);
        if (FSink.Phase)
            FSink.Phase(TFileSearchPhase::Impact);
    }

    void FindIn(const QByteArray &Bytes, const QString &Shown)
    {
        if (!FPattern) {
            FPlain.Lines(Bytes, true, [&](int Line, const QString &Text) {
                Emit({Shown, Line, Text});
            });
            return;
        }
        std::vector<TFileSearchHit> hits;
        if (!FPattern->Lines(DecodeFileBytes(Bytes).Text, hits, Shown)) {
            ++FReport.LimitReached;
            return;
        }
        for (const TFileSearchHit &hit : hits)
            Emit(hit);
    }

    // Why the file was left as it was; nothing when it was rewritten.
    std::optional<TNotRewritten> Rewrite(const QByteArray &Path, const QString &Shown) const
    {
        QByteArray bytes;
        if (!ReadRegularFile(Path, bytes))
            return TNotRewritten {Shown, TRewriteRefusal::Unreadable, {}};
        const TDecodedFile file = DecodeFileBytes(bytes);
        if (!file.RoundTrips)
            return TNotRewritten {Shown, TRewriteRefusal::NotRoundTrip, {}};
        const QString text = ReplaceOccurrences(
            file.Text, FRequest.Text, FRequest.Replacement, FRequest.MatchCase);
        QByteArray out;
        if (!EncodeFileText(text, file.Coding, out))
            return TNotRewritten {Shown, TRewriteRefusal::NotEncodable, {}};
        QString error;
        if (!SaveBytesSafely(QFile::decodeName(Path), out, &error))
            return TNotRewritten {Shown, TRewriteRefusal::WriteFailed, error};
        return std::nullopt;
    }

    // A folder's files are rewritten a few at a time: each waits mostly for its sync to the
    // disk. The report keeps the list's order.
    void RewriteAll(const std::vector<QByteArray> &Paths, const std::vector<QString> &Shown)
    {
        std::vector<std::optional<TNotRewritten>> results(Paths.size());
        std::atomic_size_t next {0};
        const auto work = [&] {
            for (size_t i = next++; i < Paths.size(); i = next++)
                results[i] = Rewrite(Paths[i], Shown[i]);
        };
        const size_t helpers = std::min<size_t>(Paths.size(), 4) - 1;
        std::vector<std::thread> threads;
        threads.reserve(helpers);
        for (size_t t = 0; t < helpers; ++t)
            threads.emplace_back(work);
        work();
        for (std::thread &thread : threads)
            thread.join();
        for (const std::optional<TNotRewritten> &result : results) {
            if (result)
                FReport.NotRewritten.append(*result);
            else
                ++FReport.Rewritten;
        }
    }

    const TFileSearchRequest &FRequest;
    const TFileSearchSink &FSink;
    const std::atomic_bool *FAbort;
    TFileSearchReport &FReport;
    TFileSearchMode FMode;
    QString FMask;
    TPlainFinder FPlain;
    std::unique_ptr<TPatternFinder> FPattern;
    int FTreated = 0;
};

bool MaskMatchesAt(QStringView Mask, QStringView Name)
{
    // Iterative glob with one back-tracking point per "*".
    qsizetype m = 0, n = 0, starM = -1, starN = 0;
    while (n < Name.size()) {
        if (m < Mask.size() && Mask[m] == u'*') {
            starM = m++;
            starN = n;
        } else if (m < Mask.size()
            && (Mask[m] == u'?' || Mask[m].toCaseFolded() == Name[n].toCaseFolded())) {
            ++m;
            ++n;
        } else if (starM >= 0) {
            m = starM + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (m < Mask.size() && Mask[m] == u'*')
        ++m;
    return m == Mask.size();
}

} // namespace

QString NotRewrittenText(const TNotRewritten &Entry)
{
    QString why;
    switch (Entry.Why) {
    case TRewriteRefusal::Unreadable:
        why = UiText(QStringLiteral("Messages"), QStringLiteral("fichierIllisible"),
            QStringLiteral("fichier illisible"));
        break;
    case TRewriteRefusal::NotRoundTrip:
        why = UiText(QStringLiteral("Messages"), QStringLiteral("fichierNonRestituable"),
            QStringLiteral("son contenu ne serait pas réécrit à l'identique"));
        break;
    case TRewriteRefusal::NotEncodable:
        why = UiText(QStringLiteral("Messages"), QStringLiteral("remplacementNonCodable"),
            QStringLiteral("le remplacement ne s'écrit pas dans le codage du fichier"));
        break;
    case TRewriteRefusal::WriteFailed:
        why = Entry.Error;
        break;
    }
    return Entry.Path + QStringLiteral(" : ") + why;
}

TFileSearchMode FileSearchModeOf(const TFileSearchRequest &Request)
{
    if (Request.Text.trimmed().isEmpty())
        return TFileSearchMode::ListFiles;
    if (!Request.Replacement.trimmed().isEmpty())
        return TFileSearchMode::Replace;
    return Request.NotContaining && !Request.RegExp ? TFileSearchMode::NotContaining
                                                    : TFileSearchMode::Find;
}

QString FileSearchHitText(const TFileSearchHit &Hit)
{
    if (Hit.Line <= 0)
        return Hit.Path;
    return Hit.Path + u'(' + QString::number(Hit.Line) + QStringLiteral("): ") + Hit.Text;
}

bool FileMaskMatches(const QString &Mask, const QString &Name)
{
    const QString mask = Mask.trimmed();
    if (mask.isEmpty() || mask == QLatin1String("*") || mask == QLatin1String("*.*"))
        return true;
    return MaskMatchesAt(mask, Name);
}

TFileSearchReport RunFileSearch(
    const TFileSearchRequest &Request, const TFileSearchSink &Sink, const std::atomic_bool *Abort)
{
    TFileSearchReport report;
    TWalker(Request, Sink, Abort, report).Run();
    return report;
}

QString ReplaceOccurrences(
    const QString &Text, const QString &What, const QString &With, bool MatchCase, int *Count)
{
    int count = 0;
    QString result;
    if (!What.isEmpty()) {
        const QString hay = MatchCase ? Text : AsciiUpperCopy(Text);
        const QString needle = MatchCase ? What : AsciiUpperCopy(What);
        qsizetype from = 0;
        for (qsizetype at = hay.indexOf(needle); at >= 0; at = hay.indexOf(needle, from)) {
            result += QStringView(Text).mid(from, at - from);
            result += With;
            from = at + needle.size();
            ++count;
        }
        if (count)
            result += QStringView(Text).mid(from);
    }
    if (Count)
        *Count = count;
    return count ? result : Text;
}
