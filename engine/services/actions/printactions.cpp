/*
 * Runs print, preview and page setup for an editor or for a printer set on the action.
 * GetTargetLink decides whether a run is possible, DoExecute either hands the command to the
 * editor or picks a printer through GetPrinter, and DoAction does the specific work. A True from
 * DoAction leads to OnExecuteOK. The fallback printer is shared, so it is bound to the current
 * editor on each run.
 */
#include "engine/services/actions/printactions.h"

#include "engine/memo/control/syntaxmemo.h"
#include "engine/memo/input/serviceclients.h"
#include "engine/services/actions/scopeexit.h"
#include "engine/services/print/previewform.h"
#include "engine/services/print/syntprinter.h"

#include <QCoreApplication>
#include <QPrintDialog>
#include <QPrinter>
#include <algorithm>
#include <memory>

namespace {

std::unique_ptr<TecSyntPrinter> &SharedPrinterSlot()
{
    static std::unique_ptr<TecSyntPrinter> slot;
    return slot;
}

// The syntax printer among the editor's clients; nil when none.
TecSyntPrinter *EditorsPrinter(const TCustomSyntaxMemo &Memo)
{
    // Null also when the editor's printer client is of another type, so this test is narrower than
    // the PrinterClient check in GetTargetLink.
    return dynamic_cast<TecSyntPrinter *>(PrinterClient(Memo));
}

} // namespace

TecSyntPrinter *SharedSyntPrinter()
{
    auto &slot = SharedPrinterSlot();
    if (!slot) {
        slot = std::make_unique<TecSyntPrinter>();
        // Qt calls the routine while the application object is being destroyed, so the printer
        // does not wait for static destruction. A later request would make a new one.
        if (QCoreApplication::instance())
            qAddPostRoutine([] { SharedPrinterSlot().reset(); });
    }
    return slot.get();
}

// --- TecBasePrintAction ---

TecBasePrintAction::TecBasePrintAction(QObject *Parent) : TecCommandAction(Parent) {}

TecCustomPrinter *TecBasePrintAction::SyntPrinter() const
{
    return qobject_cast<TecCustomPrinter *>(LinkComponent());
}

void TecBasePrintAction::SetSyntPrinter(TecCustomPrinter *Value)
{
    SetLinkComponent(Value);
}

QObject *TecBasePrintAction::GetTargetLink(TCustomSyntaxMemo *Editor)
{
    if (!Editor)
        return nullptr;
    if (Editor->IsCommandEnabled(GetCommand()))
        return Editor;
    // The editor's own printer said no (nothing to print).
    if (PrinterClient(*Editor))
        return nullptr;
    // Without one, the action's printer serves: there must be one, and text to print.
    if (!SyntPrinter() && !OnGetPrinter && !FAllowCreate)
        return nullptr;
    // Only printing needs text; the other commands stay available on an empty editor.
    if (GetCommand() == int(TEditorCommand::PrintAll) && Editor->TextLength() == 0)
        return nullptr;
    return Editor;
}

TecCustomPrinter *TecBasePrintAction::GetPrinter()
{
    TecCustomPrinter *printer = SyntPrinter();
    // The handler receives the action's printer by reference and may replace it or set it to null,
    // in which case the search goes on below.
    if (OnGetPrinter)
        OnGetPrinter(this, printer);
    if (!printer && SyntMemo())
        printer = EditorsPrinter(*SyntMemo());
    if (!printer && FAllowCreate)
        printer = SharedSyntPrinter();
    // Rebinding on every run makes a printer that last served another editor print this one.
    if (auto *synt = qobject_cast<TecSyntPrinter *>(printer); synt && SyntMemo())
        synt->SetSyntMemo(SyntMemo());
    return printer;
}

void TecBasePrintAction::DoExecute()
{
    // The editor's own syntax printer goes before the action's printer here. ExecuteCommand raises
    // OnExecuteOK itself, hence the return.
    if (RunsEditorCommand() && SyntMemo() && EditorsPrinter(*SyntMemo())) {
        ExecuteCommand();
        return;
    }
    TecCustomPrinter *printer = GetPrinter();
    if (printer && DoAction(*printer))
        TecBaseAction::DoExecute();
}

