/*
 * Converts text between UTF-16 and numbered code pages. LookUp settles once per number how a page
 * is served: Qt handles UTF-8, single-byte pages become a pair of lookup tables, and multi-byte
 * pages go through iconv. Decoding runs through TCodePageDecoder, which keeps the bytes of an
 * unfinished character from one piece to the next, so a caller feeds the pieces in order and ends
 * with Finish. Encoding takes the whole text in one call. CP_ACP and CP_OEMCP must be resolved to
 * real numbers before a lookup.
 */
#include "platform/core/codepage.h"

#include "platform/core/exception.h"

#include <QStringDecoder>
#include <QtEndian>

#include <array>
#include <cerrno>
#include <iconv.h>
#include <map>
#include <mutex>
#include <vector>

static_assert(
    Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "the iconv paths hand QString data over as UTF-16LE");

namespace {

// U+FFFF is a Unicode noncharacter, so it can mark a byte without a character in the tables.
constexpr char16_t Unmapped = 0xFFFF;
constexpr char16_t ReplacementChar = 0xFFFD;

// Code pages whose characters may take more than one byte.
bool IsMultiByteNumber(int cp)
{
    switch (cp) {
    case 932:
    case 936:
    case 949:
    case 950:
    case 1361:
    case 20932:
    case 51932:
    case 51949:
    case 54936:
    case CP_UTF7:
    case CP_UTF8:
        return true;
    default:
        return false;
    }
}

// Names by which Qt (ICU) and iconv know a code page; the first that opens wins.
std::vector<QByteArray> CodePageNames(int cp)
{
    switch (cp) {
    case 20127:
        return {"US-ASCII"};
    case 20866:
        return {"KOI8-R"};
    case 21866:
        return {"KOI8-U"};
    case 10000:
        return {"macintosh", "MACINTOSH"};
    case 54936:
        return {"GB18030"};
    case 20932:
    case 51932:
        return {"EUC-JP"};
    case 51949:
        return {"EUC-KR"};
    case CP_UTF7:
        return {"UTF-7"};
    default:
        break;
    }
    // The ISO-8859 parts follow the number: 28591 gives ISO-8859-1 and 28605 gives ISO-8859-15.
    if (cp >= 28591 && cp <= 28606)
        return {"ISO-8859-" + QByteArray::number(cp - 28590)};
    const QByteArray n = QByteArray::number(cp);
    // Tries the usual spellings in turn: 850 gives windows-850, CP850, then IBM850. A name that
    // does not open only costs the caller another attempt.
    return {"windows-" + n, "CP" + n, "IBM" + n};
}

// RAII over one iconv descriptor.
class TIconv
{
public:
    // iconv_open takes the destination first, so decoding passes "UTF-16LE" as the first argument
    // and encoding as the second.
    TIconv(const char *to, const char *from) : FCd(iconv_open(to, from)) {}
    ~TIconv()
    {
        if (Valid())
            iconv_close(FCd);
    }
    // A copy would close the same descriptor a second time.
    TIconv(const TIconv &) = delete;
    TIconv &operator=(const TIconv &) = delete;
    bool Valid() const { return FCd != reinterpret_cast<iconv_t>(-1); }
    // Returns 0, or errno of the failure; the pointers and counts advance as iconv moves them.
    int Convert(const char *&in, size_t &inLeft, char *&out, size_t &outLeft)
    {
        // iconv's signature wants a non-const input pointer, although it only reads the input.
        char *inp = const_cast<char *>(in);
        const size_t r = iconv(FCd, &inp, &inLeft, &out, &outLeft);
        in = inp;
        // Only (size_t)-1 is a failure; any other result is a count and is reported as 0. Callers
        // tell apart EILSEQ (invalid input), EINVAL (input ends inside a character) and E2BIG
        // (output full).
        return r == static_cast<size_t>(-1) ? errno : 0;
    }
    // Puts the converter back in its initial state, so that what follows a failed byte is read
    // afresh.
    void Reset() { iconv(FCd, nullptr, nullptr, nullptr, nullptr); }

private:
    iconv_t FCd;
};

// A single-byte code page as two tables, built once per process.
struct TSingleByteTable
{
    std::array<char16_t, 256> ToUnicode {};
    // Indexed by a UTF-16 unit. The element must be signed and wider than a byte, as it holds 0 to
    // 255 as well as -1 for "no byte".
    std::vector<int16_t> FromUnicode = std::vector<int16_t>(65536, -1);
};

// A double-byte code page opened through iconv, with its lead bytes.
struct TMultiByteInfo
{
    QByteArray IconvName;
    std::array<bool, 256> Lead {};
};

// A supported page has Single or Multi set, except UTF-8, which has neither; code choosing a path
// must therefore test for UTF-8 first. The tables are shared and const, so copies of this struct
// are cheap.
struct TCodePageInfo
{
    std::shared_ptr<const TSingleByteTable> Single;
    std::shared_ptr<const TMultiByteInfo> Multi;
    bool Supported = false;
};

// False means that the converter does not open under this name. A byte without a character is
// still a success, with c set to Unmapped.
bool DecodeOneByteQt(const QByteArray &name, unsigned char b, char16_t &c)
{
    QStringDecoder d(name.constData(), QStringDecoder::Flag::Stateless);
    if (!d.isValid())
        return false;
    const QString s = d.decode(QByteArray(1, static_cast<char>(b)));
    if (d.hasError() || s.size() != 1)
        c = Unmapped;
    else
        c = s.at(0).unicode();
    return true;
}

// Same contract as DecodeOneByteQt, so that BuildSingleByte can use either one.
bool DecodeOneByteIconv(const QByteArray &name, unsigned char b, char16_t &c)
{
    TIconv cd("UTF-16LE", name.constData());
    if (!cd.Valid())
        return false;
    const char in[1] = {static_cast<char>(b)};
    char16_t out[4] = {};
    const char *ip = in;
    size_t inLeft = 1;
    char *op = reinterpret_cast<char *>(out);
    size_t outLeft = sizeof out;
    const int err = cd.Convert(ip, inLeft, op, outLeft);
    // Exactly two bytes written means one UTF-16 unit. A byte giving nothing, or more than one
    // unit, does not fit the table and counts as unmapped.
    c = (err == 0 && sizeof out - outLeft == 2) ? out[0] : Unmapped;
    return true;
}

// Tries each name with Qt and then with iconv before it goes on to the next name. Each attempt
// starts with a new table, and null means that no name opened.
std::shared_ptr<const TSingleByteTable> BuildSingleByte(int cp)
{
    for (const QByteArray &name : CodePageNames(cp)) {
        for (auto decodeOne : {DecodeOneByteQt, DecodeOneByteIconv}) {
            auto table = std::make_shared<TSingleByteTable>();
            bool ok = true;
            for (int b = 0; b < 256 && ok; ++b)
                ok = decodeOne(name, static_cast<unsigned char>(b), table->ToUnicode[b]);
            if (!ok)
                continue;
            // The lowest byte wins where two bytes give the same character.
            for (int b = 255; b >= 0; --b)
                if (table->ToUnicode[b] != Unmapped)
                    table->FromUnicode[table->ToUnicode[b]] = static_cast<int16_t>(b);
            return table;
        }
    }
    return nullptr;
}

// Finds the lead bytes by experiment: each byte from 0x80 is given to iconv alone, and EINVAL
// shows that it needs more bytes. Bytes below 0x80 are not tried and stay false.
std::shared_ptr<const TMultiByteInfo> BuildMultiByte(int cp)
{
    for (const QByteArray &name : CodePageNames(cp)) {
        TIconv cd("UTF-16LE", name.constData());
        if (!cd.Valid())
            continue;
        auto info = std::make_shared<TMultiByteInfo>();
        info->IconvName = name;
        // A lead byte alone is an incomplete character.
        for (int b = 0x80; b < 256; ++b) {
            // The descriptor is shared by all the probes, so an earlier byte must not leave state
            // behind.
            cd.Reset();
            const char in[1] = {static_cast<char>(b)};
            const char *ip = in;
            size_t inLeft = 1;
            char16_t out[4];
            char *op = reinterpret_cast<char *>(out);
            size_t outLeft = sizeof out;
            info->Lead[b] = cd.Convert(ip, inLeft, op, outLeft) == EINVAL;
        }
        return info;
    }
    return nullptr;
}

TCodePageInfo LookUp(int cp)
{
    static std::mutex lock;
    static std::map<int, TCodePageInfo> cache;
    // The lock is held while the tables are built too, so two threads asking for the same page
    // cannot build it twice.
    const std::lock_guard guard(lock);
    auto it = cache.find(cp);
    if (it != cache.end())
        return it->second;
    TCodePageInfo info;
    if (cp == CP_UTF8)
        info.Supported = true;
    else if (IsMultiByteNumber(cp)) {
        info.Multi = BuildMultiByte(cp);
        info.Supported = info.Multi != nullptr;
    } else if (cp > 1) {
        // Numbers 0 and 1 are CP_ACP and CP_OEMCP. They do not get here, and unresolved they would
        // be cached as unsupported.
        info.Single = BuildSingleByte(cp);
        info.Supported = info.Single != nullptr;
    }
    // Failures are cached as well, so an unknown page is not searched for again.
    cache.emplace(cp, info);
    return info;
}

TCodePageInfo RequireCodePage(int cp)
{
    TCodePageInfo info = LookUp(cp);
    if (!info.Supported)
        throw EConvertError(QStringLiteral("Code page %1 is not supported").arg(cp));
    return info;
}

// Bytes at the end of a UTF-8 piece that start a character the piece does not finish.
qsizetype IncompleteUtf8Tail(QByteArrayView bytes)
{
    // Looks back at most three bytes for the last lead byte and compares the length it announces
    // with the bytes present. E2 82 gives 2, since E2 needs three bytes; E2 82 AC gives 0. Three
    // continuation bytes without a lead also give 0, which leaves them to the decoder.
    const qsizetype n = bytes.size();
    for (qsizetype back = 1; back <= 3 && back <= n; ++back) {
        const auto b = static_cast<unsigned char>(bytes[n - back]);
        if ((b & 0xC0) == 0x80)
            continue; // a continuation byte: look further back for its lead
        const int need = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
        return need > back ? back : 0;
    }
    return 0;
}

} // namespace

