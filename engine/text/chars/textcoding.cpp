/*
 * Moves text between a QIODevice and a QString as UTF-16, UTF-8 or an 8-bit code page, and
 * converts strings and bytes by code page or charset. ReadTextSignature consumes a byte-order mark
 * so that ReadStreamText can start right behind it and pick the reader for the coding. UTF-8 has
 * two routes: large streams of known size are decoded window by window, and the others, or one
 * whose size changed meanwhile, in one go. The readers replace the contents of S and report
 * whether bytes had to be replaced, while stream failures leave as exceptions.
 */
#include "engine/text/chars/textcoding.h"

#include "engine/text/chars/utf8decode.h"

#include "platform/core/codepage.h"

#include <QIODevice>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <sys/mman.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr qint64 ReadPiece = 1 << 20;

bool HugePageAdvice = true;

// A text of many megabytes is written once from end to end: asking for huge pages spares the
// kernel one page fault per 4 KB, which costs more than the decoding itself.
void AdviseHugePages(const void *Data, qint64 Bytes)
{
    constexpr uintptr_t Huge = uintptr_t(2) << 20;
    if (!HugePageAdvice || Bytes < qint64(4 * Huge))
        return;
    // The start is rounded up and the end down, so only whole 2 MB pages inside the buffer are
    // advised: 9 MB starting at address 5 MB gives the range 6 MB to 14 MB. The result of madvise
    // is ignored because the text loads correctly without the advice.
    const auto begin = (reinterpret_cast<uintptr_t>(Data) + Huge - 1) & ~(Huge - 1);
    const auto end = (reinterpret_cast<uintptr_t>(Data) + uintptr_t(Bytes)) & ~(Huge - 1);
    if (end > begin)
        madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
}

void ReserveText(QString &S, qint64 Chars)
{
    // Reserving comes before any character is stored, since the advice is meant for pages not
    // touched yet. Later resizes within this capacity keep the same buffer.
    S.reserve(Chars + TextGapRoom(Chars));
    AdviseHugePages(S.constData(), Chars * 2);
}

[[noreturn]] void RaiseRead(QIODevice &Stream)
{
    throw EReadError(QStringLiteral("Stream read error: %1").arg(Stream.errorString()));
}

void WriteAll(QIODevice &Stream, const char *Data, qint64 Size)
{
    // A short write counts as a failure; there is no retry for the remainder.
    if (Size > 0 && Stream.write(Data, Size) != Size)
        throw EWriteError(QStringLiteral("Stream write error: %1").arg(Stream.errorString()));
}

// Bytes left in a stream whose size is known, or -1.
qint64 BytesLeft(QIODevice &Stream)
{
    if (Stream.isSequential())
        return -1;
    return std::max<qint64>(0, Stream.size() - Stream.pos());
}

// Fills the string directly when the size is known, then lets a buffered loop collect what
// follows: the whole of a sequential stream, or bytes added since the size was taken.
bool ReadUtf16(QString &S, QIODevice &Stream, bool Swap)
{
    S.clear();
    QByteArray tail; // bytes after the last whole character read so far
    const qint64 left = BytesLeft(Stream);
    if (left > 1) {
        // The size is known: read straight into the string, so the text exists once.
        const qint64 whole = left / 2 * 2;
        ReserveText(S, whole / 2);
        S.resize(whole / 2);
        char *dst = reinterpret_cast<char *>(S.data());
        qint64 done = 0;
        while (done < whole) {
            const qint64 got = Stream.read(dst + done, whole - done);
            if (got < 0)
                RaiseRead(Stream);
            if (got == 0)
                break;
            done += got;
        }
        // After 7 bytes the string keeps 3 characters and the seventh byte moves to tail, where
        // the loop below can pair it with a following byte.
        if (done % 2)
            tail.append(dst[done - 1]);
        S.truncate(done / 2);
    }
    QByteArray buf(65536, Qt::Uninitialized);
    for (;;) {
        const qint64 got = Stream.read(buf.data(), buf.size());
        if (got < 0)
            RaiseRead(Stream);
        if (got == 0)
            break;
        tail.append(buf.constData(), got);
        const qsizetype chars = tail.size() / 2;
        const qsizetype old = S.size();
        S.resize(old + chars);
        memcpy(S.data() + old, tail.constData(), chars * 2);
        // A leftover odd byte stays at the front, so the next piece completes its character.
        tail.remove(0, chars * 2);
    }
    // Swapping waits until all bytes are paired and comes before the U+FFFD below, which is
    // already in native order and must not be turned round.
    if (Swap)
        SwapByteOrder(S);
    if (!tail.isEmpty()) {
        S.append(QChar(0xFFFD));
        return true;
    }
    return false;
}

