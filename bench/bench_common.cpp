// Entity conversion and replace-all on whole documents: 5 MB of text, 100 000 accented letters
// or 100 000 replacements, each well under a second.

#include "common/htmlentities.h"
#include "common/strings.h"

#include <benchmark/benchmark.h>

namespace {

// About 5 MB of text (2.6 million UTF-16 characters) with one accented letter every 26
// characters, and a few markup characters and ampersands between blanks.
QString BigText()
{
    const QString line = QStringLiteral("Le code <b>\"source\"</b> & les tests é ");
    QString text;
    const qsizetype accented = 100000;
    text.reserve(line.size() * accented);
    for (qsizetype i = 0; i < accented; ++i)
        text += line;
    return text;
}

void BM_TexteVersHTML(benchmark::State &state)
{
    const QString text = BigText();
    for (auto _ : state)
        benchmark::DoNotOptimize(TexteVersHTML(text));
    state.SetBytesProcessed(int64_t(state.iterations()) * text.size() * 2);
}
BENCHMARK(BM_TexteVersHTML)->Unit(benchmark::kMillisecond);

void BM_HTMLVersTexte(benchmark::State &state)
{
    const QString html = TexteVersHTML(BigText());
    for (auto _ : state)
        benchmark::DoNotOptimize(HTMLVersTexte(html));
    state.SetBytesProcessed(int64_t(state.iterations()) * html.size() * 2);
}
BENCHMARK(BM_HTMLVersTexte)->Unit(benchmark::kMillisecond);

void BM_RemplacerTout100000(benchmark::State &state)
{
    const QString text = BigText(); // 100 000 occurrences of " & "
    for (auto _ : state)
        benchmark::DoNotOptimize(
            RemplacerTout(text, QStringLiteral(" & "), QStringLiteral(" &amp; "), true));
}
BENCHMARK(BM_RemplacerTout100000)->Unit(benchmark::kMillisecond);

void BM_RemplacerToutCaseInsensitive(benchmark::State &state)
{
    const QString text = BigText(); // 200 000 occurrences of "le", either case
    for (auto _ : state)
        benchmark::DoNotOptimize(
            RemplacerTout(text, QStringLiteral("LE"), QStringLiteral("la"), false));
}
BENCHMARK(BM_RemplacerToutCaseInsensitive)->Unit(benchmark::kMillisecond);

} // namespace
