// Run drawing: the background and text of a run at its vertical alignment, the non-printed
// marks, and what is drawn after the line end.

#include "engine/memo/paint/rundraw.h"

#include "engine/memo/layout/collapsedranges.h"
#include "engine/memo/layout/lineinfo.h"
#include "engine/memo/layout/linewalk.h"
#include "engine/memo/settings/defaultstyles.h"
#include "engine/memo/settings/nonprinted.h"
#include "engine/memo/settings/tablist.h"
#include "engine/text/chars/charclasses.h"
#include "engine/text/source/embeddedobjects.h"
#include "engine/text/store/memostrings.h"
#include "engine/text/syntax/clientanalyzer.h"
#include "engine/text/syntax/lexer.h"
#include "engine/text/syntax/lexerrules.h"
#include "platform/gui/canvas.h"

#include <QPaintDevice>
#include <QPainter>
#include <algorithm>
#include <cmath>

// Returns the height left for text in a sub-line and moves Top below the spacing before the line.
// That spacing counts on the first sub-line only, the spacing after on the last. With a height of
// 24 and spacings of 2 below, 4 before and 3 after, a line of one row gets 15 and Top moves by 4.
int TLineWalk::AvailableTop(int Height, bool First, bool Last, int &Top) const
{
    int avail = Height - M.LineSpacing;
    if (Last)
        avail -= M.LineSpacingAfter;
    if (First) {
        avail -= M.LineSpacingBefore;
        Top += M.LineSpacingBefore;
    }
    return avail;
}

// The host may paint the stretch itself and then ends the matter. A clear brush fills nothing, nor
// does a white one in an External walk.
void TLineWalk::FillStretch(const QRect &Rect, bool Background)
{
    if (Rect.width() <= 0)
        return;
    if (Background && M.Host->WalkPaintLineBackground(C, Rect, Line))
        return;
    if (C.Brush().Style() == TBrush::bsClear)
        return;
    if (External && C.Brush().Color() == clWhite)
        return;
    QRect rect = Rect;
    if (Overhang != clNone && C.Brush().Color() == Overhang) {
        // The overhang of the run before already painted these pixels.
        Overhang = clNone;
        // With an overhang of 3, a stretch 40 wide at x 100 is filled from 103 to 139, and one up
        // to 3 wide not at all.
        if (rect.width() <= OverhangWidth)
            return;
        rect.setLeft(rect.left() + OverhangWidth);
    }
    // The overhang concerns the next filled stretch alone, whatever its colour.
    Overhang = clNone;
    C.FillRect(rect);
}

