/*
 * Checks how a text source keeps its views, its lines and a lexer's analysis in step. The fixture
 * binds two fake views to one source, and each writes the calls it receives into a shared log, so
 * a test can compare both content and order. Text changes reach the views from the last registered
 * to the first, while format and finished calls run from the first to the last. Two further tests
 * use a source without views, for copied lines, position conversion and the written text form.
 */
#include "engine/text/source/textsource.h"

#include "engine/text/syntax/clientanalyzer.h"
#include "engine/text/syntax/lexer.h"
#include "engine/text/textform/componentstream.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

// A view bound to a source: records what it hears, and what the analysis held at that moment.
class TFakeView : public TComponent, public IecTextClient, public IecSyntClient
{
public:
    TFakeView(TComponent *AOwner, TSyntTextSource *ASource, QString AName, QStringList *ALog)
        : TComponent(AOwner), Source(ASource), Name(std::move(AName)), Log(ALog)
    {}

    void TextChanged(TSyntMemoStrings *Sender, int Pos, int Count, int LineChange) override
    {
        QString analysis = QStringLiteral("none");
        // Asked at the time of the call, so the log shows whether the analysis was updated before
        // or after the views heard of the edit.
        if (TClientSyntAnalyzer *a = Source->SyntObj())
            analysis = QStringLiteral("tokens=%1").arg(a->TagCount());
        // An entry reads "A text 16 1 0 lines tokens=2": view, position, count, line change,
        // sender, analysis.
        Log->append(QStringLiteral("%1 text %2 %3 %4 %5 %6")
                        .arg(Name)
                        .arg(Pos)
                        .arg(Count)
                        .arg(LineChange)
                        .arg(Sender == Source->Lines() ? u"lines"_qs : u"other"_qs)
                        .arg(analysis));
    }
    void FormatChanged() override { Log->append(Name + u" format"_qs); }
    void Finished() override { Log->append(Name + u" finished"_qs); }

    TSyntTextSource *Source;
    QString Name;
    QStringList *Log;
};

class TextSourceTest : public ::testing::Test
{
protected:
    TextSourceTest()
    {
        Lexer = new TSyntAnalyzer(&Form);
        Lexer->SetIdleAppendDelayInit(0);
        Lexer->SetIdleAppendDelay(0);
        TTokenRule *rule = Lexer->TokenRules()->Add();
        // Each word becomes one token, so the fixture's text gives three.
        rule->SetExpression(u"\\w+"_qs);
        rule->SetTokenType(1);
        Source = new TSyntTextSource(&Form);
        // 16 characters long: "gamma" covers 11 to 15, and position 16 is the end of the text.
        Source->Lines()->SetTextStr(u"alpha beta gamma"_qs);
        First = new TFakeView(&Form, Source, u"A"_qs, &Log);
        Second = new TFakeView(&Form, Source, u"B"_qs, &Log);
        // The order of these two calls is what the expected logs rely on.
        Source->AddClient(First);
        Source->AddClient(Second);
    }

    TComponent Form;
    TSyntAnalyzer *Lexer;
    TSyntTextSource *Source;
    TFakeView *First;
    TFakeView *Second;
    QStringList Log;
};

TEST_F(TextSourceTest, EveryViewHearsEveryEditAfterTheAnalysis)
{
    Source->AddClient(First); // twice: still one entry
    EXPECT_EQ(Source->ClientCount(), 2);

    // Attaching a lexer resets the views with position -1 and no count. The analysis exists by
    // then but has no tokens yet.
    Source->SetSyntaxAnalyzer(Lexer);
    ASSERT_NE(Source->SyntObj(), nullptr);
    EXPECT_EQ(Source->SyntaxAnalyzer(), Lexer);
    EXPECT_EQ(
        Log, QStringList({u"B text -1 0 0 lines tokens=0"_qs, u"A text -1 0 0 lines tokens=0"_qs}));
    Source->SyntObj()->Analyze();
    ASSERT_EQ(Source->SyntObj()->TagCount(), 3);

    // Typing at the end of "gamma": the analysis has already dropped that token when the views
    // hear of it, and the view that registered later hears first.
    Log.clear();
    Source->Lines()->InsertTxt(u"s"_qs, 16);
    EXPECT_EQ(
        Log, QStringList({u"B text 16 1 0 lines tokens=2"_qs, u"A text 16 1 0 lines tokens=2"_qs}));

    Log.clear();
    // A deletion is told as a negative count, here -6 for "alpha ". It lies before both remaining
    // tokens, so none survives. The insertion after it counts CR and LF as characters, which gives
    // 3, and adds one line.
    Source->Lines()->DeleteTxt(0, 6);
    Source->Lines()->InsertTxt(u"x\r\n"_qs, 0);
    EXPECT_EQ(Log,
        QStringList({u"B text 0 -6 0 lines tokens=0"_qs, u"A text 0 -6 0 lines tokens=0"_qs,
            u"B text 0 3 1 lines tokens=0"_qs, u"A text 0 3 1 lines tokens=0"_qs}));

    Source->RemoveClient(Second);
    Log.clear();
    Source->Lines()->InsertTxt(u"y"_qs, 0);
    EXPECT_EQ(Log, QStringList({u"A text 0 1 0 lines tokens=0"_qs}));
}

