/*
 * Fills one registry with the commands of the families, one call per family. InstallAutoCompletion
 * and InstallEditCommands come early because their results are needed further down: the window
 * takes the completion object and the find dialog, if it is a TMainForm. With another window class
 * that hand-over is skipped and the commands are still installed.
 */
#include "program/assembly.h"

#include "app/commands/commandregistry.h"
#include "app/completion/autocompletion.h"
#include "app/mainwindow/mainform.h"
#include "panels/panelcommands.h"
#include "panels/small/weblinks.h"
#include "tools/arrange/arrangecommands.h"
#include "tools/compare/comparecommands.h"
#include "tools/convert/convertcommands.h"
#include "tools/display/displaycommands.h"
#include "tools/edit/editcommands.h"
#include "tools/lines/linecommandset.h"
#include "tools/menus/toolmenus.h"
#include "tools/select/selectcommands.h"
#include "tools/toolcommands.h"

void InstallFamilies(TCommandRegistry &Registry)
{
    InstallToolMenus(Registry);
    TAutoCompletion &completion = InstallAutoCompletion(Registry);
    TEditCommands &edit = InstallEditCommands(Registry);
    // The documents ask the window for the completion popups and for the find dialog, which the
    // documents' incremental search shares with the search commands.
    if (auto *window = qobject_cast<TMainForm *>(&Registry.Window())) {
        window->SetAutoCompletion(&completion);
        window->SetFindDialog(edit.SyntFindDialog1());
    }
    InstallToolCommands(Registry);
    InstallLineCommands(Registry);
    InstallSelectionCommands(Registry);
    InstallDisplayCommands(Registry);
    InstallArrangeCommands(Registry);
    InstallCompareCommands(Registry);
    // Takes the same completion object as the window, so this call has to stay after
    // InstallAutoCompletion.
    InstallConvertCommands(Registry, &completion);
    InstallPanels(Registry);
    InstallWebCommands(Registry);
}
