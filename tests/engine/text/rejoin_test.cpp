// Typing into a large analysed C++ text: the analysis after each keystroke reads a bounded
// number of lines (it re-joins the saved tokens of the last analysis), and what it ends with
// equals a fresh analysis of the new text. The edit log's merged entries map positions as the
// entries one by one did.

#include "tests/engine/text/analysisfixture.h"

#include "platform/core/paths.h"

#include <QDir>
#include <QRandomGenerator>

namespace {

// Every token as "start-end type rule", where the rule is the one that styles it.
QString TokenDump(const TClientSyntAnalyzer &A)
{
    QStringList out;
    out.reserve(A.TagCount());
    for (int i = 0; i < A.TagCount(); ++i) {
        const TSyntToken &t = A.Tags(i);
        out << QStringLiteral("%1-%2 %3 %4")
                   .arg(t.StartPos())
                   .arg(t.EndPos())
                   .arg(t.TokenType())
                   .arg(t.Rule() ? t.Rule()->DisplayName() : QString());
    }
    return out.join(u'\n');
}

// Every range as "start-end rule ident parent-start", the open list after them.
QString RangeDump(const TClientSyntAnalyzer &A)
{
    QStringList out;
    for (int i = 0; i < A.RangeCount(); ++i) {
        const TTextRange *r = A.Ranges(i);
        out << QStringLiteral("%1-%2 %3 %4 %5")
                   .arg(r->StartIdx())
                   .arg(r->IsClosed() ? r->EndIdx() : -1)
                   .arg(r->Rule() ? r->Rule()->DisplayName() : QString())
                   .arg(r->IdentIdx())
                   .arg(r->Parent() ? r->Parent()->StartIdx() : -1);
    }
    out << u"open:"_qs;
    for (int i = 0; i < A.OpenCount(); ++i)
        out << QString::number(A.Opened(i)->StartIdx());
    return out.join(u'\n');
}

// The first line where two dumps differ, for a readable failure.
QString FirstDifference(const QString &A, const QString &B)
{
    const QStringList a = A.split(u'\n');
    const QStringList b = B.split(u'\n');
    for (qsizetype i = 0; i < std::min(a.size(), b.size()); ++i)
        if (a[i] != b[i])
            return QStringLiteral("token %1: %2 / %3").arg(i).arg(a[i], b[i]);
    return QStringLiteral("%1 tokens / %2").arg(a.size()).arg(b.size());
}

class TRejoinTest : public TAnalysisFixture
{
protected:
    static constexpr int Copies = 2500; // of a 12-line piece: 30 000 lines

    TRejoinTest()
    {
        FLexer.LoadFromFile(DataDir() + u"/surligneurs/classique/C++.sur"_qs);
        FLexer.SetIdleAppendDelayInit(0);
        FLexer.SetIdleAppendDelay(0);
    }

    static QString Piece()
    {
        return u"#include <vector>\n"
               "/* a comment\n"
               "   over two lines */\n"
               "template <class T> struct Box {\n"
               "    // holds one value\n"
               "    T value = T();\n"
               "    int size() const { return int(sizeof(T)) * 2 + 0x1f; }\n"
               "    const char *name() const { return \"box \\\" name\"; }\n"
               "};\n"
               "\n"
               "static int counter = 'a' + 3;\n"
               "namespace n { using box = Box<int>; }\n"_qs;
    }

    // Opens the text and analyses it to the end, as the idle pass leaves it.
    TClientSyntAnalyzer &Analysed(const QString &Text)
    {
        TClientSyntAnalyzer &a = Open(Text);
        a.SetDisableIdleAppend(true);
        a.CompleteAnalysis();
        EXPECT_TRUE(a.IsFinished());
        a.ResetLinesAnalysed();
        return a;
    }

    // Painting a screen of 60 lines from the caret's line: the analysis it asks for.
    void PaintFrom(TClientSyntAnalyzer &A, int Line)
    {
        const int last = std::min(Line + 60, FText.Count() - 1);
        A.TryAppendNear(FText.LineIndex(last) - 1);
    }

