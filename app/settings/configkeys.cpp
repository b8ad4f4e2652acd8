#include "app/settings/configkeys.h"

#include "app/settings/mainoptions.h"
#include "app/settings/settingsfile.h"
#include "documents/window/documentsettings.h"

namespace {

using F = TConfigForm;
using C = TConfig;

const QString kGeneralState = QStringLiteral("General");
const QString kEditeur = QStringLiteral("EDITEUR");
const QString kRecherche = QStringLiteral("Recherche");
const QString kFicRecent = QStringLiteral("FicRecent");
const QString kHistorySeparator = QStringLiteral("%!yrk;£$¤");
constexpr int kHistoryMax = 20;
constexpr int kRecentMax = 20;

// The [General] keys that only the first application of the settings takes.
bool StartOnly(const TConfigKey &k)
{
    static const QStringList keys
        = {QStringLiteral("Gauche"), QStringLiteral("Haut"), QStringLiteral("Largeur"),
            QStringLiteral("Hauteur"), QStringLiteral("Zoom"), QStringLiteral("PleinEcran")};
    return QStringView(k.Section) == u"General" && keys.contains(QString::fromUtf16(k.Key));
}

// clang-format off
const TConfigKey kKeys[] = {
    {u"GENERAL", u"nouveauDoc", F::Bool, &C::nouveauDoc},
    {u"GENERAL", u"demarrerPleinEcran", F::Bool, &C::demarrerPleinEcran},
    {u"GENERAL", u"repSurligneur", F::Text, &C::repSurligneur},
    {u"GENERAL", u"FichierMacro", F::Text, &C::fichierMacro},
    {u"GENERAL", u"repTemp", F::Text, &C::repTemp},
    {u"GENERAL", u"repPlugin", F::Text, &C::repPlugin},
    {u"EDITEUR", u"surligneur", F::Bool, &C::surligneur},
    {u"EDITEUR", u"sauterSelection", F::Bool, &C::LeftRightSelJump},
    {u"GENERAL", u"accueil", F::Bool, &C::accueil},
    {u"GENERAL", u"FenetresPleinEcran", F::Bool, &C::FenetresPleinEcran},
    {u"GENERAL", u"formatDefaut", F::Integer, &C::formatDefaut},
    {u"GENERAL", u"encodageDefaut", F::Integer, &C::EncodageDefaut},
    {u"GENERAL", u"Transparence", F::Bool, &C::Transparence},
    {u"GENERAL", u"niveauTransparence", F::Integer, &C::niveauTransparence},
    {u"GENERAL", u"delaiRefreshExp", F::Integer, &C::delaiRefreshExp},
    {u"EDITEUR", u"couleurThemeGoutiere", F::Bool, &C::couleurThemeGoutiere},
    {u"GENERAL", u"ListeRep", F::Text, &C::ListeRep},
    {u"GENERAL", u"cacherReduction", F::Bool, &C::CacherReduction},
    {u"GENERAL", u"SauvegardeDesactivation", F::Bool, &C::SauvegardeDesactivation},
    {u"GENERAL", u"savePosFen", F::Bool, &C::savePosFen},
    {u"GENERAL", u"UneInstance", F::Bool, &C::uneInstance},
    {u"GENERAL", u"conserverHistorique", F::Bool, &C::conserverHistorique},
    {u"GENERAL", u"SauvegardeOrigine", F::Bool, &C::sauvegardeOri},
    {u"GENERAL", u"ExtensionOrigine", F::Text, &C::extensionOrigine},
    {u"GENERAL", u"TimerSauvegardeAuto", F::Integer, &C::TimerSauvegardeAuto},
    {u"GENERAL", u"SauvegardeAuto", F::Bool, &C::SauvegardeAuto},
    {u"GENERAL", u"notifierModif", F::Bool, &C::notifierModif},
    {u"GENERAL", u"Theme", F::Text, &C::themeActif},
    {u"GENERAL", u"verifMAJ", F::Bool, &C::verifMAJ},
    {u"GENERAL", u"adresseMAJ", F::Text, &C::adresseMAJ},
    {u"RECHERCHEINTERNET", u"NavigateurInterne", F::Bool, &C::RechInternetUseInternalBrowser},
    {u"RECHERCHEINTERNET", u"Moteur", F::Text, &C::RechInternetMoteur},
    {u"GIT", u"path", F::Text, &C::gitPath},
    {u"GENERAL", u"ficVolumineuxTaille", F::Integer, &C::ficVolumineuxTaille},
    {u"GENERAL", u"ficVolumineuxNbLigne", F::Integer, &C::ficVolumineuxNbLigne},
    {u"GENERAL", u"ficVolumineuxSuppression", F::Bool, &C::ficVolumineuxSuppression},
    {u"EDITEUR", u"GuidesIndentation", F::Bool, &C::guidesIndentation},
    {u"EDITEUR", u"sepConcatenationLigne", F::Text, &C::sepConcatenationLigne},
    {u"EDITEUR", u"ActiveSepConcatenationLigne", F::Bool, &C::ActiveSepConcatenationLigne},
    {u"EDITEUR", u"reinitialiser", F::Bool, &C::Reinitialiser},
    {u"EDITEUR", u"stapleCouleur1", F::Color, &C::stapleCouleur1},
    {u"EDITEUR", u"stapleCouleur2", F::Color, &C::stapleCouleur2},
    {u"EDITEUR", u"stapleCouleur3", F::Color, &C::stapleCouleur3},
    {u"EDITEUR", u"stapleCouleur4", F::Color, &C::stapleCouleur4},
    {u"EDITEUR", u"ReplisCodeStyle", F::Integer, &C::ReplisCodeStyle},
    {u"EDITEUR", u"delaisFenetreHint", F::Integer, &C::delaisFenetreHint},
    {u"EDITEUR", u"InterdireMAJSel", F::Bool, &C::InterdireMAJSel},
    {u"EDITEUR", u"autoCompleteAuto", F::Bool, &C::autocompleteauto},
    {u"EDITEUR", u"forcerCapitale", F::Bool, &C::forcerCapitale},
    {u"EDITEUR", u"rechercheDoubleClic", F::Bool, &C::rechercheDoubleClic},
    {u"EDITEUR", u"autoIndent", F::Bool, &C::autoIndent},
    {u"EDITEUR", u"caracteresSpeciaux", F::Bool, &C::caracteresSpeciaux},
    {u"EDITEUR", u"detailsSpeciaux", F::Bool, &C::detailsSpeciaux},
    {u"EDITEUR", u"nbIndent", F::Integer, &C::nbIndent},
    {u"EDITEUR", u"ligneActive", F::Bool, &C::ligneActive},
    {u"EDITEUR", u"DeplacementAuDelaFinLigne", F::Bool, &C::DeplacementAuDelaFinLigne},
    {u"EDITEUR", u"CompleterParenthese", F::Bool, &C::CompleterParenthese},
    {u"EDITEUR", u"CompleterTag", F::Bool, &C::completerTag},
    {u"EDITEUR", u"IndenterApresAcc", F::Bool, &C::IndenterApresAcc},
    {u"EDITEUR", u"AnnulerApresSave", F::Bool, &C::annulerApresSave},
    {u"EDITEUR", u"GlisserTexte", F::Bool, &C::GlisserTexte},
    {u"EDITEUR", u"ConvertirHTMLSave", F::Bool, &C::ConvertirHTMLSave},
    {u"EDITEUR", u"SupprEspaceFinLg", F::Bool, &C::SupprEspaceFinLg},
    {u"EDITEUR", u"TabEspace", F::Bool, &C::tabEspace},
    {u"EDITEUR", u"TabIntel", F::Bool, &C::tabIntel},
    {u"EDITEUR", u"GrouperUndo", F::Bool, &C::grouperUndo},
    {u"EDITEUR", u"GrouperRedo", F::Bool, &C::grouperRedo},
    {u"EDITEUR", u"RetourLgAuto", F::Bool, &C::retourLgAuto},
    {u"EDITEUR", u"Ruler", F::Bool, &C::ruler},
    {u"EDITEUR", u"NomPolice", F::Text, &C::nomPolice},
    {u"EDITEUR", u"taillePolice", F::Text, &C::taillePolice},
    {u"EDITEUR", u"selPersistante", F::Bool, &C::SelPersistente},
    {u"EDITEUR", u"DeplacementApresFin", F::Bool, &C::deplacementApresFin},
    {u"EDITEUR", u"GutterVisible", F::Bool, &C::gutterVisible},
    {u"EDITEUR", u"ReplisCode", F::Bool, &C::ReplisCode},
    {u"EDITEUR", u"miniCarte", F::Bool, &C::minicarte},
    {u"EDITEUR", u"ListerResultatRecherche", F::Bool, &C::listerResultatRech},
    {u"EDITEUR", u"AscenceurVertical", F::Bool, &C::ascenceurVertical},
    {u"EDITEUR", u"verifOrthographe", F::Bool, &C::verifOrthographe},
    {u"EDITEUR", u"NumLg", F::Bool, &C::numLg},
    {u"EDITEUR", u"StyleNumLg", F::Integer, &C::StyleNumLg},
    {u"EDITEUR", u"synchroModif", F::Bool, &C::synchroModif},
    {u"EDITEUR", u"correctionAuto", F::Bool, &C::correctionAuto},
    {u"EDITEUR", u"ligneReplisCode", F::Bool, &C::ligneReplisCode},
    {u"EDITEUR", u"MargeVisible", F::Bool, &C::margeVisible},
    {u"EDITEUR", u"MargeRetourLigne", F::Bool, &C::margeRetourLigne},
    {u"EDITEUR", u"MargePosition", F::Integer, &C::margePosition},
    {u"EDITEUR", u"CorrectionAutoCasse", F::Bool, &C::CorrectionAutoCasse},
    {u"EDITEUR", u"ActiverLiensHyper", F::Bool, &C::activerLiensHyper},
    {u"EDITEUR", u"ConserverPosX", F::Bool, &C::conserverPosX},
    {u"EDITEUR", u"CouleurMarge", F::Color, &C::couleurMarge},
    {u"EDITEUR", u"CouleurPoliceMarge", F::Color, &C::couleurpoliceMarge},
    {u"EDITEUR", u"CouleurRecherche", F::Color, &C::couleurRecherche},
    {u"EDITEUR", u"CouleurMarque", F::Color, &C::couleurMarque},
    {u"EDITEUR", u"CouleurErreur", F::Color, &C::couleurErreur},
    {u"EDITEUR", u"autoriserMultiCurseur", F::Bool, &C::ActiverCurseurMultiple},
    {u"EDITEUR", u"lstSites", F::Text, &C::lstSites},
    {u"EDITEUR", u"formatDate", F::Text, &C::formatDate},
    {u"EDITEUR", u"formatHeure", F::Text, &C::formatHeure},
    {u"MACROSPHP", u"dossierMacros", F::Text, &C::ePHPMacroPath},
    {u"MACROSPHP", u"cheminPHP", F::Text, &C::ePHPpath},
    {u"MACROSPHP", u"supprimerFichiers", F::BoolExact, &C::PHPSuppr},
    {u"Options", u"couleurModifie", F::Color, &C::couleurModifie},
    {u"Options", u"couleurSuppr", F::Color, &C::couleurSuppr},
    {u"Options", u"couleurAjout", F::Color, &C::couleurAjout},
    {u"Options", u"CmpCasse", F::BoolExact, &C::cmpCasse},
    {u"Options", u"CmpBlancs", F::BoolExact, &C::cmpBlancs},
    {u"Options", u"cmpDetails", F::BoolExact, &C::cmpDetails},
    {u"GENERAL", u"aideEnLigne", F::Text, &C::aideEnLigne},
    {u"General", u"Gauche", F::Integer, &C::Gauche},
    {u"General", u"Haut", F::Integer, &C::Haut},
    {u"General", u"Largeur", F::Integer, &C::Largeur},
    {u"General", u"Hauteur", F::Integer, &C::Hauteur},
    {u"General", u"Zoom", F::Text, &C::Zoom},
    {u"General", u"PleinEcran", F::Bool, &C::PleinEcran},
    {u"General", u"savePosFen", F::Bool, &C::savePosFen},
    {u"General", u"BarreEdition", F::Integer, &C::BarreEdition},
    {u"General", u"BarreStatut", F::Integer, &C::BarreStatut},
    {u"CopierCollerReseau", u"Dossier", F::Text, &C::repReseau},
    {u"CopierCollerReseau", u"NomFichier", F::Text, &C::nomReseau},
    {u"General", u"Onglets", F::Integer, &C::Onglets},
    {u"General", u"RepSurligneur", F::Text, &C::repSurligneur},
    {u"EDITEUR", u"CorrectionAuto", F::Bool, &C::correctionAuto},
    {u"Windows", u"AfficherIconeSysTray", F::BoolExact, &C::AfficherIconeSysTray},
    {u"Windows", u"BaseRegistre", F::Bool, &C::BaseRegistre},
    {u"Windows", u"EnvoyerVers", F::Bool, &C::EnvoyerVers},
    {u"Windows", u"Bureau", F::Bool, &C::Bureau},
    {u"Windows", u"DemarrerProgramme", F::Bool, &C::DemarrerProgramme},
};
// clang-format on

QString Str(const char16_t *s)
{
    return QString::fromUtf16(s);
}

void ReadKey(TSettingsFile &settings, const TConfigKey &k, TConfig &config)
{
    const QString section = Str(k.Section), key = Str(k.Key);
    std::visit(
        [&](auto member) {
            auto &field = config.*member;
            using T = std::decay_t<decltype(field)>;
            if constexpr (std::is_same_v<T, bool>)
                field = k.Form == F::BoolExact ? settings.ReadBoolExact(section, key, field)
                                               : settings.ReadBool(section, key, field);
            else if constexpr (std::is_same_v<T, int>)
                field = settings.ReadInteger(section, key, field);
            else if constexpr (std::is_same_v<T, TColor>)
                field = settings.ReadColor(section, key, field);
            else
                field = settings.ReadString(section, key, field);
        },
        k.Field);
}

} // namespace

