/*
 * Checks the texts that search results are shown as, and that the same texts can be read back. A
 * hit becomes a marked-up node through HitNodeText, and ParseHitNode must recover its place and
 * text from that node alone. Headers make the same trip through SearchHeaderText and
 * ParseSearchHeader, and RefreshedHeaderText must keep their search while changing the count.
 * Because the displayed text carries the data, the escaping and the exact layout of brackets,
 * blanks and colons are part of what is tested. Nodes for duplicate lines and web search addresses
 * are covered as well.
 */
#include "tools/core/searchresults.h"

#include <gtest/gtest.h>

namespace {

const QString kColour = QStringLiteral("#aeccff");

// The node tests build their expected text with this, so they do not depend on the wording of the
// tag. The literal form is checked once, in the colour test below.
QString Tag()
{
    return HighlightTag(kColour);
}

// Red sits in the lowest byte of the number, the reverse of the HTML order: 0xFFCCAE has red AE,
// green CC and blue FF, which gives "#aeccff".
TEST(SearchResultsTest, HitColourHasLowerCaseDigitsRedGreenBlue)
{
    EXPECT_EQ(HitColourHtml(0xFFCCAE), QStringLiteral("#aeccff"));
    EXPECT_EQ(HitColourHtml(0x0000FF), QStringLiteral("#ff0000"));
    EXPECT_EQ(Tag(), QStringLiteral("<font bgcolor=\"#aeccff\" color=\"#000000\">"));
}

// The bracket holds line, column and length in that order. The NUL turns into one blank, so the
// characters after it keep their columns.
TEST(SearchResultsTest, HitLineShowsNulAsBlank)
{
    const QString text = QStringLiteral("a") + QChar(0) + QStringLiteral("b");
    EXPECT_EQ(HitLine(MakeHit(QStringLiteral("/t/f.txt"), 3, 2, 1, text)),
        QStringLiteral("/t/f.txt[3,2,1]: a b"));
}

// Column counts from 1 in the raw line, not in the escaped one: in "<a>b<" the hit at column 4 is
// "b", although "&lt;a&gt;" stands before it in the node. The line therefore has to be split
// around the hit before its parts are escaped.
TEST(SearchResultsTest, HitNodeEscapesAndHighlightsExactlyTheHit)
{
    struct TCase
    {
        const char *Label;
        TSearchHit Hit;
        QString Node;
    };
    // The node shows a blank for the NUL and nothing in it tells the two apart, so the comparison
    // of the parsed text with the hit's text needs MakeHit to have stored the blank already.
    const QString nul = QStringLiteral("x") + QChar(0) + QStringLiteral("ab");
    // In the entity row the line itself contains the characters "&lt;". Its ampersand is escaped
    // to give "&amp;lt;", so that reading the node returns those four characters and not a "<".
    const TCase cases[] = {
        {"plain", MakeHit(QStringLiteral("f"), 1, 3, 2, u"xyabz"),
            QStringLiteral("f[1,3,2]: xy") + Tag() + QStringLiteral("ab</font>z")},
        {"after <", MakeHit(QStringLiteral("f"), 2, 4, 1, u"<a>b<"),
            QStringLiteral("f[2,4,1]: &lt;a&gt;") + Tag() + QStringLiteral("b</font>&lt;")},
        {"hit holds < and &", MakeHit(QStringLiteral("f"), 1, 2, 3, u"x<&>y"),
            QStringLiteral("f[1,2,3]: x") + Tag() + QStringLiteral("&lt;&amp;&gt;</font>y")},
        {"quote and entity text", MakeHit(QStringLiteral("f"), 1, 1, 1, u"\"&lt;"),
            QStringLiteral("f[1,1,1]: ") + Tag() + QStringLiteral("&quot;</font>&amp;lt;")},
        {"NUL", MakeHit(QStringLiteral("f"), 1, 3, 2, nul),
            QStringLiteral("f[1,3,2]: x ") + Tag() + QStringLiteral("ab</font>")},
        {"name with < and [", MakeHit(QStringLiteral("/a[1]/<b>.txt"), 5, 1, 1, u"q"),
            QStringLiteral("/a[1]/&lt;b&gt;.txt[5,1,1]: ") + Tag() + QStringLiteral("q</font>")},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Label);
        const QString node = HitNodeText(c.Hit, kColour);
        EXPECT_EQ(node, c.Node);
        const THitNode back = ParseHitNode(node);
        EXPECT_TRUE(back.Valid);
        EXPECT_EQ(back.Document, c.Hit.Document);
        EXPECT_EQ(back.Line, c.Hit.Line);
        EXPECT_EQ(back.Column, c.Hit.Column);
        EXPECT_EQ(back.Length, c.Hit.Length);
        EXPECT_EQ(back.Text, c.Hit.Text);
        // Column starts at 1 and mid at 0: for "xyabz" with column 3 and length 2, mid(2, 2) gives
        // "ab".
        EXPECT_EQ(back.Found, c.Hit.Text.mid(c.Hit.Column - 1, c.Hit.Length));
    }
}

