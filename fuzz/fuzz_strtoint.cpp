// StrToInt must either give a value that prints back the same way or raise EConvertError.

#include "platform/core/exception.h"
#include "platform/core/runtime.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        const int v = StrToInt(text);
        if (StrToInt(IntToStr(v)) != v)
            std::abort();
    } catch (const EConvertError &) {}
    return 0;
}
