/*
 * Keeps two parallel lists, insert texts and display texts, and shows them as formatted, filtered
 * rows in a popup beside the editor's caret. Changed lists are only flagged when set; PrepareList
 * later sorts them, hands them to the renderer, applies the filter and refills the list box, so
 * sizing the popup is what brings it up to date. The renderer's index map ties a visible row to
 * its entry, and a stamp that grows with the lists tells the caches when their indexes are stale.
 * The completion popup adds the filter: FStart marks where the word begins, and the text from
 * there to the caret selects the entries. It opens through Execute or after a timed trigger in
 * TextChanged, and AcceptItem replaces the word with the chosen entry.
 */
#include "engine/services/popups/autocomplete.h"

#include "engine/memo/control/syntaxmemo.h"
#include "engine/services/export/complexrender.h"
#include "engine/services/popups/collatedorder.h"
#include "engine/text/chars/charclasses.h"
#include "engine/text/regex/regexpr.h"
#include "engine/text/store/memostrings.h"
#include "engine/text/styles/styles.h"
#include "platform/gui/canvas.h"
#include "platform/gui/graphics.h"

#include <QApplication>
#include <QCollator>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <algorithm>

namespace {

// The display text without its "/.../" runs: "//" stands for one "/", and an unclosed "/"
// keeps what follows.
QString StripSlashRuns(const QString &S)
{
    // For example "a/b/c" gives "ac", "a//b" gives "a/b", and "a/b", whose slash has no partner,
    // stays "a/b".
    QString out;
    out.reserve(S.size());
    qsizetype i = 0;
    while (i < S.size()) {
        if (S.at(i) != u'/') {
            out += S.at(i++);
            continue;
        }
        const qsizetype close = S.indexOf(u'/', i + 1);
        if (close < 0) {
            out += S.mid(i);
            break;
        }
        if (close == i + 1)
            out += u'/';
        i = close + 1;
    }
    return out;
}

} // namespace

// --- the formatted list --------------------------------------------------------------------------

TFormattedSyntMemoPopupList::TFormattedSyntMemoPopupList(TComponent *AOwner)
    : TSyntMemoPopupList(AOwner),
      FComplRender(std::make_unique<TComplexRender>()),
      FMeasureCanvas(std::make_unique<TCanvas>())
{
    Container()->resize(200, 200);
    SetSizable(true);
    FComplRender->SetCanvas(FMeasureCanvas.get());
    // The renderer is given the address of this member, so the font has to live as long as the
    // renderer does; a temporary from Font() would not.
    FRenderFont = Font();
    FComplRender->SetFont(&FRenderFont);
    ListBox()->OnDrawItem = [this](QPainter &Painter, int Index, const QRect &Rect, bool Selected) {
        DrawEntry(Painter, Index, Rect, Selected);
    };
    ListBox()->OnMeasureItem = [this](int Index) { return MeasureEntry(Index); };
}

TFormattedSyntMemoPopupList::~TFormattedSyntMemoPopupList()
{
    // The memo is let go while this class's members still exist and virtual calls still reach its
    // overrides; after this body the renderer and the measuring canvas are destroyed.
    SetSyntMemo(nullptr);
}

void TFormattedSyntMemoPopupList::SetItems(const QStringList &Value)
{
    // The popup closes without accepting before the lists change, since its rows are positions in
    // the old lists. Nothing is sorted here: the flag leaves that to the next PrepareList, so
    // setting both lists costs one sort.
    CloseUp(false);
    FItems = Value;
    FItemsChanged = true;
    ++FListsStamp;
}

void TFormattedSyntMemoPopupList::SetDisplayItems(const QStringList &Value)
{
    CloseUp(false);
    FDisplayItems = Value;
    FItemsChanged = true;
}

void TFormattedSyntMemoPopupList::SetStyles(TSyntStyles *Value)
{
    if (SetComponentReference(this, Value, FStyles))
        FComplRender->SetStyles(Value ? Value->Styles() : nullptr);
}

void TFormattedSyntMemoPopupList::SetImages(const QList<QPixmap> *Value)
{
    FImages = Value;
    FComplRender->SetImages(Value);
}

void TFormattedSyntMemoPopupList::SetSortType(int Value)
{
    if (TAutoCompleteSort(Value) == FSortType)
        return;
    FSortType = TAutoCompleteSort(Value);
    // Sorting rearranges the stored lists themselves, so a later change to asNone keeps the order
    // last reached until SetItems brings a new one.
    FItemsChanged = true;
}

int TFormattedSyntMemoPopupList::ColumnSpace() const
{
    return FComplRender->ColumnSpace();
}

void TFormattedSyntMemoPopupList::SetColumnSpace(int Value)
{
    FComplRender->SetColumnSpace(Value);
}

bool TFormattedSyntMemoPopupList::FixedItemHeight() const
{
    return ListBox()->FixedHeights();
}

