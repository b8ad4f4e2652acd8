// The finishing thread and what painting and folding read from its results: staples, folds,
// separators, range styles, whole-line highlights and dynamic highlighting; stopping and
// destroying while it runs.

#include "engine/text/syntax/finishthread.h"
#include "tests/engine/text/analysisfixture.h"

#include <QCoreApplication>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace {

// Set once the thread that last called Note() has ended: a thread's thread_local objects are
// destroyed when it exits, before a join on it returns.
class TThreadEnd
{
public:
    void Note() const
    {
        // The mark is one per thread, shared by all TThreadEnd objects, so the last object noted
        // on a thread is the one told of its end.
        thread_local TMark mark;
        mark.Flag = FEnded;
    }
    bool Ended() const { return FEnded->load(); }

private:
    // Holds its own share of the flag, so the thread can still set it after the TThreadEnd is
    // gone.
    struct TMark
    {
        std::shared_ptr<std::atomic<bool>> Flag;
        ~TMark()
        {
            if (Flag)
                Flag->store(true);
        }
    };
    std::shared_ptr<std::atomic<bool>> FEnded = std::make_shared<std::atomic<bool>>(false);
};

class TFinishThreadTest : public TAnalysisFixture
{
protected:
    TFinishThreadTest()
    {
        AddTokenRule(u"\\w+"_qs, ttIdent);
        AddTokenRule(u"[{}()]"_qs, ttSymbol);
        std::tie(FBraces, std::ignore) = AddPair(u"Braces"_qs, u"{"_qs, u"}"_qs);
        FBraces->SetDrawStaple(true);
    }

    // Finished synchronously; the thread runs, the hand-over is waited for.
    TClientSyntAnalyzer &Finish(const QString &Text)
    {
        TClientSyntAnalyzer &a = Open(Text);
        a.Analyze(true);
        EXPECT_TRUE(WaitFinished());
        return a;
    }

    // Lists start and end text offsets, such as 0-13 5-10, unlike Ranges(), whose numbers are
    // token indices.
    static QString Spans(const std::vector<const TRange *> &List)
    {
        QStringList out;
        for (const TRange *r : List)
            out << QString::number(r->StartPos()) + u'-' + QString::number(r->EndPos());
        return out.join(u' ');
    }

    // A text of Count nested-and-sibling brace blocks, one a line.
    static QString ManyBlocks(int Count)
    {
        // Each line holds two brace ranges, one in the other, so 2000 lines give the thread 4000
        // ranges to work through.
        QString text;
        for (int i = 0; i < Count; ++i)
            text += u"f { g { h } }\r\n"_qs;
        return text;
    }

    TTagBlockCondition *FBraces;
};

TEST_F(TFinishThreadTest, StaplesFoldsAndTheirEvents)
{
    TClientSyntAnalyzer &a = Finish(u"{ a\r\n{ b }\r\n}\r\n{ c"_qs);
    EXPECT_EQ(Ranges(a), u"0-5 2-4 6-"_qs);
    std::vector<const TBlockStaple *> staples;
    a.GetStaples(1, staples);
    EXPECT_EQ(Spans({staples.begin(), staples.end()}), u"0-13 5-10"_qs)
        << "the open range has no staple";
    int sLine = 0;
    int eLine = 0;
    a.GetStapleLines(staples[0], sLine, eLine);
    EXPECT_EQ(QPoint(sLine, eLine), QPoint(0, 2));
    staples[0]->SetXPos(40);
    a.ResetStaples();
    EXPECT_EQ(staples[0]->XPos(), -1);
    a.GetStaples(3, staples);
    EXPECT_EQ(staples.size(), 2u) << "appends; line 3 crosses no staple";

    // The events may move or drop a staple or a fold; here the inner ones go.
    FLexer.OnGetStapleRange = [](TClientSyntAnalyzer *, TTextRange *R, int &, int &E) {
        if (R->Level() > 0)
            E = -1;
    };
    // S is a token index: token 1, the a, starts at offset 2.
    FLexer.OnGetCollapseRange
        = [](TClientSyntAnalyzer *, TTextRange *R, int &S, int &) { S = R->StartIdx() + 1; };
    TClientSyntAnalyzer &b = Finish(u"{ a\r\n{ b }\r\n}"_qs);
    // GetStaples appends, so the staples of the earlier analyzer must go first.
    staples.clear();
    b.GetStaples(1, staples);
    EXPECT_EQ(staples.size(), 1u);
    EXPECT_EQ(b.Collapsables()[0][0].StartPos(), 2) << "the fold starts at the token after";
}

