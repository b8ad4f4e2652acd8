#include "panels/panelcommands.h"

#include "app/commands/commandregistry.h"

void InstallPanels(TCommandRegistry &)
{
    // The panels fill their docks and register their commands here as they are built.
}
