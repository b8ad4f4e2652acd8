/*
 * Loads the lexers of the configured colour theme into one library and gives each open document
 * the lexer that fits its name. ReadSettings decides whether a reload is due, ChargerSurligneurs
 * carries it out, and AttachOnOpen serves a document opened later. A choice in the lexers menu
 * comes back through the library's callback and goes to the active document. On each route the
 * lexer is set on the document's text source and is the library's current one before the shared
 * popups move to that document's editor, because the auto-complete list is refreshed from the
 * current lexer.
 */
#include "app/lexers/mainlexers.h"

#include "app/commands/commandregistry.h"

#include "app/lexers/librarytext.h"
#include "app/settings/configkeys.h"
#include "app/settings/settingsfile.h"
#include "app/settings/settingspaths.h"
#include "documents/window/mainwindowservices.h"
#include "documents/window/mdichild.h"
#include "engine/memo/editing/syncedit.h"
#include "engine/services/popups/autocomplete.h"
#include "engine/services/popups/paramcompletion.h"
#include "engine/services/popups/selcharpopup.h"
#include "engine/services/popups/templatepopup.h"
#include "engine/text/library/lexerlibrary.h"
#include "engine/text/source/embeddedobjects.h"
#include "engine/text/store/memostrings.h"
#include "engine/text/styles/styles.h"
#include "engine/text/support/engineutils.h"
#include "platform/core/uitext.h"
#include "platform/gui/application.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QMainWindow>
#include <QMenu>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

// FileNew1 and actNewWindow must already exist under Form when this runs: they are looked up by
// name, and one that is not found is left out of the New menu. The menus and the status-bar button
// belong to the window's widgets and not to this object, so they are held in QPointers that turn
// null if the window deletes them first.
TMainLexers::TMainLexers(QMainWindow &Form, IMainWindowServices &Services, ILexersHost &Host)
    : QObject(&Form), FForm(Form), FServices(Services), FHost(Host)
{
    setObjectName(QStringLiteral("MainLexers"));
    // The lexers are owned by the library's owner: this object's own component.
    auto *owner = new TComponent();
    owner->setParent(this);
    FLibrary = new TSyntaxManager(owner);
    FLibrary->SetName(QStringLiteral("SyntaxManager1"));
    FLibrary->SetMenuPlainText(
        UiText(QStringLiteral("Divers"), QStringLiteral("Aucun"), QStringLiteral("Aucun")));
    FLibrary->OnLexerChanged = [this](QObject *) { SyntaxManager1LexerChanged(); };

    // The lexer popup of the status bar: one item, the library's menu.
    FLexersPopup = new QMenu(&Form);
    FLexersPopup->setObjectName(QStringLiteral("advpmemSurligneur"));
    FLexersMenu = FLexersPopup->addMenu(UiText(
        QStringLiteral("Menus"), QStringLiteral("surligneurs"), QStringLiteral("Surligneur")));
    FLexersMenu->setObjectName(QStringLiteral("Surligneur2"));
    FLibrary->SetLexersMenu(FLexersMenu);

    FPanel4 = new QToolButton(Form.statusBar());
    FPanel4->setObjectName(QStringLiteral("StatusBarLexer"));
    FPanel4->setAutoRaise(true);
    FPanel4->setPopupMode(QToolButton::InstantPopup);
    FPanel4->setMenu(FLexersPopup);
    Form.statusBar()->addPermanentWidget(FPanel4);

    // Beside the configuration command, in the options' menu.
    TCommandSpec refresh;
    refresh.Name = QStringLiteral("actRefreshSurligneur");
    refresh.Caption = QStringLiteral("Recharger les surligneurs");
    refresh.Menu = QStringLiteral("outils");
    refresh.MenuOrder = 30;
    refresh.Enabled = CommandAlwaysEnabled;
    // Loads without comparing any setting, so lexer files edited on disk are taken in again under
    // an unchanged theme and folder.
    refresh.Execute = [this] { ChargerSurligneurs(); };
    FRefresh = Host.Commands().Add(refresh);

    // The command itself is no menu item: triggered on its own it does nothing.
    TCommandSpec model;
    model.Name = QStringLiteral("actNouveauModele");
    model.Caption = UiText(QStringLiteral("Actions"), QStringLiteral("NouveauModele"), QString());
    model.Enabled = CommandAlwaysEnabled;
    model.Execute = [this] { actNouveauModeleExecute(FNouveauModele); };
    FNouveauModele = Host.Commands().Add(model);

    FNouveau = new QMenu(&Form);
    FNouveau->setObjectName(QStringLiteral("AdvpmemNouveau"));
    for (const char *name : {"FileNew1", "actNewWindow"})
        if (QAction *action = Form.findChild<QAction *>(QString::fromLatin1(name)))
            FNouveau->addAction(action);
    FNouveau->addSeparator();
    if (QAction *fileNew = Form.findChild<QAction *>(QStringLiteral("FileNew1")))
        if (auto *button
            = qobject_cast<QToolButton *>(FHost.ToolBarPanel(0)->widgetForAction(fileNew))) {
            // With MenuButtonPopup only the arrow opens the menu and the button itself still runs
            // FileNew1; InstantPopup, used for the status-bar field, would leave no way to trigger
            // the action by a click.
            button->setMenu(FNouveau);
            button->setPopupMode(QToolButton::MenuButtonPopup);
        }
    FrepSurligneurOrigine = LexerFolderSetting(QString());
}

