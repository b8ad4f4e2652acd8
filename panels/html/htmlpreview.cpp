/*
 * Shows a web page or the current document in a panel with an address box, using the web engine
 * module when it loads and Qt's text browser otherwise. The view is made late, at the first show
 * or navigation, and reports back through two callbacks that copy its address into the box. Typed,
 * chosen and document addresses all end in Go, which hands the view its URL. The installer ties
 * the panel to the main window: it supplies the callbacks for the active document and the saved
 * sites, then registers the toolbar commands.
 */
#include "panels/html/htmlpreview.h"

#include "app/commands/commandregistry.h"
#include "app/settings/configkeys.h"
#include "documents/window/mdichild.h"
#include "platform/core/paths.h"
#include "platform/core/uitext.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDockWidget>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLibrary>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QTextBrowser>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// The fallback view. The browser belongs to its Qt parent as well as to this object, hence the
// QPointer: if the parent deletes it first, the pointer turns null and the destructor's delete
// does nothing.
class TTextBrowserView final : public IHTMLView
{
public:
    explicit TTextBrowserView(QWidget *Parent) : FView(new QTextBrowser(Parent))
    {
        FView->setObjectName(QStringLiteral("WebBrowser1"));
        QObject::connect(FView, &QTextBrowser::sourceChanged, FView, [this](const QUrl &Url) {
            if (OnUrlChanged)
                OnUrlChanged(Url);
            // The text browser reads a page at once: the change is the end of the load.
            if (OnLoadFinished)
                OnLoadFinished(true);
        });
    }
    ~TTextBrowserView() override { delete FView.data(); }

    QWidget *Widget() const override { return FView; }
    void Navigate(const QUrl &Url) override
    {
        // The same address again is a reload (setSource would keep the page it has).
        if (Url == FView->source())
            FView->reload();
        else
            FView->setSource(Url);
    }
    void Reload() override { FView->reload(); }
    void Back() override { FView->backward(); }
    void Forward() override { FView->forward(); }
    // setSource has read the whole page by the time it returns, so there is no load to interrupt.
    void Stop() override {}
    QUrl Url() const override { return FView->source(); }
    QString Title() const override { return FView->documentTitle(); }
    const char *Engine() const override { return "textbrowser"; }

private:
    QPointer<QTextBrowser> FView;
};

// The engine's module, loaded once and kept for the run; null when it was not built or cannot
// be loaded.
TCreateHTMLView WebViewEntry()
{
    // Runs at the first call only. A failure is kept as well: a module added later is not seen
    // until the program restarts.
    static const TCreateHTMLView entry = [] {
        const QString dir = QCoreApplication::applicationDirPath();
        // First beside the program, then the installed layout: a program in /usr/bin looks in
        // /usr/lib/korvex. QLibrary adds the platform's file suffix itself.
        for (const QString &base : {dir + QStringLiteral("/korvex_webview"),
                 dir + QStringLiteral("/../lib/korvex/korvex_webview")}) {
            auto *library = new QLibrary(base);
            // resolve() loads the library if needed and gives null when the load fails or the
            // symbol is absent, so both cases move on to the next place.
            if (auto create
                = reinterpret_cast<TCreateHTMLView>(library->resolve(kCreateHTMLViewSymbol)))
                return create;
            delete library;
        }
        return TCreateHTMLView(nullptr);
    }();
    return entry;
}

// "a,,b" gives "a" and "b". Spaces around a kept entry stay.
QStringList SplitSites(const QString &Text)
{
    QStringList sites;
    for (const QString &site : Text.split(u','))
        if (!site.trimmed().isEmpty())
            sites << site;
    return sites;
}

bool IsPreviewable(const QString &Path)
{
    const QString extension = QFileInfo(Path).suffix().toUpper();
    return extension == QLatin1String("XML") || extension == QLatin1String("HTM")
        || extension == QLatin1String("HTML");
}

} // namespace

QString HTMLFileAddress(const QString &Path)
{
    QString path = Path;
    path.replace(u'\\', u'/');
    return QStringLiteral("file://") + path;
}

