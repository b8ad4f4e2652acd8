// Block rules applied through the analysis driver: ranges opened and closed, tags marked,
// line breaks, parent tests and the look-ups of ranges.

#include "engine/text/syntax/clientanalyzer.h"
#include "platform/gui/application.h"

#include "tests/engine/text/analysisdriver.h"

#include <gtest/gtest.h>

namespace {

// Each value is also a bit number in the masks given to AddCond, as in 1u << ttIdent. Tests that
// retag tokens use 7, 8 and 9, so a type set by a block rule can't be mistaken for one set by a
// token rule.
enum {
    ttKeyword = 1,
    ttIdent = 2,
    ttSymbol = 3
};

class TBlockRangesTest : public ::testing::Test
{
protected:
    TBlockRangesTest()
    {
        // Has to come before the identifier rule, because the first token rule that matches wins
        // and \w+ matches keywords too. The \b keeps a word such as "ending" from being split into
        // "end" and "ing".
        AddTokenRule(u"(begin|end|case)\\b"_qs, ttKeyword);
        AddTokenRule(u"\\w+"_qs, ttIdent);
        AddTokenRule(u"[{}()<>;]"_qs, ttSymbol);
    }

    TTokenRule *AddTokenRule(const QString &Expression, int Type)
    {
        TTokenRule *rule = FLexer.TokenRules()->Add();
        rule->SetExpression(Expression);
        rule->SetTokenType(Type);
        return rule;
    }

    // With empty Tags the tag list stays unset and the condition goes by token type alone. With
    // Types left at 0 the condition goes by the tag alone.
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

    // A pair of rules opening at Open and closing at Close.
    std::pair<TTagBlockCondition *, TTagBlockCondition *> AddPair(
        const QString &Name, const QString &Open, const QString &Close)
    {
        TTagBlockCondition *start = FLexer.BlockRules()->Add();
        start->SetDisplayName(Name);
        AddCond(start, tcEqual, Open);
        TTagBlockCondition *end = FLexer.BlockRules()->Add();
        end->SetDisplayName(Name + u" end"_qs);
        end->SetBlockType(btRangeEnd);
        AddCond(end, tcEqual, Close);
        // The two rules are linked by name, so the end rule must have its display name before this
        // call.
        start->SetBlockEnd(end->DisplayName());
        return {start, end};
    }

    // A token whose text is Word gets Type in place of the type its token rule gave; TokenTypes()
    // shows the result.
    TTagBlockCondition *AddTagDetect(const QString &Word, int Type)
    {
        TTagBlockCondition *rule = FLexer.BlockRules()->Add();
        rule->SetBlockType(btTagDetect);
        rule->SetTokenType(Type);
        AddCond(rule, tcEqual, Word);
        return rule;
    }

    // Each call replaces the driver, so a reference or range pointer from an earlier call is dead
    // afterwards. Lexer settings changed between two calls take effect in the second one.
    TAnalysisDriver &Analyze(const QString &Text)
    {
        FDriver = std::make_unique<TAnalysisDriver>(&FLexer, Text);
        FDriver->Run();
        FDriver->CheckInvariants();
        return *FDriver;
    }

    // "start-end" token indexes of every range, in list order; "start-" while open.
    QString Ranges() const
    {
        QStringList out;
        for (int i = 0; i < FDriver->RangeCount(); ++i) {
            const TTextRange *r = FDriver->Ranges(i);
            out << QString::number(r->StartIdx()) + u'-'
                    + (r->IsClosed() ? QString::number(r->EndIdx()) : QString());
        }
        return out.join(u' ');
    }

    QList<int> TokenTypes() const
    {
        QList<int> types;
        for (int i = 0; i < FDriver->TagCount(); ++i)
            types << FDriver->Tags(i).TokenType();
        return types;
    }

