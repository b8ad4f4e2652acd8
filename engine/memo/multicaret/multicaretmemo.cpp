// The program's editor control: the caret list, entering and leaving multi-caret mode, the
// commands that make carets, Ctrl with the mouse, and the drawing and blinking of the carets.
//
// Lists can hold 100 000 carets, so nothing here walks them per caret: duplicates go through a
// sort of indexes, vertical series through a set of positions, and the pixel points are only
// computed for the carets on the visible lines.

#include "engine/memo/multicaret/multicaretmemo.h"

#include "engine/memo/keys/editorcommands.h"
#include "engine/memo/settings/bookmarks.h"
#include "engine/text/source/embeddedobjects.h"
#include "engine/text/store/memostrings.h"
#include "platform/gui/canvas.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <iterator>
#include <numeric>
#include <unordered_set>

namespace {

bool CaretLess(QPoint A, QPoint B)
{
    return A.y() != B.y() ? A.y() < B.y() : A.x() < B.x();
}

quint64 CaretKey(QPoint P)
{
    return (quint64(quint32(P.y())) << 32) | quint32(P.x());
}

// The zoom handler while carets exist: the handler the form set keeps running, then the carets
// follow the new cell size. Recognised by its type when multi-caret mode ends.
struct TZoomChain
{
    TSyntaxMemo *Memo;
    // May be empty when no zoom handler was set, hence the test before the call.
    TNotifyEvent Inner;
    void operator()(QObject *Sender) const
    {
        if (Inner)
            Inner(Sender);
        Memo->DoUpdateCarets();
    }
};

// Milliseconds since the first call, offset by 1000000 so that early readings differ from 0, which
// MouseDown uses to mean that no press is remembered. The value wraps at 32 bits; MouseDown takes
// unsigned differences, which stay correct across the wrap.
quint32 SystemTicks()
{
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return quint32(clock.elapsed()) + 1000000u;
}

} // namespace

// --- life cycle ---------------------------------------------------------------------------------

TSyntaxMemo::TSyntaxMemo(QWidget *Parent)
    : engine::TSyntaxMemo(Parent), FCaretsTimer(std::make_unique<QTimer>())
{
    // The flash time covers a shown and a hidden phase, and each tick flips the phase once, so the
    // interval is half of it.
    FCaretsTimer->setInterval(QApplication::cursorFlashTime() / 2);
    QObject::connect(FCaretsTimer.get(), &QTimer::timeout, this, [this] { BlinkTick(); });
    OnGetGutterBandColor = [this](QObject *Sender, int NBand, int NLine, TColor &NColor) {
        GetCaretGutterColor(Sender, NBand, NLine, NColor);
    };
    OnBeforeLineDraw = [this](QObject *Sender, const QRect &Rect, int Line) {
        CaretLineBeforeDraw(Sender, Rect, Line);
    };
}

TSyntaxMemo::~TSyntaxMemo()
{
    // The tick handler reads the caret lists, so ticking ends before the members are destroyed.
    FCaretsTimer->stop();
}

// --- the caret list -----------------------------------------------------------------------------

int TSyntaxMemo::GetCaretSel(int N) const
{
    return N >= 0 && N < int(FCaretsSel.size()) ? FCaretsSel[size_t(N)] : 0;
}

bool TSyntaxMemo::IsSelectionExist() const
{
    return std::any_of(FCaretsSel.begin(), FCaretsSel.end(), [](int n) { return n != 0; });
}

// The gate for the calls that create carets. An empty text, a read-only editor or the disabled
// feature refuses them, and those callers then return before adding anything.
bool TSyntaxMemo::CanAddCarets() const
{
    return FCaretsEnabled && Lines()->Count() > 0 && TextLength() > 0 && !ReadOnly();
}

// Appends to the three parallel lists together, which keeps index N meaning the same caret in
// each. A positive count selects to the right of the caret, a negative one to the left. The pixel
// point is a placeholder, and duplicates are not looked for: the caller has to finish with
// RemoveDuplicateCarets or DoUpdateCarets.
void TSyntaxMemo::DoAddCaretInt(QPoint Pnt, int NSelCount)
{
    // Column 12 on a line of 5 characters becomes 5. Carets requested at different columns can
    // therefore land on one position and merge later.
    if (Options().testFlag(soKeepCaretInText))
        Pnt.setX(std::min(Pnt.x(), LineLength(Pnt.y())));
    FCarets.push_back(Pnt);
    FCaretsCoord.emplace_back(0, 0);
    FCaretsSel.push_back(FCaretsSelEnabled ? NSelCount : 0);
}

int TSyntaxMemo::CaretIndexAt(QPoint Pnt) const
{
    const auto it = std::find(FCarets.begin(), FCarets.end(), Pnt);
    return it == FCarets.end() ? -1 : int(it - FCarets.begin());
}

// Adds one caret and keeps the rest. With AddDefaultPos and an empty list, the editor's own caret
// is entered first, so one call yields two carets. If both fall on the same position, duplicate
// removal leaves one and multi-caret mode ends again before this method returns.
void TSyntaxMemo::AddCaret(QPoint Pnt, int ASelCount, bool AddDefaultPos)
{
    if (!CanAddCarets())
        return;
    DoInitBaseEditor();
    SetStaticDraw();
    FTextExt = DefTextExt();
    // Computes the pixel point of just the new caret. The index is taken before duplicates are
    // removed, because that step can shrink or empty the list.
    auto added = [this] {
        const size_t last = FCarets.size() - 1;
        FCaretsCoord[last] = CaretToMouse(FCarets[last].x(), FCarets[last].y());
        RemoveDuplicateCarets();
    };
    if (AddDefaultPos && FCarets.empty()) {
        // The editor's selection passes to its caret with the side preserved: for 4 selected
        // characters the count is 4 with the caret at the start and -4 with it at the end. A caret
        // elsewhere gets 0.
        int sel = 0;
        if (SelLength() > 0) {
            if (CaretStrPos() == SelStart())
                sel = SelLength();
            else if (CaretStrPos() == SelStart() + SelLength())
                sel = -SelLength();
        }
        DoAddCaretInt(CaretPos(), sel);
        added();
    }
    DoAddCaretInt(Pnt, ASelCount);
    added();
    DoUpdateCaretsSelections();
    InvalidateGutter();
    SetBlinkingDraw();
}

