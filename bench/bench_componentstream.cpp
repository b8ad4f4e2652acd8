// Reading and writing a lexer-library-sized text form (about 3 MB), in MB/s.

#include "engine/text/textform/componentstream.h"
#include "platform/core/collection.h"
#include "platform/core/graphicvalues.h"

#include <benchmark/benchmark.h>

#include <QStringList>

// Gives the stream one collection item with several kinds of value: a string, a font, a colour and
// a string list. The Default.BgColor class info names the same colour that FBgColor starts with,
// so change both together.
class TBenchStyle : public TCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(QString DisplayName READ DisplayName WRITE SetDisplayName)
    Q_PROPERTY(TFont Font READ Font WRITE SetFont)
    Q_PROPERTY(TColor BgColor READ BgColor WRITE SetBgColor)
    Q_PROPERTY(QStringList Words READ Words WRITE SetWords)
    Q_CLASSINFO("Default.BgColor", "clNone")

public:
    // Invokable because TBenchLexer hands its collection only the meta-object of this class, so
    // items have to be constructible through it.
    Q_INVOKABLE explicit TBenchStyle(TCollection *Collection = nullptr)
        : TCollectionItem(Collection)
    {}
    QString DisplayName() const override { return FName; }
    void SetDisplayName(const QString &V) override { FName = V; }
    TFont Font() const { return FFont; }
    void SetFont(const TFont &V) { FFont = V; }
    TColor BgColor() const { return FBgColor; }
    void SetBgColor(TColor V) { FBgColor = V; }
    QStringList Words() const { return FWords; }
    void SetWords(const QStringList &V) { FWords = V; }

private:
    QString FName;
    TFont FFont;
    TColor FBgColor = clNone;
    QStringList FWords;
};

// Formats has no WRITE accessor: the collection is a member of the lexer and is filled in place,
// never replaced.
class TBenchLexer : public TComponent
{
    Q_OBJECT
    Q_PROPERTY(TCollection *Formats READ Formats)
    Q_PROPERTY(QString LexerName READ LexerName WRITE SetLexerName)
    Q_PROPERTY(QStringList SampleText READ SampleText WRITE SetSampleText)

public:
    // Passing TBenchStyle's meta-object fixes the item type, which the static_cast after Add() in
    // MakeLibrary relies on.
    Q_INVOKABLE explicit TBenchLexer(TComponent *AOwner = nullptr)
        : TComponent(AOwner), FFormats(TBenchStyle::staticMetaObject, this)
    {}
    TCollection *Formats() { return &FFormats; }
    QString LexerName() const { return FLexerName; }
    void SetLexerName(const QString &V) { FLexerName = V; }
    QStringList SampleText() const { return FSampleText; }
    void SetSampleText(const QStringList &V) { FSampleText = V; }

private:
    TCollection FFormats;
    QString FLexerName;
    QStringList FSampleText;
};

namespace {

// A library of lexers, each with styles, keyword lists and sample text: about 3 MB of text.
std::unique_ptr<TComponent> MakeLibrary()
{
    // BM_ReadLibrary depends on this registration too: its reader gets only text and a plain
    // TComponent, and it calls MakeLibrary before reading.
    RegisterChildClass(TComponent::staticMetaObject, TBenchLexer::staticMetaObject);
    auto library = std::make_unique<TComponent>();
    library->SetName(QStringLiteral("SyntaxManager1"));
    for (int l = 0; l < 200; ++l) {
        // The library is passed as owner, which is why the raw pointer is not deleted here.
        auto *lexer = new TBenchLexer(library.get());
        lexer->SetName(QStringLiteral("Lexer%1").arg(l));
        lexer->SetLexerName(QStringLiteral("Langage n°%1").arg(l));
        QStringList sample;
        for (int i = 0; i < 20; ++i)
            sample << QStringLiteral("  if (x[%1] == 'y') { appel(\"ligne\", %1); }\t// é").arg(i);
        lexer->SetSampleText(sample);
        // In total 200 x 20 = 4000 styles, each with 20 words, so 80 000 words.
        for (int s = 0; s < 20; ++s) {
            auto *style = static_cast<TBenchStyle *>(lexer->Formats()->Add());
            style->SetDisplayName(QStringLiteral("Style %1").arg(s));
            // Odd styles take a named colour and even ones a computed value: s = 3 gives
            // clHighlight, s = 4 gives MakeColor(4000).
            style->SetBgColor(s % 2 ? clHighlight : MakeColor(uint32_t(s * 1000)));
            QStringList words;
            for (int w = 0; w < 20; ++w)
                words << QStringLiteral("motcle%1_%2").arg(s).arg(w);
            style->SetWords(words);
        }
    }
    return library;
}

void BM_WriteLibrary(benchmark::State &state)
{
    // Built before the loop, so only the writing is timed.
    auto library = MakeLibrary();
    qint64 bytes = 0;
    for (auto _ : state) {
        const QString text = WriteComponentText(library.get());
        bytes += text.size();
        benchmark::DoNotOptimize(text.constData());
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_WriteLibrary)->Unit(benchmark::kMillisecond);

void BM_ReadLibrary(benchmark::State &state)
{
    // The temporary library lives until the end of this statement, long enough for its text to be
    // written and converted.
    const QByteArray bytes = WriteComponentText(MakeLibrary().get()).toUtf8();
    state.counters["MB"] = double(bytes.size()) / 1e6;
    for (auto _ : state) {
        // A new root and reader for each pass keep components from piling up; decoding the bytes
        // and destroying the tree count in the time.
        TComponent library;
        TComponentReader reader;
        reader.ReadComponentText(DecodeComponentText(bytes), &library);
        benchmark::DoNotOptimize(library.ComponentCount());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}
BENCHMARK(BM_ReadLibrary)->Unit(benchmark::kMillisecond);

} // namespace

#include "bench_componentstream.moc"
