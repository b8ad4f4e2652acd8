/*
 * Runs a modal dialog that evaluates the text of Edit1 at each change and writes the value or an
 * error message into the read-only Edit2. The constructor builds the widgets with their built-in
 * texts, then connects the signals to the handlers; Executer applies the language file before it
 * shows the dialog. Evaluation errors arrive in two ways, as exceptions from Eval and through
 * CodeErreur, and Edit1Change brings both to the same field.
 */
#include "tools/expressiondialog.h"

#include "common/language.h"
#include "platform/core/runtime.h"
#include "platform/core/uitext.h"
#include "platform/gui/application.h"
#include "tools/core/expression.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfEvaluerExpression::TfEvaluerExpression(QWidget *Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("fEvaluerExpression"));
    setProperty("statusDump", true);
    Label1 = new QLabel(this);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Label2 = new QLabel(this);
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setReadOnly(true);
    Button1 = new QPushButton(this);
    Button2 = new QPushButton(this);
    // Without this, QDialog would make one of the buttons answer Enter while the user types in
    // Edit1.
    Button1->setAutoDefault(false);
    Button2->setAutoDefault(false);
    Label1->setBuddy(Edit1);
    Label2->setBuddy(Edit2);
    Edit1->setMinimumWidth(320);

    auto *fields = new QGridLayout;
    fields->addWidget(Label1, 0, 0);
    fields->addWidget(Edit1, 0, 1);
    fields->addWidget(Label2, 1, 0);
    fields->addWidget(Edit2, 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    // A fixed dialog border: the dialog keeps the size its contents ask for.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // An empty path sets the built-in texts, so the dialog has its labels even when it is
    // constructed without Executer.
    AppliquerTextes(QString());
    connect(Edit1, &QLineEdit::textChanged, this, [this] { Edit1Change(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

void TfEvaluerExpression::AppliquerTextes(const QString &FichierLangue)
{
    // An empty path skips the file lookup; an empty answer from the file counts as a missing key.
    auto texte = [&FichierLangue](const char *cle, const QString &defaut) {
        const QString lu = FichierLangue.isEmpty()
            ? QString()
            : LireTexteLangue(FichierLangue, QStringLiteral("Libelles"), QLatin1String(cle));
        return lu.isEmpty() ? defaut : lu;
    };
    setWindowTitle(texte("evaluerExpression", QStringLiteral("Evaluer une expression")));
    Label1->setText(texte("Expression", QStringLiteral("Expression :")));
    Label2->setText(texte("Resultat", QStringLiteral("Résultat :")));
    Button1->setText(texte("copierResultat", QStringLiteral("Copier le résultat")));
    Button2->setText(texte("Fermer", QStringLiteral("Fermer")));
}

void TfEvaluerExpression::Executer(QWidget *Parent, const QString &FichierLangue)
{
    TfEvaluerExpression dialog(Parent);
    dialog.AppliquerTextes(FichierLangue);
    dialog.exec();
}

void TfEvaluerExpression::Edit1Change()
{
    // The dialog evaluates at every key: an overflow or a division by zero goes to the result
    // field like the other evaluation errors, or an error box would come back at each key.
    Guarded(
        [this] {
            TExpression expression;
            // The early return comes before any write to Edit2, which is what keeps the previous
            // result in view.
            if (!expression.DefineExpression(Edit1->text()))
                return;
            double valeur = 0;
            // Only these two exceptions become text in the result field; others leave the lambda
            // and are left to Guarded.
            try {
                valeur = expression.Eval();
            } catch (const EOverflow &) {
                Edit2->setText(QStringLiteral("Erreur : ")
                    + UiText(QStringLiteral("Messages"), QStringLiteral("expressionDebordement"),
                        QStringLiteral("Dépassement de capacité")));
                return;
            } catch (const EZeroDivide &) {
                Edit2->setText(QStringLiteral("Erreur : ") + MessageErreur(100));
                return;
            }
            // The value is shown only when CodeErreur is 0, so the test has to come after Eval and
            // before valeur is used.
            if (CodeErreur != 0)
                Edit2->setText(QStringLiteral("Erreur : ") + MessageErreur(CodeErreur));
            else
                Edit2->setText(FloatToStr(valeur));
        },
        this);
}

void TfEvaluerExpression::Button1Click()
{
    // QLineEdit copies only its selection, so the whole result is selected first; this works on a
    // read-only field too.
    Edit2->selectAll();
    Edit2->copy();
}

QString TfEvaluerExpression::StatusLines() const
{
    // A hidden dialog reports nothing, not even empty values.
    if (!isVisible())
        return QString();
    return QStringLiteral("expression.expression=%1\nexpression.resultat=%2\n")
        .arg(Edit1->text(), Edit2->text());
}
