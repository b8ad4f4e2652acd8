#pragma once
// What the engine asks of the editor services (dialogs, find and replace, printing, export,
// the key-mapping editor, command hooks, the hint renderer). The services live in a later
// layer and register their implementations here at start-up; until they do, every call does
// nothing and answers False (or no object), so the engine builds and runs on its own.

#include <QList>
#include <QMimeData>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QObject;
class QPixmap;
class QWidget;
class TCanvas;
class TComponent;
class TFont;
class TStylesCollection;

// A client of an editor that sees every command passing through it. Registered clients are
// asked in registration order; a hook that sets Handled in BeforeCommand stops the command.
class IecCommandHook
{
public:
    virtual ~IecCommandHook() = default;
    virtual void BeforeCommand(int Command, void *Data, bool &Handled) = 0;
    virtual void AfterCommand(int Command, void *Data, bool &Handled) = 0;
    virtual void IsCommandEnabled(int Command, void *Data, bool &Enabled) = 0;
};

// A find or replace dialog component bound to one editor, found among its clients.
class IecFindDialog
{
public:
    virtual ~IecFindDialog() = default;
    // Empty: nothing to search for.
    virtual QString FindText() const = 0;
    virtual void SetFindText(const QString &Value) = 0;
    // A replace dialog replaces as well as finds in the calls below.
    virtual bool IsReplaceDialog() const = 0;
    // Shows the dialog (nothing without a bound editor) and runs the search asked for.
    virtual void Execute() = 0;
    virtual void FindNext() = 0;
    virtual void FindPrev() = 0;
    virtual void FindAll() = 0;
    virtual void FindFirst() = 0;
    virtual void FindLast() = 0;
    virtual void SearchAgain() = 0;
};

// The printer component registered with an editor.
class IecSyntPrinter
{
public:
    virtual ~IecSyntPrinter() = default;
    virtual bool PrintSelection() const = 0;
    virtual void SetPrintSelection(bool Value) = 0;
    // Refreshes the page layout and prints every page.
    virtual void Print() = 0;
    // True when the page setup was confirmed (and taken over).
    virtual bool PageSetup() = 0;
};

// What the save operations of an exporter export first: nothing (what the last export
// produced), the whole text or the selection.
enum TExportType {
    etCustom,
    etAllText,
    etSelection
};
enum TExportFormat {
    efPlainText,
    efRTF,
    efHTML
};

// An exporter the editor creates for one copy or save and frees after use.
class IecSyntExport
{
public:
    virtual ~IecSyntExport() = default;
    // The editor whose text, styles and selection are exported.
    virtual void SetSyntMemo(QObject *Editor) = 0;
    virtual void SetExportType(TExportType Value) = 0;
    // The editor's column block (left and right columns, top and bottom lines), exported by
    // ExportSelection while the selection is in column mode.
    virtual void SetColumnBlock(const QRect &Block) = 0;
    virtual void ExportAll() = 0;
    virtual void ExportSelection() = 0;
    // Offset and length in the editor's text.
    virtual void ExportRange(int Start, int Length) = 0;
    virtual void ExportBlock(const QRect &Block) = 0;
    virtual QString GetExportData() const = 0;
    virtual void SaveToFile(const QString &FileName) = 0;
    virtual void SaveToClipboard() = 0;
};

// The frame that edits a key mapping in place (the caller passes a copy), shown by
// ShowFrameModal.
class IecKeyMappingEditor
{
public:
    virtual ~IecKeyMappingEditor() = default;
    virtual QWidget *Frame() = 0;
    virtual void SetKeyMapping(TComponent *Value) = 0;
    virtual void SetIsDesign(bool Value) = 0;
};

// Draws the formatted items of the hint window: one item per line, "\S<n>\" style switches,
// "\I<n>\" images, "\T\" column breaks.
class IecComplexRender
{
public:
    virtual ~IecComplexRender() = default;
    virtual void SetCanvas(TCanvas *Canvas) = 0;
    // Not copied: the caller keeps the font and the styles alive.
    virtual void SetFont(const TFont *Font) = 0;
    virtual void SetImages(const QList<QPixmap> *Images) = 0;
    virtual void SetStyles(TStylesCollection *Styles) = 0;
    virtual void SetColumnSpace(int Value) = 0;
    virtual void SetItems(const QStringList &Items) = 0;
    virtual QStringList Items() const = 0;
    virtual int GetWidth() = 0;
    virtual int GetHeight() = 0;
    virtual int VisibleCount() const = 0;
    virtual int ItemHeight(int Index) = 0;
    virtual void DrawItem(int Index, const QRect &Rect, bool FixedColors) = 0;
};

// The registered services; an unset member is a service that is not there.
struct TEditorServices
{
    // The syntax-highlighting dialog and the lexer properties dialog on a copy of Lexer:
    // True when confirmed and the copy was assigned back.
    std::function<bool(TComponent *Lexer)> CustomizeSyntax;
    std::function<bool(TComponent *Lexer)> CustomizeLexer;
    // The lexer library dialog.
    std::function<bool(TComponent *Library)> CustomizeLibrary;
    // The style list editor on Styles (already a copy); adding and deleting styles only
    // with AllowListOper. True when confirmed.
    std::function<bool(TStylesCollection *Styles, bool AllowListOper)> CustomizeStyles;
    // Line and Col are 1-based; changed only when confirmed.
    std::function<bool(int &Line, int &Col, int LineCount)> ShowGotoLineDlg;
    std::function<void(IecSyntPrinter *Printer)> ShowSyntPreviewForm;
    std::function<std::unique_ptr<IecSyntExport>(TExportFormat Format)> CreateExporter;
    std::function<std::unique_ptr<IecKeyMappingEditor>()> CreateKeyMappingEditor;
    std::function<std::unique_ptr<IecComplexRender>()> CreateComplexRender;
    // The data a drag of the editor's selection carries (plain text, block type, RTF);
    // ColumnBlock is the selection's block when it is in column mode.
    std::function<std::unique_ptr<QMimeData>(QObject *Editor, const QRect &ColumnBlock)>
        CreateDragData;
};

// The one registry. The services fill it at start-up; tests reset it.
TEditorServices &EditorServices();
void ResetEditorServices();

// The calls the engine makes; each answers False (or nil) when the service is not registered.
bool CustomizeSyntaxDlg(TComponent *Lexer);
bool CustomizeLexerDlg(TComponent *Lexer);
bool CustomizeLibraryDlg(TComponent *Library);
bool CustomizeStylesDlg(TStylesCollection *Styles, bool AllowListOper);
bool ShowGotoLineDlg(int &Line, int &Col, int LineCount);
void ShowSyntPreviewForm(IecSyntPrinter *Printer);
std::unique_ptr<IecSyntExport> CreateSyntExporter(TExportFormat Format);
std::unique_ptr<IecKeyMappingEditor> CreateKeyMappingEditor();
std::unique_ptr<IecComplexRender> CreateComplexRender();
std::unique_ptr<QMimeData> CreateDragDataObject(QObject *Editor, const QRect &ColumnBlock);

// What another program's drag offers. Format is listed by the data object.
bool DataObjectHasFormat(const QMimeData *Data, const QString &Format);
// The text offered (Unicode preferred); empty when none.
QString DataObjectText(const QMimeData *Data);
