/*
 * Collects search criteria and replacements on three tabs and hands them over as one TExtraction.
 * The rows of the two lists hold the data, and the fields under a list edit only its current row:
 * adding creates an empty row, selecting one loads it into the fields, and applying writes the
 * fields back to its cells. Extraction, Enregistrer and the setters used by Ouvrir work on the
 * rows, so a change that was not applied is in none of their results. File choices and messages go
 * through the AskOpen, AskSave and Inform functions, and SetDefault moves the default button along
 * as the editing state changes.
 */
#include "tools/internal/extractordialog.h"

#include "platform/core/runtime.h"
#include "platform/core/savefile.h"
#include "platform/core/uitext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString kForm = QStringLiteral("fExtracteur");
// Upper bound of the spin boxes that Spin creates; each passes its own minimum.
constexpr int kMaxi = 999999;

QString Texte(const char *Key, const QString &BuiltIn)
{
    return UiText(kForm, QString::fromLatin1(Key), BuiltIn);
}

QString Bouton(const char *Key, const QString &BuiltIn)
{
    return UiText(QStringLiteral("Boutons"), QString::fromLatin1(Key), BuiltIn);
}

// Gives the widget back with its own type, so that it can be created, named and stored in one
// expression.
template <typename T> T *Named(T *Widget, const char *Name)
{
    Widget->setObjectName(QString::fromLatin1(Name));
    return Widget;
}

QPushButton *Button(QWidget *Parent, const char *Name, const QString &Text)
{
    auto *button = Named(new QPushButton(Text, Parent), Name);
    // Keeps QDialog from choosing a button for Enter by itself; SetDefault alone decides which one
    // it presses.
    button->setAutoDefault(false);
    return button;
}

QSpinBox *Spin(QWidget *Parent, const char *Name, int Minimum)
{
    auto *spin = Named(new QSpinBox(Parent), Name);
    // A new spin box holds 0, so setting the range also raises its value to Minimum.
    spin->setRange(Minimum, kMaxi);
    return spin;
}

QTreeWidget *List(QWidget *Parent, const char *Name, const QStringList &Columns)
{
    auto *list = Named(new QTreeWidget(Parent), Name);
    list->setColumnCount(int(Columns.size()));
    list->setHeaderLabels(Columns);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    return list;
}

QString SelectionHelp()
{
    return Texte("aideSelection1",
               QStringLiteral(
                   "Cet onglet vous permet de positionner tous vos critères de recherches."))
        + u'\n'
        + Texte("aideSelection2",
            QStringLiteral("Vous devez cliquez sur le bouton \"Ajouter\" pour ajouter un nouveau "
                           "critère."))
        + u'\n'
        + Texte("aideSelection3",
            QStringLiteral("Sélectionnez un critère de la liste pour le modifier."))
        + u'\n'
        + Texte("aideSelection4",
            QStringLiteral("Enfin, cliquez sur le bouton \"Appliquer\" pour appliquer "
                           "réellement vos modifications."));
}

QString FilterOf(bool Criteres)
{
    return Criteres
        ? Texte("filtreSel", QStringLiteral("Critères de sélection pour extraction (*.sel)"))
        : Texte("filtreRpl", QStringLiteral("Critères de remplacement pour extraction (*.rpl)"));
}

} // namespace

TfExtracteur2::TfExtracteur2(QWidget *Parent)
    : QDialog(Parent,
        Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
            | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("fExtracteur2"));
    setProperty("statusDump", true);
    Panel1 = Named(new QLabel(this), "Panel1");
    Panel1->setWordWrap(true);
    // Room for four lines of text, as many as SelectionHelp joins.
    Panel1->setMinimumHeight(4 * fontMetrics().height());
    Panel1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    PageControl1 = Named(new QTabWidget(this), "PageControl1");
    // The order of the tabs matters: TabChanged and the previous and next buttons use the indexes
    // 0, 1 and 2. The three pages are added before currentChanged is connected, because the first
    // addTab already emits it while the other pages' widgets do not exist yet.
    PageControl1->addTab(BuildSelection(), Texte("ongletSelection", QStringLiteral("Sélection")));
    PageControl1->addTab(BuildReplacement(), Texte("ongletRemplacer", QStringLiteral("Remplacer")));
    PageControl1->addTab(BuildOptions(), Texte("ongletTraitement", QStringLiteral("Traitement")));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Panel1);
    layout->addWidget(PageControl1);
    connect(PageControl1, &QTabWidget::currentChanged, this, &TfExtracteur2::TabChanged);
    // finished follows both accept and reject, so fermer becomes true however the dialog ends; ok
    // tells the two apart.
    connect(this, &QDialog::finished, this, [this] { fermer = true; });

    // A cancelled dialog answers an empty string, which Ouvrir and Enregistrer take as giving up.
    AskOpen = [this](const QString &Filter, const QString &Extension) {
        QFileDialog dialog(this, QString(), QString(), Filter);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setDefaultSuffix(Extension);
        return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
    };
    AskSave = [this](const QString &Filter, const QString &Extension) {
        QFileDialog dialog(this, QString(), QString(), Filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // A name typed without an extension receives this one: "liste" becomes "liste.sel" when
        // criteria are saved.
        dialog.setDefaultSuffix(Extension);
        return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
    };
    Inform = [this](const QString &Text) { QMessageBox::information(this, windowTitle(), Text); };
    // Called by hand, since the first tab became current before the signal was connected. It sets
    // the help text and the default button.
    TabChanged(0);
    ResetCritere(false);
}

