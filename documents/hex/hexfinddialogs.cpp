/*
 * Builds the find, replace and confirmation windows and moves search options between their
 * controls and a TKEditSearchData record. A caller fills a form with SetData, runs it modally, and
 * reads it back with GetData once the answer code given to done() is a confirming one. The replace
 * form extends the finished layout of the find form: it fills grid row 1, which the base leaves
 * empty, and inserts a button into row 4, so a change to the base grid must be matched there.
 * Clicks and text changes reach virtual handlers, which lets the replace form change the behaviour
 * without reconnecting signals.
 */
#include "documents/hex/hexfinddialogs.h"

#include "platform/core/uitext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString kSection = QStringLiteral("FormRechercheHexa");

// The French wording is decoded as UTF-8 because it holds accented letters; keys are plain ASCII,
// for which Latin-1 is enough.
QString T(const char *key, const char *french)
{
    return UiText(kSection, QString::fromLatin1(key), QString::fromUtf8(french));
}

QFont FormFont()
{
    QFont font(QStringLiteral("Tahoma"));
    // The size is in pixels, like the margins and minimum sizes of the forms, so text and layout
    // keep their proportions.
    font.setPixelSize(11);
    return font;
}

// Both widgets become children of the new group box. Qt makes radio buttons exclusive among
// siblings, so each pair needs a group of its own: with one common parent, choosing a direction
// would clear the scope and the origin.
QGroupBox *TwoChoices(QWidget *parent, const QString &caption, QWidget *&first, QWidget *&second)
{
    auto *group = new QGroupBox(caption, parent);
    auto *box = new QVBoxLayout(group);
    box->setContentsMargins(8, 4, 8, 4);
    box->setSpacing(4);
    box->addWidget(first);
    box->addWidget(second);
    first->setParent(group);
    second->setParent(group);
    return group;
}

} // namespace

// The dots come on top of n, so a result can be longer than the text it shortens: with n = 4,
// "abcde" becomes "abcd...", 7 characters.
QString AbbreviateText(const QString &text, int n)
{
    if (n <= 0 || text.size() <= n)
        return text;
    return QStringLiteral("%1...").arg(text.left(n));
}

// --- TSearchForm ---------------------------------------------------------------------------

TSearchForm::TSearchForm(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(T("Caption", "Rechercher"));
    setFont(FormFont());
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    LBFindText = new QLabel(T("LBFindText", "&Rechercher :"), this);
    CBTextToFind = new QComboBox(this);
    CBTextToFind->setEditable(true);
    // Typed text never enters the list by itself; AddToHistory decides what is listed and avoids
    // duplicates.
    CBTextToFind->setInsertPolicy(QComboBox::NoInsert);
    LBFindText->setBuddy(CBTextToFind);

    CBMatchCase = new QCheckBox(T("CBMatchCase", "&Respecter la casse"));
    CBHexaSearch = new QCheckBox(T("CBHexaSearch", "En hexa"));
    RBForward = new QRadioButton(T("RBForward", "&Suivant"));
    RBBackward = new QRadioButton(T("RBBackward", "&Précédent"));
    RBGlobal = new QRadioButton(T("RBGlobal", "&Globale"));
    RBSelectedOnly = new QRadioButton(T("RBSelectedOnly", "&Sélection"));
    RBFromCursor = new QRadioButton(T("RBFromCursor", "Depuis le &curseur"));
    RBEntireScope = new QRadioButton(T("RBEntireScope", "&Tout le document"));
    // The order matters: the array is consumed in pairs, 0-1 for options, 2-3 for direction, 4-5
    // for scope and 6-7 for origin.
    QWidget *w[8] = {CBMatchCase, CBHexaSearch, RBForward, RBBackward, RBGlobal, RBSelectedOnly,
        RBFromCursor, RBEntireScope};
    GBOptions = TwoChoices(this, T("GBOptions", "Options"), w[0], w[1]);
    GBDirection = TwoChoices(this, T("GBDirection", "Direction"), w[2], w[3]);
    GBScope = TwoChoices(this, T("GBScope", "Portée"), w[4], w[5]);
    GBOrigin = TwoChoices(this, T("GBOrigin", "Origine"), w[6], w[7]);
    RBForward->setChecked(true);
    RBGlobal->setChecked(true);
    RBEntireScope->setChecked(true);

    BUFind = new QPushButton(T("BUFind", "&Rechercher"), this);
    BUFind->setDefault(true);
    BUCancel = new QPushButton(T("BUCancel", "Annuler"), this);
    for (QPushButton *button : {BUFind, BUCancel})
        button->setMinimumSize(75, 25);

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(8, 8, 8, 8);
    grid->setHorizontalSpacing(11);
    grid->setVerticalSpacing(7);
    auto *findRow = new QHBoxLayout;
    findRow->addWidget(LBFindText);
    findRow->addWidget(CBTextToFind, 1);
    grid->addLayout(findRow, 0, 0, 1, 2);
    // Row 1 is skipped on purpose: the replace form puts its replacement text there.
    grid->addWidget(GBOptions, 2, 0);
    grid->addWidget(GBDirection, 2, 1);
    grid->addWidget(GBScope, 3, 0);
    grid->addWidget(GBOrigin, 3, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BUFind);
    buttons->addWidget(BUCancel);
    grid->addLayout(buttons, 4, 0, 1, 2);
    grid->setColumnStretch(0, 173);
    grid->setColumnStretch(1, 129);
    setMinimumSize(330, 204);

    connect(CBTextToFind, &QComboBox::editTextChanged, this, [this] { CBTextToFindChange(); });
    // The handler runs before the form closes and is looked up at click time, so a replace form
    // runs its own BUFindClick here.
    connect(BUFind, &QPushButton::clicked, this, [this] {
        BUFindClick();
        done(hfaYes);
    });
    connect(BUCancel, &QPushButton::clicked, this, [this] { done(hfaCancel); });
    // Sets the button's first state, as no signal has fired for the empty box. The call is
    // qualified because virtual dispatch does not reach a derived class during construction.
    TSearchForm::CBTextToFindChange();
}

