/*
 * Checks how settings are read from and written to an ini file, both through typed values and as
 * bytes on disk. Most tests lay down the file with Write, open a TSettingsFile on the same path,
 * and compare what it returns with the expected value or default. Tests that write then read the
 * file while the object is still alive, so a write has to reach the disk at once. The shortcut
 * conversion is tested first by itself and then through ReadShortCut and WriteShortCut.
 */
#include "app/settings/settingsfile.h"
#include "app/settings/shortcuttext.h"

#include "support/testenv.h"

#include <QFile>

using korvex::test::ReadFileBytes;
using korvex::test::TempDirTest;
using korvex::test::WriteFileBytes;

namespace {

class SettingsFileTest : public TempDirTest
{
protected:
    QString Path() const { return TempFile(QStringLiteral("korvex.ini")); }
    void Write(const QByteArray &text) const { WriteFileBytes(Path(), text); }
};

TEST_F(SettingsFileTest, SectionsAndKeysMatchWithoutCase)
{
    TSettingsFile settings(Path());
    settings.WriteBool("GENERAL", "SavePosFen", false);
    settings.WriteString("Editeur", "lstSites", "a,b");
    EXPECT_FALSE(settings.ReadBool("General", "savePosFen", true));
    EXPECT_EQ(settings.ReadString("EDITEUR", "LSTSITES", ""), "a,b");
    // The section and key exist in other spellings by now. The write has to reuse them, since a
    // second [GENERAL] or saveposfen line would leave two competing values.
    settings.WriteBool("general", "savePosFen", true);
    const QByteArray text = ReadFileBytes(Path());
    EXPECT_EQ(text.count("[GENERAL]"), 1) << text.constData();
    // Lower-casing the text first counts the key in any spelling, so a duplicate that differs only
    // in case is caught.
    EXPECT_EQ(text.toLower().count("saveposfen="), 1) << text.constData();
    EXPECT_TRUE(settings.ReadBool("GENERAL", "SAVEPOSFEN", false));
}

TEST_F(SettingsFileTest, MissingFileOrKeyGivesDefaultAndCreatesNothing)
{
    TSettingsFile settings(Path());
    EXPECT_EQ(settings.ReadString("GENERAL", "Langue", "francais.lng"), "francais.lng");
    EXPECT_EQ(settings.ReadInteger("General", "Gauche", 7), 7);
    EXPECT_TRUE(settings.ReadBool("GENERAL", "accueil", true));
    EXPECT_EQ(
        settings.ReadColor("EDITEUR", "couleurMarge", MakeColor(0xF0F0F0)), MakeColor(0xF0F0F0));
    // Reading must not create the file, even after a default has been handed out for each type.
    EXPECT_FALSE(QFile::exists(Path()));
}

TEST_F(SettingsFileTest, BlankValueReadsBackEmpty)
{
    Write("[GENERAL]\r\nrepTemp=   \r\n");
    TSettingsFile settings(Path());
    // The key is present, so its blank value counts as an empty string and the default "def" is
    // not used. The default is only for a key that is missing.
    EXPECT_EQ(settings.ReadString("GENERAL", "repTemp", "def"), "");
    settings.WriteString("GENERAL", "Theme", " ");
    EXPECT_EQ(settings.ReadString("GENERAL", "Theme", "def"), "");
    // A new object has to take the value from the file, so this does not depend on anything the
    // first object may hold.
    EXPECT_EQ(TSettingsFile(Path()).ReadString("GENERAL", "Theme", "def"), "");
}

TEST_F(SettingsFileTest, WriteAddsMissingSectionAndKeepsForeignLines)
{
    // Besides ordinary keys the file holds a comment, a section the test never touches and a line
    // without an equals sign. All of them must survive the two writes.
    Write(
        "; written by hand\r\n[TOOLBAR1]\r\nLayout=x y z\r\nstray text\r\n[FTP]\r\nsite1=a;b\r\n");
    TSettingsFile settings(Path());
    // There is no General section yet, so this write has to add the header as well as the key. The
    // next one goes into the existing FTP section.
    settings.WriteInteger("General", "Largeur", 800);
    settings.WriteString("FTP", "site2", "c;d");
    const QString text = QString::fromUtf8(ReadFileBytes(Path()));
    for (const char *kept : {"; written by hand", "[TOOLBAR1]", "Layout=x y z", "stray text",
             "site1=a;b", "site2=c;d", "[General]", "Largeur=800"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(kept))) << kept << "\n" << text.toStdString();
    // The new key comes after the ones its section already has.
    EXPECT_LT(text.indexOf("site1"), text.indexOf("site2"));
}

TEST_F(SettingsFileTest, BooleanFormsAndTheExactOnes)
{
    struct Case
    {
        const char *value;
        bool asBool;  // read as a Boolean, default false
        bool asExact; // read as a flag true only at 1, default false
    };
    // As a Boolean, any number other than zero is true, so 2 and -1 count; the exact form accepts
    // only the value 1. Both go by the number and not the spelling, which is why "$1" and " 1 "
    // pass.
    const Case cases[] = {
        {"1", true, true},
        {"0", false, false},
        {"2", true, false},
        {"-1", true, false},
        {"$1", true, true},
        {" 1 ", true, true},
        {"yes", false, false},
        {"", false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        Write(QByteArray("[Options]\r\nCmpCasse=") + c.value + "\r\n");
        TSettingsFile settings(Path());
        EXPECT_EQ(settings.ReadBool("Options", "CmpCasse", false), c.asBool);
        EXPECT_EQ(settings.ReadBoolExact("Options", "cmpCasse", false), c.asExact);
    }
    // With the default false, the table cannot tell an unreadable value from one read as false.
    // Here the default is true, which shows that text that is no number yields the default.
    Write("[Options]\r\nCmpCasse=abc\r\n");
    EXPECT_TRUE(TSettingsFile(Path()).ReadBool("Options", "CmpCasse", true));
    EXPECT_TRUE(TSettingsFile(Path()).ReadBoolExact("Options", "CmpCasse", true));
    TSettingsFile settings(Path());
    settings.WriteBool("Options", "CmpCasse", true);
    settings.WriteBool("Options", "CmpBlancs", false);
    // The exact bytes show that the old value abc was replaced in place, that the second key
    // follows directly below, and that lines end in CR LF.
    EXPECT_TRUE(ReadFileBytes(Path()).contains("CmpCasse=1\r\nCmpBlancs=0\r\n"));
}

TEST_F(SettingsFileTest, Integers)
{
    // A dollar sign marks hexadecimal, so $10 is 16. D is no number, E is empty and F is beyond
    // the 32-bit maximum of 2147483647; these three give the default 5 rather than zero or a
    // truncated number.
    Write("[General]\r\nA=12\r\nB=-3\r\nC=$10\r\nD=abc\r\nE=\r\nF=99999999999\r\n");
    TSettingsFile settings(Path());
    EXPECT_EQ(settings.ReadInteger("general", "A", 0), 12);
    EXPECT_EQ(settings.ReadInteger("general", "B", 0), -3);
    EXPECT_EQ(settings.ReadInteger("general", "C", 0), 16);
    EXPECT_EQ(settings.ReadInteger("general", "D", 5), 5);
    EXPECT_EQ(settings.ReadInteger("general", "E", 5), 5);
    EXPECT_EQ(settings.ReadInteger("general", "F", 5), 5);
}

TEST_F(SettingsFileTest, ColoursReadAndWriteBackIdentically)
{
    struct Case
    {
        const char *text;
        TColor color;
    };
    // The digits run blue, green, red from the left: in $0051DCFF, 51 is blue 81, DC is green 220
    // and FF is red 255. The two texts that begin with $FF stand for named system colours and must
    // keep that form when written back.
    const Case cases[] = {
        {"$0051DCFF", RGBColor(255, 220, 81)},
        {"$00000000", RGBColor(0, 0, 0)},
        {"$00FFFFFF", RGBColor(255, 255, 255)},
        {"$FF00000F", clBtnFace},
        {"$FF000005", clWindow},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        Write(QByteArray("[Editeur]\r\ncouleurMarge=") + c.text + "\r\n");
        TSettingsFile settings(Path());
        // The default MakeColor(1) matches none of the table's colours, so falling back to it
        // cannot pass for a successful read.
        EXPECT_EQ(settings.ReadColor("EDITEUR", "couleurMarge", MakeColor(1)), c.color);
        settings.WriteColor("EDITEUR", "couleurMarge", c.color);
        EXPECT_TRUE(ReadFileBytes(Path()).contains(QByteArray("couleurMarge=") + c.text));
    }
    // Decimal input is accepted, 255 being $000000FF. Empty or malformed text gives the default,
    // which prints as $00000001; $00GG0000 shows that one bad digit rejects the whole value.
    const char *decimalOrBad[][2] = {
        {"255", "$000000FF"}, {"", "$00000001"}, {"blue", "$00000001"}, {"$00GG0000", "$00000001"}};
    for (const auto &c : decimalOrBad) {
        SCOPED_TRACE(c[0]);
        Write(QByteArray("[Editeur]\r\ncouleurMarge=") + c[0] + "\r\n");
        TSettingsFile settings(Path());
        EXPECT_EQ(ColorToSettingsText(settings.ReadColor("Editeur", "couleurMarge", MakeColor(1))),
            QString::fromLatin1(c[1]));
    }
}

TEST_F(SettingsFileTest, ShortcutTextsConvertBothWays)
{
    struct Case
    {
        const char16_t *text;
        QKeySequence sequence;
    };
    // UTF-16 literals carry the accented key names, such as those in PagePréc and Entrée. When
    // written, the modifiers come in the order Ctrl, Maj, Alt.
    const Case cases[] = {
        {u"Ctrl+Maj+S", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)},
        {u"Alt+F11", QKeySequence(Qt::ALT | Qt::Key_F11)},
        {u"Ctrl+Suppr", QKeySequence(Qt::CTRL | Qt::Key_Delete)},
        {u"PageSuiv", QKeySequence(Qt::Key_PageDown)},
        {u"PagePréc", QKeySequence(Qt::Key_PageUp)},
        {u"Ctrl+Entrée", QKeySequence(Qt::CTRL | Qt::Key_Return)},
        {u"Maj+Espace", QKeySequence(Qt::SHIFT | Qt::Key_Space)},
        {u"Echap", QKeySequence(Qt::Key_Escape)},
        {u"Maj+Inser", QKeySequence(Qt::SHIFT | Qt::Key_Insert)},
        {u"Ctrl+Gauche", QKeySequence(Qt::CTRL | Qt::Key_Left)},
        {u"Alt+Haut", QKeySequence(Qt::ALT | Qt::Key_Up)},
        {u"Ctrl+Alt+Droite", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Right)},
        {u"Ctrl+Maj+Alt+Bas", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::ALT | Qt::Key_Down)},
        {u"F5", QKeySequence(Qt::Key_F5)},
        {u"Ctrl+1", QKeySequence(Qt::CTRL | Qt::Key_1)},
    };
    for (const Case &c : cases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(SettingsTextToKeySequence(text), c.sequence);
        EXPECT_EQ(KeySequenceToSettingsText(c.sequence), text);
        EXPECT_EQ(KeySequenceToSettingsText(SettingsTextToKeySequence(text)), text);
    }
    // Other spellings are read, then written in the program's own form.
    EXPECT_EQ(KeySequenceToSettingsText(SettingsTextToKeySequence("Maj+Ctrl+S")), "Ctrl+Maj+S");
    EXPECT_EQ(
        KeySequenceToSettingsText(SettingsTextToKeySequence("Shift+Ctrl+Del")), "Ctrl+Maj+Suppr");
    EXPECT_TRUE(SettingsTextToKeySequence("").isEmpty());
    // An unknown key name voids the whole text; the Ctrl before it is not kept as a partial
    // shortcut.
    EXPECT_TRUE(SettingsTextToKeySequence("Ctrl+Truc").isEmpty());
    EXPECT_EQ(KeySequenceToSettingsText(QKeySequence()), "");
}

