/*
 * Gives the text reader and writer a component tree to work on: a component holds a collection of
 * items, and each item holds a collection of sub-items. Values are reachable through the
 * Q_PROPERTY declarations, while Q_CLASSINFO entries carry defaults and event names as text. Each
 * Default entry spells the value its member is initialised with, so the two have to be changed
 * together.
 */
#pragma once
// Small components with one property of every kind the text form streams.

#include "engine/text/textform/loadablecomponent.h"
#include "platform/core/collection.h"
#include "platform/core/graphicvalues.h"

#include <QStringList>

// The innermost level of the tree. Value has no Default entry, although its member starts at 0.
class TTestSubItem : public TCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(int Value READ Value WRITE SetValue)

public:
    // Q_INVOKABLE is what allows construction through the meta-object, the only thing the owning
    // collection is given about the class.
    Q_INVOKABLE explicit TTestSubItem(TCollection *Collection = nullptr)
        : TCollectionItem(Collection)
    {}
    int Value() const { return FValue; }
    void SetValue(int V) { FValue = V; }

private:
    int FValue = 0;
};

// SubItems has no WRITE accessor, so its contents can only be changed inside the collection that
// the item already holds.
class TTestItem : public TCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(QString DisplayName READ DisplayName WRITE SetDisplayName)
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
    Q_PROPERTY(TFont Font READ Font WRITE SetFont)
    Q_PROPERTY(QStringList TagList READ TagList WRITE SetTagList)
    Q_PROPERTY(TCollection *SubItems READ SubItems)
    Q_CLASSINFO("Default.Enabled", "True")

public:
    Q_INVOKABLE explicit TTestItem(TCollection *Collection = nullptr)
        : TCollectionItem(Collection), FSubItems(TTestSubItem::staticMetaObject, this)
    {}
    QString DisplayName() const override { return FName; }
    void SetDisplayName(const QString &V) override { FName = V; }
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool V) { FEnabled = V; }
    TFont Font() const { return FFont; }
    void SetFont(const TFont &V) { FFont = V; }
    QStringList TagList() const { return FTagList; }
    void SetTagList(const QStringList &V) { FTagList = V; }
    // Points at a member: it is valid as long as the item lives and must not be deleted by the
    // caller.
    TCollection *SubItems() { return &FSubItems; }

private:
    QString FName;
    // Has to stay in step with Default.Enabled above.
    bool FEnabled = true;
    TFont FFont;
    QStringList FTagList;
    TCollection FSubItems;
};

// Count and Level are both integers starting at 0, but only Level has a Default entry, which gives
// one property of each sort. OnChange is a plain member and not a property, so the meta-object
// knows its name only from the Events entry.
class TTestComponent : public TLoadableComponent
{
    Q_OBJECT
    Q_PROPERTY(TCollection *Items READ Items)
    Q_PROPERTY(QStringList Lines READ Lines WRITE SetLines)
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(int Count READ Count WRITE SetCount)
    Q_PROPERTY(int Level READ Level WRITE SetLevel)
    Q_PROPERTY(TTestOptions Options READ Options WRITE SetOptions)
    Q_PROPERTY(TTestMode Mode READ Mode WRITE SetMode)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(TColor BgColor READ BgColor WRITE SetBgColor)
    Q_PROPERTY(TFontCharset Charset READ Charset WRITE SetCharset)
    Q_PROPERTY(TFont Font READ Font WRITE SetFont)
    Q_PROPERTY(TPen Pen READ Pen WRITE SetPen)
    Q_PROPERTY(double Ratio READ Ratio WRITE SetRatio)
    Q_PROPERTY(TTestComponent *Partner READ Partner WRITE SetPartner)
    Q_CLASSINFO("Default.Level", "0")
    Q_CLASSINFO("Default.Options", "[toFirst, toThird]")
    Q_CLASSINFO("Default.Mode", "tmOne")
    Q_CLASSINFO("Default.Visible", "True")
    Q_CLASSINFO("Default.BgColor", "clNone")
    Q_CLASSINFO("Default.Ratio", "1.0")
    Q_CLASSINFO("Events", "OnChange")

public:
    enum TTestOption {
        // One bit each, so that options can be combined: toFirst with toThird is 0x5.
        toFirst = 0x1,
        toSecond = 0x2,
        toThird = 0x4
    };
    // Q_FLAG below makes the option names available at run time, which turning a set into text and
    // back depends on.
    Q_DECLARE_FLAGS(TTestOptions, TTestOption)
    Q_FLAG(TTestOptions)
    enum TTestMode {
        tmOne,
        tmTwo,
        tmThree
    };
    Q_ENUM(TTestMode)

