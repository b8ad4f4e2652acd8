// The main window's update commands, made the way its other commands are.

#include "app/mainwindow/mainform.h"
#include "app/update/updatecommands.h"
#include "platform/gui/application.h"

#include <QAction>
#include <QMenu>

void TMainForm::CreateUpdateCommands()
{
    auto *update = new TUpdateCommands(*this);
    QAction *check
        = MakeAction(QStringLiteral("actVerifierMAJ"), QStringLiteral("VerifierMAJ"), true);
    connect(check, &QAction::triggered, this,
        [this, update] { Guarded([update] { update->VerifierMAJ(); }, this); });
    QAction *control = MakeAction(
        QStringLiteral("actControlerVersion"), QStringLiteral("&Controler la version..."), true);
    connect(control, &QAction::triggered, this,
        [this, update] { Guarded([update] { update->ControlerVersion(); }, this); });
    QAction *news
        = MakeAction(QStringLiteral("actNouveautes"), QStringLiteral("&Nouveautés"), true);
    connect(news, &QAction::triggered, this,
        [this, update] { Guarded([update] { update->Nouveautes(); }, this); });
    // In the Aide menu, before "A propos".
    if (QMenu *aide = MenuHolding(HelpAbout1)) {
        aide->insertAction(HelpAbout1, news);
        aide->insertAction(HelpAbout1, control);
        aide->insertSeparator(HelpAbout1);
    }
}
