// Applying the settings file to the main window and its documents (AppliquerConfig), writing the
// session's keys at exit (EnregistrerConfig), and putting the interface texts on the window
// (ChargerLangue). The file is parsed once per application; each value then goes to the field
// or window it drives. Parts of the window built elsewhere find their values and texts in
// MainSettings().

#include "app/mainwindow/mainform.h"

#include "app/commands/commandregistry.h"
#include "app/frame/mainframe.h"
#include "app/language/qtlanguage.h"
#include "app/lexers/mainlexers.h"
#include "app/sessions/recentfiles.h"
#include "app/settings/settingsfile.h"
#include "app/settings/settingspaths.h"
#include "app/settings/shortcutkeys.h"
#include "app/spelling/spellingmenu.h"
#include "common/language.h"
#include "documents/window/mdichild.h"
#include "engine/services/singleinstance.h"
#include "engine/text/support/engineutils.h"
#include "platform/core/paths.h"
#include "platform/core/uitext.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

namespace {

// The menu-bar menu standing for each item of the application menu (item 4 has none).
int MenuBarIndexOfAppItem(int item)
{
    // Item 4 takes no place on the menu bar, so the items after it shift down by one: item 5 gives
    // index 4 and item 7 gives 6. A number outside 0 to 7 gives -1, the same answer as item 4, and
    // the caller skips both.
    static const int kIndex[] = {0, 1, 2, 3, -1, 4, 5, 6};
    return item >= 0 && item < 8 ? kIndex[item] : -1;
}

} // namespace

// Runs at startup and again each time the settings dialog is accepted. The file is read into
// Config first, the options, paths and document settings are derived from it next, and the window
// and its documents are updated last. FDemarrage guards what belongs to the first run alone: the
// recent files, the window geometry and the zoom.
void TMainForm::AppliquerConfig()
{
    TConfig &Config = FSettings.Config;
    TWaitCursor wait;
    // The readers that take this snapshot all see the same state of the file. The spelling part is
    // given the path instead and does its own reading.
    TSettingsFile settings = TSettingsFile::Snapshot(SettingsFilePath());

    // The keys go on the commands before the conflict check, which looks at the commands and not
    // at the file.
    ApplyShortcutSection(settings, FCommands->Commands());
    ReportShortcutConflicts();

    ReadConfig(settings, Config, FDemarrage);
    FSpelling->ReadSettings(SettingsFilePath());
    // Later applications keep the lists the session has grown (the file has them only at exit).
    if (FDemarrage)
        FRecent->Fill(Config.FicRecent);
    const bool zoomRead = FDemarrage;
    // The lexer folder and the macro file get their final values in Config before ToMainOptions,
    // so the options are derived from completed values.
    Config.repSurligneur = LexerFolderSetting(Config.repSurligneur);
    if (Config.fichierMacro.isEmpty())
        Config.fichierMacro = QDir(UserDataDir()).filePath(QStringLiteral("macros.mkr"));
    ToMainOptions(Config, FSettings.Options);
    ApplyMacroFile(Config.fichierMacro);
    FSettings.Opening = ReadOpeningOptions(settings);
    ToDocumentSettings(Config, FSettings.Documents);
    // This assignment replaces the whole structure, so the two fields that come from Config must
    // be set after it or they would be lost.
    FSettings.Saving = ReadSaveSettings(settings);
    FSettings.Saving.ConvertirHTMLSave = Config.ConvertirHTMLSave;
    FSettings.Saving.SupprEspaceFinLg = Config.SupprEspaceFinLg;
    if (FSaving)
        FSaving->ApplySettings();

    // The resolved folder goes to FPaths while Config keeps its empty value, so an unset folder
    // stays unset in the settings. The folder is created here if it is missing.
    FPaths.repTemp = Config.repTemp.isEmpty() ? TempDir() : Config.repTemp;
    QDir().mkpath(FPaths.repTemp);
    FPaths.repPlugin = Config.repPlugin.isEmpty()
        ? QDir(UserDataDir()).filePath(QStringLiteral("plugins"))
        : Config.repPlugin;
    // The 0 to 255 level becomes Qt's 0.0 to 1.0: 128 gives about 0.5, and 300 is held to 255,
    // fully opaque. With transparency off the opacity goes back to 1.0, which undoes an earlier
    // setting.
    setWindowOpacity(Config.Transparence ? qBound(0, Config.niveauTransparence, 255) / 255.0 : 1.0);

    // The hook, when set, supplies the system language in place of LangueSysteme(). The path must
    // be stored before ChargerLangue, which loads its texts from it.
    FPaths.fichierLangue
        = ChoisirFichierLangue(ShippedDataPath() + QStringLiteral("langues"), Config.Langue,
            FHooks.Config.SystemLanguage ? FHooks.Config.SystemLanguage() : LangueSysteme());
    ChargerLangue();

    if (FSingleInstance)
        FSingleInstance->SetActive(
            FSettings.Options.uneInstance && !IsIndependentInstance(FParams));

    // These commands show their setting as a check mark. A name with no registered command is
    // passed over.
    for (const auto &[name, checked] :
        {std::pair {"actCaracteresSpeciaux", Config.caracteresSpeciaux},
            std::pair {"actMiniCarte", Config.minicarte},
            std::pair {"actSpellCheck", Config.verifOrthographe},
            std::pair {"actAfficherRuller", Config.ruler},
            std::pair {"actWordWrap", Config.retourLgAuto}})
        if (QAction *action = FCommands->Find(QString::fromLatin1(name))) {
            // An action has to be checkable before it can show a checked state. setChecked does
            // not emit triggered, so code bound to that signal does not run here.
            action->setCheckable(true);
            action->setChecked(checked);
        }

    if (FDemarrage) {
        // Without a saved size, that is with a width or height of 0, the window opens at 1024 by
        // 700. Later applications leave the window where the user has put it.
        if (Config.Largeur > 0 && Config.Hauteur > 0)
            setGeometry(Config.Gauche, Config.Haut, Config.Largeur, Config.Hauteur);
        else
            resize(1024, 700);
        if (zoomRead) {
            bool ok = false;
            // The zoom is kept as text: " 120 " gives 120, while an empty or non-numeric value
            // falls back to 100.
            const int zoom = Config.Zoom.trimmed().toInt(&ok);
            FSettings.Zoom = ok ? zoom : 100;
        }
    }
    for (QToolBar *bar : FToolBars)
        bar->setVisible(Config.BarreEdition != 0);
    statusBar()->setVisible(Config.BarreStatut != 0);
    FFrame->SetTabsVisible(Config.Onglets != 0);
    FFrame->ApplyTraySetting(Config.AfficherIconeSysTray);

    // A new theme or lexer folder reloads the library; the same one only refreshes colours.
    FLexers->ReadSettings(settings);

    // Open documents are updated after the options and the lexers, so that they find the new
    // values in place.
    for (TMDIChild *child : DocumentWindows())
        child->MAJ();
    if (TMDIChild *active = ActiveChild())
        active->SyncMap();
    // Menus the families build from the settings and side files.
    FCommands->SettingsApplied();
    // Rules may read the settings just applied.
    FCommands->RefreshAll();
}

