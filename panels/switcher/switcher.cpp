/*
 * Offers two modal lists that share one filtering base. TFilteredList owns the search box and the
 * list, filters again at each change of text, and passes key presses from both widgets to
 * SearchKey and ListKey of the derived class. TfSwitcher turns an entry or the typed text into a
 * file and acts through its callbacks while it is still open. TfListeActions only records the
 * chosen command, which the installed action triggers after the dialog is destroyed. A new dialog
 * is built for each use, so its entries are those of the moment it opens.
 */
#include "panels/switcher/switcher.h"

#include "app/commands/commandregistry.h"
#include "app/settings/shortcuttext.h"
#include "documents/window/mainwindowservices.h"
#include "documents/window/mdichild.h"
#include "platform/core/uitext.h"

#include <QAction>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Data kept on the action list's items: the command, and whether it was enabled when the list was
// built.
constexpr int kCommandRole = Qt::UserRole;
constexpr int kEnabledRole = Qt::UserRole + 1;

bool IsEnter(const QKeyEvent &Key)
{
    return Key.key() == Qt::Key_Return || Key.key() == Qt::Key_Enter;
}

QString WithoutAccelerators(QString Caption)
{
    return Caption.remove(QLatin1Char('&'));
}

} // namespace

// --- rules -------------------------------------------------------------------------------------

QString NamedFile(const QString &Text, const QString &Folder)
{
    if (Text.isEmpty())
        return QString();
    const QFileInfo direct(Text);
    // An absolute text stands or falls by itself and is never tried below Folder.
    if (direct.isAbsolute())
        return direct.isFile() ? Text : QString();
    // Without this test, "notes.txt" with an empty Folder would be looked for as "/notes.txt", at
    // the root of the disk.
    if (Folder.isEmpty())
        return QString();
    const QString inFolder = Folder + QLatin1Char('/') + Text;
    return QFileInfo(inFolder).isFile() ? inFolder : QString();
}

QString ActionEntryText(const QString &Caption, const QKeySequence &Shortcut)
{
    // With the caption "&Ouvrir" and a shortcut whose text is "Ctrl+O", the entry is "Ouvrir", a
    // tab, then "(Ctrl+O)". EntryCaption relies on this form to get the caption back.
    QString entry = WithoutAccelerators(Caption);
    const QString keys = KeySequenceToSettingsText(Shortcut);
    if (!keys.isEmpty())
        entry += QStringLiteral("\t(") + keys + QLatin1Char(')');
    return entry;
}

QString EntryCaption(const QString &Entry)
{
    // The tab is part of the mark, so a caption with its own parentheses, such as "Coller
    // (texte)", is kept whole.
    const qsizetype end = Entry.indexOf(QStringLiteral("\t("));
    return end < 0 ? Entry : Entry.left(end);
}

QStringList SwitcherEntries(const QList<TMDIChild *> &Documents, const QStringList &ProjectFiles)
{
    QStringList entries;
    // The pointers must not be null. A document without a file gives its title, which usually
    // names no file, so Activate can return false for it.
    for (const TMDIChild *document : Documents)
        entries << (document->nomfic().isEmpty() ? document->titre() : document->nomfic());
    return entries + ProjectFiles;
}

// --- the list ----------------------------------------------------------------------------------

TFilteredList::TFilteredList(QWidget *Parent)
    : QDialog(Parent), FSearch(new QLineEdit(this)), FList(new QListWidget(this))
{
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setSizeGripEnabled(true);
    FSearch->setObjectName(QStringLiteral("SearchEdit"));
    FSearch->setClearButtonEnabled(true);
    FList->setObjectName(QStringLiteral("AdvListBox1"));
    FList->setSelectionMode(QAbstractItemView::SingleSelection);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(FSearch);
    layout->addWidget(FList);
    // The filters see each key before the widget does. This lets the search box move the selection
    // in the list, and lets Enter and Escape be handled by the derived class.
    FSearch->installEventFilter(this);
    FList->installEventFilter(this);
    connect(FSearch, &QLineEdit::textChanged, this, &TFilteredList::Filter);
    connect(FList, &QListWidget::itemClicked, this, [this](QListWidgetItem *Item) {
        if (Item)
            EntryClicked(*Item);
    });
    FSearch->setFocus(Qt::OtherFocusReason);
}

