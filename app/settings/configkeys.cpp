/*
 * Maps the program's settings to keys of the settings file through one table, which drives the
 * defaults, the reading, the writing and the copy into the documents' settings. A TConfig starts
 * from the table's default texts; reading fills a fresh one and passes the field's present value
 * as the fallback, so a missing key ends on its default. Rows hold member pointers in variants,
 * and std::visit picks the code for the field's type. A row's mode alters single steps, but Plain,
 * Live and Inverted rows get no special handling here. The recent files sit outside the table, and
 * ToMainOptions copies its fields by hand.
 */
#include "app/settings/configkeys.h"

#include "app/settings/mainoptions.h"
#include "app/settings/settingsfile.h"

#include <QtGlobal>

namespace {

using C = TConfig;
using D = TDocumentSettings;
using M = TConfigMode;

// Writer masks for the table, combined as bits: WriteConfig writes a row when its mask shares a
// bit with the writer asked for. verifOrthographe carries kDX, so both cwDialog and cwExit write
// it, while lstSites carries kC and needs cwClose. A new row with the wrong mask is still read but
// not stored when expected.
constexpr unsigned kN = cwNone, kD = cwDialog, kX = cwExit, kDX = cwDialog | cwExit, kC = cwClose;
// Goes through a real call, so that a row which leaves out the documents' field gets whatever
// ConfigRow supplies in its place.
constexpr auto R = [](auto &&...args) { return ConfigRow(args...); };

// Serves both as the section name and as the start of each key: slot 3 is the key "FicRecent3" in
// the section "FicRecent".
const QString kFicRecent = QStringLiteral("FicRecent");
// Stands between the entries of a history stored as one value. It must not occur inside an entry,
// because SplitHistory cuts at each one, and changing it would leave the histories already stored
// in settings files unsplit.
const QString kHistorySeparator = QStringLiteral("%!yrk;£$¤");
// Limits what JoinHistory writes. SplitHistory has no limit, so a longer list in the file is read
// whole and shortened at the next writing.
constexpr int kHistoryMax = 20;
// The number of slots ReadAll looks at. WriteExitConfig takes its own count from the caller, and
// paths it wrote to slots 20 and up would not be read back.
constexpr int kRecentMax = 20;

// Section, key as written, field, default as the file holds it; the dialog's control, the mode,
// the writers, the documents' field. Each writer writes its rows in table order, so the lines of
// a new file follow it.
// clang-format off
const TConfigKey kKeys[] = {
    R(u"General", u"Gauche", &C::Gauche, u"0", nullptr, M::StartOnly, kX),
    R(u"General", u"Haut", &C::Haut, u"0", nullptr, M::StartOnly, kX),
    R(u"General", u"Largeur", &C::Largeur, u"0", nullptr, M::StartOnly, kX),
    R(u"General", u"Hauteur", &C::Hauteur, u"0", nullptr, M::StartOnly, kX),
    R(u"General", u"PleinEcran", &C::PleinEcran, u"1", nullptr, M::StartOnly, kX),
    R(u"General", u"BarreEdition", &C::BarreEdition, u"1", nullptr, M::Plain, kX),
    R(u"General", u"BarreStatut", &C::BarreStatut, u"1", nullptr, M::Plain, kX),
    R(u"General", u"Onglets", &C::Onglets, u"1", nullptr, M::Plain, kX),
    R(u"General", u"Zoom", &C::Zoom, u"100", nullptr, M::StartOnly, kX),
    R(u"GENERAL", u"FichierMacro", &C::fichierMacro, u"", nullptr, M::Plain, kX),
    R(u"GENERAL", u"FenetresPleinEcran", &C::FenetresPleinEcran, u"1", nullptr, M::Plain, kX),
    R(u"GENERAL", u"delaiRefreshExp", &C::delaiRefreshExp, u"500", nullptr, M::Plain, kX),
    R(u"GENERAL", u"langue", &C::Langue, u"", "cbLangue", M::Language, kD),
    R(u"GENERAL", u"Transparence", &C::Transparence, u"0", "chkTransparence", M::Live, kD),
    R(u"GENERAL", u"niveauTransparence", &C::niveauTransparence, u"255", "TrackBar1", M::Live, kD),
    R(u"GENERAL", u"theme", &C::themeActif, u"classique", "cbTheme", M::LowerCase, kD),
    R(u"GENERAL", u"nouveauDoc", &C::nouveauDoc, u"1", "chkNouveauDoc", M::Plain, kD),
    R(u"GENERAL", u"demarrerPleinEcran", &C::demarrerPleinEcran, u"1",
        "chkPleinEcran", M::Plain, kD),
    R(u"GENERAL", u"UneInstance", &C::uneInstance, u"1", "chkUneInstance", M::Plain, kD),
    R(u"GENERAL", u"SavePosFen", &C::savePosFen, u"1", "chkSavePosFen", M::Plain, kD),
    R(u"GENERAL", u"repSurligneur", &C::repSurligneur, u"", "edtRepSurligneur", M::Plain, kD),
    R(u"GENERAL", u"repTemp", &C::repTemp, u"", "edtRepTemp", M::Plain, kD),
    R(u"GENERAL", u"repPlugin", &C::repPlugin, u"", "edtRepPlugin", M::Plain, kD),
    R(u"GENERAL", u"aideEnLigne", &C::aideEnLigne, u"https://korvex.org/aide/",
        "edtAideEnLigne", M::Plain, kD),
    R(u"GENERAL", u"accueil", &C::accueil, u"1", "chkAccueil", M::Plain, kD),
    // New documents: LF (1) and UTF-8 without mark (4), this system's own text form.
    R(u"GENERAL", u"formatDefaut", &C::formatDefaut, u"1",
        "cbFormatDefaut", M::Plain, kD, &D::formatDefaut),
    R(u"GENERAL", u"encodageDefaut", &C::EncodageDefaut, u"4",
        "cbEncodageDefaut", M::Plain, kD, &D::EncodageDefaut),
    R(u"GENERAL", u"cacherReduction", &C::CacherReduction, u"0",
        "chkCacherReduction", M::Plain, kD),
    R(u"GENERAL", u"SauvegardeDesactivation", &C::SauvegardeDesactivation, u"0",
        "chkSauvegardeDesactivation", M::Plain, kD),
    R(u"GENERAL", u"conserverHistorique", &C::conserverHistorique, u"0",
        "chkConserverHistorique", M::Plain, kD, &D::conserverHistorique),
    R(u"GENERAL", u"SauvegardeOrigine", &C::sauvegardeOri, u"0",
        "chkSauvegardeOrigine", M::Plain, kD),
    R(u"GENERAL", u"ExtensionOrigine", &C::extensionOrigine, u"old", "edtExtension", M::Plain, kD),
    R(u"GENERAL", u"TimerSauvegardeAuto", &C::TimerSauvegardeAuto, u"10",
        "spinToutesLes", M::Plain, kD),
    R(u"GENERAL", u"SauvegardeAuto", &C::SauvegardeAuto, u"0", "chkSauvegardeAuto", M::Plain, kD),
    R(u"GENERAL", u"notifierModif", &C::notifierModif, u"1",
        "chkNotifierModif", M::Plain, kD, &D::notifierModif),
    R(u"GENERAL", u"verifMAJ", &C::verifMAJ, u"1", "chkVerifMAJ", M::Plain, kD),
    // The maker's site: the published version and the download are read below it.
    R(u"GENERAL", u"adresseMAJ", &C::adresseMAJ, u"https://korvex.org", nullptr, M::Plain, kN),
    R(u"GENERAL", u"ficVolumineuxTaille", &C::ficVolumineuxTaille, u"100",
        "spinFicVolumineuxTaille", M::Plain, kD),
    R(u"GENERAL", u"ficVolumineuxNbLigne", &C::ficVolumineuxNbLigne, u"10000",
        "spinFicVolumineuxNbLigne", M::Plain, kD),
    R(u"GENERAL", u"ficVolumineuxSuppression", &C::ficVolumineuxSuppression, u"1",
        "chkSuppressionAuto", M::Plain, kD),
    R(u"GENERAL", u"ListeRep", &C::ListeRep, u"", nullptr, M::Plain, kN),
    R(u"EDITEUR", u"surligneur", &C::surligneur, u"1", "chkSurligneur", M::Plain, kD),
    R(u"EDITEUR", u"sauterSelection", &C::LeftRightSelJump, u"1",
        "chkSauterSelection", M::Plain, kD, &D::LeftRightSelJump),
    R(u"EDITEUR", u"couleurThemeGoutiere", &C::couleurThemeGoutiere, u"0",
        "chkSurchargeTheme", M::Inverted, kDX),
    R(u"EDITEUR", u"GuidesIndentation", &C::guidesIndentation, u"0",
        "chkGuidesIndentation", M::Plain, kD, &D::guidesIndentation),
    R(u"EDITEUR", u"SepConcatenationLigne", &C::sepConcatenationLigne, u" ",
        "edtSepConcatenationLigne", M::Plain, kD),
    R(u"EDITEUR", u"ActiveSepConcatenationLigne", &C::ActiveSepConcatenationLigne, u"1",
        "chkActiveSepConcatenationLigne", M::Plain, kD),
    R(u"EDITEUR", u"reinitialiser", &C::Reinitialiser, u"0", "chkReinitialiser", M::Plain, kD),
    R(u"EDITEUR", u"stapleCouleur1", &C::stapleCouleur1, u"$00FF86FF",
        nullptr, M::BuiltIn, kD, &D::stapleCouleur1),
    R(u"EDITEUR", u"stapleCouleur2", &C::stapleCouleur2, u"$00FE85CD",
        nullptr, M::BuiltIn, kD, &D::stapleCouleur2),
    R(u"EDITEUR", u"stapleCouleur3", &C::stapleCouleur3, u"$00F1A7B0",
        nullptr, M::BuiltIn, kD, &D::stapleCouleur3),
    R(u"EDITEUR", u"stapleCouleur4", &C::stapleCouleur4, u"$00E1CA7B",
        nullptr, M::BuiltIn, kD, &D::stapleCouleur4),
    R(u"EDITEUR", u"ReplisCodeStyle", &C::ReplisCodeStyle, u"0",
        "cbReplisCodeStyle", M::Plain, kD, &D::ReplisCodeStyle),
    R(u"EDITEUR", u"InterdireMajSel", &C::InterdireMAJSel, u"0",
        "chkInterdireMAJSel", M::Plain, kD, &D::InterdireMAJSel),
    R(u"EDITEUR", u"autoCompleteAuto", &C::autocompleteauto, u"0",
        "chkAutoCompleteAuto", M::Plain, kD, &D::autocompleteauto),
    R(u"EDITEUR", u"forcerCapitale", &C::forcerCapitale, u"0",
        "chkForcerCapitale", M::Plain, kD, &D::forcerCapitale),
    R(u"EDITEUR", u"rechercheDoubleClic", &C::rechercheDoubleClic, u"1",
        "chkRechercheDoubleClic", M::Plain, kD, &D::rechercheDoubleClic),
    R(u"EDITEUR", u"autoIndent", &C::autoIndent, u"1",
        "chkAutoIndent", M::Plain, kD, &D::autoIndent),
    R(u"EDITEUR", u"caracteresSpeciaux", &C::caracteresSpeciaux, u"0",
        "chkCaracteresSpeciaux", M::Plain, kD, &D::caracteresSpeciaux),
    R(u"EDITEUR", u"detailsSpeciaux", &C::detailsSpeciaux, u"0",
        "chkDetailsSpeciaux", M::Plain, kD, &D::detailsSpeciaux),
    R(u"EDITEUR", u"nbIndent", &C::nbIndent, u"2", "spinNbIndent", M::Plain, kD, &D::nbIndent),
    R(u"EDITEUR", u"ligneActive", &C::ligneActive, u"1",
        "chkLigneActive", M::Plain, kD, &D::ligneActive),
    R(u"EDITEUR", u"DeplacementAuDelaFinLigne", &C::DeplacementAuDelaFinLigne, u"1",
        "chkDeplacementAuDelaFinLigne", M::Plain, kD, &D::DeplacementAuDelaFinLigne),
    R(u"EDITEUR", u"CompleterParenthese", &C::CompleterParenthese, u"0",
        "chkCompleterParenthese", M::Plain, kD, &D::CompleterParenthese),
    R(u"EDITEUR", u"CompleterTag", &C::completerTag, u"1",
        "chkCompleterTag", M::Plain, kD, &D::completerTag),
    R(u"EDITEUR", u"IndenterApresAcc", &C::IndenterApresAcc, u"1",
        "chkIndenterApresAcc", M::Plain, kD, &D::IndenterApresAcc),
    R(u"EDITEUR", u"AnnulerApresSave", &C::annulerApresSave, u"1",
        "chkAnnulerApresSave", M::Plain, kD, &D::annulerApresSave),
    R(u"EDITEUR", u"GlisserTexte", &C::GlisserTexte, u"1",
        "chkGlisserTexte", M::Plain, kD, &D::GlisserTexte),
    R(u"EDITEUR", u"ConvertirHTMLSave", &C::ConvertirHTMLSave, u"0",
        "chkConvertirHTMLSave", M::Plain, kD),
    R(u"EDITEUR", u"SupprEspaceFinLg", &C::SupprEspaceFinLg, u"0",
        "chkSupprEspaceFinLg", M::Plain, kD),
    R(u"EDITEUR", u"TabEspace", &C::tabEspace, u"0", "chkTabEspace", M::Plain, kD, &D::tabEspace),
    R(u"EDITEUR", u"TabIntel", &C::tabIntel, u"0", "chkTabIntel", M::Plain, kD, &D::tabIntel),
    R(u"EDITEUR", u"GrouperUndo", &C::grouperUndo, u"0",
        "chkGrouperUndo", M::Plain, kD, &D::grouperUndo),
    R(u"EDITEUR", u"GrouperRedo", &C::grouperRedo, u"0",
        "chkGrouperRedo", M::Plain, kD, &D::grouperRedo),
    R(u"EDITEUR", u"RetourLgAuto", &C::retourLgAuto, u"0",
        "chkRetourLgAuto", M::Plain, kD, &D::retourLgAuto),
    R(u"EDITEUR", u"Ruler", &C::ruler, u"1", "chkRuler", M::Plain, kD, &D::ruler),
    R(u"EDITEUR", u"NomPolice", &C::nomPolice, u"Consolas", nullptr, M::Live, kD, &D::nomPolice),
    R(u"EDITEUR", u"TaillePolice", &C::taillePolice, u"10", nullptr, M::Live, kD, &D::taillePolice),
    R(u"EDITEUR", u"selPersistante", &C::SelPersistente, u"0",
        "chkSelPersistante", M::Plain, kD, &D::SelPersistente),
    R(u"EDITEUR", u"DeplacementApresFin", &C::deplacementApresFin, u"0",
        "chkDeplacementApresFin", M::Plain, kD, &D::deplacementApresFin),
    R(u"EDITEUR", u"GutterVisible", &C::gutterVisible, u"1",
        "chkGutterVisible", M::Plain, kD, &D::gutterVisible),
    R(u"EDITEUR", u"ReplisCode", &C::ReplisCode, u"1",
        "chkReplisCode", M::Plain, kD, &D::ReplisCode),
    R(u"EDITEUR", u"minicarte", &C::minicarte, u"1", "chkMiniCarte", M::Plain, kD, &D::minicarte),
    R(u"EDITEUR", u"ListerResultatRecherche", &C::listerResultatRech, u"1",
        "chkListerResultat", M::Plain, kD),
    R(u"EDITEUR", u"AscenceurVertical", &C::ascenceurVertical, u"1",
        "chkAscenceurVertical", M::Plain, kD, &D::ascenceurVertical),
    R(u"EDITEUR", u"verifOrthographe", &C::verifOrthographe, u"0",
        "chkVerifOrthographe", M::Plain, kDX),
    R(u"EDITEUR", u"NumLg", &C::numLg, u"1", "chkNumLg", M::Plain, kD, &D::numLg),
    R(u"EDITEUR", u"StyleNumLg", &C::StyleNumLg, u"0",
        "cbStyleNumLg", M::Plain, kD, &D::StyleNumLg),
    R(u"EDITEUR", u"synchroModif", &C::synchroModif, u"1",
        "chkSynchroModif", M::Plain, kD, &D::synchroModif),
    R(u"EDITEUR", u"correctionAuto", &C::correctionAuto, u"1",
        "chkCorrectionAuto", M::Plain, kD, &D::correctionAuto),
    R(u"EDITEUR", u"ligneReplisCode", &C::ligneReplisCode, u"0",
        "chkLigneReplisCode", M::Plain, kD, &D::ligneReplisCode),
    R(u"EDITEUR", u"MargeVisible", &C::margeVisible, u"0",
        "chkMargeVisible", M::Plain, kD, &D::margeVisible),
    R(u"EDITEUR", u"MargeRetourLigne", &C::margeRetourLigne, u"0",
        "chkMargeRetourLigne", M::Plain, kD, &D::margeRetourLigne),
    R(u"EDITEUR", u"MargePosition", &C::margePosition, u"80",
        "spinMargePosition", M::Plain, kD, &D::margePosition),
    R(u"EDITEUR", u"CorrectionAutoCasse", &C::CorrectionAutoCasse, u"0",
        "chkCorrectionAutoCasse", M::Plain, kD),
    R(u"EDITEUR", u"ActiverLiensHyper", &C::activerLiensHyper, u"1",
        "chkActiverLiensHyper", M::Plain, kD),
    R(u"EDITEUR", u"ConserverPosX", &C::conserverPosX, u"0",
        "chkConserverPosX", M::Plain, kD, &D::conserverPosX),
    R(u"EDITEUR", u"CouleurMarge", &C::couleurMarge, u"$00F2F3F4",
        "clrMarge", M::Plain, kD, &D::couleurMarge),
    R(u"EDITEUR", u"CouleurPoliceMarge", &C::couleurpoliceMarge, u"$008B8D8F",
        "clrPoliceMarge", M::Plain, kD, &D::couleurpoliceMarge),
    R(u"EDITEUR", u"CouleurRecherche", &C::couleurRecherche, u"$0051DCFF",
        "clrRecherche", M::Plain, kD, &D::couleurRecherche),
    R(u"EDITEUR", u"CouleurMarque", &C::couleurMarque, u"$00FF8080",
        "clrMarque", M::Plain, kD, &D::couleurMarque),
    R(u"EDITEUR", u"CouleurErreur", &C::couleurErreur, u"$00A8A8FF",
        "clrErreur", M::Plain, kD, &D::couleurErreur),
    R(u"EDITEUR", u"autoriserMultiCurseur", &C::ActiverCurseurMultiple, u"1",
        "chkMultiCurseur", M::Plain, kD, &D::ActiverCurseurMultiple),
    R(u"EDITEUR", u"formatDate", &C::formatDate, u"dd/mm/yyyy", "edtFormatDate", M::NotBlank, kD),
    R(u"EDITEUR", u"formatHeure", &C::formatHeure, u"hh:nn:ss", "edtFormatHeure", M::NotBlank, kD),
    R(u"EDITEUR", u"delaisFenetreHint", &C::delaisFenetreHint, u"5000",
        nullptr, M::Plain, kN, &D::delaisFenetreHint),
    R(u"EDITEUR", u"lstSites", &C::lstSites, u"", nullptr, M::Plain, kC),
    R(u"RECHERCHEINTERNET", u"NavigateurInterne", &C::RechInternetUseInternalBrowser, u"1",
        "chkNavigateurInterne", M::Plain, kD),
    R(u"RECHERCHEINTERNET", u"Moteur", &C::RechInternetMoteur,
        u"https://duckduckgo.com/?q=$1&client=opensearch", "edtMoteur", M::Plain, kD),
    R(u"CopierCollerReseau", u"Dossier", &C::repReseau, u"", "edtRepReseau", M::Plain, kD),
    R(u"CopierCollerReseau", u"NomFichier", &C::nomReseau, u"", "edtNomReseau", M::Plain, kD),
    R(u"MACROSPHP", u"dossierMacros", &C::ePHPMacroPath, u"", "edtDossierMacros", M::Plain, kD),
    R(u"MACROSPHP", u"cheminPHP", &C::ePHPpath, u"", "edtCheminPHP", M::Plain, kD),
    R(u"MACROSPHP", u"supprimerFichiers", &C::PHPSuppr, u"1",
        "chkSupprimerFichiers", M::ExactOne, kD),
    R(u"Options", u"CouleurModifie", &C::couleurModifie, u"$006FFB8A", "clrModifie", M::Plain, kD),
    R(u"Options", u"CouleurSuppr", &C::couleurSuppr, u"$00BB77FF", "clrSuppr", M::Plain, kD),
    R(u"Options", u"CouleurAjout", &C::couleurAjout, u"$00F0CCA8", "clrAjout", M::Plain, kD),
    R(u"Options", u"cmpCasse", &C::cmpCasse, u"0", "chkCmpCasse", M::ExactWhenApplied, kD),
    R(u"Options", u"cmpBlancs", &C::cmpBlancs, u"0", "chkCmpBlancs", M::ExactWhenApplied, kD),
    R(u"Options", u"cmpDetails", &C::cmpDetails, u"0", "chkCmpDetails", M::ExactWhenApplied, kD),
    R(u"Windows", u"BaseRegistre", &C::BaseRegistre, u"0", "chkOuvrirAvec", M::Plain, kD),
    R(u"Windows", u"EnvoyerVers", &C::EnvoyerVers, u"0", "chkEnvoyerVers", M::Plain, kD),
    R(u"Windows", u"Bureau", &C::Bureau, u"0", "chkBureau", M::Plain, kD),
    R(u"Windows", u"AfficherIconeSysTray", &C::AfficherIconeSysTray, u"1",
        "chkSystray", M::ExactOne, kD),
    R(u"Windows", u"DemarrerProgramme", &C::DemarrerProgramme, u"0",
        "chkMenuDemarrer", M::Plain, kD),
    R(u"GIT", u"path", &C::gitPath, u"", nullptr, M::Plain, kN),
    R(u"Recherche", u"chaines", &C::chaines, u"", nullptr, M::Plain, kX),
    R(u"Recherche", u"remplacements", &C::remplacements, u"", nullptr, M::Plain, kX),
};
// clang-format on

QString Str(const char16_t *s)
{
    // No length is passed, so the text must end with a null character, as the table's literals do.
    return QString::fromUtf16(s);
}

// A value of the row's type from its text as the file holds it (the defaults' form too).
template <typename T> T FromText(const QString &text, T fallback, const TConfigKey &k)
{
    // Booleans and whole numbers share one parse, and text that is not a number gives the
    // fallback. A boolean is then true for a number other than 0, except in ExactOne mode, where
    // only 1 counts: "2" means true for a Plain row and false for an ExactOne row.
    if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, int>) {
        bool ok = false;
        const int value = text.trimmed().toInt(&ok);
        if constexpr (std::is_same_v<T, bool>)
            return ok ? (k.Mode == M::ExactOne ? value == 1 : value != 0) : fallback;
        else
            return ok ? value : fallback;
    } else if constexpr (std::is_same_v<T, TColor>) {
        // Converted into a local copy, so that a failed conversion returns the untouched fallback
        // whatever was left in the copy.
        TColor color = fallback;
        return SettingsTextToColor(text, color) ? color : fallback;
    } else if constexpr (std::is_same_v<T, QStringList>) {
        return SplitHistory(text);
    } else {
        return text;
    }
}

