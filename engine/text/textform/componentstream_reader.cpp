// Reading the text form into live objects: property lines through the meta-object system,
// nested objects of the registered classes only, references fixed up at the end.

#include "engine/text/textform/componentstream.h"
#include "engine/text/textform/componentstream_props.h"

#include "platform/core/classname.h"
#include "platform/core/collection.h"
#include "platform/core/colors.h"

#include <QHash>
#include <QMetaEnum>
#include <utility>

namespace {

// Container class -> classes allowed inside its text form.
QHash<const QMetaObject *, std::vector<const QMetaObject *>> &ChildClasses()
{
    // A local static is built on first use, so registering works even while other globals are
    // being initialised.
    static QHash<const QMetaObject *, std::vector<const QMetaObject *>> table;
    return table;
}

[[noreturn]] void BadValue()
{
    throw EReadError(QStringLiteral("Invalid property value"));
}

// Used just to choose a clearer message for a property that was not found. The class info comes
// from the nearest class that declares Events; lists further up are not merged.
bool EventNamed(const QMetaObject &Meta, const QString &Name)
{
    const int i = Meta.indexOfClassInfo("Events");
    if (i < 0)
        return false;
    const QStringList events = QString::fromLatin1(Meta.classInfo(i).value()).split(u',');
    for (const QString &e : events)
        if (e.trimmed().compare(Name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool IdentIs(const TTextValue &Value, const char *Word)
{
    return Value.Kind == TTextValue::vkIdent
        && Value.Str.compare(QLatin1String(Word), Qt::CaseInsensitive) == 0;
}

int64_t EnumKey(const QMetaEnum &Enum, const QString &Name)
{
    for (int k = 0; k < Enum.keyCount(); ++k)
        if (QLatin1String(Enum.key(k)).compare(Name, Qt::CaseInsensitive) == 0)
            return Enum.value(k);
    BadValue();
}

// Converts a parsed value to what a property of that kind and type holds.
QVariant ConvertValue(const QMetaProperty &P, TPropKind Kind, const TTextValue &V)
{
    switch (Kind) {
    case TPropKind::Bool:
        if (IdentIs(V, "True"))
            return true;
        if (IdentIs(V, "False"))
            return false;
        BadValue();
    case TPropKind::Integer: {
        // The range is checked before the conversion, so convert() has nothing to cut off: 300 for
        // a UChar property is above hi = 255 and is refused.
        int64_t lo = 0, hi = 0;
        if (V.Kind != TTextValue::vkInteger || !IntegerRange(P.metaType(), lo, hi) || V.Int < lo
            || V.Int > hi)
            BadValue();
        QVariant v(qlonglong(V.Int));
        v.convert(P.metaType());
        return v;
    }
    case TPropKind::Float: {
        // The lexer reads 10 as an integer, so whole numbers are accepted as well.
        double d = 0;
        if (V.Kind == TTextValue::vkFloat)
            d = V.Float;
        else if (V.Kind == TTextValue::vkInteger)
            d = double(V.Int);
        else
            BadValue();
        QVariant v(d);
        v.convert(P.metaType());
        return v;
    }
    case TPropKind::Enum:
        if (V.Kind != TTextValue::vkIdent)
            BadValue();
        return OrdinalValue(P.metaType(), EnumKey(P.enumerator(), V.Str));
    case TPropKind::Set: {
        if (V.Kind != TTextValue::vkSet)
            BadValue();
        // [] gives 0, which clears the set. A name given twice changes nothing; keys with values 1
        // and 4 give 5.
        int64_t bits = 0;
        for (const QString &m : V.Names)
            bits |= EnumKey(P.enumerator(), m);
        return OrdinalValue(P.metaType(), bits);
    }
    case TPropKind::Color: {
        // The integer may be signed or unsigned 32-bit: -1 and $FFFFFFFF, parsed as 4294967295,
        // end as the same uint32_t.
        TColor c = clBlack;
        if (V.Kind == TTextValue::vkIdent) {
            if (!IdentToColor(V.Str, c))
                BadValue();
        } else if (V.Kind == TTextValue::vkInteger && V.Int >= INT32_MIN && V.Int <= UINT32_MAX) {
            c = MakeColor(uint32_t(V.Int));
        } else {
            BadValue();
        }
        return QVariant::fromValue(c);
    }
    case TPropKind::Charset: {
        TFontCharset cs = DEFAULT_CHARSET;
        if (V.Kind == TTextValue::vkIdent) {
            if (!IdentToCharset(V.Str, cs))
                BadValue();
        } else if (V.Kind == TTextValue::vkInteger && V.Int >= 0 && V.Int <= 255) {
            cs = TFontCharset(V.Int);
        } else {
            BadValue();
        }
        return QVariant::fromValue(cs);
    }
    case TPropKind::String:
        if (V.Kind != TTextValue::vkString)
            BadValue();
        return V.Str;
    default:
        BadValue();
    }
}

QStringList ConvertStrings(const TTextValue &V)
{
    if (V.Kind != TTextValue::vkList)
        BadValue();
    QStringList list;
    list.reserve(qsizetype(V.Elements.size()));
    for (const TTextValue &e : V.Elements) {
        if (e.Kind != TTextValue::vkString)
            BadValue();
        list << e.Str;
    }
    return list;
}

struct TDefinedProperty
{
    QString Name;
    TDefinedPropertyReader Reader;
};

QHash<const QMetaObject *, std::vector<TDefinedProperty>> &DefinedProperties()
{
    static QHash<const QMetaObject *, std::vector<TDefinedProperty>> table;
    return table;
}

} // namespace

void RegisterDefinedProperty(
    const QMetaObject &Class, const QString &Name, TDefinedPropertyReader Reader)
{
    // Registering a name again, ignoring case, replaces the reader in place, so a class has at
    // most one reader per name.
    auto &list = DefinedProperties()[&Class];
    for (auto &p : list)
        if (p.Name.compare(Name, Qt::CaseInsensitive) == 0) {
            p.Reader = std::move(Reader);
            return;
        }
    list.push_back(TDefinedProperty {Name, std::move(Reader)});
}

// The result points into the table: use it at once, since a later registration may move the entry.
const TDefinedPropertyReader *FindDefinedProperty(const QMetaObject &Class, const QString &Name)
{
    const auto &table = DefinedProperties();
    // Goes from the class up to its bases, so a derived class can override a reader it would
    // otherwise inherit.
    for (const QMetaObject *m = &Class; m; m = m->superClass()) {
        auto it = table.constFind(m);
        if (it == table.constEnd())
            continue;
        for (const auto &p : *it)
            if (p.Name.compare(Name, Qt::CaseInsensitive) == 0)
                return &p.Reader;
    }
    return nullptr;
}

void RegisterChildClass(const QMetaObject &Container, const QMetaObject &Child)
{
    Q_ASSERT(Child.inherits(&TComponent::staticMetaObject));
    // ReadChild() creates objects with newInstance(), which finds just the constructors marked
    // Q_INVOKABLE. The one called there takes a TComponent pointer, the owner.
    Q_ASSERT(Child.constructorCount() > 0);
    auto &list = ChildClasses()[&Container];
    if (std::find(list.begin(), list.end(), &Child) == list.end())
        list.push_back(&Child);
}

// The class name in a text selects from the registered classes and nothing else, and which ones
// are allowed depends on the container. Entries of its base classes count too, the nearest class
// first.
const QMetaObject *FindChildClass(const QMetaObject &Container, const QString &ClassName)
{
    const auto &table = ChildClasses();
    for (const QMetaObject *m = &Container; m; m = m->superClass()) {
        auto it = table.constFind(m);
        if (it == table.constEnd())
            continue;
        for (const QMetaObject *child : *it)
            if (PublishedClassName(*child).compare(ClassName, Qt::CaseInsensitive) == 0)
                return child;
    }
    return nullptr;
}

// Where a property path is being followed: a QObject, or a gadget value inside one.
struct TComponentReader::TTarget
{
    // Either Object or Gadget is set, and Meta describes whichever it is. SetPath() chooses
    // between read() and readOnGadget() by testing Gadget.
    QObject *Object = nullptr;
    void *Gadget = nullptr;
    const QMetaObject *Meta = nullptr;
};

void TComponentReader::Error(const QString &Message)
{
    // A handler that returns true has accepted the error and reading goes on, so code after a call
    // of Error() must leave out the faulty part itself. With no handler, or with false, the
    // exception is thrown.
    if (FOnError && FOnError(Message))
        return;
    throw EReadError(Message);
}

void TComponentReader::ReadComponentText(
    const QString &Text, TComponent *Component, TComponent *Root)
{
    // The text is parsed to the end before ReadComponent() starts, so a syntax error leaves
    // Component as it was.
    ReadComponent(ParseComponentText(Text), Component, Root);
}

void TComponentReader::ReadComponent(
    const TTextObject &Node, TComponent *Component, TComponent *Root)
{
    FRoot = Root ? Root : (Component->Owner() ? Component->Owner() : Component);
    FFixups.clear();
    FLoaded.clear();
    try {
        FLoaded.push_back(Component);
        Component->SetComponentStateFlag(csLoading, true);
        Component->SetComponentStateFlag(csReading, true);
        try {
            Component->SetName(Node.Name);
        } catch (const Exception &e) {
            Error(e.Message());
        }
        ReadBody(Node, Component);
        // Comes after the whole tree, so a property may name a component that appears later in the
        // text, and before Loaded(), so the references are in place by then.
        ResolveFixups();
    } catch (...) {
        // Takes back the flags, not the data: values already assigned and children already created
        // stay, and Loaded() is not called.
        for (const auto &c : FLoaded)
            if (c) {
                c->SetComponentStateFlag(csReading, false);
                c->SetComponentStateFlag(csLoading, false);
            }
        FLoaded.clear();
        FFixups.clear();
        FCurrent = nullptr;
        throw;
    }
    // The list moves to a local first, so a read started from Loaded() cannot alter it during the
    // loops.
    const auto loaded = std::exchange(FLoaded, {});
    // Two passes: csReading is off for the whole tree before the first Loaded() runs. csLoading is
    // left set here; just the failure path clears it.
    for (const auto &c : loaded)
        if (c)
            c->SetComponentStateFlag(csReading, false);
    for (const auto &c : loaded)
        if (c)
            c->Loaded();
    FCurrent = nullptr;
}

void TComponentReader::ReadBody(const TTextObject &Node, TComponent *Component)
{
    // Nested bodies change FCurrent, so it is put back on return. On an exception that does not
    // happen; ReadComponent() resets it to null.
    TComponent *saved = FCurrent;
    FCurrent = Component;
    const QString context
        = Component->Name().isEmpty() ? Component->ClassName() : Component->Name();
    ReadProperties(Component, Node.Properties, context);
    for (const TTextObject &child : Node.Children)
        ReadChild(child, Component);
    FCurrent = saved;
}

void TComponentReader::ReadChild(const TTextObject &Node, TComponent *Parent)
{
    const QMetaObject *cls = FindChildClass(*Parent->metaObject(), Node.ClassName);
    if (!cls) {
        Error(QStringLiteral("Class %1 not found").arg(Node.ClassName));
        return; // ignored: the object and everything inside it is skipped
    }
    TComponent *owner = Parent->GetChildOwner();
    QObject *created = cls->newInstance(Q_ARG(TComponent *, owner));
    auto *child = qobject_cast<TComponent *>(created);
    if (!child) {
        delete created;
        Error(QStringLiteral("Cannot create an object of class %1").arg(Node.ClassName));
        return;
    }
    FLoaded.push_back(child);
    child->SetComponentStateFlag(csLoading, true);
    child->SetComponentStateFlag(csReading, true);
    try {
        child->SetName(Node.Name);
    } catch (const Exception &e) {
        Error(e.Message());
    }
    ReadBody(Node, child);
}

void TComponentReader::ReadProperties(
    QObject *Object, const std::vector<TTextProperty> &Properties, const QString &Context)
{
    for (const TTextProperty &p : Properties)
        ReadPropertyLine(Object, p, Context);
}

void TComponentReader::ReadPropertyLine(
    QObject *Object, const TTextProperty &Property, const QString &Context)
{
    try {
        TPathSegments segments;
        // Font.Color becomes Font and Color. The segments are views into Property.Path and must
        // not outlive it.
        for (QStringView part : QStringView(Property.Path).tokenize(u'.'))
            segments.append(part);
        SetPath(TTarget {Object, nullptr, Object->metaObject()}, segments, 0, Property.Value,
            Context, Property.Path);
    } catch (const EReadError &e) {
        // Nested errors (collection items) were already offered to the handler.
        if (e.Message().startsWith(QStringLiteral("Error reading ")))
            throw;
        // If the handler accepts this, the line is dropped and the next one is read. For a
        // collection item the message looks like "Error reading Grid.Columns[2].Width: Invalid
        // property value".
        Error(QStringLiteral("Error reading %1.%2: %3").arg(Context, Property.Path, e.Message()));
    } catch (const Exception &e) {
        Error(QStringLiteral("Error reading %1.%2: %3").arg(Context, Property.Path, e.Message()));
    }
}

void TComponentReader::SetPath(const TTarget &Target, const TPathSegments &Segments, int Index,
    const TTextValue &Value, const QString &Context, const QString &Path)
{
    // Handles one segment per call and recurses for the rest, with Index as the position. The last
    // segment gets the value.
    const QStringView name = Segments[Index];
    const bool last = Index == Segments.size() - 1;
    const int pi = FindStreamedProperty(*Target.Meta, Target.Gadget, name);
    if (pi < 0) {
        auto *component = qobject_cast<TComponent *>(Target.Object);
        // Left and Top are taken as the design position when the class streams no property of that
        // name. An integer beyond 32 bits or another kind of value goes on to the tests below.
        if (component && Index == 0 && last && Value.Kind == TTextValue::vkInteger
            && Value.Int >= INT32_MIN && Value.Int <= INT32_MAX) {
            if (name.compare(QLatin1String("Left"), Qt::CaseInsensitive) == 0) {
                component->SetDesignLeft(int(Value.Int));
                return;
            }
            if (name.compare(QLatin1String("Top"), Qt::CaseInsensitive) == 0) {
                component->SetDesignTop(int(Value.Int));
                return;
            }
        }
        if (Target.Object && Index == 0 && last) {
            if (const TDefinedPropertyReader *reader
                = FindDefinedProperty(*Target.Meta, name.toString())) {
                (*reader)(Target.Object, Value);
                return;
            }
        }
        if (EventNamed(*Target.Meta, name.toString()))
            throw EReadError(QStringLiteral("Event %1 is not read from files").arg(name));
        throw EReadError(QStringLiteral("Property %1 does not exist").arg(name));
    }
    const QMetaProperty p = Target.Meta->property(pi);
    const TPropKind kind = ClassifyProperty(p);
    auto read
        = [&] { return Target.Gadget ? p.readOnGadget(Target.Gadget) : p.read(Target.Object); };
    auto write = [&](const QVariant &v) {
        const bool ok
            = Target.Gadget ? p.writeOnGadget(Target.Gadget, v) : p.write(Target.Object, v);
        if (!ok)
            BadValue();
    };

    if (!last) {
        // A string list is set through Name.Strings; without the suffix the switch below refuses
        // it.
        if (kind == TPropKind::StringList && Index + 2 == Segments.size()
            && Segments[Index + 1].compare(QLatin1String("Strings"), Qt::CaseInsensitive) == 0) {
            write(ConvertStrings(Value));
            return;
        }
        if (kind == TPropKind::Gadget) {
            // read() gives a copy of the gadget, so the change is made in the copy and stored by
            // write(). Nested gadgets are written back from the inside out. If the inner call
            // throws, write() is skipped and the property keeps its value.
            QVariant g = read();
            SetPath(TTarget {nullptr, g.data(), g.metaType().metaObject()}, Segments, Index + 1,
                Value, Context, Path);
            write(g);
            return;
        }
        // Changed in place, so there is no write-back. The object's own meta-object is used, which
        // also reaches properties of a class derived from the declared type.
        if (kind == TPropKind::SubObject) {
            QObject *sub = read().value<QObject *>();
            if (!sub)
                BadValue();
            SetPath(TTarget {sub, nullptr, sub->metaObject()}, Segments, Index + 1, Value, Context,
                Path);
            return;
        }
        QString rest = Segments[Index].toString();
        for (qsizetype i = Index + 1; i < Segments.size(); ++i)
            rest += u'.' + Segments[i].toString();
        throw EReadError(QStringLiteral("Property %1 does not exist").arg(rest));
    }

    switch (kind) {
    case TPropKind::Collection:
        if (Value.Kind != TTextValue::vkCollection || !Target.Object)
            BadValue();
        ReadCollection(read().value<QObject *>(), Value, Context + u'.' + Path);
        return;
    case TPropKind::ComponentRef:
        if (Value.Kind != TTextValue::vkIdent || !Target.Object)
            BadValue();
        if (IdentIs(Value, "nil")) {
            write(QVariant::fromValue<QObject *>(nullptr));
            return;
        }
        // Remembers object and index until the tree is complete, as the target may not exist yet.
        // A gadget is refused above because its copy is gone by the time the fixups run.
        FFixups.push_back(TFixup {Target.Object, pi, Value.Str, Context + u'.' + Path});
        return;
    case TPropKind::StringList:
    case TPropKind::SubObject:
    case TPropKind::Gadget:
    case TPropKind::Unsupported:
        BadValue();
    default:
        if (!p.isWritable())
            BadValue();
        write(ConvertValue(p, kind, Value));
    }
}

void TComponentReader::ReadCollection(
    QObject *Object, const TTextValue &Value, const QString &Context)
{
    auto *collection = qobject_cast<TCollection *>(Object);
    if (!collection)
        BadValue();
    TCollectionUpdate update(collection);
    // The items in the text replace the existing ones; <> leaves the collection empty.
    collection->Clear();
    for (size_t i = 0; i < Value.Items.size(); ++i) {
        TCollectionItem *item = collection->Add();
        ReadProperties(
            item, Value.Items[i].Properties, QStringLiteral("%1[%2]").arg(Context).arg(i));
    }
}

TComponent *TComponentReader::FindReference(const QString &Name) const
{
    const QStringList parts = Name.split(u'.');
    auto same = [](const TComponent *c, const QString &n) {
        return c->Name().compare(n, Qt::CaseInsensitive) == 0;
    };
    // The first part: the root, one of its components, or a component up the owner chain.
    TComponent *found = nullptr;
    // At each step the scope's own name is tried before its components, and the nearest match
    // wins. For Main.Edit1 this loop looks for Main.
    for (TComponent *scope = FRoot; scope && !found; scope = scope->Owner()) {
        if (same(scope, parts[0]))
            found = scope;
        else
            found = scope->FindComponent(parts[0]);
    }
    // Each further part goes one level down. A part that is missing gives null; the search does
    // not return to an outer scope for another match of the first part.
    for (int i = 1; found && i < parts.size(); ++i)
        found = found->FindComponent(parts[i]);
    return found;
}

void TComponentReader::ResolveFixups()
{
    const auto fixups = std::exchange(FFixups, {});
    for (const TFixup &f : fixups) {
        if (!f.Instance)
            continue;
        const QMetaProperty p = f.Instance->metaObject()->property(f.PropertyIndex);
        TComponent *target = FindReference(f.Name);
        if (!target)
            continue; // unknown names stay unassigned, as references to absent components do
        // Checked ahead of the write so that a component of the wrong class is reported. The
        // property type's metaObject() is not null here, as ClassifyProperty() gives ComponentRef
        // just for types that have one.
        if (!target->metaObject()->inherits(p.metaType().metaObject())) {
            Error(QStringLiteral("Error reading %1: Invalid property value").arg(f.Context));
            continue;
        }
        if (!p.write(f.Instance, QVariant::fromValue(static_cast<QObject *>(target))))
            Error(QStringLiteral("Error reading %1: Invalid property value").arg(f.Context));
    }
}
