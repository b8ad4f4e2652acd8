// A lexer file, with the real lexer classes: whatever it holds, loading ends in a lexer or in
// one of our exceptions, the lexer analyses a text, and what it saves loads again without a
// read error and saves to the same text.

#include "engine/text/store/memostrings.h"
#include "engine/text/syntax/clientanalyzer.h"
#include "engine/text/syntax/lexer.h"
#include "fuzzsupport.h"

#include <QBuffer>
#include <cstdlib>

namespace {

class TLexerFuzzClient : public IecSyntClient
{
public:
    void FormatChanged() override {}
    void Finished() override {}
};

QByteArray SaveLexer(TSyntAnalyzer &Lexer)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    Lexer.SaveToStream(buffer);
    return buffer.data();
}

void LoadLexer(TSyntAnalyzer &Lexer, QByteArray Bytes)
{
    QBuffer buffer(&Bytes);
    buffer.open(QIODevice::ReadOnly);
    Lexer.LoadFromStream(buffer);
}

// Short on purpose: a hostile pattern may take many steps at every position.
void Analyse(TSyntAnalyzer &Lexer, const QString &Text)
{
    TSyntMemoStrings store;
    store.SetTextStr(Text.left(160));
    TLexerFuzzClient client;
    std::unique_ptr<TClientSyntAnalyzer> anal = Lexer.AddClient(&client, [&] { return &store; });
    anal->SetDisableIdleAppend(true);
    anal->Analyze(true);
    for (int i = 0; i < anal->TagCount(); ++i)
        (void)anal->Tags(i).Style();
}

} // namespace

// The first byte chooses whether read errors are ignored (odd) or stop the load (even).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    EnsureFuzzApplication();
    const bool ignoreErrors = size > 0 && (data[0] & 1);
    SetReadErrorAnswerer([ignoreErrors](const QString &) { return ignoreErrors ? raAll : raNo; });
    SetLexerErrorReporter([](const QString &, const QString &) {});

    TSyntAnalyzer lexer;
    try {
        LoadLexer(lexer, FuzzBytes(data, size));
    } catch (const Exception &) {
        return 0;
    }
    Analyse(
        lexer, lexer.SampleText().join(u"\r\n"_qs) + u"\r\nint x = 0x1F; // \"s\" <a b='c'>"_qs);

    const QByteArray saved = SaveLexer(lexer);
    SetReadErrorAnswerer([](const QString &) {
        std::abort(); // the writer produced text its own reader does not accept
        return raNo;
    });
    TSyntAnalyzer again;
    try {
        LoadLexer(again, saved);
    } catch (const Exception &) {
        std::abort();
    }
    if (SaveLexer(again) != saved)
        std::abort();
    Analyse(again, u"a\r\n"_qs);
    return 0;
}