// Replaces the current carets with one per line between the two points, in either vertical order.
// The column is fixed in the coordinates of LinesPosToLog and converted back for each line, so the
// resulting x can differ from line to line.
void TSyntaxMemo::AddCaretsColumn(QPoint PntFrom, QPoint PntTo, TCaretsColumnSelectionType ASelType)
{
    if (!StartCaretSeries())
        return;
    const int e = LinesPosToLog(PntFrom).x();
    const int f = LinesPosToLog(PntTo).x();
    // With e = 2 and f = 6, ccsSelToLeft puts the carets at 2 with a count of 4, and ccsSelToRight
    // puts them at 6 with -4. Both cover the same span and differ in the side the caret stands on.
    const int sel = ASelType == ccsSelToLeft ? f - e : ASelType == ccsSelToRight ? e - f : 0;
    const int logX = ASelType == ccsSelToRight ? f : e;
    const int top = std::min(PntFrom.y(), PntTo.y());
    const int bottom = std::max(PntFrom.y(), PntTo.y());
    FCarets.reserve(FCarets.size() + size_t(bottom - top + 1));
    for (int y = top; y <= bottom; ++y)
        DoAddCaretInt(QPoint(LogToLinesPos(QPoint(logX, y)).x(), y), sel);
    FinishCaretSeries(&PntTo);
}

// Takes just the lines from the two points; the column comes from the length of each line.
void TSyntaxMemo::AddCaretsAtLineEnds(QPoint PntFrom, QPoint PntTo)
{
    if (!StartCaretSeries())
        return;
    const int top = std::min(PntFrom.y(), PntTo.y());
    const int bottom = std::max(PntFrom.y(), PntTo.y());
    for (int y = top; y <= bottom; ++y)
        DoAddCaretInt(QPoint(LineLength(y), y), 0);
    FinishCaretSeries(&PntTo);
}

// A lone caret is handed back to the editor as its normal caret, since the drawing code here shows
// nothing for fewer than two.
void TSyntaxMemo::DropSingleCaret()
{
    if (FCarets.size() != 1)
        return;
    SetCaretPos(FCarets.front());
    RemoveCarets(true);
}

// Opens a bulk insertion: after true the caller appends with DoAddCaretInt and closes with
// FinishCaretSeries. A false result means nothing was changed.
bool TSyntaxMemo::StartCaretSeries()
{
    if (!CanAddCarets())
        return false;
    ResetSelection();
    // Has to come before DoInitBaseEditor: removing carets restores the editor's normal look,
    // which would undo the preparation if the order were reversed.
    RemoveCarets(true);
    DoInitBaseEditor();
    SetStaticDraw();
    return true;
}

// Closes a bulk insertion with one pass for duplicates, pixel points and selections, instead of
// one per caret. A null Caret leaves the editor's caret where it is.
void TSyntaxMemo::FinishCaretSeries(const QPoint *Caret)
{
    DoUpdateCarets();
    if (Caret)
        SetCaretPos(*Caret);
    InvalidateGutter();
    DropSingleCaret();
    // Comes after the single-caret check, because blinking starts the timer only if carets are
    // left.
    SetBlinkingDraw();
    DoChange();
}

// Sorts a list of indexes and then applies it to the three parallel lists, so positions, points
// and selection counts stay together.
void TSyntaxMemo::SortCarets()
{
    const size_t n = FCarets.size();
    if (n < 2 || std::is_sorted(FCarets.begin(), FCarets.end(), CaretLess))
        return;
    std::vector<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
        [this](int a, int b) { return CaretLess(FCarets[size_t(a)], FCarets[size_t(b)]); });
    std::vector<QPoint> carets(n), coords(n);
    std::vector<int> sels(n, 0);
    std::vector<int> newIndex(n);
    for (size_t i = 0; i < n; ++i) {
        const size_t from = size_t(order[i]);
        carets[i] = FCarets[from];
        coords[i] = from < FCaretsCoord.size() ? FCaretsCoord[from] : QPoint();
        sels[i] = from < FCaretsSel.size() ? FCaretsSel[from] : 0;
        newIndex[from] = int(i);
    }
    FCarets.swap(carets);
    FCaretsCoord.swap(coords);
    FCaretsSel.swap(sels);
    if (FMouseDownCaret >= 0 && FMouseDownCaret < int(n))
        FMouseDownCaret = newIndex[size_t(FMouseDownCaret)];
    // These are indexes into the old order; UpdateVisibleCarets fills the list again.
    FVisibleCarets.clear();
}

// Drops repeated positions while the survivors keep their insertion order. For A, B, A the result
// is A, B, and a mouse caret at index 2 moves to 0. If one caret is left, the method leaves
// multi-caret mode and the list is empty on return, so callers must check the list again before
// using it.
void TSyntaxMemo::RemoveDuplicateCarets()
{
    const size_t n = FCarets.size();
    if (n < 2)
        return;
    // A list in strict order has no duplicates: the common case after a sort.
    bool strict = true;
    for (size_t i = 1; i < n && strict; ++i)
        strict = CaretLess(FCarets[i - 1], FCarets[i]);
    if (strict)
        return;
    std::vector<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    // Stability matters here: within a run of equal positions the indexes stay ascending, so the
    // first of the run is the earliest caret.
    std::stable_sort(order.begin(), order.end(),
        [this](int a, int b) { return CaretLess(FCarets[size_t(a)], FCarets[size_t(b)]); });
    // Of equal positions the earliest caret stays; a dropped mouse caret moves to it.
    std::vector<int> keptAs(n);
    std::vector<char> drop(n, 0);
    for (size_t i = 0; i < n; ++i) {
        const int idx = order[i];
        if (i > 0 && FCarets[size_t(order[i - 1])] == FCarets[size_t(idx)]) {
            drop[size_t(idx)] = 1;
            // Passes the survivor along the run: a third copy takes it from the second, which took
            // it from the first.
            keptAs[size_t(idx)] = keptAs[size_t(order[i - 1])];
        } else {
            keptAs[size_t(idx)] = idx;
        }
    }
    std::vector<int> newIndex(n, -1);
    size_t w = 0;
    for (size_t r = 0; r < n; ++r) {
        if (drop[r])
            continue;
        newIndex[r] = int(w);
        // Compacts in place. The write index does not overtake the read index, so no entry is
        // overwritten before it has been read.
        FCarets[w] = FCarets[r];
        if (r < FCaretsCoord.size() && w < FCaretsCoord.size())
            FCaretsCoord[w] = FCaretsCoord[r];
        if (r < FCaretsSel.size() && w < FCaretsSel.size())
            FCaretsSel[w] = FCaretsSel[r];
        ++w;
    }
    if (w == n)
        return;
    FCarets.resize(w);
    FCaretsCoord.resize(std::min(FCaretsCoord.size(), w));
    FCaretsSel.resize(std::min(FCaretsSel.size(), w));
    // A dropped caret has -1 in newIndex, so the lookup goes through its survivor first.
    if (FMouseDownCaret >= 0 && FMouseDownCaret < int(n))
        FMouseDownCaret = newIndex[size_t(keptAs[size_t(FMouseDownCaret)])];
    FVisibleCarets.clear();
    if (w == 1) {
        SetCaretPos(FCarets.front());
        RemoveCarets(true);
    }
}

