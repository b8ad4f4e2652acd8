/*
 * Checks the small popup that previews either a picture file or a colour with its selector grid.
 * ShowImage() and ShowColor() each switch the popup to their own mode, and choices made in the
 * grid are reported through OnColorChosen. CurrentApercu() gives the popup last shown and must
 * become null once that popup is destroyed.
 */
#include "documents/preview/previewpopup.h"

#include "documents/preview/colorgrid.h"
#include "platform/core/uitext.h"
#include "support/testenv.h"

#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

class PreviewPopupTest : public korvex::test::TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        SetUiTextLookup({});
        Owner = std::make_unique<QWidget>();
        // The owner widget is the parent and deletes the popup with itself, so the test keeps just
        // a QPointer, which turns null at that moment.
        Popup = new Tfachint(Owner.get());
    }
    QString Picture(const QString &Name, QSize Size)
    {
        QImage image(Size, QImage::Format_RGB32);
        image.fill(Qt::green);
        const QString path = TempFile(Name);
        EXPECT_TRUE(image.save(path));
        return path;
    }

    std::unique_ptr<QWidget> Owner;
    QPointer<Tfachint> Popup;
};

TEST_F(PreviewPopupTest, PictureAtItsSizeWithItsFigures)
{
    EXPECT_EQ(Popup->windowTitle(), QStringLiteral("Aperçu"));
    EXPECT_TRUE(Popup->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    ASSERT_TRUE(Popup->ShowImage(Picture(QStringLiteral("a.png"), {64, 48}), clInfoBk, {40, 50}));
    EXPECT_TRUE(Popup->ShowsImage());
    EXPECT_FALSE(Popup->ShowsColor());
    EXPECT_EQ(Popup->Label3()->text(), QStringLiteral("64"));
    EXPECT_EQ(Popup->Label4()->text(), QStringLiteral("48"));
    EXPECT_EQ(Popup->Image1()->size(), QSize(64, 48));
    EXPECT_EQ(Popup->Button1()->text(), QStringLiteral("Modifier..."));
    EXPECT_EQ(CurrentApercu(), Popup.data());
    Popup->ClosePreview();
    EXPECT_FALSE(Popup->isVisible());
}

TEST_F(PreviewPopupTest, UnreadablePictureShowsNothing)
{
    const QString bad = TempFile(QStringLiteral("faux.png"));
    korvex::test::WriteFileBytes(bad, "not a picture");
    // A file that exists but cannot be decoded is refused just like the missing one below, and the
    // popup stays hidden.
    EXPECT_FALSE(Popup->ShowImage(bad, clInfoBk, {0, 0}));
    EXPECT_FALSE(Popup->isVisible());
    EXPECT_FALSE(Popup->ShowImage(TempFile(QStringLiteral("absent.png")), clInfoBk, {0, 0}));
}

TEST_F(PreviewPopupTest, ColourSelectorChoicesAreReported)
{
    QList<TColor> chosen;
    Popup->OnColorChosen = [&chosen](TColor C) { chosen << C; };
    Popup->ShowColor(RGBColor(0xFF, 0, 0), {10, 10});
    EXPECT_TRUE(Popup->ShowsColor());
    EXPECT_FALSE(Popup->ShowsImage());
    TColorGrid *grid = Popup->ColorSelector();
    EXPECT_EQ(grid->MoreColorsButton()->text(), QStringLiteral("Plus de couleurs..."));
    EXPECT_EQ(grid->AutomaticButton()->text(), QStringLiteral("Automatique"));
    QTest::mouseClick(grid, Qt::LeftButton, Qt::NoModifier, grid->CellRect(39).center());
    grid->AutomaticButton()->click();
    // Both ways of choosing report through the same callback, in click order: cell 39 gives white,
    // then the button gives the special automatic value.
    EXPECT_EQ(chosen, (QList<TColor> {RGBColor(255, 255, 255), TColorGrid::AutomaticColor}));
    EXPECT_EQ(grid->CellAt(QPoint(-5, -5)), -1);
    // Every cell is a distinct colour.
    QSet<int> colours;
    // A set drops duplicates, so its size equals the number of cells only if no two share a
    // colour.
    for (int i = 0; i < TColorGrid::Columns * TColorGrid::Rows; ++i)
        colours << int(TColorGrid::CellColor(i));
    EXPECT_EQ(colours.size(), TColorGrid::Columns * TColorGrid::Rows);
}

TEST_F(PreviewPopupTest, TheGlobalPopupClearsWhenFreed)
{
    Popup->ShowColor(clBlack, {0, 0});
    EXPECT_EQ(CurrentApercu(), Popup.data());
    // Destroying the owner destroys the popup too, and the global pointer must not be left
    // dangling.
    Owner.reset();
    EXPECT_FALSE(Popup);
    EXPECT_EQ(CurrentApercu(), nullptr);
}

TEST_F(PreviewPopupTest, PictureFilterNamesTheKnownFormats)
{
    EXPECT_EQ(Tfachint::PictureFilter(),
        QStringLiteral("Formats d'image reconnus (BMP, JPEG, PNG) (*.bmp *.jpeg *.png)"));
}

} // namespace
