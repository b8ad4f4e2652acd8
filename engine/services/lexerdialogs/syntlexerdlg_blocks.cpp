// The page "Règles" of the lexer properties dialog: the block rule list, the four sub-pages of
// the selected rule and the conditions of the rule.

#include "engine/memo/control/publishedmemo.h"
#include "engine/services/fields/spinsyntaxedit.h"
#include "engine/services/lexerdialogs/codetemplframe.h"
#include "engine/services/lexerdialogs/colframe.h"
#include "engine/services/lexerdialogs/colorbox.h"
#include "engine/services/lexerdialogs/rulestatesframe.h"
#include "engine/services/lexerdialogs/syntlexerdlg.h"
#include "engine/text/syntax/lexer.h"
#include "platform/core/uitext.h"
#include "platform/gui/application.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDropEvent>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

QString Text(const char *Key, const QString &BuiltIn)
{
    // Looks the caption up under one fixed section, with the French text as the built-in wording.
    // Keys pass through fromLatin1, so they have to stay plain ASCII, while accented letters
    // belong in BuiltIn, which callers give as a QStringLiteral.
    return UiText(QStringLiteral("ConfigSurligneur"), QString::fromLatin1(Key), BuiltIn);
}

QCheckBox *Check(QWidget *Parent, const char *Key, const QString &BuiltIn)
{
    return new QCheckBox(Text(Key, BuiltIn), Parent);
}

QComboBox *Choices(QWidget *Parent, std::initializer_list<std::pair<const char *, QString>> Items)
{
    // The order of Items is part of the contract: the entry number is later cast to an enum value
    // or used as a table index, and ShowBlockRule and ListBox1Click select entries by the same
    // number. Inserting or reordering an entry without changing the matching enum or table would
    // store a different setting from the one displayed.
    auto *box = new QComboBox(Parent);
    for (const auto &[key, builtIn] : Items)
        box->addItem(Text(key, builtIn));
    return box;
}

TSpinSyntaxEdit *Spin(QWidget *Parent)
{
    // Gives a field that steps by 1 and starts at 0, with no limits. Callers that need a range set
    // it afterwards, as the highlight page does for the image numbers and the pen width.
    auto *edit = new TSpinSyntaxEdit(Parent);
    edit->SetIncrement(1);
    edit->SetValue(0);
    return edit;
}

int SpinInt(const TSpinSyntaxEdit *Edit)
{
    // Rounds before converting, because a bare cast would cut 2.9 down to 2. In the default
    // rounding mode halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4.
    return int(std::nearbyint(Edit->Value()));
}

// The condition list: a line dragged inside it moves its condition through the dialog.
class TConditionListBox : public QListWidget
{
public:
    explicit TConditionListBox(QWidget *Parent) : QListWidget(Parent)
    {
        setDragEnabled(true);
        setAcceptDrops(true);
        setDragDropMode(QAbstractItemView::DragDrop);
        // Copy rather than move matters here: after a move the Qt item view removes the dragged
        // row itself, although the order of the lines has to come from the rule's conditions.
        setDefaultDropAction(Qt::CopyAction);
    }
    std::function<void(int Target)> OnDrop;

protected:
    bool Accepts(const QDropEvent *Event) const
    {
        if (Event->source() != this || currentRow() < 0)
            return false;
        const QModelIndex over = indexAt(Event->position().toPoint());
        return !over.isValid() || over.row() != currentRow();
    }
    void dragEnterEvent(QDragEnterEvent *Event) override
    {
        // Tests the source alone and not the position. The drag starts over the dragged line,
        // which Accepts refuses, and Qt sends no move events to a widget that ignored the enter
        // event.
        if (Event->source() == this)
            Event->acceptProposedAction();
        else
            Event->ignore();
    }
    void dragMoveEvent(QDragMoveEvent *Event) override
    {
        // The answer is worked out again at each move, so the cursor shows a refusal while it is
        // over the dragged line and acceptance once it leaves it.
        if (Accepts(Event))
            Event->acceptProposedAction();
        else
            Event->ignore();
    }
    void dropEvent(QDropEvent *Event) override
    {
        // The base class handler is deliberately not called, so Qt inserts no item of its own. The
        // one effect of a drop is the call to OnDrop, which changes the conditions and then
        // refills the list from them.
        if (!Accepts(Event)) {
            Event->ignore();
            return;
        }
        // The model index is reduced to a plain row number before OnDrop runs, because the handler
        // clears and refills this list and an index into the old content would no longer hold. -1
        // stands for the area below the lines.
        const QModelIndex over = indexAt(Event->position().toPoint());
        Event->setDropAction(Qt::CopyAction);
        Event->accept();
        if (OnDrop)
            OnDrop(over.isValid() ? over.row() : -1);
    }
};

// Runs parallel to the entries of ComboBox9 and is read in both directions: BlockRuleChanged takes
// PenStyles[entry], ShowBlockRule searches the style to find its entry. Entry 5, "Aucun", is
// psClear. The two lists must keep the same length and order.
constexpr TPen::TPenStyle PenStyles[] = {TPen::psSolid, TPen::psDash, TPen::psDot, TPen::psDashDot,
    TPen::psDashDotDot, TPen::psClear, TPen::psInsideFrame};

} // namespace

// --- pages ---------------------------------------------------------------------------------------

QWidget *TSyntLexerDlg::MakeBlockPage()
{
    auto *page = new QWidget(this);
    SyntColFrame3 = new TSyntColFrame(page);
    PageControl2 = new QTabWidget(page);
    PageControl2->addTab(
        MakeBlockPropsPage(), Text("PageProprietes", QStringLiteral("Propriétés")));
    PageControl2->addTab(MakeBlockRangePage(), Text("PagePlage", QStringLiteral("Plage de texte")));
    PageControl2->addTab(
        MakeBlockHighlightPage(), Text("PageSurligneur", QStringLiteral("Surligneur")));
    PageControl2->addTab(
        MakeConditionsPage(), Text("PageConditions", QStringLiteral("Conditions")));
    auto *layout = new QHBoxLayout(page);
    layout->addWidget(SyntColFrame3, 2);
    layout->addWidget(PageControl2, 5);
    // Has to come after the four sub-pages are built: it reads the member pointers of their
    // controls, which have no initial value in the class and are set by the Make functions.
    ConnectBlockControls();
    return page;
}