    QString Fresh()
    {
        TSyntMemoStrings text;
        text.SetTextStr(FText.Text());
        auto fresh = FLexer.AddClient(nullptr, [&text] { return &text; });
        fresh->SetDisableIdleAppend(true);
        fresh->CompleteAnalysis();
        return TokenDump(*fresh) + u"\n#"_qs + Ranges(*fresh);
    }

    void ExpectFresh(TClientSyntAnalyzer &A)
    {
        A.CompleteAnalysis();
        const QString mine = TokenDump(A) + u"\n#"_qs + Ranges(A);
        const QString fresh = Fresh();
        EXPECT_TRUE(mine == fresh) << FirstDifference(mine, fresh).toStdString();
        A.CheckInvariants();
    }
};

TEST_F(TRejoinTest, TypingReadsABoundedNumberOfLinesAndEndsAsAFreshAnalysis)
{
    QString text;
    for (int i = 0; i < Copies; ++i)
        text += Piece();
    const struct
    {
        const char *Label;
        int Line; // typed at the start of this line, after its indentation
        QString Typed;
        int Deleted; // characters deleted first, from there on
    } cases[] = {
        {"a statement near the top", 20, u"int value = compute(a, b) * 2; "_qs, 0},
        {"a statement deep in the text", 15005, u"int value = compute(a, b) * 2; "_qs, 0},
        {"new lines", 15005, u"\n\n\n"_qs, 0},
        {"inside a string", 15007, u"x\\\"y"_qs, 0},
        {"deleting a keyword's letters", 15006, QString(), 3},
        {"a brace that opens a range", 15009, u"{"_qs, 0},
        {"a comment on one line", 15010, u"// note "_qs, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Label);
        TClientSyntAnalyzer &a = Analysed(text);
        ASSERT_TRUE(a.CanRejoin()) << "the C++ lexer re-joins";
        const int lineStart = FText.LineIndex(c.Line) - 1;
        int pos = lineStart;
        while (pos < FText.TextLength() && FText.Text()[pos] == u' ')
            ++pos;
        if (c.Deleted > 0) {
            FText.DeleteTxt(pos, c.Deleted);
            PaintFrom(a, c.Line);
            EXPECT_TRUE(a.Rejoined());
        }
        for (const QChar ch : c.Typed) {
            FText.InsertTxt(QString(ch), pos++);
            PaintFrom(a, c.Line);
            EXPECT_TRUE(a.Rejoined()) << "at " << pos;
        }
        const int keystrokes = int(c.Typed.size()) + (c.Deleted > 0 ? 1 : 0);
        // The edited line and the next few, where a run of tokens meets the saved ones.
        EXPECT_LE(a.LinesAnalysed(), uint64_t(6 * keystrokes)) << "painting after each keystroke";
        ExpectFresh(a);
        EXPECT_LE(a.LinesAnalysed(), uint64_t(6 * keystrokes + 6))
            << "the rest of the text is copied, not analysed";
        EXPECT_LT(a.LinesAnalysed(), 100u);
    }
}

// The idle pass copies the saved tokens in its time slices and hands the analysis over; the
// text store's gap is open again where the typing left it.
TEST_F(TRejoinTest, TheIdlePassCopiesTheRestAndFinishes)
{
    QString text;
    for (int i = 0; i < 1000; ++i)
        text += Piece();
    TClientSyntAnalyzer &a = Analysed(text);
    int pos = FText.LineIndex(6005) - 1 + 4;
    for (const QChar ch : u"x = y;"_qs) {
        FText.InsertTxt(QString(ch), pos++);
        PaintFrom(a, 6005);
    }
    EXPECT_TRUE(a.Rejoined());
    a.SetDisableIdleAppend(false);
    ASSERT_TRUE(WaitFinished());
    EXPECT_LE(a.LinesAnalysed(), 40u);
    EXPECT_EQ(a.SavedTags().Count(), 0) << "emptied at the hand-over";
    const QString mine = TokenDump(a) + u"\n#"_qs + Ranges(a);
    const QString fresh = Fresh();
    EXPECT_TRUE(mine == fresh) << FirstDifference(mine, fresh).toStdString();
    a.CheckInvariants();
    FText.CheckInvariants();
    FText.InsertTxt(u"z"_qs, pos);
    EXPECT_EQ(FText.Text().mid(pos - 6, 8), u"x = y;zT"_qs);
}

// Where the edit changes the lexer's view of the rest (a comment opened, a string left open),
// the analysis goes on until it meets the saved tokens again, and is still right.
TEST_F(TRejoinTest, EditsThatChangeWhatFollowsStillEndAsAFreshAnalysis)
{
    QString text;
    for (int i = 0; i < 300; ++i)
        text += Piece();
    const struct
    {
        const char *Label;
        int Line;
        QString Typed;
    } cases[] = {
        {"a comment opened", 1200, u"/*"_qs},
        {"a comment opened and closed again", 1200, u"/* x */"_qs},
        {"a comment's end removed", 1202, u"**"_qs},
        {"a quote", 1207, u"\""_qs},
        {"a preprocessor line", 1210, u"#define X \\"_qs},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Label);
        TClientSyntAnalyzer &a = Analysed(text);
        int pos = FText.LineIndex(c.Line) - 1;
        for (const QChar ch : c.Typed) {
            FText.InsertTxt(QString(ch), pos++);
            PaintFrom(a, c.Line);
        }
        ExpectFresh(a);
    }

