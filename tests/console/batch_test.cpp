/*
 * Checks the batch commands at three levels: on lines held in memory, on single files read and
 * written back, and on whole runs driven by a command file and a list of files. LireFichierTexte
 * turns bytes into lines and a form (coding and line end); AppliquerCommande changes the lines,
 * and EncoderLignes makes bytes of them again with that form. Two fixtures hold a TEtatExecution,
 * so totals carry over between calls of Run within a test. The larger tests work out the expected
 * result by a plainer method, from fixed data or fixed seeds, so a failure repeats.
 */
#include "console/batch.h"
#include "console/textfile.h"
#include "console/tri.h"
#include "platform/core/exception.h"
#include "support/testenv.h"
#include "tools/core/cipher.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QStringEncoder>

#include <sys/statvfs.h>

namespace {

using korvex::test::ReadFileBytes;
using korvex::test::WriteFileBytes;

// The encoder hands out its bytes in pieces, which the callback joins. A failed encoding is
// recorded as a test failure here, and the bytes gathered so far are still returned.
QByteArray Encoder(const TTexteLignes &texte, const TFormeFichier &forme)
{
    QByteArray out;
    EXPECT_TRUE(EncoderLignes(texte, forme, false, [&](QByteArrayView piece) {
        out.append(piece);
        return true;
    }));
    return out;
}

class BatchTest : public korvex::test::TempDirTest
{
protected:
    // The lines come straight from the list; the path serves the split commands, which name their
    // parts after it. Forme is taken as it stands at the call, so a test may change it between two
    // runs.
    QStringList Run(const QString &command, const QStringList &lines)
    {
        TTexteLignes t = TTexteLignes::DepuisListe(lines);
        AppliquerCommande(command, t, CibleDe(TempFile(QStringLiteral("f.txt")), Forme), Etat,
            [this](const QString &s) { Output << s; });
        return t.VersListe();
    }

