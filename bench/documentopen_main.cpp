// korvex_docopen: the document window as a program of its own, for the document-open benchmark
// and for looking at the window.
//
//   korvex_docopen <file> [--split]
//       Opens a document window on the file at (0, 0), 1280 x 1000, its coding found as the main
//       window finds it; --split opens both split views.
//   korvex_docopen --watch <program> [arguments...]
//       Covers the screen with a plain backdrop, starts the program and polls the screen until
//       a quarter of it is text-dark (the document's text drawn in full blocks), then prints the
//       milliseconds from the start of the program to that paint and kills the program. Both
//       sides of the benchmark are timed by this one loop.

#include "documents/encodingdetect.h"
#include "documents/window/mainwindowservices.h"
#include "documents/window/mdichild.h"
#include "engine/text/source/embeddedobjects.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QSplitter>
#include <QThread>

#include <cstdio>

namespace {

// A main window that has nothing to offer: the window alone is timed.
class TBenchMainWindow : public IMainWindowServices
{
public:
    TDocumentSettings Config;
    bool YesToAll = false;
    bool NoToAll = false;

    const TDocumentSettings &Settings() const override { return Config; }
    QString sanstitre() const override { return QStringLiteral("sans titre"); }
    bool quitterYestoAll() const override { return YesToAll; }
    void SetquitterYestoAll(bool Value) override { YesToAll = Value; }
    bool quitterNotoAll() const override { return NoToAll; }
    void SetquitterNotoAll(bool Value) override { NoToAll = Value; }
    void SetFenetresPleinEcran(bool) override {}
    bool SpellCheckChecked() const override { return false; }
    QList<TMDIChild *> DocumentWindows() const override { return {}; }
    void BringToFront(TMDIChild &) override {}
    TSaveResult FileSave1(TMDIChild &) override { return TSaveResult::Cancelled; }
    void actRechargerFichier(TMDIChild &) override {}
    void SetDocumentTabImage(TMDIChild &, int) override {}
    void UpdateStatusBar(TCustomSyntaxMemo *) override {}
    void SetStatusBarImage(int, int) override {}
    bool MapPanelVisible() const override { return false; }
    void SyncMapPos() override {}
    void SyncMapData() override {}
    void mettreAJourCouleursFenetres(bool) override {}
    void BindCodeExplorer(TCustomSyntaxMemo *) override {}
    void FileExplorerOpenPath(const QString &, bool) override {}
    void RefreshTodo() override {}
    TSyntaxManager *SyntaxManager1() const override { return nullptr; }
    void RefreshAutoComplete(const QString &) override {}
    TAutoCompletePopup *AutoCompletePopup1() const override { return nullptr; }
    TTemplatePopup *TemplatePopup1() const override { return nullptr; }
    TParamCompletion *ParamCompletion1() const override { return nullptr; }
    TSyntAutoReplace *SyntAutoReplace1() const override { return nullptr; }
    TecSelCharPopup *ecSelCharPopup1() const override { return nullptr; }
    TecDictionary *ecDictionary() const override { return nullptr; }
    QMenu *EditorPopupMenu() const override { return nullptr; }
};

int OpenDocument(const QString &Path, bool Split)
{
    TBenchMainWindow main;
    auto *window = new TMDIChild(main);
    window->CreateLists();
    window->Setnomfic(Path);
    window->Settitre(QFileInfo(Path).fileName());
    window->setWindowTitle(Path);
    TSyntMemoStrings *lines = window->TextSource()->Lines();
    if (IsUtf8NoBom(Path))
        lines->LoadFromFile(Path, QStringConverter::Utf8);
    else
        lines->LoadFromFile(Path);
    window->Setmodifie(false);
    window->setGeometry(0, 0, 1280, 1000);
    window->show();
    if (Split) {
        window->Splitter1()->setSizes({300, 700});
        window->Splitter1Moved();
        window->AdvSplitter1()->setSizes({400, 880});
        window->AdvSplitter1Moved();
    }
    return QApplication::exec();
}

// Share of the screen (sampled every fourth pixel) whose colour is near black.
double DarkShare(QScreen &Screen)
{
    const QImage image = Screen.grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
    qint64 dark = 0;
    qint64 seen = 0;
    for (int y = 0; y < image.height(); y += 4) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); x += 4) {
            const QRgb c = row[x];
            dark += qRed(c) < 64 && qGreen(c) < 64 && qBlue(c) < 64;
            ++seen;
        }
    }
    return seen ? double(dark) / double(seen) : 0.0;
}

int Watch(const QStringList &Command)
{
    QScreen *screen = QGuiApplication::primaryScreen();
    QWidget backdrop;
    backdrop.setWindowFlags(Qt::FramelessWindowHint);
    backdrop.setAutoFillBackground(true);
    QPalette palette = backdrop.palette();
    palette.setColor(QPalette::Window, QColor(0x30, 0x70, 0xB0));
    backdrop.setPalette(palette);
    backdrop.setGeometry(screen->geometry());
    backdrop.show();
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 500)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    if (DarkShare(*screen) > 0.05) {
        std::fprintf(stderr, "the screen is not clear before the start\n");
        return 2;
    }

    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    child.start(Command.first(), Command.mid(1));
    if (!child.waitForStarted(10000)) {
        std::fprintf(stderr, "cannot start %s\n", qPrintable(Command.first()));
        return 2;
    }
    int result = 1;
    while (clock.elapsed() < 300000) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        if (child.state() == QProcess::NotRunning)
            break;
        if (DarkShare(*screen) >= 0.25) {
            std::printf("%lld\n", static_cast<long long>(clock.elapsed()));
            std::fflush(stdout);
            result = 0;
            break;
        }
        QThread::msleep(5);
    }
    child.kill();
    child.waitForFinished(10000);
    return result;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QStringList args = QApplication::arguments().mid(1);
    if (args.size() >= 2 && args.first() == QLatin1String("--watch"))
        return Watch(args.mid(1));
    if (args.isEmpty()) {
        std::fprintf(stderr, "usage: korvex_docopen <file> [--split] | --watch <program> ...\n");
        return 2;
    }
    return OpenDocument(args.first(), args.contains(QStringLiteral("--split")));
}