// Indexes out of range are ignored. Removing the second last caret ends multi-caret mode and
// leaves the editor's caret on the remaining one.
void TSyntaxMemo::RemoveCaretAt(int N)
{
    if (N < 0 || N >= CaretsCount())
        return;
    FCarets.erase(FCarets.begin() + N);
    if (N < int(FCaretsCoord.size()))
        FCaretsCoord.erase(FCaretsCoord.begin() + N);
    if (N < int(FCaretsSel.size()))
        FCaretsSel.erase(FCaretsSel.begin() + N);
    // Removing the caret being dragged ends its drag; removing one before it shifts the stored
    // index down.
    if (FMouseDownCaret == N)
        FMouseDownCaret = -1;
    else if (FMouseDownCaret > N)
        --FMouseDownCaret;
    FVisibleCarets.clear();
    if (FCarets.size() == 1) {
        SetCaretPos(FCarets.front());
        RemoveCarets(true);
    } else if (FCarets.empty()) {
        RemoveCarets(true);
    } else {
        DoUpdateCaretsSelections();
        InvalidateGutter();
        Invalidate();
    }
    DoChange();
}

// --- entering and leaving multi-caret mode ------------------------------------------------------

void TSyntaxMemo::DoInitBaseEditor()
{
    // Prepares the editor for several carets: its own caret and current-line display are switched
    // off and the zoom handler is wrapped. Repeated calls keep the first saved state, since saving
    // again would record the switched-off look as the user's choice.
    TSyntaxFormat *curLine = DefaultStyles()->CurrentLine();
    // Saved at each entry into the mode, so a change made between two uses survives the next.
    if (!FPrevSaved) {
        FPrevDrawFocus = Options().testFlag(soDrawCurLineFocus);
        FPrevDrawLine = curLine && curLine->Enabled();
        FPrevSaved = true;
    }
    if (Caret()->Visible())
        Caret()->SetVisible(false);
    if (Options().testFlag(soDrawCurLineFocus))
        SetOptions(Options() & ~TSyntaxMemoOptions(soDrawCurLineFocus));
    if (curLine && curLine->Enabled())
        curLine->SetEnabled(false);
    // The type test keeps a second call from wrapping the wrapper, which would update the carets
    // several times per zoom.
    if (!OnZoom.target<TZoomChain>())
        OnZoom = TZoomChain {this, OnZoom};
}

void TSyntaxMemo::RestoreBaseEditor()
{
    // Inner is copied into a temporary first, because assigning to OnZoom destroys the chain
    // object that holds it. If the handler was replaced during the mode, the type does not match
    // and the new handler stays.
    if (const TZoomChain *chain = OnZoom.target<TZoomChain>())
        OnZoom = TNotifyEvent(chain->Inner);
    if (!FPrevSaved)
        return;
    // Cleared so that the next entry into the mode saves the settings afresh.
    FPrevSaved = false;
    if (Options().testFlag(soDrawCurLineFocus) != FPrevDrawFocus)
        SetOptions(FPrevDrawFocus ? Options() | soDrawCurLineFocus
                                  : Options() & ~TSyntaxMemoOptions(soDrawCurLineFocus));
    if (TSyntaxFormat *curLine = DefaultStyles()->CurrentLine())
        if (curLine->Enabled() != FPrevDrawLine)
            curLine->SetEnabled(FPrevDrawLine);
    Caret()->SetVisible(true);
}

void TSyntaxMemo::RemoveCarets(bool LeaveFirst)
{
    if (FCarets.empty()) {
        // A mode entered without a caret made still gives the editor its look back.
        if (FPrevSaved) {
            FCaretsTimer->stop();
            RestoreBaseEditor();
            Invalidate();
        }
        return;
    }
    FCaretsTimer->stop();
    SortCarets();
    const QPoint to = LeaveFirst ? FCarets.front() : FCarets.back();
    FCarets.clear();
    FCaretsCoord.clear();
    FCaretsSel.clear();
    FVisibleCarets.clear();
    FMouseDownCaret = -1;
    SetCaretPos(to);
    // The lists are already empty, so this call removes the formatting that showed the selections
    // and adds none.
    DoUpdateCaretsSelections();
    RestoreBaseEditor();
    InvalidateGutter();
    Invalidate();
    DoChange();
}

// --- keeping carets consistent ------------------------------------------------------------------

void TSyntaxMemo::VisibleLineRange(int &First, int &Last)
{
    First = TopLine();
    // Falls back to the widget's own height while the viewport has none.
    const int h = viewport()->height() > 0 ? viewport()->height() : height();
    // One line is added for a partly visible line at the bottom. The lower bound keeps Last from
    // falling above First.
    Last = std::max(First, MouseToCaret(Margin().left(), h).y() + 1);
}

// Rebuilds the list of caret indexes on visible lines and their pixel points. Carets elsewhere
// keep outdated points, so code that draws or invalidates must go through FVisibleCarets instead
// of reading FCaretsCoord directly.
void TSyntaxMemo::UpdateVisibleCarets()
{
    FVisibleCarets.clear();
    if (FCarets.empty())
        return;
    FTextExt = DefTextExt();
    if (FCaretsCoord.size() != FCarets.size())
        FCaretsCoord.resize(FCarets.size());
    int first = 0, last = 0;
    VisibleLineRange(first, last);
    const int n = int(FCarets.size());
    for (int i = 0; i < n; ++i) {
        const QPoint p = FCarets[size_t(i)];
        // Still one cheap comparison per caret; what is saved for the hidden ones is the
        // conversion to pixels.
        if (p.y() < first || p.y() > last)
            continue;
        FCaretsCoord[size_t(i)] = CaretToMouse(p.x(), p.y());
        FVisibleCarets.push_back(i);
    }
}

// The refresh after carets, text or cell size have changed. Duplicates go first, because that step
// renumbers the carets and would invalidate the visible indexes.
void TSyntaxMemo::DoUpdateCarets()
{
    if (FCarets.empty())
        return;
    RemoveDuplicateCarets();
    // Duplicate removal may have ended the mode, and RemoveCarets has then done the updating
    // already.
    if (FCarets.empty())
        return;
    UpdateVisibleCarets();
    DoUpdateCaretsSelections();
}

