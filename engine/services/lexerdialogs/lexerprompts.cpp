/*
 * Puts a file question, a yes/no question or a modal dialog to the user, or to a replacement
 * function when one is installed. The three Ask, Confirm and Exec functions look at their stored
 * step at call time, so installing or emptying a step affects the next question. File filters
 * arrive as one text split by bars and are turned into Qt's form before the file dialog gets them.
 */
#include "engine/services/lexerdialogs/lexerprompts.h"

#include "platform/core/uitext.h"

#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

namespace {

// The static is built on first use, so a step can be installed even from another file's static
// initialisation.
TLexerFileAskStep &FileAskStep()
{
    static TLexerFileAskStep step;
    return step;
}

TLexerConfirmStep &ConfirmStep()
{
    static TLexerConfirmStep step;
    return step;
}

TLexerExecStep &ExecStep()
{
    static TLexerExecStep step;
    return step;
}

} // namespace

void SetLexerFileAskStep(TLexerFileAskStep Step)
{
    FileAskStep() = std::move(Step);
}

void SetLexerConfirmStep(TLexerConfirmStep Step)
{
    ConfirmStep() = std::move(Step);
}

void SetLexerExecStep(TLexerExecStep Step)
{
    ExecStep() = std::move(Step);
}

QStringList LexerFileFilters(const QString &Filter)
{
    const QStringList parts = Filter.split(QLatin1Char('|'));
    QStringList filters;
    // Walks name and pattern pairs: "Pascal|*.pas;*.inc" gives "Pascal (*.pas *.inc)". A last name
    // without a pattern is dropped, and an empty filter gives an empty list.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString name = parts[i];
        // Qt reads the patterns from the parentheses of the name.
        if (!name.contains(QLatin1Char('(')))
            name += QStringLiteral(" (%1)").arg(QString(parts[i + 1]).replace(';', ' '));
        filters << name;
    }
    return filters;
}

QString AskLexerFile(QWidget *Parent, const TLexerFileAsk &Ask)
{
    if (FileAskStep())
        return FileAskStep()(Parent, Ask);
    QFileDialog dialog(Parent, Ask.Title);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(Ask.Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(Ask.Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(Ask.DefaultExt);
    dialog.setNameFilters(LexerFileFilters(Ask.Filter));
    if (!Ask.StartPath.isEmpty()) {
        const QFileInfo start(Ask.StartPath);
        dialog.setDirectory(start.absolutePath());
        dialog.selectFile(start.fileName());
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

bool ConfirmLexerAction(QWidget *Parent, const QString &Caption, const QString &Text)
{
    if (ConfirmStep())
        return ConfirmStep()(Parent, Caption, Text);
    QMessageBox box(QMessageBox::Warning, Caption, Text, QMessageBox::NoButton, Parent);
    box.addButton(QMessageBox::Yes)
        ->setText(UiText(QStringLiteral("Boutons"), QStringLiteral("Oui"), QStringLiteral("&Oui")));
    box.addButton(QMessageBox::No)
        ->setText(UiText(QStringLiteral("Boutons"), QStringLiteral("Non"), QStringLiteral("&Non")));
    // Yes and No keep their standard button codes although their texts are replaced, so the result
    // can be compared with Yes. Closing the box with Escape counts as No.
    return box.exec() == QMessageBox::Yes;
}

int ExecLexerDialog(QDialog *Dialog)
{
    if (ExecStep())
        return ExecStep()(Dialog);
    return Dialog->exec();
}
