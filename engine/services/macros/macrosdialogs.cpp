/*
 * Lets a user edit a macro recorder's list in a modal dialog, working on a private copy that is
 * written back only when the dialog closes with OK. Each edit goes to the copy first and the
 * visible lists are then refilled or patched from it, so row numbers in the widgets double as
 * indexes into the recorder and its events. A play request does not run inside the dialog: it
 * stores an index and a count, closes the dialog, and the entry point plays on the real recorder
 * after the copy back. A second dialog picks one command and its data, and refuses to close with
 * OK while the data does not suit the command. Both lists accept drags only from themselves and
 * report a drop as a pair of rows.
 */
#include "engine/services/macros/macrosdialogs.h"

#include "engine/memo/input/commanddata.h"
#include "engine/memo/keys/keymapping.h"
#include "engine/services/macros/macrorecorder.h"
#include "platform/core/runtime.h"
#include "platform/core/uitext.h"
#include "platform/gui/application.h"

#include <QAction>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace {

// This and the next three helpers differ only in the section they hand to UiText; the built-in
// French text goes along with each key.
QString Title(const QString &Key, const QString &BuiltIn)
{
    return UiText(QStringLiteral("TitresFenetres"), Key, BuiltIn);
}

QString Label(const QString &Key, const QString &BuiltIn)
{
    return UiText(QStringLiteral("Libelles"), Key, BuiltIn);
}

QString Button(const QString &Key, const QString &BuiltIn)
{
    return UiText(QStringLiteral("Boutons"), Key, BuiltIn);
}

QString Message(const QString &Key, const QString &BuiltIn)
{
    return UiText(QStringLiteral("Messages"), Key, BuiltIn);
}

// Shown in place of an empty macro name. It is display text only: the macro's own name stays
// empty, and renaming starts from that empty name.
QString NoName()
{
    return Label(QStringLiteral("MacrosSansNom"), QStringLiteral("<SansNom>"));
}

// A button that shows an action: its text, its enabled state, its trigger.
QPushButton *ActionButton(QAction *Action, QWidget *Parent)
{
    auto *button = new QPushButton(Action->text(), Parent);
    button->setEnabled(Action->isEnabled());
    QObject::connect(button, &QPushButton::clicked, Action, &QAction::trigger);
    // UpdateActions touches only the actions, so this link is what greys the buttons. The button
    // is the context object, which ends the connection when the button is destroyed.
    QObject::connect(Action, &QAction::changed, button,
        [button, Action] { button->setEnabled(Action->isEnabled()); });
    return button;
}

// Uses the window's current size, so it must follow the resize in the dialog's constructor. On an
// area 1920 wide starting at 0, a window 520 wide goes to x = (1920 - 520) / 2 = 700. Without a
// primary screen the window is left where it is.
void CentreOnScreen(QWidget *Window)
{
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        Window->move(area.left() + (area.width() - Window->width()) / 2,
            area.top() + (area.height() - Window->height()) / 2);
    }
}

// A question with one answer line; Value is the proposed answer, then the confirmed one.
bool Ask(QWidget *Parent, const QString &Caption, const QString &Prompt, QString &Value)
{
    QInputDialog ask(Parent);
    ask.setWindowTitle(Caption);
    ask.setLabelText(Prompt);
    ask.setTextValue(Value);
    ask.setOkButtonText(Button(QStringLiteral("OK"), QStringLiteral("&OK")));
    ask.setCancelButtonText(Button(QStringLiteral("Annuler"), QStringLiteral("&Annuler")));
    // A cancelled question leaves Value as the caller passed it.
    if (ask.exec() != QDialog::Accepted)
        return false;
    Value = ask.textValue();
    return true;
}

// Parses into 64 bits before testing the int range, so 2147483648 fails the upper bound instead of
// wrapping to a negative number.
bool IsInteger(const QString &Text)
{
    int64_t v = 0;
    return TryStrToInt64(Text, v) && v >= std::numeric_limits<int>::min()
        && v <= std::numeric_limits<int>::max();
}

