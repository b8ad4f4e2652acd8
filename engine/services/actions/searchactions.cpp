/*
 * Runs the find and replace commands through a dialog. DoExecute picks the route: a linked dialog
 * of the exact class, else the editor's own command when the editor has such a dialog, else the
 * dialog shared by the program. Both dialog routes go through RunOn, which hands over the editor,
 * to the subclass's DoAction, and the base execute follows only when that returns true.
 * GetTargetLink makes the matching choice ahead of the run, so a change to one usually needs a
 * change to the other.
 */
#include "engine/services/actions/searchactions.h"

#include "engine/memo/control/syntaxmemo.h"
#include "engine/memo/input/serviceclients.h"
#include "engine/services/actions/scopeexit.h"
#include "engine/services/search/finddialogs.h"
#include "platform/core/classname.h"
#include "platform/core/exception.h"
#include "platform/core/uitext.h"

#include <QCoreApplication>
#include <memory>

namespace {

template <class T> std::unique_ptr<T> &SharedSlot()
{
    static std::unique_ptr<T> slot;
    return slot;
}

template <class T> T *SharedDialog()
{
    auto &slot = SharedSlot<T>();
    if (!slot) {
        slot = std::make_unique<T>();
        // The routine runs from the application object's destructor, before static objects are
        // destroyed. It has to be a plain function pointer, so the lambda captures nothing and
        // reaches the dialog through SharedSlot.
        if (QCoreApplication::instance())
            qAddPostRoutine([] { SharedSlot<T>().reset(); });
    }
    return slot.get();
}

} // namespace

TSyntFindDialog *SharedFindDialog()
{
    return SharedDialog<TSyntFindDialog>();
}

TSyntReplaceDialog *SharedReplaceDialog()
{
    return SharedDialog<TSyntReplaceDialog>();
}

// --- TecBaseSearchAction ---

TecBaseSearchAction::TecBaseSearchAction(QObject *Parent) : TecCustomCommandAction(Parent) {}

TSyntFindDialog *TecBaseSearchAction::Dialog() const
{
    return qobject_cast<TSyntFindDialog *>(LinkComponent());
}

const QMetaObject &TecBaseSearchAction::RequiredDialogClass() const
{
    return TSyntFindDialog::staticMetaObject;
}

void TecBaseSearchAction::SetDialog(TSyntFindDialog *Value)
{
    // Null passes and clears the link. The check comes before the link is set, so a refused dialog
    // leaves the present one in place.
    if (Value && Value->metaObject() != &RequiredDialogClass()) {
        QString message = UiText(QStringLiteral("Actions"), QStringLiteral("AssignDialog"),
            QStringLiteral("You have to assign %s"));
        message.replace(QStringLiteral("%s"), PublishedClassName(RequiredDialogClass()));
        throw Exception(message);
    }
    SetLinkComponent(Value);
}

bool TecBaseSearchAction::NeedsTarget() const
{
    if (TecCustomCommandAction::NeedsTarget())
        return true;
    // A dialog that searches no editor yet needs one: the fixed editor when there is one,
    // else the focused one.
    const TSyntFindDialog *dialog = Dialog();
    return !SyntMemo() && dialog && !dialog->Control();
}

bool TecBaseSearchAction::IsReplaceAction() const
{
    return &RequiredDialogClass() == &TSyntReplaceDialog::staticMetaObject;
}

QObject *TecBaseSearchAction::GetTargetLink(TCustomSyntaxMemo *Editor)
{
    if (!Editor)
        return nullptr;
    if (Editor->IsCommandEnabled(GetCommand()))
        return Editor;
    // DoExecute would use this editor's own dialog and command, and that command cannot run now;
    // falling through to the shared dialog would enable an action that then does something else.
    if (FindDialogClient(*Editor, IsReplaceAction()))
        return nullptr;
    return SharedDialogReady(Editor) ? Editor : nullptr;
}

bool TecBaseSearchAction::SharedDialogReady(TCustomSyntaxMemo *)
{
    // Merely asking makes the shared dialog if it does not exist yet.
    const TSyntFindDialog *shared = IsReplaceAction()
        ? static_cast<TSyntFindDialog *>(SharedReplaceDialog())
        : SharedFindDialog();
    return !shared->FindText().isEmpty();
}

bool TecBaseSearchAction::RunOn(TSyntFindDialog *Dialog)
{
    // A SyntMemo set on the action overrides the dialog's editor and stays set there after the
    // run; without one the dialog keeps its own.
    if (TCustomSyntaxMemo *memo = SyntMemo())
        Dialog->SetControl(memo);
    return DoAction(Dialog);
}

