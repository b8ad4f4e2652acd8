/*
 * Edits code templates in place: row i of the list stands for the template at index i, and that
 * shared number is the link between widget and collection. List signals arrive in LVChange, which
 * either stores a tick or refreshes the buttons and the memo from Selected(). Code travels back
 * through SyntaxMemo2Exit when the memo loses the focus; names come from a modal dialog that uses
 * the same check as the frame. FReloading mutes LVChange while rows are filled or removed, so that
 * signals caused by the code itself are not taken for the user's.
 */
#include "engine/services/lexerdialogs/codetemplframe.h"

#include "engine/memo/control/publishedmemo.h"
#include "engine/services/lexerdialogs/dialogsize.h"
#include "engine/services/lexerdialogs/lexerprompts.h"
#include "engine/text/syntax/codetemplates.h"
#include "platform/core/exception.h"
#include "platform/core/uitext.h"
#include "platform/gui/application.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <memory>

namespace {

QString Text(const char *Key, const QString &BuiltIn)
{
    return UiText(QStringLiteral("CodeTemplates"), QString::fromLatin1(Key), BuiltIn);
}

} // namespace

void MakeHeaderLabel(QLabel *Label)
{
    Label->setAlignment(Qt::AlignCenter);
    Label->setAutoFillBackground(true);
    QFont font = Label->font();
    font.setBold(true);
    Label->setFont(font);
    QPalette pal = Label->palette();
    // The colour is read from the active group but set for all groups, so the header keeps its
    // look when the window loses activation.
    pal.setColor(QPalette::Window, pal.color(QPalette::Active, QPalette::Highlight));
    pal.setColor(QPalette::WindowText, Qt::yellow);
    Label->setPalette(pal);
}

void CheckTemplateName(
    const TCodeTemplates *Templates, const QString &Name, const TCodeTemplate *Exclude)
{
    if (Name.isEmpty())
        throw Exception(Text("NomVide", QStringLiteral("Shortcut name can not be empty")));
    // Tabs, line breaks and other control characters fall under the same test as the blank (32).
    // "for each" is refused at its fourth character, "for_each" passes.
    for (const QChar c : Name)
        if (c.unicode() <= 32)
            throw Exception(Text(
                "NomEspace", QStringLiteral("Shortcut name can not contain Space charecters")));
    if (!Templates)
        return;
    for (int i = 0; i < Templates->Count(); ++i) {
        const TCodeTemplate *other = Templates->Items(i);
        // Templates are compared by address, so the one being edited may keep its name or change
        // just the case: "If" can become "IF", while a second template called "if" is refused.
        if (other != Exclude && other->Name().compare(Name, Qt::CaseInsensitive) == 0)
            throw Exception(UiText(QStringLiteral("CodeTemplates"), QStringLiteral("NomUtilise"),
                QStringLiteral("Shortcut name \"$1\" is already used"), Name));
    }
}

// --- TAddTemplateDlg ----------------------------------------------------------------------------

