/*
 * Opens a lexer's dialogs, for a lexer set on the action or the one behind the target editor.
 * GetTargetLink supplies the editor's lexer, the base Run links it for one run, and DoExecute
 * reads it back through SyntAnalyzer.
 */
#include "engine/services/actions/lexeractions.h"

#include "engine/memo/control/syntaxmemo.h"
#include "engine/text/syntax/clientanalyzer.h"
#include "engine/text/syntax/lexer.h"

TecBaseLexerCustomize::TecBaseLexerCustomize(QObject *Parent) : TecBaseMemoAction(Parent) {}

TSyntAnalyzer *TecBaseLexerCustomize::SyntAnalyzer() const
{
    return qobject_cast<TSyntAnalyzer *>(LinkComponent());
}

void TecBaseLexerCustomize::SetSyntAnalyzer(TSyntAnalyzer *Value)
{
    // Counts as a fixed target, so the focused editor is no longer consulted.
    SetLinkComponent(Value);
}

QObject *TecBaseLexerCustomize::GetTargetLink(TCustomSyntaxMemo *Editor)
{
    if (!Editor)
        return nullptr;
    const TClientSyntAnalyzer *analysis = Editor->SyntObj();
    return analysis ? analysis->Owner() : nullptr;
}

void TecBaseLexerCustomize::DoExecute()
{
    TSyntAnalyzer *lexer = SyntAnalyzer();
    // OnExecuteOK follows only an accepted dialog.
    if (lexer && Customize(*lexer))
        TecBaseAction::DoExecute();
}

bool TecCustomizeSyntaxHighlightingAction::Customize(TSyntAnalyzer &Lexer)
{
    return Lexer.Customize();
}

bool TecCustomizeLexerPropertiesAction::Customize(TSyntAnalyzer &Lexer)
{
    return Lexer.CustomizeLexer();
}
