// Printing: 50 000 lines of C++ (long lines wrapped at the page width) cut into pages, and
// printed whole to a PDF file; beside them the reference component's printer printing the same
// text to a PDF file in the same run (when its library is installed), with word wrap, the same
// font and the same margins.
//
// The fair figure is "PrintPdf_Korvex" against "PrintPdf_QScintilla": both paginate and draw
// every page into a PDF file. "Paginate_Korvex" times our pagination alone (the reference
// cannot paginate without drawing); "PreviewPage_Korvex" repaints one preview page at whole-page
// zoom. The step ends when the PDF file is closed (both sides end the painter).

#include "bench/cppcorpus.h"
#include "bench/referenceeditor.h"
#include "bench/widgetapp.h"
#include "engine/memo/control/publishedmemo.h"
#include "engine/services/print/preview.h"
#include "engine/services/print/syntprinter.h"
#include "engine/text/store/memostrings.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#ifdef KORVEX_HAVE_QSCINTILLA
#define slots Q_SLOTS
#define signals Q_SIGNALS
#include <Qsci/qsciprinter.h>
#undef slots
#undef signals
#endif

namespace {

constexpr int DocumentLines = 50000;
// One centimetre and a quarter all round, as the program's printer is set up.
constexpr double MarginInches = 0.5;

// The pages of a PDF file as pdfinfo counts them; -1 without it.
int PdfPages(const QString &File)
{
    QProcess process;
    process.start(QStringLiteral("pdfinfo"), {File});
    if (!process.waitForFinished(60000))
        return -1;
    const QRegularExpressionMatch m
        = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)"))
              .match(QString::fromUtf8(process.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

const QString &DocumentText()
{
    static const QString text = [] {
        const QString &corpus = benchcpp::Corpus();
        QStringList lines;
        qsizetype pos = 0;
        while (lines.size() < DocumentLines) {
            qsizetype end = corpus.indexOf(u'\n', pos);
            if (end < 0) {
                pos = 0;
                continue;
            }
            QString line = corpus.mid(pos, end - pos);
            if (line.endsWith(u'\r'))
                line.chop(1);
            lines << line;
            pos = end + 1;
        }
        return lines.join(u'\n');
    }();
    return text;
}

TFont BenchFont()
{
    TFont font;
    font.SetName(QStringLiteral("DejaVu Sans Mono"));
    font.SetSize(10);
    font.SetPitch(TFont::fpFixed);
    return font;
}

struct TOurs
{
    engine::TSyntaxMemo Memo;
    TecSyntPrinter Printer;
    TOurs()
    {
        Memo.SetFont(BenchFont());
        Memo.Lines()->SetTextStr(DocumentText());
        Printer.SetSyntMemo(&Memo);
        for (auto set : {&TecCustomPrinter::SetMarginLeft, &TecCustomPrinter::SetMarginRight,
                 &TecCustomPrinter::SetMarginTop, &TecCustomPrinter::SetMarginBottom})
            (Printer.*set)(MarginInches);
    }
};

void BM_Print_Paginate_Korvex(benchmark::State &State)
{
    if (!benchwidgets::EnsureWidgets()) {
        State.SkipWithError("a widget application is needed");
        return;
    }
    TOurs ours;
    int pages = 0;
    for (auto _ : State) {
        ours.Printer.Refresh();
        pages = ours.Printer.PageCount();
    }
    State.counters["pages"] = pages;
}
BENCHMARK(BM_Print_Paginate_Korvex)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Print_PrintPdf_Korvex(benchmark::State &State)
{
    if (!benchwidgets::EnsureWidgets()) {
        State.SkipWithError("a widget application is needed");
        return;
    }
    QTemporaryDir dir;
    TOurs ours;
    ours.Printer.SetOutputFileName(dir.filePath(QStringLiteral("ours.pdf")));
    for (auto _ : State)
        ours.Printer.Print();
    State.counters["pages"] = PdfPages(dir.filePath(QStringLiteral("ours.pdf")));
    State.counters["MB"] = double(QFile(dir.filePath(QStringLiteral("ours.pdf"))).size()) / 1e6;
}
BENCHMARK(BM_Print_PrintPdf_Korvex)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_Print_PreviewPage_Korvex(benchmark::State &State)
{
    if (!benchwidgets::EnsureWidgets()) {
        State.SkipWithError("a widget application is needed");
        return;
    }
    TOurs ours;
    TecSyntPreview preview;
    preview.resize(1000, 1000);
    preview.SetSyntPrinter(&ours.Printer);
    preview.SetZoomMode(TecCustomPreview::zmWholePage);
    preview.SetPage(ours.Printer.PageCount() / 2);
    QImage image(preview.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : State) {
        QPainter painter(&image);
        preview.PaintView(painter, image.rect());
    }
}
BENCHMARK(BM_Print_PreviewPage_Korvex)->Unit(benchmark::kMillisecond);

#ifdef KORVEX_HAVE_QSCINTILLA

void BM_Print_PrintPdf_QScintilla(benchmark::State &State)
{
    if (!benchwidgets::EnsureWidgets()) {
        State.SkipWithError("a widget application is needed");
        return;
    }
    QTemporaryDir dir;
    QsciScintilla editor;
    const QFont font(QStringLiteral("DejaVu Sans Mono"), 10);
    editor.setFont(font);
    editor.setText(DocumentText());
    QsciPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("reference.pdf")));
    printer.setResolution(600);
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
        QMarginsF(MarginInches, MarginInches, MarginInches, MarginInches), QPageLayout::Inch));
    printer.setWrapMode(QsciScintilla::WrapWord);
    printer.setMagnification(0);
    int pages = 0;
    for (auto _ : State) {
        pages = printer.printRange(&editor);
        benchmark::DoNotOptimize(pages);
    }
    State.counters["pages"] = PdfPages(dir.filePath(QStringLiteral("reference.pdf")));
    State.counters["MB"]
        = double(QFile(dir.filePath(QStringLiteral("reference.pdf"))).size()) / 1e6;
}
BENCHMARK(BM_Print_PrintPdf_QScintilla)->Unit(benchmark::kMillisecond)->Iterations(2);

#endif

} // namespace
