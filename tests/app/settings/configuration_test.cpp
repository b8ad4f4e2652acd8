/*
 * Drives the configuration dialog through its controls and handlers, then checks the files it
 * leaves behind. ConfigurationTest builds a TConfigurationHost on temporary paths, opens the
 * dialog on it, changes controls by name and ends with btnOKClick or btnAnnulerClick; the
 * settings, corrections, drop templates and user tools files are then read back. Questions to the
 * user go through replaceable callbacks, which the tests answer themselves.
 * ConfigurationMainFormTest opens the dialog from a real main window instead, to check what
 * reaches the window and its documents after OK.
 */
#include "app/settings/configuration.h"

#include "app/mainwindow/mainform.h"
#include "app/settings/colorselector.h"
#include "app/settings/settingsfile.h"
#include "app/settings/settingspaths.h"
#include "app/settings/sidefiles.h"
#include "documents/window/mdichild.h"
#include "engine/text/library/lexerlibrary.h"
#include "engine/text/source/embeddedobjects.h"
#include "engine/text/source/textsource.h"
#include "platform/core/uitext.h"
#include "platform/gui/graphics.h"
#include "support/testenv.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QGroupBox>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

using korvex::test::ReadFileBytes;
using korvex::test::TempDirTest;
using korvex::test::WriteFileBytes;

namespace {

// Holds what the dialog needs around it: language files, a theme folder and three commands. Host()
// names the files under config/, which SetUp does not write, so a test that wants one with content
// writes it before opening the dialog.
class ConfigurationTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        WriteFileBytes(TempFile("langues/english.lng"), "");
        WriteFileBytes(TempFile("langues/francais.lng"), "");
        // UnusualText counts on these names: "english.lng" and "sombre" have to be choices the
        // dialog can offer, or OK could not write them back.
        QDir().mkpath(TempFile("surligneurs/sombre"));
        WriteFileBytes(TempFile("surligneurs/php.sur"), "");
        // Two commands have distinct shortcuts and the third has none, so the tests also cover a
        // command whose key is written with an empty value.
        for (const auto &[name, shortcut] : {std::pair {"FileSave1", "Ctrl+S"},
                 std::pair {"actRechercher", "F5"}, std::pair {"actConfiguration", ""}}) {
            auto *action = new QAction(QString::fromLatin1(name), &FOwner);
            action->setObjectName(QString::fromLatin1(name));
            action->setShortcut(QKeySequence(QString::fromLatin1(shortcut)));
            FActions << action;
        }
    }

    // Each call makes a new host on the same paths, so a test can use Host().SettingsFile to find
    // the file that an already open dialog works on.
    TConfigurationHost Host()
    {
        TConfigurationHost host;
        host.SettingsFile = TempFile("config/korvex.ini");
        host.CorrectionsFile = TempFile("config/corrections.ini");
        host.UserToolsFile = TempFile("config/menu.cfg");
        host.DropTemplates = std::make_shared<TDropTemplateFile>(TempFile("config/dragdrop.ini"));
        host.LanguesDir = TempFile("langues");
        host.repSurligneurOrigine = TempFile("surligneurs");
        host.Actions = FActions;
        return host;
    }

    // A dialog loaded as the main window shows it.
    std::unique_ptr<TfConfiguration> Open(TConfigurationHost host)
    {
        auto dialog = std::make_unique<TfConfiguration>(std::move(host));
        dialog->FormShow();
        return dialog;
    }
    std::unique_ptr<TfConfiguration> Open() { return Open(Host()); }

    // The check is an EXPECT because gtest's ASSERT macros need a function returning void. After a
    // failure the null pointer is still returned, and callers use it directly, so the name has to
    // exist in the dialog with type T.
    template <typename T> static T *Get(TfConfiguration &d, const char *name)
    {
        T *w = d.findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    // FOwner is the parent of the actions and deletes them; FActions merely lists them. Dialogs
    // are local to the tests, so they are gone before the actions.
    QObject FOwner;
    QList<QAction *> FActions;
};

QString Str(const char16_t *s)
{
    return QString::fromUtf16(s);
}

// The main window's values of the Live rows, none of them the default.
TConfig LiveValues()
{
    TConfig current;
    current.Transparence = true;
    current.niveauTransparence = 100;
    current.nomPolice = QStringLiteral("v_NomPolice");
    current.taillePolice = QStringLiteral("v_TaillePolice");
    return current;
}

// A row's value unlike its default, within its control's range, as the file holds it; the Live
// rows hold the main window's values. The languages and themes are those of the fixture.
QString UnusualText(const TConfigKey &k)
{
    // Live rows show what the main window has in host.Current, so their text has to be that value
    // unchanged; a changed one would not match what the dialog shows and writes.
    const TConfig defaults, live = LiveValues();
    const TConfig &source = k.Mode == TConfigMode::Live ? live : defaults;
    const bool changed = k.Mode != TConfigMode::Live;
    // The field's type is settled at compile time, while the kinds of text row are told apart by
    // Mode at run time. Numbers move by 1 to stay within the range of a spin box or list: a
    // default of 2 gives "3", while a live niveauTransparence of 100 stays "100".
    return std::visit(
        [&](auto member) -> QString {
            const auto &value = source.*member;
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, bool>)
                return (changed ? !value : value) ? QStringLiteral("1") : QStringLiteral("0");
            else if constexpr (std::is_same_v<T, int>)
                return QString::number(changed ? value + 1 : value);
            else if constexpr (std::is_same_v<T, TColor>)
                return QStringLiteral("$00123456");
            else if constexpr (std::is_same_v<T, QStringList>)
                return QStringLiteral("a%!yrk;£$¤b");
            else if (k.Mode == TConfigMode::Language)
                return QStringLiteral("english.lng");
            else if (k.Mode == TConfigMode::LowerCase)
                return QStringLiteral("sombre");
            else
                return changed ? QStringLiteral("v_") + Str(k.Key) : value;
        },
        k.Field);
}

