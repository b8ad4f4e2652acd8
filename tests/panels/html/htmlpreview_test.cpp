// The HTML preview against a browser double: the address box's rules, the address list, the
// show command's choice of file and the navigate entry of the window.

#include "panels/html/htmlpreview.h"

#include "app/commands/commandregistry.h"
#include "app/settings/configkeys.h"
#include "documents/window/mdichild.h"
#include "fakemainwindow.h"
#include "platform/core/uitext.h"
#include "support/testenv.h"

#include <QAction>
#include <QComboBox>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Loads at once: each navigation is recorded and becomes the address shown.
class TFakeView final : public IHTMLView
{
public:
    // The log belongs to the fixture and is held by reference, so it has to outlive the view.
    explicit TFakeView(QWidget *Parent, QList<QUrl> &Log) : FWidget(new QLabel(Parent)), FLog(Log)
    {}
    QWidget *Widget() const override { return FWidget; }
    void Navigate(const QUrl &Url) override
    {
        FLog << Url;
        // The address is stored before the callbacks run, so a handler that asks for Url() already
        // gets the new one. Both callbacks run inside this call, which lets a test check the
        // result without waiting.
        FUrl = Url;
        if (OnUrlChanged)
            OnUrlChanged(Url);
        if (OnLoadFinished)
            OnLoadFinished(true);
    }
    // Goes through Navigate, so a reload shows up in the log as one more entry.
    void Reload() override { Navigate(FUrl); }
    void Back() override {}
    void Forward() override {}
    void Stop() override {}
    QUrl Url() const override { return FUrl; }
    QString Title() const override { return {}; }
    const char *Engine() const override { return "fake"; }

private:
    QLabel *FWidget;
    QList<QUrl> &FLog;
    QUrl FUrl;
};

TEST(HTMLAddressTest, SchemeAndFileAddress)
{
    const struct
    {
        const char *Typed, *Address;
    } typed[] = {
        {"exemple.org", "http://exemple.org"},
        {"exemple.org/a?b=c", "http://exemple.org/a?b=c"},
        {"https://exemple.org", "https://exemple.org"},
        {"HTTPS://exemple.org", "HTTPS://exemple.org"},
        {"ftp://exemple.org/x", "ftp://exemple.org/x"},
        {"file:///tmp/a.html", "file:///tmp/a.html"},
    };
    for (const auto &c : typed)
        EXPECT_EQ(HTMLWithScheme(c.Typed), c.Address) << c.Typed;
    EXPECT_EQ(HTMLFileAddress("/tmp/a b.html"), "file:///tmp/a b.html");
    EXPECT_EQ(HTMLFileAddress("C:\\pages\\a.html"), "file://C:/pages/a.html");
    EXPECT_EQ(HTMLFileAddress(""), "file://");
}

class HTMLPreviewTest : public korvex::test::TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        SetUiTextLookup({});
        Dock = new QDockWidget(&Window);
        Dock->setObjectName(QStringLiteral("TfHTML"));
        // A placeholder: installing the preview puts the panel in its place.
        Dock->setWidget(new QLabel(Dock));
        Window.addDockWidget(Qt::RightDockWidgetArea, Dock);
        Dock->hide();
        // The empty entry between the two commas must be dropped when the list is read; the tests
        // expect two addresses.
        Config.lstSites = QStringLiteral("http://a.org,,https://b.org");
        TCommandContext context;
        context.Window = &Window;
        context.Services = &Main;
        // Asked again at each call. Active is a QPointer, so it gives null once the document has
        // been deleted.
        context.ActiveDocument = [this] { return Active.data(); };
        context.Settings = [this] { return &Config; };
        context.SetlstSites = [this](const QStringList &Sites) { Saved << Sites; };
        context.SetHTMLPreview = [this](IHTMLPreview *Preview) { Handed = Preview; };
        Registry = std::make_unique<TCommandRegistry>(Window, std::move(context));
        // The window's show command, as the main window declares it.
        TCommandSpec show;
        show.Name = QStringLiteral("actVisualiseurHTML");
        show.Checkable = true;
        show.Enabled = CommandAlwaysEnabled;
        show.Execute = [this] { Dock->setVisible(!Dock->isVisible()); };
        ShowCommand = Registry->Add(show);
        Panel = InstallHTMLPreview(*Registry);
        // Set while the dock is still hidden: the panel makes its view at the first show, and must
        // find the double by then.
        Panel->ViewFactory
            = [this](QWidget *Parent) { return std::make_unique<TFakeView>(Parent, Log); };
        // A dock in a window that is not shown never counts as visible, and the show command and
        // several checks depend on isVisible().
        Window.show();
    }
    void TearDown() override
    {
        // The QPointer does not own the document, so it is deleted by hand, while the registry and
        // Main, which it was built with, still exist.
        delete Active.data();
        Registry.reset();
        TempDirTest::TearDown();
    }
    TMDIChild &Open(const QString &Name)
    {
        // There is one document at a time: the reference returned by an earlier call is dead after
        // this line.
        delete Active.data();
        auto *document = new TMDIChild(Main);
        document->CreateLists();
        document->Setnomfic(Name);
        Active = document;
        // Active is set directly here, so the registry has to be told before the commands can
        // follow the new document.
        Registry->Notify(TCommandTrigger::ActiveDocument);
        return *document;
    }
    QString Page(const QString &Name)
    {
        const QString path = TempFile(Name);
        korvex::test::WriteFileBytes(path, "<p>page</p>");
        return path;
    }
    void Toggle()
    {
        ShowCommand->trigger();
        // Lets work queued by the change of visibility run before the test looks at the result.
        QCoreApplication::processEvents();
    }
    QString Box() const { return Panel->edit1()->currentText(); }
    void Type(const QString &Text)
    {
        Panel->edit1()->setEditText(Text);
        // Return in the line edit is the way a typed address arrives; choosing an entry of the
        // list is a separate signal.
        QTest::keyClick(Panel->edit1()->lineEdit(), Qt::Key_Return);
    }

    QMainWindow Window;
    TFakeMainWindow Main;
    TConfig Config;
    QDockWidget *Dock = nullptr;
    QAction *ShowCommand = nullptr;
    QPointer<TMDIChild> Active;
    std::unique_ptr<TCommandRegistry> Registry;
    TfHTML *Panel = nullptr;
    IHTMLPreview *Handed = nullptr;
    QList<QUrl> Log;
    QList<QStringList> Saved;
};

