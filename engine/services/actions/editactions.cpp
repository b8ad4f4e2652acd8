/*
 * Routes a triggered or polled action to an editor and runs it there. An action with a fixed
 * editor or link component works on that; otherwise the router's focused control is offered and,
 * if it is an editor, borrowed for a single run. Subclasses steer this through GetTargetLink,
 * whose answer decides both the enabled state and the object to work on, and through DoExecute,
 * which does the work between the BeforeExecute and AfterExecute events.
 */
#include "engine/services/actions/editactions.h"

#include "engine/memo/control/syntaxmemo.h"
#include "engine/memo/keys/keymapping.h"
#include "engine/services/actions/actionrouter.h"
#include "engine/services/actions/scopeexit.h"
#include "platform/gui/application.h"

#include <QKeySequence>

// --- TecBaseAction ---

TecBaseAction::TecBaseAction(QObject *Parent) : QAction(Parent)
{
    // Execute is virtual and is looked up when the signal fires, so a subclass override runs
    // although the connection is made here in the base constructor.
    connect(this, &QAction::triggered, this, [this] { Guarded([this] { Execute(); }); });
    TActionRouter::Instance().Register(this);
}

TecBaseAction::~TecBaseAction()
{
    TActionRouter::Instance().Unregister(this);
}

bool TecBaseAction::Execute()
{
    if (OnExecute) {
        OnExecute(this);
        return true;
    }
    QObject *target = TActionRouter::Instance().FocusedControl();
    if (target && HandlesTarget(target)) {
        ExecuteTarget(target);
        return true;
    }
    return false;
}

bool TecBaseAction::Update()
{
    if (OnUpdate) {
        OnUpdate(this);
        return true;
    }
    QObject *target = TActionRouter::Instance().FocusedControl();
    if (target && HandlesTarget(target)) {
        UpdateTarget(target);
        return true;
    }
    return false;
}

bool TecBaseAction::HandlesTarget(QObject *)
{
    return false;
}

void TecBaseAction::ExecuteTarget(QObject *) {}

void TecBaseAction::UpdateTarget(QObject *) {}

void TecBaseAction::SetShortCut(TShortCut Value)
{
    // Update polling comes through here again and again; an unchanged value leaves the QAction
    // alone.
    if (Value == FShortCut)
        return;
    FShortCut = Value;
    setShortcut(Value ? ToKeySequence(Value) : QKeySequence());
}

void TecBaseAction::DoExecute()
{
    if (OnExecuteOK)
        OnExecuteOK(this);
}

void TecBaseAction::SetEnabledState(bool Value)
{
    if (isEnabled() != Value)
        setEnabled(Value);
}

// --- TecBaseMemoAction ---

TecBaseMemoAction::TecBaseMemoAction(QObject *Parent) : TecBaseAction(Parent) {}

TCustomSyntaxMemo *TecBaseMemoAction::SyntMemo() const
{
    return FSyntMemo.data();
}

void TecBaseMemoAction::SetSyntMemo(TCustomSyntaxMemo *Value)
{
    FSyntMemo = Value;
}

// A fixed target bypasses the base routing, so OnExecute is not consulted then. The result is True
// even when Run finds nothing to work on.
bool TecBaseMemoAction::Execute()
{
    if (NeedsTarget())
        return TecBaseAction::Execute();
    Run();
    return true;
}

void TecBaseMemoAction::Run()
{
    QPointer<TComponent> runLink;
    // A link that is already set is used as it is. Otherwise GetTargetLink must name an object,
    // and a null answer ends the run before BeforeExecute. An object other than the editor, such
    // as its lexer, becomes the link for this run.
    if (!LinkComponent()) {
        QObject *link = GetTargetLink(SyntMemo());
        if (!link)
            return;
        if (link != SyntMemo())
            runLink = qobject_cast<TComponent *>(link);
    }
    // Decided once, because runLink turns null if the component is destroyed during the run.
    const bool temporary = runLink != nullptr;
    if (temporary)
        SetLinkComponent(runLink);
    // A link left behind would make NeedsTarget false and tie later runs to this component instead
    // of the focused editor.
    TScopeExit clear([&] {
        if (temporary)
            SetLinkComponent(nullptr);
    });
    if (BeforeExecute)
        BeforeExecute(this);
    DoExecute();
    if (AfterExecute)
        AfterExecute(this);
}