QWidget *TfExtracteur2::BuildSelection()
{
    // Created without a parent; the tab widget takes the page over in addTab.
    auto *page = new QWidget;
    // The column order is shared with Appliquer1Click, LoadCritere, Extraction and SetCriteres,
    // which reach the cells by number from 0 to 7. A column added or moved here has to be followed
    // there.
    ListView1 = List(page, "ListView1",
        {Texte("colTexte", QStringLiteral("Texte")), Texte("colType", QStringLiteral("Type")),
            Texte("colSelection", QStringLiteral("Sélection")),
            Texte("colIndice", QStringLiteral("Indice")),
            Texte("colCondition", QStringLiteral("Condition")),
            Texte("colSeparateur", QStringLiteral("Séparateur")),
            Texte("colLongueur", QStringLiteral("Longueur")),
            Texte("colUneLigneSur", QStringLiteral("Une ligne sur"))});
    BtnAjouter1 = Button(page, "BtnAjouter1", Bouton("ajouter", QStringLiteral("&Ajouter")));
    BtnSupprimer1
        = Button(page, "BtnSupprimer1", Bouton("supprimer", QStringLiteral("&Supprimer")));
    BtnEnregistrer1
        = Button(page, "BtnEnregistrer1", Bouton("enregistrer", QStringLiteral("&Enregistrer")));
    BtnOuvrir1 = Button(page, "BtnOuvrir1", Bouton("ouvrir", QStringLiteral("&Ouvrir")));
    auto *listButtons = new QVBoxLayout;
    for (QPushButton *b : {BtnAjouter1, BtnSupprimer1, BtnEnregistrer1, BtnOuvrir1})
        listButtons->addWidget(b);
    listButtons->addStretch();
    auto *top = new QHBoxLayout;
    top->addWidget(ListView1, 1);
    top->addLayout(listButtons);

    GroupCritere
        = Named(new QGroupBox(Texte("GroupBox1", QStringLiteral("Critères de recherche ")), page),
            "GroupCritere");
    Edit1 = Named(new QLineEdit(GroupCritere), "Edit1");
    ComboBox1 = Named(new QComboBox(GroupCritere), "ComboBox1");
    // The position in this list serves as the type number: TypeChanged, SeparatorToggled and
    // Appliquer1Click test it directly, so the order of TypesCritere must agree with them.
    ComboBox1->addItems(TypesCritere());
    SpinEdit1 = Spin(GroupCritere, "SpinEdit1", 1);
    checkbox1 = Named(
        new QCheckBox(Texte("checkbox1", QStringLiteral("Avec Séparateur :")), GroupCritere),
        "checkbox1");
    Edit2 = Named(new QLineEdit(GroupCritere), "Edit2");
    SpinEdit4 = Spin(GroupCritere, "SpinEdit4", 1);
    SpinEdit3 = Spin(GroupCritere, "SpinEdit3", 1);
    LabelUneLigneSur = new QLabel(Texte("uneLigneSur", QStringLiteral("Une ligne sur :")));
    SpinEdit5 = Spin(GroupCritere, "SpinEdit5", 2);
    ComboBox2 = Named(new QComboBox(GroupCritere), "ComboBox2");
    // Index 1 is OU; LoadCritere and Appliquer1Click rely on it.
    ComboBox2->addItems({QStringLiteral("ET"), QStringLiteral("OU")});
    BtnAppliquer1
        = Button(GroupCritere, "BtnAppliquer1", Bouton("appliquer", QStringLiteral("&Appliquer")));
    auto *grid = new QGridLayout(GroupCritere);
    grid->addWidget(new QLabel(Texte("Label1", QStringLiteral("Texte à rechercher :"))), 0, 0);
    grid->addWidget(Edit1, 0, 1, 1, 3);
    grid->addWidget(new QLabel(Texte("Label2", QStringLiteral("Type de la recherche :"))), 1, 0);
    grid->addWidget(ComboBox1, 1, 1);
    grid->addWidget(new QLabel(Texte("Label3", QStringLiteral("A partir de la colonne :"))), 1, 2);
    grid->addWidget(SpinEdit1, 1, 3);
    grid->addWidget(checkbox1, 2, 0);
    grid->addWidget(Edit2, 2, 1);
    grid->addWidget(new QLabel(Texte("Label4", QStringLiteral("Position :"))), 2, 2);
    grid->addWidget(SpinEdit4, 2, 3);
    grid->addWidget(new QLabel(Texte("Label5", QStringLiteral("Sur une longueur de :"))), 3, 0);
    grid->addWidget(SpinEdit3, 3, 1);
    grid->addWidget(LabelUneLigneSur, 3, 2);
    grid->addWidget(SpinEdit5, 3, 3);
    grid->addWidget(new QLabel(Texte("Label6", QStringLiteral("Condition :"))), 4, 0);
    grid->addWidget(ComboBox2, 4, 1);
    grid->addWidget(BtnAppliquer1, 4, 3);

    BtnSuivant1 = Button(page, "BtnSuivant1", Bouton("suivant", QStringLiteral("&Suivant >")));
    BtnAnnuler1 = Button(page, "BtnAnnuler1", Bouton("annuler", QStringLiteral("&Annuler")));
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(BtnSuivant1);
    bottom->addWidget(BtnAnnuler1);
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(top);
    layout->addWidget(GroupCritere);
    layout->addLayout(bottom);

    connect(BtnAjouter1, &QPushButton::clicked, this, &TfExtracteur2::Ajouter1Click);
    connect(BtnSupprimer1, &QPushButton::clicked, this, &TfExtracteur2::Supprimer1Click);
    connect(BtnAppliquer1, &QPushButton::clicked, this, &TfExtracteur2::Appliquer1Click);
    connect(BtnEnregistrer1, &QPushButton::clicked, this, [this] { Enregistrer(true); });
    connect(BtnOuvrir1, &QPushButton::clicked, this, [this] { Ouvrir(true); });
    connect(BtnSuivant1, &QPushButton::clicked, this, [this] { PageControl1->setCurrentIndex(1); });
    connect(BtnAnnuler1, &QPushButton::clicked, this, &QDialog::reject);
    // These connections come after the widgets are created, as the handlers read several of them
    // at once.
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, &TfExtracteur2::TypeChanged);
    connect(checkbox1, &QCheckBox::toggled, this, &TfExtracteur2::SeparatorToggled);
    // The item is null when no row is current any more; LoadCritere then closes the editing group.
    connect(ListView1, &QTreeWidget::currentItemChanged, this,
        [this](QTreeWidgetItem *Item) { LoadCritere(Item); });
    return page;
}