void TecBaseSearchAction::DoExecute()
{
    const bool replace = IsReplaceAction();
    TSyntFindDialog *dialog = qobject_cast<TSyntFindDialog *>(LinkComponent());
    if (dialog && dialog->metaObject() == &RequiredDialogClass()) {
        if (RunOn(dialog))
            TecBaseAction::DoExecute();
        return;
    }
    if (SyntMemo() && FindDialogClient(*SyntMemo(), replace)) {
        ExecuteCommand();
        return;
    }
    // A link that is not the required dialog ends the run here, so the code below can set the link
    // and later clear it without losing anything.
    if (LinkComponent())
        return;
    TSyntFindDialog *shared
        = replace ? static_cast<TSyntFindDialog *>(SharedReplaceDialog()) : SharedFindDialog();
    SetLinkComponent(shared);
    TScopeExit clear([this] { SetLinkComponent(nullptr); });
    if (RunOn(shared))
        TecBaseAction::DoExecute();
}

// --- the searches ---

TecSearch::TecSearch(QObject *Parent) : TecBaseSearchAction(Parent)
{
    SetCommand(int(TEditorCommand::FindDialog));
}

bool TecSearch::DoAction(TSyntFindDialog *Dialog)
{
    return Dialog->Execute();
}

bool TecSearch::SharedDialogReady(TCustomSyntaxMemo *)
{
    // The dialog itself asks for the text, so an empty search text is no obstacle; TecReplace
    // inherits this.
    return true;
}

TecReplace::TecReplace(QObject *Parent) : TecSearch(Parent)
{
    SetCommand(int(TEditorCommand::ReplaceDialog));
}

const QMetaObject &TecReplace::RequiredDialogClass() const
{
    return TSyntReplaceDialog::staticMetaObject;
}

TecSearchNext::TecSearchNext(QObject *Parent) : TecBaseSearchAction(Parent)
{
    SetCommand(int(TEditorCommand::FindNext));
}

bool TecSearchNext::DoAction(TSyntFindDialog *Dialog)
{
    return Dialog->FindNext();
}

TecSearchPrior::TecSearchPrior(QObject *Parent) : TecBaseSearchAction(Parent)
{
    SetCommand(int(TEditorCommand::FindPrevious));
}

bool TecSearchPrior::DoAction(TSyntFindDialog *Dialog)
{
    return Dialog->FindPrev();
}

TecSearchFirst::TecSearchFirst(QObject *Parent) : TecBaseSearchAction(Parent)
{
    SetCommand(int(TEditorCommand::FindFirst));
}

bool TecSearchFirst::DoAction(TSyntFindDialog *Dialog)
{
    return Dialog->FindFirst();
}

TecSearchLast::TecSearchLast(QObject *Parent) : TecBaseSearchAction(Parent)
{
    SetCommand(int(TEditorCommand::FindLast));
}

bool TecSearchLast::DoAction(TSyntFindDialog *Dialog)
{
    return Dialog->FindLast();
}

namespace {

// The word at the caret of the dialog's editor becomes its search text and the caret goes to
// the word's end (Next) or start; False when there is no editor or no word.
bool TakeCurrentWord(TSyntFindDialog *Dialog, bool Next)
{
    TCustomSyntaxMemo *memo = Dialog->Control();
    if (!memo)
        return false;
    int first = 0, last = 0;
    memo->WordRangeAtPos(memo->CaretPos(), first, last);
    if (last <= first)
        return false;
    // The word is read before the caret moves, since both calls go by the caret. With a range of 4
    // to 7, Next leaves the caret at 7 and Prior at 4, so the search does not start inside the
    // word.
    Dialog->SetFindText(memo->WordAtPos(memo->CaretPos()));
    memo->SetCaretStrPos(Next ? last : first);
    return true;
}

bool WordAtCaret(const TCustomSyntaxMemo *Memo)
{
    // The same test as in TakeCurrentWord, so the action is offered just where that would find a
    // word.
    int first = 0, last = 0;
    Memo->WordRangeAtPos(Memo->CaretPos(), first, last);
    return last > first;
}

} // namespace

TecFindCurrentWordNextAction::TecFindCurrentWordNextAction(QObject *Parent)
    : TecBaseSearchAction(Parent)
{
    SetCommand(int(TEditorCommand::FindCurrentWordNext));
}

bool TecFindCurrentWordNextAction::DoAction(TSyntFindDialog *Dialog)
{
    // Without a word the search is skipped, not run with the dialog's earlier text.
    return TakeCurrentWord(Dialog, true) && Dialog->FindNext();
}

TecFindCurrentWordPriorAction::TecFindCurrentWordPriorAction(QObject *Parent)
    : TecBaseSearchAction(Parent)
{
    SetCommand(int(TEditorCommand::FindCurrentWordPrior));
}

bool TecFindCurrentWordPriorAction::DoAction(TSyntFindDialog *Dialog)
{
    return TakeCurrentWord(Dialog, false) && Dialog->FindPrev();
}

bool TecFindCurrentWordNextAction::SharedDialogReady(TCustomSyntaxMemo *Editor)
{
    return WordAtCaret(Editor);
}

bool TecFindCurrentWordPriorAction::SharedDialogReady(TCustomSyntaxMemo *Editor)
{
    return WordAtCaret(Editor);
}
