#pragma once
// Every persistent option the main window reads from the settings file, one field per key, with
// the key's default as the field's initialiser. One table (ConfigKeys) names the section, key
// and form of each field, so the reader, the tests and the settings dialog share one list; the
// few keys read in a particular way (the language, the window rectangle at start, the recent
// files, the histories, the shortcuts) are read beside the table.

#include "platform/core/colors.h"

#include <QString>
#include <QStringList>
#include <span>
#include <variant>

class TSettingsFile;
struct TDocumentSettings;
struct TMainOptions;

struct TConfig
{
    // [GENERAL]
    QString Langue; // as stored; LangueExists tells an absent key from an empty one
    bool LangueExists = false;
    bool nouveauDoc = true;
    bool demarrerPleinEcran = true;
    bool uneInstance = true;
    bool savePosFen = true;
    QString repSurligneur; // empty: the shipped lexer folder
    QString repTemp;       // empty: the program's private temporary folder
    QString repPlugin;     // empty: "plugins" in the user's data folder
    QString aideEnLigne = QStringLiteral("https://korvex.org/aide/");
    QString fichierMacro; // empty: "macros.mkr" in the user's data folder
    bool accueil = true;
    bool FenetresPleinEcran = true;
    // New documents: LF (1) and UTF-8 without mark (4), this system's own text form.
    int formatDefaut = 1;
    int EncodageDefaut = 4;
    bool Transparence = false;
    int niveauTransparence = 255;
    int delaiRefreshExp = 500;
    QString ListeRep;
    bool CacherReduction = false;
    bool SauvegardeDesactivation = false;
    bool conserverHistorique = false;
    bool sauvegardeOri = false;
    QString extensionOrigine = QStringLiteral("old");
    int TimerSauvegardeAuto = 10;
    bool SauvegardeAuto = false;
    bool notifierModif = true;
    QString themeActif = QStringLiteral("classique");
    bool verifMAJ = true;
    QString adresseMAJ = QStringLiteral("https://korvex.org"); // the maker's site
    int ficVolumineuxTaille = 100;
    int ficVolumineuxNbLigne = 10000;
    bool ficVolumineuxSuppression = true;

    // [General]: the main window's state
    int Gauche = 0, Haut = 0, Largeur = 0, Hauteur = 0;
    bool PleinEcran = true;
    QString Zoom = QStringLiteral("100");
    int BarreEdition = 1, BarreStatut = 1, Onglets = 1;

    // [EDITEUR]
    bool surligneur = true;
    bool LeftRightSelJump = true;
    bool couleurThemeGoutiere = false;
    bool guidesIndentation = false;
    QString sepConcatenationLigne = QStringLiteral(" ");
    bool ActiveSepConcatenationLigne = true;
    bool Reinitialiser = false;
    TColor stapleCouleur1 = MakeColor(0x00FF86FF);
    TColor stapleCouleur2 = MakeColor(0x00FE85CD);
    TColor stapleCouleur3 = MakeColor(0x00F1A7B0);
    TColor stapleCouleur4 = MakeColor(0x00E1CA7B);
    int ReplisCodeStyle = 0;
    int delaisFenetreHint = 5000;
    bool InterdireMAJSel = false;
    bool autocompleteauto = false;
    bool forcerCapitale = false;
    bool rechercheDoubleClic = true;
    bool autoIndent = true;
    bool caracteresSpeciaux = false;
    bool detailsSpeciaux = false;
    int nbIndent = 2;
    bool ligneActive = true;
    bool DeplacementAuDelaFinLigne = true;
    bool CompleterParenthese = false;
    bool completerTag = true;
    bool IndenterApresAcc = true;
    bool annulerApresSave = true;
    bool GlisserTexte = true;
    bool ConvertirHTMLSave = false;
    bool SupprEspaceFinLg = false;
    bool tabEspace = false;
    bool tabIntel = false;
    bool grouperUndo = false;
    bool grouperRedo = false;
    bool retourLgAuto = false;
    bool ruler = true;
    QString nomPolice = QStringLiteral("Consolas");
    QString taillePolice = QStringLiteral("10");
    bool SelPersistente = false;
    bool deplacementApresFin = false;
    bool gutterVisible = true;
    bool ReplisCode = true;
    bool minicarte = true;
    bool listerResultatRech = true;
    bool ascenceurVertical = true;
    bool verifOrthographe = false;
    bool numLg = true;
    int StyleNumLg = 0;
    bool synchroModif = true;
    bool correctionAuto = true;
    bool ligneReplisCode = false;
    bool margeVisible = false;
    bool margeRetourLigne = false;
    int margePosition = 80;
    bool CorrectionAutoCasse = false;
    bool activerLiensHyper = true;
    bool conserverPosX = false;
    TColor couleurMarge = MakeColor(0x00F2F3F4);
    TColor couleurpoliceMarge = MakeColor(0x008B8D8F);
    TColor couleurRecherche = MakeColor(0x0051DCFF);
    TColor couleurMarque = MakeColor(0x00FF8080);
    TColor couleurErreur = MakeColor(0x00A8A8FF);
    bool ActiverCurseurMultiple = true;
    QString lstSites;
    QString formatDate = QStringLiteral("dd/mm/yyyy");
    QString formatHeure = QStringLiteral("hh:nn:ss");

