/*
 * Asks for a splitting mode, its number and a target folder, and hands them back through getters
 * that read the widgets directly. The checked radio button decides which number field is enabled,
 * read and validated. The main button closes the dialog only after Validate succeeds, and that
 * call also creates the folder. A caller checks ok or the dialog's result first, then reads Dealt,
 * Number and Folder.
 */
#include "tools/convert/splitdialog.h"

#include "platform/core/uitext.h"
#include "platform/gui/folderdialog.h"
#include "tools/lines/lineprompts.h"

#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QToolButton>

namespace {

// Returns the pointer it was given, with its own type, so that a widget is created, named and
// stored in one expression.
template <typename T> T *Named(T *Widget, const char *Name)
{
    Widget->setObjectName(QString::fromLatin1(Name));
    return Widget;
}

QString Libelle(const char *Key, const char16_t *BuiltIn)
{
    return UiText(
        QStringLiteral("Libelles"), QString::fromLatin1(Key), QString::fromUtf16(BuiltIn));
}

} // namespace

TfScinderLigne::TfScinderLigne(const QString &Folder, QWidget *Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("fScinderLigne"));
    // The title reuses the command's caption, whose trailing dots would make no sense on an open
    // dialog.
    setWindowTitle(UiText(QStringLiteral("Actions"), QStringLiteral("ScinderLigne"),
        QStringLiteral("Scinder le fichier par ligne..."))
                       .remove(QStringLiteral("...")));
    RadioButton1 = Named(
        new QRadioButton(Libelle("ScinderLigneNombre", u"Nombre de fichiers à générer :"), this),
        "RadioButton1");
    Edit1 = Named(new QLineEdit(QStringLiteral("2"), this), "Edit1");
    RadioButton2 = Named(
        new QRadioButton(Libelle("ScinderLigneLigne", u"Nombre de lignes par fichier :"), this),
        "RadioButton2");
    Edit2 = Named(new QLineEdit(QStringLiteral("100"), this), "Edit2");
    Label2 = Named(
        new QLabel(Libelle("ScinderLigneDossier", u"Dossier où générer les fichiers :"), this),
        "Label2");
    AdvDirectoryEdit1
        = Named(new QLineEdit(QDir::toNativeSeparators(Folder), this), "AdvDirectoryEdit1");
    BrowseButton = Named(new QToolButton(this), "AdvDirectoryEdit1Button");
    BrowseButton->setText(QStringLiteral("..."));
    Button1 = Named(new QPushButton(UiText(QStringLiteral("Boutons"), QStringLiteral("traitement"),
                                        QStringLiteral("&Traitement")),
                        this),
        "Button1");
    Button2 = Named(new QPushButton(UiText(QStringLiteral("Boutons"), QStringLiteral("annuler"),
                                        QStringLiteral("&Annuler")),
                        this),
        "Button2");
    Button1->setDefault(true);
    RadioButton2->setChecked(true);
    // The mode is set before the signals are connected, so ModeChanged does not run for it; the
    // unused field is disabled here and the focus is set at the end by hand.
    Edit1->setEnabled(false);

    auto *grid = new QGridLayout(this);
    grid->addWidget(RadioButton1, 0, 0);
    grid->addWidget(Edit1, 0, 1);
    grid->addWidget(RadioButton2, 1, 0);
    grid->addWidget(Edit2, 1, 1);
    grid->addWidget(Label2, 2, 0, 1, 2);
    auto *folderRow = new QHBoxLayout;
    folderRow->addWidget(AdvDirectoryEdit1, 1);
    folderRow->addWidget(BrowseButton);
    grid->addLayout(folderRow, 3, 0, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    grid->addLayout(buttons, 4, 0, 1, 2);

    // The two radio buttons share a parent and so exclude each other: a switch either way toggles
    // RadioButton1, and one connection covers both.
    connect(RadioButton1, &QRadioButton::toggled, this, &TfScinderLigne::ModeChanged);
    connect(BrowseButton, &QToolButton::clicked, this, &TfScinderLigne::Browse);
    connect(Button1, &QPushButton::clicked, this, [this] {
        if (Validate())
            accept();
    });
    connect(Button2, &QPushButton::clicked, this, [this] {
        // An earlier successful Validate leaves ok set, so cancelling clears it.
        ok = false;
        reject();
    });
    Edit2->setFocus();
    Edit2->selectAll();
}

void TfScinderLigne::ModeChanged()
{
    // The fields are enabled before the focus moves, since a disabled one cannot take it.
    Edit1->setEnabled(RadioButton1->isChecked());
    Edit2->setEnabled(RadioButton2->isChecked());
    QLineEdit *edit = Dealt() ? Edit1 : Edit2;
    edit->setFocus();
    edit->selectAll();
}

void TfScinderLigne::Browse()
{
    TFolderDialog dialog;
    dialog.SetOwnerWindow(this);
    dialog.SetTitle(Label2->text());
    dialog.SetDirectory(Folder());
    if (dialog.Execute())
        AdvDirectoryEdit1->setText(QDir::toNativeSeparators(dialog.Directory()));
}

bool TfScinderLigne::Dealt() const
{
    return RadioButton1->isChecked();
}

// Text such as "2.5" or "3000000000", which is no int, gives 0, the same as a typed 0. A minus
// sign is accepted: "-3" gives -3.
int TfScinderLigne::Number() const
{
    bool valid = false;
    const int n = (Dealt() ? Edit1 : Edit2)->text().trimmed().toInt(&valid, 10);
    return valid ? n : 0;
}

QString TfScinderLigne::Folder() const
{
    // Qt paths use forward slashes, so the native form shown in the field is turned back.
    return QDir::fromNativeSeparators(AdvDirectoryEdit1->text().trimmed());
}

bool TfScinderLigne::Validate()
{
    const QString title = windowTitle();
    if ((Dealt() ? Edit1 : Edit2)->text().trimmed().isEmpty()) {
        LineInform(this, title,
            UiText(QStringLiteral("Messages"), QStringLiteral("SaisirUnNombre"),
                QStringLiteral("Saisissez un nombre.")));
        return false;
    }
    if (Folder().isEmpty()) {
        LineInform(this, title,
            UiText(QStringLiteral("Messages"), QStringLiteral("SaisirUnRepertoire"),
                QStringLiteral("Saisissez un dossier.")));
        return false;
    }
    // Last because it changes the disk: nothing is created while another field is missing. mkpath
    // also succeeds for a folder that already exists.
    if (!QDir().mkpath(Folder())) {
        LineInform(this, title,
            UiText(QStringLiteral("Messages"), QStringLiteral("ScinderDossierImpossible"),
                QStringLiteral("Le dossier « $1 » ne peut pas être créé."), Folder()));
        return false;
    }
    ok = true;
    return true;
}
