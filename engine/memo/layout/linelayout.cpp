// The line walk: runs of equally styled text measured into sub-lines with word wrap, and the
// hit tests between client points and character indexes, all from the same widths.

#include "engine/memo/layout/linewalk.h"

#include "engine/memo/layout/collapsedranges.h"
#include "engine/memo/layout/layoutcache.h"
#include "engine/memo/layout/lineinfo.h"
#include "engine/memo/settings/bookmarks.h"
#include "engine/memo/settings/defaultstyles.h"
#include "engine/memo/settings/gutter.h"
#include "engine/memo/settings/margins.h"
#include "engine/memo/settings/nonprinted.h"
#include "engine/memo/settings/tablist.h"
#include "engine/text/chars/charclasses.h"
#include "engine/text/source/embeddedobjects.h"
#include "engine/text/store/memostrings.h"
#include "engine/text/syntax/clientanalyzer.h"
#include "engine/text/syntax/lexer.h"
#include "platform/gui/canvas.h"
#include "platform/gui/graphics.h"

#include <QFontInfo>
#include <QGuiApplication>
#include <QPaintDevice>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <optional>
#include <typeinfo>
#include <utility>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

bool RethrowLineDrawErrors = false;
int64_t LineWalkRuns = 0;
int64_t LineWalkChars = 0;
int64_t LineWalkRunTexts = 0;
bool UseWalkCheckpoints = true;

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

int ExpandedLength(const TTabList &Tabs, QStringView S, int Column, bool AllowZeroTab)
{
    if (!S.contains(QLatin1Char('\t')))
        return int(S.size());
    const int first = Column;
    for (QChar c : S)
        Column = c == QLatin1Char('\t') ? std::max(Tabs.NextTab(Column, AllowZeroTab), Column)
                                        : Column + 1;
    return Column - first;
}

TLineWalk::TLineWalk(const TLineWalkContext &Context, TCanvas &Canvas, TLineInfo &AInfo, int ALine,
    TLineWalkOp AOp, const QRect &AR, QPoint AParam, int AFromPos, int AToPos)
    : M(Context),
      Styles(*Context.Styles),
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
    if (M.Alignment == TLineWalkContext::aLeft || Op == lwLineHeight)
        return RLeft;
    const int a = (Wrapping ? WrapEdge : RRight) - Info.Widths(Sub);
    return M.Alignment == TLineWalkContext::aRight ? a : RLeft + (a - RLeft) / 2;
}

int ZoomPixelsPerInch(int Zoom)
{
    static const int screen = [] {
        QScreen *scr = QGuiApplication::primaryScreen();
        return scr ? std::max(1, qRound(scr->logicalDotsPerInchY())) : FontPixelsPerInch;
    }();
    return std::max(1, int(std::lround(double(screen) * Zoom / 100.0)));
}

TFont FontAtResolution(const TFont &Font, int PixelsPerInch)
{
    TFont result = Font;
    if (PixelsPerInch != FontPixelsPerInch)
        result.SetHeight(-MulDiv(Font.Size(), PixelsPerInch, 72));
    return result;
}

namespace {

// Whether every character of [P, P + N) is printable ASCII (U+0020 to U+007E).
bool PrintableAscii(const char16_t *P, int N)
{
    int i = 0;
#if defined(__SSE2__)
    const __m128i low = _mm_set1_epi16(0x20);
    const __m128i span = _mm_set1_epi16(0x7E - 0x20);
    __m128i over = _mm_setzero_si128();
    for (; i + 8 <= N; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(P + i));
        // Below U+0020 wraps round to a large value; saturated subtraction leaves only what
        // lies past the span.
        over = _mm_or_si128(over, _mm_subs_epu16(_mm_sub_epi16(v, low), span));
    }
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(over, _mm_setzero_si128())) != 0xFFFF)
        return false;
#endif
    for (; i < N; ++i)
        if (char16_t(P[i] - 0x20) > 0x7E - 0x20)
            return false;
    return true;
}

} // namespace

std::vector<std::pair<int, int>> RightToLeftSegments(QStringView S)
{
    const auto neutral = [](QChar c) {
        return IsSpaceChar(c) || (c >= u'0' && c <= u'9') || c == u'.' || c == u',' || c == u'"';
    };
    const auto rtl = [](QChar c) {
        if (c.unicode() < 0x0590)
            return false; // nothing before Hebrew reads right to left
        const QChar::Direction d = c.direction();
        return d == QChar::DirR || d == QChar::DirAL || d == QChar::DirRLE || d == QChar::DirRLO
            || d == QChar::DirRLI;
    };
    std::vector<std::pair<int, int>> result;
    const int n = int(S.size());
    const char16_t *units = S.utf16();
    int i = 0;
    while (i < n && neutral(S.at(i)))
        ++i;
    while (i < n) {
        // Sixteen, then four characters below U+0400 at a time: none of them reads right to
        // left.
        for (uint64_t v[4]; i + 16 <= n; i += 16) {
            std::memcpy(v, units + i, sizeof v);
            if ((v[0] | v[1] | v[2] | v[3]) & 0xFC00FC00FC00FC00ULL)
                break;
        }
        for (uint64_t v; i + 4 <= n; i += 4) {
            std::memcpy(&v, units + i, sizeof v);
            if (v & 0xFC00FC00FC00FC00ULL)
                break;
        }
        if (i >= n)
            break;
        if (!rtl(S.at(i))) {
            ++i;
            continue;
        }
        const int first = i;
        while (i < n && (rtl(S.at(i)) || neutral(S.at(i))))
            ++i;
        result.emplace_back(first, i);
    }
    return result;
}

