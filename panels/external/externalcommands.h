#pragma once
// The outside programs' commands: the console panel, the user tools, PHP macros, Emmet and
// HTML Tidy, installed in the main window's registry by the program.

class TCommandRegistry;

void InstallExternalCommands(TCommandRegistry &Registry);