void TFormattedSyntMemoPopupList::SetFixedItemHeight(bool Value)
{
    CloseUp(false);
    ListBox()->SetFixedHeights(Value);
}

int TFormattedSyntMemoPopupList::ItemHeight() const
{
    return ListBox()->ItemHeight();
}

void TFormattedSyntMemoPopupList::SetItemHeight(int Value)
{
    ListBox()->SetItemHeight(Value);
}

QString TFormattedSyntMemoPopupList::GetListItem(int ListIndex) const
{
    // A row out of range maps to -1, for which value() gives an empty string, so callers need no
    // check of their own when nothing is selected.
    return FItems.value(ListItemIndex(ListIndex));
}

int TFormattedSyntMemoPopupList::ListItemIndex(int ListIndex) const
{
    // Rows count only the entries the filter kept. With entries 0, 1 and 2 and a filter that keeps
    // 0 and 2, row 1 maps to entry 2, and row 2 gives -1.
    if (ListIndex < 0 || ListIndex >= FComplRender->VisibleCount())
        return -1;
    return FComplRender->MapIndex(ListIndex);
}

int TFormattedSyntMemoPopupList::SelectedItemIndex() const
{
    return ListItemIndex(ListBox()->ItemIndex());
}

void TFormattedSyntMemoPopupList::SortLists()
{
    // Works out an ascending order of entry positions, then rebuilds both lists from it in one
    // pass, so that an insert text and its display text stay paired. An entry without display text
    // sorts by its insert text.
    const bool byItems = FSortType == asItems || FSortType == asItems_Desc;
    const bool strip = FSortType == asDisplayText || FSortType == asDisplayText_Desc;
    // This relies on the descending kinds being declared after the ascending ones, with
    // asItems_Desc first among them.
    const bool descending = FSortType >= asItems_Desc;
    std::vector<int> order;
    if (OnSortItems) {
        std::vector<TAutoCompleteSortKey> keys;
        keys.reserve(size_t(FItems.size()));
        for (int n = 0; n < FItems.size(); ++n) {
            QString key;
            if (byItems || n >= FDisplayItems.size())
                key = FItems.at(n);
            else
                key = strip ? StripSlashRuns(FDisplayItems.at(n)) : FDisplayItems.at(n);
            keys.push_back({std::move(key), n});
        }
        // The handler rearranges the keys in place and each key carries its entry's position, so a
        // key it removes drops that entry from both lists. A descending type still reverses the
        // result afterwards.
        OnSortItems(this, keys);
        order.reserve(keys.size());
        for (const TAutoCompleteSortKey &k : keys)
            order.push_back(k.Index);
    } else {
        // Locale order without case, worked out from the folded case (not every collation back
        // end honours its case setting in sort keys). The texts compared are shared with the
        // lists where they can be: only positions move while sorting.
        QStringList keys;
        if (byItems) {
            keys = FItems;
        } else if (!strip && FDisplayItems.size() == FItems.size()) {
            keys = FDisplayItems;
        } else {
            keys.reserve(FItems.size());
            for (qsizetype n = 0; n < FItems.size(); ++n)
                keys.append(n >= FDisplayItems.size() ? FItems.at(n)
                        : strip                       ? StripSlashRuns(FDisplayItems.at(n))
                                                      : FDisplayItems.at(n));
        }
        QCollator collator;
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        order = CaselessCollatedOrder(keys, collator);
    }
    // Reversing the finished order also reverses entries that compare equal, so these do not keep
    // their given order in a descending sort.
    if (descending)
        std::reverse(order.begin(), order.end());
    QStringList items, display;
    items.reserve(qsizetype(order.size()));
    display.reserve(qsizetype(order.size()));
    // A handler can leave positions that fit no entry, and these are skipped. The fallback to the
    // insert text makes both lists equally long from here on, whatever length the display list
    // had.
    for (const int k : order) {
        if (k < 0 || k >= FItems.size())
            continue;
        items.append(FItems.at(k));
        display.append(k < FDisplayItems.size() ? FDisplayItems.at(k) : FItems.at(k));
    }
    FItems = std::move(items);
    FDisplayItems = std::move(display);
    ++FSortCount;
}

