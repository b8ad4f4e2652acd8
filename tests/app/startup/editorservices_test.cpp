#include "app/startup/editorservices.h"

#include "engine/text/support/servicehooks.h"

#include <gtest/gtest.h>

// Without the registration the editor's dialog commands find no dialog and do nothing.
TEST(EditorServicesAtStartup, EveryDialogHookIsSet)
{
    ResetEditorServices();
    RegisterEditorServices();
    const TEditorServices &services = EditorServices();
    EXPECT_TRUE(services.CreateExporter);
    EXPECT_TRUE(services.ShowGotoLineDlg);
    EXPECT_TRUE(services.ShowSyntPreviewForm);
    EXPECT_TRUE(services.CreateKeyMappingEditor);
    EXPECT_TRUE(services.CustomizeSyntax);
    EXPECT_TRUE(services.CustomizeStyles);
    ResetEditorServices();
}
