/*
 * Shows one server folder at a time as a list and offers commands to move through folders,
 * transfer files and change entries. FState is 1 while idle and 2 once logged on, and most
 * handlers return at once in the wrong state. Network work other than the log-off goes through
 * Run, which holds FBusy so that two operations cannot share FClient. A command that changes the
 * folder or its contents then reloads the rows with UpdateRemote. A listing that fails closes the
 * connection.
 */
#include "panels/ftp/ftppanel.h"

#include "app/commands/commandregistry.h"
#include "app/settings/settingsfile.h"
#include "app/settings/settingspaths.h"
#include "documents/window/editorhandlers.h"
#include "documents/window/editorhandlers_text.h"
#include "documents/window/mainwindowservices.h"
#include "documents/window/mdichild.h"
#include "engine/text/support/waitcursor.h"
#include "panels/ftp/ftpdialog.h"
#include "panels/ftp/ftprows.h"
#include "platform/core/savefile.h"
#include "platform/core/uitext.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QDrag>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The type column's text is also how the panel tells a folder from a file, so the double click,
// rename and delete depend on these two texts matching what the rows show.
const QString kFolderType = QString::fromUtf16(kFtpFolderType);
const QString kFileType = QString::fromUtf16(kFtpFileType);
// Column 2 carries the byte count under this role, beside its shown text. Telecharger reads it
// here because the text has lost its fractions: 1500 bytes read as "1 Ko".
constexpr int kSizeRole = Qt::UserRole + 1;

QString Text(const QString &Section, const QString &Key, const QString &BuiltIn)
{
    return UiText(Section, Key, BuiltIn);
}

// The list drags its selected names out: an editor downloads and opens them.
class TFtpList : public QTreeWidget
{
public:
    using QTreeWidget::QTreeWidget;

protected:
    // Gives the names alone, in UTF-8 and one per line: dragging "a.txt" and "b.txt" yields
    // "a.txt\nb.txt". The caller takes ownership of the returned object.
    QMimeData *mimeData(const QList<QTreeWidgetItem *> &Items) const override
    {
        QStringList names;
        for (const QTreeWidgetItem *item : Items)
            names << item->text(0);
        auto *data = new QMimeData;
        data->setData(QString::fromLatin1(editordrops::FtpListMime), names.join(u'\n').toUtf8());
        return data;
    }
    // Must name the same type as mimeData sets; it replaces the item format a tree widget would
    // announce by default.
    QStringList mimeTypes() const override
    {
        return {QString::fromLatin1(editordrops::FtpListMime)};
    }
};

// The dock's close button logs off; hiding through the command keeps the connection.
class TCloseWatcher : public QObject
{
public:
    // Keeps a plain reference, so the panel has to outlive the watcher. InstallFtpPanel ensures it
    // by making the panel the watcher's parent.
    TCloseWatcher(TfFTP &Panel, QObject *Parent) : QObject(Parent), FPanel(Panel) {}

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        // The log-off comes before the dock handles the event, and the event is still passed on,
        // so the dock closes as usual.
        if (Event->type() == QEvent::Close)
            FPanel.FormCloseQuery();
        return QObject::eventFilter(Watched, Event);
    }

private:
    TfFTP &FPanel;
};

} // namespace

// The order of the calls matters: CreateCommands puts its actions on the tool bar and menus made
// by CreateControls, and creationMenuFTP fills the tray menu made by CreateCommands. Refresh comes
// last, when the actions and the list its conditions read exist.
TfFTP::TfFTP(TCommandRegistry &Registry, QWidget *Parent)
    : QWidget(Parent), FRegistry(Registry), FStore(MakeDesktopSecretStore())
{
    setObjectName(u"fFTP"_s);
    setProperty("statusDump", true);
    CreateControls();
    CreateCommands();
    creationMenuFTP();
    Refresh();
    // Leaving the program ends a transfer under way before the worker is joined.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { FClient.Interrupt(); });
}

// Interrupts here because the members, FClient among them, are destroyed only after this body.
TfFTP::~TfFTP()
{
    FClient.Interrupt();
}