int TLineWalk::SetupStyle(int Pos, bool SubLineEnd, bool AtLineEnd)
{
    Entries.Clear();
    const int next = Styles.GetStyleList(M.Sources, Pos, Entries, Mask, false);
    if (SubLineEnd) {
        TStyleEntries kept;
        for (int i = 0; i < Entries.Count(); ++i) {
            const TStyleEntry &e = Entries.Items(i);
            if (e.StartPos() != Pos)
                kept.Add(e.Style, e.StartPos(), e.EndPos(), e.IsDynoStyle);
        }
        Entries = std::move(kept);
    }
    if (Op == lwLineHeight && MonoOwn) {
        Styles.SetHiddenStyle(false);
        for (int i = 0; i < Entries.Count(); ++i)
            if (Entries.Items(i).Style && Entries.Items(i).Style->Hidden())
                Styles.SetHiddenStyle(true);
    } else {
        const bool drawing = Op == lwDrawing;
        Styles.ResetCanvasStyle(M.Sources, C, Pos);
        C.SetBrushStyle(TBrush::bsSolid);
        if (TransparentText)
            C.SetBrushColor(clNone); // the control's background picture shows through
        if (drawing)
            LineAttr[0].Apply(C, false);
        Styles.ApplyStyleEntries(C, Entries, false, M.MonoFont);
        Styles.ApplyStyle(C, LineStyle, M.MonoFont);
        TSyntaxFormat *current = nullptr;
        if (!External && Line == M.CaretLine) {
            TClientSyntAnalyzer *anal = M.Anal;
            TSyntAnalyzer *lexer = anal ? anal->Owner() : nullptr;
            current = lexer && lexer->CurrentLine() ? lexer->CurrentLine()
                                                    : M.DefaultStyles->CurrentLine();
            Styles.ApplyStyle(C, current, M.MonoFont);
        }
        if (drawing)
            LineAttr[1].Apply(C, false);
        Styles.ApplyStyleEntries(C, Entries, true, M.MonoFont);
        // Their borders frame the whole line part.
        if (current)
            Entries.Add(current, Start, Start + Len + 2);
        if (LineStyle)
            Entries.Add(LineStyle, Start, Start + Len + 2);
    }
    int end = next < 0 ? Len : std::clamp(next - Start, 0, Len);
    const int index = Pos - Start;
    if (!AtLineEnd && !SubLineEnd && !Styles.HiddenStyle() && SelFrom >= 0 && Op != lwLineHeight) {
        if (index >= SelFrom && index < SelTo)
            ApplySelectionLook();
        if (SelFrom > index && SelFrom < end)
            end = SelFrom;
        else if (SelTo < end && SelTo > index)
            end = SelTo;
    }
    if (!(Op == lwLineHeight && MonoOwn)) {
        if (TransparentText && C.Brush().Color() == clNone)
            C.SetBrushStyle(TBrush::bsClear);
        ApplyZoom();
        if (External && C.Brush().Color() == M.Color)
            C.SetBrushStyle(TBrush::bsClear); // printing never paints the control colour
    }
    return end;
}

void TLineWalk::ApplySelectionLook()
{
    TClientSyntAnalyzer *anal = M.Anal;
    TSyntAnalyzer *lexer = anal ? anal->Owner() : nullptr;
    TSyntaxFormat *style
        = lexer && lexer->MarkedBlock() ? lexer->MarkedBlock() : M.DefaultStyles->SelectioMark();
    Styles.ApplyStyle(C, style, M.MonoFont);
    if (style) {
        if (ColumnSel)
            Entries.Add(style, Start + SelFrom, Start + SelTo);
        else
            Entries.Add(style, M.SelStart, M.SelStart + M.SelLength);
    }
    LineAttr[0].Apply(C, true);
    LineAttr[1].Apply(C, true);
    // Over a background picture only the selection's own colour is painted.
    if (TransparentText && C.Brush().Color() != clNone)
        C.SetBrushStyle(TBrush::bsSolid);
}

void TLineWalk::ApplyZoom()
{
    // Styles keep their point sizes; the control's canvas draws them at the zoomed resolution.
    if (External || ZoomPpi == FontPixelsPerInch)
        return;
    C.SetFont(FontAtResolution(C.Font(), ZoomPpi));
}

int TLineWalk::ColumnToIndex(int Column) const
{
    int col = 0;
    for (int i = 0; i < Len; ++i) {
        if (col >= Column)
            return i;
        if (Text.at(i) == u'\t')
            col = std::max(M.Tabs->NextTab(col, false), col + 1);
        else
            ++col;
    }
    return Len + std::max(0, Column - col);
}

QString TLineWalk::CollapsedLabel(int &CutPos) const
{
    CutPos = -1;
    return M.Host->WalkCollapsedText(Line, CutPos);
}

void TLineWalk::GatherLineColours()
{
    if (TClientSyntAnalyzer *anal = M.Anal)
        anal->GetLineHighlight(Line, LineAttr[0].InvSel, LineAttr[0].bg, LineAttr[0].fr, Dynamic);
    if (M.UserRanges)
        M.UserRanges->GetLineHighlight(Line, LineAttr[0].InvSel, LineAttr[0].bg, LineAttr[0].fr);
    // The gutter objects the paint collected for this line, in their order.
    for (const TCustomGutterObject *obj : *M.GutterObjects) {
        if (obj->BgColor() == clNone && obj->ForeColor() == clNone)
            continue;
        if (obj->BgColor() != clNone)
            LineAttr[1].bg = obj->BgColor();
        if (obj->ForeColor() != clNone)
            LineAttr[1].fr = obj->ForeColor();
        LineAttr[1].InvSel = obj->SelInvertColors();
    }
    M.Host->WalkLineHighlightEvent(Line, LineAttr[1].InvSel, LineAttr[1].bg, LineAttr[1].fr);
}

inline int TLineWalk::SegmentAt(int I) const
{
    for (int k = 0; k < int(Segments.size()); ++k)
        if (I >= Segments[size_t(k)].first && I < Segments[size_t(k)].second)
            return k;
    return -1;
}

std::vector<int> TLineWalk::SegmentCarets(int Seg)
{
    const auto [first, end] = Segments[size_t(Seg)];
    const QString s = RunText(first, end - first, SegCol);
    QTextLayout layout(s, FontToQFont(C.Font()));
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    std::vector<int> carets;
    const double natural = line.isValid() ? line.naturalTextWidth() : 0;
    for (int i = 0; i <= end - first; ++i) {
        const double x = line.isValid() ? line.cursorToX(std::min<int>(i, int(s.size()))) : 0;
        // Scaled to the width the walk measured, so the segment fills its place exactly.
        carets.push_back(SegX + (natural > 0 ? int(std::lround(x * SegW / natural)) : 0));
    }
    return carets;
}

QString TLineWalk::RunText(int I, int Count, int Column) const
{
    ++LineWalkRunTexts;
    QString s = ExpandTabs(*M.Tabs, Text.mid(I, Count), Column, M.AllowZeroTab);
    if (M.CorrectNonPrinted)
        s.removeIf([](QChar c) { return c.unicode() >= 28 && c.unicode() <= 31; });
    if (M.CharCase == TLineWalkContext::cUpper)
        s = s.toUpper();
    else if (M.CharCase == TLineWalkContext::cLower)
        s = s.toLower();
    TStyleMerger::ApplyStyleCase(s, Start + I, Entries);
    return s;
}

