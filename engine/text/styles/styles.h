#pragma once
// Styles: named, partial descriptions of how a stretch of text looks and behaves, and the
// named collection items every lexer rule is built on. FormatType and FormatFlags say which
// parts of a style take part when styles are laid over each other: an attribute whose flag is
// absent is transparent.

#include "engine/text/chars/stringutils.h"
#include "engine/text/store/rangelist.h"
#include "engine/text/textform/loadablecomponent.h"
#include "platform/core/collection.h"
#include "platform/core/graphicvalues.h"

#include <QPoint>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class TCanvas;
class TSyntCollection;

// A collection item with a display name unique in its collection and an Enabled switch.
class TSyntCollectionItem : public TCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(QString DisplayName READ DisplayName WRITE SetDisplayName)
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
    Q_CLASSINFO("Default.Enabled", "True")

public:
    Q_INVOKABLE explicit TSyntCollectionItem(TCollection *Collection = nullptr);

    QString DisplayName() const override { return FName; }
    // Ignored, without notice, when another item of the collection already bears Value.
    // Renaming sends no change notification.
    void SetDisplayName(const QString &Value) override;
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    bool IsInvalid() const { return GetIsInvalid(); }

    TSyntCollection *SyntCollection() const;
    // Copies what Source publishes (here DisplayName and Enabled, through their setters).
    virtual void Assign(const TSyntCollectionItem *Source);
    // Called once for every item after the owning lexer has been loaded.
    virtual void Loaded() {}
    virtual QString GetItemBaseName() const { return QStringLiteral("Item"); }

protected:
    // Derived classes pass their GetItemBaseName here: an item created inside a collection is
    // named BaseName + " " + the first number no item bears, and the override cannot be
    // reached from a base constructor.
    TSyntCollectionItem(TCollection *Collection, const QString &BaseName);
    virtual bool GetIsInvalid() const { return false; }

private:
    QString FName;
    bool FEnabled = true;
};

class TSyntCollection : public TCollection
{
    Q_OBJECT

public:
    // Raises Exception "Allow only TSyntCollectionItem Class" for another item class.
    // SyntOwner is the lexer holding the collection (nil for a stand-alone style list).
    explicit TSyntCollection(const QMetaObject &ItemClass, TComponent *SyntOwner = nullptr);

    TComponent *SyntOwner() const { return FSyntOwner; }
    QObject *GetOwner() const override;

    TSyntCollectionItem *SyntItems(int Index) const;
    // First item whose DisplayName equals AName exactly; nil when none.
    TSyntCollectionItem *ItemByName(const QString &AName) const;
    // Base when free, else Base followed by 1, 2, … (no blank), the first free.
    QString GetUniqueName(const QString &Base) const;
    bool ValidItem(const TSyntCollectionItem *Item) const;
    void Loaded();

    // Item nil: the list itself changed (items added, deleted, the collection assigned).
    std::function<void(TCollection *Sender, TSyntCollectionItem *Item)> OnChange;

protected:
    void Update(TCollectionItem *Item) override;

private:
    TComponent *FSyntOwner;
};

