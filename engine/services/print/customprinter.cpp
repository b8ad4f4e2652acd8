/*
 * Lays out and prints sheets with margins, a header and a footer, leaving page breaks and body to
 * a descendant through CalcPages, GetPageCount and PrintPageContent. Setters store values and set
 * FInvalid; UpdatePages later reads the printer's metrics, raises margins that are too small and
 * recalculates once. PrintPages runs UpdatePages, opens the painter and calls PrintPage for each
 * page of each copy, which draws the two bands and hands the remaining rectangle to the
 * descendant. Band text goes through BandLines, ReplaceFields and SplitHeaderLine on its way to
 * the canvas. Margins are held in inches and become pixels only through the resolution in FInfo.
 */
#include "engine/services/print/customprinter.h"

#include "engine/services/print/pagesetupdlg.h"
#include "platform/core/runtime.h"

#include <QDateTime>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>
#include <cmath>

namespace {

TFont DefaultBandFont()
{
    TFont font;
    font.SetName(QStringLiteral("Courier New"));
    font.SetSize(10);
    return font;
}

// Restores a canvas's colour mode and fires the after-page event however the page ends.
class TPageScope
{
public:
    // End runs when the scope is left, by return or by exception. It must not throw itself, as an
    // exception leaving a destructor ends the program.
    explicit TPageScope(std::function<void()> End) : FEnd(std::move(End)) {}
    ~TPageScope() { FEnd(); }
    // A copy would run End a second time.
    TPageScope(const TPageScope &) = delete;
    TPageScope &operator=(const TPageScope &) = delete;

private:
    std::function<void()> FEnd;
};

} // namespace

TecCustomPrinter::TecCustomPrinter(TComponent *AOwner)
    : TComponent(AOwner),
      FPrinter(std::make_unique<QPrinter>(QPrinter::HighResolution)),
      FFontHeader(DefaultBandFont()),
      FFontFooter(DefaultBandFont())
{
    FInfo.Update(nullptr, FOrientation, true);
    // Index order is left, top, right, bottom, so even indexes are horizontal and odd ones
    // vertical; the margin methods choose the resolution by that.
    FMargins[0] = 130.0 / 600;
    FMargins[1] = 150.0 / 600;
    FMargins[2] = 154.0 / 600;
    FMargins[3] = 121.0 / 600;
}

TecCustomPrinter::~TecCustomPrinter() = default;

void TecCustomPrinter::SetOutputFileName(const QString &FileName)
{
    if (FileName.isEmpty()) {
        // Replacing the object drops the PDF settings in one go. A pointer taken earlier from
        // Printer is dangling after this.
        FPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
    } else {
        FPrinter->setOutputFormat(QPrinter::PdfFormat);
        FPrinter->setOutputFileName(FileName);
        FPrinter->setResolution(600);
        FPrinter->setFullPage(false);
        // The smallest margins of the A4 sheet the layout falls back to, so a PDF page and
        // the page computed without a printer are alike.
        FPrinter->setPageLayout(QPageLayout(QPageSize(QPageSize::A4),
            FOrientation == TecPrinterInfo::poLandscape ? QPageLayout::Landscape
                                                        : QPageLayout::Portrait,
            QMarginsF(130.0 / 600, 150.0 / 600, 154.0 / 600, 121.0 / 600), QPageLayout::Inch));
    }
    Changed();
}

bool TecCustomPrinter::PrinterInstalled() const
{
    // PDF format alone is not enough: without a file name there is nowhere to print to.
    if (FPrinter->outputFormat() == QPrinter::PdfFormat)
        return !FPrinter->outputFileName().isEmpty();
    return !QPrinterInfo::availablePrinterNames().isEmpty();
}

// ToInches is the inverse and must keep the same factors: half an inch is 12.7 mm, 1.27 cm or 500
// thousandths.
double TecCustomPrinter::FromInches(double Inches, TPrintUnits Unit)
{
    switch (Unit) {
    case puMM:
        return Inches * 25.4;
    case puCM:
        return Inches * 2.54;
    case puThousandthsOfInches:
        return Inches * 1000;
    case puInch:
        break;
    }
    return Inches;
}

double TecCustomPrinter::ToInches(double Value, TPrintUnits Unit)
{
    switch (Unit) {
    case puMM:
        return Value / 25.4;
    case puCM:
        return Value / 2.54;
    case puThousandthsOfInches:
        return Value / 1000;
    case puInch:
        break;
    }
    return Value;
}

double TecCustomPrinter::GetMargin(int Index) const
{
    return FromInches(FMargins[Index], FUnits);
}