void TfFTP::CreateControls()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    AdvToolBar1 = new QToolBar(u"FTP"_s, this);
    AdvToolBar1->setObjectName(u"AdvToolBar1"_s);
    AdvToolBar1->setIconSize(QSize(16, 16));
    layout->addWidget(AdvToolBar1);

    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(u"ComboBox1"_s);
    ComboBox1->setEditable(true);
    // Pressing Enter must not add the typed text: entries come from Connexion and AddToHistory,
    // after the client has taken the path.
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    // The default completer ignores case and could turn a typed path into an earlier one, while on
    // many servers "/Pub" and "/pub" are two folders.
    ComboBox1->setCompleter(nullptr);
    layout->addWidget(ComboBox1);
    connect(ComboBox1->lineEdit(), &QLineEdit::returnPressed, this,
        [this] { ComboBox1Select(ComboBox1->currentText()); });
    // The activated signal comes from the user's choice alone, so the setCurrentIndex calls in
    // Connexion and AddToHistory do not start another change of folder.
    connect(ComboBox1, &QComboBox::activated, this,
        [this](int Index) { ComboBox1Select(ComboBox1->itemText(Index)); });

    // Other methods read the columns by number: 0 is the name, 1 the type, 2 the size. Changing
    // their order means changing those methods and mimeData too.
    ListView1 = new TFtpList(this);
    ListView1->setObjectName(u"ListView1"_s);
    ListView1->setColumnCount(4);
    ListView1->setHeaderLabels(
        {Text(u"FTP"_s, u"colonneNom"_s, u"Nom"_s), Text(u"FTP"_s, u"colonneType"_s, u"Type"_s),
            Text(u"FTP"_s, u"colonneTaille"_s, u"Taille"_s),
            Text(u"FTP"_s, u"colonneDate"_s, u"Date"_s)});
    ListView1->setColumnWidth(0, 150);
    ListView1->setColumnWidth(1, 75);
    ListView1->setColumnWidth(2, 75);
    ListView1->setColumnWidth(3, 125);
    ListView1->setRootIsDecorated(false);
    ListView1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setDragEnabled(true);
    ListView1->setDragDropMode(QAbstractItemView::DragOnly);
    ListView1->header()->setSectionsClickable(true);
    ListView1->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(ListView1, 1);
    connect(ListView1->header(), &QHeaderView::sectionClicked, this, &TfFTP::ColumnClick);
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, [this] { ListView1DblClick(); });
    // Delete and rename are enabled by the selection, so their state is worked out again at each
    // change.
    connect(ListView1, &QTreeWidget::itemSelectionChanged, this, [this] { Refresh(); });

    auto *strip = new QWidget(this);
    strip->setObjectName(u"Panel5"_s);
    auto *stripLayout = new QHBoxLayout(strip);
    stripLayout->setContentsMargins(2, 0, 2, 0);
    Label1 = new QLabel(strip);
    Label1->setObjectName(u"Label1"_s);
    Panel6 = new QLabel(strip);
    Panel6->setObjectName(u"Panel6"_s);
    Panel6->setFixedWidth(22);
    Panel6->setAlignment(Qt::AlignCenter);
    Panel6->setFrameShape(QFrame::StyledPanel);
    Panel6->setToolTip(Text(
        u"FTP"_s, u"typeTransfert"_s, u"Type de transfert FTP : B pour Binaire et A pour ASCII"_s));
    stripLayout->addWidget(Label1, 1);
    stripLayout->addWidget(Panel6);
    layout->addWidget(strip);

    // For a scroll area the signal's point is in viewport coordinates, so the viewport does the
    // mapping; the list itself would be off by the header's height.
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(u"PopupMenu1"_s);
    connect(ListView1, &QWidget::customContextMenuRequested, this,
        [this](const QPoint &At) { PopupMenu1->popup(ListView1->viewport()->mapToGlobal(At)); });
    pmemFTP = new QMenu(this);
    pmemFTP->setObjectName(u"pmemFTP"_s);
}