void TLineWalk::DrawRun(const QString &S, int I, int Count, int Width, int)
{
    const bool inSegment = SegIndex >= 0;
    QString text = S;
    int x = X;
    int width = Width;
    if (inSegment)
        x = SegX + SegW - (X - SegX) - Width; // mirrored inside its segment
    // The full cell serves the clip test and the borders; the text's own cell below may lose its
    // leading space.
    const QRect whole(x, Y, Width, SubH);
    if (C.HasClip() && !C.ClipRect().intersects(whole))
        return;
    if (NoBackground && (External || C.Brush().Color() == M.Color))
        C.SetBrushStyle(TBrush::bsClear);
    // Remembered now, because the brush is cleared before the text is drawn.
    const bool solid = C.Brush().Style() != TBrush::bsClear;
    // A leading space under the overhang of the run before is background only.
    if (!inSegment && text.startsWith(u' ') && Overhang != clNone && solid
        && C.Brush().Color() == Overhang) {
        // The space is filled apart and cut from the text, so that only the pixels of the overhang
        // are spared and the rest of the run keeps its own cell.
        const int space = Measure(QStringLiteral(" ")).width();
        FillStretch(QRect(x, Y, space, SubH));
        x += space;
        width -= space;
        text.remove(0, 1);
    }
    const QRect cell(x, Y, width, SubH);
    if (solid)
        FillStretch(cell);
    // The glyph that reaches past its cell (italics, smoothing) keeps its pixels when the run
    // is followed by a space or the line end.
    const int after = I + Count;
    // The test against Len comes first, so the character after the run is read only while the run
    // ends before the line's last character.
    if (!text.isEmpty() && !text.endsWith(u' ') && !External && !NoBackground && !TransparentText
        && solid && (after >= Len - 1 || IsSpaceChar(Text.at(after)))) {
        // The colour is noted for FillStretch, which spares these pixels only if the next stretch
        // has the same one; another colour is painted over them.
        Overhang = C.Brush().Color();
        C.FillRect(QRect(x + width, Y, OverhangWidth, SubH));
    } else
        Overhang = clNone;
    C.SetBrushStyle(TBrush::bsClear);

    int top = Y;
    // The last sub-line is the one with no recorded break after it.
    const bool last = RecordedBreak(SubLine) == TLineInfo::NoMoreBreaks;
    const int avail = AvailableTop(SubH, SubLine == 0, last, top);
    // The height alone: a text's extent has its font's height whatever the text, so the run's
    // characters are not walked for widths again.
    const int textH = MonoOwn ? CellSize().height() : C.TextExtent(QStringLiteral("W")).height();
    // Top alignment needs no step. With 20 available and text 14 high, the text moves down by 3
    // when centred and by 6 at the bottom.
    if (Styles.VertAlignment() == TSyntaxFormat::vaCenter)
        top += (avail - textH) / 2;
    else if (Styles.VertAlignment() == TSyntaxFormat::vaBottom)
        top += avail - textH;
    if (inSegment) {
        // The system lays out the whole segment in its reading order; each run shows its cell.
        const auto [first, end] = Segments[size_t(SegIndex)];
        // The saver puts the clip back at the end of this block, before the borders are drawn.
        TCanvasClipSaver saver(C);
        C.IntersectClipRect(whole);
        C.TextOut(SegX, top, RunText(first, end - first, SegCol));
    } else
        C.TextOut(x, top, text);
    DrawBorders(whole.x(), whole.x() + Width, I, I + Count, false);
}

// The object is centred in the sub-line by its own height: 30 in a sub-line of 40 starts 5 below
// Y.
void TLineWalk::DrawObject(TecCustomEmbeddedObject *Object, int Width)
{
    if (C.Brush().Style() != TBrush::bsClear)
        C.FillRect(QRect(X, Y, Width, SubH));
    const QSize size = Object->GetSize(M.Widget, &C);
    Object->Draw(
        M.Widget, &C, QRect(X, Y + (SubH - size.height()) / 2, size.width(), size.height()));
}

// The label counts as the end of its line, so the spacing after the line is taken off. Its borders
// use the offsets Len to Len + 1 with Final set, which lets the horizontal sides of styles that
// run on into the folded text be drawn here.
void TLineWalk::DrawCollapsedLabel(const QString &Label, int Width)
{
    if (C.Brush().Style() != TBrush::bsClear && !NoBackground)
        FillStretch(QRect(X, Y, Width, SubH));
    C.SetBrushStyle(TBrush::bsClear);
    int top = Y;
    const int avail = AvailableTop(SubH, SubLine == 0, true, top);
    const int textH = Measure(Label).height();
    if (Styles.VertAlignment() == TSyntaxFormat::vaCenter)
        top += (avail - textH) / 2;
    else if (Styles.VertAlignment() == TSyntaxFormat::vaBottom)
        top += avail - textH;
    C.TextOut(X, top, Label);
    DrawBorders(X, X + Width, Len, Len + 1, true);
    C.SetBrushStyle(TBrush::bsSolid);
}