void TSyntaxMemo::DoUpdateCaretsSelections()
{
    // Selections of the carets are shown as formatting ranges in the text source. With another
    // kind of source the cast gives null, and the counts exist without being displayed.
    auto *source = qobject_cast<TecEmbeddedObjects *>(TextSource());
    // Character formatting the user gave the text is never cleared for showing selections.
    if (source && source->HasFormatting() && !FOwnFormatting)
        source = nullptr;
    if (source && source->FormatEnabled()) {
        // This clears the whole formatting of the source, which is why the ownership test above
        // has to come first. FOwnFormatting is set again below once a range has been written.
        source->ClearFormatting();
        FOwnFormatting = false;
        std::vector<std::pair<int, int>> spans;
        const size_t n = std::min(FCarets.size(), FCaretsSel.size());
        for (size_t i = 0; i < n; ++i) {
            const int sel = FCaretsSel[i];
            if (sel == 0)
                continue;
            const int at = CaretPosToStrPos(FCarets[i]);
            // Turns the signed count into an ascending range: a caret at 10 with 4 and a caret at
            // 14 with -4 both give 10 to 14.
            spans.emplace_back(sel > 0 ? at : at + sel, sel > 0 ? at + sel : at);
        }
        if (!spans.empty()) {
            // In text order the spans append at the end of the source's list.
            std::sort(spans.begin(), spans.end());
            TSyntaxFormat style;
            style.SetFormatType(TSyntaxFormat::ftCustomFont);
            if (const TSyntaxFormat *mark = DefaultStyles()->SelectioMark()) {
                style.SetBgColor(mark->BgColor());
                TFont font = style.Font();
                font.SetColor(mark->Font().Color());
                style.SetFont(font);
            }
            int from = spans.front().first, to = spans.front().second;
            // Merges overlapping or touching spans before writing them: 0-4, 3-7 and 9-10 become
            // 0-7 and 9-10. The loop runs one step past the end so that the last merged span is
            // written too.
            for (size_t i = 1; i <= spans.size(); ++i) {
                if (i < spans.size() && spans[i].first <= to) {
                    to = std::max(to, spans[i].second);
                    continue;
                }
                source->FormatRange(from, to, &style);
                FOwnFormatting = true;
                if (i < spans.size()) {
                    from = spans[i].first;
                    to = spans[i].second;
                }
            }
        }
    }
    // The editor's own selection gives way to those of the carets. A column block is tested
    // separately through HaveSelection.
    if (SelLength() > 0 || (SelectMode() == msColumn && HaveSelection()))
        ResetSelection();
    Invalidate();
}

// --- drawing and blinking -----------------------------------------------------------------------

QSize TSyntaxMemo::CaretShapeSize() const
{
    // FTextExt is the last measured cell; until there is a usable one, the default cell stands in.
    const QSize cell = FTextExt.isValid() && !FTextExt.isEmpty() ? FTextExt : DefTextExt();
    if (ReplaceMode())
        return QSize(cell.width(), cell.height() + LineSpacing());
    const TecCaretShape *shape = Caret()->Insert();
    // A negative size means pixels, a positive one a percentage of the cell. With a cell 8 wide,
    // 25 gives 2 pixels and -3 gives 3. The height follows the same rule, with the line spacing
    // added in the percentage case.
    const int w = shape->Width() < 0 ? -shape->Width() : cell.width() * shape->Width() / 100;
    const int h = shape->Height() < 0 ? -shape->Height()
                                      : cell.height() * shape->Height() / 100 + LineSpacing();
    // A small percentage can round down to 0, which would make the caret invisible.
    return QSize(std::max(1, w), std::max(1, h));
}

// Coord is the top left of the cell, and the shape stands on its bottom edge. For y = 100, a cell
// height of 16, spacing 2 and a shape 3 high, the rectangle begins at 115 and fills rows up to
// 117.
QRect TSyntaxMemo::CaretRect(QPoint Coord) const
{
    const QSize cell = FTextExt.isValid() && !FTextExt.isEmpty() ? FTextExt : DefTextExt();
    const QSize shape = CaretShapeSize();
    const int bottom = Coord.y() + cell.height() + LineSpacing();
    return QRect(Coord.x(), bottom - shape.height(), shape.width(), shape.height());
}

// Inverts the pixels under the carets, so two carets on one spot would cancel each other out; the
// list must be free of duplicates by now.
void TSyntaxMemo::DrawCarets(TCanvas &Canvas)
{
    if (FCarets.size() < 2)
        return;
    // Limits the drawing to the text area, so a caret scrolled partly to the left does not mark
    // the gutter.
    const QRect area(Margin().left(), 0, std::max(0, viewport()->width() - Margin().left()),
        viewport()->height());
    for (int i : FVisibleCarets) {
        if (i >= int(FCaretsCoord.size()))
            continue;
        const QRect r = CaretRect(FCaretsCoord[size_t(i)]);
        if (r.intersects(area))
            Canvas.InvertRect(r & area);
    }
}

void TSyntaxMemo::PaintToCanvas(TCanvas &Canvas)
{
    // Lets CaretLines reuse one sorted list for the whole paint. The cache is dropped before and
    // after, because carets may change between two paints.
    FInPaint = true;
    FCaretLinesValid = false;
    engine::TSyntaxMemo::PaintToCanvas(Canvas);
    FInPaint = false;
    FCaretLinesValid = false;
    if (FCarets.size() < 2 || UpdateCount() > 0)
        return;
    if (!hasFocus() && !OptionsEx().testFlag(eoShowCaretWhenUnfocused))
        return;
    // Points follow the text as it is painted, measured on its canvas; only the visible lines.
    SetOwnCanvas(&Canvas);
    UpdateVisibleCarets();
    SetOwnCanvas(nullptr);
    // The carets go on top of the finished text. In static mode they show whatever the blink phase
    // is.
    if (FStaticDraw || FBlinkOn)
        DrawCarets(Canvas);
}

// Adds the rectangles of the visible carets to the base editor's region, whichever blink phase is
// current.
QRegion TSyntaxMemo::PaintedOverlays() const
{
    QRegion region = engine::TSyntaxMemo::PaintedOverlays();
    if (FCarets.size() >= 2)
        for (int i : FVisibleCarets)
            if (i < int(FCaretsCoord.size()))
                region += CaretRect(FCaretsCoord[size_t(i)]);
    return region;
}

// Flips the phase and invalidates just the caret rectangles; the following paint then inverts them
// or leaves them out. Without focus the phase stands still, unless the option shows carets in an
// unfocused editor.
void TSyntaxMemo::BlinkTick()
{
    if (!hasFocus() && !OptionsEx().testFlag(eoShowCaretWhenUnfocused))
        return;
    // The two modes have different caret shapes, so the new rectangles might not cover what the
    // old ones left; the whole view is repainted once.
    if (ReplaceMode() != FPrevReplaceMode)
        Invalidate();
    FPrevReplaceMode = ReplaceMode();
    FBlinkOn = !FBlinkOn;
    for (int i : FVisibleCarets)
        if (i < int(FCaretsCoord.size()))
            InvalidateRect(CaretRect(FCaretsCoord[size_t(i)]));
}

