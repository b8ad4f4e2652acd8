// The settings dialog's user tools page: the visible list of captions and the hidden list of
// records (the ten values of a tool joined by ";"), the chosen tool's fields, the buttons that
// add, remove, move and validate, and the menus that put placeholders in the fields. Nothing
// reaches "menu.cfg" before OK.

#include "app/settings/configuration.h"

#include "app/settings/shortcuttext.h"
#include "platform/gui/folderdialog.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Separates the caption from the shortcut inside the first value of a record, as in
// "Build#yrk#F9".
const QString kYrk = u"#yrk#"_s;

// Some fields sit inside a row widget together with a button. The label is tied to the field
// itself, so that its mnemonic moves the focus there and not to the surrounding row.
QLabel *FieldLabel(const QString &text, QWidget *buddy)
{
    auto *label = new QLabel(text);
    label->setBuddy(buddy);
    return label;
}

} // namespace

// Builds the page without a parent, so the caller has to place it. The other methods find most
// fields by object name from the dialog, so the names given here must match theirs, and the page
// must already belong to the dialog when they run.
QWidget *TfConfiguration::PageOutilsUtilisateur()
{
    auto *page = new QWidget;
    auto *layout = new QHBoxLayout(page);
    auto *left = new QVBoxLayout;
    FTools = new QListWidget;
    FTools->setObjectName(u"ListBox5"_s);
    left->addWidget(FTools, 1);
    auto *moves = new QHBoxLayout;
    // Each entry pairs an object name and a caption with the method to run.
    for (const auto &[name, text, click] :
        {std::tuple {"Button33", U("monter", u"Monter"), &TfConfiguration::Button33Click},
            std::tuple {
                "Button34", U("descendre", u"Descendre"), &TfConfiguration::Button34Click}}) {
        auto *b = new QPushButton(text);
        b->setObjectName(QString::fromLatin1(name));
        // The init-capture copies the member pointer, because C++17 does not let a lambda capture
        // a structured binding directly.
        connect(b, &QPushButton::clicked, this, [this, click = click] { (this->*click)(); });
        moves->addWidget(b);
    }
    left->addLayout(moves);
    auto *listButtons = new QHBoxLayout;
    for (const auto &[name, text, click] :
        {std::tuple {"btnAjouterOutil", U("ajouter", u"&Ajouter"), &TfConfiguration::Button17Click},
            std::tuple {"btnSupprimerOutil", U("supprimer", u"&Supprimer"),
                &TfConfiguration::Button19Click},
            std::tuple {"btnToutSupprimerOutil", U("toutSupprimer", u"&Tout supprimer"),
                &TfConfiguration::Button20Click}}) {
        auto *b = new QPushButton(text);
        b->setObjectName(QString::fromLatin1(name));
        connect(b, &QPushButton::clicked, this, [this, click = click] { (this->*click)(); });
        listButtons->addWidget(b);
    }
    left->addLayout(listButtons);
    layout->addLayout(left, 1);
    // The row is -1 when the list loses its current item; there is no record to show then, and the
    // fields are left alone.
    connect(FTools, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            AfficherOutil(row);
    });

    auto *tool = new QWidget;
    tool->setObjectName(u"pnlOutil"_s);
    auto *form = new QFormLayout(tool);
    form->addRow(L("libCaption", u"Libellé :"), Edit("edtOutilLibelle"));
    QLineEdit *program = Edit("edtOutilExecutable");
    // The menu entries write into this same line edit, so it is created first and passed both to
    // the menu and to the row that holds it.
    form->addRow(FieldLabel(L("libExecutable", u"Exécutable :"), program),
        ToolSideButton(program, "btnMenuExecutable", ToolProgramMenu(program)));
    QLineEdit *parameters = Edit("edtOutilParametres");
    form->addRow(FieldLabel(L("libParametres", u"Paramètre(s) :"), parameters),
        ToolSideButton(parameters, "btnMenuParametres", ToolParameterMenu(parameters)));
    QLineEdit *env = Edit("edtOutilVarEnv");
    auto *envRow = new QWidget;
    auto *envLayout = new QHBoxLayout(envRow);
    envLayout->setContentsMargins(0, 0, 0, 0);
    envLayout->addWidget(env, 1);
    auto *envButton = new QToolButton;
    envButton->setObjectName(u"btnVarEnv"_s);
    envButton->setText(u"..."_s);
    connect(envButton, &QToolButton::clicked, this, [this, env] {
        // The chooser gets the folder of the current value only if the value is not blank and that
        // folder exists; otherwise an empty folder is passed.
        const QString value = env->text();
        const QString dir = QFileInfo(value).path();
        const QString file = Dialogs.ChooseFile(QString(),
            !value.trimmed().isEmpty() && QDir(dir).exists() ? dir : QString(),
            U("filtreEnv", u"Fichiers ENV (*.env)"), QString());
        // An empty result leaves the field as it was. On Windows, "C:/x/a.env" is entered with
        // backslashes.
        if (!file.isEmpty())
            env->setText(QDir::toNativeSeparators(file));
    });
    envLayout->addWidget(envButton);
    form->addRow(FieldLabel(L("libVarEnv", u"Variables env. :"), env), envRow);
    QLineEdit *folder = Edit("edtOutilRepCourant");
    form->addRow(FieldLabel(L("libDemarrerDans", u"Démarrer dans :"), folder),
        ToolSideButton(folder, "btnMenuRepCourant", ToolFolderMenu(folder)));
    auto *shortcut = new QKeySequenceEdit;
    shortcut->setObjectName(u"HotKeyOutil"_s);
    // QKeySequenceEdit shows its hint through a QLineEdit of its own, which is reached as a child
    // in order to blank the hint.
    for (QLineEdit *inner : shortcut->findChildren<QLineEdit *>())
        inner->setPlaceholderText(QString());
    form->addRow(L("libRaccourci", u"Raccourci :"), shortcut);
    form->addRow(
        Check("chkOutilSauvegarde", L("libSauvegarderFichier", u"Sauvegarder le fichier")));
    form->addRow(Check("chkOutilFenetre", L("libAfficherFenetre", u"Afficher la fenêtre")));
    form->addRow(Check("chkOutilRafraichir", L("libRafraichirHTML", u"Rafraîchir visu HTML")));
    // This box and the output format are kept as members because UpdateEnabled ties the second to
    // the first.
    FRecupererResultat
        = Check("chkOutilRecupRes", L("libRecupererResultat", u"Récupérer le résultat"));
    form->addRow(FRecupererResultat);
    FFormatSortie = Edit("edtOutilFormatSortie");
    FFormatSortieLabel = FieldLabel(L("libFormatSortie", u"Format de sortie"), FFormatSortie);
    FFormatSortieLabel->setObjectName(u"lblFormatSortie"_s);
    form->addRow(FFormatSortieLabel, FFormatSortie);
    auto *valider = new QPushButton(U("valider", u"Valider"));
    valider->setObjectName(u"btnValiderOutil"_s);
    // Until this button is pressed, edits live only in the fields: choosing another row runs
    // AfficherOutil, which overwrites them with that tool's record.
    connect(valider, &QPushButton::clicked, this, [this] { Button22Click(); });
    form->addRow(valider);
    // Nothing to edit until a tool is chosen.
    for (QWidget *w : tool->findChildren<QWidget *>())
        if (w != FFormatSortieLabel && w != FFormatSortie)
            w->setEnabled(false);
    layout->addWidget(tool, 1);
    return page;
}

