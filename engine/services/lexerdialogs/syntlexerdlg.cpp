/*
 * Edits a syntax analyser in a tabbed dialog with a preview, working on a private copy, FSynt,
 * that goes back to the caller's analyser on Apply or after OK. SetEditSynt has to run before the
 * dialog is shown: it fills the copy, and the first show event runs FormShow, which loads the copy
 * into the controls. Picking a line in a list frame shows that rule, and the handlers write to
 * whichever rule is current: combos and check boxes at once, expressions and columns on losing
 * focus. ApplyCommonFields gathers the remaining general fields before applying, saving or
 * accepting. FSelfChange is set while code fills controls, so that handlers testing it do not
 * write back.
 */
#include "engine/services/lexerdialogs/syntlexerdlg.h"

#include "engine/memo/control/publishedmemo.h"
#include "engine/services/fields/editsres.h"
#include "engine/services/fields/spinsyntaxedit.h"
#include "engine/services/lexerdialogs/codetemplframe.h"
#include "engine/services/lexerdialogs/colframe.h"
#include "engine/services/lexerdialogs/lexerprompts.h"
#include "engine/services/lexerdialogs/rulestatesframe.h"
#include "engine/services/lexerdialogs/styleframe.h"
#include "engine/services/tree/syntaxtreeview.h"
#include "engine/text/syntax/lexer.h"
#include "platform/core/uitext.h"
#include "platform/gui/application.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QShowEvent>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>

// The order here is the order of the combo's entries, and the number is what FillCharsetList
// stores with each entry and searches for. The array size must follow the number of rows: a size
// too large leaves zeroed rows at the end, which would show up as extra entries.
const std::array<TLexerCharset, 18> LexerCharsets = {{{"ANSI", 0}, {"DEFAULT", 1}, {"SYMBOL", 2},
    {"MAC", 77}, {"SHIFTJIS", 128}, {"HANGEUL", 129}, {"JOHAB", 130}, {"GB2312", 134},
    {"CHINESEBIG5", 136}, {"GREEK", 161}, {"TURKISH", 162}, {"HEBREW", 177}, {"ARABIC", 178},
    {"BALTIC", 186}, {"RUSSIAN", 204}, {"THAI", 222}, {"EASTEUROPE", 238}, {"OEM", 255}}};

namespace {

// Looks up a text under the dialog's own section, handing the built-in French wording along with
// the key. Keys go through fromLatin1, so they must stay within Latin-1.
QString Text(const char *Key, const QString &BuiltIn)
{
    return UiText(QStringLiteral("ConfigSurligneur"), QString::fromLatin1(Key), BuiltIn);
}

QCheckBox *Check(QWidget *Parent, const char *Key, const QString &BuiltIn)
{
    return new QCheckBox(Text(Key, BuiltIn), Parent);
}

QLabel *Header(QWidget *Parent, const char *Key, const QString &BuiltIn)
{
    auto *label = new QLabel(Text(Key, BuiltIn), Parent);
    MakeHeaderLabel(label);
    return label;
}

// Starts at 0 with a step of 1; a field that needs a coarser step changes it afterwards, as Edit7
// does with 100.
TSpinSyntaxEdit *Spin(QWidget *Parent)
{
    auto *edit = new TSpinSyntaxEdit(Parent);
    edit->SetIncrement(1);
    edit->SetValue(0);
    return edit;
}

// setChecked does not emit clicked, the signal the handlers are connected to, so filling a box
// this way does not run its click handler.
void SetChecked(QCheckBox *Box, bool Value)
{
    Box->setChecked(Value);
}

// The editor holds a floating value, so it is rounded before the cast: 2.9999 gives 3 where a bare
// cast would give 2. Exact halves go to the even neighbour in the default rounding mode, 2.5 to 2
// and 3.5 to 4.
int SpinInt(const TSpinSyntaxEdit *Edit)
{
    return int(std::nearbyint(Edit->Value()));
}

} // namespace

TSyntLexerDlg::TSyntLexerDlg(QWidget *Parent)
    : QDialog(Parent), FSynt(std::make_unique<TSyntAnalyzer>())
{
    setWindowTitle(Text("Caption", QStringLiteral("Configuration surligneur")));
    setSizeGripEnabled(true);

    // The page makers create the controls and list frames, so the pages come before the callbacks
    // at the end of the constructor, which use those frames.
    PageControl1 = new QTabWidget(this);
    PageControl1->addTab(MakeGeneralPage(), Text("PageGeneral", QStringLiteral("Général")));
    PageControl1->addTab(MakeStylesPage(), Text("PageStyles", QStringLiteral("Styles")));
    PageControl1->addTab(MakeTokenPage(), Text("PageAnalyseur", QStringLiteral("Analyseur")));
    PageControl1->addTab(MakeBlockPage(), Text("PageRegles", QStringLiteral("Règles")));
    PageControl1->addTab(
        MakeSubLexerPage(), Text("PageSousAnalyseurs", QStringLiteral("Sous analyseurs")));
    SyntCodeTemplFrame1 = new TSyntCodeTemplFrame(this);
    PageControl1->addTab(
        SyntCodeTemplFrame1, Text("PageCodeTemplates", QStringLiteral("Code templates")));
    SyntaxMemo8 = MakeMemo(this, false);
    PageControl1->addTab(SyntaxMemo8, Text("PageNotes", QStringLiteral("Notes")));

    auto *preview = new QSplitter(Qt::Horizontal, this);
    SyntaxTreeView1 = new TSyntaxTreeView(preview);
    SyntaxMemo1 = new engine::TSyntaxMemo(preview);
    TFont previewFont = SyntaxMemo1->Font();
    previewFont.SetName(QStringLiteral("Courier New"));
    SyntaxMemo1->SetFont(previewFont);
    // The preview is attached to the working copy, not to the caller's analyser, so it works with
    // rules that have not been applied yet. The destructor has to undo this link.
    SyntaxMemo1->SetSyntaxAnalyzer(FSynt.get());
    SyntaxTreeView1->SetSyntaxMemo(SyntaxMemo1);
    SyntaxTreeView1->SetAutoSynchronize(false);
    SyntaxTreeView1->setMinimumWidth(60);
    SyntaxMemo1->setMinimumHeight(120);
    preview->addWidget(SyntaxTreeView1);
    preview->addWidget(SyntaxMemo1);
    preview->setStretchFactor(1, 1);
    preview->setSizes({121, 400});

    auto *split = new QSplitter(Qt::Vertical, this);
    split->addWidget(PageControl1);
    split->addWidget(preview);
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);
    split->setChildrenCollapsible(false);

    Button9 = new QPushButton(Text("Enregistrer", QStringLiteral("&Enregistrer")), this);
    Button10 = new QPushButton(Text("Importer", QStringLiteral("&Importer")), this);
    Button8 = new QPushButton(Text("Appliquer", QStringLiteral("&Appliquer")), this);
    OkButton = new QPushButton(Text("OK", QStringLiteral("&OK")), this);
    OkButton->setDefault(true);
    CancelButton = new QPushButton(Text("Annuler", QStringLiteral("&Annuler")), this);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Button9);
    buttons->addWidget(Button10);
    buttons->addStretch();
    buttons->addWidget(Button8);
    buttons->addWidget(OkButton);
    buttons->addWidget(CancelButton);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(split, 1);
    layout->addLayout(buttons);
    setMinimumSize(QSize(415, 400));
    // The starting size grows in whichever direction the layout asks for more: a hint of 600 by
    // 500 gives 600 by 598.
    resize(QSize(562, 598).expandedTo(minimumSizeHint()));

    connect(Button8, &QPushButton::clicked, this,
        [this] { Guarded([this] { Button8Click(); }, this); });
    connect(Button9, &QPushButton::clicked, this,
        [this] { Guarded([this] { Button9Click(); }, this); });
    connect(Button10, &QPushButton::clicked, this,
        [this] { Guarded([this] { Button10Click(); }, this); });
    // Both accept and reject end in done, where an accepted dialog collects the general fields
    // before it closes.
    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);

    // The cast holds because FormShow gives this frame the Formats collection. The result may be
    // null, which SetStyle accepts.
    SyntColFrame1->OnChange = [this](QObject *) {
        const int line = SyntColFrame1->LB->currentRow();
        SyntStyleFrame1->SetStyle(static_cast<TSyntaxFormat *>(SyntColFrame1->ItemOfLine(line)));
    };
    // The style combos show names and find styles by position, so a rename makes their texts stale
    // and a move makes their indexes point at other styles. Both need a refill.
    SyntColFrame1->OnChangeName = [this](QObject *) { FillStyleLists(); };
    SyntColFrame1->OnChangeOrder = [this](QObject *) { FillStyleLists(); };
    SyntColFrame2->OnChange = [this](QObject *) { ShowTokenRule(); };
    SyntColFrame3->OnChange = [this](QObject *) { ShowBlockRule(); };
    // The parent block combos list block rules by name and in collection order, so they are
    // rebuilt after a rename or a move.
    SyntColFrame3->OnChangeName = [this](QObject *) { FillParentBlockLists(); };
    SyntColFrame3->OnChangeOrder = [this](QObject *) { FillParentBlockLists(); };
    SyntColFrame4->OnChange = [this](QObject *) { ShowSubLexerRule(); };
}