bool TFormattedSyntMemoPopupList::PrepareList()
{
    // False means there is nothing to show, and GetPopupSize turns that into an empty size. The
    // steps depend on their order: sort, fill the renderer, set font and canvas, filter, then
    // refill the rows if they differ.
    if (FItems.isEmpty())
        return false;
    const bool changed = FItemsChanged;
    if (changed) {
        if (FSortType != asNone)
            SortLists();
        // Tested again because a sort handler may have removed all keys.
        if (FItems.isEmpty())
            return false;
        // One renderer item per entry: its display text, else its insert text.
        QStringList shown = FDisplayItems.mid(0, FItems.size());
        for (qsizetype n = shown.size(); n < FItems.size(); ++n)
            shown << FItems.at(n);
        FComplRender->SetItems(shown);
        FComplRender->ReleaseIndex();
        FItemsChanged = false;
        // Sorting may have moved entries, so index maps and match texts made for the earlier order
        // must not be used again.
        ++FListsStamp;
    }
    // The renderer keeps a pointer to the font; a new font discards its parses.
    const bool newFont = !(FRenderFont == Font());
    // The comparison has to come before the assignment, as FRenderFont is both the last font used
    // and the object the renderer points to.
    if (newFont) {
        FRenderFont = Font();
        FComplRender->SetFont(&FRenderFont);
    }
    FMeasureCanvas->SetFont(FRenderFont);
    FComplRender->SetCanvas(FMeasureCanvas.get());
    // Taken as a copy, because the filter replaces the renderer's map; a reference would compare
    // the new map with itself and find no change.
    const std::optional<QList<int>> before = FComplRender->IndexMap();
    if (!ApplyFilter())
        return false;
    // Entries are parsed and the column widths worked out here, on the measuring canvas (its
    // quick run widths), not by the first paint on the view's canvas.
    if (FComplRender->Formatted() && FComplRender->WithColumns())
        FComplRender->Width();
    const std::optional<QList<int>> &after = FComplRender->IndexMap();
    // With the same rows only their heights can differ, so they are measured again and the
    // selection stays where it is.
    if (newFont && !changed && before == after)
        ListBox()->RemeasureRows();
    // New rows make the old selection meaningless, so it moves to the first row, or to -1 when the
    // filter left none. An unchanged map skips this, which keeps the user's selection while the
    // popup is merely refreshed.
    if (changed || before != after) {
        ListBox()->SetCount(FComplRender->VisibleCount());
        ListBox()->SetItemIndex(FComplRender->VisibleCount() > 0 ? 0 : -1);
        ++FRefillCount;
        DoChange();
    }
    return true;
}

bool TFormattedSyntMemoPopupList::ApplyFilter()
{
    // Without a filter of its own this class shows all entries. An override returns false to keep
    // the popup from being shown.
    FComplRender->ReleaseIndex();
    return true;
}

QSize TFormattedSyntMemoPopupList::GetPopupSize(int MaxWidth)
{
    // The list must be prepared first, since the counts, heights and widths below come from the
    // filtered renderer.
    if (!PrepareList())
        return {0, 0};
    TPopupListBox *list = ListBox();
    if (!FAutoSize)
        return list->size();
    const int visible = FComplRender->VisibleCount();
    // A drop-down count of zero or less stands for 8 rows. With 3 visible entries and a fixed item
    // height of 16, rows is 3, height is 48 and the returned height is 50.
    const int rows = std::min(DropDownCount() > 0 ? DropDownCount() : 8, visible);
    int height = 0;
    if (FixedItemHeight()) {
        height = rows * ItemHeight();
    } else {
        for (int i = 0; i < rows; ++i)
            height += FComplRender->ItemHeight(i) + 2;
    }
    int width = FComplRender->Width() + 4;
    if (visible > rows)
        width += list->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // MaxWidth is applied last and so wins over the minimum of 50: a content width of 30 gives 50,
    // but only 40 when MaxWidth is 40.
    width = std::min(std::max(width, 50), MaxWidth);
    if (height <= 0)
        height = ItemHeight();
    if (FHorzScroll)
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    return {width, height + 2};
}

void TFormattedSyntMemoPopupList::DrawEntry(
    QPainter &Painter, int Index, const QRect &Rect, bool Selected)
{
    const TColor back = Selected ? clHighlight : BgColor();
    Painter.fillRect(Rect, ColorToQColor(back, Qt::white));
    // A row shown for the first time is parsed on the measuring canvas, whose run widths are
    // summed from the font's advances: only the drawing below shapes its texts.
    if (FComplRender->Formatted() && Index < FComplRender->VisibleCount())
        FComplRender->ParsedLine(FComplRender->MapIndex(Index));
    TCanvas canvas(&Painter);
    TFont font = Font();
    if (Selected)
        font.SetColor(clHighlightText);
    canvas.SetFont(font);
    // The row is filled already: runs are drawn without a background of their own (each would
    // measure its text again only to fill it), unless their style has one.
    canvas.SetBrushColor(clNone);
    FComplRender->SetCanvas(&canvas);
    FComplRender->DrawItem(Index, Rect.adjusted(1, 1, -1, -1), Selected);
    // The drawing canvas is local to this call, so the renderer must get the measuring canvas back
    // before returning; otherwise it would keep a pointer to a destroyed object.
    FComplRender->SetCanvas(FMeasureCanvas.get());
}

int TFormattedSyntMemoPopupList::MeasureEntry(int Index)
{
    return FComplRender->ItemHeight(Index) + 2;
}