double TecCustomPrinter::MinMarginInches(int Index) const
{
    const QMargins &m = FInfo.MinMargin;
    const int side[4] = {m.left(), m.top(), m.right(), m.bottom()};
    const int dpi = Index % 2 == 0 ? FInfo.Inch.x() : FInfo.Inch.y();
    // The lower bound of 1 avoids a division by zero when no resolution is known. A smallest
    // margin of 130 pixels at 600 dpi gives about 0.217 inches.
    return double(side[Index]) / std::max(dpi, 1);
}

void TecCustomPrinter::SetMargin(int Index, double Value)
{
    // A margin the printer cannot print takes the smallest one it can, so what is stored is
    // what will be printed.
    const double inches = ToInches(Value, FUnits);
    const int dpi = Index % 2 == 0 ? FInfo.Inch.x() : FInfo.Inch.y();
    const QMargins &m = FInfo.MinMargin;
    const int side[4] = {m.left(), m.top(), m.right(), m.bottom()};
    // The comparison is made in pixels. With 600 dpi and a smallest left margin of 130 pixels, 5
    // mm is about 118 pixels and too small, so 130 / 600 inches is stored and reads back as about
    // 5.5 mm.
    FMargins[Index] = inches * dpi >= side[Index] ? inches : MinMarginInches(Index);
    Changed();
}

void TecCustomPrinter::SetUnits(TPrintUnits Value)
{
    // The stored margins stay in inches; only the numbers that the margin properties take and
    // return change.
    FUnits = Value;
    Changed();
}

