// The minimap inside the main window, installed with the other panels: the window keeps it in
// step with the active document as documents open, scroll, close and the panel shows or hides.

#include "app/commands/commandregistry.h"
#include "engine/text/store/memostrings.h"
#include "engine/text/store/rangelist.h"
#include "panels/map/mappanel.h"
#include "panels/panelcommands.h"
#include "support/mainformtest.h"

#include <QDockWidget>
#include <QTest>

namespace {

class MapWindowTest : public korvex::test::QuietFormTest
{
protected:
    void SetUp() override
    {
        QuietFormTest::SetUp();
        FOldData = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", TempFile("data").toLocal8Bit());
        QDir().mkpath(TempFile("data"));
        korvex::test::WriteFileBytes(
            SettingsFilePath(), "[GENERAL]\r\naccueil=0\r\nverifMAJ=0\r\nnouveauDoc=0\r\n");
        Form = std::make_unique<TMainForm>(QStringList {}, nullptr, nullptr,
            [](TCommandRegistry &Registry) { InstallPanels(Registry); });
        Form->resize(1000, 700);
        Form->show();
        Map = qobject_cast<TfMap *>(Form->Dock(TMainForm::dkMap)->widget());
    }
    void TearDown() override
    {
        Form.reset();
        qputenv("XDG_DATA_HOME", FOldData);
        QuietFormTest::TearDown();
    }
    TMDIChild *Open(const QString &Name, int Lines)
    {
        QByteArray bytes;
        for (int i = 0; i < Lines; ++i)
            bytes += "line " + QByteArray::number(i) + "\n";
        const QString path = TempFile(QStringLiteral("files/") + Name);
        korvex::test::WriteFileBytes(path, bytes);
        Form->CreateMDIChild(path);
        return Form->ActiveChild();
    }
    void ToggleMap() { Form->Commands().Find(QStringLiteral("actMiniCarte2"))->trigger(); }
    TSyntTextSource *Shown() const { return Map->editeurMap()->TextSource(); }

    std::unique_ptr<TMainForm> Form;
    TfMap *Map = nullptr;

private:
    QByteArray FOldData;
};

TEST_F(MapWindowTest, TheWindowKeepsTheMapOnTheActiveDocument)
{
    ASSERT_TRUE(Map);
    TMDIChild *first = Open(QStringLiteral("first.txt"), 300);
    ASSERT_TRUE(first);
    EXPECT_EQ(Shown(), nullptr); // hidden: it follows nothing

    // Shown, it shows the active document at once.
    ToggleMap();
    ASSERT_TRUE(Map->isVisible());
    EXPECT_EQ(Shown(), first->Editeur()->TextSource());

    TMDIChild *second = Open(QStringLiteral("second.txt"), 2000);
    ASSERT_NE(second, first);
    EXPECT_EQ(Shown(), second->Editeur()->TextSource());

    // The document scrolls: the band follows.
    second->Editeur()->SetTopLine(1200);
    EXPECT_EQ(Map->LineTop(), 1200);
    EXPECT_EQ(Map->editeurMap()->SearchMarks()->Count(), 1);

    // Closed, its text source is let go; the other document takes its place.
    Form->Commands().Find(QStringLiteral("FileClose1"))->trigger();
    for (int i = 0; i < 100 && Shown() != first->Editeur()->TextSource(); ++i)
        QTest::qWait(10);
    ASSERT_EQ(Form->ActiveChild(), first);
    EXPECT_EQ(Shown(), first->Editeur()->TextSource());
    EXPECT_EQ(Map->editeurMap()->Lines()->Count(), first->Editeur()->Lines()->Count());

    // Hidden again, it lets go of the text.
    ToggleMap();
    EXPECT_EQ(Shown(), nullptr);
}

TEST_F(MapWindowTest, TheStripCommandTogglesTheActiveDocumentsStrip)
{
    TMDIChild *document = Open(QStringLiteral("strip.txt"), 50);
    ASSERT_TRUE(document);
    QAction *strip = Form->Commands().Find(QStringLiteral("actMiniCarte"));
    ASSERT_TRUE(strip && strip->isEnabled());
    const bool before = !document->PanelMap()->isHidden();
    EXPECT_EQ(strip->isChecked(), before);
    strip->trigger();
    EXPECT_EQ(!document->PanelMap()->isHidden(), !before);
    EXPECT_EQ(strip->isChecked(), !before);
    strip->trigger();
    EXPECT_EQ(!document->PanelMap()->isHidden(), before);
}

} // namespace