bool ReadCoded(QString &S, QIODevice &Stream, int CodePage)
{
    // One decoder serves all pieces, because a multi-byte character may be split between two
    // reads. Finish follows the last piece and precedes Replaced, so an incomplete end can still
    // be counted.
    TCodePageDecoder decoder(CodePage);
    S.clear();
    const qint64 left = BytesLeft(Stream);
    if (left > 0)
        ReserveText(S, left + 1);
    QByteArray piece(ReadPiece, Qt::Uninitialized);
    for (;;) {
        const qint64 got = Stream.read(piece.data(), piece.size());
        if (got < 0)
            RaiseRead(Stream);
        if (got == 0)
            break;
        decoder.Decode(QByteArrayView(piece.constData(), got), S);
    }
    decoder.Finish(S);
    return decoder.Replaced();
}

constexpr qint64 WindowFrom = qint64(1) << 20;

// A stream of a megabyte or more is read and decoded a window at a time into the text's
// reserved buffer: first touches of fresh pages are most of a load's time, so the window is
// the only other memory the load adds.
// Empty when the stream changed size meanwhile; it is then where it was.
std::optional<bool> ReadUtf8Windows(
    QString &S, QIODevice &Stream, qint64 Left, TDecodedBreaks *Breaks)
{
    // An unknown size, given as -1, also ends here, before S or the stream is touched.
    if (Left < WindowFrom)
        return std::nullopt;
    const qint64 pos = Stream.pos();
    ReserveText(S, Left);
    // One UTF-16 unit per byte is always enough: sequences of one to three bytes give one unit and
    // those of four give two. The decoder writes through a raw pointer, so S must not be
    // reallocated until decoding is over.
    S.resize(Left);
    char16_t *text = reinterpret_cast<char16_t *>(S.data());
    TUtf8TextDecoder decoder(text, Breaks, Left);
    // The decoder's constructor has just reset Breaks and reserved Starts, so the buffer advised
    // here is the one that will be filled.
    if (Breaks)
        AdviseHugePages(Breaks->Starts.data(), qint64(Breaks->Starts.capacity() * sizeof(int)));
#if defined(MADV_POPULATE_WRITE)
    // Fresh pages cost their first touch: another thread faults the text's buffer in ahead of
    // the decoding, a stretch per call, so the two overlap.
    std::jthread prefault([text, Left](std::stop_token Stop) {
        // Working in stretches of 4 MB lets a stop request take effect between two calls.
        constexpr qint64 Stretch = qint64(4) << 20;
        // madvise needs a page-aligned address, so the first stretch starts at the page boundary
        // at or below the text. Populating a page does not change its contents, so this can run
        // while the decoder writes.
        const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
        auto *const end = reinterpret_cast<char *>(text + Left);
        for (auto *p = reinterpret_cast<char *>(reinterpret_cast<uintptr_t>(text) & ~(page - 1));
             p < end && !Stop.stop_requested(); p += Stretch)
            madvise(p, size_t(std::min<qint64>(Stretch, end - p)), MADV_POPULATE_WRITE);
    });
#endif
    QByteArray window(ReadPiece, Qt::Uninitialized);
    qint64 total = 0; // bytes read
    qint64 have = 0;  // bytes of the window not decoded yet
    for (;;) {
        // Reading is capped at the size taken at the start, because the output buffer was sized
        // for that many bytes.
        const qint64 room = std::min<qint64>(window.size() - have, Left - total);
        const qint64 got = room > 0 ? Stream.read(window.data() + have, room) : 0;
        if (got < 0)
            RaiseRead(Stream);
        total += got;
        have += got;
        const bool last = got == 0 || total == Left;
        // The cut keeps multi-byte sequences whole and leaves a CR for the next round, since the
        // decoder must see whether an LF follows it. A window ending in ab and CR is decoded up to
        // b.
        qint64 cut = have;
        if (!last) {
            // A window is decoded up to its last ASCII byte other than CR; one without such a
            // byte grows.
            while (cut > 0 && (uchar(window[cut - 1]) >= 0x80 || window[cut - 1] == '\r'))
                --cut;
            if (cut == 0) {
                // Without growing, a full window would leave room at 0, and the next round would
                // take that for the end of the stream.
                if (have == window.size())
                    window.resize(window.size() * 2);
                continue;
            }
        }
        decoder.Decode(window.constData(), cut);
        // The undecoded rest moves to the front, where the next read appends to it; the ranges may
        // overlap, hence memmove.
        std::memmove(window.data(), window.constData() + cut, size_t(have - cut));
        have -= cut;
        if (last)
            break;
    }
#if defined(MADV_POPULATE_WRITE)
    // The thread uses the address of S's buffer, so it must have ended before S is resized or
    // cleared. When an exception leaves this function, the destructor of jthread stops and joins
    // it likewise.
    prefault.request_stop();
    prefault.join();
#endif
    S.resize(decoder.Finish());
    // A larger size means the stream grew, and a total below Left that it ended early. Either way
    // the stream goes back to its starting position so that the caller can read it afresh; the
    // next decoder resets Breaks.
    if (Stream.size() != pos + total || total != Left) {
        S.clear();
        if (!Stream.seek(pos))
            RaiseRead(Stream);
        return std::nullopt;
    }
    return decoder.Replaced();
}