// A value unlike the default for every key the dialog writes.
void WriteUnusualValues(TSettingsFile &settings)
{
    // Writers is a set of bits; rows without cwDialog are left out of the file.
    for (const TConfigKey &k : ConfigKeys())
        if (k.Writers & cwDialog)
            settings.WriteString(Str(k.Section), Str(k.Key), UnusualText(k));
}

// Starts from a file full of unusual values, so a key that OK resets to its default shows up as a
// difference.
TEST_F(ConfigurationTest, OkWithoutChangesWritesEveryKeyAsReadAndEmptySideFiles)
{
    {
        TSettingsFile settings(Host().SettingsFile);
        WriteUnusualValues(settings);
    }
    TConfigurationHost host = Host();
    // The Live rows need the same values here as in the file, since UnusualText took them from
    // LiveValues.
    host.Current = LiveValues();
    auto dialog = Open(host);
    dialog->btnOKClick();
    EXPECT_TRUE(dialog->ok);

    TSettingsFile after(host.SettingsFile);
    TConfig read;
    ReadConfig(after, read, true);
    const TConfig defaults;
    for (const TConfigKey &k : ConfigKeys()) {
        if (!(k.Writers & cwDialog))
            continue;
        SCOPED_TRACE(Str(k.Key).toStdString());
        std::visit(
            [&](auto member) {
                using T = std::decay_t<decltype(defaults.*member)>;
                // The file held an unusual value for these rows as well, so finding the default
                // shows that OK replaced it.
                if (k.Mode == TConfigMode::BuiltIn) {
                    EXPECT_EQ(read.*member, defaults.*member);
                } else if constexpr (std::is_same_v<T, bool>) {
                    EXPECT_EQ(read.*member, UnusualText(k) == u"1");
                } else if constexpr (std::is_same_v<T, int>) {
                    EXPECT_EQ(read.*member, UnusualText(k).toInt());
                } else if constexpr (std::is_same_v<T, TColor>) {
                    EXPECT_EQ(read.*member, MakeColor(0x00123456));
                } else if constexpr (std::is_same_v<T, QString>) {
                    // Lists match none of the branches, so their rows are not compared here.
                    EXPECT_EQ(read.*member, UnusualText(k));
                }
            },
            k.Field);
    }
    EXPECT_EQ(
        after.ReadString(QStringLiteral("General"), QStringLiteral("Langue"), {}), u"english.lng");
    EXPECT_EQ(after.ReadString(QStringLiteral("General"), QStringLiteral("Theme"), {}), u"sombre");
    EXPECT_EQ(
        after.ReadString(QStringLiteral("RACCOURCIS"), QStringLiteral("FileSave1"), {}), u"Ctrl+S");
    // ReadString would give an empty text both for a missing key and for an empty one; ValueExists
    // shows that the command without a shortcut has its line.
    EXPECT_TRUE(
        after.ValueExists(QStringLiteral("RACCOURCIS"), QStringLiteral("actConfiguration")));

    // A second OK writes the same bytes; the side files exist, empty.
    const QByteArray first = ReadFileBytes(host.SettingsFile);
    // The host is copied into the dialog, so this second dialog starts from the same live values
    // as the first. The temporary dialog is destroyed at the end of the statement, before the file
    // is read.
    Open(host)->btnOKClick();
    EXPECT_EQ(ReadFileBytes(host.SettingsFile), first);
    EXPECT_EQ(ReadFileBytes(host.CorrectionsFile), QByteArray());
    EXPECT_EQ(ReadFileBytes(TempFile("config/dragdrop.ini")), QByteArray());
    // With no user tool read or added, OK does not create this file, unlike the two above.
    EXPECT_FALSE(QFile::exists(host.UserToolsFile));
}

// Every row of the table, with a value unlike its default (the built-in rows excepted, which the
// dialog always writes back as built in): the reader reads it, the dialog's control shows it,
// and OK writes the file back byte for byte.
TEST_F(ConfigurationTest, EveryRowIsReadShownAndWrittenBackByteForByte)
{
    TConfigurationHost host = Host();
    host.Current = LiveValues();
    {
        TSettingsFile settings(host.SettingsFile);
        // OK writes a line for each command. Without these lines in the file beforehand, it would
        // add them and the comparison of bytes at the end would fail.
        for (QAction *action : FActions)
            settings.WriteShortCut(
                QStringLiteral("RACCOURCIS"), action->objectName(), action->shortcut());
        // Rows the dialog does not write are included too, so OK also has to leave foreign keys as
        // they are. Built-in rows start at their default because OK would put it back anyway.
        for (const TConfigKey &k : ConfigKeys())
            settings.WriteString(Str(k.Section), Str(k.Key),
                k.Mode == TConfigMode::BuiltIn ? Str(k.Default) : UnusualText(k));
    }
    const QByteArray written = ReadFileBytes(host.SettingsFile);

    TSettingsFile settings(host.SettingsFile);
    TConfig read;
    ReadConfig(settings, read, true);
    const TConfig defaults;
    auto dialog = Open(host);
    for (const TConfigKey &k : ConfigKeys()) {
        SCOPED_TRACE((Str(k.Section) + u'/' + Str(k.Key)).toStdString());
        const bool builtIn = k.Mode == TConfigMode::BuiltIn;
        QWidget *control
            = k.Control ? dialog->findChild<QWidget *>(QString::fromLatin1(k.Control)) : nullptr;
        // Works both ways: a control named in the table has to exist in the dialog, and a row
        // without one gives a null pointer.
        EXPECT_EQ(control != nullptr, k.Control != nullptr) << "the dialog has the control";
        std::visit(
            [&](auto member) {
                const auto &value = read.*member;
                using T = std::decay_t<decltype(value)>;
                if (builtIn)
                    EXPECT_EQ(value, defaults.*member);
                else
                    EXPECT_NE(value, defaults.*member) << "read, not the default";
                // This return, like a failed ASSERT further down, leaves the lambda and not the
                // test, so the loop goes on with the next row.
                if (!control)
                    return;
                if constexpr (std::is_same_v<T, bool>) {
                    auto *box = qobject_cast<QCheckBox *>(control);
                    ASSERT_TRUE(box);
                    // An inverted row shows the opposite of its value: couleurThemeGoutiere=1
                    // leaves chkSurchargeTheme unticked.
                    EXPECT_EQ(box->isChecked(), k.Mode == TConfigMode::Inverted ? !value : value);
                } else if constexpr (std::is_same_v<T, int>) {
                    // A number can sit behind three kinds of control: in a list it is the index of
                    // the chosen entry, in a spin box or slider the value itself.
                    if (auto *combo = qobject_cast<QComboBox *>(control))
                        EXPECT_EQ(combo->currentIndex(), value);
                    else if (auto *spin = qobject_cast<QSpinBox *>(control))
                        EXPECT_EQ(spin->value(), value);
                    else
                        EXPECT_EQ(qobject_cast<QSlider *>(control)->value(), value);
                } else if constexpr (std::is_same_v<T, TColor>) {
                    auto *selector = qobject_cast<TColorSelector *>(control);
                    ASSERT_TRUE(selector);
                    EXPECT_EQ(selector->Color(), value);
                } else if constexpr (std::is_same_v<T, QString>) {
                    if (auto *edit = qobject_cast<QLineEdit *>(control))
                        EXPECT_EQ(edit->text(), value);
                    else
                        EXPECT_EQ(qobject_cast<QComboBox *>(control)->currentText(), value);
                } else {
                    ADD_FAILURE() << "a list has no control";
                }
            },
            k.Field);
    }
    dialog->btnOKClick();
    // Comparing bytes also catches lines that were moved, respelt, added or dropped, which reading
    // the values back would miss.
    EXPECT_EQ(ReadFileBytes(host.SettingsFile), written);
}

