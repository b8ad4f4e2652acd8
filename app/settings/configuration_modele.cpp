// The settings dialog's code-template page (the templates of one lexer, saved to its lexer
// file at once, whatever becomes of the dialog) and the "Windows" page (desktop entries).

#include "app/lexers/librarytext.h"
#include "app/settings/configuration.h"
#include "app/settings/newmodelecode.h"

#include "engine/memo/control/publishedmemo.h"
#include "engine/text/library/lexerlibrary.h"
#include "engine/text/syntax/codetemplates.h"
#include "engine/text/syntax/lexer.h"
#include "platform/core/exception.h"
#include "platform/core/uitext.h"
#include "platform/gui/application.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// A row's template; none for a row not saved yet. Held per row, not by row number, so saving
// one new row never makes another new row stand for that template.
constexpr int kTemplateRole = Qt::UserRole;

// Gives null for three cases alike: no item, a row whose role was never set, and a row set to
// null. Callers use that one answer to mean that the lexer holds nothing for the row yet.
TCodeTemplate *RowTemplate(const QTreeWidgetItem *item)
{
    return item ? qobject_cast<TCodeTemplate *>(item->data(0, kTemplateRole).value<QObject *>())
                : nullptr;
}

void SetRowTemplate(QTreeWidgetItem *item, TCodeTemplate *templ)
{
    // Stored as a plain QObject pointer because RowTemplate reads that exact type back before
    // casting. The row doesn't own the template: deleting the row leaves it in the lexer, so
    // Supprimer1Click deletes it there separately.
    item->setData(0, kTemplateRole, QVariant::fromValue<QObject *>(templ));
}

} // namespace

// Builds the controls and wires them, but the lexer list stays empty until FillTemplateLexers. It
// also installs the default Dialogs.NewTemplate and Dialogs.Inform, so a replacement set before
// this page is built is overwritten.
QWidget *TfConfiguration::PageModele()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *top = new QHBoxLayout;
    FLexerCombo = new QComboBox;
    FLexerCombo->setObjectName(QStringLiteral("ComboBox3"));
    top->addWidget(new QLabel(U("surligneurModele", u"Surligneur :")));
    top->addWidget(FLexerCombo, 1);
    layout->addLayout(top);
    // The activated signal comes only from a user's choice, so filling the combo or resetting its
    // index from code doesn't load any templates.
    connect(FLexerCombo, &QComboBox::activated, this, [this] { ComboBox3Select(); });

    FTemplateRows = new QTreeWidget;
    FTemplateRows->setObjectName(QStringLiteral("ListView1"));
    FTemplateRows->setHeaderLabels(
        {U("colDescription", u"Description"), U("colRaccourci", u"Raccourci")});
    FTemplateRows->setRootIsDecorated(false);
    // The cells can't be edited in place. Button7Click saves the row's own texts, which are those
    // loaded from the lexer or given by Dialogs.NewTemplate.
    FTemplateRows->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FTemplateRows->setSelectionBehavior(QAbstractItemView::SelectRows);
    FTemplateRows->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *add = new QAction(U("ajouter", u"&Ajouter"), FTemplateRows);
    add->setObjectName(QStringLiteral("Ajouter1"));
    connect(add, &QAction::triggered, this, [this] { Guarded([this] { Ajouter1Click(); }, this); });
    auto *remove = new QAction(U("supprimer", u"&Supprimer"), FTemplateRows);
    remove->setObjectName(QStringLiteral("Supprimer1"));
    connect(remove, &QAction::triggered, this,
        [this] { Guarded([this] { Supprimer1Click(); }, this); });
    FTemplateRows->addActions({add, remove});
    // This also reacts to a current row set from code: Ajouter1Click relies on it to empty the
    // memo for its new row.
    connect(
        FTemplateRows, &QTreeWidget::currentItemChanged, this, [this] { ListView1SelectItem(); });
    layout->addWidget(FTemplateRows, 1);

    FCodeTemplate = new engine::TSyntaxMemo;
    FCodeTemplate->setObjectName(QStringLiteral("codeTemplate"));
    TFont font = FCodeTemplate->Font();
    font.SetName(QStringLiteral("Courier New"));
    FCodeTemplate->SetFont(font);
    FCodeTemplate->setContextMenuPolicy(Qt::ActionsContextMenu);
    // The memo uses the actions context menu policy, so each action added here becomes an entry,
    // in the order of the calls below.
    auto editAction = [this](const QString &text, const std::function<void()> &run) {
        auto *a = new QAction(text, FCodeTemplate);
        connect(a, &QAction::triggered, this, run);
        FCodeTemplate->addAction(a);
    };
    editAction(U("copier", u"&Copier"), [this] { FCodeTemplate->CopyToClipboard(); });
    editAction(U("couper", u"C&ouper"), [this] { FCodeTemplate->CutToClipboard(); });
    editAction(U("coller", u"Co&ller"), [this] { FCodeTemplate->PasteFromClipboard(); });
    // The caret's place once the template is inserted.
    editAction(U("emplacementCurseur", u"Emplacement du curseur"),
        [this] { FCodeTemplate->InsertText(QStringLiteral("|")); });
    editAction(U("toutSelectionner", u"Tout sélectionner"), [this] { FCodeTemplate->SelectAll(); });
    layout->addWidget(FCodeTemplate, 2);

    auto *save
        = new QPushButton(FHost.SaveCaption.isEmpty() ? U("enregistrerModele", u"Enregistrer")
                                                      : QString(FHost.SaveCaption));
    save->setObjectName(QStringLiteral("Button7"));
    connect(
        save, &QPushButton::clicked, this, [this] { Guarded([this] { Button7Click(); }, this); });
    layout->addWidget(save, 0, Qt::AlignRight);

    // The default answers; tests replace them.
    Dialogs.NewTemplate = [this]() -> std::optional<std::pair<QString, QString>> {
        TfNewModeleCode dialog(this);
        dialog.exec();
        // The dialog's ok flag, not the result of exec, separates a validated answer from a
        // cancelled one.
        if (!dialog.ok)
            return std::nullopt;
        // Description first, then word: the same order as the two columns of the template list.
        return std::pair {dialog.Edit1->text(), dialog.Edit2->text()};
    };
    Dialogs.Inform = [this](const QString &caption, const QString &text) {
        QMessageBox::information(this, caption, text, QMessageBox::Ok);
    };
    return page;
}

