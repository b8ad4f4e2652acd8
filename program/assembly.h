#pragma once
// The program's assembly: every family above the main window installs its commands in the
// window's registry while the window is built. A family is added here with one line.

class TCommandRegistry;

void InstallFamilies(TCommandRegistry &Registry);
