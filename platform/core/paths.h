#pragma once
// Where the program finds its files: read-only data shipped with it, the user's own
// configuration folder, and one private temporary folder per run.

#include <QString>

// Folder of the read-only data (langues/, surligneurs/, …): "data" beside the executable in a
// build tree, "<prefix>/share/korvex" once installed. KORVEX_DATA_DIR overrides both.
QString DataDir();

// $XDG_CONFIG_HOME/korvex (default ~/.config/korvex), created on first use.
QString ConfigDir();

// A folder only this user can read, made on first use and removed when the program ends.
QString TempDir();

// The folder holding the running executable, without an application object if need be.
QString ExecutableDir();