// Finds the client point of a text offset by running a second walk that turns a caret position
// into a point; Height receives the height of the row there. DrawBorders uses it to learn where a
// style starts and ends, even on another line.
QPoint TLineWalk::ClientPointOf(int Offset, int &Height)
{
    // The nested walk sets styles of its own: the run's canvas state comes back afterwards.
    const TFont font = C.Font();
    const TBrush brush = C.Brush();
    const TPen pen = C.Pen();
    const bool hidden = Styles.HiddenStyle();
    const int vert = Styles.VertAlignment();
    const QPoint caret = M.Lines->StrToCaret(Offset);
    const int lineH = CellSize().height() + M.LineSpacing;
    QPoint result;
    if (caret.y() == Line) {
        TLineWalk walk(
            M, C, Info, Line, lwTextToMouse, R, QPoint(Offset - Start, 0), FromPos, ToPos);
        result = walk.Run();
        int top = R.top();
        Height = Info.Heights(0);
        // Steps down the rows to the one holding the point. With R's top at 100, rows of 16, 20
        // and 16 and a y of 116, it stops at the second row and Height is 20.
        for (int k = 0; k < Info.LineCount() && top + Info.Heights(k) <= result.y(); ++k) {
            top += Info.Heights(k);
            Height = Info.Heights(k + 1);
        }
    } else {
        // Other lines count as single sub-lines of the cell height.
        TLineInfo info;
        // This line's record cannot serve for another line, so a first walk measures that line
        // into a fresh one and the second reads it.
        TLineWalk measure(M, C, info, caret.y(), lwLineHeight, R, {}, 0, 0);
        measure.Run();
        TLineWalk walk(M, C, info, caret.y(), lwTextToMouse, R, QPoint(caret.x(), 0), 0, 0);
        result.setX(walk.Run().x());
        result.setY(caret.y() < Line ? R.top() - (Line - caret.y()) * lineH
                                     : R.top() + Info.Height() + (caret.y() - Line - 1) * lineH);
        Height = lineH;
    }
    C.SetFont(font);
    C.SetBrush(brush);
    C.SetPen(pen);
    Styles.SetHiddenStyle(hidden);
    Styles.SetVertAlignment(vert);
    return result;
}

// From and To are offsets in the line; adding Start makes them comparable with the style's range.
// Left and right sides are drawn by the runs that touch them. Top and bottom wait for the run that
// ends the style, or for Final, because only then is their whole length known.
void TLineWalk::DrawBorders(int Left, int Right, int From, int To, bool Final)
{
    // Without a bordered style the run leaves here, before the copy and the nested walks.
    bool any = false;
    for (int i = 0; i < Entries.Count() && !any; ++i)
        any = Entries.Items(i).Style && Entries.Items(i).Style->HasBorder();
    if (!any)
        return;
    const int top = Y;
    const int bottom = Y + SubH;
    const int textLeft = M.TextLeft;
    // Index counts the sides as 0 left, 1 top, 2 right and 3 bottom. The pen is at least one pixel
    // wide.
    const auto side = [&](TSyntaxFormat *Style, int Index, QPoint P1, QPoint P2) {
        const TBorderLineType type = Style->GetBorderType(Index);
        C.SetPenColor(Style->GetBorderColor(Index));
        C.SetPenWidth(std::max(1, BorderLineWidth(type)));
        DrawBorderLine(C, type, P1, P2);
    };
    // The list grows while borders are drawn (nested walks leave it alone): take a copy.
    std::vector<TStyleEntry> entries;
    for (int i = 0; i < Entries.Count(); ++i)
        entries.push_back(Entries.Items(i));
    for (const TStyleEntry &e : entries) {
        TSyntaxFormat *style = e.Style;
        if (!style || !style->HasBorder())
            continue;
        const bool multi = style->MultiLineBorder();
        const TBorderLineType leftType = style->GetBorderType(0);
        // A multi-line border also gets its left side wherever a run begins at the row's left
        // edge, and its right side wherever one ends at the right edge.
        if (leftType != blNone && (Start + From == e.StartPos() || (multi && Left == RLeft))) {
            // The line is moved inwards by half its width, to stay inside the run: a width of 3 at
            // Left 10 is drawn around x 11. On the right, with Right at 50, it is drawn around 48.
            const int x = Left + BorderLineWidth(leftType) / 2;
            side(style, 0, {x, top}, {x, bottom});
        }
        const TBorderLineType rightType = style->GetBorderType(2);
        if (rightType != blNone && (Start + To == e.EndPos() || (multi && Right == RRight))) {
            const int x = Right - (BorderLineWidth(rightType) + 1) / 2;
            side(style, 2, {x, top}, {x, bottom});
        }
        const TBorderLineType topType = style->GetBorderType(1);
        const TBorderLineType bottomType = style->GetBorderType(3);
        if ((topType == blNone && bottomType == blNone) || (Start + To != e.EndPos() && !Final))
            continue;
        int hS = 0, hE = 0;
        const QPoint S = ClientPointOf(e.StartPos(), hS);
        const QPoint E = ClientPointOf(e.EndPos(), hE);
        // The outline is stepped only when the style really spans rows; on a single row a
        // multi-line border is drawn like a plain one.
        const bool multiLine = multi && S.y() < E.y();
        if (bottomType != blNone) {
            const int y = bottom - (BorderLineWidth(bottomType) + 1) / 2;
            if (!multiLine) {
                // The bottom side starts at the style's start if that lies on this row, else at
                // the left edge of the text.
                const int x = S.y() == E.y() || top == S.y() ? S.x() : textLeft;
                side(style, 3, {x, y}, {Right, y});
            } else if (bottom == E.y()) {
                // On the row just above the style's end, the part left of E still has the style
                // below it. The bottom side therefore starts at E, or at S when the style begins
                // on this row at or right of E.
                const int x = S.y() + hS == E.y() && S.x() >= E.x() ? S.x() : E.x();
                side(style, 3, {x, y}, {Right, y});
            } else if (bottom == E.y() + hE)
                side(style, 3, {textLeft, y}, {Right, y});
        }
        if (topType != blNone) {
            const int y = top + BorderLineWidth(topType) / 2;
            const int x = top == S.y() ? S.x() : textLeft;
            // On the starting row the top side runs to Right. On the row below it ends at S,
            // because beyond that the style's first row lies above: with S at 80 and Right at 200,
            // it stops at 80.
            if (!multiLine || top == S.y())
                side(style, 1, {x, y}, {Right, y});
            else if (top == S.y() + hS)
                side(style, 1, {x, y}, {Right > S.x() ? S.x() : Right, y});
        }
    }
}