TEST_F(HTMLPreviewTest, ShowingPreviewsAnHTMLDocumentElseTheLastFileShown)
{
    EXPECT_EQ(Handed, Panel);
    EXPECT_EQ(Dock->widget(), Panel);
    EXPECT_EQ(Panel->View(), nullptr); // nothing made before the first show

    // A text document the first time: nothing to show.
    Open(Page("notes.txt"));
    Toggle();
    ASSERT_TRUE(Dock->isVisible());
    ASSERT_NE(Panel->View(), nullptr);
    // A text document is not previewed and no file was shown before, so the view is made but goes
    // nowhere.
    EXPECT_TRUE(Log.isEmpty());
    EXPECT_EQ(Box(), "file://");
    // Hides the panel again: the file is chosen at the moment of showing, so each step needs a
    // fresh show.
    Toggle();

    const QString html = Page("page de test.html");
    Open(html);
    Toggle();
    EXPECT_EQ(Panel->nomFichier(), html);
    // Exactly one navigation: showing the panel must not load the page twice.
    ASSERT_EQ(Log.size(), 1);
    EXPECT_EQ(Log.last(), QUrl::fromLocalFile(html));
    EXPECT_EQ(Box(), HTMLFileAddress(html));
    Toggle();

    // A text document again: the page shown last.
    Open(Page("autre.txt"));
    Toggle();
    // The text document is passed over and the earlier page is loaded again, as a second
    // navigation.
    EXPECT_EQ(Panel->nomFichier(), html);
    ASSERT_EQ(Log.size(), 2);
    EXPECT_EQ(Log.last(), QUrl::fromLocalFile(html));

    // XML and upper-case HTM are previewed too.
    Toggle();
    // The suffix is in capitals here, so this covers both the XML type and the comparison without
    // regard to case.
    const QString xml = Page("donnees.XML");
    Open(xml);
    Toggle();
    EXPECT_EQ(Log.last(), QUrl::fromLocalFile(xml));
}

