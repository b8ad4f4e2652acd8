#pragma once
// The settings dialog: fourteen pages chosen from a tree, filled from the settings file and the
// side files (ChargerOptions), written back on OK (EnregistrerOptions); Cancel writes nothing.
// Everything it needs from the main window comes through TConfigurationHost, and every dialog
// it opens goes through TConfigurationDialogs, so tests drive it without a modal window.

#include "app/settings/configkeys.h"
#include "app/settings/desktopentries.h"
#include "app/settings/sidefiles.h"
#include "documents/preview/colorgrid.h"

#include <QDialog>
#include <QFont>
#include <QList>
#include <QPointer>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QCheckBox;
class QComboBox;
class QKeySequenceEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class QSpinBox;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TColorSelector;
class TSyntAnalyzer;
class TSyntaxManager;
namespace engine {
class TSyntaxMemo;
}
class TInterfaceTexts;

struct TConfigurationHost
{
    QString SettingsFile;
    QString CorrectionsFile; // "corrections.ini"
    QString UserToolsFile;   // "menu.cfg"
    std::shared_ptr<IDropTemplateStore> DropTemplates;
    QString LanguesDir;            // the "*.lng" files of "Langue :"
    QString LangueActive;          // the file name of the language in use, shown when none is set
    QString repSurligneurOrigine;  // the lexer folder whose entries name the themes
    bool ThemeFoldersOnly = false; // only folders name a theme (else plain files too)
    QList<QAction *> Actions;      // the commands of the shortcut page
    // The interface texts; none, or BuiltInCaptions, gives the built-in French captions.
    const TInterfaceTexts *Texts = nullptr;
    bool BuiltInCaptions = false;
    QString ConfigurationCaption; // the dialog's title: the configuration command's caption
    // The main window's settings as it applies them: the help address, and the values of the
    // Live rows, which the dialog shows and changes at once (the font, the transparency).
    TConfig Current;
    std::function<void(const QString &name, const QString &size)> FontChanged;
    std::function<void(int alpha)> AlphaChanged;
    std::function<void()> PageSetup; // none: the button is disabled
    std::function<void(const QUrl &)> OpenUrl;
    // The code-template page: the lexer library and the current theme's lexer folder.
    TSyntaxManager *Lexers = nullptr;
    QString repSurligneur;
    QString SaveCaption; // the save command's caption, for "Enregistrer"
    // The "Windows" page: the desktop entries it writes and the tray icon it shows.
    TDesktopIntegration Desktop;
    std::function<void(bool visible)> ShowTrayIcon;
};

struct TConfigurationDialogs
{
    // A folder, from `start`; nothing when cancelled. `network`: the network folder's picker.
    std::function<std::optional<QString>(
        const QString &caption, const QString &title, const QString &start, bool network)>
        ChooseFolder;
    // A file to open; empty when cancelled.
    std::function<QString(
        const QString &caption, const QString &dir, const QString &filter, const QString &name)>
        ChooseFile;
    // One input box; nothing when cancelled.
    std::function<std::optional<QString>(
        const QString &title, const QString &prompt, const QString &initial)>
        AskText;
    std::function<std::optional<QFont>(const QFont &initial)> ChooseFont;
    TColorGrid::TColorDialogFn ChooseColor;
    // The new-template dialog: description and word; nothing when cancelled.
    std::function<std::optional<std::pair<QString, QString>>()> NewTemplate;
    // An information box with an OK button.
    std::function<void(const QString &caption, const QString &text)> Inform;
};

// The font the editor shows for a settings name and size (a missing face falls back to a
// fixed-pitch one, as in the editor), named by the face actually used, so that the font dialog
// opens on it.
QFont EditorFontOf(const QString &nomPolice, const QString &taillePolice);

class TfConfiguration : public QDialog
{
    Q_OBJECT

public:
    enum TPage {
        pgGeneral,
        pgEditeur,
        pgRaccourcis,
        pgCorrectionAuto,
        pgReseau,
        pgOutilsUtilisateur,
        pgModele,
        pgComparateur,
        pgImpression,
        pgWindows,
        pgMacrosPHP,
        pgInsertions,
        pgGlisser,
        pgRechercheInternet,
        pgCount
    };

    explicit TfConfiguration(TConfigurationHost host, QWidget *parent = nullptr);
    ~TfConfiguration() override;

    bool ok = false;
    bool pageActive = false;
    TConfigurationDialogs Dialogs;

    void SelectPage(int index);
    int CurrentPage() const;
    QTreeWidget *TreeView1() const { return FTree; }

    // Lists the languages, shows the chosen page (page 0 unless pageActive) and loads.
    void FormShow();
    void ChargerOptions();
    void EnregistrerOptions();
    void btnOKClick();
    void btnAnnulerClick();
    // The help page: aideEnLigne without its last "/" part, then "/configuration.php".
    void Button11Click();
    QUrl HelpAddress() const;

    // The page actions the tests drive.
    void Associer();
    QStringList SharedShortcutLines() const { return FShared; }
    QStringList Corrections() const;
    QList<TDropTemplateRow> DropRows() const;
    void AddDropRow();
    void ValidateDropRow();

