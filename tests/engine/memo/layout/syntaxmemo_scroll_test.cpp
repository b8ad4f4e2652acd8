#include "engine/memo/layout/collapsedranges.h"
#include "engine/memo/layout/lineinfo.h"
#include "engine/memo/settings/bookmarks.h"
#include "engine/text/styles/styles.h"
#include "engine/text/syntax/clientanalyzer.h"
#include "engine/text/syntax/lexer.h"
#include "support/testenv.h"
#include "tests/engine/memo/layout/memoview.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QScreen>
#include <QStyleHints>
#include <QTest>
#include <functional>

namespace {

using M = TCustomSyntaxMemo;

QString Repeat(const QString &Line, int Count)
{
    QString text;
    text.reserve(Count * (Line.size() + 1));
    for (int i = 0; i < Count; ++i) {
        if (i > 0)
            text += QLatin1Char('\n');
        text += Line;
    }
    return text;
}

TEST(Scrolling, VerticalBarIsScaledBelow32768)
{
    TMemoView v(Repeat(QStringLiteral("x"), 100000), 40, 10, M::ssVertical);
    M &m = v.Memo;
    m.SetOptions(m.Options() & ~M::soScrollLastLine);
    m.UpdateScrollBars();
    EXPECT_EQ(m.ScrollDelit().y(), 4);
    EXPECT_EQ(m.ScrollBarState(Qt::Vertical).Max, 24999);
    EXPECT_TRUE(m.ScrollBarState(Qt::Vertical).Visible);

    m.ScrollBarRequest(Qt::Vertical, M::scThumbTrack, 1000);
    EXPECT_EQ(m.TopLine(), 4000);
    m.ScrollBarRequest(Qt::Vertical, M::scThumbPosition, 3);
    EXPECT_EQ(m.TopLine(), 4000) << "the thumb position request changes nothing";
    m.ScrollBarRequest(Qt::Vertical, M::scEndScroll);

    // The bar's own page step runs the page-down command.
    m.verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(m.TopLine(), 4010);
    EXPECT_EQ(m.verticalScrollBar()->value(), 1002); // 4010 / 4, halves to even
    m.verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum);
    EXPECT_EQ(m.TopLine(), 0);
}

TEST(Scrolling, VerticalBarShowsWhenThereIsSomethingToScroll)
{
    const struct
    {
        int Lines;
        bool ScrollLastLine, Visible;
    } cases[] = {{5, false, false}, {30, false, true}, {2, true, true}, {1, true, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.Lines << " " << c.ScrollLastLine);
        TMemoView v(Repeat(QStringLiteral("x"), c.Lines), 40, 10, M::ssVertical);
        v.Memo.SetOptions(c.ScrollLastLine ? v.Memo.Options() | M::soScrollLastLine
                                           : v.Memo.Options() & ~M::soScrollLastLine);
        v.Memo.UpdateScrollBars();
        EXPECT_EQ(v.Memo.ScrollBarState(Qt::Vertical).Visible, c.Visible);
    }
}

TEST(Scrolling, ScrollToTheRightReachesTheEndOfTheWidestLine)
{
    const struct
    {
        const char *Label;
        int LongLine; // characters of line 0
        int Right;    // ScrollPosX after scrolling to the right
    } cases[] = {
        {"short lines: the bar's right end", 10, 800 - 40 + 1},
        {"a line longer than the bar's range", 2000, 2000 + 1 - 40},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Label);
        TMemoView v(QString(c.LongLine, QLatin1Char('w')) + QStringLiteral("\nabc"), 40, 10,
            M::ssHorizontal);
        M &m = v.Memo;
        m.UpdateScrollBars();
        EXPECT_EQ(m.ScrollBarState(Qt::Horizontal).Max, 800) << "a fixed range";
        m.ExecScrollCommand(322);
        EXPECT_EQ(m.ScrollPosX(), c.Right);
        EXPECT_GE(m.ScrollBarState(Qt::Horizontal).Max, c.Right + 40 - 1);
        m.ExecScrollCommand(321);
        EXPECT_EQ(m.ScrollPosX(), 0);
    }
}

