/*
 * Shows the word lists of a dictionary set as rows of a tree and applies each change to the set at
 * once. Every row carries the address of its list, and the buttons find their list through the
 * selected row. Edits of a title or check box arrive through ItemChanged, which writes them to the
 * list and then refills the row from it. FSelfChange is set while the code itself fills rows, so
 * that those changes are not taken for the user's. The set is not owned and has to outlive its use
 * here.
 */
#include "engine/services/spelling/dictionariesdlg.h"

#include "engine/services/spelling/dictionary.h"
#include "engine/services/spelling/spellingprompts.h"
#include "platform/core/exception.h"
#include "platform/core/uitext.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

QString Text(const char *Key, const char *BuiltIn)
{
    return UiText(
        QStringLiteral("Dictionnaires"), QString::fromLatin1(Key), QString::fromUtf8(BuiltIn));
}

QString FileFilter()
{
    return Text("filtre", "Dictionaries (*.dic);;Text files (*.txt);;All files (*)");
}

QString DefaultChooseFile(
    QWidget *Parent, const QString &Caption, const QString &FileName, bool Save)
{
    QFileDialog dialog(Parent, Caption, QString(), FileFilter());
    // A name typed without an extension gets this one: words becomes words.dic.
    dialog.setDefaultSuffix(QStringLiteral("dic"));
    dialog.setAcceptMode(Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!FileName.isEmpty())
        dialog.selectFile(FileName);
    // Callers take the empty name as a cancelled choice and stop there.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

} // namespace

TDictionariesDlg::TDictionariesDlg(QWidget *Parent) : QDialog(Parent), ChooseFile(DefaultChooseFile)
{
    setWindowTitle(Text("titre", "Dictionaries"));
    setSizeGripEnabled(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    ToolBar = new QToolBar(this);
    ToolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QStyle *s = style();
    actAddDict = ToolBar->addAction(s->standardIcon(QStyle::SP_FileDialogNewFolder),
        Text("ajouter", "Add dictionary"), this, &TDictionariesDlg::AddDictionary);
    actSaveDict = ToolBar->addAction(s->standardIcon(QStyle::SP_DialogSaveButton),
        Text("enregistrer", "Save dictionary as ..."), this, &TDictionariesDlg::SaveDictionary);
    actSaveDict->setIconText(actSaveDict->text()); // a tool button would drop the "..."
    ToolBar->addSeparator();
    actDelDict = ToolBar->addAction(s->standardIcon(QStyle::SP_TrashIcon),
        Text("supprimer", "Delete dictionary"), this, &TDictionariesDlg::DeleteDictionary);
    ToolBar->addSeparator();
    actExit = new QAction(s->standardIcon(QStyle::SP_DialogCloseButton), QString(), this);
    actExit->setToolTip(Text("fermer", "Close"));
    connect(actExit, &QAction::triggered, this, &QDialog::close);
    ToolBar->addAction(actExit);
    // Overrides the bar's text-beside-icon style for this one button, which has a tool tip but no
    // text.
    ToolBar->widgetForAction(actExit)->setProperty("toolButtonStyle", Qt::ToolButtonIconOnly);
    layout->addWidget(ToolBar);

    LV = new QTreeWidget(this);
    LV->setRootIsDecorated(false);
    LV->setColumnCount(3);
    LV->setHeaderLabels(
        {Text("colTitre", "Title"), Text("colFichier", "File"), Text("colMots", "Words")});
    LV->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked
        | QAbstractItemView::DoubleClicked);
    LV->header()->setStretchLastSection(false);
    LV->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    LV->setColumnWidth(0, 200);
    LV->setColumnWidth(2, 80);
    layout->addWidget(LV);
    // This signal comes for changes made by code as well as by the user; ItemChanged tells them
    // apart by FSelfChange.
    connect(LV, &QTreeWidget::itemChanged, this, &TDictionariesDlg::ItemChanged);
    connect(LV, &QTreeWidget::itemSelectionChanged, this, &TDictionariesDlg::UpdateActions);

    resize(560, 320);
    // Centres the dialog in the area free of task bars: at 560 by 320 within 1920 by 1040 from the
    // origin, 959,519 less 279,159 puts the corner at 680,360.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // Has to follow the creation of the actions and the tree, which it uses. Without a set it
    // disables adding, saving and deleting.
    UpdateActions();
}

void TDictionariesDlg::SetDictionary(TecDictionary *Value)
{
    if (Value == FDict)
        return;
    FDict = Value;
    FSelfChange = true;
    LV->clear();
    if (FDict)
        for (int i = 0; i < FDict->Count(); ++i)
            AddRow(FDict->GetItems(i));
    FSelfChange = false;
    UpdateActions();
}

QTreeWidgetItem *TDictionariesDlg::AddRow(TecDictionaryWords *List)
{
    // Filled before it joins the view: a half-filled row must not be read back into the list.
    auto *item = new QTreeWidgetItem;
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsEditable);
    // The address, not an index, ties the row to its list, so deleting another list leaves it
    // right. The set holds its lists by pointer, so they do not move when it grows. A row must not
    // outlive its list.
    item->setData(0, Qt::UserRole, QVariant::fromValue(quintptr(List)));
    FillRow(item, List);
    const bool old = FSelfChange;
    FSelfChange = true;
    LV->addTopLevelItem(item);
    FSelfChange = old;
    return item;
}

