/*
 * Records recent keys and decides whether the newest of them complete a key stroke. Each key added
 * to the queue goes to the front, after a long pause has emptied it, and the oldest keys fall off
 * the end. A stroke is matched backwards from its last key against the front of the queue, and
 * each key definition decides whether modifiers count. The remaining code compares and copies
 * strokes and builds them from text or from packed key values.
 */
#include "engine/memo/keys/keymapping_keys.h"

#include "platform/core/classname.h"
#include "platform/core/exception.h"

#include <QElapsedTimer>

uint32_t SystemTickCount()
{
    // The timer starts at the first call, so ticks count from there and not from system start. The
    // cast to 32 bits makes them wrap after about 49.7 days.
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return uint32_t(timer.elapsed());
}

void RaiseAssignError(const QObject *Source, const QObject *Dest)
{
    const QString from = Source ? PublishedClassName(*Source->metaObject()) : QStringLiteral("nil");
    throw EConvertError(QStringLiteral("Cannot assign a %1 to a %2")
                            .arg(from, PublishedClassName(*Dest->metaObject())));
}

// --- TKeyQueue ---

TKeyQueue::TKeyQueue(QObject *Parent) : QObject(Parent) {}

TKeyQueue::~TKeyQueue() = default;

void TKeyQueue::SetClock(TTickClock Clock)
{
    FClock = std::move(Clock);
}

void TKeyQueue::Add(uint32_t ShortCut)
{
    // The pause is measured from the previous key, not from the first key of a chord. With the
    // default 1000, a gap of exactly 1000 ms still keeps the queue; an interval of 0 turns
    // forgetting off. Across a wrap, a last tick of 0xFFFFFF00 and a new one of 0x100 differ by
    // 0x200, or 512 ms.
    const uint32_t now = FClock ? FClock() : SystemTickCount();
    // Unsigned difference: a wrapped tick count still gives the right pause.
    if (FMaxInterval != 0 && now - FLastTick > FMaxInterval)
        Clear();
    FLastTick = now;
    FKeyList.prepend(TShortCut(ShortCut & 0xFFFF));
    Trim();
}

void TKeyQueue::SetMaxQueueSize(int Value)
{
    // 1 is accepted: such a queue only ever completes single-key strokes.
    if (Value < 1)
        throw Exception(QStringLiteral("MaxQueueSize should be greater 1"));
    FMaxQueueSize = Value;
    Trim();
}

void TKeyQueue::Trim()
{
    while (FKeyList.size() > FMaxQueueSize)
        FKeyList.removeLast();
}

// Copies the settings but neither the recorded keys nor the clock. The size goes through its
// setter so that a smaller limit trims this queue at once.
void TKeyQueue::Assign(const QObject *Source)
{
    const auto *other = qobject_cast<const TKeyQueue *>(Source);
    if (!other)
        RaiseAssignError(Source, this);
    FMaxInterval = other->FMaxInterval;
    SetMaxQueueSize(other->FMaxQueueSize);
}

// --- TKeyDef ---

TKeyDef::TKeyDef(TCollection *Collection) : TCollectionItem(Collection) {}

void TKeyDef::SetOptionalControlKeys(bool Value)
{
    FOptionalControlKeys = Value;
}

void TKeyDef::SetShortCut(TShortCut Value)
{
    if (Value == FShortCut)
        return;
    FShortCut = Value;
    Changed(false);
}

QString TKeyDef::AsString() const
{
    return ShortCutToText(FShortCut);
}

void TKeyDef::SetAsString(const QString &Value)
{
    SetShortCut(TextToShortCut(Value));
}

bool TKeyDef::IsEqual(const TKeyDef &Other) const
{
    return FShortCut == Other.FShortCut && FOptionalControlKeys == Other.FOptionalControlKeys;
}

bool TKeyDef::IsHandled(TShortCut Key, bool IgnoreCtrl) const
{
    // The mask drops the top four bits, which hold the modifiers: 0x404B and 0x004B both become
    // 0x004B and match. Without it, all bits must agree.
    if (IgnoreCtrl || FOptionalControlKeys)
        return (FShortCut & 0x0FFF) == (Key & 0x0FFF);
    return FShortCut == Key;
}