    // Seeded random edits, some between analyses, some one after the other.
    for (const quint32 seed : {3u, 11u, 2024u}) {
        SCOPED_TRACE(seed);
        QRandomGenerator random(seed);
        TClientSyntAnalyzer &a = Analysed(text.left(20000));
        const QStringList pieces = {u"x"_qs, u" "_qs, u"\n"_qs, u"{"_qs, u"}"_qs, u"/*"_qs,
            u"*/"_qs, u"\""_qs, u"int "_qs, u"// c\n"_qs, u"'"_qs, u"#if"_qs};
        for (int step = 0; step < 60; ++step) {
            const int length = FText.TextLength();
            const int pos = int(random.bounded(length + 1));
            if (random.bounded(3) != 0 || length < 10)
                FText.InsertTxt(pieces[int(random.bounded(pieces.size()))], pos);
            else
                FText.DeleteTxt(std::min(pos, length - 3), int(random.bounded(1, 4)));
            if (random.bounded(2) == 0)
                PaintFrom(a, FText.StrToCaret(std::min(pos, FText.TextLength())).y());
            if (random.bounded(5) == 0)
                a.CompleteAnalysis();
            a.CheckInvariants();
        }
        ExpectFresh(a);
    }
}

// Typing into a large document of each kind, the idle pass running to its end after each key
// as in the window: the analysis reads the edited line and a few more per key (none in plain
// text, where there is nothing to find), and ends as a fresh analysis of the new text.
class TTypingTest : public TAnalysisFixture
{
protected:
    void Load(const QString &LexerFile)
    {
        FLexer.LoadFromFile(DataDir() + u"/surligneurs/classique/"_qs + LexerFile);
        FLexer.SetIdleAppendDelayInit(0);
        FLexer.SetIdleAppendDelay(0);
    }

    QString Fresh()
    {
        TSyntMemoStrings text;
        text.SetTextStr(FText.Text());
        auto fresh = FLexer.AddClient(nullptr, [&text] { return &text; });
        fresh->SetDisableIdleAppend(true);
        fresh->CompleteAnalysis();
        return TokenDump(*fresh) + u"\n#"_qs + Ranges(*fresh);
    }

    // Every sub-lexer range as "condition start, start, end, condition end".
    static QString SubLexerDump(const TClientSyntAnalyzer &A)
    {
        QStringList out {u"\n#"_qs};
        for (int i = 0; i < A.SubLexerRangeCount(); ++i) {
            const TSubLexerRange *r = A.SubLexerRanges(i);
            out << QStringLiteral("%1 %2 %3 %4")
                       .arg(r->CondStartPos())
                       .arg(r->StartPos())
                       .arg(r->EndPos())
                       .arg(r->CondEndPos());
        }
        return out.join(u'\n');
    }

    QString FreshSubLexers()
    {
        TSyntMemoStrings text;
        text.SetTextStr(FText.Text());
        auto fresh = FLexer.AddClient(nullptr, [&text] { return &text; });
        fresh->SetDisableIdleAppend(true);
        fresh->CompleteAnalysis();
        return SubLexerDump(*fresh);
    }

