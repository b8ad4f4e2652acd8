#pragma once
// Text conversions without widgets: characters to hexadecimal codes and back, URL encoding and
// decoding over UTF-8, and applying a conversion line by line with the breaks kept.

#include <QString>
#include <QStringView>
#include <functional>
#include <optional>

// Each UTF-16 unit as its code in upper-case hexadecimal, at least two digits ("41", "20AC").
QString CaracteresVersHexa(QStringView Text);

// Pairs of hexadecimal digits read from the first, each becoming the character of that code;
// a last single digit is read alone. Empty when a pair is not hexadecimal (nothing changes);
// BadPair, when given, then says where that pair starts.
std::optional<QString> HexaVersCaracteres(QStringView Text, qsizetype *BadPair = nullptr);

// Percent-encoding of the UTF-8 bytes: letters, digits, "-", ".", "_" and "~" are kept, and so
// is a "%" already followed by two hexadecimal digits; every other byte becomes "%XX".
QString EncoderURL(QStringView Text);

// Each "%XX" becomes its byte and the bytes are read as UTF-8; an escape whose byte does not
// belong to a valid UTF-8 sequence is kept as written ("caf%E9" stays). "+" and a lone "%"
// stay.
QString DecoderURL(QStringView Text);

// Applies Convert to each line of Text (without its break) and joins the results with the
// breaks as they were, so the line count and the final break are kept.
QString ConvertLines(QStringView Text, const std::function<QString(QStringView Line)> &Convert);

// The first line break of Text (CR LF, CR or LF); Fallback when it has none.
QString FirstLineBreak(QStringView Text, const QString &Fallback = QStringLiteral("\r\n"));
