// Style merging: which styles apply at a text offset, how far that answer holds, and how a list
// of them is put on a canvas in the order of precedence.

#include "engine/memo/layout/stylemerge.h"

#include "engine/memo/control/syntaxmemo.h"
#include "engine/memo/editing/syncedit.h"
#include "engine/memo/settings/bookmarks.h"
#include "engine/memo/settings/defaultstyles.h"
#include "engine/memo/settings/nonprinted.h"
#include "engine/text/store/memostrings.h"
#include "engine/text/styles/styles.h"
#include "engine/text/syntax/clientanalyzer.h"
#include "engine/text/syntax/lexer.h"
#include "platform/gui/canvas.h"

namespace {

// A candidate lowers the answer only when it lies beyond CurPos.
void Candidate(int &Result, int CurPos, int Next)
{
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
        if (fr != clNone)
            Canvas.SetBrushColor(fr);
        if (bg != clNone)
            Canvas.SetFontColor(bg);
    }
}

int TCustomSyntaxMemo::GetStyleList(int CurPos, TStyleEntries &List, int Flags, bool IncludeLine)
{
    int result = TextLength();
    TClientSyntAnalyzer *anal = SyntObj();
    TSyntAnalyzer *lexer = anal ? anal->Owner() : nullptr;
    if (anal) {
        if (Flags & gsRangeStyles)
            Candidate(result, CurPos, anal->GetRangeStyles(CurPos, List, Flags & gsDynamicRanges));
        if (Flags & gsTokenStyle)
            Candidate(result, CurPos, anal->GetTokenStyle(CurPos, List));
    }
    if ((Flags & gsUserRanges) && FUserRanges)
        Candidate(result, CurPos, FUserRanges->GetRangeStyles(CurPos, List));
    if ((Flags & gsStyleEvent) && OnGetStyleEntry) {
        int next = -1;
        OnGetStyleEntry(this, CurPos, List, next);
        Candidate(result, CurPos, next);
    }
    if ((Flags & gsSearchMarks) && FSearchMarks) {
        TSyntaxFormat *mark
            = lexer && lexer->SearchMatch() ? lexer->SearchMatch() : FDefaultStyles->SearchMark();
        // Marks are sorted and never overlap: start at the one at or before CurPos.
        const int count = FSearchMarks->Count();
        for (int i = std::max(0, FSearchMarks->PriorAt(CurPos)); i < count; ++i) {
            const TRange &r = FSearchMarks->Items(i);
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
    for (QObject *client : FSyntClients)
        if (auto *formatter = dynamic_cast<IecExternalFormatter *>(client))
            Candidate(result, CurPos, formatter->GetStyleEntries(CurPos, List));
    if (auto *formatter = dynamic_cast<IecExternalFormatter *>(FTextSource))
        Candidate(result, CurPos, formatter->GetStyleEntries(CurPos, List));
    if (FSyncEditing)
        Candidate(result, CurPos, FSyncEditing->GetStyles(CurPos, List));
    if (IncludeLine) {
        TSyntMemoStrings *lines = Lines();
        const int line = lines->StrToCaret(CurPos).y();
        const int start = std::max(0, lines->LineIndex(line) - 1);
        const int next = start + lines->LineSpace(line);
        if (line == FCaretPos.y()) {
            TSyntaxFormat *cur = lexer && lexer->CurrentLine() ? lexer->CurrentLine()
                                                               : FDefaultStyles->CurrentLine();
            List.Add(cur, start, next);
            Candidate(result, CurPos, next);
        }
        if (OnGetLineStyle) {
            TSyntaxFormat *style = nullptr;
            OnGetLineStyle(this, line, style);
            if (style) {
                List.Add(style, start, next);
                Candidate(result, CurPos, next);
            }
        }
    }
    return result;
}

void TCustomSyntaxMemo::ResetCanvasStyle(TCanvas &Canvas, int Pos)
{
    Canvas.SetBrushColor(FColor);
    Canvas.SetFont(FFont);
    FHiddenStyle = false;
    FVertAlignment = TSyntaxFormat::vaCenter;
    if (TClientSyntAnalyzer *anal = SyntObj())
        if (TSyntAnalyzer *lexer = anal->AnalyzerAtPos(Pos))
            if (TSyntaxFormat *def = lexer->DefStyle())
                ApplyStyle(Canvas, def);
}

void TCustomSyntaxMemo::ApplyStyle(TCanvas &Canvas, const TSyntaxFormat *Style)
{
    if (!Style || !Style->Enabled())
        return;
    const auto flags = Style->FormatFlags();
    if (flags.testFlag(TSyntaxFormat::ffHidden))
        FHiddenStyle = Style->Hidden();
    if ((Style->FormatType() == TSyntaxFormat::ftCustomFont
            || Style->FormatType() == TSyntaxFormat::ftFontAttr)
        && flags.testFlag(TSyntaxFormat::ffVertAlign))
        FVertAlignment = Style->VertAlignment();
    Style->ApplyTo(Canvas, !FMonoFont);
}

void TCustomSyntaxMemo::ApplyStyleEntries(TCanvas &Canvas, const TStyleEntries &List, bool Dynamic)
{
    for (int i = 0; i < List.Count(); ++i)
        if (List.Items(i).IsDynoStyle == Dynamic)
            ApplyStyle(Canvas, List.Items(i).Style);
    if (!Dynamic && FHiddenStyle && IsOwnCanvas(Canvas) && FNonPrinted->Visible()) {
        // Hidden text is shown, in the look of the non-printed marks, while they are visible.
        FHiddenStyle = false;
        if (FNonPrinted->UseFont())
            Canvas.SetFont(FNonPrinted->Font());
        else if (FNonPrinted->Color() != clNone)
            Canvas.SetFontColor(FNonPrinted->Color());
    }
}

int TCustomSyntaxMemo::ApplyStylesAt(TCanvas &Canvas, int Pos)
{
    TStyleEntries list;
    int result = GetStyleList(Pos, list, IsOwnCanvas(Canvas) ? 255 : 55, true);
    if (result == -1)
        result = TextLength();
    ResetCanvasStyle(Canvas, Pos);
    ApplyStyleEntries(Canvas, list, false);
    ApplyStyleEntries(Canvas, list, true);
    return result;
}

void TCustomSyntaxMemo::ApplyStyleCase(QString &Text, int StartPos, const TStyleEntries &List)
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
            if (StartPos == e.StartPos() && !Text.isEmpty())
                Text[0] = Text[0].toUpper();
            break;
        default:
            break;
        }
    }
}
