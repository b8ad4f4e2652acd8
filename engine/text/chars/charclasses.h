#pragma once
// What the engine calls a space, a line break, a digit, a letter or a word character. Every
// test is on one UTF-16 code unit; the locale classes come from Unicode categories, with an
// ASCII table in front because the analysis asks these questions for every character.

#include <QChar>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>

class QObject;

// Lets an editor control override the word-character test.
using TCheckCharEvent = std::function<void(QObject *Sender, uint16_t C, bool &IsWord)>;

namespace charclass_detail {
enum : uint8_t {
    kSpace = 1,
    kDigit = 2,
    kHexDigit = 4,
    kAlpha = 8,
    kWord = 16,
    kAsciiIdent = 32,
    kAsciiLetter = 64,
    kLineBreak = 128,
};

constexpr uint8_t ClassesOf(int c)
{
    uint8_t r = 0;
    const bool upper = c >= 'A' && c <= 'Z';
    const bool lower = c >= 'a' && c <= 'z';
    const bool digit = c >= '0' && c <= '9';
    if (c == ' ' || (c >= 9 && c <= 13))
        r |= kSpace;
    if (digit || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'))
        r |= kHexDigit;
    if (digit)
        r |= kDigit;
    if (upper || lower)
        r |= kAlpha;
    if (upper || lower || digit || c == '_' || c == '$')
        r |= kWord;
    if (upper || lower || digit || c == '_')
        r |= kAsciiIdent;
    if (upper || lower || c == '_')
        r |= kAsciiLetter;
    if (c == 10 || c == 13)
        r |= kLineBreak;
    return r;
}

constexpr std::array<uint8_t, 128> MakeAsciiClasses()
{
    std::array<uint8_t, 128> t {};
    for (int i = 0; i < 128; ++i)
        t[i] = ClassesOf(i);
    return t;
}

inline constexpr std::array<uint8_t, 128> kAsciiClasses = MakeAsciiClasses();

bool IsSpaceWide(char16_t c);
bool IsDigitWide(char16_t c);
bool IsHexDigitWide(char16_t c);
bool IsAlphaWide(char16_t c);
bool IsWordWide(char16_t c);

inline bool HasClass(char16_t c, uint8_t cls)
{
    return (kAsciiClasses[c] & cls) != 0;
}
} // namespace charclass_detail

// Blanks, tabs, line breaks and the other Unicode separators.
inline bool IsSpaceChar(QChar c)
{
    const char16_t u = c.unicode();
    return u < 128 ? charclass_detail::HasClass(u, charclass_detail::kSpace)
                   : charclass_detail::IsSpaceWide(u);
}

// LF, CR, U+0085, U+2028, U+2029.
inline bool IsLineBreakChar(QChar c)
{
    const char16_t u = c.unicode();
    return u == 10 || u == 13 || u == 0x85 || u == 0x2028 || u == 0x2029;
}

inline bool IsDigitChar(QChar c)
{
    const char16_t u = c.unicode();
    return u < 128 ? charclass_detail::HasClass(u, charclass_detail::kDigit)
                   : charclass_detail::IsDigitWide(u);
}

// 0-9, a-f, A-F and their full-width forms.
inline bool IsHexDigitChar(QChar c)
{
    const char16_t u = c.unicode();
    return u < 128 ? charclass_detail::HasClass(u, charclass_detail::kHexDigit)
                   : charclass_detail::IsHexDigitWide(u);
}

inline bool IsAlphaChar(QChar c)
{
    const char16_t u = c.unicode();
    return u < 128 ? charclass_detail::HasClass(u, charclass_detail::kAlpha)
                   : charclass_detail::IsAlphaWide(u);
}

// A letter or digit, or one of $ _ U+00B4 U+02B9 U+02CA U+0301 U+0384.
inline bool IsWordChar(QChar c)
{
    const char16_t u = c.unicode();
    return u < 128 ? charclass_detail::HasClass(u, charclass_detail::kWord)
                   : charclass_detail::IsWordWide(u);
}

// A-Z a-z 0-9 _
inline bool IsAsciiIdentChar(QChar c)
{
    const char16_t u = c.unicode();
    return u < 128 && charclass_detail::HasClass(u, charclass_detail::kAsciiIdent);
}

// A-Z a-z _
inline bool IsAsciiLetter(QChar c)
{
    const char16_t u = c.unicode();
    return u < 128 && charclass_detail::HasClass(u, charclass_detail::kAsciiLetter);
}

inline bool IsAsciiDigit(QChar c)
{
    const char16_t u = c.unicode();
    return u >= u'0' && u <= u'9';
}

// Characters of right-to-left scripts (Hebrew, Arabic, ...).
bool IsRightToLeftChar(QChar c);

// True at position 1, past the end, and where the word class changes between Pos-1 and Pos
// (1-based positions).
bool IsWordBoundary(int Pos, const QString &S);

// One character in, one character out: no case change that would change the length.
QChar UpperChar(QChar c);
QChar LowerChar(QChar c);
inline QChar AsWideChar(QChar c)
{
    return c;
}
