/*
 * Shows a window beside a rectangle of an owner widget without taking the keyboard focus, and
 * provides the list control that pick-list popups put in it. The owner keeps receiving keys and
 * mouse events. While the window is open, event filters on the owner, its window, the shown
 * control and the application pass those events to the popup, which decides whether to move, close
 * or accept. Opening runs from PopupAtRect through CalcPopupRect and PopupSize to show, Hook and
 * DoShow; CloseUp undoes it, removing the filters before it tells its handlers. The editor layer
 * adds a caret position and a command that triggers the popup, and the list layer turns keys,
 * wheel and clicks into a choice.
 */
#include "engine/services/popups/popupcontrol.h"

#include "engine/memo/control/syntaxmemo.h"
#include "engine/services/popups/toolhint.h"
#include "engine/text/textform/componentstream.h"
#include "platform/core/uitext.h"
#include "platform/gui/graphics.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSizeGrip>
#include <QStatusBar>
#include <QToolBar>
#include <QWheelEvent>
#include <QWindow>
#include <algorithm>
#include <mutex>

namespace {

// Marks a watched object while one of our hooks sits on it.
constexpr char kHookMark[] = "korvexPopupHook";
// The alignment of a widget inside the popup window.
constexpr char kAlignProperty[] = "korvexAlign";

QString MessageText(const char *Key, const QString &BuiltIn)
{
    return UiText(QStringLiteral("Messages"), QString::fromLatin1(Key), BuiltIn);
}

// The alignment is a dynamic property of the widget, so a plain Qt widget can carry it. A widget
// without the property counts as alNone, which Realign leaves where it is.
TAlign AlignOf(const QWidget *W)
{
    const QVariant v = W->property(kAlignProperty);
    return v.isValid() ? TAlign(v.toInt()) : alNone;
}

// Walks up the parent chain. An object counts as inside itself, and a null Root contains nothing.
bool IsInside(const QObject *Object, const QObject *Root)
{
    for (const QObject *o = Object; o && Root; o = o->parent())
        if (o == Root)
            return true;
    return false;
}

} // namespace

