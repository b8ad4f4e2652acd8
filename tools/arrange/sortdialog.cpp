/*
 * Asks how to sort the lines: ascending or descending, and on fields, on a stretch of each line or
 * on neither. CheckBox1 and CheckBox2 choose the key and switch each other off, so at most one
 * stays checked. Field numbers are gathered one by one in FKeys through AddField(), and
 * showEvent() empties that list along with ok. After the dialog closes, the caller tests ok and
 * reads Descending() and Keys(), which take their values from the widgets and FKeys.
 */
#include "tools/arrange/sortdialog.h"

#include "platform/core/uitext.h"
#include "tools/lines/lineprompts.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

const QString kForm = QStringLiteral("fTri");

QString T(const char *Key, const char16_t *BuiltIn)
{
    return UiText(kForm, QString::fromLatin1(Key), QString::fromUtf16(BuiltIn));
}

// Returns the widget with its own type, so one expression can create it, name it and store it.
template <class W> W *Named(W *Widget, const char *Name)
{
    Widget->setObjectName(QString::fromLatin1(Name));
    return Widget;
}

} // namespace

TTri::TTri(QWidget *Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("Tri"));
    setWindowTitle(T("Caption", u"Tri"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setModal(true);

    Label3 = Named(new QLabel(UiText(kForm, QStringLiteral("Label3"),
                                  QStringLiteral("Cet utilitaire vous permet de trier sur une ou "
                                                 "plusieurs colonnes le fichier texte. Cochez la "
                                                 "case \"Avec séparateur\", entrez le(s) "
                                                 "caractère(s) servant de séparateur et "
                                                 "sélectionnez un à un les champs faisant partie "
                                                 "du critère de tri.")),
                       this),
        "Label3");
    Label3->setWordWrap(true);

    // Both radio buttons have this box as parent, which is what makes Qt treat them as exclusive.
    // The ascending one is checked at the start so that an order is chosen from the beginning.
    RadioGroup1 = Named(new QGroupBox(T("RadioGroup1", u" Type de tri "), this), "RadioGroup1");
    Croissant = Named(new QRadioButton(T("Croissant", u"Croissant"), RadioGroup1), "Croissant");
    Decroissant
        = Named(new QRadioButton(T("Decroissant", u"Decroissant"), RadioGroup1), "Decroissant");
    Croissant->setChecked(true);
    auto *order = new QHBoxLayout(RadioGroup1);
    order->addWidget(Croissant);
    order->addWidget(Decroissant);

    GroupBox1 = Named(
        new QGroupBox(T("GroupBox1", u" Sur une ou plusieurs colonnes "), this), "GroupBox1");
    CheckBox1 = Named(new QCheckBox(T("CheckBox1", u"Avec séparateur :"), GroupBox1), "CheckBox1");
    Edit1 = Named(new QLineEdit(GroupBox1), "Edit1");
    Label1 = Named(new QLabel(T("Label1", u"Tri sur le champ :"), GroupBox1), "Label1");
    Edit2 = Named(new QSpinBox(GroupBox1), "Edit2");
    // Field numbers count from 1, so 0 cannot be entered.
    Edit2->setRange(1, 32000);
    Edit2->setValue(1);
    Button1 = Named(new QPushButton(QStringLiteral("->"), GroupBox1), "Button1");
    Button1->setToolTip(T("Button1Hint", u"Ajouter le champ"));
    // Push buttons in a QDialog are auto-default and would take over the Enter key when focused.
    // Turning that off here leaves BitBtn1 as the default button.
    Button1->setAutoDefault(false);
    Label2 = Named(new QLabel(GroupBox1), "Label2");
    auto *fields = new QGridLayout(GroupBox1);
    fields->addWidget(CheckBox1, 0, 0);
    fields->addWidget(Edit1, 0, 1, 1, 2);
    fields->addWidget(Label1, 1, 0);
    fields->addWidget(Edit2, 1, 1);
    fields->addWidget(Button1, 1, 2);
    fields->addWidget(Label2, 2, 0, 1, 3);

    GroupBox2 = Named(
        new QGroupBox(T("GroupBox2", u"A partir d'une position précise "), this), "GroupBox2");
    CheckBox2 = Named(
        new QCheckBox(T("CheckBox2", u"A partir de la position :"), GroupBox2), "CheckBox2");
    Edit3 = Named(new QSpinBox(GroupBox2), "Edit3");
    Edit3->setRange(1, 32000);
    Label4 = Named(new QLabel(T("Label4", u"Sur une longueur de :"), GroupBox2), "Label4");
    Edit4 = Named(new QSpinBox(GroupBox2), "Edit4");
    Edit4->setRange(1, 32000);
    Label5 = Named(new QLabel(T("Label5", u"caractères."), GroupBox2), "Label5");
    auto *stretch = new QGridLayout(GroupBox2);
    stretch->addWidget(CheckBox2, 0, 0);
    stretch->addWidget(Edit3, 0, 1);
    stretch->addWidget(Label4, 1, 0);
    stretch->addWidget(Edit4, 1, 1);
    stretch->addWidget(Label5, 1, 2);

    BitBtn1 = Named(new QPushButton(T("BitBtn1", u"&Trier"), this), "BitBtn1");
    BitBtn2 = Named(new QPushButton(UiText(QStringLiteral("Boutons"), QStringLiteral("annuler"),
                                        QStringLiteral("&Annuler")),
                        this),
        "BitBtn2");
    BitBtn1->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label3);
    layout->addWidget(RadioGroup1);
    layout->addWidget(GroupBox1);
    layout->addWidget(GroupBox2);
    layout->addLayout(buttons);

    connect(CheckBox1, &QCheckBox::toggled, this, &TTri::FieldSortToggled);
    connect(CheckBox2, &QCheckBox::toggled, this, &TTri::StretchSortToggled);
    // editingFinished comes when the field is left or Enter is pressed, and serves the reminder.
    // textChanged comes on each edit and keeps the sort button current while typing.
    connect(Edit1, &QLineEdit::editingFinished, this, &TTri::SeparatorLeft);
    connect(Edit1, &QLineEdit::textChanged, this, &TTri::UpdateSortButton);
    connect(Button1, &QPushButton::clicked, this, &TTri::AddField);
    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        ok = true;
        accept();
    });
    // Cancelling needs no change to ok, which showEvent() has already set to false.
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    // Both boxes start unchecked and emit nothing, so the handlers are called directly to disable
    // the two groups of fields and to set the first state of the sort button.
    FieldSortToggled(false);
    StretchSortToggled(false);
}

