// The line walk: runs of equally styled text measured into sub-lines with word wrap, and the
// hit tests between client points and character indexes, all from the same widths.

#include "engine/memo/layout/linewalk.h"

#include "engine/memo/layout/lineinfo.h"
#include "engine/memo/settings/defaultstyles.h"
#include "engine/memo/settings/tablist.h"
#include "engine/text/chars/charclasses.h"
#include "engine/text/store/memostrings.h"
#include "engine/text/syntax/clientanalyzer.h"
#include "engine/text/syntax/lexer.h"
#include "platform/gui/canvas.h"

#include <QScrollBar>
#include <algorithm>
#include <exception>
#include <utility>

bool RethrowLineDrawErrors = false;

QString ExpandTabs(const TTabList &Tabs, const QString &S, int Column, bool AllowZeroTab)
{
    if (!S.contains(QLatin1Char('\t')))
        return S;
    QString result;
    result.reserve(S.size() + 8);
    for (QChar c : S) {
        if (c == QLatin1Char('\t')) {
            const int next = std::max(Tabs.NextTab(Column, AllowZeroTab), Column);
            result.append(QString(next - Column, QLatin1Char(' ')));
            Column = next;
        } else {
            result.append(c);
            ++Column;
        }
    }
    return result;
}

QPoint TCustomSyntaxMemo::ProcessLine(TCanvas &Canvas, TLineInfo &LineInfo, int Line,
    TProcessLineOper ProcType, const QRect &R, QPoint Param, int FromPos, int ToPos)
{
    TLineWalk walk(*this, Canvas, LineInfo, Line, ProcType, R, Param, FromPos, ToPos);
    if (ProcType != ptDrawing)
        return walk.Run();
    // A line that fails to draw must not take the rest of the control with it.
    try {
        return walk.Run();
    } catch (const std::exception &E) {
        if (RethrowLineDrawErrors)
            throw;
        static bool logged = false;
        if (!std::exchange(logged, true))
            qWarning("Drawing line %d failed: %s", Line, E.what());
        return {};
    }
}

TLineWalk::TLineWalk(TCustomSyntaxMemo &Memo, TCanvas &Canvas, TLineInfo &AInfo, int ALine,
    TProcessLineOper AOp, const QRect &AR, QPoint AParam, int AFromPos, int AToPos)
    : M(Memo),
      C(Canvas),
      Info(AInfo),
      Line(ALine),
      Op(AOp),
      R(AR),
      RLeft(AR.x()),
      RRight(AR.x() + AR.width()),
      Param(AParam),
      FromPos(AFromPos),
      ToPos(AToPos)
{}

int TLineWalk::RecordedBreak(int Sub) const
{
    const int b = Info.WordBreaks(Sub);
    return b < 0 ? TLineInfo::NoMoreBreaks : b;
}

int TLineWalk::SubLineLeft(int Sub) const
{
    if (M.FAlignment == TCustomSyntaxMemo::taLeftJustify || Op == TCustomSyntaxMemo::ptLineHeight)
        return RLeft;
    const int a = (Wrapping ? WrapEdge : RRight) - Info.Widths(Sub);
    return M.FAlignment == TCustomSyntaxMemo::taRightJustify ? a : RLeft + (a - RLeft) / 2;
}

int TLineWalk::SetupStyle(int Pos)
{
    Entries.Clear();
    const int next = M.GetStyleList(Pos, Entries, Mask, false);
    if (Op == TCustomSyntaxMemo::ptLineHeight && MonoOwn) {
        M.FHiddenStyle = false;
        for (int i = 0; i < Entries.Count(); ++i)
            if (Entries.Items(i).Style && Entries.Items(i).Style->Hidden())
                M.FHiddenStyle = true;
    } else {
        M.ResetCanvasStyle(C, Pos);
        C.SetBrushStyle(TBrush::bsSolid);
        M.ApplyStyleEntries(C, Entries, false);
        M.ApplyStyle(C, LineStyle);
        if (!External && Line == M.FCaretPos.y()) {
            TClientSyntAnalyzer *anal = M.SyntObj();
            TSyntAnalyzer *lexer = anal ? anal->Owner() : nullptr;
            M.ApplyStyle(C,
                lexer && lexer->CurrentLine() ? lexer->CurrentLine()
                                              : M.FDefaultStyles->CurrentLine());
        }
        M.ApplyStyleEntries(C, Entries, true);
        if (External && C.Brush().Color() == M.FColor)
            C.SetBrushStyle(TBrush::bsClear); // printing never paints the control colour
    }
    return next < 0 ? Len : std::clamp(next - Start, 0, Len);
}