TMainLexers::~TMainLexers()
{
    // The library's owner is a child of this object and is deleted in QObject's destructor, after
    // this body, so FLibrary is still valid here and can let go of a menu that belongs to the
    // window.
    FLibrary->SetLexersMenu(nullptr);
}

void TMainLexers::ReadSettings(TSettingsFile &Settings)
{
    // Goes through LexerFolderSetting as the constructor's initial value does, so the comparison
    // below sets like against like.
    const QString origine = LexerFolderSetting(ReadConfigValue(Settings, &TConfig::repSurligneur));
    const QString theme = ReadConfigValue(Settings, &TConfig::themeActif);
    Fsurligneur = ReadConfigValue(Settings, &TConfig::surligneur);
    FcouleurThemeGoutiere = ReadConfigValue(Settings, &TConfig::couleurThemeGoutiere);
    // The theme is compared with FConfiguredTheme, not FthemeActif: a load may replace FthemeActif
    // by the theme the folder resolved to, and a comparison with that would then report a change
    // at each reading.
    const bool changed = origine != FrepSurligneurOrigine || theme != FConfiguredTheme;
    FrepSurligneurOrigine = origine;
    FConfiguredTheme = theme;
    FthemeActif = theme;
    // Before the first load the start-up loads once; afterwards a new theme reloads the lexers,
    // and the same theme only refreshes the gutter colours.
    if (!FLoaded)
        return;
    if (changed) {
        ChargerSurligneurs();
        // Comes after the load because the colours are read from the lexer the active document has
        // just been given; false asks for the full repaint, not the gutter alone.
        mettreAJourCouleursFenetres(false);
    } else {
        mettreAJourCouleursFenetres(true);
    }
}

void TMainLexers::ChargerSurligneurs()
{
    FLoaded = true;
    ++FLoadCount;
    // Starts again from the configured theme, so one that an earlier load resolved to another
    // theme gets a new try.
    FthemeActif = FConfiguredTheme;
    const TLexerFolder folder = ResolveLexerFolder(FrepSurligneurOrigine, FthemeActif);
    FrepSurligneur = folder.Folder;
    FthemeActif = folder.Theme;
    bool hasDefault = false;
    const QStringList files = ListLexerFiles(FrepSurligneur, &hasDefault);
    const QString text = BuildLibraryText(FrepSurligneur, files, hasDefault);

    TMDIChild *active = FHost.ActiveChild();
    if (active)
        active->SetchargeHistorique(true);
    Guarded([&] { LoadLibraryText(*FLibrary, text); }, &FForm);
    if (active)
        active->SetchargeHistorique(false);

    const QList<TMDIChild *> windows = FServices.DocumentWindows();
    for (TMDIChild *window : windows) {
        // The choice rests on the name alone: the file name first, then the title for a document
        // without a file, whose ending can still select a lexer. One picked by hand from the menu
        // is therefore replaced on reload.
        TSyntAnalyzer *lexer = nullptr;
        if (!window->nomfic().trimmed().isEmpty())
            lexer = FLibrary->AnalyzerForFile(window->nomfic());
        else if (!window->titre().trimmed().isEmpty())
            lexer = FLibrary->AnalyzerForFile(window->titre());
        if (!lexer)
            lexer = FLibrary->FindAnalyzer(QStringLiteral("Defaut"));
        // Still null when the library has no "Defaut" either; the document then has no lexer and
        // the status bar shows the library's plain-text caption.
        window->TextSource()->SetSyntaxAnalyzer(lexer);
        FLibrary->SetCurrentLexer(lexer);
        BindEditorServices(*window);
        FServices.SyncMapData();
    }
    // The active document's lexer is the current one again, whatever the order of the windows.
    if (active && windows.contains(active)) {
        FLibrary->SetCurrentLexer(active->TextSource()->SyntaxAnalyzer());
        BindEditorServices(*active);
    }
    UpdateLexerPanel();
}