// Tells ReadValue what the values are for. The two readings differ only for ExactWhenApplied rows,
// so the dialog can show such a value differently from the way the program applies it.
enum class TReading {
    Applying,
    Dialog
};

// T is deduced from the fallback, and if constexpr keeps only the reader that fits it, since the
// other branches would not compile for that type. A history does not use the fallback: its key is
// read with an empty default, which SplitHistory turns into an empty list.
template <typename T>
T ReadValue(TSettingsFile &settings, const TConfigKey &k, const T &fallback, TReading reading)
{
    const QString section = Str(k.Section), key = Str(k.Key);
    // ExactOne holds for both readings, ExactWhenApplied for one. cmpCasse therefore goes through
    // ReadBoolExact when the settings are applied and through ReadBool when the dialog is filled.
    // Rows that are not booleans ignore this flag.
    const bool exact
        = k.Mode == M::ExactOne || (k.Mode == M::ExactWhenApplied && reading == TReading::Applying);
    if constexpr (std::is_same_v<T, bool>)
        return exact ? settings.ReadBoolExact(section, key, fallback)
                     : settings.ReadBool(section, key, fallback);
    else if constexpr (std::is_same_v<T, int>)
        return settings.ReadInteger(section, key, fallback);
    else if constexpr (std::is_same_v<T, TColor>)
        return settings.ReadColor(section, key, fallback);
    else if constexpr (std::is_same_v<T, QStringList>)
        return SplitHistory(settings.ReadString(section, key, {}));
    else
        return settings.ReadString(section, key, fallback);
}

