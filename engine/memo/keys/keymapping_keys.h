#pragma once
// Keys and key strokes: the queue of an editor's recent keys, one key of a key stroke
// (TKeyDef), a key stroke as a sequence of keys (a chord such as Ctrl+K then B), and their
// matching against the queue, newest key last in the stroke.

#include "platform/core/collection.h"
#include "platform/gui/shortcut.h"

#include <QList>
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

// Milliseconds, wrapping at 2^32 like the system tick count.
using TTickClock = std::function<uint32_t()>;
uint32_t SystemTickCount();

// Raised by Assign for a source it cannot copy ("Cannot assign a TX to a TY").
[[noreturn]] void RaiseAssignError(const QObject *Source, const QObject *Dest);

// The recent keys of one editor, newest first. Keys older than a pause of MaxInterval are
// forgotten when the next key arrives; at most MaxQueueSize keys are kept.
class TKeyQueue : public QObject
{
    Q_OBJECT
    Q_PROPERTY(uint MaxInterval READ MaxInterval WRITE SetMaxInterval)
    Q_PROPERTY(int MaxQueueSize READ MaxQueueSize WRITE SetMaxQueueSize)
    Q_CLASSINFO("Default.MaxInterval", "1000")
    Q_CLASSINFO("Default.MaxQueueSize", "3")

public:
    Q_INVOKABLE explicit TKeyQueue(QObject *Parent = nullptr);
    ~TKeyQueue() override;

    void Clear() { FKeyList.clear(); }
    // Only the low 16 bits are kept.
    void Add(uint32_t ShortCut);
    int Count() const { return int(FKeyList.size()); }
    // 0 is the newest key.
    TShortCut GetKeys(int Index) const { return FKeyList.at(Index); }

    uint32_t MaxInterval() const { return FMaxInterval; }
    void SetMaxInterval(uint32_t Value) { FMaxInterval = Value; }
    int MaxQueueSize() const { return FMaxQueueSize; }
    // Raises Exception for values below 1 and keeps the old value.
    void SetMaxQueueSize(int Value);

    // Copies MaxInterval and MaxQueueSize from another queue.
    void Assign(const QObject *Source);

    // Tests drive time through this; an empty function restores the system clock.
    void SetClock(TTickClock Clock);

private:
    void Trim();

    QList<TShortCut> FKeyList;
    uint32_t FLastTick = 0;
    uint32_t FMaxInterval = 1000;
    int FMaxQueueSize = 3;
    TTickClock FClock;
};

// One key of a key stroke. With OptionalControlKeys the key matches whatever modifiers are
// held.
class TKeyDef : public TCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(bool OptionalControlKeys READ OptionalControlKeys WRITE SetOptionalControlKeys)
    Q_PROPERTY(TShortCut ShortCut READ ShortCut WRITE SetShortCut)
    Q_CLASSINFO("Default.OptionalControlKeys", "False")

public:
    Q_INVOKABLE explicit TKeyDef(TCollection *Collection = nullptr);

    bool OptionalControlKeys() const { return FOptionalControlKeys; }
    void SetOptionalControlKeys(bool Value);
    TShortCut ShortCut() const { return FShortCut; }
    void SetShortCut(TShortCut Value);
    // The shortcut's display text ("Ctrl+K"); a text that does not parse gives 0.
    QString AsString() const;
    void SetAsString(const QString &Value);
    QString DisplayName() const override { return AsString(); }

    bool IsEqual(const TKeyDef &Other) const;
    // IgnoreCtrl or OptionalControlKeys: compare the keys without their modifiers.
    bool IsHandled(TShortCut Key, bool IgnoreCtrl) const;
    // Copies from another TKeyDef; any other source is ignored.
    void Assign(const QObject *Source);

private:
    bool FOptionalControlKeys = false;
    TShortCut FShortCut = 0;
};

class TKeyDefs : public TTypedCollection<TKeyDef>
{
    Q_OBJECT

public:
    explicit TKeyDefs(QObject *Owner = nullptr);
    TKeyDef *GetItem(int Index) const { return Items(Index); }
};

// A sequence of keys in the order they are pressed.
class TKeyStroke : public TCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(TKeyDefs *KeyDefs READ KeyDefs WRITE SetKeyDefs)

public:
    Q_INVOKABLE explicit TKeyStroke(TCollection *Collection = nullptr);
    ~TKeyStroke() override;

    TKeyDefs *KeyDefs() const { return FKeyDefs.get(); }
    // Copies Value into the owned list, which is never replaced.
    void SetKeyDefs(TKeyDefs *Value);

    // The keys' texts joined with " · "; written as parts split at "=>".
    QString AsString() const;
    void SetAsString(const QString &Value);
    QString DisplayName() const override { return AsString(); }

    bool IsEqual(const TKeyStroke &Other) const;
    // True when the newest keys of the queue complete this stroke. IgnoreCtrl relaxes every
    // key but the first.
    bool IsHandled(const TKeyQueue &KeyQueue, bool IgnoreCtrl) const;
    // Copies the keys from another TKeyStroke; any other source is ignored.
    void Assign(const QObject *Source);

private:
    std::unique_ptr<TKeyDefs> FKeyDefs;
};

class TKeyStrokes : public TTypedCollection<TKeyStroke>
{
    Q_OBJECT

public:
    explicit TKeyStrokes(QObject *Owner = nullptr);
    TKeyStroke *GetItem(int Index) const { return Items(Index); }
    bool IsEqual(const TKeyStrokes &Other) const;
    // A key value of the command table: the low word is the first key, a non-zero high word
    // the second. 0 adds nothing and gives nil.
    TKeyStroke *AddDbl(uint32_t Key);
};
