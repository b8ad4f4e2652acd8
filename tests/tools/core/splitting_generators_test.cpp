/*
 * Checks the helpers that cut a text into lines and parts, name the part files, turn a declaration
 * into a comment block, and make passwords and UUIDs. The line tests share one builder of numbered
 * lines, so the content of a line tells where it stood in the input. One test compares two routes
 * to the same result: cutting the raw text directly, and splitting it into lines that are grouped
 * and joined again. Longer case lists are tables run under a trace, so that a failure names its
 * row.
 */
#include "support/testenv.h"
#include "tools/core/generators.h"
#include "tools/core/splitting.h"

#include <QRegularExpression>
#include <QSet>

namespace {

QStringList Numbered(int Count)
{
    QStringList lines;
    for (int i = 1; i <= Count; ++i)
        lines << QString::number(i);
    return lines;
}

TEST(Splitting, LinesOfATextAndItsBytes)
{
    // "\r\n" has to count as one break; taken as two, it would put an empty line between "a" and
    // "b".
    EXPECT_EQ(LignesDuTexte(u"a\r\nb\rc\nd"), (QStringList {"a", "b", "c", "d"}));
    // A final break ends its line and does not start another, so one break after "a" gives one
    // line and two breaks give two.
    EXPECT_EQ(LignesDuTexte(u"a\n"), QStringList {"a"});
    EXPECT_EQ(LignesDuTexte(u"a\n\n"), (QStringList {"a", ""}));
    EXPECT_TRUE(LignesDuTexte(u"").isEmpty());

    EXPECT_EQ(TexteDesOctets("\xEF\xBB\xBF\xC5\x82"), u"ł");
    // The mark decides the byte order: 42 01 after FF FE and 01 42 after FE FF both read as
    // 0x0142, and the mark itself does not reach the text.
    EXPECT_EQ(TexteDesOctets(QByteArrayView("\xFF\xFE\x42\x01", 4)), u"ł");
    EXPECT_EQ(TexteDesOctets(QByteArrayView("\xFE\xFF\x01\x42", 4)), u"ł");
    EXPECT_EQ(TexteDesOctets("\xC5\x82"), u"ł");
    // E9 followed by a space is not valid UTF-8, so the bytes are read one by one instead.
    EXPECT_EQ(TexteDesOctets("caf\xE9 \x80"), u"café €"); // Windows-1252
}

TEST(Splitting, DealtAndBlocks)
{
    // Lines go to the parts in turn, as cards are dealt: with two parts, the odd lines land in the
    // first and the even ones in the second.
    const QList<QStringList> dealt = RepartirLignes(Numbered(5), 2);
    ASSERT_EQ(dealt.size(), 2);
    EXPECT_EQ(dealt[0], (QStringList {"1", "3", "5"}));
    EXPECT_EQ(dealt[1], (QStringList {"2", "4"}));
    EXPECT_EQ(RepartirLignes(Numbered(1), 3).size(), 3); // empty parts are written too
    EXPECT_TRUE(RepartirLignes(Numbered(5), 1).isEmpty());

    const QList<QStringList> blocks = DecouperEnBlocs(Numbered(250), 100);
    ASSERT_EQ(blocks.size(), 3);
    EXPECT_EQ(blocks[0].size(), 100);
    EXPECT_EQ(blocks[1].size(), 100);
    EXPECT_EQ(blocks[2].size(), 50);
    EXPECT_EQ(blocks[2].front(), u"201");
    // A size of 0 gives the same count as a size of 1 would, one block for each of the three
    // lines.
    EXPECT_EQ(DecouperEnBlocs(Numbered(3), 0).size(), 3);
    EXPECT_TRUE(DecouperEnBlocs({}, 10).isEmpty());
}

// The fast cut gives the texts of the lines' blocks, whatever the breaks.
TEST(Splitting, BlockTextsEqualTheLinesJoined)
{
    const char16_t *texts[] = {u"a\nb\nc\nd\ne\n", u"a\r\nb\nc\rd", u"a\n\n\nb", u"", u"\n",
        u"x\r\n", u"a\nb\r\nc\r\nd\ne"};
    for (const char16_t *t : texts) {
        const QString text = QString::fromUtf16(t);
        for (const QString &brk : {QStringLiteral("\n"), QStringLiteral("\r\n")})
            for (int size : {1, 2, 3, 100}) {
                SCOPED_TRACE(testing::Message()
                    << text.toStdString() << " size " << size << " break " << brk.size());
                // The slow route gives the expected value. Each line comes out ended by brk,
                // whatever break it had: "a\r\nb\nc\rd" with size 3 and "\n" gives "a\nb\nc\n" and
                // "d\n".
                QStringList expected;
                for (const QStringList &block : DecouperEnBlocs(LignesDuTexte(text), size))
                    expected << TexteDesLignes(block, brk);
                EXPECT_EQ(TextesDesBlocs(text, size, brk), expected);
            }
    }
}

TEST(Splitting, PartNames)
{
    // Only the last suffix gives way to the index, so "archive.tar.gz" keeps ".tar"; a name
    // without a suffix just gains the index.
    const struct
    {
        const char *path;
        int index;
        const char *name;
    } cases[] = {
        {"/d/report.txt", 0, "/out/report.0"},
        {"/d/report.txt", 12, "/out/report.12"},
        {"/d/archive.tar.gz", 1, "/out/archive.tar.1"},
        {"/d/README", 2, "/out/README.2"},
        {"/d/r.0", 0, "/out/r.0"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(NomPartie(QString::fromUtf8(c.path), QStringLiteral("/out"), c.index),
            QString::fromUtf8(c.name));
    }
    EXPECT_EQ(TexteDesLignes({"a", "b"}, QStringLiteral("\r\n")), u"a\r\nb\r\n");
}

TEST(Generators, CommentBlockOfADeclaration)
{
    TDeclaration declaration;
    ASSERT_TRUE(LireDeclaration(QStringLiteral("function Somme(a; b) : integer;"),
        QStringLiteral("("), QStringLiteral(")"), u';', u',', declaration));
    EXPECT_EQ(LignesCommentaire(declaration, QStringLiteral("18/12/2026"), QStringLiteral("lea")),
        (QStringList {u" function Somme : integer;"_qs,
            u"   TODO \"function Somme\" à commenter."_qs, u"   @date 18/12/2026"_qs,
            u"   @author lea"_qs, u"   @param a"_qs, u"   @param b"_qs}));

    // A closing mark ends the list only when it pairs with the first opening one, so the one in
    // "h(b)" stays in its parameter. Without a closing mark, the end of the line ends the last
    // parameter. A final "{" is left out of the tail.
    const struct
    {
        const char *label;
        const char *line;
        bool found;
        const char *name;
        const char *tail;
        QStringList params;
    } cases[] = {
        {"no parameter", "f() {", true, "f", "", {}},
        {"nested pairs", "int g(int a, h(b)) const {", true, "int g", "const", {"int a", "h(b)"}},
        {"an outer pair", "(x = f(a), y)", true, "", "", {"x = f(a)", "y"}},
        {"unclosed", "void k(a, b", true, "void k", "", {"a", "b"}},
        {"no opening", "begin", false, "", "", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        TDeclaration d;
        ASSERT_EQ(LireDeclaration(QString::fromUtf8(c.line), QStringLiteral("("),
                      QStringLiteral(")"), u';', u',', d),
            c.found);
        if (!c.found)
            continue;
        EXPECT_EQ(d.Name, QString::fromUtf8(c.name));
        EXPECT_EQ(d.Tail, QString::fromUtf8(c.tail));
        EXPECT_EQ(d.Params, c.params);
    }
}

TEST(Generators, PasswordsUuidAndAuthor)
{
    // The fixed seed makes each run draw the same passwords, so the checks on lengths and
    // characters cannot fail by chance now and then.
    QRandomGenerator random(20261218);
    QSet<int> lengths;
    QSet<QChar> seen;
    const QString alphabet
        = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    for (int i = 0; i < 10000; ++i) {
        const QString password = MotDePasse(random);
        lengths.insert(int(password.size()));
        for (const QChar c : password) {
            ASSERT_TRUE(alphabet.contains(c)) << password.toStdString();
            seen.insert(c);
        }
    }
    EXPECT_EQ(lengths, (QSet<int> {8, 9, 10, 11}));
    // 26 + 26 + 10 characters: as each one drawn was found in the alphabet, a count of 62 means
    // that none of them is left out.
    EXPECT_EQ(seen.size(), 62);

    const QString uuid = NouvelUUID();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}$"))
                    .match(uuid)
                    .hasMatch())
        << uuid.toStdString();
    EXPECT_NE(NouvelUUID(), uuid);
    EXPECT_FALSE(NomAuteur().isEmpty());
}

} // namespace
