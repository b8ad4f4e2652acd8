#pragma once
// The parameter hint: while the user types the arguments of a call, a small window beside the
// call shows the declarations of the function, the parameter at the caret in bold.
//
//   TParamCompletion   finds the unclosed open character left of the caret and the separators
//                      before the caret, asks its handlers for the declarations of the function
//                      named before it, and follows the caret until the call is closed or left
//   TParamComplWindow  the shown control: lays the declarations out in rows and draws them; in
//                      up-down mode it shows one declaration at a time under "%d from %d"
//
// Items holds one entry per line of a declaration with a tag: a line whose tag is not 0 and
// equals the previous line's continues that declaration; any other line starts a new one.
//
// The backward walk for the open character stops after ParamSearchLimit characters: a call
// whose open character lies further back is not found, so a caret move deep in a long text
// whose language has no terminating character costs a bounded walk, not one to the text's start.

#include "engine/memo/control/plugins.h"
#include "engine/services/popups/popupcontrol.h"
#include "engine/text/source/textsource.h"

#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class QPainter;
class QTimer;
class QToolButton;
class TCanvas;
class TComplexRender;
class TParamCompletion;
class TSyntStyles;

// The up-down buttons of the up-down mode: two arrows, no keys, no wrap of their own (the hint
// wraps the value). Side by side (left lowers, right raises) or one above the other (up raises).
class TParamUpDown : public QWidget
{
    Q_OBJECT

public:
    enum TUDOrientation {
        udHorizontal,
        udVertical
    };
    Q_ENUM(TUDOrientation)

    explicit TParamUpDown(QWidget *Parent = nullptr);
    TUDOrientation Orientation() const { return FOrientation; }
    // Lays the two buttons out again in the control's size.
    void SetOrientation(TUDOrientation Value);
    int Position() const { return FPosition; }
    void SetPosition(int Value) { FPosition = Value; }
    int Max() const { return FMax; }
    void SetMax(int Value) { FMax = Value; }
    QToolButton *UpButton() const { return FUp; }
    QToolButton *DownButton() const { return FDown; }
    // Position + Delta, not clamped.
    std::function<void(int Value)> OnChanging;

protected:
    void resizeEvent(QResizeEvent *Event) override;

private:
    void PlaceButtons();

    QToolButton *FDown;
    QToolButton *FUp;
    TUDOrientation FOrientation = udHorizontal;
    int FPosition = 0;
    int FMax = 0;
};

class TParamComplWindow : public QWidget
{
    Q_OBJECT

public:
    explicit TParamComplWindow(TParamCompletion *Owner);
    ~TParamComplWindow() override;

    TParamUpDown *UpDown() const { return FUpDown; }
    // The size for an offered width; (0, 0) when nothing is shown. Rebuilds the renderer in
    // formatted mode.
    QSize CalcSize(int MaxWidth);
    // The renderer of the formatted mode; nil otherwise.
    TComplexRender *Render() const { return FRender.get(); }
    // Lays the declarations out, drawing them when Painter is set; answers the size.
    QSize LayoutParams(QPainter *Painter);

    // What the last layout placed: each piece of a shown declaration, and the up-down header.
    struct TPlacedPiece
    {
        QString Text;
        bool Current = false; // the parameter at the caret, in bold
        QRect Rect;
    };
    const std::vector<TPlacedPiece> &Placed() const { return FPlaced; }
    QString Header() const { return FHeader; }

protected:
    void paintEvent(QPaintEvent *Event) override;

private:
    TParamCompletion *FOwner;
    int FMaxWidth = 0;
    TParamUpDown *FUpDown;
    std::vector<TPlacedPiece> FPlaced;
    QString FHeader;
    std::unique_ptr<TComplexRender> FRender;
    std::unique_ptr<TCanvas> FMeasureCanvas;
    TFont FRenderFont;
};

