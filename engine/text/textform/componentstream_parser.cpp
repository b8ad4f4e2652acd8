/*
 * Turns raw bytes into text and the text form into a tree of objects, properties and values. The
 * parser is recursive descent with one token of lookahead: Next() scans the text into FToken, and
 * the Parse methods decide from that token and leave behind the first token after what they read.
 * FPos and FLine move forward only, so no text is scanned twice. The nesting depth is handed down
 * from call to call, and a failure throws, so a caller gets a complete tree or none.
 */
#include "engine/text/textform/componentstream_parser.h"

#include "platform/core/runtime.h"

#include <QStringDecoder>
#include <cmath>
#include <limits>

namespace {

enum TTokenKind {
    tkEof,
    tkIdent,
    tkInteger,
    tkFloat,
    tkString,
    tkSymbol
};

// Which field counts depends on Kind: Text for tkIdent and tkString, otherwise the field named
// like the kind. Keywords have no kind of their own; they arrive as tkIdent and IsKeyword() tells
// them apart.
struct TToken
{
    TTokenKind Kind = tkEof;
    QString Text; // identifier or decoded string
    char16_t Symbol = 0;
    int64_t Int = 0;
    double Float = 0;
    int Line = 1;
};

bool IsIdentStart(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
}

bool IsIdentChar(QChar c)
{
    return IsIdentStart(c) || (c >= u'0' && c <= u'9');
}

bool IsDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

class TParser
{
public:
    explicit TParser(const QString &Text) : FText(Text) { Next(); }

    TTextObject ParseRoot()
    {
        TTextObject root = ParseObject(0);
        if (FToken.Kind != tkEof)
            Error(QStringLiteral("Text after the end of the object"));
        return root;
    }

private:
    // Reports the line where the current token starts. FToken gets its line before its content is
    // scanned, so lexical errors are placed as well.
    [[noreturn]] void Error(const QString &Message) const
    {
        throw EParserError(QStringLiteral("%1 on line %2").arg(Message).arg(FToken.Line));
    }

    [[noreturn]] void ErrorAt(const QString &Message, int Line) const
    {
        throw EParserError(QStringLiteral("%1 on line %2").arg(Message).arg(Line));
    }

    bool IsSymbol(char16_t c) const { return FToken.Kind == tkSymbol && FToken.Symbol == c; }

    bool IsKeyword(const char *Word) const
    {
        return FToken.Kind == tkIdent
            && FToken.Text.compare(QLatin1String(Word), Qt::CaseInsensitive) == 0;
    }

    void Expect(char16_t c)
    {
        if (!IsSymbol(c))
            Error(QStringLiteral("'%1' expected").arg(QChar(c)));
        Next();
    }

    QString ExpectIdent(const QString &What)
    {
        if (FToken.Kind != tkIdent)
            Error(What + QStringLiteral(" expected"));
        QString s = FToken.Text;
        Next();
        return s;
    }

    void SkipBlanks()
    {
        while (FPos < FText.size()) {
            const QChar c = FText[FPos];
            if (c == u'\n')
                ++FLine;
            if (c.unicode() > 32)
                break;
            ++FPos;
        }
    }

    // One lexical token; a string token is a run of quoted parts and #codes without blanks.
    void Next()
    {
        // Blanks go first so that Line is the line of the token and not of the blanks before it.
        // At the end of the text the fresh token stays tkEof, and further calls give tkEof again.
        SkipBlanks();
        FToken = TToken();
        FToken.Line = FLine;
        if (FPos >= FText.size())
            return;
        const QChar c = FText[FPos];
        if (IsIdentStart(c)) {
            const qsizetype start = FPos;
            // Dots belong to the identifier, so "Font.Color" is one token; the test below refuses
            // "Font." and "Font..Color". Callers that want a plain name must look for dots
            // themselves, as ParseObject() does.
            while (FPos < FText.size() && (IsIdentChar(FText[FPos]) || FText[FPos] == u'.'))
                ++FPos;
            FToken.Kind = tkIdent;
            FToken.Text = FText.mid(start, FPos - start);
            if (FToken.Text.endsWith(u'.') || FToken.Text.contains(QLatin1String("..")))
                Error(QStringLiteral("Invalid identifier"));
            return;
        }
        if (c == u'\'' || c == u'#') {
            ReadString();
            return;
        }
        // A sign belongs to a number only if a digit or $ follows directly. Otherwise + goes on to
        // the symbols, where ParseValue() uses it to join strings, and a lone - is an invalid
        // character.
        if (IsDigit(c) || c == u'$'
            || ((c == u'-' || c == u'+') && FPos + 1 < FText.size()
                && (IsDigit(FText[FPos + 1]) || FText[FPos + 1] == u'$'))) {
            ReadNumber();
            return;
        }
        switch (c.unicode()) {
        case u'=':
        case u':':
        case u'[':
        case u']':
        case u'(':
        case u')':
        case u'{':
        case u'}':
        case u'<':
        case u'>':
        case u',':
        case u'+':
            FToken.Kind = tkSymbol;
            FToken.Symbol = c.unicode();
            ++FPos;
            return;
        default:
            break;
        }
        Error(QStringLiteral("Invalid character #%1").arg(c.unicode()));
    }

