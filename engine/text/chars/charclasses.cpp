/*
 * Classifies code units above the header's ASCII table by their Unicode properties, and finds word
 * boundaries from those classes.
 */
#include "engine/text/chars/charclasses.h"

namespace charclass_detail {

bool IsSpaceWide(char16_t c)
{
    return QChar::isSpace(char32_t(c));
}

bool IsDigitWide(char16_t c)
{
    return QChar::isDigit(char32_t(c));
}

bool IsHexDigitWide(char16_t c)
{
    return (c >= 0xFF10 && c <= 0xFF19) || (c >= 0xFF21 && c <= 0xFF26)
        || (c >= 0xFF41 && c <= 0xFF46);
}

bool IsAlphaWide(char16_t c)
{
    return QChar::isLetter(char32_t(c));
}

bool IsWordWide(char16_t c)
{
    switch (c) {
    case 0x00B4:
    case 0x02B9:
    case 0x02CA:
    case 0x0301:
    case 0x0384:
        return true;
    default:
        return QChar::isLetter(char32_t(c)) || QChar::isDigit(char32_t(c));
    }
}

} // namespace charclass_detail

bool IsRightToLeftChar(QChar c)
{
    const QChar::Direction d = c.direction();
    return d == QChar::DirR || d == QChar::DirAL;
}

bool IsWordBoundary(int Pos, const QString &S)
{
    // The guard also keeps both indexes below inside S. In "ab c", Pos 3 compares the blank with b
    // and gives true, while Pos 2 compares b with a and gives false.
    if (Pos <= 1 || Pos > S.size())
        return true;
    return IsWordChar(S[Pos - 1]) != IsWordChar(S[Pos - 2]);
}

QChar UpperChar(QChar c)
{
    return c.toUpper();
}

QChar LowerChar(QChar c)
{
    return c.toLower();
}