// FSynt is a member and is destroyed after this body but before the QDialog base deletes the child
// widgets. Without detaching, the memos would outlive the analyser they point to.
TSyntLexerDlg::~TSyntLexerDlg()
{
    // The editors let go of the working copy before it goes.
    SyntaxMemo1->SetSyntaxAnalyzer(nullptr);
    SyntaxMemo10->SetSyntaxAnalyzer(nullptr);
}

// A memo for regular expressions gets the shared expression lexer from the resources for its
// colouring; it is not created here and not tied to the working copy. Other memos start without an
// analyser.
engine::TSyntaxMemo *TSyntLexerDlg::MakeMemo(QWidget *Parent, bool RegExpr)
{
    auto *memo = new engine::TSyntaxMemo(Parent);
    if (RegExpr)
        memo->SetSyntaxAnalyzer(SyntaxEditsRes()->Lex_RegExpressions());
    memo->setMinimumHeight(40);
    return memo;
}

// Registers what to run when the control loses focus. The handler table is keyed by the control,
// and the dialog filters the control's events to notice the loss.
void TSyntLexerDlg::OnExit(QWidget *Control, std::function<void()> Handler)
{
    FExitHandlers.insert(Control, std::move(Handler));
    Control->installEventFilter(this);
}

// Runs the handler and then passes the event on, so the control still handles its own focus loss.
// Qt also sends FocusOut when the window is deactivated or a popup opens, so a handler can run
// several times during one edit. That is why the handlers test Modified before writing.
bool TSyntLexerDlg::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Event->type() == QEvent::FocusOut) {
        const auto handler = FExitHandlers.constFind(Watched);
        if (handler != FExitHandlers.constEnd())
            Guarded(*handler, this);
    }
    return QDialog::eventFilter(Watched, Event);
}

// --- pages ---------------------------------------------------------------------------------------

QWidget *TSyntLexerDlg::MakeGeneralPage()
{
    auto *page = new QWidget(this);
    Edit4 = new QLineEdit(page);
    Edit3 = new QLineEdit(page);
    SyntaxMemo7 = MakeMemo(page, false);
    ComboBox7 = new QComboBox(page);
    ComboBox22 = new QComboBox(page);
    ComboBox1 = new QComboBox(page);
    ComboBox2 = new QComboBox(page);
    ComboBox8 = new QComboBox(page);
    CheckBox17
        = Check(page, "IgnorerEspaces", QStringLiteral("Ignorer les espaces durant analyse"));
    CheckBox2 = Check(
        page, "RelancerDebutLigne", QStringLiteral("Relancer analyse depuis le début de ligne"));
    CheckBox3 = Check(page, "FinDeLigne", QStringLiteral("Ne pas ignorer la fin de ligne"));
    CheckBox28
        = Check(page, "AnalyseSynchro", QStringLiteral("Analyse de bloc toujours synchronisée"));
    Edit7 = Spin(page);
    Edit7->SetIncrement(100);
    Edit14 = new QLineEdit(page);
    CharSet_Combo = new QComboBox(page);

    auto *form = new QFormLayout;
    form->addRow(Text("NomSurligneur", QStringLiteral("Nom du surligneur :")), Edit4);
    form->addRow(Text("Extensions", QStringLiteral("Extensions :")), Edit3);
    form->addRow(Text("StyleDefaut", QStringLiteral("Style par défaut :")), ComboBox7);
    form->addRow(Text("StyleSelection", QStringLiteral("Style de la sélection :")), ComboBox22);
    form->addRow(Text("StyleRecherche", QStringLiteral("Style marque recherche :")), ComboBox1);
    form->addRow(Text("StyleLigneActive", QStringLiteral("Style de la ligne active :")), ComboBox2);
    form->addRow(Text("StylePliage", QStringLiteral("Style marque de pliage :")), ComboBox8);
    form->addRow(CheckBox17);
    form->addRow(CheckBox2);
    form->addRow(CheckBox3);
    form->addRow(CheckBox28);
    form->addRow(Text("DesactiverActualisation",
                     QStringLiteral("Désactiver actualisation si lg supérieure")),
        Edit7);
    form->addRow(Text("Commentaire", QStringLiteral("Mettre en commentaire")), Edit14);
    form->addRow(Text("JeuCaracteres", QStringLiteral("Jeu de caractère")), CharSet_Combo);
    auto *names = new QVBoxLayout;
    names->addWidget(Header(page, "TypeMotCle", QStringLiteral("Type mot clé")));
    names->addWidget(SyntaxMemo7, 1);
    auto *layout = new QHBoxLayout(page);
    layout->addLayout(form, 3);
    layout->addLayout(names, 2);

    // The tag tells the shared handler which style of the analyser a box stands for; the numbers
    // must match the cases in ComboBox7Change.
    const std::pair<QComboBox *, int> styleBoxes[]
        = {{ComboBox7, 0}, {ComboBox22, 1}, {ComboBox1, 2}, {ComboBox2, 3}, {ComboBox8, 4}};
    for (const auto &[box, tag] : styleBoxes) {
        box->setProperty("Tag", tag);
        // The capture is written as box = box because a structured binding could not be captured
        // by name before C++20. activated fires on a user's choice and not on setCurrentIndex, so
        // filling the box does not come through here.
        connect(box, &QComboBox::activated, this, [this, box = box] { ComboBox7Change(box); });
    }
    connect(CheckBox17, &QCheckBox::clicked, this, &TSyntLexerDlg::CheckBox17Click);
    connect(CheckBox2, &QCheckBox::clicked, this, &TSyntLexerDlg::CheckBox2Click);
    connect(CheckBox28, &QCheckBox::clicked, this, &TSyntLexerDlg::CheckBox2Click);
    connect(CheckBox3, &QCheckBox::clicked, this, &TSyntLexerDlg::CheckBox3Click);
    connect(CharSet_Combo, &QComboBox::activated, this, &TSyntLexerDlg::CharSet_ComboChange);
    // The token type names are taken over when the memo is left, not on each keystroke, because a
    // change rebuilds the lists that depend on them.
    OnExit(SyntaxMemo7, [this] { SyntaxMemo7Exit(); });
    return page;
}

