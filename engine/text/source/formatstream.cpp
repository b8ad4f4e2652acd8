// The formatting stream: a signature, the cached styles as lists of named, typed property values,
// then the spans as records of three 32-bit integers, all little-endian.
//
// Loading reads everything into temporaries and checks it before anything is replaced, so a
// stream cut short or naming a style that is not in its list changes nothing.
#include "engine/text/source/embeddedobjects.h"

#include "engine/text/textform/componentstream_props.h"
#include "platform/core/savefile.h"

#include <QFile>
#include <QMetaEnum>
#include <QMetaProperty>
#include <QtEndian>

namespace {

constexpr quint32 FormatSignature = 0x00ECECEC;
constexpr quint8 ListStart = 1;
// Also ends the properties of a style, where the length of a name is expected; this works because
// a property name has at least one character.
constexpr quint8 ListEnd = 0;
// Value types of a property record.
constexpr quint8 vaInt32 = 4;
constexpr quint8 vaFalse = 8;
constexpr quint8 vaTrue = 9;
constexpr quint8 vaWString = 18;

// Declared as not returning, so TFormatReader::Value needs no result after calling it.
[[noreturn]] void InvalidStream()
{
    throw Exception(QStringLiteral("Invalid stream format"));
}

class TFormatWriter
{
public:
    explicit TFormatWriter(QIODevice &AStream) : FStream(AStream) {}

    // A short write throws, so the methods built on this one need no result to check.
    void Bytes(const void *Data, qint64 Size)
    {
        if (FStream.write(static_cast<const char *>(Data), Size) != Size)
            throw EWriteError(QStringLiteral("Stream write error"));
    }
    void Byte(quint8 Value) { Bytes(&Value, 1); }
    void Int32(qint32 Value)
    {
        const qint32 le = qToLittleEndian(Value);
        Bytes(&le, 4);
    }
    // The length is stored in a single byte, hence the cut at 255 characters.
    void Name(const QString &Value)
    {
        const QByteArray name = Value.toLatin1().left(255);
        Byte(quint8(name.size()));
        Bytes(name.constData(), name.size());
    }
    // The type byte comes first, so a reader can get past a value whose property it does not know.
    // A bool is the type byte alone. The string "ab" takes nine bytes: the type, the length 2 in
    // four bytes, and two bytes per UTF-16 unit. The other kinds are stored as a 32-bit number.
    void Value(const QVariant &V, TPropKind Kind)
    {
        switch (Kind) {
        case TPropKind::Bool:
            Byte(V.toBool() ? vaTrue : vaFalse);
            break;
        case TPropKind::String: {
            const QString s = V.toString();
            Byte(vaWString);
            Int32(qint32(s.size()));
            for (QChar c : s) {
                const quint16 le = qToLittleEndian(c.unicode());
                Bytes(&le, 2);
            }
            break;
        }
        default:
            Byte(vaInt32);
            Int32(qint32(Kind == TPropKind::Integer ? V.toInt() : OrdinalOf(V)));
        }
    }

private:
    QIODevice &FStream;
};

class TFormatReader
{
public:
    explicit TFormatReader(QIODevice &AStream) : FStream(AStream) {}

