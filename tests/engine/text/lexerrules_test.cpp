/*
 * Checks how lexer rules answer, from a single tag condition up to a block rule tested against a
 * list of tokens. The condition tests cut one token out of a padded source string and ask the
 * condition directly. The block rule tests go through TTokensFixture, which turns the words of a
 * text into tokens held by a driver, and then ask the rule whether it fires after a given number
 * of tokens and which token it refers to. The remaining tests cover what setters change besides
 * their own value, links between rules made by display name, and matching by token rules.
 */
#include "engine/text/syntax/lexerrules.h"

#include "tests/engine/text/analysisdriver.h"

#include <gtest/gtest.h>

namespace {

// One row of the table: the settings of a condition, the text and type of the token shown to it,
// and the answer it must give.
struct TConditionCase
{
    const char *Label;
    TTagConditionType CondType;
    // A set of bits in which bit n accepts token type n: 8 is 1 << 3 and accepts type 3, 4 accepts
    // type 2. With 0 the type is not tested at all.
    uint32_t TokenTypes;
    QStringList Tags;
    bool IgnoreCase;
    QString TokenText;
    int TokenType;
    bool Expected;
};

TEST(SingleTagCondition, CheckToken)
{
    // Three groups of rows: type tests, tag tests and empty lists. Type 35 passes the mask 8
    // because 35 modulo 32 is 3. The tag string "( 1" holds two words, "(" and "1"; the first does
    // not compile as an expression, so the second is never reached although it would match the
    // token. With neither tags nor types, tcEqual holds and tcNotEqual does not.
    const std::vector<TConditionCase> cases = {
        {"type mask, no tags, type 3", tcEqual, 8, {}, false, u"x"_qs, 3, true},
        {"type mask, no tags, type 2", tcEqual, 8, {}, false, u"x"_qs, 2, false},
        {"not equal, other type", tcNotEqual, 8, {}, false, u"x"_qs, 2, true},
        {"not equal, type 3", tcNotEqual, 8, {}, false, u"x"_qs, 3, false},
        {"type 35 counts as 3", tcEqual, 8, {}, false, u"x"_qs, 35, true},
        {"skip is the type test alone", tcSkip, 4, {u"y"_qs}, false, u"x"_qs, 2, true},
        {"skip without types tests tags", tcSkip, 0, {u"y"_qs}, false, u"x"_qs, 2, false},
        {"equal is case-sensitive", tcEqual, 0, {u"begin"_qs}, false, u"Begin"_qs, 0, false},
        {"equal ignoring case", tcEqual, 0, {u"begin"_qs}, true, u"Begin"_qs, 0, true},
        {"not equal, listed", tcNotEqual, 0, {u"a b"_qs}, false, u"b"_qs, 0, false},
        {"not equal, absent", tcNotEqual, 0, {u"a b"_qs}, false, u"c"_qs, 0, true},
        {"mask accepts a prefix", tcMask, 0, {u"\\d+"_qs}, false, u"12ab"_qs, 0, true},
        {"strict mask needs all", tcStrictMask, 0, {u"\\d+"_qs}, false, u"12ab"_qs, 0, false},
        {"strict mask whole token", tcStrictMask, 0, {u"\\d+"_qs}, false, u"123"_qs, 0, true},
        {"mask is case-insensitive", tcMask, 0, {u"abc"_qs}, false, u"ABC"_qs, 0, true},
        {"bad mask ends the scan", tcMask, 0, {u"( 1"_qs}, false, u"1"_qs, 0, false},
        {"no tags, not equal", tcNotEqual, 0, {}, false, u"x"_qs, 0, false},
        {"no tags, equal", tcEqual, 0, {}, false, u"x"_qs, 0, true},
    };
    for (const TConditionCase &c : cases) {
        SCOPED_TRACE(c.Label);
        TConditionCollection list;
        TSingleTagCondition *cond = list.Add();
        // The tags go in before the type and the case flag, so those setters have to take effect
        // on tags that are already stored.
        cond->SetTagList(c.Tags);
        cond->SetCondType(c.CondType);
        cond->SetTokenTypes(c.TokenTypes);
        cond->SetIgnoreCase(c.IgnoreCase);
        // The padding puts the token at [2, 2 + length), so a check that ignored the token's
        // bounds would see the spaces too. This matters for the strict mask, where "123" has to
        // match as a whole.
        const QString source = u"  "_qs + c.TokenText + u" "_qs;
        const TSyntToken token(nullptr, 2, 2 + int(c.TokenText.size()), c.TokenType);
        EXPECT_EQ(cond->CheckToken(source, token), c.Expected);
    }
}

// Exact tags are searched by code units: every listed word is found, and nothing else, among
// neighbours in the sort order, prefixes, case variants, characters beyond ASCII and words
// that share a tag's length and its first, middle and last characters.
TEST(SingleTagCondition, ExactTagsFoundAmongNeighbours)
{
    // U+1F600 is the surrogate pair D83D DE00, so by code units it sorts before U+FFFD, though its
    // code point is the larger one. The upper-case "Z" and the underscore of "_x" come before the
    // lower-case letters.
    const QStringList tags
        = {u"a"_qs, u"ab"_qs, u"abc"_qs, u"b"_qs, u"Z"_qs, u"_x"_qs, u"\u00e9t\u00e9"_qs,
            u"\U0001F600"_qs, u"\uFFFD"_qs, u"int"_qs, u"int8_t"_qs, u"static_cast"_qs};
    // The near misses: "ixx8yt" has the length of "int8_t" and shares its "i", "8" and "t";
    // "sxxxxcxxxxt" does the same to "static_cast". U+1F601 differs from the listed U+1F600 only
    // in its second code unit.
    const QStringList others
        = {u"aa"_qs, u"abd"_qs, u"A"_qs, u"z"_qs, u"in"_qs, u"int8"_qs, u"\u00e9"_qs,
            u"\U0001F601"_qs, u"x"_qs, u"int8_t_"_qs, u"_"_qs, u"ixx8yt"_qs, u"sxxxxcxxxxt"_qs};
    TConditionCollection list;
    TSingleTagCondition *cond = list.Add();
    // All words go in as one string, in no sorted order, so SetTagList has to split and sort them
    // before the search can work.
    cond->SetTagList({tags.join(u' ')});
    for (const QString &word : tags + others) {
        SCOPED_TRACE(word.toStdString());
        const QString source = u" "_qs + word + u" "_qs;
        // The size counts UTF-16 units, so the token for U+1F600 runs from 1 to 3.
        const TSyntToken token(nullptr, 1, 1 + int(word.size()), 0);
        EXPECT_EQ(cond->CheckToken(source, token), tags.contains(word));
    }
}

TEST(SingleTagCondition, TagListIsSortedWordsWithoutDuplicates)
{
    TConditionCollection list;
    TSingleTagCondition *cond = list.Add();
    // Two spaces in a row must not produce an empty word, and the repeated "end" is kept once.
    cond->SetTagList({u"end  else end"_qs});
    EXPECT_EQ(cond->TagList(), (QStringList {u"else"_qs, u"end"_qs}));
    // CR LF and tab separate words as a space does. Duplicates are dropped across the strings of
    // the list as well: "alpha" stands in both.
    cond->SetTagList({u"zeta\r\nalpha\tbeta"_qs, u"alpha"_qs});
    EXPECT_EQ(cond->TagList(), (QStringList {u"alpha"_qs, u"beta"_qs, u"zeta"_qs}));
}

// A condition sits two levels below the rule collection, yet a change to it has to reach the
// OnChange of that collection.
TEST(SingleTagCondition, ChangesNotifyTheBlockRule)
{
    TBlockRuleCollection rules;
    int changes = 0;
    rules.OnChange = [&](TCollection *, TSyntCollectionItem *) { ++changes; };
    TTagBlockCondition *rule = rules.Add();
    // Adding the rule may itself notify, so the count starts again here and covers only the change
    // to the condition.
    changes = 0;
    rule->ConditionList()->Add()->SetTagList({u"a"_qs});
    // Adding the condition and setting its tags may each notify; the test asks for at least one
    // call and leaves the number open.
    EXPECT_GE(changes, 1);
}

// A token list over a text whose words are the tokens, each of the given type.
class TTokensFixture : public ::testing::Test
{
protected:
    // Replaces the driver and gives it one token per word, with the half-open range [i, j). "if x
    // y then" becomes [0,2), [3,4), [5,6) and [7,11). Runs of spaces yield no token, and words
    // beyond the end of Types get type 0.
    void SetTokens(const QString &Text, const std::vector<int> &Types)
    {
        FDriver = std::make_unique<TAnalysisDriver>(&FLexer, Text);
        int i = 0;
        size_t k = 0;
        while (i < Text.size()) {
            if (Text[i] == u' ') {
                ++i;
                continue;
            }
            int j = i;
            while (j < Text.size() && Text[j] != u' ')
                ++j;
            FDriver->AppendToken(TSyntToken(nullptr, i, j, k < Types.size() ? Types[k] : 0));
            ++k;
            i = j;
        }
    }