void TFormattedSyntMemoPopupList::AcceptItem()
{
    // The handler receives the row in the list box, not the entry's position; ListItemIndex turns
    // one into the other while the filter still stands.
    if (OnAcceptListItem)
        OnAcceptListItem(this, ListBox()->ItemIndex());
}

void TFormattedSyntMemoPopupList::Notification(TComponent *AComponent, TOperation Operation)
{
    TSyntMemoPopupList::Notification(AComponent, Operation);
    // The styles object is going away, so both pointers to it, here and in the renderer, are
    // cleared before the popup closes.
    if (Operation == opRemove && AComponent && AComponent == FStyles) {
        FStyles = nullptr;
        FComplRender->SetStyles(nullptr);
        CloseUp(false);
    }
}

// --- the completion popup ------------------------------------------------------------------------

TCustomAutoCompletePopup::TCustomAutoCompletePopup(TComponent *AOwner)
    : TFormattedSyntMemoPopupList(AOwner), FTimer(std::make_unique<QTimer>())
{
    SetCommandID(700);
    FTimer->setInterval(500);
    // The timer would repeat, but DelayElapsed stops it first thing, so each start leads to one
    // attempt at most.
    FTimer->setSingleShot(false);
    QObject::connect(FTimer.get(), &QTimer::timeout, this, [this] { DelayElapsed(); });
    Render()->SetFormatted(true);
    Render()->SetWithColumns(true);
}

TCustomAutoCompletePopup::~TCustomAutoCompletePopup()
{
    // Repeated from the base destructor because, once this body ends, virtual calls no longer
    // reach this class and its timer and caches are gone.
    SetSyntMemo(nullptr);
}

int TCustomAutoCompletePopup::Delay() const
{
    return FTimer->interval();
}

void TCustomAutoCompletePopup::SetDelay(int Value)
{
    FTimer->setInterval(Value);
}

QString TCustomAutoCompletePopup::StartExpr() const
{
    return FStartExpr ? FStartExpr->Expression() : QString();
}

void TCustomAutoCompletePopup::SetStartExpr(const QString &Value)
{
    // Dropping the object, not just emptying it, is what lets TextChanged fall back to the start
    // string; while an expression exists, the start string is ignored.
    if (Value.isEmpty()) {
        FStartExpr.reset();
        return;
    }
    if (!FStartExpr)
        FStartExpr = std::make_unique<TecRegExpr>();
    FStartExpr->SetExpression(Value);
}

void TCustomAutoCompletePopup::SetOptions(int Value)
{
    // The exclusive or leaves the bits that differ, so the test has to run before FOptions takes
    // the new value.
    const bool caseChanged = (Value ^ FOptions) & aoCaseSensitive;
    FOptions = Value;
    Render()->SetFormatted(Value & aoFormatted);
    Render()->SetWithColumns(Value & aoWithColumns);
    if (caseChanged)
        FUpperValid = false;
}

void TCustomAutoCompletePopup::SetFilterType(int Value)
{
    if (TAutoCompleteFilter(Value) == FFilterType)
        return;
    FFilterType = TAutoCompleteFilter(Value);
    if (Visible())
        Reposition();
}

bool TCustomAutoCompletePopup::CheckChar(QChar C)
{
    // The handler has the last word on what belongs to a word. The same test finds the word's
    // start, checks the filter, decides which typed characters close the popup and finds the end
    // of the text to replace, so its answers should be consistent.
    bool isWord = IsWordChar(C);
    if (OnCheckChar)
        OnCheckChar(this, C.unicode(), isWord);
    return isWord;
}

QPoint TCustomAutoCompletePopup::DefineStartPos(QPoint CaretPos)
{
    TCustomSyntaxMemo *memo = SyntMemo();
    if (!memo || memo->Lines()->Count() == 0)
        return {};
    // Walks left from the caret over word characters. In "foo.bar" with the caret at 7 it stops at
    // 4, after the dot. The handler may then move the start.
    QPoint start = CaretPos;
    const QString line = memo->Lines()->Get(CaretPos.y());
    // A caret beyond the end of the line has no character to its left, so the walk is skipped and
    // the start stays at the caret.
    if (start.x() <= line.size())
        while (start.x() > 0 && CheckChar(line.at(start.x() - 1)))
            start.rx()--;
    if (OnDefineStartPos)
        OnDefineStartPos(this, start);
    return start;
}

