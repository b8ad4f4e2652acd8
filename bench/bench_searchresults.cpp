// The search results in the same run as the programs doing the same work on the same text:
//   find all of a word with 100 000 hits in a 10 MB document, from the dialog's call to the
//   results panel's first screen painted, beside `grep -n -F -o` (a line per hit);
//   the duplicate-lines search over 1 000 000 lines, beside `sort -f | uniq -d`.
// Counters: the program's time and ours / the program's.

#include "engine/memo/multicaret/multicaretmemo.h"
#include "engine/services/search/finddialogs.h"
#include "engine/text/store/memostrings.h"
#include "panels/search/resultmodel.h"
#include "tools/core/searchresults.h"
#include "widgetapp.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QPixmap>
#include <QProcess>
#include <QTreeView>

namespace {

QString WriteTemp(const QString &Name, const QString &Text)
{
    const QString path = QDir::temp().filePath(Name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(Text.toUtf8());
    return path;
}

// Seconds the pipeline of Programs takes over File, each program's output into the next.
double PipelineSeconds(const QList<QStringList> &Programs)
{
    std::vector<std::unique_ptr<QProcess>> processes;
    for (int i = 0; i < Programs.size(); ++i) {
        processes.push_back(std::make_unique<QProcess>());
        if (i > 0)
            processes[size_t(i) - 1]->setStandardOutputProcess(processes.back().get());
    }
    processes.back()->setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < Programs.size(); ++i)
        processes[size_t(i)]->start(Programs[i].first(), Programs[i].mid(1));
    for (auto &process : processes)
        process->waitForFinished(-1);
    return double(timer.nsecsElapsed()) / 1e9;
}

// 10 MB in lines of about 100 characters, "cible" once in every 1 line of 2.
const QString &FindText()
{
    static const QString text = [] {
        QString out;
        const int lines = 100000 * 2;
        out.reserve(qsizetype(lines) * 52);
        for (int i = 0; i < lines; ++i) {
            out += i % 2 == 0 ? QStringLiteral("\tvaleur = <cible> & autre; // ligne %1\n").arg(i)
                              : QStringLiteral("\tretour = valeur_%1;   // fin de ligne\n").arg(i);
        }
        while (out.size() < 10 * 1000 * 1000)
            out += QStringLiteral("// remplissage sans le mot cherché ici, rien de plus\n");
        return out;
    }();
    return text;
}

void BM_FindAllToFirstScreen(benchmark::State &State)
{
    if (!benchwidgets::EnsureWidgets()) {
        State.SkipWithError("no widgets");
        return;
    }
    const QString file = WriteTemp(QStringLiteral("korvex_bench_findall.txt"), FindText());
    TSyntaxMemo editor;
    editor.Lines()->SetTextStr(FindText());
    const QString colour = HitColourHtml(0xFFCCAE);
    double ours = 0;
    int hits = 0;
    for (auto _ : State) {
        QElapsedTimer timer;
        timer.start();
        QList<TSearchHit> found;
        TSyntFindDialog finder;
        finder.SetControl(&editor);
        finder.SetFocusOnFound(false);
        finder.SetNoSearchMsg(QString());
        finder.SetFlags(TSearchOptions(ftEntireScope));
        finder.SetFindText(QStringLiteral("cible"));
        finder.OnFind = [&](QObject *, int Start, int End, bool) {
            const QPoint at = editor.StrPosToCaretPos(Start - 1);
            found.append(MakeHit(QStringLiteral("/tmp/doc.txt"), at.y() + 1, at.x() + 1,
                End - Start, editor.Lines()->Get(at.y())));
        };
        finder.FindAll();
        const double findSeconds = double(timer.nsecsElapsed()) / 1e9;
        QStringList nodes;
        nodes.reserve(found.size());
        for (const TSearchHit &hit : found)
            nodes.append(HitNodeText(hit, colour));
        TSearchResultModel model;
        model.AddSearch(SearchHeaderText(QStringLiteral("Recherche de"), QStringLiteral("cible"),
                            int(found.size()), QString()),
            nodes);
        QTreeView tree;
        tree.setUniformRowHeights(true);
        tree.setHeaderHidden(true);
        tree.setItemDelegate(new TNodeTextDelegate(&tree));
        tree.setModel(&model);
        tree.resize(1000, 300);
        tree.expand(model.index(0, 0));
        QPixmap screen(tree.size());
        tree.render(&screen);
        ours = double(timer.nsecsElapsed()) / 1e9;
        State.counters["find_s"] = findSeconds;
        hits = int(found.size());
        editor.ResetSearchMarks();
    }
    const double tool = PipelineSeconds({{QStringLiteral("grep"), QStringLiteral("-n"),
        QStringLiteral("-F"), QStringLiteral("-o"), QStringLiteral("cible"), file}});
    State.counters["hits"] = hits;
    State.counters["tool_s"] = tool;
    State.counters["ours_per_tool"] = tool > 0 ? ours / tool : 0;
    QFile::remove(file);
}
BENCHMARK(BM_FindAllToFirstScreen)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_DuplicateLines(benchmark::State &State)
{
    QStringList lines;
    const int count = 1000000;
    lines.reserve(count);
    for (int i = 0; i < count; ++i)
        lines.append(i % 5 == 0 ? QStringLiteral("ligne répétée %1").arg(i % 977)
                                : QStringLiteral("ligne unique %1 Texte").arg(i));
    const QString file = WriteTemp(QStringLiteral("korvex_bench_dup.txt"), lines.join(u'\n'));
    double ours = 0;
    for (auto _ : State) {
        QElapsedTimer timer;
        timer.start();
        const QStringList nodes = DuplicateNodes(lines);
        benchmark::DoNotOptimize(nodes.size());
        ours = double(timer.nsecsElapsed()) / 1e9;
    }
    const double tool = PipelineSeconds({{QStringLiteral("sort"), QStringLiteral("-f"), file},
        {QStringLiteral("uniq"), QStringLiteral("-d")}});
    State.counters["tool_s"] = tool;
    State.counters["ours_per_tool"] = tool > 0 ? ours / tool : 0;
    QFile::remove(file);
}
BENCHMARK(BM_DuplicateLines)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
