#pragma once
// The popup framework: small top-most windows that open beside the caret while the keyboard
// focus stays in the editor.
//
//   TecPopupContainer   the window itself: a frameless tool window that never takes the focus
//   TPopupControl       owns the window, the control shown in it, a tool hint and extra
//                       controls; places the window beside an anchor and, while open, watches
//                       the owner control, its window and the shown control through event
//                       filters (the three hooks), plus one application-wide filter that closes
//                       the popup on a click elsewhere
//   TSyntMemoPopup      binds a popup to one editor and to one editor command (its command hook)
//   TSyntMemoPopupList  a popup showing a pick list, with its keys, wheel and mouse
//
// States: hidden (no hooks) -> open (hooks on, window shown) -> closing (Closing() true while
// OnCloseUp and DoCloseUp run) -> hidden. Opening an open popup only moves it. A hook that
// closes the popup swallows its event: the editor never sees the key or click that closed it.

#include "engine/services/popups/popupplacement.h"
#include "engine/text/support/servicehooks.h"
#include "platform/core/collection.h"
#include "platform/core/component.h"
#include "platform/core/graphicvalues.h"

#include <QAbstractItemView>
#include <QAbstractListModel>
#include <QEvent>
#include <QFrame>
#include <QHash>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QSizeGrip;
class TCustomSyntaxMemo;
class TPopupControl;
class TecToolHint;

// The private events of the popups, posted so that they run after the event in hand.
QEvent::Type PopupChangeEventType();  // the shown control's selection changed: DoChange
QEvent::Type PopupFocusEventType();   // the owner control takes the focus back
QEvent::Type PopupResizedEventType(); // the popup window was resized: the hint follows

enum TAlign {
    alNone,
    alTop,
    alBottom,
    alLeft,
    alRight,
    alClient
};

// The popup window. Border, sizing grip and shadow are its look; it is never a focus target.
class TecPopupContainer : public QFrame
{
    Q_OBJECT

public:
    enum TBorderStyle {
        bsNone,
        bsSingle
    };

    explicit TecPopupContainer(TPopupControl *Popup);

    bool Sizable() const { return FSizable; }
    void SetSizable(bool Value);
    // Kept for the forms that stream it; the desktop's compositor draws shadows here.
    bool Shadow() const { return FShadow; }
    void SetShadow(bool Value) { FShadow = Value; }
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle Value);
    TSizeConstraints Constraints() const { return FConstraints; }
    void SetConstraints(const TSizeConstraints &Value) { FConstraints = Value; }
    // The pixels the border takes from width and height together.
    int FrameExtent() const { return 2 * frameWidth(); }
    // Lays the aligned children out: top, bottom, left, right, then the client one.
    void Realign();

protected:
    void resizeEvent(QResizeEvent *Event) override;
    bool event(QEvent *Event) override;

private:
    TPopupControl *FPopup;
    bool FSizable = false;
    bool FShadow = true;
    TBorderStyle FBorderStyle = bsSingle;
    TSizeConstraints FConstraints;
    QSizeGrip *FGrip = nullptr;
};

// Extra controls shown in the popup window beside the shown control (a status line, a tool
// bar), created by class name from a registry.
class TecControlItem : public TCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(QString ControlClass READ ControlClass WRITE SetControlClass)
    Q_PROPERTY(int Align READ Align WRITE SetAlign STORED false)
    Q_PROPERTY(bool CloseOnClick READ CloseOnClick WRITE SetCloseOnClick)
    Q_CLASSINFO("Default.CloseOnClick", "True")

public:
    Q_INVOKABLE explicit TecControlItem(TCollection *Collection = nullptr);
    ~TecControlItem() override;

    QString ControlClass() const;
    // A name other than the current class (compared without case) frees the control and
    // creates one of the registered class; an unknown name raises and leaves no control.
    void SetControlClass(const QString &Value);
    QWidget *Control() const { return FControl; }
    int Align() const;
    void SetAlign(int Value);
    bool CloseOnClick() const { return FCloseOnClick; }
    void SetCloseOnClick(bool Value) { FCloseOnClick = Value; }
    QString DisplayName() const override;
    void Assign(const TecControlItem *Source);
    // The control went away elsewhere.
    void ForgetControl() { FControl = nullptr; }

private:
    QPointer<QWidget> FControl;
    QString FClassName;
    bool FCloseOnClick = true;
};

class TecControlCollection : public TTypedCollection<TecControlItem>
{
    Q_OBJECT

public:
    using TecControlEvent = std::function<void(QObject *Sender, QWidget *Control)>;