bool TCustomAutoCompletePopup::GetFilterString(QString &Filter)
{
    Filter.clear();
    TCustomSyntaxMemo *memo = SyntMemo();
    if (!memo)
        return false;
    // An empty document counts as an accepted empty filter, and the handler is not asked.
    if (memo->Lines()->Count() == 0)
        return true;
    const QPoint caret = memo->CaretPos();
    // The filter holds only while the caret is on the start's line and not left of the start;
    // moving away makes ApplyFilter refuse the list.
    bool accept = caret.y() == FStart.y() && caret.x() >= FStart.x();
    if (accept) {
        const QString line = memo->Lines()->Get(FStart.y());
        if (FStart.x() < line.size())
            Filter = line.mid(FStart.x(), caret.x() - FStart.x());
        // A caret beyond the line's end makes the text shorter than the distance. With the start
        // at 4 and the caret at 9 in "foo.bar", the filter is "bar", 3 characters against 5, and
        // is refused unless the handler accepts it.
        accept = Filter.size() == caret.x() - FStart.x();
        for (qsizetype i = 0; accept && i < Filter.size(); ++i)
            accept = CheckChar(Filter.at(i));
    }
    if (OnGetFilterString)
        OnGetFilterString(this, Filter, accept);
    return accept;
}

const QStringList &TCustomAutoCompletePopup::UpperItems()
{
    // Only the path with a filter handler uses this copy; other filtering reads the single buffer
    // built by MatchTexts.
    if (!FUpperValid || FUpperStamp != ListsStamp() || FUpperItems.size() != Items().size()) {
        FUpperItems.clear();
        FUpperItems.reserve(Items().size());
        for (const QString &s : Items())
            FUpperItems << s.toUpper();
        FUpperValid = true;
        FUpperStamp = ListsStamp();
    }
    return FUpperItems;
}

namespace {

// Filter matching with a mapping applied to the item's characters only (the filter comes
// mapped already), so that an ASCII item is compared without its upper-cased copy.
template <typename Map>
bool MatchesMapped(
    QStringView Item, QStringView Filter, TCustomAutoCompletePopup::TAutoCompleteFilter Type, Map M)
{
    if (Filter.isEmpty())
        return true;
    // Against "GETITEM", "GET" passes as a start, "ITEM" as a substring and "GTM" as a sequence,
    // found at 0, 2 and 6. Taking the earliest place for each character of a sequence is enough,
    // as it leaves the most room for the rest.
    switch (Type) {
    case TCustomAutoCompletePopup::afNone:
        return true;
    case TCustomAutoCompletePopup::afCmpStart:
        if (Item.size() < Filter.size())
            return false;
        for (qsizetype i = 0; i < Filter.size(); ++i)
            if (M(Item[i]) != Filter[i])
                return false;
        return true;
    case TCustomAutoCompletePopup::afCmpSubStr:
        for (qsizetype at = 0; at + Filter.size() <= Item.size(); ++at) {
            qsizetype i = 0;
            while (i < Filter.size() && M(Item[at + i]) == Filter[i])
                ++i;
            if (i == Filter.size())
                return true;
        }
        return false;
    case TCustomAutoCompletePopup::afCharSeq: {
        qsizetype at = 0;
        for (const QChar c : Filter) {
            while (at < Item.size() && M(Item[at]) != c)
                ++at;
            if (at == Item.size())
                return false;
            ++at;
        }
        return true;
    }
    }
    return true;
}

} // namespace

bool TCustomAutoCompletePopup::Matches(QStringView Item, QStringView Filter) const
{
    // No case is folded here: without aoCaseSensitive the callers pass both texts in upper case.
    return MatchesMapped(Item, Filter, FFilterType, [](QChar C) { return C; });
}

bool TCustomAutoCompletePopup::EntryMatches(int N, const QString &Key)
{
    // N + 1 is valid for the last entry too, because the starts hold one closing offset more than
    // there are entries.
    const qsizetype from = FMatchStarts[size_t(N)];
    return Matches(QStringView(FMatchBuffer).mid(from, FMatchStarts[size_t(N) + 1] - from), Key);
}

void TCustomAutoCompletePopup::KeepMatches(const QString &Key, const QList<int> *Candidates)
{
    // MatchTexts must have run for the current lists, since the comparisons read its buffer.
    // Candidates are entry positions kept by an earlier, shorter filter; null means that all
    // entries are tried.
    const int count = Candidates ? int(Candidates->size()) : int(Items().size());
    FComparedCount += count;
    QList<int> kept;
    kept.reserve(Candidates ? count : std::min(count, 1024));
    const auto each = [&](auto Keep) {
        if (Candidates) {
            for (const int n : *Candidates)
                Keep(n);
        } else {
            for (int n = 0; n < count; ++n)
                Keep(n);
        }
    };
    // An empty key takes the general way because the fast one reads its first character.
    if (FFilterType != afCmpStart || Key.isEmpty()) {
        each([&](int N) {
            if (EntryMatches(N, Key))
                kept.append(N);
        });
    } else {
        // The usual filter, compared in place: the first key of a long list tries every entry,
        // most of which differ in their first character.
        const char16_t *buffer = reinterpret_cast<const char16_t *>(FMatchBuffer.constData());
        const char16_t *key = reinterpret_cast<const char16_t *>(Key.constData());
        const qsizetype length = Key.size();
        const qsizetype *starts = FMatchStarts.data();
        const char16_t *first = FMatchFirst.data();
        each([&](int N) {
            if (first[N] != key[0])
                return;
            const qsizetype from = starts[N];
            // The length is checked before the characters because entries lie back to back in the
            // buffer. For the key "GET", an entry "GE" has 2 characters against 3 and fails here,
            // where comparing on would read into the next entry.
            if (starts[N + 1] - from >= length
                && std::equal(key + 1, key + length, buffer + from + 1))
                kept.append(N);
        });
    }
    // A key that keeps every candidate shows the same entries: the renderer gets the same map
    // and keeps its columns.
    if (Candidates && kept.size() == Candidates->size())
        Render()->SetIndexMap(*Candidates);
    else
        Render()->SetIndexMap(std::move(kept));
}

