#include "program/assembly.h"

#include "panels/panelcommands.h"
#include "tools/lines/linecommandset.h"
#include "tools/toolcommands.h"

void InstallFamilies(TCommandRegistry &Registry)
{
    InstallToolCommands(Registry);
    InstallLineCommands(Registry);
    InstallPanels(Registry);
}
