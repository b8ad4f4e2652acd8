/*
 * Builds real main windows over a settings file in a temporary folder and checks how settings,
 * shortcuts and language texts reach the window and come back to the file. Each test writes the
 * settings first, then constructs a TMainForm, which reads them; a later change to the file takes
 * effect through AppliquerConfig. The fixture redirects XDG_DATA_HOME so that the settings path
 * falls inside the temporary folder, and puts the variable back afterwards. The environment and
 * the text lookup belong to the process rather than to a window, so they have to be reset between
 * tests.
 */
#include "app/mainwindow/mainform.h"

#include "app/language/languagetable.h"
#include "app/lexers/mainlexers.h"
#include "app/settings/settingsfile.h"
#include "app/settings/settingspaths.h"
#include "app/settings/shortcuttext.h"
#include "platform/core/inifile.h"
#include "platform/core/uitext.h"
#include "support/testenv.h"

#include <QAction>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QSet>

using korvex::test::ReadFileBytes;
using korvex::test::TempDirTest;
using korvex::test::WriteFileBytes;

namespace {

class MainFormConfigTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        // The base class goes first because the data folder set below is placed in its temporary
        // folder.
        TempDirTest::SetUp();
        FOldData = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", TempFile("data").toLocal8Bit());
        QDir().mkpath(TempFile("data"));
    }
    void TearDown() override
    {
        // The lookup outlives the form that was using it, so it is emptied here; otherwise texts
        // of one test's language file could answer UiText in the next test.
        SetUiTextLookup({});
        qputenv("XDG_DATA_HOME", FOldData);
        TempDirTest::TearDown();
    }
    void Settings(const QByteArray &text) const { WriteFileBytes(SettingsFilePath(), text); }

    // "section/key" of every key of the settings file, sections folded as the reader does.
    static QSet<QString> KeysOfSettingsFile()
    {
        // Only the section is put in capitals; a key keeps the case it has in the file. Zoom under
        // [General] becomes "GENERAL/Zoom". A set makes the comparison independent of the order in
        // which keys were written.
        TMemIniFile ini(SettingsFilePath());
        QSet<QString> keys;
        QStringList sections;
        ini.ReadSections(sections);
        for (const QString &section : sections) {
            QStringList names;
            ini.ReadSection(section, names);
            for (const QString &name : names)
                keys.insert(section.toUpper() + u'/' + name);
        }
        return keys;
    }

private:
    QByteArray FOldData;
};

TEST_F(MainFormConfigTest, AtExitTheFileHoldsTheExitKeysOnly)
{
    ASSERT_FALSE(QFile::exists(SettingsFilePath()));
    {
        // The block destroys the form before the file is examined, so the keys found are those of
        // a complete run from defaults to closing.
        TMainForm form({});
        EXPECT_EQ(form.MainSettings().Config.nbIndent, 2);
        EXPECT_EQ(form.Settings().nbIndent, 2) << "the documents get the defaults too";
        EXPECT_TRUE(form.MainSettings().Config.correctionAuto);
        EXPECT_EQ(form.MainSettings().Config.themeActif, QStringLiteral("classique"));
        form.show();
        form.close();
    }
    // The list is exact: 12 keys in GENERAL, 3 in EDITEUR, 3 in DECTIONARIES, 2 in RECHERCHE and 8
    // for the tool bars make 28. A key that is newly written at exit fails the test just as a
    // missing one does, so it has to be added here.
    QSet<QString> expected;
    for (const char *key :
        {"Gauche", "Haut", "Largeur", "Hauteur", "PleinEcran", "BarreEdition", "BarreStatut",
            "Onglets", "Zoom", "FichierMacro", "FenetresPleinEcran", "delaiRefreshExp"})
        expected.insert(QStringLiteral("GENERAL/") + QString::fromLatin1(key));
    for (const char *key : {"lstSites", "verifOrthographe", "couleurThemeGoutiere"})
        expected.insert(QStringLiteral("EDITEUR/") + QString::fromLatin1(key));
    // The dictionary set's list, written at closing.
    for (const char *key : {"Count", "SkipDict", "UserDict"})
        expected.insert(QStringLiteral("DECTIONARIES/") + QString::fromLatin1(key));
    expected.insert(QStringLiteral("RECHERCHE/chaines"));
    expected.insert(QStringLiteral("RECHERCHE/remplacements"));
    // Tool bar sections are numbered from 1, and each of the four holds its visibility and its
    // zone.
    for (int i = 1; i <= 4; ++i) {
        expected.insert(QStringLiteral("TOOLBAR%1/Visible").arg(i));
        expected.insert(QStringLiteral("TOOLBAR%1/Zone").arg(i));
    }
    EXPECT_EQ(KeysOfSettingsFile(), expected);

    // The next start reads back what the exit wrote.
    TMainForm again({});
    EXPECT_EQ(again.MainSettings().Config.BarreEdition, 1);
    EXPECT_EQ(again.MainSettings().Zoom, 100);
}

