/*
 * Checks how interface texts are filled from a .lng file and whether the shipped files hold the
 * keys the program asks for. The first tests load a TInterfaceTexts from an absent file, from a
 * small file in a temporary folder or from the shipped French one, then read results back by
 * target names such as "action:FileNew1". The later ones gather keys from the language table, from
 * KeysReadAtUse and from a regular-expression scan of the sources, and look them up in the shipped
 * files. Scan and shipped files are both located through SourceRoot, so the source tree must be on
 * disk.
 */
#include "app/language/interfacetexts.h"
#include "app/language/languagetable.h"

#include "platform/core/inifile.h"
#include "support/testenv.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <map>

using korvex::test::TempDirTest;
using korvex::test::WriteFileBytes;

namespace {

// KORVEX_FIXTURES_DIR has to be a string literal, since it is joined to "/../.." at compile time.
// cleanPath then folds the two steps up as plain text: /src/tests/fixtures/../.. becomes /src.
QString SourceRoot()
{
    return QDir::cleanPath(QStringLiteral(KORVEX_FIXTURES_DIR "/../.."));
}

QString LanguageFile(const char *name)
{
    return SourceRoot() + QStringLiteral("/data/langues/") + QString::fromLatin1(name);
}

class LanguageTest : public TempDirTest
{
protected:
    // The file name is fixed, so a second call overwrites the file of the first. A test that needs
    // two contents loads one before it writes the next.
    QString Lng(const QByteArray &text) const
    {
        const QString path = TempFile(QStringLiteral("langues/test.lng"));
        WriteFileBytes(path, text);
        return path;
    }
};

TEST(LanguageTable, ReadsPerSection)
{
    // operator[] starts an unseen section at 0, so a section gone from the table fails on its
    // count. The seven counts below add up to 582, the expected total, which leaves no room for a
    // Read step in an eighth section.
    std::map<QString, int> reads;
    int total = 0;
    for (const TLanguageEntry &e : LanguageTable())
        if (e.Step == TLanguageStep::Read) {
            ++reads[LanguageString(e.Section)];
            ++total;
        }
    EXPECT_EQ(total, 582);
    EXPECT_EQ(reads[QStringLiteral("Actions")], 278);
    EXPECT_EQ(reads[QStringLiteral("Menus")], 70);
    EXPECT_EQ(reads[QStringLiteral("TitresFenetres")], 17);
    EXPECT_EQ(reads[QStringLiteral("Divers")], 15);
    EXPECT_EQ(reads[QStringLiteral("Boutons")], 28);
    EXPECT_EQ(reads[QStringLiteral("Libelles")], 173);
    EXPECT_EQ(reads[QStringLiteral("Messages")], 1);
}

TEST_F(LanguageTest, WithoutFileEveryTextIsItsFrenchDefault)
{
    TInterfaceTexts texts;
    // This test does not write absent.lng, so the texts read below come from the table's defaults.
    texts.ChargerLangue(TempFile(QStringLiteral("langues/absent.lng")));
    for (const TLanguageEntry &e : LanguageTable()) {
        if (e.Step != TLanguageStep::Read)
            continue;
        const QString target = LanguageString(e.Target);
        EXPECT_FALSE(LanguageString(e.Default).contains(u'&')) << target.toStdString();
        // NouveauModele is left out because its caption is empty by default, as the check on
        // action:actNouveauModele below confirms.
        if (target.startsWith(QLatin1String("action:"))
            && LanguageString(e.Key) != u"NouveauModele") {
            EXPECT_FALSE(texts.Value(target).isEmpty()) << target.toStdString();
        }
    }
    EXPECT_EQ(texts.Value(QStringLiteral("action:FileNew1")), QStringLiteral("Nouveau"));
    EXPECT_EQ(texts.Value(QStringLiteral("hint:FileNew1")), QStringLiteral("Nouveau"));
    EXPECT_EQ(texts.Value(QStringLiteral("action:actNouveauModele")), QString());
    EXPECT_FALSE(texts.Has(QStringLiteral("hint:ecSearchNext1"))) << "editor commands keep theirs";
    // libRepertoire and libDirectory have different defaults, although a single key of a file
    // replaces both.
    EXPECT_EQ(texts.Field(QStringLiteral("libRepertoire")), QString::fromUtf8("Répertoires"));
    EXPECT_EQ(texts.Field(QStringLiteral("libDirectory")), QString::fromUtf8("Répertoire :"));
    EXPECT_EQ(texts.Field(QStringLiteral("libMargeDroite")), QStringLiteral(" Marge de droite"));
    EXPECT_EQ(texts.Field(QStringLiteral("sanstitre")), QStringLiteral("Sans titre"));
    // Compared as one list, so that a failure shows the four captions together and in button
    // order.
    const QStringList buttons = {texts.Value(QStringLiteral("comp:Tform9.BitBtn1")),
        texts.Value(QStringLiteral("comp:Tform9.BitBtn2")),
        texts.Value(QStringLiteral("comp:Tform9.BitBtn3")),
        texts.Value(QStringLiteral("comp:Tform9.BitBtn4"))};
    EXPECT_EQ(buttons, QStringList({"Dossier", "Rechercher", "Enregistrer", "Stopper"}));
    EXPECT_EQ(texts.Value(QStringLiteral("menu:Outilsutilisateur1")),
        QString::fromUtf8("Outils de l'utilisateur"));
    EXPECT_EQ(texts.Value(QStringLiteral("comp:SyntReplaceDialog1.NoSearchMsg")),
        QString::fromUtf8("La chaine \"%s\" non trouvée."));
    EXPECT_FALSE(texts.Lookup()) << "no file: the texts read at use are the built-in ones";
}

// The Exporter sub-menu names its formats: captions, never the keys that name the commands.
TEST_F(LanguageTest, ExportCommandsReadAsCaptions)
{
    for (const QString &file :
        {TempFile(QStringLiteral("langues/absent.lng")), LanguageFile("francais.lng")}) {
        SCOPED_TRACE(file.toStdString());
        TInterfaceTexts texts;
        texts.ChargerLangue(file);
        EXPECT_EQ(texts.Value(QStringLiteral("action:actExportHTML")), QStringLiteral("HTML"));
        EXPECT_EQ(texts.Value(QStringLiteral("action:actExportRTF")), QStringLiteral("RTF"));
    }
}

TEST_F(LanguageTest, OneKeyOfTheFileServesBothSpellings)
{
    TInterfaceTexts texts;
    // [LIBELLES] differs in case from the table's "Libelles" and must match all the same. The
    // doubled backslash puts the two characters \n into the file, not a line break.
    texts.ChargerLangue(
        Lng("[LIBELLES]\r\nrepertoire=Dir\r\n[Actions]\r\nGestionUtilisateur=Tools\r\n"
            "[Messages]\r\nmsg=a\\nb\r\n"));
    EXPECT_EQ(texts.Field(QStringLiteral("libRepertoire")), QStringLiteral("Dir"));
    EXPECT_EQ(texts.Field(QStringLiteral("libDirectory")), QStringLiteral("Dir"));
    // The file has no line for this text, so the default stays even though a file was loaded.
    EXPECT_EQ(texts.Field(QStringLiteral("libFilename")), QStringLiteral("Nom du fichier :"));
    EXPECT_EQ(texts.Value(QStringLiteral("menu:Outilsutilisateur1")), QStringLiteral("Tools"))
        << "no \"...\": the whole caption";
    // Once a file is loaded the lookup is set. It ignores case in section and key, and turns the
    // two characters \n into CR LF.
    const TUiTextLookup lookup = texts.Lookup();
    ASSERT_TRUE(lookup);
    EXPECT_EQ(lookup(QStringLiteral("messages"), QStringLiteral("MSG")), QStringLiteral("a\r\nb"));
}

TEST_F(LanguageTest, ActionsReadAfterTheHintStepKeepTheirEarlierCaptionAsHint)
{
    // The same object is loaded twice on purpose: the hint of actConsoleEffacer is the caption
    // held before the load, so the first load still shows the built-in text and the second shows
    // "Un". FileNew1 has its caption read before the hints are set, so its hint is already "N2".
    TInterfaceTexts texts;
    texts.ChargerLangue(Lng("[Actions]\r\nConsoleEffacer=Un\r\nfichierNouveau=N1\r\n"));
    EXPECT_EQ(texts.Value(QStringLiteral("action:actConsoleEffacer")), QStringLiteral("Un"));
    EXPECT_EQ(texts.Value(QStringLiteral("hint:actConsoleEffacer")),
        QString::fromUtf8("Effacer le résultat de l'exécution"));
    texts.ChargerLangue(Lng("[Actions]\r\nConsoleEffacer=Deux\r\nfichierNouveau=N2\r\n"));
    EXPECT_EQ(texts.Value(QStringLiteral("action:actConsoleEffacer")), QStringLiteral("Deux"));
    EXPECT_EQ(texts.Value(QStringLiteral("hint:actConsoleEffacer")), QStringLiteral("Un"));
    EXPECT_EQ(texts.Value(QStringLiteral("hint:FileNew1")), QStringLiteral("N2"));
}

TEST_F(LanguageTest, ChoiceOfTheFile)
{
    const QString dir = TempFile(QStringLiteral("langues"));
    QDir().mkpath(dir);
    // francais.lng is not created in this test, yet its path is expected back: the French choice
    // does not depend on the file being there.
    const QString fr = dir + QStringLiteral("/francais.lng");
    const QString en = dir + QStringLiteral("/english.lng");
    const QString french = QString::fromUtf8("français (France)");
    const QString english = QStringLiteral("American English (United States)");
    // Must run before english.lng is written below, or the English system would get the English
    // file.
    EXPECT_EQ(ChoisirFichierLangue(dir, QString(), english), fr) << "no english.lng";
    WriteFileBytes(en, "[Actions]\r\n");
    // A value that is not blank wins over the system language. Of "../../etc/x.lng" the file name
    // alone is kept, which gives x.lng inside dir although no such file exists there.
    struct Case
    {
        const char *Label;
        QString Langue, System, Expected;
    } cases[] = {
        {"English system, no value", QString(), english, en},
        {"blank value", QStringLiteral("  "), english, en},
        {"French system", QString(), french, fr},
        {"C locale: no language", QString(), QStringLiteral("C"), fr},
        {"a value wins", QStringLiteral("francais.lng"), english, fr},
        {"a value of another folder", QStringLiteral("../../etc/x.lng"), english,
            dir + QStringLiteral("/x.lng")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Label);
        EXPECT_EQ(ChoisirFichierLangue(dir, c.Langue, c.System), c.Expected);
    }
}

// The keys the program names in UiText calls: a literal or a constant of the same file for the
// section, a literal key. Calls that compute their key are not found here.
QSet<QString> KeysNamedInSources()
{
    // Two capture groups, one for the QStringLiteral form and one for the u"..." form. The \\.
    // branch steps over escaped characters, so an escaped quote does not end the literal.
    const QString lit = QString::fromUtf8(
        R"re((?:QStringLiteral\(\s*"((?:[^"\\]|\\.)*)"\s*\)|u"((?:[^"\\]|\\.)*)"(?:_s)?))re");
    // A third group takes a bare identifier. With two arguments, the call pattern has groups 1 to
    // 3 for the section and 4 to 6 for the key.
    const QString arg = QStringLiteral("(?:%1|(\\w+))").arg(lit);
    const QRegularExpression call(
        QStringLiteral("\\bUiText\\(\\s*%1\\s*,\\s*%2\\s*,").arg(arg, arg));
    const QRegularExpression constant(QStringLiteral("(\\w+)\\s*(?:=\\s*|\\()\\s*%1").arg(lit));
    QSet<QString> keys;
    // The tests folder is not in the list, so keys made up for tests are not demanded of the
    // shipped files.
    for (const char *folder :
        {"platform", "engine", "common", "documents", "app", "tools", "panels", "console"}) {
        QDirIterator it(SourceRoot() + u'/' + QString::fromLatin1(folder),
            {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
            QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QString text = QString::fromUtf8(file.readAll());
            // Filled afresh for each file and before the calls are matched, since a call may name
            // a constant. The first definition of a name wins.
            QHash<QString, QString> constants;
            for (auto m = constant.globalMatch(text); m.hasNext();) {
                const auto c = m.next();
                // captured() is null for a group that took no part in the match, while an empty
                // literal is empty but not null. That tells which of the two forms matched.
                const QString value = c.captured(2).isNull() ? c.captured(3) : c.captured(2);
                if (!constants.contains(c.captured(1)))
                    constants.insert(c.captured(1), value);
            }
            for (auto m = call.globalMatch(text); m.hasNext();) {
                const auto c = m.next();
                // An identifier not found among the constants gives an empty section, and the call
                // is then dropped.
                const QString section = !c.captured(1).isNull() ? c.captured(1)
                    : !c.captured(2).isNull()                   ? c.captured(2)
                                                                : constants.value(c.captured(3));
                // Group 6, a key given as an identifier, is not used: such a call leaves the key
                // empty and is dropped.
                const QString key = !c.captured(4).isNull() ? c.captured(4) : c.captured(5);
                if (!section.isEmpty() && !key.isEmpty())
                    keys.insert(section + u'/' + key);
            }
        }
    }
    return keys;
}

// Entries have the form "Actions/fichierNouveau". The set merges a key found by several routes,
// but spellings that differ in case stay apart.
QSet<QString> EveryKeyTheProgramReads()
{
    QSet<QString> keys = KeysNamedInSources();
    for (const TLanguageEntry &e : LanguageTable())
        if (e.Step == TLanguageStep::Read)
            keys.insert(LanguageString(e.Section) + u'/' + LanguageString(e.Key));
    for (const TLanguageKey &k : KeysReadAtUse())
        keys.insert(LanguageString(k.Section) + u'/' + LanguageString(k.Key));
    return keys;
}

TEST(LanguageFiles, FrenchFileHoldsEveryKeyTheProgramReads)
{
    const QSet<QString> keys = EveryKeyTheProgramReads();
    // Keeps the test from passing on a nearly empty set. The table has 582 Read steps, so at least
    // 69 keys must come from the other two sources.
    EXPECT_GT(keys.size(), 650);
    EXPECT_EQ(KeysReadAtUse().size(), 94u);
    TMemIniFile french(LanguageFile("francais.lng"));
    QStringList missing;
    for (const QString &k : keys) {
        // Split at the first slash, so a key may contain one but a section may not.
        const qsizetype slash = k.indexOf(u'/');
        if (!french.ValueExists(k.left(slash), k.mid(slash + 1)))
            missing << k;
    }
    // The order of a QSet can change between runs; sorting keeps the failure message stable.
    missing.sort();
    EXPECT_TRUE(missing.isEmpty()) << missing.join(u' ').toStdString();
}

} // namespace

namespace {

// The comparison goes one way: a key that exists in the English file alone does not fail.
TEST(LanguageFiles, EnglishFileHasTheKeysOfTheFrenchOne)
{
    TMemIniFile french(LanguageFile("francais.lng"));
    TMemIniFile english(LanguageFile("english.lng"));
    QStringList sections, missing;
    french.ReadSections(sections);
    for (const QString &section : sections) {
        QStringList keys;
        french.ReadSection(section, keys);
        for (const QString &key : keys)
            if (!english.ValueExists(section, key))
                missing << section + u'/' + key;
    }
    // A French file that could not be read would give no sections and so nothing missing; this
    // count catches that.
    EXPECT_GT(sections.size(), 7);
    EXPECT_TRUE(missing.isEmpty()) << missing.join(u' ').toStdString();
    // Read straight from the file, so the "&" of the caption is still there.
    EXPECT_EQ(english.ReadString(QStringLiteral("Actions"), QStringLiteral("fichierNouveau"), {}),
        QStringLiteral("&New"));
}

} // namespace
