// The main window's update commands, made the way its other commands are.

#include "app/mainwindow/mainform.h"

#include "app/commands/commandregistry.h"
#include "app/update/updatecommands.h"

void TMainForm::CreateUpdateCommands()
{
    auto *update = new TUpdateCommands(*this);
    // Checked at start-up when the settings ask for it; in no menu.
    TCommandSpec check;
    check.Name = QStringLiteral("actVerifierMAJ");
    check.Caption = QStringLiteral("VerifierMAJ");
    check.Enabled = CommandAlwaysEnabled;
    check.Execute = [update] { update->VerifierMAJ(); };
    FCommands->Add(check);
    // In the Aide menu, before "A propos".
    TCommandSpec news;
    news.Name = QStringLiteral("actNouveautes");
    news.Caption = QStringLiteral("&Nouveautés");
    news.Menu = QStringLiteral("aide");
    news.MenuOrder = 2;
    news.Enabled = CommandAlwaysEnabled;
    news.Execute = [update] { update->Nouveautes(); };
    FCommands->Add(news);
    TCommandSpec control;
    control.Name = QStringLiteral("actControlerVersion");
    control.Caption = QStringLiteral("&Controler la version...");
    control.Menu = QStringLiteral("aide");
    control.MenuOrder = 4;
    control.Enabled = CommandAlwaysEnabled;
    control.Execute = [update] { update->ControlerVersion(); };
    FCommands->Add(control);
}