    // Owner is the popup; none is a programming error.
    explicit TecControlCollection(TPopupControl *Owner);
    TPopupControl *Popup() const;
    TecControlItem *Add(const QString &ControlClass);
    using TTypedCollection::Add;
    // The CloseOnClick of the first item holding Control or Control's parent; true otherwise.
    bool CloseOnClickFor(const QWidget *Control) const;
    // A control was freed: items holding it forget it, then OnControlDestroyed.
    void ControlDestroyed(QWidget *Control);

    TecControlEvent OnControlDestroyed;
    TecControlEvent OnControlCreated;
};

// The registry of extra-control classes, by exact class name. Registering a name twice keeps
// the first factory. TLabel, TPanel, TStatusBar and TToolBar are registered from the start.
using TPopupControlFactory = std::function<QWidget *()>;
void RegisterPopupControlClass(const QString &ClassName, TPopupControlFactory Factory);
bool IsPopupControlClassRegistered(const QString &ClassName);
QWidget *CreatePopupControl(const QString &ClassName);

class TPopupControl : public TComponent
{
    Q_OBJECT
    Q_PROPERTY(int MinMaxWidth READ MinMaxWidth WRITE SetMinMaxWidth)
    Q_PROPERTY(int LayoutSide READ LayoutSide WRITE SetLayoutSide)
    Q_CLASSINFO("Default.MinMaxWidth", "150")
    Q_CLASSINFO("Default.LayoutSide", "3")

public:
    using TCloseUpEvent = std::function<void(QObject *Sender, bool &Accept)>;
    using TAdjustPopupPosEvent = std::function<void(const QRect &AroundRect, QRect &PopupRect)>;
    using TCanShowEvent = std::function<void(QObject *Sender, bool &DoShow)>;
    using TNotifyEvent = std::function<void(QObject *Sender)>;

    Q_INVOKABLE explicit TPopupControl(TComponent *AOwner = nullptr);
    ~TPopupControl() override;

    // The control that owns the popup while it is bound (the editor).
    QWidget *ParentControl() const { return FParent; }
    void SetParentControl(QWidget *Value);
    TecPopupContainer *Container() const { return FPopupContainer.get(); }
    // The control shown inside the window; owned.
    QWidget *Popup() const { return FPopup; }
    TecToolHint *ToolHint() const { return FToolHint; }
    TecControlCollection *Controls() const { return FControls.get(); }
    void SetControls(const TecControlCollection *Value);

    int MinMaxWidth() const { return FMinMaxWidth; }
    void SetMinMaxWidth(int Value) { FMinMaxWidth = Value; }
    int LayoutSide() const { return FLayoutSide; }
    void SetLayoutSide(int Value) { FLayoutSide = TLayoutSide(Value); }
    TSizeConstraints Constraints() const;
    void SetConstraints(const TSizeConstraints &Value);
    bool Closing() const { return FClosing; }
    bool Visible() const;
    QRect AroundRect() const { return FAroundRect; }
    bool Hooked() const { return FHooked; }

    // Opens beside a rectangle in screen coordinates, or moves the open popup there.
    void PopupAtRect(const QRect &AroundRect);
    // Closes; with Accept the chosen item is used. Nothing when hidden.
    virtual void CloseUp(bool Accept);

    TNotifyEvent OnChange;
    TCloseUpEvent OnCloseUp;
    TNotifyEvent OnShow;
    TAdjustPopupPosEvent OnAdjustPopupPos;
    TCanShowEvent OnCanShow;

    // The three hooks, each answering true when it took the event (the watched object does not
    // see it). Public so that the filters and tests reach them.
    virtual bool ParentFormWndProc(QObject *Watched, QEvent *Event);
    virtual bool ParentWndProc(QObject *Watched, QEvent *Event);
    virtual bool PopupWndProc(QObject *Watched, QEvent *Event);
    // A mouse press anywhere in the program while open (the click-elsewhere watch).
    virtual void ApplicationMousePress(QWidget *Target);
    // A desktop that activated the popup window anyway: the owner's window takes it back.
    void ActivationTaken();

    // The popup rectangle for an anchor; false when nothing is to be shown.
    virtual bool CalcPopupRect(const QRect &AroundRect, QRect &PopupRect);
    // The window's size for an offered width, frame and extra controls included.
    QSize PopupSize(int MaxWidth);
    // The shown control's own size for an offered width.
    virtual QSize GetPopupSize(int MaxWidth);
    virtual void DoShow();
    virtual void DoCloseUp(bool Accept);
    virtual void DoChange();
    virtual bool CanShow();

