// Writing the text form: one line per stored property, in declaration order.

#include "engine/text/textform/componentstream.h"
#include "engine/text/textform/componentstream_props.h"

#include "platform/core/collection.h"
#include "platform/core/colors.h"
#include "platform/core/runtime.h"

#include <QMetaEnum>

namespace {

// Two spaces per nesting level, so level 3 gives six.
QString Indent(int Level)
{
    return QString(Level * 2, u' ');
}

// Builds the whole text in FOut by recursion: objects hold properties, properties may hold
// sub-objects, gadgets or collections, and these come back to WriteProperties. One instance serves
// one call of WriteComponentText, since FOut is never cleared.
class TWriter
{
public:
    explicit TWriter(TComponent *Root) : FRoot(Root) {}

    // Writes one object block: header, properties, design position, children, then "end" at the
    // header's own indent. A component without a name gets no colon, so the header is just
    // "object" and the class name.
    void WriteObject(TComponent *Component, int Level)
    {
        FOut += Indent(Level);
        FOut += QStringLiteral("object ");
        if (!Component->Name().isEmpty()) {
            FOut += Component->Name();
            FOut += QStringLiteral(": ");
        }
        FOut += Component->ClassName();
        FOut += QStringLiteral("\r\n");
        WriteProperties(Component, Component->metaObject(), QString(), Level + 1);
        if (Component->HasDesignInfo()) {
            Line(Level + 1, QStringLiteral("Left"), IntToStr(Component->DesignLeft()));
            Line(Level + 1, QStringLiteral("Top"), IntToStr(Component->DesignTop()));
        }
        // Children come after every property of their parent and sit one level deeper, so a child
        // of the top object is indented by two spaces and its properties by four.
        for (TComponent *child : Component->GetChildren())
            WriteObject(child, Level + 1);
        FOut += Indent(Level);
        FOut += QStringLiteral("end\r\n");
    }

    QString Text() const { return FOut; }

private:
    void Line(int Level, const QString &Path, const QString &Value)
    {
        FOut += Indent(Level);
        FOut += Path;
        FOut += QStringLiteral(" = ");
        FOut += Value;
        FOut += QStringLiteral("\r\n");
    }

    // Object or Gadget (exactly one set) with its class Meta.
    void WriteProperties(QObject *Object, const QMetaObject *Meta, const QString &Prefix, int Level,
        const void *Gadget = nullptr)
    {
        // propertyCount() includes inherited properties, and Qt numbers those of the base classes
        // first, so base properties precede the ones a class adds.
        for (int i = FirstStreamedProperty(*Meta, Gadget); i < Meta->propertyCount(); ++i) {
            const QMetaProperty p = Meta->property(i);
            if (!p.isReadable() || !p.isStored())
                continue;
            // A gadget has no QObject to ask, so its property is read straight from the memory
            // behind Gadget. The prefix already ends in a dot: "Font." and "Size" give the path
            // "Font.Size".
            const QVariant value = Gadget ? p.readOnGadget(Gadget) : p.read(Object);
            WriteProperty(*Meta, p, value, Prefix + QLatin1String(p.name()), Level);
        }
    }

    void WriteProperty(const QMetaObject &Meta, const QMetaProperty &P, const QVariant &Value,
        const QString &Path, int Level)
    {
        // Kinds with a layout of their own write themselves and return. The others leave the
        // switch and share the one-line form below, where a value equal to its declared default is
        // left out.
        switch (ClassifyProperty(P)) {
        case TPropKind::Unsupported:
            return;
        case TPropKind::String: {
            const QString s = Value.toString();
            // An empty string writes no line at all. The deeper indent is handed to QuoteString
            // along with the text.
            if (!s.isEmpty())
                Line(Level, Path, QuoteString(s, Indent(Level + 1)));
            return;
        }
        case TPropKind::StringList:
            WriteStrings(Value.toStringList(), Path, Level);
            return;
        case TPropKind::Collection:
            // Unlike strings and string lists, an empty or null collection still gets a line, " =
            // <>".
            WriteCollection(qobject_cast<TCollection *>(Value.value<QObject *>()), Path, Level);
            return;
        case TPropKind::ComponentRef:
            // A null reference, or an object that is not a component, leaves no line.
            if (auto *c = qobject_cast<TComponent *>(Value.value<QObject *>()))
                Line(Level, Path, ReferenceName(c));
            return;
        case TPropKind::SubObject:
            // A sub-object opens no block of its own: its properties become dotted paths at the
            // same level as the owner's.
            if (QObject *sub = Value.value<QObject *>())
                WriteProperties(sub, sub->metaObject(), Path + u'.', Level);
            return;
        case TPropKind::Gadget:
            // constData() points into the variant held by the calling loop in WriteProperties,
            // which stays alive until this nested call returns.
            WriteProperties(
                nullptr, Value.metaType().metaObject(), Path + u'.', Level, Value.constData());
            return;
        default:
            break;
        }
        const QString text = OrdinalText(P, Value);
        QString defaultText;
        // The comparison is between texts, so a default suppresses the line only if it is spelled
        // exactly as OrdinalText spells the value. A property with no declared default is written
        // whatever its value.
        if (DeclaredDefault(Meta, P.name(), defaultText) && defaultText == text)
            return;
        Line(Level, Path, text);
    }