QWidget *TfExtracteur2::BuildReplacement()
{
    auto *page = new QWidget;
    // Column 0 is the text and column 1 the column number, as Appliquer2Click writes them and
    // LoadRemplacement reads them.
    ListView2 = List(page, "ListView2",
        {Texte("colRemplacerPar", QStringLiteral("Remplacer par")),
            Texte("colColonne", QStringLiteral("Colonne"))});
    BtnAjouter2 = Button(page, "BtnAjouter2", Bouton("ajouter", QStringLiteral("&Ajouter")));
    BtnSupprimer2
        = Button(page, "BtnSupprimer2", Bouton("supprimer", QStringLiteral("&Supprimer")));
    BtnEnregistrer2
        = Button(page, "BtnEnregistrer2", Bouton("enregistrer", QStringLiteral("&Enregistrer")));
    BtnOuvrir2 = Button(page, "BtnOuvrir2", Bouton("ouvrir", QStringLiteral("&Ouvrir")));
    auto *listButtons = new QVBoxLayout;
    for (QPushButton *b : {BtnAjouter2, BtnSupprimer2, BtnEnregistrer2, BtnOuvrir2})
        listButtons->addWidget(b);
    listButtons->addStretch();
    auto *top = new QHBoxLayout;
    top->addWidget(ListView2, 1);
    top->addLayout(listButtons);

    GroupRemplacement = Named(new QGroupBox(page), "GroupRemplacement");
    Edit3 = Named(new QLineEdit(GroupRemplacement), "Edit3");
    SpinEdit2 = Spin(GroupRemplacement, "SpinEdit2", 1);
    BtnAppliquer2 = Button(
        GroupRemplacement, "BtnAppliquer2", Bouton("appliquer", QStringLiteral("&Appliquer")));
    auto *grid = new QGridLayout(GroupRemplacement);
    grid->addWidget(new QLabel(Texte("Label7", QStringLiteral("Remplacer par :"))), 0, 0);
    grid->addWidget(Edit3, 0, 1);
    grid->addWidget(new QLabel(Texte("Label8", QStringLiteral("à partir de la colonne :"))), 1, 0);
    grid->addWidget(SpinEdit2, 1, 1);
    grid->addWidget(BtnAppliquer2, 1, 2);
    // Nothing can be typed until a row is added or selected.
    GroupRemplacement->setEnabled(false);

    BtnPrecedent2
        = Button(page, "BtnPrecedent2", Bouton("precedent", QStringLiteral("< &Précédent")));
    BtnSuivant2 = Button(page, "BtnSuivant2", Bouton("suivant", QStringLiteral("&Suivant >")));
    BtnAnnuler2 = Button(page, "BtnAnnuler2", Bouton("annuler", QStringLiteral("&Annuler")));
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(BtnPrecedent2);
    bottom->addWidget(BtnSuivant2);
    bottom->addWidget(BtnAnnuler2);
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(top);
    layout->addWidget(GroupRemplacement);
    layout->addLayout(bottom);

    connect(BtnAjouter2, &QPushButton::clicked, this, &TfExtracteur2::Ajouter2Click);
    connect(BtnSupprimer2, &QPushButton::clicked, this, &TfExtracteur2::Supprimer2Click);
    connect(BtnAppliquer2, &QPushButton::clicked, this, &TfExtracteur2::Appliquer2Click);
    connect(BtnEnregistrer2, &QPushButton::clicked, this, [this] { Enregistrer(false); });
    connect(BtnOuvrir2, &QPushButton::clicked, this, [this] { Ouvrir(false); });
    connect(
        BtnPrecedent2, &QPushButton::clicked, this, [this] { PageControl1->setCurrentIndex(0); });
    connect(BtnSuivant2, &QPushButton::clicked, this, [this] { PageControl1->setCurrentIndex(2); });
    connect(BtnAnnuler2, &QPushButton::clicked, this, &QDialog::reject);
    connect(ListView2, &QTreeWidget::currentItemChanged, this,
        [this](QTreeWidgetItem *Item) { LoadRemplacement(Item); });
    return page;
}