// Registers the commands from a table, storing each action in its own field, then places those
// actions on the tool bar and the context menu. The fields are null until the loop has run.
void TfFTP::CreateCommands()
{
    QMenu *menu
        = FRegistry.AddMenu(u"affichage/ftp"_s, u"affichage"_s, u"ftp"_s, u"FTP"_s, 95, false);
    Q_UNUSED(menu);
    // These conditions are kept in the command specs and read FState and the selection each time
    // they are called, not once here.
    const auto connected = [this] { return FState == 2; };
    const auto selected = [this] { return FState == 2 && !ListView1->selectedItems().isEmpty(); };
    struct TRow
    {
        // Says which member receives the action that the registry returns for this row.
        QAction *TfFTP::*Field;
        const char16_t *Name, *Caption, *Hint;
        std::function<bool()> Enabled;
        void (TfFTP::*Execute)();
        int Order;
        bool Separator;
    };
    const TRow rows[] = {
        {&TfFTP::actConnexionFTP, u"actConnexionFTP", u"Connexion FTP", u"Connexion FTP",
            [this] { return FState == 1; }, &TfFTP::actConnexionFTPExecute, 10, false},
        {&TfFTP::actFTPDecon, u"actFTPDecon", u"Déconnexion", nullptr, connected,
            &TfFTP::actFTPDeconExecute, 20, false},
        {&TfFTP::actFTPParent, u"actFTPParent", u"Dossier parent", u"Répertoire parent", connected,
            &TfFTP::actFTPParentExecute, 30, true},
        {&TfFTP::actFTPTelecharger, u"actFTPTelecharger", u"Télécharger", nullptr, connected,
            &TfFTP::actFTPTelechargerExecute, 40, true},
        {&TfFTP::actFTPCharger, u"actFTPCharger", u"Charger", u"Charger sur le serveur", connected,
            &TfFTP::actFTPChargerExecute, 50, false},
        {&TfFTP::actFTPCreerRep, u"actFTPCreerRep", u"Créer un répertoire...", nullptr, connected,
            &TfFTP::actFTPCreerRepExecute, 60, true},
        {&TfFTP::actFTPRafraichir, u"actFTPRafraichir", u"&Rafraichir",
            u"Rafraichir la liste des fichiers", connected, &TfFTP::actFTPRafraichirExecute, 70,
            true},
        {&TfFTP::actFTPSupprimer, u"actFTPSupprimer", u"Supprimer", nullptr, selected,
            &TfFTP::actFTPSupprimerExecute, 80, false},
        {&TfFTP::actFTPRenommer, u"actFTPRenommer", u"Renommer", nullptr, selected,
            &TfFTP::actFTPRenommerExecute, 90, false},
    };
    for (const TRow &row : rows) {
        TCommandSpec spec;
        spec.Name = QString::fromUtf16(row.Name);
        spec.Caption = QString::fromUtf16(row.Caption);
        spec.Hint = row.Hint ? QString::fromUtf16(row.Hint) : QString();
        spec.Menu = u"affichage/ftp"_s;
        spec.MenuOrder = row.Order;
        spec.SeparatorBefore = row.Separator;
        spec.Enabled = row.Enabled;
        // No trigger is named here; the panel's own Refresh evaluates Enabled when its state or
        // selection changes.
        spec.EnabledOn = {};
        // The method pointer is copied into the lambda because the table is gone when the command
        // runs.
        spec.Execute = [this, execute = row.Execute] { (this->*execute)(); };
        this->*row.Field = FRegistry.Add(spec);
    }

    // The tool bar: connect (with the site menu), disconnect | parent | download, upload |
    // new folder | refresh, delete.
    AdvToolBar1->addAction(actConnexionFTP);
    if (auto *button = qobject_cast<QToolButton *>(AdvToolBar1->widgetForAction(actConnexionFTP))) {
        // A click on the button connects, and its arrow opens the site menu. The button keeps the
        // pointer, so creationMenuFTP may empty and refill pmemFTP but must not replace it.
        button->setMenu(pmemFTP);
        button->setPopupMode(QToolButton::MenuButtonPopup);
    }
    AdvToolBar1->addAction(actFTPDecon);
    AdvToolBar1->addSeparator();
    AdvToolBar1->addAction(actFTPParent);
    AdvToolBar1->addSeparator();
    AdvToolBar1->addActions({actFTPTelecharger, actFTPCharger});
    AdvToolBar1->addSeparator();
    AdvToolBar1->addAction(actFTPCreerRep);
    AdvToolBar1->addSeparator();
    AdvToolBar1->addActions({actFTPRafraichir, actFTPSupprimer});

    PopupMenu1->addAction(actFTPParent);
    PopupMenu1->addSeparator();
    PopupMenu1->addActions({actFTPTelecharger, actFTPCharger});
    PopupMenu1->addSeparator();
    PopupMenu1->addActions({actFTPSupprimer, actFTPRenommer});
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(actFTPCreerRep);
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(actFTPRafraichir);

    // The tray's "FTP" sub-menu, found by the tray through its name.
    FTrayMenu = new QMenu(u"FTP"_s, &FRegistry.Window());
    FTrayMenu->setObjectName(u"mnuTrayFTP"_s);
    FTrayMenu->setTitle(Text(u"Menus"_s, u"ftp"_s, u"FTP"_s));
}