// Files whose keys are spelt as an older reader spelt them (letter case only) keep working: the
// dialog shows their values and OK rewrites each line in place, under its own spelling.
TEST_F(ConfigurationTest, KeysSpeltInAnotherCaseAreReadAndKeptInPlace)
{
    // The file opens with a section line, so each key line has a line break before it; the search
    // for "\r\n" + line + "\r\n" below depends on that.
    const QByteArray file = "[General]\r\nsavePosFen=0\r\nLangue=english.lng\r\nTheme=sombre\r\n"
                            "[Editeur]\r\nsepConcatenationLigne=;\r\nInterdireMAJSel=1\r\n"
                            "miniCarte=0\r\nCouleurMarge=$00123456\r\n"
                            "[Options]\r\ncouleurModifie=$00654321\r\nCmpCasse=1\r\n";
    WriteFileBytes(Host().SettingsFile, file);
    auto dialog = Open();
    EXPECT_FALSE(Get<QCheckBox>(*dialog, "chkSavePosFen")->isChecked());
    EXPECT_EQ(Get<QComboBox>(*dialog, "cbLangue")->currentText(), u"english.lng");
    EXPECT_EQ(Get<QComboBox>(*dialog, "cbTheme")->currentText(), u"sombre");
    EXPECT_EQ(Get<QLineEdit>(*dialog, "edtSepConcatenationLigne")->text(), u";");
    EXPECT_TRUE(Get<QCheckBox>(*dialog, "chkInterdireMAJSel")->isChecked());
    EXPECT_FALSE(Get<QCheckBox>(*dialog, "chkMiniCarte")->isChecked());
    EXPECT_EQ(Get<TColorSelector>(*dialog, "clrMarge")->Color(), MakeColor(0x00123456));
    EXPECT_EQ(Get<TColorSelector>(*dialog, "clrModifie")->Color(), MakeColor(0x00654321));
    EXPECT_TRUE(Get<QCheckBox>(*dialog, "chkCmpCasse")->isChecked());
    dialog->btnOKClick();
    const QString after = QString::fromUtf8(ReadFileBytes(Host().SettingsFile));
    for (const char *line : {"savePosFen=0", "Langue=english.lng", "Theme=sombre",
             "sepConcatenationLigne=;", "InterdireMAJSel=1", "miniCarte=0",
             "CouleurMarge=$00123456", "couleurModifie=$00654321", "CmpCasse=1"}) {
        SCOPED_TRACE(line);
        // Cuts "savePosFen=0" down to "savePosFen=", so that the count below finds the key
        // whatever its value.
        const QString key = QString::fromLatin1(line).section(u'=', 0, 0) + u'=';
        // OK also adds the keys this file lacks, so the lines are looked for one by one instead of
        // comparing the whole file. This search respects letter case, which proves the old
        // spelling was kept.
        EXPECT_TRUE(after.contains(QStringLiteral("\r\n") + QString::fromLatin1(line) + "\r\n"));
        // The count ignores letter case, so a line added under the table's own spelling would make
        // it 2. The leading line break keeps the key from matching the tail of a longer one.
        EXPECT_EQ(after.count(u'\n' + key, Qt::CaseInsensitive), 1) << "no second line";
    }
}

TEST_F(ConfigurationTest, CancelWritesNothing)
{
    auto dialog = Open();
    // Gives Annuler a change to discard.
    Get<QCheckBox>(*dialog, "chkTabIntel")->click();
    dialog->btnAnnulerClick();
    EXPECT_FALSE(dialog->ok);
    // None of these files exists beforehand, so finding one would mean that Annuler, or merely
    // opening the dialog, had written it.
    for (const QString &path : {Host().SettingsFile, Host().CorrectionsFile,
             TempFile("config/dragdrop.ini"), Host().UserToolsFile})
        EXPECT_FALSE(QFile::exists(path)) << path.toStdString();
}