void TCustomAutoCompletePopup::MatchTexts(bool Caseless)
{
    // Made once per change of the lists (or of the case option), as the filter grows and
    // shrinks; one buffer, so that the first key's pass over every entry reads memory in order.
    const QStringList &items = Items();
    if (FMatchStamp == ListsStamp() && FMatchCaseless == Caseless
        && FMatchStarts.size() == size_t(items.size()) + 1)
        return;
    qsizetype total = 0;
    for (const QString &s : items)
        total += s.size();
    FMatchBuffer.resize(total);
    // Entry n runs from its own start to the next one. For "ab" and "cde" the starts are 0, 2 and
    // 5, the last being the closing offset.
    FMatchStarts.resize(size_t(items.size()) + 1);
    // The buffer always has room for what is left at its input length.
    qsizetype at = 0, rest = total;
    for (qsizetype n = 0; n < items.size(); ++n) {
        const QString &s = items.at(n);
        FMatchStarts[size_t(n)] = at;
        rest -= s.size();
        const char16_t *in = reinterpret_cast<const char16_t *>(s.constData());
        // Worked out anew for each entry, because growing the buffer below may move its storage.
        char16_t *out = reinterpret_cast<char16_t *>(FMatchBuffer.data()) + at;
        qsizetype i = 0;
        if (!Caseless) {
            std::copy_n(in, s.size(), out);
            i = s.size();
        } else {
            // Upper case of ASCII is ASCII, one character for one; other entries are
            // upper-cased whole (their length may change).
            for (; i < s.size() && in[i] < 0x80; ++i)
                out[i] = in[i] >= u'a' && in[i] <= u'z' ? char16_t(in[i] - 32) : in[i];
        }
        if (i == s.size()) {
            at += s.size();
            continue;
        }
        const QString upper = s.toUpper();
        // Upper case can be longer than its source: "straße" with 6 characters becomes "STRASSE"
        // with 7. If 4 characters of input remain after it, a buffer of 10 grows to 11. The whole
        // entry is copied, over the part the ASCII loop had already written.
        if (at + upper.size() + rest > FMatchBuffer.size())
            FMatchBuffer.resize(at + upper.size() + rest);
        std::copy_n(upper.constData(), upper.size(), FMatchBuffer.data() + at);
        at += upper.size();
    }
    // Some entries may have changed length, so the buffer is cut to what was really written.
    FMatchBuffer.resize(at);
    FMatchStarts.back() = at;
    FMatchFirst.resize(size_t(items.size()));
    // An empty entry gets 0 here, and the length check in KeepMatches still refuses it should a
    // key begin with that character.
    for (size_t n = 0; n < FMatchFirst.size(); ++n)
        FMatchFirst[n] = FMatchStarts[n + 1] > FMatchStarts[n]
            ? FMatchBuffer.at(FMatchStarts[n]).unicode()
            : char16_t(0);
    FMatchStamp = ListsStamp();
    FMatchCaseless = Caseless;
}

bool TCustomAutoCompletePopup::FilterItem(int Index, const QString &Filter)
{
    // Gives the verdict for one entry by the same steps as the handler loop in ApplyFilter: fold
    // the case, match, then let the handler overrule. An index out of range is tested as an empty
    // text.
    QString item = Items().value(Index);
    QString filter = Filter;
    if (!(FOptions & aoCaseSensitive)) {
        item = item.toUpper();
        filter = filter.toUpper();
    }
    bool accept = Matches(item, filter);
    if (OnFilter)
        OnFilter(this, item, DisplayItems().value(Index), filter, accept);
    return accept;
}