// Applies each command's Enabled condition to its action; a command without one is enabled. Call
// it after every change of FState, since nothing watches that field. Actions not yet created are
// passed over.
void TfFTP::Refresh()
{
    for (QAction *action : {actConnexionFTP, actFTPDecon, actFTPParent, actFTPTelecharger,
             actFTPCharger, actFTPRafraichir, actFTPCreerRep, actFTPSupprimer, actFTPRenommer})
        if (action)
            if (const TCommandSpec *spec = FRegistry.Spec(action->objectName()))
                action->setEnabled(!spec->Enabled || spec->Enabled());
}

// The former store is destroyed here. The dialog and the site password lookup borrow the raw
// pointer only for the length of a call.
void TfFTP::SetSecretStore(std::unique_ptr<IFtpSecretStore> Store)
{
    FStore = std::move(Store);
}

// A hook, when set, takes the place of the message box; Confirm, AskText and the connection dialog
// follow the same pattern.
void TfFTP::ShowError(const QString &Message)
{
    if (FHooks.ShowError)
        FHooks.ShowError(Message);
    else
        QMessageBox::critical(window(), QApplication::applicationName(), Message);
}

bool TfFTP::Confirm(const QString &Question)
{
    if (FHooks.Confirm)
        return FHooks.Confirm(Question);
    // Only Yes counts as consent, so closing the box with Escape means no.
    return QMessageBox::question(window(), QApplication::applicationName(), Question)
        == QMessageBox::Yes;
}

std::optional<QString> TfFTP::AskText(
    const QString &Title, const QString &Prompt, const QString &Initial)
{
    if (FHooks.AskText)
        return FHooks.AskText(Title, Prompt, Initial);
    bool ok = false;
    const QString text
        = QInputDialog::getText(window(), Title, Prompt, QLineEdit::Normal, Initial, &ok);
    // Cancelling gives no value, while OK on an empty field gives an empty string; callers have to
    // test for both.
    return ok ? std::optional<QString>(text) : std::nullopt;
}

// Safe to call from another thread because it only queues the change. Label1 is the call's
// context, so a call still waiting when the label is destroyed is dropped.
void TfFTP::Progress(const QString &Message)
{
    // Called on the worker: the label is the window's.
    QMetaObject::invokeMethod(
        Label1, [label = Label1, Message] { label->setText(Message); }, Qt::QueuedConnection);
}

// Runs Work under FBusy with a wait cursor and returns when it has ended, so callers may capture
// their locals by reference. Exceptions reach the caller: Connexion, UpdateRemote, Telecharger and
// charger handle them, and the other callers let them pass, which skips their reload of the list.
void TfFTP::Run(const std::function<void()> &Work)
{
    if (FBusy)
        throw EFtpError(Text(u"Messages"_s, u"ftpOccupe"_s, u"Une opération FTP est en cours."_s));
    FBusy = true;
    // The destructor lowers the flag when Work throws as well; otherwise one failed operation
    // would block the following ones.
    struct TBusy
    {
        bool &Flag;
        ~TBusy() { Flag = false; }
    } busy {FBusy};
    TWaitCursor wait;
    FClient.OnStartTransfer = [this] { Progress(Text(u"FTP"_s, u"debut"_s, u"Début action"_s)); };
    FClient.OnTransfer = [this](int Percent) {
        Progress(Text(u"FTP"_s, u"enCours"_s, u"Transfert en cours "_s) + QString::number(Percent)
            + u'%');
    };
    FClient.OnEndTransfer
        = [this] { Progress(Text(u"FTP"_s, u"termine"_s, u"Action terminée"_s)); };
    // The second function is how the waiting side can stop the work: it interrupts the client.
    RunAside(Work, [this] { FClient.Interrupt(); });
}

// The folder of the log-on comes first, then the others in the order they were first entered.
// Disconnect empties it.
QStringList TfFTP::History() const
{
    QStringList paths;
    for (int i = 0; i < ComboBox1->count(); ++i)
        paths << ComboBox1->itemText(i);
    return paths;
}

// --- connecting ----------------------------------------------------------------------------

void TfFTP::SetTransferMode(TFtpTransferMode Mode)
{
    FClient.TransferMode = Mode;
    Panel6->setText(Mode == TFtpTransferMode::Binary ? u"B"_s : u"A"_s);
}