// --- TecPrintAction ---

TecPrintAction::TecPrintAction(QObject *Parent) : TecBasePrintAction(Parent)
{
    SetCommand(int(TEditorCommand::PrintAll));
}

bool TecPrintAction::DoAction(TecCustomPrinter &Printer)
{
    // Pages are laid out first because the page count sets the range the dialog offers.
    Printer.UpdatePages();
    TPrintRequest request;
    request.MinPage = request.FromPage = 1;
    request.MaxPage = request.ToPage = std::max(1, Printer.PageCount());
    const QString printerBefore = Printer.Printer()->printerName();
    const QString fileBefore = Printer.Printer()->outputFileName();
    const bool accepted
        = FDialogStep ? FDialogStep(Printer, request) : ShowPrintDialog(Printer, request);
    if (!accepted)
        return false;
    // Another printer or output file can change the page layout, so the pages are counted again
    // before the range is applied.
    if (Printer.Printer()->printerName() != printerBefore
        || Printer.Printer()->outputFileName() != fileBefore) {
        Printer.Refresh();
        Printer.UpdatePages();
    }
    const int pages = Printer.PageCount();
    // The count may have changed since the dialog, and the range may be reversed. With 10 pages, 4
    // to 20 becomes 4 to 10, and 8 to 3 becomes 8 to 8.
    const int from = std::clamp(request.FromPage, 1, std::max(1, pages));
    const int to = std::clamp(request.ToPage, from, std::max(1, pages));
    // One job holds every copy, one after the other: separate jobs to a file would each
    // overwrite the last.
    const int savedCopies = Printer.Copies();
    // The chosen copies hold for this job; the printer's own setting comes back afterwards.
    TScopeExit restore([&] { Printer.SetCopies(savedCopies); });
    Printer.SetCopies(std::max(1, request.Copies));
    Printer.PrintPages(from, to, false);
    return true;
}

bool TecPrintAction::ShowPrintDialog(TecCustomPrinter &Printer, TPrintRequest &Request)
{
    std::unique_ptr<QPrintDialog> temporary;
    QPrintDialog *dialog = FPrintDialog;
    // A caller's dialog that has been destroyed reads as null here, so a temporary one takes its
    // place.
    if (!dialog) {
        temporary = std::make_unique<QPrintDialog>(Printer.Printer());
        dialog = temporary.get();
    }
    dialog->setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog->setMinMax(Request.MinPage, Request.MaxPage);
    dialog->setFromTo(Request.FromPage, Request.ToPage);
    if (dialog->exec() != QDialog::Accepted)
        return false;
    QPrinter *printer = dialog->printer();
    // Without a page range the request keeps the full range it came with; QPrinter reports 0 for a
    // from page that is not set.
    if (dialog->printRange() == QAbstractPrintDialog::PageRange && printer->fromPage() > 0) {
        Request.FromPage = printer->fromPage();
        Request.ToPage = printer->toPage();
    }
    // The component prints the copies itself; the device prints each page once.
    Request.Copies = std::max(1, printer->copyCount());
    // Left at 3, the device would repeat each of the component's 3 copies and give 9.
    printer->setCopyCount(1);
    return true;
}

// --- TecPreviewAction ---

TecPreviewAction::TecPreviewAction(QObject *Parent) : TecBasePrintAction(Parent)
{
    SetCommand(int(TEditorCommand::PrintPreview));
}

bool TecPreviewAction::DoAction(TecCustomPrinter &Printer)
{
    if (FPreviewStep)
        FPreviewStep(Printer);
    else
        ShowSyntPreviewForm(Printer);
    // The preview counts as done however its window was closed.
    return true;
}

// --- TecPageSetupAction ---

TecPageSetupAction::TecPageSetupAction(QObject *Parent) : TecBasePrintAction(Parent)
{
    SetCommand(int(TEditorCommand::PageSetup));
    // Without a printer from the action, its handler or the editor, page setup is disabled instead
    // of falling back to the shared printer.
    FAllowCreate = false;
}

bool TecPageSetupAction::DoAction(TecCustomPrinter &Printer)
{
    return Printer.PageSetup();
}
