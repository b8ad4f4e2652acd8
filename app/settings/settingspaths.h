#pragma once
// Where the main window keeps what it writes and finds what it ships. What it writes goes to
// the user's folders (settings and dock layout in the configuration folder, other per-user
// data in the data folder); the read-only data comes from beside the program or
// "<prefix>/share/korvex".

#include <QString>

// The settings file: "korvex.ini" in the user's configuration folder.
QString SettingsFilePath();
// The dock layout: "Bureau.dsk" beside the settings file.
QString DockLayoutPath();
// A side file the settings dialog edits ("corrections.ini", "dragdrop.ini", "menu.cfg"): beside
// the settings file, since the user edits them as settings.
QString SideFilePath(const QString &name);
// $XDG_DATA_HOME/korvex (default ~/.local/share/korvex), made on first use.
QString UserDataDir();
// The program's read-only data, ending with a separator.
QString ShippedDataPath();
// The lexer folder a [GENERAL] repSurligneur value names: a blank value (the settings dialog
// writes back what it read, so an empty key is common) means the shipped folder.
QString LexerFolderSetting(const QString &value);