// Reads one row into its field of config. The value already in the field is the fallback, so the
// caller must pass a config that holds the defaults; with a used one, a key missing from the file
// would silently keep the earlier value.
void ReadKey(TSettingsFile &settings, const TConfigKey &k, TConfig &config, TReading reading)
{
    // Records whether the key is present at all, because the language's default is an empty text
    // and the value alone cannot tell a missing key from an empty one.
    if (k.Mode == M::Language)
        config.LangueExists = settings.ValueExists(Str(k.Section), Str(k.Key));
    std::visit(
        [&](auto member) {
            auto &field = config.*member;
            field = ReadValue(settings, k, field, reading);
        },
        k.Field);
}

// Writes one row from its field, in the form ReadValue reads back for the same type. Two modes
// matter, and only for text: LowerCase stores "Classique" as "classique", and NotBlank leaves out
// a blank value.
void WriteKey(TSettingsFile &settings, const TConfigKey &k, const TConfig &config)
{
    const QString section = Str(k.Section), key = Str(k.Key);
    std::visit(
        [&](auto member) {
            const auto &field = config.*member;
            using T = std::decay_t<decltype(field)>;
            // The tests on the mode come last because they call text functions, which exist only
            // once the other types are ruled out. The return leaves the lambda without writing, so
            // a blank formatDate keeps the line the file already has instead of replacing it with
            // nothing.
            if constexpr (std::is_same_v<T, bool>)
                settings.WriteBool(section, key, field);
            else if constexpr (std::is_same_v<T, int>)
                settings.WriteInteger(section, key, field);
            else if constexpr (std::is_same_v<T, TColor>)
                settings.WriteColor(section, key, field);
            else if constexpr (std::is_same_v<T, QStringList>)
                settings.WriteString(section, key, JoinHistory(field));
            else if (k.Mode == M::NotBlank && field.trimmed().isEmpty())
                return;
            else
                settings.WriteString(
                    section, key, k.Mode == M::LowerCase ? field.toLower() : field);
        },
        k.Field);
}

