#pragma once
// The background fill, the ruler and the vertical text margins of the editor: their settings,
// the integer gradient strip, the fills and the ruler drawing. The editor hands the ruler the
// geometry of its text area; the paint loop calls them.

#include "platform/core/collection.h"
#include "platform/core/colors.h"
#include "platform/core/graphicvalues.h"

#include <QImage>
#include <QObject>
#include <QRect>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QPainter;
class IMemoSettingsHost;
class TecTextMargins;

// Fills Rect from Color1 to Color2 (top to bottom when Vertical): pixel i of n takes, per
// channel, start + difference * i div n, so every run gives the same pixels.
void FillGradientRect(
    QPainter &Painter, const QRect &Rect, TColor Color1, TColor Color2, bool Vertical);
// The n pixels of that strip, as 0xAARRGGBB.
std::vector<QRgb> GradientStrip(TColor Color1, TColor Color2, int n);

class TecBackGround : public QObject
{
    Q_OBJECT
    Q_PROPERTY(TColor GradColor READ GradColor WRITE SetGradColor)
    Q_PROPERTY(TFillStyle FillStyle READ FillStyle WRITE SetFillStyle)
    Q_CLASSINFO("Default.FillStyle", "fstNone")
    Q_CLASSINFO("Default.GradColor", "clBlue")

public:
    enum TFillStyle {
        fstNone,
        fstHorzGradient,
        fstVertGradient,
        fstCenter,
        fstTile,
        fstStretch
    };
    Q_ENUM(TFillStyle)

    explicit TecBackGround(QObject *Parent = nullptr) : QObject(Parent) {}

    TColor GradColor() const { return FGradColor; }
    void SetGradColor(TColor Value);
    TFillStyle FillStyle() const { return FFillStyle; }
    void SetFillStyle(TFillStyle Value);
    // Assigning copies the picture.
    const QImage &Bitmap() const { return FBitmap; }
    void SetBitmap(const QImage &Value);

    // True when the editor may paint its plain background instead.
    bool IsDefault() const;
    // Fills R by FillStyle, DefColor being the base colour.
    void FillRect(QPainter &Painter, const QRect &R, TColor DefColor) const;

    void Assign(const TecBackGround *Source);

    std::function<void(QObject *Sender)> OnChange;

private:
    void Changed();

    QImage FBitmap;
    TColor FGradColor = clBlue;
    TFillStyle FFillStyle = fstNone;
};

// What the ruler needs of the editor's text area to draw itself.
struct TRulerGeometry
{
    int ClientWidth = 0;
    // The text area from Left to Right, in pixels of the ruler.
    int Left = 0;
    int Right = 0;
    // First column shown (the horizontal scroll position) and the width of one column.
    int FirstColumn = 0;
    int CellWidth = 0;
    // The editor's colour, used when the ruler has none.
    TColor EditorColor = clWindow;
};

class TecHorzRuler : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(int Height READ Height WRITE SetHeight)
    Q_PROPERTY(TColor Color READ Color WRITE SetColor)
    Q_PROPERTY(int MinorTicksLength READ MinorTicksLength WRITE SetMinorTicksLength)
    Q_PROPERTY(int MajorTicksLength READ MajorTicksLength WRITE SetMajorTicksLength)
    Q_PROPERTY(int MinorTicksInterval READ MinorTicksInterval WRITE SetMinorTicksInterval)
    Q_PROPERTY(int MajorTicksInterval READ MajorTicksInterval WRITE SetMajorTicksInterval)
    Q_PROPERTY(TColor MinorTicksColor READ MinorTicksColor WRITE SetMinorTicksColor)
    Q_PROPERTY(TColor MajorTicksColor READ MajorTicksColor WRITE SetMajorTicksColor)
    Q_PROPERTY(int LabelInterval READ LabelInterval WRITE SetLabelInterval)
    Q_PROPERTY(TColor SeparatorColor READ SeparatorColor WRITE SetSeparatorColor)
    Q_PROPERTY(bool ShowCurrentPos READ ShowCurrentPos WRITE SetShowCurrentPos)
    Q_CLASSINFO("Default.Visible", "False")
    Q_CLASSINFO("Default.Height", "17")
    Q_CLASSINFO("Default.Color", "clNone")
    Q_CLASSINFO("Default.MinorTicksLength", "2")
    Q_CLASSINFO("Default.MajorTicksLength", "5")
    Q_CLASSINFO("Default.MinorTicksInterval", "1")
    Q_CLASSINFO("Default.MajorTicksInterval", "5")
    Q_CLASSINFO("Default.MinorTicksColor", "clBlack")
    Q_CLASSINFO("Default.MajorTicksColor", "clBlack")
    Q_CLASSINFO("Default.LabelInterval", "10")
    Q_CLASSINFO("Default.SeparatorColor", "clGray")
    Q_CLASSINFO("Default.ShowCurrentPos", "True")

