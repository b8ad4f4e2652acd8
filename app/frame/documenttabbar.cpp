/*
 * Answers requests for a tab's style option, size hint and minimum size hint from a slot of kept
 * results per tab, and has QTabBar work them out again when the slot's key no longer matches. A
 * request first goes to Kept, which may refuse a slot; KeyOf then describes the tab's present
 * state for the comparison. The insert, remove and move handlers keep slots in step with tabs.
 * Style, font and similar events raise a generation number that is part of the key, which outdates
 * all slots at once.
 */
#include "app/frame/documenttabbar.h"

#include <QEvent>
#include <QGuiApplication>

namespace {

// The low bits are single facts; the tab shape starts at bit 16 and the elide mode at bit 24, so
// shape 4 adds 0x40000 without touching the rest. A new flag must stay below bit 16.
enum : quint32 {
    kCurrent = 1u << 0,
    kPreviousCurrent = 1u << 1,
    kNextCurrent = 1u << 2,
    kFirst = 1u << 3,
    kLast = 1u << 4,
    kFocus = 1u << 5,
    kActiveWindow = 1u << 6,
    kTabEnabled = 1u << 7,
    kBarEnabled = 1u << 8,
    kRightToLeft = 1u << 9,
    kDocumentMode = 1u << 10,
    kKeyboardFocus = 1u << 11,
    kShapeShift = 16,
    kElideShift = 24,
};

QStyleOptionTab::TabPosition PositionOf(quint32 Flags)
{
    // A lone tab carries both end flags, so this test must come before the single ones.
    if ((Flags & kFirst) && (Flags & kLast))
        return QStyleOptionTab::OnlyOneTab;
    if (Flags & kFirst)
        return QStyleOptionTab::Beginning;
    return (Flags & kLast) ? QStyleOptionTab::End : QStyleOptionTab::Middle;
}

QStyleOptionTab::SelectedPosition SelectedPositionOf(quint32 Flags)
{
    if (Flags & kPreviousCurrent)
        return QStyleOptionTab::PreviousIsSelected;
    return (Flags & kNextCurrent) ? QStyleOptionTab::NextIsSelected : QStyleOptionTab::NotAdjacent;
}

// The states a kept option may hold are exactly those its key names: an option worked out while
// the bar's own state said otherwise (a press, a hover) is not kept.
bool Agrees(const QStyleOptionTab &Option, quint32 Flags)
{
    const auto has = [&Option](QStyle::StateFlag Flag) { return bool(Option.state & Flag); };
    return Option.position == PositionOf(Flags)
        && Option.selectedPosition == SelectedPositionOf(Flags)
        && has(QStyle::State_Selected) == bool(Flags & kCurrent)
        && has(QStyle::State_HasFocus) == bool(Flags & kFocus)
        && has(QStyle::State_Active) == bool(Flags & kActiveWindow)
        && has(QStyle::State_Enabled) == bool(Flags & kTabEnabled && Flags & kBarEnabled)
        && !has(QStyle::State_MouseOver) && !has(QStyle::State_Sunken);
}

} // namespace

TDocumentTabBar::TDocumentTabBar(QWidget *Parent) : QTabBar(Parent)
{
    connect(this, &QTabBar::tabMoved, this, [this](int From, int To) {
        // Slots are made on demand, so the list may be shorter than the bar. Moving a slot only
        // saves work: one left in the wrong place would fail its key comparison and be filled
        // again.
        if (From < FKept.size() && To < FKept.size())
            FKept.move(From, To);
    });
}

QStyleOptionTab TDocumentTabBar::FreshOption(int Index) const
{
    QStyleOptionTab option;
    // The qualified call bypasses the override, so neither the slots nor the counter are touched.
    QTabBar::initStyleOption(&option, Index);
    return option;
}

QStyleOptionTab TDocumentTabBar::KeptOption(int Index) const
{
    QStyleOptionTab option;
    initStyleOption(&option, Index);
    return option;
}

bool TDocumentTabBar::Interacting() const
{
    return testAttribute(Qt::WA_UnderMouse) || QGuiApplication::mouseButtons() != Qt::NoButton;
}

bool TDocumentTabBar::Changing(int Index) const
{
    // With a fifth tab going in, count() is 5 and FKnownCount still 4, so tabs 3 and 4 get no slot
    // until tabInserted sets the count.
    return count() != FKnownCount && Index >= count() - 2;
}

TDocumentTabBar::TKept *TDocumentTabBar::Kept(int Index) const
{
    if (Index < 0 || Index >= count() || Interacting() || Changing(Index))
        return nullptr;
    // Grown to the full count at once: a nested request for another tab then finds its slot
    // without reallocating the list under a pointer that a caller still holds.
    if (FKept.size() < count())
        FKept.resize(count());
    return &FKept[Index];
}