QString HTMLWithScheme(const QString &Text)
{
    if (Text.toLower().contains(QLatin1String("://")))
        return Text;
    return QStringLiteral("http://") + Text;
}

// The caller owns the view the module creates. Null sends MakeHTMLView on to the text browser.
std::unique_ptr<IHTMLView> MakeWebEngineView(QWidget *Parent)
{
    if (TCreateHTMLView create = WebViewEntry())
        return std::unique_ptr<IHTMLView>(create(Parent));
    return nullptr;
}

std::unique_ptr<IHTMLView> MakeTextBrowserView(QWidget *Parent)
{
    return std::make_unique<TTextBrowserView>(Parent);
}

std::unique_ptr<IHTMLView> MakeHTMLView(QWidget *Parent)
{
    if (std::unique_ptr<IHTMLView> view = MakeWebEngineView(Parent))
        return view;
    return MakeTextBrowserView(Parent);
}

TfHTML::TfHTML(QWidget *Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("fHTML"));
    FLayout = new QVBoxLayout(this);
    FLayout->setContentsMargins(0, 0, 0, 0);
    FLayout->setSpacing(0);
    FToolBar = new QToolBar(this);
    FToolBar->setObjectName(QStringLiteral("ToolBar1"));
    FToolBar->setIconSize(QSize(16, 16));
    FEdit1 = new QComboBox(this);
    FEdit1->setObjectName(QStringLiteral("edit1"));
    FEdit1->setEditable(true);
    FEdit1->setCompleter(nullptr);
    // edit1Validate adds new addresses itself, after completing the scheme and checking for
    // duplicates.
    FEdit1->setInsertPolicy(QComboBox::NoInsert);
    FEdit1->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    FEdit1->setMinimumContentsLength(20);
    // Enter is handled here: the combo box's own handling would also report a chosen entry.
    FEdit1->lineEdit()->installEventFilter(this);
    // activated comes only from the user's choice, so filling the list or setting the text from
    // code does not navigate.
    connect(FEdit1, &QComboBox::activated, this, [this](int Index) { edit1Choose(Index); });
    FLayout->addWidget(FToolBar);
}

TfHTML::~TfHTML() = default;

bool TfHTML::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == FEdit1->lineEdit() && Event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(Event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            edit1Validate();
            // The key stops here; neither the line edit nor the combo box sees it.
            return true;
        }
    }
    return QWidget::eventFilter(Watched, Event);
}

// Must come before any use of FView that does not test it for null. The callbacks are set before
// the first Navigate, so the first page is reported too.
void TfHTML::EnsureView()
{
    if (FView)
        return;
    FView = ViewFactory ? ViewFactory(this) : MakeHTMLView(this);
    FView->OnUrlChanged = [this](const QUrl &) { ShowCurrentAddress(); };
    FView->OnLoadFinished = [this](bool) { ShowCurrentAddress(); };
    FLayout->addWidget(FView->Widget(), 1);
}

void TfHTML::EnsureSites()
{
    if (FSitesRead)
        return;
    // Set even when there is no reader: ReadSites must be in place before the first show, as a
    // later one is not asked.
    FSitesRead = true;
    if (!ReadSites)
        return;
    // Adding items to an empty combo box selects the first one and overwrites the edit text, so
    // the text is put back afterwards.
    const QString text = FEdit1->currentText();
    FEdit1->addItems(ReadSites());
    FEdit1->setEditText(text);
}

QStringList TfHTML::Sites() const
{
    QStringList sites;
    for (int i = 0; i < FEdit1->count(); ++i)
        sites << FEdit1->itemText(i);
    return sites;
}

// The view has the last word: after a followed link the box shows where the view is, not what was
// typed.
void TfHTML::ShowCurrentAddress()
{
    if (FView)
        FEdit1->setEditText(FView->Url().toString());
}

void TfHTML::Go(const QString &Address)
{
    EnsureView();
    // The document's own address goes through its path, so special characters survive: parsed as a
    // URL, "a#1.html" would lose "#1.html" to the fragment.
    if (!FnomFichier.isEmpty() && Address == HTMLFileAddress(FnomFichier))
        FView->Navigate(QUrl::fromLocalFile(FnomFichier));
    else
        FView->Navigate(QUrl(Address.trimmed(), QUrl::TolerantMode));
}

