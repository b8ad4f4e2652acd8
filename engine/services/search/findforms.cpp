/*
 * Builds the modal search windows entirely in code: one base form creates the widgets, the layouts
 * and the signal wiring, and the replace and tree forms adjust the finished result in their own
 * constructors. User actions meet in two places. A virtual highlighting update keeps the fields'
 * analyzers in step with the checkboxes, and an overridden done() decides whether the window may
 * close. No search runs here: the chosen options stay in the public widgets, which callers set
 * before the modal loop and read after it. Captions are looked up by key, with the French text
 * passed alongside.
 */
#include "engine/services/search/findforms.h"

#include "engine/memo/settings/gutter.h"
#include "engine/services/fields/editsres.h"
#include "engine/services/fields/syntaxcombobox.h"
#include "engine/services/search/finddialogs.h"
#include "engine/text/store/memostrings.h"
#include "platform/core/uitext.h"
#include "platform/gui/shortcut.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>

using namespace findresult;

namespace {

const QString kSection = QStringLiteral("FormRechercher");

// Key goes through Latin-1 and French through UTF-8, so accents belong only in the French text,
// and this source has to stay UTF-8 encoded.
QString T(const char *Key, const char *French)
{
    return UiText(kSection, QString::fromLatin1(Key), QString::fromUtf8(French));
}

// A search or replace field: several lines, no gutter, 330 by 42 pixels at least.
TSyntaxComboBox *MakeField(QWidget *Parent)
{
    auto *field = new TSyntaxComboBox(Parent);
    field->SetMultiLine(true);
    field->SetAutoSize(false);
    field->Gutter()->SetVisible(false);
    field->setMinimumWidth(330);
    // The height is fixed while the width is only a minimum, so a wider window stretches the field
    // sideways only.
    field->setFixedHeight(42);
    return field;
}

// Qt makes radio buttons exclusive among siblings of one parent, so each pair needs a group box of
// its own. First and Second are outputs that receive the new buttons. Neither is checked here; the
// caller picks the default.
QGroupBox *MakeRadioGroup(QWidget *Parent, const QString &Caption, QRadioButton *&First,
    const QString &FirstText, QRadioButton *&Second, const QString &SecondText)
{
    auto *group = new QGroupBox(Caption, Parent);
    auto *box = new QVBoxLayout(group);
    First = new QRadioButton(FirstText, group);
    Second = new QRadioButton(SecondText, group);
    box->addWidget(First);
    box->addWidget(Second);
    return group;
}

// One entry of the expression menu. The menu loop recognises a separator by its null Key, not by
// Text.
struct TSnippet
{
    const char *Key;
    const char *Caption;
    const char *Text; // empty: a separator
};

// Entries appear in the menu in this order. Caption is menu text, so "&" marks a mnemonic, while
// Text is appended to the search field as it stands. Backslashes are doubled for C++ only: "\\w"
// inserts \w.
const TSnippet kSnippets[] = {
    {"ReDebutLigne", "Début de ligne  ^", "^"},
    {"ReFinLigne", "Fin de ligne $", "$"},
    {nullptr, nullptr, nullptr},
    {"ReTous", "Tous les caractères .", "."},
    {"ReZeroPlus", "0 ou plusieurs caractères .*", ".*"},
    {"ReUnPlus", "1 ou plusieurs caractères .+", ".+"},
    {"ReZeroUn", "0 ou 1 caractère .?", ".?"},
    {nullptr, nullptr, nullptr},
    {"ReListe", "Un caractère parmis une liste de caractères [abcd]", "[]"},
    {"ReAlternative", "Une chaine de caractères parmis une liste (chaine1|chaine2|chaine3)", "(|)"},
    {"ReHorsListe", "Un caractère qui n'est pas dans la liste [^abcd]", "[^]"},
    {nullptr, nullptr, nullptr},
    {"ReAlnum", "Un caractère alphanumérique \\w", "\\w"},
    {"ReNonAlnum", "Un caractère non alphanumérique \\W", "\\W"},
    {"ReNum", "Un caractère numérique \\d", "\\d"},
    {"ReNonNum", "Un caractère non numérique \\D", "\\D"},
    {"ReBlanc", "Un caractère blanc \\s", "\\s"},
    {"ReNonBlanc", "Un caractère non blanc \\S", "\\S"},
    {nullptr, nullptr, nullptr},
    {"ReMail", "Une adresse &mail", "\\w[-._\\w]*\\w.?@\\w[-._\\w]*\\w\\.\\w{2,4}"},
    {"ReUrl", "Une &URL", "http[s]?://.*\\.[a-zA-Z0-9]{1,4}"},
};

// Replaces a field's whole text, line breaks kept.
void SetFieldText(TSyntaxComboBox *Field, const QString &Text)
{
    Field->Lines()->SetTextStr(Text);
}

} // namespace