    TFormeFichier Forme;
    // Neither this nor Output is cleared between runs, so counts and messages pile up within one
    // test.
    TEtatExecution Etat;
    QStringList Output;
};

TEST_F(BatchTest, CommandsOnLines)
{
    // Ten blanks become a tab and two blanks. Groups of eight count from where the run of blanks
    // begins, not from tab stops: "a" followed by 17 blanks gives two tabs and one blank.
    const QString tenBlanks(10, u' ');
    const struct
    {
        const char *label;
        // Keywords and parameters ignore case, but a blank before the keyword or around '=' makes
        // the line a command that does nothing. Only the first parameter of PURGER counts:
        // "PURGER=a=b" removes 'a' and 'A' and leaves 'b'.
        QString command;
        QStringList in;
        // Purging "aabb" of "ab" leaves the "ab" that the removal itself formed, unlike
        // SupprimerTexte, which scans again.
        QStringList out;
    } cases[] = {
        {"upper case, every alphabet", "CASSE=MAJUSCULE", {"abc é ω 𐐨"}, {"ABC É Ω 𐐀"}},
        {"upper case maps one character to one", "CASSE=MAJUSCULE", {"straße ŉ"}, {"STRAßE ŉ"}},
        {"lower-case command line", "casse=minuscule", {"ABC É 𐐀"}, {"abc é 𐐨"}},
        {"blank before keyword does nothing", " CASSE=MAJUSCULE", {"abc"}, {"abc"}},
        {"blank around = does nothing", "CASSE = MAJUSCULE", {"abc"}, {"abc"}},
        {"trim left", "TRIM=LEFT", {"\t x \x01", "  "}, {"x \x01", ""}},
        {"trim right", "TRIM=RIGHT", {"\t x \x01", "  "}, {"\t x", ""}},
        {"trim all", "TRIM=ALL", {"\t x \x01"}, {"x"}},
        {"tabs to spaces", "CONVERT=TAB2SPACES", {"a\tb", "\t", "c"},
            {"a        b", "        ", "c"}},
        {"spaces to tab", "CONVERT=SPACES2TAB", {tenBlanks, "a" + QString(17, u' ') + "b"},
            {"\t  ", "a\t\t b"}},
        {"duplicate blanks", "DELDUPSP", {" \t\t", "a   b", "a\t \tb"}, {"  ", "a b", "a b"}},
        {"sort ascending", "SORT=ASC", {"b", "A", "a"}, {"A", "a", "b"}},
        {"sort descending", "SORT=DESC", {"b", "A", "a"}, {"b", "a", "A"}},
        {"sort beyond the first four units", "SORT=ASC",
            {"abcdz", "abcd", "abcda", "", QString::fromUtf8("ab\0", 3), "ab", "abcd"},
            {"", "ab", QString::fromUtf8("ab\0", 3), "abcd", "abcd", "abcda", "abcdz"}},
        {"sort by code unit", "SORT=ASC", {"\uFFFF", "😀", "é", "Z"}, {"Z", "é", "😀", "\uFFFF"}},
        {"purge ignores case and second parameter", "PURGER=a=b", {"AbaB", "xa"}, {"bB", "x"}},
        {"purge in one pass", "PURGER=ab", {"aabb"}, {"ab"}},
        {"purge of nothing", "PURGER=", {"abc"}, {"abc"}},
        {"neighbour duplicates", "SUPPRDOUBLON", {"Abc", "abc", "x", "abc"}, {"Abc", "x", "abc"}},
        {"duplicates ignore ASCII case only", "SUPPRDOUBLON", {"é", "É", "É"}, {"é", "É"}},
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

// Each of the four loops replaces its pair, over the whole line, until none is left.
QString DelDupSpAsWritten(QString s)
{
    // The order of the pairs is part of the result. "a\t \tb" passes the first two loops, then "\t
    // " gives "a \tb" and " \t" gives "a b". In " \t\t" the tabs turn into a blank after the loop
    // for double blanks has ended, so two blanks remain.
    for (const char *p : {"  ", "\t\t", "\t ", " \t"})
        while (s.contains(QLatin1String(p)))
            s.replace(QLatin1String(p), QStringLiteral(" "));
    return s;
}

TEST_F(BatchTest, DuplicateBlanksMatchRepeatedReplacementOnEveryShortLine)
{
    const QChar alphabet[] = {u' ', u'\t', u'a'};
    QStringList lines;
    for (int length = 0; length <= 8; ++length) {
        int total = 1;
        for (int i = 0; i < length; ++i)
            total *= 3;
        // Each number below 3^length is one line, its base-3 digits choosing the characters from
        // the lowest digit up: with length 3, code 5 gives 'a', tab, blank. Always taking as many
        // digits as the length keeps leading zeros, which are blanks. The lengths 0 to 8 make 9841
        // lines.
        for (int code = 0; code < total; ++code) {
            QString s;
            for (int i = 0, rest = code; i < length; ++i, rest /= 3)
                s += alphabet[rest % 3];
            lines << s;
        }
    }
    const QStringList reduced = Run(QStringLiteral("DELDUPSP"), lines);
    ASSERT_EQ(reduced.size(), lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i)
        ASSERT_EQ(reduced[i], DelDupSpAsWritten(lines[i])) << "line " << i;
}

TEST_F(BatchTest, SortGivesOrdinalOrder)
{
    QRandomGenerator random(20260101);
    QStringList lines;
    for (int i = 0; i < 3000; ++i) {
        QString s;
        const int length = random.bounded(9);
        // NUL and U+FFFF are among the seven units, so a comparison that stops at a NUL or
        // mistakes a short line for a padded one shows up.
        for (int k = 0; k < length; ++k)
            s += QChar(char16_t(u"\0a\tbB\xE9\xFFFF"[random.bounded(7)]));
        lines << s;
    }
    QStringList expected = lines;
    std::sort(expected.begin(), expected.end(),
        [](const QString &a, const QString &b) { return QString::compare(a, b) < 0; });
    EXPECT_EQ(Run(QStringLiteral("SORT=ASC"), lines), expected);
    // Equal lines cannot be told apart, so the reverse of the ascending order is the one correct
    // descending result.
    std::reverse(expected.begin(), expected.end());
    EXPECT_EQ(Run(QStringLiteral("SORT=DESC"), lines), expected);
}

// Enough lines for the sort to share its work out, sharing long beginnings (so keys run out
// many times over), with many identical lines, lines that are beginnings of others, NUL units
// and units above the surrogates.
TEST_F(BatchTest, LargeSortGivesOrdinalOrder)
{
    QRandomGenerator random(20261216);
    const QString debuts[] = {QString(), QStringLiteral("2026-12-16 13:30:01 INFO "),
        QString(40, u'x'), QStringLiteral("\uFFFF😀"), QString(3, QChar())};
    QStringList lines;
    for (int i = 0; i < 120000; ++i) {
        QString s = debuts[random.bounded(5)];
        // About half the lines get at most two units after their beginning, which yields many
        // identical ones; the others get up to eleven.
        const int length = random.bounded(random.bounded(2) ? 3 : 12);
        for (int k = 0; k < length; ++k)
            s += QChar(char16_t(u"\0aB\xE9 \xFFFF"[random.bounded(6)]));
        lines << s;
    }
    QStringList expected = lines;
    std::sort(expected.begin(), expected.end(),
        [](const QString &a, const QString &b) { return QString::compare(a, b) < 0; });
    EXPECT_EQ(Run(QStringLiteral("SORT=ASC"), lines), expected);
    std::reverse(expected.begin(), expected.end());
    EXPECT_EQ(Run(QStringLiteral("SORT=DESC"), lines), expected);
    // All alike: one bucket takes every line.
    const QStringList same(50000, QString(30, u'z'));
    // The single different line comes last and has to end up first.
    EXPECT_EQ(Run(QStringLiteral("SORT=ASC"), same + QStringList {QStringLiteral("a")}),
        QStringList {QStringLiteral("a")} + same);
}

// The sort in the spans' own memory (short keys) and the one with keys of its own (kept for
// texts of 2^32 units or more) give the same order: both ways round, past the four units a key
// holds, with equal beginnings, surrogate pairs and units above them, alone and shared out.
TEST_F(BatchTest, ShortAndWideSortKeysGiveTheSameOrder)
{
    QRandomGenerator random(20261218);
    const QString debuts[] = {QString(), QStringLiteral("abcdefgh"), QStringLiteral("\uFFFF😀"),
        QStringLiteral("😀😀"), QString(2, QChar())};
    for (const int count : {500, 70000}) {
        QStringList lines;
        for (int i = 0; i < count; ++i) {
            QString s = debuts[random.bounded(5)];
            const int length = random.bounded(10);
            // High and low surrogates are drawn separately, so lone halves occur as well as pairs.
            for (int k = 0; k < length; ++k)
                s += QChar(char16_t(u"\0aB\xE9\xD83D\xDE00\xFFFF"[random.bounded(7)]));
            lines << s;
        }
        QStringList expected = lines;
        std::sort(expected.begin(), expected.end(),
            [](const QString &a, const QString &b) { return QString::compare(a, b) < 0; });
        for (const bool descendant : {false, true}) {
            SCOPED_TRACE(
                testing::Message() << count << (descendant ? " descending" : " ascending"));
            TTexteLignes courtes = TTexteLignes::DepuisListe(lines);
            TTexteLignes larges = TTexteLignes::DepuisListe(lines);
            ASSERT_TRUE(TrierLignes(courtes, descendant));
            // The limit of 0 makes this text count as too large for short keys, so the sort with
            // wide keys runs on a size a test can hold.
            ASSERT_TRUE(TrierLignes(larges, descendant, 0));
            QStringList want = expected;
            if (descendant)
                std::reverse(want.begin(), want.end());
            EXPECT_EQ(courtes.VersListe(), want);
            EXPECT_EQ(larges.VersListe(), want);
        }
    }
}

TEST_F(BatchTest, CipherRoundTripsWithTheTextKey)
{
    const QStringList plain {"Bonjour, le Monde ! 123", ""};
    const QStringList secret = Run(QStringLiteral("CRYPTER"), plain);
    EXPECT_NE(secret, plain);
    // A round trip alone would also pass if both commands shared a wrong key, so the first line is
    // compared with the cipher called directly.
    EXPECT_EQ(secret[0], vigenere(plain[0], CleTexteParDefaut(), TModeChiffre::Chiffrer));
    EXPECT_EQ(Run(QStringLiteral("DECRYPTER"), secret), plain);
}

TEST_F(BatchTest, LineCountAddsToTheRunTotal)
{
    Run(QStringLiteral("NBLIGNE"), {"a", "b"});
    EXPECT_EQ(Etat.TotalLignes, 2);
    EXPECT_TRUE(Etat.LignesComptees);
    EXPECT_TRUE(Output.isEmpty());
    // The total carries on from the two lines before: 2 + 3 is 5. Only the form with "details"
    // gives a message, and that holds the count of this text alone.
    Run(QStringLiteral("NBLIGNE=details"), {"a", "b", "c"});
    EXPECT_EQ(Etat.TotalLignes, 5);
    EXPECT_EQ(Output, QStringList {"  -> 3"});
}

TEST_F(BatchTest, SplitCommandsWritePartsBesideTheFile)
{
    const QString path = TempFile(QStringLiteral("f.txt"));
    // FICHIER gives the number of parts, so two lines in three parts leave the last one empty; X
    // gives the lines per part, so the five lines further down, at 2 each, make 2, 2 and 1.
    Run(QStringLiteral("SCINDER=FICHIER=3"), {"l0", "l1"});
    EXPECT_EQ(ReadFileBytes(path + ".0"), "l0\r\n");
    EXPECT_EQ(ReadFileBytes(path + ".1"), "l1\r\n");
    EXPECT_EQ(ReadFileBytes(path + ".2"), "");
    EXPECT_FALSE(QFile::exists(path + ".3"));

    // Parts left from the first split would make the check for a missing ".0" fail.
    for (const QString &part : QDir(TempPath()).entryList({"f.txt.*"}))
        QFile::remove(QDir(TempPath()).filePath(part));
    // A single part would only repeat the whole text, and none is written.
    Run(QStringLiteral("SCINDER=FICHIER=1"), {"l0", "l1"});
    EXPECT_FALSE(QFile::exists(path + ".0"));

    Forme.FinDeLigne = QStringLiteral("\n"); // parts follow their source
    Run(QStringLiteral("SCINDER=X=2"), {"1", "2", "3", "4", "5"});
    EXPECT_EQ(ReadFileBytes(path + ".0"), "1\n2\n");
    EXPECT_EQ(ReadFileBytes(path + ".1"), "3\n4\n");
    EXPECT_EQ(ReadFileBytes(path + ".2"), "5\n");

    // Zero lines per part is taken as one.
    Run(QStringLiteral("SCINDER=X=0"), {"a", "é"});
    EXPECT_EQ(ReadFileBytes(path + ".0"), "a\n");
    EXPECT_EQ(ReadFileBytes(path + ".1"), "\xE9\n"); // 8-bit unless the source is plain UTF-8
}

TEST_F(BatchTest, SplitIntoMorePartsThanTheFileSystemHoldsIsRefusedUpFront)
{
    struct statvfs fs
    {
    };
    ASSERT_EQ(::statvfs(QFile::encodeName(TempPath()).constData(), &fs), 0);
    // A file system without a fixed number of inodes may report 0 in total. Then, or with enough
    // of them free, the count need not be refused and there is nothing to check.
    if (fs.f_files == 0 || fs.f_favail >= 2000000000u)
        GTEST_SKIP() << "the file system has no inode limit below the count";
    const QString path = TempFile(QStringLiteral("f.txt"));
    try {
        Run(QStringLiteral("SCINDER=FICHIER=2000000000"), {"a", "b"});
        FAIL() << "no error";
    } catch (const EFCreateError &e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("2000000000 fichiers")))
            << e.Message().toStdString();
    }
    // No part may be left behind: the refusal comes before the first one is created.
    EXPECT_EQ(QDir(TempPath()).entryList({"f.txt.*"}), QStringList());
}

class TextFileTest : public korvex::test::TempDirTest
{
protected:
    // Errors raised while reading pass through to the caller, which the refusal cases rely on.
    TFichierTexte Read(const QByteArray &bytes)
    {
        const QString path = TempFile(QStringLiteral("coded.txt"));
        WriteFileBytes(path, bytes);
        return LireFichierTexte(path);
    }
};

TEST_F(TextFileTest, WrittenBackWithTheirCodingAndLineEnd)
{
    const struct
    {
        const char *label;
        // Lengths are given where the bytes hold a NUL, which would otherwise end the literal.
        // Some marks stand in a literal of their own because a following "a" would be read as a
        // hexadecimal digit.
        QByteArray in;
        // Only the case with mixed line ends differs from its input: they all become the first
        // kind found. The first mark belongs to the form, while a second one is kept as a
        // character of the text.
        QByteArray out; // the text as read, written back
    } cases[] = {
        {"UTF-8 with mark, LF, no final break", "\xEF\xBB\xBF\xC3\xA9t\xC3\xA9\nx",
            "\xEF\xBB\xBF\xC3\xA9t\xC3\xA9\nx"},
        {"UTF-16LE with mark, CR",
            QByteArray("\xFF\xFE"
                       "a\0\r\0b\0\r\0",
                10),
            QByteArray("\xFF\xFE"
                       "a\0\r\0b\0\r\0",
                10)},
        {"UTF-16BE with mark", QByteArray("\xFE\xFF\0a", 4), QByteArray("\xFE\xFF\0a", 4)},
        {"a second mark is a character", "\xEF\xBB\xBF\xEF\xBB\xBFx", "\xEF\xBB\xBF\xEF\xBB\xBFx"},
        {"a second UTF-16 mark too", QByteArray("\xFF\xFE\xFF\xFEx\0", 6),
            QByteArray("\xFF\xFE\xFF\xFEx\0", 6)},
        {"plain UTF-8 stays UTF-8", "\xC3\xA9t\xC3\xA9\r\n", "\xC3\xA9t\xC3\xA9\r\n"},
        {"8-bit bytes stay", "\xE9t\xE9 \x81\x9D\xFF", "\xE9t\xE9 \x81\x9D\xFF"},
        {"mixed ends take the first", "a\nb\r\nc\rd\n", "a\nb\nc\nd\n"},
        {"empty file", "", ""},
        {"a mark alone", "\xEF\xBB\xBF", "\xEF\xBB\xBF"},
        {"a lone break", "\r\n", "\r\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        const TFichierTexte f = Read(c.in);
        EXPECT_EQ(Encoder(f.Texte, f.Forme), c.out);
    }
}

TEST_F(TextFileTest, FilesThatRewritingWouldDestroyAreRefused)
{
    const struct
    {
        const char *label;
        QByteArray bytes;
        // Part of the expected error text; it tells a refusal for invalid bytes from a refusal as
        // binary.
        const char *message;
    } cases[] = {
        {"marked UTF-8, invalid bytes", "\xEF\xBB\xBFok \xFF\xFE bad", "octets invalides"},
        {"marked UTF-8, cut sequence at the end", "\xEF\xBB\xBFok \xC3", "octets invalides"},
        {"UTF-16LE of odd length",
            QByteArray("\xFF\xFE"
                       "a\0b",
                5),
            "octets invalides"},
        {"UTF-16BE of odd length", QByteArray("\xFE\xFF\0a\0", 5), "octets invalides"},
        {"NUL without a mark", QByteArray("a\0b\n", 4), "binaire"},
        {"NUL in marked UTF-8",
            QByteArray("\xEF\xBB\xBF"
                       "a\0",
                5),
            "binaire"},
        {"gzip header", QByteArray("\x1F\x8B\x08\x00\x00\x00\x00\x00\x00\x03", 10), "binaire"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        try {
            Read(c.bytes);
            // Records the failure without leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << "not refused";
        } catch (const EInOutError &e) {
            EXPECT_TRUE(e.Message().contains(QLatin1String(c.message)))
                << e.Message().toStdString();
        }
    }
    EXPECT_THROW(LireFichierTexte(TempFile(QStringLiteral("missing.txt"))), EFOpenError);
    // NUL code units are text in UTF-16.
    EXPECT_EQ(
        Read(QByteArray("\xFF\xFE\0\0", 4)).Texte.VersListe(), QStringList {QString(QChar())});
}

// A large text is cut by parts: breaks of every kind fall on the edges between them, CR LF split
// there included, and the text may end with or without a break.
TEST(TexteLignes, LargeTextCutAtEveryBreak)
{
    QRandomGenerator random(7);
    // "\r\r\n" is a lone CR followed by CR LF, and "\n\r" is two breaks, so both add an empty
    // line; "" joins two runs of letters into one line.
    const char16_t *const sauts[] = {u"\r\n", u"\r", u"\n", u"\r\r\n", u"\n\r", u""};
    QString text;
    while (text.size() < 1500000) {
        text += QString(random.bounded(12), u'a');
        text += QStringView(sauts[random.bounded(6)]);
    }
    for (const QString &t : {text, text + u'z', u'\n' + text + u'\r'}) {
        // One line after another, as the definition goes.
        std::vector<std::pair<qsizetype, qsizetype>> expected;
        qsizetype debut = 0;
        for (qsizetype i = 0; i < t.size(); ++i) {
            if (t[i] != u'\r' && t[i] != u'\n')
                continue;
            expected.emplace_back(debut, i - debut);
            // CR LF is one break, so its LF is skipped. "a\r\n\rb" gives the pairs of start and
            // length (0, 1), (3, 0) and (4, 1).
            if (t[i] == u'\r' && i + 1 < t.size() && t[i + 1] == u'\n')
                ++i;
            debut = i + 1;
        }
        // Text after the last break is a line only if there is some: a final break opens no
        // further empty line.
        if (debut < t.size())
            expected.emplace_back(debut, t.size() - debut);
        const TTexteLignes lignes = TTexteLignes::Decouper(t);
        ASSERT_EQ(lignes.Lignes.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i)
            ASSERT_EQ(
                std::make_pair(lignes.Lignes[i].Debut, lignes.Lignes[i].Longueur), expected[i])
                << "line " << i;
    }
}

// Files larger than one read piece, with characters of several units or bytes everywhere, so
// some straddle the pieces.
TEST_F(TextFileTest, LargeFilesReadAcrossPieces)
{
    QString text;
    // Each line holds characters of two, four and three bytes in UTF-8, and the emoji takes two
    // units in UTF-16; the growing number shifts their offsets.
    for (int i = 0; text.size() < 1500000; ++i)
        text += QStringLiteral("ligne %1 é😀€\r\n").arg(i);
    const struct
    {
        const char *label;
        QByteArray bytes;
        TCodageFichier codage;
    } cases[] = {
        {"UTF-8", text.toUtf8(), TCodageFichier::Utf8},
        {"UTF-16LE", QByteArray("\xFF\xFE") + QStringEncoder(QStringConverter::Utf16LE)(text),
            TCodageFichier::Utf16LE},
        {"UTF-16BE", QByteArray("\xFE\xFF") + QStringEncoder(QStringConverter::Utf16BE)(text),
            TCodageFichier::Utf16BE},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        const TFichierTexte f = Read(c.bytes);
        EXPECT_EQ(f.Forme.Codage, c.codage);
        EXPECT_EQ(f.Texte.Joindre(u"\r\n"), text);
        // Comparing inside EXPECT_TRUE keeps a failure from printing megabytes.
        EXPECT_TRUE(Encoder(f.Texte, f.Forme) == c.bytes);
    }
    // An 8-bit byte far into the file makes the whole file 8-bit.
    QByteArray latin = text.toUtf8();
    // A lone E9 before CR is not valid UTF-8, so the whole text is read as 8-bit and the three
    // bytes of '€' come out as "â‚¬". Written back, the bytes are the same.
    latin.append("caf\xE9\r\n");
    const TFichierTexte f = Read(latin);
    EXPECT_EQ(f.Forme.Codage, TCodageFichier::Ansi);
    EXPECT_TRUE(f.Texte.Joindre(u"\r\n").endsWith(QStringLiteral("â‚¬\r\ncafé\r\n")));
    EXPECT_TRUE(Encoder(f.Texte, f.Forme) == latin);
}

class TraiterFichiersTest : public korvex::test::TempDirTest
{
protected:
    // Goes the whole way: both control files are written, then TraiterFichiers reads them and
    // works on the listed files. The run is expected to succeed; an exception is not caught here
    // and reaches the test.
    QStringList Run(const QByteArray &commands, const QStringList &files)
    {
        Etat.FichierCommandes = TempFile(QStringLiteral("cmd.txt"));
        Etat.FichierListe = TempFile(QStringLiteral("liste.txt"));
        WriteFileBytes(Etat.FichierCommandes, commands);
        WriteFileBytes(Etat.FichierListe, files.join(u'\n').toUtf8());
        QStringList out;
        EXPECT_TRUE(TraiterFichiers(Etat, [&](const QString &s) { out << s; }));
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
    // A missing file and an empty name are reported and the run goes on. The empty file counts 0
    // lines, so the total stays at 2. The comment line leaves no trace in the output.
    const QStringList out = Run("; comment\nCASSE=MAJUSCULE\nNBLIGNE=DETAILS\n",
        {a, TempFile("nothere.txt"), QString(), b});
    EXPECT_EQ(out,
        (QStringList {"Traitement de a.txt", "  -> 2", "Traitement de nothere.txt",
            "   fichier introuvable.", "Traitement de ", "   fichier introuvable.",
            "Traitement de b.txt", "  -> 0", "Nombre total de lignes : 2"}));
    EXPECT_EQ(ReadFileBytes(a), "X\nY");
    EXPECT_EQ(ReadFileBytes(b), "");
}

// Every command keeps the line end a file had; breaks a command adds take it too.
TEST_F(TraiterFichiersTest, EveryCommandKeepsTheLineEndOfTheFile)
{
    const char *commands[] = {"CASSE=MAJUSCULE", "CASSE=MINUSCULE", "TRIM=LEFT", "TRIM=RIGHT",
        "TRIM=ALL", "CONVERT=TAB2SPACES", "CONVERT=SPACES2TAB", "DELDUPSP", "SORT=ASC", "SORT=DESC",
        "PURGER=b", "SUPPRDOUBLON", "SUPPRACCENT", "COLONERCSV=;", "HTML=AVEC", "HTML=SAUF",
        "HTML=SANS", "SUPPRLGVIDE=DUP", "SUPPRLGVIDE=ALL", "AJOUTLGVIDE", "CRYPTER", "DECRYPTER",
        "SCINDER=X=2"};
    const QString path = TempFile(QStringLiteral("f.sh"));
    for (const char *end : {"\n", "\r\n", "\r"}) {
        for (const char *command : commands) {
            SCOPED_TRACE(
                (QByteArray(command) + " with " + QByteArray(end).toPercentEncoding()).constData());
            // Blanks at both ends, tabs, an empty and a blank line, an entity and an accent give
            // the commands something to work on.
            const QByteArray lines[]
                = {"#!/bin/sh ", "\techo  b;a\t", "", "  ", "B;c &amp; é", "x"};
            QByteArray in;
            for (const QByteArray &line : lines)
                in += line + end;
            WriteFileBytes(path, in);
            Run(QByteArray(command) + "\n", {path});
            QStringList files {path};
            // Splitting puts its result into parts, so the first part is checked along with the
            // source.
            if (QByteArray(command).startsWith("SCINDER"))
                files << path + ".0";
            for (const QString &file : files) {
                QByteArray out = ReadFileBytes(file);
                ASSERT_FALSE(out.isEmpty());
                EXPECT_TRUE(out.endsWith(end));
                // Once each proper line end is taken out, a CR or LF still there is a break of
                // another kind.
                out.replace(end, "");
                EXPECT_FALSE(out.contains('\r') || out.contains('\n')) << out.constData();
            }
        }
    }
}

TEST_F(TraiterFichiersTest, FileWithoutBreakGetsOnlyTheBreaksACommandAdds)
{
    const QString a = TempFile(QStringLiteral("a.txt"));
    const struct
    {
        const char *command;
        QByteArray in;
        // A text without a break takes CR LF for an added one; otherwise the existing kind is
        // used. Sorting keeps the end of the text as it was: "b\na" becomes "a\nb", still without
        // a final break. In "a\n  " the trimmed last line is empty and has no break, so nothing is
        // written for it.
        QByteArray out;
    } cases[] = {
        {"CASSE=MAJUSCULE", "abc", "ABC"},
        {"AJOUTLGVIDE", "abc", "abc\r\n"},
        {"AJOUTLGVIDE", "a\nb", "a\n\nb\n"},
        {"TRIM=RIGHT", "a\n  ", "a\n"},
        {"SORT=ASC", "b\na", "a\nb"},
        {"SORT=ASC", "b\na\n", "a\nb\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE((QByteArray(c.command) + " on " + c.in).constData());
        WriteFileBytes(a, c.in);
        Run(QByteArray(c.command) + "\n", {a});
        EXPECT_EQ(ReadFileBytes(a), c.out);
    }
}

TEST_F(TraiterFichiersTest, UnchangedFilesKeepTheirBytes)
{
    const QString a = TempFile(QStringLiteral("a.txt"));
    // Three kinds of line end would become one if the file were rewritten, so equal bytes show
    // that it was not. The last command set changes nothing because the letters are capitals
    // already.
    const QByteArray mixed = "X\nY\r\nZ\r";
    for (const char *commands : {";rien\n", "NBLIGNE\nSCINDER=FICHIER=2\n", "CASSE=MAJUSCULE\n"}) {
        SCOPED_TRACE(commands);
        WriteFileBytes(a, mixed);
        Run(commands, {a});
        EXPECT_EQ(ReadFileBytes(a), mixed);
    }
}

// Line commands go over a large file a few lines at a time: the file they write is the one the
// whole text would give, with breaks, pairs and neighbouring duplicates cut between pieces.
TEST_F(TraiterFichiersTest, LineCommandsInPiecesWriteWhatTheWholeTextGives)
{
    QByteArray lines;
    for (int i = 0; lines.size() < 2600000; ++i)
        lines += QByteArray::number(i % 7) + (i % 3 ? " Dup\t " : " \t") + "é😀\n"
            + (i % 5 ? "" : "  \n\n") + (i % 2 ? "dup\n" : "");
    QByteArray crlf = lines;
    crlf.replace("\n", "\r\n");
    // Makes the CR the last byte of the first mebibyte and its LF the first of the next; "b" and
    // "B" then follow as neighbours that differ only in case.
    const QByteArray cut
        = QByteArray((1 << 20) - 1, 'a') + "\r\nb\r\nB\r" + QByteArray(1 << 20, 'c');
    // Marked UTF-8 with neighbours that differ in the case of an accented letter only, then of
    // an ASCII one only: bytes stand for characters only where no other letter is involved.
    const QByteArray marked
        = "\xEF\xBB\xBF" + lines + "\xC3\x89t\xC3\xA9\n\xC3\xA9t\xC3\xA9\n\xC3\xA9T\xC3\xA9\n";
    // The "caf\xE9" tail turns a text that looks like UTF-8 into an 8-bit one at its very end; the
    // chopped input has no final break.
    const QByteArray inputs[] = {lines, crlf, cut, lines + "caf\xE9 fin", crlf.chopped(2), marked};
    const char *commandSets[] = {"SUPPRDOUBLON\n", "TRIM=RIGHT\n", "; rien\nINCONNU\n",
        "CASSE=MAJUSCULE\nSUPPRDOUBLON\nSUPPRLGVIDE=DUP\n", "DELDUPSP\nAJOUTLGVIDE\n",
        "CONVERT=TAB2SPACES\nTRIM=ALL\nSUPPRLGVIDE=ALL\n"};
    const QString path = TempFile(QStringLiteral("grand.txt"));
    int n = 0;
    for (const QByteArray &in : inputs) {
        ++n;
        for (const char *commands : commandSets) {
            SCOPED_TRACE((QByteArray::number(n) + ": " + commands).constData());
            // Written anew for each command set, since the run before may have changed it.
            WriteFileBytes(path, in);
            TFichierTexte whole = LireFichierTexte(path);
            const TFichierCible cible = CibleDe(path, whole.Forme);
            TEtatExecution etat;
            bool changed = false;
            // The operator does not short-circuit, so a command still runs after an earlier one
            // has changed the text, and works on the lines that one left.
            for (const QString &c : QString::fromUtf8(commands).split(u'\n', Qt::SkipEmptyParts))
                changed |= AppliquerCommande(c, whole.Texte, cible, etat, [](const QString &) {});
            // A file that no command changed is not rewritten, so its own bytes are expected,
            // mixed line ends included.
            QByteArray expected = in;
            if (changed) {
                expected.clear();
                EncoderLignes(whole.Texte, whole.Forme, false, [&](QByteArrayView piece) {
                    expected.append(piece);
                    return true;
                });
            }
            Run(commands, {path});
            EXPECT_TRUE(ReadFileBytes(path) == expected);
        }
    }
}

TEST_F(TraiterFichiersTest, ScriptStaysAScript)
{
    const QString script = TempExecutable(QStringLiteral("run.sh"), "#!/bin/sh   \necho ok   \n");
    Run("TRIM=RIGHT\n", {script});
    EXPECT_EQ(ReadFileBytes(script), "#!/bin/sh\necho ok\n");
    // Rewriting the file has to carry over its execute permission.
    EXPECT_TRUE(QFileInfo(script).isExecutable());
}

TEST_F(TraiterFichiersTest, RefusedFileEndsTheRunAndStaysUntouched)
{
    const QString a = TempFile(QStringLiteral("a.txt"));
    const QString bin = TempFile(QStringLiteral("prog.bin"));
    const QString c = TempFile(QStringLiteral("c.txt"));
    // The NUL bytes make this content binary, and they are why the length is given; "\x7F" stands
    // alone because 'E' is a hexadecimal digit.
    const QByteArray binary("\x7F"
                            "ELF\x02\x01\x01\0\0\0\nabc\r\n",
        16);
    WriteFileBytes(a, "a\n");
    WriteFileBytes(bin, binary);
    WriteFileBytes(c, "c\n");
    // Files are handled in order: the first is already rewritten when the second is refused, and
    // the third is not reached.
    EXPECT_THROW(Run("CASSE=MAJUSCULE\n", {a, bin, c}), EInOutError);
    EXPECT_EQ(ReadFileBytes(a), "A\n");
    EXPECT_EQ(ReadFileBytes(bin), binary);
    EXPECT_EQ(ReadFileBytes(c), "c\n");
}

TEST_F(TraiterFichiersTest, MissingListFileIsReported)
{
    // Set up by hand, since Run would create the list file and expect success. A missing list
    // gives false and a message, not an exception.
    Etat.FichierCommandes = TempFile(QStringLiteral("cmd.txt"));
    WriteFileBytes(Etat.FichierCommandes, "NBLIGNE");
    Etat.FichierListe = TempFile(QStringLiteral("absent.txt"));
    QStringList out;
    EXPECT_FALSE(TraiterFichiers(Etat, [&](const QString &s) { out << s; }));
    EXPECT_EQ(out,
        QStringList {"Erreur : le fichier listant les fichiers à traiter est "
                     "introuvable. Tappez \"korvexc /?\" pour obtenir l'aide en ligne."});
}

} // namespace