QWidget *TfExtracteur2::BuildOptions()
{
    auto *page = new QWidget;
    checkbox3 = Named(
        new QCheckBox(
            Texte("checkbox3", QStringLiteral("Différencier les minuscules/majuscules")), page),
        "checkbox3");
    auto *group = Named(
        new QGroupBox(Texte("RadioGroup1", QStringLiteral("Résultat")), page), "RadioGroup1");
    // Both radio buttons have the group box as parent, which makes them exclusive; checking one is
    // enough to settle the choice, and Extraction reads RadioInitial only.
    RadioNouveau = Named(
        new QRadioButton(
            Texte("resultatNouveau", QStringLiteral("Résultat dans un nouveau fichier")), group),
        "RadioNouveau");
    RadioInitial = Named(
        new QRadioButton(
            Texte("resultatInitial", QStringLiteral("Résultat dans le fichier initial")), group),
        "RadioInitial");
    RadioNouveau->setChecked(true);
    auto *radios = new QVBoxLayout(group);
    radios->addWidget(RadioNouveau);
    radios->addWidget(RadioInitial);

    BtnPrecedent3
        = Button(page, "BtnPrecedent3", Bouton("precedent", QStringLiteral("< &Précédent")));
    BtnOk = Button(page, "BtnOk", Bouton("ok", QStringLiteral("&Ok")));
    BtnAnnuler3 = Button(page, "BtnAnnuler3", Bouton("annuler", QStringLiteral("&Annuler")));
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(BtnPrecedent3);
    bottom->addWidget(BtnOk);
    bottom->addWidget(BtnAnnuler3);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(checkbox3);
    layout->addWidget(group);
    layout->addStretch();
    layout->addLayout(bottom);

    connect(
        BtnPrecedent3, &QPushButton::clicked, this, [this] { PageControl1->setCurrentIndex(1); });
    connect(BtnOk, &QPushButton::clicked, this, &TfExtracteur2::OkClick);
    connect(BtnAnnuler3, &QPushButton::clicked, this, &QDialog::reject);
    return page;
}