void TecCustomPrinter::SetOrientation(TPrinterOrientation Value)
{
    // The printer must be told as well, because UpdatePages reads the orientation back from it and
    // would otherwise undo the change.
    if (PrinterInstalled())
        FPrinter->setPageOrientation(
            Value == TecPrinterInfo::poLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    FOrientation = Value;
    Changed();
}

void TecCustomPrinter::SetTitle(const QString &Value)
{
    FTitle = Value;
    Changed();
}

void TecCustomPrinter::SetFontHeader(const TFont &Value)
{
    FFontHeader = Value;
    Changed();
}

void TecCustomPrinter::SetFontFooter(const TFont &Value)
{
    FFontFooter = Value;
    Changed();
}

void TecCustomPrinter::SetHeader(const QString &Value)
{
    FHeader = Value;
    Changed();
}

void TecCustomPrinter::SetFooter(const QString &Value)
{
    FFooter = Value;
    Changed();
}

void TecCustomPrinter::SetFields(const QStringList &Value)
{
    // Whole lines are compared, not just names, so "A=1" and "A=2" both stay and ReplaceFields
    // uses the first. Sorting puts equal lines next to each other, which lets the loop find
    // duplicates by looking at the last kept line only; the stable sort keeps the one given first.
    QStringList sorted = Value;
    std::stable_sort(sorted.begin(), sorted.end(),
        [](const QString &A, const QString &B) { return AnsiCompareText(A, B) < 0; });
    FFields.clear();
    for (const QString &s : sorted)
        if (FFields.isEmpty() || AnsiCompareText(FFields.last(), s) != 0)
            FFields << s;
    Changed();
}

void TecCustomPrinter::SetColorMode(TPrintColorMode Value)
{
    FColorMode = Value;
    Changed();
}

void TecCustomPrinter::SetFirstPageHeadline(bool Value)
{
    if (Value == FFirstPageHeadline)
        return;
    FFirstPageHeadline = Value;
    Changed();
}

void TecCustomPrinter::SetCopies(int Value)
{
    FCopies = Value;
    Changed();
}

void TecCustomPrinter::Print()
{
    // The layout is marked stale before the page count is asked for, so DoRefresh can be false
    // below.
    Refresh();
    PrintPages(1, PageCount(), false);
}

// Pages are numbered from 1 and ToPage is included. Without a printer it returns silently, while a
// printer that cannot be opened raises.
void TecCustomPrinter::PrintPages(int FromPage, int ToPage, bool DoRefresh)
{
    if (!PrinterInstalled())
        return;
    if (DoRefresh)
        Refresh();
    // This comes before the painter is opened, as it settles the orientation passed to the printer
    // and the resolution given to the canvas.
    UpdatePages();
    FPrinter->setPageOrientation(FOrientation == TecPrinterInfo::poLandscape
            ? QPageLayout::Landscape
            : QPageLayout::Portrait);
    FPrinter->setDocName(FTitle);
    // The loop below repeats the pages itself, so the printer must not multiply them again.
    FPrinter->setCopyCount(1);
    QPainter painter;
    if (!painter.begin(FPrinter.get()))
        throw Exception(QStringLiteral("Printing failed: the printer could not be opened"));
    // Ends the job and resets FPage even when a page raises. The canvas is declared after this
    // scope, so it is destroyed while the painter is still active.
    TPageScope end([&] {
        painter.end();
        FPage = -1;
    });
    TPrintCanvas canvas(&painter);
    canvas.SetFontResolution(FInfo.Inch.x());
    // Copies come out collated: pages 2 to 3 in two copies print as 2, 3, 2, 3. A new page is
    // started only between pages, three times here, so no blank sheet follows the last one.
    for (int copy = 1; copy <= FCopies; ++copy) {
        for (int page = FromPage; page <= ToPage; ++page) {
            FPage = page;
            PrintPage(canvas, page);
            if (page < ToPage)
                FPrinter->newPage();
        }
        if (copy < FCopies)
            FPrinter->newPage();
    }
}

void TecCustomPrinter::UpdatePages()
{
    if (!FInvalid)
        return;
    const bool installed = PrinterInstalled();
    // An installed printer's own orientation wins over the stored one, so a change made directly
    // on the QPrinter is picked up.
    if (installed)
        FOrientation = FPrinter->pageLayout().orientation() == QPageLayout::Landscape
            ? TecPrinterInfo::poLandscape
            : TecPrinterInfo::poPortrait;
    FInfo.Update(installed ? FPrinter.get() : nullptr, FOrientation, false);
    // The margins are kept in what the new metrics allow.
    for (int i = 0; i < 4; ++i)
        FMargins[i] = std::max(FMargins[i], MinMarginInches(i));
    // Runs after orientation, metrics and margins are final. FInvalid is cleared only afterwards,
    // so if this raises, the next call tries again.
    CalcPages();
    FInvalid = false;
}

bool TecCustomPrinter::PageSetup()
{
    std::unique_ptr<TPageSetupBaseDlg> dialog = CreatePageSetupDialog();
    if (!dialog)
        return false;
    // The dialog is filled from this object, and its values are read back only on OK, so
    // cancelling changes nothing.
    dialog->SetParams(*this);
    if (dialog->exec() != QDialog::Accepted)
        return false;
    dialog->GetParams(*this);
    return true;
}

std::unique_ptr<TPageSetupBaseDlg> TecCustomPrinter::CreatePageSetupDialog()
{
    return nullptr;
}

// Title, fields, colour mode, copies, events and the printer itself are not taken over. The
// margins are copied without SetMargin's check; the next UpdatePages raises those too small for
// this printer.
void TecCustomPrinter::Assign(const TecCustomPrinter &Source)
{
    std::copy(std::begin(Source.FMargins), std::end(Source.FMargins), std::begin(FMargins));
    FUnits = Source.FUnits;
    // The setter is used, not a plain assignment, so that this object's printer turns too.
    SetOrientation(Source.FOrientation);
    FFontHeader = Source.FFontHeader;
    FFontFooter = Source.FFontFooter;
    FFooter = Source.FFooter;
    FHeader = Source.FHeader;
    FFirstPageHeadline = Source.FFirstPageHeadline;
    Changed();
}

QRect TecCustomPrinter::GetPageRect() const
{
    const TecPrinterInfo &i = FInfo;
    // Margins count from the paper's edge but coordinates from the printable area, so the
    // unprintable strip is subtracted: 1 inch at 600 dpi with a 130-pixel strip starts at 470. On
    // the right, a print width of 4700 and a strip of 154 give 4700 + 154 - 600 = 4254.
    const int left = int(Round(FMargins[0] * i.Inch.x())) - i.MinMargin.left();
    const int top = int(Round(FMargins[1] * i.Inch.y())) - i.MinMargin.top();
    const int right = i.PrintSize.x() + i.MinMargin.right() - int(Round(FMargins[2] * i.Inch.x()));
    const int bottom
        = i.PrintSize.y() + i.MinMargin.bottom() - int(Round(FMargins[3] * i.Inch.y()));
    // QRect's corner points are both inside the rectangle, hence the -1 on right and bottom.
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

QRect TecCustomPrinter::GetTextRect(TPrintCanvas &Canvas, int PageNum)
{
    QRect r = GetPageRect();
    // The same condition as in PrintPage: page 1 has no bands when FFirstPageHeadline is off. The
    // two must stay alike, or the reported text area differs from the printed one.
    if (PageNum != 1 || FFirstPageHeadline) {
        const QMargins m = GetMargins(Canvas, PageNum);
        r.adjust(m.left(), m.top(), -m.right(), -m.bottom());
    }
    return r;
}

QStringList TecCustomPrinter::BandLines(const QString &Text)
{
    if (Text.isEmpty())
        return {};
    QString s = Text;
    // Windows and old Mac line breaks become plain line feeds first, so "a\r\nb\n" gives "a" and
    // "b", and a lone line break gives one empty line.
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    QStringList lines = s.split(u'\n');
    if (s.endsWith(u'\n'))
        lines.removeLast();
    return lines;
}

// An empty band takes no height at all. The call leaves the canvas with a band's font selected, so
// code drawing afterwards has to set its own.
QMargins TecCustomPrinter::GetMargins(TPrintCanvas &Canvas, int PageNum)
{
    Q_UNUSED(PageNum);
    QMargins m;
    if (!FFooter.isEmpty()) {
        Canvas.SetFont(FFontFooter);
        m.setBottom(
            int(BandLines(FFooter).size()) * (Canvas.TextHeight(QStringLiteral("W")) + 1) + 10);
    }
    if (!FHeader.isEmpty()) {
        Canvas.SetFont(FFontHeader);
        // One spare pixel per line plus the 10-pixel gap to the text that DrawMargin leaves: two
        // lines of height 100 need 2 * 101 + 10 = 212.
        m.setTop(
            int(BandLines(FHeader).size()) * (Canvas.TextHeight(QStringLiteral("W")) + 1) + 10);
    }
    return m;
}

void TecCustomPrinter::PrintPage(TPrintCanvas &Canvas, int PageNum)
{
    // Checked before the events, so a page out of range fires neither of them.
    if (PageNum < 1 || PageNum > PageCount())
        return;
    DoBeforePrintPage(Canvas);
    // Declared right after the before-page step, so the after-page step follows even if drawing
    // raises.
    TPageScope after([&] { DoAfterPrintPage(Canvas); });
    QRect r = GetPageRect();
    QMargins m;
    if (PageNum != 1 || FFirstPageHeadline) {
        m = GetMargins(Canvas, PageNum);
        if (m.top() > 0) {
            DrawMargin(Canvas,
                QRect(QPoint(r.left(), r.top()), QPoint(r.right(), r.top() + m.top() - 1)), 0,
                PageNum);
            // DrawMargin leaves its clip set; without the reset the footer and the body would be
            // cut to the header's rectangle.
            Canvas.ResetClip();
        }
        if (m.bottom() > 0) {
            DrawMargin(Canvas,
                QRect(QPoint(r.left(), r.bottom() + 1 - m.bottom()), QPoint(r.right(), r.bottom())),
                1, PageNum);
            Canvas.ResetClip();
        }
        // Only top and bottom move here; left and right margins from an override reach the
        // descendant through the margins passed on.
        r.setTop(r.top() + m.top());
        r.setBottom(r.bottom() - m.bottom());
    }
    PrintPageContent(Canvas, PageNum, r, m);
}

void TecCustomPrinter::DrawBandLine(
    TPrintCanvas &Canvas, const QRect &Rect, int Y, QString Line, int PageNum)
{
    // Fields are replaced before the split, so a TAB inside a value also separates parts. Line is
    // passed by value because it is changed here.
    ReplaceFields(Line, PageNum);
    QString left, centre, right;
    SplitHeaderLine(Line, left, centre, right);
    // One past the last pixel, unlike QRect::right(). In a band from 0 with width 1000, a text 200
    // wide starts at 400 when centred and at 800 on the right.
    const int rectRight = Rect.left() + Rect.width();
    if (!left.isEmpty())
        Canvas.TextOut(Rect.left(), Y, left);
    if (!centre.isEmpty())
        Canvas.TextOut((Rect.left() + rectRight - Canvas.TextWidth(centre)) / 2, Y, centre);
    if (!right.isEmpty())
        Canvas.TextOut(rectRight - Canvas.TextWidth(right), Y, right);
}

void TecCustomPrinter::DrawMargin(TPrintCanvas &Canvas, const QRect &Rect, int Kind, int PageNum)
{
    if (Kind != 0 && Kind != 1)
        return;
    Canvas.SetClipRect(Rect);
    Canvas.SetBrushStyle(TBrush::bsClear);
    if (Kind == 0) {
        Canvas.SetFont(FFontHeader);
        const QStringList lines = BandLines(FHeader);
        // The header is drawn from its last line upwards, keeping the 10-pixel gap above the body.
        // Lines that do not fit are clipped at the top.
        int y = Rect.top() + Rect.height() - 10;
        for (qsizetype i = lines.size() - 1; i >= 0; --i) {
            y -= Canvas.TextHeight(QStringLiteral("W"));
            DrawBandLine(Canvas, Rect, y, lines[i], PageNum);
        }
    } else {
        Canvas.SetFont(FFontFooter);
        // The footer mirrors this: the gap comes first, then the lines run downwards.
        int y = Rect.top() + 10;
        for (const QString &line : BandLines(FFooter)) {
            DrawBandLine(Canvas, Rect, y, line, PageNum);
            y += Canvas.TextHeight(QStringLiteral("W"));
        }
    }
}

void TecCustomPrinter::SplitHeaderLine(
    const QString &Line, QString &Left, QString &Centre, QString &Right)
{
    const qsizetype first = Line.indexOf(u'\t');
    if (first < 0) {
        Left = Line;
        Centre.clear();
        Right.clear();
        return;
    }
    Left = Line.left(first);
    const qsizetype second = Line.indexOf(u'\t', first + 1);
    if (second < 0) {
        Centre = Line.mid(first + 1);
        Right.clear();
        return;
    }
    Centre = Line.mid(first + 1, second - first - 1);
    // Only the first two TABs separate; any later one stays in the right part.
    Right = Line.mid(second + 1);
}

void TecCustomPrinter::ReplaceFields(QString &S, int PageNum)
{
    // From the end backwards, so inserted values are never scanned again.
    qsizetype pending = -1;
    // Marks are paired from the right, so with an odd number the leftmost stays as text: on page
    // 3, "#1: #Page#" becomes "#1: 3".
    for (qsizetype p = S.size() - 1; p >= 0; --p) {
        if (S[p] != u'#')
            continue;
        if (pending < 0) {
            pending = p;
            continue;
        }
        const QString name = S.mid(p + 1, pending - p - 1);
        if (name.isEmpty()) {
            // Two marks in a row stand for a single "#".
            S.remove(p, 1);
        } else {
            QString value;
            bool found = false;
            // The user's fields are searched first, so one named Page hides the built-in value.
            for (const QString &field : FFields) {
                const qsizetype eq = field.indexOf(u'=');
                if (eq >= 0 && AnsiSameText(field.left(eq), name)) {
                    value = field.mid(eq + 1);
                    found = true;
                    break;
                }
            }
            if (!found) {
                const QDateTime now = QDateTime::currentDateTime();
                const QLocale locale;
                // The locale's long time without its time zone: hours, minutes and seconds.
                const QString timeFormat
                    = locale.timeFormat(QLocale::LongFormat).remove(u't').trimmed();
                if (SameText(name, QStringLiteral("Page")))
                    value = IntToStr(PageNum);
                else if (SameText(name, QStringLiteral("PageCount")))
                    value = IntToStr(PageCount());
                else if (SameText(name, QStringLiteral("Title")))
                    value = FTitle;
                else if (SameText(name, QStringLiteral("Time")))
                    value = locale.toString(now.time(), timeFormat);
                else if (SameText(name, QStringLiteral("Date")))
                    value = locale.toString(now.date(), QLocale::ShortFormat);
                else if (SameText(name, QStringLiteral("DateTime")))
                    value = locale.toString(now.date(), QLocale::ShortFormat) + u' '
                        + locale.toString(now.time(), timeFormat);
            }
            // The handler is called for found and unknown names alike and has the last word. An
            // unknown name it leaves alone is replaced by nothing.
            if (OnGetField)
                OnGetField(this, name, value);
            // The length covers both marks: with them at 4 and 9, six characters are replaced.
            S.replace(p, pending - p + 1, value);
        }
        pending = -1;
    }
}

void TecCustomPrinter::DoBeforePrintPage(TPrintCanvas &Canvas)
{
    // There is one saved mode only, so each call must be followed by DoAfterPrintPage before the
    // next page begins.
    FSavedColorMode = Canvas.ColorMode();
    Canvas.SetColorMode(FColorMode);
    if (OnBeforePrintPage)
        OnBeforePrintPage(this, Canvas);
}

void TecCustomPrinter::DoAfterPrintPage(TPrintCanvas &Canvas)
{
    // The handler still draws in the page's colour mode; the saved one returns when this method is
    // left.
    TPageScope restore([&] { Canvas.SetColorMode(FSavedColorMode); });
    if (OnAfterPrintPage)
        OnAfterPrintPage(this, Canvas);
}