class TSyntaxFormat : public TSyntCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(TFont Font READ Font WRITE SetFont)
    Q_PROPERTY(TColor BgColor READ BgColor WRITE SetBgColor)
    Q_PROPERTY(TVertAlignment VertAlignment READ VertAlignment WRITE SetVertAlignment)
    Q_PROPERTY(TFormatType FormatType READ FormatType WRITE SetFormatType)
    Q_PROPERTY(bool Hidden READ Hidden WRITE SetHidden)
    Q_PROPERTY(TBorderLineType BorderTypeLeft READ BorderTypeLeft WRITE SetBorderTypeLeft)
    Q_PROPERTY(TColor BorderColorLeft READ BorderColorLeft WRITE SetBorderColorLeft)
    Q_PROPERTY(TBorderLineType BorderTypeTop READ BorderTypeTop WRITE SetBorderTypeTop)
    Q_PROPERTY(TColor BorderColorTop READ BorderColorTop WRITE SetBorderColorTop)
    Q_PROPERTY(TBorderLineType BorderTypeRight READ BorderTypeRight WRITE SetBorderTypeRight)
    Q_PROPERTY(TColor BorderColorRight READ BorderColorRight WRITE SetBorderColorRight)
    Q_PROPERTY(TBorderLineType BorderTypeBottom READ BorderTypeBottom WRITE SetBorderTypeBottom)
    Q_PROPERTY(TColor BorderColorBottom READ BorderColorBottom WRITE SetBorderColorBottom)
    Q_PROPERTY(bool MultiLineBorder READ MultiLineBorder WRITE SetMultiLineBorder)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(TChangeCaseType::TChangeCase ChangeCase READ ChangeCase WRITE SetChangeCase)
    Q_PROPERTY(TFormatFlags FormatFlags READ FormatFlags WRITE SetFormatFlags)
    Q_CLASSINFO("Default.BgColor", "clNone")
    Q_CLASSINFO("Default.VertAlignment", "vaCenter")
    Q_CLASSINFO("Default.FormatType", "ftFontAttr")
    Q_CLASSINFO("Default.Hidden", "False")
    Q_CLASSINFO("Default.BorderTypeLeft", "blNone")
    Q_CLASSINFO("Default.BorderColorLeft", "clBlack")
    Q_CLASSINFO("Default.BorderTypeTop", "blNone")
    Q_CLASSINFO("Default.BorderColorTop", "clBlack")
    Q_CLASSINFO("Default.BorderTypeRight", "blNone")
    Q_CLASSINFO("Default.BorderColorRight", "clBlack")
    Q_CLASSINFO("Default.BorderTypeBottom", "blNone")
    Q_CLASSINFO("Default.BorderColorBottom", "clBlack")
    Q_CLASSINFO("Default.MultiLineBorder", "False")
    Q_CLASSINFO("Default.ReadOnly", "False")
    Q_CLASSINFO("Default.ChangeCase", "ccNone")
    // clang-format off
    Q_CLASSINFO("Default.FormatFlags", "[ffBold, ffItalic, ffUnderline, ffStrikeOut, ffReadOnly, ffHidden, ffFontName, ffFontSize, ffFontCharset, ffVertAlign]")
    // clang-format on