void TKeyDef::Assign(const QObject *Source)
{
    if (const auto *other = qobject_cast<const TKeyDef *>(Source)) {
        FShortCut = other->FShortCut;
        FOptionalControlKeys = other->FOptionalControlKeys;
    }
}

TKeyDefs::TKeyDefs(QObject *Owner) : TTypedCollection(Owner) {}

// --- TKeyStroke ---

TKeyStroke::TKeyStroke(TCollection *Collection)
    : TCollectionItem(Collection), FKeyDefs(std::make_unique<TKeyDefs>(this))
{}

TKeyStroke::~TKeyStroke() = default;

void TKeyStroke::SetKeyDefs(TKeyDefs *Value)
{
    if (Value)
        FKeyDefs->Assign(*Value);
}

QString TKeyStroke::AsString() const
{
    QStringList parts;
    for (int i = 0; i < FKeyDefs->Count(); ++i)
        parts << FKeyDefs->Items(i)->AsString();
    return parts.join(QStringLiteral(" \u00B7 "));
}

void TKeyStroke::SetAsString(const QString &Value)
{
    // The bracket groups the clearing and the new keys into one update.
    TCollectionUpdate update(FKeyDefs.get());
    FKeyDefs->Clear();
    for (const QString &part : Value.split(QStringLiteral("=>"))) {
        const QString key = part.trimmed();
        // Blank parts add no key, so "Ctrl+K=>" gives one key and "Ctrl+K=>B" gives two.
        if (!key.isEmpty())
            FKeyDefs->Add()->SetAsString(key);
    }
}

bool TKeyStroke::IsEqual(const TKeyStroke &Other) const
{
    const int n = FKeyDefs->Count();
    // Equal counts are required before the loop, which uses one index for both lists.
    if (n != Other.FKeyDefs->Count())
        return false;
    for (int i = 0; i < n; ++i)
        if (!FKeyDefs->Items(i)->IsEqual(*Other.FKeyDefs->Items(i)))
            return false;
    return true;
}

bool TKeyStroke::IsHandled(const TKeyQueue &KeyQueue, bool IgnoreCtrl) const
{
    const int n = FKeyDefs->Count();
    // An empty stroke must fail here, since the loop below would accept it for any queue. A stroke
    // with more keys than MaxQueueSize never gets past this test.
    if (n == 0 || KeyQueue.Count() < n)
        return false;
    // The stroke's last key meets the newest key; the first key is never relaxed.
    for (int i = n - 1; i >= 0; --i)
        if (!FKeyDefs->Items(i)->IsHandled(KeyQueue.GetKeys(n - 1 - i), IgnoreCtrl && i > 0))
            return false;
    return true;
}

void TKeyStroke::Assign(const QObject *Source)
{
    if (const auto *other = qobject_cast<const TKeyStroke *>(Source))
        FKeyDefs->Assign(*other->FKeyDefs);
}

// --- TKeyStrokes ---

TKeyStrokes::TKeyStrokes(QObject *Owner) : TTypedCollection(Owner) {}

bool TKeyStrokes::IsEqual(const TKeyStrokes &Other) const
{
    if (Count() != Other.Count())
        return false;
    for (int i = 0; i < Count(); ++i)
        if (!Items(i)->IsEqual(*Other.Items(i)))
            return false;
    return true;
}

// 0x0042404B gives the keys 0x404B, then 0x0042. A zero low word is skipped, so 0x00420000 gives a
// single key.
TKeyStroke *TKeyStrokes::AddDbl(uint32_t Key)
{
    if (Key == 0)
        return nullptr;
    TKeyStroke *stroke = Add();
    if (Key & 0xFFFF)
        stroke->KeyDefs()->Add()->SetShortCut(TShortCut(Key & 0xFFFF));
    if (Key > 0xFFFF)
        stroke->KeyDefs()->Add()->SetShortCut(TShortCut(Key >> 16));
    return stroke;
}
