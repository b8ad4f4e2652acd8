/*
 * Builds the go-to dialog in code and filters the keys of its three fields. Every field shares one
 * event filter, which drops characters other than digits and turns the release of Enter or Escape
 * into Confirm or Cancel. The buttons lead to the same two methods. The caller reads the public ok
 * flag and the field texts once the dialog has closed.
 */
#include "tools/select/gotodialog.h"

#include "platform/core/uitext.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TfAllerA::TfAllerA(QWidget *Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("fAllerA"));
    setWindowTitle(QStringLiteral("Aller à"));
    auto *grid = new QGridLayout(this);
    // Label and Edit are references to the member pointers, so each call fills two members. Row 0
    // names its label "Label1". Without the filter installed here, a field would take any
    // character.
    auto row = [this, grid](int Row, const QString &Name, const QString &Text, QLabel *&Label,
                   QLineEdit *&Edit) {
        Label = new QLabel(Text, this);
        Label->setObjectName(QStringLiteral("Label%1").arg(Row + 1));
        Edit = new QLineEdit(QStringLiteral("0"), this);
        Edit->setObjectName(Name);
        Edit->installEventFilter(this);
        Label->setBuddy(Edit);
        grid->addWidget(Label, Row, 0);
        grid->addWidget(Edit, Row, 1);
    };
    row(0, QStringLiteral("Edit1"), QStringLiteral("Ligne n° :"), Label1, Edit1);
    row(1, QStringLiteral("Edit2"), QStringLiteral("Caractère :"), Label2, Edit2);
    row(2, QStringLiteral("Edit3"), QStringLiteral("Position :"), Label3, Edit3);

    Button1 = new QPushButton(QStringLiteral("&Ok"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("&Annuler"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    // Enter is the fields' own business (on release); no button takes its press.
    for (QPushButton *button : {Button1, Button2}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    connect(Button1, &QPushButton::clicked, this, &TfAllerA::Confirm);
    connect(Button2, &QPushButton::clicked, this, &TfAllerA::Cancel);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    grid->addLayout(buttons, 3, 0, 1, 2);
    // A fixed dialog: its size is its contents'.
    grid->setSizeConstraint(QLayout::SetFixedSize);
}

void TfAllerA::UseProgramTexts(const QString &Caption)
{
    // Each current text is handed over as the built-in one, so the texts set by the constructor
    // serve as defaults.
    const QString labels = QStringLiteral("Libelles");
    setWindowTitle(Caption);
    Label1->setText(UiText(labels, QStringLiteral("numLigne"), Label1->text()));
    Label2->setText(UiText(labels, QStringLiteral("caractere"), Label2->text()));
    Label3->setText(UiText(labels, QStringLiteral("position"), Label3->text()));
    Button1->setText(UiText(QStringLiteral("Boutons"), QStringLiteral("ok"), Button1->text()));
    Button2->setText(UiText(QStringLiteral("Boutons"), QStringLiteral("annuler"), Button2->text()));
}

bool TfAllerA::Refused(const QString &Typed)
{
    // Control characters pass, which lets Backspace (0x08) and Delete (0x7F) through. "7" is
    // accepted, "a" is refused, and a key without text, such as an arrow, is never refused.
    for (const QChar c : Typed)
        if (c.unicode() >= 0x20 && c.unicode() != 0x7F && !(c >= u'0' && c <= u'9'))
            return true;
    return false;
}

bool TfAllerA::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched != Edit1 && Watched != Edit2 && Watched != Edit3)
        return QDialog::eventFilter(Watched, Event);
    if (Event->type() != QEvent::KeyPress && Event->type() != QEvent::KeyRelease)
        return QDialog::eventFilter(Watched, Event);
    const auto *key = static_cast<QKeyEvent *>(Event);
    // Both the main Enter key and the keypad's count. Their presses are swallowed further down, so
    // QDialog's own handling of Escape never sees them.
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    const bool escape = key->key() == Qt::Key_Escape;
    if (Event->type() == QEvent::KeyRelease) {
        // A held key produces repeated releases; these are consumed without acting, and only the
        // real release closes the dialog.
        if (enter && !key->isAutoRepeat())
            Confirm();
        else if (escape && !key->isAutoRepeat())
            Cancel();
        return enter || escape;
    }
    // The press of Enter or Escape waits for its release.
    if (enter || escape)
        return true;
    // Shortcuts (a paste among them) are not typing.
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    // Returning true drops the key press before the field sees it; false leaves it to QLineEdit.
    return Refused(key->text());
}

void TfAllerA::Confirm()
{
    // Set before the dialog closes, so it is ready when the caller resumes. Closing it by other
    // means leaves the initial false.
    ok = true;
    accept();
}

void TfAllerA::Cancel()
{
    ok = false;
    reject();
}
