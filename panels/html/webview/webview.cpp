// The preview's pages in the web engine. A previewed page may come from anywhere (a file fetched
// by FTP, say): its scripts must not read the user's other files. The engine's switch for local
// file access would keep the page's own pictures and style sheets out as well, so it stays on and
// every request for a local file is sorted by what asks for it: what a page shows (its frame,
// style sheets, scripts, pictures, fonts, media, and frames of other pages) loads; what a script
// reads (requests, workers, frames of other kinds of files) gets nothing. A local page reaches no
// remote address from its scripts either.

#include "panels/html/htmlview.h"

#include <QFileInfo>
#include <QPointer>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>

namespace {

class TLocalFileGuard : public QWebEngineUrlRequestInterceptor
{
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    void interceptRequest(QWebEngineUrlRequestInfo &Info) override
    {
        if (Info.requestUrl().isLocalFile() && !Shown(Info))
            Info.block(true);
    }

private:
    static bool Shown(const QWebEngineUrlRequestInfo &Info)
    {
        using R = QWebEngineUrlRequestInfo;
        switch (Info.resourceType()) {
        case R::ResourceTypeMainFrame:
        case R::ResourceTypeStylesheet:
        case R::ResourceTypeScript:
        case R::ResourceTypeImage:
        case R::ResourceTypeFontResource:
        case R::ResourceTypeMedia:
        case R::ResourceTypeFavicon:
            return true;
        case R::ResourceTypeSubFrame: {
            // A frame's document is open to the page's scripts: pages only.
            const QString extension = QFileInfo(Info.requestUrl().path()).suffix().toLower();
            return extension == QLatin1String("html") || extension == QLatin1String("htm")
                || extension == QLatin1String("xhtml");
        }
        default:
            return false;
        }
    }
};

class TWebEngineView final : public IHTMLView
{
public:
    explicit TWebEngineView(QWidget *Parent) : FView(new QWebEngineView(Parent))
    {
        FView->setObjectName(QStringLiteral("WebBrowser1"));
        QWebEngineSettings *settings = FView->settings();
        settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
        settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
        FView->page()->setUrlRequestInterceptor(new TLocalFileGuard(FView));
        QObject::connect(FView, &QWebEngineView::urlChanged, FView, [this](const QUrl &Url) {
            if (OnUrlChanged)
                OnUrlChanged(Url);
        });
        QObject::connect(FView, &QWebEngineView::loadFinished, FView, [this](bool Ok) {
            if (OnLoadFinished)
                OnLoadFinished(Ok);
        });
    }
    ~TWebEngineView() override { delete FView.data(); }

    QWidget *Widget() const override { return FView; }
    void Navigate(const QUrl &Url) override { FView->load(Url); }
    void Reload() override { FView->reload(); }
    void Back() override { FView->back(); }
    void Forward() override { FView->forward(); }
    void Stop() override { FView->stop(); }
    QUrl Url() const override { return FView->url(); }
    QString Title() const override { return FView->title(); }
    const char *Engine() const override { return "webengine"; }

private:
    QPointer<QWebEngineView> FView;
};

} // namespace

extern "C" __attribute__((visibility("default"))) IHTMLView *KorvexCreateWebView(QWidget *Parent)
{
    return new TWebEngineView(Parent);
}