TEST(Scrolling, ScrollCaretPlacesTheLineAsAsked)
{
    TMemoView v(Repeat(QStringLiteral("line"), 1000));
    M &m = v.Memo;
    const int ch = v.Cell.height();
    const int a = 10 * ch - ch; // lowest top at which a line still fits
    const struct
    {
        M::TScrollAlignment Align;
        int Top; // pixel top of line 500 afterwards: the asked distance, or the next line top
    } cases[] = {{M::saMinEdge, 0}, {M::saMaxEdge, a}, {M::saCenter, (a / 2 + ch - 1) / ch * ch}};
    for (const auto &c : cases) {
        m.ScrollCaret(QPoint(0, 500), c.Align, M::saNone);
        EXPECT_EQ(m.CaretToMouse(0, 500).y(), c.Top) << int(c.Align);
    }
    m.SetTopLine(-3);
    EXPECT_EQ(m.TopLine(), 0);
    m.ExecScrollCommand(320);
    EXPECT_EQ(m.TopLine(), 999) << "the last line may scroll to the top";
    m.SetOptions(m.Options() & ~M::soScrollLastLine);
    m.SetTopLine(995);
    EXPECT_EQ(m.TopLine(), 991) << "else the view ends with the last line";
}

TEST(Scrolling, ScrollingAMillionLinesLaysOutAboutAPage)
{
    TMemoView v(Repeat(QStringLiteral("int x = 1;"), 1000000), 40, 10, M::ssBoth);
    M &m = v.Memo;
    EXPECT_EQ(m.LineCount(), 1000000);
    const int64_t before = m.LayoutCount();
    m.SetCaretPos(QPoint(0, 999999)); // to the end
    EXPECT_EQ(m.TopLine(), 999999 - 9);
    m.SetScrollPosY(500000); // a thumb drag
    for (int i = 0; i < 5; ++i)
        m.ExecScrollCommand(316); // pages down
    m.ExecScrollCommand(319);     // to the start
    EXPECT_EQ(m.TopLine(), 0);
    EXPECT_LT(m.LayoutCount() - before, 8 * 2 * 10) << "two pages for each of eight moves";
}

TEST(Scrolling, WrappedLinesFollowTheWidth)
{
    TMemoView v(QStringLiteral("aaaa bbbb cccc dddd eeee\nx"), 10, 10, M::ssHorizontal);
    M &m = v.Memo;
    m.SetWordWrap(true);
    EXPECT_EQ(m.GetLineInfo(0)->LineCount(), 3);
    EXPECT_EQ(m.LineCount(), 4);
    m.SetCaretPos(QPoint(23, 0));
    EXPECT_EQ(m.ScrollPosX(), 0);
    EXPECT_FALSE(m.ScrollBarState(Qt::Horizontal).Visible);
    m.ExecScrollCommand(322);
    EXPECT_EQ(m.ScrollPosX(), 0) << "wrapped at the window edge, nothing is to the right";

    v.Resize(30, 10);
    EXPECT_EQ(m.GetLineInfo(0)->LineCount(), 1);
    EXPECT_EQ(m.LineCount(), 2);
    m.SetWordWrap(false);
    m.SetLineSpacing(3);
    EXPECT_EQ(m.GetLineInfo(1)->Height(), v.Cell.height() + 3);
}

// "end" in red; the idle pass waits until a test lets it run.
struct TRedEndLexer
{
    TSyntAnalyzer Lexer;
    TRedEndLexer()
    {
        Lexer.SetIdleAppendDelayInit(1000000);
        Lexer.SetIdleAppendDelay(1000000);
        TSyntaxFormat *keyword = Lexer.Formats()->Add();
        keyword->SetDisplayName(QStringLiteral("Keyword"));
        keyword->SetFontColor(clRed);
        TTokenRule *rule = Lexer.TokenRules()->Add();
        rule->SetExpression(QStringLiteral("end"));
        rule->SetStyleName(keyword->DisplayName());
    }
};