bool TCustomAutoCompletePopup::ApplyFilter()
{
    // The base call releases the old index map, so the early return for an empty key below leaves
    // all entries visible.
    TFormattedSyntMemoPopupList::ApplyFilter();
    QString filter;
    if (!GetFilterString(filter))
        return false;
    TComplexRender *render = Render();
    const bool caseless = !(FOptions & aoCaseSensitive);
    const QString key = caseless ? filter.toUpper() : filter;
    // Without a handler, a filter that extends the last one tries only what that one kept.
    const bool narrows = !OnFilter && FLastStamp == ListsStamp() && FLastCaseless == caseless
        && FLastFilterType == FFilterType && key.startsWith(FLastKey);
    // Copied because FLastMatches is overwritten further down. It is empty after an empty key, in
    // which case all entries are tried.
    const std::optional<QList<int>> candidates = narrows ? FLastMatches : std::nullopt;
    FLastKey = key;
    FLastCaseless = caseless;
    FLastFilterType = FFilterType;
    FLastStamp = ListsStamp();
    if (key.isEmpty() && !OnFilter) {
        // Nothing typed yet: every entry shows, and nothing is compared; the texts the keys
        // will compare are made now, while the lists are fresh from sorting.
        FLastMatches.reset();
        MatchTexts(caseless);
        if (Items().isEmpty() && !(FOptions & aoShowEmpty))
            return false;
        // A single empty entry equals the empty filter, so under aoExactClose there is nothing to
        // offer.
        if ((FOptions & aoExactClose) && Items().size() == 1 && Items().first().isEmpty())
            return false;
        if (FOptions & aoWithColumns)
            render->UpdateColumns();
        return true;
    }
    render->ClearIndex();
    if (OnFilter) {
        const QStringList &items = caseless ? UpperItems() : Items();
        FComparedCount += int(items.size());
        for (int n = 0; n < items.size(); ++n) {
            // The built-in result is only a proposal that the handler may turn either way. That is
            // why earlier matches are not reused with a handler: it may accept an entry it refused
            // for a shorter filter.
            bool accept = Matches(items.at(n), key);
            OnFilter(this, items.at(n), DisplayItems().value(n), key, accept);
            if (accept)
                render->AddIndex(n);
        }
    } else {
        MatchTexts(caseless);
        KeepMatches(key, candidates ? &*candidates : nullptr);
    }
    FLastMatches = render->IndexMap();
    const int visible = render->VisibleCount();
    if (visible == 0 && !(FOptions & aoShowEmpty))
        return false;
    // With "begin" typed and "Begin" the one entry left, the popup is not shown. Case is ignored
    // in this test even when aoCaseSensitive is set.
    if ((FOptions & aoExactClose) && visible == 1
        && Items().at(render->MapIndex(0)).toUpper() == filter.toUpper())
        return false; // nothing is left to complete
    if (FOptions & aoWithColumns)
        render->UpdateColumns();
    return true;
}

void TCustomAutoCompletePopup::GetList()
{
    if (!OnGetAutoCompleteList)
        return;
    // The handler works on copies, and the lists are compared afterwards. It starts from the
    // current, possibly sorted lists, so refilling them in another order counts as a change and
    // closes and sorts again. The sharing test comes first because it spares comparing the texts
    // when the handler touched nothing.
    QStringList items = Items();
    QStringList display = DisplayItems();
    const QStringList itemsBefore = items;
    const QStringList displayBefore = display;
    OnGetAutoCompleteList(this, FStart, items, display);
    // Unchanged lists keep their sorted order: nothing is sorted again.
    const bool same = (items.isSharedWith(itemsBefore) || items == itemsBefore)
        && (display.isSharedWith(displayBefore) || display == displayBefore);
    if (!same) {
        SetItems(items);
        SetDisplayItems(display);
        FUpperValid = false;
    }
}

bool TCustomAutoCompletePopup::ShowList()
{
    GetList();
    ShowPopup(FStart);
    return Visible();
}

bool TCustomAutoCompletePopup::Execute()
{
    // A pending timer would otherwise try to open the list again after this call.
    FTimer->stop();
    TCustomSyntaxMemo *memo = SyntMemo();
    if (!memo)
        return false;
    if (memo->SelectMode() == TCustomSyntaxMemo::msColumn && memo->HaveSelection())
        return false;
    FStart = DefineStartPos(memo->CaretPos());
    // A selection that begins before the word is refused, while one that begins inside it is
    // allowed: with the word at offset 10, a selection from 4 gives false.
    if (memo->HaveSelection() && memo->SelStart() < memo->CaretPosToStrPos(FStart))
        return false;
    return ShowList();
}

void TCustomAutoCompletePopup::TextChanged(TSyntMemoStrings *, int Pos, int Count, int)
{
    if (FTimer->isActive() && (FOptions & aoResetOnInput))
        FTimer->stop();
    // Noted before the early returns, so that CaretPosChanged can tell a caret that merely
    // followed the input from one that was moved elsewhere.
    FInputPos = Pos + Count;
    TCustomSyntaxMemo *memo = SyntMemo();
    if (!FEnabled || Count <= 0 || !memo)
        return;
    const QString &text = memo->Lines()->GetTextStr();
    const int end = Pos + Count;
    bool fire = false;
    if (FStartExpr) {
        int at = end + 1;
        fire = FStartExpr->Match(text, at, true);
    } else if (!FStartString.isEmpty()) {
        // With the start string "->" and one character typed that ends at 12, characters 10 and 11
        // are compared. An insertion longer than the start string does not trigger, and the test
        // on end keeps the compared range from beginning before the text.
        fire = Count <= FStartString.size() && end >= FStartString.size()
            && QStringView(text).mid(end - FStartString.size(), FStartString.size())
                == FStartString;
    }
    if (!fire)
        return;
    // The start is fixed when the trigger fires, not when the delay ends; DelayElapsed then checks
    // the caret against it. Stopping and starting the timer makes the delay count from the latest
    // trigger.
    FStart = DefineStartPos(memo->StrPosToCaretPos(end));
    FTimer->stop();
    FTimer->start();
}

