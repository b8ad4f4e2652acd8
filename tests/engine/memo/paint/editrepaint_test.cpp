// What an edit asks to repaint: the typed line's band for a change inside one line, everything
// from the changed line down when lines come or go or the styles below change, and a screen
// that, after any sequence of edits, shows what a full paint of the same state shows.

#include "engine/memo/control/publishedmemo.h"
#include "engine/memo/settings/defaultstyles.h"
#include "engine/memo/settings/gutter.h"
#include "engine/text/store/memostrings.h"
#include "engine/text/syntax/clientanalyzer.h"
#include "engine/text/syntax/lexer.h"
#include "engine/text/syntax/lexerrules.h"
#include "support/testfont.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPaintEvent>
#include <QScreen>
#include <QTest>

#include <functional>

namespace {

// Comments in green (open to the text's end until closed), words in blue; the idle pass waits
// long, so what a key repaints is what the key itself asked for.
struct TCommentLexer
{
    TSyntAnalyzer Lexer;
    TCommentLexer()
    {
        Lexer.SetIdleAppendDelayInit(0);
        Lexer.SetIdleAppendDelay(600000);
        TSyntaxFormat *comment = Lexer.Formats()->Add();
        comment->SetDisplayName(QStringLiteral("Comment"));
        comment->SetFontColor(clGreen);
        TSyntaxFormat *word = Lexer.Formats()->Add();
        word->SetDisplayName(QStringLiteral("Word"));
        word->SetFontColor(clBlue);
        const struct
        {
            const char *Expression;
            const char *Style;
            int Type;
        } rules[] = {{R"(/\*(.|\r|\n)*?(\*/|\Z))", "Comment", 1}, {"[a-z]+", "Word", 2}};
        for (const auto &r : rules) {
            TTokenRule *rule = Lexer.TokenRules()->Add();
            rule->SetExpression(QString::fromLatin1(r.Expression));
            rule->SetTokenType(r.Type);
            rule->SetStyleName(QString::fromLatin1(r.Style));
        }
    }
};

// Records the region of every paint of the viewport.
class TPaintSpy : public QObject
{
public:
    QRegion Painted;
    int Paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *E) override
    {
        if (E->type() == QEvent::Paint) {
            Painted += static_cast<QPaintEvent *>(E)->region();
            ++Paints;
        }
        return false;
    }
};

QString Lines(int Count)
{
    QStringList lines;
    for (int i = 0; i < Count; ++i)
        lines << QStringLiteral("alpha beta %1 gamma").arg(i);
    return lines.join(QLatin1Char('\n'));
}

// A shown editor with line numbers, a current-line background and the comment lexer.
struct TEditView
{
    TCommentLexer Lexer;
    engine::TSyntaxMemo Memo;
    TPaintSpy Spy;

