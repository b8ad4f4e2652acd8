#pragma once
// The questions and reports of a document window, behind replaceable functions so that tests
// answer in place of the user. Without a replacement a message box asks; its button texts come
// from the language texts with built-in French ones.

#include <QString>

#include <functional>
#include <memory>

class QMessageBox;
class QWidget;

enum class TDocQuestion {
    SaveChanges, // Oui, Non, Annuler, Non pour tous, Oui pour tous
    YesNo,
    YesNoDefaultNo // Oui, Non, with Non taken by Entrée: the Oui loses something
};
enum class TDocAnswer {
    Yes,
    No,
    Cancel, // also closing the box
    NoToAll,
    YesToAll
};

using TDocumentAsk
    = std::function<TDocAnswer(QWidget *Parent, TDocQuestion Kind, const QString &Text)>;
using TDocumentReport = std::function<void(QWidget *Parent, const QString &Text)>;

// An empty function goes back to the message boxes.
void SetDocumentAsk(TDocumentAsk Ask);
void SetDocumentReport(TDocumentReport Report);

TDocAnswer DocumentAsk(QWidget *Parent, TDocQuestion Kind, const QString &Text);
// An error message with one OK button.
void DocumentReport(QWidget *Parent, const QString &Text);

// The box DocumentAsk shows (default button Yes but for YesNoDefaultNo); tests read its
// buttons.
std::unique_ptr<QMessageBox> MakeQuestionBox(
    QWidget *Parent, TDocQuestion Kind, const QString &Text);
TDocAnswer AnswerOfButton(int StandardButton);
