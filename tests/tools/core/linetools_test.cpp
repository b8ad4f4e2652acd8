/*
 * Checks the line and blank editing functions of linetools.h by comparing their output with texts
 * written out by hand. Most tests walk a local table of cases; the rest make a few direct calls.
 * CR LF, a lone CR and a lone LF all occur as breaks, because some of the functions must keep each
 * line's own break while others write the break they are given. No test leaves state behind for
 * another, so they can run in any order.
 */
#include "tools/core/linetools.h"

#include <gtest/gtest.h>

namespace {

// Shows breaks and tabs so that a failure reads.
std::string Show(const QString &Text)
{
    // The replacements edit the string in place, so they need a copy. Their order is free, as no
    // marker contains a character that a later step looks for.
    QString s = Text;
    s.replace(u'\r', QStringLiteral("<CR>"));
    s.replace(u'\n', QStringLiteral("<LF>"));
    s.replace(u'\t', QStringLiteral("<TAB>"));
    return s.toStdString();
}

// CR LF is one break but LF CR is two, so "a\n\r" gives "a" and an empty line. A break at the end
// closes its line and opens no other: "\n\n" is two empty lines, not three, and an empty text has
// no line at all. A NUL is an ordinary character inside a line.
TEST(LineToolsTest, CutLinesSplitsAtEveryBreakAndStartsNoLineAfterTheLast)
{
    struct TCase
    {
        QString Text;
        QStringList Lines;
    };
    const TCase cases[] = {
        {QString(), {}},
        {QStringLiteral("a"), {QStringLiteral("a")}},
        {QStringLiteral("a\r\n"), {QStringLiteral("a")}},
        {QStringLiteral("a\r\nb\rc\nd"),
            {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")}},
        {QStringLiteral("\n\n"), {QString(), QString()}},
        {QStringLiteral("a\n\r"), {QStringLiteral("a"), QString()}},
        {QString(QStringLiteral("a")) + QChar(0) + QStringLiteral("b"),
            {QString(QStringLiteral("a")) + QChar(0) + QStringLiteral("b")}},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(CutLines(c.Text), c.Lines) << Show(c.Text);
}

// CutLines gives the same list for "a" and "a\r\n", so the flag is what carries the final break
// back into the joined text. An empty list stays an empty text even when a final break is asked
// for.
TEST(LineToolsTest, JoinLinesPutsTheBreakAfterEachLineTheLastOnlyWhenAsked)
{
    const QStringList lines {QStringLiteral("a"), QStringLiteral("b")};
    EXPECT_EQ(JoinLines(lines, QStringLiteral("\r\n"), true), QStringLiteral("a\r\nb\r\n"));
    EXPECT_EQ(JoinLines(lines, QStringLiteral("\n"), false), QStringLiteral("a\nb"));
    EXPECT_EQ(JoinLines({}, QStringLiteral("\n"), true), QString());
}

TEST(LineToolsTest, BlankRulesTransformOneLine)
{
    struct TCase
    {
        int Code;
        QString Line;
        QString Expected;
    };
    // Code 4 writes this run for each tab, and code 5 turns each such run into one tab.
    const QString run = QStringLiteral("    ");
    // The escape in the first row ends before the "x", which is no hexadecimal digit; a letter
    // from a to f there would be read as part of the number. In the last row nine blanks are taken
    // as 4 + 4 + 1, which gives two tabs and one blank left over.
    const TCase cases[] = {
        {0, QStringLiteral(" \t\x01x y "), QStringLiteral("x y ")},
        {1, QStringLiteral(" x y \t "), QStringLiteral(" x y")},
        // "Tous" removes the blanks only: the tabs stay.
        {2, QStringLiteral(" \t \t "), QStringLiteral("\t\t")},
        {2, QStringLiteral("a b\tc"), QStringLiteral("ab\tc")},
        // Redundant: the double-blank loop has finished when the two tabs become one blank.
        {3, QStringLiteral(" \t\t"), QStringLiteral("  ")},
        {3, QStringLiteral("a    b"), QStringLiteral("a b")},
        {3, QStringLiteral("a\t\t\tb"), QStringLiteral("a b")},
        {3, QStringLiteral("a\t b \tc"), QStringLiteral("a b c")},
        {4, QStringLiteral("\ta\t"), QStringLiteral("    a    ")},
        {5, QStringLiteral("         a"), QStringLiteral("\t\t a")},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(Show(BlanksOfLine(c.Line, c.Code, run)), Show(c.Expected))
            << "code " << c.Code << " on " << Show(c.Line);
}

// The exception must come from making the rule: no line is ever handed to it here. FAIL is reached
// only when nothing was thrown.
TEST(LineToolsTest, AnUnknownBlankCodeIsAnError)
{
    try {
        BlankRule(6, QStringLiteral(" "));
        FAIL() << "no error";
    } catch (const EUnknownLineCommand &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Commande inconnue"));
    }
}

TEST(LineToolsTest, TransformLinesKeepsEveryLineBreak)
{
    // The block mixes CR LF, CR and LF, and its last line has no break. The rule sees the text
    // between the breaks only, so blanks in front of a break count as the end of a line and go,
    // while the break itself returns unchanged.
    const QString block = QStringLiteral("a  \r\nb \rc\t\nd ");
    EXPECT_EQ(
        Show(TransformLines(block, BlankRule(1, QString()))), Show(QStringLiteral("a\r\nb\rc\nd")));
    EXPECT_EQ(TransformLines(QString(), BlankRule(1, QString())), QString());
}

// The block rules: block in, block out, with each line's own break.
TEST(LineToolsTest, BlockRulesRemoveAndAddLines)
{
    // A failure prints the rule as its number, counted from 0 in this order, so "rule 3" means
    // Duplicates.
    enum TRule {
        Blank,
        Redundant,
        Between,
        Duplicates
    };
    struct TCase
    {
        TRule Rule;
        QString Block;
        QString Expected;
    };
    const TCase cases[] = {
        // Lines of blanks and tabs go, whole, with their breaks.
        {Blank, QStringLiteral("a\n \t\nb\n\n"), QStringLiteral("a\nb\n")},
        // A last line without a break: the text does not gain a final break.
        {Blank, QStringLiteral("a\n  "), QStringLiteral("a")},
        {Blank, QStringLiteral(" \n\t"), QString()},
        {Blank, QStringLiteral("a\r\n\r\nb"), QStringLiteral("a\r\nb")},
        // a, empty, two blanks, empty, b: the first blank line of the run stays.
        {Redundant, QStringLiteral("a\n\n  \n\nb"), QStringLiteral("a\n\nb")},
        {Redundant, QStringLiteral("a\n  \n\n"), QStringLiteral("a\n  \n")},
        {Redundant, QStringLiteral("\n\na"), QStringLiteral("\na")},
        // Three lines get two empty lines, nothing before the first or after the last.
        {Between, QStringLiteral("a\nb\nc"), QStringLiteral("a\n\nb\n\nc")},
        {Between, QStringLiteral("a\nb\nc\n"), QStringLiteral("a\n\nb\n\nc\n")},
        {Between, QStringLiteral("a"), QStringLiteral("a")},
        // Only neighbours, case and blanks counted; the last line keeps its blanks and break.
        {Duplicates, QStringLiteral("Abc\nabc\n"), QStringLiteral("Abc\nabc\n")},
        {Duplicates, QStringLiteral("x\ny\nx"), QStringLiteral("x\ny\nx")},
        {Duplicates, QStringLiteral("a\na\na\nb  \n"), QStringLiteral("a\nb  \n")},
        {Duplicates, QStringLiteral("a\nb \nb "), QStringLiteral("a\nb ")},
        {Duplicates, QStringLiteral("a \na"), QStringLiteral("a \na")},
    };
    for (const TCase &c : cases) {
        // The four functions take different arguments, so the table names a rule and the switch
        // makes the call. A rule added without its own case would leave this text empty.
        QString result;
        switch (c.Rule) {
        case Blank:
            result = RemoveBlankLines(c.Block);
            break;
        case Redundant:
            // False says that the line before the block is not blank, so a blank line opening the
            // block is the first of its run and stays: "\n\na" becomes "\na".
            result = RemoveRedundantBlankLines(c.Block, false);
            break;
        case Between:
            result = AddEmptyLines(c.Block, QStringLiteral("\n"));
            break;
        case Duplicates:
            result = RemoveAdjacentDuplicates(c.Block);
            break;
        }
        EXPECT_EQ(Show(result), Show(c.Expected)) << "rule " << c.Rule << " on " << Show(c.Block);
    }
}

// With true the run of blank lines began before the block, so even the block's first blank line is
// one too many. This matters when the block is cut out of a longer text.
TEST(LineToolsTest, RedundantBlankLinesLookAtTheLineBeforeTheBlock)
{
    EXPECT_EQ(RemoveRedundantBlankLines(QStringLiteral("\nb"), true), QStringLiteral("b"));
    EXPECT_EQ(RemoveRedundantBlankLines(QStringLiteral("\nb"), false), QStringLiteral("\nb"));
}

TEST(LineToolsTest, ProgressIsToldEverySoManyLines)
{
    // The five lines beyond the second step show that no extra call reports the end of the work.
    const QString block = QString(QStringLiteral("a\n")).repeated(kLineProgressStep * 2 + 5);
    QList<int> told;
    RemoveBlankLines(block, [&told](int Done) { told << Done; });
    EXPECT_EQ(told, (QList<int> {kLineProgressStep, kLineProgressStep * 2}));
}

TEST(LineToolsTest, LengthenLinesPadsToTheLongestAndKeepsTheFinalBreakState)
{
    // The longest line has three characters, so "a" gets two blanks, placed before its break.
    EXPECT_EQ(LengthenLines(QStringLiteral("a\r\nabc"), QStringLiteral("\r\n")),
        QStringLiteral("a  \r\nabc"));
    EXPECT_EQ(LengthenLines(QStringLiteral("a\nabc\n"), QStringLiteral("\n")),
        QStringLiteral("a  \nabc\n"));
    EXPECT_EQ(LengthenLines(QStringLiteral("ab"), QStringLiteral("\n")), QStringLiteral("ab"));
}

// The search is case-sensitive, so "Ab" stays in "xAbyab". An empty search text removes nothing
// and reports 0.
TEST(LineToolsTest, PurgeCountsTheRemovalsMade)
{
    struct TCase
    {
        QString Text;
        QString What;
        QString Expected;
        int Removed;
    };
    const TCase cases[] = {
        // The occurrence formed by the first removal counts too.
        {QStringLiteral("aabb"), QStringLiteral("ab"), QString(), 2},
        {QStringLiteral("xAbyab"), QStringLiteral("ab"), QStringLiteral("xAby"), 1},
        {QStringLiteral("abc"), QStringLiteral("z"), QStringLiteral("abc"), 0},
        {QStringLiteral("abc"), QString(), QStringLiteral("abc"), 0},
    };
    for (const TCase &c : cases) {
        // None of the cases expects -1, so a count that PurgeText did not write shows up as a
        // failure.
        int removed = -1;
        EXPECT_EQ(PurgeText(c.Text, c.What, removed), c.Expected);
        EXPECT_EQ(removed, c.Removed) << Show(c.Text);
    }
}

// The clef takes two UTF-16 units, and turning them singly would leave an invalid pair. CR LF gets
// no such care: it comes out as LF CR, which CutLines reads as two breaks.
TEST(LineToolsTest, ReverseKeepsSurrogatePairsButTurnsLineBreaks)
{
    EXPECT_EQ(Show(ReverseText(QStringLiteral("ab\r\nc"))), Show(QStringLiteral("c\n\rba")));
    const QString clef = QString::fromUcs4(U"a\U0001D11Eb");
    EXPECT_EQ(ReverseText(clef), QString::fromUcs4(U"b\U0001D11Ea"));
    EXPECT_EQ(ReverseText(QString()), QString());
}

TEST(LineToolsTest, JoinSelectedLinesPutsTheSeparatorForEachBreak)
{
    // CR LF yields one separator and not two, whereas the LF CR further down yields two.
    EXPECT_EQ(JoinSelectedLines(QStringLiteral("a\r\nb\rc\nd"), QStringLiteral(" ")),
        QStringLiteral("a b c d"));
    EXPECT_EQ(JoinSelectedLines(QStringLiteral("a\nb\nc"), QString()), QStringLiteral("abc"));
    EXPECT_EQ(
        JoinSelectedLines(QStringLiteral("a\n\rb"), QStringLiteral("-")), QStringLiteral("a--b"));
}

// The break passed in replaces the text's own, so "a\r\n" ends in LF alone. An empty line between
// two breaks is wrapped like the others, but an empty text has no line to wrap and stays empty.
TEST(LineToolsTest, WrapEachLineKeepsAFinalBreak)
{
    const QString lf = QStringLiteral("\n");
    EXPECT_EQ(WrapEachLine(QStringLiteral("a\nb"), QStringLiteral("("), QStringLiteral(")"), lf),
        QStringLiteral("(a)\n(b)"));
    EXPECT_EQ(WrapEachLine(QStringLiteral("a\r\n"), QStringLiteral("("), QStringLiteral(")"), lf),
        QStringLiteral("(a)\n"));
    EXPECT_EQ(WrapEachLine(QStringLiteral("a\n\nb"), QStringLiteral("'"), QStringLiteral("'"), lf),
        QStringLiteral("'a'\n''\n'b'"));
    EXPECT_EQ(WrapEachLine(QString(), QStringLiteral("("), QStringLiteral(")"), lf), QString());
}

} // namespace
