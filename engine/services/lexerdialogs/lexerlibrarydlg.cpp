/*
 * Manages the lexers of a library in a tree list: open, save, create, edit, copy, import, export,
 * delete, clear and reorder. The commands work directly on FLexLib, with no working copy, and then
 * bring the rows in line, either one row or the whole list through ReloadRows. Each row holds a
 * raw pointer to its lexer, and rows stand in library order, so a row index is also a library
 * index. FReloading marks changes made by the program, so that the check box handler acts on the
 * user's clicks only. UpdateActions must follow whatever changes the selection or the number of
 * lexers.
 */
#include "engine/services/lexerdialogs/lexerlibrarydlg.h"

#include "engine/services/lexerdialogs/lexerprompts.h"
#include "engine/text/library/lexerlibrary.h"
#include "platform/core/exception.h"
#include "platform/core/uitext.h"
#include "platform/gui/application.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QShowEvent>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

QString Text(const char *Key, const QString &BuiltIn)
{
    return UiText(QStringLiteral("BiblioSurligneurs"), QString::fromLatin1(Key), BuiltIn);
}

// The columns with the item counts of a lexer. They are hidden and shown together.
constexpr int CountColumns[] = {2, 3, 4, 5};

// The list: a row dragged inside it moves its lexer through the dialog.
class TLibraryList : public QTreeWidget
{
public:
    explicit TLibraryList(TLexerLibraryDlg *Dialog) : QTreeWidget(Dialog), FDialog(Dialog)
    {
        setDragEnabled(true);
        setAcceptDrops(true);
        setDragDropMode(QAbstractItemView::DragDrop);
        // With a move action Qt's item view would remove the dragged row by itself once the drag
        // ends. Copying leaves the rows alone, and the dialog rebuilds them from the library.
        setDefaultDropAction(Qt::CopyAction);
    }

protected:
    // From the list itself, over a row, with a selected row that is not the one under it.
    bool Accepts(const QDropEvent *Event) const
    {
        const QTreeWidgetItem *over = itemAt(Event->position().toPoint());
        return Event->source() == this && over && currentItem() && over != currentItem();
    }
    // Takes any drag that began in this list. Whether the row under the pointer is a valid target
    // is decided as the drag moves and again at the drop.
    void dragEnterEvent(QDragEnterEvent *Event) override
    {
        if (Event->source() == this)
            Event->acceptProposedAction();
        else
            Event->ignore();
    }
    void dragMoveEvent(QDragMoveEvent *Event) override
    {
        if (Accepts(Event))
            Event->acceptProposedAction();
        else
            Event->ignore();
    }
    // The base method is not called, so the view inserts nothing of its own; the dialog moves the
    // lexer instead.
    void dropEvent(QDropEvent *Event) override
    {
        if (!Accepts(Event)) {
            Event->ignore();
            return;
        }
        // Worked out before LVDragDrop, which clears and rebuilds the rows.
        const int target = indexOfTopLevelItem(itemAt(Event->position().toPoint()));
        Event->setDropAction(Qt::CopyAction);
        Event->accept();
        FDialog->LVDragDrop(target);
    }

private:
    // Not owned; the dialog is the list's parent.
    TLexerLibraryDlg *FDialog;
};

// Start is the library's present file name, from which the file prompt sets out. LexerAsk leaves
// its start path unset.
TLexerFileAsk LibraryAsk(bool Save, const QString &Start)
{
    TLexerFileAsk ask;
    ask.Save = Save;
    ask.DefaultExt = QStringLiteral("lxl");
    ask.Filter
        = Text("FiltreBiblio", QStringLiteral("Lexer Library (*.LXL)|*LXL|All files (*.*)|*.*"));
    ask.Title = Save ? Text("TitreEnregistrerBiblio", QStringLiteral("Save Lexer Library"))
                     : Text("TitreOuvrirBiblio", QStringLiteral("Open Lexer Library"));
    ask.StartPath = Start;
    return ask;
}

