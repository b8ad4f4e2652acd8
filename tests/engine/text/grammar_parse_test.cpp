// The backward parser over a token list: matches, trees, the skip rule, the recursion guard
// and the limits that keep deep grammars over long token lists from crashing.

#include "engine/text/grammar/grammar.h"

#include <gtest/gtest.h>

namespace {

// The order has to follow kTypeNames: CompileGramma gets only the names, so <Identifier> in a
// grammar matches token type 2 only while that name stands at index 2. Type 0 is special to the
// parser, where <Unknown> accepts a token of whatever type.
enum {
    ttUnknown,
    ttComment,
    ttIdentifier,
    ttSymbol,
    ttString
};

const QStringList kTypeNames {QStringLiteral("Unknown"), QStringLiteral("Comment"),
    QStringLiteral("Identifier"), QStringLiteral("Symbol"), QStringLiteral("String")};

// Tokens from a blank-separated text: "{...}" is a comment, a quoted word a string, a word
// an identifier, anything else a symbol.
class TFakeTokens : public TTokenHolder
{
public:
    explicit TFakeTokens(const QString &Text)
    {
        for (const QString &s : Text.split(u' ', Qt::SkipEmptyParts))
            Add(s);
    }
    // S must hold at least one character, since S[0] is read; the constructor ensures this by
    // dropping empty parts. As it splits at blanks, a comment or string passed through it cannot
    // contain one.
    void Add(const QString &S)
    {
        int type = ttSymbol;
        if (S.startsWith(u'{'))
            type = ttComment;
        else if (S.startsWith(u'"'))
            type = ttString;
        else if (S[0].isLetter())
            type = ttIdentifier;
        FTokens.push_back({type, S});
    }
    int GetTokenCount() const override { return int(FTokens.size()); }
    // at() throws on an index outside the list, and -1 becomes a huge size_t, so a parser that
    // steps past either end fails the test instead of reading stray memory.
    int GetTokenType(int Index) const override { return FTokens.at(size_t(Index)).first; }
    QString GetTokenStr(int Index) const override { return FTokens.at(size_t(Index)).second; }

private:
    std::vector<std::pair<int, QString>> FTokens;
};

class GrammaParse : public ::testing::Test
{
protected:
    // Replaces the grammar held in G, so the tests run a rule before they compile the next text. A
    // failed lookup is reported with EXPECT_NE because the ASSERT macros need a function returning
    // void; the null then reaches the caller.
    TParserRule *Compile(const QString &Text, const QString &RuleName = QStringLiteral("R"))
    {
        G.SetGramma(Text);
        G.CompileGramma(kTypeNames);
        TParserRule *rule = G.ParserRuleByName(RuleName);
        EXPECT_NE(rule, nullptr) << RuleName.toStdString();
        return rule;
    }

    // The token indexes of a tree's leaves, in the order they were matched.
    static QString Leaves(const TParserNode *Node)
    {
        // The cast tells a terminal from a branch that matched nothing: the first prints its token
        // index, the second would print "[]".
        if (Node->GetCount() == 0 && dynamic_cast<const TParserTermNode *>(Node))
            return QString::number(Node->GetFirstToken());
        QStringList parts;
        for (int i = 0; i < Node->GetCount(); ++i)
            parts << Leaves(Node->GetNodes(i));
        return u'[' + parts.join(u' ') + u']';
    }

    TGrammaAnalyzer G;
};

} // namespace

