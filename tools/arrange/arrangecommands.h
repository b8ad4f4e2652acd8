#pragma once
// Sorting and transposition, CSV columns and column markers, fill: the commands of the main
// window, their texts, menu places and handlers.

class TCommandRegistry;

void InstallArrangeCommands(TCommandRegistry &Registry);