// "The file dialog" of the platform is ours: same look everywhere, and tests can drive it.
QFileDialog *MacroFileDialog(QWidget *Parent, const QString &Caption, QFileDialog::AcceptMode Mode)
{
    // Parent owns the dialog, so it lives as long as the manager and can be opened repeatedly.
    auto *dialog = new QFileDialog(Parent, Caption);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(Mode);
    // Saving may name a file that does not exist yet; opening must pick an existing one.
    dialog->setFileMode(
        Mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // Qt appends this when the user types a name without a suffix: "demo" becomes "demo.mkr".
    dialog->setDefaultSuffix(QStringLiteral("mkr"));
    dialog->setNameFilter(Label(QStringLiteral("MacrosFiltre"), QStringLiteral("Macros Korvex"))
        + QStringLiteral(" (*.mkr)"));
    return dialog;
}

// An empty result means the dialog was cancelled or gave no file; callers treat it as "do
// nothing".
QString AskedFile(QFileDialog *Dialog)
{
    if (Dialog->exec() != QDialog::Accepted || Dialog->selectedFiles().isEmpty())
        return QString();
    return Dialog->selectedFiles().constFirst();
}

// The row a drop lands on; -1 for none or a drop from elsewhere.
template <class V> int DropRow(V *View, QDropEvent *Event)
{
    // A row number is only meaningful for a drag that began in this same view.
    if (Event->source() != View)
        return -1;
    // indexAt gives an invalid index over empty space, whose row is -1, so a drop below the last
    // row counts as no target.
    return View->indexAt(Event->position().toPoint()).row();
}

} // namespace

// --- the drop lists ----------------------------------------------------------------------------

TMacroDropList::TMacroDropList(QWidget *Parent) : QListWidget(Parent)
{
    setDragEnabled(true);
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    // A copy for Qt: the view must not remove the dragged row itself, the drop moves it.
    setDefaultDropAction(Qt::CopyAction);
}

void TMacroDropList::dragEnterEvent(QDragEnterEvent *Event)
{
    // Refusing the enter event keeps drags from other widgets out before any row is looked at.
    if (Event->source() == this)
        Event->acceptProposedAction();
    else
        Event->ignore();
}

void TMacroDropList::dragMoveEvent(QDragMoveEvent *Event)
{
    // The list is used with single selection, so the current row is the one being dragged;
    // hovering over it is refused as a move to itself.
    const int to = DropRow(this, Event);
    if (to >= 0 && to != currentRow())
        Event->accept();
    else
        Event->ignore();
}

// Does not call the base class, so Qt inserts no copy of the row. The widget is unchanged here;
// the OnDropOnto handler moves the data and refills the list.
void TMacroDropList::dropEvent(QDropEvent *Event)
{
    const int from = currentRow(), to = DropRow(this, Event);
    if (from < 0 || to < 0 || from == to) {
        Event->ignore();
        return;
    }
    // Whatever action the drag proposed, the view must see a copy: after a move action Qt's item
    // views remove the source row themselves.
    Event->setDropAction(Qt::CopyAction);
    Event->accept();
    if (OnDropOnto)
        OnDropOnto(from, to);
}

TMacroDropTree::TMacroDropTree(QWidget *Parent) : QTreeWidget(Parent)
{
    setDragEnabled(true);
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::CopyAction);
}

namespace {

// The one selected row of a tree; -1 unless exactly one is selected.
int SingleSelectedRow(const QTreeWidget *Tree)
{
    const QList<QTreeWidgetItem *> items = Tree->selectedItems();
    return items.size() == 1 ? Tree->indexOfTopLevelItem(items.first()) : -1;
}

} // namespace

// The tree allows several selected rows but a move takes exactly one, so a drag of a multiple
// selection is refused from the start.
void TMacroDropTree::dragEnterEvent(QDragEnterEvent *Event)
{
    if (Event->source() == this && SingleSelectedRow(this) >= 0)
        Event->acceptProposedAction();
    else
        Event->ignore();
}

void TMacroDropTree::dragMoveEvent(QDragMoveEvent *Event)
{
    const int to = DropRow(this, Event);
    // The last test is needed on its own: with no single selected row the function gives -1, which
    // differs from any valid target and would pass the second test.
    if (to >= 0 && to != SingleSelectedRow(this) && SingleSelectedRow(this) >= 0)
        Event->accept();
    else
        Event->ignore();
}

// Works like the list's drop, except that the source is the one selected row rather than the
// current row, because here the two can differ.
void TMacroDropTree::dropEvent(QDropEvent *Event)
{
    const int from = SingleSelectedRow(this), to = DropRow(this, Event);
    if (from < 0 || to < 0 || from == to) {
        Event->ignore();
        return;
    }
    Event->setDropAction(Qt::CopyAction);
    Event->accept();
    if (OnDropOnto)
        OnDropOnto(from, to);
}

// --- the manager -------------------------------------------------------------------------------