// The list takes loose fields instead of a TSearchHit. The expected nodes come from HitNodeText,
// so the two ways must agree, also on the hit of length 9 that starts in a line of three
// characters.
TEST(SearchResultsTest, HitListMakesTheNodesTheHitsWouldMake)
{
    // Two hits on one line share its text; a second document and a line with "<", NUL and a
    // quote; a hit running past its line's end.
    const QString nul = QStringLiteral("a") + QChar(0) + QStringLiteral("<\"b");
    struct TCase
    {
        QString Document;
        int Line, Column, Length;
        QString Text;
    };
    const TCase cases[] = {
        {QStringLiteral("/d/a.txt"), 1, 1, 2, QStringLiteral("ab ab")},
        {QStringLiteral("/d/a.txt"), 1, 4, 2, QStringLiteral("ab ab")},
        {QStringLiteral("/d/a[1].txt"), 1, 3, 2, nul},
        {QStringLiteral("/d/a.txt"), 3, 2, 9, QStringLiteral("xab")},
    };
    TSearchHitList list;
    for (const TCase &c : cases)
        list.Add(c.Document, c.Line, c.Column, c.Length, c.Text);
    // This has to stop the test on a wrong count, since the loop below uses the list's count to
    // index the table.
    ASSERT_EQ(list.Count(), 4);
    for (int i = 0; i < list.Count(); ++i) {
        SCOPED_TRACE(i);
        const TCase &c = cases[i];
        const TSearchHit hit = MakeHit(c.Document, c.Line, c.Column, c.Length, c.Text);
        EXPECT_EQ(list.NodeText(i, kColour), HitNodeText(hit, kColour));
        EXPECT_EQ(list.Document(i), c.Document);
        // The text comes back as it was added, with the NUL still in it; the blank appears only in
        // the node and in the hit line.
        EXPECT_EQ(list.LineText(i), c.Text);
        EXPECT_EQ(HitLine(list.At(i)), HitLine(hit));
    }
    // The removed hit shared its line with the next one, whose text must survive. Index 0 is then
    // the hit at column 4 of "ab ab".
    list.RemoveAt(0);
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list.NodeText(0, kColour),
        HitNodeText(MakeHit(QStringLiteral("/d/a.txt"), 1, 4, 2, u"ab ab"), kColour));
    list.Clear();
    EXPECT_TRUE(list.IsEmpty());
}