// Puts the field and a ">" button side by side in one widget, so a form row can hold both. The
// margins are zero to keep the field in line with the plain ones. setMenu does not take ownership
// of the menu, which belongs to the dialog as created by the three menu methods.
QWidget *TfConfiguration::ToolSideButton(QLineEdit *edit, const char *name, QMenu *menu)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(edit, 1);
    auto *button = new QToolButton;
    button->setObjectName(QString::fromLatin1(name));
    button->setText(u">"_s);
    button->setMenu(menu);
    // A plain click opens the menu; the button has no action of its own.
    button->setPopupMode(QToolButton::InstantPopup);
    layout->addWidget(button);
    return row;
}

// Every choice here replaces the whole field, since a tool has a single program; ToolParameterMenu
// appends instead.
QMenu *TfConfiguration::ToolProgramMenu(QLineEdit *edit)
{
    auto *menu = new QMenu(this);
    menu->setObjectName(u"pmemExecutable"_s);
    menu->addAction(U("rechercheExecutable", u"Recherche de l'exécutable..."), this, [this, edit] {
        // The search starts from the folder of the program already entered, and an empty result
        // changes nothing.
        const QString file = Dialogs.ChooseFile(QString(), QFileInfo(edit->text()).path(),
            U("filtreTous", u"Tous les fichiers (*)"), QString());
        if (!file.isEmpty())
            edit->setText(file);
    });
    // Makes a slot for a fixed text. The text is captured by copy because the slot runs long after
    // this method has returned.
    const auto set
        = [edit](const QString &value) { return [edit, value] { edit->setText(value); }; };
    menu->addAction(
        U("lancerFichier", u"Lancer le fichier ouvert sous Korvex"), this, set(u"$NomFic"_s));
    menu->addAction(
        U("lancerFichierSansExt", u"Lancer le fichier ouvert sous Korvex sans l'extension"), this,
        set(u"$SansExt"_s));
    menu->addAction(
        U("lancerVisualiseur", u"Lancer le fichier ouvert sous Korvex dans le visualiseur HTML"),
        this, set(u"$VisualiseurHTML"_s));
    menu->addSeparator();
    menu->addAction(U("lancerProjet", u"Lancer le projet ouvert sous Korvex sans l'extension"),
        this, set(u"$SansProjet"_s));
    return menu;
}