public:
    // What applies: everything (font name, size and charset included), colours and the four
    // font attributes, the two colours, or the background only.
    enum TFormatType {
        ftCustomFont,
        ftFontAttr,
        ftColor,
        ftBackGround
    };
    Q_ENUM(TFormatType)
    enum TVertAlignment {
        vaTop,
        vaCenter,
        vaBottom
    };
    Q_ENUM(TVertAlignment)
    enum TBorderLineType {
        blNone,
        blSolid,
        blDash,
        blDot,
        blDashDot,
        blDashDotDot,
        blSolid2,
        blSolid3,
        blWavyLine,
        blDouble
    };
    Q_ENUM(TBorderLineType)
    // A member present means this style defines that attribute.
    enum TFormatFlag {
        ffBold = 0x1,
        ffItalic = 0x2,
        ffUnderline = 0x4,
        ffStrikeOut = 0x8,
        ffReadOnly = 0x10,
        ffHidden = 0x20,
        ffFontName = 0x40,
        ffFontSize = 0x80,
        ffFontCharset = 0x100,
        ffVertAlign = 0x200
    };
    Q_DECLARE_FLAGS(TFormatFlags, TFormatFlag)
    Q_FLAG(TFormatFlags)
    static constexpr int AllFormatFlags = 0x3FF;

    Q_INVOKABLE explicit TSyntaxFormat(TCollection *Collection = nullptr);

    QString GetItemBaseName() const override { return QStringLiteral("Style"); }
    // Copies every published property and IsBlock.
    void Assign(const TSyntCollectionItem *Source) override;

    const TFont &Font() const { return FFont; }
    // Every change of the font, whole or one member, notifies.
    void SetFont(const TFont &Value);
    void SetFontColor(TColor Value);
    void SetFontStyle(TFontStyles Value);
    TColor BgColor() const { return FBgColor; }
    void SetBgColor(TColor Value);
    TVertAlignment VertAlignment() const { return FVertAlign; }
    void SetVertAlignment(TVertAlignment Value);
    TFormatType FormatType() const { return FFormatType; }
    void SetFormatType(TFormatType Value);
    // True only when set and ffHidden is in FormatFlags.
    bool Hidden() const;
    void SetHidden(bool Value);
    // Index 0 left, 1 top, 2 right, 3 bottom; outside 0..3 reads blNone / 0 and writes nothing.
    TBorderLineType GetBorderType(int Index) const;
    void SetBorderType(int Index, TBorderLineType Value);
    TColor GetBorderColor(int Index) const;
    void SetBorderColor(int Index, TColor Value);
    bool MultiLineBorder() const { return FMultiLineBorder; }
    void SetMultiLineBorder(bool Value);
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value);
    TChangeCase ChangeCase() const { return FChangeCase; }
    void SetChangeCase(TChangeCase Value);
    TFormatFlags FormatFlags() const { return FFormatFlags; }
    // Notifies only when the flags change.
    void SetFormatFlags(TFormatFlags Value);

    // The marked-block style every lexer makes for itself.
    bool IsBlock() const { return FIsBlock; }
    void SetIsBlock(bool Value) { FIsBlock = Value; }
    bool HasBorder() const;

    // Puts this style on the canvas (brush colour, font colour, attributes, and with
    // AllowChangeFont the font of an ftCustomFont style); a disabled style does nothing.
    void ApplyTo(TCanvas &Canvas, bool AllowChangeFont = true) const;
    // Same rendering and editing effect; borders, MultiLineBorder, Enabled, IsBlock and the
    // name take no part.
    bool IsEqual(const TSyntaxFormat *Other) const;
    // Lays Over on top of this style.
    void Merge(const TSyntaxFormat *Over);
    // Keeps only what this style and Over have in common.
    void Intersect(const TSyntaxFormat *Over);

    std::function<void(QObject *Sender)> OnChange;

    TBorderLineType BorderTypeLeft() const { return GetBorderType(0); }
    void SetBorderTypeLeft(TBorderLineType V) { SetBorderType(0, V); }
    TColor BorderColorLeft() const { return GetBorderColor(0); }
    void SetBorderColorLeft(TColor V) { SetBorderColor(0, V); }
    TBorderLineType BorderTypeTop() const { return GetBorderType(1); }
    void SetBorderTypeTop(TBorderLineType V) { SetBorderType(1, V); }
    TColor BorderColorTop() const { return GetBorderColor(1); }
    void SetBorderColorTop(TColor V) { SetBorderColor(1, V); }
    TBorderLineType BorderTypeRight() const { return GetBorderType(2); }
    void SetBorderTypeRight(TBorderLineType V) { SetBorderType(2, V); }
    TColor BorderColorRight() const { return GetBorderColor(2); }
    void SetBorderColorRight(TColor V) { SetBorderColor(2, V); }
    TBorderLineType BorderTypeBottom() const { return GetBorderType(3); }
    void SetBorderTypeBottom(TBorderLineType V) { SetBorderType(3, V); }
    TColor BorderColorBottom() const { return GetBorderColor(3); }
    void SetBorderColorBottom(TColor V) { SetBorderColor(3, V); }

protected:
    // Reports this item changed to its collection, then calls OnChange.
    void Change();

private:
    bool FIsBlock = false;
    TFont FFont;
    TColor FBgColor = clNone;
    TVertAlignment FVertAlign = vaCenter;
    TFormatType FFormatType = ftFontAttr;
    bool FHidden = false;
    TBorderLineType FBorderTypes[4] = {blNone, blNone, blNone, blNone};
    TColor FBorderColors[4] = {clBlack, clBlack, clBlack, clBlack};
    bool FMultiLineBorder = false;
    bool FReadOnly = false;
    TChangeCase FChangeCase = ccNone;
    TFormatFlags FFormatFlags = TFormatFlags(AllFormatFlags);
};
Q_DECLARE_OPERATORS_FOR_FLAGS(TSyntaxFormat::TFormatFlags)