void TMainForm::ReportShortcutConflicts()
{
    // The list is replaced on each application, so conflicts that have been resolved disappear
    // from it.
    FShortcutConflicts = AmbiguousShortcuts(FCommands->Commands());
    if (FShortcutConflicts.isEmpty())
        return;
    // A hook takes the list in place of the message box.
    if (FHooks.Config.ShortcutConflicts) {
        FHooks.Config.ShortcutConflicts(FShortcutConflicts);
        return;
    }
    // Not modal: the window may still be in its creation.
    const QString text = UiText(QStringLiteral("Messages"), QStringLiteral("raccourcisAmbigus"),
        QStringLiteral("Ces raccourcis sont attribués à plusieurs commandes, aucune ne les "
                       "recevra :\n$1"),
        FShortcutConflicts.join(QStringLiteral("\n")));
    // The box waits for the event loop. The text is captured by value because this method has
    // returned by then, and passing the window as context drops the call if the window is
    // destroyed first.
    QTimer::singleShot(0, this, [this, text] {
        auto *box = new QMessageBox(
            QMessageBox::Warning, QStringLiteral("Korvex"), text, QMessageBox::Ok, this);
        // show() returns at once, so the box must live on the heap and delete itself when closed.
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setModal(false);
        box->show();
    });
}

// The order matters: the texts are loaded, then made available to UiText, and then put on the
// window and the recent files.
void TMainForm::ChargerLangue()
{
    FSettings.Texts.ChargerLangue(FPaths.fichierLangue);
    SetUiTextLookup(FSettings.Texts.Lookup());
    // Qt's own dialogs and the dates speak the interface's language too.
    ApplyQtLanguage(FPaths.fichierLangue);
    ApplyInterfaceTexts();
    FRecent->ApplyTexts();
}