// The popups are single objects shared by the documents, so each is pointed at this document's
// editor; one the main window does not supply is skipped. The caller sets the library's current
// lexer first, otherwise the auto-complete list would be refreshed for the previous document's
// language.
void TMainLexers::BindEditorServices(TMDIChild &Child)
{
    TSyntaxMemo *editor = Child.Editeur();
    if (TAutoCompletePopup *popup = FServices.AutoCompletePopup1())
        popup->SetSyntMemo(editor);
    if (FLibrary->CurrentLexer())
        FServices.RefreshAutoComplete(FLibrary->CurrentLexer()->LexerName());
    if (TParamCompletion *popup = FServices.ParamCompletion1())
        popup->SetSyntMemo(editor);
    if (TTemplatePopup *popup = FServices.TemplatePopup1())
        popup->SetSyntMemo(editor);
    if (TecSelCharPopup *popup = FServices.ecSelCharPopup1())
        popup->SetSyntMemo(editor);
}

// Works in two steps. With highlighting on, a name that matches no lexer leaves the source with
// null, and the second step then falls back to "Defaut". With highlighting off, the first step is
// skipped: a lexer already on the source stays, and only a source without one gets "Defaut".
void TMainLexers::AttachOnOpen(TMDIChild &Child, const QString &Name)
{
    TecEmbeddedObjects *source = Child.TextSource();
    if (Fsurligneur) {
        TSyntAnalyzer *lexer = FLibrary->AnalyzerForFile(Name);
        source->SetSyntaxAnalyzer(lexer);
        FLibrary->SetCurrentLexer(lexer);
        BindEditorServices(Child);
    }
    if (!source->SyntaxAnalyzer()) {
        TSyntAnalyzer *lexer = FLibrary->FindAnalyzer(QStringLiteral("Defaut"));
        source->SetSyntaxAnalyzer(lexer);
        FLibrary->SetCurrentLexer(lexer);
        BindEditorServices(Child);
    }
    UpdateLexerPanel();
}

// Call it once the library is loaded. It only appends, so a second call would add the entries
// again.
void TMainLexers::CreerMenuNouveau()
{
    for (int i = 0; i < FLibrary->AnalyzerCount(); ++i) {
        // "&" doubled: a lexer name shows as it is, not as a mnemonic.
        QString caption = LexerShortName(FLibrary->Analyzers(i)->LexerName());
        auto *item = new QAction(caption.replace(u'&', QStringLiteral("&&")), FNouveau);
        item->setObjectName(QStringLiteral("nouveau%1").arg(i));
        // The entry keeps no lexer pointer; the click searches the library by caption, so entries
        // made before a reload still find the lexers loaded since.
        connect(item, &QAction::triggered, this,
            [this, item] { Guarded([this, item] { NouveauDocumentClick(item); }, &FForm); });
        FNouveau->addAction(item);
    }
}

void TMainLexers::NouveauDocumentClick(QAction *Sender)
{
    TWaitCursor wait;
    // Both sides without "&": a lexer whose name holds one is found too.
    const QString caption = Sender->text().remove(u'&');
    TSyntAnalyzer *lexer = nullptr;
    // The first match wins when two short names are equal. A short name "C&C" is shown from the
    // text "C&&C", and both sides reduce to "CC" here.
    for (int i = 0; i < FLibrary->AnalyzerCount() && !lexer; ++i)
        if (LexerShortName(FLibrary->Analyzers(i)->LexerName()).remove(u'&') == caption)
            lexer = FLibrary->Analyzers(i);
    if (lexer)
        OpenSample(lexer);
}

// Matches the item's text against the full lexer name, unlike the New entries, which carry the
// short one. An action that sits only on a toolbar is refused, as is a text that names no lexer.
void TMainLexers::actNouveauModeleExecute(QObject *Sender)
{
    TWaitCursor wait;
    // A menu item: an entry of a menu other than the command itself.
    auto *item = qobject_cast<QAction *>(Sender);
    if (!item || item == FNouveauModele)
        return;
    bool inMenu = false;
    for (QObject *holder : item->associatedObjects())
        inMenu = inMenu || qobject_cast<QMenu *>(holder);
    if (!inMenu)
        return;
    const QString caption = item->text().remove(u'&');
    for (int i = 0; i < FLibrary->AnalyzerCount(); ++i)
        if (FLibrary->Analyzers(i)->LexerName().remove(u'&') == caption) {
            OpenSample(FLibrary->Analyzers(i));
            return;
        }
}