namespace {

// The advances of the ASCII characters of a fixed-pitch font on a device, so that runs of
// them are measured by adding up instead of laying text out; a few fonts are kept.
struct TFixedWidths
{
    TFont Key;
    int Dpi = 0;
    bool Fixed = false;
    int Height = 0;
    int Widths[128];
    // The advance every printable ASCII character shares, -1 when they differ, -2 not yet known.
    int Uniform = -2;
};

// Some monospaced faces do not say so (fontconfig knows no spacing for them): narrow and wide
// letters of one advance, and a pair as wide as its two letters, tell.
bool EvenAdvances(TCanvas &C)
{
    const int w = C.TextExtent(QStringLiteral("W")).width();
    if (w <= 0 || C.TextExtent(QStringLiteral("iW")).width() != 2 * w)
        return false;
    for (const char16_t ch : u"il.:mM0_ ")
        if (ch && C.TextExtent(QString(QChar(ch))).width() != w)
            return false;
    return true;
}

TFixedWidths *FixedWidthsOf(TCanvas &C)
{
    // The control's own layout canvas has no painter and measures for the screen, as the
    // canvas does; painters without a device and recording canvases measure as usual.
    QPainter *painter = C.Painter();
    int dpi = -1;
    if (painter && painter->device())
        dpi = C.DeviceDpi();
    else if (painter || typeid(C) != typeid(TCanvas))
        return nullptr;
    thread_local std::vector<std::unique_ptr<TFixedWidths>> cache;
    TFont key = C.Font();
    key.SetColor(clBlack);
    for (size_t i = 0; i < cache.size(); ++i)
        if (cache[i]->Dpi == dpi && cache[i]->Key == key) {
            if (i > 0)
                std::swap(cache[i], cache[0]); // most recent first
            return cache[0].get();
        }
    auto entry = std::make_unique<TFixedWidths>();
    entry->Key = key;
    entry->Dpi = dpi;
    entry->Fixed = QFontInfo(FontToQFont(key)).fixedPitch() || EvenAdvances(C);
    entry->Height = C.TextExtent(QStringLiteral("W")).height();
    std::fill(std::begin(entry->Widths), std::end(entry->Widths), -1);
    cache.insert(cache.begin(), std::move(entry));
    if (cache.size() > 8)
        cache.pop_back();
    return cache[0].get();
}

} // namespace

QSize TLineWalk::Measure(const QString &S)
{
    if (MonoOwn)
        return {int(S.size()) * CellSize().width(), CellSize().height()};
    if (TFixedWidths *fixed = FixedWidthsOf(C); fixed && fixed->Fixed) {
        int width = 0;
        for (QChar ch : S) {
            const ushort u = ch.unicode();
            if (u >= 128)
                return C.TextExtent(S);
            int &w = fixed->Widths[u];
            if (w < 0)
                w = C.TextExtent(QString(ch)).width();
            width += w;
        }
        return {width, fixed->Height};
    }
    return C.TextExtent(S);
}

int TLineWalk::PlainRunWidth(int I, int Count, int &Column)
{
    // Only where RunText would be the line's characters with their tabs as blanks.
    if (M.CharCase != TLineWalkContext::cNormal)
        return -1;
    for (int k = 0; k < Entries.Count(); ++k)
        if (const TSyntaxFormat *style = Entries.Items(k).Style;
            style && style->ChangeCase() != ccNone)
            return -1;
    TFixedWidths *fixed = MonoOwn ? nullptr : FixedWidthsOf(C);
    if (!MonoOwn && !(fixed && fixed->Fixed))
        return -1;
    int *widths = fixed ? fixed->Widths : nullptr;
    const auto widthOf = [&](ushort u) {
        if (widths[u] < 0)
            widths[u] = C.TextExtent(QString(QChar(u))).width();
        return widths[u];
    };
    const bool dropControls = M.CorrectNonPrinted;
    const bool zeroTab = M.AllowZeroTab;
    const char16_t *p = reinterpret_cast<const char16_t *>(Text.constData()) + I;
    // Printable ASCII alone, the common case, is as wide as its length in a fixed pitch.
    if (PrintableAscii(p, Count)) {
        if (!widths) {
            Column += Count;
            return Count * CellSize().width(); // runs are short: no overflow
        }
        if (fixed->Uniform == -2) {
            fixed->Uniform = widthOf(' ');
            for (ushort u = 33; u < 127; ++u)
                if (widthOf(u) != fixed->Uniform)
                    fixed->Uniform = -1;
        }
        if (fixed->Uniform >= 0) {
            Column += Count;
            return Count * fixed->Uniform;
        }
    }
    int col = Column;
    int64_t cells = 0, width = 0;
    for (int k = 0; k < Count; ++k) {
        const ushort u = p[k];
        if (u >= 32 && u < 128) {
            ++col;
            ++cells;
            if (widths) {
                const int w = widths[u];
                width += w >= 0 ? w : widthOf(u);
            }
        } else if (u == '\t') {
            const int next = std::max(M.Tabs->NextTab(col, zeroTab), col);
            cells += next - col;
            if (widths)
                width += int64_t(next - col) * widthOf(' ');
            col = next;
        } else {
            ++col;
            if (dropControls && u >= 28 && u <= 31)
                continue;
            ++cells;
            if (!widths)
                continue;
            if (u >= 128)
                return -1; // laid out as text
            width += widthOf(u);
        }
    }
    const int64_t result = widths ? width : cells * CellSize().width();
    if (result > INT_MAX)
        return -1;
    Column = col;
    return int(result);
}

void TLineWalk::CheckWidthFont()
{
    if (WidthFontSet && WidthFont == C.Font())
        return;
    WidthFont = C.Font();
    WidthFontSet = true;
    std::fill(std::begin(AsciiWidths), std::end(AsciiWidths), -1);
    FontHeight = -1;
}

int TLineWalk::MeasureChar(QChar Ch)
{
    if (MonoOwn)
        return CellSize().width();
    const ushort u = Ch.unicode();
    if (u >= std::size(AsciiWidths))
        return C.TextExtent(QString(Ch)).width();
    int &w = AsciiWidths[u];
    if (w < 0)
        w = C.TextExtent(QString(Ch)).width();
    return w;
}

int TLineWalk::CharHeight()
{
    if (MonoOwn)
        return CellSize().height();
    CheckWidthFont();
    if (FontHeight < 0)
        FontHeight = C.TextExtent(QStringLiteral("W")).height();
    return FontHeight;
}

