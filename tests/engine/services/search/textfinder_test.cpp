// The search engine: one hit per call, forwards or backwards, plain or expression, whole words,
// the token filter, the empty-match memory, and the loops the dialogs build on it.
#include "engine/services/search/textfinder.h"

#include "engine/memo/control/publishedmemo.h"
#include "engine/text/store/memostrings.h"
#include "engine/text/syntax/clientanalyzer.h"
#include "engine/text/syntax/lexer.h"
#include "engine/text/syntax/lexerrules.h"
#include "engine/text/textform/componentstream.h"

#include <QMetaEnum>
#include <QMetaProperty>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using THit = std::pair<int, int>;
using THits = std::vector<THit>;

// One row of the search table. Positions count from 1, and a hit's second number is the index just
// after its last character: "abc" found at the start of "abc d" gives {1, 4}.
struct TFindCase
{
    const char *Label;
    QString Text;
    QString FindText;
    TSearchOptions Flags;
    bool Found;
    THit Hit; // positions after the call, hit or not
};

// Every hit of a forward search over the whole text, as a find-all runs it: each search starts
// where the last hit ended (on an empty hit: at it, and the memory steps past it).
THits FindAllForward(TTextFinder &F, const QString &Text, TCustomSyntaxMemo *Ed = nullptr,
    TSearchTokens Tokens = tokensAll)
{
    THits hits;
    int start = 1;
    // The limit turns a finder that keeps returning the same hit into a test failure instead of an
    // endless run.
    for (int guard = 0; guard < 1000; ++guard) {
        int s = start;
        // Find writes the hit's end into e, so the stretch has to be reopened up to the last
        // character on each turn.
        int e = int(Text.size());
        if (!F.Find(Text, s, e, false, 0, Ed, Tokens))
            return hits;
        hits.emplace_back(s, e);
        // A hit's end is exclusive, so it is already the next start. After an empty hit the start
        // does not move, and progress rests on the position the finder remembers: the same finder
        // must serve the whole loop.
        start = e;
    }
    // A non-fatal failure, so the hits gathered so far still reach the caller's comparison.
    ADD_FAILURE() << "the loop did not end";
    return hits;
}

// Backwards over the whole text: each search ends just before the last hit's start.
THits FindAllBackward(TTextFinder &F, const QString &Text)
{
    THits hits;
    int end = int(Text.size());
    for (int guard = 0; guard < 1000; ++guard) {
        // Both ends are overwritten by a hit; the start goes back to 1 while the end shrinks
        // towards it.
        int s = 1;
        int e = end;
        if (!F.Find(Text, s, e, true))
            return hits;
        hits.emplace_back(s, e);
        // The end passed in is inclusive, unlike the end of a hit, hence the minus one. In "abc
        // abc" the hit {5, 8} leaves the stretch 1 to 4, the hit {1, 4} leaves 1 to 0, and that
        // empty stretch ends the loop.
        end = s - 1;
    }
    ADD_FAILURE() << "the loop did not end";
    return hits;
}

TEST(TextFinder, OptionBitValuesAreFixed)
{
    const std::pair<TSearchOption, int> bits[]
        = {{ftCaseSensitive, 1}, {ftWholeWordOnly, 2}, {ftBackward, 4}, {ftSelectedText, 8},
            {ftEntireScope, 16}, {ftRegularExpr, 32}, {ftPromtOnReplace, 64},
            {ftReplaceTemplate, 128}, {ftMarquerLg, 256}, {ftTousFichiersOuverts, 512}};
    for (const auto &[option, value] : bits)
        EXPECT_EQ(int(option), value);
    // These numbers are also the rows of the forms' token list, so a new value in the middle would
    // shift the meaning of the rows after it.
    EXPECT_EQ(int(tokensAll), 0);
    EXPECT_EQ(int(tokensCmt), 1);
    EXPECT_EQ(int(tokensStr), 2);
    EXPECT_EQ(int(tokensCmtStr), 3);
    EXPECT_EQ(int(tokensExceptCmtStr), 4);
    EXPECT_EQ(int(tokensExceptCmt), 5);
    EXPECT_EQ(int(tokensExceptStr), 6);
    EXPECT_EQ(sizeof(TSearchTokens), 1u);

    // Form files name the members: the numbers met in code read back as those names.
    const QMetaObject &meta = TTextFinder::staticMetaObject;
    // The enumerator is reached through the property, as form streaming needs it; it is valid only
    // if the property's type is known to the meta-object system.
    const QMetaEnum flags = meta.property(meta.indexOfProperty("Flags")).enumerator();
    ASSERT_TRUE(flags.isValid());
    // 18 is 2 + 16, and 49 is 1 + 16 + 32.
    EXPECT_EQ(flags.valueToKeys(18), QByteArray("ftWholeWordOnly|ftEntireScope"));
    EXPECT_EQ(flags.valueToKeys(49), QByteArray("ftCaseSensitive|ftEntireScope|ftRegularExpr"));
    const QMetaEnum tokens = meta.property(meta.indexOfProperty("Tokens")).enumerator();
    EXPECT_EQ(QByteArray(tokens.valueToKey(tokensExceptStr)), QByteArray("tokensExceptStr"));

    TTextFinder finder;
    EXPECT_EQ(finder.Tokens(), tokensAll);
    // Positions count from 1, so 0 cannot be mistaken for the place of a hit.
    EXPECT_EQ(finder.LastSearchPos(), 0);
}