    QString FreshDump(QString (*Dump)(const TClientSyntAnalyzer &))
    {
        TSyntMemoStrings text;
        text.SetTextStr(FText.Text());
        auto fresh = FLexer.AddClient(nullptr, [&text] { return &text; });
        fresh->SetDisableIdleAppend(true);
        fresh->CompleteAnalysis();
        return TokenDump(*fresh) + u"\n#"_qs + Dump(*fresh);
    }
};

TEST_F(TTypingTest, EachKeyAnalysesABoundedNumberOfLinesAndEndsAsAFreshAnalysis)
{
    QString plain;
    for (int i = 0; i < 100000; ++i)
        plain += u"Une ligne de texte brut, numéro "_qs + QString::number(i)
            + u" ; rien à colorer.\n"_qs;
    const QString cPiece = u"#include <stdio.h>\n"
                           "/* a comment\n"
                           "   over two lines */\n"
                           "static int counter = 'a' + 3;\n"
                           "int size(const char *s) {\n"
                           "    // counts\n"
                           "    return s ? (int)sizeof(s) * 2 + 0x1f : -1;\n"
                           "}\n"
                           "const char *name = \"box \\\" name\";\n"
                           "\n"_qs;
    const struct
    {
        const char *Label;
        QString Lexer;
        QString Text;
        int LinesPerKey; // most lines one key may have the analysis read
    } cases[] = {
        {"plain text", u"Defaut.sur"_qs, plain, 0},
        {"C", u"C.sur"_qs, cPiece.repeated(10000), 10},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Label);
        Load(c.Lexer);
        TClientSyntAnalyzer &a = Open(c.Text);
        ASSERT_TRUE(WaitFinished());
        a.ResetLinesAnalysed();
        const int line = FText.Count() / 2;
        int pos = FText.LineIndex(line) - 1;
        const QString typed = u"int x = 1; /* y */"_qs;
        for (const QChar ch : typed) {
            FText.InsertTxt(QString(ch), pos++);
            a.TryAppendNear(FText.LineIndex(line + 60) - 1); // painting the screen
            ASSERT_TRUE(WaitFinished()) << "the idle pass ends";
        }
        FText.DeleteTxt(pos - 3, 3);
        ASSERT_TRUE(WaitFinished());
        const int keys = int(typed.size()) + 1;
        EXPECT_LE(a.LinesAnalysed(), uint64_t(c.LinesPerKey * (keys + 1)));
        const QString mine = TokenDump(a) + u"\n#"_qs + Ranges(a);
        const QString fresh = Fresh();
        EXPECT_TRUE(mine == fresh) << FirstDifference(mine, fresh).toStdString();
        a.CheckInvariants();
        Close();
    }
}

// The block pass after each key meets the ranges of the last analysis again a few tokens past
// the edit and takes the rest of them, shifted: the work per key does not grow with the text.
TEST_F(TTypingTest, TheBlockPassAfterAnEditTakesTheLastAnalysisRangesPastTheEdit)
{
    Load(u"C.sur"_qs);
    const QString piece = u"/* sums */\n"
                          "static long sum(const struct item *items, int count)\n"
                          "{\n"
                          "    long total = 0;\n"
                          "    for (int i = 0; i < count; ++i) {\n"
                          "        if (items[i].key > 0)\n"
                          "            total += items[i].weight * 2; // \"w\"\n"
                          "    }\n"
                          "    return total;\n"
                          "}\n"_qs;
    const struct
    {
        const char *Label;
        int LineInPiece; // typed at the start of this line of a piece in the middle
        QString Typed;
        int Reaching; // keys that change the blocks of all that follows (a brace alone)
    } cases[] = {
        {"a statement in a function", 3, u"int x = f(1, 2); "_qs, 0},
        {"inside a nested block", 6, u"total -= 1; "_qs, 0},
        {"between functions", 0, u"int g; "_qs, 0},
        {"a block opened and closed", 9, u"{ x; } "_qs, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Label);
        TClientSyntAnalyzer &a = Open(piece.repeated(8000));
        ASSERT_TRUE(WaitFinished());
        const int line = (FText.Count() / 20) * 10 + c.LineInPiece;
        int pos = FText.LineIndex(line) - 1;
        a.ResetBlockTokensApplied();
        int rejoined = 0;
        for (const QChar ch : c.Typed) {
            FText.InsertTxt(QString(ch), pos++);
            a.TryAppendNear(FText.LineIndex(line + 60) - 1);
            ASSERT_TRUE(WaitFinished());
            rejoined += a.BlocksRejoined() ? 1 : 0;
        }
        const int keys = int(c.Typed.size());
        EXPECT_EQ(rejoined, keys - c.Reaching);
        EXPECT_LE(a.BlockTokensApplied(), uint64_t(100 * keys + c.Reaching * a.TagCount()));
        const QString mine = TokenDump(a) + u"\n#"_qs + RangeDump(a);
        const QString fresh = FreshDump(&RangeDump);
        EXPECT_TRUE(mine == fresh) << FirstDifference(mine, fresh).toStdString();
        a.CheckInvariants();
        Close();
    }
}