// Default values are set before the signals are connected, so none of the handlers runs during
// construction. That matters for UpdateHighlighting, which is virtual and would not yet reach a
// derived form's version from here.
TFindTextDlg::TFindTextDlg(QWidget *Parent) : QDialog(Parent)
{
    setWindowTitle(T("Caption", "Rechercher"));
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    Label1 = new QLabel(T("Label1", "&Rechercher :"), this);
    ComboBox1 = MakeField(this);
    Label1->setBuddy(ComboBox1);
    Button4 = new QPushButton(QStringLiteral("I"), this);
    Button4->setFont(QFont(QStringLiteral("Terminal")));
    Button5 = new QPushButton(QStringLiteral("->"), this);
    for (QPushButton *b : {Button4, Button5}) {
        b->setFixedSize(24, 20);
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would press
        // the focused one. Turning it off on the other buttons leaves Button1 as the one Enter
        // triggers.
        b->setAutoDefault(false);
    }

    GroupBox1 = new QGroupBox(T("GroupBox1", "Options"), this);
    CheckBox1 = new QCheckBox(T("CheckBox1", "Respecter la casse"), GroupBox1);
    CheckBox2 = new QCheckBox(T("CheckBox2", "Mots entiers"), GroupBox1);
    CheckBox3 = new QCheckBox(T("CheckBox3", "Expressions régulières"), GroupBox1);
    cbMarquerLg = new QCheckBox(T("cbMarquerLg", "Marquer les lignes"), GroupBox1);
    cbTousFichiersOuverts
        = new QCheckBox(T("cbTousFichiersOuverts", "Dans tous les fichiers ouverts"), GroupBox1);
    cbTokenType = new QComboBox(GroupBox1);
    // The first item becomes current when items are added to an empty combo box, so a new form
    // starts with "Tout".
    cbTokenType->addItems({T("TokTout", "Tout"), T("TokCmt", "Que dans les commentaires"),
        T("TokStr", "Que dans les chaînes"), T("TokCmtStr", "Dans les commentaires et chaînes"),
        T("TokExceptCmtStr", "Pas dans les commentaires et chaînes"),
        T("TokExceptCmt", "Pas dans les commentaires"), T("TokExceptStr", "Pas dans les chaînes")});
    auto *options = new QGridLayout(GroupBox1);
    options->addWidget(CheckBox1, 0, 0);
    options->addWidget(CheckBox2, 1, 0);
    options->addWidget(CheckBox3, 2, 0);
    options->addWidget(cbMarquerLg, 0, 1);
    options->addWidget(cbTousFichiersOuverts, 1, 1);
    options->addWidget(cbTokenType, 0, 2, Qt::AlignTop);

    RadioGroup2 = MakeRadioGroup(this, T("RadioGroup2", "Portée"), rbGlobal,
        T("rbGlobal", "&Globale"), rbSelection, T("rbSelection", "&Sélection"));
    RadioGroup3 = MakeRadioGroup(this, T("RadioGroup3", "Origine"), rbFromCursor,
        T("rbFromCursor", "Depuis le &curseur"), rbEntireScope,
        T("rbEntireScope", "&Tout le document"));
    RadioGroup1 = MakeRadioGroup(this, T("RadioGroup1", "Direction"), rbForward,
        T("rbForward", "&Suivant"), rbBackward, T("rbBackward", "&Précédent"));
    rbGlobal->setChecked(true);
    rbEntireScope->setChecked(true);
    rbForward->setChecked(true);

    TrackBar1 = new QSlider(Qt::Horizontal, this);
    // The lower bound keeps the window visible: the slider value is divided by 255 for the
    // opacity, so 20 gives about 0.08 and 255 gives fully opaque.
    TrackBar1->setRange(20, 255);
    TrackBar1->setValue(255);
    TrackBar1->setTickPosition(QSlider::NoTicks);
    TrackBar1->setMaximumWidth(120);
    Button1 = new QPushButton(T("Button1", "&OK"), this);
    Button1->setDefault(true);
    Button3 = new QPushButton(T("Button3", "&Ok"), this);
    // Hidden in the plain form; the replace form gives it a new caption and shows it.
    Button3->setVisible(false);
    Button3->setAutoDefault(false);
    Button2 = new QPushButton(T("Button2", "&Annuler"), this);
    Button2->setAutoDefault(false);

    PopupMenu1 = new QMenu(this);
    for (const TSnippet &s : kSnippets) {
        if (!s.Key) {
            PopupMenu1->addSeparator();
            continue;
        }
        QAction *a = PopupMenu1->addAction(T(s.Key, s.Caption));
        const QString text = QString::fromUtf8(s.Text);
        // Appending goes through AppendSnippet, which also ticks the expressions box, so a snippet
        // is not left to be searched as plain text.
        connect(a, &QAction::triggered, this, [this, text] { AppendSnippet(text); });
    }
    PopupMenu2 = MakeEditMenu(ComboBox1);

    connect(Button1, &QPushButton::clicked, this, [this] { done(mrAll); });
    connect(Button3, &QPushButton::clicked, this, [this] { done(mrAll); });
    // reject() closes with QDialog::Rejected, which is 0. That equals mrNone, not mrCancel (2),
    // and passes the empty-text check in done().
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    // wordCursor is read at click time, so it can be filled in after the form is constructed.
    connect(Button4, &QPushButton::clicked, this, [this] { SetFieldText(ComboBox1, wordCursor); });
    connect(Button5, &QPushButton::clicked, this, [this] { PopupMenu1->popup(QCursor::pos()); });
    connect(CheckBox3, &QCheckBox::toggled, this, [this] { UpdateHighlighting(); });
    connect(TrackBar1, &QSlider::valueChanged, this,
        [this](int Value) { setWindowOpacity(Value / 255.0); });
    ComboBox1->OnKeyDown = [this](QObject *, uint16_t &Key, Qt::KeyboardModifiers Shift) {
        FieldKeyDown(ComboBox1, Key, Shift);
    };

    auto *main = new QVBoxLayout(this);
    auto *searchRow = new QHBoxLayout;
    searchRow->addWidget(Label1, 0, Qt::AlignTop);
    searchRow->addWidget(ComboBox1, 1);
    auto *side = new QVBoxLayout;
    side->addWidget(Button4);
    side->addWidget(Button5);
    side->addStretch();
    searchRow->addLayout(side);
    main->addLayout(searchRow);
    main->addWidget(GroupBox1);
    auto *radios = new QHBoxLayout;
    radios->addWidget(RadioGroup2);
    radios->addWidget(RadioGroup3);
    radios->addWidget(RadioGroup1);
    main->addLayout(radios);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(TrackBar1);
    bottom->addStretch();
    bottom->addWidget(Button3);
    bottom->addWidget(Button1);
    bottom->addWidget(Button2);
    main->addLayout(bottom);
    setMinimumWidth(468);
}