class TParamCompletion : public TSyntMemoPopup, public IecSyntMemoClient, public IecTextClient
{
    Q_OBJECT
    Q_PROPERTY(bool Automatic READ Automatic WRITE SetAutomatic)
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
    Q_PROPERTY(int Delay READ Delay WRITE SetDelay)
    Q_PROPERTY(bool UseParserResults READ UseParserResults WRITE SetUseParserResults)
    Q_PROPERTY(QString FuncPathRule READ FuncPathRule WRITE SetFuncPathRule)
    Q_PROPERTY(QString FuncNameRule READ FuncNameRule WRITE SetFuncNameRule)
    Q_PROPERTY(bool FilterItems READ FilterItems WRITE SetFilterItems)
    Q_PROPERTY(bool UpDownSwitch READ UpDownSwitch WRITE SetUpDownSwitch)
    Q_PROPERTY(TPen SeparatorPen READ SeparatorPen WRITE SetSeparatorPen)
    Q_PROPERTY(TColor Color READ Color WRITE SetColor)
    Q_PROPERTY(TFont Font READ Font WRITE SetFont)
    Q_PROPERTY(int UpDownWidth READ UpDownWidth WRITE SetUpDownWidth)
    Q_PROPERTY(TParamUpDown::TUDOrientation UpDownOrientation READ UpDownOrientation WRITE
            SetUpDownOrientation)
    Q_CLASSINFO("Default.Automatic", "True")
    Q_CLASSINFO("Default.Enabled", "True")
    Q_CLASSINFO("Default.Delay", "500")
    Q_CLASSINFO("Default.UseParserResults", "True")
    Q_CLASSINFO("Default.FilterItems", "True")
    Q_CLASSINFO("Default.UpDownSwitch", "False")
    Q_CLASSINFO("Default.Color", "clInfoBk")
    Q_CLASSINFO("Default.UpDownWidth", "24")
    Q_CLASSINFO("Default.UpDownOrientation", "udHorizontal")
    Q_CLASSINFO("Default.CommandID", "702")
    Q_CLASSINFO("Default.LayoutSide", "0")

public:
    using TGetParamsEvent = std::function<void(QObject *Sender, const QString &FuncName, int aPos)>;
    using TGetParamsEventEx = std::function<void(QObject *Sender, const QStringList &FuncNames)>;

    // Characters the backward walk examines at most.
    static constexpr int ParamSearchLimit = 16 * 1024;

    Q_INVOKABLE explicit TParamCompletion(TComponent *AOwner = nullptr);
    ~TParamCompletion() override;

    // Declaration lines and their tags. Assigning copies and closes the popup.
    const QStringList &Items() const { return FItems; }
    int ItemTag(int Index) const { return FTags.value(Index); }
    void SetItems(const QStringList &Lines, const QList<int> &Tags = {});
    void ClearItems();
    // Appends a declaration; its lines share one new tag.
    void AddItem(const QString &Item);
    // The number of declarations.
    int ItemCount() const;

