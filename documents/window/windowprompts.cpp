/*
 * Puts questions and error messages to the user through one of three routes. An installed hook
 * comes first, then a message box when a QApplication exists, and otherwise a fixed answer or a
 * line in the log. The hooks are shared by the whole process and stay installed until replaced.
 */
#include "documents/window/windowprompts.h"

#include "platform/core/uitext.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace {

TDocumentAsk &AskHook()
{
    // A local static is built on first use, so a hook can be installed even during start-up of
    // other statics.
    static TDocumentAsk hook;
    return hook;
}

TDocumentReport &ReportHook()
{
    static TDocumentReport hook;
    return hook;
}

QString ButtonText(const char *Key, const char *French)
{
    return UiText(QStringLiteral("Boutons"), QString::fromLatin1(Key), QString::fromUtf8(French));
}

} // namespace

void SetDocumentAsk(TDocumentAsk Ask)
{
    // Installing an empty hook brings back the built-in behaviour, since DocumentAsk tests it
    // before calling.
    AskHook() = std::move(Ask);
}

void SetDocumentReport(TDocumentReport Report)
{
    ReportHook() = std::move(Report);
}

// Builds the box without showing it; the caller owns it and runs it.
std::unique_ptr<QMessageBox> MakeQuestionBox(
    QWidget *Parent, TDocQuestion Kind, const QString &Text)
{
    auto box = std::make_unique<QMessageBox>(Parent);
    box->setIcon(QMessageBox::Question);
    box->setWindowTitle(QApplication::applicationDisplayName());
    box->setText(Text);
    const auto add = [&](QMessageBox::StandardButton B, const char *Key, const char *French) {
        // Only the label is replaced. The button keeps its standard identity, so exec still
        // returns a value AnswerOfButton understands.
        box->addButton(B)->setText(ButtonText(Key, French));
    };
    add(QMessageBox::Yes, "oui", "Oui");
    add(QMessageBox::No, "non", "Non");
    if (Kind == TDocQuestion::SaveChanges) {
        add(QMessageBox::Cancel, "annuler", "Annuler");
        add(QMessageBox::NoToAll, "nonPourTous", "Non pour tous");
        add(QMessageBox::YesToAll, "ouiPourTous", "Oui pour tous");
        // Escape must not decide about the changes, so it maps to Cancel; the other kinds have no
        // Cancel and use No.
        box->setEscapeButton(QMessageBox::Cancel);
    } else {
        box->setEscapeButton(QMessageBox::No);
    }
    box->setDefaultButton(
        Kind == TDocQuestion::YesNoDefaultNo ? QMessageBox::No : QMessageBox::Yes);
    return box;
}

TDocAnswer AnswerOfButton(int StandardButton)
{
    switch (StandardButton) {
    case QMessageBox::Yes:
        return TDocAnswer::Yes;
    case QMessageBox::No:
        return TDocAnswer::No;
    case QMessageBox::NoToAll:
        return TDocAnswer::NoToAll;
    case QMessageBox::YesToAll:
        return TDocAnswer::YesToAll;
    default:
        // An unexpected value counts as Cancel, never as consent.
        return TDocAnswer::Cancel;
    }
}

TDocAnswer DocumentAsk(QWidget *Parent, TDocQuestion Kind, const QString &Text)
{
    if (AskHook())
        return AskHook()(Parent, Kind, Text);
    // Widgets need a QApplication; without one the answer is whichever does not agree to anything.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return Kind == TDocQuestion::SaveChanges ? TDocAnswer::Cancel : TDocAnswer::No;
    const auto box = MakeQuestionBox(Parent, Kind, Text);
    const int answer = box->exec();
    // A box closed without a button answers as its escape button.
    if (Kind != TDocQuestion::SaveChanges && answer != QMessageBox::Yes)
        return TDocAnswer::No;
    return AnswerOfButton(answer);
}

void DocumentReport(QWidget *Parent, const QString &Text)
{
    if (ReportHook()) {
        ReportHook()(Parent, Text);
        return;
    }
    if (!qobject_cast<QApplication *>(QCoreApplication::instance())) {
        // The fixed "%s" keeps percent signs in the text from being read as format codes.
        qWarning("%s", qUtf8Printable(Text));
        return;
    }
    // Created with no buttons, so the relabelled Ok below is the only one.
    QMessageBox box(QMessageBox::Critical, QApplication::applicationDisplayName(), Text,
        QMessageBox::NoButton, Parent);
    box.addButton(QMessageBox::Ok)->setText(ButtonText("ok", "Ok"));
    box.exec();
}