TEST(TextFinder, OptionsTravelByNameInTheTextForm)
{
    TTextFinder finder;
    finder.SetName(QStringLiteral("Finder"));
    finder.SetFlags(TSearchOptions(18));
    finder.SetTokens(tokensCmt);
    finder.SetFindText(QStringLiteral("abc"));
    const QString text = WriteComponentText(&finder);
    EXPECT_TRUE(text.contains(QStringLiteral("Flags = [ftWholeWordOnly, ftEntireScope]")))
        << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("Tokens = tokensCmt"))) << qPrintable(text);

    // A fresh finder reads the text, so the values checked below can only come from what was
    // written.
    TTextFinder back;
    TComponentReader reader;
    reader.ReadComponentText(text, &back);
    EXPECT_EQ(int(back.Flags()), 18);
    EXPECT_EQ(back.Tokens(), tokensCmt);
    EXPECT_EQ(back.FindText(), QStringLiteral("abc"));

    // No default: an empty set and the first filter are written all the same.
    TTextFinder plain;
    const QString empty = WriteComponentText(&plain);
    EXPECT_TRUE(empty.contains(QStringLiteral("Flags = []"))) << qPrintable(empty);
    EXPECT_TRUE(empty.contains(QStringLiteral("Tokens = tokensAll"))) << qPrintable(empty);
}

TEST(TextFinder, FindTable)
{
    const TSearchOptions none;
    const TSearchOptions ww = ftWholeWordOnly;
    const TSearchOptions re = ftRegularExpr;
    // Whole words are judged by the hit's own edges. In "a x b" the hit " x" starts with a blank,
    // so the "a" on its left does not matter, while its "x" still needs a non-word character on
    // the right. An expression is judged after matching: "ab+" in "abbbc abb" first takes "abbb",
    // which the "c" refuses, and the search goes on to {7, 10}.
    const TFindCase cases[] = {
        {"whole word inside a longer word", "abcd", "abc", ww, false, {1, 4}},
        {"whole word before a blank", "abc d", "abc", ww, true, {1, 4}},
        {"whole word at the very end", "x abc", "abc", ww, true, {3, 6}},
        {"a hit that begins with a blank passes on its left", "a x b", " x", ww, true, {2, 4}},
        {"whole word refuses x inside axb", "axb", "x", ww, false, {1, 3}},
        {"overlapping candidates: the first", "aaaa", "aa", none, true, {1, 3}},
        {"empty text", "", "a", none, false, {1, 1}},
        {"empty text, expression", "", "x*", re, false, {1, 1}},
        {"stretch shorter than the text", "ab", "abc", none, false, {1, 2}},
        {"case ignored by default", "xÉTÉ", "été", none, true, {2, 5}},
        {"case kept", "xÉTÉ été", "été", ftCaseSensitive, true, {6, 9}},
        {"expression ignores case without the option", "xABC", "a.c", re, true, {2, 5}},
        {"expression keeps case with the option", "xABC abc", "a.c",
            TSearchOptions(ftRegularExpr | ftCaseSensitive), true, {6, 9}},
        {"expression whole word judged at the match's end", "abbb c", "ab+",
            TSearchOptions(ftRegularExpr | ftWholeWordOnly), true, {1, 5}},
        {"expression whole word refused inside a word", "abbbc", "ab+",
            TSearchOptions(ftRegularExpr | ftWholeWordOnly), false, {1, 5}},
        {"expression whole word: the next candidate after a refused one", "abbbc abb", "ab+",
            TSearchOptions(ftRegularExpr | ftWholeWordOnly), true, {7, 10}},
        // A search text is read literally: no free-spacing modifier.
        {"blanks in an expression count", "ab a b", "a b", re, true, {4, 7}},
        {"# in an expression is no comment", "x #define y", "#define", re, true, {3, 10}},
        {"an expression that does not compile finds nothing", "a(b", "a(", re, false, {1, 3}},
    };
    for (const TFindCase &c : cases) {
        SCOPED_TRACE(c.Label);
        // A new finder for each row keeps the remembered empty-match position of one row from
        // affecting the next.
        TTextFinder finder;
        finder.SetFindText(c.FindText);
        finder.SetFlags(c.Flags);
        int s = 1;
        int e = int(c.Text.size());
        EXPECT_EQ(finder.Find(c.Text, s, e, false), c.Found);
        EXPECT_EQ(THit(s, e), c.Hit);
    }
}

