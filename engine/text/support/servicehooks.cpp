/*
 * Passes the engine's requests for dialogs, printing, export and rendering to the std::function
 * members of one shared registry. Each forwarder looks up its hook at call time, so a service can
 * be registered, replaced or reset between calls. Created objects come back as unique_ptr and
 * belong to the caller. The two DataObject helpers bypass the registry and accept null data.
 */
#include "engine/text/support/servicehooks.h"

#include "engine/text/chars/clipboardtext.h"

TEditorServices &EditorServices()
{
    // Built on first use, so registration works even from another file's static initialiser.
    static TEditorServices services;
    return services;
}

void ResetEditorServices()
{
    // Clears the hooks in place; references to the registry stay valid.
    EditorServices() = TEditorServices();
}

bool CustomizeSyntaxDlg(TComponent *Lexer)
{
    const auto &hook = EditorServices().CustomizeSyntax;
    // The hook is tested first because calling an empty std::function throws.
    return hook && hook(Lexer);
}

bool CustomizeLexerDlg(TComponent *Lexer)
{
    const auto &hook = EditorServices().CustomizeLexer;
    return hook && hook(Lexer);
}

bool CustomizeLibraryDlg(TComponent *Library)
{
    const auto &hook = EditorServices().CustomizeLibrary;
    return hook && hook(Library);
}

bool CustomizeStylesDlg(TStylesCollection *Styles, bool AllowListOper)
{
    const auto &hook = EditorServices().CustomizeStyles;
    return hook && hook(Styles, AllowListOper);
}

bool ShowGotoLineDlg(int &Line, int &Col, int LineCount)
{
    const auto &hook = EditorServices().ShowGotoLineDlg;
    // Without a hook Line and Col keep the caller's values.
    return hook && hook(Line, Col, LineCount);
}

void ShowSyntPreviewForm(IecSyntPrinter *Printer)
{
    if (const auto &hook = EditorServices().ShowSyntPreviewForm)
        hook(Printer);
}

std::unique_ptr<IecSyntExport> CreateSyntExporter(TExportFormat Format)
{
    const auto &hook = EditorServices().CreateExporter;
    return hook ? hook(Format) : nullptr;
}

std::unique_ptr<IecKeyMappingEditor> CreateKeyMappingEditor()
{
    const auto &hook = EditorServices().CreateKeyMappingEditor;
    return hook ? hook() : nullptr;
}

std::unique_ptr<IecComplexRender> CreateComplexRender()
{
    const auto &hook = EditorServices().CreateComplexRender;
    return hook ? hook() : nullptr;
}

std::unique_ptr<QMimeData> CreateDragDataObject(QObject *Editor, const QRect &ColumnBlock)
{
    const auto &hook = EditorServices().CreateDragData;
    return hook ? hook(Editor, ColumnBlock) : nullptr;
}

bool DataObjectHasFormat(const QMimeData *Data, const QString &Format)
{
    return Data && Data->formats().contains(Format);
}

QString DataObjectText(const QMimeData *Data)
{
    return Data ? MimeDataText(Data) : QString();
}
