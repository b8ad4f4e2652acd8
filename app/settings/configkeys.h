#pragma once
// Every persistent option the main window reads from the settings file, and the one table that
// says, for each key, its section, spelling, field, default, the settings dialog's control that
// shows it, how it is read and written, who writes it and the document setting it feeds. The
// reader, the writers, the settings dialog's load and save, the defaults of TConfig and the
// documents' settings all walk that table; only the recent files and the shortcuts
// ([RACCOURCIS], shortcutkeys.h) are read beside it.

#include "documents/window/documentsettings.h"
#include "platform/core/colors.h"

#include <QString>
#include <QStringList>
#include <span>
#include <type_traits>
#include <variant>

class TSettingsFile;
struct TMainOptions;

struct TConfig
{
    // Every field at the default of its row in ConfigKeys().
    TConfig();

    // [GENERAL]
    QString Langue; // as stored; LangueExists tells an absent key from an empty one
    bool LangueExists = false;
    bool nouveauDoc {};
    bool demarrerPleinEcran {};
    bool uneInstance {};
    bool savePosFen {};
    QString repSurligneur; // empty: the shipped lexer folder
    QString repTemp;       // empty: the program's private temporary folder
    QString repPlugin;     // empty: "plugins" in the user's data folder
    QString aideEnLigne;
    QString fichierMacro; // empty: "macros.mkr" in the user's data folder
    bool accueil {};
    bool FenetresPleinEcran {};
    int formatDefaut {};
    int EncodageDefaut {};
    bool Transparence {};
    int niveauTransparence {};
    int delaiRefreshExp {};
    QString ListeRep;
    bool CacherReduction {};
    bool SauvegardeDesactivation {};
    bool conserverHistorique {};
    bool sauvegardeOri {};
    QString extensionOrigine;
    int TimerSauvegardeAuto {};
    bool SauvegardeAuto {};
    bool notifierModif {};
    QString themeActif;
    bool verifMAJ {};
    QString adresseMAJ;
    int ficVolumineuxTaille {};
    int ficVolumineuxNbLigne {};
    bool ficVolumineuxSuppression {};

    // [General]: the main window's state
    int Gauche {}, Haut {}, Largeur {}, Hauteur {};
    bool PleinEcran {};
    QString Zoom;
    int BarreEdition {}, BarreStatut {}, Onglets {};

    // [EDITEUR]
    bool surligneur {};
    bool LeftRightSelJump {};
    bool couleurThemeGoutiere {};
    bool guidesIndentation {};
    QString sepConcatenationLigne;
    bool ActiveSepConcatenationLigne {};
    bool Reinitialiser {};
    TColor stapleCouleur1 {};
    TColor stapleCouleur2 {};
    TColor stapleCouleur3 {};
    TColor stapleCouleur4 {};
    int ReplisCodeStyle {};
    int delaisFenetreHint {};
    bool InterdireMAJSel {};
    bool autocompleteauto {};
    bool forcerCapitale {};
    bool rechercheDoubleClic {};
    bool autoIndent {};
    bool caracteresSpeciaux {};
    bool detailsSpeciaux {};
    int nbIndent {};
    bool ligneActive {};
    bool DeplacementAuDelaFinLigne {};
    bool CompleterParenthese {};
    bool completerTag {};
    bool IndenterApresAcc {};
    bool annulerApresSave {};
    bool GlisserTexte {};
    bool ConvertirHTMLSave {};
    bool SupprEspaceFinLg {};
    bool tabEspace {};
    bool tabIntel {};
    bool grouperUndo {};
    bool grouperRedo {};
    bool retourLgAuto {};
    bool ruler {};
    QString nomPolice;
    QString taillePolice;
    bool SelPersistente {};
    bool deplacementApresFin {};
    bool gutterVisible {};
    bool ReplisCode {};
    bool minicarte {};
    bool listerResultatRech {};
    bool ascenceurVertical {};
    bool verifOrthographe {};
    bool numLg {};
    int StyleNumLg {};
    bool synchroModif {};
    bool correctionAuto {};
    bool ligneReplisCode {};
    bool margeVisible {};
    bool margeRetourLigne {};
    int margePosition {};
    bool CorrectionAutoCasse {};
    bool activerLiensHyper {};
    bool conserverPosX {};
    TColor couleurMarge {};
    TColor couleurpoliceMarge {};
    TColor couleurRecherche {};
    TColor couleurMarque {};
    TColor couleurErreur {};
    bool ActiverCurseurMultiple {};
    QString lstSites;
    QString formatDate;
    QString formatHeure;

    // [RECHERCHEINTERNET], [GIT], [CopierCollerReseau], [MACROSPHP]
    bool RechInternetUseInternalBrowser {};
    QString RechInternetMoteur;
    QString gitPath;
    QString repReseau;
    QString nomReseau;
    QString ePHPMacroPath;
    QString ePHPpath;
    bool PHPSuppr {};

    // [Options]: file comparison
    TColor couleurModifie {};
    TColor couleurSuppr {};
    TColor couleurAjout {};
    bool cmpCasse {};
    bool cmpBlancs {};
    bool cmpDetails {};