// Builds a whole TConfig from the file. With kept null, each row is read; otherwise the StartOnly
// rows, such as Zoom and the window's rectangle, are copied from kept and the file's values for
// them are ignored. The result is a separate object, so kept may point to the very config the
// caller is about to overwrite.
TConfig ReadAll(TSettingsFile &settings, const TConfig *kept, TReading reading)
{
    // A key the file lacks takes its default, not what an earlier application read; only the
    // window's state is kept after start-up.
    TConfig read;
    for (const TConfigKey &k : kKeys) {
        if (kept && k.Mode == M::StartOnly)
            std::visit([&](auto member) { read.*member = kept->*member; }, k.Field);
        else
            ReadKey(settings, k, read, reading);
    }
    read.FicRecent.clear();
    // Blank slots are skipped and the order is kept, so paths in slots 0 and 2 become entries 0
    // and 1 of the list.
    for (int i = 0; i < kRecentMax; ++i) {
        const QString path = settings.ReadString(kFicRecent, kFicRecent + QString::number(i), {});
        if (!path.trimmed().isEmpty())
            read.FicRecent << path;
    }
    return read;
}

} // namespace

// Gives each field named in the table its default by parsing the row's default text, so defaults
// are changed in the table alone. A default that cannot be parsed leaves the field at the value it
// had before this body ran. ReadAll and WriteConfig both rely on a new TConfig holding the
// defaults.
TConfig::TConfig()
{
    for (const TConfigKey &k : kKeys)
        std::visit(
            [&](auto member) {
                auto &field = this->*member;
                field = FromText(Str(k.Default), field, k);
            },
            k.Field);
}

