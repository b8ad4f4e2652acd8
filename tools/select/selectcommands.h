#pragma once
// The selection, caret, line and mark commands of the main window: Edition > Sélection,
// Marquer, Aller à, Opérations sur une ligne and Curseurs multiples.

class TCommandRegistry;

void InstallSelectionCommands(TCommandRegistry &Registry);