TAddTemplateDlg::TAddTemplateDlg(QWidget *Parent) : QDialog(Parent)
{
    Label1 = new QLabel(Text("NomRaccourci", QStringLiteral("&Shortcut Name:")), this);
    Edit1 = new QLineEdit(this);
    Label1->setBuddy(Edit1);
    Label2 = new QLabel(Text("Description", QStringLiteral("&Description:")), this);
    Edit2 = new QLineEdit(this);
    Label2->setBuddy(Edit2);
    OKBtn = new QPushButton(Text("OK", QStringLiteral("&OK")), this);
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(Text("Annuler", QStringLiteral("&Cancel")), this);

    auto *bevel = new QFrame(this);
    bevel->setFrameShape(QFrame::StyledPanel);
    auto *form = new QFormLayout(bevel);
    form->addRow(Label1, Edit1);
    form->addRow(Label2, Edit2);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    buttons->addStretch();
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(bevel, 1);
    layout->addLayout(buttons);
    FitFixedSize(this, QSize(326, 107));

    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

// Both accept() and reject() end here, so the OK button and the Enter key meet the same check, and
// cancelling skips it.
void TAddTemplateDlg::done(int Result)
{
    if (Result == QDialog::Accepted) {
        try {
            CheckTemplateName(Templates, Edit1->text(), Exclude);
        } catch (const Exception &e) {
            ShowException(e, this);
            Edit1->setFocus();
            Edit1->selectAll();
            // Leaving without QDialog::done keeps the modal loop running, with the refused name
            // selected for retyping.
            return;
        }
    }
    QDialog::done(Result);
}

// --- TSyntCodeTemplFrame ------------------------------------------------------------------------

TSyntCodeTemplFrame::TSyntCodeTemplFrame(QWidget *Parent) : QFrame(Parent)
{
    Label1 = new QLabel(Text("Template", QStringLiteral("Template")), this);
    MakeHeaderLabel(Label1);
    LV = new QTreeWidget(this);
    LV->setRootIsDecorated(false);
    LV->setSelectionBehavior(QAbstractItemView::SelectRows);
    LV->setSelectionMode(QAbstractItemView::SingleSelection);
    LV->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LV->setHeaderLabels({Text("Nom", QStringLiteral("Name")),
        Text("ColDescription", QStringLiteral("Description"))});
    LV->setColumnWidth(0, 100);
    LV->header()->setStretchLastSection(true);
    Button4 = new QPushButton(Text("Ajouter", QStringLiteral("&Add")), this);
    Button6 = new QPushButton(Text("Supprimer", QStringLiteral("&Delete")), this);
    Button5 = new QPushButton(Text("Modifier", QStringLiteral("&Edit")), this);
    Label2 = new QLabel(Text("Code", QStringLiteral("Code")), this);
    MakeHeaderLabel(Label2);
    SyntaxMemo2 = new engine::TSyntaxMemo(this);
    SyntaxMemo2->installEventFilter(this);

    auto *top = new QWidget(this);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(Button4);
    buttons->addWidget(Button6);
    buttons->addWidget(Button5);
    buttons->addStretch();
    auto *row = new QHBoxLayout;
    row->addWidget(LV, 1);
    row->addLayout(buttons);
    auto *topLayout = new QVBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    topLayout->addWidget(Label1);
    topLayout->addLayout(row, 1);
    auto *bottom = new QWidget(this);
    auto *bottomLayout = new QVBoxLayout(bottom);
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    bottomLayout->addWidget(Label2);
    bottomLayout->addWidget(SyntaxMemo2, 1);
    auto *splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(top);
    splitter->addWidget(bottom);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(splitter);

    connect(LV, &QTreeWidget::currentItemChanged, this,
        [this](QTreeWidgetItem *Current) { LVChange(Current, false); });
    // itemChanged comes for a change of text as well as of the check box. Column 0 holds both the
    // name and the box, so a name written by ShowRow arrives here too and has to be muted by
    // FReloading.
    connect(LV, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *Row, int Column) {
        if (Column == 0)
            LVChange(Row, true);
    });
    connect(Button4, &QPushButton::clicked, this, &TSyntCodeTemplFrame::Button4Click);
    connect(Button5, &QPushButton::clicked, this, &TSyntCodeTemplFrame::Button5Click);
    connect(Button6, &QPushButton::clicked, this, &TSyntCodeTemplFrame::Button6Click);
    LVChange(nullptr, false);
}

void TSyntCodeTemplFrame::SetTemplates(TCodeTemplates *Value)
{
    FTemplates = Value;
    ReloadTemplates();
}

// On a row already in the list these calls raise itemChanged, so the caller must have FReloading
// set, as Button5Click does.
void TSyntCodeTemplFrame::ShowRow(QTreeWidgetItem *Row, const TCodeTemplate *Template)
{
    Row->setText(0, Template->Name());
    Row->setText(1, Template->Description());
    Row->setCheckState(0, Template->Advanced() ? Qt::Checked : Qt::Unchecked);
}

QTreeWidgetItem *TSyntCodeTemplFrame::AddRow(TCodeTemplate *Template)
{
    // The former value is put back rather than false, because ReloadTemplates calls this in a loop
    // with the flag already set; clearing it would unmute the rest of the loop.
    const bool reloading = FReloading;
    FReloading = true;
    auto *row = new QTreeWidgetItem;
    row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    ShowRow(row, Template);
    LV->addTopLevelItem(row);
    FReloading = reloading;
    return row;
}

void TSyntCodeTemplFrame::ReloadTemplates()
{
    FReloading = true;
    LV->clear();
    if (FTemplates)
        for (int i = 0; i < FTemplates->Count(); ++i)
            AddRow(FTemplates->Items(i));
    FReloading = false;
    LVChange(LV->currentItem(), false);
}

TCodeTemplate *TSyntCodeTemplFrame::Selected() const
{
    QTreeWidgetItem *row = LV->currentItem();
    // A row can remain current after its selection is gone; such a row counts as none.
    if (!FTemplates || !row || !row->isSelected())
        return nullptr;
    const int index = LV->indexOfTopLevelItem(row);
    return index >= 0 && index < FTemplates->Count() ? FTemplates->Items(index) : nullptr;
}