// The span looks at the static table and copies nothing, so it stays valid as long as the program
// runs.
std::span<const TConfigKey> ConfigKeys()
{
    return kKeys;
}

// Finds a row by its member pointer. Comparing the variants compares the held type first and then
// the pointer, so fields of different types cannot be confused. The search takes the first match,
// which means a field should have one row only. The reference points into the static table and may
// be kept.
const TConfigKey &ConfigKeyOf(const TConfigField &field)
{
    for (const TConfigKey &k : kKeys)
        if (k.Field == field)
            return k;
    // Ends the program, which is why no value is returned here. Asking for a field such as
    // FicRecent's neighbour LangueExists, which has no row, is a programming error and not a state
    // of the file.
    qFatal("A settings field without its row");
}

// Replaces config as a whole, fields outside the table included. Pass starting as true for the
// first reading: with false, the StartOnly fields keep what config holds, so the window's state in
// use is not reset by the stored one when settings are applied again.
void ReadConfig(TSettingsFile &settings, TConfig &config, bool starting)
{
    config = ReadAll(settings, starting ? nullptr : &config, TReading::Applying);
}

// Passes no kept config, so even the StartOnly fields come from the file and not from the running
// window. A caller that needs the window's present state must not take it from this result.
TConfig ReadDialogConfig(TSettingsFile &settings)
{
    return ReadAll(settings, nullptr, TReading::Dialog);
}