// Does nothing unless the panel is idle and free. The history and rows of the last session go
// before the log-on, so a failed attempt leaves both empty.
void TfFTP::Connexion(
    const QString &serveur, const QString &user, const QString &password, int port)
{
    if (FState != 1 || FBusy)
        return;
    FClient.RemoteHost = serveur;
    FClient.User = user;
    FClient.Password = password;
    FClient.RemotePort = port;
    ComboBox1->clear();
    ListView1->clear();
    try {
        Run([this] { FClient.Logon(); });
    } catch (const Exception &e) {
        // The panel stays idle; the reason shows where the progress does.
        Label1->setText(e.Message());
        Refresh();
        return;
    }
    // Set only once Logon has returned, and before UpdateRemote, which does nothing in another
    // state and may set it back to 1 if the listing fails.
    FState = 2;
    ComboBox1->insertItem(0, FClient.RemotePath());
    ComboBox1->setCurrentIndex(0);
    Label1->clear();
    Refresh();
    FRegistry.Notify(TCommandTrigger::Idle);
    UpdateRemote();
}

// May be called while idle, when it only resets the controls. Logoff is called directly and not
// through Run, so the disconnect command and the close handler check FBusy first.
void TfFTP::Disconnect()
{
    if (FState == 2)
        FClient.Logoff();
    FState = 1;
    ListView1->clear();
    ComboBox1->clear();
    ComboBox1->setEditText(QString());
    Panel6->clear();
    Label1->clear();
    if (auto *dock = qobject_cast<QDockWidget *>(parentWidget()))
        dock->setWindowTitle(Text(u"TitresFenetres"_s, u"ftp"_s, u"FTP"_s));
    Refresh();
}

// During an operation this only interrupts it, which does not by itself log off; pressed again
// when the operation has ended, it disconnects.
void TfFTP::actFTPDeconExecute()
{
    if (FBusy)
        FClient.Interrupt();
    else
        Disconnect();
}

// If an operation is running it is interrupted and the log-off is left out, as FClient is still in
// use.
void TfFTP::FormCloseQuery()
{
    FClient.Interrupt();
    if (FState == 2 && !FBusy)
        Disconnect();
}

// --- listing -------------------------------------------------------------------------------

void TfFTP::UpdateRemote()
{
    if (FState != 2)
        return;
    // Emptied before the request, so rows of the former folder cannot be used while the new
    // listing is on its way.
    ListView1->clear();
    QList<TFtpEntry> entries;
    try {
        Run([this, &entries] { entries = FClient.ListDirectoryLong(); });
    } catch (const Exception &e) {
        // A connection whose listing fails is closed: the server may have dropped it.
        Disconnect();
        // Has to follow Disconnect, which clears this label.
        Label1->setText(e.Message());
        return;
    }
    FillFtpRows(*ListView1, entries);
    Refresh();
}

void TfFTP::actFTPRafraichirExecute()
{
    UpdateRemote();
}

// Each click reverses the direction, even on another column.
void TfFTP::ColumnClick(int Column)
{
    croissant = !croissant;
    ColumnToSort = Column;
    QTreeWidgetItem *header = ListView1->headerItem();
    // Old marks are taken off every heading first: "Nom <" becomes "Nom", then "Nom >" if the same
    // column was clicked. Without this the marks would pile up.
    for (int i = 0; i < ListView1->columnCount(); ++i)
        header->setText(i, header->text(i).remove(u'<').remove(u'>').trimmed());
    header->setText(Column, header->text(Column) + (croissant ? u" <"_s : u" >"_s));
    SortFtpRows(*ListView1, ColumnToSort, croissant);
}

// --- moving through folders ----------------------------------------------------------------

void TfFTP::AddToHistory(const QString &Path)
{
    // The search is exact and respects case, so "/Pub" and "/pub" are separate entries, and a
    // folder visited again is selected rather than added twice.
    int at = ComboBox1->findText(Path);
    if (at < 0) {
        ComboBox1->addItem(Path);
        at = ComboBox1->count() - 1;
    }
    ComboBox1->setCurrentIndex(at);
}

// If the client refuses the path, Run throws and neither the history nor the rows change. The
// history takes the client's own path after the change, not the text passed in.
void TfFTP::EnterPath(const QString &Path)
{
    Run([this, Path] { FClient.SetRemotePath(Path); });
    AddToHistory(FClient.RemotePath());
    UpdateRemote();
}