bool TSyntaxMemo::BlinkingActive() const
{
    return FCaretsTimer->isActive();
}

// Holds the carets solidly visible while the list changes. Operations that call it finish with
// SetBlinkingDraw, or leave the mode, which stops the timer as well.
void TSyntaxMemo::SetStaticDraw()
{
    FStaticDraw = true;
    FCaretsTimer->stop();
    FBlinkOn = true;
    Invalidate();
}

void TSyntaxMemo::SetBlinkingDraw()
{
    FStaticDraw = false;
    const uint32_t blink = Caret()->Insert()->BlinkTime();
    // A blink time below 100 ms is not used; the system's flash time takes its place.
    FCaretsTimer->setInterval(blink < 100 ? QApplication::cursorFlashTime() / 2 : int(blink));
    FBlinkOn = true;
    if (!FCarets.empty())
        FCaretsTimer->start();
}

// Returns the caret lines in ascending order, repeats included, for binary search. Outside a paint
// the list is rebuilt at each call, so a caller should not hold on to its contents.
const std::vector<int> *TSyntaxMemo::CaretLines() const
{
    if (FCaretLinesValid && FInPaint)
        return &FCaretLines;
    FCaretLines.resize(FCarets.size());
    std::transform(
        FCarets.begin(), FCarets.end(), FCaretLines.begin(), [](QPoint p) { return p.y(); });
    if (!std::is_sorted(FCaretLines.begin(), FCaretLines.end()))
        std::sort(FCaretLines.begin(), FCaretLines.end());
    FCaretLinesValid = true;
    return &FCaretLines;
}

bool TSyntaxMemo::IsCaretLine(int Line) const
{
    // With fewer than two carets, the line of the editor's own caret counts instead.
    if (FCarets.size() < 2)
        return Line == CaretPos().y();
    const std::vector<int> &lines = *CaretLines();
    return std::binary_search(lines.begin(), lines.end(), Line);
}

void TSyntaxMemo::GetCaretGutterColor(QObject *, int, int NLine, TColor &NColor)
{
    // The incoming colour is replaced in either case, so lines without a caret get no band colour.
    NColor = clNone;
    if (FCaretsColorIndicator == cciGutterBg && IsCaretLine(NLine))
        NColor = FCaretsGutterColor;
}

// Paints the background of lines with carets, using the current-line colour. The editor's own
// current-line display is switched off in this mode, so just the colour is read and not its
// enabled state.
void TSyntaxMemo::CaretLineBeforeDraw(QObject *, const QRect &Rect, int Line)
{
    if (FCaretsColorIndicator != cciLineBg || FCarets.empty())
        return;
    const TSyntaxFormat *curLine = DefaultStyles()->CurrentLine();
    TCanvas *canvas = Canvas();
    if (!curLine || curLine->BgColor() == clNone || !canvas || !IsCaretLine(Line))
        return;
    canvas->SetBrushStyle(TBrush::bsSolid);
    canvas->SetBrushColor(curLine->BgColor());
    // Extended by the line spacing, so no unpainted strip shows below the line.
    canvas->FillRect(Rect.adjusted(0, 0, 0, LineSpacing()));
}

void TSyntaxMemo::DoScroll()
{
    // The base editor scrolls first, because the visible range is computed from the new top line.
    engine::TSyntaxMemo::DoScroll();
    DoUpdateCarets();
}

// --- commands -----------------------------------------------------------------------------------

namespace {

// The commands each caret runs for itself.
bool IsPerCaretCommand(int Command)
{
    using C = TEditorCommand;
    // Both ends are included. The ranges depend on the numeric order of the command values, so a
    // command inserted between two bounds becomes a per-caret command too.
    const auto in = [Command](C First, C Last) {
        return Command >= CommandNumber(First) && Command <= CommandNumber(Last);
    };
    // The range above SelectShift holds the selecting forms of the moves, numbered as the plain
    // move plus SelectShift.
    return in(C::Left, C::LineEnd) || in(C::FirstChar, C::LastChar)
        || (Command > SelectShift && Command <= ColumnShift) || in(C::Copy, C::Undo)
        || in(C::BackDeleteChar, C::DeleteLine) || in(C::NewLine, C::SoftBreakLine)
        || in(C::Indent, C::InsertTabChar);
}

} // namespace

// A caller asking for GotoXY gets the move that selects, one asking for SelGotoXY the plain move.
int TSyntaxMemo::CallerCommand(int Command) const
{
    const int move = CommandNumber(TEditorCommand::GotoXY);
    const int select = CommandNumber(TEditorCommand::SelGotoXY);
    return Command == move ? select : Command == select ? move : Command;
}

// Handles a command in three stages: numbers in the table run here, per-caret commands go to
// ExecCommandForCarets while carets exist, and the rest reach the base editor.
void TSyntaxMemo::ExecCommand(int Command, void *Data)
{
    // The program's own commands, from 2000 on, one action each.
    static constexpr void (*caretCommands[])(TSyntaxMemo &) = {
        [](TSyntaxMemo &M) { M.RemoveCarets(true); },                           // 2000
        [](TSyntaxMemo &M) { M.RemoveCarets(false); },                          // 2001
        [](TSyntaxMemo &M) { M.CaretsFromSelection(true, false); },             // 2002
        [](TSyntaxMemo &M) { M.CaretsFromSelection(false, false); },            // 2003
        [](TSyntaxMemo &M) { M.CaretsFromSelection(true, true); },              // 2004
        [](TSyntaxMemo &M) { M.CaretsFromSearchMarks(true, false); },           // 2005
        [](TSyntaxMemo &M) { M.CaretsFromSearchMarks(false, false); },          // 2006
        [](TSyntaxMemo &M) { M.CaretsFromSearchMarks(true, true); },            // 2007
        [](TSyntaxMemo &M) { M.AddCaretsVertical(true, 1); },                   // 2008
        [](TSyntaxMemo &M) { M.AddCaretsVertical(false, 1); },                  // 2009
        [](TSyntaxMemo &M) { M.AddCaretsVertical(true, M.VisibleLines()); },    // 2010
        [](TSyntaxMemo &M) { M.AddCaretsVertical(false, M.VisibleLines()); },   // 2011
        [](TSyntaxMemo &M) { M.AddCaretsVertical(true, M.Lines()->Count()); },  // 2012
        [](TSyntaxMemo &M) { M.AddCaretsVertical(false, M.Lines()->Count()); }, // 2013
        [](TSyntaxMemo &M) { M.CaretsAtLineEnds(false, false); },               // 2014
    };
    constexpr int firstCaretCommand = 2000;
    if (Command >= firstCaretCommand
        && Command < firstCaretCommand + int(std::size(caretCommands))) {
        // The position in the table is the command number minus 2000, so a new entry belongs at
        // the end; inserting one earlier would renumber those after it.
        caretCommands[Command - firstCaretCommand](*this);
        // Told afterwards, for macro recording: Handled is already set.
        if (OnExecuteCommand) {
            bool handled = true;
            OnExecuteCommand(this, Command, Data, handled);
        }
        return;
    }
    Command = CallerCommand(Command);
    // While tabstops are pending, Tab skips this block and goes to the base editor with the carets
    // left in place.
    if (!FCarets.empty() && !(Command == CommandNumber(TEditorCommand::Tab) && IsTabstopMode())) {
        if (IsPerCaretCommand(Command)) {
            ExecCommandForCarets(Command, Data);
            return;
        }
        // Column-block moves and select-all end the extra carets.
        if ((Command > ColumnShift && Command < CommandNumber(TEditorCommand::Copy))
            || Command == CommandNumber(TEditorCommand::SelectAll))
            RemoveCarets(true);
    }
    engine::TSyntaxMemo::ExecCommand(Command, Data);
}

