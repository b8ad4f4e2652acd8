#include "tools/toolcommands.h"

#include "app/commands/commandregistry.h"
#include "tools/expressiondialog.h"

void InstallToolCommands(TCommandRegistry &Registry)
{
    TCommandSpec expression;
    expression.Name = QStringLiteral("actEvaluerExpression");
    expression.Caption = QStringLiteral("Evaluer une expression...");
    expression.Menu = QStringLiteral("outils");
    expression.MenuOrder = 100;
    expression.SeparatorBefore = true;
    expression.Enabled = CommandAlwaysEnabled;
    const TCommandContext &context = Registry.Context();
    expression.Execute = [&context] {
        TfEvaluerExpression::Executer(
            context.Window, context.LanguageFile ? context.LanguageFile() : QString());
    };
    Registry.Add(expression);
}
