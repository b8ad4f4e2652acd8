#include "app/documents/openingencoding.h"

#include "app/documents/cutting.h"
#include "app/encodings/encodingcodes.h"
#include "documents/encodingdetect.h"
#include "documents/fileroutines.h"
#include "engine/text/store/memostrings.h"

#include <QFileInfo>
#include <algorithm>

namespace {

// True when the beginning holds only 7-bit characters and no zero byte (UTF-16 text of ASCII
// characters has zero bytes).
bool StartsAscii(QByteArrayView head)
{
    const QByteArrayView start
        = head.first(std::clamp<qint64>(qint64(Utf8TestSizeKB()) * 1024, 0, head.size()));
    if (start.isEmpty())
        return false;
    for (const char c : start)
        if (c == 0 || static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

} // namespace

std::optional<int> DetectEncodingCode(const QString &path)
{
    const std::unique_ptr<QFile> file = OpenForReadShared(path);
    return file ? DetectEncodingCode(*file, path) : std::nullopt;
}

std::optional<int> DetectEncodingCode(QIODevice &file, const QString &path)
{
    if (!file.isOpen() || file.size() == 0)
        return std::nullopt;
    // The head is read once; an unreadable file fails every test on its bytes.
    QByteArray head;
    if (file.seek(0)) {
        head.resize(HeadSize());
        const qint64 got = file.read(head.data(), head.size());
        head.truncate(std::max<qint64>(got, 0));
    }
    if (HasUtf16Bom(head) || HasUtf8Bom(head))
        return std::nullopt;
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == u"bat" || suffix == u"cmd" || suffix == u"nfo" || suffix == u"diz")
        return 1;
    if (ContentIsUtf8(head) || StartsAscii(head) || IsXmlUtf8NoBom(QByteArrayView(head)))
        return -2;
    bool bigEndian = false;
    if (LooksUtf16NoBom(head, bigEndian))
        return bigEndian ? -4 : -3;
    return std::nullopt;
}

std::optional<int> PrepareLoad(TSyntMemoStrings &lines, QIODevice &file, const QString &path)
{
    const std::optional<int> code = DetectEncodingCode(file, path);
    if (!code) {
        // A mark, if any, decides; none means ANSI in the code page the defaults set.
        lines.TextCoding = tcAnsi;
        lines.SkipSignature = false;
        return code;
    }
    const TEncodingSetting setting = EncodingFromCode(*code);
    lines.TextCoding = setting.Coding;
    if (setting.Coding == tcAnsi)
        lines.CodePage = setting.CodePage;
    // Kept by the load (no mark to override it), and the file is written back without one.
    lines.SkipSignature = setting.Coding != tcAnsi;
    return code;
}

std::optional<int> PreparePieceLoad(TSyntMemoStrings &lines, const TLargeFileCut &Cut)
{
    const TEncodingSetting setting = EncodingFromCode(Cut.EncodingCode.value_or(0));
    lines.TextCoding = Cut.EncodingCode ? setting.Coding : tcAnsi;
    if (lines.TextCoding == tcAnsi && Cut.EncodingCode)
        lines.CodePage = setting.CodePage;
    lines.SkipSignature = true;
    return Cut.EncodingCode;
}
