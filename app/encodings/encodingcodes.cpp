/*
 * Translates encoding codes into text-store settings and lists the code pages on offer, the known
 * list being built from the menu's.
 */
#include "app/encodings/encodingcodes.h"

TEncodingSetting EncodingFromCode(int code)
{
    switch (code) {
    case -4:
        return {tcSwapUnicode, 0, false};
    case -3:
        return {tcUnicode, 0, false};
    case -2:
        return {tcUTF8, 0, true};
    case -1:
        return {tcUTF8, 0, false};
    default:
        // Any other number passes through unchecked as a code page: 1252 gives 8-bit text in page
        // 1252.
        return {tcAnsi, code, false};
    }
}

const std::vector<TCodePageItem> &CodePageMenuItems()
{
    static const std::vector<TCodePageItem> items = {
        {u"IBM EBCDIC (France)", 1147},
        {u"IBM EBCDIC (Germany)", 1141},
        {u"IBM EBCDIC (UK)", 1146},
        {u"IBM EBCDIC (US)", 1140},
        {u"ISO-8859-1 (Latin 1)", 28591},
        {u"ISO-8859-3 (Latin 3)", 28593},
        {u"ISO-8859-9 (Latin 9)", 28599},
        {u"ISO-8859-15 (Latin 15)", 28605},
        {u"OEM 850", 850},
        {u"OEM 863 (Français)", 863},
        {u"US ASCII", 20127},
        {u"Windows 1252", 1252},
    };
    return items;
}

const std::vector<int> &KnownCodePages()
{
    // Built once, at the first call. The two system pages have no menu entry and are added by
    // hand; the rest follow the menu, so a page added there is known here too.
    static const std::vector<int> pages = [] {
        std::vector<int> all = {0, 1};
        for (const TCodePageItem &item : CodePageMenuItems())
            all.push_back(item.CodePage);
        return all;
    }();
    return pages;
}