    // Appends a condition to the rule. The order of the calls matters: the condition added first
    // is tested against the latest token, and later ones against tokens further back. Empty Tags
    // leave the tag list unset, which makes a pure type test possible.
    TSingleTagCondition *AddCond(
        TTagBlockCondition *Rule, TTagConditionType Type, const QString &Tags, uint32_t Types = 0)
    {
        TSingleTagCondition *c = Rule->ConditionList()->Add();
        c->SetCondType(Type);
        if (!Tags.isEmpty())
            c->SetTagList({Tags});
        c->SetTokenTypes(Types);
        return c;
    }

    // Declared before the driver, which holds a pointer to it, so that the driver is destroyed
    // first.
    TSyntAnalyzer FLexer;
    std::unique_ptr<TAnalysisDriver> FDriver;
};

TEST_F(TTokensFixture, SkipConditionPassesOverTokensOfItsTypes)
{
    // The conditions run backwards from the end of the text: "then" has to be token 3, the skip
    // passes over tokens of type 2 (mask 4), and "if" has to be the token before those.
    TTagBlockCondition *rule = FLexer.BlockRules()->Add();
    AddCond(rule, tcEqual, u"then"_qs);
    AddCond(rule, tcSkip, QString(), 4);
    AddCond(rule, tcEqual, u"if"_qs);
    const QString text = u"if x y then"_qs;
    SetTokens(text, {0, 2, 2, 0});
    // No match gives this value, so the 0 expected below must have been written by Check.
    int ref = -7;
    EXPECT_TRUE(rule->Check(text, FDriver.get(), 4, ref));
    EXPECT_EQ(ref, 0);

    // Now "y" has type 3, which the mask 4 does not cover. The skip stops there, and the next
    // condition meets "y" instead of "if".
    SetTokens(text, {0, 2, 3, 0});
    EXPECT_FALSE(rule->Check(text, FDriver.get(), 4, ref));

    // Nothing to skip: the condition after the skip matches at once.
    const QString near = u"a if then"_qs;
    SetTokens(near, {0, 0, 0});
    EXPECT_TRUE(rule->Check(near, FDriver.get(), 3, ref));
    EXPECT_EQ(ref, 1);
}

TEST_F(TTokensFixture, NotEqualBeforeTheFirstTokenAndEmptyLists)
{
    TTagBlockCondition *rule = FLexer.BlockRules()->Add();
    SetTokens(u"a"_qs, {0});
    int ref = 0;
    EXPECT_FALSE(rule->Check(u"a"_qs, FDriver.get(), 1, ref)) << "an empty list never fires";
    AddCond(rule, tcNotEqual, u"x"_qs);
    rule->SetIdentIndex(-1);
    EXPECT_EQ(rule->GetCondShift(), 1);
    // Tested one token late: with one token found, the condition looks before the first one.
    EXPECT_TRUE(rule->Check(u"a"_qs, FDriver.get(), 1, ref));
    // The last token has index 0; less the shift of 1 this gives -1, and that is also the index
    // reported.
    EXPECT_EQ(ref, -1);
}

TEST_F(TTokensFixture, IdentAfterTheConditionsShiftsTheTest)
{
    TTagBlockCondition *rule = FLexer.BlockRules()->Add();
    AddCond(rule, tcEqual, u"k"_qs);
    rule->SetIdentIndex(-1);
    // Rules first: a change of the lexer's rules clears its analyses.
    SetTokens(u"k v"_qs, {0, 0});
    int ref = 0;
    // With two tokens found the test starts at index 2 - 1 - 1 = 0, which is "k". With only one
    // found it would start at -1, where an equal condition has nothing to match, so the second
    // check fails.
    EXPECT_TRUE(rule->Check(u"k v"_qs, FDriver.get(), 2, ref));
    EXPECT_EQ(ref, 0);
    EXPECT_FALSE(rule->Check(u"k v"_qs, FDriver.get(), 1, ref));
}

TEST(TagBlockCondition, CondShift)
{
    // The shift is the larger distance that either index reaches below zero, not their sum: -1 and
    // -3 give 3, not 4. Positive values add nothing, and RefToCondEnd makes the shift 0 whatever
    // the indexes are.
    struct
    {
        int IdentIndex, BlockOffset;
        bool RefToCondEnd;
        int Expected;
    } cases[] = {{0, 0, false, 0}, {-2, 0, false, 2}, {0, -3, false, 3}, {-1, -3, false, 3},
        {-3, -1, false, 3}, {-2, -1, true, 0}, {1, 2, false, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.IdentIndex << " " << c.BlockOffset);
        TBlockRuleCollection rules;
        TTagBlockCondition *rule = rules.Add();
        rule->SetIdentIndex(c.IdentIndex);
        rule->SetBlockOffset(c.BlockOffset);
        rule->SetRefToCondEnd(c.RefToCondEnd);
        EXPECT_EQ(rule->GetCondShift(), c.Expected);
    }
}

TEST(TagBlockCondition, PropertySideEffects)
{
    TSyntAnalyzer lexer;
    TTagBlockCondition *start = lexer.BlockRules()->Add();
    TTagBlockCondition *end = lexer.BlockRules()->Add();
    start->SetBlockEnd(end->DisplayName());
    start->SetBlockOffset(2);
    // The link has to exist first, or the null expected after the change of type would prove
    // nothing.
    ASSERT_EQ(start->BlockEndCond(), end);
    // Turning the rule into a line break rule resets its offset and drops its link to the end
    // rule.
    start->SetBlockType(btLineBreak);
    EXPECT_EQ(start->BlockOffset(), 0);
    EXPECT_EQ(start->BlockEndCond(), nullptr);
    EXPECT_EQ(start->BlockEnd(), QString());

    // A text that is nothing but a line break reads back as empty, while a break followed by other
    // text is kept whole.
    start->SetAutoCloseText(u"\r\n"_qs);
    EXPECT_EQ(start->AutoCloseText(), QString());
    start->SetAutoCloseText(u"\r\nend"_qs);
    EXPECT_EQ(start->AutoCloseText(), u"\r\nend"_qs);

    EXPECT_EQ(start->DisplayName(), u"Tag block rule 1"_qs);
    EXPECT_EQ(lexer.TokenRules()->Add()->DisplayName(), u"Token rule 1"_qs);
    EXPECT_EQ(lexer.SubAnalyzers()->Add()->DisplayName(), u"Sub lexer rule 1"_qs);
}

TEST(RuleCollectionItem, NamesBindInTheLexerAndFollowRenames)
{
    TSyntAnalyzer lexer;
    TSyntaxFormat *style = lexer.Formats()->Add();
    style->SetDisplayName(u"Keyword"_qs);
    TTagBlockCondition *block = lexer.BlockRules()->Add();
    TTokenRule *rule = lexer.TokenRules()->Add();
    rule->SetStyleName(u"Keyword"_qs);
    rule->SetBlockName(block->DisplayName());
    EXPECT_EQ(rule->Style(), style);
    EXPECT_EQ(rule->Block(), block);
    // The rule is linked to the style itself and not to its name, so a rename shows at once in
    // StyleName.
    style->SetDisplayName(u"Mot"_qs);
    EXPECT_EQ(rule->StyleName(), u"Mot"_qs);
    // An unknown name clears the link rather than leaving the former style in place.
    rule->SetStyleName(u"absent"_qs);
    EXPECT_EQ(rule->Style(), nullptr);
    EXPECT_EQ(rule->StyleName(), QString());

    // Outside a lexer, names read empty and are not stored.
    TTokenRuleCollection alone;
    TTokenRule *loose = alone.Add();
    loose->SetStyleName(u"Keyword"_qs);
    EXPECT_EQ(loose->StyleName(), QString());
}

TEST(TokenRule, MatchAndInvalidExpressions)
{
    TTokenRuleCollection rules;
    TTokenRule *rule = rules.Add();
    rule->SetExpression(u"[a-z]+ # a word"_qs);
    EXPECT_FALSE(rule->IsInvalid());
    // Positions count from 1 and the result is a length: position 4 is the "W", and four letters
    // match. At position 1 stands a digit, and the result is 0 because the match must begin
    // exactly there.
    EXPECT_EQ(rule->Match(u"12 Word"_qs, 4), 4) << "case-insensitive, extended syntax";
    EXPECT_EQ(rule->Match(u"12 Word"_qs, 1), 0);
    // An expression that does not compile marks the rule as invalid and matches nothing; Match
    // returns 0 and does not throw.
    rule->SetExpression(u"(a"_qs);
    EXPECT_TRUE(rule->IsInvalid());
    EXPECT_EQ(rule->Match(u"aaa"_qs, 1), 0);
    rule->SetExpression(u"a.b"_qs);
    EXPECT_EQ(rule->Match(u"a\nb"_qs, 1), 0) << "the dot stops at line breaks";
}

} // namespace
