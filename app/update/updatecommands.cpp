/*
 * Runs the three update commands and holds the state they need. The start-up check is
 * asynchronous: VerifierMAJ starts it, and ResultatDemarrage receives the answer and speaks only
 * for a newer version. The check on demand uses a separate window with its own checker, and at
 * most one such window is kept. Function hooks, when set, stand in for the message boxes.
 */
#include "app/update/updatecommands.h"

#include "app/commands/commandregistry.h"
#include "app/update/updatewindow.h"
#include "documents/window/mainwindowservices.h"
#include "platform/core/paths.h"
#include "platform/core/uitext.h"

#include <QAction>
#include <QFileInfo>
#include <QMessageBox>
#include <QWidget>

// The checker is a child of this object, so its callback, which holds this, goes away with it.
TUpdateCommands::TUpdateCommands(QWidget &Window, IUpdateHost &Host, IMainWindowServices &Services)
    : QObject(&Window),
      FForm(Window),
      FHost(Host),
      FServices(Services),
      FStartup(new TVerificationMAJ(this))
{
    setObjectName(QStringLiteral("UpdateCommands"));
    FStartup->OnTermine
        = [this](const TResultatVerification &result) { ResultatDemarrage(result); };
}

// The actions call back through this, so the object must live as long as the commands can be run.
void TUpdateCommands::InstallCommands(TCommandRegistry &Registry)
{
    // Checked at start-up when the settings ask for it; in no menu.
    TCommandSpec check;
    check.Name = QStringLiteral("actVerifierMAJ");
    check.Caption = QStringLiteral("VerifierMAJ");
    check.Enabled = CommandAlwaysEnabled;
    check.Execute = [this] { VerifierMAJ(); };
    Registry.Add(check);
    // In the Aide menu, before "A propos".
    TCommandSpec news;
    news.Name = QStringLiteral("actNouveautes");
    news.Caption = QStringLiteral("&Nouveautés");
    news.Menu = QStringLiteral("aide");
    news.MenuOrder = 2;
    news.Enabled = CommandAlwaysEnabled;
    news.Execute = [this] { Nouveautes(); };
    Registry.Add(news);
    TCommandSpec control;
    control.Name = QStringLiteral("actControlerVersion");
    control.Caption = QStringLiteral("&Controler la version...");
    control.Menu = QStringLiteral("aide");
    control.MenuOrder = 4;
    control.Enabled = CommandAlwaysEnabled;
    control.Execute = [this] { ControlerVersion(); };
    Registry.Add(control);
}

TUpdateCommands::~TUpdateCommands()
{
    // The window is a child of the main window, not of this object, so it is deleted explicitly.
    // If it is already gone the QPointer is null and the delete does nothing.
    delete FWindow.data();
}

TfMiseaJour *TUpdateCommands::Fenetre() const
{
    return FWindow;
}

QString TUpdateCommands::Site() const
{
    return FHost.UpdateSite();
}

void TUpdateCommands::VerifierMAJ()
{
    // The site is read at each check, so a changed setting counts from the next one.
    FStartup->Demarrer(AdresseVersion(Site()), VersionPropre);
}

void TUpdateCommands::ResultatDemarrage(const TResultatVerification &result)
{
    // Dropped when the window has closed meanwhile; quiet unless a newer version exists.
    if (!FForm.isVisible() || !result.Connecte || result.Verdict != TVerdictVersion::Nouvelle)
        return;
    // Closed before the announcement, since the box below blocks until it is answered.
    if (QWidget *welcome = FHost.WelcomeWindow(); welcome && welcome->isVisible())
        welcome->close();
    QString text = UiText(QStringLiteral("Libelles"), QStringLiteral("nouvelleVersionDispo"),
        QStringLiteral("La version % de Korvex est disponible sur le site."));
    // Puts the published number in place of "%", wherever the translated text has it: "La version
    // % de" becomes "La version 7.2 de" for 7.2.
    text.replace(u'%', result.Publiee);
    const QString title = UiText(QStringLiteral("Libelles"), QStringLiteral("nouvelleVersionTitre"),
        QStringLiteral("Nouvelle version"));
    if (AnnoncerNouvelleVersion) {
        AnnoncerNouvelleVersion(title, text);
        return;
    }
    QMessageBox box(QMessageBox::Information, title, text, QMessageBox::Ok);
    box.exec();
}

void TUpdateCommands::ControlerVersion()
{
    // A window from an earlier call is replaced, not reused, so the new one starts with the
    // current site and a fresh state.
    delete FWindow.data();
    FWindow = new TfMiseaJour(Site(), VersionPropre, &FForm);
    // The title follows the command's caption, translated or not, without its accelerator mark.
    // text() returns a copy, so the menu entry keeps its own.
    if (QAction *command = FForm.findChild<QAction *>(QStringLiteral("actControlerVersion")))
        FWindow->setWindowTitle(command->text().remove(u'&'));
    // Must come before Afficher, which activates the window and so can start the check; hooks set
    // later could miss it.
    if (PreparerFenetre)
        PreparerFenetre(*FWindow);
    FWindow->Afficher();
}

void TUpdateCommands::Nouveautes()
{
    // The path is tested first, so a missing file gives a warning instead of an attempt to open
    // it.
    const QString path = DataDir() + QStringLiteral("/nouveautes.txt");
    if (QFileInfo(path).isFile()) {
        FServices.CreateMDIChild(path);
        return;
    }
    const QString text = UiText(QStringLiteral("Messages"), QStringLiteral("nouveautes"),
        QStringLiteral("La liste des nouveautés est introuvable."));
    if (Avertir)
        Avertir(text);
    else
        QMessageBox::warning(&FForm, FForm.windowTitle(), text);
}
