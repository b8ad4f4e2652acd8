#pragma once
// The text of the lexer library, assembled in memory from the lexer files of a colour theme:
// the default lexer first (the theme's "defaut.sur" or the built-in one), then every other
// "*.sur" file in name order without regard to case, each under a header whose identifier
// comes from the lexer's name. Nothing is written into the lexer folder.

#include <QString>
#include <QStringList>

class TSyntaxManager;

// Where the lexer files of a theme are: Folder + Theme + "/" when that folder exists,
// otherwise the lexer folder itself and the theme "classique". Folder always ends with "/".
struct TLexerFolder
{
    QString Folder;
    QString Theme;
};
TLexerFolder ResolveLexerFolder(const QString &Origine, const QString &Theme);

// The "*.sur" files of Folder (folders skipped), sorted ascending without regard to case.
// HasDefault tells whether one of them is "defaut.sur" (any case).
QStringList ListLexerFiles(const QString &Folder, bool *HasDefault = nullptr);

// The lexer name of a lexer file's text: what stands between the first "LexerName = '" and
// the next "'"; empty when there is none.
QString LexerNameInText(const QString &Text);
// A lexer name as menus show it: the part after the first "::" (up to a further "::").
QString LexerShortName(const QString &LexerName);
// The component identifier derived from a lexer name ("Groupe::A+B (x)" gives "ApB", "N#"
// gives "Nsharp"). Characters that cannot stand in an identifier are dropped too, so one
// oddly named lexer cannot stop the whole library from loading.
QString LexerIdentifier(const QString &LexerName);

// The built-in default lexer "Defaut", as an object of the library text.
QStringList BuiltInDefaultLexerLines();

// The whole library text for the files of Folder (as ListLexerFiles gives them).
QString BuildLibraryText(const QString &Folder, const QStringList &Files, bool HasDefault);

// Loads Text into Library through a memory stream (the library is emptied first).
void LoadLibraryText(TSyntaxManager &Library, const QString &Text);

// The lexer file a lexer of Folder's library is saved to: the "*.sur" file of Folder whose text
// names it, else Folder + the last ":"-separated part of its name + ".sur". Empty when that part
// could name a file outside Folder (a "/", a "\", "." or ".." or nothing at all).
QString LexerFileOf(const QString &Folder, const QString &LexerName);