// Counts the staples looked at while probing, gathering and handling. The drawing here only adds
// to it and takes no decision from it.
int64_t StapleWalkWork = 0;

namespace {

// Visual columns of the leading white space, tabs expanded; -1 for a line of white space only.
int StringIndent(QStringView S, const TTabList &Tabs)
{
    int col = 0;
    for (QChar c : S) {
        // A tab moves at least one column on, even if the tab list gives no later stop.
        if (c == u'\t')
            col = std::max(Tabs.NextTab(col, false), col + 1);
        else if (IsSpaceChar(c))
            ++col;
        else
            return col;
    }
    // An empty line ends here as well.
    return -1;
}

// Line Line of Lines, read in place: a staple's indent looks at the start of a line that may be
// megabytes long.
QStringView LineView(const TSyntMemoStrings &Lines, int Line)
{
    // LineIndex counts from 1 and the view from 0. The view points into the text, so it must not
    // be kept across a change of it.
    return QStringView(Lines.Text()).mid(Lines.LineIndex(Line) - 1, Lines.LineLength(Line));
}

// Whether any staple of the analysis can be drawn on Line: one reaching over a line break into
// or out of it covers the line's first or last offset (or the break before it), so a few
// look-ups per level answer, without gathering every staple of a long line (one per block of a
// minified file).
bool StapleCrossesLine(const TClientSyntAnalyzer &Anal, int Line)
{
    const TSyntMemoStrings *text = Anal.TextSource();
    if (!text || Line < 0 || Line >= text->Count())
        return false;
    // The line's extent in the analysed text's offsets, as the staples are kept.
    const int s = Anal.Changes().CurToOld(text->LineIndex(Line) - 1);
    const int e = Anal.Changes().CurToOld(
        Line + 1 < text->Count() ? text->LineIndex(Line + 1) - 1 : text->TextLength());
    // A line mapped to 100 up to 140 is probed at 99, 100 and 139. At the start of the text the
    // first probe falls away, and on a line of at most one character the last one does.
    std::vector<const TBlockStaple *> probe;
    if (s > 0) // one ending right at the line start
        Anal.Staples().GetRangesAtPos(probe, s - 1);
    Anal.Staples().GetRangesAtPos(probe, s);
    if (e - 1 > s)
        Anal.Staples().GetRangesAtPos(probe, e - 1);
    StapleWalkWork += int64_t(probe.size());
    for (const TBlockStaple *staple : probe) {
        int first = 0, last = 0;
        // A probe also finds staples that lie within one line, so the line range decides.
        Anal.GetStapleLines(staple, first, last);
        if (first < last && first <= Line && Line <= last)
            return true;
    }
    return false;
}

} // namespace