    void ReadString()
    {
        QString value;
        for (;;) {
            if (FPos < FText.size() && FText[FPos] == u'\'') {
                ++FPos;
                // Runs between quotes are appended whole; a doubled quote is one quote.
                for (;;) {
                    // For 'it''s' the first run is it; the quote right after the closing one adds
                    // a single ' and the loop goes on with s. For '' the run is empty and the
                    // value stays empty.
                    qsizetype end = FPos;
                    while (end < FText.size() && FText[end] != u'\'' && FText[end] != u'\r'
                        && FText[end] != u'\n')
                        ++end;
                    if (end >= FText.size() || FText[end] != u'\'')
                        Error(QStringLiteral("Unterminated string"));
                    value += QStringView(FText).mid(FPos, end - FPos);
                    FPos = end + 1;
                    if (FPos < FText.size() && FText[FPos] == u'\'') {
                        value += u'\'';
                        ++FPos;
                        continue;
                    }
                    break;
                }
            } else if (FPos < FText.size() && FText[FPos] == u'#') {
                ++FPos;
                int64_t code = 0;
                int digits = 0;
                const bool hex = FPos < FText.size() && FText[FPos] == u'$';
                if (hex)
                    ++FPos;
                while (FPos < FText.size()) {
                    const int d = hex ? HexDigitValue(FText[FPos])
                                      : (IsDigit(FText[FPos]) ? FText[FPos].unicode() - u'0' : -1);
                    if (d < 0)
                        break;
                    // Since the limit is tested after each digit, code is at most 0xFFFF before
                    // this step and cannot overflow. The value is one UTF-16 unit, so a character
                    // beyond U+FFFF takes two codes in a row.
                    code = code * (hex ? 16 : 10) + d;
                    ++digits;
                    ++FPos;
                    if (code > 0xFFFF)
                        Error(QStringLiteral("Invalid character code"));
                }
                if (digits == 0)
                    Error(QStringLiteral("Invalid character code"));
                value += QChar(char16_t(code));
            } else {
                break;
            }
        }
        FToken.Kind = tkString;
        FToken.Text = value;
    }

    void ReadNumber()
    {
        const qsizetype start = FPos;
        bool negative = false;
        if (FText[FPos] == u'-' || FText[FPos] == u'+') {
            negative = FText[FPos] == u'-';
            ++FPos;
        }
        // The largest magnitude allowed is 2^63, one more than int64_t can hold, because -2^63 is
        // a valid value. The positive case is refused after the digits are read.
        constexpr uint64_t limit = uint64_t(std::numeric_limits<int64_t>::max()) + 1;
        uint64_t value = 0;
        if (FText[FPos] == u'$') {
            ++FPos;
            int digits = 0;
            while (FPos < FText.size() && HexDigitValue(FText[FPos]) >= 0) {
                // The next digit shifts value left by four bits, so the top four must be clear.
                // $FFFFFFFFFFFFFFFF still fits and becomes -1; leading zeros cost nothing.
                if (value > (std::numeric_limits<uint64_t>::max() >> 4))
                    Error(QStringLiteral("Integer overflow"));
                value = value * 16 + uint64_t(HexDigitValue(FText[FPos++]));
                ++digits;
            }
            if (digits == 0)
                Error(QStringLiteral("Invalid number"));
            // Hexadecimal literals are bit patterns: $FFFFFFFF is a 32-bit -1 as well.
            FToken.Kind = tkInteger;
            FToken.Int = negative ? -int64_t(value) : int64_t(value);
            return;
        }
        while (FPos < FText.size() && IsDigit(FText[FPos])) {
            const uint64_t d = FText[FPos++].unicode() - u'0';
            // Tests value * 10 + d <= limit without computing it. With value 922337203685477580, a
            // further 8 passes, as (limit - 8) / 10 is that same number, and a further 9 fails, as
            // the quotient is one less.
            if (value > (limit - d) / 10)
                Error(QStringLiteral("Integer overflow"));
            value = value * 10 + d;
        }
        const bool isFloat = FPos < FText.size()
            && (FText[FPos] == u'.' || FText[FPos] == u'e' || FText[FPos] == u'E');
        if (isFloat) {
            if (FText[FPos] == u'.')
                ++FPos;
            while (FPos < FText.size() && IsDigit(FText[FPos]))
                ++FPos;
            if (FPos < FText.size() && (FText[FPos] == u'e' || FText[FPos] == u'E')) {
                ++FPos;
                if (FPos < FText.size() && (FText[FPos] == u'-' || FText[FPos] == u'+'))
                    ++FPos;
                if (FPos >= FText.size() || !IsDigit(FText[FPos]))
                    Error(QStringLiteral("Invalid number"));
                while (FPos < FText.size() && IsDigit(FText[FPos]))
                    ++FPos;
            }
            bool ok = false;
            const double f = FText.mid(start, FPos - start).toDouble(&ok);
            if (!ok || !std::isfinite(f))
                Error(QStringLiteral("Invalid number"));
            FToken.Kind = tkFloat;
            FToken.Float = f;
            return;
        }
        if (!negative && value == limit)
            Error(QStringLiteral("Integer overflow"));
        FToken.Kind = tkInteger;
        // Negates in unsigned arithmetic, because 2^63 has no positive int64_t: 0 - 2^63 wraps to
        // 2^63, whose bit pattern is INT64_MIN.
        FToken.Int = negative ? int64_t(0 - value) : int64_t(value);
    }

