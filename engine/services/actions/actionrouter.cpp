#include "engine/services/actions/actionrouter.h"

#include "engine/memo/control/syntaxmemo.h"
#include "engine/services/actions/editactions.h"

#include <QApplication>
#include <QTimer>
#include <algorithm>

namespace {

TActionRouter *&RouterSlot()
{
    static TActionRouter *router = nullptr;
    return router;
}

} // namespace

TActionRouter &TActionRouter::Instance()
{
    TActionRouter *&slot = RouterSlot();
    if (!slot)
        slot = new TActionRouter();
    return *slot;
}

TActionRouter::TActionRouter() : FIdleTimer(new QTimer(this))
{
    // A child of the application object, so it goes with it and never outlives the event loop.
    if (QCoreApplication *app = QCoreApplication::instance()) {
        setParent(app);
        if (auto *gui = qobject_cast<QApplication *>(app))
            connect(gui, &QApplication::focusChanged, this, [this] { UpdateActions(); });
    }
    FIdleTimer->setInterval(250);
    connect(FIdleTimer, &QTimer::timeout, this, [this] { UpdateActions(); });
}

TActionRouter::~TActionRouter()
{
    if (RouterSlot() == this)
        RouterSlot() = nullptr;
}

void TActionRouter::Register(TecBaseAction *Action)
{
    FActions.emplace_back(Action);
    if (!FIdleTimer->isActive() && FIdleTimer->interval() > 0)
        FIdleTimer->start();
}

void TActionRouter::Unregister(TecBaseAction *Action)
{
    std::erase_if(FActions,
        [Action](const QPointer<TecBaseAction> &a) { return a.isNull() || a.data() == Action; });
    if (FActions.empty())
        FIdleTimer->stop();
}

QWidget *TActionRouter::FocusedControl() const
{
    QWidget *focused = FFocusSource ? FFocusSource() : QApplication::focusWidget();
    for (QWidget *w = focused; w; w = w->parentWidget())
        if (qobject_cast<TCustomSyntaxMemo *>(w))
            return w;
    return focused;
}

void TActionRouter::SetFocusSource(std::function<QWidget *()> Source)
{
    FFocusSource = std::move(Source);
}

void TActionRouter::UpdateActions()
{
    if (FUpdating)
        return;
    FUpdating = true;
    // A copy: an update handler may make or destroy actions.
    const std::vector<QPointer<TecBaseAction>> actions = FActions;
    for (const QPointer<TecBaseAction> &action : actions)
        if (action) {
            // An update runs on every focus change and idle tick: a failure is logged, not
            // shown, or one fault would open a message box four times a second.
            try {
                action->Update();
            } catch (const std::exception &e) {
                qWarning("Action update failed: %s", e.what());
            }
        }
    FUpdating = false;
}

void TActionRouter::SetIdleInterval(int Milliseconds)
{
    FIdleTimer->stop();
    FIdleTimer->setInterval(Milliseconds);
    if (Milliseconds > 0 && !FActions.empty())
        FIdleTimer->start();
}

int TActionRouter::IdleInterval() const
{
    return FIdleTimer->isActive() || FIdleTimer->interval() > 0 ? FIdleTimer->interval() : 0;
}