// Text keys have the form kind:name, and the kind decides which index finds the target. Names of
// actions are compared without regard to case, names of docks exactly. A key whose target is not
// on the window is ignored.
void TMainForm::ApplyInterfaceTexts()
{
    QHash<QString, QAction *> actions;
    for (QAction *action : findChildren<QAction *>())
        if (!action->objectName().isEmpty())
            actions.insert(action->objectName().toCaseFolded(), action);
    QHash<QString, QDockWidget *> docks;
    for (QDockWidget *dock : FDocks)
        docks.insert(dock->objectName(), dock);
    const QList<QAction *> bar = menuBar()->actions();

    for (auto it = FSettings.Texts.Values().cbegin(); it != FSettings.Texts.Values().cend(); ++it) {
        const QString &target = it.key();
        // For example "hint:FileSave1" splits into the kind "hint" and the name "FileSave1".
        const qsizetype colon = target.indexOf(u':');
        const QStringView kind = QStringView(target).left(colon);
        const QString name = target.mid(colon + 1);
        if (kind == u"action" || kind == u"menu") {
            if (QAction *action = actions.value(name.toCaseFolded()))
                action->setText(it.value());
        } else if (kind == u"hint") {
            // The accelerator mark of a caption is no part of a tip.
            if (QAction *action = actions.value(name.toCaseFolded())) {
                const QString hint = QString(it.value()).remove(u'&');
                action->setToolTip(hint);
                action->setStatusTip(hint);
            }
        } else if (kind == u"window") {
            if (QDockWidget *dock = docks.value(name))
                dock->setWindowTitle(it.value());
        } else if (kind == u"appmenu") {
            // "appmenu:5" sets the text of the menu at index 4. The size check covers a menu bar
            // with fewer menus than the table expects.
            const int index = MenuBarIndexOfAppItem(name.toInt());
            if (index >= 0 && index < bar.size())
                bar[index]->setText(it.value());
        }
    }
    // Commands no read names keep their caption; their hint follows it.
    for (QAction *action : actions)
        if (TInterfaceTexts::IsPlainAction(action->objectName())
            && !FSettings.Texts.Has(QStringLiteral("hint:") + action->objectName())) {
            // This runs after the loop above, so the hint follows the translated caption:
            // "&Ouvrir" gives "Ouvrir".
            const QString caption = action->text().remove(u'&');
            action->setToolTip(caption);
            action->setStatusTip(caption);
        }
    FDocuments->State().Fsanstitre = FSettings.Texts.Field(QStringLiteral("sanstitre"));
}

// Gathers the live state of the window into Config, then writes it out. Values the session does
// not track elsewhere keep what Config already holds.
void TMainForm::EnregistrerConfig()
{
    TConfig &Config = FSettings.Config;
    TSettingsFile settings(SettingsFilePath());
    for (int i = 0; i < 4; ++i) {
        const QString section = QStringLiteral("TOOLBAR%1").arg(i + 1);
        // isHidden() tells whether the bar itself was hidden. isVisible() would also be false
        // whenever the main window is not showing, as may be the case at exit.
        settings.WriteBool(section, QStringLiteral("Visible"), !FToolBars[i]->isHidden());
        settings.WriteInteger(section, QStringLiteral("Zone"), int(toolBarArea(FToolBars[i])));
    }
    // The geometry comes from the stored NormalRect, not from the window's present one, and the
    // next startup hands these four values to setGeometry.
    Config.Gauche = FSettings.Options.NormalRect.left();
    Config.Haut = FSettings.Options.NormalRect.top();
    Config.Largeur = FSettings.Options.NormalRect.width();
    Config.Hauteur = FSettings.Options.NormalRect.height();
    Config.PleinEcran = FSettings.Options.PleinEcran;
    Config.BarreEdition = FSettings.Options.BarreEdition;
    Config.BarreStatut = FSettings.Options.BarreStatut;
    Config.Onglets = FSettings.Options.Onglets;
    Config.Zoom = QString::number(FSettings.Zoom);
    // An empty option does not erase the macro file already in Config.
    Config.fichierMacro = FSettings.Options.FichierMacro.isEmpty() ? Config.fichierMacro
                                                                   : FSettings.Options.FichierMacro;
    Config.FenetresPleinEcran = FSettings.Options.FenetresPleinEcran;
    Config.FicRecent = FRecent->Entries();
    // The user may have toggled the command since the settings were applied, so its check mark is
    // what counts. Without the command, Config keeps its value.
    if (QAction *spell = FCommands->Find(QStringLiteral("actSpellCheck")))
        Config.verifOrthographe = spell->isChecked();
    FSpelling->SaveLists();
    WriteExitConfig(settings, Config, int(Config.FicRecent.size()));
}
