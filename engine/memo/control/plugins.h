#pragma once
// Plug-ins of the editor control: optional parts that register as clients of a control and
// implement small interfaces; the control asks each client whether it supports an interface
// before calling it. The clients are asked in registration order.
//
// Who calls which client interface, and through what:
//   IecSyntMemoPlugIn
//     HandleKeyStroke: key-down handling, PluginsHandleKeyStroke
//     HandleMouseDown: the end of the mouse-down handling, PluginsHandleMouseDown
//     UpdateCursor: the choice of the cursor over the text, PluginsUpdateCursor
//   IecSyntMemoPlugIn2
//     AfterScroll: every scroll, once OnScroll ran, PluginsAfterScroll
//   IecSyntClient
//     FormatChanged, Finished: the lexer's analysis and the control's bindings
//   IecTextClient
//     TextChanged: the text store and shared text sources
//   IecCommandHook
//     BeforeCommand, AfterCommand, IsCommandEnabled: command execution
//   IecExternalFormatter
//     GetStyleEntries, PrepareToPos: style merging
//   IecSyntMemoClient
//     CaretPosChanged: after every caret move, before OnCaretPosChanged (DoCaretPosChanged)

#include "platform/core/component.h"
#include "platform/gui/shortcut.h"

#include <QPoint>

class TCustomSyntaxMemo;

class IecSyntMemoPlugIn
{
public:
    virtual ~IecSyntMemoPlugIn() = default;
    // Key: the virtual key code plus scShift, scCtrl, scAlt. Offered for a key-down that is no
    // modifier while no incremental search runs; true consumes the key: its character is not
    // typed and the key mapping is not consulted. The first client answering true ends the walk.
    virtual bool HandleKeyStroke(TShortCut Key) = 0;
    // After the control's own reaction to a press in the text (client pixels); true ends the
    // walk.
    virtual bool HandleMouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y)
        = 0;
    // Cursor arrives with the control's choice; every client may change it, the last one wins.
    virtual void UpdateCursor(int X, int Y, Qt::KeyboardModifiers Shift, Qt::CursorShape &Cursor)
        = 0;
};

class IecSyntMemoPlugIn2
{
public:
    virtual ~IecSyntMemoPlugIn2() = default;
    // Every client supporting it, then the control's shared text source when it does.
    virtual void AfterScroll() = 0;
};

// A client told after every move of the caret (the completion popup follows the word).
class IecSyntMemoClient
{
public:
    virtual ~IecSyntMemoClient() = default;
    virtual void CaretPosChanged() = 0;
};

// The base of plug-ins: serves one control, registered as its client. It forgets a control
// that is freed, and a control's client list forgets a plug-in that is freed.
class TSyntMemoPlugin : public TComponent
{
    Q_OBJECT

public:
    explicit TSyntMemoPlugin(TComponent *AOwner = nullptr);
    ~TSyntMemoPlugin() override;

    TCustomSyntaxMemo *SyntMemo() const { return FSyntMemo; }
    void SetSyntMemo(TCustomSyntaxMemo *Value);

    void Notification(TComponent *AComponent, TOperation Operation) override;

private:
    TCustomSyntaxMemo *FSyntMemo = nullptr;
    // The control's stand-in in free notification; it tells when the control goes away.
    TComponent *FMemoNotifier = nullptr;
};
