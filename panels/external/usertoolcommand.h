#pragma once
// How a user tool's command is made from its templates without a shell: the program's and the
// parameters' templates are cut into words first (blanks apart, double quotes group), then each
// word gets its "%NAME%" references expanded and, last, its placeholders replaced by the
// document's values. A document value so never becomes a second word or a variable reference:
// a selection holding `"; rm -rf ~; "`, `$(id)` or `%HOME%` reaches the program as one
// argument, unchanged.

#include <QString>
#include <QStringList>

// One word of a template; Quoted when part of it stood between double quotes (an empty quoted
// word stays a word).
struct TToolWord
{
    QString Text;
    bool Quoted = false;
};
QList<TToolWord> SplitToolWords(const QString &Template);

// What the placeholders stand for, taken from the active document, its editor and the project.
struct TToolContext
{
    QString FilePath;      // the document's full path
    QString ProjectFolder; // empty without a project
    QString ProjectName;   // without its extension
    QString CurrentWord;
    QString Selection;
    QString Question; // the text asked of the user for "$Question"
};

struct TToolCommand
{
    QString Program;
    QStringList Arguments;
};

// Every occurrence of each name in Names replaced by its value in one pass from the left: a
// value put in is never searched again.
QString ReplacePlaceholders(const QString &Text, const QList<std::pair<QString, QString>> &Values);

// The program ("CHEMIN") and the parameters ("PARAMETRE") made into a program and its
// arguments. When the whole program template, replaced, names an existing file it is the
// program even with blanks in it; otherwise its first word is, and its other words come
// before the parameters' words. A word that was not quoted and became empty is dropped.
TToolCommand BuildToolCommand(
    const QString &Chemin, const QString &Parametre, const TToolContext &Context);

// The start folder ("REPCOURANT"): references expanded, then "$CheminFic" and "$CheminProjet";
// the document's folder when the result names no existing folder.
QString ToolStartFolder(const QString &RepCourant, const TToolContext &Context);

// The file name of Path up to its first "." (the folders kept, with their own dots).
QString PathWithoutExtension(const QString &Path);
// The name up to its first ".".
QString NameWithoutExtension(const QString &Name);
// Whether a template asks the user a text.
bool AsksQuestion(const QString &Parametre);
