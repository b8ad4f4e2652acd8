#pragma once
// The encoding code that the encoding menu and the automatic detection use: -4 UTF-16
// big-endian, -3 UTF-16 little-endian, -2 UTF-8 without byte-order mark, -1 UTF-8, and any
// other value an 8-bit code page by number (0 the system ANSI page, 1 the system OEM page).

#include "engine/text/chars/textcoding.h"

#include <QString>
#include <vector>

struct TEncodingSetting
{
    TTextCoding Coding = tcAnsi;
    int CodePage = 0; // for 8-bit text; 0 for the others (the system ANSI page)
    bool NoBOM = false;
};

// What a document's text store is given for an encoding code.
TEncodingSetting EncodingFromCode(int code);

// One entry of the menu of code pages: caption (built-in French) and code-page number.
struct TCodePageItem
{
    const char16_t *Caption;
    int CodePage;
};

// The code pages a user can pick, in menu order.
const std::vector<TCodePageItem> &CodePageMenuItems();

// Every code page that start-up and the encoding menus may hand to the conversion layer.
const std::vector<int> &KnownCodePages();