TEST_F(ConfigurationTest, DependentControlsFollowTheirRules)
{
    auto dialog = Open();
    auto box = [&](const char *name) { return Get<QCheckBox>(*dialog, name); };
    // The order matters: chkMargeRetourLigne is disabled while the margin is hidden, and click()
    // does nothing on a disabled box. Ticking it in turn ticks word wrap.
    box("chkMargeVisible")->click(); // ticked
    box("chkMargeRetourLigne")->click();
    EXPECT_TRUE(box("chkRetourLgAuto")->isChecked());
    // Hiding the margin undoes the whole chain: the wrap at the margin is unticked and disabled,
    // and word wrap goes off with it.
    box("chkMargeVisible")->click(); // unticked
    EXPECT_FALSE(box("chkMargeRetourLigne")->isChecked());
    EXPECT_FALSE(box("chkMargeRetourLigne")->isEnabled());
    EXPECT_FALSE(box("chkRetourLgAuto")->isChecked());

    // The two tab boxes exclude each other. After the second click chkTabIntel is known to be
    // unticked, so the third click ticks it and has to clear chkTabEspace.
    box("chkTabIntel")->click();
    box("chkTabEspace")->click();
    EXPECT_FALSE(box("chkTabIntel")->isChecked());
    box("chkTabIntel")->click();
    EXPECT_FALSE(box("chkTabEspace")->isChecked());

    box("chkRetourLgAuto")->click();
    // The state is noted after the click, so the test holds whichever way word wrap stood; ticking
    // chkCmpBlancs must not move it.
    const bool wrap = box("chkRetourLgAuto")->isChecked();
    box("chkCmpBlancs")->click();
    EXPECT_EQ(box("chkRetourLgAuto")->isChecked(), wrap);

    // A rule: Dependent is enabled exactly while Control is ticked.
    struct TEnabling
    {
        const char *Control, *Dependent;
    };
    for (const TEnabling &rule : {TEnabling {"chkCaracteresSpeciaux", "chkDetailsSpeciaux"},
             TEnabling {"chkSauvegardeOrigine", "edtExtension"},
             TEnabling {"chkSauvegardeAuto", "spinToutesLes"},
             TEnabling {"chkNumLg", "cbStyleNumLg"},
             TEnabling {"chkReplisCode", "cbReplisCodeStyle"},
             TEnabling {"chkSurligneur", "chkReplisCode"},
             TEnabling {"chkMiniCarte", "chkAscenceurVertical"},
             TEnabling {"chkListerResultat", "chkReinitialiser"},
             TEnabling {"chkOutilRecupRes", "edtOutilFormatSortie"},
             TEnabling {"chkTransparence", "TrackBar1"}}) {
        SCOPED_TRACE(rule.Control);
        QCheckBox *control = box(rule.Control);
        QWidget *dependent = Get<QWidget>(*dialog, rule.Dependent);
        // Some controls depend on others themselves: chkReplisCode follows chkSurligneur. If it
        // were disabled, click() would have no effect and the check would run twice on the same
        // state.
        control->setEnabled(true);
        control->click();
        // Comparing with isChecked() makes the starting state irrelevant. The two clicks cover
        // both states and leave the box as it was, so one rule does not disturb the next.
        EXPECT_EQ(dependent->isEnabled(), control->isChecked());
        control->click();
        EXPECT_EQ(dependent->isEnabled(), control->isChecked());
    }
}

TEST_F(ConfigurationTest, LoadingShowsValuesAsReadAndTheGutterFlagInverted)
{
    // Loading ticks nothing by rule: word wrap stays off beside a forced wrap at the margin.
    WriteFileBytes(Host().SettingsFile,
        "[EDITEUR]\r\ncouleurThemeGoutiere=1\r\nMargeVisible=0\r\nMargeRetourLigne=1\r\n"
        "RetourLgAuto=0\r\n[Options]\r\nCmpCasse=2\r\n");
    auto dialog = Open();
    // The file has 1, the box shows the opposite, and OK turns it back: the 1 found below has been
    // inverted twice.
    EXPECT_FALSE(Get<QCheckBox>(*dialog, "chkSurchargeTheme")->isChecked());
    EXPECT_TRUE(Get<QCheckBox>(*dialog, "chkMargeRetourLigne")->isChecked());
    EXPECT_FALSE(Get<QCheckBox>(*dialog, "chkRetourLgAuto")->isChecked());
    EXPECT_TRUE(Get<QCheckBox>(*dialog, "chkCmpCasse")->isChecked());
    dialog->btnOKClick();
    TSettingsFile after(Host().SettingsFile);
    EXPECT_EQ(
        after.ReadString(QStringLiteral("Editeur"), QStringLiteral("couleurThemeGoutiere"), {}),
        u"1");
    // The section is written here as [EDITEUR] and asked for above as "Editeur": section names are
    // matched without regard to case. The 0 shows that the forced wrap did not switch word wrap on
    // during loading.
    EXPECT_EQ(
        after.ReadString(QStringLiteral("EDITEUR"), QStringLiteral("RetourLgAuto"), {}), u"0");
    // Any non-zero number ticks this box, and OK writes a ticked box as 1, so the file's 2 becomes
    // 1.
    EXPECT_EQ(after.ReadString(QStringLiteral("Options"), QStringLiteral("CmpCasse"), {}), u"1");
}

TEST_F(ConfigurationTest, CorrectionsKeepEveryEqualsSign)
{
    const QByteArray file = "a=b=c\r\nété=summer\r\n";
    WriteFileBytes(Host().CorrectionsFile, file);
    auto dialog = Open();
    // Each "=" is shown as " => ", and OK turns them back, so "a=b=c" makes the round trip with
    // both of its signs. A conversion that handled just the first one would change the file.
    EXPECT_EQ(dialog->Corrections(), (QStringList {u"a => b => c"_qs, u"été => summer"_qs}));
    dialog->btnOKClick();
    EXPECT_EQ(ReadFileBytes(Host().CorrectionsFile), file);
}