void TfFTP::ComboBox1Select(const QString &Path)
{
    if (FState == 2 && !Path.trimmed().isEmpty())
        EnterPath(Path);
}

// Changes only the edit field, so going to the parent folder adds nothing to the history.
void TfFTP::ShowPath(const QString &Path)
{
    ComboBox1->setEditText(Path);
}

void TfFTP::actFTPParentExecute()
{
    if (FState != 2)
        return;
    const QString parent = FtpParentPath(FClient.RemotePath());
    Run([this, parent] { FClient.SetRemotePath(parent); });
    UpdateRemote();
    ShowPath(FClient.RemotePath());
}

// The first selected row in list order decides: a folder is entered, otherwise the whole selection
// is downloaded and opened.
void TfFTP::ListView1DblClick()
{
    const QList<QTreeWidgetItem *> rows = SelectedRows();
    if (rows.isEmpty() || FState != 2)
        return;
    if (rows.first()->text(1).contains(kFolderType)) {
        const QString path = FClient.RemotePath();
        // The slash is added only when missing: "/" and "pub" give "/pub", while "/pub" and "docs"
        // give "/pub/docs".
        EnterPath((path.endsWith(u'/') ? path : path + u'/') + rows.first()->text(0));
        return;
    }
    const QString folder = DownloadFolder();
    Telecharger(folder);
    IMainWindowServices *services = FRegistry.Context().Services;
    for (const QTreeWidgetItem *row : SelectedRows()) {
        // A name without an allowed local target, or without a file there, is passed over;
        // Telecharger has already reported its failures.
        const std::optional<QString> path = FtpDropTarget(folder, row->text(0));
        if (services && path && QFileInfo::exists(*path))
            services->CreateMDIChild(*path);
    }
}

// Walks the list from top to bottom because selectedItems() promises no order, and callers rely on
// first() being the topmost row.
QList<QTreeWidgetItem *> TfFTP::SelectedRows() const
{
    QList<QTreeWidgetItem *> rows;
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i)
        if (ListView1->topLevelItem(i)->isSelected())
            rows << ListView1->topLevelItem(i);
    return rows;
}

// --- transfers -----------------------------------------------------------------------------

QString TfFTP::DownloadFolder() const
{
    const IMainWindowServices *services = FRegistry.Context().Services;
    const QString folder = services ? services->FTPDownloadFolder()
                                    : QDir(QDir::tempPath()).filePath(u"korvex-ftp"_s);
    QDir().mkpath(folder);
    return folder;
}

// Handles the selected rows one after the other; a failure is shown and the next row is still
// tried.
void TfFTP::Telecharger(const QString &Folder)
{
    if (FState != 2)
        return;
    QDir().mkpath(Folder);
    const IMainWindowServices *services = FRegistry.Context().Services;
    for (const QTreeWidgetItem *row : SelectedRows()) {
        const QString name = row->text(0);
        const qint64 size = row->data(2, kSizeRole).toLongLong();
        QString reason;
        const std::optional<QString> target = FtpDropTarget(Folder, name);
        // A refused name or a modified open document makes the row fail before any transfer
        // starts, so its message carries no reason.
        bool failed = !target;
        // A document with unsaved changes keeps them: its file is not replaced.
        if (target && services)
            for (const TMDIChild *window : services->DocumentWindows())
                if (window->modifie()
                    && QFileInfo(window->nomfic()).absoluteFilePath()
                        == QFileInfo(*target).absoluteFilePath())
                    failed = true;
        if (!failed) {
            QString error;
            const bool saved = SaveFileSafely(
                *target,
                [&](QIODevice &file) {
                    // The exception stops here and becomes false, which is how SaveFileSafely
                    // learns that the content is incomplete. Its text is kept for the message.
                    try {
                        Run([&] { FClient.Download(name, file, size); });
                        return true;
                    } catch (const Exception &e) {
                        reason = e.Message();
                        return false;
                    }
                },
                &error);
            failed = !saved;
            // The server's reason goes before the file error, which is used only when the download
            // itself gave none.
            if (reason.isEmpty())
                reason = error;
        }
        if (failed) {
            QString message = UiText(
                u"Messages"_s, u"transfertFTP"_s, u"Le transfert de « $1 » a échoué."_s, name);
            if (!reason.isEmpty())
                message += u'\n' + reason;
            ShowError(message);
        }
    }
}

void TfFTP::actFTPTelechargerExecute()
{
    Telecharger(DownloadFolder());
}