// Builds the menu from a table, in table order. Choices are added to the end of the field, so
// several can be combined: "$CheminFic" followed by "$NomFic" gives "$CheminFic$NomFic", with no
// space put between them.
QMenu *TfConfiguration::ToolParameterMenu(QLineEdit *edit)
{
    auto *menu = new QMenu(this);
    menu->setObjectName(u"pmemParametres"_s);
    struct TItem
    {
        const char *Key;
        const char16_t *Caption;
        const char16_t *Value; // null: a separator
    };
    const TItem items[] = {
        {"paramNomFic", u"&Nom du fichier ouvert sous Korvex", u"$NomFic"},
        {"paramSansExt", u"Nom du fichier ouvert sous Korvex sans l'&extension", u"$SansExt"},
        {"paramCheminFic", u"&Chemin du fichier ouvert sous Korvex", u"$CheminFic"},
        {"paramCheminNomFic", u"Chemin&+Nom du fichier ouvert sous Korvex", u"$CheminFic$NomFic"},
        {"paramSelection", u"Texte &sélectionné sous Korvex", u"$Selection"},
        {"paramMotCourant", u"Mot courant", u"$CurrentWord"},
        {nullptr, nullptr, nullptr},
        {"paramNomProjet", u"&Nom du projet ouvert sous Korvex", u"$NomProjet"},
        {"paramSansProjet", u"Nom du projet ouvert sous Korvex sans l'&extension", u"$SansProjet"},
        {"paramCheminProjet", u"&Chemin du projet ouvert sous Korvex", u"$CheminProjet"},
        {"paramCheminNomProjet", u"Chemin&+Nom du projet ouvert sous Korvex",
            u"$CheminProjet$NomProjet"},
        {nullptr, nullptr, nullptr},
        {"paramQuestion", u"Saisir le(s) paramètre(s) à l'exécution", u"$Question"},
    };
    for (const TItem &item : items) {
        // The key is what is tested, so a separator row needs a null Key as well as a null Value.
        if (!item.Key) {
            menu->addSeparator();
            continue;
        }
        // Converted here and copied into the slot, which keeps a QString of its own and needs
        // nothing from the local table.
        const QString value = QString::fromUtf16(item.Value);
        menu->addAction(U(item.Key, item.Caption), this,
            [edit, value] { edit->setText(edit->text() + value); });
    }
    return menu;
}