TEST_F(ConfigurationTest, AssocierWritesEveryCommandAndReportsASharedShortcut)
{
    auto dialog = Open();
    auto *list = Get<QTreeWidget>(*dialog, "lstRaccourcis");
    // One line per command of the fixture, including the one without a shortcut.
    ASSERT_EQ(list->topLevelItemCount(), 3);
    EXPECT_TRUE(dialog->SharedShortcutLines().isEmpty());
    // Column 0 holds the command's name and column 1 its shortcut. Taking the first match without
    // a check relies on the fixture having this command.
    QTreeWidgetItem *rechercher
        = list->findItems(QStringLiteral("actRechercher"), Qt::MatchExactly)[0];
    // Choosing a line puts its shortcut into HotKey1, and Associer below works on the chosen line,
    // so this has to come first.
    list->setCurrentItem(rechercher);
    EXPECT_EQ(Get<QKeySequenceEdit>(*dialog, "HotKey1")->keySequence(), QKeySequence(Qt::Key_F5));
    Get<QKeySequenceEdit>(*dialog, "HotKey1")->setKeySequence(QKeySequence(Qt::CTRL | Qt::Key_S));
    dialog->Associer();
    EXPECT_EQ(rechercher->text(1), u"Ctrl+S");
    // FileSave1 still has Ctrl+S, so the two commands now share it and are reported on a single
    // line that begins with the shortcut.
    ASSERT_EQ(dialog->SharedShortcutLines().size(), 1);
    const QString line = dialog->SharedShortcutLines()[0];
    EXPECT_TRUE(line.startsWith(u"Ctrl+S : ")) << line.toStdString();
    EXPECT_TRUE(line.contains(u"FileSave1") && line.contains(u"actRechercher"));
    // isHidden() looks at the label's own state, so the check holds even when the dialog is not on
    // the screen, where isVisible() would be false.
    EXPECT_FALSE(Get<QLabel>(*dialog, "lblRaccourcisPartages")->isHidden());
    dialog->btnOKClick();
    TSettingsFile after(Host().SettingsFile);
    // A shared shortcut is reported but does not stop OK: all three commands are written, the
    // empty one included.
    EXPECT_EQ(after.Keys(QStringLiteral("RACCOURCIS")).size(), 3);
    EXPECT_EQ(after.ReadString(QStringLiteral("RACCOURCIS"), QStringLiteral("actRechercher"), {}),
        u"Ctrl+S");
    EXPECT_EQ(
        after.ReadString(QStringLiteral("RACCOURCIS"), QStringLiteral("actConfiguration"), {}),
        u"");
}

TEST_F(ConfigurationTest, DropTemplatesKeepTheirLineBreaks)
{
    auto dialog = Open();
    // The row has to exist before its fields are filled, and ValidateDropRow then takes the two
    // fields into it.
    dialog->AddDropRow();
    Get<QLineEdit>(*dialog, "Edit8")->setText(QStringLiteral("png,jpg"));
    // The template has three traps for a one-line ini format: a real line break, a line that
    // starts like a section header, and a backslash followed by "n" that must not come back as a
    // line break.
    Get<QPlainTextEdit>(*dialog, "SyntaxMemo1")
        ->setPlainText(QStringLiteral("<img src=\"$fichier\">\n[légende] C:\\n"));
    dialog->ValidateDropRow();
    dialog->btnOKClick();
    // The drop handler reads the same file: its header and its template's two lines.
    const QList<TDropTemplate> read = ReadDragDropIni(TempFile("config/dragdrop.ini"));
    ASSERT_EQ(read.size(), 1);
    EXPECT_EQ(read[0].Template, QStringLiteral("<img src=\"$fichier\">\n[légende] C:\\n"));
    EXPECT_EQ(ReadFileBytes(TempFile("config/dragdrop.ini")).count("\r\n"), 3)
        << "marker, header, template: the template stays one line";
    auto again = Open();
    // The dialog's own reading has to agree with ReadDragDropIni: the extensions and both lines of
    // the template come back as typed.
    EXPECT_EQ(again->DropRows(),
        (QList<TDropTemplateRow> {{QStringLiteral("png,jpg"),
            QStringLiteral("<img src=\"$fichier\">\n[légende] C:\\n")}}));
}

TEST_F(ConfigurationTest, UserToolsRecordsAreWrittenBackAsRead)
{
    // A record is ten lines. "#yrk#" separates the tool's caption from its shortcut, and the list
    // shows the caption alone.
    const QByteArray file = "MENU=Tidy#yrk#Ctrl+T\r\nCHEMIN=tidy\r\nPARAMETRE=$NomFic\r\n"
                            "FENETRE=non\r\nRECUPRES=oui\r\nVARENV=\r\nSAUVEGARDE=oui\r\n"
                            "REPCOURANT=\r\nREGEXP=\r\nREFRESHHTML=non\r\n";
    WriteFileBytes(Host().UserToolsFile, file);
    auto dialog = Open();
    auto *tools = Get<QListWidget>(*dialog, "ListBox5");
    ASSERT_EQ(tools->count(), 1);
    EXPECT_EQ(tools->item(0)->text(), u"Tidy");
    dialog->btnOKClick();
    EXPECT_EQ(ReadFileBytes(Host().UserToolsFile), file);
}

