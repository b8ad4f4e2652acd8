/*
 * Keeps five text fields showing one number. Each edit rule reads the field typed in, reduces it
 * to a 32-bit value and has FromValue fill the others; the flag of a typed binary, hexadecimal or
 * octal field is off so that its text stays. A rule that returns a warning does so before
 * FromValue, so the binary, hexadecimal, octal and Roman texts keep their former content.
 */
#include "tools/core/baseconversion.h"

#include "platform/core/runtime.h"

#include <cmath>
#include <limits>

namespace {

QString WithoutLeadingZeros(QString Digits)
{
    // Stopping before the last digit leaves "0" for a text of zeros only; an empty text comes back
    // empty.
    qsizetype first = 0;
    while (first < Digits.size() - 1 && Digits.at(first) == u'0')
        ++first;
    return Digits.mid(first);
}

QString Digits(uint32_t Value, int Base, int Width)
{
    return QString::number(Value, Base).toUpper().rightJustified(Width, u'0');
}

// The Roman form of one decimal digit with its place's symbols for one, five and ten.
QString RomanDigit(int Digit, QChar One, QChar Five, QChar Ten)
{
    switch (Digit) {
    case 1:
        return QString(One);
    case 2:
        return QString(2, One);
    case 3:
        return QString(3, One);
    case 4:
        return QString(One) + Five;
    case 5:
        return QString(Five);
    case 6:
        return QString(Five) + One;
    case 7:
        return QString(Five) + QString(2, One);
    case 8:
        return QString(Five) + QString(3, One);
    case 9:
        return QString(One) + Ten;
    default:
        return QString();
    }
}

// Every field but the decimal one from a value.
void FromValue(TConversionFields &Fields, int32_t Value, bool Bin, bool Hex, bool Oct)
{
    if (Bin)
        Fields.Bin = DecVersBin(Value);
    if (Hex)
        Fields.Hex = DecVersHex(Value);
    if (Oct)
        Fields.Oct = DecVersOct(Value);
    // Above the limit the field shows a placeholder and the note is raised; 0 and negative values
    // give an empty numeral without a note.
    Fields.NoteRomain = Value > kRomainMaxi;
    Fields.Rom = Fields.NoteRomain ? QStringLiteral("???") : NombreRomain(Value);
}

bool ReadInt32(const QString &Text, int32_t &Value)
{
    // Reading into 64 bits first lets 2147483648 be parsed and then refused by the range test
    // instead of wrapping. Value is untouched on failure.
    int64_t v = 0;
    if (!TryStrToInt64(Text, v) || v < std::numeric_limits<int32_t>::min()
        || v > std::numeric_limits<int32_t>::max())
        return false;
    Value = int32_t(v);
    return true;
}

} // namespace

QString DecVersBin(int32_t Value)
{
    // The unsigned cast exposes the two's complement bits: -1 gives 32 ones, 5 gives "101".
    return WithoutLeadingZeros(Digits(uint32_t(Value), 2, 32));
}

QString DecVersHex(int32_t Value)
{
    return WithoutLeadingZeros(Digits(uint32_t(Value), 16, 8));
}

QString DecVersOct(int32_t Value)
{
    return Value > 0 ? QString::number(Value, 8) : QString();
}

int32_t BinVersDec(const QString &Text)
{
    uint32_t value = 0;
    const qsizetype n = Text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const qsizetype place = n - 1 - i;
        // A shift by 32 or more is undefined, so higher places are dropped. Any other character
        // still takes a place: "1x1" gives 4 + 1 = 5.
        if (Text.at(i) == u'1' && place < 32)
            value += uint32_t(1) << place;
    }
    return int32_t(value);
}

int32_t HexVersDec(const QString &Text)
{
    uint32_t value = 0;
    const qsizetype n = Text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const qsizetype place = n - 1 - i;
        const int digit = HexDigitValue(Text.at(i));
        if (digit > 0 && place < 8)
            value += uint32_t(digit) << (4 * place);
    }
    return int32_t(value);
}

QString OctVersDec(const QString &Text)
{
    if (Text.isEmpty())
        return QString();
    double value = 0;
    const qsizetype n = Text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = Text.at(i);
        if (c >= u'0' && c <= u'9')
            value += (c.unicode() - u'0') * std::pow(8.0, double(n - 1 - i));
    }
    return FloatToStr(value);
}

QString NombreRomain(int32_t Value)
{
    if (Value <= 0 || Value > kRomainMaxi)
        return QString();
    // For 1994: 1 gives "M", 19 % 10 = 9 gives "CM", 199 % 10 = 9 gives "XC" and 4 gives "IV", so
    // "MCMXCIV".
    return QString(Value / 1000, u'M') + RomanDigit(Value / 100 % 10, u'C', u'D', u'M')
        + RomanDigit(Value / 10 % 10, u'X', u'L', u'C') + RomanDigit(Value % 10, u'I', u'V', u'X');
}

TConversionWarning DecimalEdited(TConversionFields &Fields)
{
    // Cleared first because the warning return never reaches FromValue and would leave an old note
    // standing.
    Fields.NoteRomain = false;
    if (Trim(Fields.Dec).isEmpty())
        Fields.Dec = QStringLiteral("0");
    int32_t value = 0;
    if (!ReadInt32(Fields.Dec, value))
        return TConversionWarning::NotAnInteger;
    FromValue(Fields, value, true, true, true);
    return TConversionWarning::None;
}

TConversionWarning BinaryEdited(TConversionFields &Fields)
{
    const QString text = Trim(Fields.Bin);
    if (text.isEmpty()) {
        Fields.Dec = QStringLiteral("0");
        FromValue(Fields, 0, false, true, true);
        return TConversionWarning::None;
    }
    int64_t value = 0;
    for (const QChar c : text) {
        value *= 2;
        if (c == u'1')
            ++value;
        // Testing after each digit stops a long text before the 64-bit value can overflow.
        // Characters other than "1" count as zeros.
        if (value > std::numeric_limits<int32_t>::max())
            return TConversionWarning::BinaryTooLarge;
    }
    Fields.Dec = IntToStr(value);
    FromValue(Fields, int32_t(value), false, true, true);
    return TConversionWarning::None;
}

TConversionWarning HexadecimalEdited(TConversionFields &Fields)
{
    const QString text = Trim(Fields.Hex);
    const int32_t value = text.isEmpty() ? 0 : HexVersDec(text);
    Fields.Dec = IntToStr(value);
    FromValue(Fields, value, true, false, true);
    return TConversionWarning::None;
}

TConversionWarning OctalEdited(TConversionFields &Fields)
{
    const QString text = Trim(Fields.Oct);
    Fields.Dec = text.isEmpty() ? QStringLiteral("0") : OctVersDec(text);
    int32_t value = 0;
    // The range test reads the text just stored, so a value too large for 32 bits still shows in
    // the decimal field: octal 20000000000 is 2147483648 and brings the warning.
    if (!ReadInt32(Fields.Dec, value))
        return TConversionWarning::NotAnInteger;
    FromValue(Fields, value, true, true, false);
    return TConversionWarning::None;
}
