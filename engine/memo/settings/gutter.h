#pragma once
// The gutter left of the text: its bands and objects, the line numbers and the line-state
// colours, with the geometry the painter and the mouse share (band bounds, the fold-button
// rectangle, automatic widths) and the line-number text.

#include "engine/memo/settings/settingshost.h"
#include "platform/core/collection.h"
#include "platform/core/colors.h"
#include "platform/core/graphicvalues.h"

#include <QImage>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <functional>
#include <memory>
#include <utility>

class TCustomSyntaxMemo;
class TCustomImageList;
class TGutter;

// The cursor of a band or gutter object: a Qt shape, or crGutterDefault, which leaves the choice
// to what lies under it. Kept apart from Qt::CursorShape, which has no room for "no choice".
class TGutterCursor
{
public:
    constexpr TGutterCursor() = default;
    constexpr TGutterCursor(Qt::CursorShape Shape) : FShape(int(Shape)) {}
    constexpr bool IsDefault() const { return FShape < 0; }
    // The shape; Fallback when this leaves the choice.
    constexpr Qt::CursorShape ShapeOr(Qt::CursorShape Fallback) const
    {
        return IsDefault() ? Fallback : Qt::CursorShape(FShape);
    }
    friend constexpr bool operator==(TGutterCursor, TGutterCursor) = default;

private:
    int FShape = -1;
};
inline constexpr TGutterCursor crGutterDefault {};
Q_MOC_INCLUDE("engine/memo/settings/imagelistcomponent.h")

class TGutterBand : public TCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
    Q_PROPERTY(TColor Color READ Color WRITE SetColor)
    Q_PROPERTY(TColor LeftBound READ LeftBound WRITE SetLeftBound)
    Q_PROPERTY(TColor RightBound READ RightBound WRITE SetRightBound)
    Q_PROPERTY(bool Gradient READ Gradient WRITE SetGradient)
    Q_PROPERTY(TColor GradientRight READ GradientRight WRITE SetGradientRight)
    Q_PROPERTY(bool MouseMoveCaret READ MouseMoveCaret WRITE SetMouseMoveCaret)
    Q_CLASSINFO("Default.Width", "0")
    Q_CLASSINFO("Default.Color", "clNone")
    Q_CLASSINFO("Default.LeftBound", "clNone")
    Q_CLASSINFO("Default.RightBound", "clNone")
    Q_CLASSINFO("Default.Gradient", "False")
    Q_CLASSINFO("Default.GradientRight", "clWhite")
    Q_CLASSINFO("Default.MouseMoveCaret", "True")

public:
    Q_INVOKABLE explicit TGutterBand(TCollection *Collection = nullptr);

    int Width() const { return FWidth; }
    void SetWidth(int Value) { Set(FWidth, Value); }
    TColor Color() const { return FColor; }
    void SetColor(TColor Value) { Set(FColor, Value); }
    TColor LeftBound() const { return FLeftBound; }
    void SetLeftBound(TColor Value) { Set(FLeftBound, Value); }
    TColor RightBound() const { return FRightBound; }
    void SetRightBound(TColor Value) { Set(FRightBound, Value); }
    bool Gradient() const { return FGradient; }
    void SetGradient(bool Value) { Set(FGradient, Value); }
    TColor GradientRight() const { return FGradientRight; }
    void SetGradientRight(TColor Value) { Set(FGradientRight, Value); }
    bool MouseMoveCaret() const { return FMouseMoveCaret; }
    void SetMouseMoveCaret(bool Value) { Set(FMouseMoveCaret, Value); }
    // crGutterDefault: the gutter's own cursor.
    TGutterCursor Cursor() const { return FCursor; }
    void SetCursor(TGutterCursor Value) { Set(FCursor, Value); }

    void Assign(const TGutterBand *Source);

private:
    template <class T> void Set(T &Field, const T &Value)
    {
        if (Field == Value)
            return;
        Field = Value;
        Changed(false);
    }

    int FWidth = 0;
    TColor FColor = clNone;
    TColor FLeftBound = clNone;
    TColor FRightBound = clNone;
    bool FGradient = false;
    TColor FGradientRight = clWhite;
    bool FMouseMoveCaret = true;
    TGutterCursor FCursor = crGutterDefault;
};