// A selection within one line gives a single plain caret and no multi-caret mode. True tells the
// caller that the work is done.
bool TSyntaxMemo::SelectionOnOneLine(int First, int Last, bool AtStart, bool Delete)
{
    if (First != Last)
        return false;
    // Read before the selection is cleared, since both values are needed afterwards. A selection
    // from 10 to 14 puts the caret at 10 or 14, depending on AtStart.
    const int start = SelStart(), len = SelLength();
    if (Delete) {
        ClearSelection();
    } else {
        ResetSelection();
        SetCaretStrPos(AtStart ? start : start + len);
    }
    return true;
}

void TSyntaxMemo::EmptySelectedLines(int First, int Last)
{
    ResetSelection();
    TUpdateBracket bracket(*this);
    // Empties whole lines, including text outside the selection, and keeps the line breaks, so
    // First to Last still name the same lines. Going upwards leaves the positions of the lines
    // still to do unchanged.
    for (int y = Last; y >= First; --y)
        if (const int len = LineLength(y); len > 0)
            ReplaceText(CaretPosToStrPos(QPoint(0, y)), len, QString());
}

void TSyntaxMemo::CaretsFromSelection(bool AtStart, bool Delete)
{
    if (!CanAddCarets() || !HaveSelection())
        return;
    if (SelectMode() == msColumn) {
        const QRect block = SelRect();
        const int top = block.top(), bottom = block.bottom();
        // The block's edges are taken before the deletion, which also ends the selection.
        const int l = LogToLinesPos(QPoint(block.left(), top)).x();
        const int r = LogToLinesPos(QPoint(block.right(), top)).x();
        if (Delete)
            ClearSelection();
        // After a deletion both corners use the left edge, so the carets get empty selections
        // there. Otherwise they stand on the chosen edge and select the width of the block.
        AddCaretsColumn(
            QPoint(l, top), QPoint(Delete ? l : r, bottom), AtStart ? ccsSelToLeft : ccsSelToRight);
        return;
    }
    int first = 0, last = 0;
    GetSelectedLines(first, last);
    if (SelectionOnOneLine(first, last, AtStart, Delete))
        return;
    // Column 0 for the start; for the end, the longest selected line. Lengths 3, 8 and 5 ask for
    // column 8 on all three lines, which the keep-in-text option cuts back to 3, 8 and 5.
    int c = 0;
    if (!AtStart)
        for (int y = first; y <= last; ++y)
            c = std::max(c, LineLength(y));
    if (Delete)
        EmptySelectedLines(first, last);
    AddCaretsColumn(QPoint(c, first), QPoint(c, last), AtStart ? ccsSelToLeft : ccsSelToRight);
}

// Unlike CaretsFromSelection, this places each caret at the end of its own line instead of in a
// common column.
void TSyntaxMemo::CaretsAtLineEnds(bool AtStart, bool Delete)
{
    if (!CanAddCarets() || !HaveSelection())
        return;
    int first = 0, last = 0;
    if (SelectMode() == msColumn) {
        first = SelRect().top();
        last = SelRect().bottom();
        if (Delete)
            ClearSelection();
    } else {
        GetSelectedLines(first, last);
        if (SelectionOnOneLine(first, last, AtStart, Delete))
            return;
        if (Delete)
            EmptySelectedLines(first, last);
    }
    AddCaretsAtLineEnds(QPoint(0, first), QPoint(0, last));
}

void TSyntaxMemo::CaretsFromSearchMarks(bool AtStart, bool Delete)
{
    const TRangeList<> *list = SearchMarks();
    const int n = list ? list->Count() : 0;
    if (n == 0)
        return;
    // Works on a copy, because the text is edited and the marks are reset before the method is
    // done.
    std::vector<TRange> marks;
    marks.reserve(size_t(n));
    for (int i = 0; i < n; ++i)
        marks.push_back(list->Items(i));
    // One mark needs no extra carets: it becomes a plain selection, or a caret at its place after
    // deletion.
    if (n == 1) {
        const TRange m = marks.front();
        ResetSelection();
        RemoveCarets(true);
        if (Delete) {
            SetCaretStrPos(m.StartPos());
            ReplaceText(m.StartPos(), m.Size(), QString());
        } else {
            SetCaretStrPos(AtStart ? m.StartPos() : m.EndPos());
            SetSelection(m.StartPos(), m.Size(), true);
        }
        ResetSearchMarks();
        return;
    }
    RemoveCarets(true);
    if (!CanAddCarets())
        return;
    DoInitBaseEditor();
    SetStaticDraw();
    {
        TUpdateBracket bracket(*this);
        if (Delete) {
            // Each start moves back by the marks deleted before it, so a mark that spans lines
            // leaves the later carets on their text too.
            std::vector<int> starts(marks.size());
            int removed = 0;
            for (size_t i = 0; i < marks.size(); ++i) {
                // Marks of size 4 at 10 and 30 give starts 10 and 26. The sum relies on the marks
                // being in ascending order.
                starts[i] = marks[i].StartPos() - removed;
                removed += marks[i].Size();
            }
            // Deletes from the last mark to the first, so the recorded positions of the earlier
            // marks still hold.
            for (size_t i = marks.size(); i-- > 0;)
                ReplaceText(marks[i].StartPos(), marks[i].Size(), QString());
            // A separate pass, because positions convert to line and column correctly only once
            // the deletions are finished.
            for (size_t i = marks.size(); i-- > 0;)
                DoAddCaretInt(StrPosToCaretPos(starts[i]), 0);
        } else {
            for (size_t i = marks.size(); i-- > 0;) {
                const TRange &m = marks[i];
                // The sign puts the caret on the requested side of its mark: a positive size at
                // the start, a negative one at the end.
                if (AtStart)
                    DoAddCaretInt(StrPosToCaretPos(m.StartPos()), m.Size());
                else
                    DoAddCaretInt(StrPosToCaretPos(m.EndPos()), -m.Size());
            }
        }
    }
    // Nothing before the first mark was changed, so its start is valid with or without deletion.
    SetCaretStrPos(marks.front().StartPos());
    ResetSelection();
    ResetSearchMarks();
    FinishCaretSeries();
}

