#pragma once
// The browser the HTML preview shows its pages in. Two stand behind this interface: the web
// engine's view, built as a module of its own that is loaded only when the preview is first
// shown, and a text browser, used when the program is built without the engine or the module
// cannot be loaded. Tests give the preview a view of their own.

#include <QString>
#include <QUrl>

#include <functional>

class QWidget;

class IHTMLView
{
public:
    virtual ~IHTMLView() = default;
    // The widget that shows the pages (a child of the parent the view was made with).
    virtual QWidget *Widget() const = 0;
    virtual void Navigate(const QUrl &Url) = 0;
    virtual void Reload() = 0;
    virtual void Back() = 0;
    virtual void Forward() = 0;
    virtual void Stop() = 0;
    // The address shown now.
    virtual QUrl Url() const = 0;
    // The page's title.
    virtual QString Title() const = 0;
    // What the engine is called in the status dump ("webengine", "textbrowser").
    virtual const char *Engine() const = 0;

    // Called when the address changes (before the page loads) and when a page ends loading.
    std::function<void(const QUrl &)> OnUrlChanged;
    std::function<void(bool Ok)> OnLoadFinished;
};

// The module's entry: a new view whose widget is a child of Parent.
using TCreateHTMLView = IHTMLView *(*)(QWidget *Parent);
inline constexpr char kCreateHTMLViewSymbol[] = "KorvexCreateWebView";