void TfConfiguration::FillTemplateLexers()
{
    // Both lists are emptied before the library is tested, so without a library the page shows
    // nothing stale.
    FLexerCombo->clear();
    FTemplateRows->clear();
    if (!FHost.Lexers)
        return;
    // Entries are added in the library's own order with none skipped, because ChosenLexer uses the
    // combo's index directly as the analyzer's index.
    for (int i = 0; i < FHost.Lexers->AnalyzerCount(); ++i)
        FLexerCombo->addItem(FHost.Lexers->Analyzers(i)->LexerName());
    // Qt makes the first entry added to an empty combo current. Going back to -1 leaves no lexer
    // chosen until the user picks one.
    FLexerCombo->setCurrentIndex(-1);
}

// Null when there is no library, nothing is chosen (index -1), or the index is past the library's
// present count. The page's handlers take null as nothing to do.
TSyntAnalyzer *TfConfiguration::ChosenLexer() const
{
    const int index = FLexerCombo->currentIndex();
    if (!FHost.Lexers || index < 0 || index >= FHost.Lexers->AnalyzerCount())
        return nullptr;
    return FHost.Lexers->Analyzers(index);
}

// Rebuilds the rows from the lexer in memory. Rows added but not yet saved are dropped, as is
// unsaved text in the memo, since only Button7Click passes them to the lexer.
void TfConfiguration::ComboBox3Select()
{
    FTemplateRows->clear();
    FCodeTemplate->Lines()->Clear();
    TSyntAnalyzer *lexer = ChosenLexer();
    if (!lexer)
        return;
    TCodeTemplates *templates = lexer->CodeTemplates();
    for (int i = 0; i < templates->Count(); ++i) {
        TCodeTemplate *templ = templates->Items(i);
        auto *row = new QTreeWidgetItem(FTemplateRows, {templ->Description(), templ->Name()});
        SetRowTemplate(row, templ);
    }
}

// Shows the current row's code under the chosen lexer's syntax. A row without a template gets an
// empty memo, and text typed for the previous row is lost unless Button7Click ran first.
void TfConfiguration::ListView1SelectItem()
{
    TSyntAnalyzer *lexer = ChosenLexer();
    QTreeWidgetItem *row = FTemplateRows->currentItem();
    if (!lexer || !row)
        return;
    FCodeTemplate->SetSyntaxAnalyzer(lexer);
    if (TCodeTemplate *templ = RowTemplate(row))
        FCodeTemplate->Lines()->Assign(templ->Code());
    else
        FCodeTemplate->Lines()->Clear();
}

void TfConfiguration::Ajouter1Click()
{
    if (!Dialogs.NewTemplate)
        return;
    const std::optional<std::pair<QString, QString>> answer = Dialogs.NewTemplate();
    if (!answer)
        return;
    auto *row = new QTreeWidgetItem(FTemplateRows, {answer->first, answer->second});
    // A null template marks the row as new. The lexer and its file stay untouched until
    // Button7Click, so leaving without saving adds nothing.
    SetRowTemplate(row, nullptr);
    FTemplateRows->setCurrentItem(row);
    FTemplateRows->scrollToItem(row);
}

// Writes the whole lexer, not one template. When no file name can be formed it throws, naming only
// what follows the last colon: a lexer called "Web:PHP" is reported as "PHP.sur".
void TfConfiguration::SaveTemplateLexer(TSyntAnalyzer *lexer)
{
    const QString file = LexerFileOf(FHost.repSurligneur, lexer->LexerName());
    // A name that would lead outside the theme's folder is written nowhere.
    if (file.isEmpty())
        throw EFCreateError(
            QStringLiteral("Cannot create file \"%1\".")
                .arg(lexer->LexerName().section(u':', -1) + QStringLiteral(".sur")));
    lexer->SaveToFile(file);
}