    // Callers get all the bytes they asked for or an exception, so none of them has to handle a
    // partial read. A size of 0 passes.
    void Bytes(void *Data, qint64 Size)
    {
        if (Size < 0 || FStream.read(static_cast<char *>(Data), Size) != Size)
            InvalidStream();
    }
    quint8 Byte()
    {
        quint8 b = 0;
        Bytes(&b, 1);
        return b;
    }
    qint32 Int32()
    {
        qint32 v = 0;
        Bytes(&v, 4);
        return qFromLittleEndian(v);
    }
    QString Name()
    {
        QByteArray name(Byte(), '\0');
        Bytes(name.data(), name.size());
        return QString::fromLatin1(name);
    }
    // The value in its own type: a bool, an int or a string.
    QVariant Value()
    {
        switch (Byte()) {
        case vaFalse:
            return false;
        case vaTrue:
            return true;
        case vaInt32:
            return Int32();
        case vaWString: {
            const qint32 n = Int32();
            // Checked before the string is allocated, so a damaged length cannot claim more than
            // the device still has. n counts UTF-16 units of two bytes each.
            if (n < 0 || n > FStream.bytesAvailable() / 2)
                InvalidStream();
            QString s(n, Qt::Uninitialized);
            for (qint32 i = 0; i < n; ++i) {
                quint16 c = 0;
                Bytes(&c, 2);
                s[i] = QChar(qFromLittleEndian(c));
            }
            return s;
        }
        default:
            InvalidStream();
        }
    }
    bool AtEnd() const { return FStream.bytesAvailable() <= 0; }
    qint64 Available() const { return FStream.bytesAvailable(); }

private:
    QIODevice &FStream;
};

// Streamed properties of a style: its own, then those of its gadgets as "<Gadget>.<Name>".
template <class F> void ForEachProperty(F &&Visit)
{
    // Saving and loading both use this walk, so one filter decides what is written and what is
    // accepted. Gadgets are entered one level deep.
    const QMetaObject &meta = TSyntaxFormat::staticMetaObject;
    for (int i = FirstStreamedProperty(meta, false); i < meta.propertyCount(); ++i) {
        const QMetaProperty p = meta.property(i);
        if (!p.isStored() || !p.isWritable())
            continue;
        const TPropKind kind = ClassifyProperty(p);
        if (kind == TPropKind::Gadget) {
            const QMetaObject *g = p.metaType().metaObject();
            if (!g)
                continue;
            for (int k = FirstStreamedProperty(*g, true); k < g->propertyCount(); ++k) {
                const QMetaProperty gp = g->property(k);
                // gp is a local of this loop, so Visit may use the pointer during the call but
                // must not keep it.
                if (gp.isStored() && gp.isWritable())
                    Visit(p, &gp, ClassifyProperty(gp));
            }
        } else if (kind != TPropKind::Unsupported && kind != TPropKind::Collection
            && kind != TPropKind::ComponentRef && kind != TPropKind::SubObject
            && kind != TPropKind::StringList) {
            Visit(p, nullptr, kind);
        }
    }
}

QString PropertyName(const QMetaProperty &P, const QMetaProperty *G)
{
    return G ? QString::fromLatin1(P.name()) + u'.' + QString::fromLatin1(G->name())
             : QString::fromLatin1(P.name());
}

void WriteStyle(TFormatWriter &W, TSyntaxFormat *Style)
{
    W.Byte(ListStart);
    ForEachProperty([&](const QMetaProperty &P, const QMetaProperty *G, TPropKind Kind) {
        // For a member of a gadget, v first holds the whole gadget and is then replaced by the
        // member read from it.
        QVariant v = P.read(Style);
        if (G)
            v = G->readOnGadget(v.constData());
        W.Name(PropertyName(P, G));
        W.Value(v, Kind);
    });
    W.Byte(ListEnd);
}

// Whether an ordinal read from a stream is a value of the property's enumerated type: a member
// of an enumeration, a combination of a set's members, a charset byte.
bool OrdinalFits(const QMetaProperty &P, TPropKind Kind, int Value)
{
    switch (Kind) {
    case TPropKind::Enum:
        return P.enumerator().valueToKey(Value) != nullptr;
    case TPropKind::Set: {
        const QMetaEnum e = P.enumerator();
        // The mask of all members: with 1, 2 and 4 it is 7, so the value 5 fits and 8 does not.
        int all = 0;
        for (int k = 0; k < e.keyCount(); ++k)
            all |= e.value(k);
        return (Value & ~all) == 0;
    }
    case TPropKind::Charset:
        return Value >= 0 && Value <= 255;
    default:
        return true;
    }
}

// Sets the named property; a property the style does not have or cannot take is skipped. A
// value outside its enumerated type refuses the stream.
void ApplyProperty(TSyntaxFormat *Style, const QString &Name, const QVariant &Value)
{
    ForEachProperty([&](const QMetaProperty &P, const QMetaProperty *G, TPropKind Kind) {
        if (PropertyName(P, G) != Name)
            return;
        const QMetaType type = G ? G->metaType() : P.metaType();
        // Stays invalid when the type found in the stream does not match the property's kind, for
        // example an int for a bool; the property then keeps its present value.
        QVariant v;
        if (Kind == TPropKind::Bool && Value.typeId() == QMetaType::Bool)
            v = Value;
        else if (Kind == TPropKind::String && Value.typeId() == QMetaType::QString)
            v = Value;
        else if (Kind == TPropKind::Integer && Value.typeId() == QMetaType::Int)
            v = Value;
        else if (Value.typeId() == QMetaType::Int && Kind != TPropKind::Bool
            && Kind != TPropKind::String) {
            if (!OrdinalFits(G ? *G : P, Kind, Value.toInt()))
                InvalidStream();
            v = OrdinalValue(type, Value.toInt());
        }
        if (!v.isValid())
            return;
        if (G) {
            // P.read returns a copy of the gadget. The member is changed in that copy and the
            // whole is written back, which preserves the other members and lets the style's own
            // setter run.
            QVariant gadget = P.read(Style);
            G->writeOnGadget(gadget.data(), v);
            P.write(Style, gadget);
        } else {
            P.write(Style, v);
        }
    });
}

} // namespace

