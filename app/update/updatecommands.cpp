#include "app/update/updatecommands.h"

#include "app/mainwindow/mainform.h"
#include "app/mainwindow/welcome.h"
#include "app/update/updatewindow.h"
#include "platform/core/paths.h"
#include "platform/core/uitext.h"

#include <QAction>
#include <QFileInfo>
#include <QMessageBox>

TUpdateCommands::TUpdateCommands(TMainForm &form)
    : QObject(&form), FForm(form), FStartup(new TVerificationMAJ(this))
{
    setObjectName(QStringLiteral("UpdateCommands"));
    FStartup->OnTermine
        = [this](const TResultatVerification &result) { ResultatDemarrage(result); };
}

TUpdateCommands::~TUpdateCommands()
{
    delete FWindow.data();
}

TfMiseaJour *TUpdateCommands::Fenetre() const
{
    return FWindow;
}

QString TUpdateCommands::Site() const
{
    return FForm.MainSettings().Config.adresseMAJ;
}

void TUpdateCommands::VerifierMAJ()
{
    FStartup->Demarrer(AdresseVersion(Site()), VersionPropre);
}

void TUpdateCommands::ResultatDemarrage(const TResultatVerification &result)
{
    // Dropped when the window has closed meanwhile; quiet unless a newer version exists.
    if (!FForm.isVisible() || !result.Connecte || result.Verdict != TVerdictVersion::Nouvelle)
        return;
    if (Taccueil *welcome = FForm.Accueil(); welcome && welcome->isVisible())
        welcome->close();
    QString text = UiText(QStringLiteral("Libelles"), QStringLiteral("nouvelleVersionDispo"),
        QStringLiteral("La version % de Korvex est disponible sur le site."));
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
    delete FWindow.data();
    FWindow = new TfMiseaJour(Site(), VersionPropre, &FForm);
    if (QAction *command = FForm.findChild<QAction *>(QStringLiteral("actControlerVersion")))
        FWindow->setWindowTitle(command->text().remove(u'&'));
    if (PreparerFenetre)
        PreparerFenetre(*FWindow);
    FWindow->Afficher();
}

void TUpdateCommands::Nouveautes()
{
    const QString path = DataDir() + QStringLiteral("/nouveautes.txt");
    if (QFileInfo(path).isFile()) {
        FForm.CreateMDIChild(path);
        return;
    }
    const QString text = UiText(QStringLiteral("Messages"), QStringLiteral("nouveautes"),
        QStringLiteral("La liste des nouveautés est introuvable."));
    if (Avertir)
        Avertir(text);
    else
        QMessageBox::warning(&FForm, FForm.windowTitle(), text);
}
