#pragma once
// The commands that convert the active document's text (hexadecimal, HTML entities, URL
// encoding, the JSON layout, the cipher), insert generated text, and move text between the
// document and other files (insertions, joining, splitting).

#include <QString>
#include <functional>

class TAutoCompletion;
class TCommandRegistry;

// Completion gives the comment block the lexer's parameter characters (may be null: the
// block then does nothing).
void InstallConvertCommands(TCommandRegistry &Registry, TAutoCompletion *Completion);

// The file the insert commands ask for; unset, the open-file dialog (tests answer it).
void SetConvertFileChooser(std::function<QString()> Chooser);