void TSearchForm::showEvent(QShowEvent *event)
{
    // A form can be shown again with the text of its last use, so the buttons are matched to that
    // text before each showing.
    CBTextToFindChange();
    QDialog::showEvent(event);
}

void TSearchForm::CBTextToFindChange()
{
    BUFind->setEnabled(!CBTextToFind->currentText().isEmpty());
}

void TSearchForm::AddToHistory(QComboBox *box, const QString &text)
{
    // The comparison respects case, so "ab" and "AB" are separate entries. A text already listed
    // keeps its place and is not moved to the top.
    if (box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0)
        return;
    box->insertItem(0, text);
    // Makes the new entry the current one; otherwise the index would still designate an older
    // item, now shifted down by one.
    box->setCurrentIndex(0);
}

void TSearchForm::BUFindClick()
{
    AddToHistory(CBTextToFind, CBTextToFind->currentText());
}

// In each radio pair only the chosen button is set, as checking it clears its sibling.
void TSearchForm::SetData(const TKEditSearchData &data, bool selAvail)
{
    CBTextToFind->setFocus();
    CBMatchCase->setChecked(data.Options & esoMatchCase);
    CBHexaSearch->setChecked(data.Options & esoTreatAsDigits);
    (data.Options & esoBackwards ? RBBackward : RBForward)->setChecked(true);
    (data.Options & esoEntireScope ? RBEntireScope : RBFromCursor)->setChecked(true);
    // Without a selection the scope falls back to RBGlobal even if the record has esoSelectedOnly,
    // and a later GetData then drops that flag from the record.
    RBSelectedOnly->setEnabled(selAvail);
    (selAvail && (data.Options & esoSelectedOnly) ? RBSelectedOnly : RBGlobal)->setChecked(true);
}

void TSearchForm::GetData(TKEditSearchData &data) const
{
    // Starting from 0 drops flags that have no control here, such as esoAll or esoFirstSearch from
    // an earlier search. A caller that needs them must add them after this call.
    TKEditSearchOptions options = 0;
    if (CBMatchCase->isChecked())
        options |= esoMatchCase;
    if (CBHexaSearch->isChecked())
        options |= esoTreatAsDigits;
    if (RBBackward->isChecked())
        options |= esoBackwards;
    if (RBEntireScope->isChecked())
        options |= esoEntireScope;
    if (RBSelectedOnly->isChecked())
        options |= esoSelectedOnly;
    data.Options = options;
    data.TextToFind = CBTextToFind->currentText();
}

// --- TReplaceForm --------------------------------------------------------------------------