TEST_F(HTMLPreviewTest, RefreshRules)
{
    const QString html = Page("a.html");
    // An empty box and a web address both give way to the file. If the file is missing nothing is
    // loaded, yet the box still shows its address. In the last row blanks are trimmed and the case
    // lowered, and the result is loaded instead of the file.
    const struct
    {
        const char *Box;
        bool FileExists;
        const char *Expected; // the navigation; empty: none ("@" stands for the file)
        const char *BoxAfter; // "@" stands for the file's address
    } cases[] = {
        {"", true, "@", "@"},
        {"https://exemple.org", true, "@", "@"},
        {"", false, "", "@"},
        // "file:///" alone stays and is loaded as it stands.
        {" FILE:/// ", true, "file:///", "file:///"},
    };
    // Shown first so that the view exists; the log is then cleared for each row, so it holds only
    // what that row caused.
    Dock->show();
    QCoreApplication::processEvents();
    for (const auto &c : cases) {
        Log.clear();
        const QString file = c.FileExists ? html : TempFile("absent.html");
        Panel->SetnomFichier(file);
        Panel->edit1()->setEditText(c.Box);
        Panel->RafraichirVisualiseur();
        const QString expected = QString::fromLatin1(c.Expected);
        if (expected.isEmpty()) {
            EXPECT_TRUE(Log.isEmpty()) << c.Box;
        } else {
            ASSERT_EQ(Log.size(), 1) << c.Box;
            EXPECT_EQ(Log.last(),
                expected == "@" ? QUrl::fromLocalFile(file) : QUrl(expected, QUrl::TolerantMode))
                << c.Box;
        }
        const QString after = QString::fromLatin1(c.BoxAfter);
        EXPECT_EQ(Box(), after == "@" ? HTMLFileAddress(file) : after) << c.Box;
    }

    // The refresh command reloads a file address in the box, else takes the active document.
    Log.clear();
    // No document is open yet, so the address in the box is the only thing that can lead to the
    // file.
    Panel->edit1()->setEditText(HTMLFileAddress(html));
    Registry->Find("actRafraichirHTML")->trigger();
    ASSERT_EQ(Log.size(), 1);
    EXPECT_EQ(Log.last(), QUrl::fromLocalFile(html));
    // A text file on purpose: the refresh command takes the active document whatever its type,
    // while showing the panel passes such a document over.
    const QString other = Page("b.txt");
    Open(other);
    Panel->edit1()->setEditText("http://exemple.org");
    Registry->Find("actRafraichirHTML")->trigger();
    EXPECT_EQ(Panel->nomFichier(), other);
    EXPECT_EQ(Log.last(), QUrl::fromLocalFile(other));
}

TEST_F(HTMLPreviewTest, TypedAddressesGetASchemeAndJoinTheListOnce)
{
    Dock->show();
    QCoreApplication::processEvents();
    // The list starts with the settings' addresses.
    EXPECT_EQ(Panel->Sites(), QStringList({"http://a.org", "https://b.org"}));
    Log.clear();
    Type("exemple.org");
    Type("exemple.org");
    Type("https://b.org");
    EXPECT_EQ(Log,
        QList<QUrl>(
            {QUrl("http://exemple.org"), QUrl("http://exemple.org"), QUrl("https://b.org")}));
    EXPECT_EQ(Panel->Sites(), QStringList({"http://a.org", "https://b.org", "http://exemple.org"}));
    ASSERT_EQ(Saved.size(), 1); // handed back once, when it grew
    EXPECT_EQ(Saved.last(), Panel->Sites());
    EXPECT_EQ(Box(), "https://b.org");

    // Choosing an entry goes there without adding anything.
    Q_EMIT Panel->edit1()->activated(0);
    EXPECT_EQ(Log.last(), QUrl("http://a.org"));
    EXPECT_EQ(Panel->Sites().size(), 3);
}

TEST_F(HTMLPreviewTest, NavigateEntryShowsThePanelAndLoadsOnlyTheAddress)
{
    const QString html = Page("a.html");
    // With a file set, showing the panel could load that file first. The log must hold the
    // requested address alone, with its scheme added.
    Panel->SetnomFichier(html);
    Handed->Naviguer("exemple.org/recherche?q=mot");
    EXPECT_TRUE(Dock->isVisible());
    EXPECT_EQ(Log, QList<QUrl>({QUrl("http://exemple.org/recherche?q=mot")}));
    EXPECT_EQ(Box(), "http://exemple.org/recherche?q=mot");
}

TEST_F(HTMLPreviewTest, BrowsingCommandsNeedThePanelAndADocument)
{
    auto enabled = [this](const char *Name) { return Registry->Find(Name)->isEnabled(); };
    EXPECT_FALSE(enabled("actHTMLPrecedent"));
    EXPECT_FALSE(enabled("actRafraichirHTML"));
    Dock->show();
    QCoreApplication::processEvents();
    // Showing the dock directly does not go through a command, so the enabled states are brought
    // up to date by hand. Refresh then needs only the visible panel, while back, forward and stop
    // also need a document.
    Registry->Notify(TCommandTrigger::Idle);
    EXPECT_TRUE(enabled("actRafraichirHTML"));
    EXPECT_FALSE(enabled("actHTMLPrecedent"));
    // Open sends its own notification, so no idle call is needed before the states are read again.
    Open(Page("a.txt"));
    for (const char *name : {"actHTMLPrecedent", "actHTMLSuivant", "actHTMLStop"})
        EXPECT_TRUE(enabled(name)) << name;
}

} // namespace
