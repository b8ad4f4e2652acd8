// Loading the lexer library at start-up: a library text of 100 generated lexers (about 3 MB:
// styles, token rules, block rules with keyword lists, sub-lexer links, grammars, sample text)
// read into a library and every lexer bound, in milliseconds.

#include "engine/text/library/lexerlibrary.h"

#include <benchmark/benchmark.h>

#include <QBuffer>

namespace {

// Builds a library of 100 synthetic lexers, saves it to memory and times loading it back.
// FillLexer gives each lexer the same amount of content, varied by index, and links it to the
// lexer made just before, so the loader meets references from one lexer to another. LibraryText
// does the building and saving once, ahead of the timed loop, which reads the same bytes into one
// library again and again.
void FillLexer(TSyntAnalyzer &L, int Index, TSyntAnalyzer *Previous)
{
    // Seven families share the lexers: index 10 gives "Famille3::Langage n°10".
    L.SetLexerName(QStringLiteral("Famille%1::Langage n°%2").arg(Index % 7).arg(Index));
    L.SetExtentions(QStringLiteral("l%1 lx%1 lang%1").arg(Index));
    for (int s = 0; s < 24; ++s) {
        TSyntaxFormat *style = L.Formats()->Add();
        style->SetDisplayName(QStringLiteral("Style %1").arg(s));
        style->SetFontColor(MakeColor(uint32_t(s * 4099)));
        style->SetBgColor(s % 3 ? clNone : clHighlight);
        style->SetFontStyle(s % 2 ? TFont::TFontStyles(TFont::fsBold) : TFont::TFontStyles());
    }
    L.SetDefaultStyleName(QStringLiteral("Style 0"));
    for (int t = 0; t < 30; ++t) {
        TTokenRule *rule = L.TokenRules()->Add();
        rule->SetDisplayName(QStringLiteral("Jeton %1").arg(t));
        // There are 30 rules for 24 styles, so rules 24 to 29 reuse styles 0 to 5.
        rule->SetStyleName(QStringLiteral("Style %1").arg(t % 24));
        rule->SetTokenType(t % 10);
        // arg fills in every %1 at once: rule 3 matches mot3, terme3, identifiers ending in 3, and
        // numbers.
        rule->SetExpression(
            QStringLiteral("(?i)\\b(mot%1|terme%1|[a-z_]\\w*%1)\\b|\\d+(\\.\\d+)?(e[+-]?\\d+)?")
                .arg(t));
    }
    for (int b = 0; b < 20; ++b) {
        TTagBlockCondition *rule = L.BlockRules()->Add();
        rule->SetDisplayName(QStringLiteral("Bloc %1").arg(b));
        rule->SetBlockType(
            b % 2 ? TTagBlockCondition::btRangeEnd : TTagBlockCondition::btRangeStart);
        rule->SetStyleName(QStringLiteral("Style %1").arg(b % 24));
        TSingleTagCondition *cond = rule->ConditionList()->Add();
        QStringList keywords;
        for (int k = 0; k < 16; ++k)
            keywords << QStringLiteral("motcle%1_%2").arg(b).arg(k);
        cond->SetTagList(keywords);
        cond->SetTokenTypes(4);
        cond->SetIgnoreCase(true);
    }
    // Even blocks are range starts and odd ones range ends, so Bloc 0 is closed by Bloc 1 and Bloc
    // 18 by Bloc 19. The pairing is by name and comes in a second pass, when all the named rules
    // exist.
    for (int b = 0; b + 1 < 20; b += 2)
        L.BlockRules()->Items(b)->SetBlockEnd(QStringLiteral("Bloc %1").arg(b + 1));
    // The first lexer has no predecessor and gets no link, which leaves a chain of 99 links over
    // the 100 lexers.
    if (Previous) {
        TSubAnalyzerRule *sub = L.SubAnalyzers()->Add();
        sub->SetDisplayName(QStringLiteral("Inclus"));
        sub->SetStartExpression(QStringLiteral("<\\?"));
        sub->SetEndExpression(QStringLiteral("\\?>"));
        sub->SetSyntAnalyzer(Previous);
    }
    QStringList sample;
    for (int i = 0; i < 30; ++i)
        sample << QStringLiteral("  si (x[%1] = 'y') alors appel(\"ligne é\", %1); // note").arg(i);
    L.SetSampleText(sample);
    L.Gramma()->SetGramma(QStringLiteral("Skip = <Comment>;\nRoot = Decl*;\n"
                                         "Decl = 'var' <Identifier> ';' | Bloc;\n"
                                         "Bloc = 'debut' Decl* 'fin';\n"));
}

QByteArray LibraryText()
{
    TComponent form;
    TSyntaxManager library(&form);
    library.SetName(QStringLiteral("SyntaxManager1"));
    TSyntAnalyzer *previous = nullptr;
    for (int i = 0; i < 100; ++i) {
        TSyntAnalyzer *lexer = library.AddAnalyzer();
        FillLexer(*lexer, i, previous);
        previous = lexer;
    }
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    library.SaveToStream(buffer);
    return buffer.data();
}

void BM_LoadLexerLibrary(benchmark::State &state)
{
    QByteArray bytes = LibraryText();
    state.counters["MB"] = double(bytes.size()) / 1e6;
    TComponent form;
    TSyntaxManager library(&form);
    for (auto _ : state) {
        // A new buffer puts the read position back at the start of the bytes for each load.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        library.LoadFromStream(buffer);
        benchmark::DoNotOptimize(library.AnalyzerCount());
    }
    // The library outlives the iterations, so after several loads a count of 100 also shows that
    // each load replaced the lexers of the last one instead of adding to them.
    if (library.AnalyzerCount() != 100)
        state.SkipWithError("the library did not load whole");
}
BENCHMARK(BM_LoadLexerLibrary)->Unit(benchmark::kMillisecond);

} // namespace