    // Guards the stack, as the parser recurses once per level. Objects, lists and collections
    // share the count: the root is depth 0, and 31 is the deepest one allowed.
    void CheckDepth(int Depth) const
    {
        if (Depth >= MaxTextNesting)
            Error(QStringLiteral("Objects nested too deeply"));
    }

    TTextObject ParseObject(int Depth)
    {
        CheckDepth(Depth);
        if (!IsKeyword("object"))
            Error(QStringLiteral("'object' expected"));
        TTextObject obj;
        obj.Line = FToken.Line;
        Next();
        // The first identifier is a name only if a colon follows: "object Box: TPanel" sets both
        // fields, "object TPanel" leaves Name empty.
        QString first = ExpectIdent(QStringLiteral("Class name"));
        if (IsSymbol(u':')) {
            Next();
            obj.Name = first;
            obj.ClassName = ExpectIdent(QStringLiteral("Class name"));
        } else {
            obj.ClassName = first;
        }
        if (obj.Name.contains(u'.') || obj.ClassName.contains(u'.'))
            ErrorAt(QStringLiteral("Invalid object header"), obj.Line);
        // Property lines come before nested objects. After the first child only another object or
        // "end" may follow, so a property line there fails with "'end' expected". The words
        // "object" and "end" cannot serve as property names.
        while (!IsKeyword("end") && !IsKeyword("object")) {
            if (FToken.Kind == tkEof)
                Error(QStringLiteral("'end' expected"));
            obj.Properties.push_back(ParseProperty(Depth));
        }
        while (IsKeyword("object"))
            obj.Children.push_back(ParseObject(Depth + 1));
        if (!IsKeyword("end"))
            Error(QStringLiteral("'end' expected"));
        Next();
        return obj;
    }

    TTextProperty ParseProperty(int Depth)
    {
        TTextProperty prop;
        prop.Line = FToken.Line;
        prop.Path = ExpectIdent(QStringLiteral("Property name"));
        Expect(u'=');
        prop.Value = ParseValue(Depth);
        return prop;
    }