// Extends each existing caret by up to N lines up or down in its own column, beginning with the
// editor's caret if there are none. If nothing could be added to that one, as on the first line
// going up, FinishCaretSeries leaves the mode again.
void TSyntaxMemo::AddCaretsVertical(bool Up, int N)
{
    if (!CanAddCarets())
        return;
    SetStaticDraw();
    if (FCarets.empty())
        AddCaret(CaretPos(), 0, false);
    std::unordered_set<quint64> taken;
    const size_t most = FCarets.size() * size_t(std::max(0, std::min(N, Lines()->Count())));
    // The product of carets and lines can be huge while most positions coincide, so the extra
    // space reserved up front is capped at 4194304 entries.
    taken.reserve(FCarets.size() + std::min(most, size_t(1) << 22));
    for (QPoint p : FCarets)
        taken.insert(CaretKey(p));
    // Fixed before the loop, because the list grows inside it and the new carets must not be
    // extended in turn.
    const int count = int(FCarets.size());
    const int lines = Lines()->Count();
    for (int i = 0; i < count; ++i) {
        // A copy and not a reference: adding carets can reallocate the list.
        const QPoint p = FCarets[size_t(i)];
        for (int step = 1; step <= N; ++step) {
            const int y = Up ? p.y() - step : p.y() + step;
            if (y < 0 || y >= lines)
                break; // every later step lies outside the text too
            const QPoint q(p.x(), y);
            if (taken.insert(CaretKey(q)).second)
                DoAddCaretInt(q, 0);
        }
    }
    FinishCaretSeries();
}

// --- mouse --------------------------------------------------------------------------------------

void TSyntaxMemo::DoCtrlClick(QPoint Pnt, bool &Handled)
{
    if (OnCtrlClick)
        OnCtrlClick(this, Pnt, Handled);
}

// A plain press ends the extra carets, Ctrl adds or removes one, Ctrl with Shift makes a column
// from the editor's caret, and a Ctrl double press selects a word. A caret made here is remembered
// by index and position, so that MouseMove can drag it.
void TSyntaxMemo::MouseDown(
    Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y, bool Double)
{
    // Reset before the early returns, so a press that makes no caret cannot continue an earlier
    // drag.
    FMouseDownPoint = QPoint(-1, -1);
    FMouseDownCaret = -1;
    FLeftDown = Button == Qt::LeftButton;
    const bool ctrl = Shift.testFlag(Qt::ControlModifier) && !Shift.testFlag(Qt::AltModifier);
    // Presses on the gutter and the ruler, and presses refused by CanAddCarets, stay the
    // editor's.
    const bool inText = X >= Margin().left() && Y >= Margin().top();
    if (!CanAddCarets() || !inText || (!ctrl && FCarets.empty())) {
        engine::TSyntaxMemo::MouseDown(Button, Shift, X, Y, Double);
        return;
    }
    // The second press of a double click was already seen as a press: our clock decides.
    if (Double && ctrl)
        return;
    if (!hasFocus())
        setFocus(Qt::MouseFocusReason);
    const QPoint p = MouseToCaret(X, Y);
    const quint32 now = FCaretsClock ? FCaretsClock() : SystemTicks();
    // Needs the same text position as well as the time. With an interval of 400 ms, presses at
    // 5000 and 5300 on one position form a double press.
    const bool dbl = FMouseDblTick != 0
        && now - FMouseDblTick <= quint32(QApplication::doubleClickInterval())
        && p == FMouseDblPoint;
    if (dbl) {
        // Forgotten after a double press, so a third quick press counts as a new first one.
        FMouseDblTick = 0;
        FMouseDblPoint = QPoint(-1, -1);
    } else {
        FMouseDblTick = now;
        FMouseDblPoint = p;
    }
    if (!ctrl) {
        // RemoveCarets moves the editor's caret to the first of the list, so the pressed position
        // has to be set afterwards.
        RemoveCarets(true);
        SetCaretPos(p);
        return;
    }
    if (Shift.testFlag(Qt::ShiftModifier)) {
        AddCaretsColumn(CaretPos(), p, ccsSelEmpty);
        return;
    }
    bool handled = false;
    // A handler can claim the press; the base editor then processes it and no caret is made.
    DoCtrlClick(p, handled);
    if (handled) {
        engine::TSyntaxMemo::MouseDown(Button, Shift, X, Y, Double);
        return;
    }
    if (dbl) {
        int ws = 0, we = 0;
        WordRangeAtPos(p, ws, we);
        if (we <= ws)
            return;
        const QPoint end = StrPosToCaretPos(we);
        // The caret goes to the word's end and selects backwards: a word from 10 to 15 gives a
        // caret at 15 with -5.
        AddCaret(end, -(we - ws), true);
        SetCaretPos(end);
        // Removes the caret that the first press of the pair left inside the word. With just two
        // carets it stays, because removing it would end the mode and lose the new selection.
        if (p != end)
            if (const int k = CaretIndexAt(p); k >= 0 && FCarets.size() > 2)
                RemoveCaretAt(k);
        // Looked up by position, since duplicate removal may have merged the new caret into an
        // earlier one or ended the mode.
        if (const int k = CaretIndexAt(end); k >= 0) {
            FMouseDownPoint = end;
            FMouseDownCaret = k;
        }
        return;
    }
    // Pressing on an existing caret removes it, and no drag begins.
    if (const int k = CaretIndexAt(p); k >= 0) {
        RemoveCaretAt(k);
        return;
    }
    AddCaret(p, 0, true);
    SetCaretPos(p);
    // Gives -1 when the caret was cut back to the line's end or the mode ended; the press then
    // starts no drag.
    if (const int k = CaretIndexAt(p); k >= 0) {
        FMouseDownPoint = p;
        FMouseDownCaret = k;
    }
}