    // The tool hint is part of the popup, made by its constructor: not written as a nested
    // object, which a reader would make a second time.
    std::vector<TComponent *> GetChildren() const override;
    void Notification(TComponent *AComponent, TOperation Operation) override;

protected:
    // Installs the shown control; the previous one is freed. Closes an open popup.
    void SetPopupControl(QWidget *Control);
    // Tells the shown control it has the focus, so that it paints its selection as focused.
    virtual void FakeFocus();
    void customEvent(QEvent *Event) override;
    // The owner control gets the keyboard focus back.
    void FocusOwner();
    // The popup's widgets: the container, the shown control and their descendants.
    bool IsPopupWidget(const QObject *Object) const;
    bool IsShownControlWidget(const QObject *Object) const;
    bool IsOwnerWidget(const QObject *Object) const;

private:
    class THook;
    void Hook();
    void Unhook();
    void HookObject(QObject *Object, THook *Hook);
    void UnhookObject(QObject *Object, THook *Hook);
    void ControlCreated(QObject *Sender, QWidget *Control);

    QPointer<QWidget> FParent;
    QPointer<QWidget> FParentForm;
    std::unique_ptr<TecPopupContainer> FPopupContainer;
    QPointer<QWidget> FPopup;
    std::unique_ptr<THook> FParentFormWndProc;
    std::unique_ptr<THook> FParentWndProc;
    std::unique_ptr<THook> FPopupWndProc;
    std::unique_ptr<THook> FApplicationWatch;
    QList<QPointer<QObject>> FHookedObjects;
    int FMinMaxWidth = 150;
    bool FClosing = false;
    TLayoutSide FLayoutSide = lsBottom;
    TecToolHint *FToolHint = nullptr;
    std::unique_ptr<TecControlCollection> FControls;
    QRect FAroundRect;
    bool FHooked = false;
};

class TSyntMemoPopup : public TPopupControl, public IecCommandHook
{
    Q_OBJECT
    Q_PROPERTY(int CommandID READ CommandID WRITE SetCommandID)
    Q_PROPERTY(bool Shadow READ Shadow WRITE SetShadow)
    Q_CLASSINFO("Default.Shadow", "True")

public:
    Q_INVOKABLE explicit TSyntMemoPopup(TComponent *AOwner = nullptr);
    ~TSyntMemoPopup() override;

    int CommandID() const { return FCommandID; }
    void SetCommandID(int Value) { FCommandID = Value; }
    bool Shadow() const;
    void SetShadow(bool Value);
    // The bound editor; another one closes the popup and moves its client registration.
    TCustomSyntaxMemo *SyntMemo() const;
    void SetSyntMemo(TCustomSyntaxMemo *Value);

    // Opens for the bound editor at the caret; the base opens nothing.
    virtual bool Execute();
    // Opens beside a caret position (column, line) of the bound editor.
    void ShowPopup(QPoint CaretPos);
    // Recomputes the bounds at the stored anchor; closes when no rectangle results.
    bool Reposition();

    // IecCommandHook: the popup's command runs Execute and falls through when it opens nothing.
    void BeforeCommand(int Command, void *Data, bool &Handled) override;
    void AfterCommand(int Command, void *Data, bool &Handled) override;
    void IsCommandEnabled(int Command, void *Data, bool &Enabled) override;

    void Notification(TComponent *AComponent, TOperation Operation) override;

private:
    int FCommandID = 0;
    TCustomSyntaxMemo *FSyntMemo = nullptr;
    TComponent *FMemoNotifier = nullptr;
};

// The pick list shown by list popups: a view over a model that holds only a count (long lists
// stay cheap), with owner drawing and measuring. It never takes the focus. Its rows are laid
// out by arithmetic (fixed heights) or by one sum of the measured heights, so a new count costs
// nothing per row, and a paint draws only the rows in sight. It scrolls a whole row at a time.
class TPopupListBox : public QAbstractItemView
{
    Q_OBJECT

public:
    using TDrawItemEvent
        = std::function<void(QPainter &Painter, int Index, const QRect &Rect, bool Selected)>;
    using TMeasureItemEvent = std::function<int(int Index)>;

    explicit TPopupListBox(QWidget *Parent = nullptr);
    ~TPopupListBox() override;

