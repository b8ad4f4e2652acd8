// The main window's menus and bars as the user sees them with no document open: every entry in
// order with its enabled state and shortcut, so moving commands to their owners moves nothing.

#include "app/mainwindow/mainform.h"

#include "app/settings/settingspaths.h"
#include "support/testenv.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

using korvex::test::TempDirTest;

namespace {

// Turns the window's menus and bars into plain text and compares it with a stored text. Since the
// window reads its settings while it is built, each run gets its own data directory with a known
// settings file.
class MenuLayoutTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        FOldData = qgetenv("XDG_DATA_HOME");
        // Must come before SettingsFilePath() is asked and before a window is built, so that both
        // use the temporary directory and not the settings of the person running the tests.
        qputenv("XDG_DATA_HOME", TempFile("data").toLocal8Bit());
        QDir().mkpath(TempFile("data"));
        korvex::test::WriteFileBytes(SettingsFilePath(), "[GENERAL]\r\naccueil=0\r\n");
    }
    void TearDown() override
    {
        // A variable that was unset comes back as an empty one, which the XDG rules treat in the
        // same way.
        qputenv("XDG_DATA_HOME", FOldData);
        TempDirTest::TearDown();
    }

    // Writes the action on one line and then calls itself for the entries of its sub-menu, two
    // spaces further in. An enabled "&Ouvrir..." named FileOpen1 with Ctrl+O gives "&Ouvrir...
    // [FileOpen1] {Ctrl+O}". A part that does not apply is left out, so a title without a name has
    // no brackets.
    static QString Entry(QAction *Action, const QString &Indent)
    {
        if (Action->isSeparator())
            return Indent + QStringLiteral("-\n");
        QString line = Indent + Action->text();
        if (!Action->objectName().isEmpty())
            line += QStringLiteral(" [%1]").arg(Action->objectName());
        if (!Action->isEnabled())
            line += QStringLiteral(" (off)");
        // Records that the entry can be checked, not whether it is, so a panel shown or hidden
        // does not alter the text.
        if (Action->isCheckable())
            line += QStringLiteral(" (check)");
        // toString() uses Qt's portable format by default, so the key names do not follow the
        // language of the system.
        if (!Action->shortcut().isEmpty())
            line += QStringLiteral(" {%1}").arg(Action->shortcut().toString());
        line += u'\n';
        if (QMenu *menu = Action->menu())
            for (QAction *child : menu->actions())
                line += Entry(child, Indent + QStringLiteral("  "));
        return line;
    }

    // The menus come first, then one line per bar. On a bar, "-" is a separator and "*" an action
    // without a name; an empty bar still gets its "bar1:" line, so the numbering holds.
    static QString Layout(TMainForm &Form)
    {
        QString text;
        for (QAction *top : Form.menuBar()->actions())
            text += Entry(top, QString());
        for (int i = 0; i < 4; ++i) {
            text += QStringLiteral("bar%1:").arg(i);
            for (QAction *action : Form.ToolBarPanel(i)->actions())
                text += u' '
                    + (action->isSeparator()                 ? QStringLiteral("-")
                            : action->objectName().isEmpty() ? QStringLiteral("*")
                                                             : action->objectName());
            text += u'\n';
        }
        return text;
    }

private:
    QByteArray FOldData;
};

TEST_F(MenuLayoutTest, MenusAndBarsKeepTheirLayout)
{
    // No family installer is passed here, whereas the program passes InstallFamilies. The expected
    // text is therefore that of the window alone: Edition holds a separator and the two search
    // entries, and bar1 is empty.
    TMainForm form({});
    const QString layout = Layout(form);
    // The comparison is exact, so a changed caption, order, shortcut or starting state has to be
    // changed here too. The literal holds accented letters, which is why it is read as UTF-8.
    const QString expected = QString::fromUtf8(R"(Fichier
  &Nouveau [FileNew1] {Ctrl+N}
  &Ouvrir... [FileOpen1] {Ctrl+O}
  Ouvrir un répertoire... [actOuvrirRepertoire]
  Ouvrir le fichier sélectionné [actOuvrirFichierSelectionne] (off)
  Ouvrir le répertoire dans l'explorateur [actOuvrirRepExplorateur] (off)
  Ouvrir une URL... [actOuvrirURL]
  Ouvrir un log... [actOuvrirLog]
  Recharger le fic&hier [actRechargerFichier] (off) {F5}
  Restaurer le fichier d'origine [actRestoreOri] (off)
  Nouvelle fenêtre [actNewWindow]
  -
  Ouvrir une session... [actSessionOuvrir]
  Enregistrer la session... [actSessionSave]
  Documents récents
  -
  &Enregistrer [FileSave1] (off) {Ctrl+S}
  Enregistrer &sous... [FileSaveAs1] (off)
  &Tout enregistrer [actSaveAll] (off)
  Fermer [FileClose1] (off)
  &Tout fermer [actCloseAll] (off)
  Tout fermer sauf le fichier &actif [actCloseAllExcept] (off)
  &Propriétés... [actProprietes] (off)
  -
  Exporter
    HTML [actExportHTML] (off)
    RTF [actExportRTF] (off)
  Configurer l'imprimante... [actConfigurerImprimante]
  -
  &Quitter [FileExit1]
Edition
  -
  &Rechercher... [actRechercher] (off)
  &Remplacer... [actRemplacer] (off)
Outils
  &Configuration... [actConfiguration]
  Outils de l'utilisateur... [actGestionUtilisateur]
  Rafraichir les surligneurs [actRefreshSurligneur]
  -
  Vérification orthographique [Vrificationorthographique1]
Macros
  Modifier une macro... [actMacroModif]
Affichage
  Explorateur de &code... [actExplorateurCode] (check)
  &Table des codes ASCII... [actTableASCII] (check)
  Explorateur de fichiers [actExplorateurFic] (check)
  Console... [actMessagesAppliExt] (check)
  Résultat recherche floue... [actResRechFloue] (check)
  Liste à faire [actTodo] (check)
  FTP... [actFTP] (check)
  Mini carte [actMiniCarte2] (check)
  Gestionnaire de projet [actGestionnaireProjet] (check)
  Couleurs [actCouleur] (check)
  Visualiseur du presse papier [actClipboardViewer] (check)
  Visualiseur HTML [actVisualiseurHTML] (check)
  -
  Cascade [WindowCascade1] (off)
  Mosaique horizontale [WindowTileItem] (off)
  Mosaique verticale [WindowTileItem2] (off)
  Tout réduire [WindowMinimizeAll1] (off)
  Tout réorganiser [WindowArrangeAll1] (off)
  Plein écran [actFullScreen] {Alt+F11}
  Toujours visible [actToujoursVisible] (check)
  Korvex au premier plan [actPremierPlan]
  Réduction [actReduction]
  Menu principal [actAfficherMenu] {F2}
  -
  Barres d'outils [actBarreEdition] (check)
  &Onglets [actBarreOnglet] (check)
  Barre de &statut [actBarreStatut] (check)
Internet (off)
Aide
  &Nouveautés [actNouveautes]
  &Controler la version... [actControlerVersion]
  -
  A propos... [HelpAbout1]
bar0: FileNew1 FileOpen1 FileSave1 actSaveAll FileClose1
bar1:
bar2: actRechercher actRemplacer
bar3: actExplorateurFic actExplorateurCode actMessagesAppliExt actMiniCarte2 HelpAbout1 - * * * *
)");
    // Compared as standard strings, which the test library can print line by line, so a failure
    // shows the entry that moved.
    EXPECT_EQ(layout.toStdString(), expected.toStdString());
}

} // namespace