TLexerFileAsk LexerAsk(bool Save)
{
    TLexerFileAsk ask;
    ask.Save = Save;
    ask.DefaultExt = QStringLiteral("lcf");
    ask.Filter = Text(
        "FiltreSurligneur", QStringLiteral("Lexer config (*.lcf)|*.lcf|All files (*.*)|*.*"));
    ask.Title = Save ? Text("TitreExporter", QStringLiteral("Save Lexer Resource"))
                     : Text("TitreImporter", QStringLiteral("Open Lexer Resource"));
    return ask;
}

} // namespace

TLexerLibraryDlg::TLexerLibraryDlg(QWidget *Parent) : QDialog(Parent)
{
    setWindowTitle(Text("Caption", QStringLiteral("Syntax Lexer Library")));
    setSizeGripEnabled(true);
    ToolBar1 = new QToolBar(this);
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Builds one toolbar action. With Execute null the action gets no handler here and the caller
    // connects it, as is done for Close.
    const auto action = [this](const char *Key, const QString &Caption, QStyle::StandardPixmap Icon,
                            void (TLexerLibraryDlg::*Execute)()) {
        auto *a = new QAction(style()->standardIcon(Icon), Text(Key, Caption), this);
        if (Execute)
            connect(a, &QAction::triggered, this, [this, Execute] {
                // Commands can throw, as the import does on a bad file, so they run through
                // Guarded instead of straight from the slot.
                Guarded([this, Execute] { (this->*Execute)(); }, this);
                // The command may have changed the rows or the selection, so the enabled states
                // are worked out again.
                UpdateActions();
            });
        return a;
    };
    actOpenLib = action("OuvrirBiblio", QStringLiteral("Open lexer library"),
        QStyle::SP_DialogOpenButton, &TLexerLibraryDlg::actOpenLibExecute);
    actSaveLib = action("EnregistrerBiblio", QStringLiteral("Save lexer library"),
        QStyle::SP_DialogSaveButton, &TLexerLibraryDlg::actSaveLibExecute);
    actNewLexer = action("NouveauSurligneur", QStringLiteral("New Lexer"), QStyle::SP_FileIcon,
        &TLexerLibraryDlg::actNewLexerExecute);
    actLexerProps = action("ProprietesSurligneur", QStringLiteral("Lexer properties..."),
        QStyle::SP_FileDialogDetailedView, &TLexerLibraryDlg::actLexerPropsExecute);
    actCopy = action("Copier", QStringLiteral("actCopy"), QStyle::SP_FileDialogNewFolder,
        &TLexerLibraryDlg::actCopyExecute);
    actCopy->setToolTip(Text("CopierAide", QStringLiteral("Create a copy of current lexer")));
    actImportLexer = action("ImporterSurligneur", QStringLiteral("Import Lexer"),
        QStyle::SP_ArrowDown, &TLexerLibraryDlg::actImportLexerExecute);
    actExportLexer = action("ExporterSurligneur", QStringLiteral("Export Lexer"),
        QStyle::SP_ArrowUp, &TLexerLibraryDlg::actExportLexerExecute);
    actDeleteLexer = action("SupprimerSurligneur", QStringLiteral("Delete Lexer"),
        QStyle::SP_DialogDiscardButton, &TLexerLibraryDlg::actDeleteLexerExecute);
    actClear = action(
        "Vider", QStringLiteral("Clear"), QStyle::SP_TrashIcon, &TLexerLibraryDlg::actClearExecute);
    actClose = action("Fermer", QStringLiteral("Close"), QStyle::SP_DialogCloseButton, nullptr);
    connect(actClose, &QAction::triggered, this, &QDialog::accept);
    const QList<QList<QAction *>> groups = {{actOpenLib, actSaveLib}, {actNewLexer, actLexerProps},
        {actCopy}, {actImportLexer, actExportLexer}, {actDeleteLexer}, {actClear}, {actClose}};
    for (const QList<QAction *> &group : groups) {
        // Skipped for the first group only: seven groups get six separators, and none stands at
        // the edge of the bar.
        if (!ToolBar1->actions().isEmpty())
            ToolBar1->addSeparator();
        ToolBar1->addActions(group);
    }
    ToolBar1->setToolButtonStyle(Qt::ToolButtonIconOnly);

    LV = new TLibraryList(this);
    LV->setRootIsDecorated(false);
    LV->setSelectionBehavior(QAbstractItemView::SelectRows);
    LV->setSelectionMode(QAbstractItemView::SingleSelection);
    LV->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LV->setHeaderLabels({Text("ColNom", QStringLiteral("Name")),
        Text("ColExtensions", QStringLiteral("Extentions")), QStringLiteral("Ns"),
        QStringLiteral("Nt"), QStringLiteral("Nb"), QStringLiteral("SL")});
    LV->header()->setStretchLastSection(false);
    LV->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    LV->setColumnWidth(1, 150);
    for (int column : CountColumns) {
        LV->setColumnWidth(column, 30);
        LV->setColumnHidden(column, true);
    }
    // Lets LVKeyDown see key presses before the tree handles them itself.
    LV->installEventFilter(this);
    LV->setContextMenuPolicy(Qt::CustomContextMenu);
    PopupMenu1 = new QMenu(this);
    ShowDetailes1 = PopupMenu1->addAction(Text("Details", QStringLiteral("Show Detailes")));
    ShowDetailes1->setCheckable(true);
    connect(ShowDetailes1, &QAction::triggered, this, &TLexerLibraryDlg::ShowDetailes1Click);
    connect(LV, &QWidget::customContextMenuRequested, this, [this](const QPoint &At) {
        // The columns are the true state; the check mark is set from them each time the menu
        // opens.
        ShowDetailes1->setChecked(DetailsShown());
        PopupMenu1->popup(LV->viewport()->mapToGlobal(At));
    });
    connect(LV, &QTreeWidget::currentItemChanged, this, [this] { UpdateActions(); });
    connect(LV, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *Row, int Column) {
        // itemChanged is also emitted for texts and check states the program writes, and only
        // column 0 has a check box.
        if (FReloading || Column != 0)
            return;
        if (TSyntAnalyzer *lexer = LexerOfRow(Row))
            lexer->SetInternal(Row->checkState(0) != Qt::Checked);
    });
    // Goes through the action, so a double click gets the same guarding and updating as the
    // toolbar button.
    connect(LV, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (actLexerProps->isEnabled())
            actLexerProps->trigger();
    });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ToolBar1);
    layout->addWidget(LV, 1);
    resize(604, 421);
    UpdateActions();
}

