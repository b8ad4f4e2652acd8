// Loading the settings dialog's pages from the settings file and the side files, writing them
// back on OK, and the rules by which one control enables or ticks another.

#include "app/settings/configuration.h"

#include "app/settings/colorselector.h"
#include "app/settings/settingsfile.h"
#include "app/settings/shortcutkeys.h"
#include "app/settings/shortcuttext.h"

#include "platform/core/uitext.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSlider>
#include <QSpinBox>
#include <QTreeWidget>

namespace {

using F = TConfigForm;
using C = TConfig;

// The keys the dialog writes besides the special ones, under the spelling it writes them.
// clang-format off
const TConfigKey kDialogKeys[] = {
    {u"GENERAL", u"nouveauDoc", F::Bool, &C::nouveauDoc},
    {u"GENERAL", u"demarrerPleinEcran", F::Bool, &C::demarrerPleinEcran},
    {u"GENERAL", u"UneInstance", F::Bool, &C::uneInstance},
    {u"GENERAL", u"SavePosFen", F::Bool, &C::savePosFen},
    {u"GENERAL", u"repSurligneur", F::Text, &C::repSurligneur},
    {u"GENERAL", u"repTemp", F::Text, &C::repTemp},
    {u"GENERAL", u"repPlugin", F::Text, &C::repPlugin},
    {u"GENERAL", u"aideEnLigne", F::Text, &C::aideEnLigne},
    {u"GENERAL", u"accueil", F::Bool, &C::accueil},
    {u"GENERAL", u"formatDefaut", F::Integer, &C::formatDefaut},
    {u"GENERAL", u"encodageDefaut", F::Integer, &C::EncodageDefaut},
    {u"GENERAL", u"cacherReduction", F::Bool, &C::CacherReduction},
    {u"GENERAL", u"SauvegardeDesactivation", F::Bool, &C::SauvegardeDesactivation},
    {u"GENERAL", u"conserverHistorique", F::Bool, &C::conserverHistorique},
    {u"GENERAL", u"SauvegardeOrigine", F::Bool, &C::sauvegardeOri},
    {u"GENERAL", u"ExtensionOrigine", F::Text, &C::extensionOrigine},
    {u"GENERAL", u"TimerSauvegardeAuto", F::Integer, &C::TimerSauvegardeAuto},
    {u"GENERAL", u"SauvegardeAuto", F::Bool, &C::SauvegardeAuto},
    {u"GENERAL", u"notifierModif", F::Bool, &C::notifierModif},
    {u"GENERAL", u"verifMAJ", F::Bool, &C::verifMAJ},
    {u"GENERAL", u"ficVolumineuxTaille", F::Integer, &C::ficVolumineuxTaille},
    {u"GENERAL", u"ficVolumineuxNbLigne", F::Integer, &C::ficVolumineuxNbLigne},
    {u"GENERAL", u"ficVolumineuxSuppression", F::Bool, &C::ficVolumineuxSuppression},
    {u"EDITEUR", u"surligneur", F::Bool, &C::surligneur},
    {u"EDITEUR", u"sauterSelection", F::Bool, &C::LeftRightSelJump},
    {u"EDITEUR", u"couleurThemeGoutiere", F::Bool, &C::couleurThemeGoutiere},
    {u"EDITEUR", u"GuidesIndentation", F::Bool, &C::guidesIndentation},
    {u"EDITEUR", u"SepConcatenationLigne", F::Text, &C::sepConcatenationLigne},
    {u"EDITEUR", u"ActiveSepConcatenationLigne", F::Bool, &C::ActiveSepConcatenationLigne},
    {u"EDITEUR", u"reinitialiser", F::Bool, &C::Reinitialiser},
    {u"Editeur", u"stapleCouleur1", F::Color, &C::stapleCouleur1},
    {u"Editeur", u"stapleCouleur2", F::Color, &C::stapleCouleur2},
    {u"Editeur", u"stapleCouleur3", F::Color, &C::stapleCouleur3},
    {u"Editeur", u"stapleCouleur4", F::Color, &C::stapleCouleur4},
    {u"EDITEUR", u"ReplisCodeStyle", F::Integer, &C::ReplisCodeStyle},
    {u"EDITEUR", u"InterdireMajSel", F::Bool, &C::InterdireMAJSel},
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
    {u"EDITEUR", u"TaillePolice", F::Text, &C::taillePolice},
    {u"EDITEUR", u"selPersistante", F::Bool, &C::SelPersistente},
    {u"EDITEUR", u"DeplacementApresFin", F::Bool, &C::deplacementApresFin},
    {u"EDITEUR", u"GutterVisible", F::Bool, &C::gutterVisible},
    {u"EDITEUR", u"ReplisCode", F::Bool, &C::ReplisCode},
    {u"EDITEUR", u"minicarte", F::Bool, &C::minicarte},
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
    {u"Editeur", u"CouleurMarge", F::Color, &C::couleurMarge},
    {u"Editeur", u"CouleurPoliceMarge", F::Color, &C::couleurpoliceMarge},
    {u"Editeur", u"CouleurRecherche", F::Color, &C::couleurRecherche},
    {u"Editeur", u"CouleurMarque", F::Color, &C::couleurMarque},
    {u"Editeur", u"CouleurErreur", F::Color, &C::couleurErreur},
    {u"EDITEUR", u"autoriserMultiCurseur", F::Bool, &C::ActiverCurseurMultiple},
    {u"RECHERCHEINTERNET", u"NavigateurInterne", F::Bool, &C::RechInternetUseInternalBrowser},
    {u"RECHERCHEINTERNET", u"Moteur", F::Text, &C::RechInternetMoteur},
    {u"CopierCollerReseau", u"Dossier", F::Text, &C::repReseau},
    {u"CopierCollerReseau", u"NomFichier", F::Text, &C::nomReseau},
    {u"MACROSPHP", u"dossierMacros", F::Text, &C::ePHPMacroPath},
    {u"MACROSPHP", u"cheminPHP", F::Text, &C::ePHPpath},
    {u"MACROSPHP", u"supprimerFichiers", F::BoolExact, &C::PHPSuppr},
    {u"Options", u"CouleurModifie", F::Color, &C::couleurModifie},
    {u"Options", u"CouleurSuppr", F::Color, &C::couleurSuppr},
    {u"Options", u"CouleurAjout", F::Color, &C::couleurAjout},
    {u"Options", u"cmpCasse", F::Bool, &C::cmpCasse},
    {u"Options", u"cmpBlancs", F::Bool, &C::cmpBlancs},
    {u"Options", u"cmpDetails", F::Bool, &C::cmpDetails},
    {u"Windows", u"BaseRegistre", F::Bool, &C::BaseRegistre},
    {u"Windows", u"EnvoyerVers", F::Bool, &C::EnvoyerVers},
    {u"Windows", u"Bureau", F::Bool, &C::Bureau},
    {u"Windows", u"AfficherIconeSysTray", F::Bool, &C::AfficherIconeSysTray},
    {u"Windows", u"DemarrerProgramme", F::Bool, &C::DemarrerProgramme},
};
// clang-format on

QString Str(const char16_t *s)
{
    return QString::fromUtf16(s);
}

void WriteKey(TSettingsFile &settings, const TConfigKey &k, const TConfig &config)
{
    const QString section = Str(k.Section), key = Str(k.Key);
    std::visit(
        [&](auto member) {
            const auto &field = config.*member;
            using T = std::decay_t<decltype(field)>;
            if constexpr (std::is_same_v<T, bool>)
                settings.WriteBool(section, key, field);
            else if constexpr (std::is_same_v<T, int>)
                settings.WriteInteger(section, key, field);
            else if constexpr (std::is_same_v<T, TColor>)
                settings.WriteColor(section, key, field);
            else
                settings.WriteString(section, key, field);
        },
        k.Field);
}

void SetChecked(QCheckBox *box, bool value)
{
    const QSignalBlocker block(box);
    box->setChecked(value);
}

} // namespace