// Gives the x of a staple relative to the text's left edge and stores it in the staple, where -1
// means not worked out yet. It is the smaller indent of the staple's first and last lines times
// the width of a space: indents of 4 and 8 with a space of 7 give 28.
int TLineWalk::StapleX(const TBlockStaple *Staple)
{
    if (Staple->XPos() != -1)
        return Staple->XPos();
    TClientSyntAnalyzer *anal = M.Anal;
    int first = 0, last = 0;
    if (anal)
        anal->GetStapleLines(Staple, first, last);
    TSyntMemoStrings *lines = M.Lines;
    const int indent = std::min(StringIndent(LineView(*lines, first), *M.Tabs),
        StringIndent(LineView(*lines, last), *M.Tabs));
    int space = CellSize().width();
    // Outside MonoOwn the space is measured in the styles at the start of the staple's first line.
    // This happens in the middle of a walk, so the canvas and style state is saved before and put
    // back after.
    if (!MonoOwn) {
        const TFont font = C.Font();
        const TBrush brush = C.Brush();
        const bool hidden = Styles.HiddenStyle();
        const int vert = Styles.VertAlignment();
        Styles.ApplyStylesAt(C, lines->LineIndex(first) - 1);
        ApplyZoom();
        space = C.TextExtent(QStringLiteral(" ")).width();
        C.SetFont(font);
        C.SetBrush(brush);
        Styles.SetHiddenStyle(hidden);
        Styles.SetVertAlignment(vert);
    }
    Staple->SetXPos(space * indent);
    return Staple->XPos();
}

// Staples are gathered only when one of them can show on the line; the handling still counts
// every staple of the list for the levels, as the colours of those drawn depend on it.
void TLineWalk::GatherStaples(TClientSyntAnalyzer *Anal)
{
    // Cleared before the early return, so no staple of an earlier gathering stays pending.
    Staples.clear();
    StaplesFrom = StaplesTo = 0;
    if (!StapleCrossesLine(*Anal, Line))
        return;
    std::vector<const TBlockStaple *> list;
    Anal->GetStaples(Line, list);
    StapleWalkWork += int64_t(list.size());
    Staples.reserve(list.size());
    // The place in the list is kept as Order, since the sort by x below loses it and HandleStaples
    // needs it for the levels.
    for (size_t i = 0; i < list.size(); ++i)
        Staples.push_back({StapleX(list[i]) + RLeft, int(i), list[i]});
    std::stable_sort(Staples.begin(), Staples.end(),
        [](const TPendingStaple &a, const TPendingStaple &b) { return a.X < b.X; });
    StaplesTo = Staples.size();
}

// Takes the pending staples up to this run's right edge and hands those that show to the host. It
// relies on the sort by x: the ones taken are a leading part of the list, and StaplesFrom moves
// past them, so none is handled twice.
void TLineWalk::HandleStaples(int RunX, int RunWidth, bool AtLineEnd, bool StartsWhite)
{
    if (!StaplesPending())
        return;
    // Left of this run's right edge (all of them at the line end); the others wait for a later
    // run of the white space.
    size_t reached = StaplesFrom;
    // With staples at 10, 30 and 50 and a run from 0 to 40, the first two are taken and the third
    // waits.
    while (reached < StaplesTo && (AtLineEnd || Staples[reached].X < RunX + RunWidth))
        ++reached;
    StapleBatch.assign(
        Staples.begin() + qsizetype(StaplesFrom), Staples.begin() + qsizetype(reached));
    StaplesFrom = reached;
    StapleWalkWork += int64_t(StapleBatch.size());
    // Back to list order within the batch, as the levels are counted in that order.
    std::sort(StapleBatch.begin(), StapleBatch.end(),
        [](const TPendingStaple &a, const TPendingStaple &b) { return a.Order < b.Order; });
    TClientSyntAnalyzer *anal = M.Anal;
    for (const TPendingStaple &pending : StapleBatch) {
        const TBlockStaple *staple = pending.Staple;
        const int x = pending.X;
        // The level goes up even for a staple skipped below, so the colours of the others stay the
        // same.
        const int level = StapleLevel++;
        int first = 0, last = 0;
        if (anal)
            anal->GetStapleLines(staple, first, last);
        // Only staples spanning several lines are drawn, and only on the first row of a wrapped
        // line.
        if (first >= last || Line < first || Line > last || SubLine != 0 || x < 0)
            continue;
        // A run that begins left of the staple's line without white space would have the line
        // drawn across its text.
        if (RunX < x - M.StapleOffset && !StartsWhite)
            continue;
        // On a collapsed first line the rest of the staple is folded away, so its top is not
        // drawn.
        if (Line == first && M.Collapsed->GetCollapsed(Line))
            continue;
        M.Host->WalkDrawStaple(C, x, Y, Y + SubH, Line == first, Line == last, level, staple);
    }
}

