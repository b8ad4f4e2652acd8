#pragma once
// The expression evaluator's dialog: the expression is evaluated again at every change of its
// input field, and the result field shows the value (15 significant digits, the locale's
// decimal separator) or "Erreur : " and the evaluation error's message. A syntax error leaves
// the result field as it was, so the last value stays in view while the user types.

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

class TfEvaluerExpression : public QDialog
{
    Q_OBJECT

public:
    explicit TfEvaluerExpression(QWidget *Parent = nullptr);

    // Caption, labels and buttons from [Libelles] of the language file, each with its French
    // default when the file or the key gives nothing.
    void AppliquerTextes(const QString &FichierLangue);

    // Creates the dialog over `Parent`, shows it modally and frees it.
    static void Executer(QWidget *Parent, const QString &FichierLangue);

    QLabel *Label1;
    QLineEdit *Edit1;
    QLabel *Label2;
    QLineEdit *Edit2;
    QPushButton *Button1;
    QPushButton *Button2;

    // The end-to-end tests' view: the expression and the result field.
    Q_INVOKABLE QString StatusLines() const;

    // The handlers, public so that the main window and tests can drive them.
    void Edit1Change();
    void Button1Click();
};