std::span<const TConfigKey> ConfigurationDialogKeys()
{
    return kDialogKeys;
}

void TfConfiguration::ChargerOptions()
{
    FillCommands();
    TSettingsFile settings = TSettingsFile::Snapshot(FHost.SettingsFile);
    TConfig c;
    ReadConfig(settings, c, true);
    // The dialog reads the comparison flags as Booleans, so a 2 is ticked and written back 1.
    c.cmpCasse = settings.ReadBool(QStringLiteral("Options"), QStringLiteral("CmpCasse"), false);
    c.cmpBlancs = settings.ReadBool(QStringLiteral("Options"), QStringLiteral("CmpBlancs"), false);
    c.cmpDetails
        = settings.ReadBool(QStringLiteral("Options"), QStringLiteral("CmpDetails"), false);
    const QString langue
        = settings.ReadString(QStringLiteral("GENERAL"), QStringLiteral("langue"), {});
    FRead = c;

    for (const TBoolBinding &b : FBools)
        SetChecked(b.Box, c.*(b.Field));
    SetChecked(FSurchargeTheme, !c.couleurThemeGoutiere);
    for (const TIntBinding &b : FInts) {
        const QSignalBlocker block(b.Box);
        b.Box->setValue(c.*(b.Field));
    }
    for (const TTextBinding &b : FTexts)
        b.Edit->setText(c.*(b.Field));
    for (const TColorBinding &b : FColors)
        b.Selector->SetColor(c.*(b.Field));
    for (const TComboBinding &b : FCombos) {
        const int value = c.*(b.Field);
        b.Combo->setCurrentIndex(value >= 0 && value < b.Combo->count() ? value : -1);
    }
    // No language set: the one in use shows, and is written back as unset unless changed.
    FLangueLue = langue;
    int shown = FLangue->findText(QFileInfo(langue.trimmed()).fileName(), Qt::MatchFixedString);
    if (shown < 0 && langue.trimmed().isEmpty())
        shown = FLangue->findText(FHost.LangueActive, Qt::MatchFixedString);
    FLangue->setCurrentIndex(shown);
    FLangueMontree = FLangue->currentText();
    ShowFontName();
    FTheme->setCurrentIndex(FTheme->findText(c.themeActif, Qt::MatchFixedString));

    FCorrections->clear();
    FCorrections->addItems(LoadCorrections(FHost.CorrectionsFile));

    FDrops->clear();
    if (FHost.DropTemplates)
        for (const TDropTemplateRow &row : FHost.DropTemplates->Load()) {
            auto *item = new QTreeWidgetItem(
                FDrops, {row.Extensions, QString(row.Text).replace(u'\n', u' ')});
            item->setData(1, Qt::UserRole, row.Text);
        }
    FDropExtensions->clear();
    FDropText->clear();
    FDropExtensions->setEnabled(false);
    FDropText->setEnabled(false);

    const TUserToolRecords tools = LoadUserTools(FHost.UserToolsFile);
    FTools->clear();
    FTools->addItems(tools.Captions);
    FToolRecords = tools.Records;

    UpdateEnabled();
}