// Markers are offsets in the line. A run takes those from From up to but not including From +
// Count, so a marker between two runs is drawn by the second one alone.
void TLineWalk::DrawMarkers(int RunX, int From, int Count, bool AtLineEnd)
{
    for (int index : Markers) {
        int x = 0;
        if (AtLineEnd) {
            if (index < From)
                continue;
            // Past the end of the text there is nothing to measure, so whole cells are counted: a
            // Len of 20, a marker at 23 and a cell of 8 give 24 pixels after RunX.
            x = RunX + std::max(0, (index - Len) * CellSize().width());
        } else {
            if (index < From || index >= From + Count)
                continue;
            // Within a run the text before the marker is measured, with Col as its starting column
            // so that tabs expand as drawn.
            x = index == From ? RunX : RunX + Measure(RunText(From, index - From, Col)).width();
        }
        M.Host->WalkDrawMarkerGlyph(C, x, Y + SubH);
    }
}

// Draws marks for tabs, spaces and null characters over a run. Other characters draw nothing and
// only move x on. Column is the visual column at RunX, which the tab stops need.
void TLineWalk::DrawNonPrintedRun(const QString &Raw, int RunX, int Column)
{
    C.SetBrushStyle(TBrush::bsClear);
    if (M.NonPrinted->UseFont())
        C.SetFont(M.NonPrinted->Font());
    else
        C.SetFontColor(M.NonPrinted->Color());
    const int spaceW = Measure(QStringLiteral(" ")).width();
    int x = RunX;
    for (QChar c : Raw) {
        if (c == QLatin1Char('\t')) {
            const int next = M.Tabs->NextTab(Column, false);
            // A tab at column 5 with the next stop at 8 and spaces 7 wide shows one mark and moves
            // x by 21. Without a later stop it takes no width.
            if (next > Column) {
                C.TextOut(x, Y, QString(M.NonPrinted->TabChar()));
                x += spaceW * (next - Column);
                Column = next;
            }
            continue;
        }
        if (c == QLatin1Char(' '))
            C.TextOut(x, Y, QString(M.NonPrinted->SpaceChar()));
        else if (c.unicode() == 0)
            C.TextOut(x, Y, QString(M.NonPrinted->NullChar()));
        x += Measure(QString(c)).width();
        ++Column;
    }
    // The walk goes on with a solid brush and the editor's font.
    C.SetBrushStyle(TBrush::bsSolid);
    C.SetFont(*M.Font);
}

void TLineWalk::DrawLineEnd()
{
    if (!External)
        DrawLineEndMarks();
}

