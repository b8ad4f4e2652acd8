#pragma once
// A text store, a lexer built in code and the real analysis of that text, with a client that
// counts finished analyses, for the analysis tests.

#include "engine/text/store/memostrings.h"
#include "engine/text/syntax/clientanalyzer.h"
#include "engine/text/syntax/lexer.h"

#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

class TRecordingClient : public IecSyntClient
{
public:
    void FormatChanged() override { ++FormatChangedCount; }
    void Finished() override { ++FinishedCount; }
    void AnalysisProgress() override { ++ProgressCount; }

    int FormatChangedCount = 0;
    int FinishedCount = 0;
    int ProgressCount = 0;
};

class TAnalysisFixture : public ::testing::Test
{
protected:
    enum {
        ttIdent = 1,
        ttSymbol = 2,
        ttSpace = 3
    };

    TAnalysisFixture()
    {
        FLexer.SetIdleAppendDelayInit(0);
        FLexer.SetIdleAppendDelay(0);
    }
    ~TAnalysisFixture() override { Close(); }

    TSyntaxFormat *AddStyle(const QString &Name, TColor Color = clNone)
    {
        TSyntaxFormat *style = FLexer.Formats()->Add();
        style->SetDisplayName(Name);
        style->SetFontColor(Color);
        return style;
    }

    TTokenRule *AddTokenRule(const QString &Expression, int Type, TSyntaxFormat *Style = nullptr)
    {
        TTokenRule *rule = FLexer.TokenRules()->Add();
        rule->SetExpression(Expression);
        rule->SetTokenType(Type);
        if (Style)
            rule->SetStyleName(Style->DisplayName());
        return rule;
    }

    // A range-start rule at Open and its range-end rule at Close.
    std::pair<TTagBlockCondition *, TTagBlockCondition *> AddPair(
        const QString &Name, const QString &Open, const QString &Close, bool IgnoreCase = false)
    {
        TTagBlockCondition *start = FLexer.BlockRules()->Add();
        start->SetDisplayName(Name);
        TSingleTagCondition *c = start->ConditionList()->Add();
        c->SetTagList({Open});
        c->SetIgnoreCase(IgnoreCase);
        TTagBlockCondition *end = FLexer.BlockRules()->Add();
        end->SetDisplayName(Name + u" end"_qs);
        end->SetBlockType(btRangeEnd);
        TSingleTagCondition *c2 = end->ConditionList()->Add();
        c2->SetTagList({Close});
        c2->SetIgnoreCase(IgnoreCase);
        start->SetBlockEnd(end->DisplayName());
        return {start, end};
    }

    // Opens Text with a fresh analysis; edits of the text store reach it as in an editor.
    TClientSyntAnalyzer &Open(const QString &Text)
    {
        Close();
        FText.SetTextStr(Text);
        FAnal = FLexer.AddClient(&FClient, [this] { return &FText; });
        FText.OnChange = [this](TSyntMemoStrings *, int Pos, int Count, int LineChange) {
            if (FAnal)
                FAnal->TextChanged(Pos, Count, 0, LineChange);
        };
        return *FAnal;
    }

    void Close()
    {
        FText.OnChange = nullptr;
        FAnal.reset();
    }

    // Runs the event loop until the client hears one more Finished.
    bool WaitFinished(int TimeoutMs = 20000)
    {
        const int before = FClient.FinishedCount;
        return QTest::qWaitFor([&] { return FClient.FinishedCount > before; }, TimeoutMs);
    }

    // Runs the event loop until everything scheduled so far on this thread has run: queued
    // calls run in the order posted, zero-delay timers in the order started, and the marker
    // is scheduled last. A failure report the idle pass scheduled is then delivered or never
    // will be.
    static bool RunScheduled()
    {
        QObject context;
        auto ran = std::make_shared<bool>(false);
        QTimer::singleShot(0, &context, [ran] { *ran = true; });
        return QTest::qWaitFor([ran] { return *ran; }, 20000);
    }

    // "text@start" of every token.
    static QString Tokens(const TClientSyntAnalyzer &A)
    {
        QStringList out;
        for (int i = 0; i < A.TagCount(); ++i)
            out << A.TagStr(i) + u'@' + QString::number(A.Tags(i).StartPos());
        return out.join(u' ');
    }

    // "start-end" token indexes of every range, "start-" while open.
    static QString Ranges(const TClientSyntAnalyzer &A)
    {
        QStringList out;
        for (int i = 0; i < A.RangeCount(); ++i) {
            const TTextRange *r = A.Ranges(i);
            out << QString::number(r->StartIdx()) + u'-'
                    + (r->IsClosed() ? QString::number(r->EndIdx()) : QString());
        }
        return out.join(u' ');
    }

    TSyntAnalyzer FLexer;
    TSyntMemoStrings FText;
    TRecordingClient FClient;
    std::unique_ptr<TClientSyntAnalyzer> FAnal;
};

// Readable QStrings in failure messages.
inline void PrintTo(const QString &S, std::ostream *Os)
{
    *Os << '"' << S.toStdString() << '"';
}
