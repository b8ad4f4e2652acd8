#pragma once
// Command hooks of the editor control: a registered client that implements IecCommandHook
// sees every command before and after the control runs it, may stop it, and has a say in
// whether it is enabled. The interface itself is declared with the other service interfaces,
// so the services of a later layer implement it without the control; a hook is a QObject
// client (AddClient) that also derives from it.

#include "engine/text/support/servicehooks.h"

#include <QObject>

// The hook a client offers; nil when it offers none.
inline IecCommandHook *CommandHookOf(QObject *Client)
{
    return dynamic_cast<IecCommandHook *>(Client);
}