// The number is registered with Qt on the first call and kept in the static, so later calls return
// the same type. customEvent compares posted events against it.
QEvent::Type PopupChangeEventType()
{
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

QEvent::Type PopupFocusEventType()
{
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

QEvent::Type PopupResizedEventType()
{
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

// --- the registry of extra-control classes -------------------------------------------------------

namespace {

// Built on first use, so a registration made during static initialisation already finds the
// built-in classes in place.
QHash<QString, TPopupControlFactory> &ControlRegistry()
{
    static QHash<QString, TPopupControlFactory> registry = [] {
        QHash<QString, TPopupControlFactory> r;
        r.insert(QStringLiteral("TLabel"), [] { return new QLabel; });
        r.insert(QStringLiteral("TPanel"), [] {
            auto *panel = new QFrame;
            panel->setFrameShape(QFrame::Panel);
            panel->setFrameShadow(QFrame::Raised);
            return static_cast<QWidget *>(panel);
        });
        r.insert(QStringLiteral("TStatusBar"), [] { return new QStatusBar; });
        r.insert(QStringLiteral("TToolBar"), [] { return new QToolBar; });
        return r;
    }();
    return registry;
}

} // namespace

// The first factory registered for a name stays: a later one under the same name, a built-in name
// included, is ignored.
void RegisterPopupControlClass(const QString &ClassName, TPopupControlFactory Factory)
{
    if (!ControlRegistry().contains(ClassName))
        ControlRegistry().insert(ClassName, std::move(Factory));
}

bool IsPopupControlClassRegistered(const QString &ClassName)
{
    return ControlRegistry().contains(ClassName);
}

// Answers null for an unknown name, which SetControlClass turns into an exception. The lookup is
// case-sensitive.
QWidget *CreatePopupControl(const QString &ClassName)
{
    const auto it = ControlRegistry().constFind(ClassName);
    return it == ControlRegistry().constEnd() ? nullptr : (*it)();
}

// --- the window ----------------------------------------------------------------------------------

TecPopupContainer::TecPopupContainer(TPopupControl *Popup)
    : QFrame(nullptr,
        Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
            | Qt::WindowDoesNotAcceptFocus),
      FPopup(Popup)
{
    // The window must open without activation: the keys have to keep going to the owner, where
    // ParentWndProc reads them.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::Box);
    setLineWidth(1);
    resize(200, 200);
}

// The grip exists only while the window is sizable. Realign skips it when handing out strips and
// puts it in the corner afterwards.
void TecPopupContainer::SetSizable(bool Value)
{
    if (Value == FSizable)
        return;
    FSizable = Value;
    if (Value) {
        FGrip = new QSizeGrip(this);
        FGrip->setFocusPolicy(Qt::NoFocus);
        FGrip->show();
    } else {
        delete FGrip;
        FGrip = nullptr;
    }
    Realign();
}

void TecPopupContainer::SetBorderStyle(TBorderStyle Value)
{
    FBorderStyle = Value;
    setFrameShape(Value == bsSingle ? QFrame::Box : QFrame::NoFrame);
    Realign();
}

// Walks the direct children in child order; each aligned one cuts a strip off r, and the client
// gets what remains. With a one-pixel frame on a 200 x 200 window, r starts as (1, 1, 198, 198); a
// top child 20 high takes y 1 to 20, and the client then gets y 21 to 198, a height of 178. Hidden
// children take no room.
void TecPopupContainer::Realign()
{
    QRect r = contentsRect();
    const auto children = findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    QWidget *client = nullptr;
    for (QWidget *w : children) {
        if (w == FGrip || w->isHidden())
            continue;
        switch (AlignOf(w)) {
        case alTop:
            w->setGeometry(r.left(), r.top(), r.width(), w->height());
            r.setTop(r.top() + w->height());
            break;
        case alBottom:
            // QRect::bottom() is the last row inside the rectangle, hence the + 1. With bottom 198
            // and height 20 the strip starts at 179 and covers 179 to 198, and the new bottom is
            // 178. The right edge below works the same way.
            w->setGeometry(r.left(), r.bottom() + 1 - w->height(), r.width(), w->height());
            r.setBottom(r.bottom() - w->height());
            break;
        case alLeft:
            w->setGeometry(r.left(), r.top(), w->width(), r.height());
            r.setLeft(r.left() + w->width());
            break;
        case alRight:
            w->setGeometry(r.right() + 1 - w->width(), r.top(), w->width(), r.height());
            r.setRight(r.right() - w->width());
            break;
        case alClient:
            // Placed after the loop, because later children may still cut strips off r. If several
            // children are alClient, the last one is placed.
            client = w;
            break;
        case alNone:
            break;
        }
    }
    if (client)
        client->setGeometry(r);
    // The grip lies over the other children in the bottom right corner, so it has to be raised
    // above them to receive the mouse.
    if (FGrip) {
        const QSize s = FGrip->sizeHint();
        FGrip->setGeometry(width() - s.width(), height() - s.height(), s.width(), s.height());
        FGrip->raise();
    }
}

bool TecPopupContainer::event(QEvent *Event)
{
    if (Event->type() == QEvent::WindowActivate)
        FPopup->ActivationTaken();
    return QFrame::event(Event);
}

void TecPopupContainer::resizeEvent(QResizeEvent *Event)
{
    QFrame::resizeEvent(Event);
    Realign();
    // Posted rather than called, so the tool hint is updated after the resize is over. A hidden
    // window needs no such update.
    if (isVisible())
        QCoreApplication::postEvent(FPopup, new QEvent(PopupResizedEventType()));
}

// --- extra controls ------------------------------------------------------------------------------

TecControlItem::TecControlItem(TCollection *Collection) : TCollectionItem(Collection) {}

// Deleting the control emits its destroyed signal, through which the popup learns of it, unless
// the popup is itself going away.
TecControlItem::~TecControlItem()
{
    delete FControl.data();
}

QString TecControlItem::ControlClass() const
{
    return FControl ? FClassName : QString();
}

// Naming the present class again, in whatever case, keeps the control and its settings. Otherwise
// the old control is deleted before the new one is made, so an unregistered name leaves the item
// empty when the exception is thrown. An empty name just removes the control.
void TecControlItem::SetControlClass(const QString &Value)
{
    if (FControl && QString::compare(Value, FClassName, Qt::CaseInsensitive) == 0)
        return;
    delete FControl.data();
    FClassName.clear();
    if (Value.isEmpty())
        return;
    QWidget *control = CreatePopupControl(Value);
    if (!control)
        throw Exception(
            UiText(QStringLiteral("Messages"), QStringLiteral("PopupControlNotRegistered"),
                QStringLiteral("Popup control class $1 is not registered"), Value));
    FControl = control;
    FClassName = Value;
    // The popup's handler gives the new control its parent, the container; until then it is a
    // widget without a parent.
    auto *collection = static_cast<TecControlCollection *>(Collection());
    if (collection && collection->OnControlCreated)
        collection->OnControlCreated(collection, control);
}

int TecControlItem::Align() const
{
    return FControl ? AlignOf(FControl) : alNone;
}

// The value is stored on the control, so without a control there is nowhere to keep it and the
// call does nothing. The window is laid out again only once the control sits in it.
void TecControlItem::SetAlign(int Value)
{
    if (!FControl)
        return;
    FControl->setProperty(kAlignProperty, Value);
    if (auto *container = qobject_cast<TecPopupContainer *>(FControl->parentWidget()))
        container->Realign();
}

QString TecControlItem::DisplayName() const
{
    if (!FControl)
        return QStringLiteral("[None]");
    // Indexed by the alignment value, so the order must match TAlign; the clamp keeps an
    // unexpected stored value inside the table. A TLabel with value 1 reads "TLabel (Top)".
    static const char *const names[] = {"None", "Top", "Bottom", "Left", "Right", "Client"};
    const int a = std::clamp(Align(), 0, 5);
    return FClassName + QStringLiteral(" (") + QString::fromLatin1(names[a]) + u')';
}

// The class must come first: SetAlign needs the control that SetControlClass creates.
void TecControlItem::Assign(const TecControlItem *Source)
{
    if (!Source)
        return;
    SetControlClass(Source->ControlClass());
    SetAlign(Source->Align());
    FCloseOnClick = Source->FCloseOnClick;
}

TecControlCollection::TecControlCollection(TPopupControl *Owner) : TTypedCollection(Owner)
{
    Q_ASSERT_X(Owner, "TecControlCollection", "a control collection needs its popup");
}

TPopupControl *TecControlCollection::Popup() const
{
    return static_cast<TPopupControl *>(GetOwner());
}

TecControlItem *TecControlCollection::Add(const QString &ControlClass)
{
    TecControlItem *item = Add();
    item->SetControlClass(ControlClass);
    return item;
}

// Looks for the item whose control is the clicked widget or its direct parent. A widget that
// matches no item answers true, which is how a press outside the popup closes it.
bool TecControlCollection::CloseOnClickFor(const QWidget *Control) const
{
    if (!Control)
        return true;
    for (int i = 0; i < Count(); ++i) {
        const QWidget *c = Items(i)->Control();
        if (c && (c == Control || c == Control->parentWidget()))
            return Items(i)->CloseOnClick();
    }
    return true;
}

// Called while the control is being destroyed: items drop their pointer first, so a handler of
// OnControlDestroyed no longer finds it in the collection.
void TecControlCollection::ControlDestroyed(QWidget *Control)
{
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->Control() == Control)
            Items(i)->ForgetControl();
    if (OnControlDestroyed)
        OnControlDestroyed(this, Control);
}

// --- the popup -----------------------------------------------------------------------------------

// One of the popup's hooks: an event filter that hands what it sees to the popup.
class TPopupControl::THook : public QObject
{
public:
    using TProc = std::function<bool(QObject *, QEvent *)>;
    explicit THook(TProc Proc) : FProc(std::move(Proc)) {}
    // Qt stops the event before it reaches the watched object when this answers true.
    bool eventFilter(QObject *Watched, QEvent *Event) override { return FProc(Watched, Event); }

private:
    TProc FProc;
};

// The hooks are created here but watch nothing until Hook installs them.
TPopupControl::TPopupControl(TComponent *AOwner)
    : TComponent(AOwner),
      FPopupContainer(std::make_unique<TecPopupContainer>(this)),
      FParentFormWndProc(std::make_unique<THook>(
          [this](QObject *W, QEvent *E) { return ParentFormWndProc(W, E); })),
      FParentWndProc(
          std::make_unique<THook>([this](QObject *W, QEvent *E) { return ParentWndProc(W, E); })),
      FPopupWndProc(
          std::make_unique<THook>([this](QObject *W, QEvent *E) { return PopupWndProc(W, E); })),
      FApplicationWatch(std::make_unique<THook>([this](QObject *W, QEvent *E) {
          // An application filter also sees events of objects that are not widgets, such as
          // windows, so the type is checked before the cast. It answers false so that the press
          // still reaches its target.
          if ((E->type() == QEvent::MouseButtonPress || E->type() == QEvent::MouseButtonDblClick)
              && W->isWidgetType())
              ApplicationMousePress(static_cast<QWidget *>(W));
          return false;
      })),
      FControls(std::make_unique<TecControlCollection>(this))
{
    FToolHint = new TecToolHint(this);
    FToolHint->SetName(QStringLiteral("Hint"));
    FControls->OnControlCreated
        = [this](QObject *Sender, QWidget *Control) { ControlCreated(Sender, Control); };
}

// The popup owns the tool hint as an internal component, so it is taken out of the children
// reported to callers.
std::vector<TComponent *> TPopupControl::GetChildren() const
{
    std::vector<TComponent *> out = TComponent::GetChildren();
    std::erase(out, static_cast<TComponent *>(FToolHint));
    return out;
}

// The filters go first, because their procedures call into this object. Resetting FControls
// deletes the extra controls while the container still exists; unique_ptr is already null by then,
// so the destroyed handlers set up in ControlCreated skip the collection.
TPopupControl::~TPopupControl()
{
    Unhook();
    FControls.reset();
    if (FPopupContainer)
        FPopupContainer->hide();
}

// The popup closes before the switch, since its hooks sit on the old owner and CloseUp gives the
// focus back to that owner.
void TPopupControl::SetParentControl(QWidget *Value)
{
    if (Value == FParent)
        return;
    CloseUp(false);
    FParent = Value;
}

void TPopupControl::SetControls(const TecControlCollection *Value)
{
    FControls->Assign(Value);
}

TSizeConstraints TPopupControl::Constraints() const
{
    return FPopupContainer->Constraints();
}

void TPopupControl::SetConstraints(const TSizeConstraints &Value)
{
    FPopupContainer->SetConstraints(Value);
}

bool TPopupControl::Visible() const
{
    return FPopupContainer && FPopupContainer->isVisible();
}

// Takes a new extra control into the window. Its size hint supplies the one dimension Realign
// keeps: the height of a top or bottom control, the width of a left or right one.
void TPopupControl::ControlCreated(QObject *, QWidget *Control)
{
    Q_ASSERT_X(Control, "TPopupControl", "a created extra control is missing");
    Control->setFocusPolicy(Qt::NoFocus);
    Control->setParent(FPopupContainer.get());
    Control->resize(Control->sizeHint());
    // The captured pointer serves only to identify the control in the collection; the widget is
    // already being destroyed when this runs and must not be used.
    connect(Control, &QObject::destroyed, this, [this, Control] {
        if (FControls)
            FControls->ControlDestroyed(Control);
    });
    Control->show();
    FPopupContainer->Realign();
}

// The popup takes ownership: the previous control is deleted and the new one becomes a child of
// the container, filling what the extra controls leave. With a null Control the popup has nothing
// to show, and PopupAtRect will not open it.
void TPopupControl::SetPopupControl(QWidget *Control)
{
    if (Control == FPopup)
        return;
    CloseUp(false);
    delete FPopup.data();
    FPopup = Control;
    if (!Control)
        return;
    Control->setParent(FPopupContainer.get());
    Control->setProperty(kAlignProperty, int(alClient));
    Control->setFocusPolicy(Qt::NoFocus);
    Control->show();
    FPopupContainer->Realign();
}

bool TPopupControl::IsPopupWidget(const QObject *Object) const
{
    return IsInside(Object, FPopupContainer.get());
}

bool TPopupControl::IsShownControlWidget(const QObject *Object) const
{
    return FPopup && IsInside(Object, FPopup);
}

bool TPopupControl::IsOwnerWidget(const QObject *Object) const
{
    return FParent && IsInside(Object, FParent);
}

// Opens the popup around AroundRect, given in screen coordinates, or moves it if it is already
// open. Moving skips CanShow and OnShow; when no usable place remains, the open popup closes
// instead.
void TPopupControl::PopupAtRect(const QRect &AroundRect)
{
    FAroundRect = AroundRect;
    if (Visible()) {
        QRect r;
        if (FPopup && CalcPopupRect(AroundRect, r)) {
            if (r != FPopupContainer->geometry())
                FPopupContainer->setGeometry(r);
        } else
            CloseUp(false);
        return;
    }
    if (!FParent || !FPopup || !CanShow())
        return;
    FPopupContainer->hide();
    QRect r;
    if (!CalcPopupRect(AroundRect, r))
        return;
    FPopupContainer->setGeometry(r);
    // Asking for the id makes Qt create the native window now, so that windowHandle() is there and
    // the transient parent can be set before the window is shown.
    FPopupContainer->winId();
    if (QWindow *w = FPopupContainer->windowHandle()) {
        if (QWidget *form = FParent->window(); form && form->windowHandle())
            w->setTransientParent(form->windowHandle());
    }
    // The order counts: the palette is ready before the first paint, and DoShow comes last, so a
    // handler that calls CloseUp finds a visible, hooked popup and can close it.
    FakeFocus();
    FPopupContainer->show();
    Hook();
    DoShow();
}

// Answers false when the popup cannot be placed, and callers then close it or leave it closed. The
// placement measures the content through PopupSize for the widths it offers. OnAdjustPopupPos has
// the last word on the rectangle and can refuse the popup by making it empty.
bool TPopupControl::CalcPopupRect(const QRect &AroundRect, QRect &PopupRect)
{
    const auto r = PlacePopupOnScreens(AroundRect, FLayoutSide, FMinMaxWidth, Constraints(),
        [this](int MaxWidth) { return PopupSize(MaxWidth); });
    if (!r)
        return false;
    PopupRect = *r;
    if (OnAdjustPopupPos) {
        OnAdjustPopupPos(AroundRect, PopupRect);
        return PopupRect.width() > 0 && PopupRect.height() > 0;
    }
    return true;
}

// Adds the extra controls and the frame to the content size. With a frame extent of 2, a content
// of 100 x 60 and a top control 20 high give 102 x 82; the default GetPopupSize goes the other
// way, from 102 x 82 back to 100 x 60. An empty content yields (0, 0), so that a frame around
// nothing is not shown.
QSize TPopupControl::PopupSize(int MaxWidth)
{
    QSize s = GetPopupSize(MaxWidth);
    // Nothing to show stays nothing: the frame is only added around a real content.
    if (s.width() <= 0 || s.height() <= 0)
        return {0, 0};
    if (FPopup && AlignOf(FPopup) == alClient) {
        for (int i = 0; i < FControls->Count(); ++i) {
            const QWidget *c = FControls->Items(i)->Control();
            if (!c || c->isHidden())
                continue;
            const TAlign a = AlignOf(c);
            if (a == alTop || a == alBottom)
                s.rheight() += c->height();
            else if (a == alLeft || a == alRight)
                s.rwidth() += c->width();
        }
    }
    const int frame = FPopupContainer->FrameExtent();
    return s + QSize(frame, frame);
}

QSize TPopupControl::GetPopupSize(int)
{
    // The window's present size less what PopupSize adds, so that asking again keeps it.
    QSize s = FPopupContainer->size();
    const int frame = FPopupContainer->FrameExtent();
    s -= QSize(frame, frame);
    for (int i = 0; i < FControls->Count(); ++i) {
        const QWidget *c = FControls->Items(i)->Control();
        if (!c || c->isHidden())
            continue;
        const TAlign a = AlignOf(c);
        if (a == alTop || a == alBottom)
            s.rheight() -= c->height();
        else if (a == alLeft || a == alRight)
            s.rwidth() -= c->width();
    }
    return s;
}

// Asked only when the popup is about to open, not when it moves. Without a handler the answer is
// yes.
bool TPopupControl::CanShow()
{
    bool doShow = true;
    if (OnCanShow)
        OnCanShow(this, doShow);
    return doShow;
}

// DoChange follows at once, so a listener to OnChange also hears of the state the popup opens
// with.
void TPopupControl::DoShow()
{
    if (OnShow)
        OnShow(this);
    DoChange();
}

void TPopupControl::DoCloseUp(bool) {}

void TPopupControl::DoChange()
{
    if (OnChange)
        OnChange(this);
}

// Does nothing when the popup is hidden, so callers need not check first. Accept tells the
// handlers whether the user chose something or gave up.
void TPopupControl::CloseUp(bool Accept)
{
    if (!Visible())
        return;
    // Unhooked before the handlers run, so the focus changes and presses they cause do not come
    // back here as reasons to close.
    Unhook();
    FClosing = true;
    // Whatever the handlers do, the popup ends hidden and the owner keeps the focus.
    struct TFinally
    {
        TPopupControl *P;
        // Runs on leaving CloseUp, also when a handler throws. The owner gets the focus while the
        // popup window is still there, and the window is hidden after that.
        ~TFinally()
        {
            P->FToolHint->HideHint();
            P->FocusOwner();
            P->FPopupContainer->hide();
            P->FClosing = false;
        }
    } finally {this};
    if (OnCloseUp)
        OnCloseUp(this, Accept);
    // Comes after OnCloseUp and before the window is hidden, so descendants act on the choice
    // while the popup is still on screen.
    DoCloseUp(Accept);
}

// Setting the focus only when it is missing spares the owner needless focus events.
void TPopupControl::FocusOwner()
{
    if (FParent && !FParent->hasFocus())
        FParent->setFocus(Qt::OtherFocusReason);
}

// The container is shown without activation, so Qt would paint the selection with the palette's
// Inactive colours; these are overwritten with the Active ones.
void TPopupControl::FakeFocus()
{
    if (!FPopup)
        return;
    // The shown control paints its selection as if it had the focus.
    QPalette pal = FPopup->palette();
    for (auto role : {QPalette::Highlight, QPalette::HighlightedText})
        pal.setColor(QPalette::Inactive, role, pal.color(QPalette::Active, role));
    FPopup->setPalette(pal);
}

// The mark keeps an object to one hook at a time, even between different popups. An object already
// marked is not recorded either, so Unhook clears only the marks this popup has set.
void TPopupControl::HookObject(QObject *Object, THook *Hook)
{
    if (!Object || Object->property(kHookMark).isValid())
        return;
    Object->installEventFilter(Hook);
    Object->setProperty(kHookMark, true);
    FHookedObjects << QPointer<QObject>(Object);
}

// Removing a filter that was not installed has no effect, which lets Unhook try all three hooks
// without knowing which one the object had. Setting an invalid variant removes the mark.
void TPopupControl::UnhookObject(QObject *Object, THook *Hook)
{
    if (!Object)
        return;
    Object->removeEventFilter(Hook);
    Object->setProperty(kHookMark, QVariant());
}

// Installs the filters for the time the popup is open. The descendants of the shown control are
// collected at this moment, so widgets added to it later are not watched until the popup opens
// again.
void TPopupControl::Hook()
{
    if (FHooked)
        return;
    FHooked = true;
    if (FPopup) {
        HookObject(FPopup, FPopupWndProc.get());
        for (QWidget *w : FPopup->findChildren<QWidget *>())
            HookObject(w, FPopupWndProc.get());
    }
    if (FParent) {
        HookObject(FParent, FParentWndProc.get());
        // A scroll area receives its mouse and wheel events on the viewport, so that has to be
        // watched as well as the owner.
        if (auto *area = qobject_cast<QAbstractScrollArea *>(FParent.data()))
            HookObject(area->viewport(), FParentWndProc.get());
        FParentForm = FParent->window();
        // An owner that is its own window already has the owner's hook and gets no second one.
        if (FParentForm != FParent)
            HookObject(FParentForm, FParentFormWndProc.get());
    }
    qApp->installEventFilter(FApplicationWatch.get());
}

void TPopupControl::Unhook()
{
    if (!FHooked)
        return;
    FHooked = false;
    // The list holds guarded pointers: an object destroyed while the popup was open reads as null
    // and is passed over.
    for (const QPointer<QObject> &o : std::as_const(FHookedObjects)) {
        if (!o)
            continue;
        UnhookObject(o, FPopupWndProc.get());
        UnhookObject(o, FParentWndProc.get());
        UnhookObject(o, FParentFormWndProc.get());
    }
    FHookedObjects.clear();
    // The application object may be gone already when a popup is destroyed late in shutdown.
    if (qApp)
        qApp->removeEventFilter(FApplicationWatch.get());
}

// Answers false in each case, so the form goes on with its own hiding or closing.
bool TPopupControl::ParentFormWndProc(QObject *, QEvent *Event)
{
    // The form going away or hidden takes its popup with it.
    if (Event->type() == QEvent::Hide || Event->type() == QEvent::Close)
        CloseUp(false);
    return false;
}

// Sees the owner's events before the owner does; true keeps the event from it. Descendants handle
// their own keys first and pass the rest on to this method.
bool TPopupControl::ParentWndProc(QObject *Watched, QEvent *Event)
{
    switch (Event->type()) {
    case QEvent::FocusOut:
        // The popup never takes the focus, so any other taker closes it. The editor still
        // hears that it lost the focus.
        if (Watched == FParent && !IsPopupWidget(QApplication::focusWidget())
            && !IsPopupWidget(QApplication::activeWindow()))
            CloseUp(false);
        return false;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
        // The press or turn that closes the popup is used up by it, so a click does not also move
        // the caret in the owner.
        CloseUp(false);
        return true;
    case QEvent::ShortcutOverride:
        // Esc is the popup's, whatever shortcut the window gives it.
        if (static_cast<QKeyEvent *>(Event)->key() == Qt::Key_Escape) {
            // Accepting the override makes Qt send the key as an ordinary KeyPress instead of
            // firing a shortcut; the KeyPress case below then closes the popup.
            Event->accept();
            return true;
        }
        return false;
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent *>(Event)->key() == Qt::Key_Escape) {
            CloseUp(false);
            return true;
        }
        return false;
    default:
        return false;
    }
}

// Gives the focus back to the owner when the shown control gets it or is pressed. The request is
// posted, so the control finishes the current event first, and the false answer lets it handle
// that event as usual.
bool TPopupControl::PopupWndProc(QObject *, QEvent *Event)
{
    switch (Event->type()) {
    case QEvent::FocusIn:
        QCoreApplication::postEvent(this, new QEvent(PopupFocusEventType()));
        break;
    case QEvent::MouseButtonPress:
        if (FParent && !FParent->hasFocus())
            QCoreApplication::postEvent(this, new QEvent(PopupFocusEventType()));
        break;
    default:
        break;
    }
    return false;
}

void TPopupControl::ApplicationMousePress(QWidget *Target)
{
    // Presses in the owner are its hook's; presses in the window (the shown control, the
    // frame, the sizing grip) are the popup's own, except on its extra controls.
    if (!Visible() || IsOwnerWidget(Target))
        return;
    if (IsPopupWidget(Target)) {
        bool extra = false;
        for (int i = 0; i < FControls->Count() && !extra; ++i)
            extra = IsInside(Target, FControls->Items(i)->Control());
        if (!extra)
            return;
    }
    // For a press outside the popup no item matches and the answer is true, so it closes. For a
    // press on an extra control, the CloseOnClick of its item decides.
    if (FControls->CloseOnClickFor(Target))
        CloseUp(false);
}

void TPopupControl::ActivationTaken()
{
    // Some desktops (and the offscreen one) activate any window shown; the owner's window gets
    // the activation back at once, so its focused control never loses the focus.
    QWidget *form = FParent ? FParent->window() : nullptr;
    if (form && form->isVisible() && QApplication::activeWindow() == FPopupContainer.get())
        QApplication::setActiveWindow(form);
}

// Receives what the popup posts to itself. By the time a resize notice arrives the hint may have
// been hidden, hence the check.
void TPopupControl::customEvent(QEvent *Event)
{
    if (Event->type() == PopupChangeEventType()) {
        DoChange();
    } else if (Event->type() == PopupFocusEventType()) {
        FocusOwner();
        FakeFocus();
    } else if (Event->type() == PopupResizedEventType()) {
        if (FToolHint->Showing())
            FToolHint->UpdateHint();
    }
}

// The hint can be destroyed before the popup; the pointer is cleared so that it is not left
// dangling.
void TPopupControl::Notification(TComponent *AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FToolHint)
        FToolHint = nullptr;
}