// The field list starts empty when the dialog appears, and its label is cleared with it so that
// the two agree. Fields added before showing would be lost. The check boxes, the separator and the
// numbers keep their values from one showing to the next.
void TTri::showEvent(QShowEvent *Event)
{
    ok = false;
    FKeys.clear();
    Label2->clear();
    QDialog::showEvent(Event);
}

bool TTri::Descending() const
{
    return Decroissant->isChecked();
}

// With neither box checked, the keys go back as TSortKeys builds them by default. FKeys is passed
// as it stands, so it is empty if no field was added.
TSortKeys TTri::Keys() const
{
    TSortKeys keys;
    if (CheckBox1->isChecked()) {
        keys.Kind = TSortKeys::Fields;
        keys.Separator = Edit1->text();
        keys.FieldNumbers = FKeys;
    } else if (CheckBox2->isChecked()) {
        keys.Kind = TSortKeys::Stretch;
        keys.Position = Edit3->value();
        keys.Length = Edit4->value();
    }
    return keys;
}

void TTri::FieldSortToggled(bool On)
{
    for (QWidget *w : {static_cast<QWidget *>(Edit1), static_cast<QWidget *>(Edit2),
             static_cast<QWidget *>(Label1), static_cast<QWidget *>(Button1),
             static_cast<QWidget *>(Label2)})
        w->setEnabled(On);
    // Unchecking the other box calls StretchSortToggled(false), which disables its fields and goes
    // no further, so the two handlers do not call each other endlessly.
    if (On)
        CheckBox2->setChecked(false);
    // Needed in both directions: checking the box without a separator blocks the sort, unchecking
    // it frees the sort again.
    UpdateSortButton();
}

void TTri::StretchSortToggled(bool On)
{
    for (QWidget *w : {static_cast<QWidget *>(Edit3), static_cast<QWidget *>(Edit4),
             static_cast<QWidget *>(Label4), static_cast<QWidget *>(Label5)})
        w->setEnabled(On);
    // If CheckBox1 was checked, this runs FieldSortToggled(false), which also refreshes the sort
    // button. That is why no refresh is made here.
    if (On)
        CheckBox1->setChecked(false);
}

void TTri::SeparatorLeft()
{
    // The reminder appears only when a field sort is chosen and its separator is still empty.
    if (!CheckBox1->isChecked() || !Edit1->text().isEmpty())
        return;
    LineInform(this, windowTitle(),
        UiText(QStringLiteral("Messages"), QStringLiteral("triSeparateur"),
            QStringLiteral("Saisissez le séparateur de colonnes :")));
    UpdateSortButton();
}

// The label is rewritten from the whole list rather than extended, so it shows what AddSortField()
// really left in FKeys.
void TTri::AddField()
{
    AddSortField(FKeys, Edit2->value());
    Label2->setText(SortFieldsText(FKeys));
    UpdateSortButton();
}

void TTri::UpdateSortButton()
{
    // Sorting is blocked in one case, a field sort with an empty separator. The text is not
    // trimmed, so a single space counts as a separator.
    BitBtn1->setEnabled(!CheckBox1->isChecked() || !Edit1->text().isEmpty());
}