    // The code-template page.
    void ComboBox3Select();
    void ListView1SelectItem();
    void Ajouter1Click();
    void Supprimer1Click();
    void Button7Click();
    QComboBox *ComboBox3() const { return FLexerCombo; }
    QTreeWidget *ListView1() const { return FTemplateRows; }
    engine::TSyntaxMemo *codeTemplate() const { return FCodeTemplate; }
    // The "Windows" page's "Appliquer".
    void Button28Click();

    // The user tools' page: choose, add, remove, remove all, move up and down, validate.
    void AfficherOutil(int index);
    void Button17Click();
    void Button19Click();
    void Button20Click();
    void Button33Click();
    void Button34Click();
    void Button22Click();
    QStringList ToolRecords() const { return FToolRecords; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QString L(const char *field, const char16_t *builtIn) const;
    QString U(const char *key, const char16_t *builtIn) const;
    QCheckBox *Check(const char *name, const QString &caption);
    QSpinBox *Spin(const char *name, int min, int max);
    QLineEdit *Edit(const char *name);
    TColorSelector *Color(const char *name);
    QComboBox *Combo(const char *name, const QStringList &items);
    QWidget *FolderRow(QLineEdit *edit, const std::function<void()> &browse);

    void BuildPages();
    QWidget *PageGeneral();
    QWidget *PageEditeur();
    QWidget *PageRaccourcis();
    QWidget *PageCorrectionAuto();
    QWidget *PageReseau();
    QWidget *PageOutilsUtilisateur();
    QWidget *ToolSideButton(QLineEdit *edit, const char *name, QMenu *menu);
    QMenu *ToolProgramMenu(QLineEdit *edit);
    QMenu *ToolParameterMenu(QLineEdit *edit);
    QMenu *ToolFolderMenu(QLineEdit *edit);
    void ClearToolFields();
    void SwapTools(int a, int b);
    QWidget *PageComparateur();
    QWidget *PageImpression();
    QWidget *PageMacrosPHP();
    QWidget *PageInsertions();
    QWidget *PageGlisser();
    QWidget *PageRechercheInternet();
    QWidget *PageModele();
    QWidget *PageWindows();
    void FillTemplateLexers();
    TSyntAnalyzer *ChosenLexer() const;
    void SaveTemplateLexer(TSyntAnalyzer *lexer);
    void FillThemes();
    void FillLanguages();
    void FillCommands();
    void UpdateEnabled();
    void ApplyClickRule(QCheckBox *box);
    void BrowseFolder(QLineEdit *edit);
    void ChooseFont();
    void ShowFontName();
    void EditCorrection(bool modify);
    void DropRowChosen();
    void UpdateShared();
    // A row's control shows the value; the value the control shows.
    void ShowValue(const TConfigKey &key, const TConfig &config);
    void TakeValue(const TConfigKey &key, TConfig &config) const;
    void TakeLiveValues(TConfig &config) const;

    TConfigurationHost FHost;
    TConfig FRead; // the values as ChargerOptions read them
    QTreeWidget *FTree = nullptr;
    QStackedWidget *FPages = nullptr;
    QStringList FShared;
    bool FCommandsFilled = false;
    QStringList FToolRecords;  // the hidden list of the user tools
    bool FToolsEdited = false; // "menu.cfg" is written at OK only when the page changed it

    // Controls the rules and the special keys reach.
    QComboBox *FLangue = nullptr, *FTheme = nullptr;
    QString FLangueLue, FLangueMontree; // the language key as read, and the entry shown for it
    QLabel *FPoliceNom = nullptr;
    QCheckBox *FSurchargeTheme = nullptr, *FActiverTransparence = nullptr;
    QSlider *FTrackBar = nullptr;
    QTreeWidget *FRaccourcis = nullptr;
    QKeySequenceEdit *FHotKey = nullptr;
    QLabel *FSharedLabel = nullptr;
    QListWidget *FCorrections = nullptr;
    QTreeWidget *FDrops = nullptr;
    QLineEdit *FDropExtensions = nullptr;
    QPlainTextEdit *FDropText = nullptr;
    QListWidget *FTools = nullptr;
    QCheckBox *FRecupererResultat = nullptr;
    QLabel *FFormatSortieLabel = nullptr;
    QLineEdit *FFormatSortie = nullptr;
    QLineEdit *FRepSurligneur = nullptr, *FRepTemp = nullptr, *FRepPlugin = nullptr;
    QLineEdit *FAideEnLigne = nullptr, *FRepReseau = nullptr;
    QLineEdit *FCheminPHP = nullptr, *FDossierMacros = nullptr;
    QComboBox *FLexerCombo = nullptr;
    QTreeWidget *FTemplateRows = nullptr;
    engine::TSyntaxMemo *FCodeTemplate = nullptr;
    QCheckBox *FOuvrirAvec = nullptr, *FEnvoyerVers = nullptr, *FBureau = nullptr;
    QCheckBox *FSystray = nullptr, *FMenuDemarrer = nullptr;
};
