/*
 * Sends each box through one shared set of replaceable functions. Every wrapper first looks for
 * its own member there and returns that answer; an empty member leads to the Qt box, so a set may
 * replace just some of them.
 */
#include "tools/lines/lineprompts.h"

#include "platform/core/uitext.h"

#include <QDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace {

// A function-local static, created at first use, so it is ready however early a caller comes.
TLinePrompts &Current()
{
    static TLinePrompts prompts;
    return prompts;
}

} // namespace

const TLinePrompts &LinePrompts()
{
    return Current();
}

void SetLinePrompts(TLinePrompts Prompts)
{
    Current() = std::move(Prompts);
}

void LineInform(QWidget *Parent, const QString &Title, const QString &Text)
{
    if (Current().Inform)
        return Current().Inform(Parent, Title, Text);
    QMessageBox::information(Parent, Title, Text);
}

void LineWarn(QWidget *Parent, const QString &Title, const QString &Text)
{
    if (Current().Warn)
        return Current().Warn(Parent, Title, Text);
    QMessageBox::warning(Parent, Title, Text);
}

bool LineConfirm(QWidget *Parent, const QString &Title, const QString &Text)
{
    if (Current().Confirm)
        return Current().Confirm(Parent, Title, Text);
    // Built by hand so that the button captions come from the language texts. Only a click on OK,
    // or Enter on it as the default, gives true; dismissing the box counts as a refusal.
    QMessageBox box(QMessageBox::Information, Title, Text, QMessageBox::NoButton, Parent);
    QPushButton *ok = box.addButton(
        UiText(QStringLiteral("Boutons"), QStringLiteral("ok"), QStringLiteral("Ok")),
        QMessageBox::AcceptRole);
    box.addButton(
        UiText(QStringLiteral("Boutons"), QStringLiteral("annuler"), QStringLiteral("Annuler")),
        QMessageBox::RejectRole);
    box.setDefaultButton(ok);
    box.exec();
    return box.clickedButton() == ok;
}

void LineShowModal(QDialog &Dialog)
{
    if (Current().ShowModal)
        return Current().ShowModal(Dialog);
    Dialog.exec();
}

std::optional<QString> LineInput(
    QWidget *Parent, const QString &Title, const QString &Prompt, const QString &Initial)
{
    if (Current().Input)
        return Current().Input(Parent, Title, Prompt, Initial);
    bool ok = false;
    const QString text
        = QInputDialog::getText(Parent, Title, Prompt, QLineEdit::Normal, Initial, &ok);
    // Keeps a cancelled box apart from an empty text confirmed with OK, which is returned as an
    // empty string.
    if (!ok)
        return std::nullopt;
    return text;
}