// No change handlers are connected here: the style frame writes into the style it was given, and
// the constructor's OnChange callback gives it the selected one.
QWidget *TSyntLexerDlg::MakeStylesPage()
{
    auto *page = new QWidget(this);
    SyntColFrame1 = new TSyntColFrame(page);
    SyntStyleFrame1 = new TSyntStyleFrame(page);
    auto *layout = new QHBoxLayout(page);
    layout->addWidget(SyntColFrame1, 1);
    layout->addWidget(SyntStyleFrame1);
    return page;
}

// Lays the rule editor out on four columns: labels in column 0, combos over columns 1 to 3, and
// the check boxes in halves of two columns. Row 1, the expression memo, takes the spare height.
QWidget *TSyntLexerDlg::MakeTokenPage()
{
    auto *page = new QWidget(this);
    SyntColFrame2 = new TSyntColFrame(page);
    auto *editor = new QWidget(page);
    SyntaxMemo3 = MakeMemo(editor, true);
    ComboBox17 = new QComboBox(editor);
    ComboBox21 = new QComboBox(editor);
    ComboBox24 = new QComboBox(editor);
    Edit10 = Spin(editor);
    Edit11 = Spin(editor);
    CheckBox8 = Check(editor, "BlocParentStrict", QStringLiteral("Bloc parent strict"));
    CheckBox18 = Check(editor, "PasUnBlocParent", QStringLiteral("Pas un bloc parent"));
    CheckBox27 = Check(editor, "ToujoursActive", QStringLiteral("Toujours activé"));
    RuleStatesFrame2 = new TRuleStatesFrame(editor);

    auto *grid = new QGridLayout(editor);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(Header(editor, "Regle", QStringLiteral("Règle")), 0, 0, 1, 4);
    grid->addWidget(SyntaxMemo3, 1, 0, 1, 4);
    grid->addWidget(new QLabel(Text("TypeMotCle", QStringLiteral("Type mot clé")), editor), 2, 0);
    grid->addWidget(ComboBox17, 2, 1, 1, 3);
    grid->addWidget(new QLabel(Text("Style", QStringLiteral("Style")), editor), 3, 0);
    grid->addWidget(ComboBox21, 3, 1, 1, 3);
    grid->addWidget(new QLabel(Text("BlocParent", QStringLiteral("Bloc parent")), editor), 4, 0);
    grid->addWidget(ComboBox24, 4, 1, 1, 3);
    auto *columns = new QHBoxLayout;
    columns->addWidget(new QLabel(Text("De", QStringLiteral("de")), editor));
    columns->addWidget(Edit10, 1);
    columns->addWidget(new QLabel(Text("A", QStringLiteral("à")), editor));
    columns->addWidget(Edit11, 1);
    grid->addWidget(
        new QLabel(Text("PositionLigne", QStringLiteral("Position dans ligne")), editor), 5, 0);
    grid->addLayout(columns, 5, 1, 1, 3);
    grid->addWidget(CheckBox8, 6, 0, 1, 2);
    grid->addWidget(CheckBox18, 6, 2, 1, 2);
    grid->addWidget(CheckBox27, 7, 0, 1, 2);
    grid->addWidget(RuleStatesFrame2, 8, 0, 1, 4);
    grid->setRowStretch(1, 1);
    grid->setColumnStretch(1, 1);

    auto *layout = new QHBoxLayout(page);
    layout->addWidget(SyntColFrame2, 2);
    layout->addWidget(editor, 3);

    // The expression and the column limits are written on leaving the field, so a half-typed
    // expression or number does not reach the rule. Combos and check boxes have no such in-between
    // state and write at once.
    OnExit(SyntaxMemo3, [this] { Memo1Exit(); });
    OnExit(Edit10, [this] { Edit10Exit(); });
    OnExit(Edit11, [this] { Edit11Exit(); });
    connect(ComboBox17, &QComboBox::activated, this, &TSyntLexerDlg::ComboBox17Change);
    connect(ComboBox21, &QComboBox::activated, this, &TSyntLexerDlg::ComboBox21Change);
    connect(ComboBox24, &QComboBox::activated, this, &TSyntLexerDlg::ComboBox24Change);
    connect(CheckBox8, &QCheckBox::clicked, this, &TSyntLexerDlg::CheckBox8Click);
    connect(CheckBox18, &QCheckBox::clicked, this, &TSyntLexerDlg::CheckBox18Click);
    connect(CheckBox27, &QCheckBox::clicked, this, &TSyntLexerDlg::CheckBox27Click);
    return page;
}