TEST_F(TextSourceTest, LexerSwitchRemovalAndDestruction)
{
    Source->SetSyntaxAnalyzer(Lexer);
    Log.clear();
    Source->SetSyntaxAnalyzer(Lexer); // same lexer: nothing happens
    EXPECT_TRUE(Log.isEmpty());

    // Another lexer: a new analysis, the old one freed with it.
    auto *other = new TSyntAnalyzer(&Form);
    Source->SetSyntaxAnalyzer(other);
    // The analysis is owned by the lexer that made it, so its owner shows which lexer is in use.
    EXPECT_EQ(Source->SyntObj()->Owner(), other);
    EXPECT_EQ(Lexer->ClientCount(), 0);
    EXPECT_EQ(other->ClientCount(), 1);

    // Removing the lexer: the views reset, then repaint plainly.
    Log.clear();
    Source->SetSyntaxAnalyzer(nullptr);
    EXPECT_EQ(Source->SyntObj(), nullptr);
    EXPECT_EQ(Source->SyntaxAnalyzer(), nullptr);
    EXPECT_EQ(other->ClientCount(), 0);
    EXPECT_EQ(Log,
        QStringList({u"B text -1 0 0 lines none"_qs, u"A text -1 0 0 lines none"_qs,
            u"A finished"_qs, u"B finished"_qs}));

    // Destroying the lexer in use: no analysis left, and the views refresh.
    Source->SetSyntaxAnalyzer(Lexer);
    Log.clear();
    // The form owns the lexer, so deleting it by hand relies on it leaving its owner, or the form
    // would free it again. The views hear position 0 here, not the -1 of a switch, and get no
    // finished call.
    delete Lexer;
    EXPECT_EQ(Source->SyntObj(), nullptr);
    EXPECT_EQ(Log, QStringList({u"B text 0 0 0 lines none"_qs, u"A text 0 0 0 lines none"_qs}));
    Source->Lines()->InsertTxt(u"z"_qs, 0); // no dangling analysis
    delete other;
}

TEST_F(TextSourceTest, AnalysisNotificationsAndDestroyedClients)
{
    Source->SetSyntaxAnalyzer(Lexer);
    Log.clear();
    // The lexer has no link to the views; the call reaches them through the source.
    Lexer->UpdateClients();
    EXPECT_EQ(Log, QStringList({u"A format"_qs, u"B format"_qs}));

    Log.clear();
    Source->SyntObj()->Analyze();
    Source->SyntObj()->Finished();
    // The finishing thread hands its results over through the event loop.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Log.contains(u"B finished"_qs); }));
    // B hears last, so once its entry is there A's must be too.
    EXPECT_EQ(Log, QStringList({u"A finished"_qs, u"B finished"_qs}));

    // A destroyed view has to leave the source's list by itself, or the next edit would call into
    // freed memory.
    delete First;
    EXPECT_EQ(Source->ClientCount(), 1);
    Log.clear();
    Source->Lines()->InsertTxt(u"q"_qs, 0);
    EXPECT_EQ(Log.size(), 1);

    // A source destroyed before its lexer and views leaves both usable.
    delete Source;
    // The source's analysis is gone from the lexer's clients as well.
    EXPECT_EQ(Lexer->ClientCount(), 0);
}

TEST(TextSource, LinesAreCopiedAndConversionsUseTheStore)
{
    TSyntTextSource source;
    TSyntMemoStrings given;
    given.SetTextStr(u"one\r\ntwo"_qs);
    // The source takes over the text, not the object: the later insertion into the given lines
    // does not show in it.
    source.SetLines(&given);
    given.InsertTxt(u"zero "_qs, 0);
    EXPECT_EQ(source.Lines()->Text(), u"one\r\ntwo"_qs);
    EXPECT_EQ(source.CaretPosToStrPos(QPoint(2, 1)), 7);
    EXPECT_EQ(source.StrPosToCaretPos(7), QPoint(2, 1));
    // The line end is not part of the length.
    EXPECT_EQ(source.LineLength(0), 3);
    EXPECT_FALSE(source.ReadOnly());
}

} // namespace

namespace {

TEST(TextSource, TextFormNamesTheLexer)
{
    TComponent form;
    form.SetName(u"Form1"_qs);
    auto *lexer = new TSyntAnalyzer(&form);
    // The written form refers to the lexer by this name.
    lexer->SetName(u"Pascal"_qs);
    auto *source = new TSyntTextSource(&form);
    source->SetName(u"Source1"_qs);
    source->SetSyntaxAnalyzer(lexer);
    source->SetReadOnly(true);
    const QString text = WriteComponentText(source, &form);
    EXPECT_TRUE(text.contains(u"SyntaxAnalyzer = Pascal"_qs)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"ReadOnly = True"_qs)) << text.toStdString();
}

} // namespace