// Span records name styles by their place in the list, so the styles are written in index order.
// LoadFormatting reads in the same order, and a change to one needs the same change in the other.
void TecEmbeddedObjects::SaveFormatting(QIODevice &Stream) const
{
    TFormatWriter w(Stream);
    w.Int32(qint32(FormatSignature));
    w.Byte(ListStart);
    for (int s = 0; s < FStyles.Count(); ++s)
        WriteStyle(w, FStyles.Items(s));
    w.Byte(ListEnd);
    w.Int32(SpanCount());
    for (const TFormatRange &r : FFormatRanges) {
        w.Int32(r.StartPos());
        w.Int32(r.EndPos());
        w.Int32(r.StyleIdx());
    }
}

void TecEmbeddedObjects::LoadFormatting(QIODevice &Stream)
{
    TFormatReader r(Stream);
    if (quint32(r.Int32()) != FormatSignature)
        InvalidStream();
    std::vector<std::unique_ptr<TSyntaxFormat>> styles;
    if (r.Byte() != ListStart)
        InvalidStream();
    // Each style opens with ListStart. ListEnd in that place closes the list, and any other byte
    // refuses the stream.
    for (quint8 marker = r.Byte(); marker != ListEnd; marker = r.Byte()) {
        if (marker != ListStart)
            InvalidStream();
        auto style = std::make_unique<TSyntaxFormat>();
        for (quint8 len = r.Byte(); len != ListEnd; len = r.Byte()) {
            QByteArray name(len, '\0');
            r.Bytes(name.data(), len);
            // The name has been read already, so the order in which the arguments are evaluated
            // does not matter: Value is the one that still reads the stream. It must run even for
            // an unknown name, or the next record would start in the wrong place.
            ApplyProperty(style.get(), QString::fromLatin1(name), r.Value());
        }
        styles.push_back(std::move(style));
    }
    const qint32 count = r.Int32();
    // A span takes 12 bytes, so with 30 bytes left a count of 3 is refused before any memory is
    // reserved.
    if (count < 0 || count > r.Available() / 12)
        InvalidStream();
    std::vector<TFormatRange> spans;
    spans.reserve(size_t(count));
    for (qint32 i = 0; i < count; ++i) {
        const int start = r.Int32();
        const int end = r.Int32();
        const int style = r.Int32();
        // Spans must be sorted and free of overlap, since the binary search in SpanPriorAt depends
        // on it. Touching spans such as 0-4 and 4-9 pass, and a style index must lie within the
        // list just read.
        if (start < 0 || start > end || style < 0 || style >= int(styles.size())
            || (!spans.empty() && spans.back().EndPos() > start))
            InvalidStream();
        spans.emplace_back(start, end, style);
    }
    // From here on nothing refuses the stream. The styles follow in stream order because the
    // indices in the new spans count on their places.
    FFormatRanges.swap(spans);
    FStyles.Clear();
    for (auto &style : styles)
        FStyles.AddNoCheck(std::move(style));
}

void TecEmbeddedObjects::SaveFormatting(const QString &FileName) const
{
    QString error;
    // The lambda returns true unconditionally because a failed write leaves SaveFormatting as an
    // exception, not as a result.
    const bool saved = SaveFileSafely(
        FileName,
        [this](QIODevice &file) {
            SaveFormatting(file);
            return true;
        },
        &error);
    if (!saved)
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(FileName, error));
}

void TecEmbeddedObjects::LoadFormatting(const QString &FileName)
{
    QFile file(FileName);
    // Failing here leaves the present formatting untouched.
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(
            QStringLiteral("Cannot open file \"%1\". %2").arg(FileName, file.errorString()));
    LoadFormatting(file);
}