TDocumentTabBar::TKey TDocumentTabBar::KeyOf(int Index, bool WithSize) const
{
    TKey key;
    key.Generation = FGeneration;
    // The size hints are what the layout is made from, so their keys must not depend on the
    // laid-out size; only the option's key does.
    if (WithSize)
        key.Size = tabRect(Index).size();
    key.Text = tabText(Index);
    key.Icon = tabIcon(Index).cacheKey();
    key.TextColor = tabTextColor(Index);
    if (const QWidget *button = tabButton(Index, LeftSide))
        key.LeftButton = button->size();
    if (const QWidget *button = tabButton(Index, RightSide))
        key.RightButton = button->size();
    const int current = currentIndex();
    quint32 flags = 0;
    if (Index == current) {
        flags |= kCurrent;
        if (hasFocus())
            flags |= kFocus;
    }
    // With no current tab currentIndex() is -1, which equals Index - 1 for tab 0; the second test
    // stops that false match.
    if (Index - 1 == current && Index > 0)
        flags |= kPreviousCurrent;
    if (Index + 1 == current)
        flags |= kNextCurrent;
    // The tabs here are never hidden one by one: the first and the last are the ends.
    if (Index == 0)
        flags |= kFirst;
    if (Index == count() - 1)
        flags |= kLast;
    if (isActiveWindow())
        flags |= kActiveWindow;
    if (window()->testAttribute(Qt::WA_KeyboardFocusChange))
        flags |= kKeyboardFocus;
    if (isTabEnabled(Index))
        flags |= kTabEnabled;
    if (isEnabled())
        flags |= kBarEnabled;
    if (layoutDirection() == Qt::RightToLeft)
        flags |= kRightToLeft;
    if (documentMode())
        flags |= kDocumentMode;
    flags |= quint32(shape()) << kShapeShift;
    flags |= quint32(elideMode()) << kElideShift;
    key.Flags = flags;
    return key;
}

void TDocumentTabBar::initStyleOption(QStyleOptionTab *Option, int Index) const
{
    TKept *kept = Kept(Index);
    if (!kept) {
        ++FOptionsComputed;
        QTabBar::initStyleOption(Option, Index);
        return;
    }
    const TKey key = KeyOf(Index, true);
    if (kept->OptionKey == key) {
        *Option = kept->Option;
        // The rectangle and the index are not in the key, so a kept option takes them from the tab
        // as it is now.
        Option->rect = tabRect(Index);
        Option->tabIndex = Index;
        return;
    }
    ++FOptionsComputed;
    QTabBar::initStyleOption(Option, Index);
    // An option that disagrees with its key is still returned to the caller, but the slot gets a
    // default key. Its generation of -1 matches no real key, since FGeneration starts at 0 and
    // only rises.
    if (Agrees(*Option, key.Flags)) {
        kept->OptionKey = key;
        kept->Option = *Option;
    } else
        kept->OptionKey = TKey();
}

QSize TDocumentTabBar::tabSizeHint(int Index) const
{
    // While the minimum is being measured, the nested call must leave Size and SizeKey alone, as
    // they belong to the full caption.
    TKept *kept = FMeasuringMinimum ? nullptr : Kept(Index);
    if (!kept) {
        ++FSizesComputed;
        return QTabBar::tabSizeHint(Index);
    }
    const TKey key = KeyOf(Index, false);
    if (kept->SizeKey != key) {
        ++FSizesComputed;
        kept->Size = QTabBar::tabSizeHint(Index);
        kept->SizeKey = key;
    }
    return kept->Size;
}

// The bar measures the most elided caption through tabSizeHint: kept apart from the full one.
QSize TDocumentTabBar::minimumTabSizeHint(int Index) const
{
    TKept *kept = Kept(Index);
    const TKey key = kept ? KeyOf(Index, false) : TKey();
    if (kept && kept->MinimumKey == key)
        return kept->Minimum;
    FMeasuringMinimum = true;
    const QSize size = QTabBar::minimumTabSizeHint(Index);
    FMeasuringMinimum = false;
    if (kept) {
        kept->Minimum = size;
        kept->MinimumKey = key;
    }
    return size;
}

void TDocumentTabBar::tabInserted(int Index)
{
    // Slots may have been made for the new tab during the insertion, at the end.
    FKept.insert(qMin(Index, FKept.size()), TKept());
    // If four slots had already grown to five during the insertion, the insert makes six and this
    // drops the surplus last one; a list still short is filled up with empty slots.
    FKept.resize(count());
    FKnownCount = count();
    QTabBar::tabInserted(Index);
}

void TDocumentTabBar::tabRemoved(int Index)
{
    // Removing the slot at its own index keeps the later tabs matched with their results.
    if (Index < FKept.size())
        FKept.removeAt(Index);
    FKept.resize(count());
    FKnownCount = count();
    QTabBar::tabRemoved(Index);
}

void TDocumentTabBar::tabLayoutChange()
{
    ++FLayouts;
    QTabBar::tabLayoutChange();
}

void TDocumentTabBar::changeEvent(QEvent *Event)
{
    switch (Event->type()) {
    case QEvent::StyleChange:
    case QEvent::FontChange:
    case QEvent::PaletteChange:
    case QEvent::LayoutDirectionChange:
    case QEvent::LocaleChange:
        // Raised before the base class handles the event, so whatever it measures in response is
        // kept under the new generation.
        ++FGeneration;
        break;
    default:
        break;
    }
    QTabBar::changeEvent(Event);
}

bool TDocumentTabBar::event(QEvent *Event)
{
    // A style sheet or a style given again reaches the bar as a polish.
    if (Event->type() == QEvent::Polish || Event->type() == QEvent::PolishRequest)
        ++FGeneration;
    return QTabBar::event(Event);
}