// Prepares the dialog at its first display only. The "shown" property remembers that it was done;
// without it, showing the dialog again would reset the two flags and add another empty criterion.
void TfExtracteur2::showEvent(QShowEvent *Event)
{
    QDialog::showEvent(Event);
    if (property("shown").toBool())
        return;
    setProperty("shown", true);
    PageControl1->setCurrentIndex(0);
    fermer = false;
    ok = false;
    // Opens with a new criterion ready to fill in, which also takes up selText and caretX, so
    // these have to be set before the dialog is shown.
    Ajouter1Click();
}

void TfExtracteur2::TabChanged(int Index)
{
    if (Index == 0)
        Panel1->setText(SelectionHelp());
    else if (Index == 1)
        Panel1->setText(Texte("aideRemplacer",
            QStringLiteral("Cet onglet vous permet de positionner éventuellement les "
                           "modifications que vous souhaitez réaliser sur les lignes impactées "
                           "par vos critères de recherche ou sur tout le fichier si vous n'avez "
                           "pas de critères de recherche.")));
    else
        Panel1->setText(Texte("aideTraitement",
            QStringLiteral("Cet onglet vous permet de configurer les options du traitement.")));
    // While a row is open for editing, Enter applies it; otherwise Enter goes on to the next tab.
    // The enabled state of the group box tells which case holds.
    if (Index == 0)
        SetDefault(GroupCritere->isEnabled() ? BtnAppliquer1 : BtnSuivant1);
    else if (Index == 1)
        SetDefault(GroupRemplacement->isEnabled() ? BtnAppliquer2 : BtnSuivant2);
    else
        SetDefault(BtnOk);
}

// Makes Target the button that Enter presses and takes that role from the others, on the hidden
// pages too. The focus moves to it only when it is not in a usable field.
void TfExtracteur2::SetDefault(QPushButton *Target)
{
    for (QPushButton *b : findChildren<QPushButton *>())
        b->setDefault(b == Target);
    // A disabled button can be marked as default but cannot take the focus.
    if (!Target->isEnabled())
        return;
    // Enter reaches the default button from a field; from a button only when it is the one
    // focused.
    QWidget *focus = focusWidget();
    // A field that is enabled and on the visible page keeps the focus, so typing is not
    // interrupted. A focused button gives it up, as does a field of a page that has just been
    // hidden.
    if (!focus || qobject_cast<QPushButton *>(focus) || !focus->isEnabled()
        || !focus->isVisibleTo(this))
        Target->setFocus();
}

// Enables the fields that the chosen type needs. Types 6 and 7 work with a length instead of a
// text, and the length can be entered only without a separator. Type 8 shows the "one line in"
// number and takes neither branch, so Edit1 and SpinEdit3 keep the state they had.
void TfExtracteur2::TypeChanged()
{
    const int type = ComboBox1->currentIndex();
    const bool length = type == 6 || type == 7;
    const bool every = type == 8;
    if (length) {
        SpinEdit3->setEnabled(!checkbox1->isChecked());
        Edit1->setEnabled(false);
    } else if (!every) {
        Edit1->setEnabled(true);
        SpinEdit3->setEnabled(false);
    }
    LabelUneLigneSur->setVisible(every);
    SpinEdit5->setVisible(every);
    SpinEdit5->setEnabled(every);
}

void TfExtracteur2::SeparatorToggled()
{
    const bool on = checkbox1->isChecked();
    Edit2->setEnabled(on);
    SpinEdit4->setEnabled(on);
    const int type = ComboBox1->currentIndex();
    // Same condition as in TypeChanged, so the length field ends up right whichever of the two
    // controls changed last.
    SpinEdit3->setEnabled(!on && (type == 6 || type == 7));
}