    // Declared before the driver so that it is destroyed after it: the driver is registered with
    // this lexer until its own destruction.
    TSyntAnalyzer FLexer;
    std::unique_ptr<TAnalysisDriver> FDriver;
};

TEST_F(TBlockRangesTest, NestedPairsInBothModes)
{
    AddPair(u"Braces"_qs, u"{"_qs, u"}"_qs);
    for (const bool sync : {false, true}) {
        SCOPED_TRACE(sync ? "with each token" : "separate pass");
        // Switches between applying the block rules as each token is appended and applying them in
        // one pass after the last token. Both must give the same ranges.
        FLexer.SetAlwaysSyncBlockAnal(sync);
        TAnalysisDriver &a = Analyze(u"{ a { b } c }"_qs);
        EXPECT_EQ(FLexer.SeparateBlockAnalysis(), !sync);
        // The tokens are { a { b } c } with indexes 0 to 6, so the outer pair is 0-6 and the inner
        // one 2-4.
        EXPECT_EQ(Ranges(), u"0-6 2-4"_qs);
        EXPECT_EQ(a.Ranges(1)->Parent(), a.Ranges(0));
        EXPECT_EQ(a.Ranges(1)->Level(), 1);
        EXPECT_EQ(a.Ranges(0)->EndCondIndex(), 6);
        EXPECT_EQ(a.OpenCount(), 0);
        // The look-ups take text offsets, not token indexes: 6 is b inside the inner pair, 10 is c
        // after it.
        EXPECT_EQ(a.NearestRangeAtPos(6), a.Ranges(1));
        EXPECT_EQ(a.NearestRangeAtPos(10), a.Ranges(0));
        EXPECT_EQ(a.RangeAtPos(4), a.Ranges(1));
        // Offset 5 is the blank after the inner brace; no range starts there.
        EXPECT_EQ(a.RangeIdxAtPos(5), -1);
        // The inner brace opens at offset 4 and its partner is the character at 8, so the bound
        // ends at 9, just past it.
        EXPECT_EQ(a.GetRangeBound(a.Ranges(1)), QPoint(4, 9));
    }
}

TEST_F(TBlockRangesTest, EndWithoutOpenRangeAndRangesWithoutEnd)
{
    TTagBlockCondition *start = AddPair(u"Braces"_qs, u"{"_qs, u"}"_qs).first;
    TAnalysisDriver &a = Analyze(u"} { x"_qs);
    // The leading brace finds nothing to close and is passed over; the range opened by token 1
    // stays open.
    EXPECT_EQ(Ranges(), u"1-"_qs);
    EXPECT_EQ(a.OpenCount(), 1);
    // An open range has an empty bound at its start offset, here 2, and the look-up at x does not
    // find it.
    EXPECT_EQ(a.GetRangeBound(a.Ranges(0)), QPoint(2, 2));
    EXPECT_EQ(a.NearestRangeAtPos(4), nullptr);

    start->SetEndOfTextClose(true);
    Analyze(u"{ x { y"_qs);
    EXPECT_EQ(Ranges(), u"0-3 2-3"_qs) << "closed at the last token";
    // Goes through FDriver because the Analyze call above destroyed the driver that a refers to.
    EXPECT_EQ(FDriver->OpenCount(), 0);
}

TEST_F(TBlockRangesTest, CloseAtEndFromAnIndex)
{
    TTagBlockCondition *start = AddPair(u"Braces"_qs, u"{"_qs, u"}"_qs).first;
    AddPair(u"Parens"_qs, u"("_qs, u")"_qs);
    start->SetEndOfTextClose(true);
    FDriver = std::make_unique<TAnalysisDriver>(&FLexer, u"{ ( { x"_qs);
    TAnalysisDriver &a = *FDriver;
    // Leaves all three ranges open, so that the two CloseAtEnd calls below do the closing.
    a.Run(false);
    // Starting from 1 spares the first brace range. Of the other two only the brace range closes,
    // at the last token, 3, because the parenthesis rule lacks the end-of-text setting.
    a.CloseAtEnd(1);
    EXPECT_EQ(Ranges(), u"0- 1- 2-3"_qs);
    a.CloseAtEnd(0);
    EXPECT_EQ(Ranges(), u"0-3 1- 2-3"_qs) << "ranges of other rules stay open";
}

TEST_F(TBlockRangesTest, SelfClosingRuleEndsBeforeTheNextStart)
{
    TTagBlockCondition *caseRule = FLexer.BlockRules()->Add();
    AddCond(caseRule, tcEqual, u"case"_qs);
    caseRule->SetSelfClose(true);
    Analyze(u"case a b case c"_qs);
    // The second "case" is token 3, so the first range ends at token 2. Nothing follows to end the
    // second range, which stays open.
    EXPECT_EQ(Ranges(), u"0-2 3-"_qs);
}

TEST_F(TBlockRangesTest, SameIdentMatchesIdentifiersIgnoringCase)
{
    // "begin Name" opens a range at begin named by Name; "end Name" closes the one so named.
    TTagBlockCondition *start = FLexer.BlockRules()->Add();
    // Conditions are listed backwards from the current token: the first tests the identifier, the
    // second the "begin" before it.
    AddCond(start, tcEqual, QString(), 1u << ttIdent);
    AddCond(start, tcEqual, u"begin"_qs);
    // The rule matches when the identifier is current; the offset of 1 moves the range start back
    // to "begin". In the first text the ranges therefore start at tokens 0 and 2, not at 1 and 3.
    start->SetBlockOffset(1);
    TTagBlockCondition *end = FLexer.BlockRules()->Add();
    end->SetBlockType(btRangeEnd);
    AddCond(end, tcEqual, QString(), 1u << ttIdent);
    AddCond(end, tcEqual, u"end"_qs);
    end->SetSameIdent(true);
    // Here the end rule names the start rule, the reverse of the link AddPair makes.
    end->SetBlockEnd(start->DisplayName());

    Analyze(u"begin A begin b end B end a"_qs);
    // "end B" finishes at token 5 and closes the range named b, opened at token 2; "end a"
    // finishes at token 7 and closes the one named A.
    EXPECT_EQ(Ranges(), u"0-7 2-5"_qs);
    Analyze(u"begin A begin b end A"_qs);
    EXPECT_EQ(Ranges(), u"0-5 2-"_qs) << "an other identifier passes over the inner range";
}

TEST_F(TBlockRangesTest, StrictParentIgnoreAsParentAndNotParent)
{
    AddPair(u"Braces"_qs, u"{"_qs, u"}"_qs);
    auto [parens, parensEnd] = AddPair(u"Parens"_qs, u"("_qs, u")"_qs);
    TTagBlockCondition *inside = AddTagDetect(u"k"_qs, 7);
    inside->SetBlockName(u"Braces"_qs);
    inside->SetStrictParent(true);
    TTagBlockCondition *outside = AddTagDetect(u"m"_qs, 8);
    outside->SetBlockName(u"Braces"_qs);
    outside->SetNotParent(true);

    const QString text = u"k m { k m ( k ) }"_qs;
    Analyze(text);
    // Outside the braces only m is retagged, inside them only k. The k at index 6 keeps type 2
    // because its direct parent is the parenthesis range and the test for the parent is strict.
    EXPECT_EQ(TokenTypes(), (QList<int> {2, 8, 3, 7, 2, 3, 2, 3, 3}));
    parens->SetIgnoreAsParent(true);
    Analyze(text);
    // With the parenthesis range ignored as a parent, the braces count as the direct parent of the
    // k at index 6, which now gets 7.
    EXPECT_EQ(TokenTypes(), (QList<int> {2, 8, 3, 7, 2, 3, 7, 3, 3}));
    inside->SetStrictParent(false);
    parens->SetIgnoreAsParent(false);
    Analyze(text);
    EXPECT_EQ(TokenTypes(), (QList<int> {2, 8, 3, 7, 2, 3, 7, 3, 3})) << "any open Braces";
}

TEST_F(TBlockRangesTest, AutoCloseInternalClosesInnerRangesAtTheSameToken)
{
    TTagBlockCondition *bracesEnd = AddPair(u"Braces"_qs, u"{"_qs, u"}"_qs).second;
    AddPair(u"Parens"_qs, u"("_qs, u")"_qs);
    Analyze(u"{ ( x }"_qs);
    EXPECT_EQ(Ranges(), u"0-3 1-"_qs) << "the brace passes over the parenthesis range";
    bracesEnd->SetAutoCloseInternal(true);
    Analyze(u"{ ( x }"_qs);
    // The brace at token 3 closes its own range and also the parenthesis range opened inside it at
    // token 1.
    EXPECT_EQ(Ranges(), u"0-3 1-3"_qs);
}

TEST_F(TBlockRangesTest, LineBreaksAndTagTypes)
{
    TTagBlockCondition *bottom = FLexer.BlockRules()->Add();
    bottom->SetBlockType(btLineBreak);
    bottom->SetLinePos(lbBottom);
    AddCond(bottom, tcEqual, u";"_qs);
    TTagBlockCondition *top = FLexer.BlockRules()->Add();
    top->SetBlockType(btLineBreak);
    AddCond(top, tcEqual, u"begin"_qs);
    AddTagDetect(u"x"_qs, 9);

    TAnalysisDriver &a = Analyze(u"a\nb\nc\nd ;\nbegin x"_qs);
    ASSERT_EQ(a.LineBreakCount(), 2);
    EXPECT_EQ(a.LineBreaks(0)->Line(), 4) << "the line after the fourth (0-based 3)";
    EXPECT_EQ(a.LineBreaks(0)->RefIdx(), 4);
    EXPECT_EQ(a.LineBreaks(1)->Line(), 4);
    EXPECT_EQ(a.Tags(6).TokenType(), 9);
    EXPECT_EQ(a.Tags(6).Rule(), FLexer.BlockRules()->Items(2));
}

TEST_F(TBlockRangesTest, NoEndRuleCancelNextRulesAndTheCloseEvent)
{
    // Matches a name, "(" and ")" when the ")" is current, with the conditions listed from the
    // last token back.
    TTagBlockCondition *call = FLexer.BlockRules()->Add();
    AddCond(call, tcEqual, u")"_qs);
    AddCond(call, tcEqual, u"("_qs);
    AddCond(call, tcEqual, QString(), 1u << ttIdent);
    call->SetNoEndRule(true);
    // Starts the range at the token of the last condition, the name at index 0, instead of at the
    // ")". Since the rule has no end rule, the range closes at once at token 2.
    call->SetRefToCondEnd(true);
    call->SetCancelNextRules(true);
    AddTagDetect(u")"_qs, 9);
    // In a separate pass the token pass marks the tag first; cancelling needs each token.
    FLexer.SetAlwaysSyncBlockAnal(true);
    Analyze(u"f ( ) g"_qs);
    EXPECT_EQ(Ranges(), u"0-2"_qs);
    EXPECT_EQ(FDriver->OpenCount(), 0);
    EXPECT_EQ(FDriver->Tags(2).TokenType(), ttSymbol) << "later rules were cancelled";

    AddPair(u"Braces"_qs, u"{"_qs, u"}"_qs);
    // The event may change the range's end before it is stored: the closing brace is token 3, and
    // the handler makes it 2.
    FLexer.OnCloseTextRange = [](TClientSyntAnalyzer *, TTextRange *, int &, int &e) { --e; };
    Analyze(u"{ a b }"_qs);
    EXPECT_EQ(Ranges(), u"0-2"_qs);
}

TEST_F(TBlockRangesTest, RuleOrderWinsOverMatchLengthAndColumnsLimitRules)
{
    FLexer.TokenRules()->Clear();
    AddTokenRule(u"ab"_qs, 1);
    AddTokenRule(u"abc"_qs, 2);
    TTokenRule *first = AddTokenRule(u"@"_qs, 3);
    first->SetColumnFrom(1);
    first->SetColumnTo(1);
    AddTokenRule(u"@"_qs, 4);
    TAnalysisDriver &a = Analyze(u"abc @\n@ @"_qs);
    // "ab" wins over the longer "abc" because it was added first, and the leftover c matches no
    // rule and yields no token. Columns count from 1, so only the @ that opens the second line
    // gets type 3.
    EXPECT_EQ(TokenTypes(), (QList<int> {1, 4, 3, 4}));
    EXPECT_EQ(a.Tags(0).Size(), 2);
}

TEST_F(TBlockRangesTest, StatesGateRulesAndAreRecordedPerToken)
{
    FLexer.TokenRules()->Clear();
    TTokenRule *open = AddTokenRule(u"<"_qs, 3);
    open->SetStatesAdd(1);
    TTokenRule *close = AddTokenRule(u">"_qs, 3);
    close->SetStatesRemove(1);
    // Comes before the plain word rule, so it takes b while the state is set; elsewhere its
    // required state is missing and the plain rule applies.
    TTokenRule *inner = AddTokenRule(u"\\w+"_qs, 5);
    inner->SetStatesPresent(1);
    AddTokenRule(u"\\w+"_qs, 2);
    TAnalysisDriver &a = Analyze(u"a <b> c"_qs);
    EXPECT_EQ(TokenTypes(), (QList<int> {2, 3, 5, 3, 2}));
    EXPECT_EQ(a.ParserStateAtPos(0), 0);
    // The argument is a token index: 2 is b, between the angle brackets.
    EXPECT_EQ(a.ParserStateAtPos(2), 1);
    EXPECT_EQ(a.ParserStateAtPos(3), 0) << "the closing token already clears the state";
    EXPECT_EQ(a.ParserStateAtPos(4), 0);
    EXPECT_EQ(a.ParserStateAtPos(99), 0);
}

// A block rule that fails is reported once per pass and sits the rest of the pass out; the
// other rules go on.
TEST_F(TBlockRangesTest, FailingBlockRuleIsReportedOncePerPass)
{
    QStringList reports;
    SetExceptionReporter([&](const QString &Message, QWidget *) { reports << Message; });
    TTagBlockCondition *loop = FLexer.BlockRules()->Add();
    loop->SetBlockType(btTagDetect);
    // The rule refers to itself after each "x", and applying it here ends in an exception.
    FLexer.Gramma()->SetGramma(u"Loop = \"x\" Loop | \"x\" ;"_qs);
    loop->SetGrammaRuleName(u"Loop"_qs);
    ASSERT_NE(loop->GrammaRule(), nullptr);
    AddPair(u"Braces"_qs, u"{"_qs, u"}"_qs);

    const QString text = u"x { x x } x { }"_qs;
    Analyze(text);
    // The text holds several x tokens, but after the first failure the rule is not tried again in
    // this pass.
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports[0].contains(u"Circular stack"_qs)) << reports[0].toStdString();
    EXPECT_EQ(Ranges(), u"1-4 6-7"_qs) << "the other rules still applied";

