/*
 * Translates between Qt's meta-object data and the text form, as free functions without shared
 * state. ClassifyProperty() sorts a property into the kind that decides how it is streamed, and
 * FindStreamedProperty() maps a name from the text to a property index. OrdinalOf() and
 * OrdinalValue() are a pair that moves raw integers out of and into variants by size alone.
 * QuoteString() writes strings in the syntax that ParseValue() joins back into one.
 */
#include "engine/text/textform/componentstream_props.h"

#include "platform/core/collection.h"
#include "platform/core/colors.h"
#include "platform/core/component.h"

#include <QStringList>
#include <cstring>

// The order of the tests matters. A flag type counts as an enum type for Qt too, so isFlagType()
// has to come first, or sets would be classified as Enum.
TPropKind ClassifyProperty(const QMetaProperty &Property)
{
    const QMetaType type = Property.metaType();
    if (type == QMetaType::fromType<TColor>())
        return TPropKind::Color;
    if (type == QMetaType::fromType<TFontCharset>())
        return TPropKind::Charset;
    if (Property.isFlagType())
        return TPropKind::Set;
    if (Property.isEnumType())
        return TPropKind::Enum;
    switch (type.id()) {
    case QMetaType::Bool:
        return TPropKind::Bool;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::SChar:
    case QMetaType::Char:
        return TPropKind::Integer;
    case QMetaType::Double:
    case QMetaType::Float:
        return TPropKind::Float;
    case QMetaType::QString:
        return TPropKind::String;
    case QMetaType::QStringList:
        return TPropKind::StringList;
    default:
        break;
    }
    if (type.flags() & QMetaType::PointerToQObject) {
        const QMetaObject *meta = type.metaObject();
        if (!meta)
            return TPropKind::Unsupported;
        if (meta->inherits(&TCollection::staticMetaObject))
            return TPropKind::Collection;
        // A writable component pointer is a reference that can be redirected; a read-only one is a
        // part whose own properties are set in place.
        if (meta->inherits(&TComponent::staticMetaObject) && Property.isWritable())
            return TPropKind::ComponentRef;
        return TPropKind::SubObject;
    }
    if ((type.flags() & QMetaType::IsGadget) && type.metaObject())
        return TPropKind::Gadget;
    return TPropKind::Unsupported;
}

int FirstStreamedProperty(const QMetaObject &Meta, bool IsGadget)
{
    Q_UNUSED(Meta);
    // Property indexes start with those of the base class, so QObject's count is the index of the
    // first one beyond it. Gadgets do not derive from QObject and start at 0.
    return IsGadget ? 0 : QObject::staticMetaObject.propertyCount();
}

int FindStreamedProperty(const QMetaObject &Meta, bool IsGadget, QStringView Name)
{
    const int first = FirstStreamedProperty(Meta, IsGadget);
    const int exact = Meta.indexOfProperty(Name.toLatin1().constData());
    if (exact >= first)
        return exact;
    // Runs from the last index down, so a property redeclared in a derived class wins over the
    // inherited one.
    for (int i = Meta.propertyCount() - 1; i >= first; --i)
        if (QLatin1String(Meta.property(i).name()).compare(Name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int64_t OrdinalOf(const QVariant &Value)
{
    const void *p = Value.constData();
    switch (Value.metaType().sizeOf()) {
    case 1: {
        uint8_t v;
        std::memcpy(&v, p, 1);
        return int64_t(v); // one-byte values (charsets) are unsigned
    }
    case 2: {
        int16_t v;
        std::memcpy(&v, p, 2);
        return v;
    }
    case 4: {
        int32_t v;
        std::memcpy(&v, p, 4);
        return v;
    }
    case 8: {
        int64_t v;
        std::memcpy(&v, p, 8);
        return v;
    }
    default:
        return 0;
    }
}

QVariant OrdinalValue(QMetaType Type, int64_t Ordinal)
{
    // Keeps the low bytes that fit Type: 4294967295 in a 4-byte type is stored as -1. A size other
    // than 1, 2, 4 or 8 leaves the default value.
    QVariant v(Type);
    void *p = v.data();
    switch (Type.sizeOf()) {
    case 1: {
        const auto x = uint8_t(Ordinal);
        std::memcpy(p, &x, 1);
        break;
    }
    case 2: {
        const auto x = int16_t(Ordinal);
        std::memcpy(p, &x, 2);
        break;
    }
    case 4: {
        const auto x = int32_t(Ordinal);
        std::memcpy(p, &x, 4);
        break;
    }
    case 8:
        std::memcpy(p, &Ordinal, 8);
        break;
    default:
        break;
    }
    return v;
}

bool IntegerRange(QMetaType Type, int64_t &Min, int64_t &Max)
{
    switch (Type.id()) {
    case QMetaType::Int:
        Min = INT32_MIN, Max = INT32_MAX;
        return true;
    case QMetaType::UInt:
        Min = 0, Max = UINT32_MAX;
        return true;
    case QMetaType::LongLong:
        Min = INT64_MIN, Max = INT64_MAX;
        return true;
    case QMetaType::ULongLong:
        // Bounds and parsed integers are int64_t, so the upper half of the unsigned range is out
        // of reach.
        Min = 0, Max = INT64_MAX;
        return true;
    case QMetaType::Short:
        Min = INT16_MIN, Max = INT16_MAX;
        return true;
    case QMetaType::UShort:
        Min = 0, Max = UINT16_MAX;
        return true;
    case QMetaType::UChar:
        Min = 0, Max = UINT8_MAX;
        return true;
    case QMetaType::SChar:
    case QMetaType::Char:
        Min = INT8_MIN, Max = INT8_MAX;
        return true;
    default:
        return false;
    }
}

bool DeclaredDefault(const QMetaObject &Meta, const char *PropertyName, QString &Text)
{
    const QByteArray key = QByteArray("Default.") + PropertyName;
    // Qt searches from the class itself up through its bases, so a derived class can declare
    // another default for an inherited property.
    const int i = Meta.indexOfClassInfo(key.constData());
    if (i < 0)
        return false;
    Text = QString::fromUtf8(Meta.classInfo(i).value());
    return true;
}

QString QuoteString(const QString &Value, const QString &ContinuationIndent)
{
    if (Value.isEmpty())
        return QStringLiteral("''");
    constexpr qsizetype LineLength = 64;
    QString out;
    out.reserve(Value.size() + 8);
    // Counts source characters, before escaping: 130 characters give parts of 64, 64 and 2.
    for (qsizetype start = 0; start < Value.size(); start += LineLength) {
        if (start > 0) {
            out += QStringLiteral(" +\r\n");
            out += ContinuationIndent;
        }
        const qsizetype end = qMin(Value.size(), start + LineLength);
        bool quoted = false;
        for (qsizetype i = start; i < end; ++i) {
            const char16_t c = Value[i].unicode();
            // Printable ASCII goes between quotes, the rest becomes decimal codes: it's followed
            // by a line feed gives 'it''s'#10. An open quote must be closed before a code and at
            // the end of the part.
            if (c >= 32 && c < 127) {
                if (!quoted) {
                    out += u'\'';
                    quoted = true;
                }
                if (c == u'\'')
                    out += u'\'';
                out += QChar(c);
            } else {
                if (quoted) {
                    out += u'\'';
                    quoted = false;
                }
                out += u'#';
                out += QString::number(c);
            }
        }
        if (quoted)
            out += u'\'';
    }
    return out;
}