// A stream of known size is read with one call into the upper half of the string's own
// buffer and decoded downwards in place, so the bytes never take memory of their own.
bool ReadUtf8(QString &S, QIODevice &Stream, TDecodedBreaks *Breaks)
{
    S.clear();
    const qint64 left = BytesLeft(Stream);
    if (const std::optional<bool> replaced = ReadUtf8Windows(S, Stream, left, Breaks))
        return *replaced;
    qint64 done = 0;
    char *bytes = nullptr;
    if (left > 0) {
        ReserveText(S, left);
        S.resize(left);
        // The string holds 2 * left bytes and the input takes the last left of them. Output cannot
        // overtake unread input, as each byte gives at most one unit: with 100 bytes, after 60 are
        // decoded the output ends at offset 120 at most and the next input byte is at 160.
        bytes = reinterpret_cast<char *>(S.data()) + left;
        while (done < left) {
            const qint64 got = Stream.read(bytes + done, left - done);
            if (got < 0)
                RaiseRead(Stream);
            if (got == 0)
                break;
            done += got;
        }
    }
    // A stream of unknown size, or one that grew while it was read, is gathered first.
    QByteArray gathered;
    // More is looked for only when the size was unknown or all expected bytes arrived. If the
    // stream ended early, piece stays empty and the loop is skipped.
    QByteArray piece(left < 0 || done == left ? ReadPiece : 0, Qt::Uninitialized);
    while (!piece.isEmpty()) {
        const qint64 got = Stream.read(piece.data(), piece.size());
        if (got < 0)
            RaiseRead(Stream);
        if (got == 0)
            break;
        // The bytes already read into S go first, which keeps the stream's order; from then on S
        // is no longer needed as their holder.
        if (gathered.isEmpty())
            gathered.append(bytes, done);
        gathered.append(piece.constData(), got);
    }
    bool replaced = false;
    if (!gathered.isEmpty()) {
        // The old buffer is released before the new one is allocated, so the two do not add up.
        S = QString();
        S.resize(gathered.size());
        S.resize(DecodeUtf8Text(gathered.constData(), gathered.size(),
            reinterpret_cast<char16_t *>(S.data()), replaced, Breaks));
    } else {
        // This also runs when nothing was read, which resets Breaks and leaves S empty.
        S.resize(
            DecodeUtf8Text(bytes, done, reinterpret_cast<char16_t *>(S.data()), replaced, Breaks));
    }
    return replaced;
}

} // namespace

