// A key mapping's text (AsString): a text that is not a whole record raises EReadError and
// leaves the mapping as it was; one that is read gives a mapping whose own text reads back to
// the same mapping.

#include "engine/memo/keys/keymapping.h"
#include "fuzzsupport.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    EnsureFuzzApplication();
    static TSyntKeyMapping *defaults = [] {
        auto *mapping = new TSyntKeyMapping;
        mapping->AddDefaultCommands();
        return mapping;
    }();
    static const QString defaultText = defaults->AsString();

    // Hexadecimal texts are what the reader expects; half of the inputs are made of them.
    const QByteArray bytes = FuzzBytes(data, size);
    const QString text = (size > 0 && (data[0] & 1)) ? QString::fromLatin1(bytes.mid(1).toHex())
                                                     : QString::fromUtf8(bytes);
    TSyntKeyMapping mapping;
    mapping.AddDefaultCommands();
    try {
        mapping.SetAsString(text);
    } catch (const EReadError &) {
        if (mapping.AsString() != defaultText)
            std::abort(); // a refused text changed the mapping
        return 0;
    }
    const QString written = mapping.AsString();
    TSyntKeyMapping again;
    again.AddDefaultCommands();
    try {
        again.SetAsString(written);
    } catch (const EReadError &) {
        std::abort(); // the mapping's own text is refused
    }
    if (again.AsString() != written)
        std::abort();
    return 0;
}
