#pragma once
// What the reader and the writer of the text form share: how a Q_PROPERTY is streamed, and
// the raw integer inside enumeration, set, colour and charset values.

#include <QMetaProperty>
#include <QString>
#include <QVariant>
#include <cstdint>

enum class TPropKind {
    Unsupported,
    Bool,
    Integer,
    Float,
    Enum,
    Set,
    Color,
    Charset,
    String,
    StringList,
    Collection,
    ComponentRef,
    SubObject,
    Gadget,
};

TPropKind ClassifyProperty(const QMetaProperty &Property);
// First property of a class that the text form streams (QObject's own are left out).
int FirstStreamedProperty(const QMetaObject &Meta, bool IsGadget);
// Index of the property named Name, ignoring ASCII case; -1 when none.
int FindStreamedProperty(const QMetaObject &Meta, bool IsGadget, QStringView Name);

// The integer stored in an enumeration-like value (enum, flags, TColor, TFontCharset).
int64_t OrdinalOf(const QVariant &Value);
// A value of Type holding Ordinal.
QVariant OrdinalValue(QMetaType Type, int64_t Ordinal);
// Range of the integer types the reader accepts; false for other types.
bool IntegerRange(QMetaType Type, int64_t &Min, int64_t &Max);

// The declared default of a property, as its text-form value; false when none is declared.
bool DeclaredDefault(const QMetaObject &Meta, const char *PropertyName, QString &Text);

// Quoted parts and #codes; longer strings are cut every 64 characters into parts joined by
// " +" and a line break followed by ContinuationIndent.
QString QuoteString(const QString &Value, const QString &ContinuationIndent);