QWidget *TSyntLexerDlg::MakeBlockPropsPage()
{
    auto *page = new QWidget(this);
    // The entry number is cast straight to TTagBlockType and back, so these four entries must
    // follow the order of that enum.
    ComboBox25 = Choices(page,
        {{"TypeDetecteur", QStringLiteral("Détecteur de balise")},
            {"TypeSeparateur", QStringLiteral("Séparateur de ligne")},
            {"TypeDebutPlage", QStringLiteral("Début de plage")},
            {"TypeFinPlage", QStringLiteral("Fin de plage")}});
    ComboBox26 = new QComboBox(page);
    LabelEndCond = new QLabel(Text("ConditionFin", QStringLiteral("Condition de fin")), page);
    LabelStartCond = new QLabel(Text("ConditionDebut", QStringLiteral("Condition de début")), page);
    // Stays empty here because its entries depend on the selected rule: FillEndConditionList
    // offers the rules of the opposite range type.
    ComboBox23 = new QComboBox(page);
    Edit1 = Spin(page);
    Edit2 = Spin(page);
    Edit8 = Spin(page);
    ComboBox3 = new QComboBox(page);
    LabelTokenType
        = new QLabel(Text("ModifierTypeMotCle", QStringLiteral("Modifier type mot clé")), page);
    ComboBox4 = new QComboBox(page);
    LabelLinePos = new QLabel(Text("Toto", QStringLiteral("toto")), page);
    ComboBox18 = Choices(page, {{"Haut", QStringLiteral("Haut")}, {"Bas", QStringLiteral("Bas")}});
    CheckBox13 = Check(page, "MemeRetrait", QStringLiteral("Nécessite même retrait"));
    CheckBox9
        = Check(page, "RelatifFinCondition", QStringLiteral("Relatif à la fin de la condition"));
    CheckBox7 = Check(page, "BlocParentStrict", QStringLiteral("Bloc parent strict"));
    CheckBox19 = Check(page, "PasUnParent", QStringLiteral("Pas un parent"));
    CheckBox20 = Check(page, "AnnulerSuivantes", QStringLiteral("Annuler règles suivantes"));
    CheckBox26 = Check(page, "TourjoursActive", QStringLiteral("Tourjours activé"));
    RuleStatesFrame3 = new TRuleStatesFrame(page);

    auto *grid = new QGridLayout(page);
    int row = 0;
    // Adds one labelled line whose control spans the three columns right of the label, then
    // advances row, which is captured by reference. The lines with two fields do not use it and
    // must increase row themselves, otherwise the next line would land in the same cells.
    const auto pair = [&](QWidget *Label, QWidget *Control) {
        grid->addWidget(Label, row, 0);
        grid->addWidget(Control, row, 1, 1, 3);
        ++row;
    };
    pair(new QLabel(Text("TypeBloc", QStringLiteral("Type de bloc")), page), ComboBox25);
    pair(new QLabel(Text("BlockParent", QStringLiteral("Block parent")), page), ComboBox26);
    // Both captions share one cell because ComboBox23 has two roles. UpdateBlockTypeControls shows
    // the end caption for a range start, the start caption for a range end, and neither for the
    // other types.
    auto *condLabels = new QWidget(page);
    auto *condLayout = new QHBoxLayout(condLabels);
    condLayout->setContentsMargins(0, 0, 0, 0);
    condLayout->addWidget(LabelEndCond);
    condLayout->addWidget(LabelStartCond);
    pair(condLabels, ComboBox23);
    grid->addWidget(
        new QLabel(Text("IndexIdentifiant", QStringLiteral("Index indentifiant")), page), row, 0);
    grid->addWidget(Edit1, row, 1);
    grid->addWidget(
        new QLabel(Text("DecalageBloc", QStringLiteral("Décallage bloc")), page), row, 2);
    grid->addWidget(Edit2, row, 3);
    ++row;
    grid->addWidget(new QLabel(Text("IndexGroupe", QStringLiteral("Index groupe")), page), row, 0);
    grid->addWidget(Edit8, row, 1);
    ++row;
    pair(new QLabel(Text("RegleGrammaticale", QStringLiteral("Règle grammaticale")), page),
        ComboBox3);
    pair(LabelTokenType, ComboBox4);
    pair(LabelLinePos, ComboBox18);
    grid->addWidget(CheckBox13, row, 0, 1, 2);
    grid->addWidget(CheckBox9, row, 2, 1, 2);
    ++row;
    grid->addWidget(CheckBox7, row, 0, 1, 2);
    grid->addWidget(CheckBox19, row, 2, 1, 2);
    ++row;
    grid->addWidget(CheckBox20, row, 0, 1, 2);
    grid->addWidget(CheckBox26, row, 2, 1, 2);
    ++row;
    grid->addWidget(RuleStatesFrame3, row, 0, 1, 4);
    // row still points at the states frame here, so row + 1 is an empty row that takes the spare
    // height and keeps the controls packed at the top.
    grid->setRowStretch(row + 1, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    return page;
}

QWidget *TSyntLexerDlg::MakeBlockRangePage()
{
    auto *page = new QWidget(this);
    Edit5 = new QLineEdit(page);
    Edit6 = new QLineEdit(page);
    Edit9 = new QLineEdit(page);
    CheckBox11 = Check(page, "FermerFinTexte", QStringLiteral("Fermer le bloc à la fin du texte"));
    CheckBox4 = Check(page, "PlageFermetureAuto", QStringLiteral("Plage en fermeture auto"));
    CheckBox5 = Check(page, "InitialementFerme", QStringLiteral("Initialement fermé"));
    CheckBox6 = Check(page, "AfficherExplorateur", QStringLiteral("Afficher explorateur code"));
    CheckBox12 = Check(page, "NePeutEtreReplie", QStringLiteral("Ne peut être replié"));
    CheckBox1 = Check(page, "MarqueBloc", QStringLiteral("Montrer marque de bloc"));
    CheckBox31 = Check(page, "IgnorerParent", QStringLiteral("Ignorer comme parent"));
    // The entry number is cast to TAutoCloseMode, so the order must match that enum.
    // UpdateBlockTypeControls enables the text memo below for modes other than acmDisabled.
    ComboBox10 = Choices(page,
        {{"AutoDesactive", QStringLiteral("Désactivé")},
            {"AutoPlusProche", QStringLiteral("Fermer plage la plus proche")},
            {"AutoOuverte", QStringLiteral("Fermer plage ouverte")}});
    SyntaxMemo10 = MakeMemo(page, false);
    // The memo is handed the working copy itself, so FSynt has to be created before this page is
    // built.
    SyntaxMemo10->SetSyntaxAnalyzer(FSynt.get());
    CheckBox32 = Check(page, "FermerInternes", QStringLiteral("Fermer plages internes"));

    auto *form = new QFormLayout;
    form->addRow(Text("FormatNom", QStringLiteral("Chaine format nom")), Edit5);
    form->addRow(Text("FormatGroupe", QStringLiteral("Chaine format groupe")), Edit6);
    form->addRow(Text("IconeReplie", QStringLiteral("Icône text replié")), Edit9);
    auto *checks = new QGridLayout;
    checks->addWidget(CheckBox11, 0, 0);
    checks->addWidget(CheckBox4, 0, 1);
    checks->addWidget(CheckBox5, 1, 0);
    checks->addWidget(CheckBox6, 1, 1);
    checks->addWidget(CheckBox12, 2, 0);
    checks->addWidget(CheckBox1, 2, 1);
    checks->addWidget(CheckBox31, 3, 0);
    auto *auto1 = new QHBoxLayout;
    auto1->addWidget(
        new QLabel(Text("TexteFermetureAuto", QStringLiteral("Texte en fermeture auto :")), page));
    auto1->addWidget(ComboBox10, 1);
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(form);
    layout->addLayout(checks);
    layout->addLayout(auto1);
    layout->addWidget(SyntaxMemo10, 1);
    layout->addWidget(CheckBox32);
    return page;
}

QWidget *TSyntLexerDlg::MakeBlockHighlightPage()
{
    auto *page = new QWidget(this);
    ComboBox20 = new QComboBox(page);
    CheckBox14 = Check(page, "SurlignerLigne", QStringLiteral("Surlinger ligne de bloc"));
    CheckBox15 = Check(page, "InverserCouleurs", QStringLiteral("Inverser couleurs sélection"));
    // Entry numbers of this box become TDynamicHighlight values and those of the next one
    // THighlightPos values, without any translation table. New entries have to be placed where the
    // enum has them.
    ComboBox29 = Choices(page,
        {{"DynDesactive", QStringLiteral("Désactivé")},
            {"DynLimites", QStringLiteral("Seulement mots clés limites")},
            {"DynSansLimite", QStringLiteral("Tous les mots clés sans limite")},
            {"DynPlage", QStringLiteral("Toute la plage")}});
    ComboBox28 = Choices(page,
        {{"PosToujours", QStringLiteral("N'importe quelle position (toujours)")},
            {"PosLimites", QStringLiteral("Limites de la plage")},
            {"PosMotsLimites", QStringLiteral("Mots-clés limites")},
            {"PosDansPlage", QStringLiteral("Dans la plage")},
            {"PosDebutMots", QStringLiteral("Début des mots-clés limites")},
            {"PosHorsPlage", QStringLiteral("Hors de la plage")}});
    CheckBox16 = Check(page, "PlageMinimale", QStringLiteral("Selectionner plage minimale"));
    ComboBox5 = new QComboBox(page);
    Edit12 = Spin(page);
    // Both image numbers may go down to -1, one below the starting value of 0. The limit is set
    // together with its switch, and no upper limit is given.
    Edit12->SetMinValue(-1);
    Edit12->SetUseMinValue(true);
    ComboBox6 = new QComboBox(page);
    Edit13 = Spin(page);
    Edit13->SetMinValue(-1);
    Edit13->SetUseMinValue(true);
    CheckBox30 = Check(page, "UtiliserPinceau", QStringLiteral("Utiliser pinceau"));
    Edit15 = Spin(page);
    // The pen width is the one number on these pages bounded on both sides, from 0 to 20.
    Edit15->SetMinValue(0);
    Edit15->SetMaxValue(20);
    Edit15->SetUseMinValue(true);
    Edit15->SetUseMaxValue(true);
    ColorBox1 = new TColorBox(TColorBox::cbStandardColors | TColorBox::cbExtendedColors
            | TColorBox::cbSystemColors | TColorBox::cbCustomColor,
        page);
    // Unlike the other fixed lists, this one is not cast to an enum: its entry number is an index
    // into PenStyles, so an entry added here needs its style at the same place in that table.
    ComboBox9 = Choices(page,
        {{"PinceauTrait", QStringLiteral("Trait")}, {"PinceauTiret", QStringLiteral("Tiret")},
            {"PinceauPoint", QStringLiteral("Point")},
            {"PinceauTiretPoint", QStringLiteral("Tiret-Point")},
            {"PinceauTiretPointPoint", QStringLiteral("Tiret-Point-Point")},
            {"PinceauAucun", QStringLiteral("Aucun")},
            {"PinceauEncadre", QStringLiteral("Encadré")}});

    auto *top = new QFormLayout;
    top->addRow(Text("Style", QStringLiteral("Style")), ComboBox20);
    top->addRow(CheckBox14);
    top->addRow(CheckBox15);
    auto *dyn = new QGroupBox(Text("SurligneurActif", QStringLiteral("Surligneur actif")), page);
    auto *dynForm = new QFormLayout(dyn);
    dynForm->addRow(Text("Surligneur", QStringLiteral("Surligneur")), ComboBox29);
    dynForm->addRow(Text("PositionCurseur", QStringLiteral("Position curseur")), ComboBox28);
    dynForm->addRow(CheckBox16);
    auto *tree = new QGroupBox(
        Text("DecorationExplorateur", QStringLiteral("Décoration explorateur code")), page);
    auto *treeGrid = new QGridLayout(tree);
    treeGrid->addWidget(new QLabel(Text("IndexImage", QStringLiteral("Index image")), tree), 0, 2);
    treeGrid->addWidget(new QLabel(Text("Element", QStringLiteral("Elément :")), tree), 1, 0);
    treeGrid->addWidget(ComboBox5, 1, 1);
    treeGrid->addWidget(Edit12, 1, 2);
    treeGrid->addWidget(new QLabel(Text("Groupe", QStringLiteral("Groupe :")), tree), 2, 0);
    treeGrid->addWidget(ComboBox6, 2, 1);
    treeGrid->addWidget(Edit13, 2, 2);
    treeGrid->setColumnStretch(1, 1);
    auto *pen = new QGroupBox(Text("Pinceau", QStringLiteral("Pinceau")), page);
    auto *penForm = new QFormLayout(pen);
    penForm->addRow(CheckBox30);
    penForm->addRow(Text("Largeur", QStringLiteral("Largeur")), Edit15);
    penForm->addRow(Text("Couleur", QStringLiteral("Couleur")), ColorBox1);
    penForm->addRow(Text("StylePinceau", QStringLiteral("Style")), ComboBox9);
    auto *layout = new QGridLayout(page);
    layout->addLayout(top, 0, 0);
    layout->addWidget(dyn, 1, 0);
    layout->addWidget(tree, 2, 0, 1, 2);
    layout->addWidget(pen, 0, 1, 2, 1);
    layout->setRowStretch(3, 1);
    return page;
}

QWidget *TSyntLexerDlg::MakeConditionsPage()
{
    auto *page = new QWidget(this);
    auto *list = new TConditionListBox(page);
    // Set through the concrete type, because ListBox1 is declared as a QListWidget and has no
    // OnDrop member.
    list->OnDrop = [this](int Target) { ListBox1DragDrop(Target); };
    ListBox1 = list;
    // The index is padded to four characters: the lines read as columns in a fixed pitch.
    ListBox1->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    SpeedButton1 = new QToolButton(page);
    SpeedButton1->setText(QStringLiteral("+"));
    SpeedButton2 = new QToolButton(page);
    SpeedButton2->setText(QStringLiteral("-"));
    // The entry number is cast to TTagConditionType when the user picks one and back in
    // ListBox1Click, so the order of the entries must follow the enum.
    ComboBox19 = Choices(page,
        {{"CondEgal", QStringLiteral("Egal")}, {"CondDifferent", QStringLiteral("Différent")},
            {"CondMasque", QStringLiteral("Masque")},
            {"CondIgnorer", QStringLiteral("Ignorer mot-clé")},
            {"CondMasqueStrict", QStringLiteral("Masque strict")}});
    CheckBox10 = Check(page, "IgnorerCasse", QStringLiteral("Ignorer la casse"));
    SyntaxMemo2 = new QListWidget(page);
    SyntaxMemo2->setWordWrap(true);
    // Lines cannot be selected here; what counts is the check mark of each line, which stands for
    // one bit of the condition's token types.
    SyntaxMemo2->setSelectionMode(QAbstractItemView::NoSelection);
    SyntaxMemo4 = MakeMemo(page, false);

    auto *headers = new QHBoxLayout;
    auto *index = new QLabel(Text("Index", QStringLiteral("Index")), page);
    MakeHeaderLabel(index);
    auto *cond = new QLabel(Text("Condition", QStringLiteral("Condition")), page);
    MakeHeaderLabel(cond);
    headers->addWidget(index);
    headers->addWidget(cond, 1);
    auto *plusMinus = new QHBoxLayout;
    plusMinus->addWidget(SpeedButton1);
    plusMinus->addWidget(SpeedButton2);
    plusMinus->addStretch();
    auto *left = new QVBoxLayout;
    left->addLayout(headers);
    left->addWidget(ListBox1, 1);
    left->addLayout(plusMinus);
    auto *condForm = new QFormLayout;
    condForm->addRow(Text("ConditionType", QStringLiteral("Condition")), ComboBox19);
    condForm->addRow(CheckBox10);
    auto *types = new QVBoxLayout;
    auto *typesHeader = new QLabel(Text("TypeMotCle", QStringLiteral("Type mot clé")), page);
    MakeHeaderLabel(typesHeader);
    types->addWidget(typesHeader);
    types->addWidget(SyntaxMemo2, 1);
    auto *words = new QVBoxLayout;
    auto *wordsHeader = new QLabel(Text("ListeMotsCles", QStringLiteral("Liste mots clés")), page);
    MakeHeaderLabel(wordsHeader);
    words->addWidget(wordsHeader);
    words->addWidget(SyntaxMemo4, 1);
    auto *right = new QVBoxLayout;
    right->addLayout(condForm);
    auto *lists = new QHBoxLayout;
    lists->addLayout(types, 1);
    lists->addLayout(words, 1);
    right->addLayout(lists, 1);
    auto *layout = new QHBoxLayout(page);
    layout->addLayout(left, 2);
    layout->addLayout(right, 3);
    return page;
}

void TSyntLexerDlg::ConnectBlockControls()
{
    // activated reports a choice by the user and, unlike currentIndexChanged, is not sent when the
    // code sets the index. Filling the boxes for another rule therefore does not write back into
    // it. The same holds for clicked on the check boxes below, which setChecked does not trigger.
    for (QComboBox *box : {ComboBox25, ComboBox26, ComboBox23, ComboBox3, ComboBox4, ComboBox18,
             ComboBox10, ComboBox20, ComboBox29, ComboBox28, ComboBox5, ComboBox6, ComboBox9})
        connect(box, &QComboBox::activated, this, [this, box] { BlockRuleChanged(box); });
    for (QCheckBox *box : {CheckBox13, CheckBox9, CheckBox7, CheckBox19, CheckBox20, CheckBox26,
             CheckBox11, CheckBox4, CheckBox5, CheckBox6, CheckBox12, CheckBox1, CheckBox31,
             CheckBox32, CheckBox14, CheckBox15, CheckBox16, CheckBox30})
        connect(box, &QCheckBox::clicked, this, [this, box] { BlockRuleChanged(box); });
    // Typed values are stored when the field loses the focus and not at each keystroke, so a
    // half-typed number does not reach the rule. The value goes to the rule that is current at
    // that moment.
    for (QWidget *edit : std::initializer_list<QWidget *> {
             Edit1, Edit2, Edit8, Edit12, Edit13, Edit15, Edit5, Edit6, Edit9})
        OnExit(edit, [this, edit] { BlockRuleChanged(edit); });
    // These two controls report through a callback instead of a Qt signal. A call made while
    // ShowBlockRule loads them is dropped by the FSelfChange test in BlockRuleChanged.
    ColorBox1->OnChange = [this](QObject *) { BlockRuleChanged(ColorBox1); };
    SyntaxMemo10->OnChange = [this](QObject *) { BlockRuleChanged(SyntaxMemo10); };

    // currentRowChanged is also sent when the code clears the list or sets the row.
    // FillConditionList holds FSelfChange during those steps and then calls ListBox1Click once
    // itself, so the details are not reloaded for the states in between.
    connect(ListBox1, &QListWidget::currentRowChanged, this, [this] {
        if (!FSelfChange)
            ListBox1Click();
    });
    connect(SpeedButton1, &QToolButton::clicked, this, &TSyntLexerDlg::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TSyntLexerDlg::SpeedButton2Click);
    // The list line is not redrawn after this change, nor after the case option below, because
    // ConditionText shows only the number, the words and the token types.
    connect(ComboBox19, &QComboBox::activated, this, [this] {
        if (TSingleTagCondition *cond = CurrentCondition(); cond && !FSelfChange)
            cond->SetCondType(TTagConditionType(ComboBox19->currentIndex()));
    });
    connect(CheckBox10, &QCheckBox::clicked, this, [this] {
        if (TSingleTagCondition *cond = CurrentCondition(); cond && !FSelfChange)
            cond->SetIgnoreCase(CheckBox10->isChecked());
    });
    connect(SyntaxMemo2, &QListWidget::itemChanged, this, [this](QListWidgetItem *Item) {
        TSingleTagCondition *cond = CurrentCondition();
        if (!cond || FSelfChange)
            return;
        const int line = SyntaxMemo2->row(Item);
        const bool set = cond->TokenTypes() & (1u << (line % 32));
        if (set != (Item->checkState() == Qt::Checked))
            ToggleTokenType(line);
    });
    OnExit(SyntaxMemo4, [this] {
        TSingleTagCondition *cond = CurrentCondition();
        // Without an edit nothing is written, so just passing through the memo leaves the
        // condition's words as they are. After storing, the flag is cleared and the list line is
        // redrawn, since it shows the first word.
        if (!cond || !SyntaxMemo4->Modified())
            return;
        cond->SetTagList(SyntaxMemo4->Lines()->ToStringList());
        SyntaxMemo4->SetModified(false);
        UpdateConditionLine();
    });
}

// --- the block rule ------------------------------------------------------------------------------

void TSyntLexerDlg::BlockRuleChanged(QObject *Control)
{
    // Common entry for the property controls of the first three sub-pages: the sender's address
    // selects the branch and the branch writes one property of the current rule. A control added
    // to ConnectBlockControls without a branch here would be ignored silently. Calls made while
    // the dialog itself fills the controls are dropped, as they would write loaded values back.
    TTagBlockCondition *rule = CurrentBlockRule();
    if (!rule || FSelfChange)
        return;
    // The casts are unchecked, so checked and index may be called only in a branch whose control
    // really has that type. As lambdas they do nothing until a branch calls them, which lets them
    // be declared before the sender is known.
    const auto checked = [Control] { return static_cast<QCheckBox *>(Control)->isChecked(); };
    const auto index = [Control] { return static_cast<QComboBox *>(Control)->currentIndex(); };
    // Stores a number through the setter passed in, but only if the user edited the field, then
    // clears the mark so that the next loss of focus does not store it again.
    const auto spinExit = [rule](QObject *Edit, void (TTagBlockCondition::*Set)(int)) {
        auto *spin = static_cast<TSpinSyntaxEdit *>(Edit);
        if (spin->Modified())
            (rule->*Set)(SpinInt(spin));
        spin->SetModified(false);
    };
    // Same scheme for the text fields. QLineEdit sets its modified mark on typing and setText
    // resets it, so text loaded by ShowBlockRule is not taken for an edit.
    const auto textExit = [rule](QObject *Edit, void (TTagBlockCondition::*Set)(const QString &)) {
        auto *line = static_cast<QLineEdit *>(Edit);
        if (line->isModified())
            (rule->*Set)(line->text());
        line->setModified(false);
    };
    // Works on a copy of the pen, lets Change alter one part and stores the whole pen again.
    // Changing the width thus keeps the colour and style the rule had.
    const auto setPen = [rule](auto Change) {
        TPen pen = rule->Pen();
        Change(pen);
        rule->SetPen(pen);
    };

    if (Control == ComboBox25) {
        // An empty selection is -1 and must not be cast to an enum. The controls are updated after
        // the setter because UpdateBlockTypeControls reads the type from the rule, not from the
        // box.
        if (index() >= 0)
            rule->SetBlockType(TTagBlockType(index()));
        UpdateBlockTypeControls();
        FillParentBlockLists();
    } else if (Control == ComboBox26) {
        rule->SetBlock(BlockOfEntry(ComboBox26));
    } else if (Control == ComboBox23) {
        // The entry carries its rule as item data, so the link does not depend on display names,
        // which could be equal for two rules. The "-" entry carries a null pointer and clears the
        // link.
        rule->SetBlockEndCond(BlockOfEntry(ComboBox23));
    } else if (Control == Edit1) {
        spinExit(Control, &TTagBlockCondition::SetIdentIndex);
    } else if (Control == Edit2) {
        spinExit(Control, &TTagBlockCondition::SetBlockOffset);
    } else if (Control == Edit8) {
        spinExit(Control, &TTagBlockCondition::SetGroupIndex);
    } else if (Control == ComboBox3) {
        // Stored by name and not by position. The blank first entry from FillGrammarRuleList
        // therefore stores an empty name.
        if (index() >= 0)
            rule->SetGrammaRuleName(ComboBox3->currentText());
    } else if (Control == ComboBox4) {
        // The list has one extra entry in front of the token types, hence the shift: entry 0
        // stores -1 and entry 4 stores type 3. ShowBlockRule adds the 1 back.
        rule->SetTokenType(index() - 1);
    } else if (Control == ComboBox18) {
        if (index() >= 0)
            rule->SetLinePos(TLineBreakPos(index()));
    } else if (Control == CheckBox13) {
        rule->SetSameIdent(checked());
    } else if (Control == CheckBox9) {
        rule->SetRefToCondEnd(checked());
    } else if (Control == CheckBox7) {
        rule->SetStrictParent(checked());
    } else if (Control == CheckBox19) {
        rule->SetNotParent(checked());
    } else if (Control == CheckBox20) {
        rule->SetCancelNextRules(checked());
    } else if (Control == CheckBox26) {
        rule->SetAlwaysEnabled(checked());
    } else if (Control == Edit5) {
        textExit(Control, &TTagBlockCondition::SetNameFmt);
    } else if (Control == Edit6) {
        textExit(Control, &TTagBlockCondition::SetGroupFmt);
    } else if (Control == Edit9) {
        textExit(Control, &TTagBlockCondition::SetCollapseFmt);
    } else if (Control == CheckBox11) {
        rule->SetEndOfTextClose(checked());
    } else if (Control == CheckBox4) {
        rule->SetSelfClose(checked());
    } else if (Control == CheckBox5) {
        rule->SetNoEndRule(checked());
        // The end condition box of a range start is enabled only while NoEndRule is off, so its
        // state has to be refreshed at once.
        UpdateBlockTypeControls();
    } else if (Control == CheckBox6) {
        rule->SetDisplayInTree(checked());
    } else if (Control == CheckBox12) {
        rule->SetNotCollapsed(checked());
    } else if (Control == CheckBox1) {
        rule->SetDrawStaple(checked());
    } else if (Control == CheckBox31) {
        rule->SetIgnoreAsParent(checked());
    } else if (Control == ComboBox10) {
        if (index() >= 0)
            rule->SetAutoCloseMode(TAutoCloseMode(index()));
        // The mode decides whether the auto-close text can be edited, so the controls are
        // refreshed after it is stored.
        UpdateBlockTypeControls();
    } else if (Control == SyntaxMemo10) {
        // Written at each reported change and without a test of Modified, unlike the fields that
        // are stored when they lose the focus.
        rule->SetAutoCloseText(SyntaxMemo10->Text());
    } else if (Control == CheckBox32) {
        rule->SetAutoCloseInternal(checked());
    } else if (Control == ComboBox20) {
        rule->SetStyle(StyleOfEntry(ComboBox20));
    } else if (Control == CheckBox14) {
        rule->SetHighlight(checked());
    } else if (Control == CheckBox15) {
        rule->SetInvertColors(checked());
    } else if (Control == ComboBox29) {
        if (index() >= 0)
            rule->SetDynHighlight(TDynamicHighlight(index()));
    } else if (Control == ComboBox28) {
        if (index() >= 0)
            rule->SetHighlightPos(THighlightPos(index()));
    } else if (Control == CheckBox16) {
        rule->SetDynSelectMin(checked());
    } else if (Control == ComboBox5 || Control == ComboBox6) {
        // Written as a name; "-" names no style.
        TSyntaxFormat *style = StyleOfEntry(static_cast<QComboBox *>(Control));
        const QString name = style ? style->DisplayName() : QString();
        if (Control == ComboBox5)
            rule->SetTreeItemStyle(name);
        else
            rule->SetTreeGroupStyle(name);
    } else if (Control == Edit12) {
        spinExit(Control, &TTagBlockCondition::SetTreeItemImage);
    } else if (Control == Edit13) {
        spinExit(Control, &TTagBlockCondition::SetTreeGroupImage);
    } else if (Control == CheckBox30) {
        rule->SetUseCustomPen(checked());
    } else if (Control == Edit15) {
        // The width is a part of the pen and has no setter of its own in the rule, so spinExit
        // cannot be used; the same test and reset of the modified mark are repeated here.
        if (Edit15->Modified())
            setPen([this](TPen &Pen) { Pen.SetWidth(SpinInt(Edit15)); });
        Edit15->SetModified(false);
    } else if (Control == ColorBox1) {
        setPen([this](TPen &Pen) { Pen.SetColor(ColorBox1->Selected()); });
    } else if (Control == ComboBox9) {
        // Here the test guards an array access: without it an empty selection would read
        // PenStyles[-1].
        if (index() >= 0)
            setPen([&](TPen &Pen) { Pen.SetStyle(PenStyles[index()]); });
    }
}

void TSyntLexerDlg::ShowBlockRule()
{
    TTagBlockCondition *rule = CurrentBlockRule();
    if (!rule)
        return;
    {
        // Marks the changes below as the dialog's own until the end of this block. The rollback
        // restores the previous value instead of setting false, so it also works when a caller
        // already holds the flag.
        const QScopedValueRollback self(FSelfChange, true);
        ComboBox25->setCurrentIndex(int(rule->BlockType()));
        Edit1->SetValue(rule->IdentIndex());
        Edit2->SetValue(rule->BlockOffset());
        Edit8->SetValue(rule->GroupIndex());
        // findText gives -1 for a name that is not in the list, and the box then shows no
        // selection. The rule keeps its name until the user picks an entry.
        ComboBox3->setCurrentIndex(ComboBox3->findText(rule->GrammaRuleName()));
        // Entry 0 stands for type -1, so types are shifted up by one. With 6 entries, type 4
        // selects entry 5, while type 7 lies beyond the list and leaves the box without a
        // selection instead of showing a wrong type.
        ComboBox4->setCurrentIndex(
            rule->TokenType() + 1 < ComboBox4->count() ? rule->TokenType() + 1 : -1);
        ComboBox18->setCurrentIndex(int(rule->LinePos()));
        CheckBox13->setChecked(rule->SameIdent());
        CheckBox9->setChecked(rule->RefToCondEnd());
        CheckBox7->setChecked(rule->StrictParent());
        CheckBox19->setChecked(rule->NotParent());
        CheckBox20->setChecked(rule->CancelNextRules());
        CheckBox26->setChecked(rule->AlwaysEnabled());
        Edit5->setText(rule->NameFmt());
        Edit6->setText(rule->GroupFmt());
        Edit9->setText(rule->CollapseFmt());
        CheckBox11->setChecked(rule->EndOfTextClose());
        CheckBox4->setChecked(rule->SelfClose());
        CheckBox5->setChecked(rule->NoEndRule());
        CheckBox6->setChecked(rule->DisplayInTree());
        CheckBox12->setChecked(rule->NotCollapsed());
        CheckBox1->setChecked(rule->DrawStaple());
        CheckBox31->setChecked(rule->IgnoreAsParent());
        ComboBox10->setCurrentIndex(int(rule->AutoCloseMode()));
        SyntaxMemo10->SetText(rule->AutoCloseText());
        SyntaxMemo10->SetModified(false);
        CheckBox32->setChecked(rule->AutoCloseInternal());
        ComboBox20->setCurrentIndex(EntryOfStyle(rule->Style()));
        CheckBox14->setChecked(rule->Highlight());
        CheckBox15->setChecked(rule->InvertColors());
        ComboBox29->setCurrentIndex(int(rule->DynHighlight()));
        ComboBox28->setCurrentIndex(int(rule->HighlightPos()));
        CheckBox16->setChecked(rule->DynSelectMin());
        // The tree styles are written as names but selected here through the style object, because
        // the entries of the style lists are matched by style.
        ComboBox5->setCurrentIndex(EntryOfStyle(rule->TreeItemStyleObj()));
        ComboBox6->setCurrentIndex(EntryOfStyle(rule->TreeGroupStyleObj()));
        Edit12->SetValue(rule->TreeItemImage());
        Edit13->SetValue(rule->TreeGroupImage());
        CheckBox30->setChecked(rule->UseCustomPen());
        Edit15->SetValue(rule->Pen().Width());
        ColorBox1->SetSelected(rule->Pen().Color());
        // The reverse of the lookup in BlockRuleChanged. A style missing from the table leaves the
        // box empty, and the rule's pen keeps it as long as no entry is chosen.
        const auto style
            = std::find(std::begin(PenStyles), std::end(PenStyles), rule->Pen().Style());
        ComboBox9->setCurrentIndex(
            style == std::end(PenStyles) ? -1 : int(style - std::begin(PenStyles)));
        // Done after the values are set, so that loading does not count as editing. Otherwise
        // leaving an untouched field would write its displayed value into the rule.
        for (TSpinSyntaxEdit *spin : {Edit1, Edit2, Edit8, Edit12, Edit13, Edit15})
            spin->SetModified(false);
        for (QLineEdit *edit : {Edit5, Edit6, Edit9})
            edit->setModified(false);
    }
    FillConditionList(0);
    FillParentBlockLists();
    UpdateBlockTypeControls();
    FillEndConditionList();
    RuleStatesFrame3->SetRule(rule);
}

void TSyntLexerDlg::UpdateBlockTypeControls()
{
    TTagBlockCondition *rule = CurrentBlockRule();
    if (!rule)
        return;
    // Adapts the page to the type stored in the rule. Fields that make no sense for a type are
    // greyed, while rows whose meaning belongs to a single type are hidden. It must run after a
    // change of BlockType, NoEndRule or AutoCloseMode, the three properties it reads.
    const TTagBlockType type = rule->BlockType();
    const bool start = type == btRangeStart;
    const bool end = type == btRangeEnd;
    Edit2->setEnabled(start || end);
    ComboBox20->setEnabled(!end);
    ComboBox5->setEnabled(start);
    ComboBox6->setEnabled(start);
    ComboBox23->setVisible(start || end);
    // A range end can always choose its start condition. A range start can choose an end only if
    // it uses one: with NoEndRule set, the box stays visible but is greyed.
    ComboBox23->setEnabled(end || (start && !rule->NoEndRule()));
    LabelEndCond->setVisible(start);
    LabelStartCond->setVisible(end);
    // These properties apply to a range start alone; for the three other types they are greyed and
    // keep their stored values.
    for (QWidget *w : std::initializer_list<QWidget *> {Edit5, Edit6, Edit9, CheckBox11, CheckBox12,
             CheckBox14, CheckBox15, CheckBox6, CheckBox1, CheckBox4, CheckBox5, CheckBox31,
             CheckBox16, ComboBox29, ComboBox28, ComboBox10})
        w->setEnabled(start);
    CheckBox13->setEnabled(end);
    CheckBox32->setEnabled(start || end);
    SyntaxMemo10->setEnabled(start && rule->AutoCloseMode() != acmDisabled);
    // The line position belongs to line breaks and the token type to tag detectors, so at most one
    // of these two rows is visible, and none for ranges.
    LabelLinePos->setVisible(type == btLineBreak);
    ComboBox18->setVisible(type == btLineBreak);
    LabelTokenType->setVisible(type == btTagDetect);
    ComboBox4->setVisible(type == btTagDetect);
}

void TSyntLexerDlg::FillEndConditionList()
{
    const QScopedValueRollback self(FSelfChange, true);
    // Cleared before the test for a rule, so that without a selection the box offers no entries
    // pointing to rules.
    ComboBox23->clear();
    TTagBlockCondition *rule = CurrentBlockRule();
    if (!rule)
        return;
    // The null is stored as a QObject pointer, like the rules below, because findData compares
    // values including their type. A rule without a partner then finds this entry.
    ComboBox23->addItem(QStringLiteral("-"), QVariant::fromValue<QObject *>(nullptr));
    const TTagBlockType type = rule->BlockType();
    if (type == btRangeStart || type == btRangeEnd) {
        // A range start is paired with a range end and the reverse, so the list offers the
        // opposite type. Among one start and two ends, a start sees "-" and both ends. Tag
        // detectors and line breaks get just "-".
        const TTagBlockType opposite = type == btRangeStart ? btRangeEnd : btRangeStart;
        TBlockRuleCollection *rules = FSynt->BlockRules();
        for (int i = 0; i < rules->Count(); ++i)
            if (rules->Items(i)->BlockType() == opposite)
                ComboBox23->addItem(rules->Items(i)->DisplayName(),
                    QVariant::fromValue<QObject *>(rules->Items(i)));
    }
    // If the linked rule is not among the entries, for example because its type has changed since,
    // findData gives -1 and the box shows no selection. The link in the rule is not altered by
    // this.
    ComboBox23->setCurrentIndex(
        ComboBox23->findData(QVariant::fromValue<QObject *>(rule->BlockEndCond())));
}

void TSyntLexerDlg::FillGrammarRuleList()
{
    const QScopedValueRollback self(FSelfChange, true);
    ComboBox3->clear();
    // The blank entry lets the user give a rule no grammar rule. The names that follow come from
    // the working copy's grammar, so the list must be filled again when that grammar changes.
    ComboBox3->addItem(QString());
    TGrammaAnalyzer *gramma = FSynt->Gramma();
    for (int i = 0; i < gramma->GrammaCount(); ++i)
        ComboBox3->addItem(gramma->GetGrammaRules(i)->Name());
    if (TTagBlockCondition *rule = CurrentBlockRule())
        ComboBox3->setCurrentIndex(ComboBox3->findText(rule->GrammaRuleName()));
}

// --- conditions ---------------------------------------------------------------------------------

TSingleTagCondition *TSyntLexerDlg::CurrentCondition() const
{
    // A line number of ListBox1 is used directly as an index into the rule's conditions. Code that
    // adds, deletes or moves a condition must therefore refill the list. The upper bound covers
    // the moment when the rule has fewer conditions than the list has lines.
    TTagBlockCondition *rule = CurrentBlockRule();
    const int line = ListBox1->currentRow();
    if (!rule || line < 0 || line >= rule->ConditionList()->Count())
        return nullptr;
    return rule->ConditionList()->Items(line);
}

QString TSyntLexerDlg::ConditionText(int Index) const
{
    TTagBlockCondition *rule = CurrentBlockRule();
    if (!rule || Index < 0 || Index >= rule->ConditionList()->Count())
        return QString();
    const TSingleTagCondition *cond = rule->ConditionList()->Items(Index);
    // Index 7 becomes "7" and three spaces, 12 becomes "12" and two, so the texts start in the
    // same column. Longer numbers are not cut.
    QString text = QString::number(Index).leftJustified(4, QLatin1Char(' '));
    const QStringList tags = cond->TagList();
    // Words take precedence over token types: a condition with the words "if" and "then" at index
    // 7 reads "7   if ...", whatever types are checked.
    if (!tags.isEmpty()) {
        text += tags.constFirst();
        if (tags.size() > 1)
            text += QStringLiteral(" ...");
        return text;
    }
    const QStringList names = FSynt->TokenTypeNames();
    const uint32_t types = cond->TokenTypes();
    // Shows the name of the lowest set bit and marks further ones with dots: with bits 1 and 3
    // set, the second name appears followed by ", ...". The limit of 32 keeps the shift within the
    // width of the mask, and a set bit without a name adds no name of its own.
    for (int n = 0; n < 32 && n < names.size(); ++n) {
        if (!(types & (1u << n)))
            continue;
        text += QLatin1Char('<') + names[n];
        if (types & ~(1u << n))
            text += QStringLiteral(", ...");
        text += QLatin1Char('>');
        break;
    }
    return text;
}

void TSyntLexerDlg::FillConditionList(int PreferredLine)
{
    TTagBlockCondition *rule = CurrentBlockRule();
    {
        const QScopedValueRollback self(FSelfChange, true);
        // The current line has to be read before clear, which resets it to -1.
        if (PreferredLine == -1)
            PreferredLine = ListBox1->currentRow();
        ListBox1->clear();
        const int count = rule ? rule->ConditionList()->Count() : 0;
        for (int i = 0; i < count; ++i)
            ListBox1->addItem(ConditionText(i));
        int line;
        // A valid line is kept, a line out of range falls back to the first, and no line at all
        // selects the last. With 4 conditions, 2 stays 2, 9 becomes 0 and -1 becomes 3. With no
        // conditions the result is -1 in each case, which leaves nothing selected.
        if (PreferredLine >= 0 && PreferredLine < count)
            line = PreferredLine;
        else if (PreferredLine != -1 && count > 0)
            line = 0;
        else
            line = count - 1;
        ListBox1->setCurrentRow(line);
    }
    // Called after the guard has ended and even if the line number is unchanged, because the
    // condition behind that line may be another one.
    ListBox1Click();
}

void TSyntLexerDlg::ListBox1Click()
{
    TSingleTagCondition *cond = CurrentCondition();
    // The pointer serves as the truth value: without a condition the four editors are greyed. The
    // guard that follows is needed because filling the check list sends itemChanged, whose handler
    // would otherwise change the condition being displayed.
    for (QWidget *w :
        std::initializer_list<QWidget *> {ComboBox19, SyntaxMemo2, SyntaxMemo4, CheckBox10})
        w->setEnabled(cond);
    const QScopedValueRollback self(FSelfChange, true);
    SyntaxMemo2->clear();
    if (!cond) {
        SyntaxMemo4->SetText(QString());
        SyntaxMemo4->SetModified(false);
        return;
    }
    CheckBox10->setChecked(cond->IgnoreCase());
    ComboBox19->setCurrentIndex(int(cond->CondType()));
    const QStringList names = FSynt->TokenTypeNames();
    for (int n = 0; n < names.size(); ++n) {
        // Constructing the item with the list as its parent already appends it, so the flags and
        // the check mark are set on a live line.
        auto *item = new QListWidgetItem(names[n], SyntaxMemo2);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(cond->TokenTypes() & (1u << (n % 32)) ? Qt::Checked : Qt::Unchecked);
    }
    SyntaxMemo4->Lines()->Assign(cond->TagList());
    // Cleared after the words are loaded, otherwise leaving the memo untouched would store them
    // again.
    SyntaxMemo4->SetModified(false);
}

void TSyntLexerDlg::UpdateConditionLine()
{
    // Changes the text of the current line in place, which keeps the selection and avoids the
    // reload of the editors that FillConditionList would cause.
    const int line = ListBox1->currentRow();
    if (line >= 0 && CurrentCondition())
        ListBox1->item(line)->setText(ConditionText(line));
}

void TSyntLexerDlg::ToggleTokenType(int Line)
{
    TSingleTagCondition *cond = CurrentCondition();
    if (!cond || Line < 0)
        return;
    cond->SetTokenTypes(cond->TokenTypes() ^ (1u << (Line % 32)));
    {
        // Lines 32 apart share a bit: every mark is drawn again.
        const QScopedValueRollback self(FSelfChange, true);
        for (int n = 0; n < SyntaxMemo2->count(); ++n)
            SyntaxMemo2->item(n)->setCheckState(
                cond->TokenTypes() & (1u << (n % 32)) ? Qt::Checked : Qt::Unchecked);
    }
    // The line may name the type just switched, or need the dots added or removed.
    UpdateConditionLine();
}

void TSyntLexerDlg::SpeedButton1Click()
{
    TTagBlockCondition *rule = CurrentBlockRule();
    // Taking the focus first makes SyntaxMemo4 run its exit handler, so words still being typed
    // are stored in the condition they belong to before the list is refilled. A tool button does
    // not take the focus on a click by default.
    ListBox1->setFocus();
    if (!rule)
        return;
    rule->ConditionList()->Add();
    // Selects the last line, so the editors on the right are ready for the added condition.
    FillConditionList(rule->ConditionList()->Count() - 1);
}

void TSyntLexerDlg::SpeedButton2Click()
{
    // The focus is moved before the condition is looked up and deleted, so the exit handler of the
    // word memo still finds a live condition to write to.
    ListBox1->setFocus();
    TSingleTagCondition *cond = CurrentCondition();
    if (!cond)
        return;
    // The line and the rule are read while the condition still exists. CurrentCondition returned
    // one, so the rule cannot be null here.
    const int line = ListBox1->currentRow();
    TTagBlockCondition *rule = CurrentBlockRule();
    delete cond;
    FillConditionList(line < rule->ConditionList()->Count() ? line : line - 1);
}

void TSyntLexerDlg::ListBox1DragDrop(int Target)
{
    TSingleTagCondition *cond = CurrentCondition();
    const int from = ListBox1->currentRow();
    if (!cond || Target == from)
        return;
    const int to = Target < 0 ? ListBox1->count() - 1 : Target;
    cond->SetIndex(to);
    FillConditionList(to);
}