void TfConfiguration::EnregistrerOptions()
{
    TConfig c = FRead;
    for (const TBoolBinding &b : FBools)
        c.*(b.Field) = b.Box->isChecked();
    c.couleurThemeGoutiere = !FSurchargeTheme->isChecked();
    for (const TIntBinding &b : FInts)
        c.*(b.Field) = b.Box->value();
    for (const TTextBinding &b : FTexts)
        c.*(b.Field) = b.Edit->text();
    for (const TColorBinding &b : FColors)
        c.*(b.Field) = b.Selector->Color();
    for (const TComboBinding &b : FCombos)
        c.*(b.Field) = b.Combo->currentIndex();
    const TConfig builtIn;
    c.stapleCouleur1 = builtIn.stapleCouleur1;
    c.stapleCouleur2 = builtIn.stapleCouleur2;
    c.stapleCouleur3 = builtIn.stapleCouleur3;
    c.stapleCouleur4 = builtIn.stapleCouleur4;
    c.nomPolice = FHost.nomPolice;
    c.taillePolice = FHost.taillePolice;

    // One write of the whole file: a failure leaves it as it was.
    TSettingsFile settings = TSettingsFile::Deferred(FHost.SettingsFile);
    const QString raccourcis = QStringLiteral("RACCOURCIS");
    for (int i = 0; i < FRaccourcis->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *row = FRaccourcis->topLevelItem(i);
        settings.WriteString(raccourcis, row->data(0, Qt::UserRole).toString(), row->text(1));
    }
    const QString general = QStringLiteral("GENERAL");
    settings.WriteString(general, QStringLiteral("langue"),
        FLangue->currentText() == FLangueMontree ? FLangueLue : FLangue->currentText());
    settings.WriteBool(general, QStringLiteral("Transparence"), FActiverTransparence->isChecked());
    settings.WriteInteger(general, QStringLiteral("niveauTransparence"), FTrackBar->value());
    settings.WriteString(general, QStringLiteral("theme"), FTheme->currentText().toLower());
    for (const TConfigKey &k : kDialogKeys)
        WriteKey(settings, k, c);
    const QString editeur = QStringLiteral("EDITEUR");
    if (!c.formatDate.trimmed().isEmpty())
        settings.WriteString(editeur, QStringLiteral("formatDate"), c.formatDate);
    if (!c.formatHeure.trimmed().isEmpty())
        settings.WriteString(editeur, QStringLiteral("formatHeure"), c.formatHeure);
    settings.Commit();

    if (FHost.DropTemplates)
        FHost.DropTemplates->Save(DropRows());
    SaveCorrections(FHost.CorrectionsFile, Corrections());
}

QStringList TfConfiguration::Corrections() const
{
    QStringList entries;
    for (int i = 0; i < FCorrections->count(); ++i)
        entries << FCorrections->item(i)->text();
    return entries;
}

QList<TDropTemplateRow> TfConfiguration::DropRows() const
{
    QList<TDropTemplateRow> rows;
    for (int i = 0; i < FDrops->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = FDrops->topLevelItem(i);
        rows << TDropTemplateRow {item->text(0), item->data(1, Qt::UserRole).toString()};
    }
    return rows;
}