// --- the popup of an editor ----------------------------------------------------------------------

TSyntMemoPopup::TSyntMemoPopup(TComponent *AOwner) : TPopupControl(AOwner)
{
    // Older stored forms carry a "ShortCut" of the popup; it is read and dropped.
    static std::once_flag once;
    // The property is registered for the class, not for an instance, so the first popup created
    // does it for all.
    std::call_once(once, [] {
        RegisterDefinedProperty(TSyntMemoPopup::staticMetaObject, QStringLiteral("ShortCut"),
            [](QObject *, const TTextValue &) {});
    });
}

// Leaves the editor's client list while this part of the object still exists, so the editor keeps
// no pointer to a destroyed popup.
TSyntMemoPopup::~TSyntMemoPopup()
{
    SetSyntMemo(nullptr);
}

bool TSyntMemoPopup::Shadow() const
{
    return Container()->Shadow();
}

void TSyntMemoPopup::SetShadow(bool Value)
{
    Container()->SetShadow(Value);
}

TCustomSyntaxMemo *TSyntMemoPopup::SyntMemo() const
{
    return FSyntMemo;
}

// Detaches from the old editor, closes, and only then attaches to the new one. AddClient comes
// last, when the fields and the owner already refer to the new editor. The notifier is the
// component that reports the editor's destruction, so it is remembered along with the editor.
void TSyntMemoPopup::SetSyntMemo(TCustomSyntaxMemo *Value)
{
    if (Value == FSyntMemo)
        return;
    if (FSyntMemo) {
        FSyntMemo->RemoveClient(this);
        RemoveFreeNotification(FMemoNotifier);
    }
    CloseUp(false);
    FSyntMemo = Value;
    FMemoNotifier = Value ? Value->Notifier() : nullptr;
    SetParentControl(Value);
    if (Value) {
        FreeNotification(FMemoNotifier);
        Value->AddClient(this);
    }
}