void TLexerLibraryDlg::SetLexLib(TSyntaxManager *Value)
{
    FLexLib = Value;
    ReloadRows();
}

void TLexerLibraryDlg::showEvent(QShowEvent *Event)
{
    QDialog::showEvent(Event);
    // Spontaneous shows, such as a restored window, need no new rows.
    if (!Event->spontaneous())
        ReloadRows();
}

TSyntAnalyzer *TLexerLibraryDlg::LexerOfRow(const QTreeWidgetItem *Row) const
{
    if (!Row || !FLexLib)
        return nullptr;
    auto *lexer = qobject_cast<TSyntAnalyzer *>(Row->data(0, Qt::UserRole).value<QObject *>());
    // A lexer that is not in the library counts as none, so callers may use IndexOf on the result
    // without testing for -1.
    return lexer && FLexLib->IndexOf(lexer) >= 0 ? lexer : nullptr;
}

TSyntAnalyzer *TLexerLibraryDlg::SelectedLexer() const
{
    QTreeWidgetItem *row = LV->currentItem();
    // A row can be current without being selected. Both are required, so commands work on the
    // highlighted row only.
    return row && row->isSelected() ? LexerOfRow(row) : nullptr;
}

void TLexerLibraryDlg::ShowLexerRow(QTreeWidgetItem *Row, TSyntAnalyzer *Lexer)
{
    // The old value is put back at the end instead of false: ReloadRows calls this with the flag
    // already set and keeps it set until its own loop is done.
    const bool reloading = FReloading;
    FReloading = true;
    Row->setFlags(
        Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsDragEnabled);
    Row->setText(0, Lexer->LexerName());
    // Ticked for a lexer that is not internal, the same reversal the itemChanged handler applies.
    Row->setCheckState(0, Lexer->Internal() ? Qt::Unchecked : Qt::Checked);
    Row->setText(1, Lexer->Extentions());
    Row->setText(2, QString::number(Lexer->Formats()->Count()));
    Row->setText(3, QString::number(Lexer->TokenRules()->Count()));
    Row->setText(4, QString::number(Lexer->BlockRules()->Count()));
    Row->setText(5, QString::number(Lexer->SubAnalyzers()->Count()));
    Row->setData(0, Qt::UserRole, QVariant::fromValue<QObject *>(Lexer));
    FReloading = reloading;
}