void TSyntCodeTemplFrame::LVChange(QTreeWidgetItem *Row, bool CheckChange)
{
    if (FReloading)
        return;
    // The ticked row need not be the selected one, so the template is found from Row and not from
    // Selected(). The return below leaves the memo alone.
    if (CheckChange && Row && FTemplates) {
        const int index = LV->indexOfTopLevelItem(Row);
        if (index >= 0 && index < FTemplates->Count())
            FTemplates->Items(index)->SetAdvanced(Row->checkState(0) == Qt::Checked);
        return;
    }
    // Row is not used from here on: Selected() decides, so null may be passed for a plain refresh.
    TCodeTemplate *selected = Selected();
    Button5->setEnabled(selected);
    Button6->setEnabled(selected);
    SyntaxMemo2->Lines()->Assign(selected ? selected->Code() : QStringList());
    // Loading is not an edit; with the mark cleared, leaving the memo untouched stores nothing.
    SyntaxMemo2->SetModified(false);
}

// Must run while the row whose code was typed is still selected, since Selected() picks the
// template that receives the text. Without one the text is not stored, and the mark is cleared all
// the same.
void TSyntCodeTemplFrame::SyntaxMemo2Exit()
{
    if (SyntaxMemo2->Modified())
        if (TCodeTemplate *selected = Selected())
            selected->SetCode(SyntaxMemo2->Lines()->ToStringList());
    SyntaxMemo2->SetModified(false);
}

// Name and Description go in as the initial texts and come back as typed with True; on cancel they
// keep their values.
bool TSyntCodeTemplFrame::AskName(
    const QString &Caption, QString &Name, QString &Description, TCodeTemplate *Exclude)
{
    auto *dialog = new TAddTemplateDlg(this);
    // The frame is the dialog's parent and would keep it until its own end; the owner deletes it
    // on return and also when the check below throws.
    const std::unique_ptr<TAddTemplateDlg> owner(dialog);
    dialog->setWindowTitle(Caption);
    dialog->Templates = FTemplates;
    dialog->Exclude = Exclude;
    dialog->Edit1->setText(Name);
    dialog->Edit2->setText(Description);
    if (ExecLexerDialog(dialog) != QDialog::Accepted)
        return false;
    Name = dialog->Edit1->text();
    Description = dialog->Edit2->text();
    // The dialog checked the name when it closed; the collection may not have changed since,
    // but a check here costs nothing and keeps a direct caller honest.
    CheckTemplateName(FTemplates, Name, Exclude);
    return true;
}

void TSyntCodeTemplFrame::Button4Click()
{
    if (!FTemplates)
        return;
    QString name, description;
    if (!AskName(
            Text("AjouterTitre", QStringLiteral("Add Code Template")), name, description, nullptr))
        return;
    TCodeTemplate *added = FTemplates->Add();
    added->SetName(name);
    added->SetDescription(description);
    QTreeWidgetItem *row = AddRow(added);
    // Selected() wants the row both current and selected; the explicit LVChange then loads it
    // whether or not Qt sent a signal.
    LV->setCurrentItem(row);
    row->setSelected(true);
    LVChange(row, false);
    SyntaxMemo2->setFocus();
}

void TSyntCodeTemplFrame::Button5Click()
{
    TCodeTemplate *selected = Selected();
    if (!selected)
        return;
    QString name = selected->Name(), description = selected->Description();
    if (!AskName(Text("ModifierTitre", QStringLiteral("Edit Code Template")), name, description,
            selected))
        return;
    selected->SetName(name);
    selected->SetDescription(description);
    FReloading = true;
    ShowRow(LV->currentItem(), selected);
    FReloading = false;
}

void TSyntCodeTemplFrame::Button6Click()
{
    TCodeTemplate *selected = Selected();
    if (!selected)
        return;
    if (!ConfirmLexerAction(this, Text("Confirmation", QStringLiteral("Confirmation")),
            Text("SupprimerQuestion", QStringLiteral("Do you want to Delete this Code Template?"))))
        return;
    const int index = selected->Index();
    // Between the two deletions rows and templates are out of step: with A, B, C and B deleted,
    // index 1 is already C while row 1 still shows B. A signal handled then would load the wrong
    // code.
    FReloading = true;
    delete selected;
    delete LV->takeTopLevelItem(index);
    // Qt moves the current row to a neighbour when one is taken out; dropping it leaves nothing
    // selected, which the last LVChange then shows.
    LV->setCurrentItem(nullptr);
    LV->clearSelection();
    FReloading = false;
    LVChange(nullptr, false);
}

bool TSyntCodeTemplFrame::eventFilter(QObject *Watched, QEvent *Event)
{
    // The event is watched, not consumed, so the memo still handles it. The focus also goes when
    // the window is deactivated, and the code is stored then too.
    if (Watched == SyntaxMemo2 && Event->type() == QEvent::FocusOut)
        SyntaxMemo2Exit();
    return QFrame::eventFilter(Watched, Event);
}