// The removed component is compared with the notifier and not with the editor, since the notifier
// is what was registered in SetSyntMemo.
void TSyntMemoPopup::Notification(TComponent *AComponent, TOperation Operation)
{
    TPopupControl::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent && AComponent == FMemoNotifier) {
        // The editor is being destroyed: it is forgotten, never called.
        CloseUp(false);
        FSyntMemo = nullptr;
        FMemoNotifier = nullptr;
        SetParentControl(nullptr);
    }
}

// Shows nothing and answers false, so BeforeCommand leaves the command unhandled unless a
// descendant overrides this.
bool TSyntMemoPopup::Execute()
{
    return false;
}

// Turns a caret position into viewport pixels and then into screen coordinates. The anchor is 10
// pixels wide and as high as the caret's line, so the popup is placed around the line instead of
// over it.
void TSyntMemoPopup::ShowPopup(QPoint CaretPos)
{
    if (!FSyntMemo || !Popup())
        return;
    FSyntMemo->ResetHint();
    const QPoint client = FSyntMemo->CaretToMouse(CaretPos.x(), CaretPos.y());
    const QPoint screen = FSyntMemo->viewport()->mapToGlobal(client);
    PopupAtRect(QRect(screen, QSize(10, FSyntMemo->LineHeight(CaretPos))));
}

