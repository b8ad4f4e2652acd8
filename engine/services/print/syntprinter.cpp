/*
 * Splits a memo's text into printed pages and draws them. CalcPages lays out the printable lines
 * in printer pixels, keeps the layouts in FLineHeights by line index and records in FPageLines the
 * line and subline each page starts with. PrintPageContent reads both back, so it draws only what
 * the last CalcPages placed. Layout and drawing are both done by the memo's ProcessLine, while a
 * scope object lends the memo this printer's options.
 */
#include "engine/services/print/syntprinter.h"

#include "engine/memo/layout/collapsedranges.h"
#include "engine/memo/layout/lineinfo.h"
#include "engine/services/print/pagesetupdlg.h"
#include "engine/text/store/memostrings.h"
#include "engine/text/support/engineutils.h"
#include "engine/text/syntax/clientanalyzer.h"
#include "platform/core/runtime.h"

#include <QPrinter>
#include <algorithm>

namespace {

TFont DefaultNumbersFont()
{
    TFont font;
    font.SetName(QStringLiteral("Courier New"));
    font.SetSize(8);
    return font;
}

// The range test: whether the line [S, E) meets [A, B), and the limits inside it.
bool RangeTest(int S, int E, int A, int B, int &FromPos, int &ToPos)
{
    if (E < A || S >= B)
        return false;
    if (S < A)
        FromPos = A - S;
    if (B < E)
        ToPos = B - S;
    return true;
}

// The editor reads the print options while it lays out and draws for another device; they are
// the printer's for one scope.
class TPrintOptionsScope
{
public:
    TPrintOptionsScope(TCustomSyntaxMemo &Memo, TCustomSyntaxMemo::TSyntMemoPrintOptions Options)
        : FMemo(Memo), FSaved(Memo.PrintOptions())
    {
        Memo.SetPrintOptions(Options);
    }
    // The memo gets its own options back on each way out of the scope; otherwise it would go on
    // drawing the screen with the printer's.
    ~TPrintOptionsScope() { FMemo.SetPrintOptions(FSaved); }
    TPrintOptionsScope(const TPrintOptionsScope &) = delete;
    TPrintOptionsScope &operator=(const TPrintOptionsScope &) = delete;

private:
    TCustomSyntaxMemo &FMemo;
    TCustomSyntaxMemo::TSyntMemoPrintOptions FSaved;
};

} // namespace

TecSyntPrinter::TecSyntPrinter(TComponent *AOwner)
    : TecCustomPrinter(AOwner),
      FOptions(TCustomSyntaxMemo::mpWordWrap | TCustomSyntaxMemo::mpBlockHighlight
          | TCustomSyntaxMemo::mpBackColor),
      FLinNumdersFont(DefaultNumbersFont())
{}

TecSyntPrinter::~TecSyntPrinter()
{
    // The memo keeps this printer as a client and must not be left pointing at a destroyed one.
    if (FSyntMemo)
        FSyntMemo->RemoveClient(this);
}

void TecSyntPrinter::SetSyntMemo(TCustomSyntaxMemo *Value)
{
    if (Value == FSyntMemo)
        return;
    // The old memo is left before the pointer is overwritten, so that each AddClient is matched by
    // a RemoveClient.
    if (FSyntMemo)
        FSyntMemo->RemoveClient(this);
    FSyntMemo = Value;
    if (FSyntMemo)
        FSyntMemo->AddClient(this);
    Changed();
}

void TecSyntPrinter::SetOptions(TSyntMemoPrintOptions Value)
{
    FOptions = Value;
    Changed();
}

void TecSyntPrinter::SetFontLineNumders(const TFont &Value)
{
    FLinNumdersFont = Value;
    Changed();
}

void TecSyntPrinter::SetLineNumbersPos(TLineNumbersPos Value)
{
    FLineNumbersPos = Value;
    Changed();
}

void TecSyntPrinter::SetPrintSelection(bool Value)
{
    if (Value == FPrintSelection)
        return;
    FPrintSelection = Value;
    Changed();
}

