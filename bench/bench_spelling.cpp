// Extra highlighters and spelling: link analysis of a large text, re-checking after typing,
// spell checking beside hunspell (same text, same 200 000-word list, written as a hunspell
// dictionary without affixes), suggestions, and importing a plain text.

#include "bench/widgetapp.h"
#include "engine/memo/multicaret/multicaretmemo.h"
#include "engine/services/spelling/dictionary.h"
#include "engine/services/spelling/hyperlinkhighlighter.h"
#include "engine/services/spelling/spellchecker.h"
#include "engine/services/spelling/spellingprompts.h"
#include "engine/text/store/memostrings.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <random>

namespace {

// 200 000 distinct words of 3 to 12 letters, some with accents, seeded.
const QStringList &WordList()
{
    // Built on the first call and kept, so the dictionary, the hunspell files and the generated
    // texts all draw on the same words in the same order.
    static const QStringList words = [] {
        static const char16_t *syll[] = {u"ba", u"ce", u"di", u"fo", u"gu", u"la", u"me", u"ni",
            u"po", u"ru", u"sa", u"te", u"vi", u"zo", u"tr", u"ch", u"qu", u"\u00E9", u"\u00E8",
            u"an", u"on", u"in", u"eu", u"ou", u"r", u"s", u"t", u"x", u"mb", u"gn"};
        std::mt19937 rng(11);
        QSet<QString> seen;
        QStringList list;
        while (list.size() < 200000) {
            QString w;
            // Two to six pieces of one or two letters make 2 to 12 letters, so it is the lower
            // bound below that rejects, for instance "r" + "s".
            const int n = 2 + int(rng() % 5);
            for (int i = 0; i < n; ++i)
                w += QString::fromUtf16(syll[rng() % std::size(syll)]);
            if (w.size() < 3 || w.size() > 12 || seen.contains(w))
                continue;
            // Different pieces can spell the same word: "t" + "r" + "an" and "tr" + "an" both give
            // "tran". The set keeps the 200 000 entries distinct.
            seen.insert(w);
            list << w;
        }
        return list;
    }();
    return words;
}

// About Size characters of words from the list, one in ten misspelt, with punctuation.
QString MakeText(int Size, bool Links)
{
    const QStringList &words = WordList();
    std::mt19937 rng(7);
    QString text;
    text.reserve(Size + 100);
    int col = 0;
    while (text.size() < Size) {
        QString w = words[int(rng() % words.size())];
        // No piece in WordList() contains a k, so a word altered here is certain to be missing
        // from the list. The position runs from 0 to size - 1, so the k never lands after the last
        // letter.
        if (rng() % 10 == 0)
            w.insert(int(rng() % w.size()), u'k');
        // The test of Links comes first, so no random number is drawn for plain text. With the
        // same seed, the texts with and without links therefore follow different sequences.
        if (Links && rng() % 40 == 0) {
            static const char *forms[] = {"http://www.site%1.org/page?id=%1#top",
                "www.site%1.fr/doc", "mailto:user%1@mail.fr", "user%1@example.com"};
            // arg() replaces both %1 of the first form with the same number; the other forms hold
            // one each.
            w = QString::fromLatin1(forms[rng() % 4]).arg(rng() % 1000);
        }
        text += w;
        // Counts the word and one separator character. The break comes once the count passes 70
        // and follows the separator, so words are never cut and lines end in a space.
        col += int(w.size()) + 1;
        const uint32_t p = rng() % 20;
        text += p == 0 ? QStringLiteral(", ") : p == 1 ? QStringLiteral(". ") : QStringLiteral(" ");
        if (col > 70) {
            text += u'\n';
            col = 0;
        }
    }
    return text;
}

// What the spelling benchmarks share: a temporary folder, a dictionary set and the files written
// there. Dir is declared first and so destroyed last, which keeps the folder in place while Set is
// torn down.
struct TSpellBench
{
    QTemporaryDir Dir;
    TecDictionary Set;
    QString TextFile, HunspellBase;