TEST(TextFinder, TheStretchIsNeverWidened)
{
    TTextFinder finder;
    finder.SetFindText(QStringLiteral("abc"));
    const QString text = QStringLiteral("abc abc");
    // The text has seven characters, and Start and End are both inclusive on the way in. Going
    // backwards over 1 to 6, the second "abc" would need index 7, so the first one is returned.
    struct
    {
        const char *Label;
        int Start, End;
        bool Back;
        bool Found;
        THit After;
    } cases[] = {
        {"end below 1 is empty, not the whole text", 1, 0, false, false, {1, 0}},
        {"end below 1 backwards", 1, 0, true, false, {1, 0}},
        {"start past the end", 6, 5, false, false, {6, 5}},
        {"start past the text", 9, 99, false, false, {9, 7}},
        {"ends outside the text are clamped to it", -5, 99, false, true, {1, 4}},
        {"a plain hit must end inside the stretch", 1, 6, true, true, {1, 4}},
        {"the last index names the last character", 5, 7, false, true, {5, 8}},
        {"one short of the last character", 5, 6, false, false, {5, 6}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Label);
        int s = c.Start;
        int e = c.End;
        EXPECT_EQ(finder.Find(text, s, e, c.Back), c.Found);
        EXPECT_EQ(THit(s, e), c.After);
    }
    // An expression's stretch bounds where a hit begins; the hit may run on.
    finder.SetFlags(ftRegularExpr);
    // The match begins at 5, the last index allowed, and ends two characters beyond it. A plain
    // search text would be refused in this stretch.
    int s = 4;
    int e = 5;
    EXPECT_TRUE(finder.Find(text, s, e, false));
    EXPECT_EQ(THit(s, e), THit(5, 8));
    // From 2 the next match begins at 5, outside 2 to 4. The miss leaves both ends as they were
    // passed.
    s = 2;
    e = 4;
    EXPECT_FALSE(finder.Find(text, s, e, false)) << "the next hit begins past the stretch";
    EXPECT_EQ(THit(s, e), THit(2, 4));
}

TEST(TextFinder, FindAllLoopsEnd)
{
    TTextFinder finder;
    finder.SetFindText(QStringLiteral("a"));
    EXPECT_EQ(FindAllForward(finder, QStringLiteral("a a a")), (THits {{1, 2}, {3, 4}, {5, 6}}));
    finder.SetFindText(QStringLiteral("abc"));
    EXPECT_EQ(FindAllBackward(finder, QStringLiteral("abc abc")), (THits {{5, 8}, {1, 4}}));
    finder.SetFlags(ftRegularExpr);
    // The expression is run over the same text as the plain search because backward matching must
    // give the same hits in the same order.
    EXPECT_EQ(FindAllBackward(finder, QStringLiteral("abc abc")), (THits {{5, 8}, {1, 4}}));
    // Empty matches: each position once, then the end.
    finder.SetFindText(QStringLiteral("x*"));
    // A position remembered from an earlier search could otherwise hide the empty hit at 1.
    finder.ResetLastSearchPos();
    // The loop starts at 1 and finds nothing but an empty match there; starting at 1 again, it
    // steps on to the "x" at 2. From 3 it finds the empty match before "b", and the next step
    // would pass the last character, so no hit is reported after the text.
    EXPECT_EQ(FindAllForward(finder, QStringLiteral("axb")), (THits {{1, 1}, {2, 3}, {3, 3}}));
}

