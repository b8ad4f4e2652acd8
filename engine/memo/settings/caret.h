#pragma once
// The editor's caret: four shapes (insert, overwrite, read-only, custom), the choice between
// them, the caret's size in pixels or in per cent of the character under it, and its blinking.
// The caret is our own: the editor draws it in its paint event (Paint) and a timer of this
// caret blinks it. Nothing here touches the desktop's settings; the desktop's cursor flash time
// is only read, as the default blink period.

#include "platform/core/graphicvalues.h"

#include <QImage>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <functional>
#include <memory>

class QTimer;
class TCanvas;

class TecCaretShape : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
    Q_PROPERTY(int Height READ Height WRITE SetHeight)
    Q_PROPERTY(QImage Bitmap READ Bitmap WRITE SetBitmap)
    Q_PROPERTY(bool Stretch READ Stretch WRITE SetStretch)
    Q_PROPERTY(TColor Color READ Color WRITE SetColor)
    Q_PROPERTY(bool IsGray READ IsGray WRITE SetIsGray)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(uint BlinkTime READ BlinkTime WRITE SetBlinkTime)
    Q_CLASSINFO("Default.Height", "100")
    Q_CLASSINFO("Default.Stretch", "True")
    Q_CLASSINFO("Default.Color", "clDefault")
    Q_CLASSINFO("Default.IsGray", "False")
    Q_CLASSINFO("Default.Visible", "True")
    Q_CLASSINFO("Default.BlinkTime", "0")

public:
    explicit TecCaretShape(int AWidth = -2, int AHeight = 100, QObject *Parent = nullptr);

    // Below 0: -Width pixels; 0 to 100: per cent of the character under the caret.
    int Width() const { return FWidth; }
    // Above 100 raises "Caret width should be less 100%" and keeps the old width.
    void SetWidth(int Value);
    // Below 0: -Height pixels from the line top; 0 to 100: per cent of the line, at its bottom.
    int Height() const { return FHeight; }
    void SetHeight(int Value);
    const QImage &Bitmap() const { return FBitmap; }
    void SetBitmap(const QImage &Value);
    bool Stretch() const { return FStretch; }
    void SetStretch(bool Value);
    // clDefault: the plain inverting caret; any other colour: a caret of that colour.
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    bool IsGray() const { return FIsGray; }
    void SetIsGray(bool Value);
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);
    // Half a blink cycle in milliseconds while this shape shows; 0: the desktop's period.
    uint32_t BlinkTime() const { return FBlinkTime; }
    void SetBlinkTime(uint32_t Value);

    // Copies everything but BlinkTime.
    void Assign(const TecCaretShape &Source);

    std::function<void(TecCaretShape *Sender)> OnChange;

private:
    void Changed();

    bool FIsGray = false;
    int FHeight;
    int FWidth;
    QImage FBitmap;
    TColor FColor = clDefault;
    bool FVisible = true;
    uint32_t FBlinkTime = 0;
    bool FStretch = true;
};

// What the caret needs to know of its editor, asked each time it is shown.
struct TCaretContext
{
    bool HasWindow = true;
    bool Focused = true;
    bool ReadOnly = false;
    bool AlwaysShowCaret = false;
    bool ReplaceMode = false;
    // The caret column lies inside an existing line's text.
    bool InText = false;
    // The character under the caret when InText, else the font's cell.
    int CharWidth = 8;
    // The caret line's height; 0 means "use CellHeight".
    int LineHeight = 16;
    int CellHeight = 16;
    TColor Background = clWindow;
};

// The editor side of the caret: its state and a repaint of the caret's rectangle.
class IecCaretHost
{
public:
    virtual ~IecCaretHost() = default;
    virtual TCaretContext CaretContext() const = 0;
    virtual void InvalidateCaret(const QRect &Rect) = 0;
};

class TecCaret : public QObject
{
    Q_OBJECT
    Q_PROPERTY(TecCaretShape *Insert READ Insert WRITE SetInsert)
    Q_PROPERTY(TecCaretShape *Overwrite READ Overwrite WRITE SetOverwrite)
    Q_PROPERTY(TecCaretShape *ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(TecCaretShape *Custom READ Custom WRITE SetCustom)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(bool UseCustom READ UseCustom WRITE SetUseCustom)
    Q_CLASSINFO("Default.Visible", "True")
    Q_CLASSINFO("Default.UseCustom", "False")

public:
    explicit TecCaret(IecCaretHost *Owner = nullptr, QObject *Parent = nullptr);
    ~TecCaret() override;

    TecCaretShape *Insert() const { return FInsert.get(); }
    void SetInsert(TecCaretShape *Value);
    TecCaretShape *Overwrite() const { return FOverwrite.get(); }
    void SetOverwrite(TecCaretShape *Value);
    TecCaretShape *ReadOnly() const { return FReadOnly.get(); }
    void SetReadOnly(TecCaretShape *Value);
    TecCaretShape *Custom() const { return FCustom.get(); }
    void SetCustom(TecCaretShape *Value);
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);
    bool UseCustom() const { return FUseCustom; }
    void SetUseCustom(bool Value);

    // Places the caret for a line top and column at client point Pos, choosing and sizing its
    // shape; hides it when no shape applies or the editor cannot show one.
    void Show(const QPoint &Pos);
    void Hide();
    // Show at the last position.
    void Update();

    // The shape Show would choose now; nil when none applies.
    TecCaretShape *ChooseShape(const TCaretContext &Context) const;
    // The caret's size for a shape; YOffset is where its top lies below the line top.
    static QSize CaretSize(const TecCaretShape &Shape, const TCaretContext &Context, int &YOffset);

    bool IsShown() const { return FIsShown; }
    TecCaretShape *CurrentShape() const { return FCurShape; }
    // Where the caret is drawn, in client pixels.
    QRect CaretRect() const;
    // The blink phase: true while the caret is drawn.
    bool BlinkOn() const { return FBlinkOn; }
    // Half the blink cycle in use, 0 when the caret does not blink.
    int BlinkInterval() const;
    bool Blinking() const;
    // One step of the blink timer (tests call it instead of waiting).
    void BlinkTick();
    // Draws the caret when it is shown and in its visible phase.
    void Paint(TCanvas &Canvas) const;

    void Assign(const TecCaret &Source);

private:
    std::unique_ptr<TecCaretShape> MakeShape(int AWidth);
    void ShapeChanged(TecCaretShape *Shape);
    void RestartBlink(const TecCaretShape &Shape);
    void InvalidateRect(const QRect &Rect);

    std::unique_ptr<TecCaretShape> FReadOnly;
    std::unique_ptr<TecCaretShape> FInsert;
    std::unique_ptr<TecCaretShape> FOverwrite;
    IecCaretHost *FOwner;
    bool FIsShown = false;
    QSize FSize;
    TecCaretShape *FCurShape = nullptr;
    QPoint FPosition;
    int FYOffset = 0;
    bool FVisible = true;
    bool FUseCustom = false;
    std::unique_ptr<TecCaretShape> FCustom;
    QTimer *FBlinkTimer;
    bool FBlinkOn = true;
};
