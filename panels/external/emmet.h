#pragma once
// Emmet expansion: the abbreviation before the caret is expanded by the Emmet package run by
// node (data/plugins/emmet/expand.js) and replaces itself, the caret going to the first field.
// The abbreviation reaches the script as one argument, as typed.

#include <QString>

#include <functional>

class TCommandRegistry;

// Where the abbreviation ending at Caret (an offset) starts, walking back over balanced
// brackets and braces up to a blank, a line end, the ">" that closes an HTML tag or the text's
// start. IsWordChar tells the editor's word characters.
int EmmetAbbreviationStart(
    const QString &Text, int Caret, const std::function<bool(QChar)> &IsWordChar);

struct TEmmetResult
{
    QString Text;         // the expansion, "|" at each field; empty when none
    QString Error;        // what went wrong, for the message box
    bool Missing = false; // node or the script is missing (Error names it)
};
// Runs the script: Syntax "html", "css" or "xsl"; Indentation starts every line but the first.
TEmmetResult ExecuterEmmet(
    const QString &Abbreviation, const QString &Indentation, const QString &Syntax);
// The script and the program that runs it; empty when missing.
QString EmmetScript();
QString NodeProgram();

struct TEmmetHooks
{
    std::function<void(const QString &Text)> Show; // unset: a message box
    std::function<void()> Beep;                    // unset: the desktop's beep
};
// The command's work on the active document.
void EtendreEmmet(TCommandRegistry &Registry, const TEmmetHooks &Hooks = {});

void InstallEmmet(TCommandRegistry &Registry);
