/*
 * Builds the dialogs that collect a project's name, folder, environment file and import filter,
 * without creating or changing anything on disk. The two path edits pair a line with a "..."
 * button, and their pickers can be replaced through Browse. In the properties dialog, a finished
 * edit of the name or folder proposes a new environment file, and "&Ok" closes the dialog only
 * when name and folder are filled. The caller runs a dialog and then reads its getters.
 */
#include "panels/project/projectdialogs.h"

#include "platform/core/uitext.h"
#include "platform/gui/folderdialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The built-in French text is passed along with the key as the wording to use in the absence of
// another.
QString Text(const QString &Section, const char16_t *Key, const char16_t *BuiltIn)
{
    return UiText(Section, QString::fromUtf16(Key), QString::fromUtf16(BuiltIn));
}

QString PropsText(const char16_t *Key, const char16_t *BuiltIn)
{
    return Text(u"ProjetProps"_qs, Key, BuiltIn);
}

// An empty result means the user cancelled, which callers must tell apart from a chosen folder. An
// empty Start leaves the picker's own starting place.
QString ChooseFolder(QWidget *Owner, const QString &Start)
{
    TFolderDialog dialog;
    dialog.SetOwnerWindow(Owner ? Owner->window() : nullptr);
    dialog.SetTitle(Text(u"ProjetProps"_qs, u"choixRepertoire", u"Selection d'un répertoire"));
    dialog.SetCaption(dialog.Title());
    dialog.SetDialogPosition(TFolderDialog::fdpParentFormCenter);
    dialog.SetOptions(TFolderDialog::fdoNewDialogStyle | TFolderDialog::fdoEditBox);
    if (!Start.isEmpty())
        dialog.SetDirectory(Start);
    return dialog.Execute() ? dialog.Directory() : QString();
}

// Constructing the layout on Owner installs it there, so Owner must not have a layout yet. The
// stretch of 1 gives all spare width to the line and keeps the button at its natural size.
QHBoxLayout *LineWithButton(QWidget *Owner, QLineEdit *Edit, QToolButton *Button)
{
    auto *layout = new QHBoxLayout(Owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Edit, 1);
    Button->setText(u"..."_qs);
    layout->addWidget(Button);
    return layout;
}

// Surrounding spaces go first, then every final "/": " /home/demo// " gives "/home/demo". The size
// test keeps a lone "/", since cutting it would turn the root folder into an empty path.
QString WithoutFinalSeparator(const QString &Folder)
{
    QString out = Folder.trimmed();
    while (out.size() > 1 && out.endsWith(u'/'))
        out.chop(1);
    return out;
}

} // namespace

TDirectoryEdit::TDirectoryEdit(QWidget *Parent)
    : QWidget(Parent), FEdit(new QLineEdit(this)), FButton(new QToolButton(this))
{
    LineWithButton(this, FEdit, FButton);
    connect(FEdit, &QLineEdit::editingFinished, this, &TDirectoryEdit::Changed);
    connect(FButton, &QToolButton::clicked, this, [this] {
        // The current text is the picker's starting folder. A cancelled picker leaves the line
        // untouched and sends no signal.
        const QString folder = Browse ? Browse(Text()) : ChooseFolder(this, Text());
        if (folder.isEmpty())
            return;
        // Setting a line's text from code does not fire editingFinished, so Changed has to be sent
        // by hand here for listeners to see the pick.
        SetText(folder);
        Q_EMIT Changed();
    });
}

QString TDirectoryEdit::Text() const
{
    return FEdit->text();
}

void TDirectoryEdit::SetText(const QString &Value)
{
    // The line shows the platform's separators, so a caller that needs "/" must convert the text
    // back, as the folder import does.
    FEdit->setText(QDir::toNativeSeparators(Value));
}

TFileNameEdit::TFileNameEdit(QWidget *Parent)
    : QWidget(Parent), FEdit(new QLineEdit(this)), FButton(new QToolButton(this))
{
    // With typing off, the path changes only through the button or SetText, which is why this edit
    // needs no Changed signal.
    FEdit->setReadOnly(true);
    LineWithButton(this, FEdit, FButton);
    connect(FButton, &QToolButton::clicked, this, [this] {
        QString file;
        if (Browse) {
            file = Browse(Text());
        } else {
            QFileDialog dialog(window(), QString(), Text());
            dialog.setNameFilter(u"*.env"_qs);
            dialog.setDefaultSuffix(u"env"_qs);
            // AnyFile also accepts a name that does not exist yet, as needed for a new project
            // whose environment file is still to be created.
            dialog.setFileMode(QFileDialog::AnyFile);
            if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
                file = dialog.selectedFiles().first();
        }
        // An empty answer is a cancelled choice and keeps the file already shown.
        if (!file.isEmpty())
            SetText(file);
    });
}

QString TFileNameEdit::Text() const
{
    return FEdit->text();
}

void TFileNameEdit::SetText(const QString &Value)
{
    FEdit->setText(Value);
}