qint64 TextGapRoom(qint64 Chars)
{
    // Up to 262,144 characters the room is 4097; above that it grows with the text, so 1,000,000
    // characters get 15,626.
    return std::max<qint64>(4096, Chars / 64) + 1;
}

bool ReadUtf8StreamText(QString &S, QIODevice &Stream, TDecodedBreaks &Breaks)
{
    return ReadUtf8(S, Stream, &Breaks);
}

void SetTextHugePageAdvice(bool Enabled)
{
    HugePageAdvice = Enabled;
}

bool TextHugePageAdvice()
{
    return HugePageAdvice;
}

TTextCoding ReadTextSignature(QIODevice &Stream)
{
    // Peeked and then read, never sought back: a sequential stream cannot go back.
    char b[3] = {};
    const qint64 got = Stream.peek(b, 3);
    if (got < 0)
        RaiseRead(Stream);
    const auto u = [&](int i) { return static_cast<unsigned char>(b[i]); };
    TTextCoding coding = tcAnsi;
    qint64 length = 0;
    // The count is checked along with the bytes, so a stream shorter than a mark is never taken
    // for having one and falls back to tcAnsi with nothing consumed.
    if (got >= 2 && u(0) == 0xFF && u(1) == 0xFE) {
        coding = tcUnicode;
        length = 2;
    } else if (got >= 2 && u(0) == 0xFE && u(1) == 0xFF) {
        coding = tcSwapUnicode;
        length = 2;
    } else if (got == 3 && u(0) == 0xEF && u(1) == 0xBB && u(2) == 0xBF) {
        coding = tcUTF8;
        length = 3;
    }
    if (length > 0 && Stream.read(b, length) != length)
        RaiseRead(Stream);
    return coding;
}

void WriteTextSignature(QIODevice &Stream, TTextCoding Coding)
{
    switch (Coding) {
    case tcUnicode:
        WriteAll(Stream, "\xFF\xFE", 2);
        break;
    case tcSwapUnicode:
        WriteAll(Stream, "\xFE\xFF", 2);
        break;
    case tcUTF8:
        WriteAll(Stream, "\xEF\xBB\xBF", 3);
        break;
    case tcAnsi:
        break;
    }
}

bool ReadStreamText(
    QString &S, QIODevice &Stream, TTextCoding Coding, TFontCharset CharSet, int CodePage)
{
    switch (Coding) {
    case tcUnicode:
        return ReadUtf16(S, Stream, false);
    case tcSwapUnicode:
        return ReadUtf16(S, Stream, true);
    case tcUTF8:
        return ReadUtf8(S, Stream, nullptr);
    case tcAnsi:
        break;
    }
    // An explicit code page wins over the charset. It is resolved before the comparison so that a
    // system code page that is UTF-8 also takes the UTF-8 reader.
    const int codePage = CodePage != 0 ? CodePage : CharsetToCodePage(CharSet);
    if (ResolveCodePage(codePage) == CP_UTF8)
        return ReadUtf8(S, Stream, nullptr);
    return ReadCoded(S, Stream, codePage);
}

bool WriteStreamText(
    const QString &S, QIODevice &Stream, TTextCoding Coding, TFontCharset CharSet, int CodePage)
{
    // This stays false for both UTF-16 codings, which write the code units as they are, lone
    // surrogates included.
    bool replaced = false;
    switch (Coding) {
    case tcUnicode:
        WriteAll(Stream, reinterpret_cast<const char *>(S.constData()), S.size() * 2);
        break;
    case tcSwapUnicode: {
        // The swap works in place, so it is done on a copy; the caller's string is const and must
        // keep its order.
        QString copy = S;
        SwapByteOrder(copy);
        WriteAll(Stream, reinterpret_cast<const char *>(copy.constData()), copy.size() * 2);
        break;
    }
    case tcUTF8: {
        const QByteArray bytes = WideToAnsi(S, CP_UTF8, &replaced);
        WriteAll(Stream, bytes.constData(), bytes.size());
        break;
    }
    case tcAnsi: {
        const QByteArray bytes = WideToAnsiCS(S, CharSet, CodePage, &replaced);
        WriteAll(Stream, bytes.constData(), bytes.size());
        break;
    }
    }
    return replaced;
}