    explicit TEditView(const QString &Text)
    {
        EXPECT_TRUE(TestFontInstalled());
        UseTestFont(Memo);
        UseTestFont(*Memo.LineNumbers());
        Memo.SetBorderStyle(TCustomSyntaxMemo::bsNone);
        Memo.SetScrollBars(TCustomSyntaxMemo::ssNone);
        Memo.SetLineSpacing(0);
        Memo.Caret()->SetVisible(false);
        Memo.DefaultStyles()->CurrentLine()->SetEnabled(true);
        Memo.DefaultStyles()->CurrentLine()->SetBgColor(clYellow);
        Memo.Lines()->SetTextStr(Text);
        Memo.SetSyntaxAnalyzer(&Lexer.Lexer);
        Memo.resize(420, 20 * Memo.DefTextExt().height());
        Memo.show();
        Memo.viewport()->installEventFilter(&Spy);
        Settle();
    }
    // Runs the pending repaints only (no timer, no analysis hand-over).
    void Flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest); }
    // The analysis done and handed over, and everything it asked painted.
    void Settle()
    {
        ASSERT_NE(Memo.SyntObj(), nullptr);
        Memo.SyntObj()->CompleteAnalysis();
        ASSERT_TRUE(QTest::qWaitFor([&] { return Memo.SyntObj()->IsFinished(); }, 20000));
        QTest::qWait(20);
        QCoreApplication::processEvents();
        Flush();
    }
    // What a key asks to repaint, painted.
    QRegion RepaintOf(const std::function<void()> &Edit)
    {
        Flush();
        Spy.Painted = QRegion();
        Edit();
        Flush();
        return Spy.Painted;
    }
    QRect Band(int Line) const
    {
        const int h = Memo.DefTextExt().height();
        return {0, Line * h, Memo.viewport()->width(), h};
    }
    QRect FromLine(int Line) const
    {
        const int h = Memo.DefTextExt().height();
        return {0, Line * h, Memo.viewport()->width(), Memo.viewport()->height() - Line * h};
    }
    // The screen as the window shows it, beside a full paint of the viewport now.
    void ExpectScreenIsFreshPaint(const char *Step)
    {
        Flush();
        const QWidget *vp = Memo.viewport();
        const QPoint at = vp->mapTo(vp->window(), QPoint(0, 0));
        const QImage screen
            = QGuiApplication::primaryScreen()
                  ->grabWindow(vp->window()->winId(), at.x(), at.y(), vp->width(), vp->height())
                  .toImage()
                  .convertToFormat(QImage::Format_RGB32);
        const QImage fresh
            = Memo.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(screen.size(), fresh.size()) << Step;
        int firstRow = -1;
        for (int y = 0; y < fresh.height() && firstRow < 0; ++y)
            for (int x = 0; x < fresh.width(); ++x)
                if (screen.pixel(x, y) != fresh.pixel(x, y)) {
                    firstRow = y;
                    break;
                }
        EXPECT_EQ(firstRow, -1) << Step << ": the screen differs from a full paint from row "
                                << firstRow << " (line " << firstRow / Memo.DefTextExt().height()
                                << ")";
    }
};

void Key(QWidget &W, Qt::Key K, Qt::KeyboardModifiers M = Qt::NoModifier)
{
    QTest::keyClick(&W, K, M);
}

TEST(EditRepaint, CharacterInALineRepaintsItsBandAlone)
{
    TEditView v(Lines(30));
    v.Memo.SetCaretPos(QPoint(6, 4));
    v.Settle();
    const QRegion painted = v.RepaintOf([&] { QTest::keyClicks(&v.Memo, QStringLiteral("x")); });
    EXPECT_EQ(painted.boundingRect(), v.Band(4));
    EXPECT_EQ(v.Memo.Lines()->Get(4), QStringLiteral("alpha xbeta 4 gamma"));
    v.ExpectScreenIsFreshPaint("after a character");

    // Deleting inside the line too.
    EXPECT_EQ(v.RepaintOf([&] { Key(v.Memo, Qt::Key_Backspace); }).boundingRect(), v.Band(4));
    v.ExpectScreenIsFreshPaint("after a backspace inside the line");
}

// Each step: what it does, and whether the repaint must reach the view's bottom.
TEST(EditRepaint, LinesComingOrGoingRepaintFromTheLineDown)
{
    TEditView v(Lines(30));
    v.Memo.SetCaretPos(QPoint(5, 6));
    v.Settle();
    const QRegion split = v.RepaintOf([&] { Key(v.Memo, Qt::Key_Return); });
    EXPECT_TRUE(split.contains(v.FromLine(6))) << "the split line and every line below";
    EXPECT_FALSE(split.intersects(v.Band(5))) << "lines above stay";
    v.ExpectScreenIsFreshPaint("after a newline");

    v.Memo.SetCaretPos(QPoint(0, 7));
    v.Flush();
    const QRegion join = v.RepaintOf([&] { Key(v.Memo, Qt::Key_Backspace); });
    EXPECT_TRUE(join.contains(v.FromLine(6))) << "the joined line and every line below";
    v.ExpectScreenIsFreshPaint("after a backspace joining lines");
}