// Red and dark text pixels of one screen line.
std::pair<int, int> RedAndDark(M &Memo, int Line)
{
    const QImage image = Memo.viewport()->grab().toImage();
    const int top = Memo.CaretToMouse(0, Line).y();
    std::pair<int, int> n;
    const int bottom = std::min(top + Memo.DefTextExt().height(), image.height());
    for (int y = std::max(top, 0); y < bottom; ++y)
        for (int x = Memo.Margin().left(); x < Memo.Margin().left() + 60; ++x) {
            const QColor c = image.pixelColor(x, y);
            n.first += c.red() > 150 && c.green() < 100 && c.blue() < 100;
            n.second += c.lightness() < 100;
        }
    return n;
}

// To the end of a huge text: the last screen shows at once in the plain style, and takes the
// lexer's styles when the idle pass reaches it.
TEST(Scrolling, TheEndOfAHugeTextShowsBeforeTheAnalysisReachesIt)
{
    for (const bool wrap : {false, true}) {
        SCOPED_TRACE(wrap ? "word wrap" : "no wrap");
        TRedEndLexer lexer;
        engine::TSyntaxMemo m;
        m.Caret()->SetVisible(false);
        m.SetSyntaxAnalyzer(&lexer.Lexer);
        m.SetWordWrap(wrap);
        m.Lines()->SetTextStr(Repeat(QStringLiteral("end"), 200000));
        m.resize(300, 200);
        m.show();
        TClientSyntAnalyzer *anal = m.SyntObj();
        ASSERT_NE(anal, nullptr);
        EXPECT_GT(RedAndDark(m, 0).first, 5) << "the first screen is analysed at once";
        const int start = anal->ParsedTo();
        EXPECT_LT(start, TClientSyntAnalyzer::NearParseLimit);

        const int last = m.Lines()->Count() - 1;
        m.SetCaretPos(QPoint(0, last));
        m.ScrollCaret();
        const auto [red, dark] = RedAndDark(m, last);
        EXPECT_EQ(red, 0);
        EXPECT_GT(dark, 5) << "the last line shows in the plain style";
        EXPECT_EQ(anal->ParsedTo(), start) << "nothing far away was analysed";
        EXPECT_FALSE(anal->IsFinished());
        const int top = m.TopLine();
        ASSERT_GT(top, last - 20);
        for (int line = top; line <= last; ++line)
            ASSERT_TRUE(m.CachedLineInfo(line)->Unstyled()) << line;

        // The analysis gets halfway down the screen: those lines are laid out again.
        const int middle = (top + last) / 2;
        anal->AppendToPos(m.CaretPosToStrPos(QPoint(0, middle)));
        m.AnalysisProgress();
        EXPECT_TRUE(m.CachedLineInfo(top)->Invalid());
        EXPECT_FALSE(m.CachedLineInfo(last)->Invalid()) << "not reached yet";

        // The idle pass reaches the end: the screen shows the final styles.
        lexer.Lexer.SetIdleAppendDelayInit(0);
        lexer.Lexer.SetIdleAppendDelay(0);
        anal->IdleAppend();
        ASSERT_TRUE(QTest::qWaitFor([&] { return anal->IsFinished(); }, 60000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !m.CachedLineInfo(last)->Unstyled(); }, 20000))
            << "repainted once analysed";
        EXPECT_GT(RedAndDark(m, last).first, 5);
        EXPECT_GT(RedAndDark(m, top).first, 5);
    }
}