void TecSyntPrinter::SetPrintStartPos(int Value)
{
    if (Value == FPrintStartPos)
        return;
    FPrintStartPos = Value;
    Changed();
}

void TecSyntPrinter::SetPrintEndPos(int Value)
{
    if (Value == FPrintEndPos)
        return;
    FPrintEndPos = Value;
    Changed();
}

std::unique_ptr<TPageSetupBaseDlg> TecSyntPrinter::CreatePageSetupDialog()
{
    return std::make_unique<TPageSetupEditorDlg>();
}

void TecSyntPrinter::Assign(const TecCustomPrinter &Source)
{
    TecCustomPrinter::Assign(Source);
    // A source of another printer class hands over its base settings only. The memo stays the one
    // already set here.
    if (auto *src = qobject_cast<const TecSyntPrinter *>(&Source)) {
        FOptions = src->FOptions;
        SetColorMode(src->ColorMode());
        FLinNumdersFont = src->FLinNumdersFont;
        FLineNumbersPos = src->FLineNumbersPos;
        FPrintSelection = src->FPrintSelection;
        Changed();
    }
}

// Null also stands for a line of the text that got no layout. The result belongs to FLineHeights
// and dies with the next CalcPages, so it must not be kept.
const TLineInfo *TecSyntPrinter::LineLayout(int Line) const
{
    if (Line < 0 || Line >= int(FLineHeights.size()))
        return nullptr;
    return FLineHeights[size_t(Line)].get();
}

// True with both limits 0 means the whole line. A printed selection takes precedence over the
// start and end positions.
bool TecSyntPrinter::GetLineRange(int I, int &FromPos, int &ToPos) const
{
    FromPos = 0;
    ToPos = 0;
    if (!FSyntMemo)
        return false;
    TSyntMemoStrings *lines = FSyntMemo->Lines();
    const int s = lines->LineIndex(I) - 1;
    const int e = s + lines->LineLength(I);
    if (FPrintSelection) {
        if (FSyntMemo->SelectMode() == TCustomSyntaxMemo::msColumn) {
            const QRect block = FSyntMemo->SelRect();
            if (I < block.top() || I > block.bottom())
                return false;
            // Converted for each line separately, since the same block column can fall on a
            // different character from line to line.
            FromPos = FSyntMemo->LogToLinesPos(QPoint(block.left(), I)).x();
            ToPos = FSyntMemo->LogToLinesPos(QPoint(block.right(), I)).x();
            return true;
        }
        const int a = FSyntMemo->SelStart();
        return RangeTest(s, e, a, a + FSyntMemo->SelLength(), FromPos, ToPos);
    }
    if (FPrintStartPos <= 0 && FPrintEndPos <= 0)
        return true;
    // An end before the start means up to the end of the text: start 50 with end 0 prints from 50
    // on.
    const int b = FPrintEndPos < FPrintStartPos ? FSyntMemo->TextLength() : FPrintEndPos;
    return RangeTest(s, e, FPrintStartPos, b, FromPos, ToPos);
}

int TecSyntPrinter::GetPageCount()
{
    UpdatePages();
    return int(FPageLines.size());
}

