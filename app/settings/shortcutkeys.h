#pragma once
// The [RACCOURCIS] section: one key per command name, its value the command's shortcut text. A
// key gives its shortcut to the command of that name (case aside); a key naming no command is
// ignored; an empty or unreadable text removes the command's shortcut; a command without a key
// keeps its own. Qt fires neither of two commands sharing a shortcut, so shared ones are found
// and reported.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class QAction;
class TSettingsFile;

// Applies the section to `actions`; answers the number of keys that named a command.
int ApplyShortcutSection(TSettingsFile &settings, const QList<QAction *> &actions);

// One line per shortcut that several of `actions` share: "Ctrl+S : FileSave1, actX", in
// shortcut-text order. Unnamed actions are no commands and are left out.
QStringList AmbiguousShortcuts(const QList<QAction *> &actions);

// The same report over (command name, shortcut text) pairs, such as the settings dialog's rows
// before they are applied; empty texts are no shortcut.
QStringList SharedShortcuts(const QList<QPair<QString, QString>> &namedShortcuts);