TEST_F(SettingsFileTest, ShortcutKeysEmptyMeansNone)
{
    Write(QString::fromUtf16(u"[RACCOURCIS]\r\nFileSave1=Ctrl+S\r\nFileNew1=\r\nactX=Ctrl+Truc\r\n"
                             u"actY=Ctrl+Maj+Entrée\r\n")
              .toUtf8());
    TSettingsFile settings(Path());
    const QKeySequence def(Qt::Key_F9);
    EXPECT_EQ(
        settings.ReadShortCut("raccourcis", "FileSave1", def), QKeySequence(Qt::CTRL | Qt::Key_S));
    // An empty value means that the user has no shortcut, so the default F9 must not return. An
    // unknown key as in actX, or a missing entry, does give F9. The text conversion returns an
    // empty sequence for both "" and "Ctrl+Truc", so ReadShortCut has to tell these cases apart
    // itself.
    EXPECT_TRUE(settings.ReadShortCut("raccourcis", "FileNew1", def).isEmpty());
    EXPECT_EQ(settings.ReadShortCut("raccourcis", "actX", def), def);
    EXPECT_EQ(settings.ReadShortCut("raccourcis", "missing", def), def);
    // Reads the shortcut and writes it straight back; the accented text must come out of the UTF-8
    // file unchanged.
    settings.WriteShortCut("RACCOURCIS", "actY", settings.ReadShortCut("RACCOURCIS", "actY", def));
    EXPECT_TRUE(QString::fromUtf8(ReadFileBytes(Path()))
                    .contains(QString::fromUtf16(u"actY=Ctrl+Maj+Entrée")));
}

} // namespace