// Measures and places the popup again around the last anchor, for content that has changed while
// it is open. False means that it is not visible, either from the start or because it no longer
// had a place and was closed.
bool TSyntMemoPopup::Reposition()
{
    if (!Visible())
        return false;
    QRect r;
    if (Popup() && CalcPopupRect(AroundRect(), r)) {
        // A key that keeps the list's place and size moves nothing: the window is left alone.
        if (r != Container()->geometry())
            Container()->setGeometry(r);
        return true;
    }
    CloseUp(false);
    return false;
}

// The command counts as handled only if Execute reports that it did something; otherwise it goes
// on to whoever else handles it.
void TSyntMemoPopup::BeforeCommand(int Command, void *, bool &Handled)
{
    Handled = Command == FCommandID;
    if (Handled)
        Handled = Execute();
}

void TSyntMemoPopup::AfterCommand(int, void *, bool &) {}

// Only switches the popup's own command on; the state of other commands is left as it came.
void TSyntMemoPopup::IsCommandEnabled(int Command, void *, bool &Enabled)
{
    if (Command == FCommandID)
        Enabled = true;
}

// --- the pick list -------------------------------------------------------------------------------

class TPopupListBox::TModel : public QAbstractListModel
{
public:
    explicit TModel(TPopupListBox *List) : QAbstractListModel(List), FList(List) {}
    // A valid parent is a row, and rows have no children: the model is a flat list.
    int rowCount(const QModelIndex &Parent) const override { return Parent.isValid() ? 0 : FCount; }
    QVariant data(const QModelIndex &Index, int Role) const override
    {
        // The count can be larger than the list of texts when SetCount is used on its own; value()
        // then gives an empty string instead of reading past the end.
        if (Role == Qt::DisplayRole && Index.isValid())
            return FList->FItems.value(Index.row());
        return {};
    }
    void SetCount(int Value)
    {
        beginResetModel();
        FCount = Value;
        endResetModel();
    }
    int FCount = 0;

private:
    TPopupListBox *FList;
};