std::span<const TConfigKey> ConfigKeys()
{
    return kKeys;
}

void ReadConfig(TSettingsFile &settings, TConfig &config, bool starting)
{
    // A key the file lacks takes its default, not what an earlier application read; only the
    // window's state is kept after start-up.
    TConfig read;
    read.LangueExists = settings.ValueExists(QStringLiteral("GENERAL"), QStringLiteral("Langue"));
    read.Langue = settings.ReadString(QStringLiteral("GENERAL"), QStringLiteral("Langue"), {});
    for (const TConfigKey &k : kKeys) {
        if (starting || !StartOnly(k))
            ReadKey(settings, k, read);
        else
            std::visit([&](auto member) { read.*member = config.*member; }, k.Field);
    }
    config = std::move(read);

    config.FicRecent.clear();
    for (int i = 0; i < kRecentMax; ++i) {
        const QString path = settings.ReadString(kFicRecent, kFicRecent + QString::number(i), {});
        if (!path.trimmed().isEmpty())
            config.FicRecent << path;
    }
    config.chaines = SplitHistory(settings.ReadString(kRecherche, QStringLiteral("chaines"), {}));
    config.remplacements
        = SplitHistory(settings.ReadString(kRecherche, QStringLiteral("remplacements"), {}));
}

QString JoinHistory(const QStringList &entries)
{
    return entries.mid(0, kHistoryMax).join(kHistorySeparator);
}