    Q_INVOKABLE explicit TTestComponent(TComponent *AOwner = nullptr)
        : TLoadableComponent(AOwner), FItems(TTestItem::staticMetaObject, this)
    {}

    TCollection *Items() { return &FItems; }
    QStringList Lines() const { return FLines; }
    void SetLines(const QStringList &V) { FLines = V; }
    QString Caption() const { return FCaption; }
    void SetCaption(const QString &V) { FCaption = V; }
    int Count() const { return FCount; }
    void SetCount(int V) { FCount = V; }
    int Level() const { return FLevel; }
    void SetLevel(int V) { FLevel = V; }
    TTestOptions Options() const { return FOptions; }
    void SetOptions(TTestOptions V) { FOptions = V; }
    TTestMode Mode() const { return FMode; }
    void SetMode(TTestMode V) { FMode = V; }
    bool Visible() const { return FVisible; }
    void SetVisible(bool V) { FVisible = V; }
    TColor BgColor() const { return FBgColor; }
    void SetBgColor(TColor V) { FBgColor = V; }
    TFontCharset Charset() const { return FCharset; }
    void SetCharset(TFontCharset V) { FCharset = V; }
    TFont Font() const { return FFont; }
    void SetFont(const TFont &V) { FFont = V; }
    TPen Pen() const { return FPen; }
    void SetPen(const TPen &V) { FPen = V; }
    double Ratio() const { return FRatio; }
    void SetRatio(double V) { FRatio = V; }
    TTestComponent *Partner() const { return FPartner; }
    // The field itself is handed to the helper instead of being assigned here; Notification takes
    // care of clearing it.
    void SetPartner(TTestComponent *V) { SetComponentReference(this, V, FPartner); }

    // Drops the partner when that very component is removed, so that Partner() does not go on
    // returning a dead pointer. Removal of other components leaves the field alone.
    void Notification(TComponent *AComponent, TOperation Operation) override
    {
        TLoadableComponent::Notification(AComponent, Operation);
        if (Operation == opRemove && AComponent == FPartner)
            FPartner = nullptr;
    }
    void Loaded() override
    {
        TLoadableComponent::Loaded();
        // Counts the calls, so that a test can tell a single finished load from none or several.
        ++LoadedCount;
    }

    // Empty until assigned; calling an empty std::function throws std::bad_function_call.
    std::function<void(TComponent *)> OnChange;
    int LoadedCount = 0;

private:
    TCollection FItems;
    QStringList FLines;
    QString FCaption;
    int FCount = 0;
    int FLevel = 0;
    // The same set as Default.Options. Two plain enumerators combine to an int, hence the explicit
    // conversion.
    TTestOptions FOptions = TTestOptions(toFirst | toThird);
    TTestMode FMode = tmOne;
    bool FVisible = true;
    TColor FBgColor = clNone;
    TFontCharset FCharset = DEFAULT_CHARSET;
    TFont FFont;
    TPen FPen;
    double FRatio = 1.0;
    TTestComponent *FPartner = nullptr;
};

// Registers TTestComponent as allowed inside TTestComponent (a library of them).
void RegisterTestClasses();
