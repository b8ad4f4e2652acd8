/*
 * Checks what TecRegExpr matches, captures, refuses and spends. Positions count from 1, and Match
 * moves its position to the far end of the match or leaves it alone on failure. Single matches are
 * listed in tables that RunMatchCases runs, with a new object for each row. Tests further down
 * keep one object over several calls where carried-over state matters, such as captures,
 * modifiers, the step limit and the first-character filter. Compile reports a bad pattern by
 * throwing, while SetExpression takes it quietly and leaves IsInvalid to tell.
 */
#include "engine/text/regex/regexpr.h"

#include <gtest/gtest.h>

namespace {

QString U(const char16_t *s)
{
    return QString::fromUtf16(s);
}

struct MatchCase
{
    const char16_t *pattern; // modifiers: the defaults (i r g m x) unless the pattern says
    const char16_t *subject;
    // Counts from 1. Backwards it is the place after the first character read: 5 on "baaa" begins
    // with the last a.
    int pos;
    bool back;
    int expected; // the position after (forwards) or of (backwards) the match; 0: no match
};

void RunMatchCases(std::initializer_list<MatchCase> cases, uint16_t modifiers = 59)
{
    for (const auto &c : cases) {
        SCOPED_TRACE(U(c.pattern).toStdString() + " on \"" + U(c.subject).toStdString() + "\" at "
            + std::to_string(c.pos) + (c.back ? " backwards" : ""));
        TecRegExpr re;
        re.SetModifierMask(modifiers);
        re.SetExpression(U(c.pattern));
        int pos = c.pos;
        const bool ok = re.Match(U(c.subject), pos, c.back);
        EXPECT_EQ(ok, c.expected != 0);
        // A failure must leave pos as it was passed. An empty match leaves it there too, which is
        // why ok is checked on its own.
        EXPECT_EQ(pos, c.expected ? c.expected : c.pos);
    }
}

TEST(RegExprMatch, RepetitionGreedyAndLazy)
{
    // With g off, a+ and a+? both stop at the first a. a*a on "aaa" first takes all three, then
    // gives one back for the last item and ends at 4. (a*)*b has a group that can match nothing,
    // and its outer loop must still come to an end.
    RunMatchCases({
        {u"a+", u"aaab", 1, false, 4},
        {u"a+?", u"aaab", 1, false, 2},
        {u"(?-g)a+", u"aaab", 1, false, 2},
        {u"(?-g)a+?", u"aaab", 1, false, 2},
        {u"a*", u"bbb", 1, false, 1},
        {u"a*b", u"aaab", 1, false, 5},
        {u"a*a", u"aaa", 1, false, 4},
        {u"a?a", u"a", 1, false, 2}, // the best earlier count is kept at the maximum
        {u"a?ab", u"ab", 1, false, 3},
        {u"a{2}", u"aaaa", 1, false, 3},
        {u"a{2,}", u"aaaa", 1, false, 5},
        {u"a{2,3}", u"aaaa", 1, false, 4},
        {u"a{2,3}", u"ab", 1, false, 0},
        {u"x{0}", u"xxx", 1, false, 4}, // {0}: no maximum
        {u"a.*b", u"a1b2b3", 1, false, 6},
        {u"a.*?b", u"a1b2b3", 1, false, 4},
        {u"/\\*.*?\\*/", u"/* x */ y */", 1, false, 8},
        {u"\"[^\"]*\"", u"\"abc\" d", 1, false, 6},
        {u"(ab)+", u"ababa", 1, false, 5},
        {u"(ab)+?", u"ababa", 1, false, 3},
        {u"(a|b)*c", u"abbac", 1, false, 6},
        {u"(a*)*b", u"aaab", 1, false, 5},
    });
}

TEST(RegExprMatch, AlternativesAndGroups)
{
    // (a|ab)c on "abc" tries a, fails on c and returns to take ab, ending at 4. The second table
    // has i off, so that an inline (?i) shows its reach: (?i)b|a refuses "A" because the second
    // alternative no longer has it.
    RunMatchCases({
        {u"(a|ab)c", u"abc", 1, false, 4},
        {u"a|b", u"b", 1, false, 2},
        {u"a|", u"a", 1, false, 2},   // the empty alternative is dropped
        {u"a)b", u"ab", 1, false, 2}, // what follows an unmatched ")" is ignored
        {u"(?-i)abc", u"ABC", 1, false, 0},
        {u"abc", u"ABC", 1, false, 4},
        {u"[a-c]+", u"BcA!", 1, false, 4},
        {u"(?-i)[a-c]+", u"BcA!", 1, false, 0},
    });
    // A modifier group holds for the rest of its alternative and the groups in it.
    RunMatchCases(
        {
            {u"(?i)a|a", u"A", 1, false, 2}, {u"(?i)b|a", u"A", 1, false, 0},
            {u"x(?i)a|a", u"xA", 1, false, 3}, {u"(?i)x(a)", u"XA", 1, false, 3},
            {u"(a(?i)b)c", u"aBc", 1, false, 4}, {u"(a(?i)b|c)", u"C", 1, false, 0},
            {u"(a(?i)b)c", u"aBC", 1, false, 0}, // it ends with its group
        },
        MaskModR | MaskModG | MaskModM | MaskModX);
}

TEST(RegExprMatch, AnchorsAndLineBreaks)
{
    // An expected value equal to pos, as for $ on "\nab", is an empty match. \z consumes a line
    // break, and CR LF counts as one: from 2 it ends at 4, and backwards from 4 it ends at 2. \A
    // holds at the start of the subject, not wherever matching begins.
    RunMatchCases({
        {u"^b", u"a\nb", 3, false, 4},
        {u"^b", u"a\rb", 3, false, 4},
        {u"^", u"a\r\nb", 3, false, 0}, // between CR and LF
        {u"^", u"a\r\nb", 4, false, 4},
        {u"$", u"\nab", 1, false, 1},
        {u"a$", u"a\r\nb", 1, false, 2},
        {u"a$", u"a\nb", 1, false, 2},
        {u"(?-m)a$", u"a\nb", 1, false, 0},
        {u"(?-m)a$", u"ba", 2, false, 3},
        {u"(?-m)^a", u"b\na", 3, false, 0},
        {u"\\Aa", u"a", 1, false, 2},
        {u"\\Aa", u"ba", 2, false, 0},
        {u"a\\Z", u"ab", 1, false, 0},
        {u"\\z", u"a\r\nb", 2, false, 4},
        {u"\\z", u"a\r\nb", 4, true, 2},
        {u"\\z", u"a\nb", 2, false, 3},
        {u"\\z", u"ab", 2, false, 0},
        {u".", u"\n", 1, false, 0},
        {u".", u"\r", 1, false, 0},
        {u"(?s).", u"\n", 1, false, 2},
        {u"(?s).", u"\r", 1, false, 2},
        {u".", u"\u0085", 1, false, 0},
        {u"a.c", u"a\tc", 1, false, 4},
        {u"\\bfoo\\b", u"foo bar", 1, false, 4},
        {u"\\bfoo\\b", u"food", 1, false, 0},
        {u"o\\B", u"food", 2, false, 3},
        {u"o\\b", u"fo!", 2, false, 3},
    });
}

TEST(RegExprMatch, Backwards)
{
    // For ab from 3 on "ba", a reads position 2 and b position 1, so the match ends at 1.
    // cb(?<=cb) on "abc" reads c, then b, and stands at 2; the look-behind then reads b and c
    // forwards from there, where the ab variant fails on the c.
    RunMatchCases({
        {u"ab", u"ba", 3, true, 1}, // items in written order, read leftwards
        {u"ab", u"ab", 3, true, 0},
        {u"a+", u"baaa", 5, true, 2},
        {u"a+?", u"baaa", 5, true, 4},
        {u"\\w+", u"x = abc", 8, true, 5},
        {u"(?<=ab)c", u"abc", 3, false, 4},
        {u"(?<=ab)c", u"xbc", 3, false, 0},
        {u"(?<!ab)c", u"xbc", 3, false, 4},
        {u"(?=ab)", u"xab", 2, false, 2},
        {u"a(?=b)", u"ab", 1, false, 2},
        {u"a(?=b)", u"ac", 1, false, 0},
        {u"a(?!b)", u"ac", 1, false, 2},
        {u"a(?!b)", u"ab", 1, false, 0},
        {u"c(?<=bc)", u"abc", 3, false, 4},
        // Backwards the directions exchange: the (reversed) look-behind reads forwards.
        {u"cb(?<=cb)", u"abc", 4, true, 2},
        {u"cb(?<=ab)", u"abc", 4, true, 0},
    });
}

TEST(RegExprMatch, ClassesAndEscapes)
{
    // With r set, \w takes accented letters and "$", so "été_1$" matches up to 7, while \c stops
    // before é even then. In [a-c-e] the second hyphen is literal, since a range has just ended,
    // leaving a to c, the hyphen and e as members. In a** the second star has nothing to repeat,
    // so it matches a star: two a's and one star end at 4.
    RunMatchCases({
        {u"\\d", u"\u0663", 1, false, 2}, // r set: locale digits
        {u"(?-r)\\d", u"\u0663", 1, false, 0},
        {u"(?-r)\\d+", u"42x", 1, false, 3},
        {u"\\w+", u"été_1$ x", 1, false, 7},
        {u"(?-r)\\w+", u"été", 1, false, 0},
        {u"\\l+", u"ab1", 1, false, 3},
        {u"\\s+", u" \t\r\nx", 1, false, 5},
        {u"\\S+", u"ab cd", 1, false, 3},
        {u"\\h+", u"0aFg", 1, false, 4},
        {u"\\k+", u"12a", 1, false, 3},
        {u"\\c+", u"a_1é", 1, false, 4},
        {u"\\g+", u"a_1", 1, false, 3},
        {u"\\W", u"a", 1, false, 0},
        {u"\\t\\n\\r", u"\t\n\r", 1, false, 4},
        {u"\\a\\e\\f", u"\a\x1b\f", 1, false, 4},
        {u"\\x41\\x{20AC}\\x{ 42 }", u"A€B", 1, false, 4},
        {u"\\.", u"a", 1, false, 0},
        {u"\\.", u".", 1, false, 2},
        {u"a\\", u"a\\", 1, false, 3}, // a final backslash is literal
        {u"[]a]+", u"]a]b", 1, false, 4},
        {u"[a-]+", u"a-b", 1, false, 3},
        {u"[^a-c]", u"d", 1, false, 2},
        {u"[^a-c]", u"b", 1, false, 0},
        {u"[\\d_]+", u"1_2a", 1, false, 4},
        {u"[a-c-e]+", u"a-ed", 1, false, 4},
        {u"[\\x41-\\x43]+", u"ABCD", 1, false, 4},
        {u"[\\]]", u"]", 1, false, 2},
        {u"*a", u"*a", 1, false, 3}, // a quantifier with nothing to repeat is literal
        {u"a**", u"aa**", 1, false, 4},
        {u"^*", u"**", 1, false, 2},
    });
}

TEST(RegExprMatch, ExtendedMode)
{
    // x also drops the blank inside [a b], so the run stops at the blank in the subject. a + ? is
    // still read as a lazy a+? and ends after one a.
    RunMatchCases({
        {u"a b", u"ab", 1, false, 3},
        {u"[a b]+", u"ab a", 1, false, 3},
        {u"a # comment\nb", u"ab", 1, false, 3},
        {u"a\\ b", u"a b", 1, false, 4},
        {u"a\\#", u"a#", 1, false, 3},
        {u"a + ?", u"aaa", 1, false, 2},
        {u"(?-x)a b", u"a b", 1, false, 4},
    });
    RunMatchCases({{u"a b", u"ab", 1, false, 0}, {u"a b", u"a b", 1, false, 4}},
        MaskModI | MaskModG | MaskModM);
}

TEST(RegExprMatch, BackReferences)
{
    RunMatchCases({
        {u"(a)\\1", u"aa", 1, false, 3},
        {u"(a)\\1", u"ab", 1, false, 0},
        {u"(x?)\\1", u"ab", 1, false, 0}, // an empty capture never matches
        {u"(ab)\\1", u"abAB", 1, false, 5},
        {u"(?-i)(ab)\\1", u"abAB", 1, false, 0},
        {u"(\\w+)\\s\\1", u"le le", 1, false, 6},
        {u"(a)(b)\\2\\1", u"abba", 1, false, 5},
    });
}

TEST(RegExprMatch, CapturesAndSubstitution)
{
    TecRegExpr re;
    re.SetExpression(QStringLiteral("(a|ab)(c)"));
    int pos = 1;
    const QString s = QStringLiteral("abc");
    ASSERT_TRUE(re.Match(s, pos));
    EXPECT_EQ(pos, 4);
    EXPECT_EQ(re.MatchPos(0), 1);
    EXPECT_EQ(re.MatchLen(0), 3);
    // Group 1 held a first; when c then failed, the second alternative replaced it, and the
    // capture shows that final choice.
    EXPECT_EQ(re.GetMatch(s, 1), QStringLiteral("ab"));
    EXPECT_EQ(re.GetMatch(s, 2), QStringLiteral("c"));
    EXPECT_EQ(re.SubExprMatchCount(), 2);
    EXPECT_EQ(re.MatchPos(3), -1);
    // An escape without a meaning gives its letter, so \q becomes q, and a backslash at the very
    // end stays.
    EXPECT_EQ(re.Substitute(s, QStringLiteral("<\\2\\1|\\0>\\t\\x41\\x{42}\\q\\")),
        QStringLiteral("<cab|abc>\tABq\\"));

    re.SetExpression(QStringLiteral("(b)"));
    pos = 2;
    ASSERT_TRUE(re.Match(s, pos));
    EXPECT_EQ(re.Substitute(s, QStringLiteral("[\\1]")), QStringLiteral("[b]"));

    // An optional group that took no part: its capture is unset.
    re.SetExpression(QStringLiteral("a(x)?b"));
    pos = 1;
    ASSERT_TRUE(re.Match(QStringLiteral("ab"), pos));
    // 0 says that the expression has groups but none was set; -1, further down, stands for no
    // match or no groups.
    EXPECT_EQ(re.SubExprMatchCount(), 0);
    EXPECT_EQ(re.MatchLen(1), -1);

    pos = 1;
    EXPECT_FALSE(re.Match(QStringLiteral("zz"), pos));
    EXPECT_EQ(re.MatchPos(0), -1);
    EXPECT_EQ(re.MatchLen(0), -1);
    EXPECT_EQ(re.SubExprMatchCount(), -1);

    re.SetExpression(QStringLiteral("ab"));
    pos = 1;
    ASSERT_TRUE(re.Match(QStringLiteral("ab"), pos));
    EXPECT_EQ(re.SubExprMatchCount(), -1); // no groups

    // Backwards, a group's span still reads left to right.
    re.SetExpression(QStringLiteral("(b+)a"));
    // Position 5 is after the last b. Reading leftwards takes b at 4 and 3, then a at 2, so the
    // length is 5 - 2 = 3.
    pos = 5;
    ASSERT_TRUE(re.Match(QStringLiteral("xabb"), pos, true));
    EXPECT_EQ(pos, 2);
    EXPECT_EQ(re.GetMatch(QStringLiteral("xabb"), 1), QStringLiteral("bb"));
    EXPECT_EQ(re.MatchLength(QStringLiteral("xabb"), 5, true), 3);
}

TEST(RegExprMatch, MatchLengthAndInvalidExpressions)
{
    TecRegExpr re;
    EXPECT_TRUE(re.IsInvalid()); // empty
    EXPECT_EQ(re.MatchLength(QStringLiteral("abc"), 1), 0);
    for (const char16_t *p : {u"|", u"(", u"[a", u"(?=\\1)a", u"()", u")a"}) {
        SCOPED_TRACE(U(p).toStdString());
        re.SetExpression(U(p));
        // Either outcome will do: the expression is refused, or it compiles and matches nothing.
        // Match must answer false in both and leave pos alone.
        EXPECT_TRUE(re.IsInvalid() || re.MatchLength(QStringLiteral("a"), 1) == 0);
        int pos = 1;
        EXPECT_FALSE(re.Match(QStringLiteral("a"), pos));
        EXPECT_EQ(pos, 1);
    }
    re.SetExpression(QStringLiteral("a+"));
    EXPECT_FALSE(re.IsInvalid());
    EXPECT_EQ(re.MatchLength(QStringLiteral("baa"), 2), 2);
    EXPECT_EQ(re.MatchLength(QStringLiteral("baa"), -5), 0); // below 1 means 1
    EXPECT_EQ(re.MatchLength(QStringLiteral("baa"), 9), 0);
}

TEST(RegExprCompile, ErrorMessages)
{
    struct Case
    {
        const char16_t *pattern;
        const char *message;
    } cases[] = {
        {u"[abc", "Unexpected end of expression"},
        {u"(?", "Unexpected end of expression"},
        {u"(?<", "Unexpected end of expression"},
        {u"a{", "Number is expected"},
        {u"a{x}", "Number is expected"},
        {u"a{2,x}", "Number is expected"},
        {u"a{2x", "Invalid loop specifier"},
        {u"a{2", "Invalid loop specifier"},
        {u"a{2,3", "There is no closing \"}\""},
        {u"a{3,2}", "Loop minimum must be less then loop maximum"},
        {u"[z-a]", "Invalid set range"},
        {u"\\1", "Invalid reference"},
        {u"(a)\\2", "Invalid reference"},
        {u"(?<x)", "Invalid zero-width expression"},
        {u"(ab", "Do not closed sub expression"},
        {u"((a)|b", "Do not closed sub expression"},
        {u"\\x", "Invalid escape char"},
        {u"\\x00", "Invalid HEX char"},
        {u"\\xZZ", "Invalid HEX char"},
        {u"\\x4G", "Invalid HEX char"},
        {u"\\x{}", "Invalid HEX char"},
        {u"\\x{12345}", "Invalid HEX char"},
        {u"[\\xQ1]", "Invalid HEX char"},
        {u"(?q)a", "Unexpected modifier"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(U(c.pattern).toStdString());
        TecRegExpr re;
        try {
            // Compile has to throw; the line after it is reached only if it did not. Messages are
            // compared word for word, so a change of wording has to be made in this table too.
            re.Compile(U(c.pattern));
            ADD_FAILURE() << "compiled";
        } catch (const Exception &e) {
            EXPECT_EQ(e.Message(), QString::fromUtf8(c.message));
        }
        re.SetExpression(U(c.pattern));
        EXPECT_TRUE(re.IsInvalid());
    }
}

TEST(RegExprCompile, EveryConstructCompiles)
{
    for (const char16_t *p :
        {u"a", u".", u"^a$", u"[a-z]", u"[^a]", u"(a)", u"a|b", u"(?=a)b", u"(?!a)b", u"(?<=a)b",
            u"(?<!a)b", u"(?#note)a", u"(?i-s)a", u"\\a\\e\\f\\n\\r\\t", u"\\x41", u"\\x{41}",
            u"\\w\\W\\d\\D\\l\\L\\s\\S\\c\\C\\g\\G\\h\\H\\k\\K", u"(a)\\1", u"\\A\\Z\\b\\B\\z",
            u"a*b+c?d{2}e{2,}f{2,3}", u"a*?b+?c??d{2}?", u"(a(b(c)))\\3", u"(a\\1)"}) {
        SCOPED_TRACE(U(p).toStdString());
        TecRegExpr re;
        EXPECT_NO_THROW(re.Compile(U(p)));
        re.SetExpression(U(p));
        EXPECT_FALSE(re.IsInvalid());
    }
}

TEST(RegExprCompile, LookAroundErrorsDropTheLookAround)
{
    TecRegExpr re;
    re.SetExpression(QStringLiteral("(?=\\1)a")); // its ")" then ends the root before "a"
    EXPECT_TRUE(re.IsInvalid());
    re.SetExpression(QStringLiteral("b(?=\\1)a"));
    EXPECT_FALSE(re.IsInvalid());
    // The ")" of the dropped group ends the pattern, so the a after it is ignored and just b
    // matches: length 1, not 2.
    EXPECT_EQ(re.MatchLength(QStringLiteral("ba"), 1), 1);
    re.SetExpression(QStringLiteral("b(?=(?i)x)"));
    EXPECT_FALSE(re.IsInvalid());
}

TEST(RegExprModifiers, ReadAndWrite)
{
    TecRegExpr re;
    EXPECT_EQ(re.ModifierMask(), 59);
    EXPECT_EQ(re.ModifierStr(), QStringLiteral("(?irgmx-s)"));
    re.SetModifierStr(QStringLiteral("(?s-xI)"));
    EXPECT_EQ(re.ModifierStr(), QStringLiteral("(?rsgm-ix)"));
    re.SetModifierMask(63);
    EXPECT_EQ(re.ModifierStr(), QStringLiteral("(?irsgmx)"));
    re.SetModifierStr(QStringLiteral("x")); // not a modifier group: ignored
    EXPECT_EQ(re.ModifierMask(), 63);
    EXPECT_THROW(re.SetModifierStr(QStringLiteral("(?q)")), Exception);

    // Static bits stay as they are, in the pattern too.
    re.SetModifierMask(MaskModG);
    // i is off when it becomes static, so neither SetModifierStr nor (?i) in the pattern can turn
    // it on; m is free and changes.
    re.SetModifiersStatic(MaskModI);
    re.SetModifierStr(QStringLiteral("(?im)"));
    EXPECT_FALSE(re.ModifierI());
    EXPECT_TRUE(re.ModifierM());
    re.SetExpression(QStringLiteral("(?i)a"));
    EXPECT_EQ(re.MatchLength(QStringLiteral("A"), 1), 0);

    // A modifier change rebuilds the tree; ModifierFlags keeps it.
    TecRegExpr r2;
    r2.SetExpression(QStringLiteral("a"));
    EXPECT_EQ(r2.MatchLength(QStringLiteral("A"), 1), 1);
    r2.SetModifierI(false);
    EXPECT_EQ(r2.MatchLength(QStringLiteral("A"), 1), 0);
    // The mask now has i again, but the tree was built without it and is kept, so "A" still fails.
    r2.SetModifierFlags(59);
    EXPECT_EQ(r2.MatchLength(QStringLiteral("A"), 1), 0);

    TecRegExpr copy;
    copy.SetModifiersStatic(MaskModX);
    // Assign takes over expression and modifiers, but the static bits stay the target's own.
    copy.Assign(r2);
    EXPECT_EQ(copy.Expression(), QStringLiteral("a"));
    EXPECT_EQ(copy.ModifierMask(), 59);
    EXPECT_EQ(copy.ModifiersStatic(), MaskModX);
}

// The budget counts one step per item tried, also where the matcher takes a shortcut: a greedy
// run at the end, branches refused by their first character.
TEST(RegExprLimits, TheBudgetEndsAtTheSameStepThroughShortcuts)
{
    struct TCase
    {
        const char16_t *Expression;
        const char16_t *Subject;
        int64_t Steps; // the fewest that let the match end
        int Length;
    };
    const TCase cases[] = {
        {u"\\w*", u"abc", 5, 3},
        {u"[a-z]{0,2}", u"abc", 3, 2},
        {u"(ab|cd|ef|gh|x)", u"x", 6, 1},
        {u"(ab|cd|ef|gh|x)", u"gh", 6, 2},
    };
    for (const TCase &c : cases) {
        TecRegExpr re;
        re.SetExpression(QString::fromUtf16(c.Expression));
        const QString subject = QString::fromUtf16(c.Subject);
        // Checked from both sides: with Steps the match ends, with one fewer it gives up, so a
        // shortcut can neither save nor add a step. The flag is needed because a length of 0 alone
        // could also mean an ordinary failure.
        re.SetStepLimit(c.Steps);
        EXPECT_EQ(re.MatchLength(subject, 1), c.Length) << c.Steps;
        EXPECT_FALSE(re.StepLimitExceeded());
        re.SetStepLimit(c.Steps - 1);
        EXPECT_EQ(re.MatchLength(subject, 1), 0) << c.Steps - 1;
        EXPECT_TRUE(re.StepLimitExceeded());
    }
}

TEST(RegExprLimits, PathologicalPatternsEndAsNoMatch)
{
    TecRegExpr re;
    // No b follows, and a long run of a's can be divided between the inner and outer loop in
    // countless ways, yet Match must return.
    re.SetExpression(QStringLiteral("(a*)*b"));
    const QString as(100000, u'a');
    int pos = 1;
    EXPECT_FALSE(re.Match(as, pos));

    re.SetExpression(QStringLiteral("a*a*a*a*a*c"));
    // Up to 100 letters can be shared among five runs in over 96 million ways, far above this
    // limit, so the search for c has to be cut off.
    re.SetStepLimit(200000);
    EXPECT_FALSE(re.Match(QString(100, u'a'), pos));
    EXPECT_TRUE(re.StepLimitExceeded());
    pos = 1;
    // The limit still stands, but a short subject fits in it, and the flag tells of the latest
    // match alone.
    EXPECT_TRUE(re.Match(QStringLiteral("aaac"), pos));
    EXPECT_FALSE(re.StepLimitExceeded());

    // Recursion follows the pattern, not the subject: long subjects through nested groups.
    re.SetStepLimit(TecRegExpr::kDefaultStepLimit);
    re.SetExpression(QStringLiteral("((a|b)+c)*d"));
    QString long1;
    for (int i = 0; i < 50000; ++i)
        long1 += QStringLiteral("abc");
    // 50000 rounds of the outer group plus the d make 150001 characters. Group 2 keeps its value
    // from the last round, where b came just before c.
    EXPECT_EQ(re.MatchLength(long1 + u'd', 1), long1.size() + 1);
    EXPECT_EQ(re.GetMatch(long1 + u'd', 2), QStringLiteral("b"));

    // Deep nesting is refused, a long flat pattern works.
    re.SetExpression(QString(5000, u'(') + u'a' + QString(5000, u')'));
    EXPECT_TRUE(re.IsInvalid());
    re.SetExpression(QString(3000, u'a'));
    re.SetStepLimit(TecRegExpr::kDefaultStepLimit);
    EXPECT_EQ(re.MatchLength(QString(3000, u'a'), 1), 3000);
}

} // namespace

namespace {

// The quick first-character test never turns away a place where the expression matches, and it
// follows changes of the expression.
TEST(RegExprMatch, MayMatchAtNeverRejectsAMatch)
{
    const QString subject = u"  x = 0x1F; // note\n\tif (a<b) \"s\" /re/g é"_qs;
    const char16_t *patterns[]
        = {u"0x[0-9a-f]+", u"//.*", u"[a-z_]\\w*", u"(?<=\\s)/[^/]+/", u"^\\s*if", u"\"[^\"]*\"",
            u"\\d+|\\.\\d+", u"(?i)IF", u"\\W", u"[^\\x00-\\x7f]", u"a?b", u"(x|=)\\s"};
    for (const char16_t *p : patterns) {
        SCOPED_TRACE(U(p).toStdString());
        TecRegExpr re;
        re.SetExpression(U(p));
        EXPECT_TRUE(re.MayMatchAt(subject, 1)) << "nothing is known before it compiles";
        for (int pos = 1; pos <= subject.size() + 1; ++pos) {
            const int length = re.MatchLength(subject, pos);
            // The filter may say yes where nothing matches, but must not say no where something
            // does, so matches alone are checked. Empty ones cannot be told from failures here, as
            // both have length 0.
            if (length > 0) {
                EXPECT_TRUE(re.MayMatchAt(subject, pos)) << "at " << pos;
            }
        }
    }
    TecRegExpr re;
    re.SetExpression(u"x"_qs);
    // The subject begins with two blanks, so x is at 3. This call compiles the expression and with
    // it the filter, which can then reject the blank at 1.
    EXPECT_GT(re.MatchLength(subject, 3), 0);
    EXPECT_FALSE(re.MayMatchAt(subject, 1));
    re.SetExpression(u"\\s"_qs);
    // The filter for x would have refused this blank, which \s matches.
    EXPECT_TRUE(re.MayMatchAt(subject, 1)) << "a new expression forgets the old filter";
}

} // namespace