class TGutterBands : public TTypedCollection<TGutterBand>
{
    Q_OBJECT

public:
    explicit TGutterBands(TGutter *Gutter);

protected:
    void Update(TCollectionItem *Item) override;

private:
    TGutter *FGutter;
};

// An image (and optionally a line colour) shown in the gutter on the lines it accepts.
class TCustomGutterObject : public TCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(int ImageIndex READ ImageIndex WRITE SetImageIndex)
    Q_PROPERTY(QString Hint READ Hint WRITE SetHint)
    Q_PROPERTY(int Margin READ Margin WRITE SetMargin)
    Q_PROPERTY(int Band READ Band WRITE SetBand)
    Q_PROPERTY(TColor ForeColor READ ForeColor WRITE SetForeColor)
    Q_PROPERTY(TColor BgColor READ BgColor WRITE SetBgColor)
    Q_PROPERTY(bool SelInvertColors READ SelInvertColors WRITE SetSelInvertColors)
    Q_PROPERTY(int Tag READ Tag WRITE SetTag)
    Q_PROPERTY(QString Name READ Name WRITE SetName)
    Q_CLASSINFO("Default.ImageIndex", "-1")
    Q_CLASSINFO("Default.Margin", "-1")
    Q_CLASSINFO("Default.Band", "-1")
    Q_CLASSINFO("Default.ForeColor", "clNone")
    Q_CLASSINFO("Default.BgColor", "clNone")

public:
    Q_INVOKABLE explicit TCustomGutterObject(TCollection *Collection = nullptr);
    // A free-standing object for one line and image.
    static TCustomGutterObject *CreateObj(int ALine, int AImageIndex);

    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int Value) { Set(FImageIndex, Value); }
    TCustomImageList *ImageList() const { return FImageList; }
    void SetImageList(TCustomImageList *Value) { Set(FImageList, Value); }
    QString Hint() const { return FHint; }
    void SetHint(const QString &Value) { Set(FHint, Value); }
    int Margin() const { return FMargin; }
    void SetMargin(int Value) { Set(FMargin, Value); }
    int Band() const { return FBand; }
    void SetBand(int Value) { Set(FBand, Value); }
    TColor ForeColor() const { return FForeColor; }
    void SetForeColor(TColor Value) { Set(FForeColor, Value); }
    TColor BgColor() const { return FBgColor; }
    void SetBgColor(TColor Value) { Set(FBgColor, Value); }
    bool SelInvertColors() const { return FSelInvertColors; }
    void SetSelInvertColors(bool Value) { Set(FSelInvertColors, Value); }
    int Tag() const { return FTag; }
    void SetTag(int Value) { Set(FTag, Value); }
    QString Name() const { return FName; }
    void SetName(const QString &Value) { Set(FName, Value); }
    int Line() const { return FLine; }
    void SetLine(int Value) { Set(FLine, Value); }
    int SubLine() const { return FSubLine; }
    void SetSubLine(int Value) { Set(FSubLine, Value); }
    // Shown on a right click on the object; only an object of a collection keeps one.
    QMenu *PopupMenu() const { return FPopupMenu; }
    void SetPopupMenu(QMenu *Value);
    // crGutterDefault: the band's or the gutter's cursor.
    TGutterCursor Cursor() const { return FCursor; }
    void SetCursor(TGutterCursor Value) { Set(FCursor, Value); }
    // Where the painter last laid the object out.
    QRect Bounds() const { return FBounds; }
    void SetBounds(const QRect &Value) { FBounds = Value; }

    // Starts with Line == this object's line; OnCheckLine may change the answer.
    virtual bool CheckLine(int ALine);

    void Assign(const TCustomGutterObject *Source);

    std::function<void(QObject *Sender, int Line, bool &Show)> OnCheckLine;
    std::function<void(QObject *Sender, int Line, Qt::KeyboardModifiers Shift)> OnClick;

private:
    template <class T> void Set(T &Field, const T &Value)
    {
        if (Field == Value)
            return;
        Field = Value;
        Changed(false);
    }

    int FMargin = -1;
    int FLine = -1;
    int FImageIndex = -1;
    QString FHint;
    TCustomImageList *FImageList = nullptr;
    bool FSelInvertColors = false;
    TColor FBgColor = clNone;
    TColor FForeColor = clNone;
    int FBand = -1;
    QRect FBounds;
    int FTag = 0;
    QString FName;
    int FSubLine = -1;
    QPointer<QMenu> FPopupMenu;
    TGutterCursor FCursor = crGutterDefault;
};