// Empties the criterion fields and opens or closes their group. The spin boxes go back to their
// own minimum, which is 2 for SpinEdit5 and 1 for the others.
void TfExtracteur2::ResetCritere(bool Enabled)
{
    Edit1->clear();
    ComboBox1->setCurrentIndex(0);
    SpinEdit1->setValue(SpinEdit1->minimum());
    SpinEdit3->setValue(SpinEdit3->minimum());
    SpinEdit4->setValue(SpinEdit4->minimum());
    SpinEdit5->setValue(SpinEdit5->minimum());
    Edit2->clear();
    checkbox1->setChecked(false);
    ComboBox2->setCurrentIndex(0);
    GroupCritere->setEnabled(Enabled);
    // Called explicitly because Qt emits no change signal when the index was already 0 or the box
    // already unchecked, and the enabled states would then stay as they were.
    TypeChanged();
    SeparatorToggled();
}

void TfExtracteur2::Ajouter1Click()
{
    auto *item = new QTreeWidgetItem(ListView1, QStringList(8, QString()));
    // Selecting the row runs LoadCritere, which fills the fields from its empty cells. The reset
    // and the proposed text must therefore come after it, or they would be overwritten.
    ListView1->setCurrentItem(item);
    // Adding and going on stay disabled until the criterion is applied, a row is deleted or a
    // criteria file is opened, so empty rows do not pile up.
    BtnAjouter1->setEnabled(false);
    BtnSuivant1->setEnabled(false);
    ResetCritere(true);
    if (!selText.isEmpty())
        Edit1->setText(selText);
    // Works back from the caret to the column where the selection starts: caretX = 12 with a
    // selText of 3 characters gives 12 - 3 + 1 = 10. Without a selection it is caretX + 1, and the
    // result never falls below 1.
    SpinEdit1->setValue(std::max(1, caretX - int(selText.size()) + 1));
    Edit1->setFocus();
    SetDefault(BtnAppliquer1);
}

void TfExtracteur2::Appliquer1Click()
{
    QTreeWidgetItem *item = ListView1->currentItem();
    const int type = ComboBox1->currentIndex();
    // Types 0 to 5 search for a text, so a blank one is refused, spaces alone included. With a
    // separator the text may stay empty. The fields and the row are left as they are, so the user
    // can correct the entry.
    if (!checkbox1->isChecked() && type <= 5 && Trim(Edit1->text()).isEmpty()) {
        Report(UiText(QStringLiteral("Messages"), QStringLiteral("saisieChaine"),
            QStringLiteral("Saisissez une chaîne de caractères.")));
        return;
    }
    if (!item)
        return;
    // One cell holds the position for both modes, and column 2 tells how to read it. With the box
    // checked, SpinEdit4 = 3 and SpinEdit1 = 10, the row stores "S" and "3"; the 10 is not kept.
    const bool champ = checkbox1->isChecked();
    item->setText(0, Edit1->text());
    item->setText(1, ComboBox1->currentText());
    item->setText(2, champ ? QStringLiteral("S") : QStringLiteral("C"));
    item->setText(3, QString::number(champ ? SpinEdit4->value() : SpinEdit1->value()));
    item->setText(4, ComboBox2->currentIndex() == 1 ? QStringLiteral("OU") : QStringLiteral("ET"));
    item->setText(5, Edit2->text());
    item->setText(6, QString::number(SpinEdit3->value()));
    item->setText(7, QString::number(SpinEdit5->value()));
    // Only after the cells are written, since it clears the fields they are taken from.
    ResetCritere(false);
    BtnAjouter1->setEnabled(true);
    // Enabled before SetDefault and setFocus, as a disabled button would not receive the focus.
    BtnSuivant1->setEnabled(true);
    SetDefault(BtnSuivant1);
    BtnSuivant1->setFocus();
}

void TfExtracteur2::Supprimer1Click()
{
    // Deleting an item takes it out of its list, and deleting null does nothing, so no test for a
    // current row is needed.
    delete ListView1->currentItem();
    // A row removed while it was being edited leaves nothing to apply.
    BtnAjouter1->setEnabled(true);
    BtnSuivant1->setEnabled(true);
}

