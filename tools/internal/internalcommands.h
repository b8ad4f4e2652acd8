#pragma once
// The commands of Outils > Outils internes that open the base converter and the line extractor.

class TCommandRegistry;

void InstallInternalTools(TCommandRegistry &Registry);
