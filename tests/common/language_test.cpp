// Language texts, version information and the auto-completion list reader.

#include "common/language.h"
#include "platform/core/textfile.h"
#include "support/testenv.h"

#include <QCoreApplication>

using namespace Qt::Literals::StringLiterals;
using korvex::test::WriteFileBytes;

namespace {

class LanguageTest : public korvex::test::TempDirTest
{
};

TEST_F(LanguageTest, LireTexteLangue)
{
    const QString file = TempFile(u"francais.lng"_s);
    // The "\n" and "\N" in a value are two characters each in the file and come back as CR LF.
    // Section and key are matched without regard to case, and "$1" is passed through.
    WriteFileBytes(file,
        "[Messages]\r\n"
        "deux=Ligne 1\\nLigne 2\\NLigne 3\r\n"
        "arg=Fichier $1 introuvable\r\n"
        "[Libelles]\r\n"
        "accent=\xC3\xA9t\xC3\xA9\r\n");
    EXPECT_EQ(LireTexteLangue(file, u"MESSAGES"_s, u"Deux"_s), u"Ligne 1\r\nLigne 2\r\nLigne 3"_s);
    EXPECT_EQ(LireTexteLangue(file, u"Messages"_s, u"arg"_s), u"Fichier $1 introuvable"_s);
    EXPECT_EQ(LireTexteLangue(file, u"Libelles"_s, u"accent"_s), u"été"_s);
    // A missing key, section or file gives an empty string rather than an error.
    EXPECT_EQ(LireTexteLangue(file, u"Messages"_s, u"absent"_s), QString());
    EXPECT_EQ(LireTexteLangue(file, u"Absente"_s, u"deux"_s), QString());
    EXPECT_EQ(LireTexteLangue(TempFile(u"absent.lng"_s), u"Messages"_s, u"deux"_s), QString());
}

TEST_F(LanguageTest, VersionInformationAndSystemLanguage)
{
    const QString self = QCoreApplication::applicationFilePath();
    // The running test program carries the version it was built with. A key it does not hold, a
    // plain file and a missing file give an empty string.
    EXPECT_EQ(InfoVersionFichier(self, u"FileVersion"_s), QStringLiteral(KORVEX_VERSION));
    EXPECT_EQ(InfoVersionFichier(self, u"CompanyName"_s), QString());
    const QString other = TempFile(u"autre"_s);
    WriteFileBytes(other, "x");
    EXPECT_EQ(InfoVersionFichier(other, u"FileVersion"_s), QString());
    EXPECT_EQ(InfoVersionFichier(TempFile(u"absent"_s), u"FileVersion"_s), QString());

    // The result depends on the machine, so only its bounds are checked.
    const QString lang = LangueSysteme();
    EXPECT_FALSE(lang.isEmpty());
    EXPECT_LE(lang.size(), 49);
}

TEST_F(LanguageTest, ChargerFichierAutoCompletion)
{
    struct Case
    {
        const char *label;
        QByteArray bytes;
        // Options are taken only from before the auto-completion section: in "autocomplete first"
        // the later "x=1" ends up in neither list. Entries keep their own blanks, as "  w2 " does,
        // while empty lines are dropped.
        QStringList options, entries;
    } cases[] = {
        {"options first",
            "[Options]\r\nx=1\r\n\r\n[AutoComplete]\r\na\xC2\xA4"
            "b\r\n",
            {u"x=1"_s}, {u"a¤b"_s}},
        {"autocomplete first",
            "[AutoComplete]\r\na\xC2\xA4"
            "b\r\n[Options]\r\nx=1\r\n",
            {}, {u"a¤b"_s}},
        {"blank lines before, other sections ignored",
            "\r\n\r\nstray\r\n[Other]\r\nz\r\n[options]\r\ncasesensitive=y\r\n[autocomplete]\r\n"
            "\r\nw1\r\n  w2 \r\n[more]\r\nnot this\r\n",
            {u"casesensitive=y"_s}, {u"w1"_s, u"  w2 "_s}},
        {"header with trailing blank is not one", "[Options] \r\nx=1\r\n[AutoComplete]\r\ny\r\n",
            {}, {u"y"_s}},
        {"windows-1252 file", "[AutoComplete]\r\nd\xE9j\xE0\xA4x\r\n", {}, {u"déjà¤x"_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const QString file = TempFile(u"lexer.ac"_s);
        WriteFileBytes(file, c.bytes);
        // The entry already there must survive: the reader appends to the list it is given. The
        // lower-case headers passed below also match "[Options]" and "[AutoComplete]".
        QStringList options {u"kept"_s}, entries;
        ChargerFichierAutoCompletion(file, u"[options]"_s, u"[autocomplete]"_s, options, entries);
        EXPECT_EQ(options, QStringList {u"kept"_s} + c.options);
        EXPECT_EQ(entries, c.entries);
    }
    QStringList a, b;
    // Unlike in LireTexteLangue, a missing file is an error here.
    EXPECT_THROW(ChargerFichierAutoCompletion(
                     TempFile(u"absent.ac"_s), u"[options]"_s, u"[autocomplete]"_s, a, b),
        EFOpenError);
}

} // namespace