int TLineWalk::FindBreak(int I, int Count)
{
    // Widths of single characters, kept while the font stays: a long line asks for few.
    CheckWidthFont();
    int width = X;
    int best = -1;
    int bestWidth = 0;
    bool bestAfterSpace = false;
    int bestCol = 0;
    const int spaceW = CharWidth(u' ');
    int column = Col;
    bool firstWord = X == SubLineLeft(SubLine) && !PrevSpace;
    for (int k = I; k < I + Count; ++k) {
        const QChar c = Text.at(k);
        const bool space = IsSpaceChar(c);
        const int before = width;
        const int columnBefore = column;
        if (c == QLatin1Char('\t')) {
            const int next = std::max(M.Tabs->NextTab(column, false), column);
            width += spaceW * (next - column);
            column = next;
        } else {
            width += CharWidth(c);
            ++column;
        }
        if (space) {
            firstWord = false;
            if (k + 1 > SubStart && k + 1 > best) {
                best = k + 1;
                bestWidth = width;
                bestAfterSpace = true;
                bestCol = column;
            }
            PrevSpace = true;
            if (M.WordWrapAtSpace && width > WrapEdge) {
                BreakWidth = bestWidth - X;
                return best;
            }
            continue;
        }
        if ((PrevSpace || firstWord) && k > SubStart && k > best) {
            best = k;
            bestWidth = before;
            bestAfterSpace = PrevSpace;
            bestCol = columnBefore;
        }
        PrevSpace = false;
        // A character that ends exactly on the edge still fits.
        if (width > WrapEdge) {
            if (best > SubStart) {
                BreakWidth = bestWidth - X;
                return best;
            }
            if (Carry.Index > SubStart)
                return BackToCarry;
            // Nothing to break at: the word breaks at the character that overflows.
            BreakWidth = (k > SubStart ? before : width) - X;
            return std::max(k, SubStart + 1);
        }
    }
    if (bestAfterSpace)
        Carry = {best, bestWidth, bestCol};
    BreakWidth = width - X;
    return -1;
}

namespace {

uint64_t Mixed(uint64_t Hash, int64_t Value)
{
    Hash ^= uint64_t(Value) + 0x9e3779b97f4a7c15ULL + (Hash << 6) + (Hash >> 2);
    return Hash;
}

} // namespace

// Only an unwrapped line of one sub-line, drawn on the control and walked whole, keeps
// checkpoints. Beyond the record's own validity (dropped with its layout), a checkpoint depends on
// where the line starts and how long it is, the styles in force (the analysis's progress, the
// dynamic ranges active around the caret, the current-line style) and the case and zoom the text is
// drawn in: those make the key.
bool TLineWalk::CheckpointsApply()
{
    const bool measuring = Op == lwLineHeight;
    if (!UseWalkCheckpoints || External || Wrapping || Info.LineCount() > 1 || FromPos >= 1
        || ToPos >= 1 || !Objects.empty() || (!measuring && Info.Invalid()))
        return false;
    TClientSyntAnalyzer *anal = M.Anal;
    ParsedTo = anal ? anal->ParsedTo() : INT_MAX;
    uint64_t key = 0;
    if (anal && Dynamic)
        for (const TTextRange *range : anal->CurDynamic())
            key = Mixed(key, int64_t(reinterpret_cast<uintptr_t>(range)));
    for (const int64_t v : {int64_t(Start), int64_t(M.Lines->LineLength(Line)), int64_t(Mask),
             int64_t(Dynamic), int64_t(Line == M.CaretLine), int64_t(ZoomPpi), int64_t(M.CharCase),
             int64_t(MonoOwn), int64_t(M.Charset), int64_t(M.OptionsExBits)})
        key = Mixed(key, v);
    if (measuring)
        Info.DropCheckpoints(); // a new layout: what the old one passed may no longer hold
    Info.SyncCheckpoints(key, Start, ParsedTo);
    return true;
}

void TLineWalk::JumpToCheckpoint()
{
    const std::vector<TWalkCheckpoint> &points = Info.Checkpoints();
    // Drawing keeps a margin before the clip: a run's overhang reaches past its end.
    const int drawLimit = C.HasClip() ? C.ClipRect().x() - 8 * OverhangWidth : INT_MIN;
    for (auto it = points.rbegin(); it != points.rend(); ++it) {
        const TWalkCheckpoint &p = *it;
        if (p.Index >= Len || (SelFrom >= 0 && p.Index > SelFrom))
            continue;
        bool fits = false;
        switch (Op) {
        case lwDrawing:
            fits = int64_t(Origin) + p.X < drawLimit;
            break;
        case lwTextToMouse:
            fits = p.Index < Param.x();
            break;
        case lwMouseToText:
            fits = int64_t(Origin) + p.X < Param.x();
            break;
        case lwTestOverCollapsed:
        case lwTestOverImage:
            fits = true;
            break;
        default:
            return;
        }
        if (!fits)
            continue;
        Index = SubStart = p.Index;
        Col = p.Col;
        X = Origin + p.X;
        PrevSpace = p.PrevSpace;
        PassedText = true;
        DropStaples();
        return;
    }
}

// The segments are found in the whole line, so a long line keeps them across walks; a cut
// (the collapsed label) ends them there, as finding them in the cut text would.
std::vector<std::pair<int, int>> TLineWalk::LineSegments(int LineLength)
{
    if (FromPos >= 1 || ToPos >= 1 || LineLength < LongLineMeasure)
        return RightToLeftSegments(QStringView(Text).left(Len));
    const uint64_t stamp = M.Lines->ChangeStamp();
    const TLineInfo::TSegments *kept = Info.KeptSegments(stamp, Start, LineLength);
    if (!kept) {
        Info.KeepSegments(stamp, Start, LineLength, RightToLeftSegments(Text));
        kept = Info.KeptSegments(stamp, Start, LineLength);
    }
    std::vector<std::pair<int, int>> result;
    for (const auto &[first, end] : *kept) {
        if (first >= Len)
            break;
        result.emplace_back(first, std::min(end, Len));
    }
    return result;
}

// The rest of a long unwrapped line past its measured part: as wide per character as that part,
// and no taller (a taller style further on is cut to the line's height). Measuring it all would
// walk every run of the line each time its layout is made again.
void TLineWalk::EstimateRest()
{
    const int64_t passed = std::max(Index, 1);
    const int64_t width = int64_t(X - Origin) * Len / passed;
    X = Origin + int(std::min<int64_t>(width, INT_MAX / 4));
    Index = Len;
}

void TLineWalk::LeaveCheckpoint()
{
    // Not inside a right-to-left segment (measured whole) and before any selected text (its look
    // may change the font). Past the analysis's end the text shows plain: such checkpoints hold
    // until the analysis moves (SyncCheckpoints).
    if (!PassedText || SegIndex >= 0 || Index >= Len || (SelFrom >= 0 && Index > SelFrom))
        return;
    const std::vector<TWalkCheckpoint> &points = Info.Checkpoints();
    if (Index < (points.empty() ? 0 : points.back().Index) + CheckpointInterval)
        return;
    Info.AddCheckpoint({Index, Col, X - Origin, PrevSpace});
}