void TLineWalk::DrawLineEndMarks()
{
    TSyntMemoStrings *lines = M.Lines;
    // LineSpace includes the line break and LineLength does not, so equal values mean there is no
    // break to mark.
    const int space = lines->LineSpace(Line);
    const int length = lines->LineLength(Line);
    if (space <= length || Line >= lines->Count() - 1)
        return;
    const int eolStart = lines->LineIndex(Line) - 1 + length;
    // The break counts as selected when its first character is: a selection from 10 of length 5
    // holds a break at 14 but not one at 15.
    const bool selected = SelDrawn && M.SelStart <= eolStart && eolStart < M.SelStart + M.SelLength;
    if (!M.NonPrinted->Visible() && !selected)
        return;
    // SubString counts from 1, hence the step from the zero-based offset.
    const QString brk = lines->SubString(eolStart + 1, space - length);
    TColor selBg = clNone;
    if (selected) {
        TClientSyntAnalyzer *anal = M.Anal;
        TSyntAnalyzer *lexer = anal ? anal->Owner() : nullptr;
        // The lexer's own selection style comes first, then the default one; without either the
        // system's highlight colour is used.
        const TSyntaxFormat *style = lexer && lexer->MarkedBlock()
            ? lexer->MarkedBlock()
            : M.DefaultStyles->SelectioMark();
        selBg = style ? style->BgColor() : clHighlight;
    }
    const int boxH = CellSize().height() + M.LineSpacing;
    const int clientW = M.ClientWidth;
    C.SetBrushStyle(TBrush::bsClear);
    if (M.NonPrinted->UseFont())
        C.SetFont(M.NonPrinted->Font());
    else
        C.SetFontColor(M.NonPrinted->Color());
    int x = X;
    if (M.NonPrinted->Visible() && M.NonPrintedEol && M.NonPrintedEolDetails) {
        TFont font = C.Font();
        font.SetSize(font.Size() - 2);
        font.SetColor(clWhite);
        C.SetFont(font);
        // One label for each character, so a CR LF pair gives two labels side by side.
        for (QChar c : brk) {
            const QString label = c == QLatin1Char('\n') ? QStringLiteral("LF")
                : c == QLatin1Char('\r')                 ? QStringLiteral("CR")
                                                         : QStringLiteral("?");
            const int w = C.TextExtent(label).width();
            if (selected) {
                // The selected break shows as a box of the selection colour.
                C.SetBrushStyle(TBrush::bsSolid);
                C.SetBrushColor(selBg);
                C.FillRect(QRect(x, Y, w + 4, boxH));
                C.SetBrushColor(M.Color);
                // Sets the area right of the box back to the editor's colour; the box of a
                // following label is painted over it.
                C.FillRect(QRect(x + w + 5, Y, clientW, boxH));
                C.SetFontColor(selBg);
            }
            C.SetBrushColor(MakeColor(0x00626262));
            C.SetBrushStyle(TBrush::bsSolid);
            x += 2;
            C.TextOut(x, Y + 1, label);
            x += w;
        }
    } else {
        QChar mark = QLatin1Char(' ');
        if (M.NonPrinted->Visible() && M.NonPrintedEol) {
            // A break of a single character in a text of default or CR_NL format gets the soft
            // mark, other breaks the normal one.
            const bool soft = brk.size() == 1
                && (lines->TextFormat == tfDefault || lines->TextFormat == tfCR_NL);
            mark = soft ? M.NonPrinted->SoftLineBreakChar() : M.NonPrinted->LineBreakChar();
        }
        // A selected break keeps the selection look the line end was filled with: painting
        // the control colour over it would hide that the break is selected.
        C.TextOut(x, Y, QString(mark));
    }
    C.SetBrushStyle(TBrush::bsSolid);
    C.SetFont(*M.Font);
}

// A triangle 8 wide and 4 high with its base on Y and its tip pointing up. The brush colour is put
// back, while the pen stays black.
void DrawMarkerTriangle(TCanvas &Canvas, int X, int Y)
{
    const TColor brush = Canvas.Brush().Color();
    Canvas.SetPenColor(clBlack);
    Canvas.SetBrushColor(clRed);
    Canvas.Polygon({QPoint(X - 4, Y), QPoint(X + 4, Y), QPoint(X, Y - 4)});
    Canvas.SetBrushColor(brush);
}

// Draws one row's part of a staple: a vertical line, with a tick to the right at the top or bottom
// where the staple begins or ends. Pen width, tick and offset follow the scale, so they grow with
// it.
void DrawStapleSegment(TCanvas &Canvas, const TStapleLook &Look, int X, int Y1, int Y2,
    bool DrawTop, bool DrawBottom, int Level)
{
    const auto scaled = [&](int V) { return int(std::lround(V * Look.Scale)); };
    TPen pen = Look.Pen;
    // The four colours repeat, and the double remainder keeps a negative level in range: 5 gives 1
    // and -1 gives 3.
    pen.SetColor(Look.Colors[((Level % 4) + 4) % 4]);
    // At a small scale the width could round to 0: 1 at 0.4 does, and is held at 1.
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
        // The bottom tick is raised by one scaled pixel, so that it lies above Y2 and not on it.
        Canvas.MoveTo(x, Y2 - unit);
        Canvas.LineTo(x + tick, Y2 - unit);
    }
}