class TGutterObject : public TCustomGutterObject
{
    Q_OBJECT
    Q_PROPERTY(int Line READ Line WRITE SetLine)
    Q_PROPERTY(int SubLine READ SubLine WRITE SetSubLine)
    Q_CLASSINFO("Default.Line", "-1")
    Q_CLASSINFO("Default.SubLine", "-1")

public:
    Q_INVOKABLE explicit TGutterObject(TCollection *Collection = nullptr)
        : TCustomGutterObject(Collection)
    {}
};

class TGutterObjects : public TTypedCollection<TGutterObject>
{
    Q_OBJECT

public:
    explicit TGutterObjects(TGutter *Gutter);
    TGutter *Gutter() const { return FGutter; }

protected:
    void Update(TCollectionItem *Item) override;

private:
    TGutter *FGutter;
};

class TGutter : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(TCustomImageList *Images READ Images WRITE SetImages)
    Q_PROPERTY(TColor Color READ Color WRITE SetColor)
    Q_PROPERTY(int ExpBtnBand READ ExpBtnBand WRITE SetExpBtnBand)
    Q_PROPERTY(bool ShowSeparator READ ShowSeparator WRITE SetShowSeparator)
    Q_PROPERTY(bool ShowCollapseLine READ ShowCollapseLine WRITE SetShowCollapseLine)
    Q_PROPERTY(bool DoubleBufered READ DoubleBufered WRITE SetDoubleBufered)
    Q_PROPERTY(TColor SeparatorColor READ SeparatorColor WRITE SetSeparatorColor)
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE SetAutoSize)
    Q_PROPERTY(bool MouseMoveCaret READ MouseMoveCaret WRITE SetMouseMoveCaret)
    Q_PROPERTY(int LineBreakObj READ LineBreakObj WRITE SetLineBreakObj)
    Q_CLASSINFO("Default.Width", "30")
    Q_CLASSINFO("Default.Visible", "True")
    Q_CLASSINFO("Default.Color", "clBtnFace")
    Q_CLASSINFO("Default.ExpBtnBand", "-1")
    Q_CLASSINFO("Default.ShowSeparator", "True")
    Q_CLASSINFO("Default.ShowCollapseLine", "True")
    Q_CLASSINFO("Default.DoubleBufered", "True")
    Q_CLASSINFO("Default.SeparatorColor", "clGray")
    Q_CLASSINFO("Default.AutoSize", "False")
    Q_CLASSINFO("Default.MouseMoveCaret", "False")
    Q_CLASSINFO("Default.LineBreakObj", "-1")

public:
    explicit TGutter(IMemoSettingsHost *Owner);
    ~TGutter() override;

    TCustomSyntaxMemo *Owner() const { return FOwner ? FOwner->SettingsOwner() : nullptr; }

    // With AutoSize the width follows the bands and a written value is ignored.
    int Width() const { return FWidth; }
    void SetWidth(int Value);
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);
    // A component reference: the editor forgets it when it is freed.
    TCustomImageList *Images() const { return FImages; }
    void SetImages(TCustomImageList *Value);
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    // Left half: the expanded glyph; right half: the collapsed one.
    const QImage &ExpandButtons() const { return FExpandButtons; }
    void SetExpandButtons(const QImage &Value);
    TGutterBands *Bands() const { return FBands.get(); }
    TGutterObjects *Objects() const { return FObjects.get(); }
    int ExpBtnBand() const { return FExpBtnBand; }
    void SetExpBtnBand(int Value);
    bool ShowSeparator() const { return FShowSeparator; }
    void SetShowSeparator(bool Value);
    const TPen &CollapsePen() const { return FCollapsePen; }
    void SetCollapsePen(const TPen &Value);
    bool ShowCollapseLine() const { return FShowCollapseLine; }
    void SetShowCollapseLine(bool Value);
    // The off-screen bitmap exists exactly while this is true.
    bool DoubleBufered() const { return FDoubleBufered; }
    void SetDoubleBufered(bool Value);
    QImage *Buffer() const { return FBuffer.get(); }
    TColor SeparatorColor() const { return FSeparatorColor; }
    void SetSeparatorColor(TColor Value);
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value);
    bool MouseMoveCaret() const { return FMouseMoveCaret; }
    void SetMouseMoveCaret(bool Value);
    int LineBreakObj() const { return FLineBreakObj; }
    void SetLineBreakObj(int Value);
    // Shown on a right click in the gutter that no object takes; forgotten when freed.
    QMenu *PopupMenu() const { return FPopupMenu; }
    void SetPopupMenu(QMenu *Value) { FPopupMenu = Value; }
    // Over the gutter where neither an object nor a band has its own.
    Qt::CursorShape Cursor() const { return FCursor; }
    void SetCursor(Qt::CursorShape Value) { FCursor = Value; }

    // (left, right) of a band; outside the bands the whole gutter.
    std::pair<int, int> GetBandBound(int BandIndex) const;
    // The band holding gutter x-coordinate X; -1 beyond the last band.
    int BandAt(int X) const;
    // Half the glyph bitmap wide, its full height; without a bitmap the extent of "+".
    QSize ExpBtnSize() const;
    // The fold button of a line spanning Y1..Y2, hugging the right edge of ExpBtnBand.
    QRect ExpBtnRect(int Y1, int Y2) const;
    bool MouseMoveCaretAt(int X) const;
    // The sum of the band widths, applied while AutoSize.
    void UpdateAutoSize();

    // Copies the published settings, not PopupMenu and LineBreakObj.
    void Assign(const TGutter *Source);

