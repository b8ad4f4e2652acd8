/*
 * Shows a modal list of the open documents with their line counts and the sum. ShowLineCounts
 * builds the dialog, fills it and then shows it, so the figures are a snapshot taken before the
 * box opens.
 */
#include "tools/lines/nblignes.h"

#include "documents/window/mdichild.h"
#include "engine/memo/control/syntaxmemo.h"
#include "engine/text/store/memostrings.h"
#include "platform/core/uitext.h"
#include "tools/lines/lineprompts.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The section under which the dialog's texts are looked up.
const QString kForm = QStringLiteral("fNbLignes");

} // namespace

TfNbLignes::TfNbLignes(QWidget *Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("fNbLignes"));
    setWindowTitle(UiText(kForm, QStringLiteral("Caption"), QStringLiteral("Nb de lignes")));
    Label1 = new QLabel(
        UiText(kForm, QStringLiteral("Label1"), QStringLiteral("Nb de lignes total :")), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    GroupBox1 = new QGroupBox(
        UiText(kForm, QStringLiteral("GroupBox1"), QStringLiteral("Détails ")), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    listbox1 = new QListWidget(GroupBox1);
    listbox1->setObjectName(QStringLiteral("listbox1"));
    listbox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto *groupLayout = new QVBoxLayout(GroupBox1);
    groupLayout->addWidget(listbox1);
    Button1 = new QPushButton(
        UiText(kForm, QStringLiteral("Button1"), QStringLiteral("&Fermer")), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    // The stretch of 1 gives the list the extra height when the dialog grows.
    layout->addWidget(GroupBox1, 1);
    layout->addLayout(buttons);
    resize(480, 320);
}

// Adds to the list without clearing it, while the total starts from 0, so it is meant for one call
// per dialog. Each pointer must be valid and have an editor. Documents of 12 and 30 lines give
// rows starting "12 -> " and "30 -> ", and the label reads 42.
void TfNbLignes::Fill(const QList<TMDIChild *> &Documents)
{
    qint64 total = 0;
    for (TMDIChild *document : Documents) {
        const int count = document->Editeur()->Lines()->Count();
        total += count;
        listbox1->addItem(QString::number(count) + QStringLiteral(" -> ") + document->nomfic());
    }
    Label1->setText(QString::number(total));
}

void ShowLineCounts(QWidget *Parent, const QList<TMDIChild *> &Documents)
{
    TfNbLignes dialog(Parent);
    dialog.Fill(Documents);
    LineShowModal(dialog);
}
