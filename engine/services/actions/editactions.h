#pragma once
// Editor actions: QActions that run an editor command (and, in the other files of this folder,
// a search, printing or a lexer dialog) on a syntax editor. An action either has a fixed target
// (SyntMemo, or a link component such as a find dialog or a printer) or works on the editor
// that has the focus, found through TActionRouter.
//
// Execute runs the action: with a fixed target it runs on it (BeforeExecute, DoExecute,
// AfterExecute); otherwise OnExecute, else the focused control is offered through
// HandlesTarget/ExecuteTarget. Update sets the enabled state the same way round. Triggering
// the QAction calls Execute inside the program's guard, so a failure is reported, never thrown
// into the event loop.

#include "engine/memo/control/memotypes.h"
#include "engine/memo/keys/editorcommands.h"
#include "platform/core/component.h"
#include "platform/gui/shortcut.h"

#include <QAction>
#include <QPointer>
#include <functional>

class TCustomSyntaxMemo;

class TecBaseAction : public QAction
{
    Q_OBJECT

public:
    explicit TecBaseAction(QObject *Parent = nullptr);
    ~TecBaseAction() override;

    // Runs the action; True when somebody ran it.
    virtual bool Execute();
    // Sets the enabled state; True when handled.
    virtual bool Update();
    virtual bool HandlesTarget(QObject *Target);
    virtual void ExecuteTarget(QObject *Target);
    virtual void UpdateTarget(QObject *Target);

    // The stored key value of the main shortcut (0: none); the QAction's shortcut follows it.
    TShortCut ShortCut() const { return FShortCut; }
    void SetShortCut(TShortCut Value);

    // The component the action works with (find dialog, printer, lexer); cleared when it goes.
    TComponent *LinkComponent() const { return FLinkComponent; }

    // Events, called only when set, with the action as sender. OnExecute and OnUpdate take the
    // place of the action's own routing, as an action list's handlers do.
    TNotifyEvent BeforeExecute;
    TNotifyEvent AfterExecute;
    TNotifyEvent OnExecuteOK;
    TNotifyEvent OnExecute;
    TNotifyEvent OnUpdate;

protected:
    // The action's own work; the base calls OnExecuteOK.
    virtual void DoExecute();
    void SetLinkComponent(TComponent *Value) { FLinkComponent = Value; }
    // Writes the enabled state only when it changes.
    void SetEnabledState(bool Value);

private:
    QPointer<TComponent> FLinkComponent;
    TShortCut FShortCut = 0;
};

class TecBaseMemoAction : public TecBaseAction
{
    Q_OBJECT

public:
    explicit TecBaseMemoAction(QObject *Parent = nullptr);

    bool Execute() override;
    bool Update() override;
    bool HandlesTarget(QObject *Target) override;
    void ExecuteTarget(QObject *Target) override;
    void UpdateTarget(QObject *Target) override;

    // Only an editor that reports the focus is a target.
    bool TargetFocusedRequired() const { return FTargetFocusedRequired; }
    void SetTargetFocusedRequired(bool Value) { FTargetFocusedRequired = Value; }
    // The fixed target; empty: the focused editor.
    TCustomSyntaxMemo *SyntMemo() const;
    void SetSyntMemo(TCustomSyntaxMemo *Value);
    // The shortcut follows the key mapping's item of the action's command.
    bool KeyMappingSync() const { return FKeyMappingSync; }
    void SetKeyMappingSync(bool Value) { FKeyMappingSync = Value; }

    // The object to work on for this editor, or nil when the action cannot run on it; the base
    // answers the editor.
    virtual QObject *GetTargetLink(TCustomSyntaxMemo *Editor);
    // Enabled exactly when GetTargetLink gives an object; then the shortcut follows the key
    // mapping when KeyMappingSync is on.
    virtual void UpdateFor(TCustomSyntaxMemo *Editor);
    // True when neither SyntMemo nor a link component is set.
    virtual bool NeedsTarget() const;
    // The editor command this action runs; -1: none.
    virtual int GetCommand() const { return -1; }

protected:
    // The run with a fixed target.
    void Run();

private:
    bool FTargetFocusedRequired = false;
    QPointer<TCustomSyntaxMemo> FSyntMemo;
    bool FKeyMappingSync = false;
};

class TecCustomCommandAction : public TecBaseMemoAction
{
    Q_OBJECT

public:
    explicit TecCustomCommandAction(QObject *Parent = nullptr);

    int GetCommand() const override { return FCommand; }
    virtual void SetCommand(int Value);
    QObject *GetTargetLink(TCustomSyntaxMemo *Editor) override;
    bool Update() override;

    // While set, a new command number also takes the command's caption, hint and shortcut from
    // the default key mapping, as setting the command in a form designer does.
    bool Designing() const { return FDesigning; }
    void SetDesigning(bool Value) { FDesigning = Value; }

protected:
    void DoExecute() override;
    // The editor command on SyntMemo, then OnExecuteOK.
    void ExecuteCommand();

private:
    int FCommand = 0;
    bool FDesigning = false;
};

// An action for any command number.
class TecCommandAction : public TecCustomCommandAction
{
    Q_OBJECT
    Q_PROPERTY(int Command READ GetCommand WRITE SetCommand)

public:
    explicit TecCommandAction(QObject *Parent = nullptr) : TecCustomCommandAction(Parent) {}
};

// Actions bound to one command each.
#define KORVEX_COMMAND_ACTION(Name, Cmd)                                                           \
    class Name : public TecCustomCommandAction                                                     \
    {                                                                                              \
    public:                                                                                        \
        explicit Name(QObject *Parent = nullptr) : TecCustomCommandAction(Parent)                  \
        {                                                                                          \
            SetCommand(int(Cmd));                                                                  \
        }                                                                                          \
    };

KORVEX_COMMAND_ACTION(TecClear, TEditorCommand::DeleteSelection)
KORVEX_COMMAND_ACTION(TecCopyAsRTF, TEditorCommand::CopyAsRtf)
KORVEX_COMMAND_ACTION(TecIndent, TEditorCommand::Indent)
KORVEX_COMMAND_ACTION(TecUnindent, TEditorCommand::Unindent)
KORVEX_COMMAND_ACTION(TecFullCollapse, TEditorCommand::FullCollapse)
KORVEX_COMMAND_ACTION(TecFullExpand, TEditorCommand::FullExpand)
KORVEX_COMMAND_ACTION(TecIncrementalSearch, TEditorCommand::IncrementalSearch)
KORVEX_COMMAND_ACTION(TecCommentLines, TEditorCommand::CommentLines)
KORVEX_COMMAND_ACTION(TecUnCommentLines, TEditorCommand::UncommentLines)
KORVEX_COMMAND_ACTION(TecMacroRecord, TEditorCommand::StartMacroRecording)
KORVEX_COMMAND_ACTION(TecMacroStop, TEditorCommand::StopMacroRecording)
KORVEX_COMMAND_ACTION(TecMacroPlay, TEditorCommand::PlayMacro)

#undef KORVEX_COMMAND_ACTION