TEST_F(TFinishThreadTest, LineBreaksAboveAndBelow)
{
    TTagBlockCondition *top = FLexer.BlockRules()->Add();
    top->SetBlockType(btLineBreak);
    top->ConditionList()->Add()->SetTagList({u"top"_qs});
    TTagBlockCondition *bottom = FLexer.BlockRules()->Add();
    bottom->SetBlockType(btLineBreak);
    bottom->SetLinePos(lbBottom);
    bottom->ConditionList()->Add()->SetTagList({u"bottom"_qs});
    TClientSyntAnalyzer &a = Finish(u"a\r\nx top\r\nbottom\r\nb\r\nc"_qs);
    EXPECT_EQ(a.GetLineBreak(0), nullptr);
    ASSERT_NE(a.GetLineBreak(1), nullptr);
    EXPECT_EQ(a.GetLineBreak(1)->Rule(), top);
    EXPECT_EQ(a.GetLineBreak(2), nullptr) << "lbTop needs a token starting on the line itself";
    ASSERT_NE(a.GetLineBreak(3), nullptr) << "the separator of the previous line's token";
    EXPECT_EQ(a.GetLineBreak(3)->Rule(), bottom);
    EXPECT_EQ(a.GetLineBreak(4), nullptr);
    EXPECT_EQ(a.GetLineBreak(9), nullptr);
}

TEST_F(TFinishThreadTest, DynamicHighlighting)
{
    TSyntaxFormat *match = AddStyle(u"Match"_qs, clRed);
    FBraces->SetStyleName(u"Match"_qs);
    // The text has its braces at 0 and 6, and the range ends at 7. Bounds are thus 0-1 and 6-7,
    // the inner range 1-6 and the whole range 0-7; a dot stands for no entry. Caret 6 is on the
    // closing brace, 3 is inside, and 20 lies beyond the text.
    struct Case
    {
        const char *label;
        TDynamicHighlight dyn;
        THighlightPos pos;
        int caret;
        QString spans; // entries of GetRangeStyles at offsets 0, 2 and 6
    } cases[] = {
        {"static bounds", dhBound, cpAny, 20, u"0-1 . 6-7"_qs},
        {"bounds while the caret is on one", dhBound, cpBoundTag, 6, u"0-1 . 6-7"_qs},
        {"bounds, caret elsewhere", dhBound, cpBoundTag, 2, u". . ."_qs},
        {"inner range only", dhRangeNoBound, cpRange, 3, u". 1-6 ."_qs},
        {"whole range, out of range", dhRange, cpOutOfRange, 20, u"0-7 0-7 0-7"_qs},
        {"whole range, caret inside", dhRange, cpOutOfRange, 3, u". . ."_qs},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // Set before Finish, so every case is analyzed afresh with its own rule settings.
        FBraces->SetDynHighlight(c.dyn);
        FBraces->SetHighlightPos(c.pos);
        TClientSyntAnalyzer &a = Finish(u"{ a b }   x"_qs);
        a.SetCurPos(c.caret, false);
        QStringList got;
        for (const int pos : {0, 2, 6}) {
            TStyleEntries entries;
            a.GetRangeStyles(pos, entries, true);
            QStringList here;
            for (int i = 0; i < entries.Count(); ++i) {
                EXPECT_EQ(entries.Items(i).Style, match);
                EXPECT_EQ(entries.Items(i).IsDynoStyle, c.pos != cpAny);
                here << QString::number(entries.Items(i).StartPos()) + u'-'
                        + QString::number(entries.Items(i).EndPos());
            }
            got << (here.isEmpty() ? u"."_qs : here.join(u'+'));
            TStyleEntries withoutDyno;
            a.GetRangeStyles(pos, withoutDyno, false);
            if (c.pos != cpAny) {
                EXPECT_EQ(withoutDyno.Count(), 0) << "dynamic styles need UseDyno";
            }
        }
        EXPECT_EQ(got.join(u' '), c.spans);
    }

    FBraces->SetDynHighlight(dhBound);
    FBraces->SetHighlightPos(cpRange);
    TClientSyntAnalyzer &a = Finish(u"{ { a } }"_qs);
    EXPECT_TRUE(a.SetCurPos(4, false));
    EXPECT_FALSE(a.SetCurPos(4, true)) << "the same zones";
    EXPECT_EQ(a.CurDynamic().size(), 2u);
    FBraces->SetDynSelectMin(true);
    TClientSyntAnalyzer &b = Finish(u"{ { a } }"_qs);
    b.SetCurPos(4, false);
    ASSERT_EQ(b.CurDynamic().size(), 1u);
    EXPECT_EQ(b.CurDynamic()[0], b.Ranges(1)) << "only the innermost range of that rule";
    // At the outer brace only the outer range holds the caret, so it becomes the innermost.
    b.SetCurPos(0, false);
    EXPECT_EQ(b.CurDynamic()[0], b.Ranges(0));
}