private:
    friend class TGutterBands;
    friend class TGutterObjects;
    void Changed();
    void Repaint();
    void BandsChanged();

    IMemoSettingsHost *FOwner;
    int FWidth = 30;
    bool FVisible = true;
    TCustomImageList *FImages = nullptr;
    TColor FColor = clBtnFace;
    QImage FExpandButtons;
    std::unique_ptr<TGutterBands> FBands;
    std::unique_ptr<TGutterObjects> FObjects;
    int FExpBtnBand = -1;
    bool FShowSeparator = true;
    TPen FCollapsePen;
    bool FShowCollapseLine = true;
    bool FDoubleBufered = true;
    std::unique_ptr<QImage> FBuffer;
    TColor FSeparatorColor = clGray;
    bool FAutoSize = false;
    bool FMouseMoveCaret = false;
    int FLineBreakObj = -1;
    QPointer<QMenu> FPopupMenu;
    Qt::CursorShape FCursor = Qt::ArrowCursor;
};

// The fold-button glyphs the gutter starts with: 18 x 11, two 9 x 11 cells.
QImage StdExpandButtons();

class TLineNumbers : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(TColor UnderColor READ UnderColor WRITE SetUnderColor)
    Q_PROPERTY(int Margin READ Margin WRITE SetMargin)
    Q_PROPERTY(int Band READ Band WRITE SetBand)
    Q_PROPERTY(int FirstLineNumber READ FirstLineNumber WRITE SetFirstLineNumber)
    Q_PROPERTY(int NumberingStart READ NumberingStart WRITE SetNumberingStart)
    Q_PROPERTY(int NumberingEnd READ NumberingEnd WRITE SetNumberingEnd)
    Q_PROPERTY(TLineNumberingStyle NumberingStyle READ NumberingStyle WRITE SetNumberingStyle)
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE SetAutoSize)
    Q_CLASSINFO("Default.Visible", "True")
    Q_CLASSINFO("Default.UnderColor", "clNone")
    Q_CLASSINFO("Default.Margin", "2")
    Q_CLASSINFO("Default.Band", "-1")
    Q_CLASSINFO("Default.FirstLineNumber", "1")
    Q_CLASSINFO("Default.NumberingStart", "-1")
    Q_CLASSINFO("Default.NumberingEnd", "-1")
    Q_CLASSINFO("Default.NumberingStyle", "lsDefault")
    Q_CLASSINFO("Default.AutoSize", "False")