// Mirrors the token page, but with two expressions, start and end. Their rows 1 and 3 have equal
// stretch and so share the spare height.
QWidget *TSyntLexerDlg::MakeSubLexerPage()
{
    auto *page = new QWidget(this);
    SyntColFrame4 = new TSyntColFrame(page);
    auto *editor = new QWidget(page);
    SyntaxMemo5 = MakeMemo(editor, true);
    SyntaxMemo6 = MakeMemo(editor, true);
    ComboBox30 = new QComboBox(editor);
    ComboBox31 = new QComboBox(editor);
    ComboBox32 = new QComboBox(editor);
    CheckBox21 = Check(editor, "BlocParentStrict", QStringLiteral("Bloc parent strict"));
    CheckBox22 = Check(editor, "PasUnParent", QStringLiteral("Pas un parent"));
    CheckBox23 = Check(editor, "DebutTexte", QStringLiteral("Démarrer au début du texte"));
    CheckBox24 = Check(editor, "FinTexte", QStringLiteral("Terminer à la fin du texte"));
    CheckBox25 = Check(editor, "ToujoursActive", QStringLiteral("Toujours activé"));
    CheckBox29 = Check(editor, "InclureTexteLie", QStringLiteral("Inclure texte lié"));
    RuleStatesFrame1 = new TRuleStatesFrame(editor);

    auto *grid = new QGridLayout(editor);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(
        Header(editor, "ConditionDebut", QStringLiteral("Condition de début")), 0, 0, 1, 2);
    grid->addWidget(SyntaxMemo5, 1, 0, 1, 2);
    grid->addWidget(Header(editor, "ConditionFin", QStringLiteral("Condition de fin")), 2, 0, 1, 2);
    grid->addWidget(SyntaxMemo6, 3, 0, 1, 2);
    grid->addWidget(new QLabel(Text("Style", QStringLiteral("Style")), editor), 4, 0);
    grid->addWidget(ComboBox30, 4, 1);
    grid->addWidget(new QLabel(Text("BlocParent", QStringLiteral("Bloc parent")), editor), 5, 0);
    grid->addWidget(ComboBox31, 5, 1);
    grid->addWidget(
        new QLabel(Text("SousSurligneur", QStringLiteral("Sous surligneur")), editor), 6, 0);
    grid->addWidget(ComboBox32, 6, 1);
    auto *checks = new QGridLayout;
    checks->addWidget(CheckBox21, 0, 0);
    checks->addWidget(CheckBox22, 0, 1);
    checks->addWidget(CheckBox23, 1, 0);
    checks->addWidget(CheckBox24, 1, 1);
    checks->addWidget(CheckBox25, 2, 0);
    checks->addWidget(CheckBox29, 2, 1);
    grid->addLayout(checks, 7, 0, 1, 2);
    grid->addWidget(RuleStatesFrame1, 8, 0, 1, 2);
    grid->setRowStretch(1, 1);
    grid->setRowStretch(3, 1);
    grid->setColumnStretch(1, 1);

    auto *layout = new QHBoxLayout(page);
    layout->addWidget(SyntColFrame4, 2);
    layout->addWidget(editor, 3);

    OnExit(SyntaxMemo5, [this] { SyntaxMemo5Exit(); });
    OnExit(SyntaxMemo6, [this] { SyntaxMemo6Exit(); });
    connect(ComboBox30, &QComboBox::activated, this, &TSyntLexerDlg::ComboBox30Change);
    connect(ComboBox31, &QComboBox::activated, this, &TSyntLexerDlg::ComboBox31Change);
    connect(ComboBox32, &QComboBox::activated, this, &TSyntLexerDlg::ComboBox32Change);
    connect(CheckBox21, &QCheckBox::clicked, this, &TSyntLexerDlg::CheckBox21Click);
    connect(CheckBox22, &QCheckBox::clicked, this, &TSyntLexerDlg::CheckBox22Click);
    connect(CheckBox23, &QCheckBox::clicked, this, &TSyntLexerDlg::CheckBox23Click);
    connect(CheckBox24, &QCheckBox::clicked, this, &TSyntLexerDlg::CheckBox24Click);
    connect(CheckBox25, &QCheckBox::clicked, this, &TSyntLexerDlg::CheckBox25Click);
    connect(CheckBox29, &QCheckBox::clicked, this, &TSyntLexerDlg::CheckBox29Click);
    return page;
}

// --- opening -----------------------------------------------------------------------------------

void TSyntLexerDlg::SetEditSynt(TSyntAnalyzer *Lexer)
{
    // The caller's analyser is kept by pointer and not owned, so it has to outlive the dialog's
    // use of it. It serves as the target of Apply and supplies the owner whose lexers are offered.
    FEditSynt = Lexer;
    FSynt->Assign(Lexer);
}

// Fills the controls on the first show only. Spontaneous events come from the window system, for
// example when a minimised window is restored, and refilling then would throw away what the user
// has typed.
void TSyntLexerDlg::showEvent(QShowEvent *Event)
{
    QDialog::showEvent(Event);
    if (!FShown && !Event->spontaneous()) {
        FShown = true;
        Guarded([this] { FormShow(); }, this);
    }
}

// Loads the whole working copy into the controls. Besides the first show, Button10Click calls it
// after an import, so each step must replace old contents and not add to them.
void TSyntLexerDlg::FormShow()
{
    FillCharsetList();
    ApplyCharsetToControls();
    {
        // The rollback restores the value the flag had before, not plain false, so a guard nested
        // inside another one leaves the outer guard in force. It also resets the flag when an
        // exception leaves the block.
        const QScopedValueRollback self(FSelfChange, true);
        ComboBox32->clear();
        // The lexers offered as sub-lexers are the analysers that share the owner of the edited
        // one, which can include the edited one itself. Without an edited analyser or an owner the
        // loop does not start and the list stays empty.
        TComponent *owner = FEditSynt ? FEditSynt->Owner() : nullptr;
        for (int i = 0; owner && i < owner->ComponentCount(); ++i)
            if (auto *lexer = qobject_cast<TSyntAnalyzer *>(owner->Components(i)))
                ComboBox32->addItem(lexer->LexerName(), QVariant::fromValue<QObject *>(lexer));

        SyntaxMemo7->Lines()->Assign(FSynt->TokenTypeNames());
        // After a fill, Modified is cleared so that it stands for the user's changes; otherwise
        // merely leaving the memo would write the names back and rebuild the lists.
        SyntaxMemo7->SetModified(false);
    }
    FillTokenTypeLists();
    {
        const QScopedValueRollback self(FSelfChange, true);
        SyntaxMemo1->Lines()->Assign(FSynt->SampleText());
        SyntaxMemo1->SetModified(false);
        Edit3->setText(FSynt->Extentions());
        Edit4->setText(FSynt->LexerName());
        Edit7->SetValue(FSynt->FullRefreshSize());
        Edit7->SetModified(false);
        SetChecked(CheckBox17, FSynt->SkipSpaces());
        SetChecked(CheckBox2, FSynt->RestartFromLineStart());
        SetChecked(CheckBox3, FSynt->ParseEndOfLine());
        // Keeping line ends can be chosen only while spaces are skipped. CheckBox17Click keeps the
        // same rule when the user toggles the other box.
        CheckBox3->setEnabled(FSynt->SkipSpaces());
        SetChecked(CheckBox28, FSynt->AlwaysSyncBlockAnal());
        Edit14->setText(FSynt->LineComment());
    }
    for (TSyntColFrame *frame : {SyntColFrame1, SyntColFrame2, SyntColFrame3, SyntColFrame4})
        frame->SetImportLexOwner(FEditSynt ? FEditSynt->Owner() : nullptr);
    // The collections go to the frames before FillStyleLists, which asks the frames for their
    // current rules to select the right entries.
    SyntColFrame1->SetCollection(FSynt->Formats());
    SyntColFrame2->SetCollection(FSynt->TokenRules());
    SyntColFrame3->SetCollection(FSynt->BlockRules());
    SyntColFrame4->SetCollection(FSynt->SubAnalyzers());
    FillStyleLists();
    SyntCodeTemplFrame1->SetTemplates(FSynt->CodeTemplates());
    SyntaxMemo8->Lines()->Assign(FSynt->Notes());
    SyntaxMemo8->SetModified(false);
    FillGrammarRuleList();
}

