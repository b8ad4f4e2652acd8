#pragma once
// Print actions: print (through a print dialog for the page range and the copies), print
// preview and page setup. The printer is the action's SyntPrinter, else what OnGetPrinter
// gives, else the syntax printer bound to the editor, else (print and preview only) one syntax
// printer shared by every action of the program.

#include "engine/services/actions/editactions.h"

#include <QPointer>
#include <functional>

#include <QPrintDialog>
class TecCustomPrinter;
class TecSyntPrinter;

class TecBasePrintAction : public TecCommandAction
{
    Q_OBJECT

public:
    using TGetPrinterEvent = std::function<void(QObject *Sender, TecCustomPrinter *&Printer)>;

    explicit TecBasePrintAction(QObject *Parent = nullptr);

    TecCustomPrinter *SyntPrinter() const;
    void SetSyntPrinter(TecCustomPrinter *Value);
    // Whether the shared printer may serve when no other printer is found.
    bool AllowCreate() const { return FAllowCreate; }
    void SetAllowCreate(bool Value) { FAllowCreate = Value; }

    TGetPrinterEvent OnGetPrinter;

    QObject *GetTargetLink(TCustomSyntaxMemo *Editor) override;

protected:
    void DoExecute() override;
    // The printer for this run; nil: none.
    virtual TecCustomPrinter *GetPrinter();
    // The work on the printer; True when done (OnExecuteOK follows).
    virtual bool DoAction(TecCustomPrinter &Printer) = 0;
    // Whether an editor with a syntax printer of its own runs the command through it instead.
    virtual bool RunsEditorCommand() const { return true; }

    bool FAllowCreate = true;
};

// What the print dialog asks and answers: the pages to print and the number of copies.
struct TPrintRequest
{
    int MinPage = 1;
    int MaxPage = 1;
    int FromPage = 1;
    int ToPage = 1;
    int Copies = 1;
};

class TecPrintAction : public TecBasePrintAction
{
    Q_OBJECT

public:
    // Shows the dialog for Printer and fills Request; False when cancelled.
    using TPrintDialogStep = std::function<bool(TecCustomPrinter &Printer, TPrintRequest &Request)>;

    explicit TecPrintAction(QObject *Parent = nullptr);

    // A print dialog of the caller's (not owned); empty: a dialog made for each run.
    QPrintDialog *PrintDialog() const { return FPrintDialog; }
    void SetPrintDialog(QPrintDialog *Value) { FPrintDialog = Value; }
    // Replaces the dialog step (tests, or a program with a dialog of its own); an empty
    // function goes back to the QPrintDialog.
    void SetPrintDialogStep(TPrintDialogStep Step) { FDialogStep = std::move(Step); }

protected:
    bool DoAction(TecCustomPrinter &Printer) override;
    // The print command of the editor prints without asking: this action always asks.
    bool RunsEditorCommand() const override { return false; }

private:
    bool ShowPrintDialog(TecCustomPrinter &Printer, TPrintRequest &Request);

    QPointer<QPrintDialog> FPrintDialog;
    TPrintDialogStep FDialogStep;
};

class TecPreviewAction : public TecBasePrintAction
{
    Q_OBJECT

public:
    using TPreviewStep = std::function<void(TecCustomPrinter &Printer)>;

    explicit TecPreviewAction(QObject *Parent = nullptr);
    // Replaces the preview window (tests); an empty function goes back to it.
    void SetPreviewStep(TPreviewStep Step) { FPreviewStep = std::move(Step); }

protected:
    bool DoAction(TecCustomPrinter &Printer) override;

private:
    TPreviewStep FPreviewStep;
};

class TecPageSetupAction : public TecBasePrintAction
{
    Q_OBJECT

public:
    explicit TecPageSetupAction(QObject *Parent = nullptr);

protected:
    bool DoAction(TecCustomPrinter &Printer) override;
};

// The printer the print actions share when they have none: made on first use, freed with the
// application object.
TecSyntPrinter *SharedSyntPrinter();