class TCodePageDecoder::Impl
{
public:
    // FCodePage is declared before FInfo and so is initialised first; the lookup relies on that
    // order. Each decoder opens its own iconv descriptor, because a descriptor carries conversion
    // state.
    explicit Impl(int cp) : FCodePage(ResolveCodePage(cp)), FInfo(RequireCodePage(FCodePage))
    {
        if (FInfo.Multi) {
            FIconv = std::make_unique<TIconv>("UTF-16LE", FInfo.Multi->IconvName.constData());
            if (!FIconv->Valid())
                throw EConvertError(QStringLiteral("Code page %1 is not supported").arg(cp));
        }
    }

    void Decode(QByteArrayView piece, QString &out)
    {
        if (FCodePage == CP_UTF8)
            DecodeUtf8(piece, out);
        else if (FInfo.Single)
            DecodeSingle(piece, out);
        else
            DecodeMulti(piece, out);
    }

    // However many bytes are pending, they become a single U+FFFD. Pending is then empty, so a
    // second call adds nothing.
    void Finish(QString &out)
    {
        if (!FPending.isEmpty()) {
            out.append(QChar(ReplacementChar));
            FReplaced = true;
            FPending.clear();
        }
    }

    bool FReplaced = false;

private:
    void DecodeUtf8(QByteArrayView piece, QString &out)
    {
        if (!FPending.isEmpty()) {
            // Complete the character cut at the end of the previous piece.
            const auto lead = static_cast<unsigned char>(FPending[0]);
            // Pending bytes begin with a lead of at least C0, since IncompleteUtf8Tail keeps no
            // others, so two is the smallest length. With E2 pending and 82 AC 41 arriving, need
            // is 3, two bytes are taken, and 41 is left for DecodeUtf8Whole.
            const qsizetype need = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
            qsizetype take = 0;
            while (FPending.size() + take < need && take < piece.size()
                && (static_cast<unsigned char>(piece[take]) & 0xC0) == 0x80)
                ++take;
            FPending.append(piece.first(take));
            piece = piece.sliced(take);
            // The piece was used up and the character is still short, so it waits for the next
            // piece. This is how a character spread over three or more pieces is collected.
            if (FPending.size() < need && piece.isEmpty())
                return;
            AppendUtf8(FPending, out);
            FPending.clear();
        }
        DecodeUtf8Whole(piece, out);
    }

