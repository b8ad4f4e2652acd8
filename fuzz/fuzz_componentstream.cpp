// Random bytes into the text-form reader: it must end in a result or in one of our exceptions,
// and whatever it read must write back to text that parses again.

#include "engine/text/textform/componentstream.h"
#include "fuzzsupport.h"
#include "platform/core/collection.h"
#include "platform/core/graphicvalues.h"

#include <QStringList>
#include <cstdint>
#include <cstdlib>

// A collection item that holds a collection of its own kind, so input can nest items to any depth.
// The inner collection starts empty, which keeps construction from recursing.
class TFuzzItem : public TCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(QString Text READ Text WRITE SetText)
    Q_PROPERTY(TFont Font READ Font WRITE SetFont)
    Q_PROPERTY(TCollection *Items READ Items)

public:
    // Q_INVOKABLE makes the constructor callable through the meta-object, which is how an instance
    // can be made from staticMetaObject alone.
    Q_INVOKABLE explicit TFuzzItem(TCollection *Collection = nullptr)
        : TCollectionItem(Collection), FItems(TFuzzItem::staticMetaObject, this)
    {}
    QString Text() const { return FText; }
    void SetText(const QString &V) { FText = V; }
    TFont Font() const { return FFont; }
    void SetFont(const TFont &V) { FFont = V; }
    TCollection *Items() { return &FItems; }

private:
    QString FText;
    TFont FFont;
    TCollection FItems;
};

// Carries one property for each of many value kinds: collection, string list, integer, float, set,
// colour, charset, gadget and component reference. One input can therefore reach many branches of
// the reader and the writer.
class TFuzzComponent : public TComponent
{
    Q_OBJECT
    Q_PROPERTY(TCollection *Items READ Items)
    Q_PROPERTY(QStringList Lines READ Lines WRITE SetLines)
    Q_PROPERTY(int Count READ Count WRITE SetCount)
    Q_PROPERTY(double Ratio READ Ratio WRITE SetRatio)
    Q_PROPERTY(TFont::TFontStyles Style READ Style WRITE SetStyle)
    Q_PROPERTY(TColor Color READ Color WRITE SetColor)
    Q_PROPERTY(TFontCharset Charset READ Charset WRITE SetCharset)
    Q_PROPERTY(TPen Pen READ Pen WRITE SetPen)
    Q_PROPERTY(TFuzzComponent *Partner READ Partner WRITE SetPartner)

public:
    Q_INVOKABLE explicit TFuzzComponent(TComponent *AOwner = nullptr)
        : TComponent(AOwner), FItems(TFuzzItem::staticMetaObject, this)
    {}
    TCollection *Items() { return &FItems; }
    QStringList Lines() const { return FLines; }
    void SetLines(const QStringList &V) { FLines = V; }
    int Count() const { return FCount; }
    void SetCount(int V) { FCount = V; }
    double Ratio() const { return FRatio; }
    void SetRatio(double V) { FRatio = V; }
    TFont::TFontStyles Style() const { return FStyle; }
    void SetStyle(TFont::TFontStyles V) { FStyle = V; }
    TColor Color() const { return FColor; }
    void SetColor(TColor V) { FColor = V; }
    TFontCharset Charset() const { return FCharset; }
    void SetCharset(TFontCharset V) { FCharset = V; }
    TPen Pen() const { return FPen; }
    void SetPen(const TPen &V) { FPen = V; }
    TFuzzComponent *Partner() const { return FPartner; }
    void SetPartner(TFuzzComponent *V) { SetComponentReference(this, V, FPartner); }
    void Notification(TComponent *AComponent, TOperation Operation) override
    {
        TComponent::Notification(AComponent, Operation);
        // Forgets a partner that is being removed; otherwise the writer would follow a dangling
        // pointer when it writes Partner.
        if (Operation == opRemove && AComponent == FPartner)
            FPartner = nullptr;
    }

private:
    TCollection FItems;
    QStringList FLines;
    int FCount = 0;
    double FRatio = 0;
    TFont::TFontStyles FStyle;
    TColor FColor = clNone;
    TFontCharset FCharset = DEFAULT_CHARSET;
    TPen FPen;
    TFuzzComponent *FPartner = nullptr;
};

// Reads the input into a fresh root, writes that root and parses the result. Input the reader
// rejects with an Exception ends the run normally.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    EnsureFuzzApplication();
    // Runs once per process, not once per input. Registering the class as a child of itself lets
    // objects nest inside one another.
    static const bool registered = [] {
        RegisterChildClass(TFuzzComponent::staticMetaObject, TFuzzComponent::staticMetaObject);
        return true;
    }();
    (void)registered;

    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    // The first byte picks whether read errors are ignored or stop the load.
    const bool ignoreErrors = size > 0 && (data[0] & 1);
    // A new root for each input, so nothing read earlier can influence this run.
    TFuzzComponent root;
    try {
        TComponentReader reader;
        // Every error of a run gets the same answer. The deciding byte is still part of the text:
        // input starting with "object" has 'o', 111, which is odd, so errors are ignored, while a
        // leading space, 32, makes them stop the load.
        reader.SetOnError([&](const QString &) { return ignoreErrors; });
        reader.ReadComponentText(DecodeComponentText(bytes), &root);
    } catch (const Exception &) {
        // Only Exception counts as a proper refusal. Any other type leaves this function uncaught
        // and shows up as a crash.
        return 0;
    }
    // Stands outside both try blocks, so an exception from the writer itself also counts as a
    // failure.
    const QString written = WriteComponentText(&root);
    try {
        // The parsed result is discarded: this checks that the text is well formed, not that the
        // values match those of root.
        ParseComponentText(written);
    } catch (const Exception &) {
        std::abort(); // the writer produced text its own reader refuses
    }
    return 0;
}

#include "fuzz_componentstream.moc"