public:
    explicit TecHorzRuler(IMemoSettingsHost *Owner);

    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);
    int Height() const { return FHeight; }
    void SetHeight(int Value);
    TecBackGround *BackGround() const { return FBackGround; }
    const TFont &Font() const { return FFont; }
    void SetFont(const TFont &Value);
    TColor Color() const { return FColor; }
    void SetColor(TColor Value) { Set(FColor, Value); }
    int MinorTicksLength() const { return FMinorTicksLength; }
    void SetMinorTicksLength(int Value) { Set(FMinorTicksLength, Value); }
    int MajorTicksLength() const { return FMajorTicksLength; }
    void SetMajorTicksLength(int Value) { Set(FMajorTicksLength, Value); }
    int MinorTicksInterval() const { return FMinorTicksInterval; }
    void SetMinorTicksInterval(int Value) { Set(FMinorTicksInterval, Value); }
    int MajorTicksInterval() const { return FMajorTicksInterval; }
    void SetMajorTicksInterval(int Value) { Set(FMajorTicksInterval, Value); }
    TColor MinorTicksColor() const { return FMinorTicksColor; }
    void SetMinorTicksColor(TColor Value) { Set(FMinorTicksColor, Value); }
    TColor MajorTicksColor() const { return FMajorTicksColor; }
    void SetMajorTicksColor(TColor Value) { Set(FMajorTicksColor, Value); }
    int LabelInterval() const { return FLabelInterval; }
    void SetLabelInterval(int Value) { Set(FLabelInterval, Value); }
    TColor SeparatorColor() const { return FSeparatorColor; }
    void SetSeparatorColor(TColor Value) { Set(FSeparatorColor, Value); }
    bool ShowCurrentPos() const { return FShowCurrentPos; }
    void SetShowCurrentPos(bool Value);
    // The caret column last marked; -1 when none is.
    int CurPos() const { return FCurPos; }
    // Stores the caret's visual column; true when the mark moved and the strip needs a repaint.
    bool UpdateCurPos(int Column);

    // The column labels as (centre x, text): the first at the first multiple of LabelInterval
    // from the first column shown.
    std::vector<std::pair<int, QString>> Labels(const TRulerGeometry &G) const;
    // The ruler itself, over the strip 0..ClientWidth x 0..Height, margin marks from Margins;
    // only the part the painter reaches (its device, clip and the region being painted).
    void PaintTo(QPainter &Painter, const TRulerGeometry &G, const TecTextMargins *Margins) const;
    // Nothing when hidden, flat or the editor has no width; otherwise through an off-screen
    // bitmap unless the editor draws off-screen already.
    void Paint(QPainter &Painter, const TRulerGeometry &G, const TecTextMargins *Margins,
        bool EditorDoubleBuffered);

    // Every published setting except Visible.
    void Assign(const TecHorzRuler *Source);

    std::function<void(QObject *Sender)> OnChange;

