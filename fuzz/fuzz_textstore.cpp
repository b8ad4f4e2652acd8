// The text store's load and save in every coding, the coding chosen by the same tests an
// opened file goes through (mark, UTF-16 without mark, UTF-8 without mark, else 8-bit): a load
// that replaced nothing, saved unedited, gives back the very bytes it read.

#include "documents/encodingdetect.h"
#include "engine/text/store/memostrings.h"
#include "fuzzsupport.h"

#include <QBuffer>
#include <cstdlib>

namespace {

QByteArray SaveText(TSyntMemoStrings &Store, std::optional<QStringConverter::Encoding> Encoding)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    Store.SaveToStream(buffer, Encoding);
    return buffer.data();
}

// The coding an opened file would get, set on the store before its load.
void DetectCoding(TSyntMemoStrings &Store, QBuffer &File)
{
    bool bigEndian = false;
    if (HasUtf16Bom(File) || HasUtf8Bom(File)) {
        Store.SkipSignature = false;
    } else if (LooksUtf16NoBom(File, bigEndian)) {
        Store.SkipSignature = true;
        Store.TextCoding = bigEndian ? tcSwapUnicode : tcUnicode;
    } else if (ContentIsUtf8(File)) {
        Store.SkipSignature = true;
        Store.TextCoding = tcUTF8;
    } else {
        Store.SkipSignature = false;
    }
    File.seek(0);
}

} // namespace

// The first byte chooses the 8-bit code page and whether the load names its coding outright
// (a converter, as the encoding menu does); the rest is the file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    EnsureFuzzApplication();
    if (size == 0)
        return 0;
    static const int codePages[] = {0, 1252, 850, 1251, 65001, 932, 1253, 437};
    static const QStringConverter::Encoding encodings[] = {QStringConverter::Utf8,
        QStringConverter::Utf16LE, QStringConverter::Utf16BE, QStringConverter::Latin1};
    const int codePage = codePages[data[0] & 7];
    const bool named = data[0] & 8;
    const QStringConverter::Encoding encoding = encodings[(data[0] >> 4) & 3];
    QByteArray bytes = FuzzBytes(data + 1, size - 1);

    TSyntMemoStrings store;
    store.CodePage = codePage;
    QBuffer file(&bytes);
    file.open(QIODevice::ReadOnly);
    std::optional<QStringConverter::Encoding> chosen;
    if (named)
        chosen = encoding;
    else
        DetectCoding(store, file);
    const bool replaced = store.LoadFromStream(file, chosen);
    const QString text = store.Text();
    QByteArray saved = SaveText(store, chosen);

    // Multi-byte code pages may map several byte sequences to one character.
    const bool exact = !named && !replaced && codePage != 932;
    if (exact && saved != bytes)
        std::abort();

    TSyntMemoStrings again;
    again.CodePage = codePage;
    again.SkipSignature = store.SkipSignature;
    again.TextCoding = store.TextCoding;
    QBuffer back(&saved);
    back.open(QIODevice::ReadOnly);
    const bool replacedAgain = again.LoadFromStream(back, chosen);
    if (!replaced && !replacedAgain && again.Text() != text)
        std::abort();
    return 0;
}
