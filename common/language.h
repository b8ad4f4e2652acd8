#pragma once
// Interface texts from the language file, the system's language, version information and the
// auto-completion list files of the lexers.

#include <QString>
#include <QStringList>

// The value of `cle` in `section` of the language file, with every "\n" (either case) turned
// into CR LF; empty for a missing file, section or key. "$1" is left to the caller.
QString LireTexteLangue(const QString &fichier, const QString &section, const QString &cle);

// Display name of the system's default language, at most 49 characters.
QString LangueSysteme();

// Version information of a file. Only the program itself carries any here: its "FileVersion"
// and "ProductVersion" come from the build; every other file or key gives an empty text.
QString InfoVersionFichier(const QString &fichier, const QString &cle);

// Reads the two sections of an auto-completion list file headed `entete1` and `entete2`
// (given in lower case) into `liste1` and `liste2`, adding to them; raises EFOpenError when the
// file cannot be read.
void ChargerFichierAutoCompletion(const QString &fichier, const QString &entete1,
    const QString &entete2, QStringList &liste1, QStringList &liste2);
