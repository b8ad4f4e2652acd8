#pragma once
// The printer of one editor's text: the pages show the text as the editor draws it (styles,
// word wrap, folding, highlights), laid out by the editor's own line walk at the printer's
// resolution. The whole text, the selection (a column block prints its columns) or a range of
// offsets; line numbers in a band beside the text, on a fixed side or alternating.
//
// Pagination measures every printed line once (its sub-lines and their heights for the width
// of the text area) and keeps where each page starts as (line, sub-line): a wrapped line may be
// split between pages at a sub-line boundary. A page always receives at least one sub-line, so
// no page is empty, the first one included.

#include "engine/memo/control/syntaxmemo.h"
#include "engine/services/print/customprinter.h"
#include "engine/text/support/servicehooks.h"

#include <QPointer>
#include <memory>
#include <vector>

class TLineInfo;

// Where a page starts: a line and the sub-line of that line, both from 0.
struct TPageBreak
{
    int Line = 0;
    int SubLine = 0;
    bool operator==(const TPageBreak &) const = default;
};

class TecSyntPrinter : public TecCustomPrinter, public IecSyntPrinter
{
    Q_OBJECT
    Q_CLASSINFO("ClassName", "TecSyntPrinter")
    Q_PROPERTY(TCustomSyntaxMemo::TSyntMemoPrintOptions Options READ Options WRITE SetOptions)
    Q_PROPERTY(TFont FontLineNumders READ FontLineNumders WRITE SetFontLineNumders)
    Q_PROPERTY(TLineNumbersPos LineNumbersPos READ LineNumbersPos WRITE SetLineNumbersPos)
    Q_PROPERTY(bool PrintSelection READ PrintSelection WRITE SetPrintSelection)
    Q_CLASSINFO("Default.LineNumbersPos", "lnpNone")
    Q_CLASSINFO("Default.PrintSelection", "False")

public:
    enum TLineNumbersPos {
        lnpNone,
        lnpLeft,
        lnpRight,
        lnpOddLeft,
        lnpOddRight
    };
    Q_ENUM(TLineNumbersPos)
    using TSyntMemoPrintOptions = TCustomSyntaxMemo::TSyntMemoPrintOptions;
    using TForceNewPageEvent = std::function<void(QObject *Sender, const QRect &PrintRect, int Line,
        int LineHeight, int LineTop, bool &ForceNewPage)>;

    Q_INVOKABLE explicit TecSyntPrinter(TComponent *AOwner = nullptr);
    ~TecSyntPrinter() override;

    TCustomSyntaxMemo *SyntMemo() const { return FSyntMemo; }
    void SetSyntMemo(TCustomSyntaxMemo *Value);
    TSyntMemoPrintOptions Options() const { return FOptions; }
    void SetOptions(TSyntMemoPrintOptions Value);
    TFont FontLineNumders() const { return FLinNumdersFont; }
    void SetFontLineNumders(const TFont &Value);
    TLineNumbersPos LineNumbersPos() const { return FLineNumbersPos; }
    void SetLineNumbersPos(TLineNumbersPos Value);
    bool PrintSelection() const override { return FPrintSelection; }
    void SetPrintSelection(bool Value) override;
    // Offsets of the range printed without the selection; 0 and 0: everything.
    int PrintStartPos() const { return FPrintStartPos; }
    void SetPrintStartPos(int Value);
    int PrintEndPos() const { return FPrintEndPos; }
    void SetPrintEndPos(int Value);
    // Where the last line drawn on the last page printed ended.
    int PosAfterLines() const { return FLastY; }
    // The line whose number the line-number band is drawing.
    int CurrentLine() const { return FCurLine; }

    TForceNewPageEvent OnForceNewPage;

    void Print() override { TecCustomPrinter::Print(); }
    bool PageSetup() override { return TecCustomPrinter::PageSetup(); }
    std::unique_ptr<TPageSetupBaseDlg> CreatePageSetupDialog() override;
    void Assign(const TecCustomPrinter &Source) override;

    // Which part of line I is printed (offsets inside the line, 0: no limit).
    bool GetLineRange(int I, int &FromPos, int &ToPos) const;
    // The page breaks, after UpdatePages.
    const std::vector<TPageBreak> &PageBreaks() const { return FPageLines; }
    // The measured layout of a printed line; nil for a line not printed.
    const TLineInfo *LineLayout(int Line) const;
    // Whether the line-number band of a page is on the left.
    bool NumbersOnLeft(int PageNum) const;

    QMargins GetMargins(TPrintCanvas &Canvas, int PageNum) override;
    // Kinds 2 (left band) and 3 (right band) draw the current line's number.
    void DrawMargin(TPrintCanvas &Canvas, const QRect &Rect, int Kind, int PageNum) override;

protected:
    void PrintPageContent(
        TPrintCanvas &Canvas, int PageNum, const QRect &TextRect, const QMargins &Margins) override;
    void CalcPages() override;
    int GetPageCount() override;

private:
    void ResetStaples();

    QPointer<TCustomSyntaxMemo> FSyntMemo;
    std::vector<TPageBreak> FPageLines;
    std::vector<std::unique_ptr<TLineInfo>> FLineHeights;
    TSyntMemoPrintOptions FOptions;
    int FCurLine = 0;
    TFont FLinNumdersFont;
    TLineNumbersPos FLineNumbersPos = lnpNone;
    int FLastY = 0;
    int FPrintStartPos = 0;
    int FPrintEndPos = 0;
    bool FPrintSelection = false;
};

using TLineNumbersPos = TecSyntPrinter::TLineNumbersPos;
