#pragma once
// The text form of components, parsed into a tree before anything is assigned: a text that is
// not valid text form fails here as a whole (EParserError), before any object changes.
// Input is untrusted (users share lexer files): nesting is capped, numbers and character codes
// are range-checked, and every failure is an exception with the line it happened on.

#include "platform/core/exception.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

class EParserError : public Exception
{
public:
    using Exception::Exception;
};

struct TTextProperty;

// One collection item: its property lines.
struct TTextItem
{
    std::vector<TTextProperty> Properties;
    int Line = 0;
};

struct TTextValue
{
    enum TKind {
        vkInteger,
        vkFloat,
        vkString,
        vkIdent,
        vkSet,
        vkList,
        vkCollection,
        vkBinary
    };
    TKind Kind = vkInteger;
    int64_t Int = 0;
    double Float = 0;
    QString Str;                      // string, or identifier (possibly dotted)
    QStringList Names;                // set members
    std::vector<TTextValue> Elements; // list elements
    std::vector<TTextItem> Items;     // collection items
    QByteArray Bytes;                 // binary value
};

struct TTextProperty
{
    QString Path; // "Name" or "Font.Color" or "TagList.Strings"
    TTextValue Value;
    int Line = 0;
};

struct TTextObject
{
    QString Name; // empty when the header has no name
    QString ClassName;
    std::vector<TTextProperty> Properties;
    std::vector<TTextObject> Children;
    int Line = 0;
};

// Objects and collections nested deeper than this are refused.
constexpr int MaxTextNesting = 32;

// Parses exactly one top-level object (trailing blanks allowed).
TTextObject ParseComponentText(const QString &Text);

// Bytes of a file to text: byte-order mark when present, else UTF-8 when valid, else
// Windows-1252.
QString DecodeComponentText(const QByteArray &Bytes);
