#include "console/batch.h"
#include "console/textfile.h"
#include "platform/core/exception.h"
#include "support/testenv.h"
#include "tools/core/cipher.h"

#include <QDir>
#include <QFile>

namespace {

using korvex::test::ReadFileBytes;
using korvex::test::WriteFileBytes;

class BatchTest : public korvex::test::TempDirTest
{
protected:
    QStringList Run(const QString &command, const QStringList &lines)
    {
        QStringList l = lines;
        AppliquerCommande(command, l, {TempFile(QStringLiteral("f.txt")), false}, Etat,
            [this](const QString &s) { Output << s; });
        return l;
    }

    TEtatExecution Etat;
    QStringList Output;
};

TEST_F(BatchTest, CommandsOnLines)
{
    const QString tenBlanks(10, u' ');
    const struct
    {
        const char *label;
        QString command;
        QStringList in;
        QStringList out;
    } cases[] = {
        {"upper case, every alphabet", "CASSE=MAJUSCULE", {"abc é ω"}, {"ABC É Ω"}},
        {"lower-case command line", "casse=minuscule", {"ABC É"}, {"abc é"}},
        {"blank before keyword does nothing", " CASSE=MAJUSCULE", {"abc"}, {"abc"}},
        {"blank around = does nothing", "CASSE = MAJUSCULE", {"abc"}, {"abc"}},
        {"trim left", "TRIM=LEFT", {"\t x \x01"}, {"x \x01"}},
        {"trim right", "TRIM=RIGHT", {"\t x \x01"}, {"\t x"}},
        {"trim all", "TRIM=ALL", {"\t x \x01"}, {"x"}},
        {"tabs to spaces", "CONVERT=TAB2SPACES", {"a\tb"}, {"a        b"}},
        {"spaces to tab", "CONVERT=SPACES2TAB", {tenBlanks}, {"\t  "}},
        {"duplicate blanks", "DELDUPSP", {" \t\t", "a   b", "a\t \tb"}, {"  ", "a b", "a b"}},
        {"sort ascending", "SORT=ASC", {"b", "A", "a"}, {"A", "a", "b"}},
        {"sort descending", "SORT=DESC", {"b", "A", "a"}, {"b", "a", "A"}},
        {"purge ignores case and second parameter", "PURGER=a=b", {"AbaB", "xa"}, {"bB", "x"}},
        {"purge in one pass", "PURGER=ab", {"aabb"}, {"ab"}},
        {"purge of nothing", "PURGER=", {"abc"}, {"abc"}},
        {"neighbour duplicates", "SUPPRDOUBLON", {"Abc", "abc", "x", "abc"}, {"Abc", "x", "abc"}},
        {"accents", "SUPPRACCENT", {"éèêë àâä ç É"}, {"eeee aaa ç É"}},
        {"columns", "COLONERCSV=;", {"a;bb", "ccc;d"}, {"a  ;bb", "ccc;d "}},
        {"columns without separator", "COLONERCSV", {"a;bb"}, {"a;bb"}},
        {"html markup kept", "HTML=SAUF", {"<b>é</b>"}, {"<b>&eacute;</b>"}},
        {"html to text", "HTML=SANS", {"&lt;&eacute;&gt;"}, {"<é>"}},
        {"blank runs", "SUPPRLGVIDE=DUP", {"a", "", "   ", "", "b"}, {"a", "", "b"}},
        {"all blank lines", "SUPPRLGVIDE=ALL", {"a", "", " \t", "b"}, {"a", "b"}},
        {"empty line after each", "AJOUTLGVIDE", {"a", "b"}, {"a", "", "b", ""}},
        {"comment", ";CASSE=MAJUSCULE", {"abc"}, {"abc"}},
        {"unknown keyword", "FOO=BAR", {"abc"}, {"abc"}},
        {"unknown parameter", "CASSE=GRANDE", {"abc"}, {"abc"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(Run(c.command, c.in), c.out);
    }
}

TEST_F(BatchTest, CipherRoundTripsWithTheTextKey)
{
    const QStringList plain {"Bonjour, le Monde ! 123", ""};
    const QStringList secret = Run(QStringLiteral("CRYPTER"), plain);
    EXPECT_NE(secret, plain);
    EXPECT_EQ(secret[0], vigenere(plain[0], CleTexteParDefaut(), TModeChiffre::Chiffrer));
    EXPECT_EQ(Run(QStringLiteral("DECRYPTER"), secret), plain);
}

TEST_F(BatchTest, LineCountAddsToTheRunTotal)
{
    Run(QStringLiteral("NBLIGNE"), {"a", "b"});
    EXPECT_EQ(Etat.TotalLignes, 2);
    EXPECT_TRUE(Etat.LignesComptees);
    EXPECT_TRUE(Output.isEmpty());
    Run(QStringLiteral("NBLIGNE=details"), {"a", "b", "c"});
    EXPECT_EQ(Etat.TotalLignes, 5);
    EXPECT_EQ(Output, QStringList {"  -> 3"});
}

TEST_F(BatchTest, SplitCommandsWritePartsBesideTheFile)
{
    const QString path = TempFile(QStringLiteral("f.txt"));
    Run(QStringLiteral("SCINDER=FICHIER=3"), {"l0", "l1"});
    EXPECT_EQ(ReadFileBytes(path + ".0"), "l0\r\n");
    EXPECT_EQ(ReadFileBytes(path + ".1"), "l1\r\n");
    EXPECT_EQ(ReadFileBytes(path + ".2"), "");
    EXPECT_FALSE(QFile::exists(path + ".3"));

    for (const QString &part : QDir(TempPath()).entryList({"f.txt.*"}))
        QFile::remove(QDir(TempPath()).filePath(part));
    Run(QStringLiteral("SCINDER=FICHIER=1"), {"l0", "l1"});
    EXPECT_FALSE(QFile::exists(path + ".0"));

    Run(QStringLiteral("SCINDER=X=2"), {"1", "2", "3", "4", "5"});
    EXPECT_EQ(ReadFileBytes(path + ".0"), "1\r\n2\r\n");
    EXPECT_EQ(ReadFileBytes(path + ".1"), "3\r\n4\r\n");
    EXPECT_EQ(ReadFileBytes(path + ".2"), "5\r\n");

    Run(QStringLiteral("SCINDER=X=0"), {"a", "b"});
    EXPECT_EQ(ReadFileBytes(path + ".0"), "a\r\n");
    EXPECT_EQ(ReadFileBytes(path + ".1"), "b\r\n");
}

TEST_F(BatchTest, TextFilesKeepTheirCoding)
{
    const struct
    {
        const char *label;
        QByteArray in;
        QByteArray out; // after a run of no command
    } cases[] = {
        {"UTF-8 with mark, LF", "\xEF\xBB\xBF\xC3\xA9t\xC3\xA9\nx",
            "\xEF\xBB\xBF\xC3\xA9t\xC3\xA9\r\nx\r\n"},
        {"UTF-16LE with mark, CR",
            QByteArray("\xFF\xFE"
                       "a\0\r\0b\0",
                8),
            QByteArray("\xFF\xFE"
                       "a\0\r\0\n\0b\0\r\0\n\0",
                14)},
        {"UTF-16BE with mark", QByteArray("\xFE\xFF\0a", 4), QByteArray("\xFE\xFF\0a\0\r\0\n", 8)},
        {"plain UTF-8 stays UTF-8", "\xC3\xA9t\xC3\xA9\r\n", "\xC3\xA9t\xC3\xA9\r\n"},
        {"8-bit bytes stay", "\xE9t\xE9 \x81\x9D\xFF", "\xE9t\xE9 \x81\x9D\xFF\r\n"},
        {"NUL is an ordinary character", QByteArray("a\0b", 3), QByteArray("a\0b\r\n", 5)},
        {"empty file", "", ""},
    };
    const QString path = TempFile(QStringLiteral("coded.txt"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        WriteFileBytes(path, c.in);
        const TFichierTexte f = LireFichierTexte(path);
        EcrireFichierTexte(path, f.Lignes, f.Codage, f.AvecBom);
        EXPECT_EQ(ReadFileBytes(path), c.out);
    }
}

TEST_F(BatchTest, UndecodableMarkedFileIsRefusedNotDamaged)
{
    const QString path = TempFile(QStringLiteral("bad.txt"));
    WriteFileBytes(path,
        "\xEF\xBB\xBF"
        "ok \xFF\xFE bad");
    EXPECT_THROW(LireFichierTexte(path), EInOutError);
    EXPECT_THROW(LireFichierTexte(TempFile(QStringLiteral("missing.txt"))), EFOpenError);
}

class TraiterFichiersTest : public korvex::test::TempDirTest
{
protected:
    QStringList Run(const QByteArray &commands, const QStringList &files)
    {
        Etat.FichierCommandes = TempFile(QStringLiteral("cmd.txt"));
        Etat.FichierListe = TempFile(QStringLiteral("liste.txt"));
        WriteFileBytes(Etat.FichierCommandes, commands);
        WriteFileBytes(Etat.FichierListe, files.join(u'\n').toUtf8());
        QStringList out;
        TraiterFichiers(Etat, [&](const QString &s) { out << s; });
        return out;
    }

    TEtatExecution Etat;
};

TEST_F(TraiterFichiersTest, ProcessesEveryListedFileInOrder)
{
    const QString a = TempFile(QStringLiteral("a.txt"));
    const QString b = TempFile(QStringLiteral("sub/b.txt"));
    WriteFileBytes(a, "x\ny");
    WriteFileBytes(b, "");
    const QStringList out = Run("; comment\nCASSE=MAJUSCULE\nNBLIGNE=DETAILS\n",
        {a, TempFile("nothere.txt"), QString(), b});
    EXPECT_EQ(out,
        (QStringList {"Traitement de a.txt", "  -> 2", "Traitement de nothere.txt",
            "   fichier introuvable.", "Traitement de ", "   fichier introuvable.",
            "Traitement de b.txt", "  -> 0", "Nombre total de lignes : 2"}));
    EXPECT_EQ(ReadFileBytes(a), "X\r\nY\r\n");
    EXPECT_EQ(ReadFileBytes(b), "");
}

TEST_F(TraiterFichiersTest, CommentsOnlyStillRewritesWithCrLf)
{
    const QString a = TempFile(QStringLiteral("a.txt"));
    WriteFileBytes(a, "x\ry");
    EXPECT_EQ(Run(";rien\n", {a}), QStringList {"Traitement de a.txt"});
    EXPECT_EQ(ReadFileBytes(a), "x\r\ny\r\n");
}

TEST_F(TraiterFichiersTest, MissingListFileIsReported)
{
    Etat.FichierCommandes = TempFile(QStringLiteral("cmd.txt"));
    WriteFileBytes(Etat.FichierCommandes, "NBLIGNE");
    Etat.FichierListe = TempFile(QStringLiteral("absent.txt"));
    QStringList out;
    TraiterFichiers(Etat, [&](const QString &s) { out << s; });
    EXPECT_EQ(out,
        QStringList {"Erreur : le fichier listant les fichiers à traiter est "
                     "introuvable. Tappez \"korvexc /?\" pour obtenir l'aide en ligne."});
}

} // namespace