void TfExtracteur2::LoadCritere(QTreeWidgetItem *Item)
{
    // No current row, for instance after the last one was deleted: the fields are emptied and
    // closed.
    if (!Item) {
        ResetCritere(false);
        return;
    }
    // An empty or unknown type gives -1, which falls back to the first entry.
    const int type = int(TypesCritere().indexOf(Item->text(1)));
    ComboBox1->setCurrentIndex(std::max(type, 0));
    Edit1->setText(Item->text(0));
    const bool champ = Item->text(2) == u"S";
    checkbox1->setChecked(champ);
    // A cell that is not a number, or one below 1, counts as 1.
    const int indice = std::max(StrToIntDef(Item->text(3), 1), 1);
    // Mirrors Appliquer1Click: "S" puts the number in the separator position, other values put it
    // in the column.
    if (champ)
        SpinEdit4->setValue(indice);
    else
        SpinEdit1->setValue(indice);
    // The fallbacks for unreadable cells, 1 here and 2 below, are the minimums of the two spin
    // boxes.
    SpinEdit3->setValue(StrToIntDef(Item->text(6), 1));
    SpinEdit5->setValue(StrToIntDef(Item->text(7), 2));
    ComboBox2->setCurrentIndex(Item->text(4) == u"OU" ? 1 : 0);
    Edit2->setText(Item->text(5));
    GroupCritere->setEnabled(true);
    // Needed even though the widgets were just set, because an unchanged index or check state
    // emits no signal.
    TypeChanged();
    SeparatorToggled();
    SetDefault(BtnAppliquer1);
}

// Unlike Ajouter1Click, this leaves the add button enabled, so a further row can be added before
// the current one is applied.
void TfExtracteur2::Ajouter2Click()
{
    auto *item = new QTreeWidgetItem(ListView2, QStringList(2, QString()));
    ListView2->setCurrentItem(item);
    Edit3->clear();
    SpinEdit2->setValue(SpinEdit2->minimum());
    GroupRemplacement->setEnabled(true);
    Edit3->setFocus();
    SetDefault(BtnAppliquer2);
}

void TfExtracteur2::Appliquer2Click()
{
    // Without a current row nothing is stored, but the group is closed all the same. An empty text
    // is accepted, unlike in Appliquer1Click.
    if (QTreeWidgetItem *item = ListView2->currentItem()) {
        item->setText(0, Edit3->text());
        item->setText(1, QString::number(SpinEdit2->value()));
    }
    GroupRemplacement->setEnabled(false);
    SetDefault(BtnSuivant2);
    BtnSuivant2->setFocus();
}

void TfExtracteur2::Supprimer2Click()
{
    // Does nothing without a current row. LoadRemplacement follows the change of current row, so
    // the fields show the new one or are closed when none is left.
    delete ListView2->currentItem();
}

void TfExtracteur2::LoadRemplacement(QTreeWidgetItem *Item)
{
    if (!Item) {
        GroupRemplacement->setEnabled(false);
        return;
    }
    Edit3->setText(Item->text(0));
    // Column numbers start at 1; a cell that is empty or not a number gives 1.
    SpinEdit2->setValue(std::max(StrToIntDef(Item->text(1), 1), 1));
    GroupRemplacement->setEnabled(true);
    SetDefault(BtnAppliquer2);
}

void TfExtracteur2::OkClick()
{
    // One row in either list is enough: criteria may come without replacements and replacements
    // without criteria. With both lists empty the dialog stays open and returns to the first tab.
    if (ListView1->topLevelItemCount() > 0 || ListView2->topLevelItemCount() > 0) {
        // Set before accept, so that it already holds when the finished signal goes out.
        ok = true;
        accept();
        return;
    }
    Report(UiText(QStringLiteral("Messages"), QStringLiteral("saisirRemplacement"),
        QStringLiteral("Saisissez le texte de remplacement.")));
    PageControl1->setCurrentIndex(0);
}

// Copies the rows in list order and the cells as plain strings, without converting the numbers.
TExtraction TfExtracteur2::Extraction() const
{
    TExtraction e;
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *r = ListView1->topLevelItem(i);
        // The values are matched by position, so this order must be that of the columns and of the
        // TCritere members.
        e.Criteres.append({r->text(0), r->text(1), r->text(2), r->text(3), r->text(4), r->text(5),
            r->text(6), r->text(7)});
    }
    for (int i = 0; i < ListView2->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *r = ListView2->topLevelItem(i);
        e.Remplacements.append({r->text(0), r->text(1)});
    }
    e.Casse = checkbox3->isChecked();
    e.FichierInitial = RadioInitial->isChecked();
    return e;
}