void TMainLexers::OpenSample(TSyntAnalyzer *lexer)
{
    // The extensions are separated by spaces and the first one names the document: "cpp h hpp"
    // gives "cpp".
    const QString extension = lexer->Extentions().section(u' ', 0, 0);
    FHost.NewUntitled(extension);
    // NewUntitled returns nothing, so the new document is picked up as the active one.
    TMDIChild *child = FHost.ActiveChild();
    if (!child)
        return;
    child->Editeur()->Lines()->SetTextStr(lexer->SampleText().join(QStringLiteral("\r\n")));
    child->TextSource()->SetSyntaxAnalyzer(lexer);
    FLibrary->SetCurrentLexer(lexer);
    BindEditorServices(*child);
    FServices.UpdateStatusBar(child->Editeur());
    child->Setmodifie(true);
    UpdateLexerPanel();
}

// Gives the library's current lexer to the active document; null is a valid choice and leaves the
// text without highlighting, in which case the colours stay as they were.
void TMainLexers::SyntaxManager1LexerChanged()
{
    TMDIChild *active = FHost.ActiveChild();
    if (!active)
        return;
    TSyntaxMemo *editor = active->Editeur();
    if (Fsurligneur) {
        TSyntAnalyzer *lexer = FLibrary->CurrentLexer();
        active->TextSource()->SetSyntaxAnalyzer(lexer);
        if (TParamCompletion *popup = FServices.ParamCompletion1())
            popup->SetSyntMemo(editor);
        if (TTemplatePopup *popup = FServices.TemplatePopup1())
            popup->SetSyntMemo(editor);
        if (TAutoCompletePopup *popup = FServices.AutoCompletePopup1())
            popup->SetSyntMemo(editor);
        if (lexer) {
            FServices.RefreshAutoComplete(lexer->LexerName());
            bool background = false, activeLine = false;
            // Stops as soon as both styles are found; names are compared in lower case, so
            // "Default" matches too.
            for (int i = 0; i < lexer->Formats()->Count() && !(background && activeLine); ++i) {
                const TSyntaxFormat *style = lexer->Formats()->Items(i);
                const QString name = style->DisplayName().toLower();
                if (name == QStringLiteral("default")) {
                    editor->SetColor(style->BgColor());
                    background = true;
                } else if (name == QStringLiteral("ligneactive")) {
                    editor->SyncEditing()->SyncRangeStyle()->SetBgColor(style->BgColor());
                    activeLine = true;
                }
            }
            // Needs the lexer already set on the active document, since the window's colours are
            // taken from there.
            mettreAJourCouleursFenetres(false);
        }
    }
    // From here on the work does not depend on highlighting: the character popup, the code
    // explorer and the map follow the editor even when it is off. A hidden explorer is given null.
    if (TecSelCharPopup *popup = FServices.ecSelCharPopup1())
        popup->SetSyntMemo(editor);
    FServices.BindCodeExplorer(FHost.CodeExplorerShown() ? editor : nullptr);
    if (FServices.MapPanelVisible())
        FServices.SyncMapData();
    UpdateLexerPanel();
}

QString TMainLexers::LexerPanelText() const
{
    TMDIChild *active = FHost.ActiveChild();
    if (!active)
        return QString();
    const TSyntAnalyzer *lexer = active->TextSource()->SyntaxAnalyzer();
    return lexer ? LexerShortName(lexer->LexerName()) : FLibrary->MenuPlainText();
}

void TMainLexers::UpdateLexerPanel()
{
    // The button goes with the status bar, so it may already be gone while the window closes.
    if (!FPanel4)
        return;
    FPanel4->setText(LexerPanelText());
}

// The active document's lexer colours the whole window and the other documents too; with no active
// document nothing is repainted.
void TMainLexers::mettreAJourCouleursFenetres(bool Flag)
{
    TMDIChild *active = FHost.ActiveChild();
    if (!active)
        return;
    FColors.Apply(FForm, FHost, FServices.DocumentWindows(), active->TextSource()->SyntaxAnalyzer(),
        FthemeActif, FcouleurThemeGoutiere, Flag);
}