void TecSyntPrinter::CalcPages()
{
    FPageLines.clear();
    FLineHeights.clear();
    if (!FSyntMemo)
        return;
    TWaitCursor wait;
    // Measured without a device: fonts are sized in printer pixels, which the font metrics
    // give alike on any device.
    TPrintCanvas canvas;
    canvas.SetFontResolution(PrinterInfo().Inch.x());
    QRect r = GetTextRect(canvas, 1);
    const int count = FSyntMemo->Lines()->Count();
    // One slot for each line of the text. A slot left null marks a line that is not printed
    // because it is collapsed, hidden or outside the range.
    FLineHeights.resize(size_t(count));
    FPageLines.push_back({0, 0});
    int y = r.top();
    // Top plus height, since QRect::bottom() lies one pixel higher.
    const int bottom = r.top() + r.height();
    int pageBottom = bottom;
    // Nothing placed on the current page yet: a break now would leave it empty.
    bool pageEmpty = true;
    TPrintOptionsScope options(*FSyntMemo, FOptions);
    const bool hideCollapsed = FOptions.testFlag(TCustomSyntaxMemo::mpHideCollapsed);
    TCollapsedRanges *collapsed = FSyntMemo->Collapsed();
    const auto newPage = [&](int Line, int SubLine) {
        // The new page's number is one more than the pages recorded so far, so this comes before
        // push_back. The text area is asked for again because it can differ from page to page.
        r = GetTextRect(canvas, int(FPageLines.size()) + 1);
        pageBottom = r.top() + r.height();
        FPageLines.push_back({Line, SubLine});
    };
    for (int i = 0; i < count; ++i) {
        if (hideCollapsed && collapsed && !collapsed->IsLineVisible(i))
            continue;
        int fromPos = 0, toPos = 0;
        if (!GetLineRange(i, fromPos, toPos))
            continue;
        auto info = std::make_unique<TLineInfo>();
        canvas.SetFontResolution(PrinterInfo().Inch.x());
        FSyntMemo->ProcessLine(
            canvas, *info, i, TCustomSyntaxMemo::ptLineHeight, r, QPoint(0, 0), fromPos, toPos);
        if (info->Hidden())
            continue;
        // The move hands over ownership but leaves the object where it is, so this reference stays
        // valid below.
        TLineInfo &layout = *info;
        FLineHeights[size_t(i)] = std::move(info);
        if (OnForceNewPage) {
            bool force = false;
            OnForceNewPage(this, r, i, layout.Height(), y, force);
            // On a page that is still empty a forced break is already satisfied, and the line is
            // placed in the normal way below.
            if (force && !pageEmpty) {
                newPage(i, 0);
                y = r.top() + layout.Height();
                continue;
            }
        }
        for (int j = 0; j < layout.LineCount(); ++j) {
            const int h = layout.Heights(j);
            // With pageBottom at 1000 and y at 950, a subline 50 high still fits and one 100 high
            // starts the next page. A subline taller than the page stays put if it comes first, as
            // a break would only leave a blank page.
            if (y + h > pageBottom && !pageEmpty) {
                newPage(i, j);
                y = r.top() + h;
            } else
                y += h;
            pageEmpty = false;
        }
    }
}

// Needs a memo, which PrintPageContent has checked by then. It runs before and after a page is
// drawn, so that staples are not carried over between the page and other drawing.
void TecSyntPrinter::ResetStaples()
{
    if (!FOptions.testFlag(TCustomSyntaxMemo::mpBlockStaples))
        return;
    if (TClientSyntAnalyzer *anal = FSyntMemo->SyntObj())
        anal->ResetStaples();
}

// lnpNone gives false too, so callers rule it out first. With lnpOddLeft, page 1 has its numbers
// on the left and page 2 on the right.
bool TecSyntPrinter::NumbersOnLeft(int PageNum) const
{
    const bool odd = PageNum % 2 != 0;
    return FLineNumbersPos == lnpLeft || (FLineNumbersPos == lnpOddLeft && odd)
        || (FLineNumbersPos == lnpOddRight && !odd);
}

QMargins TecSyntPrinter::GetMargins(TPrintCanvas &Canvas, int PageNum)
{
    QMargins m = TecCustomPrinter::GetMargins(Canvas, PageNum);
    if (FLineNumbersPos == lnpNone)
        return m;
    Canvas.SetFont(FLinNumdersFont);
    // Six digits leave room for numbers up to 999999. The width replaces the base class's margin
    // on that side, and the number font stays set on the canvas.
    const int w = Canvas.TextWidth(QStringLiteral("000000"));
    if (NumbersOnLeft(PageNum))
        m.setLeft(w);
    else
        m.setRight(w);
    return m;
}

