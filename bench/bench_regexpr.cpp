// The regular-expression engine runs at every token position of every file the lexers read:
// its speed per position decides the analysis time. Two figures here: a lexer's set of token
// patterns over 1 MB of C-like text (MB/s), and a search for five patterns over 100 MB against
// PCRE2 (16-bit, unanchored, interpreted and JIT) with the ratios of the times.

#include "engine/text/regex/regexpr.h"
#include "engine/text/store/memostrings.h"

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <benchmark/benchmark.h>

#include <QString>
#include <QStringList>
#include <algorithm>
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

// 100 MB of UTF-16 (50 million code units), made once per run.
const QString &SearchText()
{
    static const QString text = GenerateProse(50'000'000);
    return text;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// A search for every match, as the find dialog's "count" would: our search against PCRE2
// searching the same buffer unanchored, interpreted and with its JIT. Each engine runs three
// times in turn; the figures are the medians, and the match counts must agree.
void BM_RegExprSearchVersusPcre2(benchmark::State &state)
{
    const QString &text = SearchText();
    const QString pattern = QString::fromUtf16(kComparePatterns[state.range(0)]);

    TecRegExpr re;
    re.SetModifierMask(MaskModG | MaskModM);
    re.SetExpression(pattern);
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    pcre2_code *code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.utf16()),
        PCRE2_SIZE(pattern.size()), PCRE2_MULTILINE, &errorCode, &errorOffset, nullptr);
    pcre2_code *jitCode = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.utf16()),
        PCRE2_SIZE(pattern.size()), PCRE2_MULTILINE, &errorCode, &errorOffset, nullptr);
    if (!code || !jitCode || pcre2_jit_compile(jitCode, PCRE2_JIT_COMPLETE) != 0) {
        state.SkipWithError("PCRE2 could not compile the pattern");
        return;
    }
    pcre2_match_data *md = pcre2_match_data_create_from_pattern(code, nullptr);
    const auto *subject = reinterpret_cast<PCRE2_SPTR>(text.utf16());
    const PCRE2_SIZE length = PCRE2_SIZE(text.size());

    const auto ours = [&] {
        int64_t count = 0;
        int pos = 1, end = 0;
        while (re.Find(text, pos, end)) {
            ++count;
            pos = end > pos ? end : pos + 1;
        }
        return count;
    };
    const auto pcre = [&](pcre2_code *c) {
        int64_t count = 0;
        PCRE2_SIZE p = 0;
        while (p <= length) {
            if (pcre2_match(c, subject, length, p, 0, md, nullptr) <= 0)
                break;
            const PCRE2_SIZE *ov = pcre2_get_ovector_pointer(md);
            ++count;
            p = ov[1] > ov[0] ? ov[1] : ov[0] + 1;
        }
        return count;
    };
    const auto timed = [](auto &&run, int64_t &count) {
        const auto t0 = std::chrono::steady_clock::now();
        count = run();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    };

    std::vector<double> oursSeconds, pcreSeconds, jitSeconds;
    int64_t oursCount = 0, pcreCount = 0, jitCount = 0;
    for (auto _ : state) {
        for (int round = 0; round < 3; ++round) {
            oursSeconds.push_back(timed(ours, oursCount));
            pcreSeconds.push_back(timed([&] { return pcre(code); }, pcreCount));
            jitSeconds.push_back(timed([&] { return pcre(jitCode); }, jitCount));
        }
        state.SetIterationTime(Median(oursSeconds));
    }
    pcre2_match_data_free(md);
    pcre2_code_free(code);
    pcre2_code_free(jitCode);
    if (oursCount != pcreCount || oursCount != jitCount)
        state.SkipWithError("the match counts differ");
    state.counters["ours_ms"] = Median(oursSeconds) * 1000;
    state.counters["pcre2_ms"] = Median(pcreSeconds) * 1000;
    state.counters["pcre2jit_ms"] = Median(jitSeconds) * 1000;
    state.counters["vs_pcre2"] = Median(oursSeconds) / Median(pcreSeconds);
    state.counters["vs_jit"] = Median(oursSeconds) / Median(jitSeconds);
    state.counters["matches"] = double(oursCount);
    state.SetLabel(pattern.toStdString());
}
BENCHMARK(BM_RegExprSearchVersusPcre2)
    ->DenseRange(0, 4)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseManualTime();

// "Find next" as a user steps through hits: the text store's Find with a regular expression,
// called again from the end of each match over the same 100 MB, against PCRE2 interpreted
// stepping the same way (one pcre2_match per hit, the compiled pattern kept, as an editor
// would keep it). Three turns each; medians; the match counts must agree.
void BM_StoreFindVersusPcre2(benchmark::State &state)
{
    const QString pattern = QString::fromUtf16(kComparePatterns[state.range(0)]);
    static TSyntMemoStrings store;
    if (store.TextLength() != SearchText().size())
        store.SetTextStr(SearchText());
    const QString &text = store.Text();

    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    pcre2_code *code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.utf16()),
        PCRE2_SIZE(pattern.size()), PCRE2_MULTILINE, &errorCode, &errorOffset, nullptr);
    if (!code) {
        state.SkipWithError("PCRE2 could not compile the pattern");
        return;
    }
    pcre2_match_data *md = pcre2_match_data_create_from_pattern(code, nullptr);
    const auto *subject = reinterpret_cast<PCRE2_SPTR>(text.utf16());
    const PCRE2_SIZE length = PCRE2_SIZE(text.size());

    const auto ours = [&] {
        int64_t count = 0;
        int pos = 1;
        for (;;) {
            int start = pos;
            int end = 0;
            if (!store.Find(start, end, pattern, 1 | 8))
                break;
            ++count;
            pos = end > start ? end : start + 1;
        }
        return count;
    };
    const auto pcre = [&] {
        int64_t count = 0;
        PCRE2_SIZE p = 0;
        while (p <= length) {
            if (pcre2_match(code, subject, length, p, 0, md, nullptr) <= 0)
                break;
            const PCRE2_SIZE *ov = pcre2_get_ovector_pointer(md);
            ++count;
            p = ov[1] > ov[0] ? ov[1] : ov[0] + 1;
        }
        return count;
    };
    const auto timed = [](auto &&run, int64_t &count) {
        const auto t0 = std::chrono::steady_clock::now();
        count = run();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    };
    std::vector<double> oursSeconds, pcreSeconds;
    int64_t oursCount = 0, pcreCount = 0;
    for (auto _ : state) {
        for (int round = 0; round < 3; ++round) {
            oursSeconds.push_back(timed(ours, oursCount));
            pcreSeconds.push_back(timed(pcre, pcreCount));
        }
        state.SetIterationTime(Median(oursSeconds));
    }
    pcre2_match_data_free(md);
    pcre2_code_free(code);
    if (oursCount != pcreCount)
        state.SkipWithError("the match counts differ");
    state.counters["ours_ms"] = Median(oursSeconds) * 1000;
    state.counters["pcre2_ms"] = Median(pcreSeconds) * 1000;
    state.counters["vs_pcre2"] = Median(oursSeconds) / Median(pcreSeconds);
    state.counters["matches"] = double(oursCount);
    state.SetLabel(pattern.toStdString());
}
BENCHMARK(BM_StoreFindVersusPcre2)
    ->DenseRange(0, 4)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseManualTime();

} // namespace