TEST(TextFinder, EmptyMatchMemory)
{
    TTextFinder finder;
    finder.SetFindText(QStringLiteral("x*"));
    finder.SetFlags(ftRegularExpr);
    const QString text = QStringLiteral("abc");
    int s = 1;
    int e = 3;
    ASSERT_TRUE(finder.Find(text, s, e, false));
    EXPECT_EQ(THit(s, e), THit(1, 1));
    EXPECT_EQ(finder.LastSearchPos(), 1);
    // Both ends hold the last hit now and must be set again; the start is the same as before,
    // which is what makes the finder step on.
    s = 1;
    e = 3;
    ASSERT_TRUE(finder.Find(text, s, e, false)) << "the same start steps past the empty hit";
    EXPECT_EQ(THit(s, e), THit(2, 2));

    // Forgotten (a new search, another text): the empty hit at the start counts again.
    finder.ResetLastSearchPos();
    // The last hit was the empty one at 2. Without the reset this search would step past it and
    // answer {3, 3}.
    s = 2;
    e = 3;
    ASSERT_TRUE(finder.Find(text, s, e, false));
    EXPECT_EQ(THit(s, e), THit(2, 2));

    // Backwards the memory is the index after the hit.
    finder.ResetLastSearchPos();
    s = 1;
    e = 3;
    ASSERT_TRUE(finder.Find(text, s, e, true));
    EXPECT_EQ(THit(s, e), THit(3, 3));
    EXPECT_EQ(finder.LastSearchPos(), 3);
    // The same end as before: the empty match at 3 is remembered, so the search moves down to 2.
    s = 1;
    e = 3;
    ASSERT_TRUE(finder.Find(text, s, e, true));
    EXPECT_EQ(THit(s, e), THit(2, 2));
}

// A lexer whose styles are "Comment", "String" and "Line comment", over an editor.
struct TTokenFixture : ::testing::Test
{
    // The lexer is declared before the memo that uses it, so it is destroyed after it.
    TSyntAnalyzer Lexer;
    engine::TSyntaxMemo Memo;
    //                           1        10        20
    const QString Text = QStringLiteral("x /* x */ \"x\" // x");

    void SetUp() override
    {
        // Each style is a format plus the token rule that assigns it. The display name matters
        // most, because the token filter recognises comments and strings by it.
        const auto style = [&](const char *Name, const char *Expression) {
            TSyntaxFormat *format = Lexer.Formats()->Add();
            format->SetDisplayName(QString::fromLatin1(Name));
            TTokenRule *rule = Lexer.TokenRules()->Add();
            rule->SetExpression(QString::fromLatin1(Expression));
            rule->SetStyle(format);
        };
        style("Line comment", "//.*");
        // The lazy repeat stops at the first closing mark, so the comment covers 3 to 9 of the
        // text and not more.
        style("Comment", "/\\*.*?\\*/");
        style("String", "\"[^\"]*\"");
        // Plain words get a rule but no style, so the "x" at 1 lies in a token that is neither
        // comment nor string.
        Lexer.TokenRules()->Add()->SetExpression(QStringLiteral("\\w+"));
        Memo.Lines()->SetTextStr(Text);
        Memo.SetSyntaxAnalyzer(&Lexer);
        // The tests ask for tokens right away, so the analysis is brought to its end here.
        Memo.SyntObj()->CompleteAnalysis();
    }
    // Detaches the lexer while both objects still exist.
    void TearDown() override { Memo.SetSyntaxAnalyzer(nullptr); }
};