// Rebuilds the list and selects the entry whose number equals the analyser's charset: 204 is found
// at index 14, RUSSIAN. A charset missing from the table gives -1 and leaves the combo blank.
void TSyntLexerDlg::FillCharsetList()
{
    const QScopedValueRollback self(FSelfChange, true);
    CharSet_Combo->clear();
    for (const TLexerCharset &c : LexerCharsets)
        CharSet_Combo->addItem(QString::fromLatin1(c.Name), c.Number);
    CharSet_Combo->setCurrentIndex(CharSet_Combo->findData(int(FSynt->Charset())));
}

// findChildren searches the whole widget tree, so the memos inside the pages and nested frames get
// the charset as well as the preview.
void TSyntLexerDlg::ApplyCharsetToControls()
{
    for (TCustomSyntaxMemo *memo : findChildren<TCustomSyntaxMemo *>())
        memo->SetCharset(FSynt->Charset());
}

// In ComboBox17 the entry index is the token type itself, while the leading "-" in ComboBox4
// shifts it by one: type 3 is entry 3 in the first and entry 4 in the second. Clearing the lists
// loses their selections, so SyntaxMemo7Exit shows the current rules again afterwards.
void TSyntLexerDlg::FillTokenTypeLists()
{
    const QScopedValueRollback self(FSelfChange, true);
    const QStringList names = FSynt->TokenTypeNames();
    ComboBox17->clear();
    ComboBox17->addItems(names);
    ComboBox4->clear();
    ComboBox4->addItem(QStringLiteral("-"));
    ComboBox4->addItems(names);
    SyntaxMemo2->clear();
    SyntaxMemo2->addItems(names);
}

// --- style and block lists ------------------------------------------------------------------

QStringList TSyntLexerDlg::StyleList() const
{
    // The leading "-" stands for no style and shifts each style by one entry; StyleOfEntry and
    // EntryOfStyle depend on that shift.
    QStringList list {QStringLiteral("-")};
    TStylesCollection *formats = FSynt->Formats();
    for (int i = 0; i < formats->Count(); ++i)
        list << formats->Items(i)->DisplayName();
    return list;
}

// Reverses the shift of StyleList: entry 3 gives style 2. Entry 0, "-", becomes -1 and a blank
// combo becomes -2, and both give null, as does an index past the end.
TSyntaxFormat *TSyntLexerDlg::StyleOfEntry(const QComboBox *Box) const
{
    const int i = Box->currentIndex() - 1;
    TStylesCollection *formats = FSynt->Formats();
    return i >= 0 && i < formats->Count() ? formats->Items(i) : nullptr;
}

// Gives 0 for no style and the index plus one for a style of the working copy, so style 2 is entry
// 3. A style from another collection gives -1, a blank combo, because its index would select an
// unrelated style here.
int TSyntLexerDlg::EntryOfStyle(const TSyntaxFormat *Style) const
{
    if (!Style)
        return 0;
    return Style->Collection() == FSynt->Formats() ? Style->Index() + 1 : -1;
}

// Keeps two cases apart: without a rule the box is blank (-1), while a rule that has no style
// shows "-" (0). The caller sets FSelfChange.
void TSyntLexerDlg::LoadStyleBox(
    QComboBox *Box, const QStringList &List, bool HasRule, const TSyntaxFormat *Style)
{
    Box->clear();
    Box->addItems(List);
    Box->setCurrentIndex(HasRule ? EntryOfStyle(Style) : -1);
}

// Refills the style boxes from one list and selects again from the analyser and the current rules,
// since clear drops the old selection. The five analyser styles pass true for HasRule because the
// analyser itself is present at all times; the others depend on a rule being current.
void TSyntLexerDlg::FillStyleLists()
{
    const QScopedValueRollback self(FSelfChange, true);
    const QStringList list = StyleList();
    LoadStyleBox(ComboBox22, list, true, FSynt->MarkedBlock());
    LoadStyleBox(ComboBox1, list, true, FSynt->SearchMatch());
    LoadStyleBox(ComboBox2, list, true, FSynt->CurrentLine());
    LoadStyleBox(ComboBox7, list, true, FSynt->DefStyle());
    LoadStyleBox(ComboBox8, list, true, FSynt->CollapseStyle());
    TTokenRule *token = CurrentTokenRule();
    LoadStyleBox(ComboBox21, list, token, token ? token->Style() : nullptr);
    TTagBlockCondition *block = CurrentBlockRule();
    LoadStyleBox(ComboBox20, list, block, block ? block->Style() : nullptr);
    LoadStyleBox(ComboBox5, list, block, block ? block->TreeItemStyleObj() : nullptr);
    LoadStyleBox(ComboBox6, list, block, block ? block->TreeGroupStyleObj() : nullptr);
    TSubAnalyzerRule *sub = CurrentSubLexerRule();
    LoadStyleBox(ComboBox30, list, sub, sub ? sub->Style() : nullptr);
}