TReplaceForm::TReplaceForm(QWidget *parent) : TSearchForm(parent)
{
    setWindowTitle(T("CaptionReplace", "Remplacer"));
    LBReplaceText = new QLabel(T("LBReplaceText", "Remplacer par :"), this);
    CBTextToReplace = new QComboBox(this);
    CBTextToReplace->setEditable(true);
    CBTextToReplace->setInsertPolicy(QComboBox::NoInsert);
    LBReplaceText->setBuddy(CBTextToReplace);
    CBPromptOnReplace = new QCheckBox(T("CBPromptOnReplace", "C&onfirmer les remplacements"));
    // Holds only until SetData, which replaces it with the record's esoPrompt.
    CBPromptOnReplace->setChecked(true);
    GBOptions->layout()->addWidget(CBPromptOnReplace);
    BUFind->setText(T("BUReplace", "&Remplacer"));
    BUReplaceAll = new QPushButton(T("BUReplaceAll", "Tout remplacer"), this);
    BUReplaceAll->setMinimumSize(89, 25);

    // The cast relies on the base constructor having installed a QGridLayout.
    auto *grid = static_cast<QGridLayout *>(layout());
    auto *replaceRow = new QHBoxLayout;
    replaceRow->addWidget(LBReplaceText);
    replaceRow->addWidget(CBTextToReplace, 1);
    grid->addLayout(replaceRow, 1, 0, 1, 2);
    // The two labels share one width, so the two boxes line up.
    const int labels = std::max(LBFindText->sizeHint().width(), LBReplaceText->sizeHint().width());
    LBFindText->setFixedWidth(labels);
    LBReplaceText->setFixedWidth(labels);
    // Cell (4, 0) holds the base form's button row, whose items are the stretch (0), BUFind (1)
    // and BUCancel (2). Inserting at 2 puts the new button between the two others.
    auto *buttons = static_cast<QHBoxLayout *>(grid->itemAtPosition(4, 0)->layout());
    buttons->insertWidget(2, BUReplaceAll);
    setMinimumSize(330, 267);

    // Widgets created here would come last in the tab order, after the base form's, so they are
    // linked in where they appear on screen.
    setTabOrder(CBTextToFind, CBTextToReplace);
    setTabOrder(CBTextToReplace, CBMatchCase);
    setTabOrder(BUFind, BUReplaceAll);
    setTabOrder(BUReplaceAll, BUCancel);

    connect(CBTextToReplace, &QComboBox::activated, this, [this] { CBTextToReplaceClick(); });
    // The separate answer code is what tells the caller to add esoAll to the options.
    connect(BUReplaceAll, &QPushButton::clicked, this, [this] { done(hfaYesToAll); });
    // The call in the base constructor could only run the base version, since BUReplaceAll did not
    // exist yet; this one sets both buttons.
    TReplaceForm::CBTextToFindChange();
}

void TReplaceForm::CBTextToFindChange()
{
    // The base must run first, because the next line copies the state it gives to BUFind.
    TSearchForm::CBTextToFindChange();
    BUReplaceAll->setEnabled(BUFind->isEnabled());
}

void TReplaceForm::BUFindClick()
{
    CBTextToReplaceClick();
}

void TReplaceForm::CBTextToReplaceClick()
{
    const QString text = CBTextToReplace->currentText();
    // An empty replacement is not listed, but GetData still hands it over.
    if (!text.isEmpty())
        AddToHistory(CBTextToReplace, text);
}

void TReplaceForm::SetData(const TKEditSearchData &data, bool selAvail)
{
    TSearchForm::SetData(data, selAvail);
    CBPromptOnReplace->setChecked(data.Options & esoPrompt);
}

void TReplaceForm::GetData(TKEditSearchData &data) const
{
    // The base call assigns the whole option set, so esoPrompt has to be added after it or it
    // would be lost.
    TSearchForm::GetData(data);
    if (CBPromptOnReplace->isChecked())
        data.Options |= esoPrompt;
    data.TextToReplace = CBTextToReplace->currentText();
}

// --- TReplacePromptForm --------------------------------------------------------------------

TReplacePromptForm::TReplacePromptForm(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(T("CaptionPrompt", "Confirmer le remplacement"));
    setFont(FormFont());
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    LBText = new QLabel(this);
    LBText->setWordWrap(true);
    BUYes = new QPushButton(T("BUYes", "Oui"), this);
    BuNo = new QPushButton(T("BuNo", "Non"), this);
    BUAll = new QPushButton(T("BUAll", "Tous"), this);
    BUCancel = new QPushButton(T("BUCancelPrompt", "Annuler"), this);
    BUYes->setDefault(true);

    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(16, 16, 16, 16);
    box->addWidget(LBText);
    box->addStretch(1);
    auto *buttons = new QHBoxLayout;
    const struct
    {
        QPushButton *button;
        THexFormAnswer answer;
    } answers[] = {{BUYes, hfaYes}, {BuNo, hfaNo}, {BUAll, hfaAll}, {BUCancel, hfaCancel}};
    for (const auto &a : answers) {
        a.button->setMinimumSize(75, 25);
        buttons->addWidget(a.button);
        // The answer is copied into the lambda because the table is local to the constructor and
        // gone when a button is clicked.
        connect(a.button, &QPushButton::clicked, this, [this, answer = a.answer] { done(answer); });
    }
    box->addLayout(buttons);
    setMinimumSize(365, 90);
}
