/*
 * Checks how a hint window measures and paints itself in its two modes, plain text and a preview
 * of a range of editor lines. Each case follows the order the window needs: choose a mode with
 * SetLines or ResetLines, let CalcHintRect lay out the content, then paint at the current size.
 * Real editors supply the preview in some cases. The last case uses a recording host instead, so
 * that exact line numbers and rectangles can be compared.
 */
#include "engine/memo/paint/hintwindow.h"

#include "engine/memo/control/publishedmemo.h"
#include "engine/memo/layout/lineinfo.h"
#include "engine/text/store/memostrings.h"
#include "platform/gui/canvas.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <vector>

#include "platform/gui/graphics.h"

namespace {

// The image takes the window's current size, so resize before calling. The magenta ground makes
// any pixel the window leaves unpainted show up in comparisons.
QImage PaintWindow(TSyntHintWindow &Window)
{
    QImage image(Window.size(), QImage::Format_RGB32);
    image.fill(Qt::magenta);
    QPainter painter(&image);
    TCanvas canvas(&painter);
    Window.PaintTo(canvas);
    return image;
}

TEST(HintWindow, IsAFramelessToolTip)
{
    TSyntHintWindow window;
    EXPECT_TRUE(window.windowFlags() & Qt::ToolTip);
    EXPECT_TRUE(window.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(window.Color(), MakeColor(0xC6FFFF));
}

TEST(HintWindow, MeasuresTextWithinTheWidthAndPadding)
{
    TSyntHintWindow window;
    const QFontMetrics metrics(FontToQFont(window.HintFont()));
    const QRect one = window.CalcHintRect(400, QStringLiteral("short"));
    EXPECT_EQ(one.topLeft(), QPoint(0, 0));
    // The 6 pixels are horizontal padding; the height gets none.
    EXPECT_EQ(one.width(), metrics.horizontalAdvance(QStringLiteral("short")) + 6);
    EXPECT_EQ(one.height(), metrics.height());

    // A CR LF pair counts as one break, giving two rows, not three.
    const QRect two = window.CalcHintRect(400, QStringLiteral("first\r\nsecond"));
    EXPECT_EQ(two.height(), 2 * metrics.height());

    const QString longText = QStringLiteral("word ").repeated(60);
    const QRect wrapped = window.CalcHintRect(120, longText);
    EXPECT_LE(wrapped.width(), 120);
    EXPECT_GT(wrapped.height(), 3 * metrics.height());
}

TEST(HintWindow, PreviewShowsTheFoldedLinesOfTheEditor)
{
    engine::TSyntaxMemo memo;
    memo.resize(400, 300);
    QStringList text;
    for (int i = 0; i < 100; ++i)
        text << QStringLiteral("line %1").arg(i);
    memo.Lines()->SetTextStr(text.join(QStringLiteral("\r\n")));
    TSyntHintWindow *window = memo.HintWindow();
    ASSERT_NE(window, nullptr);
    const int lineHeight = memo.DefTextExt().height() + memo.LineSpacing();

    // Both ends are included: 30 - 11 + 1 = 20 lines.
    memo.HintProps()->SetHintLines(11, 30);
    ASSERT_TRUE(window->PreviewMode());
    const QRect r = window->CalcHintRect(300, QString());
    EXPECT_EQ(window->PreviewLineCount(), 20);
    EXPECT_EQ(r.height(), 20 * lineHeight);
    EXPECT_LE(r.width(), 300);
    EXPECT_EQ(memo.PrintOptions(),
        TCustomSyntaxMemo::mpLineHighlight | TCustomSyntaxMemo::mpBlockHighlight
            | TCustomSyntaxMemo::mpBackColor);

    // Lines past the end of the text are left out.
    window->SetLines(95, 120);
    window->CalcHintRect(300, QString());
    EXPECT_EQ(window->PreviewLineCount(), 5);
}

// A preview painted, then a text painted over it in the same window, gives exactly what a fresh
// window shows for that text.
TEST(HintWindow, PaintsWithoutResidue)
{
    engine::TSyntaxMemo memo;
    memo.Lines()->SetTextStr(QStringLiteral("alpha\r\nbeta\r\ngamma"));
    TSyntHintWindow *window = memo.HintWindow();
    window->resize(200, 60);
    window->SetLines(0, 2);
    window->CalcHintRect(200, QString());
    const QImage preview = PaintWindow(*window);

    // Leaves preview mode, so the next measuring uses the text passed in.
    window->ResetLines();
    window->CalcHintRect(200, QStringLiteral("a hint"));
    const QImage text = PaintWindow(*window);
    // If both pictures were equal, the comparison with a fresh window could not reveal leftovers.
    EXPECT_NE(preview, text);

    TSyntHintWindow fresh;
    // The pixels can match only if both windows use the same font.
    fresh.SetHintFont(window->HintFont());
    fresh.resize(200, 60);
    fresh.CalcHintRect(200, QStringLiteral("a hint"));
    EXPECT_EQ(PaintWindow(fresh), text);

    // Frame and background.
    EXPECT_EQ(text.pixelColor(0, 0), QColor(Qt::black));
    EXPECT_EQ(text.pixelColor(199, 59), QColor(Qt::black));
    EXPECT_EQ(text.pixelColor(150, 50), ColorToQColor(TSyntHintWindow::DefaultColor));
}

// A preview needs of its editor only what IHintPreviewHost gives: lines of different heights
// stack in the order laid out, within the editor's text width, clipped to its line count.
TEST(HintWindow, PreviewStacksTheLinesItsHostLaysOut)
{
    struct FakeHost : IHintPreviewHost
    {
        int Begun = 0;
        std::vector<int> LaidOut;
        std::vector<std::pair<int, QRect>> Drawn;
        // 206 is 200 for the text plus the 6 pixels of padding.
        int PreviewTextWidth() const override { return 206; }
        int PreviewLineCount() const override { return 6; }
        void BeginPreview() override { ++Begun; }
        void LayoutLineOn(TCanvas &, int Line, TLineInfo &Info, int MaxWidth) override
        {
            LaidOut.push_back(Line);
            Info.SetHeights(0, 10 + Line);
            Info.SetWidths(0, Line == 5 ? 1000 : MaxWidth / 2);
        }
        void DrawLineOn(TCanvas &, int Line, const QRect &Rect) override
        {
            Drawn.emplace_back(Line, Rect);
        }
    } host;
    TSyntHintWindow window(&host);
    window.SetLines(3, 9);
    // The width argument is 0, yet the result is 206 wide: a preview takes its limit from the
    // host.
    const QRect r = window.CalcHintRect(0, QString());
    EXPECT_EQ(host.Begun, 1);
    EXPECT_EQ(host.LaidOut, (std::vector<int> {3, 4, 5}));
    // The widest line is held to the text width less the padding.
    EXPECT_EQ(r, QRect(0, 0, 200 + 6, 13 + 14 + 15));
    window.resize(r.size());
    PaintWindow(window);
    // Stops here on a wrong count, since the entries are indexed next.
    ASSERT_EQ(host.Drawn.size(), 3u);
    // Rows start inside the one-pixel frame and add up: 1, 1 + 13 = 14, 14 + 14 = 28.
    EXPECT_EQ(host.Drawn[0], std::make_pair(3, QRect(1, 1, r.width() - 2, 13)));
    EXPECT_EQ(host.Drawn[1], std::make_pair(4, QRect(1, 14, r.width() - 2, 14)));
    EXPECT_EQ(host.Drawn[2], std::make_pair(5, QRect(1, 28, r.width() - 2, 15)));
}

} // namespace