TPopupListBox::TPopupListBox(QWidget *Parent) : QAbstractItemView(Parent), FModel(new TModel(this))
{
    setModel(FModel);
    // The list takes no focus. Its keys arrive through HandOver from the owner's hook.
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    // OnClick reports changes made by the user; FSetting silences it while the code itself changes
    // the count or the current row.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        if (!FSetting && OnClick)
            OnClick();
    });
}

TPopupListBox::~TPopupListBox() = default;

void TPopupListBox::SetItems(const QStringList &Value)
{
    FItems = Value;
    SetCount(int(Value.size()));
}

int TPopupListBox::Count() const
{
    return FModel->FCount;
}

// The cached row tops belong to the old entries and are dropped before the model is reset. The
// previous FSetting is put back at the end instead of false, so the call can be nested in another
// silent change. A negative count becomes 0.
void TPopupListBox::SetCount(int Value)
{
    const bool setting = FSetting;
    FSetting = true;
    FTops.clear();
    FModel->SetCount(std::max(Value, 0));
    // Other entries fill the rows: all of them are drawn again.
    viewport()->update();
    FSetting = setting;
}

int TPopupListBox::ItemIndex() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.row() : -1;
}

// An index out of range clears the selection. OnClick stays silent, so a caller that wants the
// change announced must do it itself, as the mouse-move case in PopupWndProc does with DoChange.
void TPopupListBox::SetItemIndex(int Value)
{
    const bool setting = FSetting;
    FSetting = true;
    if (Value < 0 || Value >= Count()) {
        selectionModel()->clearCurrentIndex();
        clearSelection();
    } else {
        const QModelIndex i = FModel->index(Value);
        selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect);
        scrollTo(i);
    }
    FSetting = setting;
}

// A pending layout is run first, since until then the scroll bar may still have the range of the
// previous entries.
int TPopupListBox::TopIndex() const
{
    const_cast<TPopupListBox *>(this)->executeDelayedItemsLayout();
    return Top();
}

// The row reaches the top only as far as the scroll range allows: a row after LastTop stays
// further down in the view.
void TPopupListBox::SetTopIndex(int Value)
{
    if (Value < 0 || Value >= Count())
        return;
    scrollTo(FModel->index(Value), QAbstractItemView::PositionAtTop);
}

void TPopupListBox::SetItemHeight(int Value)
{
    FItemHeight = Value;
    RemeasureRows();
}

void TPopupListBox::SetFixedHeights(bool Value)
{
    FFixedHeights = Value;
    RemeasureRows();
}

// Must run whenever row heights change, also when OnMeasureItem would answer differently for the
// same rows, because the tops are cached until they are cleared.
void TPopupListBox::RemeasureRows()
{
    FTops.clear();
    doItemsLayout();
    viewport()->update();
}

int TPopupListBox::ItemAtPos(QPoint Pos) const
{
    const_cast<TPopupListBox *>(this)->executeDelayedItemsLayout();
    const QModelIndex i = indexAt(Pos);
    return i.isValid() ? i.row() : -1;
}

void TPopupListBox::SetBgColor(TColor Value)
{
    FBgColor = Value;
    QPalette pal = palette();
    // Base is the colour Qt fills the viewport with, so the area below the last row matches the
    // rows.
    pal.setColor(QPalette::Base, ColorToQColor(Value, Qt::white));
    setPalette(pal);
}

// Runs the key through the item view's own handling, which moves the current row by way of
// moveCursor and so fires OnClick. Other events are ignored.
void TPopupListBox::HandOver(QEvent *Event)
{
    if (Event->type() == QEvent::KeyPress) {
        keyPressEvent(static_cast<QKeyEvent *>(Event));
    }
}

// With a measuring handler each call asks it again; RowTop keeps the sums, so prefer differences
// of RowTop where a height is needed often.
int TPopupListBox::RowHeight(int Row) const
{
    if (FFixedHeights || !OnMeasureItem)
        return FItemHeight;
    ++FMeasuredRows;
    return OnMeasureItem(Row);
}

// The pixel top of a row, counted from the first row. Measured heights are summed once into FTops,
// with the total height as an extra last entry: heights 15, 20 and 15 give 0, 15, 35, 50.
// RowTop(Row + 1) - RowTop(Row) is therefore valid for the last row too.
int TPopupListBox::RowTop(int Row) const
{
    if (FFixedHeights || !OnMeasureItem)
        return Row * FItemHeight;
    if (FTops.empty()) {
        FTops.reserve(size_t(Count()) + 1);
        int top = 0;
        for (int r = 0; r < Count(); ++r) {
            FTops.push_back(top);
            top += RowHeight(r);
        }
        FTops.push_back(top);
    }
    return FTops[size_t(std::clamp(Row, 0, Count()))];
}

// The inverse of RowTop: -1 above the first row, Count() below the last. Callers must check for
// both before using the result as a row.
int TPopupListBox::RowAtHeight(int Y) const
{
    if (Y < 0)
        return -1;
    if (FFixedHeights || !OnMeasureItem)
        return FItemHeight > 0 ? std::min(Y / FItemHeight, Count()) : Count();
    // Called for its side effect of filling FTops. With tops 0, 15, 35, 50 a Y of 20 finds the
    // entry 35 at position 2 and answers row 1; a Y of 60 finds the end, position 4, and answers
    // 3, the count.
    RowTop(0);
    const auto it = std::upper_bound(FTops.cbegin(), FTops.cend(), Y);
    return std::min(int(it - FTops.cbegin()) - 1, Count());
}

// The scroll limit: the first top row from which the list's end is in view. With 10 rows of 15
// pixels in a view of 62, four whole rows fit and the answer is 6. A view lower than one row
// counts as holding one.
int TPopupListBox::LastTop() const
{
    const int count = Count();
    if (count == 0)
        return 0;
    const int h = viewport()->height();
    if (FFixedHeights || !OnMeasureItem)
        return std::max(count - (FItemHeight > 0 ? std::max(h / FItemHeight, 1) : count), 0);
    // With measured rows the top moves up from the last row while everything below still fits.
    // Heights 15, 20 and 15 in a view of 40: rows 1 and 2 need 35 and fit, all three need 50 and
    // do not, so the answer is 1.
    int top = count - 1;
    while (top > 0 && RowTop(count) - RowTop(top - 1) <= h)
        --top;
    return top;
}