QStringList SplitHistory(const QString &text)
{
    return text.isEmpty() ? QStringList() : text.split(kHistorySeparator);
}

void WriteExitConfig(TSettingsFile &settings, const TConfig &config, int recentSlots)
{
    settings.WriteInteger(kGeneralState, QStringLiteral("Gauche"), config.Gauche);
    settings.WriteInteger(kGeneralState, QStringLiteral("Haut"), config.Haut);
    settings.WriteInteger(kGeneralState, QStringLiteral("Largeur"), config.Largeur);
    settings.WriteInteger(kGeneralState, QStringLiteral("Hauteur"), config.Hauteur);
    settings.WriteBool(kGeneralState, QStringLiteral("PleinEcran"), config.PleinEcran);
    settings.WriteInteger(kGeneralState, QStringLiteral("BarreEdition"), config.BarreEdition);
    settings.WriteInteger(kGeneralState, QStringLiteral("BarreStatut"), config.BarreStatut);
    settings.WriteInteger(kGeneralState, QStringLiteral("Onglets"), config.Onglets);
    bool ok = false;
    const int zoom = config.Zoom.trimmed().toInt(&ok);
    settings.WriteInteger(kGeneralState, QStringLiteral("Zoom"), ok ? zoom : 100);
    settings.WriteString(kGeneralState, QStringLiteral("FichierMacro"), config.fichierMacro);
    settings.WriteBool(
        kGeneralState, QStringLiteral("FenetresPleinEcran"), config.FenetresPleinEcran);

    settings.WriteBool(kEditeur, QStringLiteral("verifOrthographe"), config.verifOrthographe);
    settings.WriteBool(
        kEditeur, QStringLiteral("couleurThemeGoutiere"), config.couleurThemeGoutiere);
    settings.WriteInteger(
        QStringLiteral("GENERAL"), QStringLiteral("delaiRefreshExp"), config.delaiRefreshExp);

    settings.WriteString(kRecherche, QStringLiteral("chaines"), JoinHistory(config.chaines));
    settings.WriteString(
        kRecherche, QStringLiteral("remplacements"), JoinHistory(config.remplacements));

    for (int i = 0; i < recentSlots; ++i) {
        const QString key = kFicRecent + QString::number(i);
        const QString path = config.FicRecent.value(i);
        if (path.isEmpty())
            settings.DeleteKey(kFicRecent, key);
        else
            settings.WriteString(kFicRecent, key, path);
    }
}

