#pragma once
// What the status bar shows of a document's line ends (panel 6) and coding (panel 7), and the
// conversion of a text's line breaks that the line-end commands make in memory.

#include "engine/text/chars/textcoding.h"

#include <QString>

// "WIN" for CR LF, "MAC" for CR, "UNIX" for LF, empty for mixed.
QString LineEndLabel(TTextFormat Format);
// "ANSI" or "OEM" (only the system OEM page, 1), "UNI", "UNI BE", "UTF8" or "UTF8 sans BOM".
QString CodingLabel(TTextCoding Coding, int CodePage, bool NoBOM);
// Every CR LF, CR and LF of Text as the format's break (tfDefault leaves the text as it is).
// Other characters, trailing blanks included, stay.
QString ConvertLineEnds(const QString &Text, TTextFormat Format);
