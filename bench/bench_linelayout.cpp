// The line walk of the editor control: one screen of C++ (60 lines of 120 columns, styled by
// the C++-like lexer) laid out and drawn into an offscreen image, and one screen of a 1 MB
// single line laid out with word wrap; beside them the same work of the reference editor
// component (when its library is installed), so the ratio is read from one run.
//
// The fair screen figure is "Screen_Korvex_Viewport" against "Screen_QScintilla": both render
// the widget's viewport into an image, laying every line out again (the reference with its
// layout cache off, ours with its line records dropped before each render). "Screen_Korvex"
// times the layout-and-draw routine alone, without the widget's paint around it: it says what
// the routine costs, not how ours compares.

#include "bench/cppcorpus.h"
#include "bench/referenceeditor.h"
#include "engine/memo/control/publishedmemo.h"
#include "engine/memo/layout/lineinfo.h"
#include "engine/text/store/memostrings.h"
#include "engine/text/syntax/clientanalyzer.h"
#include "platform/gui/canvas.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

namespace {

constexpr int ScreenLines = 60;
constexpr int ScreenColumns = 120;
constexpr int WrappedLineSize = 1024 * 1024;

// The controls are widgets: the application is made before any benchmark would make a plain
// GUI one, and lives to the end of the process.
const bool ApplicationMade = [] {
    if (!QCoreApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "korvex_bench";
        static char *argv[] = {name, nullptr};
        new QApplication(argc, argv);
    }
    return true;
}();

bool HaveWidgets()
{
    return qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr;
}

// 60 lines of real C++ of some length, cut to 120 columns.
QString ScreenText()
{
    const QString &corpus = benchcpp::Corpus();
    QStringList lines;
    qsizetype pos = corpus.indexOf(u'\n', corpus.size() / 3) + 1;
    while (lines.size() < ScreenLines && pos > 0 && pos < corpus.size()) {
        const qsizetype end = corpus.indexOf(u'\n', pos);
        const QString line = corpus.mid(pos, (end < 0 ? corpus.size() : end) - pos);
        if (line.trimmed().size() >= 20)
            lines << line.left(ScreenColumns);
        pos = end + 1;
    }
    return lines.join(QStringLiteral("\n"));
}

// About 1 MB of C++ on one line.
QString WrappedText()
{
    QString s = benchcpp::Corpus().left(WrappedLineSize);
    s.replace(u'\n', u' ').replace(u'\r', u' ');
    return s;
}

TFont BenchFont()
{
    TFont font;
    font.SetName(QStringLiteral("DejaVu Sans Mono"));
    font.SetSize(10);
    font.SetPitch(TFont::fpFixed);
    return font;
}

void AddStyles(TSyntAnalyzer &Lexer)
{
    const QStringList &names = benchcpp::StyleNames();
    const TColor colours[] = {clGreen, clTeal, clMaroon, clPurple, clNavy, clBlack, clGray};
    for (int i = 0; i < names.size(); ++i) {
        TSyntaxFormat *f = Lexer.Formats()->Add();
        f->SetDisplayName(names[i]);
        TFont font = BenchFont();
        font.SetColor(colours[i]);
        if (i == 4)
            font.SetStyle(fsBold);
        f->SetFont(font);
    }
    benchcpp::NameRuleStyles(Lexer);
}

// The editor control with its text analysed and its line records ready.
struct TMemoScreen
{
    explicit TMemoScreen(const QString &Text, bool Lexer, bool Wrap)
    {
        Memo.resize(ScreenColumns * 9 + 40, 1000);
        Memo.SetFont(BenchFont());
        Memo.SetWordWrap(Wrap);
        Memo.Lines()->SetTextStr(Text);
        if (Lexer) {
            benchcpp::BuildCppLexer(Analyzer);
            AddStyles(Analyzer);
            Memo.SetSyntaxAnalyzer(&Analyzer);
            // Let the analysis finish before anything is timed.
            QElapsedTimer clock;
            clock.start();
            while (clock.elapsed() < 500)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        Infos.resize(size_t(Memo.Lines()->Count()));
        for (auto &info : Infos)
            info = std::make_unique<TLineInfo>();
    }

    // Lays out and draws the lines from the first that fit Height pixels.
    int Paint(QImage &Image)
    {
        QPainter painter(&Image);
        TCanvas canvas(&painter);
        Memo.SetOwnCanvas(&canvas);
        const QRect area(0, 0, Image.width(), Image.height());
        int y = 0;
        int drawn = 0;
        for (int line = 0; line < int(Infos.size()) && y < area.height(); ++line) {
            TLineInfo &info = *Infos[size_t(line)];
            const QRect r(0, y, area.width(), 0);
            Memo.ProcessLine(canvas, info, line, TCustomSyntaxMemo::ptLineHeight, r, {});
            Memo.ProcessLine(canvas, info, line, TCustomSyntaxMemo::ptDrawing,
                QRect(0, y, area.width(), info.Height()), {0, ScreenLines - 1});
            y += info.Height();
            ++drawn;
        }
        Memo.SetOwnCanvas(nullptr);
        return drawn;
    }

    TSyntAnalyzer Analyzer;
    engine::TSyntaxMemo Memo;
    std::vector<std::unique_ptr<TLineInfo>> Infos;
};

void BM_LineLayout_Screen_Korvex(benchmark::State &State)
{
    if (!HaveWidgets()) {
        State.SkipWithError("a widget application is needed");
        return;
    }
    TMemoScreen screen(ScreenText(), true, false);
    QImage image(ScreenColumns * 9, 1000, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : State) {
        for (auto &info : screen.Infos)
            info->Clear();
        benchmark::DoNotOptimize(screen.Paint(image));
    }
}
BENCHMARK(BM_LineLayout_Screen_Korvex)->Unit(benchmark::kMillisecond);

void BM_LineLayout_Screen_Korvex_Viewport(benchmark::State &State)
{
    if (!HaveWidgets()) {
        State.SkipWithError("a widget application is needed");
        return;
    }
    TMemoScreen screen(ScreenText(), true, false);
    screen.Memo.show();
    QCoreApplication::processEvents();
    QImage image(ScreenColumns * 9, 1000, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : State) {
        screen.Memo.ResetLineHeights(true);
        screen.Memo.viewport()->render(&image);
    }
}
BENCHMARK(BM_LineLayout_Screen_Korvex_Viewport)->Unit(benchmark::kMillisecond);

void BM_LineLayout_WrappedMegabyte_Korvex(benchmark::State &State)
{
    if (!HaveWidgets()) {
        State.SkipWithError("a widget application is needed");
        return;
    }
    TMemoScreen screen(WrappedText(), false, true);
    QImage image(ScreenColumns * 9, 1000, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : State) {
        screen.Infos[0]->Clear();
        benchmark::DoNotOptimize(screen.Paint(image));
    }
}
BENCHMARK(BM_LineLayout_WrappedMegabyte_Korvex)->Unit(benchmark::kMillisecond);

#ifdef KORVEX_HAVE_QSCINTILLA

// The reference component on the same text, font and size; each paint lays its lines out again.
struct TSciScreen
{
    TSciScreen(const QString &Text, bool Lexer, bool Wrap)
    {
        Editor.resize(ScreenColumns * 9 + 40, 1000);
        const QFont font(QStringLiteral("DejaVu Sans Mono"), 10);
        Editor.setFont(font);
        if (Lexer) {
            CppLexer.setDefaultFont(font);
            CppLexer.setFont(font);
            Editor.setLexer(&CppLexer);
        }
        Editor.setWrapMode(Wrap ? QsciScintilla::WrapWord : QsciScintilla::WrapNone);
        Editor.SendScintilla(
            QsciScintillaBase::SCI_SETLAYOUTCACHE, QsciScintillaBase::SC_CACHE_NONE);
        Editor.setText(Text);
        Editor.show();
        QCoreApplication::processEvents();
    }
    void Paint(QImage &Image, bool Rewrap)
    {
        if (Rewrap) {
            // Wrapping again, as our walk measures its line again.
            Editor.setWrapMode(QsciScintilla::WrapNone);
            Editor.setWrapMode(QsciScintilla::WrapWord);
        }
        Editor.viewport()->render(&Image);
    }

    QsciLexerCPP CppLexer;
    QsciScintilla Editor;
};

void BM_LineLayout_Screen_QScintilla(benchmark::State &State)
{
    if (!HaveWidgets()) {
        State.SkipWithError("a widget application is needed");
        return;
    }
    TSciScreen screen(ScreenText(), true, false);
    QImage image(ScreenColumns * 9, 1000, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : State)
        screen.Paint(image, false);
}
BENCHMARK(BM_LineLayout_Screen_QScintilla)->Unit(benchmark::kMillisecond);

void BM_LineLayout_WrappedMegabyte_QScintilla(benchmark::State &State)
{
    if (!HaveWidgets()) {
        State.SkipWithError("a widget application is needed");
        return;
    }
    TSciScreen screen(WrappedText(), false, true);
    QImage image(ScreenColumns * 9, 1000, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : State)
        screen.Paint(image, true);
}
BENCHMARK(BM_LineLayout_WrappedMegabyte_QScintilla)->Unit(benchmark::kMillisecond);

#endif

} // namespace