// Rebuilds the list in library order and selects the same lexer again, found by its pointer and
// not by its row, so the selection follows a lexer that was moved.
void TLexerLibraryDlg::ReloadRows()
{
    // Read first, because clear() drops the selection.
    TSyntAnalyzer *selected = SelectedLexer();
    FReloading = true;
    // Repainting is held back so that the half-filled list is not drawn.
    LV->setUpdatesEnabled(false);
    LV->clear();
    for (int i = 0; FLexLib && i < FLexLib->AnalyzerCount(); ++i) {
        auto *row = new QTreeWidgetItem;
        ShowLexerRow(row, FLexLib->Analyzers(i));
        LV->addTopLevelItem(row);
        if (FLexLib->Analyzers(i) == selected) {
            LV->setCurrentItem(row);
            row->setSelected(true);
        }
    }
    LV->setUpdatesEnabled(true);
    FReloading = false;
    UpdateActions();
}

// Adds the row at the end without asking for the lexer's index, so Lexer must be the last in the
// library. The callers pass one that AddAnalyzer has just returned.
void TLexerLibraryDlg::AppendRow(TSyntAnalyzer *Lexer)
{
    auto *row = new QTreeWidgetItem;
    ShowLexerRow(row, Lexer);
    LV->addTopLevelItem(row);
    LV->setCurrentItem(row);
    row->setSelected(true);
    UpdateActions();
}

void TLexerLibraryDlg::UpdateActions()
{
    const bool selected = SelectedLexer() != nullptr;
    // These four need a selected lexer. Clear below depends on the library alone, and the
    // remaining actions stay enabled.
    for (QAction *a : {actLexerProps, actCopy, actExportLexer, actDeleteLexer})
        a->setEnabled(selected);
    actClear->setEnabled(FLexLib && FLexLib->AnalyzerCount() > 0);
}

void TLexerLibraryDlg::actOpenLibExecute()
{
    if (!FLexLib)
        return;
    const QString file = AskLexerFile(this, LibraryAsk(false, FLexLib->FileName()));
    // An empty name means the prompt was cancelled, and the library stays as it is.
    if (file.isEmpty())
        return;
    FLexLib->LoadFromFile(file);
    ReloadRows();
}

void TLexerLibraryDlg::actSaveLibExecute()
{
    if (!FLexLib)
        return;
    const QString file = AskLexerFile(this, LibraryAsk(true, FLexLib->FileName()));
    if (!file.isEmpty())
        FLexLib->SaveToFile(file);
}

void TLexerLibraryDlg::actNewLexerExecute()
{
    if (!FLexLib)
        return;
    // The lexer joins the library before its properties are edited. If the user cancels, deleting
    // it is the whole withdrawal, and the list never had a row for it.
    TSyntAnalyzer *lexer = FLexLib->AddAnalyzer();
    if (lexer->CustomizeLexer())
        AppendRow(lexer);
    else
        delete lexer;
}