    static QString OrdinalText(const QMetaProperty &P, const QVariant &Value)
    {
        switch (ClassifyProperty(P)) {
        case TPropKind::Bool:
            return Value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        case TPropKind::Integer:
            // Unsigned 64-bit values need their own branch: anything above 9223372036854775807
            // would turn negative through toLongLong().
            return P.metaType().id() == QMetaType::ULongLong ? QString::number(Value.toULongLong())
                                                             : IntToStr(Value.toLongLong());
        case TPropKind::Float:
            return FloatText(Value.toDouble());
        case TPropKind::Enum: {
            const QMetaEnum e = P.enumerator();
            const char *key = e.valueToKey(int(OrdinalOf(Value)));
            // A value that matches no key of the enumeration is written as its number.
            return key ? QString::fromLatin1(key) : IntToStr(OrdinalOf(Value));
        }
        case TPropKind::Set: {
            const QMetaEnum e = P.enumerator();
            const int64_t bits = OrdinalOf(Value);
            QStringList members;
            for (int k = 0; k < e.keyCount(); ++k) {
                const int v = e.value(k);
                // v & (v - 1) is zero only for a single bit: 4 & 3 is 0, so key 4 counts, while 6
                // & 5 is 4, so a key combining 2 and 4 is passed over. Bits 5 with keys 1, 2, 4
                // and 6 thus list the keys for 1 and 4. Zero keys are skipped too, and an empty
                // set becomes "[]".
                if (v != 0 && (v & (v - 1)) == 0 && (bits & v))
                    members << QString::fromLatin1(e.key(k));
            }
            return u'[' + members.join(QStringLiteral(", ")) + u']';
        }
        case TPropKind::Color: {
            const auto color = TColor(int32_t(OrdinalOf(Value)));
            QString ident;
            if (ColorToIdent(color, ident))
                return ident;
            // The number is the signed 32-bit value, so a colour 0xFF000000 without an identifier
            // is written as -16777216.
            return IntToStr(int32_t(color));
        }
        case TPropKind::Charset: {
            const auto charset = TFontCharset(uint8_t(OrdinalOf(Value)));
            QString ident;
            if (CharsetToIdent(charset, ident))
                return ident;
            return IntToStr(int(charset));
        }
        default:
            return QString();
        }
    }

    // Always with a decimal point, so the reader sees a float; C locale.
    static QString FloatText(double v)
    {
        // Seventeen significant digits are enough to get the same double back. A whole value such
        // as 2 comes out as "2" and gains ".0"; 1e+20 already has an exponent and stays as it is.
        QString s = QString::number(v, 'g', 17);
        if (!s.contains(u'.') && !s.contains(u'e'))
            s += QStringLiteral(".0");
        return s;
    }

    void WriteStrings(const QStringList &List, const QString &Path, int Level)
    {
        // An empty list writes nothing. Otherwise each string stands on its own line one level
        // deeper, and the closing bracket follows the last string directly.
        if (List.isEmpty())
            return;
        FOut += Indent(Level);
        FOut += Path;
        FOut += QStringLiteral(".Strings = (");
        for (const QString &s : List) {
            FOut += QStringLiteral("\r\n");
            FOut += Indent(Level + 1);
            FOut += QuoteString(s, Indent(Level + 2));
        }
        FOut += QStringLiteral(")\r\n");
    }

    void WriteCollection(TCollection *Collection, const QString &Path, int Level)
    {
        FOut += Indent(Level);
        FOut += Path;
        FOut += QStringLiteral(" = <");
        if (!Collection || Collection->Count() == 0) {
            FOut += QStringLiteral(">\r\n");
            return;
        }
        for (int i = 0; i < Collection->Count(); ++i) {
            TCollectionItem *item = Collection->Items(i);
            FOut += QStringLiteral("\r\n");
            FOut += Indent(Level + 1);
            FOut += QStringLiteral("item\r\n");
            // An item is a scope of its own, so its paths start again from an empty prefix. A
            // collection inside an item comes back to WriteCollection through WriteProperty, two
            // levels deeper.
            WriteProperties(item, item->metaObject(), QString(), Level + 2);
            FOut += Indent(Level + 1);
            // No line break here: the next item supplies it, and after the last one the bracket
            // follows at once, giving "end>".
            FOut += QStringLiteral("end");
        }
        FOut += QStringLiteral(">\r\n");
    }

    QString ReferenceName(TComponent *C) const
    {
        // The plain name is used for the root, for what the root owns and for a component without
        // an owner. Anything else gets its direct owner's name in front, as in "Frame1.Edit1";
        // owners further up are not written.
        if (C == FRoot || C->Owner() == FRoot || !C->Owner())
            return C->Name();
        return C->Owner()->Name() + u'.' + C->Name();
    }

    TComponent *FRoot;
    QString FOut;
};

} // namespace

// Component must not be null. Without a Root its owner takes that part, so references to siblings
// are written as plain names; a component without an owner is its own root.
QString WriteComponentText(TComponent *Component, TComponent *Root)
{
    if (!Root)
        Root = Component->Owner() ? Component->Owner() : Component;
    Component->SetComponentStateFlag(csWriting, true);
    TWriter writer(Root);
    try {
        writer.WriteObject(Component, 0);
    } catch (...) {
        // The flag must come off on failure as well, or the component would go on counting as
        // being written after the exception has passed.
        Component->SetComponentStateFlag(csWriting, false);
        throw;
    }
    Component->SetComponentStateFlag(csWriting, false);
    return writer.Text();
}