TMacrosEditDlg::TMacrosEditDlg(QWidget *Parent)
    : QDialog(Parent), FRecorder(std::make_unique<TecMacroRecorder>())
{
    setWindowTitle(Title(QStringLiteral("MacrosEditDlg"), QStringLiteral("Macros")));

    // Builds an action owned by the dialog and wires it to a member function. The actions must
    // exist before the buttons, since ActionButton reads their text and enabled state when it is
    // called.
    const auto action = [this](const QString &Name, const QString &Key, const QString &Text,
                            void (TMacrosEditDlg::*Execute)()) {
        auto *a = new QAction(Button(Key, Text), this);
        a->setObjectName(Name);
        connect(a, &QAction::triggered, this, Execute);
        return a;
    };
    MacrosPlay = action(QStringLiteral("MacrosPlay"), QStringLiteral("MacrosJouer"),
        QStringLiteral("&Jouer"), &TMacrosEditDlg::MacrosPlayExecute);
    actMacroPlayX = action(QStringLiteral("actMacroPlayX"), QStringLiteral("MacrosJouerXFois"),
        QStringLiteral("Jouer &x fois"), &TMacrosEditDlg::MacroPlayXExecute);
    MacrosRename = action(QStringLiteral("MacrosRename"), QStringLiteral("MacrosRenommer"),
        QStringLiteral("&Renommer"), &TMacrosEditDlg::MacrosRenameExecute);
    MacrosAdd = action(QStringLiteral("MacrosAdd"), QStringLiteral("MacrosAjouter"),
        QStringLiteral("&Ajouter"), &TMacrosEditDlg::MacrosAddExecute);
    MacrosDelete = action(QStringLiteral("MacrosDelete"), QStringLiteral("MacrosSupprimer"),
        QStringLiteral("&Supprimer"), &TMacrosEditDlg::MacrosDeleteExecute);
    CommandChange = action(QStringLiteral("CommandChange"), QStringLiteral("MacrosModifier"),
        QStringLiteral("&Modifier"), &TMacrosEditDlg::CommandChangeExecute);
    CommandInsert = action(QStringLiteral("CommandInsert"), QStringLiteral("MacrosAjouter"),
        QStringLiteral("&Ajouter"), &TMacrosEditDlg::CommandInsertExecute);
    CommandDelete = action(QStringLiteral("CommandDelete"), QStringLiteral("MacrosSupprimer"),
        QStringLiteral("&Supprimer"), &TMacrosEditDlg::CommandDeleteExecute);
    CommandClear = action(QStringLiteral("CommandClear"), QStringLiteral("MacrosEffacer"),
        QStringLiteral("&Effacer"), &TMacrosEditDlg::CommandClearExecute);
    FileExport = action(QStringLiteral("FileExport"), QStringLiteral("MacrosEnregistrer"),
        QStringLiteral("&Enregistrer"), &TMacrosEditDlg::FileExportExecute);
    FileImport = action(QStringLiteral("FileImport"), QStringLiteral("MacrosImporter"),
        QStringLiteral("&Importer"), &TMacrosEditDlg::FileImportExecute);

    // Group "Macros": the list and its buttons.
    GroupBox1 = new QGroupBox(
        Label(QStringLiteral("MacrosGroupeMacros"), QStringLiteral("Macros")), this);
    MacrosList = new TMacroDropList(GroupBox1);
    MacrosList->setSelectionMode(QAbstractItemView::SingleSelection);
    PlayButton = ActionButton(MacrosPlay, GroupBox1);
    PlayXButton = ActionButton(actMacroPlayX, GroupBox1);
    RenameButton = ActionButton(MacrosRename, GroupBox1);
    AddMacroButton = ActionButton(MacrosAdd, GroupBox1);
    DeleteMacroButton = ActionButton(MacrosDelete, GroupBox1);
    auto *macroButtons = new QVBoxLayout;
    for (QPushButton *b :
        {PlayButton, PlayXButton, RenameButton, AddMacroButton, DeleteMacroButton})
        macroButtons->addWidget(b);
    macroButtons->addStretch();
    auto *macroRow = new QHBoxLayout(GroupBox1);
    macroRow->addWidget(MacrosList, 1);
    macroRow->addLayout(macroButtons);

    // Group "Commandes": the events of the selected macro.
    GroupBox2 = new QGroupBox(
        Label(QStringLiteral("MacrosGroupeCommandes"), QStringLiteral("Commandes")), this);
    CmdList = new TMacroDropTree(GroupBox2);
    CmdList->setColumnCount(3);
    CmdList->setHeaderLabels({Label(QStringLiteral("MacrosColId"), QStringLiteral("ID")),
        Label(QStringLiteral("MacrosColDonnee"), QStringLiteral("Donnée")),
        Label(QStringLiteral("MacrosColCommande"), QStringLiteral("Commande"))});
    CmdList->setRootIsDecorated(false);
    // Several rows may be selected for deletion; changing and dragging need exactly one.
    CmdList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    CmdList->setSelectionBehavior(QAbstractItemView::SelectRows);
    CmdList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    CmdList->header()->resizeSection(0, 50);
    CmdList->header()->resizeSection(1, 90);
    ChangeButton = ActionButton(CommandChange, GroupBox2);
    InsertButton = ActionButton(CommandInsert, GroupBox2);
    DeleteCommandButton = ActionButton(CommandDelete, GroupBox2);
    ClearButton = ActionButton(CommandClear, GroupBox2);
    auto *commandButtons = new QVBoxLayout;
    for (QPushButton *b : {ChangeButton, InsertButton, DeleteCommandButton, ClearButton})
        commandButtons->addWidget(b);
    commandButtons->addStretch();
    auto *commandRow = new QHBoxLayout(GroupBox2);
    commandRow->addWidget(CmdList, 1);
    commandRow->addLayout(commandButtons);

    // Bottom row.
    ExportButton = ActionButton(FileExport, this);
    ImportButton = ActionButton(FileImport, this);
    ImportButton->hide();
    OkButton = new QPushButton(Button(QStringLiteral("OK"), QStringLiteral("&OK")), this);
    OkButton->setDefault(true);
    CancelButton
        = new QPushButton(Button(QStringLiteral("Annuler"), QStringLiteral("&Annuler")), this);
    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(ExportButton);
    bottom->addWidget(ImportButton);
    bottom->addStretch();
    bottom->addWidget(OkButton);
    bottom->addWidget(CancelButton);

    auto *main = new QVBoxLayout(this);
    main->addWidget(GroupBox1, 2);
    main->addWidget(GroupBox2, 3);
    main->addLayout(bottom);
    resize(520, 460);

    OpenDialog1 = MacroFileDialog(this,
        Title(QStringLiteral("MacrosImporter"), QStringLiteral("Importer des macros")),
        QFileDialog::AcceptOpen);
    SaveDialog1 = MacroFileDialog(this,
        Title(QStringLiteral("MacrosSauvegarder"), QStringLiteral("Sauvegarder les macros")),
        QFileDialog::AcceptSave);

    // Any change of the current macro replaces the command list. FillMacros blocks this signal
    // while it rebuilds and does the same work itself afterwards.
    connect(MacrosList, &QListWidget::currentRowChanged, this, [this] {
        FillCommands();
        UpdateActions();
    });
    // A double click reaches the handler without passing through the action, so the enabled state
    // has to be tested here.
    connect(MacrosList, &QListWidget::itemDoubleClicked, this, [this] {
        if (MacrosRename->isEnabled())
            MacrosRenameExecute();
    });
    connect(CmdList, &QTreeWidget::itemSelectionChanged, this, &TMacrosEditDlg::UpdateActions);
    connect(CmdList, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (CommandChange->isEnabled())
            CommandChangeExecute();
    });
    // The drop widgets know only rows; these handlers turn a drop into a change of the recorder's
    // data, followed by a refill.
    MacrosList->OnDropOnto = [this](int From, int To) { MoveMacroTo(From, To); };
    CmdList->OnDropOnto = [this](int From, int To) { MoveCommandTo(From, To); };
    // Sets the starting state: with no macro loaded, the actions that need a macro or a command
    // are disabled.
    UpdateActions();
}