QString TFilteredList::FilterText() const
{
    return FSearch->text();
}

QList<QListWidgetItem *> TFilteredList::Shown() const
{
    QList<QListWidgetItem *> shown;
    // Hidden entries remain in the list, so positions among the shown ones differ from row
    // numbers; callers that count entries use this result.
    for (int row = 0; row < FList->count(); ++row)
        if (!FList->item(row)->isHidden())
            shown << FList->item(row);
    return shown;
}

QListWidgetItem *TFilteredList::Selected() const
{
    QListWidgetItem *item = FList->currentItem();
    // The current item alone is not enough: the filter may have hidden it, or a Ctrl+click may
    // have deselected it.
    return item && !item->isHidden() && item->isSelected() ? item : nullptr;
}

// The list takes ownership of Items and deletes the ones it held before, so pointers to earlier
// entries are dead after this call.
void TFilteredList::SetEntries(const QList<QListWidgetItem *> &Items)
{
    FList->clear();
    for (QListWidgetItem *item : Items)
        FList->addItem(item);
    FSearch->clear();
    // clear() signals no change when the box was already empty, so the filter is run here to get
    // the first entry selected in that case too.
    Filter(QString());
}

// With the entries "Rouvrir" and "Ouvrir", typing "ouvr" keeps both and selects "Ouvrir", which
// begins with it; typing "vrir" selects "Rouvrir", the first kept. An empty text is contained in
// every entry, so all show and the first is selected.
void TFilteredList::Filter(const QString &Text)
{
    // The entries containing the text stay; the first one beginning with it is found, else the
    // first one kept.
    QListWidgetItem *first = nullptr;
    QListWidgetItem *found = nullptr;
    for (int row = 0; row < FList->count(); ++row) {
        QListWidgetItem *item = FList->item(row);
        const bool keep = item->text().contains(Text, Qt::CaseInsensitive);
        item->setHidden(!keep);
        if (keep && !first)
            first = item;
        if (keep && !found && item->text().startsWith(Text, Qt::CaseInsensitive))
            found = item;
    }
    FList->clearSelection();
    // Both are null when no entry is kept; Selected() then returns null.
    FList->setCurrentItem(found ? found : first);
}

bool TFilteredList::MoveSelection(int Delta)
{
    const QList<QListWidgetItem *> shown = Shown();
    // This also protects the clamp below, whose upper bound would be -1 for an empty list.
    if (shown.isEmpty())
        return false;
    const qsizetype at = shown.indexOf(Selected());
    // With three entries shown and the last selected, Delta 1 gives 3, clamped to 2: nothing moves
    // and the result is false. With no selection the first entry is taken, whatever Delta is.
    const qsizetype to = at < 0 ? 0 : std::clamp<qsizetype>(at + Delta, 0, shown.size() - 1);
    if (to == at)
        return false;
    FList->setCurrentItem(shown.at(to));
    return true;
}

bool TFilteredList::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Event->type() == QEvent::KeyPress) {
        auto &key = static_cast<QKeyEvent &>(*Event);
        if (Watched == FSearch && SearchKey(key))
            return true;
        if (Watched == FList && ListKey(key))
            return true;
    }
    // Keys that were not taken go on to the widget, so letters are typed in the box and the arrows
    // work in the list as usual.
    return QDialog::eventFilter(Watched, Event);
}

// --- the document switcher ---------------------------------------------------------------------

TfSwitcher::TfSwitcher(const QStringList &Entries, const QString &repCourant, QWidget *Parent)
    : TFilteredList(Parent), FRepCourant(repCourant)
{
    setObjectName(QStringLiteral("fSwitcher"));
    setWindowTitle(UiText(QStringLiteral("Actions"), QStringLiteral("BasculerVers"),
        QStringLiteral("Basculer vers")));
    resize(680, 217);
    QList<QListWidgetItem *> items;
    for (const QString &entry : Entries)
        items << new QListWidgetItem(entry);
    SetEntries(items);
}