public:
    enum TLineNumberingStyle {
        lsDefault,
        lsBDS,
        lsEach5,
        lsOnlyCurent,
        lsUser1,
        lsUser2,
        lsUser3
    };
    Q_ENUM(TLineNumberingStyle)
    enum TAlignment {
        taLeftJustify,
        taRightJustify,
        taCenter
    };
    Q_ENUM(TAlignment)
    enum TVertAlignment {
        vaTop,
        vaCenter,
        vaBottom
    };
    Q_ENUM(TVertAlignment)

    explicit TLineNumbers(IMemoSettingsHost *Owner);

    TCustomSyntaxMemo *Owner() const { return FOwner ? FOwner->SettingsOwner() : nullptr; }
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);
    TColor UnderColor() const { return FUnderColor; }
    void SetUnderColor(TColor Value);
    int Margin() const { return FMargin; }
    void SetMargin(int Value);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    TVertAlignment VertAlignment() const { return FVertAlignment; }
    void SetVertAlignment(TVertAlignment Value);
    const TFont &Font() const { return FFont; }
    void SetFont(const TFont &Value);
    int Band() const { return FBand; }
    void SetBand(int Value);
    int FirstLineNumber() const { return FFirstLineNumber; }
    void SetFirstLineNumber(int Value);
    int NumberingStart() const { return FNumberingStart; }
    void SetNumberingStart(int Value);
    int NumberingEnd() const { return FNumberingEnd; }
    void SetNumberingEnd(int Value);
    TLineNumberingStyle NumberingStyle() const { return FNumberingStyle; }
    void SetNumberingStyle(TLineNumberingStyle Value);
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value);

    // The text of 0-based Line, the caret line and fold starts being given.
    QString GetNumberString(int Line, bool IsCaretLine, bool IsFoldStart) const;
    // The same, asking the editor for its caret line and IsFoldStart for fold starts.
    QString GetNumberString(int Line) const;
    // Whether a line starts a fold; set by whoever knows the folds.
    std::function<bool(int Line)> IsFoldStart;

    // Digits of LineCount times the width of "8", plus Margin and 2.
    int AutoWidth(int LineCount, int DigitWidth) const;
    // Measures "8" in the number font and sizes the band (or the gutter), while AutoSize and
    // Visible.
    void UpdateAutoWidth();

    void Assign(const TLineNumbers *Source);

private:
    void Repaint();

    IMemoSettingsHost *FOwner;
    bool FVisible = true;
    TColor FUnderColor = clNone;
    int FMargin = 2;
    TAlignment FAlignment = taRightJustify;
    TVertAlignment FVertAlignment = vaCenter;
    TFont FFont;
    int FBand = -1;
    int FFirstLineNumber = 1;
    int FNumberingStart = -1;
    int FNumberingEnd = -1;
    TLineNumberingStyle FNumberingStyle = lsDefault;
    bool FAutoSize = false;
};

class TLineStateDisplay : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int Band READ Band WRITE SetBand)
    Q_PROPERTY(TColor UnchangedColor READ UnchangedColor WRITE SetUnchangedColor)
    Q_PROPERTY(TColor ModifiedColor READ ModifiedColor WRITE SetModifiedColor)
    Q_PROPERTY(TColor NewColor READ NewColor WRITE SetNewColor)
    Q_PROPERTY(TColor SavedColor READ SavedColor WRITE SetSavedColor)
    Q_CLASSINFO("Default.Band", "-1")
    Q_CLASSINFO("Default.UnchangedColor", "clNone")
    Q_CLASSINFO("Default.ModifiedColor", "clYellow")
    Q_CLASSINFO("Default.NewColor", "clGreen")
    Q_CLASSINFO("Default.SavedColor", "clNavy")

public:
    explicit TLineStateDisplay(IMemoSettingsHost *Owner) : FOwner(Owner) {}

    int Band() const { return FBand; }
    void SetBand(int Value) { Set(FBand, Value); }
    TColor UnchangedColor() const { return FUnchangedColor; }
    void SetUnchangedColor(TColor Value) { Set(FUnchangedColor, Value); }
    TColor ModifiedColor() const { return FModifiedColor; }
    void SetModifiedColor(TColor Value) { Set(FModifiedColor, Value); }
    TColor NewColor() const { return FNewColor; }
    void SetNewColor(TColor Value) { Set(FNewColor, Value); }
    TColor SavedColor() const { return FSavedColor; }
    void SetSavedColor(TColor Value) { Set(FSavedColor, Value); }

    void Assign(const TLineStateDisplay *Source);

private:
    template <class T> void Set(T &Field, const T &Value)
    {
        if (Field == Value)
            return;
        Field = Value;
        Repaint();
    }
    void Repaint();

    IMemoSettingsHost *FOwner;
    int FBand = -1;
    TColor FUnchangedColor = clNone;
    TColor FModifiedColor = clYellow;
    TColor FNewColor = clGreen;
    TColor FSavedColor = clNavy;
};
