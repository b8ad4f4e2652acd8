// The two commands that open the settings dialog, and what the dialog takes from the main
// window: its commands, its texts, the font and transparency it changes at once.

#include "app/mainwindow/mainform.h"

#include "app/commands/commandregistry.h"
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

// Registers both commands in the same menu, with the orders 10 and 20 fixing their places.
void TMainForm::CreateConfigurationActions()
{
    TCommandSpec configuration;
    configuration.Name = QStringLiteral("actConfiguration");
    configuration.Caption = QStringLiteral("Configuration...");
    configuration.Menu = QStringLiteral("outils");
    configuration.MenuOrder = 10;
    configuration.Enabled = CommandAlwaysEnabled;
    configuration.Execute = [this] { actConfigurationExecute(); };
    FCommands->Add(configuration);
    // The copy inherits the menu and the enabling rule, so only the name, caption, order and
    // action are set again.
    TCommandSpec tools = configuration;
    tools.Name = QStringLiteral("actGestionUtilisateur");
    tools.Caption = QStringLiteral("Outils de l'utilisateur...");
    tools.MenuOrder = 20;
    tools.Execute = [this] { actGestionUtilisateurExecute(); };
    FCommands->Add(tools);
}

void TMainForm::actConfigurationExecute()
{
    OpenConfiguration(false);
}

void TMainForm::actGestionUtilisateurExecute()
{
    OpenConfiguration(true);
}

// Serves both commands. The host is filled with values and callbacks before the dialog exists, the
// dialog runs until it is closed, and the settings are applied to the window only if it was
// accepted.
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
    // The registered commands; menu items (lexers, encodings) are not commands.
    host.Actions = FCommands->Commands();
    host.Texts = &FSettings.Texts;
    host.BuiltInCaptions = userTools;
    if (QAction *configuration = findChild<QAction *>(QStringLiteral("actConfiguration")))
        host.ConfigurationCaption = configuration->text();
    host.Current = Config;
    // Called while the dialog is open: the new font goes straight into the live settings, and
    // nothing is redrawn here.
    host.FontChanged = [this](const QString &name, const QString &size) {
        FSettings.Config.nomPolice = name;
        FSettings.Config.taillePolice = size;
    };
    // The level is stored even when transparency is off, but the window changes only when it is
    // on: 128 gives an opacity of about 0.5.
    host.AlphaChanged = [this](int alpha) {
        FSettings.Config.niveauTransparence = alpha;
        if (FSettings.Config.Transparence)
            setWindowOpacity(alpha / 255.0);
    };
    // The hook comes first, then the window's own command. If neither exists the callback stays
    // empty. The lambda holds a plain pointer, so the action must outlive the dialog.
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

    // The host is moved into the dialog, so everything must be set on it before this line and
    // nothing read from it afterwards.
    TfConfiguration dialog(std::move(host), this);
    if (FHooks.ConfigDialog.ChooseFolder)
        dialog.Dialogs.ChooseFolder = FHooks.ConfigDialog.ChooseFolder;
    // The page is chosen before FormShow, so the dialog already knows it when it prepares itself.
    if (userTools) {
        dialog.SelectPage(TfConfiguration::pgOutilsUtilisateur);
        dialog.pageActive = true;
    }
    dialog.FormShow();
    // A Run hook replaces the modal loop. It must return only when the dialog is finished, since
    // ok is read right after it.
    if (FHooks.ConfigDialog.Run)
        FHooks.ConfigDialog.Run(dialog);
    else
        dialog.exec();
    // AppliquerConfig reads the settings file again, so accepted values must already be in the
    // file at this point to take effect.
    if (dialog.ok)
        AppliquerConfig();
}