// The placeholder is appended to the field, while a folder picked in the chooser replaces it. The
// first entry shares its caption key with ToolParameterMenu, so one translation serves both.
QMenu *TfConfiguration::ToolFolderMenu(QLineEdit *edit)
{
    auto *menu = new QMenu(this);
    menu->setObjectName(u"pmemRepCourant"_s);
    menu->addAction(U("paramCheminFic", u"&Chemin du fichier ouvert sous Korvex"), this,
        [edit] { edit->setText(edit->text() + u"$CheminFic"_s); });
    menu->addAction(U("rechercheChemin", u"Recherche du chemin..."), this, [this, edit] {
        const std::optional<QString> dir
            = Dialogs.ChooseFolder(U("selectionRepertoire", u"Sélection du répertoire"), QString(),
                QFileInfo(edit->text()).path(), false);
        // No value means no folder was chosen, and the field stays as it is.
        if (dir)
            edit->setText(*dir);
    });
    return menu;
}

// Unpacks a record into the fields by position; Button22Click packs it in the same order, so a
// change to one needs the same change in the other. An index outside the records is ignored.
void TfConfiguration::AfficherOutil(int index)
{
    if (index < 0 || index >= FToolRecords.size())
        return;
    // The values are read with value(i), which gives an empty string past the end. A short record
    // such as "Nouveau;;" therefore shows empty fields and unticked boxes instead of failing.
    const QStringList values = FToolRecords.at(index).split(u';');
    const auto edit
        = [this](const char *name) { return findChild<QLineEdit *>(QString::fromLatin1(name)); };
    const auto box
        = [this](const char *name) { return findChild<QCheckBox *>(QString::fromLatin1(name)); };
    // Only "oui" counts as ticked, whatever its case or surrounding spaces; an absent value or
    // other text means unticked.
    const auto yes = [&values](int i) { return values.value(i).trimmed().toLower() == u"oui"_s; };
    const QString first = values.value(0);
    // Everything before the first marker is the caption and everything after it the shortcut:
    // "Build#yrk#F9" gives "Build" and "F9". Without a marker the whole value is the caption and
    // the shortcut is empty.
    edit("edtOutilLibelle")->setText(first.section(kYrk, 0, 0));
    findChild<QKeySequenceEdit *>(u"HotKeyOutil"_s)
        ->setKeySequence(SettingsTextToKeySequence(first.section(kYrk, 1).trimmed()));
    edit("edtOutilExecutable")->setText(values.value(1));
    edit("edtOutilParametres")->setText(values.value(2));
    edit("edtOutilVarEnv")->setText(values.value(5));
    edit("edtOutilRepCourant")->setText(values.value(7));
    FFormatSortie->setText(values.value(8));
    box("chkOutilFenetre")->setChecked(yes(3));
    FRecupererResultat->setChecked(yes(4));
    box("chkOutilSauvegarde")->setChecked(yes(6));
    box("chkOutilRafraichir")->setChecked(yes(9));
    // Lifts the disabled state the page starts with. UpdateEnabled must follow, since this also
    // enables the output format of a tool that does not capture its result.
    if (QWidget *tool = findChild<QWidget *>(u"pnlOutil"_s))
        for (QWidget *w : tool->findChildren<QWidget *>())
            w->setEnabled(true);
    UpdateEnabled();
}

// The record is added before the list item is made current, because setCurrentRow triggers
// AfficherOutil, which needs record and row to match. The new row stays blank in the list until
// Button22Click writes its caption.
void TfConfiguration::Button17Click()
{
    FToolRecords << u"Nouveau;;"_s;
    FTools->addItem(QString());
    // Raised by each button handler that changes FToolRecords, directly or through SwapTools;
    // loading the records in ChargerOptions does not raise it.
    FToolsEdited = true;
    FTools->setCurrentRow(FTools->count() - 1);
    AfficherOutil(FTools->count() - 1);
    findChild<QLineEdit *>(u"edtOutilLibelle"_s)->setFocus();
}

// Touches the fields only, not the records. It serves the two removal buttons, which mute the list
// and so get no refresh through AfficherOutil.
void TfConfiguration::ClearToolFields()
{
    for (const char *name : {"edtOutilLibelle", "edtOutilExecutable", "edtOutilParametres",
             "edtOutilVarEnv", "edtOutilRepCourant"})
        findChild<QLineEdit *>(QString::fromLatin1(name))->clear();
    for (const char *name : {"chkOutilFenetre", "chkOutilRecupRes", "chkOutilRafraichir"})
        findChild<QCheckBox *>(QString::fromLatin1(name))->setChecked(false);
}