// --- the walk ---------------------------------------------------------------------------------
//
// A walk takes the line part and what shows on it (TakeLinePart, GatherDecorations), starts at
// the sub-line its operation needs (StartAtSubLine), then goes over the line run by run: NextRun
// cuts the next run where the merged styles change, at tab-free limits (MaxRunLength), at the
// right-to-left segments, the embedded objects, the wrap points and the staples' white space,
// and each kind of run is consumed by the operation's own small step (drawing, measuring,
// hit testing or placing the caret). The collapsed label and the line end come last.

QPoint TLineWalk::Run()
{
    if (Line < 0 || Line >= M.Lines->Count())
        return NoAnswer();
    const QString collapsed = TakeLinePart();
    GatherDecorations();
    StartAtSubLine();
    while (Index < Len && !SkipToEnd) {
        if (Capped && Index >= LongLineMeasure && SubH > 0) {
            EstimateRest();
            break;
        }
        const TWalkRun run = NextRun();
        std::optional<QPoint> answer;
        switch (run.Kind) {
        case TWalkRun::Hidden:
            answer = PassHidden(run);
            break;
        case TWalkRun::Object:
            answer = TakeObject(run);
            break;
        case TWalkRun::Text:
            answer = TakeText(run);
            if (!answer)
                answer = EndRun(run);
            break;
        }
        if (answer)
            return *answer;
    }
    if (!collapsed.isEmpty())
        if (const std::optional<QPoint> answer = TakeCollapsedLabel(collapsed))
            return *answer;
    return LineEnd(!collapsed.isEmpty());
}

[[gnu::always_inline]] inline QString TLineWalk::TakeLinePart()
{
    TSyntMemoStrings *lines = M.Lines;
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
    TakeWalkFlags();
    TakeSelection();

    // A folded line shows its label in place of the text after the cut.
    QString collapsed;
    int cut = -1;
    if (!External && !M.DisableFolding) {
        collapsed = CollapsedLabel(cut);
        if (!collapsed.isEmpty() && cut >= Start && cut <= Start + Len)
            Len = cut - Start;
        else
            collapsed.clear();
    }
    Segments = LineSegments(lineLen);
    Text.truncate(Len);
    return collapsed;
}

inline void TLineWalk::TakeWalkFlags()
{
    External = &C != M.OwnCanvas;
    Wrapping = External ? M.PrintWordWrap : M.WordWrap;
    FixedHeight = !External && M.FixedLineHeight;
    SelDrawn = !External && Op != lwLineHeight && (M.HasFocus || !M.HideSelection);
    Dynamic = !External && M.Anal && (M.HasFocus || !M.HideDynamic);
    NoBackground = (External && !M.PrintBackColor) || M.Transparent;
    TransparentText = !External && !M.DefaultBackground;
    Mask = External ? (M.PrintBlockHighlight ? 55 : 52) : (Dynamic ? 255 : 247);
    MonoOwn = M.MonoFont && !External;
    ZoomPpi = ZoomPixelsPerInch(M.Zoom);
    if (External)
        WrapEdge = RRight;
    else if (M.BreakOnRightMargin) {
        int column = M.RightMargin;
        TPen pen = C.Pen();
        if (M.Host->WalkRightMarginEvent(Line, column, pen))
            C.SetPen(pen);
        if (column < 1)
            Wrapping = false;
        WrapEdge
            = M.AbsoluteRightMargin ? RLeft + column + 1 : RLeft + column * CellSize().width() + 1;
    } else
        WrapEdge = M.WrapWidth + RLeft;
    M.Host->WalkLineStyleEvent(Line, LineStyle);
    Drawing = Op == lwDrawing;
    Measuring = Op == lwLineHeight;
    MouseOps = Op == lwMouseToText || Op == lwTestOverCollapsed || Op == lwTestOverImage;
}

inline void TLineWalk::TakeSelection()
{
    ColumnSel = SelDrawn && M.ColumnSelect && Line >= M.Block.top() && Line <= M.Block.bottom()
        && M.Block.left() < M.Block.right();
    if (ColumnSel) {
        SelFrom = ColumnToIndex(M.Block.left());
        SelTo = ColumnToIndex(M.Block.right());
        if (SelFrom >= SelTo)
            SelFrom = SelTo = -1;
    } else if (SelDrawn && M.SelLength >= 1 && Start < M.SelStart + M.SelLength
        && Start + Len >= M.SelStart) {
        SelFrom = std::max(0, M.SelStart - Start);
        SelTo = M.SelStart + M.SelLength - Start;
    }
}

// Staples, markers and whole-line colours for drawing; the embedded objects for every walk.
inline void TLineWalk::GatherDecorations()
{
    Decorate = Drawing && M.Zoom >= 75;
    if (Decorate) {
        if (TClientSyntAnalyzer *anal = M.Anal)
            if (!External || M.PrintBlockStaples)
                GatherStaples(anal);
        if (!External) {
            const bool floating = M.FloatMarkers;
            for (const auto &marker : *M.Markers) {
                if (floating) {
                    if (marker->Position() >= Start && marker->Position() <= Start + Len)
                        Markers.push_back(marker->Position() - Start);
                } else if (marker->CaretPos().y() == Line)
                    Markers.push_back(marker->CaretPos().x());
            }
        }
        if (!External || M.PrintLineHighlight)
            GatherLineColours();
    }
    if (TecEmbeddedObjects *objs = M.Objects)
        if (auto list = objs->GetObjectsInRange(Start, Start + Len))
            Objects = *list;
}

inline void TLineWalk::StartAtSubLine()
{
    const int subCount = Info.LineCount();
    Y = R.top();
    if (!Measuring && Objects.empty()) {
        if (Drawing && Param.x() >= 1 && Param.x() < subCount)
            SubLine = Param.x();
        else if (MouseOps)
            while (SubLine < subCount - 1 && Y + Info.Heights(SubLine) <= Param.y())
                Y += Info.Heights(SubLine++);
        else if (Op == lwTextToMouse)
            while (SubLine < subCount - 1 && RecordedBreak(SubLine) < Param.x())
                Y += Info.Heights(SubLine++);
        if (SubLine > 0)
            Index = std::min(RecordedBreak(SubLine - 1), Len);
        // The visual column at the sub-line start, for the tab stops.
        Col = ExpandedLength(*M.Tabs, QStringView(Text).left(Index), 0);
    }
    SubStart = Index;
    SubH = Measuring ? (FixedHeight ? CellSize().height() : 0) : Info.Heights(SubLine);
    X = SubLineLeft(SubLine);
    Origin = X;
    if (Drawing && !NoBackground && X > RLeft) {
        SetupStyle(Start + Index);
        FillStretch(QRect(RLeft, Y, X - RLeft, SubH), true);
    }
    Checkpointing = CheckpointsApply();
    if (Checkpointing && !Measuring)
        JumpToCheckpoint();
    // What the control draws of a long line, for AnalysisProgress.
    TrackDrawn = Drawing && !External && Len > LongLineMeasure;
    if (TrackDrawn)
        M.Layout->NoteLongDrawnFrom(Start + Index);
    KeepStyles = Measuring || Op == lwTextToMouse;
    // An unwrapped long line is measured on its first part only (see EstimateRest).
    Capped = Measuring && !Wrapping && Objects.empty() && Len > LongLineMeasure
        && M.Alignment == TLineWalkContext::aLeft;
}