    QChar OpenChar() const { return FOpenChar; }
    void SetOpenChar(QChar Value);
    QChar CloseChar() const { return FCloseChar; }
    void SetCloseChar(QChar Value);
    QChar Separator() const { return FSeparator; }
    void SetSeparator(QChar Value);
    QChar DeclSeparator() const { return FDeclSeparator; }
    void SetDeclSeparator(QChar Value);
    // A null character: the language has none.
    QChar TerminateChar() const { return FTerminateChar; }
    void SetTerminateChar(QChar Value);
    int ParamNumber() const { return FParamNumber; }
    void SetParamNumber(int Value);
    int Selected() const { return FSelected; }
    void SetSelected(int Value);
    int ParamStart() const { return FParamStart; }
    bool Automatic() const { return FAutomatic; }
    void SetAutomatic(bool Value) { FAutomatic = Value; }
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value) { FEnabled = Value; }
    int Delay() const;
    void SetDelay(int Value);
    QTimer *DelayTimer() const { return FTimer.get(); }
    bool UseParserResults() const { return FUseParserResults; }
    void SetUseParserResults(bool Value) { FUseParserResults = Value; }
    QString FuncPathRule() const { return FFuncPathRule; }
    void SetFuncPathRule(const QString &Value) { FFuncPathRule = Value; }
    QString FuncNameRule() const { return FFuncNameRule; }
    void SetFuncNameRule(const QString &Value) { FFuncNameRule = Value; }
    bool FilterItems() const { return FFilterItems; }
    void SetFilterItems(bool Value) { FFilterItems = Value; }
    bool UpDownSwitch() const { return FUpDownSwitch; }
    void SetUpDownSwitch(bool Value);
    TFont Font() const { return FFont; }
    // Re-shows the hint at the same call when it is visible.
    void SetFont(const TFont &Value);
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    // The line drawn between two declarations.
    TPen SeparatorPen() const { return FSeparatorPen; }
    void SetSeparatorPen(const TPen &Value);
    // The up-down buttons' width (both buttons together) and layout.
    int UpDownWidth() const;
    void SetUpDownWidth(int Value);
    TParamUpDown::TUDOrientation UpDownOrientation() const;
    void SetUpDownOrientation(TParamUpDown::TUDOrientation Value);
    TParamComplWindow *Window() const { return FWindow; }

    // Formatted declarations: each parameter between a pair of "\X\" tags; the current one's
    // opening tag takes style FmtSelParamStyleIndex and image FmtSelStartImage, its closing tag
    // the base font and FmtSelEndImage.
    bool FmtEnable() const { return FFmtEnable; }
    void SetFmtEnable(bool Value);
    int FmtSelParamStyleIndex() const { return FFmtSelParamStyleIndex; }
    void SetFmtSelParamStyleIndex(int Value);
    TSyntStyles *FmtStyles() const { return FFmtStyles; }
    void SetFmtStyles(TSyntStyles *Value);
    const QList<QPixmap> *FmtImages() const { return FFmtImages; }
    void SetFmtImages(const QList<QPixmap> *Value);
    int FmtSelStartImage() const { return FFmtSelStartImage; }
    void SetFmtSelStartImage(int Value) { FFmtSelStartImage = Value; }
    int FmtSelEndImage() const { return FFmtSelEndImage; }
    void SetFmtSelEndImage(int Value) { FFmtSelEndImage = Value; }
    // The renderer's custom element for tag TagIndex of line ItemIndex.
    void GetCustomElem(int ItemIndex, int TagIndex, int &ImageIndex, int &StyleIndex);

    bool Execute() override;
    bool ExecuteAt(int Pos);
    void ShowAt(int Pos);
    // The offset of the unclosed open character left of Pos and the separators before Pos at
    // its depth; -1 when the walk meets a terminate character, the text's start or its limit,
    // or when no declaration is found for the call.
    int FindParamStart(int Pos, int &N);
    // Asks the handlers for the declarations of the call opened at Offset; true when any.
    bool FetchParams(int Offset);
    // Characters examined by the last FindParamStart (tests and benches).
    int LastWalkLength() const { return FLastWalk; }

    QSize GetPopupSize(int MaxWidth) override;
    void DoChange() override;
    bool ParentWndProc(QObject *Watched, QEvent *Event) override;
    void CaretPosChanged() override;
    void TextChanged(TSyntMemoStrings *Sender, int Pos, int Count, int LineChange) override;
    void Notification(TComponent *AComponent, TOperation Operation) override;
    // The up-down buttons asked for declaration Value (wrapped into the declarations).
    void UpDownChanging(int Value);

    TGetParamsEvent OnGetParams;
    TGetParamsEventEx OnGetParamsEx;

private:
    void DelayElapsed();
    bool FetchByGrammar(int Offset, bool &Done);

    QStringList FItems;
    QList<int> FTags;
    QChar FOpenChar = u'(';
    QChar FSeparator = u',';
    QChar FCloseChar = u')';
    QChar FDeclSeparator = u';';
    int FParamNumber = 0;
    bool FAutomatic = true;
    QChar FTerminateChar = u';';
    int FParamStart = -1;
    bool FEnabled = true;
    int FInputPos = 0;
    std::unique_ptr<QTimer> FTimer;
    bool FUseParserResults = true;
    QString FFuncPathRule;
    QString FFuncNameRule;
    bool FFilterItems = true;
    bool FUpDownSwitch = false;
    int FSelected = 0;
    TFont FFont;
    TColor FColor = clInfoBk;
    TPen FSeparatorPen;
    bool FFmtEnable = false;
    int FFmtSelParamStyleIndex = -1;
    TSyntStyles *FFmtStyles = nullptr;
    const QList<QPixmap> *FFmtImages = nullptr;
    int FFmtSelStartImage = -1;
    int FFmtSelEndImage = -1;
    TParamComplWindow *FWindow;
    int FLastWalk = 0;
};
