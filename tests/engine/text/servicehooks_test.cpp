/*
 * Checks the free functions that pass editor dialogs and factories on to callbacks held by
 * EditorServices(), and the two helpers that read a QMimeData. The callbacks are state shared
 * between tests: one test needs them cleared, the other installs one, calls it and clears it
 * again.
 */
#include "engine/text/support/servicehooks.h"

#include "engine/text/styles/styles.h"

#include <gtest/gtest.h>

#include <QMimeData>

namespace {

TEST(EditorServices, WithoutServicesEveryCallAnswersFalseOrNothing)
{
    // Must come first: a callback left by an earlier test would answer in place of the built-in
    // false or null.
    ResetEditorServices();
    TStylesCollection styles;
    EXPECT_FALSE(CustomizeSyntaxDlg(nullptr));
    EXPECT_FALSE(CustomizeLexerDlg(nullptr));
    EXPECT_FALSE(CustomizeLibraryDlg(nullptr));
    EXPECT_FALSE(CustomizeStylesDlg(&styles, true));
    int line = 4, col = 2;
    EXPECT_FALSE(ShowGotoLineDlg(line, col, 10));
    EXPECT_EQ(line, 4);
    EXPECT_EQ(col, 2);
    ShowSyntPreviewForm(nullptr);
    EXPECT_EQ(CreateSyntExporter(efRTF), nullptr);
    EXPECT_EQ(CreateKeyMappingEditor(), nullptr);
    EXPECT_EQ(CreateComplexRender(), nullptr);
    EXPECT_EQ(CreateDragDataObject(nullptr, QRect()), nullptr);
}

TEST(EditorServices, RegisteredServicesAreCalledUntilReset)
{
    EditorServices().ShowGotoLineDlg = [](int &Line, int &Col, int LineCount) {
        Line = LineCount;
        Col = 1;
        return true;
    };
    int line = 4, col = 2;
    EXPECT_TRUE(ShowGotoLineDlg(line, col, 10));
    EXPECT_EQ(line, 10);
    EXPECT_EQ(col, 1);
    ResetEditorServices();
    // The handler would have set line to 20, so the 10 below shows that it no longer runs.
    EXPECT_FALSE(ShowGotoLineDlg(line, col, 20));
    EXPECT_EQ(line, 10);
}

TEST(DataObject, ListsItsFormatsAndPrefersUnicodeText)
{
    QMimeData data;
    EXPECT_FALSE(DataObjectHasFormat(&data, QStringLiteral("text/plain")));
    EXPECT_TRUE(DataObjectText(&data).isEmpty());
    data.setText(QStringLiteral("héllo"));
    EXPECT_TRUE(DataObjectHasFormat(&data, QStringLiteral("text/plain")));
    EXPECT_EQ(DataObjectText(&data), QStringLiteral("héllo"));
    EXPECT_FALSE(DataObjectHasFormat(nullptr, QStringLiteral("text/plain")));
}

} // namespace