// Lists the block rules of one type after a "-" entry that carries a null pointer. Entries are
// found by pointer and not by index, because skipping rules of other types makes the two indexes
// differ: with rules of types start, end, start, the third rule is entry 2.
void TSyntLexerDlg::LoadBlockBox(
    QComboBox *Box, int BlockType, bool HasRule, const TTagBlockCondition *Selected)
{
    Box->clear();
    Box->addItem(QStringLiteral("-"), QVariant::fromValue<QObject *>(nullptr));
    TBlockRuleCollection *rules = FSynt->BlockRules();
    for (int i = 0; i < rules->Count(); ++i) {
        TTagBlockCondition *rule = rules->Items(i);
        if (rule->BlockType() == BlockType)
            Box->addItem(rule->DisplayName(), QVariant::fromValue<QObject *>(rule));
    }
    // With a rule but no selected block, the search for null finds "-". A selected block that is
    // not in the list gives -1, as does a missing rule. The const_cast is needed because the
    // entries store a plain QObject pointer; nothing is changed through it.
    Box->setCurrentIndex(HasRule ? Box->findData(QVariant::fromValue<QObject *>(
                             const_cast<TTagBlockCondition *>(Selected)))
                                 : -1);
}

// Gets the rule from the pointer stored by LoadBlockBox. The "-" entry and a blank combo both give
// null, meaning no block.
TTagBlockCondition *TSyntLexerDlg::BlockOfEntry(const QComboBox *Box) const
{
    auto *rule = qobject_cast<TTagBlockCondition *>(Box->currentData().value<QObject *>());
    // An entry outlived by its rule names nothing.
    TBlockRuleCollection *rules = FSynt->BlockRules();
    for (int i = 0; rule && i < rules->Count(); ++i)
        if (rules->Items(i) == rule)
            return rule;
    return nullptr;
}

// Null when nothing is selected; the pointer is the one FormShow stored with the entry.
TSyntAnalyzer *TSyntLexerDlg::LexerOfEntry(const QComboBox *Box) const
{
    return qobject_cast<TSyntAnalyzer *>(Box->currentData().value<QObject *>());
}

// The three parent combos offer range-start blocks only, each selecting the parent of its page's
// current rule. The end condition list is rebuilt along with them.
void TSyntLexerDlg::FillParentBlockLists()
{
    const QScopedValueRollback self(FSelfChange, true);
    TTokenRule *token = CurrentTokenRule();
    LoadBlockBox(ComboBox24, btRangeStart, token, token ? token->Block() : nullptr);
    TTagBlockCondition *block = CurrentBlockRule();
    LoadBlockBox(ComboBox26, btRangeStart, block, block ? block->Block() : nullptr);
    TSubAnalyzerRule *sub = CurrentSubLexerRule();
    LoadBlockBox(ComboBox31, btRangeStart, sub, sub ? sub->Block() : nullptr);
    FillEndConditionList();
}

// Asks the frame anew each time and keeps no pointer, so the handlers follow the current
// selection. The cast relies on FormShow having given this frame the TokenRules collection;
// callers must check for null.
TTokenRule *TSyntLexerDlg::CurrentTokenRule() const
{
    return static_cast<TTokenRule *>(SyntColFrame2->ItemOfLine(SyntColFrame2->LB->currentRow()));
}

TTagBlockCondition *TSyntLexerDlg::CurrentBlockRule() const
{
    return static_cast<TTagBlockCondition *>(
        SyntColFrame3->ItemOfLine(SyntColFrame3->LB->currentRow()));
}

TSubAnalyzerRule *TSyntLexerDlg::CurrentSubLexerRule() const
{
    return static_cast<TSubAnalyzerRule *>(
        SyntColFrame4->ItemOfLine(SyntColFrame4->LB->currentRow()));
}

// --- the general page ---------------------------------------------------------------------------

void TSyntLexerDlg::SyntaxMemo7Exit()
{
    // FocusOut arrives even when nothing was typed, and then there is nothing to rebuild.
    if (!SyntaxMemo7->Modified())
        return;
    FSynt->SetTokenTypeNames(SyntaxMemo7->Lines()->ToStringList());
    {
        const QScopedValueRollback self(FSelfChange, true);
        // Shows the names as the analyser now holds them, so that the memo and the lists filled
        // next agree.
        SyntaxMemo7->Lines()->Assign(FSynt->TokenTypeNames());
        SyntaxMemo7->SetModified(false);
    }
    // The lists are rebuilt first and the rules shown after, because the rebuild loses the
    // selected token types and the two Show calls restore them.
    FillTokenTypeLists();
    ShowBlockRule();
    ShowTokenRule();
}

// Shared by the five style boxes of the general page. The "-" entry gives a null style, which
// clears the chosen setting.
void TSyntLexerDlg::ComboBox7Change(QComboBox *Box)
{
    if (FSelfChange)
        return;
    TSyntaxFormat *style = StyleOfEntry(Box);
    switch (Box->property("Tag").toInt()) {
    case 0:
        FSynt->SetDefStyle(style);
        break;
    case 1:
        FSynt->SetMarkedBlock(style);
        break;
    case 2:
        FSynt->SetSearchMatch(style);
        break;
    case 3:
        FSynt->SetCurrentLine(style);
        break;
    case 4:
        FSynt->SetCollapseStyle(style);
        break;
    }
}

void TSyntLexerDlg::CheckBox17Click()
{
    // The dependent box is updated even while FSelfChange is set; only the write to the analyser
    // is held back.
    CheckBox3->setEnabled(CheckBox17->isChecked());
    if (!FSelfChange)
        FSynt->SetSkipSpaces(CheckBox17->isChecked());
}

void TSyntLexerDlg::CheckBox2Click()
{
    if (!FSelfChange)
        FSynt->SetRestartFromLineStart(CheckBox2->isChecked());
}

void TSyntLexerDlg::CheckBox3Click()
{
    if (!FSelfChange)
        FSynt->SetParseEndOfLine(CheckBox3->isChecked());
}

// The charset goes to the analyser first, because ApplyCharsetToControls reads it from there.
void TSyntLexerDlg::CharSet_ComboChange()
{
    if (FSelfChange || CharSet_Combo->currentIndex() < 0)
        return;
    FSynt->SetCharset(TFontCharset(CharSet_Combo->currentData().toInt()));
    ApplyCharsetToControls();
    // The sample is loaded again under the new charset unless the user has edited it; an edited
    // sample stays as typed.
    if (!SyntaxMemo1->Modified()) {
        SyntaxMemo1->Lines()->Assign(FSynt->SampleText());
        SyntaxMemo1->SetModified(false);
    }
}

