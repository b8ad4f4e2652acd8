// The ASCII table: its rows, and the panel in its dock rebuilt at each show.

#include "panels/small/tableascii.h"

#include "app/commands/commandregistry.h"
#include "platform/core/uitext.h"

#include <QDockWidget>
#include <QLabel>
#include <QMainWindow>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

TEST(TableAsciiTest, Rows)
{
    // Html is empty where the table gives no named entity, as for 255, although its character
    // shows. Car is empty for 129, 141 and 157, which have no character in Windows-1252. Hex keeps
    // two digits, so 9 is "09".
    const struct
    {
        int Code;
        QString Car, Hex, Html;
    } cases[] = {
        {1, "SOH", "01", ""},
        {9, "HT", "09", ""},
        {10, "LF", "0A", ""},
        {16, "DLE", "10", ""},
        {23, "ETB", "17", ""},
        {26, "SUB", "1A", ""},
        {31, "US", "1F", ""},
        {32, " ", "20", ""},
        {34, "\"", "22", "&quot;"},
        {60, "<", "3C", "&lt;"},
        {65, "A", "41", ""},
        {127, "DEL", "7F", ""},
        // 128 to 159: the Windows-1252 character, as the entity reads it.
        {128, QString(QChar(0x20AC)), "80", "&euro;"},
        {129, "", "81", ""},
        {140, QString(QChar(0x0152)), "8C", "&OElig;"},
        {141, "", "8D", ""},
        {150, QString(QChar(0x2013)), "96", "&ndash;"},
        {157, "", "9D", ""},
        {159, QString(QChar(0x0178)), "9F", "&Yuml;"},
        {160, QString(QChar(0xA0)), "A0", "&nbsp;"},
        {233, QString(QChar(0xE9)), "E9", "&eacute;"},
        {255, QString(QChar(0xFF)), "FF", ""},
    };
    for (const auto &c : cases) {
        const TAsciiRow row = AsciiRow(c.Code);
        EXPECT_EQ(row.Car, c.Car) << c.Code;
        EXPECT_EQ(row.Dec, QString::number(c.Code)) << c.Code;
        EXPECT_EQ(row.Hex, c.Hex) << c.Code;
        EXPECT_EQ(row.Html, c.Html) << c.Code;
    }
    // Counts the entities over the whole table, so that one lost or added at a code not listed
    // above is noticed too.
    int entities = 0;
    for (int code = 1; code <= 255; ++code)
        entities += AsciiRow(code).Html.isEmpty() ? 0 : 1;
    EXPECT_EQ(entities, 82);
    // No control character shows as such.
    for (int code = 1; code <= 255; ++code)
        for (QChar ch : AsciiRow(code).Car)
            EXPECT_NE(ch.category(), QChar::Other_Control) << code;
}

TEST(TableAsciiTest, FillsItsDockAndRebuildsAtEachShow)
{
    SetUiTextLookup({});
    QMainWindow window;
    auto *dock = new QDockWidget(&window);
    dock->setObjectName(QStringLiteral("TfTableASCII"));
    dock->setWidget(new QLabel(dock));
    window.addDockWidget(Qt::RightDockWidgetArea, dock);
    // Hidden before the panel is installed, so that the show below is a real change from hidden to
    // visible.
    dock->hide();
    TCommandContext context;
    context.Window = &window;
    TCommandRegistry registry(window, std::move(context));
    TfTableASCII *panel = InstallTableASCII(registry);
    ASSERT_EQ(dock->widget(), panel);
    // A dock becomes visible only inside a visible window, so the window comes first.
    window.show();
    dock->show();
    QTreeWidget *grille = panel->grille();
    // One row for each code from 1 to 255; code 0 has none.
    ASSERT_EQ(grille->topLevelItemCount(), 255);
    EXPECT_EQ(grille->headerItem()->text(3), "HTML");
    // A row's index is its code less one: index 59 is code 60, the "<".
    EXPECT_EQ(grille->topLevelItem(59)->text(3), "&lt;");
    EXPECT_EQ(grille->editTriggers(), QAbstractItemView::NoEditTriggers);
    // Damages the table so that the next show has something to restore. takeTopLevelItem hands the
    // item over to the caller, hence the delete.
    delete grille->takeTopLevelItem(0);
    dock->hide();
    dock->show();
    // The old rows must be cleared first: adding to the 254 left would give 509.
    EXPECT_EQ(grille->topLevelItemCount(), 255);
    EXPECT_EQ(grille->topLevelItem(0)->text(0), "SOH");
}

} // namespace
