/*
 * Asks for a text to insert, the column and lines it goes to, and optional numbering or random
 * numbers, then hands the answers back as a TFillOptions. The caller fills the public state
 * fields, calls Prepare() to turn them into ranges and proposals, shows the dialog, then tests ok
 * and calls Options(). The line range travels through deb and fin, written when Button1 is
 * clicked, while the other answers are read straight from the widgets. Two toggle handlers keep
 * the numbering fields in step with their check boxes.
 */
#include "tools/arrange/filldialog.h"

#include "platform/core/uitext.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

namespace {

const QString kForm = QStringLiteral("fRemplir");

// The last line a document without lines is offered up to.
constexpr int kLignesDocumentVide = 999999;

QString T(const char *Key, const char16_t *BuiltIn)
{
    return UiText(kForm, QString::fromLatin1(Key), QString::fromUtf16(BuiltIn));
}

// Gives the widget back with its own type W, so that creating, naming and storing it in a member
// fit in one expression.
template <class W> W *Named(W *Widget, const char *Name)
{
    Widget->setObjectName(QString::fromLatin1(Name));
    return Widget;
}

// A fresh QSpinBox goes from 0 to 99 only. The start, step and digit count take the whole int
// range instead, so a step of -5 can be typed.
QSpinBox *Unbounded(QWidget *Parent, const char *Name)
{
    auto *box = Named(new QSpinBox(Parent), Name);
    box->setRange(INT_MIN, INT_MAX);
    box->setValue(0);
    return box;
}

} // namespace

TfRemplir::TfRemplir(QWidget *Parent) : QDialog(Parent, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("fRemplir"));
    setWindowTitle(T("Caption", u"Remplir"));
    setModal(true);

    Label6 = Named(new QLabel(T("Label6",
                                  u"Saisissez le n° de colonne à partir de laquelle vous "
                                  u"souhaitez insérer le texte. Puis de la même manière, les "
                                  u"lignes entre lesquelles vous souhaitez insérer le texte (par "
                                  u"défaut, l'insertion impacte toutes les lignes du fichier). "),
                       this),
        "Label6");
    Label6->setWordWrap(true);
    Label1 = Named(new QLabel(T("Label1",
                                  u"Avec incrémentation, placez le caractère % à l'endroit du "
                                  u"numéro à incrémenter."),
                       this),
        "Label1");
    Label1->setWordWrap(true);
    Label2 = Named(new QLabel(T("Label2", u"Texte à insérer:"), this), "Label2");
    Edit1 = Named(new QLineEdit(this), "Edit1");
    Label3 = Named(new QLabel(T("Label3", u"A partir de la colonne :"), this), "Label3");
    SpinEdit1 = Named(new QSpinBox(this), "SpinEdit1");
    Label4 = Named(new QLabel(T("Label4", u"Entre les lignes :"), this), "Label4");
    SpinEdit2 = Named(new QSpinBox(this), "SpinEdit2");
    Label5 = Named(new QLabel(T("Label5", u"et "), this), "Label5");
    SpinEdit3 = Named(new QSpinBox(this), "SpinEdit3");
    CheckBox2 = Named(new QCheckBox(T("CheckBox2", u"En fin de chaque ligne"), this), "CheckBox2");
    CheckBox4 = Named(
        new QCheckBox(T("CheckBox4", u"Ne pas remplir dans les lignes vides"), this), "CheckBox4");
    CheckBox1 = Named(new QCheckBox(T("CheckBox1", u"Avec incrémentation"), this), "CheckBox1");
    CheckBox3 = Named(new QCheckBox(T("CheckBox3", u"Aléatoire"), this), "CheckBox3");
    Label7 = Named(new QLabel(T("Label7", u"N° départ :"), this), "Label7");
    SpinEdit4 = Unbounded(this, "SpinEdit4");
    Label8 = Named(new QLabel(T("Label8", u"Incrément :"), this), "Label8");
    SpinEdit5 = Unbounded(this, "SpinEdit5");
    Label9 = Named(new QLabel(T("Label9", u"Nb chiffre :"), this), "Label9");
    SpinEdit6 = Unbounded(this, "SpinEdit6");
    Label10 = Named(new QLabel(T("Label10", u"( Si 0 alors pas de limite)"), this), "Label10");
    Label11 = Named(new QLabel(this), "Label11");
    Button1 = Named(
        new QPushButton(
            UiText(QStringLiteral("Boutons"), QStringLiteral("ok"), QStringLiteral("&Ok")), this),
        "Button1");
    Button2 = Named(new QPushButton(UiText(QStringLiteral("Boutons"), QStringLiteral("annuler"),
                                        QStringLiteral("&Annuler")),
                        this),
        "Button2");
    Button1->setDefault(true);

    auto *grid = new QGridLayout;
    grid->addWidget(Label2, 0, 0);
    grid->addWidget(Edit1, 0, 1, 1, 3);
    grid->addWidget(Label3, 1, 0);
    grid->addWidget(SpinEdit1, 1, 1);
    grid->addWidget(Label4, 2, 0);
    grid->addWidget(SpinEdit2, 2, 1);
    grid->addWidget(Label5, 2, 2);
    grid->addWidget(SpinEdit3, 2, 3);
    grid->addWidget(CheckBox2, 3, 0, 1, 2);
    grid->addWidget(CheckBox4, 3, 2, 1, 2);
    grid->addWidget(CheckBox1, 4, 0, 1, 2);
    grid->addWidget(CheckBox3, 4, 2, 1, 2);
    grid->addWidget(Label7, 5, 0);
    grid->addWidget(SpinEdit4, 5, 1);
    grid->addWidget(Label8, 5, 2);
    grid->addWidget(SpinEdit5, 5, 3);
    grid->addWidget(Label9, 6, 0);
    grid->addWidget(SpinEdit6, 6, 1);
    grid->addWidget(Label10, 6, 2, 1, 2);
    auto *buttons = new QHBoxLayout;
    // The stretch factor 1 lets the block notice take the spare width and keeps the two buttons at
    // the right.
    buttons->addWidget(Label11, 1);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label6);
    layout->addWidget(Label1);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    connect(CheckBox1, &QCheckBox::toggled, this, &TfRemplir::NumberingToggled);
    connect(CheckBox3, &QCheckBox::toggled, this, &TfRemplir::RandomToggled);
    // deb and fin are copied here, before accept() ends the dialog, because Options() takes the
    // line range from them and not from the spin boxes.
    connect(Button1, &QPushButton::clicked, this, [this] {
        deb = SpinEdit2->value();
        fin = SpinEdit3->value();
        ok = true;
        accept();
    });
    connect(Button2, &QPushButton::clicked, this, [this] {
        ok = false;
        reject();
    });
    // A new check box is unchecked and emits no toggled signal, so the handler is called by hand
    // to disable the numbering fields at first.
    NumberingToggled(false);
}

