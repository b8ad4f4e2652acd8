/*
 * Installs the commands that run outside programs, the console first because the user tools and
 * Tidy are handed it to show their output.
 */
#include "panels/external/externalcommands.h"

#include "panels/external/console.h"
#include "panels/external/emmet.h"
#include "panels/external/phpmacro.h"
#include "panels/external/tidy.h"
#include "panels/external/usertools.h"

void InstallExternalCommands(TCommandRegistry &Registry)
{
    TfMessagesAppli *console = InstallConsole(Registry);
    InstallUserTools(Registry, console);
    InstallPhpMacros(Registry);
    InstallEmmet(Registry);
    InstallTidy(Registry, console);
}
