/*
 * Registers the command that opens the comparison window and gathers what that window needs. When
 * the command runs, the configuration becomes a TComparerSettings, the open documents become a
 * list of paths and titles, and one or two of them are chosen to be loaded at once. ShowComparer()
 * then takes over.
 */
#include "tools/compare/comparecommands.h"

#include "app/commands/commandregistry.h"
#include "app/settings/configkeys.h"
#include "documents/window/mainwindowservices.h"
#include "documents/window/mdichild.h"
#include "platform/core/uitext.h"
#include "tools/compare/comparer.h"

namespace {

TComparerSettings SettingsOf(const TCommandContext &Context)
{
    TComparerSettings s;
    const TConfig *config = Context.Settings ? Context.Settings() : nullptr;
    // Declared outside the if, so that config can point to it until the end of the function. It
    // serves both when no settings function is installed and when that function returns null.
    const TConfig defaults;
    if (!config)
        config = &defaults;
    s.couleurModif = config->couleurModifie;
    s.couleurAjout = config->couleurAjout;
    s.couleurSuppr = config->couleurSuppr;
    s.ignorerCasse = config->cmpCasse;
    s.ignorerEspace = config->cmpBlancs;
    s.details = config->cmpDetails;
    s.HorizontalBarOnly = config->minicarte && !config->ascenceurVertical;
    s.couleurMarge = config->couleurMarge;
    s.couleurpoliceMarge = config->couleurpoliceMarge;
    return s;
}

// Given stays unset without a document or without its editor. The pane then keeps its own options.
TComparerSettings::TPaneOptions OptionsOf(const TMDIChild *Document)
{
    TComparerSettings::TPaneOptions options;
    if (Document && Document->Editeur()) {
        options.Given = true;
        options.Options = Document->Editeur()->Options();
        options.OptionsEx = Document->Editeur()->OptionsEx();
    }
    return options;
}

// Two documents open: the first two; otherwise the active one, if any.
void OpenComparer(const TCommandContext &Context)
{
    QList<TComparerDocument> documents;
    QList<TMDIChild *> windows;
    if (Context.Services)
        windows = Context.Services->DocumentWindows();
    for (TMDIChild *w : windows)
        documents.append({w->nomfic(), w->titre()});
    QString file1, file2;
    TComparerSettings settings = SettingsOf(Context);
    // The test is for exactly two. With three documents open, only the active one goes to side 1
    // and side 2 stays empty.
    if (windows.size() == 2) {
        file1 = windows[0]->nomfic();
        file2 = windows[1]->nomfic();
        settings.PaneOptions[0] = OptionsOf(windows[0]);
        settings.PaneOptions[1] = OptionsOf(windows[1]);
    } else if (TMDIChild *active = Context.Document()) {
        file1 = active->nomfic();
        // Both panes take the active editor's options, so the empty side looks the same once a
        // file is opened in it.
        settings.PaneOptions[0] = settings.PaneOptions[1] = OptionsOf(active);
    }
    ShowComparer(Context.Window, settings, documents, file1, file2,
        Context.Services ? Context.Services->SyntaxManager1() : nullptr);
}

} // namespace

void InstallCompareCommands(TCommandRegistry &Registry)
{
    TCommandSpec spec;
    spec.Name = u"actComparer"_qs;
    spec.Caption = UiText(u"Actions"_qs, u"Comparer"_qs, u"Comparateur..."_qs);
    spec.Menu = u"outils"_qs;
    spec.MenuOrder = 50;
    spec.SeparatorBefore = true;
    // Useful with no document open: the window opens its files itself.
    spec.Enabled = CommandAlwaysEnabled;
    const TCommandContext &context = Registry.Context();
    // The lambda keeps a reference to the registry's context, so the context must outlive the
    // command. What it holds is read when the command runs, not when it is installed.
    spec.Execute = [&context] { OpenComparer(context); };
    Registry.Add(std::move(spec));
}