TEST_F(ConfigurationTest, UserToolsPageEditsTheRecordsAndWritesThemAtOk)
{
    const QByteArray file = "MENU=Un#yrk#\r\nCHEMIN=a\r\nPARAMETRE=\r\nFENETRE=non\r\n"
                            "RECUPRES=non\r\nVARENV=\r\nSAUVEGARDE=non\r\nREPCOURANT=\r\n"
                            "REGEXP=\r\nREFRESHHTML=non\r\n";
    WriteFileBytes(Host().UserToolsFile, file);
    auto dialog = Open();
    auto *list = Get<QListWidget>(*dialog, "ListBox5");
    // Adds an empty tool after "Un" and selects it, hence row 1; the fields filled next belong to
    // it.
    dialog->Button17Click();
    EXPECT_EQ(list->currentRow(), 1);
    Get<QLineEdit>(*dialog, "edtOutilLibelle")->setText(QStringLiteral("Deux"));
    Get<QLineEdit>(*dialog, "edtOutilParametres")->setText(QStringLiteral("$CheminFic$NomFic"));
    Get<QCheckBox>(*dialog, "chkOutilRecupRes")->setChecked(true);
    Get<QKeySequenceEdit>(*dialog, "HotKeyOutil")
        ->setKeySequence(QKeySequence(Qt::CTRL | Qt::Key_F9));
    // Takes the fields into the selected record. Without this step the move below would carry a
    // record that lacks the new caption.
    dialog->Button22Click();
    dialog->Button33Click(); // up: first now
    EXPECT_EQ(list->item(0)->text(), u"Deux");
    EXPECT_EQ(list->currentRow(), 0);
    // In memory a record is one text whose parts are separated by ";" in the order of the file's
    // lines. The second part is the empty CHEMIN, the fifth is the "oui" of RECUPRES.
    EXPECT_EQ(dialog->ToolRecords().first(),
        QStringLiteral("Deux#yrk#Ctrl+F9;;$CheminFic$NomFic;non;oui;;non;;;non"));
    // After the move, index 1 is the older tool, whose CHEMIN is "a". Showing it proves that the
    // records moved along with the captions.
    dialog->AfficherOutil(1);
    EXPECT_EQ(Get<QLineEdit>(*dialog, "edtOutilExecutable")->text(), u"a");
    dialog->btnOKClick();
    // Just the start of the file is compared, enough to show that the new tool comes first; the
    // rest of its record and the older tool follow.
    EXPECT_TRUE(ReadFileBytes(Host().UserToolsFile)
                    .startsWith("MENU=Deux#yrk#Ctrl+F9\r\nCHEMIN=\r\nPARAMETRE=$CheminFic$NomFic"));

    // "Tout supprimer" then Annuler keeps the file; then OK writes the empty list.
    const QByteArray two = ReadFileBytes(Host().UserToolsFile);
    auto cancelled = Open();
    // Empties the list in the dialog; the file stays as it is until OK.
    cancelled->Button20Click();
    EXPECT_EQ(Get<QListWidget>(*cancelled, "ListBox5")->count(), 0);
    cancelled->btnAnnulerClick();
    EXPECT_EQ(ReadFileBytes(Host().UserToolsFile), two);
    auto emptied = Open();
    emptied->Button19Click(); // nothing chosen: nothing removed
    EXPECT_EQ(Get<QListWidget>(*emptied, "ListBox5")->count(), 2);
    Get<QListWidget>(*emptied, "ListBox5")->setCurrentRow(0);
    emptied->Button19Click();
    // The line is chosen again because Button19Click removes the current one, and the test does
    // not assume which line is current after a removal.
    Get<QListWidget>(*emptied, "ListBox5")->setCurrentRow(0);
    emptied->Button19Click();
    emptied->btnOKClick();
    EXPECT_EQ(ReadFileBytes(Host().UserToolsFile), QByteArray());
}

// The help page sits beside the configured address: "index.html" is replaced by
// "configuration.php", and an address ending in "/" has that name appended. An address with the
// file scheme opens nothing.
TEST_F(ConfigurationTest, HelpOpensOnlyAWebPage)
{
    struct TCase
    {
        QString Address, Expected;
    };
    for (const TCase &c :
        {TCase {u"https://korvex.org/aide/index.html"_qs,
             u"https://korvex.org/aide/configuration.php"_qs},
            TCase {u"https://korvex.org/aide/"_qs, u"https://korvex.org/aide/configuration.php"_qs},
            TCase {u"file:///usr/bin/prog"_qs, QString()}}) {
        TConfigurationHost host = Host();
        host.Current.aideEnLigne = c.Address;
        QList<QUrl> opened;
        // Stands in for the desktop's opener, so no browser starts and the address can be
        // compared.
        host.OpenUrl = [&](const QUrl &url) { opened << url; };
        auto dialog = Open(host);
        dialog->Button11Click();
        EXPECT_EQ(opened.isEmpty() ? QString() : opened[0].toString(), c.Expected);
    }
}

// The main window finds its files through the user's data folder. XDG_DATA_HOME is pointed into
// the temporary folder while a test runs, so the user's own settings are neither read nor written.
class ConfigurationMainFormTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        FOldData = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", TempFile("data").toLocal8Bit());
        QDir().mkpath(TempFile("data"));
    }
    void TearDown() override
    {
        // The lookup for translated texts is shared by the whole process. Clearing it keeps the
        // English loaded by one test from reaching the next.
        SetUiTextLookup({});
        qputenv("XDG_DATA_HOME", FOldData);
        TempDirTest::TearDown();
    }

private:
    QByteArray FOldData;
};

TEST_F(ConfigurationMainFormTest, UserToolsOpenOnPageFiveInFrenchWhateverTheLanguage)
{
    // Has to be on disk before the main window is built, because the window reads its settings as
    // it starts.
    WriteFileBytes(SettingsFilePath(), "[GENERAL]\r\nLangue=english.lng\r\n");
    TMainForm form({});
    int page = -1;
    QString node, caption;
    // The hook receives the loaded dialog in place of a user. It runs within trigger(), so the
    // captured values are set when that call returns, and it ends the dialog itself through one of
    // the two buttons.
    form.Hooks().ConfigDialog.Run = [&](TfConfiguration &dialog) {
        page = dialog.CurrentPage();
        node = dialog.TreeView1()->currentItem()->text(0);
        caption = dialog.findChild<QCheckBox *>(QStringLiteral("chkOutilRecupRes"))->text();
        dialog.btnAnnulerClick();
    };
    form.findChild<QAction *>(QStringLiteral("actGestionUtilisateur"))->trigger();
    // This command opens straight on the user tools page, with French texts although the settings
    // ask for English.
    EXPECT_EQ(page, 5);
    EXPECT_EQ(node, u"Outils utilisateur");
    EXPECT_EQ(caption, u"Récupérer le résultat");

    // The same dialog, opened by the general command, starts on page 0 and uses the configured
    // language. Node 5 of the tree is the one that read "Outils utilisateur" before.
    form.Hooks().ConfigDialog.Run = [&](TfConfiguration &dialog) {
        page = dialog.CurrentPage();
        node = dialog.TreeView1()->topLevelItem(5)->text(0);
        dialog.findChild<QCheckBox *>(QStringLiteral("chkTransparence"))->setChecked(false);
        dialog.btnOKClick();
    };
    form.findChild<QAction *>(QStringLiteral("actConfiguration"))->trigger();
    EXPECT_EQ(page, 0);
    EXPECT_EQ(node, u"User tools");
    // OK applied the settings again: the dialog's keys are in the file.
    TSettingsFile settings(SettingsFilePath());
    EXPECT_EQ(settings.ReadString(QStringLiteral("GENERAL"), QStringLiteral("Langue"), {}),
        u"english.lng");
    // The first dialog was cancelled, and Annuler writes no file, so this one comes from the OK of
    // the second.
    EXPECT_TRUE(QFile::exists(SideFilePath(QStringLiteral("corrections.ini"))));
}