// Writes the general fields that are not taken over while they are edited. It has to run before
// the working copy is assigned, saved or handed back, otherwise those edits are missing from the
// result.
void TSyntLexerDlg::ApplyCommonFields()
{
    FSynt->SetSampleText(SyntaxMemo1->Lines()->ToStringList());
    FSynt->SetExtentions(Edit3->text());
    FSynt->SetLexerName(Edit4->text());
    FSynt->SetFullRefreshSize(SpinInt(Edit7));
    // Untouched notes are not sent back through the memo, so the analyser keeps its own text
    // unchanged.
    if (SyntaxMemo8->Modified())
        FSynt->SetNotes(SyntaxMemo8->Lines()->ToStringList());
    FSynt->SetLineComment(Edit14->text());
    FSynt->SetAlwaysSyncBlockAnal(CheckBox28->isChecked());
}

// --- the token rule page ------------------------------------------------------------------------

void TSyntLexerDlg::ShowTokenRule()
{
    // Without a current rule the controls keep their last contents; the handlers then do nothing,
    // since they look the rule up again themselves.
    TTokenRule *rule = CurrentTokenRule();
    if (!rule)
        return;
    const QScopedValueRollback self(FSelfChange, true);
    const int type = rule->TokenType();
    // A type without a name leaves the combo blank: with 5 names, types 0 to 4 select an entry,
    // while 5 or a negative one gives -1.
    ComboBox17->setCurrentIndex(type >= 0 && type < ComboBox17->count() ? type : -1);
    ComboBox21->setCurrentIndex(EntryOfStyle(rule->Style()));
    ComboBox24->setCurrentIndex(
        ComboBox24->findData(QVariant::fromValue<QObject *>(rule->Block())));
    CheckBox8->setChecked(rule->StrictParent());
    CheckBox18->setChecked(rule->NotParent());
    CheckBox27->setChecked(rule->AlwaysEnabled());
    SyntaxMemo3->SetText(rule->Expression());
    // SetText is not an edit by the user, so the flag is cleared; if it stayed set, leaving the
    // memo would write the expression back.
    SyntaxMemo3->SetModified(false);
    Edit10->SetValue(rule->ColumnFrom());
    Edit10->SetModified(false);
    Edit11->SetValue(rule->ColumnTo());
    Edit11->SetModified(false);
    RuleStatesFrame2->SetRule(rule);
}

// Writes the expression to the rule that is current when focus leaves. The flag is cleared after
// the write, so the next focus loss does not repeat it.
void TSyntLexerDlg::Memo1Exit()
{
    TTokenRule *rule = CurrentTokenRule();
    if (!rule || !SyntaxMemo3->Modified())
        return;
    rule->SetExpression(SyntaxMemo3->Text());
    SyntaxMemo3->SetModified(false);
    // Comes after the new expression is in the rule, so whatever is rebuilt from here on uses it.
    FSynt->ClearClientContents();
    // Repaints the rule list without refilling it, so the current line stays selected.
    SyntColFrame2->LB->viewport()->update();
}

void TSyntLexerDlg::ComboBox17Change()
{
    TTokenRule *rule = CurrentTokenRule();
    if (!rule || FSelfChange)
        return;
    // This list has no "-" entry, so the index is stored as the token type without a shift.
    rule->SetTokenType(ComboBox17->currentIndex());
    FSynt->ClearClientContents();
}

void TSyntLexerDlg::ComboBox21Change()
{
    if (TTokenRule *rule = CurrentTokenRule(); rule && !FSelfChange)
        rule->SetStyle(StyleOfEntry(ComboBox21));
}

void TSyntLexerDlg::ComboBox24Change()
{
    if (TTokenRule *rule = CurrentTokenRule(); rule && !FSelfChange)
        rule->SetBlock(BlockOfEntry(ComboBox24));
}

// The value is written only after an edit, but the flag is cleared in either case, so an entry
// made without a rule is not carried over to a rule selected later.
void TSyntLexerDlg::Edit10Exit()
{
    TTokenRule *rule = CurrentTokenRule();
    if (rule && Edit10->Modified())
        rule->SetColumnFrom(SpinInt(Edit10));
    Edit10->SetModified(false);
}

void TSyntLexerDlg::Edit11Exit()
{
    TTokenRule *rule = CurrentTokenRule();
    if (rule && Edit11->Modified())
        rule->SetColumnTo(SpinInt(Edit11));
    Edit11->SetModified(false);
}

void TSyntLexerDlg::CheckBox8Click()
{
    if (TTokenRule *rule = CurrentTokenRule(); rule && !FSelfChange)
        rule->SetStrictParent(CheckBox8->isChecked());
}

void TSyntLexerDlg::CheckBox18Click()
{
    if (TTokenRule *rule = CurrentTokenRule(); rule && !FSelfChange)
        rule->SetNotParent(CheckBox18->isChecked());
}

void TSyntLexerDlg::CheckBox27Click()
{
    if (TTokenRule *rule = CurrentTokenRule(); rule && !FSelfChange)
        rule->SetAlwaysEnabled(CheckBox27->isChecked());
}

// --- the sub-lexer rule page --------------------------------------------------------------------

void TSyntLexerDlg::ShowSubLexerRule()
{
    TSubAnalyzerRule *rule = CurrentSubLexerRule();
    // Set before the null check because the branch without a rule changes the controls too.
    const QScopedValueRollback self(FSelfChange, true);
    if (!rule) {
        SyntaxMemo5->SetText(QString());
        SyntaxMemo6->SetText(QString());
        for (QComboBox *box : {ComboBox30, ComboBox31, ComboBox32})
            box->setCurrentIndex(box->count() ? 0 : -1);
        return;
    }
    // Looks the lexer up by pointer. A rule whose lexer is not among the listed components finds
    // no entry, and the combo stays blank.
    ComboBox32->setCurrentIndex(
        ComboBox32->findData(QVariant::fromValue<QObject *>(rule->SyntAnalyzer())));
    ComboBox30->setCurrentIndex(EntryOfStyle(rule->Style()));
    ComboBox31->setCurrentIndex(
        ComboBox31->findData(QVariant::fromValue<QObject *>(rule->Block())));
    CheckBox21->setChecked(rule->StrictParent());
    CheckBox22->setChecked(rule->NotParent());
    CheckBox23->setChecked(rule->FromTextBegin());
    CheckBox24->setChecked(rule->ToTextEnd());
    CheckBox25->setChecked(rule->AlwaysEnabled());
    CheckBox29->setChecked(rule->IncludeBounds());
    ShowSubLexerExpressions();
    RuleStatesFrame1->SetRule(rule);
}

// Kept apart from ShowSubLexerRule so that the text begin and text end boxes can refresh the two
// expressions without reloading the rest of the rule. It sets no FSelfChange itself; its callers
// do.
void TSyntLexerDlg::ShowSubLexerExpressions()
{
    TSubAnalyzerRule *rule = CurrentSubLexerRule();
    if (!rule)
        return;
    SyntaxMemo5->SetText(rule->StartExpression());
    SyntaxMemo5->SetModified(false);
    SyntaxMemo6->SetText(rule->EndExpression());
    SyntaxMemo6->SetModified(false);
}