// Reads one setting without building a TConfig. The default comes from the row's text, as in the
// constructor: for uneInstance a missing key gives true, parsed from "1". T() is used only if that
// text cannot be parsed. The StartOnly mode plays no part here, and LangueExists is not set.
template <typename T> T ReadConfigValue(TSettingsFile &settings, T TConfig::*field)
{
    const TConfigKey &k = ConfigKeyOf(field);
    return ReadValue(settings, k, FromText(Str(k.Default), T(), k), TReading::Applying);
}
// The template's body is in this source file, so other files can link only to the types
// instantiated here. Reading a colour or a history this way needs a further line.
template bool ReadConfigValue(TSettingsFile &, bool TConfig::*);
template int ReadConfigValue(TSettingsFile &, int TConfig::*);
template QString ReadConfigValue(TSettingsFile &, QString TConfig::*);

// Writes the rows that belong to one writer and leaves the other keys of the file alone, so that
// saving the dialog does not overwrite, for instance, the window's rectangle, which only the exit
// writes.
void WriteConfig(TSettingsFile &settings, const TConfig &config, TConfigWriter writer)
{
    // A new TConfig holds the table's defaults. BuiltIn rows are written from it and not from
    // config: stapleCouleur1 goes to the file as its default colour, whatever value was read or
    // set before.
    const TConfig builtIn;
    for (const TConfigKey &k : kKeys)
        if (k.Writers & writer)
            WriteKey(settings, k, k.Mode == M::BuiltIn ? builtIn : config);
}

