#pragma once
// Shortcut texts as the settings file and the language texts carry them: the prefixes "Ctrl+",
// "Maj+" (Shift) and "Alt+" in this order, then the key's French name ("Entrée", "Suppr",
// "PageSuiv", "F11", "S"). Reading also takes the English names and any order of the prefixes.

#include <QKeySequence>
#include <QString>

// Empty for an empty sequence or a key the program's key table does not know.
QString KeySequenceToSettingsText(const QKeySequence &sequence);
// An empty sequence for an empty text or one that names no key.
QKeySequence SettingsTextToKeySequence(const QString &text);
