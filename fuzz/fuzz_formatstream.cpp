// The formatting stream (styles, then spans): loading ends in formatting or in "Invalid stream
// format", never with a value outside its type; what loads saves, and that loads again to the
// same bytes.

#include "engine/text/source/embeddedobjects.h"
#include "engine/text/styles/styles.h"
#include "fuzzsupport.h"

#include <QBuffer>
#include <QMetaEnum>
#include <cstdlib>

namespace {

QByteArray SaveFormats(const TecEmbeddedObjects &Source)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    Source.SaveFormatting(buffer);
    return buffer.data();
}

void LoadFormats(TecEmbeddedObjects &Source, QByteArray Bytes)
{
    QBuffer buffer(&Bytes);
    buffer.open(QIODevice::ReadOnly);
    Source.LoadFormatting(buffer);
}

template <class E> bool IsMember(E Value)
{
    return QMetaEnum::fromType<E>().valueToKey(int(Value)) != nullptr;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    EnsureFuzzApplication();
    TecEmbeddedObjects source;
    try {
        LoadFormats(source, FuzzBytes(data, size));
    } catch (const Exception &) {
        return 0;
    }
    for (int i = 0; i < source.Styles().Count(); ++i) {
        const TSyntaxFormat *style = source.Styles().Items(i);
        if (!IsMember(style->FormatType()) || !IsMember(style->VertAlignment())
            || !IsMember(style->BorderTypeLeft()))
            std::abort();
    }
    const QByteArray saved = SaveFormats(source);
    TecEmbeddedObjects again;
    try {
        LoadFormats(again, saved);
    } catch (const Exception &) {
        std::abort(); // the writer produced a stream its own reader refuses
    }
    if (SaveFormats(again) != saved)
        std::abort();
    return 0;
}
