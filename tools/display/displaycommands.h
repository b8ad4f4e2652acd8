#pragma once
// The display switches and folding of Affichage, the user highlight styles, the spelling
// commands and the insertions of Edition > Insertions.

#include <QDateTime>
#include <QString>

#include <functional>

class TCommandRegistry;
class TSyntAnalyzer;
class TSyntaxMemo;

void InstallDisplayCommands(TCommandRegistry &Registry);

// The clock the date and time insertions read; unset, the system's. Tests fix it.
void SetDisplayClock(std::function<QDateTime()> Clock);

// The spelling sub-menu the main window declares (under Outils and in the editor's menu).
inline constexpr const char *kSpellingMenu = "outils/orthographe";

// Adds user highlight Number (1 to 5) to Lexer: a new style with the colours of that user
// style and a token rule matching Expression with it, placed before the lexer's own rules so
// that it wins. An empty expression or one the expression engine refuses adds nothing: the
// answer is then the reason to show; empty when added.
QString AddUserHighlight(TSyntAnalyzer &Lexer, int Number, const QString &Expression);
// The expression a user highlight takes: the selected text, else the word at the caret.
QString UserHighlightExpression(const TSyntaxMemo &Memo);