// Defined where TecMacroRecorder is a complete type, which destroying the owned recorder requires.
TMacrosEditDlg::~TMacrosEditDlg() = default;

void TMacrosEditDlg::SetMacroRecorder(TecMacroRecorder *Value)
{
    if (!Value)
        return;
    // From here on the dialog edits its own copy, so the source stays untouched until the caller
    // assigns the copy back. A null source returns above and leaves the dialog as it was.
    FRecorder->Assign(Value);
    // Asks the source, not the copy, whether there is an editor: the dialog's own recorder is
    // created without one.
    SetCanPlay(Value->SyntMemo() != nullptr);
    FillMacros(0);
}

void TMacrosEditDlg::SetCanPlay(bool Value)
{
    FCanPlay = Value;
    UpdateActions();
}

// The index of the current macro, or -1. The upper bound guards against a widget row that has no
// macro behind it in the recorder.
int TMacrosEditDlg::SelectedMacro() const
{
    const int row = MacrosList->currentRow();
    return row >= 0 && row < FRecorder->Count() ? row : -1;
}

QList<int> TMacrosEditDlg::SelectedCommandRows() const
{
    QList<int> rows;
    for (QTreeWidgetItem *item : CmdList->selectedItems())
        rows << CmdList->indexOfTopLevelItem(item);
    // Qt does not promise selected items in row order, and CommandDeleteExecute relies on
    // ascending rows.
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Rebuilds the macro list from the recorder and selects the row nearest to Select, then rebuilds
// the commands that belong to it.
void TMacrosEditDlg::FillMacros(int Select)
{
    {
        // Clearing and refilling would otherwise emit currentRowChanged and run FillCommands on a
        // half-built list.
        const QSignalBlocker blocker(MacrosList);
        MacrosList->clear();
        for (int i = 0; i < FRecorder->Count(); ++i) {
            const QString name = FRecorder->GetMacros(i)->Name();
            MacrosList->addItem(name.isEmpty() ? NoName() : name);
        }
        // With 3 macros, Select 5 gives row 2 and Select -1 gives row 0. The count test is
        // required: for an empty list the upper bound would be -1, below the lower one, which
        // std::clamp does not allow.
        if (FRecorder->Count() > 0)
            MacrosList->setCurrentRow(std::clamp(Select, 0, FRecorder->Count() - 1));
    }
    // The row change was silenced above, so the commands must be refreshed by hand.
    FillCommands();
    UpdateActions();
}

void TMacrosEditDlg::ShowCommandRow(QTreeWidgetItem *Item, int Command, const QString &Data) const
{
    Item->setText(0, QString::number(Command));
    Item->setText(1, Data);
    // A number the key mapping does not know still gets a row, with its number and data but an
    // empty description.
    const TecCommandItem *known = DefaultKeyMapping()->CommandByID(Command);
    Item->setText(2, known ? known->DisplayName() : QString());
}

// Rebuilds the rows from the selected macro, or leaves the tree empty when there is none. The
// selection is lost, so callers that want a row selected must set it afterwards.
void TMacrosEditDlg::FillCommands()
{
    {
        // Holds back selection signals during the rebuild; the single UpdateActions call at the
        // end takes their place.
        const QSignalBlocker blocker(CmdList);
        CmdList->clear();
        const int m = SelectedMacro();
        if (m >= 0) {
            const TMacroRecord *macro = FRecorder->GetMacros(m);
            for (int i = 0; i < macro->Count(); ++i) {
                auto *item = new QTreeWidgetItem(CmdList);
                ShowCommandRow(item, macro->Events(i).Command, macro->Events(i).Data);
            }
        }
    }
    UpdateActions();
}

// Derives the enabled states from the two selections, the row count and FCanPlay. It must run
// after any change to one of them, since nothing else refreshes these states.
void TMacrosEditDlg::UpdateActions()
{
    const bool macro = SelectedMacro() >= 0;
    const int selectedRows = int(CmdList->selectedItems().size());
    MacrosRename->setEnabled(macro);
    MacrosDelete->setEnabled(macro);
    CommandInsert->setEnabled(macro);
    MacrosPlay->setEnabled(macro && FCanPlay);
    actMacroPlayX->setEnabled(macro && FCanPlay);
    CommandChange->setEnabled(selectedRows == 1);
    CommandDelete->setEnabled(selectedRows >= 1);
    CommandClear->setEnabled(CmdList->topLevelItemCount() > 0);
    MacrosAdd->setEnabled(true);
}

// Only notes what to play and closes with OK. ShowMacrosEditor starts the play later on the real
// recorder, once the edits are there; the index still fits because the whole list is copied over.
void TMacrosEditDlg::ChooseForPlay(int Times)
{
    FNbFois = Times;
    FPlayIdx = SelectedMacro();
    accept();
}

void TMacrosEditDlg::MacrosPlayExecute()
{
    if (SelectedMacro() < 0 || !FCanPlay)
        return;
    ChooseForPlay(1);
}

void TMacrosEditDlg::MacroPlayXExecute()
{
    if (SelectedMacro() < 0 || !FCanPlay)
        return;
    QString answer = QStringLiteral("1");
    int times = 0;
    // Text that is no number counts as 1, and 20000 is cut to 10000. Zero or a negative number
    // passes through here, and ShowMacrosEditor then plays nothing.
    if (Ask(this, Title(QStringLiteral("MacroExecution"), QStringLiteral("Exécution de la macro")),
            UiText(QStringLiteral("Query"), QStringLiteral("MacroCombienDeFois"),
                QStringLiteral("Combien de fois ?")),
            answer))
        times = std::min(StrToIntDef(answer, 1), TecMacroRecorder::MaxPlayTimes);
    // Also after a cancelled question: the edits are kept, and nothing is played.
    ChooseForPlay(times);
}

void TMacrosEditDlg::MacrosRenameExecute()
{
    const int m = SelectedMacro();
    if (m < 0)
        return;
    TMacroRecord *macro = FRecorder->GetMacros(m);
    QString name = macro->Name();
    if (!Ask(this, Title(QStringLiteral("MacroNom"), QStringLiteral("Nom de la macro")),
            UiText(QStringLiteral("Query"), QStringLiteral("MacroEntrezNom"),
                QStringLiteral("Entrez un nom pour la macro")),
            name))
        return;
    macro->SetName(name);
    // Updates the row in place, which keeps the selection and the command list as they are. An
    // empty answer is allowed and shows the placeholder.
    MacrosList->item(m)->setText(macro->Name().isEmpty() ? NoName() : macro->Name());
}

void TMacrosEditDlg::MacrosAddExecute()
{
    FRecorder->AddMacro(std::make_unique<TMacroRecord>());
    // Selects the new, still empty macro, which is expected at the end of the list.
    FillMacros(FRecorder->Count() - 1);
}

void TMacrosEditDlg::MacrosDeleteExecute()
{
    const int m = SelectedMacro();
    if (m < 0)
        return;
    FRecorder->DeleteMacro(m);
    // Keeps the selection near the deleted row. Deleting row 2 of 3 selects row 1; deleting row 0
    // selects the macro that moved up. After the last macro goes, -1 is passed and FillMacros
    // selects nothing.
    FillMacros(std::min(m, FRecorder->Count() - 1));
}

void TMacrosEditDlg::CommandChangeExecute()
{
    const int m = SelectedMacro();
    const QList<int> rows = SelectedCommandRows();
    if (m < 0 || rows.size() != 1)
        return;
    // Held by reference while the picker is open, so this macro's events must not be added or
    // removed in that time.
    TMacroEvent &event = FRecorder->GetMacros(m)->Events(rows.first());
    // The picker edits these copies; cancelling it leaves the event unchanged.
    int command = event.Command;
    QString data = event.Data;
    if (!SelectMacroCommand(command, data))
        return;
    event.Command = command;
    event.Data = data;
    ShowCommandRow(CmdList->topLevelItem(rows.first()), command, data);
}

void TMacrosEditDlg::CommandInsertExecute()
{
    const int m = SelectedMacro();
    if (m < 0)
        return;
    // The picker opens with no command selected, unless the key mapping itself has a command 0.
    int command = 0;
    QString data;
    if (!SelectMacroCommand(command, data))
        return;
    TMacroRecord *macro = FRecorder->GetMacros(m);
    // The new event goes after the last one, whatever row is selected; to place it elsewhere the
    // user drags it.
    macro->Add({command, data});
    FillCommands();
    // Has to follow FillCommands, which destroys the earlier items and their selection.
    CmdList->setCurrentItem(CmdList->topLevelItem(macro->Count() - 1));
}

void TMacrosEditDlg::CommandDeleteExecute()
{
    const int m = SelectedMacro();
    if (m < 0)
        return;
    TMacroRecord *macro = FRecorder->GetMacros(m);
    const QList<int> rows = SelectedCommandRows();
    // Deletes from the highest row down so that the remaining indexes stay valid. For rows 1 and
    // 3, removing 1 first would shift the old row 3 to 2 and the second delete would hit the wrong
    // event.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        macro->Delete(*it);
    FillCommands();
}

void TMacrosEditDlg::CommandClearExecute()
{
    const int m = SelectedMacro();
    if (m < 0)
        return;
    FRecorder->GetMacros(m)->Clear();
    FillCommands();
}

void TMacrosEditDlg::MoveMacroTo(int From, int To)
{
    // Rows come from the widget, so both are checked against the recorder before it is changed.
    if (From == To || From < 0 || To < 0 || From >= FRecorder->Count() || To >= FRecorder->Count())
        return;
    FRecorder->MoveMacro(From, To);
    // Selects the target row, so the selection follows the dragged macro.
    FillMacros(To);
}

void TMacrosEditDlg::MoveCommandTo(int From, int To)
{
    const int m = SelectedMacro();
    if (m < 0)
        return;
    TMacroRecord *macro = FRecorder->GetMacros(m);
    // Both rows must be valid event indexes, and a move onto itself is dropped without a refill.
    if (From == To || From < 0 || To < 0 || From >= macro->Count() || To >= macro->Count())
        return;
    macro->Move(From, To);
    FillCommands();
    CmdList->setCurrentItem(CmdList->topLevelItem(To));
}

void TMacrosEditDlg::FileExportExecute()
{
    // Assign does not copy the file name, so this is empty when the manager opens and the first
    // export asks for a file. Later exports overwrite the same file without asking, as long as it
    // still exists as a regular file.
    const QString known = FRecorder->NomFichier();
    if (!known.isEmpty() && QFileInfo(known).isFile()) {
        Guarded([&] { FRecorder->SaveToFile(known); }, this);
        return;
    }
    const QString chosen = AskedFile(SaveDialog1);
    if (chosen.isEmpty())
        return;
    if (!Guarded([&] { FRecorder->SaveToFile(chosen); }, this))
        return;
    // Remembered only after a successful save, so a failed one makes the next export ask again.
    // The name is set on the dialog's recorder and is not carried back by Assign.
    fFichierMacro = chosen;
    FRecorder->SetNomFichier(chosen);
}

void TMacrosEditDlg::FileImportExecute()
{
    const QString chosen = AskedFile(OpenDialog1);
    if (chosen.isEmpty())
        return;
    // Loading replaces the list rather than adding to it. A file that fails to load leaves the
    // macros as they were, so the widgets need a refill only on success.
    if (Guarded([&] { FRecorder->LoadFromFile(chosen); }, this))
        FillMacros(0);
}

// --- the command picker ------------------------------------------------------------------------

TMacroCmdEditDlg::TMacroCmdEditDlg(QWidget *Parent) : QDialog(Parent)
{
    setWindowTitle(Title(QStringLiteral("MacroCmdEditDlg"),
        QStringLiteral("Sélection d'une commande pour une macro")));
    Label1 = new QLabel(
        Label(QStringLiteral("MacroCmdCommande"), QStringLiteral("C&ommande :")), this);
    List = new QTreeWidget(this);
    List->setColumnCount(2);
    List->setHeaderLabels({Label(QStringLiteral("MacrosColId"), QStringLiteral("ID")),
        Label(QStringLiteral("MacroCmdColDescription"), QStringLiteral("Description"))});
    List->setRootIsDecorated(false);
    List->setSelectionMode(QAbstractItemView::SingleSelection);
    List->setSelectionBehavior(QAbstractItemView::SelectRows);
    List->setEditTriggers(QAbstractItemView::NoEditTriggers);
    List->header()->resizeSection(0, 50);
    // A buddy makes the label's mnemonic work: the letter after & moves the focus to the list, and
    // Label2 does the same for the data field.
    Label1->setBuddy(List);
    Label2 = new QLabel(Label(QStringLiteral("MacroCmdDonnee"), QStringLiteral("&Donnée :")), this);
    DataEdit = new QLineEdit(this);
    Label2->setBuddy(DataEdit);
    OkButton = new QPushButton(Button(QStringLiteral("OK"), QStringLiteral("&OK")), this);
    OkButton->setDefault(true);
    CancelButton
        = new QPushButton(Button(QStringLiteral("Annuler"), QStringLiteral("&Annuler")), this);
    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);

    const TecCommandItems *items = DefaultKeyMapping()->Items();
    for (int i = 0; i < items->Count(); ++i) {
        const TecCommandItem *c = items->Items(i);
        auto *row = new QTreeWidgetItem(List);
        row->setText(0, QString::number(c->Command()));
        row->setText(1, c->DisplayName());
        // The number is also kept as an integer, so selecting and reading a command never depends
        // on parsing the displayed text.
        row->setData(0, Qt::UserRole, c->Command());
    }

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OkButton);
    buttons->addWidget(CancelButton);
    auto *main = new QVBoxLayout(this);
    main->addWidget(Label1);
    main->addWidget(List, 1);
    main->addWidget(Label2);
    main->addWidget(DataEdit);
    main->addLayout(buttons);
    resize(420, 440);
}