// A document name may itself contain "[x]: ", and the line's text may contain "]: ", so neither
// the first nor the last such mark can be taken blindly. The place is the bracket with the three
// comma-separated parts. A part that is no number counts as 0 and the node stays valid. Nodes of
// duplicate lines have no document and put a blank before the colon and a tab after it.
TEST(SearchResultsTest, ParseReadsPlacesOfEveryKindOfNode)
{
    struct TCase
    {
        QString Node;
        bool Valid;
        QString Document;
        int Line, Column, Length;
        QString Text;
    };
    const TCase cases[] = {
        {QStringLiteral("/p/f.txt[4,2,3]: some ]: text"), true, QStringLiteral("/p/f.txt"), 4, 2, 3,
            QStringLiteral("some ]: text")},
        {QStringLiteral("/p/a[x]: b/f[7,1,1]: t"), true, QStringLiteral("/p/a[x]: b/f"), 7, 1, 1,
            QStringLiteral("t")},
        {QStringLiteral("[12,0,0] :\tdup"), true, QString(), 12, 0, 0, QStringLiteral("dup")},
        {QStringLiteral("f[a,2,]: t"), true, QStringLiteral("f"), 0, 2, 0, QStringLiteral("t")},
        {QStringLiteral("<b>Recherche de \"x\" (2) </b>"), false, QString(), 0, 0, 0, QString()},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Node.toStdString());
        const THitNode node = ParseHitNode(c.Node);
        EXPECT_EQ(node.Valid, c.Valid);
        EXPECT_EQ(node.Document, c.Document);
        EXPECT_EQ(node.Line, c.Line);
        EXPECT_EQ(node.Column, c.Column);
        EXPECT_EQ(node.Length, c.Length);
        EXPECT_EQ(node.Text, c.Text);
    }
}

TEST(SearchResultsTest, HeadersCarryTheirOptionsThroughARefresh)
{
    using namespace searchlabel;
    // The parsed values have their own fields because a header can only return what its labels
    // say. With Scope false no token label is written, so kTokensStr goes in and kTokensAll comes
    // out.
    struct TCase
    {
        const char *Label;
        QString Searched;
        int Flags, Tokens;
        bool Scope;
        QString Labels;
        int ParsedFlags, ParsedTokens;
        QString Refreshed; // after a refresh finding 5
    };
    // The last row searches for text that looks like the end of a header, "(1)[", and holds a
    // quote. The quote inside is escaped, so the raw quote after it still marks where the searched
    // text ends.
    const TCase cases[] = {
        {"regexp and case", QStringLiteral("a+"), kRegularExpr | kCaseSensitive, kTokensAll, true,
            QStringLiteral("[RegExp][Casse]"), kRegularExpr | kCaseSensitive, kTokensAll,
            QStringLiteral("<b>Recherche de \"a+\" (5)[RegExp][Casse]")},
        {"no labels", QStringLiteral("mot"), 0, kTokensAll, true, QString(), 0, kTokensAll,
            QStringLiteral("<b>Recherche de \"mot\" (5)[")},
        {"scope", QStringLiteral("x"), kWholeWord, kTokensCmtStr, true,
            QStringLiteral("[MotEntier][cmtstr]"), kWholeWord, kTokensCmtStr,
            QStringLiteral("<b>Recherche de \"x\" (5)[MotEntier][cmtstr]")},
        {"scope left out", QStringLiteral("x"), 0, kTokensStr, false, QString(), 0, kTokensAll,
            QStringLiteral("<b>Recherche de \"x\" (5)[")},
        {"quote and brackets", QStringLiteral("a\"b<b>(1)["), kCaseSensitive, kTokensExceptCmtStr,
            true, QStringLiteral("[Casse][exceptcmtstr]"), kCaseSensitive, kTokensExceptCmtStr,
            QStringLiteral("<b>Recherche de \"a&quot;b&lt;b&gt;(1)[\" (5)[Casse][exceptcmtstr]")},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Label);
        const QString labels = OptionLabels(c.Flags, c.Tokens, c.Scope);
        EXPECT_EQ(labels, c.Labels);
        const QString header
            = SearchHeaderText(QStringLiteral("Recherche de"), c.Searched, 3, labels);
        const THeaderSearch parsed = ParseSearchHeader(header);
        EXPECT_EQ(parsed.Searched, c.Searched);
        EXPECT_EQ(parsed.Flags, c.ParsedFlags);
        EXPECT_EQ(parsed.Tokens, c.ParsedTokens);
        EXPECT_FALSE(parsed.Duplicates);
        const QString refreshed = RefreshedHeaderText(header, 5);
        EXPECT_EQ(refreshed, c.Refreshed);
        // A second refresh reads the same search and keeps the same labels.
        const THeaderSearch again = ParseSearchHeader(refreshed);
        EXPECT_EQ(again.Searched, c.Searched);
        EXPECT_EQ(again.Flags, c.ParsedFlags);
        EXPECT_EQ(RefreshedHeaderText(refreshed, 5), c.Refreshed);
    }
}

