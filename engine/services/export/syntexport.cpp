/*
 * Walks a range or a column block of the memo and writes it as plain text, or hands the pieces to
 * a formatted exporter through overridden steps. ExportRange fetches runs with NextRun, reads them
 * with GetRunText and passes them to WriteText and NewLine, between BeginExport and EndExport;
 * ExportBlock goes row by row without asking for runs. Plain output gathers in FBuffer until
 * ExportData joins the body with header and footer. TBaseFormattedExport adds the styles of the
 * current run, the skipping of hidden text and case changes.
 */
#include "engine/services/export/syntexport.h"

#include "engine/memo/control/syntaxmemo.h"
#include "engine/memo/settings/tablist.h"
#include "engine/text/chars/clipboardtext.h"
#include "engine/text/chars/stringutils.h"
#include "engine/text/chars/textcoding.h"
#include "engine/text/store/memostrings.h"
#include "engine/text/syntax/clientanalyzer.h"
#include "platform/core/codepage.h"
#include "platform/core/exception.h"
#include "platform/core/savefile.h"

#include <QIODevice>

namespace {

// Lexer range styles, token styles, user ranges and the style-entry event; never the search
// marks, which belong to the screen.
constexpr int ExportStyleMask = 55;

} // namespace

TPlainTextSyntExport::TPlainTextSyntExport(TComponent *AOwner) : TComponent(AOwner) {}

TPlainTextSyntExport::~TPlainTextSyntExport() = default;

TCustomSyntaxMemo *TPlainTextSyntExport::SyntMemo() const
{
    return FSyntMemo;
}

void TPlainTextSyntExport::SetSyntMemo(TCustomSyntaxMemo *Value)
{
    FSyntMemo = Value;
}

// An object of another class leaves the pointer null, and the export methods then return without
// walking.
void TPlainTextSyntExport::SetSyntMemo(QObject *Editor)
{
    FSyntMemo = qobject_cast<TCustomSyntaxMemo *>(Editor);
}

QString TPlainTextSyntExport::ExportData() const
{
    return GetHeader() + GetBody() + GetFooter();
}

QString TPlainTextSyntExport::GetBody() const
{
    QString result;
    for (const QString &line : FBuffer)
        result += line + QStringLiteral("\r\n");
    // Takes off just the line end added last: lines a and b give a, CR LF, b. A column block's own
    // final line end lies inside its buffer line and stays.
    if (result.size() > 1)
        result.chop(2);
    return result;
}

QString TPlainTextSyntExport::ExpandTabs(const QString &S, int W)
{
    if (W <= 0)
        W = 1;
    QString result;
    result.reserve(S.size());
    for (QChar c : S) {
        // The output length serves as the column, so S must start at column 0: with W 4, a tab
        // after two characters adds 2 blanks, after four it adds 4.
        if (c == u'\t')
            result += QString(W - int(result.size()) % W, u' ');
        else
            result += c;
    }
    return result;
}

void TPlainTextSyntExport::ExportAll()
{
    if (FSyntMemo)
        ExportRange(0, FSyntMemo->TextLength());
}

void TPlainTextSyntExport::ExportSelection()
{
    if (!FSyntMemo)
        return;
    if (FSyntMemo->SelectMode() == TCustomSyntaxMemo::msColumn)
        ExportBlock(FColumnBlock);
    else
        ExportRange(FSyntMemo->SelStart(), FSyntMemo->SelLength());
}

void TPlainTextSyntExport::ExportRange(int AStart, int ALength)
{
    if (!FSyntMemo)
        return;
    FBlockType = 3;
    BeginExport();
    const int end = AStart + ALength;
    // The styles of the whole range must be known before it is walked.
    if (TClientSyntAnalyzer *anal = FSyntMemo->SyntObj())
        anal->AppendToPos(end);
    TSyntMemoStrings *lines = FSyntMemo->Lines();
    int pos = AStart;
    while (pos < end) {
        int r = NextRun(pos);
        if (r > end)
            r = end;
        // Also ends the walk when NextRun skipped hidden text beyond the end: with end 20 and pos
        // moved to 30, r is cut to 20.
        if (r <= pos)
            break;
        const QPoint p1 = lines->StrToCaret(pos);
        const QPoint p2 = lines->StrToCaret(r);
        if (p1.y() == p2.y()) {
            WriteText(GetRunText(pos, r - pos));
        } else {
            // A run over several lines is cut into the rest of the first, the whole lines between
            // and p2.x() characters of the last; NewLine stands in for the text's own line ends.
            WriteText(GetRunText(pos, lines->LineLength(p1.y()) - p1.x()));
            NewLine();
            for (int line = p1.y() + 1; line < p2.y(); ++line) {
                // LineIndex counts from 1, GetRunText from 0.
                WriteText(GetRunText(lines->LineIndex(line) - 1, lines->LineLength(line)));
                NewLine();
            }
            WriteText(GetRunText(lines->LineIndex(p2.y()) - 1, p2.x()));
        }
        pos = r;
    }
    EndExport();
}

void TPlainTextSyntExport::ExportBlock(const QRect &ABlock)
{
    if (!FSyntMemo)
        return;
    FBlockType = 2;
    BeginExport();
    TSyntMemoStrings *lines = FSyntMemo->Lines();
    TTabList *tabs = FSyntMemo->TabList();
    const int tabWidth = tabs && tabs->Count() > 0 ? tabs->Items(0) : 8;
    const int left = ABlock.left();
    const int right = ABlock.right();
    for (int line = ABlock.top(); line <= ABlock.bottom(); ++line) {
        QString s;
        if (line >= 0 && line < lines->Count())
            s = ExpandTabs(
                lines->SubString(lines->LineIndex(line), lines->LineLength(line)), tabWidth);
        // The right column is exclusive: left 2 and right 5 take columns 2, 3 and 4, counted from
        // 0. Padding fills short rows, and rows outside the text come out as blanks.
        if (s.size() < right + 1)
            s += QString(right + 1 - s.size(), u' ');
        WriteText(s.mid(left, std::max(0, right - left)));
        BlockLineBreak();
    }
    EndExport();
}

