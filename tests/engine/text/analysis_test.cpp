// The incremental analysis end to end: idle pass under an event loop, the finishing thread's
// hand-over, synchronous parsing, edits that restart the analysis, failures in the idle pass.

#include "tests/engine/text/analysisfixture.h"

#include "platform/gui/application.h"

#include <QRandomGenerator>

namespace {

// Drives the incremental analyzer through whole scenarios: a test opens a text, lets the idle pass
// or a synchronous call analyse it, and often edits FText to see what is kept, cut and analysed
// again. The constructor gives the shared FLexer two token rules and one block pair, and the
// analyzers opened on it use them. Results are compared as strings: tokens as "text@offset",
// ranges as "first-last" token indexes, where "0-" is a range still without its end. Waiting for
// the finish also covers the hand-over, which comes after the analyzer itself is done.
class TAnalysisTest : public TAnalysisFixture
{
protected:
    TAnalysisTest()
    {
        FIdStyle = AddStyle(u"Id"_qs, clBlue);
        FSymStyle = AddStyle(u"Sym"_qs, clRed);
        // The order of these two calls is relied on: later code picks the identifier rule as
        // Items(0) and the symbol rule as Items(1).
        AddTokenRule(u"[a-zA-Z_]\\w*"_qs, ttIdent, FIdStyle);
        AddTokenRule(u"[;(){}]"_qs, ttSymbol, FSymStyle);
        // The pair matches whatever the letter case, since the first test expects "END" to close
        // "begin".
        AddPair(u"Block"_qs, u"begin"_qs, u"end"_qs, true);
    }

    // "style start-end" of the entries GetTokenStyle adds along the whole text, and its answers.
    QString StyleWalk(TClientSyntAnalyzer &A)
    {
        QStringList out;
        int pos = 0;
        const int length = FText.TextLength();
        while (pos >= 0 && pos < length) {
            TStyleEntries entries;
            // Over a token the answer is its end, over white space the start of the next token
            // with no entry added, so the walk hops from one to the other and meets each token
            // once.
            const int next = A.GetTokenStyle(pos, entries);
            for (int i = 0; i < entries.Count(); ++i)
                out << entries.Items(i).Style->DisplayName() + u' '
                        + QString::number(entries.Items(i).StartPos()) + u'-'
                        + QString::number(entries.Items(i).EndPos());
            // An answer that doesn't advance ends the walk. This covers the -1 given when no token
            // follows and keeps a wrong answer from looping forever.
            if (next <= pos)
                break;
            pos = next;
        }
        return out.join(u", "_qs);
    }

