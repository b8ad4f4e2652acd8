#pragma once
// The questions the lexer dialogs put to the user outside their own window: file dialogs,
// yes/no confirmations and the modal run of a sub-dialog. Each goes through a replaceable
// step, so that tests answer them without a window that waits.

#include <QString>
#include <functional>

class QDialog;
class QWidget;

// What a file dialog asks: a filter in the "Name|*.ext|Name|*.*" form of the lexer files.
struct TLexerFileAsk
{
    QString Title;
    QString Filter;
    QString DefaultExt;
    // The folder and name shown first; empty for none.
    QString StartPath;
    bool Save = false;
};

// Answers the chosen file, or an empty text when cancelled.
using TLexerFileAskStep = std::function<QString(QWidget *Parent, const TLexerFileAsk &Ask)>;
// True for Yes. The question comes with a warning icon and the buttons Yes and No.
using TLexerConfirmStep
    = std::function<bool(QWidget *Parent, const QString &Caption, const QString &Text)>;
// Runs a modal dialog and answers its result.
using TLexerExecStep = std::function<int(QDialog *Dialog)>;

// An empty function restores the system's dialog.
void SetLexerFileAskStep(TLexerFileAskStep Step);
void SetLexerConfirmStep(TLexerConfirmStep Step);
void SetLexerExecStep(TLexerExecStep Step);

QString AskLexerFile(QWidget *Parent, const TLexerFileAsk &Ask);
bool ConfirmLexerAction(QWidget *Parent, const QString &Caption, const QString &Text);
int ExecLexerDialog(QDialog *Dialog);

// "Name (*.x)|*.x|All (*.*)|*.*" as Qt's name filters.
QStringList LexerFileFilters(const QString &Filter);