// TestRule starts at token From, reads towards token 0 and returns the lowest index the match
// covers, or -1. Sequences are satisfied from their last item: for 'a' 'a'* over "a a" from 1, the
// star takes tokens 1 and 0 and leaves nothing for the first 'a', hence -1. With 'b' | 'a' 'b'
// over "a b" the last branch wins and gives 0, where the first would give 1.
TEST_F(GrammaParse, MatchesBackwardsFromAToken)
{
    struct Case
    {
        const char *Label, *Gramma, *Tokens;
        int From, Expected;
    } cases[] = {
        {"skip rule between items", "Skip = <Comment>; R = 'begin' <Identifier>;", "begin {c} x", 2,
            0},
        {"exact terminal", "R = \"Begin\";", "begin", 0, -1},
        {"terminal ignoring case", "R = 'BEGIN';", "begin", 0, 0},
        {"type 0 matches any token", "R = <unknown> <Unknown>;", "; {c}", 1, 0},
        {"a star consumes every b", "R = 'a' 'b'*;", "a b b b", 3, 0},
        {"a star may match nothing", "R = 'a' 'b'*;", "x a", 1, 1},
        {"a plus needs one", "R = 'a' 'b'+;", "a", 0, -1},
        {"an option", "R = 'a' 'b'? 'c';", "x a c", 2, 1},
        {"greedy: no giving back", "R = 'a' 'a'*;", "a a", 1, -1},
        {"the last branch is tried first", "R = 'b' | 'a' 'b';", "a b", 1, 0},
        {"the first branch when the last fails", "R = 'b' | 'x' 'b';", "a b", 1, 1},
        {"rule reference", "R = 'x' Args; Args = '(' (<Identifier> ','?)* ')';", "x ( a , b )", 5,
            0},
        {"inline alternatives repeated", "R = 'x' ('a' | 'b')*;", "x a b a", 3, 0},
        {"reading stops where the rule is satisfied", "R = 'b'+;", "b b c b", 3, 3},
        {"a missing rule never matches", "R = 'a' Missing;", "a", 0, -1},
        {"an unknown type never matches", "R = <Nope>;", "a", 0, -1},
        {"an empty branch never matches", "R = ;", "a", 0, -1},
        {"an empty branch is passed over", "R = 'a' | ;", "a", 0, 0},
        {"the start past the end", "R = 'a';", "a", 1, -1},
        {"the start before the first token", "R = 'a'*;", "a", -1, -1},
        {"left recursion written forwards", "R = 'a' | R 'a';", "a a a a", 3, 0},
        {"skip tokens before the match do not count", "Skip = <Comment>+; R = 'a';", "{c} {d} a", 2,
            2},
        {"a rule covering no token does not hide the others", "R = Opt 'a'; Opt = 'b'?;", "x a", 1,
            1},
        {"an item matching nothing is not repeated forever", "R = Opt* 'a'; Opt = 'b'?;", "c b a",
            2, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Label);
        TParserRule *rule = Compile(QString::fromUtf8(c.Gramma));
        TFakeTokens tokens(QString::fromUtf8(c.Tokens));
        EXPECT_EQ(G.TestRule(c.From, rule, &tokens), c.Expected);
        // Without this check a -1 could also mean that the parser gave up at a limit.
        EXPECT_FALSE(G.ParseLimitExceeded());
    }
}

TEST_F(GrammaParse, TreeHoldsTheMatchedItemsNewestFirst)
{
    TParserRule *rule = Compile(QStringLiteral("Skip = <Comment>; R = 'f' Args;"
                                               "Args = '(' <Identifier>* ')';"));
    TFakeTokens tokens(QStringLiteral("f ( a {c} b ) ;"));
    const auto tree = G.ParseRule(5, rule, &tokens);
    ASSERT_NE(tree, nullptr);
    // Children stand in matching order, from the end of the text back: Args first with ")" 5, b 4,
    // a 2 and "(" 1, then f 0. The comment at 3 is skipped and leaves no node, and the repeated
    // identifiers sit directly in the Args node.
    EXPECT_EQ(Leaves(tree.get()).toStdString(), "[[5 4 2 1] 0]");
    EXPECT_EQ(tree->GetFirstToken(), 0);
    EXPECT_EQ(tree->GetLastToken(), 5);

    auto *branch = dynamic_cast<TParserBranchNode *>(tree.get());
    ASSERT_NE(branch, nullptr);
    EXPECT_EQ(branch->Rule(), rule->GetBranches(0));
    auto *args = dynamic_cast<TParserBranchNode *>(branch->GetNodes(0));
    ASSERT_NE(args, nullptr);
    EXPECT_EQ(args->GetFirstToken(), 1);
    auto *close = dynamic_cast<TParserTermNode *>(args->GetNodes(0));
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->Rule()->Terminal(), QStringLiteral(")"));
    // The root has two children, Args and 'f', so index 2 is one past the end and yields null.
    EXPECT_EQ(branch->GetNodes(2), nullptr);

    EXPECT_EQ(G.ParseRule(0, nullptr, &tokens), nullptr);
    EXPECT_EQ(G.ParseRule(0, rule, nullptr), nullptr);
}

