// Range text formats: directives picking tokens of a range, and the four range texts.

#include "tests/engine/text/analysisfixture.h"

namespace {

class TRangeFormatTest : public TAnalysisFixture
{
protected:
    TRangeFormatTest()
    {
        // Blanks match neither rule, so token indexes in the tests count only words and the listed
        // symbols.
        AddTokenRule(u"\\w+"_qs, ttIdent);
        AddTokenRule(u"[;(){}]"_qs, ttSymbol);
        std::tie(FBlock, std::ignore) = AddPair(u"Block"_qs, u"begin"_qs, u"end"_qs);
    }

    TClientSyntAnalyzer &Analyze(const QString &Text)
    {
        TClientSyntAnalyzer &a = Open(Text);
        a.SetDisableIdleAppend(true);
        a.Analyze(true);
        return a;
    }

    // The first of the two values AddPair returns; tests change the pair's end rule and its text
    // formats through it.
    TTagBlockCondition *FBlock;
};

TEST_F(TRangeFormatTest, Directives)
{
    // Tokens: 0 begin, 1 a, 2 (, 3 b, 4 ), 5 c, 6 end; then an inner range on line 2.
    TClientSyntAnalyzer &a
        = Analyze(u"x begin a ( b ) c end y\r\n  begin q\r\n  begin r end z end"_qs);
    // These indexes count from the start of the text, where x is 0, while the list above counts
    // from the range's own begin. So range 1-7 runs from the first begin to its end, and 11-13
    // lies inside 9-15.
    ASSERT_EQ(Ranges(a), u"1-7 9-15 11-13"_qs);
    const TTextRange *range = a.Ranges(0);
    const TTextRange *inner = a.Ranges(2);
    const struct
    {
        // An offset is subtracted from the token it starts at. With the range 1-7, %S-1 is 1+1=2,
        // a; %S+1 is 1-1=0, the x before the range; %E1 is 7-1=6, c. A bracketed pattern first
        // moves that token, forward from S and backward from E: %S[(]1 finds token 3 and steps
        // back to a, %E[(]-1 finds it from the end and steps on to b.
        QString format;
        const TTextRange *range;
        // A count after ~ limits the tokens, and " ..." marks a cut: 5 stops after the closing
        // parenthesis, while 9 exceeds the seven tokens and adds no mark. Unrecognised directives
        // stay as literal text, and an index outside the tokens empties only its own directive, so
        // a%S-99b gives ab.
        QString expected;
    } cases[] = {
        {u"%S0"_qs, range, u"begin"_qs},
        {u"%s-1"_qs, range, u"a"_qs},
        {u"%S+1"_qs, range, u"x"_qs},
        {u"%E0"_qs, range, u"end"_qs},
        {u"%E1"_qs, range, u"c"_qs},
        {u"[%S0~E0]"_qs, range, u"[begin a ( b ) c end]"_qs},
        {u"%S0~E0~3"_qs, range, u"begin a ( ..."_qs},
        {u"%S0~5"_qs, range, u"begin a ( b ) ..."_qs},
        {u"%S0~9"_qs, range, u"begin a ( b ) c end"_qs},
        {u"%S0~E0~0"_qs, range, u" ..."_qs},
        {u"%S0~[)]"_qs, range, u"begin a ( b )"_qs},
        {u"%S[(]1"_qs, range, u"a"_qs},
        {u"%S[\\)]0"_qs, range, u")"_qs},
        {u"%E[(]-1"_qs, range, u"b"_qs},
        {u"%E0~S0"_qs, range, u"begin a ( b ) c end"_qs},
        {u"%SZ0"_qs, range, u"begin a ( b ) c end y"_qs},
        {u"%SL0"_qs, inner, u"  begin"_qs},
        {u"%SZ0"_qs, inner, u"begin r end z end"_qs},
        {u"%PS0/%S0"_qs, inner, u"begin/begin"_qs},
        {u"%PS-1"_qs, inner, u"q"_qs},
        {u"%:name:S0!"_qs, range, u"begin!"_qs},
        {u"%:nameS0"_qs, range, u"%:nameS0"_qs},
        {u"name%"_qs, range, u"name%"_qs},
        {u"%%"_qs, range, u"%%"_qs},
        {u"%S"_qs, range, u"%S"_qs},
        {u"%S []0"_qs, range, u"%S []0"_qs},
        {u"%X0"_qs, range, u"%X0"_qs},
        {u"%S99"_qs, range, QString()},
        {u"a%S-99b"_qs, range, u"ab"_qs},
        // Failures empty the whole result.
        {u"x %PS0"_qs, range, QString()},
        {u"x %P"_qs, inner, QString()},
        {u"x %S-"_qs, range, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.format.toStdString());
        EXPECT_EQ(a.RangeFormat(c.format, c.range), c.expected);
    }
}

TEST_F(TRangeFormatTest, OpenRangesAndRulesWithoutEnd)
{
    TClientSyntAnalyzer &a = Analyze(u"begin a ( b"_qs);
    ASSERT_EQ(Ranges(a), u"0-"_qs);
    const TTextRange *open = a.Ranges(0);
    EXPECT_EQ(a.RangeFormat(u"<%E0>"_qs, open), u"<>"_qs) << "nothing for an open end";
    EXPECT_EQ(a.RangeFormat(u"%S0~E0"_qs, open), QString());
    // The literal x is there to tell the failures apart: had only the directive come out empty, x
    // would remain.
    EXPECT_EQ(a.RangeFormat(u"x%E[(]0"_qs, open), QString()) << "a backward seek out of the tokens";
    EXPECT_EQ(a.RangeFormat(u"%S0 %S-3"_qs, open), u"begin b"_qs);

    // With the end rule gone, the seek for a and the count of 2 both fail, although the text holds
    // both tokens.
    FBlock->SetBlockEnd(QString());
    TClientSyntAnalyzer &b = Analyze(u"begin a"_qs);
    ASSERT_EQ(b.RangeCount(), 1);
    EXPECT_EQ(b.RangeFormat(u"x%S[a]0"_qs, b.Ranges(0)), QString())
        << "a forward seek needs an end rule";
    EXPECT_EQ(b.RangeFormat(u"x%S0~2"_qs, b.Ranges(0)), QString());
}

TEST_F(TRangeFormatTest, RangeTexts)
{
    TClientSyntAnalyzer &a = Analyze(u"begin a ( b ) end"_qs);
    // A change of the rule clears the analysis: the range is found again each time.
    const auto range = [&a] {
        // Each call returns a fresh pointer, so a range must not be kept across a Set call on
        // FBlock.
        a.Analyze(true);
        return a.Ranges(0);
    };
    EXPECT_EQ(a.GetRangeName(range()), u"begin"_qs) << "the identifier token without a format";
    FBlock->SetNameFmt(u"%S-1 block"_qs);
    EXPECT_EQ(a.GetRangeName(range()), u"a block"_qs);
    // GetRangeName cannot tell a format that expands to nothing from no format at all: both give
    // the identifier token.
    FBlock->SetNameFmt(u"%S99"_qs);
    EXPECT_EQ(a.GetRangeName(range()), u"begin"_qs) << "an empty expansion falls back";
    FBlock->SetGroupFmt(u"Blocks of %S-1"_qs);
    EXPECT_EQ(a.GetRangeGroup(range()), u"Blocks of a"_qs);
    FBlock->SetCollapseFmt(u"%S0 ... %E0"_qs);
    EXPECT_EQ(a.GetCollapsedText(range()), u"begin ... end"_qs);

    // CRLF, a lone LF and a lone CR each end a line; lines are joined again with CRLF and each
    // gets the indent. A trailing break adds no further line, directives are expanded as in the
    // other texts, and an empty text stays empty without an indent.
    const struct
    {
        QString text;
        QString expected;
    } closes[] = {
        {u"end;"_qs, u"  end;"_qs},
        {u"end;\r\n"_qs, u"  end;"_qs},
        {u"x\r\nend %S-1;"_qs, u"  x\r\n  end a;"_qs},
        {u"x\ny\rz"_qs, u"  x\r\n  y\r\n  z"_qs},
        {QString(), QString()},
    };
    for (const auto &c : closes) {
        SCOPED_TRACE(c.text.toStdString());
        FBlock->SetAutoCloseText(c.text);
        EXPECT_EQ(a.GetAutoCloseText(range(), u"  "_qs), c.expected);
    }
}

} // namespace
