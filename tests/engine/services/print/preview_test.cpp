/*
 * Shows a print preview over a printer with a fixed number of pages and checks view sizes, zoom,
 * page turning, scrolling and painting. Most tests build a TShown, send it keys, wheel turns or
 * setter calls, and compare the state the preview reports with values worked out from its
 * viewport. The last two tests run the whole preview form, which is modal, so their checks are
 * queued on a timer before the form opens.
 */
#include "engine/services/print/preview.h"

#include "engine/memo/control/publishedmemo.h"
#include "engine/services/print/pagesetupdlg.h"
#include "engine/services/print/previewform.h"
#include "engine/services/print/syntprinter.h"
#include "engine/text/store/memostrings.h"
#include "printtesthelpers.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

namespace {

using korvex::test::TPagesPrinter;
using P = TecCustomPreview;

// Printer is declared before Preview because the preview gets its address: members are destroyed
// in reverse order, so the printer outlives the preview.
struct TShown
{
    TPagesPrinter Printer;
    TecSyntPreview Preview;
    explicit TShown(int Pages, QSize Size = QSize(800, 600)) : Printer(Pages)
    {
        // The order matters: the size is set before the window shows, processEvents delivers the
        // pending show and resize events, and only then is the zoom computed from the viewport's
        // final size.
        Preview.resize(Size);
        Preview.SetSyntPrinter(&Printer);
        Preview.show();
        QCoreApplication::processEvents();
        Preview.UpdateZoom();
    }
    QSize Client() const { return Preview.viewport()->size(); }
    void Key(Qt::Key K, Qt::KeyboardModifiers Mods = Qt::NoModifier)
    {
        QTest::keyClick(&Preview, K, Mods);
    }
    // Delta is in Qt's angle units, 120 for one notch, and negative values scroll down. The event
    // goes to the viewport because that is the widget under the mouse in a scroll area.
    void Wheel(int Delta)
    {
        QWheelEvent e(QPointF(50, 50), QPointF(50, 50), QPoint(), QPoint(0, Delta), Qt::NoButton,
            Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(Preview.viewport(), &e);
    }
};

TEST(Preview, ViewSizesForOneTwoAndFourPages)
{
    TShown s(5);
    const QSize page = s.Preview.GetPageSize(false);
    // A4 at the screen's resolution.
    const QPoint dpi = s.Printer.PrinterInfo().ScreenInch;
    // 4960 by 7015 is the sheet at 600 dots per inch. With a ScreenInch of 96, for example, 4960 *
    // 96 / 600 gives a width of about 794 pixels.
    EXPECT_EQ(page, QSize(MulDiv(4960, dpi.x(), 600), MulDiv(7015, dpi.y(), 600)));
    const struct
    {
        P::TPreviewMode Mode;
        QSize View;
        int PerView;
    } cases[] = {
        {P::pm1Page, page, 1},
        {P::pm2Pages, QSize(2 * page.width() + 15, page.height()), 2},
        {P::pm4Pages, QSize(2 * page.width() + 15, 2 * page.height() + 15), 4},
    };
    for (const auto &c : cases) {
        s.Preview.SetPreviewMode(c.Mode);
        EXPECT_EQ(s.Preview.GetViewSize(false), c.View) << int(c.Mode);
        EXPECT_EQ(s.Preview.PagesPerView(), c.PerView);
    }
}

TEST(Preview, ZoomModes)
{
    TShown s(5);
    const QSize view = s.Preview.GetViewSize(false);
    int zoomEvents = 0;
    s.Preview.OnZoomChanged = [&](QObject *) { ++zoomEvents; };
    s.Preview.SetZoomMode(P::zmPageWidth);
    // Without the horizontal bar, which shows only in custom zoom.
    QSize client = s.Client();
    // The zoom is a whole percentage, cut down by integer division after 60 pixels are kept free
    // at the sides. A client 798 wide over a view 794 wide gives 738 * 100 / 794 = 92.
    EXPECT_EQ(s.Preview.Zoom(), (client.width() - 60) * 100 / view.width());
    EXPECT_FALSE(s.Preview.horizontalScrollBar()->isVisible())
        << "no horizontal bar but in custom zoom";
    s.Preview.SetZoomMode(P::zmWholePage);
    client = s.Client();
    // The tighter of the two directions decides. Height keeps 40 pixels free where width keeps 60.
    EXPECT_EQ(s.Preview.Zoom(),
        std::min((client.width() - 60) * 100 / view.width(),
            (client.height() - 40) * 100 / view.height()));
    const QSize zoomed = s.Preview.GetPageSize(true);
    EXPECT_LE(zoomed.height(), client.height() - 40) << "a whole page shows";
    // Giving a number leaves the fitted modes: the mode becomes zmCustom, and a later resize has
    // no fitted zoom to return to.
    s.Preview.SetZoom(200);
    EXPECT_EQ(s.Preview.ZoomMode(), P::zmCustom);
    EXPECT_EQ(s.Preview.Zoom(), 200);
    EXPECT_GE(zoomEvents, 2);
}

TEST(Preview, BorderStyleFramesTheViewAndTheZoomFollows)
{
    TShown s(5);
    EXPECT_EQ(s.Preview.BorderStyle(), P::bsSingle);
    s.Preview.SetZoomMode(P::zmPageWidth);
    // Measured while the border is still bsSingle, as the reference for both cases below.
    const int framed = s.Client().width();
    const int frame = s.Preview.frameWidth();
    // With a frame of zero width the two styles would give the same client width and the cases
    // would prove nothing.
    ASSERT_GT(frame, 0);
    const QSize view = s.Preview.GetViewSize(false);
    const struct
    {
        const char *Label;
        const char *Value; // as a text form writes it
        P::TBorderStyle Style;
        bool Frame;
    } cases[] = {
        {"none: no frame", "bsNone", P::bsNone, false},
        {"single: a sunken frame", "bsSingle", P::bsSingle, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Label);
        // Sets the property by its enumerator's name through Qt's property system. setProperty
        // returns false if the property is not declared or the name is unknown.
        ASSERT_TRUE(s.Preview.setProperty("BorderStyle", QString::fromUtf8(c.Value)));
        EXPECT_EQ(s.Preview.BorderStyle(), c.Style);
        EXPECT_EQ(s.Preview.frameWidth() > 0, c.Frame);
        const int client = s.Client().width();
        // Without a frame the client gains the frame's width on the left and on the right, hence
        // twice.
        EXPECT_EQ(client, c.Frame ? framed : framed + 2 * frame);
        // No UpdateZoom call is made here: in page-width mode the changed client width must reach
        // the zoom by itself.
        EXPECT_EQ(s.Preview.Zoom(), (client - 60) * 100 / view.width());
    }
}

TEST(Preview, KeysAndWheelTurnPages)
{
    TShown s(5);
    s.Preview.SetZoomMode(P::zmWholePage);
    int changes = 0;
    s.Preview.OnPageChanged = [&](QObject *) { ++changes; };
    // Each step starts from the page the previous one left, so the order of the rows is part of
    // the test.
    const struct
    {
        const char *Label;
        std::function<void()> Do;
        int Page;
    } steps[] = {
        {"Page Down", [&] { s.Key(Qt::Key_PageDown); }, 2},
        {"End", [&] { s.Key(Qt::Key_End); }, 5},
        {"Page Down at the end", [&] { s.Key(Qt::Key_PageDown); }, 5},
        {"Page Up", [&] { s.Key(Qt::Key_PageUp); }, 4},
        {"Home", [&] { s.Key(Qt::Key_Home); }, 1},
        {"Page Up at the start", [&] { s.Key(Qt::Key_PageUp); }, 1},
        {"wheel down", [&] { s.Wheel(-120); }, 2},
        {"wheel down two notches", [&] { s.Wheel(-240); }, 4},
        {"wheel up", [&] { s.Wheel(120); }, 3},
    };
    for (const auto &step : steps) {
        step.Do();
        EXPECT_EQ(s.Preview.Page(), step.Page) << step.Label;
    }
    // Nine steps, but the two at the ends of the document change nothing and raise no event. The
    // two-notch turn from page 2 to 4 counts as one change.
    EXPECT_EQ(changes, 7);
}

TEST(Preview, WholePageBarStepsByTheView)
{
    TShown s(9);
    s.Preview.SetZoomMode(P::zmWholePage);
    s.Preview.SetPreviewMode(P::pm4Pages);
    QScrollBar *bar = s.Preview.verticalScrollBar();
    // In whole-page mode the bar counts pages, and its page step is the number of pages in the
    // view: from page 1 one step leads to 1 + 4 = 5.
    EXPECT_EQ(bar->pageStep(), 4);
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(s.Preview.Page(), 5);
    s.Key(Qt::Key_PageDown);
    EXPECT_EQ(s.Preview.Page(), 6) << "Page Down turns one page";
    bar->triggerAction(QAbstractSlider::SliderToMinimum);
    EXPECT_EQ(s.Preview.Page(), 1);
}

TEST(Preview, ScrollingPastAPageEndTurnsThePage)
{
    TShown s(3);
    s.Preview.SetZoom(100);
    // The furthest scroll position is the zoomed view plus 40 pixels of margin, less what the
    // client shows. It must be positive, or there would be nothing to scroll within the page.
    const int maxY = s.Preview.GetViewSize(true).height() + 40 - s.Client().height();
    ASSERT_GT(maxY, 0);
    s.Key(Qt::Key_Down);
    // The Down key moves 10 pixels, and with Ctrl 50, so the offset goes from 0 to 10 to 60.
    EXPECT_EQ(s.Preview.ScrollOffset().y(), 10);
    s.Key(Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(s.Preview.ScrollOffset().y(), 60);
    // Setting an offset directly is limited to the page's bottom and does not turn the page; only
    // a further step from there does.
    s.Preview.SetScrollOffset(QPoint(0, 100000));
    EXPECT_EQ(s.Preview.ScrollOffset().y(), maxY);
    EXPECT_EQ(s.Preview.Page(), 1);
    s.Key(Qt::Key_Down);
    EXPECT_EQ(s.Preview.Page(), 2) << "on past the bottom";
    EXPECT_EQ(s.Preview.ScrollOffset().y(), 0);
    s.Wheel(120);
    EXPECT_EQ(s.Preview.Page(), 1) << "back past the top";
    // Turning back lands at the bottom of the previous page, so reading upwards goes on without a
    // jump.
    EXPECT_EQ(s.Preview.ScrollOffset().y(), maxY);
    s.Preview.verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum);
    EXPECT_EQ(s.Preview.ScrollOffset().y(), 0);
    s.Preview.verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(s.Preview.Page(), 1) << "nothing before page 1";
}

TEST(Preview, ASmallZoomCentresThePages)
{
    TShown s(2, QSize(1200, 1000));
    s.Preview.SetZoom(25);
    const QSize view = s.Preview.GetViewSize(true);
    const QSize client = s.Client();
    // A view smaller than the client gets a negative offset, half of the unused space. A view 198
    // wide in a client 1198 wide gives (60 + 198 - 1198) / 2 = -470.
    EXPECT_EQ(s.Preview.ScrollOffset(),
        QPoint(
            (60 + view.width() - client.width()) / 2, (40 + view.height() - client.height()) / 2));
    EXPECT_LT(s.Preview.ScrollOffset().x(), 0);
}

TEST(Preview, PagesAreDrawnAsPrinted)
{
    TShown s(2);
    s.Preview.SetZoomMode(P::zmWholePage);
    QImage image(s.Client(), QImage::Format_RGB32);
    QPainter painter(&image);
    s.Preview.PaintView(painter, image.rect());
    // The painter must be finished before the image's pixels are read.
    painter.end();
    EXPECT_GT(korvex::test::CountPixels(image, QColor(255, 255, 0), 30), 20) << "the word's yellow";
    // The wide tolerance lets blends of the red letters with their yellow ground count too, such
    // as (255, 90, 0).
    EXPECT_GT(korvex::test::CountPixels(image, QColor(255, 0, 0), 100), 0) << "the red word";
    EXPECT_GT(korvex::test::CountPixels(image, QColor(Qt::white), 0), 1000) << "the sheet";
}

TEST(Preview, WithoutPagesPageOneIsAnEmptyFrame)
{
    TShown s(0);
    // The page number stays 1 even when PageCount is 0, with an empty printer as well as with
    // none, so Page() may exceed PageCount().
    EXPECT_EQ(s.Preview.Page(), 1);
    EXPECT_EQ(s.Preview.PageCount(), 0);
    TecSyntPreview empty;
    EXPECT_EQ(empty.PageCount(), 0);
    EXPECT_EQ(empty.Page(), 1);
}

TEST(PreviewForm, CaptionPageFieldAndActions)
{
    TPagesPrinter printer(2);
    printer.SetTitle(QStringLiteral("a.txt"));
    QString caption, shown, of;
    bool nextEnabled = true;
    // ShowSyntPreviewForm does not return until the form closes. The timer is set first so that
    // this code runs inside the form's own event loop.
    QTimer::singleShot(0, [&] {
        auto *form = qobject_cast<TSyntPreviewForm *>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        caption = form->windowTitle();
        // Page 3 of 2 is out of range: Return brings it back to the last page, where there is no
        // next page to go to.
        form->Edit1->setText(QStringLiteral("3"));
        QTest::keyClick(form->Edit1, Qt::Key_Return);
        shown = form->Edit1->text();
        of = form->StaticText1->text();
        nextEnabled = form->NextCmd->isEnabled();
        form->ComboBox1->setCurrentIndex(2);
        EXPECT_EQ(form->ecSyntPreview1->PreviewMode(), P::pm4Pages);
        // Ends the modal loop. The values were copied into locals beforehand, as they are compared
        // after the form has closed.
        form->CloseCmd->trigger();
    });
    ShowSyntPreviewForm(printer);
    EXPECT_EQ(caption, QStringLiteral("Aperçu avant impression  (a.txt)"));
    EXPECT_EQ(shown, QStringLiteral("2"));
    EXPECT_EQ(of, QStringLiteral("de 2"));
    EXPECT_FALSE(nextEnabled);
}

TEST(PreviewForm, NewMarginsFromPageSetupRepaginate)
{
    engine::TSyntaxMemo memo;
    QStringList lines;
    for (int i = 0; i < 200; ++i)
        lines << QStringLiteral("line %1").arg(i + 1);
    memo.Lines()->SetTextStr(lines.join(u'\n'));
    TecSyntPrinter printer;
    printer.SetSyntMemo(&memo);
    const int before = printer.PageCount();
    int after = 0;
    QString shownCount;
    QTimer::singleShot(0, [&] {
        auto *form = qobject_cast<TSyntPreviewForm *>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        // The page setup dialog is modal too. Its timer has to be set before PageSetup is
        // triggered, since that call returns only when the dialog has closed.
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<TPageSetupEditorDlg *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            dialog->EditTop->setText(QStringLiteral("4"));
            dialog->Button1->click();
        });
        form->PageSetup->trigger();
        // Read after the dialog has been accepted, so this is the count with the new top margin:
        // less room for text, more pages.
        after = form->ecSyntPreview1->PageCount();
        shownCount = form->StaticText1->text();
        form->CloseCmd->trigger();
    });
    ShowSyntPreviewForm(printer);
    EXPECT_GT(after, before);
    EXPECT_EQ(shownCount, QStringLiteral("de %1").arg(after));
}

} // namespace
