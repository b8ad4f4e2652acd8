// The colour panel: the rows of a colour, the user's template and the "->" buttons.

#include "panels/small/dockcouleur.h"

#include "app/commands/commandregistry.h"
#include "documents/window/mdichild.h"
#include "engine/text/store/memostrings.h"
#include "fakemainwindow.h"
#include "platform/core/uitext.h"
#include "support/testenv.h"

#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(DockCouleurTest, RowsOfAColour)
{
    // The value is written with blue first: red AB, green CD and blue 0E give $000ECDAB, while the
    // HTML row keeps red first. The named colours show their name in that row instead.
    const struct
    {
        TColor Colour;
        QString Html, Name, Rgb;
    } cases[] = {
        {RGBColor(255, 0, 0), "#ff0000", "clRed", "255,0,0"},
        {RGBColor(0, 0, 0), "#000000", "clBlack", "0,0,0"},
        // Lower-case digits in the HTML row, upper-case in the value.
        {RGBColor(0xAB, 0xCD, 0x0E), "#abcd0e", "$000ECDAB", "171,205,14"},
    };
    for (const auto &c : cases) {
        const TColourTexts texts = ColourTexts(c.Colour);
        EXPECT_EQ(texts.Html, c.Html);
        EXPECT_EQ(texts.Name, c.Name);
        EXPECT_EQ(texts.Rgb, c.Rgb);
    }
}

TEST(DockCouleurTest, TemplateMarkersWithoutRegardToCase)
{
    // A backslash before another letter, or at the end of the text, stays as it is, and a marker
    // may come more than once.
    const struct
    {
        QString Template, Result;
    } cases[] = {
        {"\\R,\\G,\\B", "255,0,0"},
        {"\\r,\\g,\\b", "255,0,0"},
        {"rgb(\\R \\R)", "rgb(255 255)"},
        {"\\X \\", "\\X \\"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ApplyColourTemplate(c.Template, RGBColor(255, 0, 0)), c.Result)
            << c.Template.toStdString();
    // Each marker reads the colour, not the text a former replacement put in.
    EXPECT_EQ(ApplyColourTemplate("\\R\\G", RGBColor(1, 2, 3)), "12");
}

// Puts the panel in a dock of a real window, with a registry that asks Active for the document.
// Tests set Active themselves, and until they do the panel works without a document.
class DockCouleurPanelTest : public korvex::test::TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        SetUiTextLookup({});
        Dock = new QDockWidget(&Window);
        Dock->setObjectName(QStringLiteral("TfDockCouleur"));
        // A placeholder that InstallDockCouleur replaces with the panel in the dock of this object
        // name.
        Dock->setWidget(new QLabel(Dock));
        Window.addDockWidget(Qt::RightDockWidgetArea, Dock);
        TCommandContext context;
        context.Window = &Window;
        context.Services = &Main;
        context.ActiveDocument = [this] { return Active.data(); };
        Registry = std::make_unique<TCommandRegistry>(Window, std::move(context));
        Panel = InstallDockCouleur(*Registry);
    }
    void TearDown() override
    {
        // Deleted before the registry and Main. The QPointer is null afterwards, so the registry
        // finds no document while it is taken down.
        delete Active.data();
        Registry.reset();
        TempDirTest::TearDown();
    }

    QMainWindow Window;
    TFakeMainWindow Main;
    QDockWidget *Dock = nullptr;
    QPointer<TMDIChild> Active;
    std::unique_ptr<TCommandRegistry> Registry;
    TfDockCouleur *Panel = nullptr;
};

TEST_F(DockCouleurPanelTest, ButtonsInsertTheirRowIntoTheActiveDocument)
{
    ASSERT_EQ(Dock->widget(), Panel);
    // The rows are numbered from 1, and they stay empty until a colour is chosen.
    for (int row = 1; row <= 4; ++row)
        EXPECT_TRUE(Panel->Edit(row)->text().isEmpty());
    Panel->ChooseColour(RGBColor(255, 0, 0));
    EXPECT_EQ(Panel->Edit(1)->text(), "#ff0000");
    EXPECT_EQ(Panel->Edit(2)->text(), "clRed");
    EXPECT_EQ(Panel->Edit(3)->text(), "255,0,0");
    // Row 4 holds the user's template. It keeps the markers as typed, and they are replaced when
    // the row is inserted.
    Panel->Edit(4)->setText(QStringLiteral("\\R,\\g,\\B"));
    Panel->InsertRow(1); // no document: nothing

    // Freed by TearDown through Active, so the test must not delete it.
    auto *document = new TMDIChild(Main);
    document->CreateLists();
    document->Setnomfic(TempFile("doc.css"));
    Main.Windows << document;
    Active = document;
    for (int row : {1, 2, 3, 4}) {
        // The buttons are found by object name, so a click tests their link to the row of the same
        // number.
        Panel->findChild<QPushButton *>(QStringLiteral("Button%1").arg(row))->click();
        // Separates the insertions, and shows that each one leaves the caret behind its text:
        // otherwise the rows would come out in another order.
        document->Editeur()->InsertText(QStringLiteral(" "));
    }
    // The third and fourth texts are equal for different reasons: row 3 is the ready "255,0,0",
    // row 4 is "\R,\g,\B" with its markers replaced.
    EXPECT_EQ(document->Editeur()->Lines()->GetTextStr(), "#ff0000 clRed 255,0,0 255,0,0 ");
}

} // namespace