    // Plain entries, drawn as text when no draw handler is set; sets the count.
    QStringList Items() const { return FItems; }
    void SetItems(const QStringList &Value);
    int Count() const;
    void SetCount(int Value);
    int ItemIndex() const;
    void SetItemIndex(int Value);
    int TopIndex() const;
    void SetTopIndex(int Value);
    int ItemHeight() const { return FItemHeight; }
    void SetItemHeight(int Value);
    // Fixed heights: every row ItemHeight high (uniform, cheap); else OnMeasureItem decides.
    bool FixedHeights() const { return FFixedHeights; }
    void SetFixedHeights(bool Value);
    // The rows' heights changed (a new font): they are measured again.
    void RemeasureRows();
    // The row under a point of the viewport, -1 when none.
    int ItemAtPos(QPoint Pos) const;
    TColor BgColor() const { return FBgColor; }
    void SetBgColor(TColor Value);
    // How many rows were drawn and how many row heights asked for (for tests and benches).
    int DrawnRows() const { return FDrawnRows; }
    int MeasuredRows() const { return FMeasuredRows; }

    TDrawItemEvent OnDrawItem;
    TMeasureItemEvent OnMeasureItem;
    // The user moved the selection (mouse or keys handed over by the popup).
    std::function<void()> OnClick;

    // Hands a key or wheel event to the list as if it had the focus.
    void HandOver(QEvent *Event);

    QRect visualRect(const QModelIndex &Index) const override;
    void scrollTo(const QModelIndex &Index, ScrollHint Hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint &Point) const override;
    void doItemsLayout() override;

protected:
    QModelIndex moveCursor(CursorAction Action, Qt::KeyboardModifiers Modifiers) override;
    int horizontalOffset() const override { return 0; }
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex &) const override { return false; }
    void setSelection(const QRect &Rect, QItemSelectionModel::SelectionFlags Command) override;
    QRegion visualRegionForSelection(const QItemSelection &Selection) const override;
    void updateGeometries() override;
    void scrollContentsBy(int Dx, int Dy) override;
    void paintEvent(QPaintEvent *Event) override;

private:
    class TModel;
    int RowHeight(int Row) const;
    // The top of a row in the whole list (row Count() gives the list's height).
    int RowTop(int Row) const;
    // The row at a height of the whole list; Count() past the end.
    int RowAtHeight(int Y) const;
    // The first top row that shows the last row whole.
    int LastTop() const;
    // The top row as the scroll bar holds it, without laying out first.
    int Top() const;
    void DrawRow(QPainter &Painter, int Row, const QRect &Rect, bool Selected);

    TModel *FModel;
    QStringList FItems;
    int FItemHeight = 15;
    bool FFixedHeights = false;
    bool FSetting = false;
    TColor FBgColor = clWindow;
    // Variable heights: the tops of the rows, measured once per count (empty: not yet).
    mutable std::vector<int> FTops;
    mutable int FMeasuredRows = 0;
    int FDrawnRows = 0;
};

class TSyntMemoPopupList : public TSyntMemoPopup
{
    Q_OBJECT
    Q_PROPERTY(bool OnlyDblClick READ OnlyDblClick WRITE SetOnlyDblClick)
    Q_PROPERTY(int DropDownCount READ DropDownCount WRITE SetDropDownCount)
    Q_PROPERTY(bool AutoSelect READ AutoSelect WRITE SetAutoSelect)
    Q_CLASSINFO("Default.OnlyDblClick", "False")
    Q_CLASSINFO("Default.DropDownCount", "0")
    Q_CLASSINFO("Default.AutoSelect", "True")

public:
    explicit TSyntMemoPopupList(TComponent *AOwner = nullptr);
    ~TSyntMemoPopupList() override;

    bool OnlyDblClick() const { return FOnlyDblClick; }
    void SetOnlyDblClick(bool Value) { FOnlyDblClick = Value; }
    int DropDownCount() const { return FDropDownCount; }
    // Raises "Invalid drop-down count" outside 0 .. 100; the value stays.
    void SetDropDownCount(int Value);
    bool AutoSelect() const { return FAutoSelect; }
    void SetAutoSelect(bool Value) { FAutoSelect = Value; }
    TPopupListBox *ListBox() const { return FListBox; }
    TFont Font() const { return FFont; }
    void SetFont(const TFont &Value);
    TColor BgColor() const;
    void SetBgColor(TColor Value);
    bool Sizable() const;
    void SetSizable(bool Value);
    int Width() const;
    void SetWidth(int Value);
    int Height() const;
    void SetHeight(int Value);

    bool ParentWndProc(QObject *Watched, QEvent *Event) override;
    bool PopupWndProc(QObject *Watched, QEvent *Event) override;
    void DoCloseUp(bool Accept) override;
    // Uses the selected entry; each list popup defines it.
    virtual void AcceptItem() = 0;

protected:
    void FakeFocus() override;

private:
    TPopupListBox *FListBox;
    bool FOnlyDblClick = false;
    int FDropDownCount = 0;
    bool FAutoSelect = true;
    TFont FFont;
};
