/*
 * Lets the user tick items of another lexer's collection and appends copies of them to the target
 * collection. SetCollection fills the lexer list, choosing a lexer fills the rule list, and
 * closing with OK copies the ticked rows. A rule row's number is the item's index in the source
 * collection, so rows must stay in source order. LexOwner has to be set before SetCollection,
 * since the lexers are looked up among its components.
 */
#include "engine/services/lexerdialogs/importrules.h"

#include "engine/services/lexerdialogs/dialogsize.h"
#include "engine/text/syntax/lexer.h"
#include "engine/text/syntax/subanalyzer.h"
#include "platform/core/uitext.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>

namespace {

QString Text(const char *Key, const QString &BuiltIn)
{
    return UiText(QStringLiteral("ImportRules"), QString::fromLatin1(Key), BuiltIn);
}

} // namespace

TImportRules::TImportRules(QWidget *Parent) : QDialog(Parent)
{
    setWindowTitle(Text("Caption", QStringLiteral("Import Rules/Styles")));
    Label1 = new QLabel(Text("Lexers", QStringLiteral("Syntax lexers")), this);
    LList = new QListWidget(this);
    Label1->setBuddy(LList);
    Label2 = new QLabel(Text("Rules", QStringLiteral("Select Rules/Styles to import")), this);
    RuleList = new QListWidget(this);
    RuleList->setSelectionBehavior(QAbstractItemView::SelectRows);
    RuleList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Label2->setBuddy(RuleList);
    OkButton = new QPushButton(Text("OK", QStringLiteral("OK")), this);
    OkButton->setDefault(true);
    CancelButton = new QPushButton(Text("Cancel", QStringLiteral("Cancel")), this);

    auto *grid = new QGridLayout(this);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(Label2, 0, 1);
    grid->addWidget(LList, 1, 0);
    grid->addWidget(RuleList, 1, 1);
    grid->setColumnStretch(1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OkButton);
    buttons->addWidget(CancelButton);
    grid->addLayout(buttons, 2, 0, 1, 2);
    FitFixedSize(this, QSize(570, 321));

    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(LList, &QListWidget::currentRowChanged, this, &TImportRules::LListClick);
    connect(RuleList, &QListWidget::itemChanged, this, &TImportRules::UpdateOkButton);
    // No rows exist yet, so OK starts disabled.
    UpdateOkButton();
}

// The class of Target decides; Abort() raises and ends the call for any other class.
TSyntCollection *TImportRules::SourceCollection(TSyntAnalyzer *Lexer, TSyntCollection *Target)
{
    if (qobject_cast<TStylesCollection *>(Target))
        return Lexer->Formats();
    if (qobject_cast<TTokenRuleCollection *>(Target))
        return Lexer->TokenRules();
    if (qobject_cast<TBlockRuleCollection *>(Target))
        return Lexer->BlockRules();
    if (qobject_cast<TSubAnalyzerRules *>(Target))
        return Lexer->SubAnalyzers();
    Abort();
}

void TImportRules::SetCollection(TSyntCollection *Value)
{
    FCollection = Value;
    FillLexerList();
}

// The list item carries the lexer as a QObject pointer; a line outside the list gives nullptr.
TSyntAnalyzer *TImportRules::LexerOfLine(int Line) const
{
    if (Line < 0 || Line >= LList->count())
        return nullptr;
    return qobject_cast<TSyntAnalyzer *>(LList->item(Line)->data(Qt::UserRole).value<QObject *>());
}

// The row indexes the source directly, because LListClick adds one row per item in the same order.
TSyntCollectionItem *TImportRules::ItemOfRow(int Row) const
{
    TSyntAnalyzer *lexer = FShownLexer;
    if (!lexer || !FCollection)
        return nullptr;
    TSyntCollection *source = SourceCollection(lexer, FCollection);
    return Row >= 0 && Row < source->Count() ? source->SyntItems(Row) : nullptr;
}

void TImportRules::FillLexerList()
{
    // Without the block, clear() could run LListClick with no current row, which resets
    // FShownLexer before the loop compares against it.
    const QSignalBlocker block(LList);
    LList->clear();
    int keep = 0;
    if (FCollection && LexOwner) {
        for (int i = 0; i < LexOwner->ComponentCount(); ++i) {
            auto *lexer = qobject_cast<TSyntAnalyzer *>(LexOwner->Components(i));
            // A lexer with nothing of the target's kind to offer is left out.
            if (!lexer || SourceCollection(lexer, FCollection)->Count() == 0)
                continue;
            // The count before adding is the row this lexer is about to get: with two lexers
            // listed already, keep becomes 2. If the lexer shown last is not listed, keep stays 0,
            // the first row.
            if (lexer == FShownLexer)
                keep = LList->count();
            auto *line = new QListWidgetItem(lexer->LexerName(), LList);
            line->setData(Qt::UserRole, QVariant::fromValue<QObject *>(lexer));
        }
    }
    if (LList->count() > 0)
        LList->setCurrentRow(keep);
    LListClick();
}

void TImportRules::LListClick()
{
    // Setting flags and check states emits itemChanged; held back, the OK button is worked out
    // once at the end instead of for each row.
    const QSignalBlocker block(RuleList);
    RuleList->clear();
    FShownLexer = LexerOfLine(LList->currentRow());
    if (FShownLexer && FCollection) {
        TSyntCollection *source = SourceCollection(FShownLexer, FCollection);
        for (int i = 0; i < source->Count(); ++i) {
            auto *row = new QListWidgetItem(source->SyntItems(i)->DisplayName(), RuleList);
            // Checkable but not editable: the user can tick a row, not rename it.
            row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            row->setCheckState(Qt::Unchecked);
        }
    }
    UpdateOkButton();
}

void TImportRules::UpdateOkButton()
{
    bool any = false;
    for (int i = 0; i < RuleList->count() && !any; ++i)
        any = RuleList->item(i)->checkState() == Qt::Checked;
    OkButton->setEnabled(any);
}

// Takes all ticks off, so a dialog shown again does not carry over the last choice. The block
// keeps this from updating the button row by row.
void TImportRules::FormShow()
{
    {
        const QSignalBlocker block(RuleList);
        for (int i = 0; i < RuleList->count(); ++i)
            RuleList->item(i)->setCheckState(Qt::Unchecked);
    }
    UpdateOkButton();
    LList->setFocus();
}

void TImportRules::showEvent(QShowEvent *Event)
{
    QDialog::showEvent(Event);
    FormShow();
}

void TImportRules::FormClose(int Result)
{
    if (Result != QDialog::Accepted || !FCollection)
        return;
    // Lives until the method returns and so spans all the additions.
    TCollectionUpdate update(FCollection);
    // Runs over the rows, not the source, so it ends even when source and target are the same
    // collection and grow with each Add.
    for (int i = 0; i < RuleList->count(); ++i) {
        if (RuleList->item(i)->checkState() != Qt::Checked)
            continue;
        if (TSyntCollectionItem *source = ItemOfRow(i))
            static_cast<TSyntCollectionItem *>(FCollection->Add())->Assign(source);
    }
}

// Qt's accept() and reject() both end here, so the copying happens before the dialog closes, while
// rows and ticks are still in place.
void TImportRules::done(int Result)
{
    FormClose(Result);
    QDialog::done(Result);
}
