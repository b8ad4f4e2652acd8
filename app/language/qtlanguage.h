#pragma once
// The interface's language beyond the language file: Qt's own texts (its file dialogs, font and
// colour choosers, page setup, standard buttons) and the way dates and sizes are written.

#include <QLocale>
#include <QString>

// Whether a language file gives a French interface: every file but the English one (a missing
// file gives the built-in French texts).
bool IsFrenchLanguageFile(const QString &fichierLangue);

// Installs Qt's French translations (from Qt's translations folder) while the interface is French,
// removes them otherwise, and sets the interface locale. False when the French interface found
// no Qt translation to load.
bool ApplyQtLanguage(const QString &fichierLangue);

// The locale of the interface: French until a language file says otherwise. Dates and sizes the
// windows show are written in it, whatever the system's locale.
QLocale InterfaceLocale();