void TCustomAutoCompletePopup::DelayElapsed()
{
    FTimer->stop();
    QString filter;
    // The caret may have left the word during the delay; a refused filter string then keeps the
    // list from opening.
    if (!Visible() && GetFilterString(filter))
        ShowList();
}

void TCustomAutoCompletePopup::CaretPosChanged()
{
    TCustomSyntaxMemo *memo = SyntMemo();
    if (!memo)
        return;
    if (Visible()) {
        if (!Closing())
            Reposition();
    } else if (FTimer->isActive() && memo->CaretStrPos() != FInputPos) {
        FTimer->stop();
    }
}

bool TCustomAutoCompletePopup::ParentWndProc(QObject *Watched, QEvent *Event)
{
    if (Event->type() != QEvent::KeyPress)
        return TFormattedSyntMemoPopupList::ParentWndProc(Watched, Event);
    auto *e = static_cast<QKeyEvent *>(Event);
    TPopupListBox *list = ListBox();
    const int count = list->Count();
    // Up on the first row goes to the last one and Down on the last to the first. Both are handled
    // here and consumed; other moves go to the base class.
    if (e->key() == Qt::Key_Up && count > 0 && list->ItemIndex() == 0) {
        list->SetItemIndex(count - 1);
        DoChange();
        return true;
    }
    if (e->key() == Qt::Key_Down && count > 0 && list->ItemIndex() == count - 1) {
        list->SetItemIndex(0);
        DoChange();
        return true;
    }
    const QString text = e->text();
    const bool plain = !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    const char16_t u = text.isEmpty() ? 0 : text.at(0).unicode();
    // Only a single printable character, backspace or tab without Ctrl or Alt counts as typing.
    // Enter and the remaining keys are left to the base class.
    const bool typed
        = plain && text.size() == 1 && ((u >= 0x20 && u != 0x7F) || u == u'\b' || u == u'\t');
    if (!typed || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        return TFormattedSyntMemoPopupList::ParentWndProc(Watched, Event);

    QChar key = text.at(0);
    if (OnKeyPress) {
        OnKeyPress(this, key);
        if (key.isNull())
            return true; // the handler dropped the character
    }
    // A character outside the word ends the completion and accepts the selected row, if there is
    // one: "(" typed on the entry "GetItem" inserts the entry first and the editor then adds "(".
    // Backspace leaves the popup open, so the filter can shrink.
    if (key != u'\b' && !CheckChar(key))
        CloseUp(list->ItemIndex() >= 0);
    if (key == text.at(0))
        return false; // the editor types it: after the entry when one was accepted
    // The handler changed the character: the editor gets the new one instead.
    QKeyEvent changed(QEvent::KeyPress, 0, e->modifiers(), QString(key));
    // The original event is consumed by returning true, so the editor does not receive both
    // characters.
    if (QWidget *memo = SyntMemo())
        QApplication::sendEvent(memo, &changed);
    return true;
}

void TCustomAutoCompletePopup::AcceptItem()
{
    TFormattedSyntMemoPopupList::AcceptItem();
    TCustomSyntaxMemo *memo = SyntMemo();
    if (!memo)
        return;
    // The replaced word is one plain run of text, so the selection mode is set to normal before
    // the selection is made.
    memo->SetSelectMode(TCustomSyntaxMemo::msNormal);
    QString item = GetListItem(ListBox()->ItemIndex());
    if (memo->Lines()->Count() > 0) {
        // The whole word goes, also its part right of the caret.
        const QString line = memo->Lines()->Get(FStart.y());
        const int caretX = memo->CaretPos().x();
        int end = FStart.x();
        // The end runs over word characters and over whatever lies before the caret, word
        // character or not. In "foo.baRest x" with the start at 4 and the caret at 6 it stops at
        // 10, so 6 characters are selected.
        while (end < line.size() && (CheckChar(line.at(end)) || end < caretX))
            ++end;
        memo->SetSelection(memo->CaretPosToStrPos(FStart), end - FStart.x());
    }
    // Runs when the old word is already selected but nothing has been inserted yet; the same local
    // text then goes to the insertion and to the later handler.
    if (OnBeforeComplete)
        OnBeforeComplete(this, item);
    memo->InsertText(item);
    if (OnAfterComplete)
        OnAfterComplete(this, item);
}
