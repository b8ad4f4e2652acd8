#pragma once
// The text tools' commands, installed in the main window's registry by the program.

class TCommandRegistry;

void InstallToolCommands(TCommandRegistry &Registry);