QString EffectiveLineSeparator(const TConfig &config)
{
    if (!config.ActiveSepConcatenationLigne)
        return QString();
    return config.sepConcatenationLigne.isEmpty() ? QStringLiteral(" ")
                                                  : config.sepConcatenationLigne;
}

void ToDocumentSettings(const TConfig &c, TDocumentSettings &d)
{
    d.caracteresSpeciaux = c.caracteresSpeciaux;
    d.detailsSpeciaux = c.detailsSpeciaux;
    d.nbIndent = c.nbIndent;
    d.gutterVisible = c.gutterVisible;
    d.ReplisCode = c.ReplisCode;
    d.numLg = c.numLg;
    d.ActiverCurseurMultiple = c.ActiverCurseurMultiple;
    d.nomPolice = c.nomPolice;
    d.taillePolice = c.taillePolice;
    d.stapleCouleur1 = c.stapleCouleur1;
    d.stapleCouleur2 = c.stapleCouleur2;
    d.stapleCouleur3 = c.stapleCouleur3;
    d.stapleCouleur4 = c.stapleCouleur4;
    d.ReplisCodeStyle = c.ReplisCodeStyle;
    d.delaisFenetreHint = c.delaisFenetreHint;
    d.minicarte = c.minicarte;
    d.ascenceurVertical = c.ascenceurVertical;
    d.notifierModif = c.notifierModif;
    d.StyleNumLg = c.StyleNumLg;
    d.formatDefaut = c.formatDefaut;
    d.EncodageDefaut = c.EncodageDefaut;
    d.couleurMarge = c.couleurMarge;
    d.couleurpoliceMarge = c.couleurpoliceMarge;
    d.couleurRecherche = c.couleurRecherche;
    d.couleurMarque = c.couleurMarque;
    d.couleurErreur = c.couleurErreur;
    d.synchroModif = c.synchroModif;
    d.correctionAuto = c.correctionAuto;
    d.ligneReplisCode = c.ligneReplisCode;
    d.guidesIndentation = c.guidesIndentation;
    d.margePosition = c.margePosition;
    d.margeVisible = c.margeVisible;
    d.retourLgAuto = c.retourLgAuto;
    d.ruler = c.ruler;
    d.tabEspace = c.tabEspace;
    d.tabIntel = c.tabIntel;
    d.autoIndent = c.autoIndent;
    d.SelPersistente = c.SelPersistente;
    d.deplacementApresFin = c.deplacementApresFin;
    d.ligneActive = c.ligneActive;
    d.DeplacementAuDelaFinLigne = c.DeplacementAuDelaFinLigne;
    d.annulerApresSave = c.annulerApresSave;
    d.GlisserTexte = c.GlisserTexte;
    d.grouperUndo = c.grouperUndo;
    d.grouperRedo = c.grouperRedo;
    d.margeRetourLigne = c.margeRetourLigne;
    d.conserverPosX = c.conserverPosX;
    d.InterdireMAJSel = c.InterdireMAJSel;
    d.completerTag = c.completerTag;
    d.forcerCapitale = c.forcerCapitale;
    d.CompleterParenthese = c.CompleterParenthese;
    d.IndenterApresAcc = c.IndenterApresAcc;
    d.autocompleteauto = c.autocompleteauto;
    d.rechercheDoubleClic = c.rechercheDoubleClic;
    d.LeftRightSelJump = c.LeftRightSelJump;
    d.conserverHistorique = c.conserverHistorique;
}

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
    o.NormalRect = QRect(c.Gauche, c.Haut, c.Largeur, c.Hauteur);
    o.PleinEcran = c.PleinEcran;
    o.Zoom = c.Zoom;
    o.BarreEdition = c.BarreEdition != 0;
    o.BarreStatut = c.BarreStatut != 0;
    o.Onglets = c.Onglets != 0;
    o.FichierMacro = c.fichierMacro;
    o.lstSites = c.lstSites.isEmpty() ? QStringList() : c.lstSites.split(u',');
}