    TSyntaxFormat *FIdStyle;
    TSyntaxFormat *FSymStyle;
};

TEST_F(TAnalysisTest, SmallTextEndToEndThroughTheIdlePass)
{
    // Offsets count both characters of a line break: "begin" fills 0-4, the break 5-6, two blanks
    // 7-8, then x is at 9, the semicolon at 10 and END at 13-15.
    TClientSyntAnalyzer &a = Open(u"begin\r\n  x;\r\nEND\r\n"_qs);
    EXPECT_FALSE(a.IsFinished());
    EXPECT_TRUE(a.IdleTimerActive());
    ASSERT_TRUE(WaitFinished());
    EXPECT_EQ(FClient.FinishedCount, 1);
    EXPECT_TRUE(a.IsFinished());
    EXPECT_FALSE(a.FinishThreadRunning());
    EXPECT_EQ(Tokens(a), u"begin@0 x@9 ;@10 END@13"_qs);
    EXPECT_EQ(Ranges(a), u"0-3"_qs);
    EXPECT_EQ(a.OpenCount(), 0);
    for (int line = 0; line < 4; ++line) {
        SCOPED_TRACE(line);
        EXPECT_EQ(a.GetLineState(line), QList<int>({0, -2, -1, -3})[line]);
        // Only the line where the range opens answers it; the lines inside and the closing line
        // give null.
        EXPECT_EQ(a.GetRangeAtLine(line), line == 0 ? a.Ranges(0) : nullptr);
    }
    EXPECT_EQ(a.GetNearestColRange(10), a.Ranges(0));
    EXPECT_EQ(a.GetNearestColRange(17), nullptr);
    EXPECT_EQ(StyleWalk(a), u"Id 0-5, Id 9-10, Sym 10-11, Id 13-16"_qs);
    TStyleEntries none;
    EXPECT_EQ(a.GetTokenStyle(6, none), 9) << "white space answers the next token's start";
    EXPECT_EQ(none.Count(), 0);
    EXPECT_EQ(a.GetTokenStyle(17, none), -1);
    EXPECT_EQ(a.TagPos(2), QPoint(1, 1));
    EXPECT_EQ(a.TagPos(3), QPoint(0, 2));
    EXPECT_EQ(a.TokenAtPos(9), 1);
    // Offset 8 is a blank, so there is no token at it, while the prior and next lookups give its
    // neighbours, tokens 0 and 1.
    EXPECT_EQ(a.TokenAtPos(8), -1);
    EXPECT_EQ(a.PriorTokenAt(8), 0);
    EXPECT_EQ(a.NextTokenAt(8), 1);
    a.CheckInvariants();
}

TEST_F(TAnalysisTest, SynchronousCallsAndEmptyText)
{
    for (const bool sync : {false, true}) {
        SCOPED_TRACE(sync ? "block rules with each token" : "separate block pass");
        FLexer.SetAlwaysSyncBlockAnal(sync);
        TClientSyntAnalyzer &a = Open(u"begin a; begin b end; c end d"_qs);
        // With the idle pass held, the token list below can only come from the explicit
        // AppendToPos call.
        a.SetDisableIdleAppend(true);
        // Offset 8 is the blank between the semicolon and the second "begin", so parsing has to
        // take the token at 9 before it is past the target.
        a.AppendToPos(8);
        EXPECT_EQ(Tokens(a), u"begin@0 a@6 ;@7 begin@9"_qs) << "parsed until offset 9 is covered";
        EXPECT_FALSE(a.IsFinished());
        a.CompleteAnalysis();
        EXPECT_TRUE(a.IsFinished());
        // Numbers are token indexes: the outer "begin" is token 0 and its "end" token 8, the inner
        // pair is tokens 3 and 5.
        EXPECT_EQ(Ranges(a), u"0-8 3-5"_qs);
        EXPECT_TRUE(WaitFinished()) << "the hand-over still follows";

        a.Clear();
        EXPECT_FALSE(a.IsFinished());
        EXPECT_EQ(a.TagCount(), 0);
        a.Analyze(true);
        EXPECT_TRUE(a.IsFinished());
        EXPECT_EQ(Ranges(a), u"0-8 3-5"_qs);
        EXPECT_EQ(FLexer.SeparateBlockAnalysis(), !sync) << "the lexer's decision is restored";
    }

    TClientSyntAnalyzer &empty = Open(QString());
    // Asking for a position beyond an empty text doesn't mark it finished; that is left to the
    // idle pass.
    empty.AppendToPos(10);
    EXPECT_FALSE(empty.IsFinished());
    ASSERT_TRUE(WaitFinished()) << "the idle pass finishes an empty text at once";
    EXPECT_EQ(empty.TagCount(), 0);
}

TEST_F(TAnalysisTest, DisablingIdleAppendHoldsThePass)
{
    TClientSyntAnalyzer &a = Open(u"begin x end"_qs);
    a.SetDisableIdleAppend(true);
    // The wait has to run out here, so this test takes the full timeout even when it passes.
    EXPECT_FALSE(WaitFinished(300));
    EXPECT_EQ(a.TagCount(), 0);
    a.SetDisableIdleAppend(false);
    ASSERT_TRUE(WaitFinished());
    EXPECT_EQ(Ranges(a), u"0-2"_qs);
}

TEST_F(TAnalysisTest, AnEditRestartsOneCharacterBeforeIt)
{
    TClientSyntAnalyzer &a = Open(u"begin aa; begin bb end; cc end dd"_qs);
    a.Analyze(true);
    ASSERT_TRUE(WaitFinished());
    ASSERT_EQ(Ranges(a), u"0-8 3-5"_qs);
    // Two levels because the inner block is nested in the outer one.
    ASSERT_EQ(a.Collapsables().LevelCount(), 2);

    // "aa" -> "aXa": tokens from the one holding offset 6 are cut and saved.
    FText.InsertTxt(u"X"_qs, 7);
    EXPECT_FALSE(a.IsFinished());
    EXPECT_EQ(Tokens(a), u"begin@0"_qs);
    EXPECT_EQ(a.SavedTags().Count(), 9);
    EXPECT_EQ(Ranges(a), u"0-"_qs) << "the outer range is open again, the inner one gone";
    EXPECT_EQ(a.OpenCount(), 1);
    EXPECT_EQ(a.Changes().Count(), 1);
    EXPECT_TRUE(a.IdleTimerActive());

    // Before re-analysis the saved tokens answer, shifted by the typed character.
    TStyleEntries entries;
    EXPECT_EQ(a.GetTokenStyle(11, entries), 16) << "\"begin\" was at 10, now at 11";
    ASSERT_EQ(entries.Count(), 1);
    EXPECT_EQ(entries.Items(0).StartPos(), 11);
    EXPECT_EQ(entries.Items(0).Style, FIdStyle);
    EXPECT_EQ(a.GetNearestColRange(14), a.Ranges(0))
        << "folds of the last analysis still answer, for the ranges still there";

    // A second edit before the re-analysis frees what it cuts; the saved set stays.
    FText.InsertTxt(u"Y"_qs, 26);
    EXPECT_EQ(a.SavedTags().Count(), 9);
    entries.Clear();
    // Each saved token moves only by the insertions before it: "end" goes from 19 to 20 for the X,
    // and the Y at 26 leaves it there.
    EXPECT_EQ(a.GetTokenStyle(21, entries), 23) << "\"end\" was at 19";
    ASSERT_EQ(entries.Count(), 1);
    EXPECT_EQ(entries.Items(0).StartPos(), 20);
    entries.Clear();
    // "cc" began at 24, moved to 25 and now ends at 28, one character longer. Offset 27 is its
    // last letter, so a token that had only moved would not cover it.
    EXPECT_EQ(a.GetTokenStyle(27, entries), 28) << "\"cc\" grew around the insertion";
    EXPECT_EQ(entries.Items(0).StartPos(), 25);

    ASSERT_TRUE(WaitFinished());
    EXPECT_EQ(Tokens(a), u"begin@0 aXa@6 ;@9 begin@11 bb@17 end@20 ;@23 cYc@25 end@29 dd@33"_qs);
    EXPECT_EQ(Ranges(a), u"0-8 3-5"_qs);
    EXPECT_EQ(a.SavedTags().Count(), 0) << "emptied at the hand-over";
    EXPECT_EQ(a.Changes().Count(), 0);
    a.CheckInvariants();
}

TEST_F(TAnalysisTest, RestartPointSettings)
{
    const QString text = u"begin aa\r\nbb cc dd\r\nend"_qs;
    struct Case
    {
        const char *label;
        int fullRefresh;
        bool lineStart;
        QString kept;
    } cases[] = {
        {"one character before the edit", 0, false, u"begin@0 aa@6 bb@10 cc@13"_qs},
        {"from the line start", 0, true, u"begin@0 aa@6"_qs},
        {"whole text up to the full refresh size", 100, false, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        FLexer.SetFullRefreshSize(c.fullRefresh);
        FLexer.SetRestartFromLineStart(c.lineStart);
        TClientSyntAnalyzer &a = Open(text);
        a.Analyze(true);
        ASSERT_TRUE(WaitFinished());
        FText.InsertTxt(u"Z"_qs, 17); // inside "dd"
        EXPECT_EQ(Tokens(a), c.kept);
        ASSERT_TRUE(WaitFinished());
        EXPECT_EQ(Tokens(a), u"begin@0 aa@6 bb@10 cc@13 dZd@16 end@21"_qs);
    }
}

// Incremental analysis after random edits equals a fresh analysis of the same text.
TEST_F(TAnalysisTest, IncrementalEqualsFreshAfterRandomEdits)
{
    const QStringList pieces
        = {u"begin "_qs, u"end "_qs, u"x; "_qs, u"\r\n"_qs, u"Begin y "_qs, u"END; "_qs, u"q"_qs};
    // Fixed seeds give the same texts and edits on each run, so a failure can be repeated; the
    // trace names the seed.
    for (const quint32 seed : {1u, 7u, 42u}) {
        SCOPED_TRACE(seed);
        QRandomGenerator random(seed);
        QString start;
        for (int i = 0; i < 40; ++i)
            start += pieces[int(random.bounded(pieces.size()))];
        TClientSyntAnalyzer &a = Open(start);
        a.Analyze(true);
        ASSERT_TRUE(WaitFinished());
        for (int step = 0; step < 25; ++step) {
            const int length = FText.TextLength();
            const int pos = int(random.bounded(length + 1));
            // A text under 4 characters is only inserted into. A deletion takes 1 to 3 characters,
            // as the upper bound 4 is exclusive, so at least one character is left.
            if (random.bounded(2) == 0 || length < 4)
                FText.InsertTxt(pieces[int(random.bounded(pieces.size()))], pos);
            else
                FText.DeleteTxt(std::min(pos, length - 1), int(random.bounded(1, 4)));
            // The answer is dropped; the lookup is there to query the analyzer between edits,
            // while its analysis may be incomplete.
            if (random.bounded(3) == 0)
                a.TokenAtPos(int(random.bounded(FText.TextLength() + 1)));
            // Only about one edit in four is followed by a full wait, so edits also pile up on an
            // unfinished analysis and its saved tokens.
            if (random.bounded(4) == 0) {
                ASSERT_TRUE(WaitFinished());
            }
            a.CheckInvariants();
        }
        // Finishes whatever the last edits left open, so that both sides of the comparison are
        // complete.
        a.CompleteAnalysis();
        const QString tokens = Tokens(a);
        const QString ranges = Ranges(a);
        const QString text = FText.Text();

        TSyntMemoStrings freshText;
        freshText.SetTextStr(text);
        // The callback refers to freshText, which is therefore declared first and outlives the
        // handle.
        auto fresh = FLexer.AddClient(nullptr, [&freshText] { return &freshText; });
        fresh->Analyze(true);
        EXPECT_EQ(tokens, Tokens(*fresh)) << text.toStdString();
        EXPECT_EQ(ranges, Ranges(*fresh)) << text.toStdString();
    }
}

// Painting parses only a little way past the parsed point; further on it leaves the text to the
// idle pass, which tells the client as it goes.
TEST_F(TAnalysisTest, PaintingParsesOnlyNearTheParsedPoint)
{
    QString text;
    for (int i = 0; i < 20000; ++i)
        text += u"begin x;\r\n"_qs;
    // The 20000 lines of 10 characters make 200000, so this is 199995, the blank after the last
    // "begin".
    const int far = int(text.size()) - 5;
    const int limit = TClientSyntAnalyzer::NearParseLimit;
    const struct
    {
        const char *Label;
        bool IdleDisabled;
        int Target;
        bool Parsed;
    } cases[] = {
        {"near the start", false, 100, true},
        {"at the limit", false, limit - 2, true},
        {"past the limit", false, limit + 100, false},
        {"far", false, far, false},
        {"far, with no idle pass to get there", true, far, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Label);
        TClientSyntAnalyzer &a = Open(text);
        a.SetDisableIdleAppend(c.IdleDisabled);
        EXPECT_FALSE(a.Covers(c.Target));
        EXPECT_EQ(a.TryAppendNear(c.Target), c.Parsed);
        EXPECT_EQ(a.Covers(c.Target), c.Parsed);
        if (c.Parsed) {
            EXPECT_GT(a.ParsedTo(), c.Target);
            EXPECT_LT(a.ParsedTo(), c.Target + 20) << "no further than asked";
        } else {
            // A refused request parses nothing at all, not even the part within the limit.
            EXPECT_EQ(a.ParsedTo(), 0);
            EXPECT_TRUE(a.IdleTimerActive());
        }
    }

    // The idle pass gets there and says so; after an edit near the start the saved tokens
    // answer for the rest, so a far target needs only the stretch up to them.
    TClientSyntAnalyzer &a = Open(text);
    EXPECT_FALSE(a.TryAppendNear(far));
    ASSERT_TRUE(WaitFinished());
    EXPECT_GE(FClient.ProgressCount, 1);
    EXPECT_TRUE(a.Covers(far));
    FText.InsertTxt(u"y"_qs, 7); // "begin xy;"
    EXPECT_FALSE(a.Covers(far));
    // The same target was refused above. Now only the few tokens around the edit need parsing
    // before the saved ones take over, which is why the parsed point stays below 100.
    EXPECT_TRUE(a.TryAppendNear(far));
    EXPECT_LT(a.ParsedTo(), 100);
    TStyleEntries entries;
    // The inserted y moved the last "begin" from 199990 to 199991, which is exactly far - 4.
    a.GetTokenStyle(far - 4, entries);
    ASSERT_EQ(entries.Count(), 1);
    EXPECT_EQ(entries.Items(0).Style, FIdStyle) << "the saved tokens answer past the edit";
}

TEST_F(TAnalysisTest, ClearAndWholeTextChange)
{
    TClientSyntAnalyzer &a = Open(u"begin x end"_qs);
    ASSERT_TRUE(WaitFinished());
    FText.SetTextStr(u"begin y"_qs);
    EXPECT_EQ(a.TagCount(), 0);
    EXPECT_EQ(a.Changes().Count(), 0) << "a whole-text change is not logged";
    EXPECT_EQ(a.Collapsables().LevelCount(), 0);
    ASSERT_TRUE(WaitFinished());
    // A finished analysis may still hold an open range: the new text has no "end", so the range
    // has no last token.
    EXPECT_EQ(Ranges(a), u"0-"_qs);
}

TEST_F(TAnalysisTest, AFailureInTheIdlePassIsReportedOnceAndFinishes)
{
    QStringList reports;
    SetExceptionReporter([&reports](const QString &Message, QWidget *) { reports << Message; });
    TTokenRule *bomb = FLexer.TokenRules()->Add();
    bomb->SetExpression(u"!"_qs);
    bomb->OnMatchToken = [](QObject *, TParserResults *, const QString &, int, int &Length) {
        // Handlers are also called where the expression didn't match, with no length. Without this
        // test the rule would throw before it ever reached the "!".
        if (Length > 0)
            throw Exception(u"boom"_qs);
    };
    TClientSyntAnalyzer &a = Open(u"begin a ! b end"_qs);
    ASSERT_TRUE(WaitFinished());
    ASSERT_TRUE(RunScheduled());
    EXPECT_TRUE(a.IsFinished());
    EXPECT_EQ(Tokens(a), u"begin@0 a@6"_qs) << "what was analysed is kept";
    EXPECT_EQ(reports, QStringList {u"boom"_qs});

    // An insertion at the very start puts the "!" back into the part to analyse, so the handler
    // throws a second time.
    FText.InsertTxt(u" "_qs, 0);
    ASSERT_TRUE(WaitFinished()) << "the next edit analyses again";
    ASSERT_TRUE(RunScheduled());
    EXPECT_EQ(reports.size(), 1) << "the same failure is not reported on every keystroke";
    // The reporter writes to the local list, so it is removed before that list goes out of scope.
    SetExceptionReporter({});
}

// Rules are tried only where their first characters allow; what changes those without telling
// the lexer (an expression changed in place, a handler given late) still counts.
TEST_F(TAnalysisTest, RulesChangedAfterAnAnalysisAreTriedWhereTheyNowApply)
{
    TClientSyntAnalyzer &a = Open(u"begin x; 9 end"_qs);
    ASSERT_TRUE(WaitFinished());
    // No rule accepts a digit as a first character, so the 9 is passed over without a token.
    EXPECT_EQ(Tokens(a), u"begin@0 x@6 ;@7 end@11"_qs);

    TTokenRule *symbols = FLexer.TokenRules()->Items(1);
    symbols->RegExpr().SetExpression(u"[;9]"_qs);
    a.Clear();
    a.Analyze(true);
    EXPECT_EQ(Tokens(a), u"begin@0 x@6 ;@7 9@9 end@11"_qs);
    // The 9 is now token 3, which moves "end" from index 3 to 4.
    EXPECT_EQ(Ranges(a), u"0-4"_qs);

    symbols->RegExpr().SetExpression(u";"_qs);
    FLexer.TokenRules()->Items(0)->OnMatchToken
        = [](QObject *, TParserResults *, const QString &Text, int APos, int &Length) {
              // APos counts from 1, so offset 9 arrives as 10. Setting Length turns the failed
              // match into a token of one character; elsewhere the handler leaves the result
              // alone.
              if (Text[APos - 1] == u'9')
                  Length = 1;
          };
    a.Clear();
    a.Analyze(true);
    EXPECT_EQ(Tokens(a), u"begin@0 x@6 ;@7 9@9 end@11"_qs) << "the handler is asked at 9";
    EXPECT_EQ(Ranges(a), u"0-4"_qs);
}

TEST_F(TAnalysisTest, ASubLexerOpensOncePerOpener)
{
    TSyntAnalyzer sub;
    TTokenRule *subWord = sub.TokenRules()->Add();
    subWord->SetExpression(u"\\w+"_qs);
    // A type of its own shows which lexer made the token, as the main identifier rule would match
    // "b" too.
    subWord->SetTokenType(7);
    TTokenRule *subBound = sub.TokenRules()->Add();
    // Both lexers need a rule for the bounds: the sub-lexer reads them when they belong to its
    // range, the main one when they don't. The token list is then the same in both rounds.
    subBound->SetExpression(u"<\\?|\\?>"_qs);
    AddTokenRule(u"<\\?|\\?>"_qs, ttSymbol);
    TSubAnalyzerRule *rule = FLexer.SubAnalyzers()->Add();
    rule->SetStartExpression(u"<\\?"_qs);
    rule->SetEndExpression(u"\\?>"_qs);
    rule->SetSyntAnalyzer(&sub);
    for (const bool include : {false, true}) {
        SCOPED_TRACE(include ? "bounds included" : "bounds excluded");
        rule->SetIncludeBounds(include);
        TClientSyntAnalyzer &a = Open(u"a<?b?>c"_qs);
        a.Analyze(true);
        ASSERT_EQ(a.SubLexerRangeCount(), 1);
        const TSubLexerRange *r = a.SubLexerRanges(0);
        EXPECT_EQ(r->CondStartPos(), 1);
        // The condition positions span the bounds in both rounds, 1 to 6. Only the range itself
        // shrinks to the "b" at 3-4 when they are excluded.
        EXPECT_EQ(r->StartPos(), include ? 1 : 3);
        EXPECT_EQ(r->EndPos(), include ? 6 : 4);
        EXPECT_EQ(r->CondEndPos(), 6);
        EXPECT_EQ(Tokens(a), u"a@0 <?@1 b@3 ?>@4 c@6"_qs);
        EXPECT_EQ(a.Tags(2).TokenType(), 7) << "the sub-lexer's own rule";
        EXPECT_EQ(a.AnalyzerAtPos(3), &sub);
        // The end is exclusive: offset 6 is the "c" after the closing bound and belongs to the
        // main lexer again.
        EXPECT_EQ(a.AnalyzerAtPos(6), &FLexer);

        // An edit inside the range reopens it; one before its start deletes it.
        FText.InsertTxt(u"b"_qs, 4);
        EXPECT_EQ(a.SubLexerRangeCount(), 1);
        EXPECT_TRUE(a.SubLexerRanges(0)->IsOpen());
        FText.InsertTxt(u" "_qs, 0);
        EXPECT_EQ(a.SubLexerRangeCount(), 0);
        a.Analyze(false);
        EXPECT_EQ(a.SubLexerRangeCount(), 1);
        // Closed within the loop, while the local sub-lexer that the rule points to still exists.
        Close();
    }
}

} // namespace

// The token list's room follows the density of the analysed start: dense text gets room for
// its tokens once, early, instead of doubling a list of many tokens; sparse text keeps the
// first guess.
TEST_F(TAnalysisTest, TokenRoomFollowsTheDensityOfTheAnalysedStart)
{
    const struct
    {
        const char *Label;
        QString Piece;
        int Reservations;
    } cases[] = {
        {"one token a character", u"a;b;c;d;"_qs, 1},
        {"one token in twenty characters", u"abc                 "_qs, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Label);
        QString text;
        while (text.size() < 8 * TClientSyntAnalyzer::DensitySample)
            text += c.Piece;
        TClientSyntAnalyzer &a = Open(text);
        // Must stay equal to the analyzer's own first guess, one token in six characters plus 16.
        // For 600 characters that is 116: too few for the 600 dense tokens, plenty for the 30
        // sparse ones.
        const int guess = int(text.size() / 6 + 16);
        ASSERT_TRUE(WaitFinished());
        EXPECT_EQ(a.TokenReservations(), c.Reservations);
        // Holds for both cases: the room is never less than the tokens stored.
        EXPECT_GE(a.ReservedTokens(), a.TagCount());
        if (c.Reservations == 0)
            EXPECT_EQ(a.ReservedTokens(), guess);
        else
            EXPECT_LE(a.ReservedTokens(), a.TagCount() * 1.15 + 1024) << "no doubling";
        a.CheckInvariants();
    }
}
