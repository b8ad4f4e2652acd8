/*
 * Runs a search or replacement from dialog to error message and remembers it so that it can be
 * repeated. RechercheHexa shows the form, stores the confirmed options in SearchData and passes
 * that record to the editor's command; SearchAgain sends the same record with the last command,
 * without a dialog. After either, the record's ErrorReason decides whether a message appears.
 * Dialogs and messages go through the callables ShowModal and ShowError, so both can be replaced.
 */
#include "documents/hex/hexfindstate.h"

#include "documents/hex/hexeditorcore.h"
#include "documents/hex/hexfinddialogs.h"
#include "platform/core/uitext.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace {

QString Text(const char *section, const char *key, const char *french)
{
    return UiText(
        QString::fromLatin1(section), QString::fromLatin1(key), QString::fromUtf8(french));
}

} // namespace

// The forms have the owner as Qt parent but are also held by smart pointers here, so this object
// must be destroyed before the owner deletes its children.
THexFindState::THexFindState(QWidget *owner)
    : ShowModal([](QDialog &form) { return form.exec(); }),
      ShowError([owner](const QString &text) {
          QMessageBox box(QMessageBox::Critical, QApplication::applicationDisplayName(), text,
              QMessageBox::NoButton, owner);
          box.addButton(QMessageBox::Ok)->setText(Text("Boutons", "ok", "Ok"));
          box.exec();
      }),
      FOwner(owner),
      // The question is made once, with the main window, and rewritten before each search.
      FPromptForm(std::make_unique<TReplacePromptForm>(owner))
{}

// Defined where the form classes are complete, as deleting them requires.
THexFindState::~THexFindState() = default;

// Each form is created on first use and then kept, so its text lists last from one search to the
// next.
TSearchForm &THexFindState::FormFor(TKEditCommand command)
{
    if (command == ecReplace) {
        if (!FReplaceForm)
            FReplaceForm = std::make_unique<TReplaceForm>(FOwner);
        return *FReplaceForm;
    }
    if (!FSearchForm)
        FSearchForm = std::make_unique<TSearchForm>(FOwner);
    return *FSearchForm;
}

// Returns true once the command has been sent, even if nothing matched; false means no editor or a
// form that was not confirmed, and SearchData is then unchanged.
bool THexFindState::RechercheHexa(TKEditCommand command, TKHexEditorCore *editor)
{
    if (!editor)
        return false;
    TSearchForm &form = FormFor(command);
    const QString caption = command == ecReplace ? Text("Boutons", "remplacer", "Remplacer")
                                                 : Text("Boutons", "rechercher", "Rechercher");
    form.setWindowTitle(caption);
    form.BUFind->setText(caption);
    form.BUCancel->setText(Text("Boutons", "annuler", "Annuler"));
    if (command == ecReplace)
        FReplaceForm->BUReplaceAll->setText(Text("Boutons", "remplacerTout", "Tout remplacer"));

    // The digit mode follows the editor's area; the record itself changes only on a search.
    TKEditSearchData shown = SearchData;
    if (editor->EditArea() == eaDigits)
        shown.Options |= esoTreatAsDigits;
    else
        shown.Options &= ~esoTreatAsDigits;
    form.SetData(shown, editor->SelAvail());
    const int answer = ShowModal(form);
    if (answer != hfaYes && answer != hfaYesToAll)
        return false;

    // GetData rebuilds the options from the controls, so esoFirstSearch and esoAll can only be
    // added after it.
    form.GetData(SearchData);
    SearchAgainEnabled = true;
    LastSearchCommand = command;
    SearchData.Options |= esoFirstSearch;
    TextToFind = AbbreviateText(SearchData.TextToFind, 40);
    TextToReplace = AbbreviateText(SearchData.TextToReplace, 40);
    // AskReplace shows this form as it stands, so the question must be worded before the command
    // runs.
    FPromptForm->LBText->setText(Text("Divers", "remplacer", "Remplacer cette occurrence de")
        + QStringLiteral(" \"") + TextToFind + QStringLiteral("\"?"));
    if (answer == hfaYesToAll)
        SearchData.Options |= esoAll;
    editor->ExecuteCommand(command, &SearchData);
    MessageRechercheHexa();
    return true;
}

bool THexFindState::SearchAgain(TKHexEditorCore &editor)
{
    if (!SearchAgainEnabled)
        return false;
    editor.ExecuteCommand(LastSearchCommand, &SearchData);
    MessageRechercheHexa();
    return true;
}

// An empty string means there is nothing to report, which is the case for eseOk.
QString THexFindState::ErrorMessage() const
{
    switch (SearchData.ErrorReason) {
    case eseNoDigitsFind:
        return Text("Messages", "chaineHexa",
            "Le texte à rechercher doit être une suite de chiffres hexadécimaux.");
    case eseNoDigitsReplace:
        return Text("Messages", "codeHexa",
            "Le texte de remplacement doit être une suite de chiffres hexadécimaux.");
    case eseNoMatch:
        return Text("Messages", "noMatch", "Texte introuvable.");
    case eseOk:
        break;
    }
    return QString();
}

void THexFindState::MessageRechercheHexa()
{
    const QString text = ErrorMessage();
    if (!text.isEmpty() && ShowError)
        ShowError(text);
}

TKEditReplaceAction THexFindState::AskReplace()
{
    switch (ShowModal(*FPromptForm)) {
    case hfaYes:
        return eraYes;
    case hfaNo:
        return eraNo;
    case hfaAll:
        return eraAll;
    // Escape and closing the window give hfaCancel and so end here, as does an unexpected code.
    default:
        return eraCancel;
    }
}