    // [Windows]
    bool AfficherIconeSysTray {};
    bool BaseRegistre {};
    bool EnvoyerVers {};
    bool Bureau {};
    bool DemarrerProgramme {};

    // [FicRecent]: the non-blank values of FicRecent0 to FicRecent19, in order.
    QStringList FicRecent;
    // [Recherche]: the find histories, one entry per item.
    QStringList chaines;
    QStringList remplacements;
};

// How a key's value is read or written besides the plain form of its type (Boolean "1" or "0"
// read as any non-zero integer, decimal integer, "$" colour, text, a history joined by
// "%!yrk;£$¤").
enum class TConfigMode {
    Plain,
    // Stored 0 or 1 and true only for exactly 1, when applied and in the dialog.
    ExactOne,
    // True only for exactly 1 when applied; the dialog ticks any non-zero value and writes "1".
    ExactWhenApplied,
    // The window's placement and zoom: only the first application at start-up reads them.
    StartOnly,
    // The language: its presence counts too (LangueExists); the dialog shows the file name and
    // writes back the text as read while the entry shown is not changed.
    Language,
    // Written in lower case (the theme list shows the folders' own spelling).
    LowerCase,
    // The dialog's box shows the opposite of the value.
    Inverted,
    // The dialog shows and writes the main window's value (changed at once, not read back).
    Live,
    // The dialog always writes the built-in default back.
    BuiltIn,
    // Written only when it is not blank.
    NotBlank,
};

// Who writes a key (a key no one writes is kept as the user wrote it).
enum TConfigWriter : unsigned {
    cwNone = 0,
    cwDialog = 1, // the settings dialog on OK
    cwExit = 2,   // the main window when it goes away
    cwClose = 4,  // the main window when it closes (the HTML preview's address list)
};

using TConfigField = std::variant<bool TConfig::*, int TConfig::*, TColor TConfig::*,
    QString TConfig::*, QStringList TConfig::*>;
using TDocumentField = std::variant<std::monostate, bool TDocumentSettings::*,
    int TDocumentSettings::*, TColor TDocumentSettings::*, QString TDocumentSettings::*>;

struct TConfigKey
{
    const char16_t *Section;
    // The spelling written, the one users' files hold; reading ignores letter case, so a key
    // spelt otherwise by hand or by an older writer is still read.
    const char16_t *Key;
    TConfigField Field;
    const char16_t *Default; // as the file would hold it
    const char *Control;     // the settings dialog's control (its objectName), or none
    TConfigMode Mode;
    unsigned Writers;        // TConfigWriter flags
    TDocumentField Document; // the documents' setting it feeds, or none
};

// One row: the document field, when there is one, has the type of the TConfig field.
template <typename T>
constexpr TConfigKey ConfigRow(const char16_t *section, const char16_t *key, T TConfig::*field,
    const char16_t *def, const char *control, TConfigMode mode, unsigned writers,
    std::type_identity_t<T> TDocumentSettings::*document = nullptr)
{
    TDocumentField doc;
    if constexpr (!std::is_same_v<T, QStringList>) {
        if (document)
            doc = document;
    }
    return {section, key, field, def, control, mode, writers, doc};
}

// Every key, one row each, in the order the dialog and the exit writer write them.
std::span<const TConfigKey> ConfigKeys();
// The row of a field (every field named in the table has one).
const TConfigKey &ConfigKeyOf(const TConfigField &field);

// Reads every key; `starting` takes the window rectangle, maximised state and zoom too, else
// they keep the values in `config`. What is missing or does not convert keeps its default.
void ReadConfig(TSettingsFile &settings, TConfig &config, bool starting);
// The settings dialog's reading: as at start-up, the ExactWhenApplied keys as plain Booleans.
TConfig ReadDialogConfig(TSettingsFile &settings);
// One key read as ReadConfig reads it, for the owners that take a few keys themselves.
template <typename T> T ReadConfigValue(TSettingsFile &settings, T TConfig::*field);
extern template bool ReadConfigValue(TSettingsFile &, bool TConfig::*);
extern template int ReadConfigValue(TSettingsFile &, int TConfig::*);
extern template QString ReadConfigValue(TSettingsFile &, QString TConfig::*);

// Writes the keys of one writer, in table order.
void WriteConfig(TSettingsFile &settings, const TConfig &config, TConfigWriter writer);

// The joined form of the find histories: at most 20 entries, "%!yrk;£$¤" between them.
QString JoinHistory(const QStringList &entries);
QStringList SplitHistory(const QString &text);

// The keys the main window writes when it goes away (besides the tool bars'): the exit
// writer's rows, then the recent files (keys of entries past the list are left alone; an empty
// entry deletes its key).
void WriteExitConfig(TSettingsFile &settings, const TConfig &config, int recentSlots);

// The separator the lines-on-one-line command uses: blank becomes " ", nothing when inactive.
QString EffectiveLineSeparator(const TConfig &config);

// The document windows' part of the settings: every row's Document field.
void ToDocumentSettings(const TConfig &config, TDocumentSettings &document);
// The start-up and shutdown options the rest of the main window reads.
void ToMainOptions(const TConfig &config, TMainOptions &options);
