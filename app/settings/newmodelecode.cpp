/*
 * Asks for two texts and accepts them when both hold more than blanks. The first button and Enter
 * released in the second field both lead to Button1Click, the one place that checks the fields and
 * sets ok. After the dialog closes, the outcome is in ok and the texts are still in Edit1 and
 * Edit2.
 */
#include "app/settings/newmodelecode.h"

#include "platform/core/uitext.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString T(const char *key, const QString &french)
{
    return UiText(QStringLiteral("Configuration"), QString::fromLatin1(key), french);
}

} // namespace

TfNewModeleCode::TfNewModeleCode(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fNewModeleCode"));
    setWindowTitle(T("nouveauModeleTitre", QStringLiteral("Nouveau modèle de code")));
    // This replaces the whole set of flags, so Qt::Dialog has to be named again along with the
    // title and close button hints.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
        | Qt::WindowCloseButtonHint);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    // Without the filter, eventFilter would not see the key releases of this field.
    Edit2->installEventFilter(this);
    auto *form = new QFormLayout;
    form->addRow(T("nomModele", QStringLiteral("Nom du modèle :")), Edit1);
    form->addRow(T("raccourcisModele", QStringLiteral("Raccourcis :")), Edit2);
    auto *button1 = new QPushButton(T("okModele", QStringLiteral("&Ok")), this);
    button1->setObjectName(QStringLiteral("Button1"));
    auto *button2 = new QPushButton(T("annulerModele", QStringLiteral("&Annuler")), this);
    button2->setObjectName(QStringLiteral("Button2"));
    // Enter is handled on its release in "Raccourcis :", not by a default button.
    button1->setAutoDefault(false);
    button2->setAutoDefault(false);
    connect(button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(button1);
    buttons->addWidget(button2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    // Kept in a member so that the message box can be replaced; when it is empty, Button1Click
    // refuses without a message.
    Refuse = [this](const QString &caption, const QString &text) {
        QMessageBox::information(this, caption, text, QMessageBox::Ok);
    };
    FormCreate();
}

// Centres the dialog on the top-level window that holds the parent, not on the parent widget
// itself; without a parent no position is set.
void TfNewModeleCode::FormCreate()
{
    ok = false;
    if (parentWidget())
        move(parentWidget()->window()->geometry().center() - rect().center());
}

// Blanks are trimmed for the test only, so the fields keep their text as typed. A refusal leaves
// the dialog open.
void TfNewModeleCode::Button1Click()
{
    if (Edit1->text().trimmed().isEmpty() || Edit2->text().trimmed().isEmpty()) {
        if (Refuse)
            Refuse(UiText(QStringLiteral("Messages"), QStringLiteral("modeleCodeTitre"), QString()),
                UiText(QStringLiteral("Messages"), QStringLiteral("modeleCode"), QString()));
        return;
    }
    // Set before accept(), whose signals can run connected code that reads ok.
    ok = true;
    accept();
}

void TfNewModeleCode::Button2Click()
{
    ok = false;
    reject();
}

bool TfNewModeleCode::eventFilter(QObject *watched, QEvent *event)
{
    // Edit2KeyUp: Enter released in "Raccourcis :" is the "&Ok" button.
    if (watched == Edit2 && event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Button1Click();
            // The release is consumed here; every other event goes on to QDialog.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
