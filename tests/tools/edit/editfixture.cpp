/*
 * Builds the main window the editing commands need and opens real documents in it. The constructor
 * hands the registry callbacks that read Active and Config when they are called, then adds the
 * menus and the tool bar before the commands that go into them. Open and Activate change the
 * active document and notify the registry; Run asks the rule through Enabled before it triggers
 * the action.
 */
#include "editfixture.h"

#include "engine/text/store/memostrings.h"
#include "platform/core/uitext.h"
#include "platform/gui/application.h"
#include "tools/menus/toolmenus.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QToolBar>

TEditWindow::TEditWindow()
{
    TCommandContext context;
    context.Window = &Window;
    context.Services = &Main;
    context.ActiveDocument = [this] { return Active.data(); };
    context.Settings = [this] { return &Config; };
    context.Inform = [this](const QString &Text) { Infos << Text; };
    Registry = new TCommandRegistry(Window, std::move(context));
    for (const char *id : {"fichier", "edition", "outils"})
        Registry->AddMenu(
            QString::fromLatin1(id), {}, QString::fromLatin1(id), QString::fromLatin1(id));
    Registry->SetToolBar(1, Window.addToolBar(QStringLiteral("Edition")));
    InstallToolMenus(*Registry);
    Commands = &InstallEditCommands(*Registry);
}

TEditWindow::~TEditWindow()
{
    // Runs before the members go, so the documents are deleted while Main and Window still exist.
    // A document already closed left a null pointer, and deleting that does nothing.
    for (const auto &document : Documents)
        delete document.data();
}

TMDIChild &TEditWindow::Open(const QString &Text, TTextFormat Format)
{
    auto *document = new TMDIChild(Main);
    document->CreateLists();
    document->Editeur()->Lines()->SetTextStr(Text);
    document->Editeur()->Lines()->TextFormat = Format; // as a loaded file's
    // After SetTextStr, so that the loading cannot be undone.
    document->Editeur()->ClearUndo();
    document->Setmodifie(false);
    Documents << document;
    Main.Windows << document;
    Activate(document);
    return *document;
}

void TEditWindow::Activate(TMDIChild *Document)
{
    Active = Document;
    Registry->Notify(TCommandTrigger::ActiveDocument);
}

bool TEditWindow::Enabled(const QString &Name)
{
    Registry->RefreshAll();
    QAction *action = Registry->Find(Name);
    return action && action->isEnabled();
}

bool TEditWindow::Run(const QString &Name)
{
    if (!Enabled(Name))
        return false;
    Registry->Find(Name)->trigger();
    return true;
}

QString TEditWindow::Text() const
{
    // Needs an active document.
    return Active->Editeur()->Lines()->GetTextStr();
}

void EditCommandsTest::SetUp()
{
    TempDirTest::SetUp();
    SetUiTextLookup({});
    SetExceptionReporter([this](const QString &Message, QWidget *) { Shown << Message; });
    QGuiApplication::clipboard()->clear();
    W = std::make_unique<TEditWindow>();
}

void EditCommandsTest::TearDown()
{
    // The window goes first, while the reporter that writes to Shown is still set.
    W.reset();
    SetExceptionReporter({});
    SetUiTextLookup({});
    TempDirTest::TearDown();
}
