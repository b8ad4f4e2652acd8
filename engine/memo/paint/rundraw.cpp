// Run drawing: the background and text of a run at its vertical alignment, the non-printed
// marks, and what is drawn after the line end.

#include "engine/memo/paint/rundraw.h"

#include "engine/memo/layout/lineinfo.h"
#include "engine/memo/layout/linewalk.h"
#include "engine/memo/settings/nonprinted.h"
#include "engine/memo/settings/tablist.h"
#include "engine/text/store/memostrings.h"
#include "platform/gui/canvas.h"

#include <cmath>

int TLineWalk::AvailableTop(int Height, bool First, bool Last, int &Top) const
{
    int avail = Height - M.FLineSpacing;
    if (Last)
        avail -= M.FLineSpacingAfter;
    if (First) {
        avail -= M.FLineSpacingBefore;
        Top += M.FLineSpacingBefore;
    }
    return avail;
}

void TLineWalk::FillStretch(const QRect &Rect)
{
    if (Rect.width() <= 0 || C.Brush().Style() == TBrush::bsClear)
        return;
    if (External && C.Brush().Color() == clWhite)
        return;
    C.FillRect(Rect);
}

void TLineWalk::DrawRun(const QString &S, int I, int Count, int Width, int Column)
{
    const QRect cell(X, Y, Width, SubH);
    if (C.HasClip() && !C.ClipRect().intersects(cell))
        return;
    int top = Y;
    const bool last = RecordedBreak(SubLine) == TLineInfo::NoMoreBreaks;
    const int avail = AvailableTop(SubH, SubLine == 0, last, top);
    const int textH = Measure(S).height();
    if (M.FVertAlignment == TSyntaxFormat::vaCenter)
        top += (avail - textH) / 2;
    else if (M.FVertAlignment == TSyntaxFormat::vaBottom)
        top += avail - textH;
    if (NoBackground && (External || C.Brush().Color() == M.FColor))
        C.SetBrushStyle(TBrush::bsClear);
    if (C.Brush().Style() != TBrush::bsClear) {
        FillStretch(cell);
        C.SetBrushStyle(TBrush::bsClear);
    }
    C.TextOut(X, top, S);
    if (!External && M.FNonPrinted->Visible() && M.FNonPrintedSpaces)
        DrawNonPrintedRun(Text.mid(I, Count), X, Column);
}

void TLineWalk::DrawNonPrintedRun(const QString &Raw, int RunX, int Column)
{
    C.SetBrushStyle(TBrush::bsClear);
    if (M.FNonPrinted->UseFont())
        C.SetFont(M.FNonPrinted->Font());
    else
        C.SetFontColor(M.FNonPrinted->Color());
    const int spaceW = Measure(QStringLiteral(" ")).width();
    int x = RunX;
    for (QChar c : Raw) {
        if (c == QLatin1Char('\t')) {
            const int next = M.FTabList->NextTab(Column, false);
            if (next > Column) {
                C.TextOut(x, Y, QString(M.FNonPrinted->TabChar()));
                x += spaceW * (next - Column);
                Column = next;
            }
            continue;
        }
        if (c == QLatin1Char(' '))
            C.TextOut(x, Y, QString(M.FNonPrinted->SpaceChar()));
        else if (c.unicode() == 0)
            C.TextOut(x, Y, QString(M.FNonPrinted->NullChar()));
        x += Measure(QString(c)).width();
        ++Column;
    }
    C.SetBrushStyle(TBrush::bsSolid);
    C.SetFont(M.FFont);
}

void TLineWalk::DrawLineEnd()
{
    if (!NoBackground)
        FillStretch(QRect(X, Y, RRight - X, SubH));
    if (!External)
        DrawLineEndMarks();
}

void TLineWalk::DrawLineEndMarks()
{
    TSyntMemoStrings *lines = M.Lines();
    const int space = lines->LineSpace(Line);
    const int length = lines->LineLength(Line);
    if (space <= length || Line >= lines->Count() - 1)
        return;
    const int eolStart = lines->LineIndex(Line) - 1 + length;
    const bool selected = M.FSelStart <= eolStart && eolStart < M.FSelStart + M.FSelLength;
    if (!M.FNonPrinted->Visible() && !selected)
        return;
    const QString brk = lines->SubString(eolStart + 1, space - length);
    C.SetBrushStyle(TBrush::bsClear);
    if (M.FNonPrinted->UseFont())
        C.SetFont(M.FNonPrinted->Font());
    else
        C.SetFontColor(M.FNonPrinted->Color());
    int x = X;
    if (M.FNonPrinted->Visible() && M.FNonPrintedEol && M.FNonPrintedEolDetails) {
        TFont font = C.Font();
        font.SetSize(font.Size() - 2);
        font.SetColor(clWhite);
        C.SetFont(font);
        C.SetBrushColor(MakeColor(0x00626262));
        C.SetBrushStyle(TBrush::bsSolid);
        for (QChar c : brk) {
            const QString label = c == QLatin1Char('\n') ? QStringLiteral("LF")
                : c == QLatin1Char('\r')                 ? QStringLiteral("CR")
                                                         : QStringLiteral("?");
            x += 2;
            C.TextOut(x, Y + 1, label);
            x += C.TextExtent(label).width();
        }
    } else {
        QChar mark = QLatin1Char(' ');
        if (M.FNonPrinted->Visible() && M.FNonPrintedEol) {
            const bool soft = brk.size() == 1
                && (lines->TextFormat == tfDefault || lines->TextFormat == tfCR_NL);
            mark = soft ? M.FNonPrinted->SoftLineBreakChar() : M.FNonPrinted->LineBreakChar();
        }
        C.TextOut(x, Y, QString(mark));
    }
    C.SetBrushStyle(TBrush::bsSolid);
    C.SetFont(M.FFont);
}

void DrawMarkerTriangle(TCanvas &Canvas, int X, int Y)
{
    const TColor brush = Canvas.Brush().Color();
    Canvas.SetPenColor(clBlack);
    Canvas.SetBrushColor(clRed);
    Canvas.Polygon({QPoint(X - 4, Y), QPoint(X + 4, Y), QPoint(X, Y - 4)});
    Canvas.SetBrushColor(brush);
}

void DrawStapleSegment(TCanvas &Canvas, const TStapleLook &Look, int X, int Y1, int Y2,
    bool DrawTop, bool DrawBottom, int Level)
{
    const auto scaled = [&](int V) { return int(std::lround(V * Look.Scale)); };
    TPen pen = Look.Pen;
    pen.SetColor(Look.Colors[((Level % 4) + 4) % 4]);
    pen.SetWidth(std::max(1, scaled(pen.Width())));
    Canvas.SetPen(pen);
    const int tick = scaled(10);
    const int unit = std::max(1, scaled(1));
    const int x = X - scaled(Look.Offset);
    Canvas.MoveTo(x, Y1);
    Canvas.LineTo(x, Y2);
    if (DrawTop) {
        Canvas.MoveTo(x, Y1);
        Canvas.LineTo(x + tick, Y1);
    }
    if (DrawBottom) {
        Canvas.MoveTo(x, Y2 - unit);
        Canvas.LineTo(x + tick, Y2 - unit);
    }
}
