#pragma once
// User-interface services the engine's long loops and settings dialogs share: the nestable
// wait cursor, the guarded message pump, a modal OK/Cancel host for a frame, and small helpers.

#include "engine/text/support/waitcursor.h"

#include <QString>

class QWidget;
class QObject;
class TCollection;

// Runs the events already pending, never waiting for new ones. Answers 2 when Item was
// unregistered meanwhile (its object was destroyed by a handler), else 1 when the application
// is quitting, else 0. Callers stop at once on a non-zero answer.
int SafeProcessMessages(const void *Item);
// Every object that calls SafeProcessMessages calls this from its destructor.
void UnregisterMessageClient(const void *Item);

constexpr int mrNone = 0;
constexpr int mrOk = 1;
constexpr int mrCancel = 2;

// The dialog ShowFrameModal shows (exposed for tests): client area = frame size + 40 pixels,
// "OK" and "Cancel" on the bottom band, right-aligned, Cancel rightmost. OK closes only when
// the frame's invokable CloseQuery() (when it has one) answers True.
QWidget *CreateFrameHost(QWidget *Frame, const QString &Caption, int HelpContext);
// Shows Frame in that dialog and answers mrOk or mrCancel. With DetachFrame the frame is taken
// off the dialog before it goes, so the caller keeps it; otherwise it is destroyed with it.
int ShowFrameModal(QWidget *Frame, const QString &Caption, int HelpContext, bool DetachFrame);

// Enabled: window background; disabled: button-face background and the text emptied.
void SetControlEnabledColored(QWidget *Control, bool Enabled);

QObject *GetCollectionOwner(TCollection *Collection);