// The tags go first and the entities are decoded afterwards; in the other order a line that
// contains markup as text could lose it. Of the two blanks after the colon, one belongs to the
// layout and one to the line.
TEST(SearchResultsTest, PlainTextDropsTheTagsAndKeepsTheEntities)
{
    const QString node = HitNodeText(MakeHit(QStringLiteral("f"), 1, 2, 1, u" <a&lt;"), kColour);
    EXPECT_EQ(PlainNodeText(node, kColour), QStringLiteral("f[1,2,1]:  &lt;a&amp;lt;"));
    EXPECT_EQ(UnescapeNodeText(PlainNodeText(node, kColour)), QStringLiteral("f[1,2,1]:  <a&lt;"));
    EXPECT_EQ(PlainNodeText(QStringLiteral("\t<b>Recherche de \"x\" (1) </b>[Casse]  "), kColour),
        QStringLiteral("Recherche de \"x\" (1) [Casse]"));
}

TEST(SearchResultsTest, DuplicateLinesListEveryCopyAfterTheFirst)
{
    struct TCase
    {
        const char *Label;
        QStringList Lines;
        QStringList Nodes;
    };
    const TCase cases[] = {
        {"a third copy is listed", {u"a"_qs, u"x"_qs, u"a"_qs, u"y"_qs, u"a"_qs},
            {u"[3,0,0] :\ta"_qs, u"[5,0,0] :\ta"_qs}},
        {"blank lines never", {u""_qs, u"  "_qs, u""_qs, u"\t"_qs, u"  "_qs}, {}},
        {"case differs", {u"Abc"_qs, u"abc"_qs, u"ABC"_qs}, {}},
        {"case-blind order, exact groups", {u"b"_qs, u"B"_qs, u"a"_qs, u"b"_qs, u"B"_qs, u"a"_qs},
            {u"[6,0,0] :\ta"_qs, u"[5,0,0] :\tB"_qs, u"[4,0,0] :\tb"_qs}},
        {"escaped", {u"<x>"_qs, u"<x>"_qs}, {u"[2,0,0] :\t&lt;x&gt;"_qs}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Label);
        const QStringList nodes = DuplicateNodes(c.Lines);
        EXPECT_EQ(nodes, c.Nodes);
        EXPECT_FALSE(IsDuplicatesHeader(u"<b>Recherche de \"x\" (1) </b>"));
        EXPECT_TRUE(IsDuplicatesHeader(DuplicatesHeaderText(int(nodes.size()))));
        EXPECT_TRUE(ParseSearchHeader(DuplicatesHeaderText(1)).Duplicates);
    }
}

TEST(SearchResultsTest, HitLineNumbersAreEachListedLineOnce)
{
    const QStringList nodes = {HitNodeText(MakeHit(u"f"_qs, 4, 1, 1, u"ab"), kColour),
        HitNodeText(MakeHit(u"f"_qs, 4, 2, 1, u"ab"), kColour),
        HitNodeText(MakeHit(u"f"_qs, 7, 1, 1, u"a"), kColour), u"[9,0,0] :\tz"_qs,
        u"[2,0,0] :\tz"_qs, u"<b>header (3) </b>"_qs};
    EXPECT_EQ(HitLineNumbers(nodes), QList<int>({2, 4, 7, 9}));
}

TEST(SearchResultsTest, InternetAddressIsHttpOnly)
{
    struct TCase
    {
        QString Engine, Words, Address;
    };
    const TCase cases[] = {
        {u"https://e.test/search?q=$1&client=opensearch"_qs, u"a b&c"_qs,
            u"https://e.test/search?q=a%20b%26c&client=opensearch"_qs},
        {u"http://e.test/fixed"_qs, u"a"_qs, u"http://e.test/fixed"_qs},
        {u"file:///etc/$1"_qs, u"passwd"_qs, QString()},
        {u"javascript:alert($1)"_qs, u"x"_qs, QString()},
        {u"$1"_qs, u"https://x"_qs, QString()},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(InternetSearchAddress(c.Engine, c.Words), c.Address) << c.Engine.toStdString();
}

} // namespace