// Seeded random edits, each analysed to its end and handed over before the next as in the
// window: what the block pass takes from the last analysis is what it would have found.
TEST_F(TTypingTest, RandomEditsWithBlocksTakenEndAsAFreshAnalysis)
{
    const struct
    {
        QString Lexer;
        QString Piece;
        QStringList Pieces; // what the edits insert
    } cases[] = {
        {u"C.sur"_qs,
            u"int f(int a) {\n"
            "    if (a) { return g(a, \"}\"); }\n"
            "    /* { */ return 0;\n"
            "}\n"_qs,
            {u"x"_qs, u" "_qs, u"\n"_qs, u"{"_qs, u"}"_qs, u"/*"_qs, u"*/"_qs, u"\""_qs, u"int "_qs,
                u"// c\n"_qs, u"'"_qs, u"#if"_qs, u"{ y; }"_qs}},
        {u"HTML.sur"_qs,
            u"<div class=\"a\"><p>Un <b>mot</b></p>\n"
            "<script>if (x) { f(\"</p>\"); }</script>\n"
            "<style>p { color: red; }</style><!-- c -->\n"
            "</div>\n"_qs,
            {u"x"_qs, u" "_qs, u"\n"_qs, u"<p>"_qs, u"</p>"_qs, u"<div>"_qs, u"</div>"_qs, u"<"_qs,
                u">"_qs, u"\""_qs, u"<script>"_qs, u"</script>"_qs, u"<!--"_qs, u"-->"_qs,
                u"{"_qs}},
    };
    for (const auto &c : cases) {
        Load(c.Lexer);
        for (const quint32 seed : {7u, 42u, 977u}) {
            SCOPED_TRACE(c.Lexer.toStdString() + " " + std::to_string(seed));
            QRandomGenerator random(seed);
            TClientSyntAnalyzer &a = Open(c.Piece.repeated(300));
            ASSERT_TRUE(WaitFinished());
            int rejoined = 0;
            for (int step = 0; step < 40; ++step) {
                const int length = FText.TextLength();
                const int pos = int(random.bounded(length + 1));
                if (random.bounded(3) != 0 || length < 10)
                    FText.InsertTxt(c.Pieces[int(random.bounded(c.Pieces.size()))], pos);
                else
                    FText.DeleteTxt(std::min(pos, length - 3), int(random.bounded(1, 4)));
                ASSERT_TRUE(WaitFinished());
                rejoined += a.BlocksRejoined() ? 1 : 0;
                if (step % 10 == 9) {
                    const QString mine = TokenDump(a) + u"\n#"_qs + RangeDump(a) + SubLexerDump(a);
                    const QString fresh = FreshDump(&RangeDump) + FreshSubLexers();
                    ASSERT_TRUE(mine == fresh)
                        << step << ": " << FirstDifference(mine, fresh).toStdString();
                }
            }
            EXPECT_GT(rejoined, 5);
            a.CheckInvariants();
            Close();
        }
    }
}