// Same pattern as Memo1Exit, for the start expression: nothing happens without a rule or an edit,
// and the analyser's client contents are cleared once the rule holds the new text.
void TSyntLexerDlg::SyntaxMemo5Exit()
{
    TSubAnalyzerRule *rule = CurrentSubLexerRule();
    if (!rule || !SyntaxMemo5->Modified())
        return;
    rule->SetStartExpression(SyntaxMemo5->Text());
    SyntaxMemo5->SetModified(false);
    FSynt->ClearClientContents();
}

void TSyntLexerDlg::SyntaxMemo6Exit()
{
    TSubAnalyzerRule *rule = CurrentSubLexerRule();
    if (!rule || !SyntaxMemo6->Modified())
        return;
    rule->SetEndExpression(SyntaxMemo6->Text());
    SyntaxMemo6->SetModified(false);
    FSynt->ClearClientContents();
}

void TSyntLexerDlg::ComboBox30Change()
{
    if (TSubAnalyzerRule *rule = CurrentSubLexerRule(); rule && !FSelfChange)
        rule->SetStyle(StyleOfEntry(ComboBox30));
}

void TSyntLexerDlg::ComboBox31Change()
{
    if (TSubAnalyzerRule *rule = CurrentSubLexerRule(); rule && !FSelfChange)
        rule->SetBlock(BlockOfEntry(ComboBox31));
}

// Stores a pointer to one of the lexers listed by FormShow; the rule refers to that analyser
// itself and not to a copy made here.
void TSyntLexerDlg::ComboBox32Change()
{
    if (TSubAnalyzerRule *rule = CurrentSubLexerRule(); rule && !FSelfChange)
        rule->SetSyntAnalyzer(LexerOfEntry(ComboBox32));
}

void TSyntLexerDlg::CheckBox21Click()
{
    if (TSubAnalyzerRule *rule = CurrentSubLexerRule(); rule && !FSelfChange)
        rule->SetStrictParent(CheckBox21->isChecked());
}

void TSyntLexerDlg::CheckBox22Click()
{
    if (TSubAnalyzerRule *rule = CurrentSubLexerRule(); rule && !FSelfChange)
        rule->SetNotParent(CheckBox22->isChecked());
}

// The expressions are read back after the switch, so the memos show what the rule holds now and
// not what they held before the click. CheckBox24Click does the same for the end of the text.
void TSyntLexerDlg::CheckBox23Click()
{
    if (TSubAnalyzerRule *rule = CurrentSubLexerRule(); rule && !FSelfChange) {
        rule->SetFromTextBegin(CheckBox23->isChecked());
        const QScopedValueRollback self(FSelfChange, true);
        ShowSubLexerExpressions();
    }
}

void TSyntLexerDlg::CheckBox24Click()
{
    if (TSubAnalyzerRule *rule = CurrentSubLexerRule(); rule && !FSelfChange) {
        rule->SetToTextEnd(CheckBox24->isChecked());
        const QScopedValueRollback self(FSelfChange, true);
        ShowSubLexerExpressions();
    }
}

void TSyntLexerDlg::CheckBox25Click()
{
    if (TSubAnalyzerRule *rule = CurrentSubLexerRule(); rule && !FSelfChange)
        rule->SetAlwaysEnabled(CheckBox25->isChecked());
}

void TSyntLexerDlg::CheckBox29Click()
{
    if (TSubAnalyzerRule *rule = CurrentSubLexerRule(); rule && !FSelfChange)
        rule->SetIncludeBounds(CheckBox29->isChecked());
}

// --- buttons ------------------------------------------------------------------------------------

namespace {

// Builds the file question for both directions; Save picks the title, while extension and filter
// are shared. The filter alternates a label and its pattern, separated by bars, and a translation
// must keep that form.
TLexerFileAsk LexerFileAsk(bool Save)
{
    TLexerFileAsk ask;
    ask.Save = Save;
    ask.DefaultExt = QStringLiteral("sur");
    ask.Filter = Text(
        "Filtre", QStringLiteral("Surligneurs Korvex (*.sur)|*.sur|Tous les fichiers (*.*)|*.*"));
    ask.Title = Save ? Text("TitreEnregistrer", QStringLiteral("Enregistrer le surligneur"))
                     : Text("TitreOuvrir", QStringLiteral("Ouvrir un surligneur"));
    return ask;
}

} // namespace

// Copies the working copy into the caller's analyser while the dialog stays open. Cancelling later
// does not undo this, because no earlier state is kept.
void TSyntLexerDlg::Button8Click()
{
    ApplyCommonFields();
    if (FEditSynt)
        FEditSynt->Assign(FSynt.get());
}

// Saves the working copy, including changes not yet applied to the caller's analyser. An empty
// name means the question was cancelled, and then not even the general fields are collected.
void TSyntLexerDlg::Button9Click()
{
    const QString file = AskLexerFile(this, LexerFileAsk(true));
    if (file.isEmpty())
        return;
    ApplyCommonFields();
    // The file's name is kept apart: the notes are the user's own text.
    FSynt->SaveToFile(file);
    // Reached only when SaveToFile returns, so a save that throws leaves the previous name in
    // place.
    FSavedFileName = file;
}

// Loads the file into the working copy, replacing the edits made there, and then refills the
// controls. The caller's analyser is not touched until Apply or OK.
void TSyntLexerDlg::Button10Click()
{
    const QString file = AskLexerFile(this, LexerFileAsk(false));
    if (file.isEmpty())
        return;
    FSynt->LoadFromFile(file);
    FormShow();
}

// QDialog sends accept, reject and the Escape key through here, so one override covers them all.
// The fields are collected before the base call ends the dialog, which puts them in the copy by
// the time ShowSyntLexerDlg reads it.
void TSyntLexerDlg::done(int Result)
{
    if (Result == QDialog::Accepted)
        ApplyCommonFields();
    QDialog::done(Result);
}

// Runs the dialog and returns true when it was accepted. False does not prove the analyser is
// unchanged, since Apply may have written to it before the cancel. Lexer must not be null: it is
// dereferenced after OK.
bool ShowSyntLexerDlg(TSyntAnalyzer *Lexer)
{
    TSyntLexerDlg dialog;
    dialog.SetEditSynt(Lexer);
    if (ExecLexerDialog(&dialog) != QDialog::Accepted)
        return false;
    // Has to happen while the dialog exists, because the working copy belongs to it and goes with
    // it at the end of the function.
    Lexer->Assign(dialog.Synt());
    return true;
}