    FDriver->Run();
    EXPECT_EQ(reports.size(), 2) << "a new pass reports again";

    reports.clear();
    // Takes the grammar out, so that in the next analysis the failure comes from the event handler
    // alone.
    loop->SetGrammaRuleName(QString());
    loop->OnBlockCheck = [](QObject *, TClientSyntAnalyzer *, const QString &, int &, bool &) {
        throw Exception(u"Boom"_qs);
    };
    Analyze(text);
    EXPECT_EQ(reports, QStringList {u"Boom"_qs});
    SetExceptionReporter(nullptr);
}

// --- analysis results ----------------------------------------------------------------------

TEST(ParserResults, CreationNeedsATextAndRegistersWithTheLexer)
{
    TSyntAnalyzer lexer;
    EXPECT_THROW(
        {
            try {
                TAnalysisDriver bad(&lexer, QString());
                // This source returns null, whereas the driver above has a store behind its source
                // even for an empty text.
                auto client = lexer.AddClient(nullptr, [] { return nullptr; });
            } catch (const Exception &e) {
                EXPECT_EQ(e.Message(), u"Source procedure not passed from syntax server"_qs);
                // Thrown again so that EXPECT_THROW sees it after the message has been checked.
                throw;
            }
        },
        Exception);
    // The failed creation must leave no client registered with the lexer.
    EXPECT_EQ(lexer.ClientCount(), 0);
    {
        TAnalysisDriver a(&lexer, u"x"_qs);
        EXPECT_EQ(lexer.ClientCount(), 1);
    }
    EXPECT_EQ(lexer.ClientCount(), 0);
}