// The result tells whether the entry names an existing file, not whether a document came forward:
// it is true even with no ActiveFichier set.
bool TfSwitcher::Activate(const QListWidgetItem *Item)
{
    const QString file = Item ? NamedFile(Item->text(), FRepCourant) : QString();
    if (file.isEmpty())
        return false;
    if (ActiveFichier)
        ActiveFichier(file);
    return true;
}

void TfSwitcher::Enter()
{
    // A typed name opens its file; otherwise the entry the filter left selected is brought
    // forward.
    const QString typed = NamedFile(FilterText(), FRepCourant);
    // The typed name wins over the selection. If "main.c" is typed and exists in the folder, it is
    // opened even though the filter has selected "main.cpp".
    if (!typed.isEmpty()) {
        if (CreateMDIChild)
            CreateMDIChild(typed);
    } else {
        Activate(Selected());
    }
    // The dialog closes even when neither the text nor the selection names a file.
    accept();
}

void TfSwitcher::EntryClicked(QListWidgetItem &Item)
{
    // An entry that names no file, such as an untitled document's title, leaves the typed text as
    // the second choice.
    if (!Activate(&Item)) {
        const QString typed = NamedFile(FilterText(), FRepCourant);
        if (!typed.isEmpty() && ActiveFichier)
            ActiveFichier(typed);
    }
    accept();
}

bool TfSwitcher::SearchKey(QKeyEvent &Key)
{
    // Tested first, so that a keypad digit picks among the shown entries: 3 gives index 2, the
    // third one. Digits of the main row lack the keypad modifier and are typed, as is the keypad's
    // 0, which is outside the range.
    if (Key.modifiers().testFlag(Qt::KeypadModifier) && Key.key() >= Qt::Key_1
        && Key.key() <= Qt::Key_9) {
        const QList<QListWidgetItem *> shown = Shown();
        const int index = Key.key() - Qt::Key_1;
        if (index < shown.size() && Activate(shown.at(index)))
            accept();
        return true; // the digit picks, it is not typed
    }
    if (IsEnter(Key)) {
        Enter();
        return true;
    }
    if (Key.key() == Qt::Key_Escape) {
        reject();
        return true;
    }
    // Only with an empty box; once text is typed the arrows are left to the box. At either end
    // MoveSelection returns false, and the same document is not activated again.
    if ((Key.key() == Qt::Key_Down || Key.key() == Qt::Key_Up) && FilterText().isEmpty()) {
        // The documents change while the user moves through the list.
        if (MoveSelection(Key.key() == Qt::Key_Down ? 1 : -1))
            Activate(Selected());
        return true;
    }
    return false;
}

// The arrows are not taken here: the list moves its own selection, without bringing any document
// forward.
bool TfSwitcher::ListKey(QKeyEvent &Key)
{
    if (IsEnter(Key)) {
        Enter();
        return true;
    }
    if (Key.key() == Qt::Key_Escape) {
        reject();
        return true;
    }
    return false;
}

// --- the action list ---------------------------------------------------------------------------

TfListeActions::TfListeActions(const QList<QAction *> &Commands, QWidget *Parent)
    : TFilteredList(Parent)
{
    setObjectName(QStringLiteral("fListeActions"));
    setWindowTitle(UiText(
        QStringLiteral("Actions"), QStringLiteral("ListeActions"), QStringLiteral("Actions")));
    resize(882, 433);
    QList<QListWidgetItem *> items;
    // The items keep plain pointers to the commands, so the commands must outlive the dialog.
    for (QAction *command : Commands) {
        if (!command || command->isSeparator() || command->text().isEmpty())
            continue;
        auto *item = new QListWidgetItem(ActionEntryText(command->text(), command->shortcut()));
        // The command goes with its entry: several share a caption ("Supprimer").
        item->setData(kCommandRole, QVariant::fromValue(static_cast<QObject *>(command)));
        item->setData(kEnabledRole, command->isEnabled());
        if (!command->isEnabled())
            item->setForeground(palette().brush(QPalette::Disabled, QPalette::Text));
        items << item;
    }
    // Ordinal, case-sensitive order of the whole texts.
    std::stable_sort(items.begin(), items.end(),
        [](const QListWidgetItem *A, const QListWidgetItem *B) { return A->text() < B->text(); });
    // Handed over only once sorted; from here on the list owns the items.
    SetEntries(items);
}

