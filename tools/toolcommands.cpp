/*
 * Registers the expression command, then lets InstallInternalTools add its own commands to the
 * same registry.
 */
#include "tools/toolcommands.h"

#include "app/commands/commandregistry.h"
#include "tools/expressiondialog.h"
#include "tools/internal/internalcommands.h"
#include "tools/menus/toolmenus.h"

void InstallToolCommands(TCommandRegistry &Registry)
{
    TCommandSpec expression;
    expression.Name = QStringLiteral("actEvaluerExpression");
    expression.Caption = QStringLiteral("Evaluer une expression...");
    expression.Menu = QString::fromLatin1(toolmenus::kInternalTools);
    expression.MenuOrder = 30;
    expression.Enabled = CommandAlwaysEnabled;
    const TCommandContext &context = Registry.Context();
    // The context is captured by reference: its window and language file are read when the command
    // runs, so it must outlive the command. An unset LanguageFile gives an empty string.
    expression.Execute = [&context] {
        TfEvaluerExpression::Executer(
            context.Window, context.LanguageFile ? context.LanguageFile() : QString());
    };
    Registry.Add(expression);
    InstallInternalTools(Registry);
}