// Lexers that hand parts of the text to other lexers re-join too, the sub-lexer ranges past the
// join taken from the last analysis: per key a few lines, wherever the key is (in the page, in a
// script, in a style), and so does the block pass; each key ends as a fresh analysis of the new
// text.
TEST_F(TTypingTest, LexersWithSubLexersRejoinAndEndAsAFreshAnalysis)
{
    const QString html = u"<div class=\"box\">\n"
                         "  <p>Un paragraphe <b>gras</b> &amp; fin.</p>\n"
                         "  <script>var x = \"<p>\";\n"
                         "    if (x) { f(1); }\n"
                         "  </script>\n"
                         "  <style>p { color: red; }\n"
                         "    b { margin: 0; }</style>\n"
                         "  <!-- une remarque -->\n"
                         "</div>\n"
                         "\n"_qs;
    const QString php = u"<p>Une page</p>\n"
                        "<?php\n"
                        "function f($a) {\n"
                        "    // compte\n"
                        "    return $a * 2 + strlen(\"x?>\");\n"
                        "}\n"
                        "?>\n"
                        "<b>gras</b>\n"
                        "\n"
                        "\n"_qs;
    const struct
    {
        const char *Label;
        QString Lexer;
        QString Piece; // of ten lines
        int LineInPiece;
        QString Typed;
    } cases[] = {
        {"HTML, in the page", u"HTML.sur"_qs, html, 1, u"Un mot de plus. "_qs},
        {"HTML, in a script", u"HTML.sur"_qs, html, 3, u"g(2); "_qs},
        {"HTML, in a style", u"HTML.sur"_qs, html, 6, u"em, "_qs},
        {"PHP, in the code", u"PHP.sur"_qs, php, 3, u"$b = 1; "_qs},
        {"PHP, in the page", u"PHP.sur"_qs, php, 7, u"Du texte. "_qs},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Label);
        Load(c.Lexer);
        TClientSyntAnalyzer &a = Open(c.Piece.repeated(5000));
        ASSERT_TRUE(WaitFinished());
        const int line = (FText.Count() / 20) * 10 + c.LineInPiece;
        int pos = FText.LineIndex(line) - 1;
        a.ResetLinesAnalysed();
        a.ResetBlockTokensApplied();
        for (const QChar ch : c.Typed) {
            FText.InsertTxt(QString(ch), pos++);
            a.TryAppendNear(FText.LineIndex(line + 60) - 1);
            EXPECT_TRUE(a.Rejoined()) << "at " << pos;
            ASSERT_TRUE(WaitFinished());
        }
        const int keys = int(c.Typed.size());
        EXPECT_LE(a.LinesAnalysed(), uint64_t(12 * keys));
        EXPECT_LE(a.BlockTokensApplied(), uint64_t(200 * keys));
        const QString mine = TokenDump(a) + u"\n#"_qs + RangeDump(a) + SubLexerDump(a);
        const QString fresh = FreshDump(&RangeDump) + FreshSubLexers();
        EXPECT_TRUE(mine == fresh) << FirstDifference(mine, fresh).toStdString();
        a.CheckInvariants();
        Close();
    }
}

// A lexer whose rules look back without bound does not re-join: after each key painting analyses
// what is shown and leaves the rest to the idle pass, which ends as a fresh analysis.
TEST_F(TTypingTest, ALexerThatCannotRejoinAnalysesWhatIsShownAndLeavesTheRestToIdle)
{
    Load(u"Markdown.sur"_qs);
    const QString piece = u"# Un titre\n"
                          "Un paragraphe *gras* et `code` [lien](http://x).\n"
                          "\n"
                          "```c\n"
                          "int f(int a) { return a * 2; }\n"
                          "```\n"
                          "- une liste\n"
                          "\n"_qs;
    TClientSyntAnalyzer &a = Open(piece.repeated(5000));
    ASSERT_TRUE(WaitFinished());
    ASSERT_FALSE(a.CanRejoin());
    a.SetDisableIdleAppend(true);
    a.ResetLinesAnalysed();
    const int line = FText.Count() / 2;
    int pos = FText.LineIndex(line) - 1;
    const QString typed = u"<i>x</i>"_qs;
    for (const QChar ch : typed) {
        FText.InsertTxt(QString(ch), pos++);
        a.TryAppendNear(FText.LineIndex(line + 60) - 1);
    }
    EXPECT_LE(a.LinesAnalysed(), uint64_t(62 * typed.size())) << "the screen, not the rest";
    EXPECT_FALSE(a.IsFinished());
    a.SetDisableIdleAppend(false);
    ASSERT_TRUE(WaitFinished());
    const QString mine = TokenDump(a) + u"\n#"_qs + Ranges(a);
    const QString fresh = Fresh();
    EXPECT_TRUE(mine == fresh) << FirstDifference(mine, fresh).toStdString();
}