// Kind 2 is the left margin and 3 the right; other kinds are left to the base class. The number
// comes from FCurLine, which has to be set before the call.
void TecSyntPrinter::DrawMargin(TPrintCanvas &Canvas, const QRect &Rect, int Kind, int PageNum)
{
    TecCustomPrinter::DrawMargin(Canvas, Rect, Kind, PageNum);
    if ((Kind != 2 && Kind != 3) || FLineNumbersPos == lnpNone
        || NumbersOnLeft(PageNum) != (Kind == 2))
        return;
    Canvas.SetFont(FLinNumdersFont);
    Canvas.SetBrushStyle(TBrush::bsClear);
    const QString s = IntToStr(FCurLine + 1);
    // Centres the number in the rectangle: top 100, height 60 and text 40 high give y = 110.
    const int y = (2 * Rect.top() + Rect.height() - Canvas.TextHeight(s)) / 2;
    const int x = Kind == 2 ? Rect.left() : Rect.left() + Rect.width() - Canvas.TextWidth(s);
    Canvas.TextOut(x, y, s);
}

void TecSyntPrinter::PrintPageContent(
    TPrintCanvas &Canvas, int PageNum, const QRect &TextRect, const QMargins &Margins)
{
    if (!FSyntMemo || PageNum < 1 || PageNum > int(FPageLines.size()))
        return;
    ResetStaples();
    TPrintOptionsScope options(*FSyntMemo, FOptions);
    const bool headline = PageNum != 1 || FirstPageHeadline();
    const bool numbers = headline && (Margins.left() > 0 || Margins.right() > 0);
    QRect c = TextRect;
    if (headline)
        c.adjust(Margins.left(), 0, -Margins.right(), 0);

    const TPageBreak first = FPageLines[size_t(PageNum - 1)];
    const bool last = PageNum == int(FPageLines.size());
    const TPageBreak next
        = last ? TPageBreak {int(FLineHeights.size()), 0} : FPageLines[size_t(PageNum)];
    const int endLine
        = last ? int(FLineHeights.size()) - 1 : (next.SubLine == 0 ? next.Line - 1 : next.Line);
    int y = TextRect.top();
    for (int i = first.Line; i <= endLine; ++i) {
        TLineInfo *info = FLineHeights[size_t(i)].get();
        if (!info)
            continue;
        const int firstSub = i == first.Line ? first.SubLine : 0;
        const int lastSub = !last && i == next.Line && next.SubLine > 0 ? next.SubLine - 1
                                                                        : info->LineCount() - 1;
        // Only the sublines on this page count, so a line split between two pages has its number
        // on both, centred on each part.
        int y2 = y;
        for (int j = firstSub; j <= lastSub; ++j)
            y2 += info->Heights(j);
        if (numbers) {
            FCurLine = i;
            if (Margins.left() > 0) {
                DrawMargin(Canvas, QRect(TextRect.left(), y, c.left() - TextRect.left(), y2 - y), 2,
                    PageNum);
                Canvas.ResetClip();
            }
            if (Margins.right() > 0) {
                const int right = TextRect.left() + TextRect.width();
                const int cRight = c.left() + c.width();
                DrawMargin(Canvas, QRect(cRight, y, right - cRight, y2 - y), 3, PageNum);
                Canvas.ResetClip();
            }
        }
        int fromPos = 0, toPos = 0;
        // Only the limits are needed here: a line outside the range got no layout in CalcPages and
        // was skipped above.
        GetLineRange(i, fromPos, toPos);
        Canvas.SetFontResolution(PrinterInfo().Inch.x());
        FSyntMemo->ProcessLine(Canvas, *info, i, TCustomSyntaxMemo::ptDrawing,
            QRect(c.left(), y, c.width(), y2 - y), QPoint(firstSub, lastSub), fromPos, toPos);
        y = y2;
    }
    Canvas.ResetClip();
    Canvas.SetBrushStyle(TBrush::bsClear);
    // The bottom of the last line drawn, or the top of the text area if the page drew none.
    FLastY = y;
    ResetStaples();
}