    TSpellBench()
    {
        benchwidgets::EnsureWidgets();
        // Answers yes to every question, so that an unattended run does not wait for someone to
        // reply.
        SetSpellingAsk([](QWidget *, const QString &, const QString &) { return true; });
        Set.SetBaseFolder(Dir.path());
        // A copy, because MakeText picks words by index: reordering the shared list would change
        // the generated text.
        QStringList sorted = WordList();
        TecDictionaryWords *list = Set.Add(QStringLiteral("bench"), QString());
        list->SetActive(true);
        list->SetWords(sorted);
        // BM_LoadSorted200k reads this file back through the same base folder.
        list->Save(QStringLiteral("bench.dic"));
        // The same words for hunspell: a count line, then the words; an affix file with the
        // coding only.
        HunspellBase = Dir.filePath(QStringLiteral("hbench"));
        // The three local files are closed when the constructor returns, which flushes their
        // buffers before a benchmark or hunspell reads them.
        QFile dic(HunspellBase + QStringLiteral(".dic"));
        dic.open(QIODevice::WriteOnly);
        dic.write(QByteArray::number(WordList().size()) + '\n');
        for (const QString &w : WordList())
            dic.write(w.toUtf8() + '\n');
        QFile aff(HunspellBase + QStringLiteral(".aff"));
        aff.open(QIODevice::WriteOnly);
        aff.write("SET UTF-8\n");
        TextFile = Dir.filePath(QStringLiteral("text.txt"));
        QFile text(TextFile);
        text.open(QIODevice::WriteOnly);
        // The size counts UTF-16 units. Accented letters take two bytes in UTF-8, so the file is
        // somewhat larger than 5 MB.
        text.write(MakeText(5 * 1024 * 1024, false).toUtf8());
    }
    // Built on the first call, by whichever benchmark runs first. Each caller asks for it before
    // its loop, so the preparation stays out of the measured time.
    static TSpellBench &Get()
    {
        static TSpellBench bench;
        return bench;
    }
};

// Read, decode and check the whole file, as hunspell does from its start to its end.
void BM_SpellCheck5MB(benchmark::State &state)
{
    TSpellBench &b = TSpellBench::Get();
    TSyntaxMemo memo;
    TecSpellChecker checker;
    // With automatic runs off, the checking is done by the explicit Analyze call, inside the
    // clock.
    checker.SetAutoRun(false);
    checker.SetDictionary(&b.Set);
    checker.SetEditor(&memo);
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QFile f(b.TextFile);
        f.open(QIODevice::ReadOnly);
        memo.Lines()->SetTextStr(QString::fromUtf8(f.readAll()));
        // Drops the previous round's results, so that each round checks the text from its start.
        checker.Clear();
        checker.Analyze(false);
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
    state.counters["marks"] = checker.Ranges().Count();
    // Detaches while both objects are alive; the checker, declared after the memo, is then
    // destroyed first.
    checker.SetEditor(nullptr);
}
BENCHMARK(BM_SpellCheck5MB)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

// hunspell -l over the same file with the same words: process start to end.
void BM_HunspellList5MB(benchmark::State &state)
{
    TSpellBench &b = TSpellBench::Get();
    if (QStandardPaths::findExecutable(QStringLiteral("hunspell")).isEmpty()) {
        state.SkipWithError("hunspell is not installed (make bench installs it)");
        return;
    }
    int lines = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QProcess p;
        p.start(QStringLiteral("hunspell"),
            {QStringLiteral("-i"), QStringLiteral("UTF-8"), QStringLiteral("-d"), b.HunspellBase,
                QStringLiteral("-l"), b.TextFile});
        // -1 waits without limit, where QProcess would otherwise give up after 30 seconds.
        if (!p.waitForFinished(-1) || p.exitCode() != 0) {
            state.SkipWithError("hunspell failed");
            return;
        }
        const QByteArray out = p.readAllStandardOutput();
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        // hunspell -l prints one unknown word per line, so the line feeds give their number,
        // repeats included. Counting happens after the clock is read.
        lines = int(out.count('\n'));
    }
    state.counters["unknown"] = lines;
}
BENCHMARK(BM_HunspellList5MB)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

// The same text against Debian's French dictionary (affixes and all), for scale.
void BM_HunspellFrench5MB(benchmark::State &state)
{
    TSpellBench &b = TSpellBench::Get();
    if (!QFile::exists(QStringLiteral("/usr/share/hunspell/fr.dic"))) {
        state.SkipWithError("hunspell-fr is not installed");
        return;
    }
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QProcess p;
        // The output is discarded, so this side reports a time but no count of unknown words.
        p.setStandardOutputFile(QProcess::nullDevice());
        p.start(QStringLiteral("hunspell"),
            {QStringLiteral("-i"), QStringLiteral("UTF-8"), QStringLiteral("-d"),
                QStringLiteral("fr"), QStringLiteral("-l"), b.TextFile});
        if (!p.waitForFinished(-1)) {
            state.SkipWithError("hunspell failed");
            return;
        }
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
}
BENCHMARK(BM_HunspellFrench5MB)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