// Copies the memo and the row's two texts into the template, then writes the lexer. A new row gets
// its template on the first save, and later saves update that same one. With no current row, the
// lexer is still written as it stands.
void TfConfiguration::Button7Click()
{
    TSyntAnalyzer *lexer = ChosenLexer();
    if (!lexer)
        return;
    if (QTreeWidgetItem *row = FTemplateRows->currentItem()) {
        TCodeTemplate *templ = RowTemplate(row);
        if (!templ) {
            templ = lexer->CodeTemplates()->Add();
            // The row now stands for the template it created.
            SetRowTemplate(row, templ);
        }
        templ->SetCode(FCodeTemplate->Lines()->ToStringList());
        templ->SetDescription(row->text(0));
        templ->SetName(row->text(1));
    }
    SaveTemplateLexer(lexer);
}

void TfConfiguration::Supprimer1Click()
{
    TSyntAnalyzer *lexer = ChosenLexer();
    QTreeWidgetItem *row = FTemplateRows->currentItem();
    if (!lexer || !row)
        return;
    // Only a row that has a template changes the lexer and its file; a new row just disappears
    // from the list.
    if (TCodeTemplate *templ = RowTemplate(row)) {
        // The template is asked for its index because row numbers can differ. With three templates
        // and two new rows at 3 and 4, saving the last row first gives it index 3 while it still
        // sits at row 4.
        lexer->CodeTemplates()->Delete(templ->Index());
        SaveTemplateLexer(lexer);
    }
    // Destroying the item also takes it out of the tree. It comes after the lexer work, which
    // needs the template the row points to.
    delete row;
    FCodeTemplate->Lines()->Clear();
}

// The boxes only hold choices here; the desktop entries and the tray icon are acted on when
// Button28Click reads them.
QWidget *TfConfiguration::PageWindows()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(L("droitsAdmin",
        u"Certaines des options ci dessous nécessitent de disposer des droits administrateur.")));
    FOuvrirAvec = Check("chkOuvrirAvec",
        L("ouvrirAvec", u"Ajouter Korvex au menu contextuel Windows (Ouvrir avec Korvex)"));
    FEnvoyerVers = Check(
        "chkEnvoyerVers", L("envoyerVers", u"Ajouter Korvex dans le menu \"Envoyer vers\""));
    // This desktop has no "Send To" menu: the choice is kept but does nothing.
    FEnvoyerVers->setEnabled(false);
    FBureau = Check("chkBureau", L("bureau", u"Ajouter l'icône de Korvex sur le Bureau"));
    FSystray = Check("chkSystray",
        L("systray", u"Ajouter l'icône Korvex dans le Systray (à côté de l'horloge)"));
    FMenuDemarrer = Check("chkMenuDemarrer",
        L("menuDemarrer", u"Ajouter Korvex dans le menu Démarrer / Programme / Tamrel"));
    for (QCheckBox *box : {FOuvrirAvec, FEnvoyerVers, FBureau, FSystray, FMenuDemarrer})
        layout->addWidget(box);
    auto *apply = new QPushButton(U("appliquer", u"Appliquer"));
    apply->setObjectName(QStringLiteral("Button28"));
    connect(
        apply, &QPushButton::clicked, this, [this] { Guarded([this] { Button28Click(); }, this); });
    layout->addWidget(apply, 0, Qt::AlignLeft);
    layout->addStretch(1);
    return page;
}

void TfConfiguration::Button28Click()
{
    // Each step runs whatever became of the others; an entry not written says so by name.
    FHost.Desktop.WriteFailures.clear();
    // The association runs first in the condition, so it is attempted whether or not a message can
    // be shown. The general message appears only if it failed without recording a reason; a
    // recorded failure is shown by the loop at the end instead, which avoids two boxes for one
    // problem.
    if (!FHost.Desktop.AssocierMenuContextuel(FOuvrirAvec->isChecked())
        && FHost.Desktop.WriteFailures.isEmpty() && Dialogs.Inform)
        Dialogs.Inform(QString(),
            UiText(QStringLiteral("Messages"), QStringLiteral("droitsAdmin"), QString()));
    FHost.Desktop.Bureau(FBureau->isChecked());
    if (FHost.ShowTrayIcon)
        FHost.ShowTrayIcon(FSystray->isChecked());
    FHost.Desktop.MenuDemarrer(FMenuDemarrer->isChecked());
    // Shown once all the steps have run, one box for each recorded failure, so a message never
    // holds up a later step.
    if (Dialogs.Inform)
        for (const QString &failure : FHost.Desktop.WriteFailures)
            Dialogs.Inform(QString(), failure);
}