void TLexerLibraryDlg::actLexerPropsExecute()
{
    TSyntAnalyzer *lexer = SelectedLexer();
    // The properties open only when a lexer is selected, and a cancelled edit returns here, so
    // neither the row nor the modified flag changes.
    if (!lexer || !lexer->CustomizeLexer())
        return;
    ShowLexerRow(LV->currentItem(), lexer);
    FLexLib->SetModified(true);
}

// The copy takes over what Assign copies from the source, then gets its own row and becomes the
// selected one.
void TLexerLibraryDlg::actCopyExecute()
{
    TSyntAnalyzer *source = SelectedLexer();
    if (!source)
        return;
    TSyntAnalyzer *copy = FLexLib->AddAnalyzer();
    copy->Assign(source);
    AppendRow(copy);
}

void TLexerLibraryDlg::actImportLexerExecute()
{
    if (!FLexLib)
        return;
    const QString file = AskLexerFile(this, LexerAsk(false));
    if (file.isEmpty())
        return;
    // Added only once a file is chosen, so a cancelled prompt leaves no empty lexer behind.
    TSyntAnalyzer *lexer = FLexLib->AddAnalyzer();
    // Any failure, of opening or of reading, goes through one path: the new lexer is deleted and
    // the same exception travels on to the caller. The row is appended only after a complete load.
    try {
        QFile input(file);
        if (!input.open(QIODevice::ReadOnly))
            throw EFOpenError(
                QStringLiteral("Cannot open file \"%1\". %2").arg(file, input.errorString()));
        // The plain load raises what went wrong, where the library's lexers would only tell
        // the user and keep what was read: a failed import adds nothing.
        lexer->TLoadableComponent::LoadFromStream(input);
    } catch (const std::exception &) {
        delete lexer;
        throw;
    }
    AppendRow(lexer);
}

void TLexerLibraryDlg::actExportLexerExecute()
{
    TSyntAnalyzer *lexer = SelectedLexer();
    if (!lexer)
        return;
    const QString file = AskLexerFile(this, LexerAsk(true));
    if (!file.isEmpty())
        lexer->SaveToFile(file);
}

void TLexerLibraryDlg::actDeleteLexerExecute()
{
    TSyntAnalyzer *lexer = SelectedLexer();
    if (!lexer)
        return;
    if (!ConfirmLexerAction(this, Text("Confirmation", QStringLiteral("Confirmation")),
            Text("SupprimerQuestion", QStringLiteral("Do you really want to Delete this Lexer?"))))
        return;
    // Taken while the row is still current; it is needed after the lexer is gone.
    const int index = LV->indexOfTopLevelItem(LV->currentItem());
    delete lexer;
    FReloading = true;
    delete LV->takeTopLevelItem(index);
    // Qt moves the current row to a neighbour when one is taken out. Clearing it leaves no lexer
    // selected, so a second Delete from the toolbar cannot hit the next one. LVKeyDown chooses a
    // new row itself.
    LV->setCurrentItem(nullptr);
    LV->clearSelection();
    FReloading = false;
    FLexLib->SetModified(true);
    UpdateActions();
}

void TLexerLibraryDlg::actClearExecute()
{
    if (!FLexLib || FLexLib->AnalyzerCount() == 0)
        return;
    if (!ConfirmLexerAction(this, Text("Confirmation", QStringLiteral("Confirmation")),
            Text("ViderQuestion",
                QStringLiteral("Do you really want to remove all lexers from th library?"))))
        return;
    // The rows go before the lexers, because they hold pointers to them and UpdateActions reads
    // those pointers.
    FReloading = true;
    LV->clear();
    FReloading = false;
    FLexLib->Clear();
    UpdateActions();
}