void TDictionariesDlg::FillRow(QTreeWidgetItem *Item, TecDictionaryWords *List)
{
    // The earlier value is put back rather than false, because calls nest: SetDictionary calls
    // AddRow, which calls FillRow, and clearing the flag inside would expose the rest of the outer
    // work to ItemChanged.
    const bool old = FSelfChange;
    FSelfChange = true;
    Item->setText(0, List->Title());
    Item->setCheckState(0, List->Active() ? Qt::Checked : Qt::Unchecked);
    Item->setText(1, List->FileName());
    Item->setText(2, QString::number(List->Count()));
    Item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    FSelfChange = old;
}

int TDictionariesDlg::RowCount() const
{
    return LV->topLevelItemCount();
}

TecDictionaryWords *TDictionariesDlg::ListOfRow(int Row) const
{
    QTreeWidgetItem *item = LV->topLevelItem(Row);
    return item
        ? reinterpret_cast<TecDictionaryWords *>(item->data(0, Qt::UserRole).value<quintptr>())
        : nullptr;
}

TecDictionaryWords *TDictionariesDlg::SelectedList() const
{
    QTreeWidgetItem *item = LV->currentItem();
    // A row can stay current after it has been deselected, so both are required; otherwise the
    // buttons would act on a row that is not highlighted.
    return item && item->isSelected() ? ListOfRow(LV->indexOfTopLevelItem(item)) : nullptr;
}

void TDictionariesDlg::UpdateActions()
{
    TecDictionaryWords *list = SelectedList();
    actAddDict->setEnabled(FDict != nullptr);
    actSaveDict->setEnabled(list != nullptr);
    // The two special lists can be saved but not deleted, and CanDelete decides that here and
    // again in DeleteDictionary.
    actDelDict->setEnabled(list && FDict && FDict->CanDelete(list));
}

void TDictionariesDlg::ItemChanged(QTreeWidgetItem *Item, int Column)
{
    // The title and the check box share column 0, so one signal stands for either; edits in the
    // file and word columns are not taken over.
    if (FSelfChange || Column != 0)
        return;
    TecDictionaryWords *list = ListOfRow(LV->indexOfTopLevelItem(Item));
    if (!list)
        return;
    // Comparing with the list shows which of the two changed and avoids setting a value it already
    // has.
    if (Item->text(0) != list->Title())
        list->SetTitle(Item->text(0));
    const bool checked = Item->checkState(0) == Qt::Checked;
    if (checked != list->Active())
        list->SetActive(checked);
    // Shows what the list holds after the setters ran, and puts back the other columns too.
    FillRow(Item, list);
}

void TDictionariesDlg::SaveListAs(TecDictionaryWords *List, const QString &FileName)
{
    const QString target = ChooseFile(this, Text("sauverTitre", "Save dictionary"), FileName, true);
    if (target.isEmpty())
        return;
    // A failed save is reported and the dialog stays usable; the list remains in the set.
    try {
        List->Save(target);
    } catch (const Exception &e) {
        SpellingReport(windowTitle(), e.Message());
    }
}

void TDictionariesDlg::AddDictionary()
{
    if (!FDict)
        return;
    const QString file = ChooseFile(this, Text("ouvrirTitre", "Load dictionary"), QString(), false);
    if (file.isEmpty())
        return;
    TecDictionaryWords *list = FDict->Add(Text("nouveau", "New dictionary"), file);
    // The offer is made for a list that loaded but whose source was not sorted. Declining it, or
    // cancelling the file choice, still keeps the added list.
    if (!list->SortedSource() && !list->LoadFailed()
        && SpellingAsk(this, Text("confirmation", "Confirmation"),
            Text("trier", "Save in sorted format to optimize dictionary loading?")))
        SaveListAs(list, QFileInfo(list->FileName()).fileName());
    // The row is made after the optional save, so it shows the file name and count the list has by
    // then.
    QTreeWidgetItem *item = AddRow(list);
    LV->setCurrentItem(item);
    UpdateActions();
}

void TDictionariesDlg::SaveDictionary()
{
    if (TecDictionaryWords *list = SelectedList()) {
        SaveListAs(list, QFileInfo(list->FileName()).fileName());
        // Read again from the list in case the save changed what the row shows; after a cancelled
        // choice this changes nothing.
        FillRow(LV->currentItem(), list);
    }
}

void TDictionariesDlg::DeleteDictionary()
{
    TecDictionaryWords *list = SelectedList();
    if (!list || !FDict || !FDict->CanDelete(list))
        return;
    QTreeWidgetItem *item = LV->currentItem();
    FDict->Delete(list);
    // Removes the row from the tree as well. It still carries the address of the list just freed,
    // which ListOfRow would otherwise hand out.
    delete item;
    UpdateActions();
}

// Returns when the dialog is closed. Changes were applied to the set as they were made, so closing
// does not undo them.
void ShowDictionariesDlg(TecDictionary *Dictionary)
{
    TDictionariesDlg dialog;
    dialog.SetDictionary(Dictionary);
    dialog.exec();
}
