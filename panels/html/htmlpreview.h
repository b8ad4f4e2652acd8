#pragma once
// The HTML preview TfHTML in the dock "TfHTML": a tool bar (back, forward, the address box
// edit1 with its history, refresh, stop) over a browser made when the panel is first shown.
// The window and the other panels reach it through IHTMLPreview.

#include "app/commands/htmlpreview.h"
#include "panels/html/htmlview.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class QComboBox;
class QToolBar;
class QVBoxLayout;
class TCommandRegistry;

// "file://" and Path with every "\" turned into "/" (empty Path: "file://").
QString HTMLFileAddress(const QString &Path);
// Text with "http://" in front when it holds no "://" (compared lower-cased).
QString HTMLWithScheme(const QString &Text);

// The browsers that can stand behind the preview: the web engine's (null when the program is
// built without it or its module does not load) and the text browser.
std::unique_ptr<IHTMLView> MakeWebEngineView(QWidget *Parent);
std::unique_ptr<IHTMLView> MakeTextBrowserView(QWidget *Parent);
// The web engine's view when there is one, else the text browser.
std::unique_ptr<IHTMLView> MakeHTMLView(QWidget *Parent);

class TfHTML : public QWidget, public IHTMLPreview
{
    Q_OBJECT

public:
    explicit TfHTML(QWidget *Parent = nullptr);
    ~TfHTML() override;

    // Makes the browser; unset, MakeHTMLView. Set before the panel first shows.
    std::function<std::unique_ptr<IHTMLView>(QWidget *Parent)> ViewFactory;
    // The address list's first value ([EDITEUR] lstSites), asked when first needed, and the
    // list handed back each time it grows.
    std::function<QStringList()> ReadSites;
    std::function<void(const QStringList &)> SitesChanged;
    // The active document's path; empty without one (or for a document never saved).
    std::function<QString()> ActiveDocumentPath;

    // IHTMLPreview
    QString nomFichier() const override { return FnomFichier; }
    void SetnomFichier(const QString &Path) override { FnomFichier = Path; }
    void RafraichirVisualiseur() override;
    void Naviguer(const QString &Address) override;

    // The commands of its tool bar.
    void actRafraichirHTMLExecute();
    void actHTMLPrecedentExecute();
    void actHTMLSuivantExecute();
    void actHTMLStopExecute();
    // Enter in the address box; an entry of its list chosen.
    void edit1Validate();
    void edit1Choose(int Index);
    // Showing the preview through its command: an XML, HTM or HTML document becomes nomFichier.
    void TakeActiveDocument();

    QComboBox *edit1() const { return FEdit1; }
    QToolBar *ToolBar() const { return FToolBar; }
    // The browser; null until the panel has been shown.
    IHTMLView *View() const { return FView.get(); }
    QStringList Sites() const;
    // The end-to-end tests' view: the address box, nomFichier and the engine.
    Q_INVOKABLE QString StatusLines() const;

protected:
    void showEvent(QShowEvent *Event) override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void EnsureView();
    void EnsureSites();
    // Loads Address; nomFichier's own address goes as that file, whatever its characters.
    void Go(const QString &Address);
    void ShowCurrentAddress();

    QString FnomFichier;
    QToolBar *FToolBar;
    QComboBox *FEdit1;
    QVBoxLayout *FLayout;
    std::unique_ptr<IHTMLView> FView;
    bool FSitesRead = false;
    bool FNavigating = false; // Naviguer shows the panel: no refresh of nomFichier then
};

// Fills the dock "TfHTML", adds actRafraichirHTML, actHTMLPrecedent, actHTMLSuivant and
// actHTMLStop, and hands the preview to the window.
TfHTML *InstallHTMLPreview(TCommandRegistry &Registry);