QString TLineWalk::RunText(int I, int Count, int Column) const
{
    QString s = ExpandTabs(*M.FTabList, Text.mid(I, Count), Column,
        M.FOptionsEx.testFlag(TCustomSyntaxMemo::soAllowZeroTab));
    if (M.FOptionsEx.testFlag(TCustomSyntaxMemo::soCorrectNonPrinted))
        s.removeIf([](QChar c) { return c.unicode() >= 28 && c.unicode() <= 31; });
    if (M.FCharCase == TCustomSyntaxMemo::ecUpperCase)
        s = s.toUpper();
    else if (M.FCharCase == TCustomSyntaxMemo::ecLowerCase)
        s = s.toLower();
    TCustomSyntaxMemo::ApplyStyleCase(s, Start + I, Entries);
    return s;
}

QSize TLineWalk::Measure(const QString &S)
{
    if (MonoOwn)
        return {int(S.size()) * Cell.width(), Cell.height()};
    return C.TextExtent(S);
}

int TLineWalk::CharHeight()
{
    return MonoOwn ? Cell.height() : C.TextExtent(QStringLiteral("W")).height();
}

int TLineWalk::FindBreak(int I, int Count)
{
    int width = X;
    int best = -1;
    const int spaceW = Measure(QStringLiteral(" ")).width();
    int column = Col;
    bool firstWord = X == SubLineLeft(SubLine) && !PrevSpace;
    for (int k = I; k < I + Count; ++k) {
        const QChar c = Text.at(k);
        const bool space = IsSpaceChar(c);
        if (c == QLatin1Char('\t')) {
            const int next = std::max(M.FTabList->NextTab(column, false), column);
            width += spaceW * (next - column);
            column = next;
        } else {
            width += Measure(QString(c)).width();
            ++column;
        }
        if (space) {
            firstWord = false;
            if (k + 1 > SubStart)
                best = std::max(best, k + 1);
            PrevSpace = true;
            if (M.FOptionsEx.testFlag(TCustomSyntaxMemo::soWordWrapAtSpace) && width > WrapEdge)
                return best;
            continue;
        }
        if ((PrevSpace || firstWord) && k > SubStart)
            best = std::max(best, k);
        PrevSpace = false;
        // A character that ends exactly on the edge still fits.
        if (width > WrapEdge) {
            if (best > SubStart)
                return best;
            // Nothing to break at: the word breaks at the character that overflows.
            return std::max(k, SubStart + 1);
        }
    }
    return -1;
}