void TfHTML::showEvent(QShowEvent *Event)
{
    QWidget::showEvent(Event);
    EnsureSites();
    EnsureView();
    // While Naviguer shows the panel, loading the document here would be wasted: its own address
    // follows at once.
    if (!FNavigating)
        RafraichirVisualiseur();
}

void TfHTML::RafraichirVisualiseur()
{
    const QString fileAddress = HTMLFileAddress(FnomFichier);
    if (FEdit1->currentText().trimmed().toLower() != QLatin1String("file:///"))
        FEdit1->setEditText(fileAddress);
    const QString box = FEdit1->currentText();
    if (box == fileAddress) {
        if (!FnomFichier.isEmpty() && QFileInfo::exists(FnomFichier)) {
            FEdit1->setEditText(fileAddress);
            Go(fileAddress);
        }
    } else if (!box.trimmed().isEmpty()) {
        Go(HTMLWithScheme(box));
    }
}

void TfHTML::Naviguer(const QString &Address)
{
    const QString address = HTMLWithScheme(Address.trimmed());
    // show() can deliver showEvent before it returns, so the flag must be up around it and down
    // again afterwards, or later shows would no longer refresh.
    FNavigating = true;
    if (auto *dock = qobject_cast<QDockWidget *>(parentWidget())) {
        dock->show();
        dock->raise();
    } else {
        show();
    }
    FNavigating = false;
    EnsureSites();
    FEdit1->setEditText(address);
    Go(address);
}

void TfHTML::actRafraichirHTMLExecute()
{
    const QString box = FEdit1->currentText();
    if (box.startsWith(QLatin1String("file://"), Qt::CaseInsensitive)
        && !box.mid(7).trimmed().isEmpty()) {
        Go(box);
        return;
    }
    const QString path = ActiveDocumentPath ? ActiveDocumentPath() : QString();
    if (!path.isEmpty() && QFileInfo::exists(path)) {
        FnomFichier = path;
        RafraichirVisualiseur();
    }
}

void TfHTML::actHTMLPrecedentExecute()
{
    // No view exists until the panel has been shown or sent to an address; the command then does
    // nothing.
    if (FView)
        FView->Back();
}

void TfHTML::actHTMLSuivantExecute()
{
    if (FView)
        FView->Forward();
}

void TfHTML::actHTMLStopExecute()
{
    if (FView)
        FView->Stop();
}

