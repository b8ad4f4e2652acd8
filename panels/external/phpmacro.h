#pragma once
// PHP macros: a PHP script run by the user's interpreter on the active document. The script
// gets the document's text and selection in UTF-8 files of a private temporary folder, and its
// facts in $_SERVER through a prologue; it answers on its output with assignments, each the
// escape character, a name, "=" and a value running to the next escape character.

#include <QString>

#include <array>
#include <functional>
#include <optional>

class TCommandRegistry;

struct TPhpPrologueValues
{
    QString NomFichier;
    bool FichierEnregistre = true;
    QString TextFile, SelectionFile;
    int CurX = 0, CurY = 0;
    int BlockX = 0, BlockY = 0, BlockX1 = 0, BlockY1 = 0;
};
// "<?", one "$_SERVER[...]=...;" line per fact, "?>", lines ended by CR LF but the last.
QString PhpPrologue(const TPhpPrologueValues &Values);

struct TPhpAnswer
{
    bool HasEscape = false;
    std::optional<QString> Text, TexteSelectionne, Message;
    // BlockX, BlockY, BlockX1, BlockY1 when assigned.
    std::array<std::optional<int>, 4> Block;
};
// The assignments of an answer. The value after the last escape character is unterminated and
// so lost: that assignment is not made.
TPhpAnswer ParsePhpAnswer(const QString &Output);

// The interpreter [MACROSPHP] cheminPHP names: a path, or a bare name looked up along PATH;
// empty when there is no such program.
QString PhpInterpreter(const QString &Setting);

// Runs the macro file on the active document (what actExecuterMacroPHP and the macros' menu
// do). Messages go through Show (Kind: 0 information, 1 warning) when set.
struct TPhpMacroHooks
{
    std::function<void(const QString &Text, const QString &Title, int Kind)> Show;
};
void ExecuterMacroPHP(
    TCommandRegistry &Registry, const QString &MacroPath, const TPhpMacroHooks &Hooks = {});

// The macros' menu (pmemMacrosPHP) and actExecuterMacroPHP, rebuilt at every application.
void InstallPhpMacros(TCommandRegistry &Registry);
