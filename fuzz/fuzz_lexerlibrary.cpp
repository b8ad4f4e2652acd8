// A lexer library file: loading ends in a library (a broken lexer is reported and left out) or
// in one of our exceptions; the lookups work on what was read; what it saves loads again
// without a read error and saves to the same text.

#include "engine/text/library/lexerlibrary.h"
#include "engine/text/syntax/lexer.h"
#include "fuzzsupport.h"

#include <QBuffer>
#include <cstdlib>

namespace {

QByteArray SaveLibrary(TSyntaxManager &Library)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    Library.SaveToStream(buffer);
    return buffer.data();
}

void LoadLibrary(TSyntaxManager &Library, QByteArray Bytes)
{
    QBuffer buffer(&Bytes);
    buffer.open(QIODevice::ReadOnly);
    Library.LoadFromStream(buffer);
}

} // namespace

// The first byte chooses whether read errors are ignored (odd) or stop the load (even).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    EnsureFuzzApplication();
    const bool ignoreErrors = size > 0 && (data[0] & 1);
    SetReadErrorAnswerer([ignoreErrors](const QString &) { return ignoreErrors ? raAll : raNo; });
    static bool reported = false;
    SetLexerErrorReporter([](const QString &, const QString &) { reported = true; });

    TSyntaxManager library;
    try {
        LoadLibrary(library, FuzzBytes(data, size));
    } catch (const Exception &) {
        return 0;
    }
    for (int i = 0; i < library.AnalyzerCount(); ++i) {
        TSyntAnalyzer *lexer = library.Analyzers(i);
        if (library.FindAnalyzer(lexer->LexerName()) == nullptr)
            std::abort();
        (void)library.GetFilterIndex(lexer);
    }
    (void)library.GetFilesFilter();
    (void)library.AnalyzerForFile(u"/tmp/a.pas"_qs);
    (void)library.AnalyzerForFile(u"C:\\b\\c.html"_qs, 2);

    const QByteArray saved = SaveLibrary(library);
    SetReadErrorAnswerer([](const QString &) {
        std::abort(); // the writer produced text its own reader does not accept
        return raNo;
    });
    reported = false;
    TSyntaxManager again;
    try {
        LoadLibrary(again, saved);
    } catch (const Exception &) {
        std::abort();
    }
    if (reported || again.AnalyzerCount() != library.AnalyzerCount() || SaveLibrary(again) != saved)
        std::abort();
    return 0;
}