TEST(ParserResults, LexerChangesClearEveryAnalysisAndItsMastersAnalyses)
{
    TSyntAnalyzer master;
    TSyntAnalyzer sub;
    master.TokenRules()->Add()->SetExpression(u"\\w+"_qs);
    master.SubAnalyzers()->Add()->SetSyntAnalyzer(&sub);
    TAnalysisDriver a(&master, u"a b"_qs);
    a.Run();
    ASSERT_EQ(a.TagCount(), 2);
    // The change is made in the sub-lexer, while the analysis belongs to the master that uses it.
    sub.TokenRules()->Add();
    EXPECT_EQ(a.TagCount(), 0);
}

TEST(ParserResults, AnalyzerAtPos)
{
    TSyntAnalyzer main;
    TSyntAnalyzer sub;
    TSubAnalyzerRule *rule = main.SubAnalyzers()->Add();
    rule->SetSyntAnalyzer(&sub);
    TAnalysisDriver a(&main, u"0123456789abcdef"_qs);
    auto closed = std::make_unique<TSubLexerRange>(rule, 2, 3);
    // The sub-lexer is in force from 3 up to but not including 6: offset 5 gives sub and 6 gives
    // main again.
    closed->SetEnd(6, 8);
    a.AddSubLexerRange(std::move(closed));
    // Left open, so from 12 on the sub-lexer applies without limit, even at 100, past the end of
    // the 16 characters. Offset 11 still belongs to the main lexer.
    a.AddSubLexerRange(std::make_unique<TSubLexerRange>(rule, 10, 12));
    const struct
    {
        int Pos;
        TSyntAnalyzer *Expected;
    } cases[] = {{-1, &main}, {0, &main}, {3, &sub}, {5, &sub}, {6, &main}, {11, &main}, {12, &sub},
        {100, &sub}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Pos);
        EXPECT_EQ(a.AnalyzerAtPos(c.Pos), c.Expected);
    }
}