TEST_F(TTokenFixture, FilterByStyleName)
{
    TTextFinder finder;
    finder.SetFindText(QStringLiteral("x"));
    // A refused hit does not end a call. With tokensStr the first search from 1 passes over the
    // "x" at 1 and at 6 and returns {12, 13}. Each "except" row holds exactly the hits its
    // counterpart leaves out: one for tokensCmt and three for tokensExceptCmt make the four of
    // tokensAll.
    const struct
    {
        TSearchTokens Tokens;
        THits Hits;
    } cases[] = {
        {tokensAll, {{1, 2}, {6, 7}, {12, 13}, {18, 19}}},
        {tokensCmt, {{6, 7}}},
        {tokensStr, {{12, 13}}},
        {tokensCmtStr, {{6, 7}, {12, 13}}},
        {tokensExceptCmtStr, {{1, 2}, {18, 19}}}, // a "Line comment" is no comment
        {tokensExceptCmt, {{1, 2}, {12, 13}, {18, 19}}},
        {tokensExceptStr, {{1, 2}, {6, 7}, {18, 19}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QMetaEnum::fromType<TSearchTokens>().valueToKey(c.Tokens));
        EXPECT_EQ(FindAllForward(finder, Text, &Memo, c.Tokens), c.Hits);
    }
    SCOPED_TRACE("no editor, no filter");
    // Without an editor there are no tokens to ask about, so tokensCmt is ignored and all four
    // hits come back.
    EXPECT_EQ(FindAllForward(finder, Text, nullptr, tokensCmt).size(), 4u);
}

TEST_F(TTokenFixture, AHitAcrossATokenEdgeIsInNone)
{
    TTextFinder finder;
    // The name is given only when the whole range lies in one token; the second number is
    // exclusive, so 6 to 10 ends with the comment's last character.
    EXPECT_EQ(TTextFinder::EditorGetTokenName(&Memo, 6, 10), QStringLiteral("Comment"));
    EXPECT_EQ(TTextFinder::EditorGetTokenName(&Memo, 15, 19), QStringLiteral("Line comment"));
    finder.SetFindText(QStringLiteral("x */"));
    EXPECT_EQ(FindAllForward(finder, Text, &Memo, tokensCmt), (THits {{6, 10}}));
    // The added blank at 10 lies outside the comment. The hit therefore has no token name, which
    // fails tokensCmt and satisfies tokensExceptCmt, even though it starts inside the comment.
    finder.SetFindText(QStringLiteral("x */ "));
    EXPECT_TRUE(FindAllForward(finder, Text, &Memo, tokensCmt).empty());
    EXPECT_EQ(FindAllForward(finder, Text, &Memo, tokensExceptCmt), (THits {{6, 11}}));
}

TEST(TextFinder, AnEditorWithoutAnalysisHasNoTokens)
{
    engine::TSyntaxMemo memo;
    memo.Lines()->SetTextStr(QStringLiteral("a /* a */"));
    // Unlike a null editor, an editor without an analyzer does not switch the filter off. Its
    // token names are empty, so a filter that asks for comments refuses every position and an
    // excluding one accepts it.
    EXPECT_TRUE(TTextFinder::EditorGetTokenName(&memo, 1, 2).isEmpty());
    EXPECT_FALSE(TTextFinder::IsPositionMatchesTokens(&memo, 1, 2, tokensCmt));
    EXPECT_TRUE(TTextFinder::IsPositionMatchesTokens(&memo, 1, 2, tokensExceptCmtStr));
}

TEST(TextFinder, HistoryMovesToTheTopAndKeepsFifty)
{
    QStringList history {QStringLiteral("b"), QStringLiteral("Abc"), QStringLiteral("c")};
    // Entries are matched without regard to case, and the new spelling replaces the old: "Abc"
    // goes and "abc" is put first, leaving three entries.
    TTextFinder::AddToHistory(QStringLiteral("abc"), history);
    EXPECT_EQ(history, (QStringList {"abc", "b", "c"}));
    // An empty text is an entry like the others and is not skipped.
    TTextFinder::AddToHistory(QString(), history);
    EXPECT_EQ(history, (QStringList {"", "abc", "b", "c"}));

    QStringList full;
    // The newest comes first, so of 0 to 59 the ten oldest drop off the end and 59 down to 10
    // remain.
    for (int i = 0; i < 60; ++i)
        TTextFinder::AddToHistory(QString::number(i), full);
    // Fatal on a wrong size, since first() and last() below need a list that is not empty.
    ASSERT_EQ(full.size(), kSearchHistoryMax);
    EXPECT_EQ(full.first(), QStringLiteral("59"));
    EXPECT_EQ(full.last(), QStringLiteral("10"));
    // Adding an entry that is already in a full list moves it: the length stays the same and there
    // is no second copy.
    TTextFinder::AddToHistory(QStringLiteral("30"), full);
    EXPECT_EQ(full.size(), kSearchHistoryMax);
    EXPECT_EQ(full.first(), QStringLiteral("30"));
    EXPECT_EQ(full.count(QStringLiteral("30")), 1);
}

} // namespace