// Keeps the first 20 entries and drops the rest, so the entries worth keeping must come first in
// the list: of 25 entries, the last five are not stored.
QString JoinHistory(const QStringList &entries)
{
    return entries.mid(0, kHistoryMax).join(kHistorySeparator);
}

// Splitting an empty text would give a list with one empty entry, hence the test. As a result, a
// list holding just one empty entry comes back as an empty list after JoinHistory.
QStringList SplitHistory(const QString &text)
{
    return text.isEmpty() ? QStringList() : text.split(kHistorySeparator);
}

// Writes the rows marked for the exit, then the recent files, which have no row in the table.
// Slots from recentSlots up are neither written nor deleted.
void WriteExitConfig(TSettingsFile &settings, const TConfig &config, int recentSlots)
{
    WriteConfig(settings, config, cwExit);
    for (int i = 0; i < recentSlots; ++i) {
        const QString key = kFicRecent + QString::number(i);
        // value() gives an empty text past the end of the list, so unused slots fall into the
        // deletion below. With three paths and ten slots, slots 0 to 2 are written and 3 to 9
        // deleted; otherwise paths dropped from the list would return at the next reading.
        const QString path = config.FicRecent.value(i);
        if (path.isEmpty())
            settings.DeleteKey(kFicRecent, key);
        else
            settings.WriteString(kFicRecent, key, path);
    }
}