// Row and library indexes agree, so dragging row 3 onto row 0 becomes Move(3, 0). A target outside
// the list or the row itself changes nothing. ReloadRows then shows the new order with the moved
// lexer still selected.
void TLexerLibraryDlg::LVDragDrop(int Target)
{
    QTreeWidgetItem *row = LV->currentItem();
    TSyntAnalyzer *lexer = LexerOfRow(row);
    if (!lexer || Target < 0 || Target >= LV->topLevelItemCount()
        || row == LV->topLevelItem(Target))
        return;
    FLexLib->Move(FLexLib->IndexOf(lexer), Target);
    ReloadRows();
}

// Builds table rows only, without the enclosing table tags: last part of the name, leading part,
// extensions.
QString TLexerLibraryDlg::HtmlRows() const
{
    // An empty cell gets a non-breaking space, so it still has content.
    const auto cell
        = [](const QString &Text) { return Text.isEmpty() ? QStringLiteral("&nbsp;") : Text; };
    QString rows;
    for (int i = 0; i < LV->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *row = LV->topLevelItem(i);
        const QString name = row->text(0);
        // Splits at the last separator: in "Web::Markup::HTML" it is at 11, so last is "HTML" and
        // first is "Web::Markup". Without a separator the whole name is last and first stays
        // empty.
        const int sep = name.lastIndexOf(QStringLiteral("::"));
        const QString last = sep < 0 ? name : name.mid(sep + 2);
        const QString first = sep < 0 ? QString() : name.left(sep);
        rows += QStringLiteral("<tr><td>") + cell(last) + QStringLiteral("</td><td>") + cell(first)
            + QStringLiteral("</td><td>") + cell(row->text(1)) + QStringLiteral("</td></tr>\r\n");
    }
    return rows;
}

// True means the key was used up, and eventFilter then keeps it from the tree.
bool TLexerLibraryDlg::LVKeyDown(int Key, Qt::KeyboardModifiers Shift)
{
    if (Key == Qt::Key_K && Shift.testFlag(Qt::ControlModifier)) {
        QApplication::clipboard()->setText(HtmlRows());
        return true;
    }
    // Only these three modifiers are ruled out, so the Delete key of the numeric keypad, which
    // carries a modifier of its own, works too.
    if (Key == Qt::Key_Delete
        && !(Shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))) {
        const int index = LV->indexOfTopLevelItem(LV->currentItem());
        Guarded([this] { actDeleteLexerExecute(); }, this);
        // Deleting row 2 of 5 leaves 4 rows, and index 2 now holds the following lexer, which is
        // selected. After deleting the last row, index 4 is past the end and nothing is selected.
        // If the question was declined, a lexer is still selected and the row stays.
        if (index >= 0 && index < LV->topLevelItemCount() && !SelectedLexer()) {
            LV->setCurrentItem(LV->topLevelItem(index));
            LV->topLevelItem(index)->setSelected(true);
        }
        UpdateActions();
        return true;
    }
    return false;
}

// One column speaks for all, since they are switched together.
bool TLexerLibraryDlg::DetailsShown() const
{
    return !LV->isColumnHidden(CountColumns[0]);
}

void TLexerLibraryDlg::ShowDetailes1Click()
{
    // Decided from the columns and not from the check mark, which Qt has already toggled when
    // triggered arrives.
    const bool show = !DetailsShown();
    for (int column : CountColumns) {
        LV->setColumnHidden(column, !show);
        if (show)
            LV->setColumnWidth(column, 30);
    }
}

bool TLexerLibraryDlg::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == LV && Event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(Event);
        if (LVKeyDown(key->key(), key->modifiers()))
            return true;
    }
    return QDialog::eventFilter(Watched, Event);
}

// Changes go straight into Library while the dialog is open, so there is nothing to confirm, and
// the answer is true however it is closed.
bool ShowLexerLibraryDlg(TSyntaxManager *Library)
{
    TLexerLibraryDlg dialog;
    dialog.SetLexLib(Library);
    ExecLexerDialog(&dialog);
    return true;
}