using TFormatType = TSyntaxFormat::TFormatType;
using TVertAlignment = TSyntaxFormat::TVertAlignment;
using TBorderLineType = TSyntaxFormat::TBorderLineType;
using TFormatFlag = TSyntaxFormat::TFormatFlag;
using TFormatFlags = TSyntaxFormat::TFormatFlags;
using enum TSyntaxFormat::TFormatType;
using enum TSyntaxFormat::TVertAlignment;
using enum TSyntaxFormat::TBorderLineType;
using enum TSyntaxFormat::TFormatFlag;

class TStylesCollection : public TTypedCollection<TSyntaxFormat, TSyntCollection>
{
    Q_OBJECT

public:
    explicit TStylesCollection(TComponent *SyntOwner = nullptr);
    // Every style of this collection that Source holds under exactly the same name is assigned
    // from it; answers how many were.
    int Synchronize(const TStylesCollection *Source);
};

// A stand-alone style list that saves and loads itself.
class TSyntStyles : public TLoadableComponent
{
    Q_OBJECT
    Q_PROPERTY(TStylesCollection *Styles READ Styles WRITE SetStyles)

public:
    Q_INVOKABLE explicit TSyntStyles(TComponent *AOwner = nullptr);
    ~TSyntStyles() override;

    TStylesCollection *Styles() const { return FStyles.get(); }
    // Copies Value's styles.
    void SetStyles(TStylesCollection *Value);
    // Opens the style list editor on a copy; answers True (and takes the copy) when the user
    // confirmed. Without the editor services it answers False.
    bool Customize(bool AllowListOper);

private:
    std::unique_ptr<TStylesCollection> FStyles;
};

// De-duplicating owner of styles: equal styles (IsEqual) share one index.
class TStyleCache
{
public:
    TStyleCache() = default;
    TStyleCache(const TStyleCache &) = delete;
    TStyleCache &operator=(const TStyleCache &) = delete;

    int Count() const { return int(FList.size()); }
    TSyntaxFormat *Items(int Index) const { return FList.at(size_t(Index)).get(); }
    // Index of the first cached style equal to Style (which is then dropped), else Style is
    // appended and its new index answered.
    int AddStyle(std::unique_ptr<TSyntaxFormat> Style);
    int AddNoCheck(std::unique_ptr<TSyntaxFormat> Style);
    void Delete(int Index);
    void Clear() { FList.clear(); }

private:
    std::vector<std::unique_ptr<TSyntaxFormat>> FList;
};

// One style over a stretch of a line while it is drawn; the style belongs to someone else.
class TStyleEntry : public TRange
{
public:
    TStyleEntry(TSyntaxFormat *AStyle, int AStartPos, int AEndPos, bool AIsDynoStyle = false)
        : TRange(AStartPos, AEndPos), Style(AStyle), IsDynoStyle(AIsDynoStyle)
    {}

    TSyntaxFormat *Style;
    // The style comes from a dynamic highlight.
    bool IsDynoStyle;
};

class TStyleEntries
{
public:
    int Add(TSyntaxFormat *AStyle, int AStartPos, int AEndPos, bool AIsDynoStyle = false);
    int Count() const { return int(FList.size()); }
    const TStyleEntry &Items(int Index) const { return FList.at(size_t(Index)); }
    const TStyleEntry &GetItems(int Index) const { return Items(Index); }
    void Clear() { FList.clear(); }

private:
    std::vector<TStyleEntry> FList;
};

// Width in pixels of a border line of that type, which the renderer keeps inside the box.
int BorderLineWidth(TBorderLineType BorderType);
// Draws one side from P1 to P2 with the canvas pen (whose colour the caller sets).
void DrawBorderLine(TCanvas &Canvas, TBorderLineType BorderType, QPoint P1, QPoint P2);