void TSyntaxMemo::MouseMove(Qt::KeyboardModifiers Shift, int X, int Y)
{
    engine::TSyntaxMemo::MouseMove(Shift, X, Y);
    if (FLeftDown && FMouseDownCaret >= 0) {
        if (FMouseDownCaret >= CaretsCount()) {
            QApplication::beep();
        } else {
            const QPoint p = MouseToCaret(X, Y);
            const size_t k = size_t(FMouseDownCaret);
            FCarets[k] = p;
            if (k < FCaretsSel.size())
                FCaretsSel[k] = FCaretsSelEnabled
                    ? CaretPosToStrPos(FMouseDownPoint) - CaretPosToStrPos(p)
                    : 0;
        }
        SetStaticDraw();
        // The dragged caret can meet another one and merge with it; duplicate removal then
        // redirects FMouseDownCaret to the survivor.
        DoUpdateCarets();
        DoChange();
        SetBlinkingDraw();
    }
    // A selection of the editor's own cannot exist beside extra carets, so the carets end.
    if (!FCarets.empty() && HaveSelection())
        RemoveCarets(true);
}

void TSyntaxMemo::MouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y)
{
    // The caret index stays until the next press, so this flag alone stops the drag.
    if (Button == Qt::LeftButton)
        FLeftDown = false;
    engine::TSyntaxMemo::MouseUp(Button, Shift, X, Y);
}

// --- other public operations --------------------------------------------------------------------

void TSyntaxMemo::CaretsProps(int &NTop, int &NBottom) const
{
    // With no carets both outputs keep the caller's values.
    if (FCarets.empty())
        return;
    const auto [lo, hi] = std::minmax_element(
        FCarets.begin(), FCarets.end(), [](QPoint a, QPoint b) { return a.y() < b.y(); });
    NTop = lo->y();
    NBottom = hi->y();
}

void TSyntaxMemo::DoShowInfo()
{
    QString s;
    for (size_t i = 0; i < FCarets.size(); ++i)
        s += QStringLiteral("%1) %2:%3  ")
                 .arg(i + 1)
                 .arg(FCarets[i].x() + 1)
                 .arg(FCarets[i].y() + 1);
    if (QWidget *top = window())
        top->setWindowTitle(s);
}

QString TSyntaxMemo::ColMarkersString() const
{
    QStringList parts;
    for (int v : ColMarkers)
        if (v > 0)
            parts << QString::number(v);
    return parts.join(QLatin1Char(' '));
}

// Replaces the stored markers with up to 14 numbers separated by spaces. Zero, negative or
// unreadable pieces use up no slot, so "80 x 120" stores 80 and 120. The first empty piece ends
// the reading.
void TSyntaxMemo::SetColMarkersString(const QString &Value)
{
    ColMarkers.fill(0);
    size_t stored = 0;
    for (const QString &piece : Value.split(QLatin1Char(' '))) {
        if (piece.isEmpty() || stored >= 14)
            break;
        const int v = piece.toInt(); // invalid text reads as 0
        if (v > 0)
            ColMarkers[stored++] = v;
    }
}

void TSyntaxMemo::DoUpdateMargins()
{
    TecTextMargins *margins = TextMargins();
    while (margins->Count() < 17)
        margins->Add();
    const TColor color = RightMarginColor();
    // Margin 0 is left alone and margin 1 stays hidden. Margins 2 to 16 show slots 0 to 14 of
    // ColMarkers, and an unused slot hides its margin without moving it.
    for (int i = 1; i < 17; ++i) {
        TecTextMargin *m = margins->Items(i);
        TPen pen = m->Pen();
        pen.SetColor(color);
        m->SetPen(pen);
        if (i == 1) {
            m->SetVisible(false);
            m->SetAllowDrag(false);
            continue;
        }
        const int slot = ColMarkers[size_t(i - 2)];
        if (slot > 0)
            m->SetPosition(slot);
        m->SetVisible(slot > 0);
    }
}

// Needs both a marker and a recorded length, because the jump reads the top of each stack.
bool TSyntaxMemo::IsTabstopMode() const
{
    return MarkerCount() > 0 && !MarkersLen.empty();
}

void TSyntaxMemo::DoJumpToNextTabstop()
{
    if (!IsTabstopMode())
        return;
    const int entry = MarkersLen.back();
    // An entry holds the group in its upper bits and the selection length in the lower 16:
    // 0x00020005 is group 2 with length 5.
    const int group = entry >> 16, len = entry & 0xFFFF;
    // The marker stands at the end of the stop, so its text starts at q - len. It is read before
    // CollectMarker changes the marker stack.
    const int q = Markers(MarkerCount() - 1)->Position();
    CollectMarker();
    MarkersLen.pop_back();
    RemoveCarets(true);
    ResetSelection();
    SetCaretStrPos(q - len);
    // Selects the stop by moving right, through the base class so that the command is not rerouted
    // here. With q = 20 and a length of 5, the caret goes from 15 to 20.
    for (int i = 0; i < len; ++i)
        engine::TSyntaxMemo::ExecCommand(CommandNumber(TEditorCommand::Right) + SelectShift);
    // The other stops of the group get carets; a stop can only leave the marker stack from its
    // top, so the walk ends at the first stop of another group there.
    bool first = true;
    // The two stacks must match one to one, otherwise a length would be paired with the wrong
    // marker.
    while (IsTabstopMode() && int(MarkersLen.size()) == MarkerCount()
        && (MarkersLen.back() >> 16) == group) {
        // The first stop gets its caret only when a second one of the group exists; a lone stop
        // remains an ordinary selection.
        if (first) {
            AddCaret(StrPosToCaretPos(q), -len, false);
            first = false;
        }
        const int pos = Markers(MarkerCount() - 1)->Position();
        const int n = MarkersLen.back() & 0xFFFF;
        AddCaret(StrPosToCaretPos(pos), -n, false);
        // Held across CollectMarker, so the editor's caret stays at the first stop.
        const QPoint keep = CaretPos();
        CollectMarker();
        SetCaretPos(keep);
        MarkersLen.pop_back();
    }
    DoSelectionChanged();
}

// --- properties ---------------------------------------------------------------------------------

void TSyntaxMemo::SetCaretsEnabled(bool Value)
{
    // Set before the carets are removed, so that CanAddCarets already refuses new ones.
    FCaretsEnabled = Value;
    if (!Value)
        RemoveCarets(true);
}

void TSyntaxMemo::SetCaretsSelEnabled(bool Value)
{
    FCaretsSelEnabled = Value;
    if (!Value && IsSelectionExist()) {
        // Existing selections are dropped but their carets stay; new carets get 0 while the
        // setting is off.
        std::fill(FCaretsSel.begin(), FCaretsSel.end(), 0);
        DoUpdateCaretsSelections();
    }
}

void TSyntaxMemo::SetCaretsColorIndicator(TCaretsColorIndicator Value)
{
    FCaretsColorIndicator = Value;
    // The indicator can move between gutter and text, so both areas are repainted.
    InvalidateGutter();
    Invalidate();
}

void TSyntaxMemo::SetCaretsGutterColor(TColor Value)
{
    FCaretsGutterColor = Value;
    InvalidateGutter();
}