int TPlainTextSyntExport::CollectStyles(int Pos, TStyleEntries &Entries)
{
    return FSyntMemo->GetStyleList(Pos, Entries, ExportStyleMask, false);
}

// Plain text needs no styles, so the whole text is one run, which ExportRange cuts to its end.
int TPlainTextSyntExport::NextRun(int &)
{
    return FSyntMemo->TextLength();
}

void TPlainTextSyntExport::BeginExport()
{
    FBuffer.clear();
}

void TPlainTextSyntExport::WritePlainText(const QString &S)
{
    // Even an empty S creates the first line. Text starting with a line break relies on this: the
    // empty text and then NewLine give two lines, so the blank one is kept.
    if (FBuffer.isEmpty())
        FBuffer << S;
    else
        FBuffer.last() += S;
}

void TPlainTextSyntExport::WriteText(const QString &S)
{
    WritePlainText(S);
}

QString TPlainTextSyntExport::GetRunText(int Pos, int Count)
{
    return FSyntMemo->Lines()->SubString(Pos + 1, Count);
}

void TPlainTextSyntExport::NewLine()
{
    FBuffer << QString();
}

void TPlainTextSyntExport::BlockLineBreak()
{
    // The plain block keeps every line end in one buffer line, its last one included.
    WriteText(QStringLiteral("\r\n"));
}

void TPlainTextSyntExport::ExportByType()
{
    switch (FExportType) {
    case etAllText:
        ExportAll();
        break;
    case etSelection:
        ExportSelection();
        break;
    // Nothing is walked, so saving uses the buffer as the last export left it.
    case etCustom:
        break;
    }
}

void TPlainTextSyntExport::SaveToStream(QIODevice &Stream)
{
    ExportByType();
    if (FSyntMemo) {
        const TSyntMemoStrings *lines = FSyntMemo->Lines();
        WriteStreamText(ExportData(), Stream, lines->TextCoding, lines->CharSet, lines->CodePage);
    } else {
        WriteStreamText(ExportData(), Stream, tcUTF8, DEFAULT_CHARSET, 0);
    }
}

void TPlainTextSyntExport::SaveToFile(const QString &AFileName)
{
    QString error;
    const bool saved = SaveFileSafely(
        AFileName,
        [this](QIODevice &Device) {
            SaveToStream(Device);
            return true;
        },
        &error);
    if (!saved)
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(AFileName, error));
}

void TPlainTextSyntExport::SaveToClipboard()
{
    ExportByType();
    TClipboardWriter writer;
    SetClipboardText(ExportData());
    SetClipboardBlockType(FBlockType);
}

TBaseFormattedExport::TBaseFormattedExport(TComponent *AOwner) : TPlainTextSyntExport(AOwner) {}

int TBaseFormattedExport::NextRun(int &Pos)
{
    // Hidden runs are passed over here, so a format writes the markup of a run only once.
    for (;;) {
        FCurStyles.Clear();
        const int r = CollectStyles(Pos, FCurStyles);
        const TSyntaxFormat *deciding = nullptr;
        // The last style in the list with ffHidden decides, so one whose Hidden() is false shows
        // text that an earlier style hides.
        for (int i = FCurStyles.Count() - 1; i >= 0 && !deciding; --i) {
            const TSyntaxFormat *style = FCurStyles.Items(i).Style;
            if (style && style->FormatFlags().testFlag(TSyntaxFormat::ffHidden))
                deciding = style;
        }
        // Without Pos < r, an empty hidden run would repeat here forever.
        if (deciding && deciding->Hidden() && Pos < r) {
            Pos = r;
            continue;
        }
        return r;
    }
}

void TBaseFormattedExport::BeginExport()
{
    TPlainTextSyntExport::BeginExport();
    FCurStyles.Clear();
}

QString TBaseFormattedExport::GetRunText(int Pos, int Count)
{
    QString text = TPlainTextSyntExport::GetRunText(Pos, Count);
    if (FUseCaseFormatting || FSyntMemo->OptionsEx().testFlag(TCustomSyntaxMemo::soUseCaseFormat)) {
        switch (FSyntMemo->CharCase()) {
        case TCustomSyntaxMemo::ecUpperCase:
            ChangeCase(text, ccUpper);
            break;
        case TCustomSyntaxMemo::ecLowerCase:
            ChangeCase(text, ccLower);
            break;
        case TCustomSyntaxMemo::ecNormal:
            break;
        }
        // Comes after the memo-wide case, so the run's styles are applied over it. It reads
        // FCurStyles, which NextRun must have filled for this run.
        TCustomSyntaxMemo::ApplyStyleCase(text, Pos, FCurStyles);
    }
    return text;
}

void TBaseFormattedExport::SaveToStream(QIODevice &Stream)
{
    ExportByType();
    // The document is encoded in the exporter's fixed page, not in the memo's own coding as plain
    // text is.
    const QByteArray bytes = UnicodeToCodePage(ExportData(), ExportCodePage);
    if (Stream.write(bytes) != bytes.size())
        throw EWriteError(QStringLiteral("Stream write error"));
}
