/*
 * Checks the table of configuration keys against the code that uses it: the reader, the writer run
 * at exit and the copy into the documents' settings. Most tests walk ConfigKeys(), write a text to
 * an ini file in the test's temporary folder, read it with ReadConfig and compare fields of
 * TConfig. ProbeFor supplies both halves of such a check, the text to write and a predicate for
 * the value read. Fields are reached through the member pointer each row holds, so a new row is
 * covered without new test code.
 */
#include "app/settings/configkeys.h"

#include "app/settings/settingsfile.h"
#include "support/testenv.h"

#include <QFile>
#include <QSet>

using korvex::test::ReadFileBytes;
using korvex::test::TempDirTest;
using korvex::test::WriteFileBytes;

namespace {

class ConfigKeysTest : public TempDirTest
{
protected:
    QString Path() const { return TempFile(QStringLiteral("korvex.ini")); }
};

// The table's texts are zero-ended UTF-16; with no length given, fromUtf16 stops at that zero.
QString Str(const char16_t *s)
{
    return QString::fromUtf16(s);
}

// A value of the key's form that differs from the field's default, and the field's value read.
struct TProbe
{
    QString Text;
    std::function<bool(const TConfig &)> Holds;
};

// The visit picks the branch from the field's type at compile time. The returned predicate
// captures the member pointer and the wanted value by copy, so it stays valid after this call and
// can be run on whichever TConfig the test reads.
TProbe ProbeFor(const TConfigKey &k, const TConfig &defaults)
{
    return std::visit(
        [&](auto member) -> TProbe {
            using T = std::decay_t<decltype(defaults.*member)>;
            if constexpr (std::is_same_v<T, bool>) {
                // A flag has just one other value: a default of true is probed with "0", a default
                // of false with "1".
                const bool want = !(defaults.*member);
                return {want ? QStringLiteral("1") : QStringLiteral("0"),
                    [member, want](const TConfig &c) { return c.*member == want; }};
            } else if constexpr (std::is_same_v<T, int>) {
                // Adding 7 makes the number differ from the default whatever that is: nbIndent, 2
                // by default, is probed with "9".
                const int want = defaults.*member + 7;
                return {QString::number(want),
                    [member, want](const TConfig &c) { return c.*member == want; }};
            } else if constexpr (std::is_same_v<T, TColor>) {
                // One fixed colour serves all colour rows. It works as a probe as long as no row
                // has it as default; NoFileGivesEveryDefault would fail for such a row.
                const TColor want = MakeColor(0x00123456);
                return {QStringLiteral("$00123456"),
                    [member, want](const TConfig &c) { return c.*member == want; }};
            } else if constexpr (std::is_same_v<T, QStringList>) {
                // The key's name is part of the text, so the wanted value changes from row to row.
                // JoinHistory turns the two entries into the one-line form of the file.
                const QStringList want = {QStringLiteral("valeur ") + Str(k.Key), "deux"};
                return {JoinHistory(want),
                    [member, want](const TConfig &c) { return c.*member == want; }};
            } else {
                const QString want = QStringLiteral("valeur ") + Str(k.Key);
                return {want, [member, want](const TConfig &c) { return c.*member == want; }};
            }
        },
        k.Field);
}

TEST_F(ConfigKeysTest, NoFileGivesEveryDefault)
{
    TConfig read;
    // A reader that skipped missing keys would leave this text in place, and the comparison with
    // "classique" below would fail.
    read.themeActif = QStringLiteral("sombre"); // left from an earlier application
    TSettingsFile settings(Path());
    ReadConfig(settings, read, true);
    const TConfig defaults;
    for (const TConfigKey &k : ConfigKeys()) {
        SCOPED_TRACE((Str(k.Section) + u'/' + Str(k.Key)).toStdString());
        const TProbe probe = ProbeFor(k, defaults);
        // The default is what a fresh TConfig holds: the probe's value must not hold.
        EXPECT_FALSE(probe.Holds(read));
    }
    EXPECT_EQ(read.themeActif, QStringLiteral("classique"));
    // LangueExists tells a missing key from an empty one: it is false here, and true in
    // ValueForms, where the file has "Langue=" with nothing after it.
    EXPECT_FALSE(read.LangueExists);
    EXPECT_TRUE(read.FicRecent.isEmpty());
    EXPECT_FALSE(QFile::exists(Path())) << "reading creates nothing";
}

// Each key of the table, written alone under its section (in another letter case), reaches its
// field.
TEST_F(ConfigKeysTest, EveryKeyReachesItsField)
{
    const TConfig defaults;
    for (const TConfigKey &k : ConfigKeys()) {
        SCOPED_TRACE((Str(k.Section) + u'/' + Str(k.Key)).toStdString());
        // Starting without a file keeps the row alone in it; a value left by an earlier row could
        // otherwise reach the field and hide a wrong key.
        QFile::remove(Path());
        const TProbe probe = ProbeFor(k, defaults);
        TSettingsFile writer(Path());
        // The writer is still alive when the snapshot below is taken, so the test relies on the
        // value being readable through the path before the writer goes away.
        writer.WriteString(Str(k.Section).toLower(), Str(k.Key).toUpper(), probe.Text);
        TSettingsFile settings = TSettingsFile::Snapshot(Path());
        TConfig read;
        ReadConfig(settings, read, true);
        EXPECT_TRUE(probe.Holds(read));
    }
}

TEST_F(ConfigKeysTest, ValueForms)
{
    WriteFileBytes(Path(),
        "[GENERAL]\r\nnouveauDoc=2\r\nniveauTransparence=abc\r\nLangue=\r\n"
        "[EDITEUR]\r\nsepConcatenationLigne= \r\nCouleurMarge=255\r\nnbIndent=$10\r\n"
        "[MACROSPHP]\r\nsupprimerFichiers=2\r\n[Options]\r\nCmpCasse=1\r\ncmpBlancs=2\r\n");
    TSettingsFile settings(Path());
    TConfig c;
    ReadConfig(settings, c, true);
    EXPECT_TRUE(c.nouveauDoc) << "any non-zero value is true";
    EXPECT_FALSE(c.PHPSuppr) << "a flag stored as 0 or 1 is true only for 1";
    EXPECT_TRUE(c.cmpCasse);
    EXPECT_FALSE(c.cmpBlancs);
    EXPECT_EQ(c.niveauTransparence, 255) << "not a number: the default";
    EXPECT_EQ(c.couleurMarge, MakeColor(255));
    // "$" introduces hexadecimal, so $10 is 1 × 16 + 0 = 16, whereas the 255 of CouleurMarge is
    // decimal.
    EXPECT_EQ(c.nbIndent, 16);
    EXPECT_TRUE(c.LangueExists);
    EXPECT_EQ(c.Langue, QString());
    EXPECT_EQ(c.sepConcatenationLigne, QString()) << "blanks around a value are not kept";
    // A lone blank cannot survive the trimming done on reading, so an empty separator stands for
    // one blank. With ActiveSepConcatenationLigne off the result is empty, even though ";" is set.
    EXPECT_EQ(EffectiveLineSeparator(c), QStringLiteral(" "));
    c.sepConcatenationLigne = QStringLiteral(";");
    EXPECT_EQ(EffectiveLineSeparator(c), QStringLiteral(";"));
    c.ActiveSepConcatenationLigne = false;
    EXPECT_EQ(EffectiveLineSeparator(c), QString());
}

// The last argument of ReadConfig says whether the window's state is read too. The same file is
// read both ways to show which fields depend on it.
TEST_F(ConfigKeysTest, WindowStateOnlyAtStart)
{
    WriteFileBytes(Path(),
        "[General]\r\nGauche=10\r\nHaut=20\r\nLargeur=300\r\nHauteur=200\r\nZoom=150\r\n"
        "PleinEcran=0\r\nBarreStatut=0\r\n");
    TSettingsFile settings(Path());
    TConfig later;
    ReadConfig(settings, later, false);
    // The file's 300 is passed over, and the width stays at 0.
    EXPECT_EQ(later.Largeur, 0);
    EXPECT_EQ(later.Zoom, QStringLiteral("100"));
    EXPECT_TRUE(later.PleinEcran);
    EXPECT_EQ(later.BarreStatut, 0) << "the bars follow every application";
    TConfig start;
    ReadConfig(settings, start, true);
    EXPECT_EQ(start.Gauche, 10);
    EXPECT_EQ(start.Largeur, 300);
    EXPECT_EQ(start.Zoom, QStringLiteral("150"));
    EXPECT_FALSE(start.PleinEcran);
}

TEST_F(ConfigKeysTest, HistoriesAndRecentFiles)
{
    QStringList many;
    for (int i = 0; i < 25; ++i)
        many << QStringLiteral("entrée %1").arg(i);
    TConfig c;
    c.chaines = many;
    c.remplacements = {QStringLiteral("a"), QStringLiteral("b")};
    // A position in the list is the number in the key, counted from zero, so the empty second
    // entry stands for FicRecent1.
    c.FicRecent = {QStringLiteral("/x/un.txt"), QString(), QStringLiteral("/x/trois.txt")};
    {
        TSettingsFile settings(Path());
        settings.WriteString(QStringLiteral("FicRecent"), QStringLiteral("FicRecent1"), "old");
        settings.WriteString(QStringLiteral("FicRecent"), QStringLiteral("FicRecent7"), "kept");
        WriteExitConfig(settings, c, 3);
    }
    const QString text = QString::fromUtf8(ReadFileBytes(Path()));
    EXPECT_TRUE(text.contains(QStringLiteral("remplacements=a%!yrk;£$¤b")));
    EXPECT_FALSE(text.contains(QStringLiteral("FicRecent1="))) << "an empty entry deletes its key";
    EXPECT_TRUE(text.contains(QStringLiteral("FicRecent7=kept"))) << "past the list: left alone";

    TSettingsFile settings(Path());
    TConfig read;
    ReadConfig(settings, read, true);
    // Of the 25 entries the first 20 come back, "entrée 0" to "entrée 19".
    EXPECT_EQ(read.chaines, many.mid(0, 20));
    EXPECT_EQ(read.remplacements, c.remplacements);
    // Gaps are closed on reading: FicRecent0, FicRecent2 and FicRecent7 become entries 0, 1 and 2.
    EXPECT_EQ(read.FicRecent, QStringList({"/x/un.txt", "/x/trois.txt", "kept"}));
}

// One row per key: no key (sections and keys compared as the reader compares them) nor field
// nor dialog control has two rows.
TEST_F(ConfigKeysTest, EachKeyFieldAndControlHasOneRow)
{
    QSet<QString> keys, controls;
    QList<TConfigField> fields;
    for (const TConfigKey &k : ConfigKeys()) {
        SCOPED_TRACE((Str(k.Section) + u'/' + Str(k.Key)).toStdString());
        // Folding the case makes "General/Zoom" and "GENERAL/zoom" one key, so two rows differing
        // in case alone are caught.
        EXPECT_FALSE(keys.contains((Str(k.Section) + u'/' + Str(k.Key)).toCaseFolded()));
        keys.insert((Str(k.Section) + u'/' + Str(k.Key)).toCaseFolded());
        // Two variants are equal when they hold the same alternative and the same member pointer,
        // so this finds a field used twice.
        EXPECT_FALSE(fields.contains(k.Field));
        fields << k.Field;
        if (k.Control) {
            EXPECT_FALSE(controls.contains(QString::fromLatin1(k.Control)));
            controls.insert(QString::fromLatin1(k.Control));
        }
        // Addresses are compared, so ConfigKeyOf has to return the table's own row and not an
        // equal copy.
        EXPECT_EQ(&ConfigKeyOf(k.Field), &k);
    }
}

// Each row's default, written to the file as it stands, reads back as the default TConfig
// holds: the defaults are in the file's own form.
TEST_F(ConfigKeysTest, DefaultsAreInTheFilesForm)
{
    {
        TSettingsFile writer(Path());
        for (const TConfigKey &k : ConfigKeys())
            writer.WriteString(Str(k.Section), Str(k.Key), Str(k.Default));
    }
    TSettingsFile settings = TSettingsFile::Snapshot(Path());
    TConfig read;
    // In a fresh TConfig the fields already hold their defaults, and a read that did nothing would
    // pass. The 99 has to be replaced by 2.
    read.nbIndent = 99;
    ReadConfig(settings, read, true);
    const TConfig defaults;
    for (const TConfigKey &k : ConfigKeys()) {
        SCOPED_TRACE((Str(k.Section) + u'/' + Str(k.Key)).toStdString());
        // The one blank default (the line separator) reads back empty, which means a blank too.
        if (Str(k.Default) != Str(k.Default).trimmed())
            continue;
        std::visit([&](auto member) { EXPECT_EQ(read.*member, defaults.*member); }, k.Field);
    }
    // The loop compares the table with TConfig and would miss a change made to both; these three
    // literals pin the values themselves.
    EXPECT_EQ(defaults.nbIndent, 2);
    EXPECT_EQ(defaults.stapleCouleur1, MakeColor(0x00FF86FF));
    EXPECT_TRUE(defaults.AfficherIconeSysTray);
}

// The documents' settings follow their rows: a value unlike the default reaches each of them.
TEST_F(ConfigKeysTest, DocumentSettingsFollowTheirRows)
{
    const TConfig defaults;
    int fed = 0;
    for (const TConfigKey &k : ConfigKeys()) {
        // A monostate marks a row that feeds no document setting.
        if (std::holds_alternative<std::monostate>(k.Document))
            continue;
        SCOPED_TRACE((Str(k.Section) + u'/' + Str(k.Key)).toStdString());
        ++fed;
        QFile::remove(Path());
        const TProbe probe = ProbeFor(k, defaults);
        // The temporary writer is destroyed at the end of this statement, before the reader opens
        // the file.
        TSettingsFile(Path()).WriteString(Str(k.Section), Str(k.Key), probe.Text);
        TSettingsFile settings(Path());
        TConfig read;
        ReadConfig(settings, read, true);
        TDocumentSettings document;
        ToDocumentSettings(read, document);
        std::visit(
            [&](auto member, auto field) {
                // Visiting two variants compiles the lambda for each pairing of their types,
                // including pairings no row has. The if constexpr keeps comparisons that would not
                // compile out of it, and a row that really pairs two types fails at run time
                // instead.
                if constexpr (!std::is_same_v<decltype(field), std::monostate>) {
                    if constexpr (std::is_same_v<std::decay_t<decltype(read.*member)>,
                                      std::decay_t<decltype(document.*field)>>)
                        EXPECT_EQ(document.*field, read.*member);
                    else
                        ADD_FAILURE() << "the two fields differ in type";
                }
            },
            k.Field, k.Document);
    }
    // A row that lost its document field would just be skipped above; the count reveals it. It has
    // to change along with the rows that feed documents.
    EXPECT_EQ(fed, 56) << "every document setting the main window knows";
}

} // namespace