bool TecBaseMemoAction::HandlesTarget(QObject *Target)
{
    auto *memo = qobject_cast<TCustomSyntaxMemo *>(Target);
    // The router also offers an editor when a child of it has the focus; with
    // FTargetFocusedRequired on, the editor's own hasFocus must agree.
    return NeedsTarget() && memo && (!FTargetFocusedRequired || memo->hasFocus());
}

void TecBaseMemoAction::ExecuteTarget(QObject *Target)
{
    auto *memo = qobject_cast<TCustomSyntaxMemo *>(Target);
    if (SyntMemo() || !memo)
        return;
    // Borrowed so that Run, GetTargetLink and DoExecute see the editor through SyntMemo; cleared
    // afterwards so that the next run follows the focus again.
    SetSyntMemo(memo);
    TScopeExit clear([this] { SetSyntMemo(nullptr); });
    Run();
}

void TecBaseMemoAction::UpdateTarget(QObject *Target)
{
    UpdateFor(qobject_cast<TCustomSyntaxMemo *>(Target));
}

bool TecBaseMemoAction::Update()
{
    // As in Execute, a fixed target comes before OnUpdate. With a link but no editor there is
    // nothing to ask, so the action stays enabled.
    if (SyntMemo() || LinkComponent()) {
        if (SyntMemo())
            UpdateFor(SyntMemo());
        else
            SetEnabledState(true);
        return true;
    }
    // No handler and no suitable focused editor means nothing to act on, hence disabled.
    const bool handled = TecBaseAction::Update();
    if (!handled)
        SetEnabledState(false);
    return handled;
}

QObject *TecBaseMemoAction::GetTargetLink(TCustomSyntaxMemo *Editor)
{
    return Editor;
}

void TecBaseMemoAction::UpdateFor(TCustomSyntaxMemo *Editor)
{
    SetEnabledState(GetTargetLink(Editor) != nullptr);
    if (!FKeyMappingSync || GetCommand() == -1)
        return;
    // The editor's own mapping goes before the default one. A command missing from the chosen
    // mapping clears the shortcut.
    TSyntKeyMapping *mapping
        = Editor && Editor->KeyMapping() ? Editor->KeyMapping() : DefaultKeyMapping();
    const TecCommandItem *item = mapping->CommandByID(GetCommand());
    SetShortCut(item ? item->MenuShortCut() : TShortCut(0));
}

bool TecBaseMemoAction::NeedsTarget() const
{
    return !SyntMemo() && !LinkComponent();
}

// --- TecCustomCommandAction ---

TecCustomCommandAction::TecCustomCommandAction(QObject *Parent) : TecBaseMemoAction(Parent) {}

void TecCustomCommandAction::SetCommand(int Value)
{
    FCommand = Value;
    if (!FDesigning)
        return;
    const TecCommandItem *item = DefaultKeyMapping()->CommandByID(Value);
    if (!item)
        return;
    setText(item->Caption());
    // The menu text keeps its mnemonic mark, the hint drops it: caption "&Indent" with display
    // name "Indent lines" gives the Hint "Indent|Indent lines".
    QString caption = item->Caption();
    caption.remove(u'&');
    // A hint in two parts, as menus and status bars read it: "short|long".
    setToolTip(caption);
    setStatusTip(item->DisplayName());
    setProperty("Hint", caption + u'|' + item->DisplayName());
    SetShortCut(item->MenuShortCut());
}

QObject *TecCustomCommandAction::GetTargetLink(TCustomSyntaxMemo *Editor)
{
    return Editor && Editor->IsCommandEnabled(FCommand) ? Editor : nullptr;
}

bool TecCustomCommandAction::Update()
{
    // 0 is the initial, unset command: the action is disabled and reported as handled, without
    // asking OnUpdate or an editor.
    if (FCommand == 0) {
        SetEnabledState(false);
        return true;
    }
    return TecBaseMemoAction::Update();
}

void TecCustomCommandAction::DoExecute()
{
    ExecuteCommand();
}

void TecCustomCommandAction::ExecuteCommand()
{
    if (TCustomSyntaxMemo *memo = SyntMemo())
        memo->ExecCommand(FCommand);
    TecBaseAction::DoExecute();
}