TEST_F(TFinishThreadTest, WholeLineHighlight)
{
    TSyntaxFormat *line = AddStyle(u"Line"_qs, clNavy);
    line->SetBgColor(clYellow);
    FBraces->SetStyleName(u"Line"_qs);
    FBraces->SetDynHighlight(dhRange);
    // Turns the style from one painted on the range's text into one for its full lines, which are
    // 1 and 2 here.
    FBraces->SetHighlight(true);
    FBraces->SetInvertColors(true);
    TClientSyntAnalyzer &a = Finish(u"x\r\n{ a\r\n}\r\ny"_qs);
    bool inv = false;
    TColor bg = clNone;
    TColor fr = clNone;
    a.GetLineHighlight(0, inv, bg, fr, true);
    EXPECT_EQ(bg, clNone) << "untouched outside the range";
    a.GetLineHighlight(1, inv, bg, fr, true);
    EXPECT_TRUE(inv);
    EXPECT_EQ(bg, clYellow);
    EXPECT_EQ(fr, clNavy);
    TStyleEntries entries;
    a.GetRangeStyles(4, entries, true);
    EXPECT_EQ(entries.Count(), 0) << "whole-line highlights are not run styles";
}

TEST_F(TFinishThreadTest, AnEditWhileTheThreadRunsDiscardsItsResults)
{
    std::atomic<int> calls {0};
    FLexer.OnGetStapleRange = [&calls](TClientSyntAnalyzer *, TTextRange *, int &, int &) {
        ++calls;
        // Slows each call so that the thread is still busy when the edit arrives: at one call for
        // each of the 4000 ranges, the sleeps alone take 0.8 seconds.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    };
    TClientSyntAnalyzer &a = Open(ManyBlocks(2000));
    a.Analyze(true);
    ASSERT_TRUE(a.FinishThreadRunning());
    // Waits for the first call, so the edit falls in the middle of a pass.
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls > 0; }, 5000));
    // No new pass (and no new thread reading the event) until the event is changed below.
    a.SetDisableIdleAppend(true);
    FText.InsertTxt(u"z"_qs, 0);
    EXPECT_FALSE(a.FinishThreadRunning()) << "stopped, and joined before the lock was taken";
    EXPECT_EQ(a.Staples().LevelCount(), 0) << "its results were never handed over";
    QCoreApplication::sendPostedEvents(); // a hand-over it posted before stopping is dropped
    EXPECT_EQ(FClient.FinishedCount, 0);
    // The thread reads this event, so it is replaced only now that no thread runs, and before idle
    // work may start another.
    FLexer.OnGetStapleRange = nullptr;
    a.SetDisableIdleAppend(false);
    ASSERT_TRUE(WaitFinished());
    // Two levels, as every line nests one brace pair in another; they also show that the new pass
    // was handed over.
    EXPECT_EQ(a.Staples().LevelCount(), 2);
}

TEST_F(TFinishThreadTest, DestroyingTheAnalyzerWhileItsThreadRuns)
{
    // Both are captured by reference and used on the thread, so they must outlive it.
    std::atomic<int> calls {0};
    TThreadEnd running;
    FLexer.OnGetCollapseRange
        = [&calls, &running](TClientSyntAnalyzer *A, TTextRange *R, int &, int &) {
              running.Note();
              ++calls;
              // Reads the analysis the way a real handler would.
              (void)A->GetRangeBound(R);
              std::this_thread::sleep_for(std::chrono::microseconds(200));
          };
    TClientSyntAnalyzer &a = Open(ManyBlocks(2000));
    a.Analyze(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls > 0; }, 5000));
    ASSERT_TRUE(a.FinishThreadRunning());
    // Close destroys the analyzer, which has to stop and join the thread first; the flag is set
    // only when the thread exits.
    Close();
    EXPECT_TRUE(running.Ended()) << "the thread ended with the analyzer";
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(FClient.FinishedCount, 0);

    // The thread has posted its hand-over (it ends right after), the analyzer goes before it
    // is delivered.
    TThreadEnd done;
    FLexer.OnGetCollapseRange
        = [&done](TClientSyntAnalyzer *, TTextRange *, int &, int &) { done.Note(); };
    TClientSyntAnalyzer &b = Open(u"{ a }"_qs);
    b.Analyze(true);
    // Sleeps instead of running the event loop, which would deliver the hand-over; it must stay
    // queued until Close. The wait gives up after 20000 sleeps of a millisecond, at least 20
    // seconds.
    for (int i = 0; i < 20000 && !done.Ended(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(done.Ended());
    Close();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(FClient.FinishedCount, 0) << "the queued hand-over died with the analyzer";
}

} // namespace