TEST(ParserResults, StateHistoryIsCutBackWithTheTokens)
{
    TSyntAnalyzer lexer;
    TAnalysisDriver a(&lexer, u"a b c d"_qs);
    a.AppendToken(TSyntToken(nullptr, 0, 1, 0));
    // A state set after a token counts for the tokens appended later: token 0 keeps 0, token 1 has
    // 4, and tokens 2 and 3 have 6.
    a.SetParserState(4);
    a.AppendToken(TSyntToken(nullptr, 2, 3, 0));
    a.SetParserState(6);
    a.AppendToken(TSyntToken(nullptr, 4, 5, 0));
    a.AppendToken(TSyntToken(nullptr, 6, 7, 0));
    EXPECT_EQ(a.ParserStateAtPos(0), 0);
    EXPECT_EQ(a.ParserStateAtPos(1), 4);
    EXPECT_EQ(a.ParserStateAtPos(3), 6);
    a.TParserResults::Clear();
    a.AppendToken(TSyntToken(nullptr, 0, 1, 0));
    // States 4 and 6 belonged to tokens that are gone, so with one token left the state goes back
    // to 0.
    a.RestoreState();
    EXPECT_EQ(a.ParserState(), 0);
}

TEST(ChangeFixer, MapsPositionsThroughTheLog)
{
    TChangeFixer log;
    EXPECT_EQ(log.CurToOld(7), 7);
    EXPECT_EQ(log.OldToCur(7), 7);
    log.Add(10, 5);
    log.Add(3, -2);
    // Changes apply oldest first: 12 becomes 17 after the insertion of 5 at 10, then 15 after the
    // deletion of 2 at 3. CurToOld undoes them newest first.
    EXPECT_EQ(log.OldToCur(12), 15);
    EXPECT_EQ(log.CurToOld(15), 12);
    // Undoing the deletion gives 14, which lies within the text inserted from 10 to 14, so it maps
    // to the insertion point.
    EXPECT_EQ(log.CurToOld(12), 10) << "inside the insertion once the deletion is undone";
    EXPECT_EQ(log.CurToOld(2), 2);

    TChangeFixer del;
    del.Add(4, -3);
    EXPECT_EQ(del.OldToCur(5), 4) << "inside the deletion";
    EXPECT_EQ(del.OldToCur(8), 5);
    EXPECT_EQ(del.CurToOld(5), 8);
    EXPECT_EQ(del.UpOldNoChange(), 4);

    TChangeFixer ins;
    ins.Add(4, 3);
    ins.Add(2, 1);
    EXPECT_EQ(ins.CurToOld(5), 4);
    // The first insertion ends at 7, and the later one at 2 moves that end to 8.
    EXPECT_EQ(ins.UpOldNoChange(), 8);
}

} // namespace