// Selects the first row with this number and scrolls to it. When the number is not in the list the
// selection is cleared, and OK is then refused until the user picks a command.
void TMacroCmdEditDlg::SelectCommand(int Command)
{
    for (int i = 0; i < List->topLevelItemCount(); ++i) {
        QTreeWidgetItem *row = List->topLevelItem(i);
        if (row->data(0, Qt::UserRole).toInt() == Command) {
            List->setCurrentItem(row);
            List->scrollToItem(row);
            return;
        }
    }
    List->clearSelection();
}

// Returns 0 when nothing is selected. That alone does not tell "none" from a command 0, which is
// why CheckChoice receives the selected state separately.
int TMacroCmdEditDlg::SelectedCommand() const
{
    const QList<QTreeWidgetItem *> rows = List->selectedItems();
    return rows.isEmpty() ? 0 : rows.first()->data(0, Qt::UserRole).toInt();
}

// Returns an empty string when the choice is valid, otherwise the message to show. What counts as
// valid data depends on the kind of data the command reads.
QString TMacroCmdEditDlg::CheckChoice(bool Selected, int Command, const QString &Data)
{
    if (!Selected)
        return Message(QStringLiteral("MacroCmdAucuneCommande"),
            QStringLiteral("Aucune commande sélectionnée."));
    switch (CommandDataKind(Command)) {
    case TCommandDataKind::Point: {
        // Command 430 is the one position command that may be left without data.
        if (Command == 430 && Data.isEmpty())
            return QString();
        // "3;-2" splits at index 1 into "3" and "-2", and both are integers. "32" has no semicolon
        // and fails; "1;2;3" fails because only the first semicolon splits, leaving "2;3" as the
        // second part.
        const qsizetype semi = Data.indexOf(u';');
        if (semi >= 0 && IsInteger(Data.left(semi)) && IsInteger(Data.mid(semi + 1)))
            return QString();
        return Message(QStringLiteral("MacroCmdFormatInvalide"),
                   QStringLiteral("Format invalide. Format attendu :"))
            + u'\n' + QStringLiteral("0;0");
    }
    case TCommandDataKind::Char:
        // The size counts UTF-16 units, so a character outside the basic plane, such as an emoji,
        // has size 2 and is refused.
        if (Data.size() == 1)
            return QString();
        return Message(QStringLiteral("MacroCmdUnCaractere"),
            QStringLiteral("Donnée doit être sur 1 caractères."));
    case TCommandDataKind::Text:
        // Any text will do, including none.
        return QString();
    case TCommandDataKind::None:
    case TCommandDataKind::Unknown:
        break;
    }
    // Reached for commands that read no data and for those whose data kind is unknown; both are
    // accepted only with an empty field.
    if (Data.isEmpty())
        return QString();
    return Message(QStringLiteral("MacroCmdSansDonnee"),
        QStringLiteral("Cette commande ne supporte pas de donnée."));
}