    void DecodeUtf8Whole(QByteArrayView piece, QString &out)
    {
        // The unfinished tail is held back, so the bytes decoded now do not end inside a character
        // that the next piece may complete.
        const qsizetype tail = IncompleteUtf8Tail(piece);
        AppendUtf8(piece.first(piece.size() - tail), out);
        FPending = piece.last(tail).toByteArray();
    }

    void AppendUtf8(QByteArrayView bytes, QString &out)
    {
        if (bytes.isEmpty())
            return;
        // A new decoder is made for each call, and by default it would drop a U+FEFF at its start.
        // ConvertInitialBom keeps that character, wherever the pieces happen to be cut.
        QStringDecoder d(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
        const qsizetype old = out.size();
        // requiredSpace is an upper bound; the string is cut back to what was really written.
        out.resize(old + d.requiredSpace(bytes.size()));
        QChar *end = d.appendToBuffer(out.data() + old, bytes);
        out.truncate(end - out.constData());
        FReplaced |= d.hasError();
    }

    void DecodeSingle(QByteArrayView piece, QString &out)
    {
        const qsizetype old = out.size();
        // Each byte gives exactly one UTF-16 unit, so the final size is known beforehand.
        out.resize(old + piece.size());
        char16_t *dst = reinterpret_cast<char16_t *>(out.data()) + old;
        const auto &table = FInfo.Single->ToUnicode;
        for (char b : piece) {
            char16_t c = table[static_cast<unsigned char>(b)];
            if (c == Unmapped) {
                c = ReplacementChar;
                FReplaced = true;
            }
            *dst++ = c;
        }
    }

    void DecodeMulti(QByteArrayView piece, QString &out)
    {
        // The kept bytes go in front of the new ones, so iconv sees the cut character whole.
        QByteArray in = FPending + piece.toByteArray();
        FPending.clear();
        const char *ip = in.constData();
        size_t inLeft = in.size();
        while (inLeft > 0) {
            const qsizetype old = out.size();
            // Room is counted in UTF-16 units here and in bytes for outLeft, hence the factor 2.
            // If it is still too small, iconv reports E2BIG and the loop goes on with fresh room
            // from where it stopped.
            out.resize(old + qsizetype(inLeft) + 8);
            char *op = reinterpret_cast<char *>(out.data() + old);
            size_t outLeft = (qsizetype(inLeft) + 8) * 2;
            const int err = FIconv->Convert(ip, inLeft, op, outLeft);
            out.truncate(old + (reinterpret_cast<QChar *>(op) - (out.constData() + old)));
            if (err == EILSEQ) {
                out.append(QChar(ReplacementChar));
                FReplaced = true;
                // Only one byte is skipped, so decoding resumes at the very next byte, which may
                // start a valid character.
                ++ip;
                --inLeft;
                FIconv->Reset();
            } else if (err == EINVAL) {
                // A copy is needed, because ip points into the local buffer.
                FPending = QByteArray(ip, qsizetype(inLeft));
                return;
            } else if (err != 0 && err != E2BIG) {
                throw EConvertError(QStringLiteral("Code page conversion failed"));
            }
        }
    }

    int FCodePage;
    TCodePageInfo FInfo;
    std::unique_ptr<TIconv> FIconv;
    // The start of a character whose end has not arrived yet; empty between complete characters.
    QByteArray FPending;
};

TCodePageDecoder::TCodePageDecoder(int codePage) : FImpl(std::make_unique<Impl>(codePage)) {}
TCodePageDecoder::~TCodePageDecoder() = default;
void TCodePageDecoder::Decode(QByteArrayView piece, QString &out)
{
    FImpl->Decode(piece, out);
}
void TCodePageDecoder::Finish(QString &out)
{
    FImpl->Finish(out);
}
bool TCodePageDecoder::Replaced() const
{
    return FImpl->FReplaced;
}

int SystemAnsiCodePage()
{
    return 1252;
}
int SystemOemCodePage()
{
    return 850;
}

int ResolveCodePage(int codePage)
{
    if (codePage == CP_ACP)
        return SystemAnsiCodePage();
    if (codePage == CP_OEMCP)
        return SystemOemCodePage();
    return codePage;
}

bool IsCodePageSupported(int codePage)
{
    return LookUp(ResolveCodePage(codePage)).Supported;
}

int CodePageMaxCharSize(int codePage)
{
    const int cp = ResolveCodePage(codePage);
    if (cp == CP_UTF8 || cp == CP_UTF7 || cp == 54936)
        return 4;
    return IsMultiByteNumber(cp) ? 2 : 1;
}

bool IsDBCSLeadByteEx(int codePage, unsigned char byte)
{
    const int cp = ResolveCodePage(codePage);
    // UTF-8 and UTF-7 are multi-byte here but not double-byte, so no byte of theirs counts as a
    // lead.
    if (cp == CP_UTF8 || cp == CP_UTF7 || !IsMultiByteNumber(cp))
        return false;
    const TCodePageInfo info = LookUp(cp);
    return info.Multi && info.Multi->Lead[byte];
}

QString CodePageToUnicode(QByteArrayView bytes, int codePage, bool *replaced)
{
    TCodePageDecoder decoder(codePage);
    QString out;
    out.reserve(bytes.size());
    decoder.Decode(bytes, out);
    // Finish must come before Replaced is read, as it can itself add a U+FFFD.
    decoder.Finish(out);
    if (replaced)
        *replaced = decoder.Replaced();
    return out;
}

namespace {

QByteArray EncodeMulti(QStringView text, const TMultiByteInfo &info, bool &replaced)
{
    TIconv cd(info.IconvName.constData(), "UTF-16LE");
    if (!cd.Valid())
        throw EConvertError(QStringLiteral("Code page conversion failed"));
    QByteArray out;
    const char *ip = reinterpret_cast<const char *>(text.utf16());
    size_t inLeft = size_t(text.size()) * 2;
    while (inLeft > 0) {
        const qsizetype old = out.size();
        // inLeft is in bytes, two for each UTF-16 unit, so this allows four output bytes a unit
        // plus 16: three units get 28. E2BIG only leads to another round.
        const size_t room = inLeft * 2 + 16;
        out.resize(old + qsizetype(room));
        char *op = out.data() + old;
        size_t outLeft = room;
        const int err = cd.Convert(ip, inLeft, op, outLeft);
        out.truncate(op - out.constData());
        if (err == EILSEQ || err == EINVAL) {
            // One character (a surrogate pair counts as one) the code page cannot hold.
            const char16_t c = *reinterpret_cast<const char16_t *>(ip);
            size_t skip = 2;
            if (QChar::isHighSurrogate(c) && inLeft >= 4
                && QChar::isLowSurrogate(*reinterpret_cast<const char16_t *>(ip + 2)))
                skip = 4;
            ip += std::min(skip, inLeft);
            inLeft -= std::min(skip, inLeft);
            out.append('?');
            replaced = true;
            cd.Reset();
        } else if (err != 0 && err != E2BIG) {
            throw EConvertError(QStringLiteral("Code page conversion failed"));
        }
    }
    return out;
}

} // namespace

QByteArray UnicodeToCodePage(QStringView text, int codePage, bool *replaced)
{
    const int cp = ResolveCodePage(codePage);
    const TCodePageInfo info = RequireCodePage(cp);
    // The caller's flag is written only at the end, so it keeps its old value if the conversion
    // throws.
    bool lost = false;
    QByteArray out;
    if (cp == CP_UTF8) {
        QStringEncoder e(QStringEncoder::Utf8);
        out = e.encode(text);
        lost = e.hasError();
    } else if (info.Single) {
        out.resize(text.size());
        char *dst = out.data();
        for (QChar ch : text) {
            // Each UTF-16 unit is looked up on its own, so a surrogate pair becomes two "?",
            // whereas EncodeMulti writes one.
            const int16_t b = info.Single->FromUnicode[ch.unicode()];
            if (b < 0) {
                *dst++ = '?';
                lost = true;
            } else {
                *dst++ = static_cast<char>(b);
            }
        }
    } else {
        // Multi cannot be null here: RequireCodePage has thrown for unsupported pages, and UTF-8
        // and the single-byte pages are handled above.
        out = EncodeMulti(text, *info.Multi, lost);
    }
    if (replaced)
        *replaced = lost;
    return out;
}
