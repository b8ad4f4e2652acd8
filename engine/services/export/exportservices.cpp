/*
 * Fills three factory hooks of the shared editor services, so that code using them needs no
 * knowledge of the concrete classes. Registration creates none of these objects; each call of a
 * hook makes a new one and hands its ownership to the caller.
 */
#include "engine/services/export/exportservices.h"

#include "engine/memo/control/syntaxmemo.h"
#include "engine/services/export/complexrender.h"
#include "engine/services/export/dataobject.h"
#include "engine/services/export/htmlexport.h"
#include "engine/services/export/rtfexport.h"

void RegisterExportServices()
{
    TEditorServices &services = EditorServices();
    services.CreateExporter = [](TExportFormat Format) -> std::unique_ptr<IecSyntExport> {
        switch (Format) {
        case efRTF:
            return std::make_unique<TRTFSyntExport>();
        case efHTML:
            return std::make_unique<THTMLSyntExport>();
        case efPlainText:
            break;
        }
        // Plain text leaves the switch to get here, as does a value outside the enum, so the
        // result is never null.
        return std::make_unique<TPlainTextSyntExport>();
    };
    services.CreateComplexRender = [] { return std::make_unique<TComplexRender>(); };
    services.CreateDragData = [](QObject *Editor, const QRect &ColumnBlock) {
        // The cast gives null for an object that is no syntax memo, and the result is then a data
        // object without formats.
        std::unique_ptr<QMimeData> data
            = CreateSelectionDataObject(qobject_cast<TCustomSyntaxMemo *>(Editor), ColumnBlock);
        return data;
    };
}
