#pragma once
// The line and character tools, the wrappers and the comment line as commands of the main
// window: their texts, menu places, shortcut and handlers.

class TCommandRegistry;

void InstallLineCommands(TCommandRegistry &Registry);