// Reading backwards turns the usual rule round: R = 'a' R reaches R again at the same token before
// consuming anything, while R = R 'a' first takes an 'a' and moves on.
TEST_F(GrammaParse, ARuleReachingItselfWithoutConsumingIsAnError)
{
    struct Case
    {
        const char *Label, *Gramma;
    } cases[] = {
        {"right recursion", "R = 'a' R;"},
        {"through another rule", "R = S; S = 'x' | R;"},
        {"through an inline rule", "R = ('a' | R)?;"},
        {"inside the skip rule", "Skip = S; S = 'z' | T; T = S; R = 'a' 'b';"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Label);
        TParserRule *rule = Compile(QString::fromUtf8(c.Gramma));
        TFakeTokens tokens(QStringLiteral("a b"));
        try {
            G.TestRule(1, rule, &tokens);
            ADD_FAILURE() << "no error";
        } catch (const EGrammaError &e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Circular stack"));
        }
        // The guard does not outlive the parse.
        TParserRule *other = Compile(QStringLiteral("R = 'a' 'b';"));
        EXPECT_EQ(G.TestRule(1, other, &tokens), 0);
    }
    // The same rule at another token is fine, inline rules included.
    TParserRule *rule = Compile(QStringLiteral("R = ((R)? 'a');"));
    // The 'a' at 2 is consumed before R is entered at 1, and the one at 1 before R is entered at
    // 0, so R never meets itself at the same token.
    TFakeTokens tokens(QStringLiteral("a a a"));
    EXPECT_EQ(G.TestRule(2, rule, &tokens), 0);
}

TEST_F(GrammaParse, DeepGrammarsOverLongTokenListsGiveUpCleanly)
{
    TFakeTokens tokens {QString()};
    for (int i = 0; i < 100000; ++i)
        tokens.Add(QStringLiteral("x"));
    const int last = tokens.GetTokenCount() - 1;

    // One nested rule match per token: past the depth limit, no match and no crash.
    TParserRule *recursive = Compile(QStringLiteral("R = 'x' | R 'x';"));
    EXPECT_EQ(G.ParseRule(last, recursive, &tokens), nullptr);
    EXPECT_TRUE(G.ParseLimitExceeded());
    // Shallow enough, the same rule matches.
    EXPECT_EQ(G.TestRule(500, recursive, &tokens), 0);
    // The flag describes the latest parse: the one before set it, and this one must have cleared
    // it.
    EXPECT_FALSE(G.ParseLimitExceeded());

    // A repeated item is a loop, not a recursion: the whole list matches.
    TParserRule *star = Compile(QStringLiteral("Skip = <Comment>; R = (<Identifier>)*;"));
    EXPECT_EQ(G.TestRule(last, star, &tokens), 0);
    EXPECT_FALSE(G.ParseLimitExceeded());

    // Alternatives that multiply at every level stop at the step limit.
    QString text = QStringLiteral("R = A0;");
    // Each level refers three times to the next, and 'y' occurs nowhere in the token list, so a
    // full search would try 3^30, about 2 * 10^14, paths before failing.
    for (int i = 0; i < 30; ++i)
        text += QStringLiteral("A%1 = A%2 | A%2 | A%2;").arg(i).arg(i + 1);
    text += QStringLiteral("A30 = 'y';");
    TParserRule *explosive = Compile(text);
    // The result is the same -1 as for an ordinary mismatch; only ParseLimitExceeded tells the two
    // apart.
    EXPECT_EQ(G.TestRule(last, explosive, &tokens), -1);
    EXPECT_TRUE(G.ParseLimitExceeded());
}
