/*
 * Ties plug-ins to a control and passes the control's events on to them. SetSyntMemo enters a
 * plug-in in the control's client list and subscribes it to the control's notifier; the Plugins...
 * methods of the control then walk that list through WalkClients, which picks out the clients that
 * implement the wanted interface.
 */
#include "engine/memo/control/plugins.h"

#include "engine/memo/control/syntaxmemo.h"

#include <algorithm>

TSyntMemoPlugin::TSyntMemoPlugin(TComponent *AOwner) : TComponent(AOwner) {}

TSyntMemoPlugin::~TSyntMemoPlugin()
{
    // Takes the plug-in out of the client list while it is still a complete TSyntMemoPlugin.
    SetSyntMemo(nullptr);
}

void TSyntMemoPlugin::SetSyntMemo(TCustomSyntaxMemo *Value)
{
    if (Value == FSyntMemo)
        return;
    // The old control is left completely before the fields change, because both calls need the old
    // values.
    if (FSyntMemo) {
        FSyntMemo->RemoveClient(this);
        RemoveFreeNotification(FMemoNotifier);
    }
    FSyntMemo = Value;
    FMemoNotifier = Value ? Value->Notifier() : nullptr;
    if (Value) {
        FreeNotification(FMemoNotifier);
        Value->AddClient(this);
    }
}

// The control is being destroyed: it is only forgotten, never called.
void TSyntMemoPlugin::Notification(TComponent *AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent && AComponent == FMemoNotifier) {
        FSyntMemo = nullptr;
        FMemoNotifier = nullptr;
    }
}

namespace {

// A copy of the client list to walk: a client may register or leave while it is asked, so
// each one is checked to be still registered before it is called.
template <typename I, typename F> bool WalkClients(const std::vector<QObject *> &Live, F Ask)
{
    // Live is the control's own list, seen through a reference. With clients A, B, C, if A removes
    // B, the copy still yields B, the search in Live misses it, and C is asked next. A client
    // added meanwhile waits for the next walk.
    const std::vector<QObject *> clients = Live;
    for (QObject *client : clients) {
        if (std::find(Live.begin(), Live.end(), client) == Live.end())
            continue;
        if (auto *intf = dynamic_cast<I *>(client); intf && Ask(*intf))
            return true;
    }
    return false;
}

} // namespace

bool TCustomSyntaxMemo::PluginsHandleKeyStroke(TShortCut Key)
{
    return WalkClients<IecSyntMemoPlugIn>(
        FSyntClients, [Key](IecSyntMemoPlugIn &P) { return P.HandleKeyStroke(Key); });
}

bool TCustomSyntaxMemo::PluginsHandleMouseDown(
    Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y)
{
    return WalkClients<IecSyntMemoPlugIn>(
        FSyntClients, [&](IecSyntMemoPlugIn &P) { return P.HandleMouseDown(Button, Shift, X, Y); });
}

void TCustomSyntaxMemo::PluginsUpdateCursor(
    int X, int Y, Qt::KeyboardModifiers Shift, Qt::CursorShape &Cursor)
{
    WalkClients<IecSyntMemoPlugIn>(FSyntClients, [&](IecSyntMemoPlugIn &P) {
        P.UpdateCursor(X, Y, Shift, Cursor);
        // False keeps the walk going, so a client cannot cut off those after it.
        return false;
    });
}

void TCustomSyntaxMemo::PluginsAfterScroll()
{
    WalkClients<IecSyntMemoPlugIn2>(FSyntClients, [](IecSyntMemoPlugIn2 &P) {
        P.AfterScroll();
        return false;
    });
    // The cast gives null both for no text source and for one without the interface.
    if (auto *source = dynamic_cast<IecSyntMemoPlugIn2 *>(FTextSource))
        source->AfterScroll();
}
