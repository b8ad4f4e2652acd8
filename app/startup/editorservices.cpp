/*
 * Registers the export, go-to-line, preview, key mapping and lexer dialog services in one call, so
 * start-up needs only this entry point.
 */
#include "app/startup/editorservices.h"

#include "engine/services/export/exportservices.h"
#include "engine/services/gotolinedlg.h"
#include "engine/services/keymapeditor/keymappingeditor.h"
#include "engine/services/lexerdialogs/customsyntdlg.h"
#include "engine/services/print/previewform.h"

void RegisterEditorServices()
{
    RegisterExportServices();
    RegisterGotoLineDlg();
    RegisterPrintPreview();
    RegisterKeyMappingEditor();
    RegisterLexerDialogs();
}