// Twelve lines at ten columns: lines 1 and 6 wrap, a fold on line 3 hides 4 and 5, a styled user
// range covers line 8; every line is laid out.
struct TWrappedWithFold : TMemoView
{
    TSyntStyles Styles;
    TWrappedWithFold()
        : TMemoView(QStringLiteral("abc\naaaa bbbb cccc dddd\nx\nfold {\ny\n}\n"
                                   "eeee ffff gggg\nz\nstyled\nw\nv\nend"),
            10, 6)
    {
        Memo.SetWordWrap(true);
        Memo.Collapsed()->Add(std::make_unique<TCollapsedRange>(
            3, Memo.CaretPosToStrPos(QPoint(5, 3)), Memo.CaretPosToStrPos(QPoint(1, 5)), 3));
        TSyntaxFormat *style = Styles.Styles()->Add();
        style->SetDisplayName(QStringLiteral("hot"));
        Memo.SetUserStyles(&Styles);
        const int start = Memo.CaretPosToStrPos(QPoint(0, 8));
        Memo.UserRanges()->AddRange(start, start + 6, false, QStringLiteral("hot"), 0);
        Memo.CalcLineCount(true);
    }
    // Every visual line as its text line and sub-line, and the visual line count.
    std::vector<QPoint> Walk() const
    {
        std::vector<QPoint> out;
        for (int v = 0; v <= Memo.LineCount(); ++v) {
            int line = 0, sub = 0;
            Memo.LogToLine(v, line, sub);
            out.emplace_back(line, sub);
        }
        out.emplace_back(Memo.LineCount(), -1);
        return out;
    }
};