// Sends a local file under its last path part only: "/home/site/index.html" arrives as
// "index.html" in the current remote folder. Anything but an existing regular file is ignored. The
// rows are not reloaded here; the caller does that.
void TfFTP::charger(const QString &nomfic)
{
    if (FState != 2 || nomfic.isEmpty() || !QFileInfo(nomfic).isFile())
        return;
    QFile file(nomfic);
    if (!file.open(QIODevice::ReadOnly))
        return;
    try {
        Run([&] { FClient.Upload(file, QFileInfo(nomfic).fileName()); });
    } catch (const Exception &e) {
        Label1->setText(e.Message());
    }
}

void TfFTP::actFTPChargerExecute()
{
    const TMDIChild *document = FRegistry.Context().Document();
    if (!document)
        return;
    // The file is read from disk, so changes not yet saved in the document are not sent.
    charger(document->nomfic());
    UpdateRemote();
}

// --- folder and file commands --------------------------------------------------------------

void TfFTP::actFTPCreerRepExecute()
{
    if (FState != 2)
        return;
    const std::optional<QString> name
        = AskText(Text(u"Query"_s, u"creerDossierFTPTitre"_s, u"Nouveau dossier"_s),
            Text(u"Query"_s, u"creerDossierFTPLibelle"_s, u"Nom du dossier :"_s), QString());
    // Cancelling and a blank name both end the command without a request.
    if (!name || name->trimmed().isEmpty())
        return;
    Run([this, &name] { FClient.MakeDirectory(*name); });
    UpdateRemote();
}

void TfFTP::actFTPRenommerExecute()
{
    const QList<QTreeWidgetItem *> rows = SelectedRows();
    // Only the topmost selected row is renamed, and only if it is a file; other selected rows are
    // ignored.
    if (FState != 2 || rows.isEmpty() || rows.first()->text(1) != kFileType)
        return;
    const QString old = rows.first()->text(0);
    const std::optional<QString> name = AskText(Text(u"Query"_s, u"renommerFTP"_s, u"Renommer"_s),
        Text(u"Query"_s, u"renommerFTPLibelle"_s, u"Nouveau nom :"_s), old);
    if (!name || *name == old)
        return;
    Run([this, &old, &name] { FClient.RenameFile(old, *name); });
    UpdateRemote();
}

void TfFTP::actFTPSupprimerExecute()
{
    const QList<QTreeWidgetItem *> rows = SelectedRows();
    if (FState != 2 || rows.isEmpty())
        return;
    QStringList names;
    for (const QTreeWidgetItem *row : rows)
        names << row->text(0);
    // The names go in last, so a file whose name contains "$1" is shown unchanged. With two rows
    // the question starts "Supprimer 2 élément(s)" and then lists both names.
    const QString question
        = Text(u"Query"_s, u"supprimerFTP"_s, u"Supprimer $1 élément(s) du serveur ?\n$2"_s)
              .replace(u"$1"_s, QString::number(names.size()))
              .replace(u"$2"_s, names.join(u'\n'));
    if (!Confirm(question))
        return;
    // Goes from the last row to the first, one request per row. An exception ends the loop, so the
    // rows above the failing one are not touched.
    for (qsizetype i = rows.size() - 1; i >= 0; --i) {
        const QString name = rows[i]->text(0);
        const bool file = rows[i]->text(1) == kFileType;
        Run([this, name, file] {
            if (file)
                FClient.DeleteFile(name);
            else
                FClient.RemoveDirectory(name);
        });
    }
    UpdateRemote();
}

// --- saved connections ---------------------------------------------------------------------

void TfFTP::ConnectSite(const TFtpSite &Site, const QString &Password)
{
    // Set before the connection is made, so the mode already holds when Connexion asks for the
    // first listing.
    SetTransferMode(FtpSiteMode(Site.Mode));
    if (auto *dock = qobject_cast<QDockWidget *>(parentWidget()); dock && dock->isHidden()) {
        dock->show();
        dock->raise();
    }
    Connexion(Site.Address, Site.Login, Password, FtpSitePort(Site.Port));
}