TEST_F(MainFormConfigTest, ShortcutsByCommandName)
{
    // Three cases in one file: a command name in another letter case still matches, a text that is
    // no key leaves the command without a shortcut, and an unknown command name is passed over.
    Settings("[RACCOURCIS]\r\nfileexit1=Ctrl+Maj+F4\r\nactExplorateurCode=pas une touche\r\n"
             "inconnue=F2\r\n");
    TMainForm form({});
    auto *exit = form.findChild<QAction *>(QStringLiteral("FileExit1"));
    auto *code = form.findChild<QAction *>(QStringLiteral("actExplorateurCode"));
    ASSERT_TRUE(exit && code);
    EXPECT_EQ(KeySequenceToSettingsText(exit->shortcut()), QStringLiteral("Ctrl+Maj+F4"));
    EXPECT_TRUE(code->shortcut().isEmpty()) << "an invalid text removes the shortcut";
    EXPECT_TRUE(form.ShortcutConflicts().isEmpty());

    QStringList reported;
    // The hook is set after construction, so it hears only the conflicts found by the
    // AppliquerConfig call below. Both commands ask for F9, which gives a single line naming the
    // key and then the two commands.
    form.Hooks().Config.ShortcutConflicts = [&](const QStringList &lines) { reported = lines; };
    Settings("[RACCOURCIS]\r\nFileExit1=F9\r\nactExplorateurCode=F9\r\n");
    form.AppliquerConfig();
    EXPECT_EQ(reported, QStringList({"F9 : FileExit1, actExplorateurCode"}));
}

TEST_F(MainFormConfigTest, WithoutLanguageFileCaptionsAreTheFrenchDefaults)
{
    Settings("[GENERAL]\r\nLangue=absent.lng\r\n");
    TMainForm form({});
    int checked = 0;
    for (const TLanguageEntry &e : LanguageTable()) {
        const QString target = LanguageString(e.Target);
        // Only entries that are read from the language file and aimed at an action matter here.
        // The prefix "action:" is seven characters long, so mid(7) turns "action:FileNew1" into
        // "FileNew1".
        if (e.Step != TLanguageStep::Read || !target.startsWith(QLatin1String("action:")))
            continue;
        auto *action = form.findChild<QAction *>(target.mid(7));
        // A table entry may name an action this window does not have; it is passed over, and the
        // count of checked actions below keeps the loop from passing with nothing tested.
        if (!action)
            continue;
        ++checked;
        SCOPED_TRACE(target.toStdString());
        // Built-in captions carry no accelerator mark, unlike those of the shipped language file.
        // For plain actions the tool tip is the same text as the caption.
        EXPECT_FALSE(action->text().contains(u'&'));
        if (TInterfaceTexts::IsPlainAction(action->objectName())) {
            EXPECT_EQ(action->toolTip(), action->text());
        }
    }
    EXPECT_GE(checked, 10);
    auto *file = form.findChild<QAction *>(QStringLiteral("FileNew1"));
    ASSERT_TRUE(file);
    EXPECT_EQ(file->text(), QStringLiteral("Nouveau"));
    EXPECT_EQ(file->toolTip(), QStringLiteral("Nouveau"));
    EXPECT_EQ(form.Dock(TMainForm::dkMap)->windowTitle(), QStringLiteral("Mini carte"));
    EXPECT_EQ(UiText(QStringLiteral("Messages"), QStringLiteral("sauvegarder"),
                  QStringLiteral("Enregistrer ?")),
        QStringLiteral("Enregistrer ?"))
        << "no file: a question keeps its built-in text";
}

TEST_F(MainFormConfigTest, LanguageFileChangesCaptionsAtTheNextApplication)
{
    TMainForm form({});
    EXPECT_TRUE(form.Paths().fichierLangue.endsWith(QStringLiteral("langues/francais.lng")));
    auto *file = form.findChild<QAction *>(QStringLiteral("FileNew1"));
    ASSERT_TRUE(file);
    EXPECT_EQ(file->text(), QStringLiteral("&Nouveau")) << "the shipped file gives accelerators";
    EXPECT_EQ(file->toolTip(), QStringLiteral("Nouveau"));
    EXPECT_FALSE(
        UiText(QStringLiteral("Messages"), QStringLiteral("sauvegarder"), QString()).isEmpty())
        << "the shipped file has the texts read at use";

    // A language file of the user's choice, in a data folder of the test's own.
    const QByteArray oldData = qgetenv("KORVEX_DATA_DIR");
    // The data folder is switched after the form was built, so the new language file can only be
    // picked up by the AppliquerConfig call that follows.
    qputenv("KORVEX_DATA_DIR", TempFile("shipped").toLocal8Bit());
    WriteFileBytes(TempFile("shipped/langues/perso.lng"),
        "[Actions]\r\nfichierNouveau=&New file\r\n[Messages]\r\nsauvegarder=Save $1?\r\n");
    form.Lexers()->ChargerSurligneurs(); // what the window's first showing does
    // The count is taken after a first explicit load, so the differences below measure only what
    // applying the settings does.
    const int loads = form.Lexers()->LoadCount();
    Settings("[GENERAL]\r\nTheme=Sombre\r\nLangue=perso.lng\r\n");
    form.AppliquerConfig();
    EXPECT_EQ(file->text(), QStringLiteral("&New file"));
    // The argument "x" takes the place of $1 in "Save $1?", giving "Save x?".
    EXPECT_EQ(UiText(QStringLiteral("Messages"), QStringLiteral("sauvegarder"), QString(), "x"),
        QStringLiteral("Save x?"));
    EXPECT_EQ(form.Lexers()->LoadCount(), loads + 1) << "a new theme reloads the lexers";
    form.AppliquerConfig();
    EXPECT_EQ(form.Lexers()->LoadCount(), loads + 1) << "the same theme reloads nothing";
    // This variable is restored here because TearDown looks after XDG_DATA_HOME only.
    qputenv("KORVEX_DATA_DIR", oldData);
}

} // namespace
