// The two commands that open the settings dialog, and what the dialog takes from the main
// window: its commands, its texts, the font and transparency it changes at once.

#include "app/mainwindow/mainform.h"

#include "app/frame/mainframe.h"

#include "app/lexers/mainlexers.h"
#include "app/settings/configuration.h"
#include "app/settings/settingspaths.h"
#include "platform/core/uitext.h"
#include "platform/gui/application.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMenu>

void TMainForm::CreateConfigurationActions()
{
    QAction *configuration = findChild<QAction *>(QStringLiteral("actConfiguration"));
    if (!configuration)
        configuration = MakeAction(
            QStringLiteral("actConfiguration"), QStringLiteral("&Configuration..."), true);
    configuration->setEnabled(true);
    connect(configuration, &QAction::triggered, this,
        [this] { Guarded([this] { actConfigurationExecute(); }, this); });

    QAction *tools = MakeAction(QStringLiteral("actGestionUtilisateur"),
        QStringLiteral("Outils de l'utilisateur..."), true);
    connect(tools, &QAction::triggered, this,
        [this] { Guarded([this] { actGestionUtilisateurExecute(); }, this); });
    for (QObject *holder : configuration->associatedObjects())
        if (auto *menu = qobject_cast<QMenu *>(holder)) {
            menu->addAction(tools);
            break;
        }
}

void TMainForm::actConfigurationExecute()
{
    OpenConfiguration(false);
}

void TMainForm::actGestionUtilisateurExecute()
{
    OpenConfiguration(true);
}

void TMainForm::OpenConfiguration(bool userTools)
{
    TConfig &Config = FSettings.Config;
    TConfigurationHost host;
    host.SettingsFile = SettingsFilePath();
    host.CorrectionsFile = SideFilePath(QStringLiteral("corrections.ini"));
    host.UserToolsFile = SideFilePath(QStringLiteral("menu.cfg"));
    host.DropTemplates
        = std::make_shared<TDropTemplateFile>(SideFilePath(QStringLiteral("dragdrop.ini")));
    host.LanguesDir = ShippedDataPath() + QStringLiteral("langues");
    host.LangueActive = QFileInfo(FPaths.fichierLangue).fileName();
    host.repSurligneurOrigine = FLexers->repSurligneurOrigine();
    host.ThemeFoldersOnly = userTools;
    // The window's own commands; menu items (lexers, encodings) are not commands.
    for (QAction *action : findChildren<QAction *>(QString(), Qt::FindDirectChildrenOnly))
        if (!action->objectName().isEmpty())
            host.Actions << action;
    host.Texts = &FSettings.Texts;
    host.BuiltInCaptions = userTools;
    if (QAction *configuration = findChild<QAction *>(QStringLiteral("actConfiguration")))
        host.ConfigurationCaption = configuration->text();
    host.nomPolice = Config.nomPolice;
    host.taillePolice = Config.taillePolice;
    host.Transparence = Config.Transparence;
    host.niveauTransparence = Config.niveauTransparence;
    host.aideEnLigne = Config.aideEnLigne;
    host.FontChanged = [this](const QString &name, const QString &size) {
        FSettings.Config.nomPolice = name;
        FSettings.Config.taillePolice = size;
    };
    host.AlphaChanged = [this](int alpha) {
        FSettings.Config.niveauTransparence = alpha;
        if (FSettings.Config.Transparence)
            setWindowOpacity(alpha / 255.0);
    };
    host.PageSetup = FHooks.ConfigDialog.PageSetup;
    // The window's page-setup command, once the printing commands are on the window.
    if (!host.PageSetup)
        if (QAction *setup = findChild<QAction *>(QStringLiteral("ecPageSetupAction1")))
            host.PageSetup = [setup] { setup->trigger(); };

    host.Lexers = FLexers->SyntaxManager1();
    host.repSurligneur = FLexers->repSurligneur();
    if (QAction *save = findChild<QAction *>(QStringLiteral("FileSave1")))
        host.SaveCaption = save->text();
    host.Desktop.ProgramPath = QCoreApplication::applicationFilePath();
    host.Desktop.VerbText = UiText(QStringLiteral("Divers"), QStringLiteral("ouvrirAvec"),
        QStringLiteral("Ouvrir avec Korvex"));
    host.ShowTrayIcon = [this](bool visible) {
        if (FFrame)
            FFrame->ApplyTraySetting(visible);
    };

    TfConfiguration dialog(std::move(host), this);
    if (FHooks.ConfigDialog.ChooseFolder)
        dialog.Dialogs.ChooseFolder = FHooks.ConfigDialog.ChooseFolder;
    if (userTools) {
        dialog.SelectPage(TfConfiguration::pgOutilsUtilisateur);
        dialog.pageActive = true;
    }
    dialog.FormShow();
    if (FHooks.ConfigDialog.Run)
        FHooks.ConfigDialog.Run(dialog);
    else
        dialog.exec();
    if (dialog.ok)
        AppliquerConfig();
}