// accept() and reject() both end up here, so one check covers every way of confirming. Returning
// before the base call keeps the dialog open with the user's input; a cancel is never checked.
void TMacroCmdEditDlg::done(int Result)
{
    if (Result == QDialog::Accepted) {
        const QString error
            = CheckChoice(!List->selectedItems().isEmpty(), SelectedCommand(), DataEdit->text());
        if (!error.isEmpty()) {
            ShowException(Exception(error), this);
            return;
        }
    }
    QDialog::done(Result);
}

// --- entry points ------------------------------------------------------------------------------

bool ShowMacrosEditor(TecMacroRecorder *Recorder, bool PlayAllowed)
{
    if (!Recorder)
        return false;
    TMacrosEditDlg dialog;
    dialog.SetMacroRecorder(Recorder);
    // Must come after SetMacroRecorder, which sets the flag from the presence of an editor and
    // would overwrite an earlier value. The caller can only narrow the permission, not grant it.
    dialog.SetCanPlay(dialog.CanPlay() && PlayAllowed);
    CentreOnScreen(&dialog);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Assign comes before the play because PlayIdx counts in the edited list, where macros may
    // have been added, moved or deleted. It also cancels a recording in progress on Recorder.
    Recorder->Assign(dialog.Recorder());
    // A count of 0 stands for a cancelled "how many times" question: the edits are kept and
    // nothing plays.
    if (dialog.PlayIdx() >= 0 && dialog.NbFois() > 0)
        Recorder->PlayTimes(dialog.PlayIdx(), dialog.NbFois());
    return true;
}

// Command and Data serve as both the initial choice and the result. They are written only after
// OK, by which time the dialog has checked that they fit together.
bool SelectMacroCommand(int &Command, QString &Data)
{
    TMacroCmdEditDlg dialog;
    dialog.DataEdit->setText(Data);
    dialog.SelectCommand(Command);
    CentreOnScreen(&dialog);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    Command = dialog.SelectedCommand();
    Data = dialog.DataEdit->text();
    return true;
}