// "Ok" with nothing changed, documents open and no lexer folder, language or font in the file:
// the shipped lexers stay (now and at the next start), no shared shortcut is reported, the
// language in use and the font's name show, and the language stays unset.
TEST_F(ConfigurationMainFormTest, OkWithNothingChangedKeepsLexersLanguageAndShortcuts)
{
    // The count of two windows below needs a start that opens no document of its own. The file
    // names no language, font or lexer folder, which is the case under test.
    WriteFileBytes(SettingsFilePath(), "[GENERAL]\r\naccueil=0\r\nverifMAJ=0\r\nnouveauDoc=0\r\n");
    WriteFileBytes(TempFile("files/a.c"), "int main(void) { return 0; }\n");
    QStringList lexers;
    QString lexerOfC;
    {
        // The inner block destroys this window before the second one is built, so the second start
        // has nothing but the files to go by.
        TMainForm form({});
        form.show();
        // The C file becomes window 0 and the blank document window 1; the later checks on window
        // 0 depend on this order.
        form.CreateMDIChild(TempFile("files/a.c"));
        form.Documents().FileNew1Execute();
        ASSERT_EQ(form.DocumentWindows().size(), 2);
        for (int i = 0; i < form.SyntaxManager1()->AnalyzerCount(); ++i)
            lexers << form.SyntaxManager1()->Analyzers(i)->LexerName();
        // Guards the comparisons below: with an empty list of lexers, losing them all would go
        // unnoticed.
        ASSERT_GT(lexers.size(), 10);
        lexerOfC = form.DocumentWindows()[0]->TextSource()->SyntaxAnalyzer()->LexerName();
        // A document that already had the fallback lexer could not show that OK had taken its own
        // away.
        ASSERT_NE(lexerOfC, u"Defaut");

        QStringList conflicts;
        // The list stays empty when the hook is not called at all, which counts as no conflict
        // too.
        form.Hooks().Config.ShortcutConflicts
            = [&](const QStringList &lines) { conflicts = lines; };
        QString langue, police;
        form.Hooks().ConfigDialog.Run = [&](TfConfiguration &dialog) {
            langue = dialog.findChild<QComboBox *>(QStringLiteral("cbLangue"))->currentText();
            police = dialog.findChild<QLabel *>(QStringLiteral("lblPoliceNom"))->text();
            dialog.btnOKClick();
        };
        form.findChild<QAction *>(QStringLiteral("actConfiguration"))->trigger();
        EXPECT_EQ(langue, u"francais.lng");
        // The family depends on the fonts installed, so just the size at the end is checked.
        EXPECT_TRUE(police.endsWith(u", 10")) << police.toStdString();
        EXPECT_TRUE(conflicts.isEmpty()) << conflicts.join(u'\n').toStdString();
        EXPECT_EQ(form.SyntaxManager1()->AnalyzerCount(), lexers.size());
        EXPECT_EQ(form.DocumentWindows()[0]->TextSource()->SyntaxAnalyzer()->LexerName(), lexerOfC);
        TSettingsFile settings(SettingsFilePath());
        // The "?" would come back if the key were missing. An empty result means that OK wrote the
        // key without a value, although the box showed francais.lng.
        EXPECT_EQ(settings.ReadString(
                      QStringLiteral("GENERAL"), QStringLiteral("Langue"), QStringLiteral("?")),
            QString());
        form.close();
    }
    TMainForm again({});
    again.show();
    EXPECT_EQ(again.SyntaxManager1()->AnalyzerCount(), lexers.size());
    again.CreateMDIChild(TempFile("files/a.c"));
    EXPECT_EQ(again.ActiveChild()->TextSource()->SyntaxAnalyzer()->LexerName(), lexerOfC);
}

// The font dialog opens on the face the editor shows ("Consolas" is missing here: the editor
// shows a fixed-pitch face), at the editor's size; the box names the chosen font.
TEST_F(ConfigurationTest, TheFontDialogOpensOnTheEditorsFont)
{
    TConfigurationHost host = Host();
    host.Current.nomPolice = QStringLiteral("Consolas");
    host.Current.taillePolice = QStringLiteral("13");
    auto dialog = Open(host);
    QLabel *name = Get<QLabel>(*dialog, "lblPoliceNom");
    // Stays unset when the button does not reach the hook, which the ASSERT below catches before
    // the font is used.
    std::optional<QFont> initial;
    // Answers with the proposed font at 12 points, so the label can be checked for the chosen size
    // and not the initial 13.
    dialog->Dialogs.ChooseFont = [&](const QFont &font) -> std::optional<QFont> {
        initial = font;
        QFont chosen(font);
        chosen.setPointSize(12);
        return chosen;
    };
    Get<QPushButton>(*dialog, "btnPolice")->click();
    ASSERT_TRUE(initial);
    EXPECT_EQ(initial->pointSize(), 13);
    // QFontInfo gives the face really used for a font. The two names are equal just when the
    // dialog was handed an installed face and not the missing name.
    EXPECT_EQ(QFontInfo(*initial).family(), initial->family()) << "a face that exists";
    TFont editor; // as the document window makes its editor's font
    editor.SetName(host.Current.nomPolice);
    editor.SetPitch(TFont::fpFixed);
    // The expected face goes through the same substitution as the editor's, so the test does not
    // depend on which fixed-pitch font the machine has.
    EXPECT_EQ(initial->family(), QFontInfo(FontToQFont(editor)).family());
    EXPECT_EQ(name->text(), initial->family() + QStringLiteral(", 12"));
}

} // namespace