TFindTextDlg::~TFindTextDlg() = default;

// The menu belongs to the dialog, and its actions are bound to the given field, so each field
// needs its own menu.
QMenu *TFindTextDlg::MakeEditMenu(TSyntaxComboBox *Field)
{
    auto *menu = new QMenu(this);
    connect(menu->addAction(T("MenuCopier", "&Copier")), &QAction::triggered, Field,
        [Field] { Field->CopyToClipboard(); });
    connect(menu->addAction(T("MenuCouper", "C&ouper")), &QAction::triggered, Field,
        [Field] { Field->CutToClipboard(); });
    connect(menu->addAction(T("MenuColler", "Co&ller")), &QAction::triggered, Field,
        [Field] { Field->PasteFromClipboard(); });
    Field->SetPopupMenu(menu);
    return menu;
}

// Highlighting is refreshed here because setting a checkbox to the state it already has emits no
// signal. By now the object is complete, so the virtual call reaches the derived version.
void TFindTextDlg::showEvent(QShowEvent *Event)
{
    ComboBox1->SetKeyMapping(SyntaxEditsRes()->CtrlKeyMapping());
    UpdateHighlighting();
    QDialog::showEvent(Event);
}

void TFindTextDlg::UpdateHighlighting()
{
    ComboBox1->SetSyntaxAnalyzer(
        CheckBox3->isChecked() ? SyntaxEditsRes()->Lex_RegExpressions() : nullptr);
}

// The snippet goes at the end of the text, not at the caret: "abc" with ".*" becomes "abc.*". The
// explicit update covers the case where the box was already ticked and toggled() is not emitted.
void TFindTextDlg::AppendSnippet(const QString &Snippet)
{
    SetFieldText(ComboBox1, ComboBox1->Text() + Snippet);
    CheckBox3->setChecked(true);
    UpdateHighlighting();
}

