#include "program/assembly.h"

#include "app/commands/commandregistry.h"
#include "app/completion/autocompletion.h"
#include "app/mainwindow/mainform.h"
#include "panels/panelcommands.h"
#include "panels/small/weblinks.h"
#include "tools/arrange/arrangecommands.h"
#include "tools/edit/editcommands.h"
#include "tools/lines/linecommandset.h"
#include "tools/menus/toolmenus.h"
#include "tools/toolcommands.h"

void InstallFamilies(TCommandRegistry &Registry)
{
    InstallToolMenus(Registry);
    InstallAutoCompletion(Registry);
    TEditCommands &edit = InstallEditCommands(Registry);
    // The documents' incremental search and the search commands share one find dialog.
    if (auto *window = qobject_cast<TMainForm *>(&Registry.Window()))
        window->SetFindDialog(edit.SyntFindDialog1());
    InstallToolCommands(Registry);
    InstallLineCommands(Registry);
    InstallArrangeCommands(Registry);
    InstallPanels(Registry);
    InstallWebCommands(Registry);
}
