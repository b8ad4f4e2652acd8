/*
 * Asks for a session's file name, through the hook when one is set and otherwise through Qt's
 * dialog with the same caption and filter.
 */
#include "app/sessions/sessionhooks.h"

#include "platform/core/uitext.h"

#include <QFileDialog>

QString SessionFilter()
{
    return UiText(QStringLiteral("Messages"), QStringLiteral("filtreSession"),
        QStringLiteral("Sessions Korvex (*.ksession)"));
}

QString TSessionHooks::AskSaveName(QWidget *Parent, const QString &Caption) const
{
    if (SaveName)
        return SaveName(Parent, Caption, SessionFilter());
    // A dialog object is needed here because the static getSaveFileName call takes no default
    // suffix; cancelling gives an empty name.
    QFileDialog dialog(Parent, Caption, QString(), SessionFilter());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("ksession"));
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()
        ? dialog.selectedFiles().first()
        : QString();
}

QString TSessionHooks::AskOpenName(QWidget *Parent, const QString &Caption) const
{
    if (OpenName)
        return OpenName(Parent, Caption, SessionFilter());
    return QFileDialog::getOpenFileName(Parent, Caption, QString(), SessionFilter());
}