// Every shipped lexer either re-joins the last analysis after an edit or is one of those that
// hand parts of the text to other lexers, whose analysis after an edit runs on in idle slices.
TEST(TShippedLexersTest, EveryLexerWithoutSubLexersRejoins)
{
    const QDir dir(DataDir() + u"/surligneurs/classique"_qs);
    const QStringList files = dir.entryList({u"*.sur"_qs}, QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    for (const QString &file : files) {
        SCOPED_TRACE(file.toStdString());
        TSyntAnalyzer lexer;
        lexer.LoadFromFile(dir.filePath(file));
        TSyntMemoStrings text;
        text.SetTextStr(u"x\n"_qs);
        auto client = lexer.AddClient(nullptr, [&text] { return &text; });
        if (lexer.SubAnalyzers()->Count() == 0) {
            EXPECT_TRUE(client->CanRejoin());
        }
    }
}

// The merged entries of the edit log against the entries one by one.
TEST(TChangeFixerTest, MergedEditsMapAsTheEditsOneByOne)
{
    struct TOneByOne
    {
        std::vector<TTextChangeInfo> List;
        int OldToCur(int P) const
        {
            for (const TTextChangeInfo &c : List) {
                if (P < c.FPos)
                    continue;
                if (c.FCount < 0 && P < c.FPos - c.FCount)
                    P = c.FPos;
                else
                    P += c.FCount;
            }
            return P;
        }
        int CurToOld(int P) const
        {
            for (auto it = List.rbegin(); it != List.rend(); ++it) {
                if (it->FPos >= P)
                    continue;
                if (it->FCount > 0 && P < it->FPos + it->FCount)
                    P = it->FPos;
                else
                    P -= it->FCount;
            }
            return P;
        }
    };
    for (const quint32 seed : {1u, 5u, 99u, 1234u}) {
        SCOPED_TRACE(seed);
        QRandomGenerator random(seed);
        TChangeFixer merged;
        TOneByOne plain;
        int length = 200;
        int caret = 100;
        for (int step = 0; step < 300; ++step) {
            // Mostly typing, Backspace and Delete at a caret, now and then a jump.
            const int kind = int(random.bounded(10));
            if (kind == 0)
                caret = int(random.bounded(length + 1));
            int pos = caret;
            int count;
            if (kind <= 5) {
                count = int(random.bounded(1, 3));
                caret += count;
            } else if (kind <= 7 && caret > 0) {
                count = -1;
                pos = --caret;
            } else if (caret < length) {
                count = -1;
            } else {
                continue;
            }
            merged.Add(pos, count);
            plain.List.push_back({pos, count});
            length += count;
            for (int p = 0; p <= length + 2; ++p)
                ASSERT_EQ(merged.CurToOld(p), plain.CurToOld(p)) << "step " << step << " at " << p;
            for (int p = 0; p <= 202; ++p)
                ASSERT_EQ(merged.OldToCur(p), plain.OldToCur(p)) << "step " << step << " at " << p;
        }
    }

    // Typing, taking some back with Backspace, typing on, then Delete held down elsewhere.
    TChangeFixer log;
    for (int i = 0; i < 50; ++i)
        log.Add(100 + i, 1);
    for (int i = 0; i < 10; ++i)
        log.Add(149 - i, -1);
    for (int i = 0; i < 20; ++i)
        log.Add(140 + i, 1);
    EXPECT_EQ(log.Count(), 1);
    for (int i = 0; i < 5; ++i)
        log.Add(10, -1);
    EXPECT_EQ(log.Count(), 2);
    EXPECT_EQ(log.OldToCur(200), 200 + 60 - 5);
}

} // namespace
