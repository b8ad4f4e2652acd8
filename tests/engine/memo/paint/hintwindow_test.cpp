#include "engine/memo/paint/hintwindow.h"

#include "engine/memo/control/publishedmemo.h"
#include "engine/text/store/memostrings.h"
#include "platform/gui/canvas.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include "platform/gui/graphics.h"

namespace {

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
    EXPECT_EQ(one.width(), metrics.horizontalAdvance(QStringLiteral("short")) + 6);
    EXPECT_EQ(one.height(), metrics.height());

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

    window->ResetLines();
    window->CalcHintRect(200, QStringLiteral("a hint"));
    const QImage text = PaintWindow(*window);
    EXPECT_NE(preview, text);

    TSyntHintWindow fresh;
    fresh.SetHintFont(window->HintFont());
    fresh.resize(200, 60);
    fresh.CalcHintRect(200, QStringLiteral("a hint"));
    EXPECT_EQ(PaintWindow(fresh), text);

    // Frame and background.
    EXPECT_EQ(text.pixelColor(0, 0), QColor(Qt::black));
    EXPECT_EQ(text.pixelColor(199, 59), QColor(Qt::black));
    EXPECT_EQ(text.pixelColor(150, 50), ColorToQColor(TSyntHintWindow::DefaultColor));
}

} // namespace