// Shared by both fields, so Ctrl+Enter acts on the field being typed in, while plain Enter presses
// Button1 from either one. Key is an in-out parameter, and zeroing it marks the key as handled.
void TFindTextDlg::FieldKeyDown(TSyntaxComboBox *Field, uint16_t &Key, Qt::KeyboardModifiers Shift)
{
    if (Key == VK_RETURN) {
        if (Shift & Qt::ControlModifier)
            Field->ExecCommand(339);
        else if (Button1->isEnabled())
            Button1->click();
        // Cleared even when Button1 is disabled, so a plain Enter is not passed on as a key.
        Key = 0;
    } else if (Key == VK_ESCAPE) {
        Key = 0;
        Button2->click();
    }
}

void TFindTextDlg::ShowEmptyTextMessage()
{
    QMessageBox::warning(
        this, windowTitle(), T("ChaineVide", "La chaine recherchée ne peut pas être vide."));
}

// Closing with mrAll is refused while the search text is empty: the message appears and the form
// stays open. A single space counts as text and passes. Other results, such as 0 from cancelling,
// are not checked.
void TFindTextDlg::done(int Result)
{
    if (Result == mrAll && ComboBox1->Text().isEmpty()) {
        ShowEmptyTextMessage();
        return;
    }
    QDialog::done(Result);
}

// Extends the form the base constructor has already built, so the casts below depend on the base
// using a QGridLayout for the options and a QVBoxLayout for the window.
TReplaceTextDlg::TReplaceTextDlg(QWidget *Parent) : TFindTextDlg(Parent)
{
    setWindowTitle(T("CaptionRemplacer", "Remplacer"));
    Label2 = new QLabel(T("Label2", "&Remplacer par :"), this);
    ComboBox2 = MakeField(this);
    Label2->setBuddy(ComboBox2);
    // Both fields start at the same column.
    const int labels = std::max(Label1->sizeHint().width(), Label2->sizeHint().width());
    Label1->setFixedWidth(labels);
    Label2->setFixedWidth(labels);
    CheckBox4 = new QCheckBox(T("CheckBox4", "Confirmation avant remplacement"), GroupBox1);
    CheckBox5 = new QCheckBox(T("CheckBox5", "Remplacer avec un modèle"), GroupBox1);
    CheckBox5->setEnabled(false);
    auto *options = static_cast<QGridLayout *>(GroupBox1->layout());
    // The base form fills rows 0 to 2 of column 0 and rows 0 and 1 of column 1, so this cell and
    // row 3 are free.
    options->addWidget(CheckBox4, 2, 1);
    options->addWidget(CheckBox5, 3, 0, 1, 2);
    Button3->setText(T("Button3Remplacer", "&Remplacer"));
    Button3->setVisible(true);
    // Drops the base form's click handler, which was connected with this object as its context.
    Button4->disconnect(this);
    PopupMenu3 = MakeEditMenu(ComboBox2);

    auto *main = static_cast<QVBoxLayout *>(layout());
    auto *row = new QHBoxLayout;
    row->addWidget(Label2, 0, Qt::AlignTop);
    row->addWidget(ComboBox2, 1);
    // Stands in for the button column beside the search field: 24 pixels of button plus 6 make 30,
    // so both fields end at about the same place.
    row->addSpacing(Button4->width() + 6);
    // Index 0 is the search row, so index 1 puts the replacement row directly below it and above
    // the options.
    main->insertLayout(1, row);

    connect(CheckBox5, &QCheckBox::toggled, this, [this] { UpdateHighlighting(); });
    ComboBox2->OnKeyDown = [this](QObject *, uint16_t &Key, Qt::KeyboardModifiers Shift) {
        FieldKeyDown(ComboBox2, Key, Shift);
    };
    ComboBox2->SetKeyMapping(SyntaxEditsRes()->CtrlKeyMapping());
}

// The enabled state must be set before it is read. CheckBox5 keeps its tick while disabled, so
// both tests are needed: with expressions off, a ticked box gives no template highlighting, and
// turning expressions on again brings it back.
void TReplaceTextDlg::UpdateHighlighting()
{
    TFindTextDlg::UpdateHighlighting();
    CheckBox5->setEnabled(CheckBox3->isChecked());
    ComboBox2->SetSyntaxAnalyzer(CheckBox5->isEnabled() && CheckBox5->isChecked()
            ? SyntaxEditsRes()->Lex_SubstituteTempl()
            : nullptr);
}

TFindTextInTreeDlg::TFindTextInTreeDlg(QWidget *Parent) : TFindTextDlg(Parent)
{
    // Only hidden, not deleted: rbGlobal keeps the checked state set by the base constructor and
    // can still be read.
    RadioGroup2->setVisible(false);
}