// After each change the visual lines kept up step by step are those a full count gives.
TEST(Scrolling, VisualLinesKeptUpByTheChangeMatchAFullCount)
{
    const struct
    {
        const char *Label;
        std::function<void(TCustomSyntaxMemo &)> Change;
    } cases[] = {
        {"typing on a wrapped line",
            [](TCustomSyntaxMemo &m) {
                m.SetCaretPos(QPoint(4, 1));
                m.InsertText(QStringLiteral(" more words here"));
            }},
        {"a line break before the fold",
            [](TCustomSyntaxMemo &m) {
                m.SetCaretPos(QPoint(1, 2));
                m.InsertText(QStringLiteral("\n"));
            }},
        {"joining the lines before the fold",
            [](TCustomSyntaxMemo &m) {
                m.SetCaretPos(QPoint(0, 2));
                m.DeleteText(-1);
            }},
        {"typing inside the fold's first line, which drops it",
            [](TCustomSyntaxMemo &m) {
                m.SetCaretPos(QPoint(6, 3));
                m.InsertText(QStringLiteral("\n"));
            }},
        {"joining the lines after the fold",
            [](TCustomSyntaxMemo &m) {
                m.SetCaretPos(QPoint(0, 7));
                m.DeleteText(-1);
            }},
        {"the styled range emptied and freed",
            [](TCustomSyntaxMemo &m) {
                m.SetCaretPos(QPoint(0, 8));
                m.DeleteText(6);
            }},
        {"records cleared from a line on",
            [](TCustomSyntaxMemo &m) { m.ResetLineHeights(true, 6); }},
        {"a span of records cleared", [](TCustomSyntaxMemo &m) { m.ResetLineHeights(true, 1, 2); }},
        {"the analysis finished", [](TCustomSyntaxMemo &m) { m.Finished(); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Label);
        TWrappedWithFold v;
        TCustomSyntaxMemo &m = v.Memo;
        ASSERT_EQ(m.LineCount(), 12) << "lines 1 and 6 in two sub-lines, 4 and 5 folded";
        c.Change(m);
        // Read before any line is laid out again, which would mend a wrong share on its own.
        const std::vector<QPoint> kept = v.Walk();
        m.CalcLineCount(false);
        EXPECT_EQ(kept, v.Walk());
    }
}

// Invalidating a span reaches its records only; the whole text, every record, also those not
// looked at since.
TEST(Scrolling, InvalidatedRecordsAreLaidOutAgainOnlyWhereAsked)
{
    TWrappedWithFold v;
    TCustomSyntaxMemo &m = v.Memo;
    const int n = m.Lines()->Count();
    const auto invalid = [&] {
        std::vector<int> lines;
        for (int line = 0; line < n; ++line)
            if (const TLineInfo *info = m.CachedLineInfo(line); !info || info->Invalid())
                lines.push_back(line);
        return lines;
    };
    ASSERT_EQ(invalid(), (std::vector<int> {4, 5})) << "folded lines are not laid out";
    m.ResetLineHeights(false, 2, 6);
    EXPECT_EQ(invalid(), (std::vector<int> {2, 3, 4, 5, 6}));
    const int64_t layouts = m.LayoutCount();
    m.GetLineInfo(6);
    EXPECT_EQ(m.LayoutCount(), layouts + 1);
    m.GetLineInfo(7);
    EXPECT_EQ(m.LayoutCount(), layouts + 1) << "a valid record is not laid out again";

    // What an ended analysis does first (it then lays out what the caret needs).
    m.ResetLineHeights(false, 0, -1);
    EXPECT_EQ(int(invalid().size()), n);
    m.GetLineInfo(1);
    EXPECT_FALSE(m.CachedLineInfo(1)->Invalid());
    EXPECT_EQ(m.GetLineInfo(1)->LineCount(), 2);
    m.ResetLineHeights(false, 0, -1);
    EXPECT_TRUE(m.CachedLineInfo(1)->Invalid()) << "a second generation reaches it again";

    // Clearing drops the wrapped layout of line 6 at once: two sub-lines become one.
    for (int line = 0; line < n; ++line)
        m.GetLineInfo(line);
    ASSERT_EQ(m.LineCount(), 12);
    m.ResetLineHeights(true, 5);
    EXPECT_EQ(m.CachedLineInfo(6)->LineCount(), 1);
    EXPECT_TRUE(m.CachedLineInfo(1)->LineCount() == 2 && !m.CachedLineInfo(1)->Invalid());
    EXPECT_EQ(m.LineCount(), 11);
}

TEST(Scrolling, OnlyLayoutOptionsDropTheLayouts)
{
    TWrappedWithFold v;
    TCustomSyntaxMemo &m = v.Memo;
    using M = TCustomSyntaxMemo;
    for (int line = 0; line < m.Lines()->Count(); ++line)
        m.GetLineInfo(line);
    const int64_t layouts = m.LayoutCount();
    m.SetOptionsEx(m.OptionsEx() ^ M::soVirtualCaretPos);
    m.GetLineInfo(0);
    EXPECT_EQ(m.LayoutCount(), layouts) << "the caret option changes no layout";
    m.SetOptionsEx(m.OptionsEx() ^ M::soCorrectNonPrinted);
    m.GetLineInfo(0);
    EXPECT_GT(m.LayoutCount(), layouts) << "the drawn characters change";
}

// A partly visible bottom row does not count as showing the caret: moving down onto it, a line
// break there and a character typed there scroll until the caret's whole line shows.
TEST(Scrolling, TheCaretLineShowsWholeAboveAPartlyVisibleBottomRow)
{
    TMemoView v(Repeat(QStringLiteral("line"), 200));
    M &m = v.Memo;
    const int ch = v.Cell.height();
    m.resize(m.width(), m.height() + ch / 3); // ten rows and a third
    const auto caretLineShowsWhole = [&] {
        const int top = m.CaretToMouse(0, m.CaretPos().y()).y();
        return top >= m.Margin().top() && top + ch <= m.viewport()->height() - m.Margin().bottom();
    };
    QTest::keyClick(&m, Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < 30; ++i) {
        QTest::keyClick(&m, Qt::Key_Down);
        ASSERT_TRUE(caretLineShowsWhole()) << "after Down " << i + 1;
    }
    EXPECT_GT(m.TopLine(), 0);
    for (int i = 0; i < 5; ++i) {
        QTest::keyClick(&m, Qt::Key_Return);
        ASSERT_TRUE(caretLineShowsWhole()) << "after Enter " << i + 1;
    }
    QTest::keyClicks(&m, QStringLiteral("}"));
    EXPECT_TRUE(caretLineShowsWhole());
}

// The editor that records the pixel moves of its scrolls.
struct TPixelScrolls : engine::TSyntaxMemo
{
    int Moves = 0;
    void ScrollArea(int Dx, int Dy, const QRect &Area) override
    {
        ++Moves;
        engine::TSyntaxMemo::ScrollArea(Dx, Dy, Area);
    }
};

// The window's pixels as the window system holds them: what the paints left, not a fresh paint.
QImage ShownPixels(QWidget &W)
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    return W.screen()->grabWindow(W.winId()).toImage();
}

