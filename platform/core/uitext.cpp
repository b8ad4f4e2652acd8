/*
 * Serves interface texts through one replaceable lookup shared by all callers, falling back to the
 * caller's own text.
 */
#include "platform/core/uitext.h"

namespace {
TUiTextLookup &Lookup()
{
    // Built on first call, so it exists even for a caller running during static initialization.
    static TUiTextLookup lookup;
    return lookup;
}
} // namespace

void SetUiTextLookup(TUiTextLookup lookup)
{
    Lookup() = std::move(lookup);
}

QString UiText(const QString &section, const QString &key, const QString &builtIn)
{
    if (const TUiTextLookup &lookup = Lookup()) {
        QString value = lookup(section, key);
        if (!value.isEmpty())
            return value;
    }
    return builtIn;
}

QString UiText(
    const QString &section, const QString &key, const QString &builtIn, const QString &arg)
{
    QString text = UiText(section, key, builtIn);
    text.replace(QLatin1String("$1"), arg);
    return text;
}