TEST(EditRepaint, ScreenEqualsAFullPaintAfterEachEdit)
{
    TEditView v(Lines(30));
    const struct
    {
        const char *Step;
        std::function<void(engine::TSyntaxMemo &)> Edit;
    } steps[] = {
        {"a character",
            [](auto &m) {
                m.SetCaretPos(QPoint(3, 2));
                QTest::keyClicks(&m, QStringLiteral("q"));
            }},
        {"a newline", [](auto &m) { Key(m, Qt::Key_Return); }},
        {"a backspace joining lines", [](auto &m) { Key(m, Qt::Key_Backspace); }},
        {"a comment opened",
            [](auto &m) {
                m.SetCaretPos(QPoint(0, 5));
                QTest::keyClicks(&m, QStringLiteral("/*"));
            }},
        {"a character inside the comment",
            [](auto &m) { QTest::keyClicks(&m, QStringLiteral("z")); }},
        {"the comment closed",
            [](auto &m) {
                m.SetCaretPos(QPoint(5, 9));
                QTest::keyClicks(&m, QStringLiteral("*/"));
            }},
        {"the comment opener deleted",
            [](auto &m) {
                m.SetCaretPos(QPoint(3, 5));
                Key(m, Qt::Key_Backspace);
                Key(m, Qt::Key_Backspace);
            }},
        {"a selection inside a line replaced",
            [](auto &m) {
                m.SetSelection(m.CaretPosToStrPos(QPoint(0, 12)), 5);
                QTest::keyClicks(&m, QStringLiteral("k"));
            }},
        {"a selection over lines replaced",
            [](auto &m) {
                m.SetSelection(m.CaretPosToStrPos(QPoint(2, 14)), 40);
                QTest::keyClicks(&m, QStringLiteral("k"));
            }},
        {"undo", [](auto &m) { m.Undo(); }},
        {"undo again", [](auto &m) { m.Undo(); }},
        {"a line typed at the end",
            [](auto &m) {
                m.SetCaretPos(QPoint(0, m.Lines()->Count() - 1));
                Key(m, Qt::Key_End);
                QTest::keyClicks(&m, QStringLiteral("ab cd"));
            }},
    };
    for (const auto &s : steps) {
        s.Edit(v.Memo);
        // As the key left it, the analysis not yet handed over...
        v.ExpectScreenIsFreshPaint(s.Step);
        // ...and once the analysis ended.
        v.Settle();
        v.ExpectScreenIsFreshPaint(s.Step);
    }
}

// Lines that move without a line coming or going: a typed line wrapping onto a second row, and
// the gutter widening when the line count gains a digit.
TEST(EditRepaint, RowsAndGutterThatMoveRepaintWhatTheyMoved)
{
    {
        TEditView v(Lines(12));
        v.Memo.SetWordWrap(true);
        v.Settle();
        v.Memo.SetCaretPos(QPoint(0, 3));
        v.Flush();
        QTest::keyClicks(&v.Memo, QStringLiteral("abc def ghi jkl mno pqr stu vwx yz abc def"));
        EXPECT_GT(v.Memo.LineCount(), 12) << "the line wraps";
        v.ExpectScreenIsFreshPaint("a line wrapping");
        for (int i = 0; i < 30; ++i)
            Key(v.Memo, Qt::Key_Backspace);
        v.ExpectScreenIsFreshPaint("the wrap undone");
    }
    {
        TEditView v(Lines(99));
        v.Memo.LineNumbers()->SetAutoSize(true);
        v.Memo.SetCaretPos(QPoint(0, 5));
        v.Settle();
        const int left = v.Memo.Margin().left();
        Key(v.Memo, Qt::Key_Return);
        v.ExpectScreenIsFreshPaint("the hundredth line");
        QTest::keyClicks(&v.Memo, QStringLiteral("x"));
        v.ExpectScreenIsFreshPaint("a character after the gutter widened");
        EXPECT_GT(v.Memo.Margin().left(), left) << "the gutter widened";
    }
}

} // namespace
