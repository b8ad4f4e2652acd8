#pragma once
// The main window's find and replace over hexadecimal pages: one search record for every
// hexadecimal find, the last command for find-next, the shortened texts of the confirmation
// question, and the forms. The main window owns one; the forms are made once, on first use,
// and kept (their lists of texts last as long as they do).

#include "documents/hex/hexeditcommon.h"

#include <QString>
#include <functional>
#include <memory>

class QDialog;
class QWidget;
class TKHexEditorCore;
class TReplaceForm;
class TReplacePromptForm;
class TSearchForm;

class THexFindState
{
public:
    // The forms are centred on owner; the owner must outlive this object.
    explicit THexFindState(QWidget *owner = nullptr);
    ~THexFindState();
    THexFindState(const THexFindState &) = delete;
    THexFindState &operator=(const THexFindState &) = delete;

    TKEditSearchData SearchData = DefaultSearchData();
    TKEditCommand LastSearchCommand = ecSearch;
    bool SearchAgainEnabled = false;
    QString TextToFind;    // the last find text, shortened for the question
    QString TextToReplace; // the last replacement, shortened likewise

    // Shows a form modally and answers its THexFormAnswer; tests put their own.
    std::function<int(QDialog &)> ShowModal;
    // Shows an error message with one OK button; tests put their own.
    std::function<void(const QString &)> ShowError;

    // The find (ecSearch) or replace (ecReplace) dialog for the editor of the active
    // document's hexadecimal page, then the search; nothing without an editor. Cancelling
    // leaves the record as it was. Answers whether a search ran.
    bool RechercheHexa(TKEditCommand command, TKHexEditorCore *editor);
    // Find next: the last command again, without a dialog; nothing before a first search.
    bool SearchAgain(TKHexEditorCore &editor);
    // The message of the record's ErrorReason, when there is one.
    void MessageRechercheHexa();
    // The text of that message; empty for no error.
    QString ErrorMessage() const;

    // The question asked before one replacement, as an answer of the editor's replace event.
    TKEditReplaceAction AskReplace();

    TSearchForm *SearchForm() const { return FSearchForm.get(); }
    TReplaceForm *ReplaceForm() const { return FReplaceForm.get(); }
    TReplacePromptForm *ReplacePromptForm() const { return FPromptForm.get(); }

private:
    TSearchForm &FormFor(TKEditCommand command);

    QWidget *FOwner;
    std::unique_ptr<TSearchForm> FSearchForm;
    std::unique_ptr<TReplaceForm> FReplaceForm;
    std::unique_ptr<TReplacePromptForm> FPromptForm;
};
