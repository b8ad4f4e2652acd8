#pragma once
// The number base conversions of the conversion window, apart from its widgets: whole numbers
// as 32-bit signed values between decimal, binary, hexadecimal, octal and the Roman numeral,
// and the rule each field runs when the user edits it.

#include <QString>

#include <cstdint>

// The 32 binary digits of Value (two's complement), leading zeros removed, at least one digit.
QString DecVersBin(int32_t Value);
// The 8 upper-case hexadecimal digits of Value (two's complement), leading zeros removed.
QString DecVersHex(int32_t Value);
// The octal digits of a positive value; empty for 0 and for a negative one.
QString DecVersOct(int32_t Value);
// Each "1" adds 2 to the power of its place from the right (other characters add nothing), in
// 32-bit arithmetic.
int32_t BinVersDec(const QString &Text);
// Each hexadecimal digit times 16 to the power of its place from the right, in 32-bit
// arithmetic: only the last 8 digits count, read as signed.
int32_t HexVersDec(const QString &Text);
// The sum of each digit times 8 to the power of its place, as a plain number text (a value
// beyond 32 bits stays a number); empty for an empty text.
QString OctVersDec(const QString &Text);
// The Roman numeral of 1 to 9999 (thousands as that many "M"); empty for 0 and below.
QString NombreRomain(int32_t Value);
inline constexpr int32_t kRomainMaxi = 9999;

// The five fields of the window and the Roman note.
struct TConversionFields
{
    QString Dec = QStringLiteral("0");
    QString Bin = QStringLiteral("0");
    QString Hex = QStringLiteral("0");
    QString Rom;
    QString Oct = QStringLiteral("0");
    bool NoteRomain = false;

    bool operator==(const TConversionFields &) const = default;
};

// What an edit asks the window to say.
enum class TConversionWarning {
    None,
    NotAnInteger,  // the value is no 32-bit signed integer
    BinaryTooLarge // a binary value above 2147483647
};

// The rules run on the user's own edit of one field: each sets the other fields from the value
// at once, so an update made by a rule starts no further rule, and the field typed in keeps its
// text (but for the decimal field, which takes "0" back when cleared).
TConversionWarning DecimalEdited(TConversionFields &Fields);
TConversionWarning BinaryEdited(TConversionFields &Fields);
TConversionWarning HexadecimalEdited(TConversionFields &Fields);
TConversionWarning OctalEdited(TConversionFields &Fields);
