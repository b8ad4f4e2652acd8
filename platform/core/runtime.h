#pragma once
// The run-time helpers every unit of the program relies on: conversions, trimming, rounding and
// formatting with the exact results stored files and settings depend on (halves round to even,
// Trim removes every control character). These work on whole strings and values.

#include <QDateTime>
#include <QString>
#include <cstdint>

QString IntToStr(int64_t value);
// Hexadecimal, upper case, padded with zeros to at least `digits` characters.
QString IntToHex(int64_t value, int digits);

// Decimal, or hexadecimal after "$", "0x" or "x"; an optional sign; leading blanks allowed.
// Raises EConvertError "'text' is not a valid integer value" on anything else or on overflow.
int StrToInt(const QString &text);
// The value of one hexadecimal digit (0-9, a-f, A-F), -1 for any other character.
int HexDigitValue(QChar c);
int StrToIntDef(const QString &text, int defaultValue);
int64_t StrToInt64(const QString &text);
int64_t StrToInt64Def(const QString &text, int64_t defaultValue);
// The non-throwing form behind the others.
bool TryStrToInt64(const QString &text, int64_t &value);

// General format, 15 significant digits, scientific ("1E20", "1.5E-6") for very large or
// small values, with the locale's decimal separator.
QString FloatToStr(double value);

// Remove every character up to the blank (codes 0..32) at one or both ends.
QString Trim(const QString &s);
QString TrimLeft(const QString &s);
QString TrimRight(const QString &s);

// ASCII letters only.
QString UpperCase(const QString &s);
QString LowerCase(const QString &s);
int CompareText(const QString &a, const QString &b);
bool SameText(const QString &a, const QString &b);

// Unicode and the user's locale.
QString AnsiUpperCase(const QString &s);
QString AnsiLowerCase(const QString &s);
int AnsiCompareText(const QString &a, const QString &b);
int AnsiCompareStr(const QString &a, const QString &b);
bool AnsiSameText(const QString &a, const QString &b);

// Halves go to the even neighbour: Round(2.5) = 2, Round(3.5) = 4.
int64_t Round(double value);
int64_t Trunc(double value);

// Patterns: d dd ddd dddd, m mm mmm mmmm (minutes right after an hour), yy yyyy, h hh, n nn,
// s ss, z zzz, text in single or double quotes; every other character is copied.
QString FormatDateTime(const QString &pattern, const QDateTime &when);