void TfExtracteur2::SetCriteres(const QList<TCritere> &Rows)
{
    ListView1->clear();
    // Passing the list to the constructor appends the item and gives the list its ownership.
    for (const TCritere &c : Rows)
        new QTreeWidgetItem(ListView1,
            {c.Texte, c.Type, c.Selection, c.Indice, c.Condition, c.Separateur, c.Longueur,
                c.UneLigneSur});
    ListView1->setCurrentItem(nullptr);
    // Called even though no row is selected: when none was current before, setCurrentItem emits
    // nothing and the fields would keep their old content.
    ResetCritere(false);
}

void TfExtracteur2::SetRemplacements(const QList<TRemplacement> &Rows)
{
    ListView2->clear();
    for (const TRemplacement &r : Rows)
        new QTreeWidgetItem(ListView2, {r.Texte, r.Colonne});
    ListView2->setCurrentItem(nullptr);
    GroupRemplacement->setEnabled(false);
}

// Saves one of the two lists, the criteria when Criteres is true and the replacements otherwise,
// each with its own extension.
void TfExtracteur2::Enregistrer(bool Criteres)
{
    const QString path = AskSave(FilterOf(Criteres), Criteres ? u"sel"_qs : u"rpl"_qs);
    if (path.isEmpty())
        return;
    // Taken from the rows, so fields that were typed but not applied are not in the file.
    const TExtraction e = Extraction();
    QString error;
    // A failed save is only reported; the lists stay as they are and the user can try another
    // place.
    if (!SaveBytesSafely(path,
            Criteres ? EcrireCriteres(e.Criteres) : EcrireRemplacements(e.Remplacements), &error))
        Report(Texte("ecritureImpossible", QStringLiteral("« $1 » n'a pas pu être enregistré : $2"))
                   .replace(u"$1"_qs, path)
                   .replace(u"$2"_qs, error));
}

// Replaces the whole content of one list by that of a file. Both failure checks come before the
// list is touched, so a file that cannot be read leaves the current rows in place.
void TfExtracteur2::Ouvrir(bool Criteres)
{
    const QString path = AskOpen(FilterOf(Criteres), Criteres ? u"sel"_qs : u"rpl"_qs);
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        Report(Texte("lectureImpossible", QStringLiteral("« $1 » n'a pas pu être lu : $2"))
                   .replace(u"$1"_qs, path)
                   .replace(u"$2"_qs, file.errorString()));
        return;
    }
    const QByteArray bytes = file.readAll();
    // readAll returns what it could read even when it fails part way, so the error state has to be
    // checked before the bytes are used.
    if (file.error() != QFileDevice::NoError) {
        Report(Texte("lectureImpossible", QStringLiteral("« $1 » n'a pas pu être lu : $2"))
                   .replace(u"$1"_qs, path)
                   .replace(u"$2"_qs, file.errorString()));
        return;
    }
    if (Criteres) {
        SetCriteres(LireCriteres(bytes));
        // A criterion being added disappeared with the old rows, so the buttons that Ajouter1Click
        // had disabled are released here.
        BtnAjouter1->setEnabled(true);
        BtnSuivant1->setEnabled(true);
        SetDefault(BtnSuivant1);
    } else {
        SetRemplacements(LireRemplacements(bytes));
    }
}

void TfExtracteur2::Report(const QString &Text)
{
    // The function can be left empty, and the message is then dropped instead of raising an
    // exception.
    if (Inform)
        Inform(Text);
}

QString TfExtracteur2::StatusLines() const
{
    if (!isVisible())
        return QString();
    // Cells are joined by commas and rows by bars: two replacements "x" at 3 and "y" at 5 give
    // "x,3|y,5".
    auto rows = [](const QTreeWidget *List) {
        QStringList out;
        for (int i = 0; i < List->topLevelItemCount(); ++i) {
            QStringList cells;
            for (int c = 0; c < List->columnCount(); ++c)
                cells << List->topLevelItem(i)->text(c);
            out << cells.join(u',');
        }
        return out.join(u'|');
    };
    QString text = QStringLiteral("extracteur.tab=%1\n").arg(PageControl1->currentIndex());
    text += QStringLiteral("extracteur.criteres=%1\n").arg(rows(ListView1));
    text += QStringLiteral("extracteur.remplacements=%1\n").arg(rows(ListView2));
    // 1 while the criterion fields are open for editing, 0 once they are applied or closed.
    text += QStringLiteral("extracteur.edition=%1\n").arg(GroupCritere->isEnabled() ? 1 : 0);
    return text;
}