void BM_Suggestions8Letters(benchmark::State &state)
{
    TSpellBench &b = TSpellBench::Get();
    QStringList result;
    for (auto _ : state) {
        // Emptied each round, so "found" is the result of a single call and not a sum over the
        // rounds.
        result.clear();
        b.Set.GetNearestWords(QStringLiteral("tronchez"), result, 1);
        benchmark::DoNotOptimize(result.size());
    }
    state.counters["found"] = result.size();
}
BENCHMARK(BM_Suggestions8Letters)->Unit(benchmark::kMillisecond);

void BM_LoadSorted200k(benchmark::State &state)
{
    TSpellBench &b = TSpellBench::Get();
    for (auto _ : state) {
        // A new set each round, so no words loaded earlier are reused. Its construction and
        // destruction are part of the measured time.
        TecDictionary set;
        set.SetBaseFolder(b.Dir.path());
        benchmark::DoNotOptimize(
            set.Add(QStringLiteral("x"), QStringLiteral("bench.dic"))->Count());
    }
}
BENCHMARK(BM_LoadSorted200k)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ImportPlainText5MB(benchmark::State &state)
{
    TSpellBench &b = TSpellBench::Get();
    int count = 0;
    for (auto _ : state) {
        TecDictionary set;
        // TextFile is a full path, so this set needs no base folder.
        count = set.Add(QStringLiteral("x"), b.TextFile)->Count();
    }
    state.counters["words"] = count;
}
BENCHMARK(BM_ImportPlainText5MB)->Unit(benchmark::kMillisecond)->Iterations(2);

// 10 MB with the four link rules: the whole analysis with messages between slices, and the
// longest slice.
// Times every slice it examines.
class TTimedLinks : public THyperlinkHighlighter
{
public:
    // The maximum over the object's whole life; nothing resets it between analyses.
    qint64 LongestNs = 0;

protected:
    int CheckRange(const QString &Text, int AStart, int AEnd) override
    {
        QElapsedTimer t;
        t.start();
        // The base class does the work and its result is passed on unchanged, so timing does not
        // alter what is found.
        const int result = THyperlinkHighlighter::CheckRange(Text, AStart, AEnd);
        LongestNs = std::max(LongestNs, t.nsecsElapsed());
        return result;
    }
};

struct TLinkBench
{
    TSyntaxMemo Memo;
    TTimedLinks Links;
    TLinkBench()
    {
        Memo.Lines()->SetTextStr(MakeText(10 * 1024 * 1024, true));
        Links.AddStandardRules();
        // Set before the editor is attached, so that the analysis waits for the benchmark's own
        // call.
        Links.SetAutoRun(false);
        Links.SetEditor(&Memo);
    }
};

void BM_LinksWhole10MB(benchmark::State &state)
{
    // Must come before TLinkBench, whose memo is a widget and needs the application to exist.
    benchwidgets::EnsureWidgets();
    TLinkBench b;
    for (auto _ : state) {
        b.Links.Clear();
        b.Links.Analyze(true);
    }
    state.counters["links"] = b.Links.Ranges().Count();
    state.counters["longest_slice_us"] = double(b.Links.LongestNs) / 1000;
    b.Links.SetEditor(nullptr);
}
BENCHMARK(BM_LinksWhole10MB)->Unit(benchmark::kMillisecond)->Iterations(1);

// Typing one character at the end of a fully analysed text: only the last word is examined.
void BM_LinksTypeAtEnd10MB(benchmark::State &state)
{
    benchwidgets::EnsureWidgets();
    TLinkBench b;
    // Brings the analysis up to date before the loop, leaving only the typed character's effect to
    // be measured.
    b.Links.Analyze(false);
    b.Memo.SetCaretStrPos(b.Memo.Lines()->TextLength());
    QChar c(u'a');
    int examined = 0;
    for (auto _ : state) {
        b.Memo.ExecCommand(341, &c);
        // Read after the edit and before the analysis: the distance the position then advances is
        // the number of characters examined, for example 7 when it goes from 1000 to 1007.
        const int from = b.Links.CheckPos();
        b.Links.Analyze(false);
        examined = b.Links.CheckPos() - from;
    }
    // The value of the last round. The generated text ends in a separator, so the typed letters
    // form a word of their own that grows by one each round.
    state.counters["examined_chars"] = examined;
    b.Links.SetEditor(nullptr);
}
BENCHMARK(BM_LinksTypeAtEnd10MB)->Unit(benchmark::kMicrosecond)->Iterations(200);

} // namespace