// --- the run cursor ---------------------------------------------------------------------------
//
// The steps of a walk are inline, forced where a walk or a run takes them: as calls of their own
// they made a screen's layout spend 1 % more instructions, and a run passed by reference to a
// call is kept in memory rather than in registers.

[[gnu::always_inline]] inline TLineWalk::TWalkRun TLineWalk::NextRun()
{
    ++LineWalkRuns;
    TWalkRun run;
    // A break inside a styled stretch leaves the canvas as it is for the rest of it.
    const int styleEnd = KeepStyles && Index < StyleKept ? StyleKept : SetupStyle(Start + Index);
    if (KeepStyles)
        StyleKept = styleEnd;
    run.Count = std::clamp(styleEnd - Index, 1, MaxRunLength);
    run.Count = std::min(run.Count, Len - Index);
    // Right-to-left segments are runs of their own.
    run.Seg = SegmentAt(Index);
    if (run.Seg >= 0)
        run.Count = std::min(run.Count, Segments[size_t(run.Seg)].second - Index);
    else
        for (const auto &s : Segments)
            if (s.first > Index) {
                run.Count = std::min(run.Count, s.first - Index);
                break;
            }
    if (Styles.HiddenStyle()) {
        run.Kind = TWalkRun::Hidden;
        return run;
    }
    // Embedded objects: one at this offset takes its cell; a later one ends the run.
    for (auto it = Objects.begin(); it != Objects.end(); ++it) {
        const int at = (*it)->Position() - Start;
        if (at == Index) {
            run.Kind = TWalkRun::Object;
            run.Embedded = *it;
            Objects.erase(it);
            return run;
        }
        if (at > Index && at < Index + run.Count)
            run.Count = at - Index;
    }
    if (run.Seg < 0 && M.ExtractAnsiParts) {
        Ascii = Text.at(Index).unicode() <= 0x7F;
        for (int k = Index + 1; k < Index + run.Count; ++k)
            if ((Text.at(k).unicode() <= 0x7F) != Ascii) {
                run.Count = k - Index;
                break;
            }
    } else
        Ascii = false;
    CutAtWrapPoint(run);
    CutAtStapleWhite(run);
    return run;
}

// Measuring a wrapped line finds the break in the run; the other walks end the run at the
// sub-line's recorded break.
[[gnu::always_inline]] inline void TLineWalk::CutAtWrapPoint(TWalkRun &Run)
{
    if (Measuring && Wrapping && Run.Seg < 0) {
        if (!FixedHeight)
            SubH = std::max(SubH, CharHeight());
        int brk = FindBreak(Index, Run.Count);
        if (brk == BackToCarry) {
            // The sub-line ends at the earlier break: what follows it is measured again on
            // the next one.
            Index = brk = Carry.Index;
            X = Carry.X;
            Col = Carry.Col;
            PrevSpace = true;
            StyleKept = -1;
        }
        if (brk >= 0 && SubLine >= 2 && brk == SubStart) {
            ++brk;
            BreakWidth = Measure(RunText(Index, brk - Index, Col)).width();
        }
        if (brk >= 0)
            Run.Count = brk - Index;
        Run.Break = brk;
    } else if (!Measuring && (Wrapping || Info.LineCount() > 1)) {
        const int b = RecordedBreak(SubLine);
        if (b > Index && b < Index + Run.Count)
            Run.Count = b - Index;
    }
}

// Staples stand in the leading white space only.
[[gnu::always_inline]] inline void TLineWalk::CutAtStapleWhite(TWalkRun &Run)
{
    Run.StartsWhite = Run.Count > 0 && IsSpaceChar(Text.at(Index));
    if (!StaplesPending())
        return;
    if (Run.StartsWhite) {
        int k = Index;
        while (k < Index + Run.Count && IsSpaceChar(Text.at(k)))
            ++k;
        Run.Count = k - Index;
    } else
        while (StaplesPending() && Staples[StaplesTo - 1].X - M.StapleOffset > X)
            --StaplesTo;
}

// --- what the operations make of each run -----------------------------------------------------

[[gnu::always_inline]] inline std::optional<QPoint> TLineWalk::PassHidden(const TWalkRun &Run)
{
    if (Op == lwTextToMouse && Param.x() >= Index && Param.x() < Index + Run.Count)
        return QPoint(X, Y);
    // The column moves by the hidden text's own expanded length, as the coordinate
    // conversions count it, so tab stops after hidden text agree everywhere.
    Col += ExpandedLength(*M.Tabs, QStringView(Text).mid(Index, Run.Count), Col);
    Index += Run.Count;
    LineWalkChars += Run.Count;
    return std::nullopt;
}

inline std::optional<QPoint> TLineWalk::TakeObject(const TWalkRun &Run)
{
    TecCustomEmbeddedObject *obj = Run.Embedded;
    const QSize size = obj->GetSize(M.Widget, &C);
    const int w = size.width();
    switch (Op) {
    case lwDrawing:
        DrawObject(obj, w);
        break;
    case lwLineHeight:
        if (!FixedHeight)
            SubH = std::max(SubH, size.height());
        break;
    case lwMouseToText:
        if (Param.x() < X + w && Param.y() < Y + SubH)
            return QPoint(Index + ObjectsPassed + (Param.x() >= X + w / 2 ? 1 : 0), 0);
        break;
    case lwTextToMouse:
        if (Param.x() == Index + ObjectsPassed)
            return QPoint(X, Y);
        break;
    case lwTestOverImage:
        if (Param.x() >= X && Param.x() < X + w && Param.y() >= Y && Param.y() < Y + SubH)
            return QPoint(obj->Index(), 0);
        break;
    default:
        break;
    }
    ++ObjectsPassed;
    Carry.Index = -1; // no going back over an object
    X += w;
    return std::nullopt;
}