void TfFTP::actConnexionFTPExecute()
{
    if (FState != 1)
        return;
    TfConnexionFTP dialog(window(), FStore.get());
    dialog.setWindowTitle(actConnexionFTP->text().remove(u'&'));
    // The dialog can rewrite the saved sites while open; the menus are rebuilt then, whether or
    // not the user goes on to connect.
    dialog.OnRewritten = [this] { creationMenuFTP(); };
    if (FHooks.RunDialog)
        FHooks.RunDialog(dialog);
    else
        dialog.exec();
    if (!dialog.ok || dialog.nomconnexion.trimmed().isEmpty())
        return;
    // The dialog supplies the address, login and port; the mode stays as ParseFtpSite sets it.
    TFtpSite site = ParseFtpSite(QString(), dialog.nomconnexion);
    site.Address = dialog.Address();
    site.Login = dialog.Login();
    site.Port = dialog.Port();
    ConnectSite(site, dialog.Password());
}

// Rebuilds the button's and the tray's site menus from the settings. Clearing a menu deletes the
// site items it owns but not the two shared commands, which are added to the tray menu again.
void TfFTP::creationMenuFTP()
{
    pmemFTP->clear();
    FTrayMenu->clear();
    FTrayMenu->addAction(actConnexionFTP);
    FTrayMenu->addAction(actFTPDecon);
    FTrayMenu->addSeparator();
    TSettingsFile settings = TSettingsFile::Snapshot(SettingsFilePath());
    const QList<TFtpSite> sites = ReadFtpSites(settings);
    for (int i = 0; i < sites.size(); ++i) {
        for (QMenu *menu : {pmemFTP, FTrayMenu}) {
            QAction *item = menu->addAction(sites[i].Name);
            item->setObjectName(u"siteFTP%1"_s.arg(i));
            // An item stands for a position in the site list, not for a name, so the menus must be
            // rebuilt when that list changes.
            item->setData(i);
            connect(item, &QAction::triggered, this, [this, i] { SiteFTPClick(i); });
        }
    }
}

void TfFTP::SiteFTPClick(int Index)
{
    TSettingsFile settings(SettingsFilePath());
    const QList<TFtpSite> sites = ReadFtpSites(settings);
    // The settings are read again at the click, and the list may have become shorter since the
    // menu was built.
    if (Index < 0 || Index >= sites.size())
        return;
    const TFtpSite &site = sites[Index];
    SetTransferMode(FtpSiteMode(site.Mode));
    if (FState != 1)
        return; // connected already: only the mode follows the click
    ConnectSite(site, FtpSitePassword(site, FStore.get()));
}

// Gives the panel's state as key=value lines, or nothing while it is hidden. Positions are in
// screen coordinates: a row at 0,20 sized 475 by 18, in a viewport at 100,200, reads
// "100,220,475,18".
QString TfFTP::StatusLines() const
{
    if (!isVisible())
        return QString();
    const auto place = [](const QWidget *Widget, const QRect &Rect) {
        const QPoint at = Widget->mapToGlobal(Rect.topLeft());
        return u"%1,%2,%3,%4\n"_s.arg(at.x()).arg(at.y()).arg(Rect.width()).arg(Rect.height());
    };
    QString text = u"ftp.state=%1\nftp.mode=%2\nftp.path=%3\n"_s.arg(FState).arg(
        Panel6->text(), FState == 2 ? FClient.RemotePath() : QString());
    if (const QWidget *button = AdvToolBar1->widgetForAction(actConnexionFTP))
        text += u"ftp.connect="_s + place(button, button->rect());
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
        const QRect rect = ListView1->visualItemRect(ListView1->topLevelItem(i));
        // Rows scrolled out of view are left out, since their position would lie outside the list.
        if (rect.isValid() && ListView1->viewport()->rect().intersects(rect))
            text += u"ftp.row.%1="_s.arg(ListView1->topLevelItem(i)->text(0))
                + place(ListView1->viewport(), rect);
    }
    return text;
}

// Puts the panel into the dock named "TfFTP" or, without one, makes it a tool window of the main
// window. The dock or window owns the panel.
TfFTP *InstallFtpPanel(TCommandRegistry &Registry)
{
    auto *dock = Registry.Window().findChild<QDockWidget *>(u"TfFTP"_s);
    auto *panel = new TfFTP(Registry, dock ? static_cast<QWidget *>(dock) : &Registry.Window());
    if (dock) {
        // Fetched before setWidget, after which the dock no longer returns it. The dock does not
        // delete a replaced widget, so that is done here.
        QWidget *placeholder = dock->widget();
        dock->setWidget(panel);
        delete placeholder;
        dock->installEventFilter(new TCloseWatcher(*panel, panel));
    } else {
        panel->setWindowFlag(Qt::Tool);
    }
    return panel;
}