void TfConfiguration::FillCommands()
{
    if (FCommandsFilled)
        return;
    FCommandsFilled = true;
    FRaccourcis->setSortingEnabled(false);
    for (QAction *action : FHost.Actions) {
        if (!action || action->objectName().isEmpty())
            continue;
        auto *row = new QTreeWidgetItem(FRaccourcis,
            {action->text().remove(u'&'), KeySequenceToSettingsText(action->shortcut())});
        row->setIcon(0, action->icon());
        row->setData(0, Qt::UserRole, action->objectName());
    }
    FRaccourcis->setSortingEnabled(true);
    FRaccourcis->sortByColumn(0, Qt::AscendingOrder);
    UpdateShared();
}

void TfConfiguration::Associer()
{
    QTreeWidgetItem *row = FRaccourcis->currentItem();
    if (!row)
        return;
    row->setText(1, KeySequenceToSettingsText(FHotKey->keySequence()));
    UpdateShared();
}

void TfConfiguration::UpdateShared()
{
    QList<QPair<QString, QString>> named;
    for (int i = 0; i < FRaccourcis->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *row = FRaccourcis->topLevelItem(i);
        named.append({row->data(0, Qt::UserRole).toString(), row->text(1)});
    }
    FShared = SharedShortcuts(named);
    FSharedLabel->setVisible(!FShared.isEmpty());
    const QString builtIn = QStringLiteral(
        "Ces raccourcis sont attribués à plusieurs commandes, aucune ne les recevra :\n$1");
    const QString text = FHost.BuiltInCaptions
        ? builtIn
        : UiText(QStringLiteral("Messages"), QStringLiteral("raccourcisAmbigus"), builtIn);
    FSharedLabel->setText(QString(text).replace(QStringLiteral("$1"), FShared.join(u'\n')));
}

// Enabling follows the loaded or clicked states; it never ticks a box, so loading shows every
// value as read.
void TfConfiguration::UpdateEnabled()
{
    auto box
        = [this](const char *name) { return findChild<QCheckBox *>(QString::fromLatin1(name)); };
    auto enable = [this](const char *name, bool on) {
        if (QWidget *w = findChild<QWidget *>(QString::fromLatin1(name)))
            w->setEnabled(on);
    };
    enable("chkDetailsSpeciaux", box("chkCaracteresSpeciaux")->isChecked());
    enable("lblExtension", box("chkSauvegardeOrigine")->isChecked());
    enable("edtExtension", box("chkSauvegardeOrigine")->isChecked());
    enable("lblToutesLes", box("chkSauvegardeAuto")->isChecked());
    enable("spinToutesLes", box("chkSauvegardeAuto")->isChecked());
    enable("lblStyleNumLg", box("chkNumLg")->isChecked());
    enable("cbStyleNumLg", box("chkNumLg")->isChecked());
    enable("chkLigneReplisCode", box("chkReplisCode")->isChecked());
    enable("cbReplisCodeStyle", box("chkReplisCode")->isChecked());
    enable("chkReplisCode", box("chkSurligneur")->isChecked());
    enable("chkMargeRetourLigne", box("chkMargeVisible")->isChecked());
    enable("chkAscenceurVertical", box("chkMiniCarte")->isChecked());
    enable("chkReinitialiser", box("chkListerResultat")->isChecked());
    FFormatSortieLabel->setEnabled(FRecupererResultat->isChecked());
    FFormatSortie->setEnabled(FRecupererResultat->isChecked());
    FTrackBar->setEnabled(FActiverTransparence->isChecked());
}

// The rules that tick or untick another box run on a click; an untick they cause runs the
// unticked box's own rule too.
void TfConfiguration::ApplyClickRule(QCheckBox *clicked)
{
    auto box
        = [this](const char *name) { return findChild<QCheckBox *>(QString::fromLatin1(name)); };
    auto setAndFollow = [this](QCheckBox *target, bool value) {
        if (target->isChecked() == value)
            return;
        SetChecked(target, value);
        ApplyClickRule(target);
    };
    const QString name = clicked->objectName();
    if (name == u"chkTabIntel" && clicked->isChecked())
        setAndFollow(box("chkTabEspace"), false);
    else if (name == u"chkTabEspace" && clicked->isChecked())
        setAndFollow(box("chkTabIntel"), false);
    else if (name == u"chkMargeRetourLigne")
        setAndFollow(box("chkRetourLgAuto"), clicked->isChecked());
    else if (name == u"chkMargeVisible" && !clicked->isChecked())
        setAndFollow(box("chkMargeRetourLigne"), false);
    UpdateEnabled();
}