void SwapByteOrder(QString &S)
{
    // The non-const data() detaches a shared string first, so other QStrings sharing the buffer
    // are not altered.
    char16_t *p = reinterpret_cast<char16_t *>(S.data());
    // 0x0041 becomes 0x4100, and a second call restores it.
    for (char16_t *end = p + S.size(); p != end; ++p)
        *p = char16_t((*p >> 8) | (*p << 8));
}

QString AnsiToWide(const QByteArray &S, int CodePage, bool *Replaced)
{
    return CodePageToUnicode(S, CodePage, Replaced);
}

QByteArray WideToAnsi(const QString &S, int CodePage, bool *Replaced)
{
    return UnicodeToCodePage(S, CodePage, Replaced);
}

QString AnsiToWideCS(const QByteArray &S, TFontCharset CharSet, int CodePage, bool *Replaced)
{
    return AnsiToWide(S, CodePage != 0 ? CodePage : CharsetToCodePage(CharSet), Replaced);
}

QByteArray WideToAnsiCS(const QString &S, TFontCharset CharSet, int CodePage, bool *Replaced)
{
    return WideToAnsi(S, CodePage != 0 ? CodePage : CharsetToCodePage(CharSet), Replaced);
}

int CharsetToCodePage(TFontCharset CharSet)
{
    switch (CharSet) {
    case DEFAULT_CHARSET:
        return CP_ACP;
    case OEM_CHARSET:
        return CP_OEMCP;
    case ANSI_CHARSET:
        return 1252;
    case SHIFTJIS_CHARSET:
        return 932;
    case HANGEUL_CHARSET:
        return 949;
    case JOHAB_CHARSET:
        return 1361;
    case GB2312_CHARSET:
        return 936;
    case CHINESEBIG5_CHARSET:
        return 950;
    case GREEK_CHARSET:
        return 1253;
    case TURKISH_CHARSET:
        return 1254;
    case VIETNAMESE_CHARSET:
        return 1258;
    case HEBREW_CHARSET:
        return 1255;
    case ARABIC_CHARSET:
        return 1256;
    case BALTIC_CHARSET:
        return 1257;
    case RUSSIAN_CHARSET:
        return 1251;
    case THAI_CHARSET:
        return 874;
    case EASTEUROPE_CHARSET:
        return 1250;
    default:
        // An unlisted charset yields 0, which the conversions take as the system ANSI code page,
        // the same as DEFAULT_CHARSET.
        return 0;
    }
}

bool IsMultiByteCodePage(int CodePage)
{
    return CodePageMaxCharSize(CodePage) > 1;
}

int GetByteType(const QByteArray &S, int Pos, int CodePage)
{
    // An empty string or a position outside it gives the same 0 as a single byte.
    if (S.isEmpty() || Pos < 1 || Pos > S.size())
        return 0;
    // A trail byte can have a lead byte's value, so looking at one neighbour is not enough. The
    // run of such values just before Pos starts on a character boundary and pairs up from there;
    // an odd length leaves a lead byte waiting for this one. In code page 932, the second byte of
    // 83 83 41 (hexadecimal) has a run of 1 and is a trail byte, while the third has a run of 2
    // and is a single byte.
    int run = 0;
    for (int i = Pos - 2; i >= 0 && IsDBCSLeadByteEx(CodePage, static_cast<uchar>(S[i])); --i)
        ++run;
    if (run % 2)
        return 2;
    return IsDBCSLeadByteEx(CodePage, static_cast<uchar>(S[Pos - 1])) ? 1 : 0;
}