void TfHTML::edit1Validate()
{
    // The saved sites must be in the list first: the search has to cover them, and SitesChanged
    // passes on the whole list, which would otherwise hold only the new address.
    EnsureSites();
    const QString text = FEdit1->currentText();
    if (text.trimmed().isEmpty())
        return;
    const QString address = HTMLWithScheme(text);
    if (FEdit1->findText(address, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0) {
        FEdit1->addItem(address);
        if (SitesChanged)
            SitesChanged(Sites());
    }
    FEdit1->setEditText(address);
    Go(address);
}

// The scheme is added for the visit only; the list entry keeps its text.
void TfHTML::edit1Choose(int Index)
{
    if (Index < 0 || Index >= FEdit1->count())
        return;
    const QString address = HTMLWithScheme(FEdit1->itemText(Index));
    FEdit1->setEditText(address);
    Go(address);
}

// Only notes the path; the show event that follows loads it. Any other kind of document leaves the
// previous path in place.
void TfHTML::TakeActiveDocument()
{
    const QString path = ActiveDocumentPath ? ActiveDocumentPath() : QString();
    if (!path.isEmpty() && IsPreviewable(path))
        FnomFichier = path;
}

QString TfHTML::StatusLines() const
{
    return QStringLiteral("html.address=%1\nhtml.nomFichier=%2\nhtml.engine=%3\nhtml.title=%4\n")
        .arg(FEdit1->currentText(), FnomFichier,
            FView ? QString::fromLatin1(FView->Engine()) : QStringLiteral("none"),
            FView ? FView->Title() : QString());
}

// The panel takes the place of the widget in the "TfHTML" dock, or becomes a tool window of the
// main window when there is no such dock.
TfHTML *InstallHTMLPreview(TCommandRegistry &Registry)
{
    QMainWindow &window = Registry.Window();
    auto *dock = window.findChild<QDockWidget *>(QStringLiteral("TfHTML"));
    auto *panel = new TfHTML(dock ? static_cast<QWidget *>(dock) : &window);
    panel->setProperty("statusDump", true);
    if (dock) {
        QWidget *placeholder = dock->widget();
        dock->setWidget(panel);
        delete placeholder;
    } else {
        panel->setWindowFlag(Qt::Tool);
    }
    // The callbacks below hold this reference and query it at each call, so they follow the
    // document active at that moment. The context must outlive the panel.
    const TCommandContext &context = Registry.Context();
    panel->ActiveDocumentPath = [&context] {
        TMDIChild *document = context.Document();
        return document ? document->nomfic() : QString();
    };
    panel->ReadSites = [&context] {
        const TConfig *config = context.Settings ? context.Settings() : nullptr;
        return config ? SplitSites(config->lstSites) : QStringList();
    };
    panel->SitesChanged = [&context](const QStringList &Sites) {
        if (context.SetlstSites)
            context.SetlstSites(Sites);
    };
    // The panel lives as long as the window: the window keeps it to its end.
    if (context.SetHTMLPreview)
        context.SetHTMLPreview(panel);

    // The commands' tests may run after the dock is gone; they then ask the panel itself.
    QPointer<QDockWidget> watched(dock);
    auto shown = [panel, watched] { return watched ? watched->isVisible() : panel->isVisible(); };
    struct TRow
    {
        const char *Name;
        const char16_t *Caption;
        bool NeedsDocument;
        void (TfHTML::*Execute)();
    };
    // The order here is the order on the toolbar. Refresh needs no open document, since it can
    // reload the address in the box.
    const TRow rows[] = {
        {"actHTMLPrecedent", u"Précédent", true, &TfHTML::actHTMLPrecedentExecute},
        {"actHTMLSuivant", u"Suivant", true, &TfHTML::actHTMLSuivantExecute},
        {"actRafraichirHTML", u"Rafraichir Visualiseur HTML", false,
            &TfHTML::actRafraichirHTMLExecute},
        {"actHTMLStop", u"Stop", true, &TfHTML::actHTMLStopExecute},
    };
    for (const TRow &row : rows) {
        TCommandSpec spec;
        spec.Name = QString::fromLatin1(row.Name);
        spec.Caption = QString::fromUtf16(row.Caption);
        // The lambdas outlive this function and its table, so they take copies of the flag and the
        // method pointer, not a reference to the row.
        const bool needsDocument = row.NeedsDocument;
        spec.Enabled = [shown, needsDocument, &context] {
            return shown() && (!needsDocument || context.Document());
        };
        spec.EnabledOn = TCommandTrigger::ActiveDocument | TCommandTrigger::Idle;
        spec.Execute = [panel, execute = row.Execute] { (panel->*execute)(); };
        QAction *action = Registry.Add(std::move(spec));
        panel->ToolBar()->addAction(action);
        // Places the address box between the forward and refresh buttons.
        if (QLatin1String(row.Name) == "actHTMLSuivant")
            panel->ToolBar()->addWidget(panel->edit1());
    }
    // Showing or hiding the dock changes what the commands' tests answer, so they are run again at
    // once.
    if (dock)
        QObject::connect(dock, &QDockWidget::visibilityChanged, &Registry,
            [&Registry] { Registry.Notify(TCommandTrigger::Idle); });

    // The window's show command: an XML, HTM or HTML document becomes the page shown. Its
    // check mark turns before the command runs, while the panel is still hidden.
    if (QAction *show = Registry.Find(QStringLiteral("actVisualiseurHTML")))
        QObject::connect(show, &QAction::toggled, panel, [panel, watched](bool Checked) {
            // Taken only on opening: with the dock already open, the page's document stays as it
            // is.
            if (Checked && watched && watched->isHidden())
                panel->TakeActiveDocument();
        });
    return panel;
}
