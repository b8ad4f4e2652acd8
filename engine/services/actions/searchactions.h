#pragma once
// Search actions: the find and replace dialogs' entry points as actions. The dialog is the
// action's Dialog, else the one the editor has among its clients (then the editor's own search
// command runs), else one find dialog and one replace dialog shared by every action of the
// program.

#include "engine/services/actions/editactions.h"

class TSyntFindDialog;
class TSyntReplaceDialog;

class TecBaseSearchAction : public TecCustomCommandAction
{
    Q_OBJECT

public:
    explicit TecBaseSearchAction(QObject *Parent = nullptr);

    TSyntFindDialog *Dialog() const;
    // Raises "You have to assign <class>" for a dialog whose class is not exactly the one the
    // action needs.
    void SetDialog(TSyntFindDialog *Value);
    // TSyntFindDialog; TSyntReplaceDialog for the replace action.
    virtual const QMetaObject &RequiredDialogClass() const;

    // Also True when Dialog is set but searches no editor yet and no SyntMemo is set.
    bool NeedsTarget() const override;
    // The editor when its own search command can run, or, when it has no dialog of the
    // action's kind among its clients, when the shared dialog can do the search.
    QObject *GetTargetLink(TCustomSyntaxMemo *Editor) override;

protected:
    // Whether the shared dialog can search this editor now (default: it has a search text).
    virtual bool SharedDialogReady(TCustomSyntaxMemo *Editor);
    bool IsReplaceAction() const;
    void DoExecute() override;
    // The search itself; True when it did what was asked.
    virtual bool DoAction(TSyntFindDialog *Dialog) = 0;

private:
    bool RunOn(TSyntFindDialog *Dialog);
};

class TecSearch : public TecBaseSearchAction
{
    Q_OBJECT

public:
    explicit TecSearch(QObject *Parent = nullptr);

protected:
    bool DoAction(TSyntFindDialog *Dialog) override;
    bool SharedDialogReady(TCustomSyntaxMemo *Editor) override;
};

class TecReplace : public TecSearch
{
    Q_OBJECT

public:
    explicit TecReplace(QObject *Parent = nullptr);
    const QMetaObject &RequiredDialogClass() const override;
};

// Find next, previous, first or last with the dialog's last search.
class TecSearchNext : public TecBaseSearchAction
{
    Q_OBJECT

public:
    explicit TecSearchNext(QObject *Parent = nullptr);

protected:
    bool DoAction(TSyntFindDialog *Dialog) override;
};

class TecSearchPrior : public TecBaseSearchAction
{
    Q_OBJECT

public:
    explicit TecSearchPrior(QObject *Parent = nullptr);

protected:
    bool DoAction(TSyntFindDialog *Dialog) override;
};

class TecSearchFirst : public TecBaseSearchAction
{
    Q_OBJECT

public:
    explicit TecSearchFirst(QObject *Parent = nullptr);

protected:
    bool DoAction(TSyntFindDialog *Dialog) override;
};

class TecSearchLast : public TecBaseSearchAction
{
    Q_OBJECT

public:
    explicit TecSearchLast(QObject *Parent = nullptr);

protected:
    bool DoAction(TSyntFindDialog *Dialog) override;
};

// The word at the caret becomes the search text; the search starts past it (next) or before
// it (prior).
class TecFindCurrentWordNextAction : public TecBaseSearchAction
{
    Q_OBJECT

public:
    explicit TecFindCurrentWordNextAction(QObject *Parent = nullptr);

protected:
    bool DoAction(TSyntFindDialog *Dialog) override;
    bool SharedDialogReady(TCustomSyntaxMemo *Editor) override;
};

class TecFindCurrentWordPriorAction : public TecBaseSearchAction
{
    Q_OBJECT

public:
    explicit TecFindCurrentWordPriorAction(QObject *Parent = nullptr);

protected:
    bool DoAction(TSyntFindDialog *Dialog) override;
    bool SharedDialogReady(TCustomSyntaxMemo *Editor) override;
};

// The dialogs the search actions share when they have none of their own: made on first use,
// freed with the application object.
TSyntFindDialog *SharedFindDialog();
TSyntReplaceDialog *SharedReplaceDialog();
