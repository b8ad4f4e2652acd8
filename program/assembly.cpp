#include "program/assembly.h"

#include "panels/panelcommands.h"
#include "tools/toolcommands.h"

void InstallFamilies(TCommandRegistry &Registry)
{
    InstallToolCommands(Registry);
    InstallPanels(Registry);
}
