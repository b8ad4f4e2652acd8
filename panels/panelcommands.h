#pragma once
// The docked panels' commands, installed in the main window's registry by the program.

class TCommandRegistry;

void InstallPanels(TCommandRegistry &Registry);