// Moving down a line at a time through a scroll moves the drawn pixels; the caret drawn over
// them must not move along and stay behind: after each key the window shows what a full repaint
// draws.
TEST(Scrolling, PixelScrollsLeaveNoCaretBehind)
{
    ASSERT_TRUE(TestFontInstalled());
    QStyleHints *hints = QGuiApplication::styleHints();
    const int flash = hints->cursorFlashTime();
    hints->setCursorFlashTime(0); // a steady caret: every grab shows it
    {
        TPixelScrolls m;
        UseTestFont(m);
        m.SetBorderStyle(M::bsNone);
        m.SetScrollBars(M::ssNone);
        m.Lines()->SetTextStr(Repeat(QStringLiteral("line of text"), 100));
        m.resize(300, 10 * m.DefTextExt().height() + 7);
        m.show();
        QApplication::setActiveWindow(&m);
        m.setFocus();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m));
        QTest::keyClick(&m, Qt::Key_Home, Qt::ControlModifier);
        ShownPixels(m);
        ASSERT_TRUE(m.Caret()->IsShown());
        for (int i = 0; i < 25; ++i) {
            QTest::keyClick(&m, Qt::Key_Down);
            const QImage shown = ShownPixels(m);
            m.viewport()->repaint();
            const QImage full = ShownPixels(m);
            if (shown != full) {
                QDir().mkpath(korvex::test::OutputPath(QString()));
                shown.save(korvex::test::OutputPath(QStringLiteral("scroll-shown.png")));
                full.save(korvex::test::OutputPath(QStringLiteral("scroll-repainted.png")));
            }
            ASSERT_TRUE(shown == full)
                << "after Down " << i + 1 << ": see test-output/scroll-*.png";
        }
        EXPECT_GT(m.TopLine(), 10);
        EXPECT_GT(m.Moves, 10) << "the scrolls moved pixels";
    }
    hints->setCursorFlashTime(flash);
}

// The ruler numbers the columns from the first one shown: a sideways scroll that moves the text's
// pixels must draw the ruler again, or it shows the columns of the previous position.
TEST(Scrolling, SidewaysPixelScrollsRedrawTheRuler)
{
    ASSERT_TRUE(TestFontInstalled());
    TPixelScrolls m;
    UseTestFont(m);
    m.SetBorderStyle(M::bsNone);
    m.SetScrollBars(M::ssNone);
    m.HorzRuler()->SetVisible(true);
    m.Lines()->SetTextStr(Repeat(QString(200, QLatin1Char('x')), 20));
    m.resize(300, 10 * m.DefTextExt().height());
    m.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m));
    ShownPixels(m);
    for (const int x : {3, 7, 30, 12}) {
        m.SetScrollPosX(x);
        const QImage shown = ShownPixels(m);
        m.viewport()->repaint();
        ASSERT_TRUE(shown == ShownPixels(m)) << "after a scroll to column " << x;
    }
    EXPECT_GT(m.Moves, 0) << "the scrolls moved pixels";
}

} // namespace
