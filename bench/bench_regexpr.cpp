// The regular-expression engine runs at every token position of every file the lexers read:
// its speed per position decides the analysis time. Two figures here: a lexer's set of token
// patterns over 1 MB of C-like text (MB/s), and five patterns over 10 MB against PCRE2
// (16-bit, JIT off) with the ratio of the two times.

#include "engine/text/regex/regexpr.h"

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <benchmark/benchmark.h>

#include <QString>
#include <QStringList>
#include <chrono>
#include <memory>
#include <vector>

namespace {

// A fixed-seed generator so every run reads the same text.
struct TLcg
{
    uint32_t State = 12345;
    uint32_t Next(uint32_t n)
    {
        State = State * 1664525u + 1013904223u;
        return (State >> 8) % n;
    }
};

QString GenerateCLikeText(int bytes)
{
    static const char *const kWords[] = {"int", "return", "while", "for", "if", "else", "buffer",
        "count", "next_item", "TNode", "value2", "size_t"};
    TLcg rnd;
    QString s;
    s.reserve(bytes + 200);
    int indent = 0;
    while (s.size() < bytes) {
        s += QString(indent * 4, u' ');
        switch (rnd.Next(6)) {
        case 0:
            s += QStringLiteral("/* a block comment about the next few lines */");
            break;
        case 1:
            s += QStringLiteral("// line comment with words and 42 numbers");
            break;
        case 2:
            s += QStringLiteral("printf(\"value %d of %s\\n\", count, name);");
            break;
        case 3:
            s += QStringLiteral("if (count >= 0x1F && value2 != 3.25e-2) {");
            indent = qMin(indent + 1, 4);
            break;
        case 4:
            s += QStringLiteral("}");
            indent = qMax(indent - 1, 0);
            break;
        default:
            for (int k = 0; k < 5; ++k) {
                s += QLatin1StringView(kWords[rnd.Next(12)]);
                s += k % 2 ? QStringLiteral(" = ") : QStringLiteral(" + ");
            }
            s += QString::number(rnd.Next(100000)) + u';';
            break;
        }
        s += QStringLiteral("\r\n");
    }
    return s;
}

// Token rules in the order a C lexer tries them.
const char16_t *const kLexerPatterns[] = {
    u"//.*",
    u"(?s)/\\*.*?\\*/",
    u"\"(\\\\.|[^\"\\\\\\r\\n])*\"",
    u"'(\\\\.|[^'\\\\\\r\\n])*'",
    u"0[xX][0-9a-fA-F]+[uUlL]*",
    u"\\d+\\.\\d*([eE][+-]?\\d+)?[fFlL]?",
    u"\\d+[uUlL]*",
    u"#\\s*\\w+",
    u"\\b(int|return|while|for|if|else|size_t)\\b",
    u"[a-zA-Z_]\\w*",
    u"[\\(\\)\\[\\]\\{\\}]",
    u"(<<|>>|<=|>=|==|!=|&&|\\|\\||\\+\\+|--|->)=?",
    u"[+\\-*/%=<>!&|^~?:;,.]",
    u"\\s+",
    u"\\\\\\r?\\n",
};

std::vector<std::unique_ptr<TecRegExpr>> LexerRules()
{
    std::vector<std::unique_ptr<TecRegExpr>> rules;
    for (const char16_t *p : kLexerPatterns) {
        auto re = std::make_unique<TecRegExpr>();
        re->SetModifierMask(
            MaskModR | MaskModG | MaskModM); // the lexer rules' defaults: no i, no x
        re->SetExpression(QString::fromUtf16(p));
        if (re->IsInvalid())
            std::abort();
        rules.push_back(std::move(re));
    }
    return rules;
}

// A lexer pass: at each token position the first rule that matches takes the token.
void BM_RegExprLexerPass(benchmark::State &state)
{
    const QString text = GenerateCLikeText(1 << 20);
    auto rules = LexerRules();
    int64_t tokens = 0;
    for (auto _ : state) {
        int pos = 1;
        while (pos <= text.size()) {
            int next = pos;
            for (auto &rule : rules)
                if (rule->Match(text, next))
                    break;
            pos = next > pos ? next : pos + 1;
            ++tokens;
        }
    }
    state.SetBytesProcessed(state.iterations() * text.size());
    state.counters["tokens"] = double(tokens) / double(state.iterations());
}
BENCHMARK(BM_RegExprLexerPass)->Unit(benchmark::kMillisecond);

// Every rule at every character position: the worst a lexer can ask.
void BM_RegExprEveryRuleEveryPosition(benchmark::State &state)
{
    const QString text = GenerateCLikeText(1 << 20);
    auto rules = LexerRules();
    for (auto _ : state) {
        int64_t matched = 0;
        for (int p = 1; p <= text.size(); ++p)
            for (auto &rule : rules) {
                int pos = p;
                matched += rule->Match(text, pos);
            }
        benchmark::DoNotOptimize(matched);
    }
    state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_RegExprEveryRuleEveryPosition)->Unit(benchmark::kMillisecond);

QString GenerateProse(int chars)
{
    static const char *const kWords[]
        = {"the", "Running", "server", "error", "while", "Loading", "data", "timeout", "abcde",
            "user@example.com", "bad", "Testing", "cabbed", "deadz", "log", "value", "Reading"};
    TLcg rnd;
    QString s;
    s.reserve(chars + 100);
    while (s.size() < chars) {
        s += QLatin1StringView(kWords[rnd.Next(17)]);
        s += rnd.Next(12) == 0 ? QStringLiteral("\n") : QStringLiteral(" ");
    }
    return s;
}

const char16_t *const kComparePatterns[] = {
    u"server", u"\\w+@\\w+\\.com", u"(?i)error.*timeout", u"[A-Z][a-z]+ing\\b", u"(a|b|c|d|e)+z"};

// Both engines find every match by trying each start position, anchored, and going on after
// a match.
void BM_RegExprVersusPcre2(benchmark::State &state)
{
    static const QString text = GenerateProse(10 << 20);
    const QString pattern = QString::fromUtf16(kComparePatterns[state.range(0)]);

    TecRegExpr re;
    re.SetModifierMask(MaskModG | MaskModM);
    re.SetExpression(pattern);
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    pcre2_code *code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.utf16()),
        PCRE2_SIZE(pattern.size()), PCRE2_MULTILINE, &errorCode, &errorOffset, nullptr);
    pcre2_match_data *md = pcre2_match_data_create_from_pattern(code, nullptr);
    const auto *subject = reinterpret_cast<PCRE2_SPTR>(text.utf16());
    const PCRE2_SIZE length = PCRE2_SIZE(text.size());

    double oursSeconds = 0, pcreSeconds = 0;
    int64_t oursCount = 0, pcreCount = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        oursCount = 0;
        for (int p = 1; p <= text.size();) {
            int pos = p;
            if (re.Match(text, pos) && pos > p) {
                ++oursCount;
                p = pos;
            } else {
                ++p;
            }
        }
        auto t1 = std::chrono::steady_clock::now();
        pcreCount = 0;
        for (PCRE2_SIZE p = 0; p < length;) {
            const int rc = pcre2_match(code, subject, length, p, PCRE2_ANCHORED, md, nullptr);
            const PCRE2_SIZE end = rc > 0 ? pcre2_get_ovector_pointer(md)[1] : p;
            if (rc > 0 && end > p) {
                ++pcreCount;
                p = end;
            } else {
                ++p;
            }
        }
        auto t2 = std::chrono::steady_clock::now();
        oursSeconds += std::chrono::duration<double>(t1 - t0).count();
        pcreSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    pcre2_match_data_free(md);
    pcre2_code_free(code);
    const double n = double(state.iterations());
    state.counters["ours_ms"] = oursSeconds / n * 1000;
    state.counters["pcre2_ms"] = pcreSeconds / n * 1000;
    state.counters["ratio"] = oursSeconds / pcreSeconds;
    state.counters["ours_matches"] = double(oursCount);
    state.counters["pcre2_matches"] = double(pcreCount);
    state.SetLabel(pattern.toStdString());
}
BENCHMARK(BM_RegExprVersusPcre2)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