void TfListeActions::Choose(const QListWidgetItem *Item)
{
    // A disabled entry leaves the dialog open, so the user can pick another one. The state tested
    // is the one stored when the list was built.
    if (!Item || !Item->data(kEnabledRole).toBool())
        return;
    auto *command = qobject_cast<QAction *>(Item->data(kCommandRole).value<QObject *>());
    if (!command)
        return;
    FChosen = command;
    FLibAction = EntryCaption(Item->text());
    accept();
}

void TfListeActions::EntryClicked(QListWidgetItem &Item)
{
    Choose(&Item);
}

bool TfListeActions::SearchKey(QKeyEvent &Key)
{
    // The arrows work here even with a text typed, unlike in the switcher, and moving the
    // selection runs nothing.
    if (Key.key() == Qt::Key_Down || Key.key() == Qt::Key_Up) {
        MoveSelection(Key.key() == Qt::Key_Down ? 1 : -1);
        return true;
    }
    return ListKey(Key);
}

bool TfListeActions::ListKey(QKeyEvent &Key)
{
    if (IsEnter(Key)) {
        Choose(Selected());
        return true;
    }
    if (Key.key() == Qt::Key_Escape) {
        reject();
        return true;
    }
    return false;
}

// --- the commands ------------------------------------------------------------------------------

void InstallSwitcherCommands(TCommandRegistry &Registry, std::function<QStringList()> ProjectFiles)
{
    TCommandSpec switcher;
    switcher.Name = QStringLiteral("actBasculerVers");
    switcher.Caption = QStringLiteral("Basculer de fichier");
    switcher.Shortcut = QKeySequence(Qt::CTRL | Qt::Key_P);
    switcher.Menu = QStringLiteral("affichage");
    switcher.MenuOrder = 330;
    switcher.SeparatorBefore = true;
    // Registry is held by reference and must outlive the command; ProjectFiles is copied and
    // called at each opening, so the project's files are current.
    switcher.Execute = [&Registry, ProjectFiles] {
        const TCommandContext &context = Registry.Context();
        TMDIChild *document = context.Document();
        if (!document || !context.Services)
            return;
        const QFileInfo path(
            document->eNomFic() ? document->eNomFic()->text().trimmed() : document->nomfic());
        // "/home/a/notes.txt" gives "/home/a". A document without an absolute path gives an empty
        // folder, and the dialog then accepts absolute names only.
        const QString folder = path.isAbsolute() ? path.absolutePath() : QString();
        TfSwitcher dialog(SwitcherEntries(context.Services->DocumentWindows(),
                              ProjectFiles ? ProjectFiles() : QStringList()),
            folder, &Registry.Window());
        if (QAction *self = Registry.Find(QStringLiteral("actBasculerVers")))
            dialog.setWindowTitle(WithoutAccelerators(self->text()));
        // The callbacks hold the context by reference. They run only during exec() below, while it
        // is still in scope; Services was checked before the dialog was made.
        dialog.ActiveFichier = [&context](const QString &File) {
            if (context.ActivateFile)
                context.ActivateFile(File);
        };
        dialog.CreateMDIChild
            = [&context](const QString &File) { context.Services->CreateMDIChild(File); };
        dialog.exec();
    };
    Registry.Add(switcher);

    TCommandSpec actions;
    actions.Name = QStringLiteral("actListeActions");
    actions.Caption = QStringLiteral("Liste des actions");
    actions.Shortcut = QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P);
    actions.Menu = QStringLiteral("affichage");
    actions.MenuOrder = 340;
    actions.Execute = [&Registry] {
        // Declared outside the inner block, whose end destroys the dialog. It becomes null by
        // itself if the command is deleted meanwhile.
        QPointer<QAction> chosen;
        {
            TfListeActions dialog(Registry.Commands(), &Registry.Window());
            if (QAction *self = Registry.Find(QStringLiteral("actListeActions")))
                dialog.setWindowTitle(WithoutAccelerators(self->text()));
            dialog.exec();
            chosen = dialog.Chosen();
        }
        // Run once the list is gone: the command may open a window of its own.
        if (chosen && chosen->isEnabled())
            chosen->trigger();
    };
    Registry.Add(actions);
}
