// The matcher's shortcuts against the item-by-item walk: for each expression and subject, a
// tree made with the shortcuts and one made without give the same match at every position,
// the same groups, and run out of steps at the same budget.

#include "engine/text/regex/regexpr.h"
#include "engine/text/regex/regexpr_tree.h"

#include <gtest/gtest.h>

namespace {

struct TCompiled
{
    TCompiled(const QString &Expression, bool Shortcuts)
    {
        SetRegExprShortcuts(Shortcuts);
        Re.SetExpression(Expression);
        Re.Compile(true);
        SetRegExprShortcuts(true);
    }
    TecRegExpr Re;
};

// What one match at Pos shows: its length, each group's span, and whether it gave up.
std::vector<int> Outcome(TecRegExpr &Re, const QString &Subject, int Pos)
{
    std::vector<int> r {Re.MatchLength(Subject, Pos), Re.StepLimitExceeded() ? 1 : 0};
    for (int g = 0; g < 10; ++g) {
        r.push_back(Re.GetMatchPos(g));
        r.push_back(Re.GetMatchLen(g));
    }
    return r;
}

// The fewest steps with which the match at Pos ends without giving up.
int64_t StepsNeeded(TecRegExpr &Re, const QString &Subject, int Pos)
{
    int64_t low = 0, high = 1 << 20;
    while (low < high) {
        const int64_t mid = (low + high) / 2;
        Re.SetStepLimit(mid);
        Re.MatchLength(Subject, Pos);
        if (Re.StepLimitExceeded())
            low = mid + 1;
        else
            high = mid;
    }
    Re.SetStepLimit(TecRegExpr::kDefaultStepLimit);
    return low;
}

// Each expression against each subject at every position, with and without the shortcuts.
void CompareWithTheWalk(std::initializer_list<const char16_t *> Expressions,
    std::initializer_list<const char16_t *> Subjects)
{
    for (const char16_t *e : Expressions) {
        const QString expression = QString::fromUtf16(e);
        TCompiled walk(expression, false), fast(expression, true);
        for (const char16_t *s : Subjects) {
            const QString subject = QString::fromUtf16(s);
            SCOPED_TRACE(expression.toStdString() + " on \"" + subject.toStdString() + "\"");
            for (int pos = 1; pos <= subject.size() + 1; ++pos)
                EXPECT_EQ(Outcome(fast.Re, subject, pos), Outcome(walk.Re, subject, pos)) << pos;
            // The budget edge: the fewest steps of the walk are also the fewest with the
            // shortcuts, one fewer gives up in both.
            const int64_t steps = StepsNeeded(walk.Re, subject, 1);
            EXPECT_EQ(StepsNeeded(fast.Re, subject, 1), steps);
            if (steps > 0) {
                fast.Re.SetStepLimit(steps - 1);
                walk.Re.SetStepLimit(steps - 1);
                EXPECT_EQ(Outcome(fast.Re, subject, 1), Outcome(walk.Re, subject, 1));
                EXPECT_TRUE(fast.Re.StepLimitExceeded());
                fast.Re.SetStepLimit(TecRegExpr::kDefaultStepLimit);
                walk.Re.SetStepLimit(TecRegExpr::kDefaultStepLimit);
            }
        }
    }
}

TEST(RegExprShortcuts, LazyRunsMatchAndCountAsTheWalk)
{
    CompareWithTheWalk(
        {
            u"/\\*(.|\\r|\\n)*?(\\*/|\\Z)", // a lexer's block comment
            u"/\\*.*?\\*/",
            u"(?s)/\\*.*?\\*/",
            u"(?-i)a(b|c|\\n|.)*?(cd|x|\\Z)",
            u"\"(.|\\n)*?\"",
            u"<!--(.|\\r|\\n)*?-->",
            u"R\"([^()\\\\ ]{0,16})\\((.|\\r|\\n)*?(\\)\\2\"|\\Z)", // a raw string
            u"a[^y]*?(yz|y\\Z)",
            u"a.*?\\Z",
            u"a(.)*?b",
            u"a.+?(?=b)",
            u"a(.|\\n)+?(b|$)",
        },
        {
            u"/* a comment */ int x;",
            u"/* two\r\nlines * with stars **/ after",
            u"/* never closed\n",
            u"/**/",
            u"/* é non-ASCII \u2028 and \u00ff */",
            u"abcdcd",
            u"ab\ncxcd",
            u"ab\ncc",
            u"\"a string\nover lines\" and \"more\"",
            u"<!-- note\r\n -- still -->",
            u"R\"x(raw ) text )x\" tail",
            u"R\"(unclosed raw\n",
            u"aaay byz y",
            u"a12345y",
            u"axxxxb",
            u"a\n\nb\n",
            u"",
            u"a",
        });
}

// Alternatives that are words (a keyword list, a prefix list) fail without the walk.
TEST(RegExprShortcuts, WordAlternativesMatchAndCountAsTheWalk)
{
    CompareWithTheWalk(
        {
            u"(class|struct|union|enum|namespace)\\b",
            u"(?-i)(if|int|in|i)\\b",
            u"(u8|u|U|L)?R\"",
            u"(u8|u|U|L)?'([^'\\\\\\r\\n]|\\\\.)*'?",
            u"(ab|abc|abd|b)x",
            u"x(abc|ab|a)*?c",
            u"(?=(abc|ab))a(b|[bc]d)",
            u"->|\\+\\+|--|<<=|>>=|<=|>=|==|!=|&&|\\|\\|",
        },
        {u"int x", u"integer", u"struct S", u"structure", u"unionize", u"enum", u"abdx", u"abcx",
            u"abx", u"u8R\"(", u"LR\"", u"u8'c'", u"xabcabc", u"abd", u"<<=", u"->", u"i", u"",
            u"CLASS", u"\u00e9num"});
}

} // namespace