[[gnu::always_inline]] inline std::optional<QPoint> TLineWalk::TakeText(const TWalkRun &Run)
{
    const int count = Run.Count, seg = Run.Seg;
    if (count <= 0)
        return std::nullopt;
    if (seg >= 0 && Index == Segments[size_t(seg)].first) {
        // The whole segment is measured once: its runs are placed inside it.
        SegIndex = seg;
        SegX = X;
        SegCol = Col;
        const auto [first, end] = Segments[size_t(seg)];
        SegW = Measure(RunText(first, end - first, Col)).width();
    }
    if (M.Charset != DEFAULT_CHARSET && (!Ascii || !M.ExtractAnsiParts)
        && C.Font().Charset() != M.Charset)
        C.SetFontCharset(M.Charset);
    // The break search has measured the run already.
    const bool searched = Measuring && Wrapping && seg < 0;
    // A run the caret is beyond is only passed: its width is added up without its text.
    int passedCol = Col;
    const int passedW = seg < 0 && Op == lwTextToMouse && Param.x() - ObjectsPassed >= Index + count
        ? PlainRunWidth(Index, count, passedCol)
        : -1;
    const QString runText = searched || passedW >= 0 ? QString() : RunText(Index, count, Col);
    const QSize size = searched ? QSize(BreakWidth, CharHeight())
        : passedW >= 0          ? QSize(passedW, 0)
                                : Measure(runText);
    const int w = size.width();
    std::optional<QPoint> answer;
    switch (Op) {
    case lwDrawing:
        DrawTextRun(Run, runText, w);
        break;
    case lwLineHeight:
        if (!FixedHeight)
            SubH = std::max(SubH, size.height());
        if (MonoOwn && !Wrapping && !M.VariableHorzScrollBar) {
            SubH = CellSize().height();
            SkipToEnd = true;
        }
        break;
    case lwMouseToText:
        answer = HitTextRun(Run, w);
        break;
    case lwTextToMouse:
        answer = CaretInTextRun(Run, w);
        break;
    default:
        break;
    }
    if (answer)
        return answer;
    return PassText(Run, w, passedW >= 0 && !M.AllowZeroTab ? passedCol : -1);
}

[[gnu::always_inline]] inline void TLineWalk::DrawTextRun(
    const TWalkRun &Run, const QString &RunText, int Width)
{
    const int runX = X;
    DrawRun(RunText, Index, Run.Count, Width, Col);
    if (Decorate) {
        DrawMarkers(runX, Index, Run.Count, false);
        HandleStaples(runX, Width, false, Run.StartsWhite);
    }
    if (!External && M.NonPrinted->Visible() && M.NonPrintedSpaces)
        DrawNonPrintedRun(Text.mid(Index, Run.Count), X, Col);
    if (M.DrawTokenEvent)
        M.Host->WalkDrawTokenEvent(QRect(X, Y, Width, SubH), QPoint(Index, Line), Run.Count);
}

inline std::optional<QPoint> TLineWalk::HitTextRun(const TWalkRun &Run, int Width)
{
    const int seg = Run.Seg;
    if (seg >= 0) {
        if (Param.x() < SegX + SegW && Param.y() < Y + SubH) {
            // The nearest caret of the laid out segment; the first of equals wins.
            const std::vector<int> carets = SegmentCarets(seg);
            int best = 0;
            for (int k = 1; k < int(carets.size()); ++k)
                if (std::abs(carets[size_t(k)] - Param.x())
                    < std::abs(carets[size_t(best)] - Param.x()))
                    best = k;
            return QPoint(Segments[size_t(seg)].first + best + ObjectsPassed, 0);
        }
    } else if (Param.x() < X + Width && Param.y() < Y + SubH) {
        int n = Run.Count;
        while (n > 0 && X + Measure(RunText(Index, n, Col)).width() >= Param.x())
            --n;
        // n characters end left of the point: the point is in character n.
        return QPoint(Index + n + ObjectsPassed, 0);
    }
    return std::nullopt;
}

[[gnu::always_inline]] inline std::optional<QPoint> TLineWalk::CaretInTextRun(
    const TWalkRun &Run, int Width)
{
    const int seg = Run.Seg, count = Run.Count;
    const int target = Param.x() - ObjectsPassed;
    if (seg >= 0 && target >= Index && target <= Index + count
        && target < Segments[size_t(seg)].second)
        return QPoint(SegmentCarets(seg)[size_t(target - Segments[size_t(seg)].first)], Y);
    if (target == Index + count) {
        if (target == RecordedBreak(SubLine))
            return QPoint(SubLineLeft(SubLine + 1), Y + SubH);
        return QPoint(seg >= 0 ? SegX + SegW : X + Width, Y);
    }
    if (target >= Index && target < Index + count)
        return QPoint(X + Measure(RunText(Index, target - Index, Col)).width(), Y);
    return std::nullopt;
}

// Moves past a consumed run of text; PassedCol: the column after it when already counted (-1:
// counted here). A drawing walk unwrapped stops once past the clip.
[[gnu::always_inline]] inline std::optional<QPoint> TLineWalk::PassText(
    const TWalkRun &Run, int Width, int PassedCol)
{
    const int count = Run.Count, seg = Run.Seg;
    X += Width;
    if (seg >= 0 && Index + count == Segments[size_t(seg)].second) {
        X = SegX + SegW;
        SegIndex = -1;
    }
    if (!Run.StartsWhite) {
        DropStaples();
        PassedText = true;
    }
    PrevSpace = IsSpaceChar(Text.at(Index + count - 1));
    // The run's column there as the walk counts it (zero tabs stay one cell).
    if (PassedCol >= 0)
        Col = PassedCol;
    else
        Col += ExpandedLength(*M.Tabs, QStringView(Text).mid(Index, count), Col);
    Index += count;
    LineWalkChars += count;
    if (TrackDrawn)
        M.Layout->NoteLongDrawnTo(Start + Index);
    if (Checkpointing)
        LeaveCheckpoint();
    if (Drawing && !Wrapping && C.HasClip() && X > C.ClipRect().x() + C.ClipRect().width())
        return NoAnswer();
    return std::nullopt;
}