QPoint TLineWalk::Run()
{
    QPoint result(Op == TCustomSyntaxMemo::ptTestOverImage ? -1 : 0, 0);
    TSyntMemoStrings *lines = M.Lines();
    if (Line < 0 || Line >= lines->Count())
        return result;

    // The line part.
    Start = lines->LineIndex(Line) - 1;
    const int lineLen = lines->LineLength(Line);
    Len = lineLen;
    if (FromPos >= Len) {
        Start += Len;
        Len = 0;
    } else if (FromPos >= 1 || ToPos >= 1) {
        Len = ToPos > 0 ? ToPos - FromPos : lineLen - FromPos;
        Start += FromPos;
    }
    Len = std::max(Len, 0);
    Text = lines->SubString(Start + 1, Len);

    External = !M.IsOwnCanvas(C);
    const auto printOpts = M.FPrintOptions;
    Wrapping = External ? printOpts.testFlag(TCustomSyntaxMemo::mpWordWrap) : M.FWordWrap;
    FixedHeight = !External && M.FOptions.testFlag(TCustomSyntaxMemo::soFixedLineHeight);
    Dynamic = !External && M.SyntObj()
        && (M.hasFocus() || !M.FOptions.testFlag(TCustomSyntaxMemo::soHideDynamic));
    NoBackground
        = (External && !printOpts.testFlag(TCustomSyntaxMemo::mpBackColor)) || M.FTransparent;
    Mask = External ? (printOpts.testFlag(TCustomSyntaxMemo::mpBlockHighlight) ? 55 : 52)
                    : (Dynamic ? 255 : 247);
    Cell = M.DefTextExt();
    MonoOwn = M.FMonoFont && !External;
    WrapEdge
        = External ? RRight : M.viewport()->width() + RLeft - M.FMargin.left() - M.FMargin.right();
    if (M.OnGetLineStyle)
        M.OnGetLineStyle(&M, Line, LineStyle);

    const bool measuring = Op == TCustomSyntaxMemo::ptLineHeight;
    const bool mouseOps = Op == TCustomSyntaxMemo::ptMouseToText
        || Op == TCustomSyntaxMemo::ptTestOverCollapsed || Op == TCustomSyntaxMemo::ptTestOverImage;
    const int subCount = Info.LineCount();
    Y = R.top();
    if (!measuring) {
        if (Op == TCustomSyntaxMemo::ptDrawing && Param.x() >= 1 && Param.x() < subCount)
            SubLine = Param.x();
        else if (mouseOps)
            while (SubLine < subCount - 1 && Y + Info.Heights(SubLine) <= Param.y())
                Y += Info.Heights(SubLine++);
        else if (Op == TCustomSyntaxMemo::ptTextToMouse)
            while (SubLine < subCount - 1 && RecordedBreak(SubLine) < Param.x())
                Y += Info.Heights(SubLine++);
        if (SubLine > 0)
            Index = std::min(RecordedBreak(SubLine - 1), Len);
        // The visual column at the sub-line start, for the tab stops.
        Col = int(ExpandTabs(*M.FTabList, Text.left(Index), 0).size());
    }
    SubStart = Index;
    SubH = measuring ? (FixedHeight ? Cell.height() : 0) : Info.Heights(SubLine);
    X = SubLineLeft(SubLine);
    if (Op == TCustomSyntaxMemo::ptDrawing && !NoBackground && X > RLeft) {
        SetupStyle(Start + Index);
        FillStretch(QRect(RLeft, Y, X - RLeft, SubH));
    }

    bool unchanged = true;
    bool skipToEnd = false;
    while (Index < Len && !skipToEnd) {
        const int styleEnd = SetupStyle(Start + Index);
        int count = std::clamp(styleEnd - Index, 1, MaxRunLength);
        count = std::min(count, Len - Index);

        if (M.FHiddenStyle) {
            if (Op == TCustomSyntaxMemo::ptTextToMouse && Param.x() >= Index
                && Param.x() < Index + count)
                return {X, Y};
            // The column moves by the hidden text's own expanded length, as the coordinate
            // conversions count it, so tab stops after hidden text agree everywhere.
            Col += int(ExpandTabs(*M.FTabList, Text.mid(Index, count), Col).size());
            Index += count;
            continue;
        }

        int brk = -1;
        if (measuring && Wrapping) {
            if (!FixedHeight)
                SubH = std::max(SubH, CharHeight());
            brk = FindBreak(Index, count);
            if (brk >= 0)
                count = brk - Index;
        } else if (Wrapping || Info.LineCount() > 1) {
            const int b = RecordedBreak(SubLine);
            if (b > Index && b < Index + count)
                count = b - Index;
        }

        if (count > 0) {
            const QString runText = RunText(Index, count, Col);
            const QSize size = Measure(runText);
            const int w = size.width();
            switch (Op) {
            case TCustomSyntaxMemo::ptDrawing:
                DrawRun(runText, Index, count, w, Col);
                if (M.OnDrawToken)
                    M.OnDrawToken(&M, QRect(X, Y, w, SubH), QPoint(Index, Line), count);
                break;
            case TCustomSyntaxMemo::ptLineHeight:
                if (!FixedHeight)
                    SubH = std::max(SubH, size.height());
                if (MonoOwn && !Wrapping
                    && !M.FOptions.testFlag(TCustomSyntaxMemo::soVariableHorzScrollBar)) {
                    SubH = Cell.height();
                    skipToEnd = true;
                }
                break;
            case TCustomSyntaxMemo::ptMouseToText:
                if (Param.x() < X + w && Param.y() < Y + SubH) {
                    int n = count;
                    while (n > 0 && X + Measure(RunText(Index, n, Col)).width() >= Param.x())
                        --n;
                    // n characters end left of the point: the point is in character n.
                    return {Index + n, 0};
                }
                break;
            case TCustomSyntaxMemo::ptTextToMouse:
                if (Param.x() == Index + count) {
                    if (Param.x() == RecordedBreak(SubLine))
                        return {SubLineLeft(SubLine + 1), Y + SubH};
                    return {X + w, Y};
                }
                if (Param.x() >= Index && Param.x() < Index + count)
                    return {X + Measure(RunText(Index, Param.x() - Index, Col)).width(), Y};
                break;
            default:
                break;
            }
            X += w;
            PrevSpace = IsSpaceChar(Text.at(Index + count - 1));
            Col += int(ExpandTabs(*M.FTabList, Text.mid(Index, count), Col).size());
            Index += count;
            if (Op == TCustomSyntaxMemo::ptDrawing && !Wrapping && C.HasClip()
                && X > C.ClipRect().x() + C.ClipRect().width())
                return result;
        }

        if (measuring && Wrapping && brk >= 0 && Index == brk) {
            // Close the sub-line at the break.
            if (Info.WordBreaks(SubLine) != brk) {
                unchanged = false;
                Info.SetWordBreaks(SubLine, brk);
            }
            Info.SetHeights(SubLine,
                std::max(0, SubH + (SubLine == 0 ? M.FLineSpacingBefore : 0) + M.FLineSpacing));
            Info.SetWidths(SubLine, X - RLeft);
            ++SubLine;
            SubStart = brk;
            X = RLeft;
            SubH = FixedHeight ? Cell.height() : 0;
            if (unchanged && SubLine >= UnchangedSubLinesToStop)
                return result;
        } else if (!measuring && Index < Len && Index == RecordedBreak(SubLine)) {
            if (Op == TCustomSyntaxMemo::ptMouseToText && Param.y() < Y + SubH)
                return {Index - 1, 0};
            if (mouseOps && Param.y() < Y + SubH)
                return result;
            if (Op == TCustomSyntaxMemo::ptDrawing) {
                SetupStyle(Start + Index);
                if (!NoBackground)
                    FillStretch(QRect(X, Y, RRight - X, SubH));
                if ((C.HasClip() && Y + SubH > C.ClipRect().bottom()) || SubLine == Param.y())
                    return result;
            }
            Y += SubH;
            ++SubLine;
            SubStart = Index;
            SubH = Info.Heights(SubLine);
            X = SubLineLeft(SubLine);
        }
    }

    // Line end.
    SetupStyle(Start + Len);
    int spaceW = External || MonoOwn ? Measure(QStringLiteral(" ")).width()
                                     : C.TextExtent(QStringLiteral(" ")).width();
    if (spaceW <= 0)
        spaceW = 16;
    switch (Op) {
    case TCustomSyntaxMemo::ptTextToMouse:
        return {X + (Param.x() - Len) * spaceW, Y};
    case TCustomSyntaxMemo::ptMouseToText:
        return {Len + std::max(0, Param.x() - X) / spaceW, 0};
    case TCustomSyntaxMemo::ptDrawing:
        DrawLineEnd();
        break;
    case TCustomSyntaxMemo::ptLineHeight: {
        if (Len == 0) {
            if (M.FHiddenStyle)
                Info.SetRendererHidden(true);
            else if (!FixedHeight)
                SubH = std::max(SubH, CharHeight());
        } else {
            Info.SetRendererHidden(SubLine == 0 && SubH == 0);
        }
        const int h = SubH + std::max(0, SubLine == 0 ? M.FLineSpacingBefore : 0)
            + std::max(0, M.FLineSpacingAfter) + std::max(0, M.FLineSpacing);
        Info.SetHeights(SubLine, std::max(0, h));
        Info.SetWidths(SubLine, X - RLeft);
        Info.KeepSubLines(SubLine + 1);
        break;
    }
    default:
        break;
    }
    return result;
}
