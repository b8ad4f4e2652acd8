#pragma once
// The printed page and the printing of a page range. TecCustomPrinter models a sheet: margins
// (stored in inches, shown in one of four units), orientation, a header and a footer of several
// lines, each cut at TAB into left, centre and right parts with "#field#" values substituted,
// their fonts, a colour mode, copies. What goes between header and footer, and where pages
// break, is a descendant's (the syntax printer).
//
// All geometry is in printer pixels from the corner of the printable area. The "system
// printer" is a QPrinter the component owns: a real printer, or a PDF file when an output file
// is named (tests and "print to file"). Without either, the metrics are the A4 600 dpi sheet
// and nothing is printed.

#include "engine/services/print/printcanvas.h"
#include "engine/services/print/printerinfo.h"
#include "platform/core/component.h"
#include "platform/core/graphicvalues.h"

#include <QMargins>
#include <QRect>
#include <QStringList>
#include <functional>
#include <memory>

class QPrinter;
class TPageSetupBaseDlg;

class TecCustomPrinter : public TComponent
{
    Q_OBJECT
    Q_PROPERTY(TPrintUnits Units READ Units WRITE SetUnits)
    Q_PROPERTY(double MarginLeft READ MarginLeft WRITE SetMarginLeft)
    Q_PROPERTY(double MarginRight READ MarginRight WRITE SetMarginRight)
    Q_PROPERTY(double MarginTop READ MarginTop WRITE SetMarginTop)
    Q_PROPERTY(double MarginBottom READ MarginBottom WRITE SetMarginBottom)
    Q_PROPERTY(
        TecPrinterInfo::TPrinterOrientation Orientation READ Orientation WRITE SetOrientation)
    Q_PROPERTY(QString Title READ Title WRITE SetTitle)
    Q_PROPERTY(TFont FontHeader READ FontHeader WRITE SetFontHeader)
    Q_PROPERTY(TFont FontFooter READ FontFooter WRITE SetFontFooter)
    Q_PROPERTY(QString Header READ Header WRITE SetHeader)
    Q_PROPERTY(QString Footer READ Footer WRITE SetFooter)
    Q_PROPERTY(QStringList Fields READ Fields WRITE SetFields)
    Q_PROPERTY(TPrintColorModeValue ColorMode READ ColorModeValue WRITE SetColorModeValue)
    Q_PROPERTY(bool FirstPageHeadline READ FirstPageHeadline WRITE SetFirstPageHeadline)
    Q_PROPERTY(int Copies READ Copies WRITE SetCopies)
    Q_CLASSINFO("Default.Units", "puInch")
    Q_CLASSINFO("Default.Orientation", "poPortrait")
    Q_CLASSINFO("Default.ColorMode", "cmRGB")
    Q_CLASSINFO("Default.FirstPageHeadline", "True")
    Q_CLASSINFO("Default.Copies", "1")

public:
    enum TPrintUnits {
        puMM,
        puCM,
        puInch,
        puThousandthsOfInches
    };
    Q_ENUM(TPrintUnits)
    // The colour mode as the text form names it.
    enum TPrintColorModeValue {
        cmRGB = ::cmRGB,
        cmGrayScale = ::cmGrayScale,
        cmBlackWhite = ::cmBlackWhite
    };
    Q_ENUM(TPrintColorModeValue)
    using TPrinterOrientation = TecPrinterInfo::TPrinterOrientation;

    using TPrintPageEvent = std::function<void(QObject *Sender, TCanvas &Canvas)>;
    using TGetFieldEvent
        = std::function<void(QObject *Sender, const QString &FieldName, QString &FieldValue)>;

    explicit TecCustomPrinter(TComponent *AOwner = nullptr);
    ~TecCustomPrinter() override;

    // --- the system printer ---
    QPrinter *Printer() const { return FPrinter.get(); }
    // Prints to this PDF file from now on (A4, 600 dpi, the A4 sheet's smallest margins); an
    // empty name goes back to the system's printer.
    void SetOutputFileName(const QString &FileName);
    // A real printer, or a PDF file named.
    bool PrinterInstalled() const;
    TecPrinterInfo &PrinterInfo() { return FInfo; }
    const TecPrinterInfo &PrinterInfo() const { return FInfo; }

