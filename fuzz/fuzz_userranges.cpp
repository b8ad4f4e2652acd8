// The text forms of markers and user ranges, and the user-range INI section: a record is read
// whole or not at all, a read one writes back to itself, and a loaded section keeps only ranges
// inside the text with start before end.

#include "engine/memo/settings/bookmarks.h"
#include "fuzzsupport.h"
#include "platform/core/exception.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    EnsureFuzzApplication();
    const QString text = QString::fromUtf8(FuzzBytes(data, size));

    TMarker marker(9);
    try {
        marker.SetAsString(text);
        TMarker again;
        again.SetAsString(marker.AsString());
        if (again.AsString() != marker.AsString() || marker.Position() < 0)
            std::abort();
    } catch (const EConvertError &) {
        if (marker.AsString() != TMarker(9).AsString())
            std::abort(); // a refused text changed the marker
    }

    TUserRange range;
    range.SetBounds(3, 4);
    const QString before = range.AsString();
    if (range.SetAsString(text)) {
        TUserRange again;
        if (!again.SetAsString(range.AsString()) || again.AsString() != range.AsString())
            std::abort();
    } else if (range.AsString() != before) {
        std::abort();
    }

    TUserRanges ranges(nullptr);
    ranges.LoadFromIniText(QStringLiteral("[USER_RANGES]\r\n") + text);
    for (int i = 0; i < ranges.Count(); ++i)
        if (ranges.Items(i)->StartPos() < 0
            || ranges.Items(i)->StartPos() >= ranges.Items(i)->EndPos())
            std::abort();
    ranges.LoadFromIniText(text);
    return 0;
}