// Combines two settings into the text put between joined lines. Switched off, it is empty;
// switched on with an empty separator, it falls back to one space; otherwise the separator is used
// as it stands, so ", " stays ", ".
QString EffectiveLineSeparator(const TConfig &config)
{
    if (!config.ActiveSepConcatenationLigne)
        return QString();
    return config.sepConcatenationLigne.isEmpty() ? QStringLiteral(" ")
                                                  : config.sepConcatenationLigne;
}

// Copies into d each field whose row names a documents' field, and leaves the rest of d as it was.
// A new setting reaches the documents by adding that field to its row, with no change here.
void ToDocumentSettings(const TConfig &c, TDocumentSettings &d)
{
    for (const TConfigKey &k : kKeys)
        std::visit(
            [&](auto member, auto document) {
                // std::visit compiles this for each pairing of the two variants' types, including
                // pairs no row uses. The tests are nested because d.*document is not valid for
                // std::monostate, and joining them with && would still compile both. A row whose
                // two fields differ in type compiles as well but copies nothing, so the types must
                // match exactly.
                if constexpr (!std::is_same_v<decltype(document), std::monostate>) {
                    if constexpr (std::is_same_v<std::decay_t<decltype(d.*document)>,
                                      std::decay_t<decltype(c.*member)>>)
                        d.*document = c.*member;
                }
            },
            k.Field, k.Document);
}

// These fields are listed by hand and not taken from the table, so a new option for the main
// window needs its own line here as well as its row.
void ToMainOptions(const TConfig &c, TMainOptions &o)
{
    o.Langue = c.Langue;
    o.nouveauDoc = c.nouveauDoc;
    o.demarrerPleinEcran = c.demarrerPleinEcran;
    o.uneInstance = c.uneInstance;
    o.savePosFen = c.savePosFen;
    o.accueil = c.accueil;
    o.FenetresPleinEcran = c.FenetresPleinEcran;
    o.verifMAJ = c.verifMAJ;
    o.ficVolumineuxSuppression = c.ficVolumineuxSuppression;
    o.repTemp = c.repTemp;
    // QRect takes left, top, width and height in that order. With the defaults, all four are 0 and
    // the rectangle is empty, so NormalRect then holds no usable size.
    o.NormalRect = QRect(c.Gauche, c.Haut, c.Largeur, c.Hauteur);
    o.PleinEcran = c.PleinEcran;
    o.Zoom = c.Zoom;
    o.BarreEdition = c.BarreEdition != 0;
    o.BarreStatut = c.BarreStatut != 0;
    o.Onglets = c.Onglets != 0;
    o.FichierMacro = c.fichierMacro;
    // The sites are stored as one text separated by commas: "a,b" gives two entries. The test for
    // an empty text avoids a list with one empty entry, which is what split would return.
    o.lstSites = c.lstSites.isEmpty() ? QStringList() : c.lstSites.split(u',');
}