TfProjetProps::TfProjetProps(QWidget *Parent)
    : QDialog(Parent),
      FName(new QLineEdit(this)),
      FFolder(new TDirectoryEdit(this)),
      FEnv(new TFileNameEdit(this)),
      FOk(new QPushButton(this)),
      FCancel(new QPushButton(this))
{
    setObjectName(u"fProjetProps"_qs);
    setWindowTitle(PropsText(u"caption", u"Projet"));
    FName->setObjectName(u"LabeledEdit1"_qs);
    FFolder->setObjectName(u"AdvDirectoryEdit1"_qs);
    FEnv->setObjectName(u"AdvFileNameEdit1"_qs);
    auto *form = new QFormLayout;
    form->addRow(PropsText(u"nom", u"Nom du projet : "), FName);
    form->addRow(PropsText(u"repertoire", u"Répertoire :"), FFolder);
    form->addRow(PropsText(u"varEnv", u"Variables env.:"), FEnv);
    FOk->setText(PropsText(u"ok", u"&Ok"));
    FCancel->setText(PropsText(u"annuler", u"&Annuler"));
    FOk->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(FOk);
    buttons->addWidget(FCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    resize(460, sizeHint().height());
    // Both signals fire only when the user finishes an edit or picks a folder, not at each key, so
    // the proposal is built from complete values.
    connect(FName, &QLineEdit::editingFinished, this, &TfProjetProps::ProposerFichierEnv);
    connect(FFolder, &TDirectoryEdit::Changed, this, &TfProjetProps::ProposerFichierEnv);
    connect(FOk, &QPushButton::clicked, this, &TfProjetProps::OkClick);
    connect(FCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Filling the fields from code sends neither editingFinished nor Changed, so the environment file
// given here is not replaced by a proposal. It stays until the user next finishes an edit of the
// name or folder.
void TfProjetProps::SetFields(const QString &Nom, const QString &Rep, const QString &VarEnv)
{
    FName->setText(Nom);
    FFolder->SetText(Rep);
    FEnv->SetText(VarEnv);
}

QString TfProjetProps::Nom() const
{
    return FName->text().trimmed();
}

QString TfProjetProps::Rep() const
{
    return WithoutFinalSeparator(FFolder->Text());
}

QString TfProjetProps::VarEnv() const
{
    return FEnv->Text();
}

// Replaces whatever file was shown, even one picked by hand. Name "demo" and folder "/home/work/"
// give "/home/work/demo.env", as Rep has already dropped the final "/". With either part blank the
// file is left alone.
void TfProjetProps::ProposerFichierEnv()
{
    if (Nom().isEmpty() || Rep().isEmpty())
        return;
    FEnv->SetText(Rep() + u'/' + Nom() + u".env"_qs);
}

// Each press starts again from true and runs both checks, so a dialog with both fields blank gives
// two warnings and stays open. The member keeps the answer after closing, and the project panel
// tests it beside the dialog's result.
void TfProjetProps::OkClick()
{
    const QString title = PropsText(u"creationProjet", u"Création de projet");
    const auto warn = [this, &title](const QString &Message) {
        if (Avertir)
            Avertir(Message, title);
        else
            QMessageBox::warning(this, title, Message);
    };
    ok = true;
    if (Nom().isEmpty()) {
        warn(PropsText(u"nomManquant", u"Vous devez renseigner un nom de projet."));
        ok = false;
    }
    if (Rep().isEmpty()) {
        warn(PropsText(u"repertoireManquant", u"Vous devez renseigner un répertoire de projet."));
        ok = false;
    }
    if (ok)
        accept();
}

// "&Ok" accepts without checking the fields; the caller reads the folder and filter afterwards and
// cleans the filter itself.
TfProjetAjoutRep::TfProjetAjoutRep(QWidget *Parent)
    : QDialog(Parent),
      FFolder(new TDirectoryEdit(this)),
      FFilter(new QLineEdit(this)),
      FOk(new QPushButton(this))
{
    setObjectName(u"fProjetAjoutRep"_qs);
    setWindowTitle(Text(u"ProjetAjoutRep"_qs, u"caption", u"Répertoire à importer au projet"));
    FFolder->setObjectName(u"AdvDirectoryEdit1"_qs);
    FFilter->setObjectName(u"LabeledEdit1"_qs);
    auto *form = new QFormLayout;
    form->addRow(Text(u"ProjetAjoutRep"_qs, u"repertoire", u"Répertoire :"), FFolder);
    form->addRow(Text(u"ProjetAjoutRep"_qs, u"filtre", u"Filtre fichiers :"), FFilter);
    FOk->setText(Text(u"ProjetAjoutRep"_qs, u"ok", u"&Ok"));
    FOk->setDefault(true);
    auto *cancel = new QPushButton(Text(u"ProjetAjoutRep"_qs, u"annuler", u"&Annuler"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(FOk);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    resize(460, sizeHint().height());
    connect(FOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}