    // --- properties ---
    TPrintUnits Units() const { return FUnits; }
    void SetUnits(TPrintUnits Value);
    double MarginLeft() const { return GetMargin(0); }
    void SetMarginLeft(double Value) { SetMargin(0, Value); }
    double MarginTop() const { return GetMargin(1); }
    void SetMarginTop(double Value) { SetMargin(1, Value); }
    double MarginRight() const { return GetMargin(2); }
    void SetMarginRight(double Value) { SetMargin(2, Value); }
    double MarginBottom() const { return GetMargin(3); }
    void SetMarginBottom(double Value) { SetMargin(3, Value); }
    // Index 0 left, 1 top, 2 right, 3 bottom, in inches.
    double MarginInches(int Index) const { return FMargins[Index]; }
    // The smallest margin the printer allows on that side, in inches.
    double MinMarginInches(int Index) const;
    TPrinterOrientation Orientation() const { return FOrientation; }
    void SetOrientation(TPrinterOrientation Value);
    QString Title() const { return FTitle; }
    void SetTitle(const QString &Value);
    TFont FontHeader() const { return FFontHeader; }
    void SetFontHeader(const TFont &Value);
    TFont FontFooter() const { return FFontFooter; }
    void SetFontFooter(const TFont &Value);
    QString Header() const { return FHeader; }
    void SetHeader(const QString &Value);
    QString Footer() const { return FFooter; }
    void SetFooter(const QString &Value);
    // name=value lines, sorted, duplicates dropped.
    QStringList Fields() const { return FFields; }
    void SetFields(const QStringList &Value);
    TPrintColorMode ColorMode() const { return FColorMode; }
    void SetColorMode(TPrintColorMode Value);
    TPrintColorModeValue ColorModeValue() const { return TPrintColorModeValue(FColorMode); }
    void SetColorModeValue(TPrintColorModeValue Value) { SetColorMode(TPrintColorMode(Value)); }
    bool FirstPageHeadline() const { return FFirstPageHeadline; }
    void SetFirstPageHeadline(bool Value);
    int Copies() const { return FCopies; }
    void SetCopies(int Value);

    // The page being printed; -1 outside PrintPages.
    int Page() const { return FPage; }
    int PageCount() { return GetPageCount(); }

    TPrintPageEvent OnBeforePrintPage;
    TPrintPageEvent OnAfterPrintPage;
    TGetFieldEvent OnGetField;

    // --- operations ---
    void Print();
    void PrintPages(int FromPage, int ToPage, bool DoRefresh);
    // Recomputes the pages once after a change.
    void UpdatePages();
    void Refresh() { FInvalid = true; }
    bool LayoutInvalid() const { return FInvalid; }
    // Runs the page setup dialog; True on OK (the dialog's values taken over).
    virtual bool PageSetup();
    // The dialog PageSetup shows; nil: none.
    virtual std::unique_ptr<TPageSetupBaseDlg> CreatePageSetupDialog();
    virtual void Assign(const TecCustomPrinter &Source);

    // One page on Canvas (printer pixels from the printable area's corner): header, footer,
    // content; nothing for a page outside 1..PageCount.
    virtual void PrintPage(TPrintCanvas &Canvas, int PageNum);
    QRect GetPageRect() const;
    QRect GetTextRect(TPrintCanvas &Canvas, int PageNum);
    // Band sizes: top the header's height, bottom the footer's, left and right 0 here.
    virtual QMargins GetMargins(TPrintCanvas &Canvas, int PageNum);
    // Kind 0 header, 1 footer.
    virtual void DrawMargin(TPrintCanvas &Canvas, const QRect &Rect, int Kind, int PageNum);
    virtual void ReplaceFields(QString &S, int PageNum);
    // Left, centre and right parts of a header or footer line.
    static void SplitHeaderLine(
        const QString &Line, QString &Left, QString &Centre, QString &Right);
    // The lines of a header or footer: a final line break adds no empty line.
    static QStringList BandLines(const QString &Text);
    // Margin conversions between inches and a unit.
    static double FromInches(double Inches, TPrintUnits Unit);
    static double ToInches(double Value, TPrintUnits Unit);

protected:
    virtual void PrintPageContent(
        TPrintCanvas &Canvas, int PageNum, const QRect &TextRect, const QMargins &Margins)
        = 0;
    virtual void CalcPages() = 0;
    virtual int GetPageCount() = 0;
    // Marks the layout invalid; every setter calls it.
    void Changed() { FInvalid = true; }
    virtual void DoBeforePrintPage(TPrintCanvas &Canvas);
    virtual void DoAfterPrintPage(TPrintCanvas &Canvas);

private:
    double GetMargin(int Index) const;
    void SetMargin(int Index, double Value);
    void DrawBandLine(TPrintCanvas &Canvas, const QRect &Rect, int Y, QString Line, int PageNum);

    std::unique_ptr<QPrinter> FPrinter;
    TecPrinterInfo FInfo;
    bool FInvalid = false;
    TPrintUnits FUnits = puInch;
    double FMargins[4];
    TPrinterOrientation FOrientation = TecPrinterInfo::poPortrait;
    QString FTitle;
    TFont FFontHeader;
    TFont FFontFooter;
    QString FHeader;
    QString FFooter;
    QStringList FFields;
    TPrintColorMode FColorMode = ::cmRGB;
    bool FFirstPageHeadline = true;
    int FCopies = 1;
    int FPage = -1;
    TPrintColorMode FSavedColorMode = ::cmRGB;
};

using TPrintUnits = TecCustomPrinter::TPrintUnits;