namespace {

TEST_F(ConfigurationTest, ColourSelectorsTakeAPaletteCellOrTheColourDialog)
{
    auto dialog = Open();
    // The check inside the hook covers the way in, the return value the way out: the selector has
    // to hand over its present colour and then adopt the answer.
    dialog->Dialogs.ChooseColor = [](const QColor &initial, QWidget *) -> std::optional<QColor> {
        EXPECT_EQ(initial, QColor(0xFF, 0xDC, 0x51)); // CouleurRecherche's default
        return QColor(1, 2, 3);
    };
    auto *recherche = Get<TColorSelector>(*dialog, "clrRecherche");
    recherche->Grid()->MoreColorsButton()->click();
    EXPECT_EQ(recherche->Color(), RGBColor(1, 2, 3));

    // Without the automatic entry, the palette's first row sits above "Plus de couleurs...".
    TColorGrid *grid = Get<TColorSelector>(*dialog, "clrMarque")->Grid();
    // The grid has not been shown, so nothing has laid it out yet. Without a size and an active
    // layout the button's position below would mean nothing.
    grid->resize(grid->sizeHint());
    grid->layout()->activate();
    // Cells are numbered from 0, so Columns * Rows - 1 is the last one; its lower edge has to stay
    // above the button.
    EXPECT_LT(grid->CellRect(TColorGrid::Columns * TColorGrid::Rows - 1).bottom(),
        grid->MoreColorsButton()->geometry().top());
    // A real click in the middle of cell 9 tests CellRect together with the hit test: if they
    // disagreed, another cell's colour would be taken.
    QTest::mouseClick(grid, Qt::LeftButton, {}, grid->CellRect(9).center());
    EXPECT_EQ(Get<TColorSelector>(*dialog, "clrMarque")->Color(), TColorGrid::CellColor(9));

    dialog->btnOKClick();
    TSettingsFile after(Host().SettingsFile);
    // A colour is stored with blue first, then green, then red, so RGB 1, 2, 3 is written as 03 02
    // 01.
    EXPECT_EQ(after.ReadString(QStringLiteral("Editeur"), QStringLiteral("CouleurRecherche"), {}),
        u"$00030201");
}

TEST_F(ConfigurationTest, AutoReplaceButtonsAskBothTexts)
{
    auto dialog = Open();
    // Adding takes the first two answers and changing the other two. takeFirst() needs a non-empty
    // list, so a fifth question would break the test.
    QStringList answers {u"teh"_qs, u"the"_qs, u"teh"_qs, u"the=x"_qs};
    QStringList initials;
    dialog->Dialogs.AskText
        = [&](const QString &, const QString &, const QString &initial) -> std::optional<QString> {
        initials << initial;
        return answers.takeFirst();
    };
    Get<QPushButton>(*dialog, "btnAjouterCorrection")->click();
    EXPECT_EQ(dialog->Corrections(), QStringList {u"teh => the"_qs});
    // The change applies to the chosen correction, so one has to be selected before the button is
    // clicked.
    Get<QListWidget>(*dialog, "ListBox4")->setCurrentRow(0);
    Get<QPushButton>(*dialog, "btnModifierCorrection")->click();
    // Adding asks with two empty fields, changing with the two halves of the existing correction.
    EXPECT_EQ(initials, (QStringList {QString(), QString(), u"teh"_qs, u"the"_qs}));
    dialog->btnOKClick();
    // An "=" in the replacement is allowed: "teh" and "the=x" are joined into one line, with the
    // second sign kept.
    EXPECT_EQ(ReadFileBytes(Host().CorrectionsFile), "teh=the=x\r\n");
}

} // namespace

namespace {

// Each case clicks the button beside one folder field and answers for the picker. Two answers are
// taken over; the third is blank, and the field keeps its old text.
TEST_F(ConfigurationTest, FolderButtonsGoThroughTheFolderPicker)
{
    struct TCase
    {
        const char *Edit;
        QString Answer, Expected;
        bool Network;
    };
    for (const TCase &c : {TCase {"edtRepReseau", u"/srv/partage"_qs, u"/srv/partage"_qs, true},
             TCase {"edtRepTemp", u"/tmp/k"_qs, u"/tmp/k"_qs, false},
             TCase {"edtDossierMacros", u"  "_qs, u"ancien"_qs, false}}) {
        SCOPED_TRACE(c.Edit);
        auto dialog = Open();
        Get<QLineEdit>(*dialog, c.Edit)->setText(QStringLiteral("ancien"));
        QString start;
        // Starts as the opposite of the expected value, so the check fails if the hook is not
        // called.
        bool network = !c.Network;
        dialog->Dialogs.ChooseFolder = [&](const QString &, const QString &, const QString &from,
                                           bool net) -> std::optional<QString> {
            start = from;
            network = net;
            return c.Answer;
        };
        // The button's name is the field's name plus "Browse". The joined text lives until the end
        // of this statement, long enough for Get to use the pointer.
        Get<QToolButton>(*dialog, (QByteArray(c.Edit) + "Browse").constData())->click();
        EXPECT_EQ(start, u"ancien");
        EXPECT_EQ(network, c.Network);
        EXPECT_EQ(Get<QLineEdit>(*dialog, c.Edit)->text(), c.Expected);
    }
}

} // namespace