// Must run before each showing: it takes back the ok of the previous run and empties the text. The
// check boxes and the numbering values are left alone, so they carry over when the same dialog is
// shown again. The ranges are set before the values because QSpinBox clamps a value to its current
// range.
void TfRemplir::Prepare()
{
    ok = false;
    Edit1->clear();
    // The caret may stand after the last character of its line.
    SpinEdit1->setRange(1, std::max({largeurligne + 1, caretPosX, 1}));
    SpinEdit2->setRange(1, nbLigne > 0 ? nbLigne : 2);
    // A document without lines gets as many as asked; the proposal is one line.
    SpinEdit3->setRange(1, nbLigne > 0 ? nbLigne : kLignesDocumentVide);
    // The corners may come in either order and count from 0, while the fields count from 1. With
    // corners (7, 4) and (3, 2), the column is 4 and the lines go from 3 to 5.
    if (BlocSelectionne) {
        SpinEdit1->setValue(std::min(debutBloc.x(), finBloc.x()) + 1);
        SpinEdit2->setValue(std::min(debutBloc.y(), finBloc.y()) + 1);
        SpinEdit3->setValue(std::max(debutBloc.y(), finBloc.y()) + 1);
        Label11->setText(T("Label11", u"Un bloc est sélectionné. Ce dernier sera remplacé."));
    } else {
        SpinEdit1->setValue(caretPosX);
        SpinEdit2->setValue(caretposy);
        // With lines in the document, the proposal runs from the caret's line to the last one.
        // Without lines, the end equals the start.
        SpinEdit3->setValue(nbLigne > 0 ? SpinEdit3->maximum() : SpinEdit2->value());
        Label11->clear();
    }
}

// First and Last hold what the last click on Button1 stored, so call this after the dialog was
// accepted.
TFillOptions TfRemplir::Options() const
{
    TFillOptions options;
    options.Text = Edit1->text();
    options.Column = SpinEdit1->value();
    options.First = deb;
    options.Last = fin;
    options.AtLineEnd = CheckBox2->isChecked();
    options.SkipBlank = CheckBox4->isChecked();
    options.Numbering = CheckBox1->isChecked();
    // Random counts only together with numbering, whatever the state of CheckBox3.
    options.Random = options.Numbering && CheckBox3->isChecked();
    options.Start = SpinEdit4->value();
    options.Step = SpinEdit5->value();
    options.Digits = SpinEdit6->value();
    options.Block = BlocSelectionne;
    // The absolute value makes the width independent of the direction the block was drawn in:
    // corners at columns 7 and 3 give 4. It is computed even when Block is false.
    options.BlockWidth = std::abs(finBloc.x() - debutBloc.x());
    return options;
}

void TfRemplir::NumberingToggled(bool On)
{
    // Unchecking CheckBox3 runs RandomToggled(false) at once, which puts the start label back. It
    // comes before the loop, which then has the last word on what is disabled.
    if (!On)
        CheckBox3->setChecked(false);
    CheckBox3->setEnabled(On);
    for (QWidget *w : {static_cast<QWidget *>(Label7), static_cast<QWidget *>(SpinEdit4),
             static_cast<QWidget *>(Label8), static_cast<QWidget *>(SpinEdit5),
             static_cast<QWidget *>(Label9), static_cast<QWidget *>(SpinEdit6),
             static_cast<QWidget *>(Label10)})
        w->setEnabled(On);
    // The loop has just enabled the step along with the rest, so this call settles again whether
    // the step applies.
    if (On)
        RandomToggled(CheckBox3->isChecked());
}

// SpinEdit4 serves two purposes, the start number or the maximum of the random numbers, and its
// label follows the mode.
void TfRemplir::RandomToggled(bool On)
{
    Label7->setText(On ? T("Label7Maxi", u"Maxi :") : T("Label7", u"N° départ :"));
    // A step makes sense for a running number only, so it needs numbering on and random off.
    const bool step = CheckBox1->isChecked() && !On;
    Label8->setEnabled(step);
    SpinEdit5->setEnabled(step);
}
