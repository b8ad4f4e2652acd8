// Style merging: which styles apply at a text offset, how far that answer holds, and how a list
// of them is put on a canvas in the order of precedence.

#include "engine/memo/layout/stylemerge.h"

#include "engine/memo/settings/bookmarks.h"
#include "engine/memo/settings/defaultstyles.h"
#include "engine/memo/settings/nonprinted.h"
#include "engine/text/store/memostrings.h"
#include "engine/text/store/rangelist.h"
#include "engine/text/styles/styles.h"
#include "engine/text/syntax/clientanalyzer.h"
#include "engine/text/syntax/lexer.h"
#include "platform/gui/canvas.h"

namespace {

// A candidate lowers the answer only when it lies beyond CurPos.
void Candidate(int &Result, int CurPos, int Next)
{
    // Both comparisons are strict, so a source can answer -1 or an offset already passed without
    // spoiling the result. With CurPos 10 and Result 50, a Next of 30 gives 30, while -1, 10 or 60
    // leave 50.
    if (Next > CurPos && Next < Result)
        Result = Next;
}

} // namespace

void TLineHighlightAttr::Apply(TCanvas &Canvas, bool InSel) const
{
    if (!InSel) {
        if (bg != clNone)
            Canvas.SetBrushColor(bg);
        if (fr != clNone)
            Canvas.SetFontColor(fr);
    } else if (InvSel) {
        // Each colour is tested on its own: with only bg set, an inverted selection changes the
        // text colour and keeps the brush.
        if (fr != clNone)
            Canvas.SetBrushColor(fr);
        if (bg != clNone)
            Canvas.SetFontColor(bg);
    }
}

// The answer starts at the text length and each source can only lower it, so the entries hold for
// the whole stretch from CurPos up to it. The order of the sources matters, because
// ApplyStyleEntries goes through the list forwards and a later entry is put over an earlier one.
// At or past the text end nothing can lower the answer, so it may not lie beyond CurPos, and a
// caller stepping by it has to stop there.
int TStyleMerger::GetStyleList(
    const TStyleSources &src, int CurPos, TStyleEntries &List, int Flags, bool IncludeLine)
{
    TSyntMemoStrings *lines = src.Lines;
    int result = lines->TextLength();
    TClientSyntAnalyzer *anal = src.Anal;
    TSyntAnalyzer *lexer = anal ? anal->Owner() : nullptr;
    if (anal) {
        if (Flags & gsRangeStyles)
            Candidate(result, CurPos, anal->GetRangeStyles(CurPos, List, Flags & gsDynamicRanges));
        if (Flags & gsTokenStyle)
            Candidate(result, CurPos, anal->GetTokenStyle(CurPos, List));
    }
    if ((Flags & gsUserRanges) && src.UserRanges)
        Candidate(result, CurPos, src.UserRanges->GetRangeStyles(CurPos, List));
    if ((Flags & gsStyleEvent) && src.EntryEvent) {
        // A handler that leaves next alone puts no limit on the answer, since Candidate ignores
        // -1.
        int next = -1;
        FHost.StyleEntryEvent(CurPos, List, next);
        Candidate(result, CurPos, next);
    }
    if ((Flags & gsSearchMarks) && src.SearchMarks) {
        const TRangeList<TRange> &marks = *src.SearchMarks;
        TSyntaxFormat *mark
            = lexer && lexer->SearchMatch() ? lexer->SearchMatch() : src.Defaults->SearchMark();
        // Marks are sorted and never overlap: start at the one at or before CurPos.
        const int count = marks.Count();
        // A mark that has ended by CurPos is passed over and the following one settles the answer.
        // With marks 5 to 8 and 20 to 25 and CurPos 10, the first adds nothing and the second
        // lowers the answer to 20.
        for (int i = std::max(0, marks.PriorAt(CurPos)); i < count; ++i) {
            const TRange &r = marks.Items(i);
            if (r.StartPos() > CurPos) {
                Candidate(result, CurPos, r.StartPos());
                break; // later marks start later still
            }
            if (CurPos < r.EndPos()) {
                List.Add(mark, r.StartPos(), r.EndPos(), true);
                Candidate(result, CurPos, r.EndPos());
                break;
            }
        }
    }
    // The list is filled once per TStyleSources and lives as long as it does, so a client that
    // joins later is seen only with freshly taken sources. The text source goes in last, which
    // puts its entries after those of the clients.
    if (!src.FormattersFound) {
        src.FormattersFound = true;
        if (src.Clients)
            for (QObject *client : *src.Clients)
                if (auto *formatter = dynamic_cast<IecExternalFormatter *>(client))
                    src.Formatters.push_back(formatter);
        if (auto *formatter = dynamic_cast<IecExternalFormatter *>(src.TextSource))
            src.Formatters.push_back(formatter);
    }
    // Formatters, like the SyncEdit spans below, are asked whatever Flags says.
    for (IecExternalFormatter *formatter : src.Formatters)
        Candidate(result, CurPos, formatter->GetStyleEntries(CurPos, List));
    if (src.SyncEdit)
        Candidate(result, CurPos, src.SyncEdit->GetStyles(CurPos, List));
    if (IncludeLine) {
        const int line = lines->StrToCaret(CurPos).y();
        const int start = std::max(0, lines->LineIndex(line) - 1);
        const int next = start + lines->LineSpace(line);
        if (line == src.CaretLine) {
            TSyntaxFormat *cur = lexer && lexer->CurrentLine() ? lexer->CurrentLine()
                                                               : src.Defaults->CurrentLine();
            List.Add(cur, start, next);
            Candidate(result, CurPos, next);
        }
        // Added after the current line's style, so on the caret line the event's style is applied
        // over it.
        if (src.LineStyleEvent) {
            TSyntaxFormat *style = nullptr;
            FHost.LineStyleEvent(line, style);
            if (style) {
                List.Add(style, start, next);
                Candidate(result, CurPos, next);
            }
        }
    }
    return result;
}