// Where a run of text ends its sub-line: measuring closes the sub-line at the break it found;
// the other walks cross the recorded break (or stop there).
[[gnu::always_inline]] inline std::optional<QPoint> TLineWalk::EndRun(const TWalkRun &Run)
{
    if (Measuring && Wrapping && Run.Break >= 0 && Index == Run.Break) {
        if (Info.WordBreaks(SubLine) != Run.Break) {
            Unchanged = false;
            Info.SetWordBreaks(SubLine, Run.Break);
        }
        Info.SetHeights(
            SubLine, std::max(0, SubH + (SubLine == 0 ? M.LineSpacingBefore : 0) + M.LineSpacing));
        Info.SetWidths(SubLine, X - RLeft);
        ++SubLine;
        SubStart = Run.Break;
        Carry.Index = -1;
        X = RLeft;
        SubH = FixedHeight ? CellSize().height() : 0;
        if (Unchanged && SubLine >= UnchangedSubLinesToStop)
            return NoAnswer();
    } else if (!Measuring && Index < Len && Index == RecordedBreak(SubLine)) {
        if (Op == lwMouseToText && Param.y() < Y + SubH)
            return QPoint(Index - 1 + ObjectsPassed, 0);
        if (MouseOps && Param.y() < Y + SubH)
            return NoAnswer();
        if (Drawing) {
            SetupStyle(Start + Index, true);
            if (SelFrom >= 0 && Index > SelFrom && Index < SelTo)
                ApplySelectionLook(); // the selection goes on across the break
            if (!NoBackground)
                FillStretch(QRect(X, Y, RRight - X, SubH), true);
            DrawBorders(X, RRight, Index, Index, true);
            if ((C.HasClip() && Y + SubH > C.ClipRect().bottom()) || SubLine == Param.y())
                return NoAnswer();
        }
        Y += SubH;
        ++SubLine;
        SubStart = Index;
        SubH = Info.Heights(SubLine);
        X = SubLineLeft(SubLine);
        DropStaples(); // staples stand in the first sub-line only
    }
    return std::nullopt;
}

// The collapsed label stands for the text after the cut.
std::optional<QPoint> TLineWalk::TakeCollapsedLabel(const QString &Label)
{
    const bool wasDynamic = Dynamic;
    Dynamic = false;
    Mask &= ~TStyleMerger::gsDynamicRanges;
    SetupStyle(Start + Len, false, true);
    TClientSyntAnalyzer *anal = M.Anal;
    TSyntAnalyzer *lexer = anal ? anal->Owner() : nullptr;
    Styles.ApplyStyle(C,
        lexer && lexer->CollapseStyle() ? lexer->CollapseStyle() : M.DefaultStyles->CollapseMark(),
        M.MonoFont);
    Entries.Add(M.DefaultStyles->CollapseMark(), Start + Len, Start + Len + 1);
    if (!ColumnSel && SelFrom >= 0 && Len >= SelFrom && Len < SelTo)
        ApplySelectionLook();
    Dynamic = wasDynamic;
    const QSize size = Measure(Label);
    const int w = size.width();
    switch (Op) {
    case lwDrawing:
        DrawCollapsedLabel(Label, w);
        break;
    case lwLineHeight:
        if (!FixedHeight)
            SubH = std::max(SubH, CharHeight());
        break;
    case lwMouseToText:
        return QPoint(Len + ObjectsPassed, 0);
    case lwTestOverCollapsed:
        if (Param.x() >= X && Param.x() < X + w)
            return QPoint(w, SubH);
        return QPoint(0, 0);
    default:
        break;
    }
    X += w;
    Overhang = clNone;
    return std::nullopt;
}

// --- the line end -----------------------------------------------------------------------------

[[gnu::always_inline]] inline QPoint TLineWalk::LineEnd(bool HasLabel)
{
    SetupStyle(Start + Len, false, true);
    int spaceW = External || MonoOwn ? Measure(QStringLiteral(" ")).width()
                                     : C.TextExtent(QStringLiteral(" ")).width();
    if (spaceW <= 0)
        spaceW = 16;
    switch (Op) {
    case lwTextToMouse:
        for (TecCustomEmbeddedObject *obj : Objects) {
            X += obj->GetSize(M.Widget, &C).width();
            ++ObjectsPassed;
        }
        return {X + (Param.x() - ObjectsPassed - Len) * spaceW, Y};
    case lwTestOverImage:
        for (TecCustomEmbeddedObject *obj : Objects) {
            const int w = obj->GetSize(M.Widget, &C).width();
            if (Param.x() >= X && Param.x() < X + w && Param.y() >= Y && Param.y() < Y + SubH)
                return {obj->Index(), 0};
            X += w;
        }
        break;
    case lwMouseToText: {
        int answer = Len + ObjectsPassed;
        for (TecCustomEmbeddedObject *obj : Objects) {
            const int w = obj->GetSize(M.Widget, &C).width();
            if (Param.x() < X + w / 2)
                break;
            X += w;
            ++answer;
        }
        return {answer + std::max(0, Param.x() - X) / spaceW, 0};
    }
    case lwDrawing:
        DrawPastLineEnd(spaceW);
        break;
    case lwLineHeight:
        MeasureLineEnd(HasLabel);
        break;
    default:
        break;
    }
    return NoAnswer();
}

inline void TLineWalk::DrawPastLineEnd(int SpaceWidth)
{
    int fillX = X;
    if (ColumnSel && SelTo > Len && !NoBackground) {
        // The column block goes on past the line end in whole space cells.
        const int before = std::max(0, SelFrom - Len) * SpaceWidth;
        if (before > 0)
            FillStretch(QRect(fillX, Y, before, SubH), true);
        fillX += before;
        ApplySelectionLook();
        const int block = (SelTo - std::max(SelFrom, Len)) * SpaceWidth;
        FillStretch(QRect(fillX, Y, block, SubH), true);
        fillX += block;
        SetupStyle(Start + Len, false, true);
    }
    if (!ColumnSel && SelTo > Len && !(M.NormalSelToLineEnd && M.NormalSelectMode))
        ApplySelectionLook();
    if (!NoBackground)
        FillStretch(QRect(fillX, Y, RRight - fillX, SubH), true);
    DrawBorders(X, RRight, Len, Len, true);
    if (Decorate) {
        DrawMarkers(X, Len, 0, true);
        HandleStaples(X, 0, true, false);
    }
    for (TecCustomEmbeddedObject *obj : Objects) {
        const int w = obj->GetSize(M.Widget, &C).width();
        DrawObject(obj, w);
        X += w;
    }
    DrawLineEnd();
}

inline void TLineWalk::MeasureLineEnd(bool HasLabel)
{
    if (Len == 0 && !HasLabel) {
        if (Styles.HiddenStyle())
            Info.SetRendererHidden(true);
        else if (!FixedHeight)
            SubH = std::max(SubH, CharHeight());
    } else {
        Info.SetRendererHidden(SubLine == 0 && SubH == 0);
    }
    if (!FixedHeight)
        for (TecCustomEmbeddedObject *obj : Objects) {
            const QSize size = obj->GetSize(M.Widget, &C);
            SubH = std::max(SubH, size.height());
            X += size.width();
        }
    const int h = SubH + std::max(0, SubLine == 0 ? M.LineSpacingBefore : 0)
        + std::max(0, M.LineSpacingAfter) + std::max(0, M.LineSpacing);
    Info.SetHeights(SubLine, std::max(0, h));
    Info.SetWidths(SubLine, X - RLeft);
    Info.KeepSubLines(SubLine + 1);
}