    // Values carry no terminator: the next property name or "end" shows that one is over.
    TTextValue ParseValue(int Depth)
    {
        TTextValue v;
        switch (FToken.Kind) {
        case tkInteger:
            v.Kind = TTextValue::vkInteger;
            v.Int = FToken.Int;
            Next();
            return v;
        case tkFloat:
            v.Kind = TTextValue::vkFloat;
            v.Float = FToken.Float;
            Next();
            return v;
        case tkString:
            v.Kind = TTextValue::vkString;
            v.Str = FToken.Text;
            Next();
            while (IsSymbol(u'+')) {
                Next();
                if (FToken.Kind != tkString)
                    Error(QStringLiteral("String expected"));
                v.Str += FToken.Text;
                Next();
            }
            return v;
        case tkIdent:
            v.Kind = TTextValue::vkIdent;
            v.Str = FToken.Text;
            Next();
            return v;
        case tkSymbol:
            break;
        case tkEof:
            Error(QStringLiteral("Value expected"));
        }
        if (IsSymbol(u'[')) {
            v.Kind = TTextValue::vkSet;
            Next();
            // [] is an empty set. After a comma another name is required, so [a,] fails.
            if (!IsSymbol(u']')) {
                for (;;) {
                    v.Names << ExpectIdent(QStringLiteral("Set member"));
                    if (IsSymbol(u']'))
                        break;
                    Expect(u',');
                }
            }
            Next();
            return v;
        }
        if (IsSymbol(u'(')) {
            CheckDepth(Depth + 1);
            v.Kind = TTextValue::vkList;
            Next();
            // Elements follow each other without a separator: ('a' 'b') has two elements, ('a' +
            // 'b') has one.
            while (!IsSymbol(u')')) {
                if (FToken.Kind == tkEof)
                    Error(QStringLiteral("')' expected"));
                v.Elements.push_back(ParseValue(Depth + 1));
            }
            Next();
            return v;
        }
        if (IsSymbol(u'<')) {
            CheckDepth(Depth + 1);
            v.Kind = TTextValue::vkCollection;
            Next();
            while (!IsSymbol(u'>')) {
                if (!IsKeyword("item"))
                    Error(QStringLiteral("'item' expected"));
                TTextItem item;
                item.Line = FToken.Line;
                Next();
                if (IsSymbol(u'[')) { // an order index some writers put after "item"
                    Next();
                    if (FToken.Kind != tkInteger)
                        Error(QStringLiteral("Integer expected"));
                    Next();
                    Expect(u']');
                }
                while (!IsKeyword("end")) {
                    if (FToken.Kind == tkEof)
                        Error(QStringLiteral("'end' expected"));
                    item.Properties.push_back(ParseProperty(Depth + 1));
                }
                Next();
                v.Items.push_back(std::move(item));
            }
            Next();
            return v;
        }
        if (IsSymbol(u'{')) {
            v.Kind = TTextValue::vkBinary;
            // At this point FToken is { and FPos stands right behind it, since Next() scans no
            // further than its token. ReadBinary() relies on that and goes on from FPos; it loads
            // the following token itself, so no Next() is needed here.
            ReadBinary(v.Bytes);
            return v;
        }
        Error(QStringLiteral("Invalid property value"));
    }

    // Hexadecimal digit pairs up to "}", read from the raw text (line breaks allowed).
    void ReadBinary(QByteArray &Bytes)
    {
        // The high digit of a pair waits here, -1 meaning none. 4A gives 4 * 16 + 10 = 74. Blanks
        // may also part the two digits; a digit still waiting at } is an error, and {} gives no
        // bytes.
        int pending = -1;
        for (;;) {
            if (FPos >= FText.size())
                Error(QStringLiteral("'}' expected"));
            const QChar c = FText[FPos++];
            if (c == u'}')
                break;
            if (c == u'\n')
                ++FLine;
            if (c.unicode() <= 32)
                continue;
            const int d = HexDigitValue(c);
            if (d < 0)
                Error(QStringLiteral("Invalid binary value"));
            if (pending < 0) {
                pending = d;
            } else {
                Bytes.append(char(pending * 16 + d));
                pending = -1;
            }
        }
        if (pending >= 0)
            Error(QStringLiteral("Invalid binary value"));
        Next();
    }

    // A reference, not a copy: the text passed to the constructor must outlive the parser.
    const QString &FText;
    qsizetype FPos = 0;
    int FLine = 1;
    TToken FToken;
};

// Indexed by byte - 0x80, for bytes 0x80 to 0x9F. In Windows-1252 the other bytes equal their code
// point and need no table.
const char16_t Cp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C,
    0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

} // namespace

TTextObject ParseComponentText(const QString &Text)
{
    TParser parser(Text);
    return parser.ParseRoot();
}

QString DecodeComponentText(const QByteArray &Bytes)
{
    // Only the first mark is a mark: a U+FEFF after it is text.
    constexpr auto keepMark = QStringDecoder::Flag::ConvertInitialBom;
    if (Bytes.startsWith("\xEF\xBB\xBF"))
        return QStringDecoder(QStringDecoder::Utf8, keepMark)(Bytes.mid(3));
    if (Bytes.startsWith("\xFF\xFE"))
        return QStringDecoder(QStringDecoder::Utf16LE, keepMark)(Bytes.mid(2));
    if (Bytes.startsWith("\xFE\xFF"))
        return QStringDecoder(QStringDecoder::Utf16BE, keepMark)(Bytes.mid(2));
    // Stateless makes a sequence cut off at the end of the input count as an error. Otherwise the
    // decoder would keep it for a next call, and the text would pass as valid UTF-8.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(Bytes);
    if (!utf8.hasError())
        return text;
    text.resize(Bytes.size());
    QChar *out = text.data();
    for (qsizetype i = 0; i < Bytes.size(); ++i) {
        const uchar b = uchar(Bytes[i]);
        out[i] = (b >= 0x80 && b < 0xA0) ? QChar(Cp1252High[b - 0x80]) : QChar(b);
    }
    return text;
}