// Has to run before the entries are applied: it replaces the font and brush outright, then lays
// the default style of the lexer found at Pos underneath whatever follows.
void TStyleMerger::ResetCanvasStyle(const TStyleSources &Sources, TCanvas &Canvas, int Pos)
{
    Canvas.SetBrushColor(Sources.Color);
    Canvas.SetFont(*Sources.Font);
    // ApplyStyle touches this flag only for styles that carry ffHidden, so without the reset
    // hidden text would also hide the run after it.
    FHiddenStyle = false;
    FVertAlignment = TSyntaxFormat::vaCenter;
    if (TClientSyntAnalyzer *anal = Sources.Anal)
        if (TSyntAnalyzer *lexer = anal->AnalyzerAtPos(Pos))
            if (TSyntaxFormat *def = lexer->DefStyle())
                ApplyStyle(Canvas, def);
}

void TStyleMerger::ApplyStyle(TCanvas &Canvas, const TSyntaxFormat *Style, bool MonoFont)
{
    if (!Style || !Style->Enabled())
        return;
    const auto flags = Style->FormatFlags();
    // The last style carrying the flag decides, so a later one can make hidden text visible again.
    if (flags.testFlag(TSyntaxFormat::ffHidden))
        FHiddenStyle = Style->Hidden();
    if ((Style->FormatType() == TSyntaxFormat::ftCustomFont
            || Style->FormatType() == TSyntaxFormat::ftFontAttr)
        && flags.testFlag(TSyntaxFormat::ffVertAlign))
        FVertAlignment = Style->VertAlignment();
    Style->ApplyTo(Canvas, !MonoFont);
}

// One call handles either the dynamic or the other entries. ApplyStylesAt makes the dynamic call
// second, so those styles win wherever they stand in the list.
void TStyleMerger::ApplyStyleEntries(
    TCanvas &Canvas, const TStyleEntries &List, bool Dynamic, bool MonoFont)
{
    for (int i = 0; i < List.Count(); ++i)
        if (List.Items(i).IsDynoStyle == Dynamic)
            ApplyStyle(Canvas, List.Items(i).Style, MonoFont);
    if (!Dynamic && FHiddenStyle && FHost.StyleOwnCanvas(Canvas)
        && FHost.StyleNonPrinted()->Visible()) {
        // Hidden text is shown, in the look of the non-printed marks, while they are visible.
        const TNonPrinted &marks = *FHost.StyleNonPrinted();
        FHiddenStyle = false;
        if (marks.UseFont())
            Canvas.SetFont(marks.Font());
        else if (marks.Color() != clNone)
            Canvas.SetFontColor(marks.Color());
    }
}

int TStyleMerger::ApplyStylesAt(TCanvas &Canvas, int Pos)
{
    TStyleSources sources;
    FHost.StyleSources(sources);
    TStyleEntries list;
    // 255 asks for every source. 55 is 32 + 16 + 4 + 2 + 1, which leaves out gsDynamicRanges (8)
    // and gsSearchMarks (64) on a canvas that is not the control's own.
    int result = GetStyleList(sources, Pos, list, FHost.StyleOwnCanvas(Canvas) ? 255 : 55, true);
    if (result == -1)
        result = sources.Lines->TextLength();
    ResetCanvasStyle(sources, Canvas, Pos);
    ApplyStyleEntries(Canvas, list, false, sources.MonoFont);
    ApplyStyleEntries(Canvas, list, true, sources.MonoFont);
    return result;
}

// Each entry works on what the earlier ones left: upper followed by toggle gives lower case.
// Converting the whole string may change its length (a German sharp s becomes SS), while toggle
// and title go by character and keep it.
void TStyleMerger::ApplyStyleCase(QString &Text, int StartPos, const TStyleEntries &List)
{
    for (int i = 0; i < List.Count(); ++i) {
        const TStyleEntry &e = List.Items(i);
        if (!e.Style)
            continue;
        switch (e.Style->ChangeCase()) {
        case ccUpper:
            Text = Text.toUpper();
            break;
        case ccLower:
            Text = Text.toLower();
            break;
        case ccToggle:
            for (QChar &c : Text)
                c = c.toUpper() == c ? c.toLower() : c.toUpper();
            break;
        case ccTitle:
            // Only a run that begins where the entry begins gets its capital. For an entry
            // starting at 10, the run at 10 is changed and a further run cut at 13 is not.
            if (StartPos == e.StartPos() && !Text.isEmpty())
                Text[0] = Text[0].toUpper();
            break;
        default:
            break;
        }
    }
}