    // [RECHERCHEINTERNET], [GIT], [CopierCollerReseau], [MACROSPHP]
    bool RechInternetUseInternalBrowser = true;
    QString RechInternetMoteur = QStringLiteral("https://duckduckgo.com/?q=$1&client=opensearch");
    QString gitPath;
    QString repReseau;
    QString nomReseau;
    QString ePHPMacroPath;
    QString ePHPpath;
    bool PHPSuppr = true;

    // [Options]: file comparison
    TColor couleurModifie = MakeColor(0x006FFB8A);
    TColor couleurSuppr = MakeColor(0x00BB77FF);
    TColor couleurAjout = MakeColor(0x00F0CCA8);
    bool cmpCasse = false;
    bool cmpBlancs = false;
    bool cmpDetails = false;

    // [Windows]
    bool AfficherIconeSysTray = true;
    bool BaseRegistre = false;
    bool EnvoyerVers = false;
    bool Bureau = false;
    bool DemarrerProgramme = false;

    // [FicRecent]: the non-blank values of FicRecent0 to FicRecent19, in order.
    QStringList FicRecent;
    // [Recherche]: the histories, one entry per item.
    QStringList chaines;
    QStringList remplacements;
};

// The form of a value in the settings file.
enum class TConfigForm {
    Bool,      // any non-zero integer is true
    BoolExact, // stored 0 or 1, true only for exactly 1
    Integer,
    Color,
    Text
};

struct TConfigKey
{
    const char16_t *Section;
    const char16_t *Key;
    TConfigForm Form;
    std::variant<bool TConfig::*, int TConfig::*, TColor TConfig::*, QString TConfig::*> Field;
};

// Every key the reader takes through the table, in reading order. [General]'s window rectangle,
// maximised state and zoom are in it too; the reader skips them after start-up.
std::span<const TConfigKey> ConfigKeys();

// Reads every key; `starting` takes the window rectangle, maximised state and zoom too, else
// they keep the values in `config`. What is missing or does not convert keeps its default.
void ReadConfig(TSettingsFile &settings, TConfig &config, bool starting);

// The joined form of the find histories: at most 20 entries, "%!yrk;£$¤" between them.
QString JoinHistory(const QStringList &entries);
QStringList SplitHistory(const QString &text);

// The keys the main window writes when it goes away (besides the tool bars'): its placement and
// bars, the macro file, the spell-check and gutter flags, the explorer delay, the histories and
// the recent files (keys of entries past the list are left alone; an empty entry deletes its key).
void WriteExitConfig(TSettingsFile &settings, const TConfig &config, int recentSlots);

// The separator the lines-on-one-line command uses: blank becomes " ", nothing when inactive.
QString EffectiveLineSeparator(const TConfig &config);

// The document windows' part of the settings.
void ToDocumentSettings(const TConfig &config, TDocumentSettings &document);
// The start-up and shutdown options the rest of the main window reads.
void ToMainOptions(const TConfig &config, TMainOptions &options);
