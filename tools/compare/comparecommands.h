#pragma once
// The command that opens the comparison window from the Outils menu.

class TCommandRegistry;

void InstallCompareCommands(TCommandRegistry &Registry);