void TfConfiguration::Button19Click()
{
    const int row = FTools->currentRow();
    // The row is -1 when no tool is chosen.
    if (row < 0 || row >= FToolRecords.size())
        return;
    FToolRecords.removeAt(row);
    {
        // Taking an item out moves the current row; without the blocker, AfficherOutil would load
        // a neighbouring tool in the middle of the removal.
        const QSignalBlocker blocker(FTools);
        // takeItem hands the item over to the caller, so it has to be deleted here.
        delete FTools->takeItem(row);
        // No tool stays chosen afterwards, so Button22Click cannot write the cleared fields over
        // the record that moved up into this row.
        FTools->setCurrentRow(-1);
    }
    FToolsEdited = true;
    ClearToolFields();
    FTools->setFocus();
}

void TfConfiguration::Button20Click()
{
    // Takes effect at OK: Annuler keeps "menu.cfg" as it is.
    FToolRecords.clear();
    {
        // Muted as in Button19Click; the fields are emptied explicitly below.
        const QSignalBlocker blocker(FTools);
        FTools->clear();
    }
    FToolsEdited = true;
    ClearToolFields();
}

// Moves the tool at a to b by exchanging both the records and the captions, which keeps the two
// lists in step. Both rows must exist; the two callers check this.
void TfConfiguration::SwapTools(int a, int b)
{
    FToolRecords.swapItemsAt(a, b);
    // The selection follows the tool to its new row without a signal. The fields already show this
    // tool, and reloading them from its record would discard edits not yet validated.
    const QSignalBlocker blocker(FTools);
    const QString text = FTools->item(a)->text();
    FTools->item(a)->setText(FTools->item(b)->text());
    FTools->item(b)->setText(text);
    FTools->setCurrentRow(b);
    FToolsEdited = true;
}

void TfConfiguration::Button33Click()
{
    const int row = FTools->currentRow();
    // The first row has nowhere to go up: with row 2 the call is SwapTools(2, 1), with row 0
    // nothing happens.
    if (row > 0 && row < FToolRecords.size())
        SwapTools(row, row - 1);
}

void TfConfiguration::Button34Click()
{
    const int row = FTools->currentRow();
    // Stops at the last row: with three tools, row 2 fails the test because 3 is not below 3.
    if (row >= 0 && row + 1 < FToolRecords.size())
        SwapTools(row, row + 1);
}

// Packs the fields into the chosen tool's record, in memory only. With no row chosen it does
// nothing.
void TfConfiguration::Button22Click()
{
    const int row = FTools->currentRow();
    if (row < 0 || row >= FToolRecords.size())
        return;
    const auto edit = [this](const char *name) {
        return findChild<QLineEdit *>(QString::fromLatin1(name))->text();
    };
    const auto yes = [this](const char *name) {
        return findChild<QCheckBox *>(QString::fromLatin1(name))->isChecked() ? u"oui"_s : u"non"_s;
    };
    const QString caption = edit("edtOutilLibelle");
    // The order is the one AfficherOutil reads. Caption Build, shortcut text F9, program make,
    // parameter -j4, with the window and save boxes ticked and the rest empty, gives
    // "Build#yrk#F9;make;-j4;oui;non;;oui;;;non".
    const QStringList values {caption + kYrk
            + KeySequenceToSettingsText(
                findChild<QKeySequenceEdit *>(u"HotKeyOutil"_s)->keySequence()),
        edit("edtOutilExecutable"), edit("edtOutilParametres"), yes("chkOutilFenetre"),
        yes("chkOutilRecupRes"), edit("edtOutilVarEnv"), yes("chkOutilSauvegarde"),
        edit("edtOutilRepCourant"), edit("edtOutilFormatSortie"), yes("chkOutilRafraichir")};
    FToolRecords[row] = values.join(u';');
    // The list shows the bare caption, without the marker and the shortcut that the record
    // carries.
    FTools->item(row)->setText(caption);
    FToolsEdited = true;
}
