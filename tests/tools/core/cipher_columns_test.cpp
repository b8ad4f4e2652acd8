/*
 * Checks a letter-shifting cipher, the key it can take from the settings, and a tool that pads
 * separated text into columns. Cipher texts go through both directions with the same key, so
 * deciphering must undo enciphering exactly.
 */
#include "support/testenv.h"
#include "tools/core/cipher.h"
#include "tools/core/columns.h"

#include <QDir>

namespace {

TEST(Vigenere, ClassicalTableWithCaseKept)
{
    // The key letter gives the shift, counted from A as 0: L moves A by 11 to L, E moves T by 4 to
    // X. Key case makes no difference, and characters outside the plain alphabet, é included, pass
    // through.
    const struct
    {
        const char *text;
        const char *key;
        const char *enciphered;
    } cases[] = {
        {"ATTACKATDAWN", "LEMON", "LXFOPVEFRNHR"},
        {"attack at dawn", "LEMON", "lxfopv mh oeib"}, // the key advances on blanks too
        {"Hello, World!", "abc", "Hfnlp, Xqrmf!"},
        {"123 é", "KEY", "123 é"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        const QString key = QString::fromUtf8(c.key);
        const QString secret = vigenere(text, key, TModeChiffre::Chiffrer);
        EXPECT_EQ(secret, QString::fromUtf8(c.enciphered));
        EXPECT_EQ(vigenere(secret, key, TModeChiffre::Dechiffrer), text);
    }
}

TEST(Vigenere, KeysWithDigitsAndSymbolsStillRoundTrip)
{
    // No exact output is pinned for such a key, only that letters stay letters and the text comes
    // back.
    const QString key = QStringLiteral("k3y!#Z");
    const QString text = QStringLiteral("Mot de passe: AbcXyz 42");
    const QString secret = vigenere(text, key, TModeChiffre::Chiffrer);
    for (qsizetype i = 0; i < text.size(); ++i)
        EXPECT_EQ(secret[i].isLetter(), text[i].isLetter()) << i;
    EXPECT_EQ(vigenere(secret, key, TModeChiffre::Dechiffrer), text);
}

class CleTexteTest : public korvex::test::TempDirTest
{
};

TEST_F(CleTexteTest, ComesFromTheSettingsOrTheDefault)
{
    // The default has to be checked before the settings file is written, since the file then takes
    // precedence.
    EXPECT_EQ(CleTexteParDefaut().size(), 21);
    EXPECT_EQ(CleTexte(), CleTexteParDefaut());
    korvex::test::WriteFileBytes(
        QDir(qEnvironmentVariable("XDG_CONFIG_HOME")).filePath("korvex/korvex.ini"),
        "[Chiffrement]\ncleTexte=MaCle\n");
    EXPECT_EQ(CleTexte(), u"MaCle");
}

TEST(AlignerColonnes, FillsEveryFieldToItsColumnWidth)
{
    // A column is as wide as its longest field: ccc makes a into a plus two blanks. A line without
    // separator counts as a first field, so long widens that column to four. Output lines end in
    // CRLF whatever the input used, the last one too, but empty text stays empty. With :: as
    // separator, a single colon is ordinary text.
    const struct
    {
        const char *label;
        const char *text;
        const char *separator;
        const char *expected;
    } cases[] = {
        {"last field filled too", "a;bb\nccc;d", ";", "a  ;bb\r\nccc;d \r\n"},
        {"empty first field", ";b;c\r\nxx;y;z", ";", "  ;b;c\r\nxx;y;z\r\n"},
        {"line without separator", "a;b\nlong\n", ";", "a   ;b\r\nlong\r\n"},
        {"empty line stays empty", "a;b\n\nc;d", ";", "a;b\r\n\r\nc;d\r\n"},
        {"two-character separator", "a::b:c\nxyz::d", "::", "a  ::b:c\r\nxyz::d  \r\n"},
        {"empty text", "", ";", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(AlignerColonnes(QString::fromUtf8(c.text), QString::fromUtf8(c.separator)),
            QString::fromUtf8(c.expected));
    }
}

} // namespace