// The scroll bar counts rows, not pixels. Its value can be left over from a longer list until the
// next layout, hence the clamp.
int TPopupListBox::Top() const
{
    return Count() > 0 ? std::clamp(verticalScrollBar()->value(), 0, Count() - 1) : 0;
}

void TPopupListBox::doItemsLayout()
{
    // Rows are placed by arithmetic: a layout only sets the scroll bars. What changes the rows
    // repaints them itself (SetCount, RemeasureRows), so a layout run from a paint asks for none.
    updateGeometries();
}

int TPopupListBox::verticalOffset() const
{
    return RowTop(Top());
}

// In viewport coordinates, so a row scrolled out of view has a rectangle above or below the
// visible area.
QRect TPopupListBox::visualRect(const QModelIndex &Index) const
{
    if (!Index.isValid() || Index.row() >= Count())
        return {};
    const int top = RowTop(Index.row());
    return {0, top - verticalOffset(), viewport()->width(), RowTop(Index.row() + 1) - top};
}

QModelIndex TPopupListBox::indexAt(const QPoint &Point) const
{
    if (Point.x() < 0 || Point.x() >= viewport()->width())
        return {};
    const int row = RowAtHeight(Point.y() + verticalOffset());
    return row >= 0 && row < Count() ? FModel->index(row) : QModelIndex();
}

// Works out the new top row for the hint and leaves it to the scroll bar to limit it.
void TPopupListBox::scrollTo(const QModelIndex &Index, ScrollHint Hint)
{
    if (!Index.isValid() || Index.row() >= Count())
        return;
    // Brings the range up to date first; with the range of a shorter list setValue would stop too
    // early.
    updateGeometries();
    const int row = Index.row();
    const int top = Top();
    const int h = viewport()->height();
    const auto bottomTop = [&] {
        // The highest top that still shows the row whole.
        int t = row;
        while (t > 0 && RowTop(row + 1) - RowTop(t - 1) <= h)
            --t;
        return t;
    };
    int wanted = top;
    switch (Hint) {
    case EnsureVisible:
        // Scrolls no further than necessary. With rows of 15 in a view of 60 and top 0, showing
        // row 5 needs 90 pixels, so bottomTop picks row 2 and rows 2 to 5 fill the view. A row
        // higher than the view ends up at the top.
        if (row < top)
            wanted = row;
        else if (RowTop(row + 1) - RowTop(top) > h)
            wanted = bottomTop();
        break;
    case PositionAtTop:
        wanted = row;
        break;
    case PositionAtBottom:
        wanted = bottomTop();
        break;
    case PositionAtCenter: {
        // Takes rows above as long as they fit in half the view plus the row itself. With rows of
        // 15 in a view of 60 the limit is 45, so row 5 gets two rows above it and the top becomes
        // 3.
        wanted = row;
        while (wanted > 0 && RowTop(row + 1) - RowTop(wanted - 1) <= h / 2 + RowHeight(row))
            --wanted;
        break;
    }
    }
    verticalScrollBar()->setValue(wanted);
}

// Without a current row, any movement goes to the first. Otherwise the result stops at the first
// and last row and does not wrap around; movements not listed leave the row as it is.
QModelIndex TPopupListBox::moveCursor(CursorAction Action, Qt::KeyboardModifiers)
{
    const int count = Count();
    if (count == 0)
        return {};
    const int current = ItemIndex();
    if (current < 0)
        return FModel->index(0);
    // A page is what the view shows less one row.
    const int page = std::max(RowAtHeight(verticalOffset() + viewport()->height()) - Top() - 1, 1);
    int row = current;
    switch (Action) {
    case MoveUp:
    case MovePrevious:
        row = current - 1;
        break;
    case MoveDown:
    case MoveNext:
        row = current + 1;
        break;
    case MovePageUp:
        row = current - page;
        break;
    case MovePageDown:
        row = current + page;
        break;
    case MoveHome:
        row = 0;
        break;
    case MoveEnd:
        row = count - 1;
        break;
    default:
        break;
    }
    return FModel->index(std::clamp(row, 0, count - 1));
}

// The list selects a single row, so only the one under the rectangle's top left corner matters.
void TPopupListBox::setSelection(const QRect &Rect, QItemSelectionModel::SelectionFlags Command)
{
    const QModelIndex i = indexAt(Rect.normalized().topLeft());
    if (i.isValid())
        selectionModel()->select(QItemSelection(i, i), Command);
}

QRegion TPopupListBox::visualRegionForSelection(const QItemSelection &Selection) const
{
    QRegion region;
    for (const QItemSelectionRange &range : Selection)
        for (int row = range.top(); row <= range.bottom(); ++row) {
            const QRect r = visualRect(FModel->index(row));
            if (r.intersects(viewport()->rect()))
                region += r;
            // Rows come in ascending order, so once one starts below the view the rest of the
            // range cannot be visible.
            if (r.top() > viewport()->height())
                break;
        }
    return region;
}

// Range and page step are counted in rows, in line with Top. The horizontal bar is held at 0
// because rows are as wide as the viewport.
void TPopupListBox::updateGeometries()
{
    QScrollBar *bar = verticalScrollBar();
    const int rows = std::max(RowAtHeight(verticalOffset() + viewport()->height()) - Top(), 1);
    bar->setRange(0, LastTop());
    bar->setSingleStep(1);
    bar->setPageStep(rows);
    horizontalScrollBar()->setRange(0, 0);
    QAbstractItemView::updateGeometries();
}

// The distances arrive in rows, which may differ in height, so the picture is redrawn instead of
// being shifted.
void TPopupListBox::scrollContentsBy(int, int)
{
    viewport()->update();
}

// OnDrawItem, when set, paints the whole row, background included. The default uses the Active
// colours for the selected row, because the list itself does not get the focus.
void TPopupListBox::DrawRow(QPainter &Painter, int Row, const QRect &Rect, bool Selected)
{
    ++FDrawnRows;
    if (OnDrawItem) {
        OnDrawItem(Painter, Row, Rect, Selected);
        return;
    }
    const QPalette &pal = palette();
    Painter.fillRect(Rect,
        Selected ? pal.color(QPalette::Active, QPalette::Highlight)
                 : ColorToQColor(BgColor(), Qt::white));
    Painter.setPen(Selected ? pal.color(QPalette::Active, QPalette::HighlightedText)
                            : pal.color(QPalette::Text));
    Painter.drawText(
        Rect.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, FItems.value(Row));
}