private:
    // The labels centred from From to To (and within the text area).
    std::vector<std::pair<int, QString>> Labels(
        const TRulerGeometry &G, qint64 From, qint64 To) const;
    template <class T> void Set(T &Field, const T &Value)
    {
        if (Field == Value)
            return;
        Field = Value;
        Changed();
    }
    void Changed();
    void MarginsChanged();

    int FLabelInterval = 10;
    int FMinorTicksInterval = 1;
    int FMajorTicksLength = 5;
    int FMinorTicksLength = 2;
    int FMajorTicksInterval = 5;
    TColor FColor = clNone;
    TecBackGround *FBackGround;
    TFont FFont;
    int FHeight = 17;
    IMemoSettingsHost *FOwner;
    TColor FSeparatorColor = clGray;
    int FCurPos = -1;
    bool FShowCurrentPos = true;
    TColor FMajorTicksColor = clBlack;
    TColor FMinorTicksColor = clBlack;
    bool FVisible = false;
    std::unique_ptr<QImage> FBuffer;
};

class TecTextMargin : public TCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(bool AllowDrag READ AllowDrag WRITE SetAllowDrag)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(int Position READ Position WRITE SetPosition)
    Q_PROPERTY(QString Hint READ Hint WRITE SetHint)
    Q_PROPERTY(TPen Pen READ Pen WRITE SetPen)
    Q_PROPERTY(bool RulerMark READ RulerMark WRITE SetRulerMark)
    Q_CLASSINFO("Default.AllowDrag", "True")
    Q_CLASSINFO("Default.Visible", "True")
    Q_CLASSINFO("Default.Position", "80")
    Q_CLASSINFO("Default.RulerMark", "False")

public:
    Q_INVOKABLE explicit TecTextMargin(TCollection *Collection = nullptr);

    bool AllowDrag() const { return FAllowDrag; }
    void SetAllowDrag(bool Value);
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);
    const TPen &Pen() const { return FPen; }
    void SetPen(const TPen &Value);
    int Position() const { return FPosition; }
    // Below 0 becomes 0.
    void SetPosition(int Value);
    QString Hint() const { return FHint; }
    void SetHint(const QString &Value);
    bool RulerMark() const { return FRulerMark; }
    void SetRulerMark(bool Value);

    void Assign(const TecTextMargin *Source);

private:
    bool FAllowDrag = true;
    bool FVisible = true;
    int FPosition = 80;
    QString FHint;
    TPen FPen;
    bool FRulerMark = false;
};

class TecTextMargins : public TTypedCollection<TecTextMargin>
{
    Q_OBJECT
    Q_PROPERTY(bool AbsolutePos READ AbsolutePos WRITE SetAbsolutePos)
    Q_PROPERTY(bool AllowDrag READ AllowDrag WRITE SetAllowDrag)
    Q_PROPERTY(bool DragWithCtrl READ DragWithCtrl WRITE SetDragWithCtrl)
    Q_CLASSINFO("Default.AbsolutePos", "False")
    Q_CLASSINFO("Default.AllowDrag", "True")
    Q_CLASSINFO("Default.DragWithCtrl", "True")

public:
    explicit TecTextMargins(IMemoSettingsHost *Owner);

    // Positions in pixels from the text start rather than in columns.
    bool AbsolutePos() const { return FAbsolutePos; }
    void SetAbsolutePos(bool Value);
    bool AllowDrag() const { return FAllowDrag; }
    void SetAllowDrag(bool Value) { FAllowDrag = Value; }
    // In the text area a margin is picked up only with Ctrl held.
    bool DragWithCtrl() const { return FDragWithCtrl; }
    void SetDragWithCtrl(bool Value) { FDragWithCtrl = Value; }

protected:
    void Update(TCollectionItem *Item) override;

private:
    IMemoSettingsHost *FOwner;
    bool FAbsolutePos = false;
    bool FAllowDrag = true;
    bool FDragWithCtrl = true;
};