void TPopupListBox::paintEvent(QPaintEvent *Event)
{
    // Rows may have changed since the last layout; it has to run before any top is computed.
    executeDelayedItemsLayout();
    QPainter painter(viewport());
    painter.setFont(font());
    const QRect dirty = Event->rect();
    const int offset = verticalOffset();
    const int width = viewport()->width();
    // Draws just the rows that touch the dirty rectangle. When that lies below the last row,
    // RowAtHeight answers the count and the loop does not start.
    for (int row = std::max(RowAtHeight(dirty.top() + offset), 0); row < Count(); ++row) {
        const int top = RowTop(row) - offset;
        if (top > dirty.bottom())
            break;
        const QRect r(0, top, width, RowTop(row + 1) - RowTop(row));
        const QModelIndex i = FModel->index(row);
        // Keeps pens, fonts or clipping set by OnDrawItem for one row from carrying over to the
        // next.
        painter.save();
        DrawRow(painter, row, r, selectionModel()->isSelected(i));
        painter.restore();
    }
}

TSyntMemoPopupList::TSyntMemoPopupList(TComponent *AOwner)
    : TSyntMemoPopup(AOwner), FListBox(new TPopupListBox)
{
    FListBox->SetItemHeight(15);
    FListBox->OnClick = [this] { DoChange(); };
    SetPopupControl(FListBox);
}

// Detaches here and not only in the base destructor: closing calls the virtual DoCloseUp, and by
// the time the base destructor runs the override of this class is out of reach.
TSyntMemoPopupList::~TSyntMemoPopupList()
{
    SetSyntMemo(nullptr);
}

// Accepts 0 to 100; anything else throws and leaves the old value in force.
void TSyntMemoPopupList::SetDropDownCount(int Value)
{
    if (Value < 0 || Value > 100)
        throw Exception(
            MessageText("PopupInvalidDropDownCount", QStringLiteral("Invalid drop-down count")));
    FDropDownCount = Value;
}

void TSyntMemoPopupList::SetFont(const TFont &Value)
{
    FFont = Value;
    FListBox->setFont(FontToQFont(Value));
}

TColor TSyntMemoPopupList::BgColor() const
{
    return FListBox->BgColor();
}

void TSyntMemoPopupList::SetBgColor(TColor Value)
{
    FListBox->SetBgColor(Value);
}

bool TSyntMemoPopupList::Sizable() const
{
    return Container()->Sizable();
}

void TSyntMemoPopupList::SetSizable(bool Value)
{
    Container()->SetSizable(Value);
}

// Measures the whole window, with frame and extra controls, not the list alone.
int TSyntMemoPopupList::Width() const
{
    return Container()->width();
}

void TSyntMemoPopupList::SetWidth(int Value)
{
    Container()->resize(Value, Container()->height());
}

int TSyntMemoPopupList::Height() const
{
    return Container()->height();
}

void TSyntMemoPopupList::SetHeight(int Value)
{
    Container()->resize(Container()->width(), Value);
}

// Handles the keys and the wheel that mean something to a list and leaves the rest, Esc and focus
// loss among them, to the inherited method.
bool TSyntMemoPopupList::ParentWndProc(QObject *Watched, QEvent *Event)
{
    const auto listKey = [](int Key) {
        return Key == Qt::Key_PageUp || Key == Qt::Key_PageDown || Key == Qt::Key_End
            || Key == Qt::Key_Home || Key == Qt::Key_Up || Key == Qt::Key_Down;
    };
    switch (Event->type()) {
    case QEvent::ShortcutOverride: {
        const int key = static_cast<QKeyEvent *>(Event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || listKey(key)) {
            // Claims the key as ordinary input, so that a shortcut on Enter or an arrow cannot
            // take it before the KeyPress case sees it.
            Event->accept();
            return true;
        }
        break;
    }
    case QEvent::KeyPress: {
        auto *e = static_cast<QKeyEvent *>(Event);
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            // CloseUp(true) reaches DoCloseUp, which accepts the current row. The key is used up,
            // so the owner does not also insert a line break.
            CloseUp(true);
            return true;
        }
        if (listKey(e->key())) {
            FListBox->HandOver(e);
            return true;
        }
        break;
    }
    // Scrolls the list although the pointer is over the owner. It must answer true even when
    // nothing moves, since the inherited method closes the popup on a wheel event.
    case QEvent::Wheel: {
        const auto *e = static_cast<QWheelEvent *>(Event);
        // A forward turn moves up; a notch (120) is one entry.
        const int steps = e->angleDelta().y() / 120;
        // With a delta of 240 the steps are 2 and a top row of 10 becomes 8. A turn of less than
        // 120 divides to 0 and scrolls nothing.
        const int top
            = std::clamp(FListBox->TopIndex() - steps, 0, std::max(FListBox->Count() - 1, 0));
        if (top != FListBox->TopIndex())
            FListBox->SetTopIndex(top);
        return true;
    }
    default:
        break;
    }
    return TSyntMemoPopup::ParentWndProc(Watched, Event);
}

bool TSyntMemoPopupList::PopupWndProc(QObject *Watched, QEvent *Event)
{
    // Mouse events of an item view arrive at its viewport, so that is the object to compare with.
    const bool onList = Watched == FListBox->viewport();
    if (onList) {
        switch (Event->type()) {
        case QEvent::MouseButtonRelease: {
            const auto *e = static_cast<QMouseEvent *>(Event);
            if (e->button() == Qt::LeftButton && !FOnlyDblClick) {
                // A release inside the list accepts the current row; dragging out before letting
                // go cancels.
                CloseUp(FListBox->viewport()->rect().contains(e->position().toPoint()));
                return true;
            }
            break;
        }
        case QEvent::MouseButtonDblClick:
            // A double click where no row is current closes the popup without accepting.
            CloseUp(FListBox->ItemIndex() >= 0);
            return true;
        case QEvent::MouseMove:
            if (FAutoSelect) {
                const auto *e = static_cast<QMouseEvent *>(Event);
                const int row = FListBox->ItemAtPos(e->position().toPoint());
                // Acts only when the pointer enters another row. SetItemIndex is silent, so
                // DoChange is called here to tell listeners.
                if (row >= 0 && row != FListBox->ItemIndex()) {
                    FListBox->SetItemIndex(row);
                    DoChange();
                }
            }
            break;
        default:
            break;
        }
    }
    return TSyntMemoPopup::PopupWndProc(Watched, Event);
}

// Accepting without a current row closes the popup and chooses nothing, so AcceptItem can rely on
// a valid ItemIndex.
void TSyntMemoPopupList::DoCloseUp(bool Accept)
{
    TSyntMemoPopup::DoCloseUp(Accept);
    if (Accept && FListBox->ItemIndex() >= 0)
        AcceptItem();
}

void TSyntMemoPopupList::FakeFocus()
{
    TSyntMemoPopup::FakeFocus();
}
